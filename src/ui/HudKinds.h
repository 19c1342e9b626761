// HudKinds.h: the two heads-up displays and the choice between them.
#pragma once

#include <cstdint>

#include "graphics/Hud.h"
#include "ui/SpriteHud.h"

// Made of DirectDraw surface elements (the HUD surface table), drawn by Direct3D's pass. The HUD
// itself only remembers which one-frame panels were asked for; every operation tests its element.
class CSurfaceHud : public CHud {
 public:
  static constexpr int kNoObject = 102;

  void Layout() override;
  void Draw(int full) override;
  void DrawText(int full, HDC dc) override {}
  void SetMessage(const char* text, COLORREF colour) override;
  void ShowMessage() override { bMessageShown = 1; }
  void HideMessage() override { bMessageShown = 0; }
  void SetHomeLogo(const char* picture) override;
  void SetAwayLogo(const char* picture) override;
  CDDSurface* GetShotCameraSurface() override;
  void ShowShotCamera() override;
  void SetShotCameraText(const char* text) override;
  void GetShotCameraSize(int* width, int* height) override;
  void GetShotCameraPos(int* x, int* y) override;
  void SetShotPower(float percent) override;
  void ShowShotPower() override;
  void SetReticlePos(int x, int y) override;
  void GetReticleSize(int* width, int* height) override;
  void SetReticleKind(int kind) override;
  void GetMarkerSize(int* width, int* height) override;
  void SetMarker(int value) override;
  void ShowMarker() override;
  void ShowLeavePrompt() override;
  void HideLeavePrompt() override;
  std::uint32_t FrameTime() const override;  // the scene manager's frame time

  std::int32_t bMessageShown = 0, bShotPowerShown = 0, bShotCameraShown = 0, bMarkerShown = 0;

 private:
  void UpdateClock(bool draw);
  void UpdatePeriodLight();
  void HideUnrequested();
  void UpdateRadar(int controlled);
  void UpdateDamageBars(int controlled);
  void UpdateMultiplier();
  void UpdateRosters();

  int nClockSecond = -1, nPeriodShown = -1, nControlledSeen = kNoObject, nMultiplierShown = 0;
  std::int32_t nHomeSeen = -1, nAwaySeen = -1, nArenaSeen = -1;
  HudRosterLine RosterShown[2][5];
};

// A CSpriteHud for the device context when ownPanels is non-zero, else a CSurfaceHud; none when
// there is no memory for it.
CHud* CreateHud(int ownPanels, HDC dc);
