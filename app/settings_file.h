#pragma once
// The tool's settings file: the program path with the extension ".dat", one value
// per line:
//   1 window left edge, 2 window top edge (outer corner, screen pixels),
//   3 the spec-list dialog's last folder (with its trailing backslash),
//   4 tally text strings (0 no, other values yes), 5 tally block names (same),
//   6 number of spec-list files (written, never read back),
//   7.. one spec-list file's full path per line, in list order.
// Written as UTF-8 with a byte-order mark, CR LF after every line; read with
// byte-order-mark detection, otherwise in the ANSI code page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k482 {

struct Settings {
  int32_t left = 50;
  int32_t top = 50;
  std::u16string sgpath;
  int32_t cb1 = 0;
  int32_t cb2 = 0;
  std::vector<std::u16string> files;
};

// The settings in the file at path. Lines the file lacks keep their defaults; a
// line that is no integer reads as 0; empty file lines are dropped. A missing or
// unreadable file gives the defaults; memory running out while it is read throws
// std::bad_alloc, since the defaults would stand for a list the user did not empty.
Settings ReadSettingsFile(std::u16string_view path);

// The file's lines for these settings.
std::vector<std::u16string> SettingsLines(const Settings& settings);

// Replaces the file atomically. False when writing failed: the previous file then
// stays as it was, so the list of spec-list files is never lost. Only running out of
// memory while the lines are built throws (std::bad_alloc).
bool WriteSettingsFile(std::u16string_view path, const Settings& settings);

}  // namespace k482
