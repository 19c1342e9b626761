// startup_bench.cpp: the program's start-up on the headless platform, as main runs it: the set-up with
// the loading of the shipped data (controls, models, settings, scene, sounds, animations, HUD, match
// configuration, teams and arena) and the first frame, beside a memset of a 640x480 frame buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "app/Shell.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace {

// The program as if it lay beside the data folder, so that set-up finds the data as the game does.
std::string ProgramBesideData() {
  std::string data = ZENTRIK_DATA_DIR;
  return data.substr(0, data.rfind('/')) + "/zentrik";
}

void BM_StartUp(benchmark::State& state) {
  platform::HeadlessOptions options;
  options.commandLine = "zentrik -w";
  options.modulePath = ProgramBesideData();
  for (auto _ : state) {
    state.PauseTiming();
    platform::StartHeadless(options);
    state.ResumeTiming();
    HWND hwnd = InitApplication(platform::ProgramInstance(), nullptr, SW_SHOWDEFAULT, GetCommandLineA());
    if (!hwnd) {
      state.SkipWithError("set-up failed");
      break;
    }
    RunFrame(hwnd);
    state.PauseTiming();
    DestroyWindow(hwnd);  // the designed shutdown
    platform::Stop();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

void BM_StartUpMemset(benchmark::State& state) {
  std::vector<std::uint8_t> frame(640 * 480);
  int value = 0;
  for (auto _ : state) {
    std::memset(frame.data(), value++ & 0xFF, frame.size());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StartUpMemset)->Unit(benchmark::kMicrosecond);

}  // namespace
