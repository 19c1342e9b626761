// render_bench.cpp: the software renderer on a full 640x480 view of the drome with six dromers, the
// Rok and the goals, in frames per second, beside a memset of the same frame buffer (the bound no
// renderer of that buffer can beat).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tools/arena_scene.h"
#include "../tools/match_view.h"
#include "app/Hooks.h"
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

// One match frame of the shipped data seen through the main camera, as the game runs it: the scene
// manager's frame, in which the camera's tracking process moves it and its view process culls the
// models, picks their levels of detail, queues and sorts their components and draws the arena and
// them into the 640x480 frame, cleared first.
void BM_MatchFrameThroughCamera(benchmark::State& state) {
  platform::StartHeadless();
  InstallHooks();
  {
    MatchView view;
    std::string error;
    if (!view.Load(ZENTRIK_DATA_DIR, CameraWatching::Track, &error)) {
      state.SkipWithError(error.c_str());
    } else {
      for (int i = 0; i < 20; ++i) view.Frame();  // the camera settles behind its dromer
      for (auto _ : state) {
        view.Frame();
        benchmark::DoNotOptimize(view.Pixels().data());
      }
      state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
  }
  platform::Stop();
}
BENCHMARK(BM_MatchFrameThroughCamera)->Unit(benchmark::kMillisecond);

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
