// exchange_file ENTITIES FILE [utf8]: writes the generated exchange file of the
// benchmarks (bench/gen), seed 1, in the ANSI code page or UTF-8 with its mark: the
// drawing on which tools and their interfaces are compared outside the benchmarks.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/gen/exchange_gen.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: exchange_file ENTITIES FILE [utf8]\n");
    return 2;
  }
  const long entities = std::strtol(argv[1], nullptr, 10);
  if (entities < 0 || entities > 100'000'000) {
    std::fprintf(stderr, "exchange_file: ENTITIES must lie in 0..100000000\n");
    return 2;
  }
  const auto encoding = argc > 3 && std::string_view(argv[3]) == "utf8"
                            ? k482::bench::ExchangeEncoding::Utf8Bom
                            : k482::bench::ExchangeEncoding::Ansi;
  const std::string bytes =
      k482::bench::MakeExchangeBytes(static_cast<int32_t>(entities), 1, encoding);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "exchange_file: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
