// The seam on POSIX systems (Linux development builds and the command-line tool).
// The host's files are Japanese, so the "ANSI code page" is code page 932.

#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// An iconv descriptor closed on every way out.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

bool HasNul(std::u16string_view path) {
  return path.find(u'\0') != std::u16string_view::npos;
}

// Simple upper case of one code unit for the scripts with a one-to-one mapping in
// the basic plane; everything else (kana, ideographs, symbols) stays.
char16_t UpperUnit(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c < 0xE0) return c;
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
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 32);
  return c;
}

// Code page 932 as iconv decodes it, asked of iconv once per byte and per
// double-byte pair and kept in tables: iconv's own loop costs several times the
// lookup, called per run of double-byte characters as the host's texts need.
// Code page 932 is stateless and maps every character to one UTF-16 code unit.
class Cp932Table {
 public:
  static const Cp932Table& Get() {
    static const Cp932Table table;
    return table;
  }

  // Decodes bytes into out[0 ..], which has room for one unit per byte; returns
  // the units written. An undecodable byte becomes U+FFFD and decoding goes on
  // with the next byte, as with iconv.
  size_t Decode(std::string_view bytes, char16_t* out) const {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t used = 0;
    size_t i = 0;
    while (i < size) {
      // ASCII, which code page 932 maps to itself, eight bytes at a time: most of
      // the host's file.
      while (i + 8 <= size) {
        uint64_t eight;
        std::memcpy(&eight, p + i, 8);
        if ((eight & 0x8080808080808080u) != 0) break;
        for (int k = 0; k < 8; ++k) out[used + k] = p[i + k];
        used += 8;
        i += 8;
      }
      if (i == size) break;
      const unsigned char byte = p[i];
      if (byte < 0x80) {
        out[used++] = byte;
        ++i;
        continue;
      }
      const char16_t single = single_[byte];
      if (single != kLead) {
        out[used++] = single;
        ++i;
        continue;
      }
      const char16_t pair = i + 1 < size ? Pair(byte, p[i + 1]) : kNone;
      out[used++] = pair == kNone ? kReplacement : pair;
      i += pair == kNone ? 1 : 2;
    }
    return used;
  }

 private:
  static constexpr char16_t kNone = 0;       // no character (no pair maps to U+0000)
  static constexpr char16_t kLead = 0xFFFF;  // the first byte of a pair (a noncharacter)
  static constexpr char16_t kReplacement = u'\uFFFD';
  static constexpr unsigned kFirstTrail = 0x40;  // trail bytes are 0x40 .. 0xFF

  Cp932Table() {
    static_assert(std::endian::native == std::endian::little,
                  "iconv writes UTF-16LE straight into char16_t units");
    single_.fill(kReplacement);
    const Converter cd("UTF-16LE", "CP932");
    if (!cd.ok()) return;  // no code page 932 here: every byte above ASCII is replaced
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
      const unsigned char one[1] = {static_cast<unsigned char>(b)};
      char16_t unit = kNone;
      const int got = Convert(cd, one, 1, unit);
      if (got == 1) {
        single_[b] = unit;
      } else if (got == kIncomplete) {
        single_[b] = kLead;
        leadRow_[b] = static_cast<uint8_t>(pairs_.size() / kTrails);
        pairs_.resize(pairs_.size() + kTrails, kNone);
        for (unsigned t = kFirstTrail; t <= 0xFF; ++t) {
          const unsigned char two[2] = {static_cast<unsigned char>(b),
                                        static_cast<unsigned char>(t)};
          char16_t pair = kNone;
          if (Convert(cd, two, 2, pair) == 1)
            pairs_[leadRow_[b] * kTrails + (t - kFirstTrail)] = pair;
        }
      }
    }
  }

  char16_t Pair(unsigned char lead, unsigned char trail) const {
    if (trail < kFirstTrail) return kNone;
    return pairs_[leadRow_[lead] * kTrails + (trail - kFirstTrail)];
  }

  static constexpr int kIncomplete = -2;
  static constexpr size_t kTrails = 0x100 - kFirstTrail;

  // The units that iconv makes of the whole input: 1 for one character, 0 or
  // more than 1 for anything else, kIncomplete for the start of a character.
  static int Convert(const Converter& cd, const unsigned char* bytes, size_t size, char16_t& unit) {
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);  // a fresh start
    char16_t units[4];
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
    char* outPtr = reinterpret_cast<char*>(units);
    size_t inLeft = size;
    size_t outLeft = sizeof units;
    const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
    if (rc == static_cast<size_t>(-1)) return errno == EINVAL ? kIncomplete : 0;
    const auto made = static_cast<int>((sizeof units - outLeft) / sizeof(char16_t));
    if (made == 1) unit = units[0];
    return made;
  }

  std::array<char16_t, 0x100> single_{};  // by byte 0x80 .. 0xFF
  std::array<uint8_t, 0x100> leadRow_{};  // the row in pairs_ of each lead byte
  std::vector<char16_t> pairs_;           // kTrails units per lead byte
};

}  // namespace

std::u16string DecodeAnsi(std::string_view bytes) {
  std::u16string out;
  DecodeAnsi(bytes, out);
  return out;
}

void DecodeAnsi(std::string_view bytes, std::u16string& out) {
  // Every byte yields at most one code unit (a double-byte character one, an
  // undecodable byte one U+FFFD), so the result is sized for the bytes and trimmed.
  // The buffer is kept between pieces: only its growth is filled before use.
  if (out.size() < bytes.size()) out.resize(bytes.size());
  out.resize(Cp932Table::Get().Decode(bytes, out.data()));
}
std::string EncodeAnsi(std::u16string_view text) {
  std::string out;
  if (text.empty()) return out;
  Converter cd("CP932", "UTF-16LE");
  if (!cd.ok()) return out;
  std::string input;
  input.reserve(text.size() * 2);
  for (const char16_t c : text) {
    input.push_back(static_cast<char>(c & 0xFF));
    input.push_back(static_cast<char>(c >> 8));
  }
  out.reserve(text.size() * 2);
  char* in = input.data();
  size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    out.append(buffer, sizeof buffer - outLeft);
    if (rc != static_cast<size_t>(-1)) break;
    if (error == E2BIG) continue;
    // A character the code page lacks (or a lone surrogate) becomes "?"; a surrogate
    // pair is one character.
    out.push_back('?');
    const size_t unit = static_cast<size_t>(in - input.data()) / 2;
    size_t skip = 1;
    if (text[unit] >= 0xD800 && text[unit] <= 0xDBFF && unit + 1 < text.size() &&
        text[unit + 1] >= 0xDC00 && text[unit + 1] <= 0xDFFF) {
      skip = 2;
    }
    skip = std::min(skip * 2, inLeft);
    in += skip;
    inLeft -= skip;
  }
  return out;
}

std::u16string UpperLocale(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = UpperUnit(c);
  return out;
}

char16_t DecimalSeparator() {
  return ForcedDecimalSeparator().value_or(u'.');
}

void RefreshLocaleSettings() {}

bool EscKeyDown() {
  return ForcedEscState().value_or(false);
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

#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
// glibc's default padding of heap growth (mallopt(3)), restored afterwards.
constexpr int kDefaultTopPad = 128 * 1024;

HeapGrowth::HeapGrowth(size_t step) noexcept {
  mallopt(M_TOP_PAD, static_cast<int>(std::min<size_t>(step, INT_MAX)));
  present_ = reinterpret_cast<uintptr_t>(sbrk(0));
}

HeapGrowth::~HeapGrowth() {
  mallopt(M_TOP_PAD, kDefaultTopPad);
}

void HeapGrowth::Prefault() noexcept {
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  if (end <= present_) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = present_ & ~(page - 1);
  // Kernels before 5.14 refuse the call; the pages then come one fault at a time.
  AdviseLargePages(reinterpret_cast<void*>(begin), end - begin);
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  present_ = end;
}
#else
HeapGrowth::HeapGrowth(size_t) noexcept {}
HeapGrowth::~HeapGrowth() = default;
void HeapGrowth::Prefault() noexcept {}
#endif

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

std::u16string ProgramPath() {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0) return {};
  buffer.resize(static_cast<size_t>(n));
  return Utf8ToUtf16(buffer);
}

}  // namespace k482::platform
