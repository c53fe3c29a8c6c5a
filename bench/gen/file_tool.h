// What the small programs that write the benchmarks' generated files share: reading
// their ENTITIES argument and writing a file, each failure said on standard error
// under the program's name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace k482::bench {

// The number of entities text asks for, 0 to 100,000,000; none (after saying so)
// for anything else.
inline std::optional<int32_t> EntitiesArg(const char* program, const char* text) {
  char* end = nullptr;
  const long entities = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || entities < 0 || entities > 100'000'000) {
    std::fprintf(stderr, "%s: ENTITIES must lie in 0..100000000\n", program);
    return std::nullopt;
  }
  return static_cast<int32_t>(entities);
}

// Writes bytes to path, replacing it; false (after saying so) when it cannot.
inline bool WriteFileBytes(const char* program, const std::filesystem::path& path,
                           const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "%s: cannot write %s\n", program, path.string().c_str());
  return static_cast<bool>(out);
}

}  // namespace k482::bench
