// SurfaceHud.cpp: the head-up display over the HUD surface table: the operations of the interface,
// and the per-frame update of clock, lights, radar, scores, bars, prompt and rosters.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/DDElements.h"
#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "net/NetGlobals.h"
#include "ui/HudKinds.h"
#include "ui/HudSurfaces.h"
#include "ui/InfoBar.h"
#include "ui/ScoreText.h"
#include "world/Ratings.h"
#include "world/Rok.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

namespace {

// Drives the head-up display through the elements held in HudSurfaceTable, looked up by slot; an
// empty slot is skipped. The interface calls change an element at once or set a request flag, and
// Draw later acts on those flags. Draw updates the clock on every call and, on a full draw, goes
// on through light, radar, logos, scores, bars and rosters from back to front. The small helpers
// at the top read the scene and give neutral values when a model is absent. Members ending in
// Shown or Seen mostly remember the last state, so that texts, colours and places are set again
// only on a change.
constexpr int kRokId = 6;
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kDarkRed = RGB(200, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
// The damage bars' slots and their dromers, in the order they are drawn.
constexpr HudSurfaceSlot kDamageSlots[4] = {kHudDamageBar0, kHudDamageBar2, kHudDamageBar1, kHudDamageBar3};
// Paired by index with kDamageSlots, so both tables must keep the same order: entry 1 is dromer 2
// in kHudDamageBar2.
constexpr int kDamageDromers[4] = {0, 2, 1, 3};
// Radar marks: dromers 0-3, the Rok, its line, the goal triangle.
constexpr COLORREF kRadarDromer[4] = {RGB(0, 200, 200), RGB(200, 0, 0), RGB(0, 255, 255), RGB(255, 0, 0)};
constexpr COLORREF kRadarRok = kYellow;
constexpr COLORREF kRadarLine = RGB(255, 255, 224);
constexpr COLORREF kRadarTriangle = RGB(255, 128, 0);
constexpr HudSurfaceSlot kRosterSlots[2][5] = {
    {kHudOwnTeamName, kHudOwnRoster0, kHudOwnRoster1, kHudOwnRoster2, kHudOwnRoster3},
    {kHudOtherTeamName, kHudOtherRoster0, kHudOtherRoster1, kHudOtherRoster2, kHudOtherRoster3}};
constexpr const char* kReticlePictures[3] = {"Reticl2", "Reticl3", "Reticl4"};

CDDSurface* At(HudSurfaceSlot slot) { return HudSurfaceTable[slot]; }
template <class Element>
Element* As(HudSurfaceSlot slot) {
  // The cast is unchecked: the slot must really hold an Element. A null entry stays null, which is
  // what the callers test.
  return static_cast<Element*>(HudSurfaceTable[slot]);
}

void DrawSlot(HudSurfaceSlot slot) {
  if (CDDSurface* element = At(slot)) element->Draw();
}

void ShowSlot(HudSurfaceSlot slot, int visible) {
  if (CDDSurface* element = At(slot)) element->SetVisible(visible);
}

// A text element's new line in a colour; visible again so that it takes the line.
void SetTextLine(HudSurfaceSlot slot, const char* text, COLORREF colour) {
  CDDText* element = As<CDDText>(slot);
  if (!element) return;
  element->SetVisible(1);
  // A colour of -1 keeps the element's present colour; RGB() leaves the top byte zero, so no real
  // colour equals it. UpdateMultiplier relies on this.
  if (colour != static_cast<COLORREF>(-1)) element->SetForeColorRGB(colour);
  element->SetText(text);
}

CModel* Model(int id) { return pSceneman ? pSceneman->GetModel(id) : nullptr; }

CSurfaceMotion* Motion(int id) {
  CModel* model = Model(id);
  return model ? model->GetMotion() : nullptr;
}

// The owner's id of whatever the Rok's motion is attached to, or -1 when it is loose or there is
// no scene.
int RokHolder() {
  CSurfaceMotion* motion = Motion(kRokId);
  return motion && motion->pAttach ? motion->pAttach->nOwnerId : -1;
}

float Damage(int id) {
  CModel* model = Model(id);
  CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings ? ratings->Get(id_RAT_Damage) : 0.0f;
}

}  // namespace

// ---- the interface ----

void CSurfaceHud::Layout() {
  LayoutHudSurfaces(FrameBufferWidth, FrameBufferHeight);
  // The light and the multiplier are placed again for their own state at the next frame.
  nPeriodShown = -1;
  // Zero works as "nothing placed" because UpdateMultiplier leaves early on a zero multiplier, so
  // the next non-zero one differs and is placed.
  nMultiplierShown = 0;
}

void CSurfaceHud::SetMessage(const char* text, COLORREF colour) {
  SetTextLine(kHudMessageText, text ? text : "", colour);
  bMessageShown = 1;
}

void CSurfaceHud::SetHomeLogo(const char* picture) {
  if (auto* logo = As<CDDBitMap>(kHudHomeLogos); logo && picture) logo->ChangeBitMap(picture, 0);
}

void CSurfaceHud::SetAwayLogo(const char* picture) {
  if (auto* logo = As<CDDBitMap>(kHudAwayLogos); logo && picture) logo->ChangeBitMap(picture, 0);
}

CDDSurface* CSurfaceHud::GetShotCameraSurface() { return At(kHudShotCamera); }

// The request holds for one full frame: HideUnrequested clears the flag, so a caller must ask
// again before each full draw.
void CSurfaceHud::ShowShotCamera() {
  bShotCameraShown = 1;
  ShowSlot(kHudShotCamera, 1);
}

void CSurfaceHud::SetShotCameraText(const char* text) {
  auto* window = As<CDDBitMap>(kHudShotCamera);
  if (CDDText* caption = window ? window->GetCaption() : nullptr) caption->SetText(text ? text : "");
}

void CSurfaceHud::GetShotCameraSize(int* width, int* height) {
  int w = 0, h = 0;
  if (CDDSurface* window = At(kHudShotCamera)) {
    SIZE size = window->GetSize();
    POINT origin = window->GetOrigin();
    // The origin is the margin on both sides, so it comes off twice: a surface 174 wide with
    // origin 25 leaves 124. A margin too large for the surface gives 0, as does a missing window.
    w = std::max<int>(0, size.cx - 2 * origin.x);
    h = std::max<int>(0, size.cy - 2 * origin.y);
  }
  if (width) *width = w;
  if (height) *height = h;
}

// The window is a surface of its own: its picture area starts at the surface's corner.
void CSurfaceHud::GetShotCameraPos(int* x, int* y) {
  if (x) *x = 0;
  if (y) *y = 0;
}

void CSurfaceHud::SetShotPower(float percent) {
  // Setting a value also counts as this frame's request to show the meter.
  bShotPowerShown = 1;
  auto* meter = As<CDDBarGauge>(kHudShotPower);
  if (!meter) return;
  meter->SetVisible(1);
  // The fraction is cut, not rounded: 62.9 shows as 62.
  meter->SetValue(static_cast<int>(percent));
}

void CSurfaceHud::ShowShotPower() {
  bShotPowerShown = 1;
  ShowSlot(kHudShotPower, 1);
}

void CSurfaceHud::SetReticlePos(int x, int y) {
  CDDSurface* reticle = At(kHudReticle);
  CDDSurface* window = At(kHudShotCamera);
  if (!reticle || !window) return;
  const POINT at = window->GetPosition(), origin = window->GetOrigin();
  // x and y count from the picture area's corner, in keeping with the 0, 0 of GetShotCameraPos.
  // With the window at 200 and its origin at 25, x = 10 puts the reticle at 235.
  reticle->SetPosition(at.x + origin.x + x, at.y + origin.y + y);
}

void CSurfaceHud::GetReticleSize(int* width, int* height) {
  const SIZE size = At(kHudReticle) ? At(kHudReticle)->GetSize() : SIZE{0, 0};
  if (width) *width = size.cx;
  if (height) *height = size.cy;
}

void CSurfaceHud::SetReticleKind(int kind) {
  auto* reticle = As<CDDBitMap>(kHudReticle);
  if (!reticle) return;
  if (kind < 1 || kind > 3) {
    reticle->SetVisible(0);
    return;
  }
  // A new picture keeps the reticle's place.
  const POINT at = reticle->GetPosition();
  // Kinds run from 1 and the table from 0, so kind 1 takes "Reticl2".
  reticle->ChangeBitMap(kReticlePictures[kind - 1], 1);
  reticle->SetPosition(at.x, at.y);
  reticle->SetVisible(1);
}

// There is no marker element: its strip has the size the marker process expects.
void CSurfaceHud::GetMarkerSize(int* width, int* height) {
  if (width) *width = 100;
  if (height) *height = 10;
}

void CSurfaceHud::SetMarker(int) { bMarkerShown = 1; }
void CSurfaceHud::ShowMarker() { bMarkerShown = 1; }

void CSurfaceHud::ShowLeavePrompt() {
  CHud::ShowLeavePrompt();
  ShowSlot(kHudLeavePrompt1, 1);
  ShowSlot(kHudLeavePrompt2, 1);
}

void CSurfaceHud::HideLeavePrompt() {
  CHud::HideLeavePrompt();
  ShowSlot(kHudLeavePrompt1, 0);
  ShowSlot(kHudLeavePrompt2, 0);
}

// Without a scene manager the system's millisecond clock stands in.
std::uint32_t CSurfaceHud::FrameTime() const { return pSceneman ? pSceneman->Timing.uNow : timeGetTime(); }

// ---- the frame ----

void CSurfaceHud::UpdateClock(bool draw) {
  if (pSceneman) {
    const SceneTiming& t = pSceneman->Timing;
    // While the scene is not running, the frozen time holds the countdown still.
    const std::uint32_t now = t.nRunning == 1 ? t.uNow : t.uFrozenTime;
    // The unsigned difference is taken before the cast, so it stays right when the millisecond
    // counter wraps. Past the period's end the result is held at 0.
    const int left = std::max(0, pSceneman->GetPeriodLength() - static_cast<std::int32_t>(now - t.uPeriodStart));
    // With 125400 ms left this gives 5, and the text below reads "2:05".
    const int second = (left / 1000) % 60;
    // Second 0 is let through on every frame, because a new period can go from 0:00 to another
    // whole minute with the second unchanged. The comparison of texts below then avoids setting
    // the same line again.
    if (second != nClockSecond || second == 0) {
      nClockSecond = second;
      char text[32];
      std::snprintf(text, sizeof text, "%d:%02d", left / 60000, second);
      if (CDDText* clock = As<CDDText>(kHudClockText); clock && std::strcmp(clock->GetText(), text) != 0)
        clock->SetText(text);
      // The frame rate text is refreshed along with the clock, so it changes about once a second
      // while the clock runs.
      if (FrameRate.bEnabled)
        if (CDDText* rate = As<CDDText>(kHudFrameRateText)) rate->SetText(FrameRate.szText);
    }
  }
  // Stands before the test of draw, so the frame rate appears on partial draws too.
  if (FrameRate.bEnabled) DrawSlot(kHudFrameRateText);
  if (!draw) return;
  // The border first: the clock lies on it.
  DrawSlot(kHudPeriodBorder);
  DrawSlot(kHudClockText);
}

void CSurfaceHud::UpdatePeriodLight() {
  CDDSurface* light = At(kHudPeriodLight);
  if (!light || !pSceneman) return;
  const int period = std::clamp<int>(pSceneman->Timing.nPeriod, 1, 3);
  // The period is clamped to 1 .. 3, so the -1 set by Layout matches none and forces a new
  // placing.
  if (period != nPeriodShown) {
    nPeriodShown = period;
    const POINT border = At(kHudPeriodBorder) ? At(kHudPeriodBorder)->GetPosition() : POINT{0, 0};
    // The lamps are 19 pixels apart: period 2 puts the light 38 pixels right of the border's left
    // edge.
    light->SetPosition(border.x + 19 * period, border.y + 40);
  }
  light->Draw();
}

// The one-frame panels stay up only while something asks for them every frame.
void CSurfaceHud::HideUnrequested() {
  if (!bShotCameraShown) ShowSlot(kHudShotCamera, 0);
  if (!bShotPowerShown) ShowSlot(kHudShotPower, 0);
  // Requests are used up here. Draw reaches this only on a full frame, so a partial draw leaves
  // them standing.
  bShotCameraShown = bShotPowerShown = bMarkerShown = 0;
}

void CSurfaceHud::UpdateRadar(int controlled) {
  auto* radar = static_cast<CRadarSurface*>(At(kHudRadar));
  if (!radar) return;
  // The scale depends on the arena bowl, so it is set again only when a team or the arena changes.
  if (pSceneman && (pSceneman->nHomeIndex != nHomeSeen || pSceneman->nAwayIndex != nAwaySeen ||
                    pSceneman->nArenaIndex != nArenaSeen)) {
    nHomeSeen = pSceneman->nHomeIndex;
    nAwaySeen = pSceneman->nAwayIndex;
    nArenaSeen = pSceneman->nArenaIndex;
    const CEllipsoidSurface& bowl = ArenaBowl();
    radar->SetScale(bowl.fA, bowl.fB);
  }
  float heading = 0.0f;
  if (CSurfaceMotion* camera = Motion(Sceneman::kMainCamera))
    heading = std::atan2(camera->vFacing.x, camera->vFacing.y);
  radar->BeginMarks(heading);
  // Marks are offsets from this object, so without it the radar is drawn with none. Ids 4 and 5
  // may be the centre but get no dots themselves.
  if (CSurfaceMotion* centre = controlled >= 0 && controlled < 6 ? Motion(controlled) : nullptr) {
    const float cx = centre->vPosition.x, cy = centre->vPosition.y;
    for (int id = 0; id < 4; ++id) {
      CSurfaceMotion* motion = id == controlled ? nullptr : Motion(id);
      if (motion) radar->Mark(motion->vPosition.x - cx, motion->vPosition.y - cy, kRadarDromer[id]);
    }
    // A Rok held by the centre object would lie on the centre point, so a goal triangle takes its
    // place: direction 1 for odd ids, -1 for even ones.
    if (RokHolder() == controlled) {
      radar->GoalTriangle(controlled % 2 ? 1.0f : -1.0f, kRadarTriangle);
    } else if (CSurfaceMotion* rok = Motion(kRokId)) {
      radar->Mark(rok->vPosition.x - cx, rok->vPosition.y - cy, kRadarRok, kRadarLine);
    }
  }
  radar->Draw();
  DrawSlot(kHudRadarFrame);
}

void CSurfaceHud::UpdateDamageBars(int controlled) {
  // Colours depend only on who is controlled, so they are set again only when that changes; the
  // values are set every frame.
  const bool refresh = controlled != nControlledSeen;
  nControlledSeen = controlled;
  for (int b = 0; b < 4; ++b) {
    auto* bar = As<CDDDamageBar>(kDamageSlots[b]);
    const int id = kDamageDromers[b];
    if (!bar || !Model(id)) continue;
    if (refresh) {
      bar->SetForeColorRGB(id == controlled ? kYellow : id < 2 ? kDarkRed : kRed);
      bar->Invalidate();
    }
    // Adding a half before the cut rounds to the nearest whole: 41.6 shows as 42.
    bar->SetValue(static_cast<int>(Damage(id) + 0.5f));
  }
}

void CSurfaceHud::UpdateMultiplier() {
  CDDText* text = As<CDDText>(kHudMultiplierText);
  // dynamic_cast passes a null model through as null, so a missing Rok counts as multiplier 0.
  const auto* rok = dynamic_cast<const CRok*>(Model(kRokId));
  const int multiplier = rok ? rok->nMultiplier : 0;
  if (!text || multiplier == 0) {
    nMultiplierShown = multiplier;
    return;
  }
  if (multiplier != nMultiplierShown) {
    nMultiplierShown = multiplier;
    char line[16];
    // The sign is dropped from the text only: -2 reads "x2", while PlaceHudMultiplier still gets
    // -2.
    std::snprintf(line, sizeof line, "x%d", std::abs(multiplier));
    SetTextLine(kHudMultiplierText, line, -1);
    PlaceHudMultiplier(multiplier);
  }
  text->Draw();
}

void CSurfaceHud::UpdateRosters() {
  HudRosterLine lines[2][5];
  HudRosterLines(lines);
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 5; ++i) {
      CDDText* text = As<CDDText>(kRosterSlots[s][i]);
      if (!text) continue;
      // Only a line whose text or colour differs is handed to its element, but each one present is
      // drawn every frame.
      if (RosterShown[s][i].Text != lines[s][i].Text || RosterShown[s][i].Colour != lines[s][i].Colour) {
        RosterShown[s][i] = lines[s][i];
        SetTextLine(kRosterSlots[s][i], lines[s][i].Text.c_str(), lines[s][i].Colour);
      }
      text->Draw();
    }
}

void CSurfaceHud::Draw(int full) {
  UpdateClock(full != 0);
  if (!full) return;
  const int controlled = pSceneman ? pSceneman->nControlledId : kNoObject;
  UpdatePeriodLight();
  // Must come before the shot power bar is drawn, since it hides the bar when nobody asked for it.
  HideUnrequested();
  DrawSlot(kHudShotPower);  // drawn only while it was asked for
  if (pInfoBarList) pInfoBarList->Update();
  if (bMessageShown) {
    DrawSlot(kHudMessageBorder);
    DrawSlot(kHudMessageText);
  }
  UpdateRadar(controlled);
  // The logo borders before what lies on them: logos, scores and damage bars.
  DrawSlot(kHudHomeLogoBorder);
  DrawSlot(kHudAwayLogoBorder);
  DrawSlot(kHudHomeLogos);
  DrawSlot(kHudAwayLogos);
  for (int side = 0; side < 2; ++side) {
    const HudSurfaceSlot slot = side == 0 ? kHudHomeScoreText : kHudAwayScoreText;
    if (abScoreTextChanged[side]) {
      // The flag is cleared even when the slot is empty; side 0 is home and takes the blue text.
      abScoreTextChanged[side] = 0;
      if (CDDText* text = As<CDDText>(slot)) text->SetText(side == 0 ? BlueScoreText : RedScoreText);
    }
    DrawSlot(slot);
  }
  if (auto* speed = As<CDDBarGauge>(kHudSpeedBar); speed && controlled >= 0 && controlled < 6) {
    CModel* dromer = Model(controlled);
    CRatings* ratings = dromer ? dromer->GetRatings() : nullptr;
    const float burst = ratings ? ratings->fReserve : 0.0f;
    // The reserve is scaled to the bar's width in pixels: width 120 and reserve 0.5 give 60. No
    // ratings gives 0.
    speed->SetValue(static_cast<int>(static_cast<float>(speed->GetSize().cx) * burst));
  }
  UpdateDamageBars(controlled);
  if (PeersPresent) DrawSlot(kHudNetworkIcon);
  UpdateMultiplier();
  if (LeavePromptUp()) {
    DrawSlot(kHudLeavePrompt1);
    DrawSlot(kHudLeavePrompt2);
  }
  UpdateRosters();
}
