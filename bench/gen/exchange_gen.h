#pragma once
// Realistic exchange files (JWC_TEMP.TXT as the host writes it) of any size, for
// benchmarks: the header, layer tables with names, attribute lines that change
// every few entities, and a mix of every entity kind - lines and polylines,
// circles, arcs, texts with Japanese strings, dimensions, points, marks, blocks and
// the seven solids. Deterministic for a seed.

#include <cstdint>
#include <string>

namespace k482::bench {

enum class ExchangeEncoding {
  Ansi,     // the system's ANSI code page without a mark (Shift_JIS on a Japanese system)
  Utf8Bom,  // UTF-8 with the mark
};

// The file's text, lines ended by CR LF. Reading it stores exactly `entities`
// entities (EntN == entities).
std::u16string MakeExchangeText(int32_t entities, uint32_t seed);

// The same text as the bytes of a file.
std::string MakeExchangeBytes(int32_t entities, uint32_t seed,
                              ExchangeEncoding encoding = ExchangeEncoding::Ansi);

}  // namespace k482::bench
