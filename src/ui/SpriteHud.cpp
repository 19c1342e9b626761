// SpriteHud.cpp: the head-up display drawn into the 8-bit frame: its panels, their layout, the
// per-frame pictures and bars, and the texts.
#include "ui/SpriteHud.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Bitmap.h"
#include "core/GameApp.h"
#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "ui/InfoBar.h"
#include "ui/ScoreText.h"
#include "world/Dromer.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Rok.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"
#include "world/Team.h"

namespace {

// Draws the match display in two passes. The constructor loads pictures and fonts and Layout
// places them; Draw then paints panels, bars and radar into the 8-bit pixels, and DrawText writes
// the texts through a device context. Draw has to come first, because it leaves the flags that
// tell DrawText which shot camera text to write. The shot camera flags last for one Draw and must
// be set again for the next. Match values are read from pSceneman, with fallbacks while there is
// no scene.
constexpr char kFontFace[] = "MS Sans Serif";
constexpr unsigned kLeavePromptText1 = 159;
constexpr unsigned kLeavePromptText2 = 160;
constexpr int kRokId = 6;
constexpr COLORREF kYellow = RGB(255, 255, 0);
// A COLORREF is laid out as 0x00BBGGRR, so this is full red with a blue of 1.
constexpr COLORREF kOtherOnIce = 0x0100FF;
constexpr COLORREF kBench = 0x00FF00;
// The damage gauges' dromers, in the order of CSpriteHud::Gauges.
constexpr int kGaugeDromers[4] = {0, 2, 1, 3};

// Built anew on each call, so a changed frame buffer address or size is picked up by the next
// Layout or Draw.
Frame8 DisplayFrame() { return {FrameBuffer, FrameBufferWidth, FrameBufferHeight, FrameBufferPitch, false}; }

bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // Equal only if both names ended together: "speed" against "speed01" stops at a zero against '0'
  // and differs.
  return *a == *b;
}

std::uint8_t Nearest(COLORREF colour) {
  const UINT index = hDisplayPalette ? GetNearestPaletteIndex(hDisplayPalette, colour) : CLR_INVALID;
  // With no palette, or when the lookup fails, the colour falls back to index 0.
  return index == CLR_INVALID ? 0 : static_cast<std::uint8_t>(index);
}

CModel* Model(int id) { return pSceneman ? pSceneman->GetModel(id) : nullptr; }

// Points at the x of the model's live position, with y and z read behind it; null when the model
// or its motion is missing.
const float* MotionPosition(int id) {
  CModel* model = Model(id);
  CSurfaceMotion* motion = model ? model->GetMotion() : nullptr;
  return motion ? &motion->vPosition.x : nullptr;
}

int RokHolder() {
  CModel* rok = Model(kRokId);
  CSurfaceMotion* motion = rok ? rok->GetMotion() : nullptr;
  return motion && motion->pAttach ? motion->pAttach->nOwnerId : -1;
}

float Damage(int id) {
  CModel* model = Model(id);
  CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings ? ratings->Get(id_RAT_Damage) : 0.0f;
}

// The top step is nSteps - 1, so a full bar of 100 steps shows 99. The inner max keeps the upper
// bound from falling below 0 when there are no steps.
void SetShownFromValue(CHudRevealBar& bar) {
  bar.nShown = std::clamp(static_cast<int>(bar.fValue), 0, std::max(0, bar.nSteps - 1));
}

}  // namespace

// Layout and drawing ask this pointer for their target, so replacing it redirects the HUD to
// another frame.
Frame8 (*CSpriteHud::TargetFrame)() = DisplayFrame;

// ---- panels ----

bool CHudSprite::SetPicture(const char* name) {
  if (!name) name = "";
  // A name whose picture is already loaded costs nothing; after a failed load pSprite is null, so
  // the same name is tried again.
  if (pSprite && SameName(Name, name)) return true;
  pSprite.reset();
  Name = name;
  CRefString path;
  path.FormatPath(GameApp.PicturesFolder, name, "bmp");
  BitmapBlock block = LoadBitmapFile(path);
  // Anything but an 8-bit uncompressed bitmap gives no sprite; the size then becomes 0 and RleBlit
  // draws nothing.
  pSprite = MakeRleSprite(block.get());
  nWidth = pSprite ? pSprite->nWidth : 0;
  nHeight = pSprite ? pSprite->nHeight : 0;
  return pSprite != nullptr;
}

void CHudSprite::Draw(const Frame8& frame) { RleBlit(frame, nX + nDx, nY + nDy, nWidth, nHeight, pSprite.get()); }

void CHudRevealBar::SetFraction(float fraction) {
  fValue = static_cast<float>(nSteps) * fraction;
  SetShownFromValue(*this);
}

// Reveals the picture from its left edge, nUnit pixels for each shown step; RleBlit stops at the
// picture's own width.
void CHudRevealBar::Draw(const Frame8& frame) {
  RleBlit(frame, nX + nDx, nY + nDy, nShown * nUnit, nHeight, pSprite.get());
}

CHudText::~CHudText() {
  if (hFont) DeleteObject(reinterpret_cast<HGDIOBJ>(hFont));
}

void CHudText::SetFont(int height) {
  if (hFont) DeleteObject(reinterpret_cast<HGDIOBJ>(hFont));
  hFont = CreateFontA(height, 0, 0, 0, FW_MEDIUM, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      NONANTIALIASED_QUALITY, VARIABLE_PITCH, kFontFace);
  // The measured size belongs to the old font, so the text must be measured again even if its
  // words stay the same.
  bMeasured = false;
}

void CHudText::SetText(const char* text, HDC dc) {
  if (!text) text = "";
  if (bMeasured && Text == text) return;
  Text = text;
  bMeasured = false;
  // Without a device context the text is only stored; the old size stands until DrawText measures
  // it.
  if (!dc) return;
  HGDIOBJ old = hFont ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(hFont)) : nullptr;
  SIZE size = {};
  if (GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size)) {
    nWidth = size.cx;
    nHeight = size.cy;
    bMeasured = true;
  }
  // Puts the former font back, so that hFont is not selected in the context when SetFont or the
  // destructor deletes it.
  if (old) SelectObject(dc, old);
}

void CHudText::DrawText(HDC dc) {
  if (!dc) return;
  // Hands over a copy, because SetText assigns to Text while its argument is still being read.
  if (!bMeasured) SetText(std::string(Text).c_str(), dc);
  if (Text.empty()) return;
  HGDIOBJ old = hFont ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(hFont)) : nullptr;
  SetTextColor(dc, Colour);
  TextOutA(dc, nX + nDx, nY + nDy, Text.c_str(), static_cast<int>(Text.size()));
  if (old) SelectObject(dc, old);
}

void CHudGauge::Draw(const Frame8& frame) {
  // Also guards the division by nSteps below.
  if (nSteps == 0) return;
  const int x = nX + nDx, y = nY + nDy;
  if (nShown == 0) {
    // A value below one step still shows as a sliver of the lowest bar: 0.5 of a 9-pixel bar gives
    // 5 pixels, and tiny values give at least 1.
    if (fValue > 0.0f)
      FillRect8(frame, x, y + nMaxHeight - nMinHeight,
                std::max(1, static_cast<int>(std::lround(static_cast<float>(nBarWidth) * fValue))), nMinHeight, nColour);
    return;
  }
  for (int i = 0; i < nShown; ++i) {
    // Bars grow to the right and share one bottom line. With 12 steps from 2 to 8 pixels, bar 0 is
    // 2 high, bar 6 is 5 and bar 11 is 8.
    const int height = nMinHeight + static_cast<int>(std::lround(static_cast<double>(i) * (nMaxHeight - nMinHeight) / nSteps));
    FillRect8(frame, x + i * nBarWidth, y + nMaxHeight - height, nBarWidth, height, nColour);
  }
}

void CHudRadar::Setup(int frameWidth, int frameHeight, float extentX, float extentY) {
  // The 4 pixels taken off are the size of a dot, so one at full radius still fits: a frame 104
  // wide gives radius 50, and the rightmost dot covers columns 100 to 103.
  nRadiusX = (frameWidth - 4) / 2;
  nRadiusY = (frameHeight - 4) / 2;
  // Both axes are scaled by the larger extent; an extent of 0 gives scale 0, which puts everything
  // at the centre instead of dividing by zero.
  const float extent = std::max(extentX, extentY);
  fScaleX = extent > 0.0f ? static_cast<float>(nRadiusX) / extent : 0.0f;
  fScaleY = extent > 0.0f ? static_cast<float>(nRadiusY) / extent : 0.0f;
}

// Turns an offset from the centre by the camera's heading. The vertical part is subtracted because
// screen rows count downwards, so what lies ahead of the camera appears above the centre.
POINT CHudRadar::Map(float dx, float dy) const {
  const float sx = fScaleX * dx, sy = fScaleY * dy;
  return {nX + nDx + static_cast<LONG>(std::lround(fCos * sx - fSin * sy)),
          nY + nDy - static_cast<LONG>(std::lround(fSin * sx + fCos * sy))};
}

void CHudRadar::Draw(const Frame8& frame) {
  const int controlled = pSceneman ? pSceneman->nControlledId : -1;
  const float* centre = MotionPosition(controlled);
  if (!centre) return;
  nCentreId = controlled;
  std::copy(centre, centre + 3, afCentre);
  if (CModel* camera = Model(Sceneman::kMainCamera)) {
    if (CSurfaceMotion* motion = camera->GetMotion()) {
      // The arguments are x before y, so the angle is measured from the +y axis: facing +x gives
      // sine 1 and cosine 0, and Map then sends +x upwards. Without a camera the last heading
      // stays in use.
      const float heading = std::atan2(motion->vFacing.x, motion->vFacing.y);
      fSin = std::sin(heading);
      fCos = std::cos(heading);
    }
  }
  const int cx = nX + nDx, cy = nY + nDy;
  // A dot for an object within range, and whether it was drawn.
  auto dot = [&](int id, std::uint8_t colour) -> const POINT* {
    // One static point serves all calls, so the returned pointer holds its value only until the
    // next dot is drawn.
    static POINT at;
    const float* p = MotionPosition(id);
    if (!p || id == nCentreId) return nullptr;
    const float dx = p[0] - afCentre[0], dy = p[1] - afCentre[1];
    // The range is tested on each axis by itself, so the covered area is a square in the arena.
    if (std::fabs(dx) > kRange || std::fabs(dy) > kRange) return nullptr;
    at = Map(dx, dy);
    FillRect8(frame, at.x, at.y, 4, 4, colour);
    return &at;
  };
  const int holder = RokHolder();
  if (holder >= 0 && holder < 6 && holder == controlled) {
    // The goal it attacks: up the arena for an odd id, down for an even one.
    const float sign = controlled % 2 ? 1.0f : -1.0f;
    // Offsets from the controlled dromer, tip first, passed through Map so that the arrow turns
    // with the view. For an even id the tip becomes (0, -190).
    const float corners[3][2] = {{0.0f, 190.0f}, {-15.0f, 140.0f}, {15.0f, 140.0f}};
    POINT screen[3];
    for (int i = 0; i < 3; ++i) screen[i] = Map(sign * corners[i][0], sign * corners[i][1]);
    FillTriangle8(frame, screen, nTriangle);
  } else if (const POINT* rok = dot(kRokId, nRok)) {
    // The 2 added to both ends moves the line from the dots' top-left corners to their middles.
    DrawLine8(frame, cx + 2, cy + 2, rok->x + 2, rok->y + 2, nLine);
  }
  // Drawn after the line, so the dots lie over it; the controlled dromer is left out because it is
  // the centre.
  for (int id = 0; id < 4; ++id) dot(id, anDot[id]);
}

// ---- the HUD ----

CSpriteHud::CSpriteHud(HDC dc) : hDC(dc) {
  PeriodFrame.SetPicture("frper");
  SpeedFrame.SetPicture("frspeed");
  SpeedMeter.SetPicture("speed01");
  // The step count is the picture's width, so the picture has to be loaded first; without one
  // there are no steps to show.
  SpeedMeter.nSteps = SpeedMeter.nWidth;
  HomeFrame.SetPicture("frdamgA");
  AwayFrame.SetPicture("frdamgB");
  HomeLogo.SetPicture("hudlos");
  AwayLogo.SetPicture("hudsea");
  MessageFrame.SetPicture("frmsg");
  RadarFrame.SetPicture("frradar");
  ShotFrame.SetPicture("frshot");
  Reticle.SetPicture("Reticl2");
  ShotPowerBar.SetPicture("nhshotp");
  ShotPowerBar.nSteps = ShotPowerBar.nWidth;
  for (CHudGauge& gauge : Gauges) {
    gauge.nSteps = 12;
    gauge.nMinHeight = 2;
    gauge.nMaxHeight = 8;
    gauge.nBarWidth = 9;
  }
  Clock.SetFont(20);
  FrameRateText.SetFont(15);
  HomeScore.SetFont(15);
  AwayScore.SetFont(15);
  Multiplier.SetFont(9);
  Message.SetFont(15);
  ShotCaption.SetFont(10);
  ShotLabel.SetFont(10);
  ShotLabel.SetText("Shot Camera", hDC);
  CRefString prompt;
  for (int i = 0; i < 2; ++i) {
    Prompt[i].SetFont(15);
    prompt.LoadFromTable(i == 0 ? kLeavePromptText1 : kLeavePromptText2);
    Prompt[i].SetText(prompt, hDC);
  }
  for (int i = 0; i < 5; ++i) {
    OwnRoster[i].SetFont(i == 0 ? 11 : 9);
    OtherRoster[i].SetFont(i == 0 ? 11 : 9);
  }
  // Comes last, since the places depend on the picture sizes and measured texts set above.
  Layout();
}

CSpriteHud::~CSpriteHud() = default;

void CSpriteHud::Layout() {
  const Frame8 frame = TargetFrame();
  const int W = frame.nWidth, H = frame.nHeight;
  // With no frame size the elements keep the places they had.
  if (W == 0 || H == 0) return;
  auto place = [](CHudElement& e, int x, int y) {
    e.nX = x;
    e.nY = y;
  };
  place(PeriodFrame, (W - PeriodFrame.nWidth) / 2, 2);
  place(Clock, PeriodFrame.nX + 25, 9);
  place(FrameRateText, 20, SpeedFrame.nHeight + 20);
  place(SpeedFrame, 0, 0);
  place(SpeedMeter, 0, 0);
  // The two team panels are stacked at the lower left and overlap by 2 pixels: with H = 480 and
  // panels 60 high, yA is 357 and yB is 415.
  const int yA = H - 2 * HomeFrame.nHeight - 3;
  const int frameW = HomeFrame.nWidth;
  place(HomeFrame, 0, yA);
  place(HomeLogo, 2, yA + 22);
  place(Gauges[0], 78, yA + 24);
  place(Gauges[1], 78, yA + 36);
  place(HomeScore, frameW - 32, yA + 10);
  place(Multiplier, frameW - 35, yA + 2);
  const int yB = H - HomeFrame.nHeight - 5;
  place(AwayFrame, 0, yB);
  place(AwayLogo, 2, yB + 4);
  place(Gauges[2], 78, yB + 4);
  place(Gauges[3], 78, yB + 16);
  place(AwayScore, frameW - 32, yB + 25);
  place(MessageFrame, frameW - 20, yB - 12);
  place(Message, frameW - 14, yB - 7);
  place(RadarFrame, W - RadarFrame.nWidth - 20, H - RadarFrame.nHeight - 20);
  // The radar's own point is its centre (less half a dot), where the controlled dromer sits.
  place(Radar, RadarFrame.nX + RadarFrame.nWidth / 2 - 2, RadarFrame.nY + RadarFrame.nHeight / 2 - 2);
  const CEllipsoidSurface& bowl = ArenaBowl();
  Radar.Setup(RadarFrame.nWidth, RadarFrame.nHeight, bowl.fA, bowl.fB);
  place(ShotFrame, W - ShotFrame.nWidth, 0);
  place(ShotCaption, ShotFrame.nX + 30, ShotFrame.nHeight);
  place(ShotLabel, ShotFrame.nX + 30, ShotFrame.nHeight);
  int shotX = 0, shotY = 0;
  // Reads ShotFrame's place, so that panel must be placed before this. The result is the reticle's
  // origin, to which SetReticlePos adds its offsets.
  GetShotCameraPos(&shotX, &shotY);
  place(Reticle, shotX, shotY);
  place(ShotPowerBar, ShotFrame.nX + 35, ShotFrame.nY + 16);
  LayoutRosters();
}

// Texts centred or stacked on their measured sizes: placed again whenever DrawText has measured them.
void CSpriteHud::LayoutRosters() {
  const Frame8 frame = TargetFrame();
  const int W = frame.nWidth, H = frame.nHeight;
  Prompt[0].nX = (W - Prompt[0].nWidth) / 2;
  Prompt[0].nY = (H - Prompt[0].nHeight) / 2;
  Prompt[1].nX = (W - Prompt[1].nWidth) / 2;
  Prompt[1].nY = Prompt[0].nY + Prompt[0].nHeight + 6;
  int y = SpeedFrame.nHeight;
  for (int i = 0; i < 5; ++i) {
    OwnRoster[i].nX = 6;
    OwnRoster[i].nY = y;
    y += OwnRoster[i].nHeight + 2 + (i == 2 ? 6 : 0);
  }
  y = OwnRoster[4].nY + OwnRoster[4].nHeight + 28;
  for (int i = 0; i < 5; ++i) {
    OtherRoster[i].nX = 6;
    OtherRoster[i].nY = y;
    y += OtherRoster[i].nHeight + 2 + (i == 2 ? 6 : 0);
  }
}

void CSpriteHud::RefreshColours() {
  if (!pSceneman) return;
  // The palette lookups are repeated only when a team or the arena differs from the last one seen.
  if (pSceneman->nHomeIndex == nHomeSeen && pSceneman->nAwayIndex == nAwaySeen && pSceneman->nArenaIndex == nArenaSeen)
    return;
  nHomeSeen = pSceneman->nHomeIndex;
  nAwaySeen = pSceneman->nAwayIndex;
  nArenaSeen = pSceneman->nArenaIndex;
  nYellow = Nearest(kYellow);
  nDamageRed = Nearest(RGB(200, 0, 0));
  nLightRed = Nearest(RGB(255, 0, 0));
  // Even ids are the home side and odd ids the visitors, hence the blue-green and red pairs.
  Radar.anDot[0] = Nearest(RGB(0, 200, 200));
  Radar.anDot[2] = Nearest(RGB(0, 255, 255));
  Radar.anDot[1] = Nearest(RGB(200, 0, 0));
  Radar.anDot[3] = Nearest(RGB(255, 0, 0));
  Radar.nRok = Nearest(kYellow);
  Radar.nLine = Nearest(RGB(255, 255, 224));
}

int CSpriteHud::SpeedDromer() const {
  const int id = pSceneman ? pSceneman->nControlledId : -1;
  return id >= 0 && id < 6 ? id : -1;
}

void CSpriteHud::DrawGauges(const Frame8& frame, int first, int last) {
  const int controlled = pSceneman ? pSceneman->nControlledId : -1;
  for (int g = first; g <= last; ++g) {
    // Gauges 0 and 1 belong to home dromers 0 and 2, gauges 2 and 3 to visitors 1 and 3.
    const int id = kGaugeDromers[g];
    if (!Model(id)) continue;
    CHudGauge& gauge = Gauges[g];
    gauge.nColour = id == controlled ? nYellow : nDamageRed;
    // Turns 0 to 100 into twelfths: 55 gives 6.6 and shows 6 bars, 4 gives 0.48 and shows only the
    // sliver, and 100 is held at 11 bars, the last of which has full height.
    gauge.fValue = Damage(id) * 0.01f * 12.0f;
    gauge.nShown = std::clamp(static_cast<int>(gauge.fValue), 0, 11);
    gauge.Draw(frame);
  }
}

void CSpriteHud::Draw(int full) {
  const Frame8 frame = TargetFrame();
  // Has to precede the drawing, which uses the palette indexes it sets.
  RefreshColours();
  if (pInfoBarList) pInfoBarList->Update();
  PeriodFrame.Draw(frame);
  if (pSceneman && PeriodFrame.pSprite) {
    // Periods beyond the third keep the third light, at 57 pixels from the panel's left edge.
    const int period = std::clamp<int>(pSceneman->Timing.nPeriod, 1, 3);
    FillRect8(frame, PeriodFrame.nX + 19 * period, PeriodFrame.nY + 40, nPeriodLightSize, nPeriodLightSize, nLightRed);
  }
  // Bars, logos and the radar are painted before their frames, so a frame's solid pixels cover
  // their edges and its transparent ones let them show.
  if (full) {
    const int speedDromer = SpeedDromer();
    if (speedDromer >= 0) {
      CModel* dromer = Model(speedDromer);
      CRatings* ratings = dromer ? dromer->GetRatings() : nullptr;
      SpeedMeter.SetFraction(ratings ? ratings->fReserve : 0.0f);
      SpeedMeter.Draw(frame);
    }
    SpeedFrame.Draw(frame);
    DrawGauges(frame, 0, 1);
    HomeLogo.Draw(frame);
    HomeFrame.Draw(frame);
    DrawGauges(frame, 2, 3);
    AwayLogo.Draw(frame);
    AwayFrame.Draw(frame);
    if (bMessageShown) MessageFrame.Draw(frame);
    Radar.Draw(frame);
    RadarFrame.Draw(frame);
  }
  if (bShotCamera) {
    if (bShotPower) {
      ShotPowerBar.Draw(frame);
      // The text itself needs a device context, so only a flag is left here for DrawText.
      bWriteLabel = true;
    } else {
      bWriteCaption = true;
    }
    if (bReticle) Reticle.Draw(frame);
    ShotFrame.Draw(frame);
  }
  // Whoever wants the shot camera, its power bar or the reticle must ask again before each Draw.
  bShotCamera = bShotPower = bReticle = 0;
}

void HudRosterLines(HudRosterLine lines[2][5]) {
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 5; ++i) lines[s][i] = HudRosterLine{};
  if (!pSceneman) return;
  const int controlled = pSceneman->nControlledId;
  // With no controlled dromer the id is -1, whose remainder is -1, so the visitors are listed
  // first.
  const bool ownHome = controlled % 2 == 0;
  const float threshold = pSceneman->GetDownThreshold();
  for (int s = 0; s < 2; ++s) {
    // Block 0 is the controlled dromer's side: for id 3 ownHome is false, so s = 0 takes the
    // visitors and s = 1 the home team.
    const bool home = (s == 0) == ownHome;
    const CTeam* team = home ? pSceneman->pHomeTeam.get() : pSceneman->pAwayTeam.get();
    if (!team) continue;
    lines[s][0].Colour = kYellow;
    lines[s][0].Text = team->szName;
    const std::int32_t* bench = GetBenchPair(team);
    const int roster[4] = {team->anOnIce[0], team->anOnIce[1], bench ? bench[0] : -1, bench ? bench[1] : -1};
    for (int i = 0; i < 4; ++i) {
      const int r = roster[i];
      const int dromer = i < 2 ? (home ? 0 : 1) + 2 * i : -1;  // striker 0/1, defender 2/3
      // A dromer on the ice is read from its live model; the bench, or a missing model, uses the
      // value stored with the team.
      const float damage = dromer >= 0 && Model(dromer) ? Damage(dromer) : team->StoredDamage(r);
      const CObjectDef* def = r >= 0 ? team->RosterDef(r) : nullptr;
      const char* name = def && def->pName ? def->pName : "";
      HudRosterLine& line = lines[s][i + 1];
      char text[96];
      // A value of 0 or less blanks the line, while one above 0 up to the threshold keeps the name
      // but turns it black, even for the controlled dromer.
      if (damage <= 0.0f) {
        text[0] = 0;
      } else if (s == 0 && i >= 2) {
        // Only the own side's bench is numbered, as "1. " and "2. ".
        std::snprintf(text, sizeof text, "%c. %s", '1' + (i - 2), name);
      } else {
        std::snprintf(text, sizeof text, "%s", name);
      }
      if (damage <= threshold) line.Colour = 0;
      else if (dromer >= 0 && dromer == controlled) line.Colour = kYellow;
      else line.Colour = i < 2 ? kOtherOnIce : kBench;
      line.Text = text;
    }
  }
}

void CSpriteHud::UpdateRosters(HDC dc) {
  if (!pSceneman) return;
  HudRosterLine lines[2][5];
  HudRosterLines(lines);
  for (int s = 0; s < 2; ++s) {
    CHudText* texts = s == 0 ? OwnRoster : OtherRoster;
    for (int i = 0; i < 5; ++i) {
      texts[i].Colour = lines[s][i].Colour;
      texts[i].SetText(lines[s][i].Text.c_str(), dc);
    }
  }
}

void CSpriteHud::DrawText(int full, HDC dc) {
  if (!dc) dc = hDC;
  if (!dc) return;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  if (pSceneman) {
    const SceneTiming& t = pSceneman->Timing;
    // While the match is not running the frozen time is used, so the clock stands still.
    const std::uint32_t now = t.nRunning == 1 ? t.uNow : t.uFrozenTime;
    // The unsigned difference stays right when the millisecond counter wraps, and the result is
    // held at 0. With 1200000 ms to play and 65000 gone, 1135000 remain, shown as 18:55.
    const int left = std::max(0, pSceneman->GetPeriodLength() - static_cast<std::int32_t>(now - t.uPeriodStart));
    const int second = (left / 1000) % 60;
    // The text is rebuilt only when the seconds change. Second 0 is an exception, because a jump
    // such as 0:00 to 20:00 changes the minutes alone.
    if (second != nClockSecond || second == 0 || !Clock.bMeasured) {
      nClockSecond = second;
      char text[32];
      std::snprintf(text, sizeof text, "%d:%02d", left / 60000, second);
      Clock.SetText(text, dc);
      if (FrameRate.bEnabled) FrameRateText.SetText(FrameRate.szText, dc);
    }
  }
  Clock.Colour = kYellow;
  Clock.DrawText(dc);
  if (FrameRate.bEnabled) {
    FrameRateText.Colour = kYellow;
    FrameRateText.DrawText(dc);
  }
  if (full) {
    // The flag is cleared only once the text is taken over, so a score changed while full is 0
    // waits for the next full pass.
    if (abScoreTextChanged[0]) {
      HomeScore.SetText(BlueScoreText, dc);
      abScoreTextChanged[0] = 0;
    }
    if (abScoreTextChanged[1]) {
      AwayScore.SetText(RedScoreText, dc);
      abScoreTextChanged[1] = 0;
    }
    HomeScore.Colour = AwayScore.Colour = kYellow;
    HomeScore.DrawText(dc);
    AwayScore.DrawText(dc);
    const auto* rok = dynamic_cast<const CRok*>(Model(kRokId));
    const int multiplier = rok ? rok->nMultiplier : 0;
    if (multiplier != 0) {
      if (multiplier != nMultiplierShown) {
        char text[16];
        std::snprintf(text, sizeof text, "x%d", std::abs(multiplier));
        Multiplier.SetText(text, dc);
        Multiplier.nDx = 0;
        // The sign picks the height and the text shows the size alone: 3 gives "x3" at 32, -3
        // gives "x3" at 47.
        Multiplier.nDy = multiplier > 0 ? 32 : 47;
      }
      Multiplier.Colour = kYellow;
      Multiplier.DrawText(dc);
    }
    nMultiplierShown = multiplier;
    if (bMessageShown) Message.DrawText(dc);
    if (LeavePromptUp()) {
      for (CHudText& line : Prompt) {
        line.Colour = kYellow;
        // The prompts must have a size before LayoutRosters centres them; measuring in their own
        // DrawText would come too late.
        if (!line.bMeasured) line.SetText(std::string(line.Text).c_str(), dc);
      }
      LayoutRosters();
      for (CHudText& line : Prompt) line.DrawText(dc);
    }
    ShotLabel.Colour = ShotCaption.Colour = kYellow;
    if (bWriteLabel) ShotLabel.DrawText(dc);
    else if (bWriteCaption) ShotCaption.DrawText(dc);
    UpdateRosters(dc);
    // UpdateRosters may have changed line heights, so the lines are stacked again before they are
    // drawn.
    LayoutRosters();
    for (int i = 0; i < 5; ++i) {
      OwnRoster[i].DrawText(dc);
      OtherRoster[i].DrawText(dc);
    }
  }
  bWriteLabel = bWriteCaption = false;
  // SetBkMode returns 0 on failure; the context's default mode is then set instead.
  SetBkMode(dc, oldMode ? oldMode : OPAQUE);
}

void CSpriteHud::SetMessage(const char* text, COLORREF colour) {
  // A colour of -1 keeps the one the message already has.
  if (colour != static_cast<COLORREF>(-1)) Message.Colour = colour;
  Message.SetText(text, hDC);
}

void CSpriteHud::SetHomeLogo(const char* picture) { HomeLogo.SetPicture(picture); }
void CSpriteHud::SetAwayLogo(const char* picture) { AwayLogo.SetPicture(picture); }
void CSpriteHud::SetShotCameraText(const char* text) { ShotCaption.SetText(text, hDC); }

void CSpriteHud::GetShotCameraSize(int* width, int* height) {
  if (width) *width = kShotCameraWidth;
  if (height) *height = kShotCameraHeight;
}

void CSpriteHud::GetShotCameraPos(int* x, int* y) {
  if (x) *x = ShotFrame.nX + ShotFrame.nDx + kShotPanelInset;
  if (y) *y = ShotFrame.nY + ShotFrame.nDy + kShotPanelInset;
}

void CSpriteHud::SetShotPower(float percent) { ShotPowerBar.SetFraction(percent * 0.01f); }

// The offsets count from the shot camera's corner, and the reticle is shown by the next Draw only.
void CSpriteHud::SetReticlePos(int x, int y) {
  Reticle.nDx = x;
  Reticle.nDy = y;
  bReticle = 1;
}

void CSpriteHud::GetReticleSize(int* width, int* height) {
  if (width) *width = Reticle.nWidth;
  if (height) *height = Reticle.nHeight;
}

void CSpriteHud::GetMarkerSize(int* width, int* height) {
  if (width) *width = 100;
  if (height) *height = 20;
}

std::uint32_t CSpriteHud::FrameTime() const { return pSceneman ? pSceneman->Timing.uNow : timeGetTime(); }
