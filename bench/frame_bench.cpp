// frame_bench.cpp: the cost of one match frame's fixed work on the GDI path (present of a 640x480
// 8-bit frame through its colour table into the window), beside a memset of the same frame buffer.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/Hooks.h"
#include "app/Setup.h"
#include "app/Shell.h"
#include "core/GameApp.h"
#include "graphics/Display.h"
#include "platform/platform.h"

namespace {

HWND StartWindow() {
  platform::StartHeadless();
  InstallHooks();
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainWndProc;
  wc.lpszClassName = "BenchWindow";
  RegisterClassA(&wc);
  bFullScreen = 0;
  bGDIDisplay = 1;  // the GDI path: the frame buffer stays put between frames
  HWND hwnd = CreateWindowExA(0, "BenchWindow", "bench", WS_BORDER, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  GameApp.hMainWnd = hwnd;
  InitDisplay(hwnd, GameApp.hWindowDC, nullptr);
  return hwnd;
}

void BM_GameFrame(benchmark::State& state) {
  StartWindow();
  for (auto _ : state) benchmark::DoNotOptimize(GameFrame());
  CloseDisplay();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameFrame);

void BM_FrameBufferMemset(benchmark::State& state) {
  StartWindow();
  for (auto _ : state) {
    std::memset(FrameBuffer, static_cast<int>(state.iterations() & 0xFF), 640 * 480);
    benchmark::ClobberMemory();
  }
  CloseDisplay();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameBufferMemset);

}  // namespace
