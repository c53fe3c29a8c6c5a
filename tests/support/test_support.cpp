/*
 * Creates and removes scratch folders and moves whole files between disk and strings, byte for
 * byte. Narrow names pass through Utf8Path before they reach the file system, and TempDir::File
 * hands paths back as UTF-16. A file that cannot be opened raises std::runtime_error, so a test
 * does not go on with empty content.
 */
#include "tests/support/test_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/unicode.h"

namespace k482::test {

namespace fs = std::filesystem;

fs::path Utf8Path(std::string_view utf8) {
  // A char8_t string is read as UTF-8 on every platform; a plain char string would follow the
  // platform's narrow encoding.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

TempDir::TempDir() {
  static std::atomic<int> serial{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // The serial keeps folders of one process apart even when two are made within the same clock
  // tick.
  path_ = fs::temp_directory_path() /
          ("k482-test-" + std::to_string(stamp) + "-" + std::to_string(serial++));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Entries cannot be removed from a folder whose write permission a test took away. The
  // error_code overloads keep file system errors from throwing out of the destructor.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::u16string TempDir::File(std::string_view name) const {
  return PathText(path_ / Utf8Path(name));
}

std::u16string U16(std::string_view utf8) { return Utf8ToUtf16(utf8); }
std::string U8(std::u16string_view utf16) { return Utf16ToUtf8(utf16); }

std::u16string PathText(const fs::path& path) { return path.u16string(); }

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives entries in no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

fs::path Fixture(std::string_view relative) {
  return Utf8Path(K482_FIXTURES) / Utf8Path(relative);
}

}  // namespace k482::test
