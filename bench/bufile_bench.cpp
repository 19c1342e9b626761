// bufile_bench.cpp: the buffered file's line reader on a 3 MB line and on a file of short text lines,
// beside one read of the same bytes (the bound no line reader of that file can beat).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/BufFile.h"
#include "core/RefString.h"

namespace {

// A file of the given bytes in the temporary folder, removed when the benchmark ends.
class BenchFile {
 public:
  BenchFile(const char* name, const std::string& bytes)
      : path_((std::filesystem::temp_directory_path() / name).string()) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~BenchFile() { std::filesystem::remove(path_); }
  const char* Path() const { return path_.c_str(); }

 private:
  std::string path_;
};

std::string LongLine() { return std::string(3 << 20, 'x') + "\r\n"; }

std::string ShortLines() {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "DefineObject Dromer " + std::to_string(i) + "\r\n";
  return text;
}

void ReadLines(benchmark::State& state, const std::string& bytes) {
  BenchFile file("zentrik-bufile-bench.txt", bytes);
  for (auto _ : state) {
    CBufFile in;
    if (!in.Open(file.Path(), 1)) {
      state.SkipWithError("cannot open the file");
      break;
    }
    CRefString line;
    long total = 0;
    for (int n; (n = in.ReadLine(line)) > 0;) total += n;
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void ReadWhole(benchmark::State& state, const std::string& bytes) {
  BenchFile file("zentrik-bufile-bench.bin", bytes);
  std::vector<char> buffer(bytes.size());
  for (auto _ : state) {
    CBufFile in;
    if (!in.Open(file.Path(), 1)) {
      state.SkipWithError("cannot open the file");
      break;
    }
    benchmark::DoNotOptimize(in.ReadFully(buffer.data(), static_cast<int>(buffer.size())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void BM_ReadLine3MBLine(benchmark::State& state) { ReadLines(state, LongLine()); }
BENCHMARK(BM_ReadLine3MBLine)->Unit(benchmark::kMillisecond);

void BM_ReadLineShortLines(benchmark::State& state) { ReadLines(state, ShortLines()); }
BENCHMARK(BM_ReadLineShortLines)->Unit(benchmark::kMillisecond);

void BM_ReadFully3MB(benchmark::State& state) { ReadWhole(state, LongLine()); }
BENCHMARK(BM_ReadFully3MB)->Unit(benchmark::kMillisecond);

}  // namespace
