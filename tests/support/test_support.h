#pragma once
// Small helpers shared by the test suites: scratch folders, file bytes, UTF-8
// literals as UTF-16 texts, and the paths of the fixture files.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace k482::test {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Path of a file in the folder, as the UTF-16 text the product's API takes.
  std::u16string File(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

std::u16string U16(std::string_view utf8);
std::string U8(std::u16string_view utf16);
std::u16string PathText(const std::filesystem::path& path);
std::filesystem::path Utf8Path(std::string_view utf8);

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);
// Names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

// Full path of a file under tests/fixtures.
std::filesystem::path Fixture(std::string_view relative);

}  // namespace k482::test
