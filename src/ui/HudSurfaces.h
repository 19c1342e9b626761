// HudSurfaces.h: the head-up display's DirectDraw elements, made once when the display is set up.
#pragma once

#include "graphics/DDElements.h"

class CDDSurface;

// Slots of the HUD surface table. Each holds none or an element; the display code restores every
// element after a surface loss and deletes them all at tear-down.
enum HudSurfaceSlot {
  kHudHomeLogoBorder,
  kHudHomeLogos,
  kHudMessageBorder,
  kHudMessageText,
  kHudPeriodBorder,
  kHudPeriodLight,
  kHudHomeScoreText,
  kHudMultiplierText,
  kHudAwayLogoBorder,
  kHudAwayLogos,
  kHudAwayScoreText,
  kHudNetworkIcon,
  kHudShotCamera,   // a CDDBitMap with its caption
  kHudReticle,      // the shot camera's reticle icon, drawn over the shot camera's window
  kHudShotPower,
  kHudLeavePrompt1,
  kHudLeavePrompt2,
  kHudClockText,
  kHudFrameRateText,  // a CDDText: the frame-rate line
  kHudStatText,       // a CDDText: the statistics line
  kHudSpeedBar,
  kHudRadar,
  kHudDamageBar0,  // the four damage bars, for dromers 0, 2, 1 and 3
  kHudDamageBar2,
  kHudDamageBar1,
  kHudDamageBar3,
  kHudRadarFrame,      // the picture the radar sits in
  kHudOwnTeamName,     // the rosters: the locally controlled side's team name and four players,
  kHudOwnRoster0,      // then the other side's
  kHudOwnRoster1,
  kHudOwnRoster2,
  kHudOwnRoster3,
  kHudOtherTeamName,
  kHudOtherRoster0,
  kHudOtherRoster1,
  kHudOtherRoster2,
  kHudOtherRoster3,
  kHudSurfaceCount
};

extern CDDSurface* HudSurfaceTable[kHudSurfaceCount];

// The statistics line the statistics text element shows (empty until something sets it).
extern char HudStatLine[100];

// The radar: its background picture on a surface of its own; the marks are drawn over it each frame.
class CRadarSurface : public CDDSurface {
 public:
  using CDDSurface::CDDSurface;
  ~CRadarSurface() override;

  void SetPosition(int x, int y) override;
  int RestoreContents() override;

  using CDDSurface::Create;
  // A surface of the background picture's size; 0 when the picture cannot be made.
  int Create(const char* background, int systemMemory);

  CDDBitMap* GetBackground() const { return pBackground; }

  static constexpr float kRange = 170.0f;  // arena units on either axis
  static constexpr int kMarkSize = 4;
  // The scale from the picture's radius and the larger of the arena's two extents.
  void SetScale(float extentX, float extentY);
  // A frame's marks start from the background, turned by the view heading.
  void BeginMarks(float heading);
  // The surface point of an arena offset (dx, dy) from the centred object.
  POINT Map(float dx, float dy) const;
  // A mark for an object at arena offset (dx, dy), with a line from the centre when lineColour is not
  // CLR_INVALID; false, and nothing drawn, beyond the range on either axis.
  bool Mark(float dx, float dy, COLORREF colour, COLORREF lineColour = CLR_INVALID);
  // The triangle pointing to the goal the carrier attacks: up the arena for sign 1, down for -1.
  void GoalTriangle(float sign, COLORREF colour);

  float GetScaleX() const { return fScaleX; }

 protected:
  CDDBitMap* pBackground = nullptr;
  float fScaleX = 0.0f, fScaleY = 0.0f;
  float fSin = 0.0f, fCos = 1.0f;
};

// The HUD's face for every text.
inline constexpr const char kHudFontFace[] = "MS Sans Serif";
// The shot camera's picture area lies this far inside its window on every side.
constexpr int kShotCameraInset = 25;

// Makes the HUD's elements into the table; the video-memory pixels they use. Each element that cannot
// be made is reported (where it has a message) and left out.
int CreateHudSurfaces();
// Places the elements for a frame of the given size.
void LayoutHudSurfaces(int width, int height);
// The multiplier text against the home border: higher for a positive value, lower for a negative one.
void PlaceHudMultiplier(int value);
// Deletes every element and empties the table.
void DeleteHudSurfaces();
// After a surface loss: every element restored, the frame-rate and statistics texts given back their
// lines, and the panels drawn only once drawn again.
void RestoreHudSurfaces();
