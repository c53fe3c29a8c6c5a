#pragma once
// Inputs of the parts-list job at any size: distinct part names with variants and
// near-duplicates, an exchange file whose texts and blocks bear them, and a spec
// list that names most of them in other spellings. Deterministic for a seed.

#include <cstdint>
#include <string>
#include <vector>

namespace k482::bench {

// `distinct` names, unique under exact comparison: bases in Japanese and ASCII,
// variants "base(M8)", names equal under case or blanks, and names that share a
// base without "(" ("base-S").
std::vector<std::u16string> MakePartNames(int32_t distinct, uint32_t seed);

// An exchange file with `named` text and block entities (every name at least once)
// and `geometry` lines and circles, behind the usual header and layer lines. In the
// ANSI code page, or UTF-8 with the mark.
std::string MakeExchangeFile(const std::vector<std::u16string>& names, int32_t named,
                             int32_t geometry, bool utf8, uint32_t seed);

// A spec list of `lines` lines after its header: most name a tallied part in another
// spelling (case, blanks, quotes), some are unknown, empty or repeated.
std::vector<std::u16string> MakeSpecList(const std::vector<std::u16string>& names, int32_t lines,
                                         uint32_t seed);

// Lines as a UTF-8 file with the mark, CR LF after each.
std::string Utf8File(const std::vector<std::u16string>& lines);

// The files of the whole job as bench/job_vs_decode_bench and bench/job_files make
// them: a drawing in the ANSI code page of `entities` named entities (one distinct
// name in ten, one entity in twenty more a line or a circle) and a UTF-8 spec list
// with a line per distinct name.
struct JobFiles {
  std::string drawing;
  std::string spec;
};
JobFiles MakeJobFiles(int32_t entities);

}  // namespace k482::bench
