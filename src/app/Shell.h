// Shell.h: the program entry, the message loop's idle step, the match frame and activation.
#pragma once

#include <cstdint>

#include "platform/win32.h"

extern std::uint8_t bStarted;    // InitApplication succeeded
extern std::uint8_t bDestroyed;  // the main window has processed WM_DESTROY
extern std::int32_t pauseUIMode;
extern std::uint8_t bShowHudArt;

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
int RunFrame(HWND hwnd);
int GameFrame();
void MainWndActivateApp(HWND hwnd, int active);
std::int16_t TogglePause(HWND hwnd, int makePopup);

// The display and scene steps of the match frame, in the order GameFrame runs them. They point at the
// display layer and the scene manager; tests put recording fakes in to check the order on each path.
struct GameFrameSteps {
  bool (*BeginScene)();
  void (*SceneFrame)();
  bool (*EndScene)();
  int (*PresentFrame)();
  void (*LockPaintSurface)();
  void (*UnlockPaintSurface)();
  HDC (*GetPaintSurfaceDC)();
  void (*ReleasePaintSurfaceDC)(HDC);
};
extern GameFrameSteps FrameSteps;
GameFrameSteps DisplayFrameSteps();  // the real steps
