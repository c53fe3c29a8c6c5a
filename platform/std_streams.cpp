// Standard output and standard error for both implementations of the seam: UTF-8
// bytes to a file or a pipe, UTF-16 to a console. The tests put a fake console in
// place of the real one (platform/overrides.h).

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/overrides.h"
#include "platform/platform.h"
#include "platform/unicode.h"

namespace k482::platform {

namespace {

// A console takes at most this many code units per call on some systems; a piece
// never ends between the two halves of a surrogate pair.
constexpr size_t kConsolePiece = 8192;

std::FILE* FileOf(StdStream stream) {
  return stream == StdStream::Output ? stdout : stderr;
}

bool WritePiece(StdStream stream, std::u16string_view piece) {
  if (std::vector<std::u16string>* fake = FakeConsole(stream)) {
    fake->emplace_back(piece);
    return true;
  }
  return WriteConsolePiece(stream, piece);
}

}  // namespace

bool IsConsole(StdStream stream) {
  return FakeConsole(stream) != nullptr || StreamIsConsole(stream);
}

bool WriteStd(StdStream stream, std::string_view utf8) {
  std::FILE* file = FileOf(stream);
  if (!IsConsole(stream)) {
    if (std::fwrite(utf8.data(), 1, utf8.size(), file) != utf8.size()) return false;
    return std::fflush(file) == 0;
  }
  if (std::fflush(file) != 0) return false;  // what stdio holds goes first
  const std::u16string text = Utf8ToUtf16(utf8);
  std::u16string_view rest(text);
  while (!rest.empty()) {
    size_t size = std::min(rest.size(), kConsolePiece);
    const char16_t last = rest[size - 1];
    if (size < rest.size() && last >= 0xD800 && last <= 0xDBFF) --size;  // keep the pair
    if (!WritePiece(stream, rest.substr(0, size))) return false;
    rest.remove_prefix(size);
  }
  return true;
}

}  // namespace k482::platform
