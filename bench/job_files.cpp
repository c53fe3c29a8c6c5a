// job_files ENTITIES FOLDER: writes the inputs of the whole job as
// job_vs_decode_bench makes them (bench/gen, MakeJobFiles) to FOLDER/JWC_TEMP.TXT
// (the drawing, in the ANSI code page) and FOLDER/spec.csv (the spec list, UTF-8),
// so that scripts run the job on the same files outside the benchmark
// (bench/wine_vs_decode.sh).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/gen/parts_list_gen.h"

namespace {

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "job_files: cannot write %s\n", path.string().c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: job_files ENTITIES FOLDER\n");
    return 2;
  }
  const long entities = std::strtol(argv[1], nullptr, 10);
  if (entities < 0 || entities > 100'000'000) {
    std::fprintf(stderr, "job_files: ENTITIES must lie in 0..100000000\n");
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "job_files: cannot make the folder %s\n", argv[2]);
    return 1;
  }
  const auto files = k482::bench::MakeJobFiles(static_cast<int32_t>(entities));
  return Write(folder / "JWC_TEMP.TXT", files.drawing) && Write(folder / "spec.csv", files.spec)
             ? 0
             : 1;
}
