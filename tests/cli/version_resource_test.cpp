// The Windows programs and k482x.dll as Explorer and installers see them: each carries
// a version resource with the project's version, its own file name, its file type, a
// Japanese description, the license and its holder as the company; the window's
// manifest names the same version
// and Windows 10 and 11. Read back from the built files with the system's own calls.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/unicode.h"
#include "tests/cli/run_program.h"
#include "util/version.h"

namespace k482 {
namespace {

namespace fs = std::filesystem;

// The version resource of a file, as GetFileVersionInfoW gives it.
class VersionInfo {
 public:
  explicit VersionInfo(const fs::path& file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return;
    data_.resize(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data_.data())) data_.clear();
  }
  bool Found() const { return !data_.empty(); }

  const VS_FIXEDFILEINFO* Fixed() const {
    return static_cast<const VS_FIXEDFILEINFO*>(Value(L"\\"));
  }
  // The language and code page of the one string table, as "041104B0".
  std::wstring Translation() const {
    const auto* pair = static_cast<const WORD*>(Value(L"\\VarFileInfo\\Translation"));
    if (pair == nullptr) return L"";
    wchar_t text[9];
    swprintf(text, 9, L"%04X%04X", pair[0], pair[1]);
    return text;
  }
  std::u16string String(const std::wstring& name) const {
    const auto* text =
        static_cast<const wchar_t*>(Value(L"\\StringFileInfo\\" + Translation() + L"\\" + name));
    return text == nullptr ? u"" : std::u16string(text, text + wcslen(text));
  }

 private:
  const void* Value(const std::wstring& path) const {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data_.data(), path.c_str(), &value, &length) || length == 0) {
      return nullptr;
    }
    return value;
  }
  std::vector<char> data_;
};

std::vector<fs::path> Programs() {
  std::vector<fs::path> programs = {test::BuiltProgram(K482_TABLE_EXE),
                                    test::BuiltProgram(K482_FRAME_EXE)};
#ifdef K482_WINDOW_EXE
  programs.push_back(test::BuiltProgram(K482_WINDOW_EXE));
#endif
#ifdef K482X_DLL
  programs.push_back(test::BuiltProgram(K482X_DLL));
#endif
  return programs;
}

bool HasKanji(std::u16string_view text) {
  for (const char16_t c : text) {
    if (c >= 0x4E00 && c <= 0x9FFF) return true;
  }
  return false;
}

TEST(VersionResource, EveryProgramCarriesTheProjectsVersion) {
  const std::u16string version = Utf8ToUtf16(kVersion);
  for (const fs::path& program : Programs()) {
    SCOPED_TRACE(program.string());
    const VersionInfo info(program);
    ASSERT_TRUE(info.Found());
    const VS_FIXEDFILEINFO* fixed = info.Fixed();
    ASSERT_NE(fixed, nullptr);
    const DWORD high = static_cast<DWORD>(kVersionMajor) << 16 | kVersionMinor;
    const DWORD low = static_cast<DWORD>(kVersionPatch) << 16;
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, program.extension() == ".dll" ? DWORD{VFT_DLL} : DWORD{VFT_APP});
    EXPECT_EQ(info.Translation(), L"041104B0");  // Japanese, Unicode
    EXPECT_EQ(info.String(L"FileVersion"), version);
    EXPECT_EQ(info.String(L"ProductVersion"), version);
    EXPECT_EQ(info.String(L"ProductName"), u"k482");
    EXPECT_EQ(info.String(L"OriginalFilename"), program.filename().u16string());
    // Japanese, not UTF-8 bytes taken for another code page.
    EXPECT_TRUE(HasKanji(info.String(L"FileDescription")))
        << Utf16ToUtf8(info.String(L"FileDescription"));
    const std::u16string copyright = info.String(L"LegalCopyright");
    EXPECT_TRUE(copyright.starts_with(u"Copyright (c) ") && copyright.ends_with(u"MIT License."))
        << Utf16ToUtf8(copyright);
    // The company is the holder that the copyright line names.
    const std::u16string company = info.String(L"CompanyName");
    EXPECT_EQ(company, u"the k482 authors");
    EXPECT_TRUE(copyright.ends_with(u" " + company + u". MIT License.")) << Utf16ToUtf8(copyright);
  }
}

#ifdef K482_WINDOW_EXE
TEST(VersionResource, TheWindowsManifestNamesTheVersionAndWindows10) {
  const fs::path program = test::BuiltProgram(K482_WINDOW_EXE);
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_NE(found, nullptr);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
  const std::string manifest(bytes, SizeofResource(module, found));
  FreeLibrary(module);
  EXPECT_NE(manifest.find(std::string("name=\"k482\" version=\"") + kVersion + ".0\""),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
            std::string::npos)
      << manifest;
}
#endif

}  // namespace
}  // namespace k482
