// exchange_file PATH ENTITIES [SEED] [utf8]: writes a generated exchange file of
// ENTITIES entities (every kind, as the host writes them) to PATH, for the benches
// that run programs on a file rather than inside one process. ANSI code page without
// a mark unless "utf8" is given.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/gen/exchange_gen.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: exchange_file PATH ENTITIES [SEED] [utf8]\n");
    return 2;
  }
  const int32_t entities = std::atoi(argv[2]);
  const uint32_t seed = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1;
  const auto encoding = argc > 4 && std::string_view(argv[4]) == "utf8"
                            ? k482::bench::ExchangeEncoding::Utf8Bom
                            : k482::bench::ExchangeEncoding::Ansi;
  const std::string bytes = k482::bench::MakeExchangeBytes(entities, seed, encoding);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.good() ? 0 : 1;
}
