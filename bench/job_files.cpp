// job_files ENTITIES FOLDER: writes the inputs of the whole job as
// job_vs_decode_bench makes them (bench/gen, MakeJobFiles) to FOLDER/JWC_TEMP.TXT
// (the drawing, in the ANSI code page) and FOLDER/spec.csv (the spec list, UTF-8),
// so that scripts run the job on the same files outside the benchmark
// (bench/wine_vs_decode.sh).

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "bench/gen/file_tool.h"
#include "bench/gen/parts_list_gen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: job_files ENTITIES FOLDER\n");
    return 2;
  }
  const auto entities = k482::bench::EntitiesArg("job_files", argv[1]);
  if (!entities) return 2;
  const std::filesystem::path folder = argv[2];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "job_files: cannot make the folder %s\n", argv[2]);
    return 1;
  }
  const auto files = k482::bench::MakeJobFiles(*entities);
  using k482::bench::WriteFileBytes;
  return WriteFileBytes("job_files", folder / "JWC_TEMP.TXT", files.drawing) &&
                 WriteFileBytes("job_files", folder / "spec.csv", files.spec)
             ? 0
             : 1;
}
