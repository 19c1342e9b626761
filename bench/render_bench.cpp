// render_bench.cpp: the software renderer on a full 640x480 view of the drome with six dromers, the
// Rok and the goals, in frames per second, beside a memset of the same frame buffer (the bound no
// renderer of that buffer can beat).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tools/arena_scene.h"
#include "platform/platform.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

void BM_RenderArenaScene(benchmark::State& state) {
  platform::StartHeadless();
  {
    ArenaScene scene;
    std::string error;
    if (!scene.Load(ZENTRIK_DATA_DIR, &error)) {
      state.SkipWithError(error.c_str());
    } else {
      scene.SetView(kWidth, kHeight);
      std::vector<std::uint8_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
      for (auto _ : state) {
        std::memset(frame.data(), 0, frame.size());
        scene.Draw(frame.data(), kWidth);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
      }
      state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
  }
  platform::Stop();
}
BENCHMARK(BM_RenderArenaScene)->Unit(benchmark::kMillisecond);

void BM_MemsetFrameBuffer(benchmark::State& state) {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
  int value = 0;
  for (auto _ : state) {
    std::memset(frame.data(), value++ & 0xFF, frame.size());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemsetFrameBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
