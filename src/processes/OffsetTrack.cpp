// OffsetTrack.cpp: the head camera: its eye at the tracked dromer's head looking ahead of it, and the
// reticle that the driving keys move in the shot-camera window.
#include <algorithm>

#include "graphics/Hud.h"
#include "processes/CameraTrackParts.h"
#include "processes/CameraTracks.h"
#include "world/Camera.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

using namespace camtrack;

namespace {

constexpr float kAhead = 150.0f, kAboveHead = 10.0f, kLookShort = 20.0f;
constexpr float kFarHeight = -10.0f, kFarDistance = 100.0f;
constexpr float kLookRaise = 4.0f;

// The reticle inside the HUD's shot-camera window, at ReticlePos of the room beside it; nothing
// without a HUD.
void PlaceReticle(const Camera& camera) {
  if (!pHud) return;
  int windowW = 0, windowH = 0, reticleW = 0, reticleH = 0;
  pHud->GetShotCameraSize(&windowW, &windowH);
  pHud->GetReticleSize(&reticleW, &reticleH);
  // The room is what the reticle's top left corner can move in: a window 200 wide and a reticle 20
  // wide leave 180, and a position of 0.5 puts the corner at 90, which centres it. A reticle
  // larger than the window stays at 0.
  const int freeW = std::max(windowW - reticleW, 0), freeH = std::max(windowH - reticleH, 0);
  pHud->SetReticlePos(static_cast<int>(static_cast<float>(freeW) * camera.ReticlePos[0]),
                      static_cast<int>(static_cast<float>(freeH) * camera.ReticlePos[1]));
}

}  // namespace

void COffsetTrack::Init(CModel* owner, Behavior*) {
  if (!BindCamera(owner, kType)) return;
  pCamera->ReticlePos[0] = pCamera->ReticlePos[1] = 0.5f;
  PlaceReticle(*pCamera);
  pCamera->SetModelToTrack(SceneModel(0));
  // One entry in each ring leaves no room for earlier eyes or facings.
  pCamera->ResizePositionBuffer(1);
  pCamera->ResizeFacingBuffer(1);
}

void COffsetTrack::Process(int pass) {
  if (Bound()) Step();
  RunNext(pass);
}

void COffsetTrack::Step() {
  CModel* T = pCamera->GetModelToTrack();
  // With nothing to track, the eye, the rings and the reticle stay as they are.
  if (!T) return;
  Vec3& C = *pvPosition;
  Vec3& Fc = *pvFacing;
  C = ComponentPosition(T, kHeadComponent);
  const Vec3 facing = MotionFacing(T);
  if (CModel* W = pCamera->GetWatchedModel()) {
    Vec3 w;
    if (W->GetID() <= kRokId) {
      // For ids up to kRokId the eye runs out ahead of the head along the dromer's own facing,
      // wherever the watched model is; that model only sets the look target.
      const Vec3 f = Unit(facing);
      C = C + f * kAhead;
      C.z += kAboveHead;
      w = MotionPosition(W) - f * kLookShort;
    } else {
      // This height only sets the slope of the line to the watched model; the eye then goes to
      // exactly 100 from the model on that line. With the head above (0, 0) and the model at (300,
      // 0, -10), the eye lands at (200, 0, -10).
      C.z = kFarHeight;
      w = MotionPosition(W);
      C = w - Unit(w - C) * kFarDistance;
    }
    Fc = Unit(w - C + Vec3{0.0f, 0.0f, kLookRaise});
  } else {
    Fc = facing;
  }
  pCamera->UpdateBuffers();
  if (pCamera->ViewMode != 0) MoveReticle();
}

void COffsetTrack::MoveReticle() {
  // The step is a share of the room, so speed does not depend on the window's size. A shot power
  // of 6 leaves it unchanged and 10 makes it 1.4 times as large; without a carrier or ratings it
  // is not scaled.
  float step = CurrentMotionTiming().fFrameTime;
  // A carrier with a strong shot moves the reticle faster.
  if (CModel* carrier = SceneModel(RokCarrier()))
    if (const CRatings* ratings = carrier->GetRatings()) step *= (ratings->Get(id_RAT_ShotPower) - 6.0f) * 0.1f + 1.0f;
  CModel* driver = pSceneman ? pSceneman->apHumanDromers[0] : nullptr;
  const CSurfaceMotion* m = driver ? driver->GetMotion() : nullptr;
  const std::uint16_t keys = m ? m->nKeys : 0;
  float* pos = pCamera->ReticlePos;
  const bool right = keys & CSurfaceMotion::kRotateRight, left = keys & CSurfaceMotion::kRotateLeft;
  if (right) pos[0] += step;
  if (left) pos[0] -= step;
  // Either turn key blocks vertical movement, so the reticle never moves diagonally; both together
  // cancel out and hold it still.
  if (!right && !left) {
    if (keys & CSurfaceMotion::kForward) pos[1] -= step;
    if (keys & CSurfaceMotion::kStop) pos[1] += step;
  }
  pos[0] = std::clamp(pos[0], 0.0f, 1.0f);
  pos[1] = std::clamp(pos[1], 0.0f, 1.0f);
  PlaceReticle(*pCamera);
}
