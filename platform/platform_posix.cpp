// The seam on POSIX systems (Linux development builds and the command-line tool).
// The host's files are Japanese, so the "ANSI code page" is code page 932, which
// platform/cp932.cpp converts.

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/overrides.h"
#include "platform/platform.h"
#include "platform/unicode.h"

namespace k482::platform {

namespace {

// Makes the names of temporary files unique within the process.
std::atomic<unsigned> tempSerial{0};

std::string NativePath(std::u16string_view path) {
  return Utf16ToUtf8(path);
}

// A file descriptor closed on every way out; -1 holds none.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  bool ok() const { return fd_ >= 0; }
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  // False when closing reports an error (a write that failed late).
  bool Close() {
    if (!ok()) return true;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

bool HasNul(std::u16string_view path) {
  return path.find(u'\0') != std::u16string_view::npos;
}

// Simple upper case of one code unit for the scripts with a one-to-one mapping in
// the basic plane; everything else (kana, ideographs, symbols) stays: every unit from
// kFirstKept to kLastKept, and after kLastFullWidth.
constexpr char16_t kFirstKept = 0x460;       // past Cyrillic
constexpr char16_t kLastKept = 0xFF40;       // before the full-width small letters
constexpr char16_t kLastFullWidth = 0xFF5A;  // full-width small z

char16_t UpperUnit(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c < 0xE0 || (c >= kFirstKept && c <= kLastKept) || c > kLastFullWidth) return c;
  if (c <= 0xFE) return c == 0xF7 ? c : static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs: upper case first in each pair, with the two runs
    // where the pairs start on an odd code point.
    const bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddRun) return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
    return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? char16_t{0x3A3} : static_cast<char16_t>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  if (c >= kLastKept + 1) return static_cast<char16_t>(c - 32);  // full-width a to z
  return c;
}

}  // namespace

std::u16string UpperLocale(std::u16string_view text) {
  std::u16string out;
  UpperLocale(text, out);
  return out;
}

void UpperLocale(std::u16string_view text, std::u16string& out) {
  out.resize(text.size());
  const char16_t* const from = text.data();
  char16_t* const to = out.data();
  size_t i = 0;
#if defined(__SSE2__)
  // The mapping is one unit at a time, so any run of units may be mapped at once:
  // eight at a time where UpperUnit keeps all eight but a to z, which it takes down
  // by 32. It keeps the rest of ASCII and every unit from kFirstKept to kLastKept,
  // and after kLastFullWidth (kana, ideographs, symbols, half-width forms).
  const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));  // unsigned order
  const auto below = [&](__m128i flipped, char16_t bound) {
    return _mm_cmplt_epi16(flipped, _mm_set1_epi16(static_cast<short>(bound ^ 0x8000)));
  };
  for (; text.size() - i >= 8; i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i flipped = _mm_xor_si128(units, flip);
    const __m128i kept = _mm_or_si128(
        _mm_or_si128(below(flipped, 0x80),
                     _mm_andnot_si128(below(flipped, kFirstKept), below(flipped, kLastKept + 1))),
        _mm_andnot_si128(below(flipped, kLastFullWidth + 1), _mm_set1_epi16(-1)));
    if (_mm_movemask_epi8(kept) != 0xFFFF) {
      for (size_t k = i; k < i + 8; ++k) to[k] = UpperUnit(from[k]);
      continue;
    }
    // Signed, the units from 0x8000 on are below 'a' here; all others of ASCII's
    // letters' range are ASCII itself.
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16('a' - 1)),
                                        _mm_cmplt_epi16(units, _mm_set1_epi16('z' + 1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_sub_epi16(units, _mm_and_si128(lower, _mm_set1_epi16(32))));
  }
#endif
  for (; i < text.size(); ++i) to[i] = UpperUnit(from[i]);
}

char16_t DecimalSeparator() {
  return ForcedDecimalSeparator().value_or(u'.');
}

void RefreshLocaleSettings() {}

bool EscKeyDown() {
  return ForcedEscState().value_or(false);
}

size_t LargePageBytes() noexcept {
#if defined(MADV_HUGEPAGE)
  return size_t{2} << 20;  // x86-64's
#else
  return 0;
#endif
}

void AdviseLargePages(void* address, size_t bytes) noexcept {
#if defined(MADV_HUGEPAGE)
  // Only whole large pages inside the array; x86-64's are 2 MiB.
  constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
  const auto start = reinterpret_cast<uintptr_t>(address);
  const uintptr_t begin = (start + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (start + bytes) & ~(kLargePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)address;
  (void)bytes;
#endif
}

bool IsRegularFile(std::u16string_view path) {
  if (path.empty() || HasNul(path)) return false;
  struct stat info {};
  return stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadWholeFile(std::u16string_view path, std::string& bytes) {
  bytes.clear();
  if (path.empty() || HasNul(path)) return false;
  const FileDescriptor file(open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.ok()) return false;
  struct stat info {};
  if (fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(file.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

InputFile::InputFile(std::u16string_view path) {
  if (path.empty() || HasNul(path)) return;
  handle_ = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
}

InputFile::~InputFile() {
  if (ok()) close(static_cast<int>(handle_));
}

ptrdiff_t InputFile::Read(char* buffer, size_t size) {
  if (!ok()) return -1;
  for (;;) {
    const ssize_t n = read(static_cast<int>(handle_), buffer, size);
    if (n >= 0 || errno != EINTR) return n < 0 ? -1 : n;
  }
}

bool InputFile::Rewind() {
  return ok() && lseek(static_cast<int>(handle_), 0, SEEK_SET) == 0;
}

int64_t InputFile::Size() const {
  struct stat info {};
  if (!ok() || fstat(static_cast<int>(handle_), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomic(std::u16string_view path, std::string_view bytes) {
  if (path.empty() || HasNul(path)) return false;
  const std::string target = NativePath(path);
  // Named before the temporary file exists: from its creation on nothing allocates,
  // so an exhausted memory can neither leave it behind nor fail a finished write.
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  // A fresh sibling name; a leftover of a crashed run with the same process id is
  // stepped over.
  std::string temp;
  FileDescriptor file(-1);
  for (int attempt = 0; attempt < 100 && !file.ok(); ++attempt) {
    temp = target + ".~k482." + std::to_string(getpid()) + "." +
           std::to_string(tempSerial.fetch_add(1)) + ".tmp";
    file.Reset(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.ok() && errno != EEXIST) break;
  }
  if (!file.ok()) return false;
  // The replacement keeps the permissions of the file it replaces.
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    fchmod(file.get(), existing.st_mode & 07777);
  }

  bool ok;
  if (const auto injected = TakeInjectedWriteFailure()) {
    const size_t partial = std::min(*injected, bytes.size());
    WriteAll(file.get(), bytes.substr(0, partial));
    ok = false;
  } else {
    ok = WriteAll(file.get(), bytes) && fsync(file.get()) == 0;
  }
  if (!file.Close()) ok = false;
  if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; the file is complete either way.
  const FileDescriptor folderFile(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFile.ok()) fsync(folderFile.get());
  return true;
}

DeleteResult DeleteFileAt(std::u16string_view path) {
  if (path.empty() || HasNul(path) || path.size() >= kShortestRefusedPath) {
    return DeleteResult::NotUsable;
  }
  const std::string native = NativePath(path);
  if (unlink(native.c_str()) == 0) return DeleteResult::Deleted;
  switch (errno) {
    case ENOENT: {
      // A missing file is refused; a missing folder makes the path unusable.
      const size_t slash = native.rfind('/');
      if (slash == std::string::npos) return DeleteResult::Refused;
      const std::string folder = slash == 0 ? "/" : native.substr(0, slash);
      struct stat info {};
      const bool folderThere = stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
      return folderThere ? DeleteResult::Refused : DeleteResult::NotUsable;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DeleteResult::NotUsable;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EROFS:
    case EISDIR:
      return DeleteResult::Refused;
    default:
      return DeleteResult::OtherFailure;
  }
}

// A terminal takes the UTF-8 bytes as they are.
bool StreamIsConsole(StdStream /*stream*/) {
  return false;
}

bool WriteConsolePiece(StdStream /*stream*/, std::u16string_view /*text*/) {
  return false;
}

std::u16string ProgramPath() {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0) return {};
  buffer.resize(static_cast<size_t>(n));
  return Utf8ToUtf16(buffer);
}

}  // namespace k482::platform
