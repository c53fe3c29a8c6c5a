// decode_floor [FILE]: reads the whole file with ReadFile and decodes it from the
// process ANSI code page (CP_ACP; 932 under the benchmarks' Japanese locale) to
// UTF-16 with MultiByteToWideChar, writing nothing. Without FILE it does nothing,
// which leaves the cost of starting and ending a process.
//
// The least any Windows program that reads a drawing must do, as iconv is on Linux:
// bench/wine_vs_decode.sh sets k482-table.exe and k482-frame.exe against it under
// Wine. The decoding goes piece by piece into one buffer that is used again, as
// iconv streams, so the floor pays for no more memory than the file and a piece.
// Exits 0 when the whole file was decoded, 1 when it could not be read or decoded,
// 2 on a wrong command line.

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Bytes decoded in one call: a piece and its UTF-16 stay in the processor's caches.
constexpr size_t kPiece = size_t{1} << 18;
// Bytes read in one call: ReadFile takes a DWORD length.
constexpr size_t kReadPiece = size_t{1} << 30;

// Closes a file handle on every way out.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (ok()) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

int Fail(const char* what) {
  std::fprintf(stderr, "decode_floor: %s (error %lu)\n", what, GetLastError());
  return 1;
}

// Decodes the bytes, cutting only after a line feed: 0x0A is never a lead byte of
// code page 932, so a piece never ends inside a character.
bool Decode(std::string_view bytes) {
  std::vector<wchar_t> wide(kPiece);
  while (!bytes.empty()) {
    size_t piece = bytes.size();
    if (piece > kPiece) {
      const size_t lf = bytes.rfind('\n', kPiece - 1);
      // A line longer than a piece is taken whole.
      const size_t next = lf == std::string_view::npos ? bytes.find('\n', kPiece) : lf;
      piece = next == std::string_view::npos ? bytes.size() : next + 1;
    }
    if (piece > INT_MAX) return false;  // beyond the int lengths of the call
    // A code page gives at most one UTF-16 unit per byte.
    if (wide.size() < piece) wide.resize(piece);
    const int written = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(piece),
                                            wide.data(), static_cast<int>(wide.size()));
    if (written <= 0) return false;
    bytes.remove_prefix(piece);
  }
  return true;
}

int DecodeFile(const wchar_t* path) {
  const FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.ok()) return Fail("cannot open the file");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return Fail("cannot size the file");
  const auto length = static_cast<size_t>(size.QuadPart);
  // Not filled first: ReadFile writes every byte that counts.
  const auto bytes = std::make_unique_for_overwrite<char[]>(length);
  size_t done = 0;
  while (done < length) {
    const DWORD want = static_cast<DWORD>(std::min(length - done, kReadPiece));
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.get() + done, want, &got, nullptr)) {
      return Fail("cannot read the file");
    }
    if (got == 0) break;  // the file became shorter
    done += got;
  }
  if (!Decode(std::string_view(bytes.get(), done))) return Fail("cannot decode the file");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 2) {
    std::fputs("usage: decode_floor [FILE]\n", stderr);
    return 2;
  }
  return argc == 2 ? DecodeFile(argv[1]) : 0;
}
