// FrameRate.h: the frame-rate record: frames per second measured over periods of 5 s.
#pragma once

#include <cstdint>

#include "platform/win32.h"

class CFrameRateCounter {
 public:
  CFrameRateCounter() { Reset(); }

  void Reset();
  double Tick();  // the new frames-per-second figure when a period ended, else 0
  // The start-up calibration (two match frames), after which the record is off; only while enabled.
  void Start(HWND hwnd, HDC dc);
  double CalibrateTimer();
  double CalibrateLoop();
  double CalibrateText(HDC dc);
  void ClearCounts();  // frames, reads, times and sums back to zero (the start time too)

  int nFrames;
  int nStartReads;
  int nOtherReads;
  std::uint32_t uStartTime;
  std::uint32_t uFrameStart;
  double dStartReadCost;
  double dReadCost;
  double dTextCost;
  double dSceneTime;
  double dFrameTime;
  std::uint8_t bEnabled;
  std::uint8_t bFirstTime;

  char szText[100];
  int nShownFps;
};

extern CFrameRateCounter FrameRate;

// The renderer's polygon counters of the last frame (the renderer and the scene manager keep them).
struct PolyCounters {
  std::uint32_t nTotal;
  std::uint32_t nDrawn;
  std::uint32_t nInView;
  std::uint32_t nBackFace;
  std::uint32_t nClipped;
  std::uint32_t nClippedOut;
  std::uint32_t nClippedIn;
};
extern PolyCounters RenderPolyCounters;
extern int bRenderDebug;  // the renderer's debug switch
extern int bEnergyDebug;  // the energy-debug switch
// The energy of dromer n (0-3); none until the dromers keep one.
extern float (*DromerEnergy)(int dromer);

// Debug overlays drawn through a device context; no frame step draws them.
void DrawPolyStats(HDC dc);
void DrawEnergyText(HDC dc);
