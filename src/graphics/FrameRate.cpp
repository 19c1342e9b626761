// FrameRate.cpp: the frame-rate record.
#include "graphics/FrameRate.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/Display.h"

// Measures frames per second over periods of at least 5 s and draws two debug overlays. The
// calibration methods time the measuring calls themselves; Tick multiplies those costs by the
// counts kept in the record and takes them off the elapsed time before dividing by the frames.
// Start calibrates first, then runs two frames and one Tick, and leaves the record disabled until
// Reset.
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
  // The unsigned difference stays right when the millisecond clock wraps round to 0. This read is
  // already in nOtherReads, so its cost is taken off too.
  std::uint32_t now = timeGetTime();
  std::uint32_t elapsed = now - uStartTime;
  if (!bEnabled || elapsed < 5000) return 0.0;

  // One less than the frames counted: 151 over 5000 ms with zero costs give n = 150, 33.3 ms a
  // frame and 30 FPS.
  int n = nFrames - 1;
  if (n <= 0) {
    // No whole frame in the period: nothing to measure, start a new period.
    ClearCounts();
    uStartTime = now;
    return 0.0;
  }
  double busy = static_cast<double>(elapsed) - nStartReads * dStartReadCost - nOtherReads * dReadCost - n * dTextCost;
  if (busy <= 0.0) {
    // The calibrated costs ate the whole period: no figure can be had from it.
    ClearCounts();
    uStartTime = now;
    return 0.0;
  }
  double fps = 1.0 / ((busy / n) * 0.001);
  nShownFps = static_cast<int>(std::floor(fps + 0.5));
  std::snprintf(szText, sizeof szText, bFlipPages ? "FPS %02d FLIP" : "FPS %02d BLIT", nShownFps);

  ClearCounts();
  // ClearCounts has zeroed uStartTime; without this line the next call would measure its period
  // from clock zero.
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
  // The divisor is the counter itself, so it must be 0 on entry: 10000 reads in 2 ms cost 0.0002
  // ms each.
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

double CFrameRateCounter::CalibrateText(HDC dc) {
  char text[16];
  std::snprintf(text, sizeof text, "FPS %02d", static_cast<int>(std::floor(30.5)));
  UINT length = static_cast<UINT>(std::strlen(text));
  std::uint32_t t0 = timeGetTime();
  for (int i = 0; i < 100; ++i) ExtTextOutA(dc, 10, 0, 0, nullptr, text, length, nullptr);
  std::uint32_t t1 = timeGetTime();
  ClearCounts();
  return static_cast<double>(t1 - t0) * 0.001;
}

PolyCounters RenderPolyCounters = {};
int bRenderDebug = 0;
int bEnergyDebug = 0;
float (*DromerEnergy)(int dromer) = [](int) { return 0.0f; };

namespace {

void TextAt(HDC dc, int x, int y, const char* text) {
  ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(std::strlen(text)), nullptr);
}

}  // namespace

void DrawPolyStats(HDC dc) {
  if (!bRenderDebug) return;
  char line[128];
  std::snprintf(line, sizeof line, "%.10s", FrameBufferOrientation);
  TextAt(dc, 100, 0, line);
  const PolyCounters& c = RenderPolyCounters;
  std::snprintf(line, sizeof line, "Polys: Total %u Drawn %u inView %u BackFace %u", c.nTotal, c.nDrawn, c.nInView,
                c.nBackFace);
  TextAt(dc, 210, 0, line);
  std::snprintf(line, sizeof line, "Polys: Clipped %u ClippedOut %u ClippedIn %u", c.nClipped, c.nClippedOut,
                c.nClippedIn);
  TextAt(dc, 210, 20, line);
}

void DrawEnergyText(HDC dc) {
  if (!bEnergyDebug) return;
  char line[96];
  int y = ViewHeight - 20;
  std::snprintf(line, sizeof line, "Dr0 E: %2.1f, Dr2 E: %2.1f", DromerEnergy(0), DromerEnergy(2));
  TextAt(dc, 10, y, line);
  std::snprintf(line, sizeof line, "Dr1 E: %2.1f, Dr3 E: %2.1f", DromerEnergy(1), DromerEnergy(3));
  // Right-aligned by an estimate of 8 pixels a character: 22 characters in a 640-pixel view start
  // at 640 - 176 - 10 = 454.
  TextAt(dc, ViewWidth - 8 * static_cast<int>(std::strlen(line)) - 10, y, line);
}

void CFrameRateCounter::Start(HWND hwnd, HDC dc) {
  if (!bEnabled) return;
  dStartReadCost = CalibrateTimer();
  dReadCost = CalibrateLoop();
  dTextCost = CalibrateText(dc);
  // Counts the read on the next line. Both must follow the calibrations, which clear the counts
  // and the start time.
  ++nStartReads;
  uStartTime = timeGetTime();
  for (int i = 0; i < 2; ++i) {
    ValidateRgn(hwnd, nullptr);
    if (DisplayHooks.GameFrame) DisplayHooks.GameFrame();
  }
  Tick();
  bFirstTime = 0;
  // Comes after Tick, which gives no figure once the record is disabled.
  bEnabled = 0;
}
