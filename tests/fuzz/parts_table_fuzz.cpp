// The parts table on arbitrary spec-list bytes against a tally. The tally holds the
// names of the worked example and names made from the input's own lines (their
// first field as is, with a "(M6)" variant, in lower case with a blank inside, the
// whole line), so that matches, variants and case folding happen often. The fast
// job must give exactly the lines of the plain algorithms, place every entry, and
// leave both tallies alike.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/parts_list.h"
#include "platform/unicode.h"
#include "tests/app/parts_list_reference.h"
#include "tests/fuzz/fuzz_support.h"
#include "util/myfunc.h"
#include "util/textfile.h"

namespace {

using namespace k482;

std::vector<std::u16string> TallyNamesFor(const TextFileContent& content) {
  std::vector<std::u16string> names = {u"BOLT",   u"BOLT",   u"BOLT(M6)", u"BOLT(M8)", u"NUT",
                                       u"Washer", u"PIN",    u"ボルト",   u"BOLT!(x)", u"名前",
                                       u"数量",   u"\u3000", u""};
  std::u16string first[1];
  const size_t lines = content.lines.size() < 64 ? content.lines.size() : 64;
  for (size_t i = 0; i < lines; ++i) {
    const std::u16string& line = content.lines[i];
    first[0].clear();
    SplitFields(std::u16string_view(line).substr(0, 4096), first);
    std::u16string name = first[0];
    switch (i % 5) {
      case 0:
        break;
      case 1:
        name += u"(M6)";
        break;
      case 2:
        for (auto& c : name) {
          if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        }
        name.insert(name.size() / 2, u" ");
        break;
      case 3:
        name = line.substr(0, 40);
        break;
      default:
        name += u"(";
        break;
    }
    for (size_t k = 0; k <= i % 3; ++k) names.push_back(name);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto path = fuzz::Scratch().Path("spec.csv");
  fuzz::WriteFile(path, bytes);
  const std::vector<std::u16string> files = {path.u16string(), fuzz::Scratch().File("missing.csv"),
                                             path.u16string()};

  const std::vector<std::u16string> names = TallyNamesFor(DecodeTextLines(bytes));
  TNameTally fast;
  reference::Tally plain;
  for (const auto& name : names) {
    fast.AddName(name);
    reference::AddName(plain, name);
  }
  fast.SortNames();
  reference::SortNames(plain);
  fuzz::Check(fast.NListN == plain.NListN, "tally sizes differ");

  std::vector<std::u16string> unreadable;
  TNameTally forText = fast;
  const auto fastLines = BuildPartsTable(fast, files, &unreadable);
  const auto plainLines = reference::BuildPartsTable(plain, files);
  fuzz::Check(
      BuildClipboardUtf8(forText, LoadSpecLists(files)) == Utf16ToUtf8(ClipboardText(plainLines)),
      "the UTF-8 clipboard text differs from the plain job's lines");
  fuzz::Check(unreadable == std::vector<std::u16string>{files[1]},
              "the unreadable files are not just the missing one");
  fuzz::Check(fastLines.size() == plainLines.size(),
              "table has " + std::to_string(fastLines.size()) + " lines, the plain job " +
                  std::to_string(plainLines.size()));
  for (size_t i = 0; i < plainLines.size(); ++i) {
    fuzz::Check(fastLines[i] == plainLines[i], "line " + std::to_string(i) + ": " +
                                                   fuzz::Show(fastLines[i]) + " instead of " +
                                                   fuzz::Show(plainLines[i]));
  }
  for (int32_t i = 0; i < plain.NListN; ++i) {
    fuzz::Check(fast.NList[i].nam == plain.NList[i].nam && fast.NList[i].n == plain.NList[i].n,
                "tally entry " + std::to_string(i) + " differs");
    fuzz::Check(!fast.NList[i].flg, "tally entry " + std::to_string(i) + " was never placed");
  }
  return 0;
}
