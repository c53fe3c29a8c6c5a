/*
 * Counts names, orders them and writes the table lines, giving the results that the fast job is
 * compared with. TallyNames fills a Tally through AddName, SortNames orders it, and
 * BuildPartsTable passes it to a Table for the spec files and then for the names left over. The
 * flg of an entry ties the steps together: AddName sets it, PutGroup clears it when the entry is
 * written, and the searches skip entries without it. Sorting must come first, because variants are
 * looked for only right behind their name, and the keys are held by position.
 */
#pragma once
// The parts-list job written the plain way: a linear search per added name, a
// selection sort, a scan of the tally for every spec line and for every run. Slow
// (quadratic) but easy to check by reading; the fast job must give exactly its
// results. Shared by the tests and the benchmark.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/parts_list.h"
#include "util/myfunc.h"
#include "util/textfile.h"

namespace k482::reference {

struct Tally {
  // Only the first NListN entries count; the rest is spare room.
  std::vector<TNList> NList;
  int32_t NListN = 0;
};

inline void AddName(Tally& t, std::u16string_view name) {
  for (int32_t i = 0; i < t.NListN; ++i) {
    if (t.NList[i].nam == name) {
      ++t.NList[i].n;
      return;
    }
  }
  ++t.NListN;
  // True at 1, 501, 1001 and so on, giving sizes of 500, 1000 and 1500.
  if (t.NListN % 500 == 1) t.NList.resize(t.NListN + 499);
  t.NList[t.NListN - 1] = TNList{std::u16string(name), 1, true};
}

inline void TallyNames(Tally& t, const TDrawData& drw, bool texts, bool blocks) {
  if (texts) {
    for (int32_t i = 0; i < drw.EntTextN; ++i) AddName(t, drw.EntText[i].st);
  }
  if (blocks) {
    for (int32_t i = 0; i < drw.EntBlkN; ++i) AddName(t, drw.EntBlk[i].nam);
  }
}

// Code unit by code unit as unsigned numbers; a proper prefix is smaller.
inline bool Greater(std::u16string_view a, std::u16string_view b) {
  for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
    if (a[k] != b[k]) return static_cast<uint16_t>(a[k]) > static_cast<uint16_t>(b[k]);
  }
  return a.size() > b.size();
}

inline void SortNames(Tally& t) {
  for (int32_t i = 0; i + 1 < t.NListN; ++i) {
    std::u16string m = t.NList[i].nam;
    int32_t chosen = -1;
    for (int32_t j = i + 1; j < t.NListN; ++j) {
      if (Greater(m, t.NList[j].nam)) {
        m = t.NList[j].nam;
        chosen = j;
      }
    }
    if (chosen >= 0) {
      // Names and counts change places but flg stays with its position, so sorting belongs before
      // any entry is written.
      std::swap(t.NList[i].nam, t.NList[chosen].nam);
      std::swap(t.NList[i].n, t.NList[chosen].n);
    }
  }
}

inline std::u16string Cell(std::u16string_view text) {
  std::u16string cell = u"\"";
  for (char16_t c : text) {
    cell += c;
    if (c == u'"') cell += c;
  }
  return cell + u"\"";
}

class Table {
 public:
  // The entries' keys do not change while the table is built; computing them once
  // keeps the reference usable on larger inputs without changing its results.
  explicit Table(Tally& t) : t_(t) {
    for (int32_t e = 0; e < t_.NListN; ++e)
      keys_.push_back(UpperText(StripBlanks(t_.NList[e].nam)));
  }

  void PutSpecLines(std::span<const std::u16string> fileLines) {
    std::array<std::u16string, 200> fields;
    bool first = true;
    int32_t a = 0;
    std::vector<std::u16string> header;
    for (size_t index = 0; index < fileLines.size(); ++index) {
      const std::u16string line = fileLines[index].substr(0, 4096);
      // No continue follows, so the first line gives the titles and is then matched as a data line
      // too.
      if (index == 0) {
        a = SplitFields(line, fields);
        if (a < 0) a = 0;
        // The field count can exceed the 200 fields the array holds, hence the second bound.
        for (int32_t k = 0; k < a && k < 200; ++k) header.push_back(fields[k]);
      }
      if (line.empty()) continue;
      int32_t c = SplitFields(line, fields);
      if (c <= 0) continue;
      // Fields beyond c are left from an earlier line, so the row below reads only those under c
      // and fills up with dashes.
      if (c > a) c = a;
      const std::u16string key = UpperText(StripBlanks(fields[0]));
      int32_t j = -1;
      for (int32_t e = 0; e < t_.NListN; ++e) {
        // Takes the first unwritten entry with this key. When BOLT and bolt are both tallied, one
        // line takes BOLT and a second one bolt.
        if (t_.NList[e].flg && keys_[e] == key) {
          j = e;
          break;
        }
      }
      if (j < 0) continue;
      const int32_t columns = a < 200 ? a : 200;
      if (first) {
        std::u16string head;
        for (const auto& h : header) head += Cell(h) + u"\t";
        lines.push_back(head + Cell(u"数量"));
        first = false;
      }
      std::u16string row;
      for (int32_t m = 0; m < columns; ++m) row += (m < c ? Cell(fields[m]) : Cell(u"-")) + u"\t";
      // Without columns this passes -1, and the loop over the dashes then does not run.
      PutGroup(j, row, columns - 1);
    }
    if (!first) lines.push_back(u"\u3000");
  }

  void PutSpecTable(std::u16string_view path) {
    const TextFileContent content = LoadTextFile(path);
    if (content.ok()) PutSpecLines(content.lines);
  }

  void PutRestTable() {
    bool first = true;
    for (int32_t j = 0; j < t_.NListN; ++j) {
      if (!t_.NList[j].flg) continue;
      if (first) {
        lines.push_back(Cell(u"名前") + u"\t" + Cell(u"数量"));
        first = false;
      }
      PutGroup(j, Cell(t_.NList[j].nam) + u"\t", 0);
    }
  }

  std::vector<std::u16string> lines;

 private:
  void PutGroup(int32_t j, const std::u16string& firstCells, int32_t dashes) {
    const std::u16string prefix = t_.NList[j].nam + u"(";
    std::vector<int32_t> variants;
    int32_t count = t_.NList[j].n;
    // Ends at the first name that does not begin with the prefix. A variant already written is
    // passed over without ending the run.
    for (int32_t k = j + 1; k < t_.NListN && FindText(prefix, t_.NList[k].nam) == 0; ++k) {
      if (t_.NList[k].flg) {
        variants.push_back(k);
        count += t_.NList[k].n;
      }
    }
    lines.push_back(firstCells + IntToText(count));
    if (!variants.empty()) {
      // The name itself leads the breakdown: BOLT 3, BOLT(M6) 2 and BOLT(M8) 1 give a row of 6 and
      // then rows of 3, 2 and 1.
      variants.insert(variants.begin(), j);
      for (int32_t k : variants) {
        std::u16string row = Cell(std::u16string(u"\u3000\uFF08") += t_.NList[k].nam);
        for (int32_t d = 0; d < dashes; ++d) (row += u"\t") += Cell(u"-");
        (row += u"\t") += IntToText(t_.NList[k].n);
        lines.push_back(row);
        t_.NList[k].flg = false;
      }
    }
    // Needed outside the branch, for a name without variants.
    t_.NList[j].flg = false;
  }

  Tally& t_;
  std::vector<std::u16string> keys_;
};

inline std::vector<std::u16string> BuildPartsTable(Tally& t,
                                                   std::span<const std::u16string> specFiles) {
  Table table(t);
  for (const auto& path : specFiles) table.PutSpecTable(path);
  table.PutRestTable();
  return table.lines;
}

}  // namespace k482::reference
