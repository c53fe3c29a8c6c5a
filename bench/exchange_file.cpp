// exchange_file ENTITIES FILE [utf8]: writes the generated exchange file of the
// benchmarks (bench/gen), seed 1, in the ANSI code page or UTF-8 with its mark: the
// drawing on which tools and their interfaces are compared outside the benchmarks.

#include <cstdio>
#include <string>
#include <string_view>

#include "bench/gen/exchange_gen.h"
#include "bench/gen/file_tool.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: exchange_file ENTITIES FILE [utf8]\n");
    return 2;
  }
  const auto entities = k482::bench::EntitiesArg("exchange_file", argv[1]);
  if (!entities) return 2;
  const auto encoding = argc > 3 && std::string_view(argv[3]) == "utf8"
                            ? k482::bench::ExchangeEncoding::Utf8Bom
                            : k482::bench::ExchangeEncoding::Ansi;
  const std::string bytes = k482::bench::MakeExchangeBytes(*entities, 1, encoding);
  return k482::bench::WriteFileBytes("exchange_file", argv[2], bytes) ? 0 : 1;
}
