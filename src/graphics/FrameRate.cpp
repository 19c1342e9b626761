// FrameRate.cpp: the frame-rate record.
#include "graphics/FrameRate.h"

#include <cmath>
#include <cstdio>

#include "core/Shell.h"
#include "graphics/Display.h"

CFrameRateCounter FrameRate;

void CFrameRateCounter::ClearCounts() {
  nFrames = 0;
  nStartReads = 0;
  nOtherReads = 0;
  uStartTime = 0;
  uFrameStart = 0;
  dSceneTime = 0.0;
  dFrameTime = 0.0;
}

void CFrameRateCounter::Reset() {
  ClearCounts();
  dStartReadCost = 0.0;
  dReadCost = 0.0;
  dTextCost = 0.0;
  bEnabled = 1;
  bFirstTime = 1;
  szText[0] = '\0';
  nShownFps = 0;
}

double CFrameRateCounter::Tick() {
  ++nOtherReads;
  std::uint32_t now = timeGetTime();
  std::uint32_t elapsed = now - uStartTime;
  if (!bEnabled || elapsed < 5000) return 0.0;

  int n = nFrames - 1;
  if (n <= 0) {
    // No whole frame in the period: nothing to measure, start a new period.
    ClearCounts();
    uStartTime = now;
    return 0.0;
  }
  double busy = static_cast<double>(elapsed) - nStartReads * dStartReadCost - nOtherReads * dReadCost - n * dTextCost;
  double fps = 1.0 / ((busy / n) * 0.001);
  nShownFps = static_cast<int>(std::floor(fps + 0.5));
  std::snprintf(szText, sizeof szText, bFlipPages ? "FPS %02d FLIP" : "FPS %02d BLIT", nShownFps);

  ClearCounts();
  uStartTime = now;
  return fps;
}

double CFrameRateCounter::CalibrateTimer() {
  TIMECAPS caps{};
  UINT period = 0;
  if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) {
    period = caps.wPeriodMin < 1 ? 1 : caps.wPeriodMin;
    if (period > caps.wPeriodMax) period = caps.wPeriodMax;
    timeBeginPeriod(period);
  }
  std::uint32_t t0 = timeGetTime();
  for (int i = 0; i < 10000; ++i) {
    ++nStartReads;
    timeGetTime();
  }
  std::uint32_t t1 = timeGetTime();
  double cost = static_cast<double>(t1 - t0) / nStartReads;
  if (period) timeEndPeriod(period);
  ClearCounts();
  return cost;
}

double CFrameRateCounter::CalibrateLoop() {
  std::uint32_t t0 = timeGetTime();
  for (int i = 0; i < 10000; ++i) {
    ++nOtherReads;
    timeGetTime();
  }
  std::uint32_t t1 = timeGetTime();
  double cost = static_cast<double>(t1 - t0) / nOtherReads;
  ClearCounts();
  return cost;
}

// The text output of the platform has no cost worth measuring yet: no text is drawn.
double CFrameRateCounter::CalibrateText(HDC) {
  ClearCounts();
  return 0.0;
}

void CFrameRateCounter::Start(HWND hwnd, HDC dc) {
  if (!bEnabled) return;
  dStartReadCost = CalibrateTimer();
  dReadCost = CalibrateLoop();
  dTextCost = CalibrateText(dc);
  ++nStartReads;
  uStartTime = timeGetTime();
  for (int i = 0; i < 2; ++i) {
    ValidateRgn(hwnd, nullptr);
    GameFrame();
  }
  Tick();
  bFirstTime = 0;
  bEnabled = 0;
}
