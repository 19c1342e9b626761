// HudSurfaces.cpp: the head-up display's DirectDraw elements: made once from the pictures folder,
// placed for the frame, deleted at tear-down.
#include "ui/HudSurfaces.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <new>

#include "core/GameApp.h"
#include "core/RefString.h"
#include "graphics/DDraw.h"
#include "graphics/FrameRate.h"

CDDSurface* HudSurfaceTable[kHudSurfaceCount] = {};
char HudStatLine[100] = {};

namespace {

// What the texts are sized on before they are first given their own.
constexpr char kMessageSizing[] = "This is the Length of Longest String.";
constexpr char kScoreSizing[] = "99";
constexpr char kMultiplierSizing[] = "x4";
constexpr char kRosterSizing[] = "XXXXXXXXXXXXXXXXXXXXXXXXXXX";
constexpr char kClockSizing[] = "00:00";
constexpr char kFrameRateSizing[] = "FPS 00000.00";
constexpr char kStatSizing[] = "000000000000000000000000000000000000000000000000";
constexpr unsigned kLeavePromptText1 = 159;
constexpr unsigned kLeavePromptText2 = 160;
constexpr int kTeamNameHeight = 11;
constexpr int kRosterNameHeight = 9;
constexpr int kMultiplierHeight = 8;
constexpr int kCaptionHeight = 10;
constexpr int kStatHeight = 12;
// The energy bars' segments (a 100-pixel bar in steps of 15).
constexpr int kDamageSegments = 7;

// Each side's roster: the team name over its four players.
constexpr HudSurfaceSlot kOwnSide[] = {kHudOwnTeamName, kHudOwnRoster0, kHudOwnRoster1, kHudOwnRoster2,
                                       kHudOwnRoster3};
constexpr HudSurfaceSlot kOtherSide[] = {kHudOtherTeamName, kHudOtherRoster0, kHudOtherRoster1, kHudOtherRoster2,
                                         kHudOtherRoster3};

int VideoPixels = 0;

// Keeps an element that came out with a surface; otherwise reports it (when it has a message) and drops it.
template <class Element>
Element* Keep(HudSurfaceSlot slot, Element* element, int created, const char* failure) {
  if (element && element->GetSurface()) {
    delete HudSurfaceTable[slot];
    HudSurfaceTable[slot] = element;
    VideoPixels += created;
    return element;
  }
  delete element;
  if (failure) PrintMessage(&GameApp, "%s", failure);
  return nullptr;
}

CDDBitMap* Picture(HudSurfaceSlot slot, CDDSurface* parent, const char* name, int transparent, const char* failure) {
  auto* element = parent ? new (std::nothrow) CDDBitMap(parent) : new (std::nothrow) CDDBitMap();
  int created = element ? element->Load(name, transparent, 1) : 0;
  return Keep(slot, element, created, failure);
}

CDDText* Text(HudSurfaceSlot slot, CDDSurface* parent, int height, const char* text, const char* failure) {
  auto* element = parent ? new (std::nothrow) CDDText(parent) : new (std::nothrow) CDDText();
  int created = 0;
  if (element)
    created = height ? element->Create(kHudFontFace, height, text, 1, 1) : element->CreateScaled(kHudFontFace, text, 1, 1);
  // Creation leaves the surface cleared; the line goes on it now, for the texts nothing renews.
  if (element && element->GetSurface()) element->RestoreContents();
  return Keep(slot, element, created, failure);
}

CDDBarGauge* Gauge(HudSurfaceSlot slot, const char* name, const char* failure) {
  auto* element = new (std::nothrow) CDDBarGauge();
  int created = element ? element->Create(name, 0) : 0;
  return Keep(slot, element, created, failure);
}

CDDDamageBar* DamageBar(HudSurfaceSlot slot, const char* name) {
  auto* element = new (std::nothrow) CDDDamageBar();
  int created = element ? element->Create(name, kDamageSegments, 0, 1) : 0;
  return Keep(slot, element, created, nullptr);
}

CDDSurface* At(HudSurfaceSlot slot) { return HudSurfaceTable[slot]; }

SIZE SizeOf(HudSurfaceSlot slot) { return At(slot) ? At(slot)->GetSize() : SIZE{0, 0}; }

POINT PositionOf(HudSurfaceSlot slot) { return At(slot) ? At(slot)->GetPosition() : POINT{0, 0}; }

void Place(HudSurfaceSlot slot, int x, int y) {
  if (At(slot)) At(slot)->SetPosition(x, y);
}

// Places an element against a border: a non-negative offset counts from the border's left (top) edge,
// a negative one puts the element's right (bottom) edge that far inside the border's.
void PlaceIn(HudSurfaceSlot slot, HudSurfaceSlot border, int dx, int dy, int shiftX = 0) {
  if (!At(slot)) return;
  POINT at = PositionOf(border);
  SIZE outer = SizeOf(border), own = SizeOf(slot);
  int x = dx >= 0 ? at.x + dx : at.x + outer.cx - own.cx + dx;
  int y = dy >= 0 ? at.y + dy : at.y + outer.cy - own.cy + dy;
  At(slot)->SetPosition(x + shiftX, y);
}

}  // namespace

// ---- CRadarSurface ----

CRadarSurface::~CRadarSurface() { delete pBackground; }

int CRadarSurface::Create(const char* background, int systemMemory) {
  delete pBackground;
  pBackground = new (std::nothrow) CDDBitMap(this);
  if (!pBackground || (pBackground->Load(background, 0, systemMemory), !pBackground->GetSurface())) {
    PrintMessage(&GameApp, "Cannot create surface for radar bacground art!");
    return 0;
  }
  SIZE size = pBackground->GetSize();
  int result = CDDSurface::Create(size.cx, size.cy, 0, systemMemory);
  if (lpSurface) RestoreContents();
  return result;
}

void CRadarSurface::SetPosition(int x, int y) {
  CDDSurface::SetPosition(x, y);
  if (pBackground) pBackground->SetPosition(x, y);
}

// The background is copied onto the radar's own surface; the marks go over it each frame.
int CRadarSurface::RestoreContents() {
  if (!lpSurface || !pBackground || !pBackground->GetSurface()) return 0;
  if (pBackground->GetSurface()->IsLost() == DDERR_SURFACELOST) pBackground->Restore();
  hrLast = lpSurface->BltFast(0, 0, pBackground->GetSurface(), pBackground->GetSourceRect(), DDBLTFAST_WAIT);
  if (hrLast == DDERR_SURFACELOST) {
    if (FAILED(lpSurface->Restore())) return 0;
    hrLast = lpSurface->BltFast(0, 0, pBackground->GetSurface(), pBackground->GetSourceRect(), DDBLTFAST_WAIT);
  }
  return hrLast == DD_OK;
}

void CRadarSurface::SetScale(float extentX, float extentY) {
  const float extent = std::max(extentX, extentY);
  fScaleX = extent > 0.0f ? static_cast<float>((nWidth - 4) / 2) / extent : 0.0f;
  fScaleY = extent > 0.0f ? static_cast<float>((nHeight - 4) / 2) / extent : 0.0f;
}

void CRadarSurface::BeginMarks(float heading) {
  fSin = std::sin(heading);
  fCos = std::cos(heading);
  RestoreContents();
}

POINT CRadarSurface::Map(float dx, float dy) const {
  const float sx = fScaleX * dx, sy = fScaleY * dy;
  return {nWidth / 2 + static_cast<LONG>(std::lround(fCos * sx - fSin * sy)),
          nHeight / 2 - static_cast<LONG>(std::lround(fSin * sx + fCos * sy))};
}

namespace {

// Draws on a surface through its device context; nothing when the context cannot be had.
template <class Paint>
void PaintOn(LPDIRECTDRAWSURFACE surface, Paint paint) {
  HDC dc = nullptr;
  if (!surface || FAILED(surface->GetDC(&dc))) return;
  paint(dc);
  surface->ReleaseDC(dc);
}

// A pen and brush of one colour selected into dc for the length of a shape.
void WithColour(HDC dc, COLORREF colour, const std::function<void()>& shape) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  HGDIOBJ oldBrush = SelectObject(dc, reinterpret_cast<HGDIOBJ>(brush));
  shape();
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
}

}  // namespace

bool CRadarSurface::Mark(float dx, float dy, COLORREF colour, COLORREF lineColour) {
  if (std::fabs(dx) > kRange || std::fabs(dy) > kRange) return false;
  const POINT at = Map(dx, dy);
  PaintOn(lpSurface, [&](HDC dc) {
    if (lineColour != CLR_INVALID) {
      WithColour(dc, lineColour, [&] {
        MoveToEx(dc, nWidth / 2, nHeight / 2, nullptr);
        LineTo(dc, at.x, at.y);
      });
    }
    const int half = kMarkSize / 2;
    WithColour(dc, colour, [&] { Rectangle(dc, at.x - half, at.y - half, at.x + half, at.y + half); });
  });
  return true;
}

void CRadarSurface::GoalTriangle(float sign, COLORREF colour) {
  const float corners[3][2] = {{0.0f, 190.0f}, {-15.0f, 140.0f}, {15.0f, 140.0f}};
  POINT points[3];
  for (int i = 0; i < 3; ++i) points[i] = Map(sign * corners[i][0], sign * corners[i][1]);
  PaintOn(lpSurface, [&](HDC dc) { WithColour(dc, colour, [&] { Polygon(dc, points, 3); }); });
}

// ---- the table ----

int CreateHudSurfaces() {
  VideoPixels = 0;
  // The first element hands the family its DirectDraw object and presentation surfaces.
  CDDSurface seed(lpDDShared ? lpDDShared : lpDD, lpFrontSurface, lpBackSurface);

  CDDBitMap* homeBorder = Picture(kHudHomeLogoBorder, nullptr, "frdamgA", 1,
                                  "Cannot create surface for team A logo borders!");
  Picture(kHudHomeLogos, homeBorder, "hudlos", 0, "Cannot create surface for team A logos!\n");
  CDDBitMap* messageBorder = Picture(kHudMessageBorder, nullptr, "frmsg", 1, "Cannot create surface for Message border!\n");
  Text(kHudMessageText, messageBorder, 0, kMessageSizing, "Cannot create surface for Messages!");
  Picture(kHudPeriodBorder, nullptr, "frper", 1, "Cannot create surface for Period border!\n");
  Picture(kHudPeriodLight, At(kHudPeriodBorder), "period", 0, "Cannot create surface for Period light!\n");
  Text(kHudHomeScoreText, homeBorder, 0, kScoreSizing, "Cannot create surface for team A Score Text!");
  Text(kHudMultiplierText, homeBorder, kMultiplierHeight, kMultiplierSizing, nullptr);

  CDDBitMap* awayBorder = Picture(kHudAwayLogoBorder, nullptr, "frdamgB", 1,
                                  "Cannot create surface for team B logo borders!");
  Picture(kHudAwayLogos, awayBorder, "hudsea", 0, "Cannot create surface for team B logos!");
  Text(kHudAwayScoreText, awayBorder, 0, kScoreSizing, "Cannot create surface for team B Score Text!");
  Picture(kHudNetworkIcon, nullptr, "network", 1, "Cannot create surface for network icon!");

  if (CDDBitMap* shot = Picture(kHudShotCamera, nullptr, "frshot", 1, "Cannot create surface for second camera!")) {
    shot->CreateCaption(kHudFontFace, kCaptionHeight, "Shot Camera", 1);
    shot->SetOrigin(1, kShotCameraInset, kShotCameraInset);
  }
  Picture(kHudReticle, At(kHudShotCamera), "Reticl2", 1, "Cannot create surface for camera reticle icon!");
  Gauge(kHudShotPower, "frshotp", "Cannot create surface for shot power meter!");

  CRefString prompt1, prompt2;
  prompt1.LoadFromTable(kLeavePromptText1);
  prompt2.LoadFromTable(kLeavePromptText2);
  Text(kHudLeavePrompt1, nullptr, 0, prompt1, nullptr);
  Text(kHudLeavePrompt2, nullptr, 0, prompt2, nullptr);

  for (const auto* side : {kOwnSide, kOtherSide}) {
    for (int i = 0; i < 5; ++i) Text(side[i], nullptr, i == 0 ? kTeamNameHeight : kRosterNameHeight, kRosterSizing, nullptr);
  }

  Text(kHudClockText, nullptr, 0, kClockSizing, nullptr);
  Text(kHudFrameRateText, nullptr, 0, kFrameRateSizing, nullptr);
  Text(kHudStatText, nullptr, kStatHeight, kStatSizing, nullptr);
  Gauge(kHudSpeedBar, "speed", nullptr);

  CDDBitMap* radarFrame = Picture(kHudRadarFrame, nullptr, "frradar", 1, nullptr);
  auto* radar = radarFrame ? new (std::nothrow) CRadarSurface(radarFrame) : new (std::nothrow) CRadarSurface();
  int radarPixels = radar ? radar->Create("320radr", 1) : 0;
  Keep(kHudRadar, radar, radarPixels, nullptr);

  DamageBar(kHudDamageBar0, "BDamgBar");
  DamageBar(kHudDamageBar2, "BDamgBar");
  DamageBar(kHudDamageBar1, "RDamgBar");
  DamageBar(kHudDamageBar3, "RDamgBar");
  return VideoPixels;
}

void LayoutHudSurfaces(int width, int height) {
  if (width <= 0 || height <= 0) return;

  // Top: the period border centred, its light inside; the clock beside the border.
  SIZE period = SizeOf(kHudPeriodBorder);
  Place(kHudPeriodBorder, (width - period.cx) / 2, 2);
  PlaceIn(kHudPeriodLight, kHudPeriodBorder, 19, 40);
  Place(kHudClockText, PositionOf(kHudPeriodBorder).x + 25, 9);

  // Top left: the speed bar, the frame-rate and statistics lines under it, then the rosters.
  Place(kHudSpeedBar, 0, 0);
  int y = SizeOf(kHudSpeedBar).cy + 20;
  Place(kHudFrameRateText, 20, y);
  Place(kHudStatText, 20, y + SizeOf(kHudFrameRateText).cy + 2);
  y = SizeOf(kHudSpeedBar).cy + SizeOf(kHudFrameRateText).cy + SizeOf(kHudStatText).cy + 26;
  for (const auto* side : {kOwnSide, kOtherSide}) {
    for (int i = 0; i < 5; ++i) {
      Place(side[i], 6, y);
      y += SizeOf(side[i]).cy + 2 + (i == 2 ? 6 : 0);
    }
    y += 28;
  }

  // Top right: the shot camera's window, its reticle inside, the shot-power meter over it.
  SIZE shot = SizeOf(kHudShotCamera);
  Place(kHudShotCamera, width - shot.cx, 0);
  POINT shotAt = PositionOf(kHudShotCamera);
  Place(kHudReticle, shotAt.x + kShotCameraInset, shotAt.y + kShotCameraInset);
  Place(kHudShotPower, shotAt.x + 35, shotAt.y + 16);
  Place(kHudNetworkIcon, shotAt.x - SizeOf(kHudNetworkIcon).cx - 4, 2);

  // Bottom left: the away border at the bottom, the home border over it, each with its logo, score
  // and damage bars; the message border to their right.
  SIZE home = SizeOf(kHudHomeLogoBorder), away = SizeOf(kHudAwayLogoBorder);
  Place(kHudAwayLogoBorder, 0, height - away.cy - 2);
  Place(kHudHomeLogoBorder, 0, height - away.cy - home.cy - 4);
  PlaceIn(kHudHomeLogos, kHudHomeLogoBorder, -1, 22);
  PlaceIn(kHudAwayLogos, kHudAwayLogoBorder, -1, 0);
  PlaceIn(kHudHomeScoreText, kHudHomeLogoBorder, -6, 5, -8);
  PlaceIn(kHudAwayScoreText, kHudAwayLogoBorder, -6, 20, -8);
  PlaceHudMultiplier(1);
  PlaceIn(kHudDamageBar0, kHudHomeLogoBorder, 78, 24);
  PlaceIn(kHudDamageBar2, kHudHomeLogoBorder, 78, 36);
  PlaceIn(kHudDamageBar1, kHudAwayLogoBorder, 78, 4);
  PlaceIn(kHudDamageBar3, kHudAwayLogoBorder, 78, 16);
  PlaceIn(kHudMessageBorder, kHudHomeLogoBorder, 0, 32, 226);
  PlaceIn(kHudMessageText, kHudMessageBorder, 8, 6);

  // Bottom right: the radar in its frame.
  SIZE radarFrame = SizeOf(kHudRadarFrame);
  Place(kHudRadarFrame, width - radarFrame.cx - 20, height - radarFrame.cy - 20);
  if (At(kHudRadar)) {
    SIZE radar = SizeOf(kHudRadar);
    POINT frameAt = PositionOf(kHudRadarFrame);
    Place(kHudRadar, frameAt.x + (radarFrame.cx - radar.cx) / 2, frameAt.y + (radarFrame.cy - radar.cy) / 2);
  }

  // The leave prompt in the middle, its second line under the first.
  SIZE prompt = SizeOf(kHudLeavePrompt1), second = SizeOf(kHudLeavePrompt2);
  Place(kHudLeavePrompt1, (width - prompt.cx) / 2, (height - prompt.cy) / 2);
  Place(kHudLeavePrompt2, (width - second.cx) / 2, (height - prompt.cy) / 2 + 28);
}

// Left of the score, as far from the border's right edge as the sprite HUD puts it.
void PlaceHudMultiplier(int value) {
  if (!At(kHudMultiplierText)) return;
  const POINT at = PositionOf(kHudHomeLogoBorder);
  const SIZE border = SizeOf(kHudHomeLogoBorder);
  At(kHudMultiplierText)->SetPosition(at.x + border.cx - 35, at.y + (value < 0 ? 47 : 32));
}

void DeleteHudSurfaces() {
  for (CDDSurface*& element : HudSurfaceTable) {
    delete element;
    element = nullptr;
  }
}

void RestoreHudSurfaces() {
  // Besides the two texts that get their lines back, these panels are drawn once and so drawn again.
  constexpr HudSurfaceSlot kRedrawn[] = {kHudShotCamera, kHudShotPower,  kHudSpeedBar,  kHudDamageBar0,
                                         kHudDamageBar2, kHudDamageBar1, kHudDamageBar3};
  for (CDDSurface* element : HudSurfaceTable)
    if (element) element->Restore();
  if (auto* text = static_cast<CDDText*>(HudSurfaceTable[kHudFrameRateText])) text->SetText(FrameRate.szText);
  if (auto* text = static_cast<CDDText*>(HudSurfaceTable[kHudStatText])) text->SetText(HudStatLine);
  for (HudSurfaceSlot slot : kRedrawn)
    if (CDDSurface* element = HudSurfaceTable[slot]) element->Draw();
}
