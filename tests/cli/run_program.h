#pragma once
// Runs a built program as a child process and catches what it prints, the same way
// natively and under Wine.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k482::test {

struct Outcome {
  int status = -1;  // the exit status; -1 when the program could not be run
  std::string out;
  std::string err;  // without CR: messages are lines of text on either system
};

// A program's path as the build names it, made startable by this process: under
// Wine the build's Linux path is reached through drive Z:.
std::filesystem::path BuiltProgram(std::string_view buildPath);

// Runs argv[0] with the other entries as its arguments and waits for it. With
// addressSpace, the child's address space is limited to that many bytes
// (RLIMIT_AS) from its start; POSIX only: elsewhere such a call runs nothing.
Outcome RunProgram(const std::vector<std::filesystem::path>& argv,
                   std::optional<size_t> addressSpace = std::nullopt);

}  // namespace k482::test
