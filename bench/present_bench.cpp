// present_bench.cpp: presenting a 640x480 8-bit frame on the DirectDraw path (the window shows it through
// the game's palette), and one step of a palette effect, which changes the picture without a new frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/Hooks.h"
#include "app/Setup.h"
#include "app/WndProc.h"
#include "core/GameApp.h"
#include "graphics/DDraw.h"
#include "graphics/Display.h"
#include "graphics/Palette.h"
#include "platform/platform.h"

namespace {

LRESULT BenchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZE) {
    MainWndSize(hwnd);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The default output path (DirectDraw, full screen) or a window, with the game's palette realised and a
// frame drawn into the back buffer.
HWND StartDirectDraw(bool fullScreen) {
  platform::StartHeadless();
  InstallHooks();
  WNDCLASSA wc{};
  wc.lpfnWndProc = BenchProc;
  wc.lpszClassName = "PresentBenchWindow";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "PresentBenchWindow", "bench", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                              nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  GameApp.hMainWnd = hwnd;
  GameApp.hWindowDC = GetDC(hwnd);
  GameApp.PicturesFolder.Format("%s/assets8", ZENTRIK_DATA_DIR);
  bGDIDisplay = 0;
  bFullScreen = fullScreen ? 1 : 0;
  pGPalette = new CGPalette(CGPalette::NoDefinition{});
  pGPalette->hDC = GameApp.hWindowDC;
  for (int i = 0; i < 256; ++i)
    pGPalette->aEntries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
  GameApp.hPalette = pGPalette->CreatePalette(3);
  InitDisplay(hwnd, GameApp.hWindowDC, GameApp.hPalette);
  pGPalette->Realize();
  SetSystemUIMode(0);
  PaintSurface();
  for (int y = 0; y < FrameBufferHeight; ++y)
    for (int x = 0; x < FrameBufferWidth; ++x) FrameBuffer[y * FrameBufferPitch + x] = static_cast<std::uint8_t>(x ^ y);
  UnlockPaintSurface();
  return hwnd;
}

void Stop() {
  CloseDisplay();
  delete pGPalette;
  pGPalette = nullptr;
  GameApp.hPalette = nullptr;
}

void BM_PresentDirectDraw(benchmark::State& state) {
  StartDirectDraw(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(PresentFrame());
  Stop();
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_PresentDirectDraw)->ArgName("fullscreen")->Arg(1)->Arg(0);

// One flash step that switches the range's colours each time: the platform shows the primary again
// through the changed palette.
void BM_PaletteEffectStep(benchmark::State& state) {
  StartDirectDraw(true);
  std::uint32_t clock = 1000;
  platform::SetClock(clock);
  {
    CPaletteFlash flash(200, 8);
    flash.MakeRamp(0x000000FFu);
    flash.Update();
    for (auto _ : state) {
      clock += 501;
      platform::SetClock(clock);
      benchmark::DoNotOptimize(flash.Update());
    }
  }
  Stop();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaletteEffectStep);

}  // namespace
