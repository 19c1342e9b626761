// Hud.h: the head-up display's interface. It lies with the display so that the display, the match
// world and the input can call it; its two implementations and the factory are the user interface's,
// which makes the one HUD at set-up.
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
  // The shot-camera window, shown each frame the head camera draws.
  virtual void ShowShotCamera() {}
  // The shot power meter, in percent, and showing it.
  virtual void SetShotPower(float percent) {}
  virtual void ShowShotPower() {}
  // The reticle inside the shot-camera window: 0 hides it, 1 to 3 show one of its three pictures.
  virtual void SetReticle(int picture) {}
  virtual void GetReticleSize(int* width, int* height);  // 0 x 0 for a HUD without one
  virtual void MoveReticle(int x, int y) {}
  // The pass indicator: the size of its strip (0 x 0 for a HUD without one), the place of its mark
  // along the strip, and showing it.
  virtual void GetPassIndicatorSize(int* width, int* height);
  virtual void MovePassIndicator(int x) {}
  virtual void ShowPassIndicator() {}
  // The loaded teams' logo pictures (a team's idlogo).
  virtual void SetHomeLogo(const char* picture) {}
  virtual void SetAwayLogo(const char* picture) {}
  // The leave prompt: shown by the Esc match key, hidden by its Enter and Esc.
  virtual void ShowLeavePrompt() { bLeavePromptShown = 1; }
  virtual void HideLeavePrompt() { bLeavePromptShown = 0; }
  bool IsLeavePromptShown() const { return bLeavePromptShown != 0; }

 protected:
  int bLeavePromptShown = 0;
};

// The one HUD; null until the game data are loaded.
extern CHud* pHud;
