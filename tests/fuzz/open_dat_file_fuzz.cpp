// OpenDatFile of the window on arbitrary settings-file bytes, through a view that
// only records. What the window shows must follow the file's lines (read with the
// file's byte-order mark); SaveDatFile then writes a file that reads back to the
// same settings and that a second save reproduces byte for byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/view.h"
#include "tests/fuzz/fuzz_support.h"
#include "util/myfunc.h"
#include "util/textfile.h"

namespace {

using namespace k482;

// Keeps the list, the position and the two check marks in memory; the other calls do nothing or
// give a fixed answer, so no dialog or clipboard affects a run.
class RecordingView : public FormView {
 public:
  std::vector<std::u16string> items;
  // Starts away from the default of 50, so a load that never sets the position shows up in the
  // edge checks unless the file itself asks for -1.
  WindowPosition position{-1, -1};
  bool checks[2] = {false, false};

  int32_t ListCount() const override { return static_cast<int32_t>(items.size()); }
  std::u16string ListItem(int32_t index) const override { return items.at(index); }
  void AddListItem(std::u16string_view text) override { items.emplace_back(text); }
  void DeleteListItem(int32_t index) override { items.erase(items.begin() + index); }
  void ClearList() override { items.clear(); }
  int32_t SelectedListItem() const override { return -1; }
  bool IsChecked(Check box) const override { return checks[box == Check::Texts ? 0 : 1]; }
  void SetChecked(Check box, bool checked) override {
    checks[box == Check::Texts ? 0 : 1] = checked;
  }
  void FocusCheck(Check) override {}
  void SetStatus(std::u16string_view) override {}
  void SetTable(std::span<const std::u16string>) override {}
  bool CopyToClipboard(std::u16string_view, std::string_view) override { return true; }
  std::optional<std::u16string> RunOpenDialog(std::u16string_view) override { return {}; }
  void ShowMessage(std::u16string_view, MessageKind) override {}
  bool Confirm(std::u16string_view) override { return false; }
  WindowPosition GetPosition() const override { return position; }
  void SetPosition(WindowPosition p) override { position = p; }
  void Close() override {}
};

// What a load leaves behind, gathered from both the view and the form, held by value so that it
// outlives them.
struct Shown {
  WindowPosition position;
  std::u16string sgpath;
  int32_t cb1, cb2;
  std::vector<std::u16string> items;

  bool operator==(const Shown& o) const {
    return position.left == o.position.left && position.top == o.position.top &&
           sgpath == o.sgpath && cb1 == o.cb1 && cb2 == o.cb2 && items == o.items;
  }
};

// Loads into a fresh form and view, so nothing carries over from an earlier load.
Shown Open(const std::u16string& datFile) {
  RecordingView view;
  // A load must clear the list first: if this entry survived, the comparison of items would fail.
  view.items = {u"left over from before"};
  TForm1 form(view, u"/nowhere/k482");
  form.DatFile = datFile;
  form.OpenDatFile();
  return {view.position, form.sgpath, form.cb1, form.cb2, view.items};
}

// Fills a new form from the values in shown alone and never loads the old file, so the bytes
// written depend on nothing else in it.
bool Save(const std::u16string& datFile, const Shown& shown) {
  RecordingView view;
  view.position = shown.position;
  view.items = shown.items;
  TForm1 form(view, u"/nowhere/k482");
  form.DatFile = datFile;
  form.sgpath = shown.sgpath;
  form.cb1 = shown.cb1;
  form.cb2 = shown.cb2;
  return form.SaveDatFile();
}

// A high surrogate directly followed by a low one is a pair: D83D DE00 gives false, while DE00
// D83D gives true at its first unit.
bool HasLoneSurrogate(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Steps over the low half, which the next round would otherwise take for a lone one.
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto path = fuzz::Scratch().Path("k482.dat");
  fuzz::WriteFile(path, bytes);
  const Shown shown = Open(path.u16string());

  // What the lines say.
  const TextFileContent content = DecodeTextLines(bytes);
  const auto& lines = content.lines;
  // A missing line reads as empty; the view points into content, which must stay alive.
  auto line = [&](size_t i) -> std::u16string_view {
    if (i < lines.size()) return lines[i];
    return {};
  };
  // The default of 50 applies only when the line is missing. With the lines "120" and "abc", left
  // is 120 and top is 0, not 50; with "120" alone, top is 50.
  fuzz::Check(shown.position.left == (lines.size() > 0 ? TextToInt(line(0)) : 50), "left edge");
  fuzz::Check(shown.position.top == (lines.size() > 1 ? TextToInt(line(1)) : 50), "top edge");
  fuzz::Check(shown.sgpath == line(2), "sgpath");
  fuzz::Check(shown.cb1 == TextToInt(line(3)) && shown.cb2 == TextToInt(line(4)), "cb1, cb2");
  std::vector<std::u16string> items;
  // Items start at the seventh line, and empty lines among them are dropped; the sixth line (index
  // 5) is not compared.
  for (size_t i = 6; i < lines.size(); ++i) {
    if (!lines[i].empty()) items.push_back(lines[i]);
  }
  fuzz::Check(shown.items == items, "the list holds " + std::to_string(shown.items.size()) +
                                        " items, the file " + std::to_string(items.size()));

  // Saved and read again.
  fuzz::Check(Save(path.u16string(), shown), "SaveDatFile failed");
  const std::string saved = fuzz::ReadFile(path);
  fuzz::Check(saved.starts_with("\xEF\xBB\xBF") && saved.ends_with("\r\n"),
              "the settings file is not UTF-8 with its mark and a final CR LF");
  const Shown again = Open(path.u16string());
  // A lone surrogate has no UTF-8 form and is replaced on saving, so equality is required only of
  // texts without one.
  bool lossless = !HasLoneSurrogate(shown.sgpath);
  for (const auto& item : shown.items) lossless = lossless && !HasLoneSurrogate(item);
  if (lossless) fuzz::Check(again == shown, "the saved settings read back differently");
  // Saves what was read back, not the first settings: any replacement has already happened by
  // then, so the bytes must match even when the first save lost something.
  fuzz::Check(Save(path.u16string(), again), "SaveDatFile failed");
  fuzz::Check(fuzz::ReadFile(path) == saved, "a second save wrote other bytes");
  return 0;
}
