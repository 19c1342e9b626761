// TrackTraj.cpp: the trajectory camera: along a rail beside the arena, on the wave path, or held,
// looking at the watched model.
#include <cmath>
#include <numbers>

#include "core/GameApp.h"
#include "processes/CameraTrackParts.h"
#include "processes/CameraTracks.h"
#include "processes/TrackCurve.h"
#include "world/Camera.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

using namespace camtrack;

namespace {

constexpr float kRailOutset = 80.0f;  // the side rail lies this far beyond the bowl's ends
constexpr float kMaxSpread = 190.0f;
constexpr float kClearance = 4.0f;
constexpr float kWaveLimit = 9000.0f, kHoldLimit = 10000.0f;
const Vec3 kWaveGoal = {104.0f, 0.0f, 0.0f};

}  // namespace

CTrackTraj::CTrackTraj() : pCurve(new CTrackCurve) {}

CTrackTraj::~CTrackTraj() { delete pCurve; }

void CTrackTraj::Init(CModel* owner, Behavior*) {
  if (!BindCamera(owner, kType)) return;
  vPoint = *pvPosition;
  if (CModel* tracked = pCamera->GetModelToTrack()) tracked->nFlags |= CModel::kAlwaysDrawn;
}

void CTrackTraj::ClearFields() {
  CCameraProcess::ClearFields();
  vPoint = {0.0f, 0.0f, 0.0f};
  nMode = kRail;
  fPosition = 0.0f;  // the curve stays with the process
}

void CTrackTraj::SetEllipse() {
  const CEllipsoidSurface& bowl = ArenaBowl();
  pCurve->SetEllipse(bowl.fA, bowl.fB + kRailOutset);
  nMode = kRail;
  fPosition = 0.0f;
}

void CTrackTraj::SetInsetEllipse(float a, float b) {
  if (a > 0.0f) {
    pCurve->SetEllipse(a, b);
    nMode = kRail;
    fPosition = 0.0f;
  } else {
    const CEllipsoidSurface& bowl = ArenaBowl();
    pCurve->SetEllipse2(bowl.fA - b, bowl.fB - b);
    nMode = kHeld;
  }
}

void CTrackTraj::SetWave() {
  const float L = ArenaBowl().fA;
  pCurve->SetWave(-0.5f * L, std::numbers::pi_v<float> / L, -0.4f * L, 0.31415928f);
  nMode = kWave;
  fPosition = 0.0f;
}

// Kept as designed: the plans' word is read unsigned, so -1 becomes 4294967296, past the hold limit.
void CTrackTraj::SetPosition(std::int32_t n) { fPosition = static_cast<float>(static_cast<std::uint32_t>(n)); }

void CTrackTraj::Process(int pass) {
  if (Bound()) Step();
  RunNext(pass);
}

void CTrackTraj::Step() {
  Vec3& C = *pvPosition;
  Vec3& V = *pvVelocity;
  Vec3& Fc = *pvFacing;
  Vec3& o = *pCamera->pEyeOffset;

  CModel* T = pCamera->GetModelToTrack();
  if (!T) {
    T = pSceneman ? SceneModel(pSceneman->nControlledId) : nullptr;
    if (!T) {
      ReportError(&GameApp, "CTrackTraj::Process(): Null pointer for view owner\n");
      return;
    }
    pCamera->SetModelToTrack(T);
  }
  const Vec3 t = MotionPosition(T);
  CModel* W = pCamera->GetWatchedModel();
  if (!W) {
    ReportError(&GameApp, "CTrackTraj::Process(): Null pointer for model to watch\n");
    return;
  }
  const Vec3 w = MotionPosition(W);

  if (nMode == kRail) {
    pCurve->Advance(vPoint, t);
    const Vec3 dv = w - t;
    const Vec3 m = t + dv * 0.5f;
    const Vec3 g = m - C;
    const Vec3 e = vPoint - C;
    const float r = std::fmin(1.2f * Vec3Length(Vec3Cross(Fc, dv)), kMaxSpread);
    const float L1 = ArenaBowl().fA;
    // A pull toward the point L1 below the centre, a spring r from the middle of the two models and a
    // pull toward the point on the rail.
    V = V * 0.4f - (C + Vec3{0.0f, 0.0f, L1}) * 0.5f + Unit(g) * (0.6f * (Vec3Length(g) - r)) +
        Unit(e) * (0.8f * Vec3Length(e));
    C = C + V;
    // Never less than the clearance above the arena's surface.
    const float h = ArenaBowl().HeightAt(C.x, C.y);
    if (C.z < h + kClearance) C.z = h + kClearance;
    Fc = Unit(w - C);
    C.z += o.y;
  } else if (nMode == kWave) {
    if (fPosition < kWaveLimit) {
      C = C + ((t + w) * 0.5f - C) * 0.2f;
      V = V * 0.4f + (kWaveGoal - C) * 0.1f;
      C = C + V;
      Fc = Unit(w - C);
    } else if (fPosition <= kHoldLimit) {
      Fc = Unit(w - C);
    } else {
      // A one-time nudge by the eye offsets, which are used up by it.
      for (std::size_t i = 0; i < 3; ++i) {
        if (o[i] == 0.0f) continue;
        C[i] += 2.0f * o[i];
        o[i] = 0.0f;
      }
      if (WatchRok) Fc = Unit(w - C);
    }
  }
  // Held, or a mode of no meaning: the camera stays.
  pCamera->UpdateBuffers();
}
