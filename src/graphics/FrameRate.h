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

 private:
  void ClearCounts();
};

extern CFrameRateCounter FrameRate;
