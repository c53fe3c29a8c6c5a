#pragma once
// Shared by the fuzz targets: a scratch folder per process, byte and text helpers,
// the entity-index invariant of TDrawData, and a check that stops the run with a
// message (libFuzzer keeps the input that broke it).

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/draw_data.h"
#include "platform/unicode.h"
#include "tests/exchange/entity_index.h"

namespace k482::fuzz {

// Prints what broke and aborts: a finding.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "\n*** invariant broken: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void Check(bool condition, const std::string& what) {
  if (!condition) Fail(what);
}

// One folder per process, in memory when /dev/shm is there; removed at exit.
class ScratchDir {
 public:
  ScratchDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    path_ = base / ("k482-fuzz-" + std::to_string(getpid()));
    fs::create_directories(path_, ec);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::filesystem::path Path(std::string_view name) const { return path_ / name; }
  std::u16string File(std::string_view name) const { return Path(name).u16string(); }

 private:
  std::filesystem::path path_;
};

inline ScratchDir& Scratch() {
  static ScratchDir dir;
  return dir;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(out), "cannot write the scratch file " + path.string());
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every byte as one code unit (0..255): all the classes the text helpers tell
// apart (NUL, controls, blank, quote, comma, digits, letters, the rest).
inline std::u16string Latin1(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
  return text;
}

// For messages: the text as UTF-8 (lone surrogates shown as U+FFFD).
inline std::string Show(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

// The byte-order marks the text files are read with, and none.
inline constexpr std::array<std::string_view, 4> kByteOrderMarks = {"", "\xEF\xBB\xBF", "\xFF\xFE",
                                                                    "\xFE\xFF"};

// The entity index of a model: for every kind, the EntNo entries of that kind
// carry no = 0, 1, 2, ... in order, one per used record; EntN is the sum of the
// counts; every array length is a multiple of 1000 and at least its count.
inline void CheckEntityIndex(const TDrawData& d) {
  const std::array<int32_t, 16> counts = test::EntityCounts(d);
  const std::array<size_t, 16> lengths = test::EntityLengths(d);
  auto checkArray = [](const char* name, int32_t count, size_t length) {
    Check(count >= 0, std::string(name) + ": negative count");
    Check(length % 1000 == 0,
          std::string(name) + ": length " + std::to_string(length) + " is no multiple of 1000");
    Check(length >= static_cast<size_t>(count), std::string(name) + ": length " +
                                                    std::to_string(length) + " below count " +
                                                    std::to_string(count));
  };
  int64_t sum = 0;
  for (int32_t kind = 1; kind <= 15; ++kind) {
    checkArray(("entity kind " + std::to_string(kind)).c_str(), counts[kind], lengths[kind]);
    sum += counts[kind];
  }
  checkArray("EntNo", d.EntN, d.EntNo.size());
  Check(sum == d.EntN, "EntN " + std::to_string(d.EntN) + " differs from the sum of the counts " +
                           std::to_string(sum));

  std::array<int32_t, 16> next{};  // the next `no` expected for each kind
  for (int32_t i = 0; i < d.EntN; ++i) {
    const TEntNo& entry = d.EntNo[i];
    Check(entry.yn >= 1 && entry.yn <= 15,
          "EntNo[" + std::to_string(i) + "] has kind " + std::to_string(entry.yn));
    Check(entry.no == next[entry.yn],
          "EntNo[" + std::to_string(i) + "] of kind " + std::to_string(entry.yn) + " has no " +
              std::to_string(entry.no) + ", expected " + std::to_string(next[entry.yn]));
    ++next[entry.yn];
  }
  for (int32_t kind = 1; kind <= 15; ++kind) {
    Check(next[kind] == counts[kind], "kind " + std::to_string(kind) + ": " +
                                          std::to_string(next[kind]) + " index entries for " +
                                          std::to_string(counts[kind]) + " records");
  }
  checkArray("t_Mem", d.t_MemN, d.t_Mem.size());
  Check(d.t_PLine.size() == static_cast<size_t>(d.t_PLineN),
        "t_PLine length differs from t_PLineN");
}

}  // namespace k482::fuzz
