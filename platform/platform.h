#pragma once
// The seam to the operating system. One implementation for Win32
// (platform_win32.cpp) and one for POSIX (platform_posix.cpp); no other folder but
// app/win32/ calls the operating system directly, apart from k482-table's own heap
// settings (cli/heap_settings.cpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace k482::platform {

// --- the system ANSI code page (Win32: the process code page; POSIX: 932) -------
std::u16string DecodeAnsi(std::string_view bytes);
// The same into out, which it replaces, reusing its buffer.
void DecodeAnsi(std::string_view bytes, std::u16string& out);
// Characters the code page cannot hold are replaced as the platform does.
std::string EncodeAnsi(std::u16string_view text);

// How the code page's bytes make characters, for a reader that finds line ends and
// field separators on the bytes before it decodes them:
//   kEachByte     every byte below 0x80 is a character of its own wherever it stands
//                 (a single-byte code page, UTF-8);
//   kLeadPairs    a lead byte (lead[byte]) and the byte after it are one character,
//                 whatever that byte is unless it is 0x00; every other byte is one
//                 character;
//   kDecodeFirst  neither is known to hold: the text has to be decoded first.
// Under the first two, a byte below 0x80 that is a character of its own decodes to
// itself, and every other character to units from U+0080 on.
struct AnsiBytes {
  enum class Rule { kEachByte, kLeadPairs, kDecodeFirst };
  Rule rule = Rule::kDecodeFirst;
  std::array<bool, 256> lead{};
};
// Win32: found out once from the code page's own conversion. POSIX: lead pairs of
// code page 932.
const AnsiBytes& AnsiByteRule() noexcept;

// --- locale services ----------------------------------------------------------
// Upper-casing with linguistic casing in the user's locale; keeps the length.
// Throws std::runtime_error when the platform refuses the mapping.
std::u16string UpperLocale(std::u16string_view text);
// The same into out, which it replaces, reusing its buffer; text must not lie in out.
void UpperLocale(std::u16string_view text, std::u16string& out);
// The decimal separator of the user's regional settings.
char16_t DecimalSeparator();
// Re-reads the locale and the decimal separator (Win32: on WM_SETTINGCHANGE).
void RefreshLocaleSettings();

// --- keyboard -----------------------------------------------------------------
// The asynchronous state of the Esc key has its down bit set.
bool EscKeyDown();

// --- memory --------------------------------------------------------------------
// Offers the memory of a large array to be backed by large pages where the system
// does that cheaply (Linux: transparent huge pages on request, for the whole large
// pages inside the array), so that filling it takes a few faults instead of one per
// 4 KiB page. Only a hint: nothing else changes. The advice belongs to the pages,
// not to the array: it outlives the array, and memory the allocator later hands
// out from the same pages may be backed by large pages too.
void AdviseLargePages(void* address, size_t bytes) noexcept;
// The size of the large pages that AdviseLargePages offers (an array aligned to it
// lies on whole large pages), or 0 where it offers none.
size_t LargePageBytes() noexcept;

// --- files (paths are UTF-16 texts) ---------------------------------------------
bool IsRegularFile(std::u16string_view path);
// The file functions let an exhausted memory pass as std::bad_alloc; the caller's
// boundary catches it. No handle is left open and no temporary file left behind.
//
// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(std::u16string_view path, std::string& bytes);
// A file read front to back in pieces, closed on every way out. Its reads are
// plain copies into the caller's buffer, so a large file costs no more memory
// than the buffer.
class InputFile {
 public:
  // Opens path for reading; ok() tells whether that worked.
  explicit InputFile(std::u16string_view path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  bool ok() const { return handle_ != kNone; }
  // Reads up to size bytes into buffer: the number read, 0 at the end of the file,
  // -1 when reading fails (a folder, a device error).
  ptrdiff_t Read(char* buffer, size_t size);
  // Back to the start of the file; false when that fails.
  bool Rewind();
  // The file's size in bytes as it stands now; -1 when it cannot be told.
  int64_t Size() const;

 private:
  static constexpr intptr_t kNone = -1;
  intptr_t handle_ = kNone;  // the file descriptor (POSIX) or HANDLE (Win32)
};
// Writes bytes to a sibling temporary file and renames it over the target.
// False when any step fails; the target is then untouched and no temporary remains.
// Win32: when the rename is refused because another program holds the target open
// without delete sharing, the bytes are written into the target in place; if that
// fails part way the target may be left cut off (and false is returned).
bool WriteFileAtomic(std::u16string_view path, std::string_view bytes);

// Paths this long or longer are not usable: Windows refuses them, and the POSIX seam
// does the same so that both answer alike.
constexpr size_t kShortestRefusedPath = 248;

enum class DeleteResult {
  Deleted,      // the file is gone
  NotUsable,    // not a usable path: invalid characters, too long, missing folder
  Refused,      // missing file, access denied, file in use
  OtherFailure  // any other failure
};
DeleteResult DeleteFileAt(std::u16string_view path);

// --- standard output and standard error ----------------------------------------------
enum class StdStream { Output, Error };
// Whether the stream is a console window (Win32). A POSIX terminal takes UTF-8 bytes
// like a file, so there it never is.
bool IsConsole(StdStream stream);
// Writes UTF-8 text to the stream, after what stdio holds for it, and flushes it. To a
// console the text goes as UTF-16 (Win32: WriteConsoleW), so that it reads right
// whatever the console's code page; to a file or a pipe the bytes go as they are.
// False when writing failed.
bool WriteStd(StdStream stream, std::string_view utf8);

// Full path of the running executable (Win32: GetModuleFileNameW).
std::u16string ProgramPath();

}  // namespace k482::platform
