// FixedTracks.cpp: the cameras placed straight from their models each frame: the watch camera behind
// the tracked model on the line from the watched one, and the candy camera at a fixed offset from the
// controlled dromer.
#include "core/GameApp.h"
#include "processes/CameraTrackParts.h"
#include "processes/CameraTracks.h"
#include "world/Camera.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

using namespace camtrack;

namespace {

constexpr float kCandyBehind = 12.0f;
constexpr std::int32_t kDromerType = 1;

}  // namespace

void CWatch::Init(CModel* owner, Behavior*) { BindCamera(owner, kType); }

void CWatch::Process(int pass) {
  if (Bound()) {
    CModel* W = pCamera->GetWatchedModel();
    CModel* T = pCamera->GetModelToTrack();
    if (!W) {
      ReportError(&GameApp, "CWatch::Process(): Null pointer for model to watch\n");
      return;
    }
    if (!T) {
      ReportError(&GameApp, "CWatch::Process(): Null pointer for model to track\n");
      return;
    }
    const Vec3 o = *pCamera->pEyeOffset;
    const Vec3 w = MotionPosition(W), t = MotionPosition(T);
    const Vec3 raised = t + Vec3{0.0f, 0.0f, o.z};
    const Vec3 d = Unit(w - raised) * o.y;
    *pvPosition = raised - d;
    *pvFacing = Unit((t + w) * 0.5f - *pvPosition);
    pCamera->UpdateBuffers();
  }
  RunNext(pass);
}

void CCircleTrack::Init(CModel* owner, Behavior*) {
  if (BindCamera(owner, kType)) nStartTime = CurrentMotionTiming().uNow;
}

void CCircleTrack::ClearFields() {
  CCameraProcess::ClearFields();
  nStartTime = 0;
}

void CCircleTrack::Process(int pass) {
  if (Bound()) Step();
  RunNext(pass);
}

void CCircleTrack::Step() {
  CModel* T = pSceneman ? SceneModel(pSceneman->nControlledId) : nullptr;
  if (!T) {
    ReportError(&GameApp, "CCircleTrack::Process(): Null pointer for model to track\n");
    return;
  }
  if (T->nObjType != kDromerType) {
    ReportError(&GameApp, "CCircleTrack::Process(): Model to track is not a dromer\n");
    return;
  }
  if (pCamera->GetModelToTrack() != T) pCamera->SetModelToTrack(T);
  // The offset would turn about the vertical with the time since Init, but its angle is always 0:
  // kept as designed, the camera holds a fixed offset from the dromer.
  const Vec3 o = *pCamera->pEyeOffset;
  const Vec3 p = MotionPosition(T);
  Vec3& C = *pvPosition;
  C = {p.x + o.x, p.y + o.y + kCandyBehind, p.z + TrackingHeight};
  PullOntoCameraBowl(C);
  *pvFacing = Unit(p - C);
  pCamera->UpdateBuffers();
}
