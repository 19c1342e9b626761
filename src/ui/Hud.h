// Hud.h: the head-up display's interface; its two implementations come with the HUD itself.
#pragma once

#include "platform/win32.h"

class CHud {
 public:
  virtual ~CHud() = default;
  virtual void Draw(int full) = 0;                 // pictures and bars over the frame
  virtual void DrawText(int full, HDC dc) = 0;     // texts, through a device context or none
};

// The one HUD; null until the game data are loaded.
extern CHud* pHud;
