// HudKinds.h: the two heads-up displays and the choice between them.
#pragma once

#include "graphics/Hud.h"

// Draws its own panels into the frame through GDI or the software renderer.
class CSpriteHud : public CHud {
 public:
  // The shot camera's window: a 124 x 84 picture area 25 pixels inside its panel.
  static constexpr int kShotCameraWidth = 124;
  static constexpr int kShotCameraHeight = 84;
  static constexpr int kShotPanelInset = 25;
  // Where the shot panel lies until this HUD lays out its own panels: the top right corner of a
  // 640-wide frame, for a panel as wide as the window and its insets.
  static constexpr int kShotPanelX = 640 - (kShotCameraWidth + 2 * kShotPanelInset);
  static constexpr int kShotPanelY = 0;

  explicit CSpriteHud(HDC dc) : hDC(dc) {}
  void Layout() override {}
  void Draw(int full) override {}
  void DrawText(int full, HDC dc) override {}
  CDDSurface* GetShotCameraSurface() override { return nullptr; }
  void GetShotCameraSize(int* width, int* height) override;
  void GetShotCameraOrigin(int* x, int* y) override;

  HDC hDC;  // the frame's device context, or none
};

// Made of DirectDraw surface elements (the HUD surface table), drawn by Direct3D's pass.
class CSurfaceHud : public CHud {
 public:
  void Layout() override;
  void Draw(int full) override {}
  void DrawText(int full, HDC dc) override {}
  CDDSurface* GetShotCameraSurface() override;
  void GetShotCameraSize(int* width, int* height) override;
  void GetShotCameraOrigin(int* x, int* y) override;
};

// A CSpriteHud for the device context when ownPanels is non-zero, else a CSurfaceHud; none when
// there is no memory for it.
CHud* CreateHud(int ownPanels, HDC dc);
