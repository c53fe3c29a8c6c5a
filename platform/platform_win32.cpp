// The seam on Windows: the process ANSI code page, the user's locale and the
// regional decimal separator, the Esc key and the file system, all through the
// Unicode (W) interfaces.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <stdexcept>
#include <string>

#include "platform/console.h"
#include "platform/overrides.h"
#include "platform/platform.h"

namespace k482::platform {

namespace {

// Makes the names of temporary files unique within the process.
std::atomic<unsigned> tempSerial{0};
// The regional decimal separator as last read; -1 until the first read.
std::atomic<int> cachedDecimal{-1};

// Conversions work in pieces that fit the int lengths of the Win32 interfaces.
constexpr size_t kPiece = size_t{1} << 28;

// wchar_t is a UTF-16 unit on Windows, so the units are copied one for one; the copy also supplies
// the terminating null that the W functions need and a view lacks.
std::wstring WidePath(std::u16string_view path) {
  return std::wstring(path.begin(), path.end());
}

// The W functions stop at the first null, so a path with one inside would name a different,
// shorter path. The file functions refuse it before calling the system.
bool HasNul(std::u16string_view path) {
  return path.find(u'\0') != std::u16string_view::npos;
}

// Closes a file handle on every way out.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { Close(); }
  // The object owns its handle; a copy would close the same handle a second time.
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  // The handle is marked empty after the first call, so an explicit Close followed by the
  // destructor closes once. With nothing held it returns true without calling the system, which
  // also leaves GetLastError as it was.
  bool Close() {
    if (!ok()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Keeps only the first unit of the regional setting and falls back to a point when the setting
// cannot be read or is empty, so the result is never the -1 that marks an unread cache.
int ReadDecimalSeparator() {
  wchar_t buffer[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 0 && buffer[0] != 0) {
    return static_cast<int>(buffer[0]);
  }
  return '.';
}

}  // namespace

std::u16string DecodeAnsi(std::string_view bytes) {
  std::u16string out;
  DecodeAnsi(bytes, out);
  return out;
}

void DecodeAnsi(std::string_view bytes, std::u16string& out) {
  out.clear();
  while (!bytes.empty()) {
    // Cut only after a line feed: 0x0A is never a lead byte, so it always ends a
    // character.
    size_t piece = bytes.size();
    if (piece > kPiece) {
      // The search starts at index kPiece - 1, so the piece with its line feed is at most kPiece
      // bytes long: a line feed at index 99 gives a piece of 100.
      const size_t lf = bytes.rfind('\n', kPiece - 1);
      piece = lf == std::string_view::npos ? kPiece : lf + 1;
    }
    const int inLength = static_cast<int>(piece);
    // The first call only measures and the second converts into the space made for it. The length
    // is passed explicitly, so no terminating null is expected in the input or added to the
    // output.
    const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength, nullptr, 0);
    if (needed <= 0) break;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(needed));
    const int written = MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength,
                                            reinterpret_cast<wchar_t*>(out.data() + start), needed);
    out.resize(start + static_cast<size_t>(std::max(written, 0)));
    bytes.remove_prefix(piece);
  }
}

namespace {

// The units MultiByteToWideChar makes of bytes in the process code page, empty on
// failure.
std::u16string DecodeProbe(const std::string& bytes) {
  const int size = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (needed <= 0) return {};
  std::u16string out(static_cast<size_t>(needed), u'\0');
  const int written = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size,
                                          reinterpret_cast<wchar_t*>(out.data()), needed);
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return out;
}

// Asks the code page's own conversion which rule its bytes follow; kDecodeFirst
// unless every answer fits one. Each probe is one conversion of many characters
// side by side, each followed by 'A' where that must stand alone.
AnsiBytes ProbeAnsiBytes() {
  AnsiBytes found;
  if (GetACP() == CP_UTF8) {
    found.rule = AnsiBytes::Rule::kEachByte;  // UTF-8 takes no ASCII byte into a character
    return found;
  }
  CPINFO info{};
  if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize < 1 || info.MaxCharSize > 2) return {};
  for (size_t r = 0; r + 1 < MAX_LEADBYTES && info.LeadByte[r] != 0; r += 2) {
    for (unsigned byte = info.LeadByte[r]; byte <= info.LeadByte[r + 1]; ++byte) {
      found.lead[byte] = true;
    }
  }
  // Every byte that is no lead byte, alone: ASCII decodes to itself, the rest to one
  // unit from U+0080 on.
  std::string singles;
  for (unsigned byte = 1; byte < 256; ++byte) {
    if (found.lead[byte]) {
      if (byte < 0x80) return {};
      continue;
    }
    singles += static_cast<char>(byte);
    singles += 'A';
  }
  const std::u16string single = DecodeProbe(singles);
  if (single.size() != singles.size()) return {};
  for (size_t i = 0; i < single.size(); i += 2) {
    const auto byte = static_cast<unsigned char>(singles[i]);
    if ((byte < 0x80 ? single[i] != byte : single[i] < 0x80) || single[i + 1] != u'A') return {};
  }
  if (info.MaxCharSize == 1) {
    found.rule = AnsiBytes::Rule::kEachByte;
    return found;
  }
  // Every lead byte with every byte but 0x00 after it: one character, from U+0080 on;
  // with 0x00 after it, the lead byte stands alone.
  std::string pairs;
  size_t count = 0;
  for (unsigned lead = 0x80; lead < 256; ++lead) {
    if (!found.lead[lead]) continue;
    for (unsigned trail = 1; trail < 256; ++trail, ++count) {
      pairs += static_cast<char>(lead);
      pairs += static_cast<char>(trail);
      pairs += 'A';
    }
  }
  const std::u16string pair = DecodeProbe(pairs);
  if (count == 0 || pair.size() != 2 * count) return {};
  for (size_t i = 0; i < pair.size(); i += 2) {
    if (pair[i] < 0x80 || pair[i + 1] != u'A') return {};
  }
  for (unsigned lead = 0x80; lead < 256; ++lead) {
    if (!found.lead[lead]) continue;
    const std::u16string alone = DecodeProbe(std::string{static_cast<char>(lead), '\0'});
    if (alone.size() != 2 || alone[0] < 0x80 || alone[1] != 0) return {};
  }
  found.rule = AnsiBytes::Rule::kLeadPairs;
  return found;
}

}  // namespace

const AnsiBytes& AnsiByteRule() noexcept {
  // The process code page is fixed for the life of the process.
  static const AnsiBytes rule = [] {
    try {
      return ProbeAnsiBytes();
    } catch (...) {
      return AnsiBytes();  // memory ran out while probing: decode first
    }
  }();
  return AnsiByteRuleOr(rule);
}

std::string EncodeAnsi(std::u16string_view text) {
  std::string out;
  while (!text.empty()) {
    size_t piece = std::min(text.size(), kPiece);
    // Never split a surrogate pair.
    if (piece < text.size() && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) --piece;
    const int inLength = static_cast<int>(piece);
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    // The null default character leaves the choice of replacement to the system.
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide, inLength, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) break;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(needed));
    const int written = WideCharToMultiByte(CP_ACP, 0, wide, inLength, out.data() + start, needed,
                                            nullptr, nullptr);
    out.resize(start + static_cast<size_t>(std::max(written, 0)));
    text.remove_prefix(piece);
  }
  return out;
}

std::u16string UpperLocale(std::u16string_view text) {
  std::u16string out;
  UpperLocale(text, out);
  return out;
}

void UpperLocale(std::u16string_view text, std::u16string& out) {
  out.clear();
  if (text.empty()) return;
  if (text.size() > static_cast<size_t>(INT_MAX)) throw std::runtime_error("text too long to map");
  const auto* source = reinterpret_cast<const wchar_t*>(text.data());
  const int length = static_cast<int>(text.size());
  constexpr DWORD kFlags = LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING;
  const auto map = [&](int room) {
    out.resize(static_cast<size_t>(room));
    return LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, source, length,
                         reinterpret_cast<wchar_t*>(out.data()), room, nullptr, nullptr, 0);
  };
  // Upper-casing keeps the length: the text's own length is room enough, and the
  // size is asked first only should it not be.
  int written = map(length);
  if (written <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    const int needed = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, source, length, nullptr, 0,
                                     nullptr, nullptr, 0);
    if (needed > 0) written = map(needed);
  }
  if (written <= 0) {
    throw std::runtime_error("LCMapStringEx failed with error " + std::to_string(GetLastError()));
  }
  out.resize(static_cast<size_t>(written));
}

size_t LargePageBytes() noexcept {
  return 0;  // large pages need a privilege that a desktop tool does not hold
}

void AdviseLargePages(void*, size_t) noexcept {
  // Large pages on Windows need a privilege that users do not hold; the system's
  // own page handling stays.
}

// A forced separator is returned without touching the cache, so clearing the override brings the
// regional one back. Otherwise the first call reads the setting and later calls use the cached
// unit until RefreshLocaleSettings replaces it.
char16_t DecimalSeparator() {
  if (const auto forced = ForcedDecimalSeparator()) return *forced;
  int cached = cachedDecimal.load();
  if (cached < 0) {
    cached = ReadDecimalSeparator();
    cachedDecimal.store(cached);
  }
  return static_cast<char16_t>(cached);
}

void RefreshLocaleSettings() {
  cachedDecimal.store(ReadDecimalSeparator());
}

bool EscKeyDown() {
  if (const auto forced = ForcedEscState()) return *forced;
  // Only the high bit means that the key is down now. The low bit, which tells of an earlier
  // press, is masked out.
  return (static_cast<unsigned short>(GetAsyncKeyState(VK_ESCAPE)) & 0x8000u) != 0;
}

bool IsRegularFile(std::u16string_view path) {
  if (path.empty() || HasNul(path)) return false;
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReadWholeFile(std::u16string_view path, std::string& bytes) {
  bytes.clear();
  if (path.empty() || HasNul(path)) return false;
  FileHandle file(CreateFileW(
      WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.ok()) return false;
  LARGE_INTEGER size{};
  // The size only reserves memory. The loop below reads until ReadFile delivers 0 bytes, so a file
  // whose size is unknown or changes meanwhile is still read to its end.
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
    bytes.reserve(static_cast<size_t>(size.QuadPart));
  }
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      bytes.clear();
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return true;
}

InputFile::InputFile(std::u16string_view path) {
  if (path.empty() || HasNul(path)) return;
  const HANDLE file = CreateFileW(
      WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  // On failure handle_ keeps kNone, which is what ok() tests, and Read, Rewind and the destructor
  // then leave the system alone.
  if (file != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<intptr_t>(file);
}

InputFile::~InputFile() {
  if (ok()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

ptrdiff_t InputFile::Read(char* buffer, size_t size) {
  if (!ok()) return -1;
  DWORD got = 0;
  // ReadFile takes a 32-bit length: a size of exactly 4 GiB would be cast to 0 and look like the
  // end of the file. With the cap it becomes a read of at most 1 GiB, and the caller asks again
  // for the rest.
  const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, wanted, &got, nullptr)) return -1;
  return static_cast<ptrdiff_t>(got);
}

bool InputFile::Rewind() {
  LARGE_INTEGER start{};
  return ok() && SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), start, nullptr, FILE_BEGIN);
}

int64_t InputFile::Size() const {
  LARGE_INTEGER size{};
  if (!ok() || !GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &size)) return -1;
  return static_cast<int64_t>(size.QuadPart);
}

namespace {

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    // A write that succeeds but takes no bytes counts as a failure; otherwise the loop would never
    // end. A shorter write than asked is fine, since only the bytes written are removed.
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Truncates the existing target and writes bytes into it. Not atomic: a failure
// part way leaves the target cut off, and the caller reports the failure.
bool OverwriteInPlace(const std::wstring& target, std::string_view bytes) {
  // TRUNCATE_EXISTING opens only a file that is already there and creates none. All three sharing
  // modes are granted because the open must be compatible with the access another program already
  // has.
  FileHandle file(CreateFileW(target.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return false;
  const bool written = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get()) != 0;
  return file.Close() && written;
}

}  // namespace

bool WriteFileAtomic(std::u16string_view path, std::string_view bytes) {
  if (path.empty() || HasNul(path)) return false;
  const std::wstring target = WidePath(path);
  // A fresh sibling name; a leftover of a crashed run with the same process id is
  // stepped over.
  std::wstring temp;
  FileHandle file(INVALID_HANDLE_VALUE);
  for (int attempt = 0; attempt < 100 && !file.ok(); ++attempt) {
    temp = target + L".~k482." + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(tempSerial.fetch_add(1)) + L".tmp";
    // CREATE_NEW fails when the name exists, so no existing file is overwritten. The Close inside
    // Reset finds no handle here and makes no system call, so the error read next is still the one
    // from CreateFileW.
    file.Reset(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only a name already taken is worth another serial number; an error such as a missing folder
    // would repeat for every name.
    if (!file.ok() && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!file.ok()) return false;

  bool ok;
  // An injected failure puts down part of the bytes and then follows the same way out as a real
  // one: close, no rename, temporary file deleted.
  if (const auto injected = TakeInjectedWriteFailure()) {
    const size_t partial = std::min(*injected, bytes.size());
    WriteAll(file.get(), bytes.substr(0, partial));
    ok = false;
  } else {
    // The data is flushed before the rename, so the target's name does not pass to a file whose
    // contents are still only in the cache.
    ok = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get()) != 0;
  }
  // The temporary file was opened without any sharing, so it must be closed before MoveFileExW can
  // rename it. An error on closing also counts as a failed write.
  if (!file.Close()) ok = false;
  if (ok && MoveFileExW(temp.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  // Another program (the host, a virus scanner) may hold the target open without
  // delete sharing: that refuses the rename, but not always a plain overwrite.
  const DWORD refusal = GetLastError();
  // Only bytes that reached the temporary file completely may go over the target in place; after a
  // failed write the target stays untouched.
  if (ok) {
    ok = (refusal == ERROR_SHARING_VIOLATION || refusal == ERROR_ACCESS_DENIED) &&
         OverwriteInPlace(target, bytes);
  }
  // Reached whenever the rename did not happen, after a successful overwrite too, since the
  // temporary file still exists then.
  DeleteFileW(temp.c_str());
  return ok;
}

DeleteResult DeleteFileAt(std::u16string_view path) {
  // The length is tested before the system is asked: a path of 247 units goes on to DeleteFileW,
  // one of 248 does not.
  if (path.empty() || HasNul(path) || path.size() >= kShortestRefusedPath) {
    return DeleteResult::NotUsable;
  }
  if (DeleteFileW(WidePath(path).c_str())) return DeleteResult::Deleted;
  switch (GetLastError()) {
    // A missing file counts as refused, while a missing folder arrives as ERROR_PATH_NOT_FOUND and
    // makes the path unusable.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return DeleteResult::Refused;
    case ERROR_INVALID_NAME:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
      return DeleteResult::NotUsable;
    default:
      return DeleteResult::OtherFailure;
  }
}

namespace {

// The handle belongs to the process, so callers must not close it.
HANDLE HandleOf(StdStream stream) {
  return GetStdHandle(stream == StdStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace

// Only a console has a console mode: a file or a pipe does not.
bool StreamIsConsole(StdStream stream) {
  DWORD mode = 0;
  const HANDLE handle = HandleOf(stream);
  // GetStdHandle gives null when the process has no such stream and INVALID_HANDLE_VALUE on an
  // error; neither is a console.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool WriteConsolePiece(StdStream stream, std::u16string_view text) {
  const HANDLE handle = HandleOf(stream);
  while (!text.empty()) {
    DWORD written = 0;
    // WriteConsoleW may take only part of the text. It counts UTF-16 units, so the count can be
    // cut straight from the view; a count of 0 ends the loop as a failure.
    if (!WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    text.remove_prefix(std::min<size_t>(written, text.size()));
  }
  return true;
}

std::u16string ProgramPath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // When the path does not fit, the function returns the full buffer size, so only a smaller
    // result is complete. The buffer then doubles, from 260 to 520 to 1040 units, until it fits.
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  return std::u16string(buffer.begin(), buffer.end());
}

}  // namespace k482::platform
