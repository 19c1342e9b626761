// Track.cpp: the tracking camera: a spring to a point behind the tracked model, the goal follow that
// keeps it on the model's line, and the swing of its facing after a change of tracked model.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/GameApp.h"
#include "processes/CameraTrackParts.h"
#include "processes/CameraTracks.h"
#include "world/Camera.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

using namespace camtrack;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kMaxStepPerSecond = 50.0f;
constexpr float kSmartCamLimit = 2.5f;
constexpr float kOnLine = 2.0f;  // the goal follow's reach of the model's line
constexpr int kSwingSlices = 6;

// Frames of a countdown, kept within what the counter holds.
std::int16_t Frames(float f) { return static_cast<std::int16_t>(std::clamp(f, 0.0f, 32767.0f)); }

void Limit(Vec3& v, float length) {
  const float l = Vec3Length(v);
  if (l > length) v = v * (length / l);
}

// 0..2 pi, counted from +x toward +y, of a horizontal unit vector.
float CompassAngle(const Vec3& v) {
  const float a = std::acos(std::clamp(v.x, -1.0f, 1.0f));
  return v.y < 0.0f ? 2.0f * kPi - a : a;
}

// The horizontal distance from c to the line through t and g.
float DistanceToLine(const Vec3& c, const Vec3& t, const Vec3& g) {
  const float dx = g.x - t.x;
  if (std::fabs(dx) < 1e-6f) return std::fabs(c.x - g.x);
  const float m = (g.y - t.y) / dx;
  return std::fabs(m * (c.x - t.x) - (c.y - t.y)) / std::sqrt(m * m + 1.0f);
}

}  // namespace

void CTrack::Init(CModel* owner, Behavior*) {
  nCountdown = 0;
  if (!BindCamera(owner, kType)) return;
  if (CModel* tracked = pCamera->GetModelToTrack()) tracked->nFlags |= CModel::kAlwaysDrawn;
}

void CTrack::ClearFields() {
  CCameraProcess::ClearFields();
  nCountdown = 0;
  bSwingStarted = bReacquire = 0;
  vSavedFacing = {0.0f, 0.0f, 0.0f};
}

void CTrack::Process(int pass) {
  if (Bound()) Step();
  RunNext(pass);
}

void CTrack::Step() {
  const MotionTiming timing = CurrentMotionTiming();
  const float S = timing.fFrameTime, F = timing.fFrameRate;
  const float maxStep = kMaxStepPerSecond * S;
  Vec3& C = *pvPosition;
  Vec3& V = *pvVelocity;
  Vec3& A = *pvForce;
  Vec3& Fc = *pvFacing;
  const float R = pCamera->BungeeLength;

  CModel* T = pCamera->GetModelToTrack();
  if (!T) {
    ReportError(&GameApp, "CTrack::Process(): Null pointer for model to track\n");
    return;
  }
  CModel* previous = pCamera->GetWatchedModel2();
  if (previous != T) {
    // A first model swings for longer than a change of model.
    nCountdown = previous ? Frames(std::max(0.75f * F, 10.0f)) : Frames(1.5f * F);
    bSwingStarted = 0;
    bReacquire = 1;
  }
  pCamera->SetWatchedModel2(T);

  const bool dromer = IsDromerId(T->GetID());
  const int kind = BehaviorKind(T);
  Vec3 t;
  if (!dromer) {
    t = MotionPosition(T);
    // The camera stays on a free Rok only while it flies toward a target; from the next frame on it
    // follows the controlled dromer.
    if (CarrierOf(T) >= 0 || kind != kFlyToward) {
      pCamera->SetModelToTrack(pSceneman ? SceneModel(pSceneman->nControlledId) : nullptr);
      pCamera->SetWatchedModel(nullptr);
    }
  } else {
    t = ComponentPosition(T, 0);
  }

  const Vec3 u = t - C;
  const Vec3 u1 = Unit(u + Vec3{0.0f, 0.0f, LookHeight});
  Vec3 u2 = u + Vec3{0.0f, 0.0f, TrackingHeight};
  float k = 1.5f * (Vec3Length(u2) - R);
  if (!(k > 0.0f)) k *= 2.0f;  // closer than the bungee: it pushes back twice as hard
  Vec3Normalize(u2);
  A = u2 * k;

  const CSurfaceMotion* tm = T->GetMotion();
  Vec3 d = tm ? tm->vFacing : Vec3{0.0f, 0.0f, 0.0f};
  const float azimuth = tm ? tm->fAzimuth : 0.0f;
  if (std::fabs(azimuth) > 0.1f) {
    const float c = std::cos(azimuth), s = std::sin(azimuth);
    d = {d.x * c - d.y * s, d.x * s + d.y * c, d.z};
  }

  if (kind == kRailSlide || kind == kFly || nCountdown != 0) {
    // The simple follow.
    V = V * 0.4f + A;
    Limit(V, maxStep);
    C = C + V;
    PullOntoCameraBowl(C);
    if (nCountdown != 0) {
      bReacquire = 1;
      --nCountdown;
    }
  } else {
    // The goal follow: toward the point R behind the model along its facing.
    Vec3 G = t - d * R;
    PullOntoCameraBowl(G);
    const Vec3 e = G - C;
    if (SmartCam) {
      V = V * 0.4f + A;
      Limit(V, maxStep);
      V = V + e * SolarWindFactor;
      Limit(V, kSmartCamLimit * maxStep);
    } else {
      V = V * 0.4f + A + e * SolarWindFactor;
      Limit(V, maxStep);
    }
    C = C + V;
    if (dromer && T->GetPlanSetMarker() != 0) bReacquire = 1;
    const float D = DistanceToLine(C, t, G);
    if (D <= kOnLine) {
      bReacquire = 0;
    } else if (!bReacquire) {
      C = C + (G - C) * 0.5f;
      // Where the goal point will be once the model has moved on.
      const Vec3 G2 = t + (tm ? tm->vFacing * tm->fSpeed : Vec3{0.0f, 0.0f, 0.0f}) - d * R;
      V = V + (G2 - C) * 0.25f;
    }
    // The eye, raised by its offset, kept MinHeight inside the bowl along the model's normal.
    const Vec3 o = *pCamera->pEyeOffset;
    Vec3 side = {0.0f, 0.0f, 0.0f}, forward = {0.0f, 0.0f, 0.0f};
    float up = 1.0f;
    if (o.x != 0.0f || o.y != 0.0f || o.z != 0.0f) {
      side = Vec3{Fc.y, -Fc.x, 0.0f} * o.x;
      forward = Fc * o.y;
      up = o.z;
    }
    const Vec3 E = C + side + forward + Vec3{0.0f, 0.0f, up};
    const Vec3 N = (tm ? tm->vNormal : Vec3{0.0f, 0.0f, 0.0f}) * MinHeight;
    Vec3 E1 = E;
    Vec3 hit;
    if (CameraBowl().IntersectRay(N, E, hit) == 1) E1 = hit;  // the line misses: the eye stays
    C = t - Unit(t - (E1 + N)) * R;
  }

  CModel* W = pCamera->GetWatchedModel();
  if (W) {
    if (W->GetID() == kRokId) {
      if (CModel* carrier = SceneModel(CarrierOf(W))) W = carrier;
    }
    Fc = Unit(Unit(MotionPosition(W) - C) + u2);
  } else if (nCountdown == 0) {
    Fc = u1;
  } else {
    // The swing toward the new model: a slice of the horizontal angle left each frame, the short way
    // round, so that the facing reaches the look direction as the countdown runs out.
    if (bSwingStarted) Fc = vSavedFacing;
    const Vec3 a = Unit({Fc.x, Fc.y, 0.0f});
    const Vec3 b = Unit({u1.x, u1.y, 0.0f});
    const float n = static_cast<float>(std::min<int>(nCountdown, kSwingSlices));
    const float step = std::acos(std::clamp(Vec3Dot(a, b), -1.0f, 1.0f)) / n;
    const float from = CompassAngle(a);
    float turn = CompassAngle(b) - from;
    if (turn > kPi)
      turn -= 2.0f * kPi;
    else if (turn < -kPi)
      turn += 2.0f * kPi;
    const float angle = turn < 0.0f ? from - step : from + step;
    bSwingStarted = 1;
    const Vec3 a2 = Unit(Fc);
    Vec3 f = Unit({std::cos(angle), std::sin(angle), 0.0f});
    f.z = a2.z + (u1.z - a2.z) / n;
    Fc = Unit(f);
    vSavedFacing = Fc;
  }
  pCamera->UpdateBuffers();
}
