// FrameRate.cpp: the frame-rate record.
#include "graphics/FrameRate.h"

#include <cmath>
#include <cstdio>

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
