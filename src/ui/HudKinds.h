// HudKinds.h: the two heads-up displays and the choice between them.
#pragma once

#include "graphics/Hud.h"
#include "ui/SpriteHud.h"

// Made of DirectDraw surface elements (the HUD surface table), drawn by Direct3D's pass.
class CSurfaceHud : public CHud {
 public:
  void Layout() override;
  void Draw(int full) override {}
  void DrawText(int full, HDC dc) override {}
  CDDSurface* GetShotCameraSurface() override;
  void GetShotCameraSize(int* width, int* height) override;
  void GetShotCameraPos(int* x, int* y) override;
};

// A CSpriteHud for the device context when ownPanels is non-zero, else a CSurfaceHud; none when
// there is no memory for it.
CHud* CreateHud(int ownPanels, HDC dc);
