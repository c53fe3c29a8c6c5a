/*
 * Maps Settings to and from a fixed order of lines: five values, a count, then the paths. Reading
 * takes values by index and writing pushes them in the same order, so a change to one side needs
 * the same change to the other.
 */
#include "app/settings_file.h"

#include <new>

#include "util/myfunc.h"
#include "util/textfile.h"

namespace k482 {

namespace {

constexpr size_t kFirstFileLine = 6;  // 0-based index of line 7

}  // namespace

Settings ReadSettingsFile(std::u16string_view path) {
  Settings settings;
  if (!FileThere(path)) return settings;
  const TextFileContent content = LoadTextFile(path);
  if (content.status == TextFileStatus::OutOfMemory) throw std::bad_alloc();
  if (!content.ok()) return settings;

  const auto& lines = content.lines;
  // Each index is tested on its own: a file of three lines sets left, top and sgpath and leaves
  // cb1 and cb2 at 0.
  if (lines.size() > 0) settings.left = TextToInt(lines[0]);
  if (lines.size() > 1) settings.top = TextToInt(lines[1]);
  if (lines.size() > 2) settings.sgpath = lines[2];
  if (lines.size() > 3) settings.cb1 = TextToInt(lines[3]);
  if (lines.size() > 4) settings.cb2 = TextToInt(lines[4]);
  // Line 6 (the count) is not trusted: the items are whatever lines follow it.
  for (size_t i = kFirstFileLine; i < lines.size(); ++i) {
    if (!lines[i].empty()) settings.files.push_back(lines[i]);
  }
  return settings;
}

std::vector<std::u16string> SettingsLines(const Settings& settings) {
  std::vector<std::u16string> lines;
  // Six fixed lines precede the paths, so two files make eight lines.
  lines.reserve(kFirstFileLine + settings.files.size());
  lines.push_back(IntToText(settings.left));
  lines.push_back(IntToText(settings.top));
  lines.push_back(settings.sgpath);
  lines.push_back(IntToText(settings.cb1));
  lines.push_back(IntToText(settings.cb2));
  lines.push_back(IntToText(static_cast<int32_t>(settings.files.size())));
  lines.insert(lines.end(), settings.files.begin(), settings.files.end());
  return lines;
}

bool WriteSettingsFile(std::u16string_view path, const Settings& settings) {
  // The mark makes the next read decode UTF-8, so paths outside the ANSI code page survive.
  return SaveTextFile(path, SettingsLines(settings), /*utf8Bom=*/true) == TextFileStatus::Ok;
}

}  // namespace k482
