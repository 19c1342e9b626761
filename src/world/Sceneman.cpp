// Sceneman.cpp: the scene manager's frame step and pause switch.
#include "world/Sceneman.h"

#include "platform/win32.h"

Sceneman* pSceneman = nullptr;

Sceneman::Sceneman() = default;

void Sceneman::Frame() {
  switch (nRunState) {
    case 1:  // running: the models' step comes with the object table
      break;
    case 2:  // paused: only the main camera redraws, once cameras exist
      break;
    default:
      break;
  }
}

void Sceneman::SetPaused(int mode) {
  std::uint32_t now = timeGetTime();
  if (!bPauseMarkSet) {
    uPauseMark = now;
    bPauseMarkSet = true;
  }
  if (mode == 0) {
    uPauseMark = now;
    nRunState = 2;
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
  } else if (mode == 1) {
    nRunState = 1;
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
  }
}
