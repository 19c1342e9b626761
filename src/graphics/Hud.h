// Hud.h: the head-up display's interface. It lies with the display so that the display, the match
// world and the input can call it; its two implementations and the factory are the user interface's,
// which makes the one HUD at set-up.
#pragma once

#include <cstdint>

#include "platform/win32.h"

class CDDSurface;

class CHud {
 public:
  static constexpr std::uint32_t kLeavePromptMs = 5000;  // the leave prompt hides itself after this

  virtual ~CHud() = default;
  virtual void Layout() {}                         // places the panels for the current frame size
  virtual void Draw(int full) = 0;                 // pictures and bars over the frame
  virtual void DrawText(int full, HDC dc) = 0;     // texts, through a device context or none
  // The message panel the info bar fills: its text (colour -1 keeps the colour), shown or hidden.
  virtual void SetMessage(const char* text, COLORREF colour) {}
  virtual void ShowMessage() {}
  virtual void HideMessage() {}
  // The loaded teams' logo pictures (a team's idlogo).
  virtual void SetHomeLogo(const char* picture) {}
  virtual void SetAwayLogo(const char* picture) {}
  // The element that shows the shot camera's window; none for the HUD that draws its own panels.
  virtual CDDSurface* GetShotCameraSurface() { return nullptr; }
  // The shot-camera window, shown each frame the head camera draws, and its caption.
  virtual void ShowShotCamera() {}
  virtual void SetShotCameraText(const char* text) {}
  // The inner size of the shot camera's window, and where that inner area's top-left corner lies in
  // the frame (a HUD without the window gives 0 x 0 at (0, 0)).
  virtual void GetShotCameraSize(int* width, int* height);
  virtual void GetShotCameraPos(int* x, int* y);
  // The shot power meter, in percent, and showing it.
  virtual void SetShotPower(float percent) {}
  virtual void ShowShotPower() {}
  // The reticle inside the shot-camera window: its offset there, its size (0 x 0 for a HUD without
  // one), and its kind: 0 hides it, 1 to 3 show one of its three pictures.
  virtual void SetReticlePos(int x, int y) {}
  virtual void GetReticleSize(int* width, int* height);
  virtual void SetReticleKind(int kind) {}
  // The pass marker: the size of its strip (0 x 0 for a HUD without one), the place of its mark
  // along the strip, and showing it.
  virtual void GetMarkerSize(int* width, int* height);
  virtual void SetMarker(int value) {}
  virtual void ShowMarker() {}
  // The leave-match prompt, shown at the HUD's frame time or hidden.
  virtual void ShowLeavePrompt() {
    bLeavePromptShown = 1;
    uLeavePromptStart = FrameTime();
  }
  virtual void HideLeavePrompt() { bLeavePromptShown = 0; }
  bool IsLeavePromptShown() const { return bLeavePromptShown != 0; }
  // Whether the prompt is to be drawn now; one that has been up for its time is hidden.
  bool LeavePromptUp() {
    if (bLeavePromptShown && FrameTime() - uLeavePromptStart >= kLeavePromptMs) HideLeavePrompt();
    return bLeavePromptShown != 0;
  }
  // The frame time in ms the prompt is timed by: the platform clock unless a HUD knows the match's.
  virtual std::uint32_t FrameTime() const { return timeGetTime(); }

  std::int32_t bLeavePromptShown = 0;
  std::uint32_t uLeavePromptStart = 0;
};

// The one HUD; null until the game data are loaded.
extern CHud* pHud;
