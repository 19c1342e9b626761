// HudKinds.h: the two heads-up displays and the choice between them.
#pragma once

#include "ui/Hud.h"

// Draws its own panels into the frame through GDI or the software renderer.
class CSpriteHud : public CHud {
 public:
  explicit CSpriteHud(HDC dc) : hDC(dc) {}
  void Draw(int full) override {}
  void DrawText(int full, HDC dc) override {}

  HDC hDC;  // the frame's device context, or none
};

// Made of DirectDraw surface elements, drawn by Direct3D's pass.
class CSurfaceHud : public CHud {
 public:
  void Draw(int full) override {}
  void DrawText(int full, HDC dc) override {}
};

// A CSpriteHud for the device context when ownPanels is non-zero, else a CSurfaceHud; none when
// there is no memory for it.
CHud* CreateHud(int ownPanels, HDC dc);
