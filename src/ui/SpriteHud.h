// SpriteHud.h: the head-up display that draws its own panels into the 8-bit frame: run-length sprites,
// bars, the radar, and texts through GDI.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/RefString.h"
#include "graphics/Hud.h"
#include "ui/RleSprite.h"

// One panel: drawn at position + offset.
class CHudElement {
 public:
  virtual ~CHudElement() = default;
  virtual void Draw(const Frame8& frame) {}
  int nWidth = 0, nHeight = 0;
  int nX = 0, nY = 0;
  int nDx = 0, nDy = 0;
};

class CHudSprite : public CHudElement {
 public:
  // The picture name.bmp of the pictures folder; the same name (any case) again keeps what is loaded.
  // False, with an empty panel, when it cannot be read.
  bool SetPicture(const char* name);
  void Draw(const Frame8& frame) override;
  std::unique_ptr<RleSprite> pSprite;
  CRefString Name;
};

// A sprite shown from its left edge: the first (shown count x unit width) columns.
class CHudRevealBar : public CHudSprite {
 public:
  // value = steps x fraction; the shown count is the value cut to 0 .. steps - 1.
  void SetFraction(float fraction);
  void Draw(const Frame8& frame) override;
  int nSteps = 0, nShown = 0, nUnit = 1;
  float fValue = 0.0f;
};

class CHudText : public CHudElement {
 public:
  ~CHudText() override;
  void SetFont(int height);
  // A new text is measured through dc when there is one, else at its next drawing.
  void SetText(const char* text, HDC dc);
  void DrawText(HDC dc);
  std::string Text;
  COLORREF Colour = RGB(255, 255, 0);
  HFONT hFont = nullptr;
  bool bMeasured = false;
};

// A staircase of n bars rising to the right (or, for shown count 0 and a positive value, one bar).
class CHudGauge : public CHudElement {
 public:
  void Draw(const Frame8& frame) override;
  int nSteps = 0, nShown = 0, nMinHeight = 0, nMaxHeight = 0, nBarWidth = 0;
  std::uint8_t nColour = 0;
  float fValue = 0.0f;
};

// Dots for the dromers and the Rok around the locally controlled dromer, turned with the main camera.
class CHudRadar : public CHudElement {
 public:
  static constexpr int kNoObject = 102;
  static constexpr float kRange = 170.0f;  // arena units on either axis
  // The radii from the frame picture's size, the scales from the arena's extents.
  void Setup(int frameWidth, int frameHeight, float extentX, float extentY);
  // The screen point of arena offset (dx, dy) from the centre.
  POINT Map(float dx, float dy) const;
  void Draw(const Frame8& frame) override;
  int nRadiusX = 0, nRadiusY = 0;
  float fScaleX = 0.0f, fScaleY = 0.0f;
  int nCentreId = kNoObject;
  float afCentre[3] = {};
  float fSin = 0.0f, fCos = 1.0f;
  // Palette indexes: dromers 0-3, the Rok, its line, the goal triangle.
  std::uint8_t anDot[4] = {}, nRok = 0, nLine = 0, nTriangle = 230;
};

// One roster line as both HUDs show it.
struct HudRosterLine {
  std::string Text;
  COLORREF Colour = 0;
};
// Both sides' roster lines, the locally controlled side first: the team name over its striker,
// defender and bench pair, coloured by damage against the knock-out level (empty without a team).
void HudRosterLines(HudRosterLine lines[2][5]);

class CSpriteHud : public CHud {
 public:
  // The shot camera's window: a 124 x 84 picture area 25 pixels inside its panel.
  static constexpr int kShotCameraWidth = 124;
  static constexpr int kShotCameraHeight = 84;
  static constexpr int kShotPanelInset = 25;

  explicit CSpriteHud(HDC dc);
  ~CSpriteHud() override;
  void Layout() override;
  void Draw(int full) override;
  void DrawText(int full, HDC dc) override;
  void SetMessage(const char* text, COLORREF colour) override;
  void ShowMessage() override { bMessageShown = 1; }
  void HideMessage() override { bMessageShown = 0; }
  void SetHomeLogo(const char* picture) override;
  void SetAwayLogo(const char* picture) override;
  void ShowShotCamera() override { bShotCamera = 1; }
  void SetShotCameraText(const char* text) override;
  void GetShotCameraSize(int* width, int* height) override;
  void GetShotCameraPos(int* x, int* y) override;
  void SetShotPower(float percent) override;
  void ShowShotPower() override { bShotPower = 1; }
  void SetReticlePos(int x, int y) override;
  void GetReticleSize(int* width, int* height) override;
  void SetReticleKind(int kind) override { bReticle = kind >= 1 && kind <= 3; }
  void GetMarkerSize(int* width, int* height) override;
  std::uint32_t FrameTime() const override;  // the scene manager's frame time

  // The frame the panels are drawn into: the display's frame buffer (tests point it elsewhere).
  static Frame8 (*TargetFrame)();

  // The panels.
  CHudSprite PeriodFrame, SpeedFrame, HomeFrame, AwayFrame, HomeLogo, AwayLogo, MessageFrame, RadarFrame,
      ShotFrame, Reticle;
  CHudRevealBar SpeedMeter, ShotPowerBar;
  CHudGauge Gauges[4];  // dromers 0, 2 (home) and 1, 3 (away)
  CHudRadar Radar;
  CHudText Clock, FrameRateText, HomeScore, AwayScore, Multiplier, Message, ShotCaption, ShotLabel, Prompt[2];
  CHudText OwnRoster[5], OtherRoster[5];  // team name, then four players
  POINT PeriodLight = {};
  int nPeriodLightSize = 9;

  std::int32_t nHomeSeen = -1, nAwaySeen = -1, nArenaSeen = -1;
  std::int32_t bMessageShown = 0, bShotCamera = 0, bShotPower = 0, bReticle = 0;
  HDC hDC = nullptr;

 private:
  void RefreshColours();
  void DrawGauges(const Frame8& frame, int first, int last);
  void UpdateRadar();
  void UpdateRosters(HDC dc);
  void LayoutRosters();
  int SpeedDromer() const;  // the locally controlled object when it is a dromer, else -1

  std::uint8_t nYellow = 0, nDamageRed = 0, nLightRed = 0;
  bool bWriteLabel = false, bWriteCaption = false;
  int nClockSecond = -1, nHomeShown = -1000, nAwayShown = -1000, nMultiplierShown = 0;
  std::string RosterKey;
};
