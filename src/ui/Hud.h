// Hud.h: the head-up display's interface; its two implementations come with the HUD itself.
#pragma once

#include "platform/win32.h"

class CDDSurface;

class CHud {
 public:
  virtual ~CHud() = default;
  virtual void Layout() {}                         // places the panels for the current frame size
  virtual void Draw(int full) = 0;                 // pictures and bars over the frame
  virtual void DrawText(int full, HDC dc) = 0;     // texts, through a device context or none
  // The element that shows the shot camera's window; none for the HUD that draws its own panels.
  virtual CDDSurface* GetShotCameraSurface() { return nullptr; }
  // The inner size of the shot camera's window, and where that inner area lies in the frame (a HUD
  // without the window gives 0 x 0 at (0, 0)).
  virtual void GetShotCameraSize(int* width, int* height);
  virtual void GetShotCameraOrigin(int* x, int* y);
};

// The one HUD; null until the game data are loaded.
extern CHud* pHud;
