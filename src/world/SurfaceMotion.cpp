// SurfaceMotion.cpp: the motion record: set-up, the rescale to the frame time, the per-frame step,
// the placements on the surface, free flight and the bounce, keyboard skating and network following.
#include "world/SurfaceMotion.h"

#include <algorithm>
#include <cmath>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "core/GameApp.h"
#include "graphics/ModComp.h"
#include "input/PhysicsTuning.h"
#include "processes/Process.h"
#include "world/Camera.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

namespace {

// Moves one model over a surface, through the air or after network values. Speeds are kept per
// frame, so Update first rescales them to the present frame time and then runs the agenda and the
// plan. On the surface, Steer gathers pushes in vForce, and InitOnSurfaceC turns vVelocity into a
// new position, normal and facing and clears the forces; FollowPoint works out its own pull and
// ends in the same step. FlyStep and SlideOnSurface work on vVelocity directly, for flight and
// bounce.
constexpr float kNominalFrameTime = 1.0f / 18.0f;
constexpr float kDegrees = 0.0174532925f;
constexpr float kMoving = 0.001f;
constexpr int kDromerType = 1;
constexpr int kRootComponent = 0;
constexpr int kBungeeComponent = 9;
constexpr std::int16_t kTrackTrajectoryKind = 10;

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Mul(const Vec3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }

// Multiplied by 0.15 while its magnitude is above the limit, else cleared.
float Decay(float push, float limit) { return std::fabs(push) > limit ? push * 0.15f : 0.0f; }

bool IsDromer(const CModel* model) { return model && model->nObjType == kDromerType; }

}  // namespace

MotionTiming CurrentMotionTiming() {
  MotionTiming t{kNominalFrameTime, kNominalFrameTime, 1.0f / kNominalFrameTime, 0, 0};
  if (!pSceneman) return t;
  const SceneTiming& s = pSceneman->Timing;
  // A scene whose timing was never set up counts at the nominal rate rather than dividing by zero.
  if (s.fFrameTime > 0.0f) {
    t.fFrameTime = s.fFrameTime;
    t.fFrameRate = 1.0f / s.fFrameTime;
  }
  if (s.fPrevFrameTime > 0.0f) t.fPrevFrameTime = s.fPrevFrameTime;
  t.uNow = s.uNow;
  t.uPrevNow = s.uPrevNow;
  return t;
}

void CSurfaceMotion::InitFromDef(CModel* owner, CObjectDef* def) {
  const MotionTiming t = CurrentMotionTiming();
  const float S = t.fFrameTime;
  pOwner = owner;
  vPosition = def ? Vec3{def->vPos[0], def->vPos[1], def->vPos[2]} : Vec3{0.0f, 0.0f, 0.0f};
  vPrevPosition = vPosition;
  fSpeed = 0.0f;
  pSurface = &ArenaBowl();
  fFriction = def ? def->fFric : 0.0f;
  fElasticity = def ? def->fElas : 0.0f;
  fAccel = 0.0f;
  fSpeedParam = def ? def->fSpeed : 0.0f;
  fAccelParam = def ? def->fAccel : 0.0f;
  // Per-second settings become per-frame ones: speeds take S, accelerations S squared. At 1/18 s a
  // speed setting of 36 gives 2 per frame.
  fTopSpeed = S * fSpeedParam;
  fSpeedFactor = 1.0f;
  fGravity = kGravity;
  fAccelStep = S * S * fAccelParam;
  fGravityStep = pSceneman && pSceneman->Timing.fGravityStep > 0.0f ? pSceneman->Timing.fGravityStep
                                                                     : kGravity * S * S;
  float azimuth = def ? def->fAzim : 0.0f;
  if (azimuth < 0.0f) {
    azimuth += 360.0f;
    if (def) def->fAzim = azimuth;  // the definition keeps the corrected value
  }
  const float a = azimuth * kDegrees;
  // The minus sign makes azimuth run clockwise seen from above: 90 degrees faces (0, -1, 0).
  vFacing = {std::cos(a), -std::sin(a), 0.0f};
  fAzimuth = a;
}

void CSurfaceMotion::ScaleToFrameTime() {
  const MotionTiming t = CurrentMotionTiming();
  const float S = t.fFrameTime;
  // Keeps motion per second the same when the frame time changes. From 0.05 s to 0.1 s r is 2: a
  // speed of 0.5 per frame becomes 1 and fAccel grows fourfold. The limits are rebuilt from their
  // per-second settings instead, so they gather no rounding.
  const float r = S / t.fPrevFrameTime;
  fSpeed *= r;
  vVelocity = Mul(vVelocity, r);
  fAccel *= r * r;
  fGravityStep = S * S * fGravity;
  fTopSpeed = S * fSpeedParam;
  fAccelStep = S * S * fAccelParam;
}

void CSurfaceMotion::Update() {
  // Runs first so that the passes below meet values for the present frame time; a record without
  // an owner is rescaled too.
  ScaleToFrameTime();
  if (!pOwner) return;
  switch (pOwner->GetControlMode()) {
    case CModel::kLocal:
    case CModel::kInitial:
      if (pAgenda) pAgenda->Process(0);
      break;
    case CModel::kRemote:
      pOwner->DrainNetInput();  // the newest network values first, for the remote pass to follow
      if (pAgenda) pAgenda->ProcessRemote(0);
      break;
    default:
      break;  // no pass
  }
  // The plan ticks after the agenda pass, in every control mode, including those with no pass.
  if (CPlanInstance* plan = pOwner->GetCurrentPlan()) plan->Tick();
  if (IsDromer(pOwner) && pOwner->GetRatings()) pOwner->GetRatings()->UpdateEnergy();
}

void CSurfaceMotion::Reset() {
  const float S = CurrentMotionTiming().fFrameTime;
  fSpeed = 0.0f;
  fAccel = 0.0f;
  fTopSpeed = S * fSpeedParam;
  fAccelStep = S * S * fAccelParam;
}

int CSurfaceMotion::Halt() {
  Reset();
  // The main camera keeps its facing and drift.
  if (!pOwner || pOwner->GetID() != Sceneman::kMainCamera) {
    vFacing = {0.0f, 1.0f, 0.0f};
    vVelocity = {0.0f, 0.0f, 0.0f};
  }
  vForce = {0.0f, 0.0f, 0.0f};
  fThrust = fTurn = fLift = 0.0f;
  return 0;
}

void CSurfaceMotion::InitFlight() {
  Reset();
  vVelocity = {0.0f, 0.0f, 0.0f};
  vFacing = {0.707f, 0.0f, 0.707f};
  vForce = {0.0f, 0.0f, 0.0f};
  fThrust = fTurn = fLift = 0.0f;
  fAzimuth = 0.0f;
}

// Height of the plane through the origin with normal vNormal, which is the z that makes (x, y, z)
// tangent to the surface. With normal (0.6, 0, 0.8), heading (1, 0) gets z = -0.75 and later
// normalises to (0.8, 0, -0.6).
float CSurfaceMotion::LiftIntoTangentPlane(float x, float y) const {
  CPlaneSurface tangent(vNormal, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f);  // a zero normal is fatal here
  return tangent.HeightAt(x, y);
}

void CSurfaceMotion::InitOnSurfaceB() {
  if (!pSurface) pSurface = &ArenaBowl();
  Reset();
  const float z = pSurface->HeightAt(vPosition.x, vPosition.y);
  vPosition.z = z;
  vPrevPosition.z = z;
  const Vec3* n = pSurface->NormalAt(vPosition);
  if (!n) {
    ReportError(&GameApp, "BAD SURFACE NORMAL - InitOnSurface B!");
    return;
  }
  vNormal = *n;
  vFacing = {1.0f, 0.0f, LiftIntoTangentPlane(1.0f, 0.0f)};
  vPrevFacing = vFacing;
  if (!Vec3Normalize(vFacing)) {
    ReportError(&GameApp, "Normalizing error: InitOnSurface routine!");
    return;
  }
  // Reset has put fSpeed at 0, so the model starts at rest.
  vVelocity = Mul(vFacing, fSpeed);
  vForce = {0.0f, 0.0f, 0.0f};
  fThrust = fTurn = fLift = 0.0f;
  fAzimuth = 0.0f;
}

void CSurfaceMotion::InitOnSurface(float x, float y, float z, float speed, float azimuthDegrees) {
  if (!pSurface) pSurface = &ArenaBowl();
  fSpeed = speed;
  (void)z;  // replaced by the surface height
  vPosition = {x, y, pSurface->HeightAt(x, y)};
  vPrevPosition = vPosition;
  const Vec3* n = pSurface->NormalAt(vPosition);
  if (!n) {
    ReportError(&GameApp, "BAD SURFACE NORMAL - InitOnSurface A!");
    return;
  }
  vNormal = *n;
  if (azimuthDegrees < 0.0f) azimuthDegrees += 360.0f;
  const float a = azimuthDegrees * kDegrees;
  // The opposite sense of InitFromDef's facing, kept as designed (nothing calls this form).
  const float fx = std::cos(a), fy = std::sin(a);
  vFacing = {fx, fy, LiftIntoTangentPlane(fx, fy)};
  if (!Vec3Normalize(vFacing)) {
    ReportError(&GameApp, "Normalizing error: InitOnSurface routine!");
    return;
  }
  vPrevFacing = vFacing;
  vVelocity = Mul(vFacing, speed);
  vForce = {0.0f, 0.0f, 0.0f};
  fThrust = fTurn = fLift = 0.0f;
  fAzimuth = 0.0f;
}

void CSurfaceMotion::UpdateNormal(const Vec3& point) {
  if (!pSurface) pSurface = &ArenaBowl();
  const Vec3* n = pSurface->NormalAt(point);
  if (!n) {
    ReportError(&GameApp, "BAD SURFACE NORMAL - InitOnSurface B!");
    return;
  }
  // Copied, because the pointer leads into the surface, where the next query may overwrite the
  // value.
  vNormal = *n;
}

// Sets p.z for the caller too, then stands the model on the surface: the transform's columns
// become two tangents and the normal, and the turn by fAzimuth follows.
void CSurfaceMotion::SetFlat(Vec3& p) {
  if (!pSurface) pSurface = &ArenaBowl();
  p.z = pSurface->HeightAt(p.x, p.y);
  vPosition = p;
  CTransform* transform = pOwner ? pOwner->GetTransform() : nullptr;
  if (transform) {
    transform->Reset();
    transform->SetTranslation(0.0f, 0.0f, 0.0f);
    pOwner->UpdateTransforms();
  }
  const Vec3* found = pSurface->NormalAt(p);
  if (!found) {
    ReportError(&GameApp, "BAD SURFACE NORMAL - SetFlat!");
    return;
  }
  const Vec3 n = *found;
  vNormal = n;
  // (1, 0, 0) x n vanishes when n lies along +x, so e then brings in (1, 1, 0) instead.
  const float e = std::fabs(1.0f - n.x) < 0.001f && std::fabs(n.y) < 0.001f && std::fabs(n.z) < 0.001f ? 1.0f : 0.0f;
  Vec3 a = {e * n.z, -n.z, n.y - e * n.x};  // (1, e, 0) x n
  Vec3Normalize(a);
  // a.y is 0 when n.z is 0; the transform then keeps the rotation Reset left.
  if (transform && a.y != 0.0f) {
    // Completes a right-handed set: a normal (0, 0, 1) gives a = (0, -1, 0) and r = (-1, 0, 0).
    Vec3 r = Vec3Cross(a, n);
    Vec3Normalize(r);
    for (int row = 0; row < 3; ++row) {
      transform->At(row, 0) = r[row];
      transform->At(row, 1) = a[row];
      transform->At(row, 2) = n[row];
    }
  }
  vPrevPosition = vPosition;
  vPosition = {p.x, p.y, pSurface->HeightAt(p.x, p.y)};
  if (transform) {
    transform->aZAngle[0] = std::cos(fAzimuth);
    transform->aZAngle[1] = std::sin(fAzimuth);
    transform->RotateZ();
    pOwner->UpdateTransforms();
  }
}

// Free flight for one frame, with the half g that constant gravity needs in the position: v.z = 1
// and g = 0.2 lift the model 0.9 and leave v.z at 0.8. False means too slow to have a direction,
// with vFacing unchanged.
bool CSurfaceMotion::FlyStep() {
  vPrevPosition = vPosition;
  float g = fGravityStep;
  Vec3& v = vVelocity;
  vPosition.x += v.x;
  vPosition.y += v.y;
  vPosition.z += v.z - 0.5f * g;
  if (g < 0.01f) {
    // Gravity switched off by a plan comes back at its fixed value.
    const float S = CurrentMotionTiming().fFrameTime;
    fGravity = kGravity;
    fGravityStep = S * S * kGravity;
    g = fGravityStep;
  }
  v.z -= g;
  fSpeed = Vec3Length(v);
  if (fSpeed <= kMoving) return false;
  vFacing = Mul(v, 1.0f / fSpeed);
  return true;
}

bool CSurfaceMotion::FlyStepScaled(float t) {
  vPrevPosition = vPosition;
  const float g = fGravityStep;
  Vec3& v = vVelocity;
  vPosition.x += v.x * t;
  vPosition.y += v.y * t;
  vPosition.z += (v.z - 0.5f * g) * t;
  v.z -= g * t;
  fSpeed = Vec3Length(v);
  if (fSpeed <= kMoving) return false;
  vFacing = Mul(v, 1.0f / fSpeed);
  return true;
}

// Bounces off the plane of the stored vNormal, which must already belong to the contact point. The
// part of the velocity along the normal is reversed and scaled by e, the rest is scaled by k. With
// n = (0, 0, 1), k = 0.95 and e = 0.76, velocity (1, 0, -1) becomes (0.95, 0, 0.76).
bool CSurfaceMotion::SlideOnSurface() {
  if (!pSurface) pSurface = &ArenaBowl();
  const float k = 1.0f - pSurface->GetFriction() - fFriction;
  const float e = pSurface->GetElasticity() * fElasticity;
  const Vec3& n = vNormal;
  const float w = Vec3Dot(vVelocity, n);
  const Vec3 p = Mul(n, -w);
  vVelocity = Add(Mul(Add(vVelocity, p), k), Mul(p, e));
  fSpeed = Vec3Length(vVelocity);
  if (fSpeed <= kMoving) return false;
  vFacing = Mul(vVelocity, 1.0f / fSpeed);
  return true;
}

void CSurfaceMotion::TurnByKeys() {
  if (!(nKeys & (kRotateLeft | kRotateRight))) return;
  const float angle = (nKeys & kRotateLeft) ? 0.1f : -0.1f;  // both keys: left
  const float c = std::cos(angle), s = std::sin(angle);
  CTransform* transform = pOwner ? pOwner->GetTransform() : nullptr;
  if (transform) {
    transform->aZAngle[0] = c;
    transform->aZAngle[1] = s;
    transform->RotateZ();
  }
  const Vec3 f = vFacing;
  vFacing.x = f.x * c - f.y * s;
  vFacing.y = f.y * c + f.x * s;

  // The main camera hangs behind the bungee point of the driven model. With two driven records the
  // last to run places it, as designed.
  if (!pOwner || !transform || !pSceneman) return;
  auto* camera = dynamic_cast<Camera*>(pSceneman->GetModel(Sceneman::kMainCamera));
  if (!camera || camera == pOwner || !camera->GetMotion()) return;
  // A camera flying a trajectory is not pulled back behind the dromer.
  const CPlanInstance* cameraPlan = camera->GetCurrentPlan();
  if (cameraPlan && cameraPlan->pCurrentBehavior && cameraPlan->pCurrentBehavior->nKind == kTrackTrajectoryKind)
    return;
  if (!pOwner->pComponents || pOwner->GetComponentCount() <= kBungeeComponent) return;
  const CTransform& bungee = pOwner->pComponents[kBungeeComponent].tWorld;
  const Vec3 P = {bungee.At(0, 3), bungee.At(1, 3), bungee.At(2, 3)};
  const Vec3 C = {transform->At(0, 1), transform->At(1, 1), transform->At(2, 1)};
  camera->GetMotion()->vPosition = Sub(P, Mul(C, camera->BungeeLength));
}

void CSurfaceMotion::SkatePropulsion() {
  const MotionTiming t = CurrentMotionTiming();
  const float S = t.fFrameTime;
  const CRatings* ratings = pOwner ? pOwner->GetRatings() : nullptr;
  // At the default 5 the three rating factors come to 1.2 for the push A, 1.0 for the turn
  // increment D and 0.5 for the thrust cap G.
  const float r = ratings ? ratings->GetScaled(id_RAT_Balance) : 5.0f;  // a model without ratings skates as a default one
  const float A = (0.14f * r + 0.5f) * fAccelStep * PhysicsTuning.ForceIncrement;
  const float D = (0.12f * r + 0.4f) * S * S * fSpeed;
  const float G = (0.06f * r + 0.2f) * fAccelStep * PhysicsTuning.MaxAcceleration;

  // Shoot momentum: the push goes on for a second after Shoot is let go.
  if (nKeys & kShoot) {
    fThrust += A;
    bShootHeld = 1;
  } else if (bShootHeld) {
    bShootHeld = 0;
    bShootTail = 1;
    nShootReleaseTime = t.uNow;
  }
  if (bShootTail) {
    if (t.uNow - nShootReleaseTime > kShootTailMs)
      bShootTail = 0;
    else
      fThrust += A;
  }

  if (nKeys == 0) {
    // While nPrevKeys is still set, both pushes are cleared at once, a shoot tail's included.
    // Later frames let them fade: 0.04 goes to 0.006, 0.0009, then 0 when nothing is added.
    if (nPrevKeys != 0) {
      nPrevKeys = 0;
      fThrust = fTurn = 0.0f;
      return;
    }
    fThrust = Decay(fThrust, 0.005f);
    fTurn = Decay(fTurn, 0.005f);
    return;
  }

  if (!(nKeys & (kForward | kStop | kShoot))) fThrust = Decay(fThrust, 0.01f);
  if (!(nKeys & (kRotateLeft | kRotateRight))) fTurn = Decay(fTurn, 0.01f);

  constexpr std::uint16_t kDriving = kForward | kStop | kRotateLeft | kRotateRight;
  if (nKeys & kDriving) {
    if ((nKeys & kDriving) == kForward) {
      // Forward alone pulls the facing back to where it was.
      const float c = Vec3Cross(vFacing, vPrevFacing).z;
      const float q = std::fabs(1.0f - Vec3Dot(vFacing, vPrevFacing));
      if (c < -0.001f)
        fTurn += q * A;
      else if (c > 0.0001f)
        fTurn -= q * A;
    }
    if (nKeys & kForward) fThrust += A;
    const float T = fSpeed * PhysicsTuning.NetStiffness * 0.072f;
    bool sharp = (nKeys & kStop) != 0;
    // T is the least turn push, D its growth per frame, and a fifth of the speed its limit. With
    // fSpeed 1, T 0.02 and D 0.01, holding left from 0 gives -0.03, -0.04 and on to -0.2; with
    // stop held it is -0.09 each frame.
    if (nKeys & kRotateLeft) {
      fTurn = sharp ? -4.0f * T : std::min(fTurn, -T);
      sharp = false;
      fTurn = std::max(fTurn - D, -0.2f * fSpeed);
    }
    if (nKeys & kRotateRight) {
      fTurn = sharp ? 4.0f * T : std::max(fTurn, T);
      fTurn = std::min(fTurn + D, 0.2f * fSpeed);
    }
  }
  if (std::fabs(fThrust) >= G) fThrust = std::copysign(G, fThrust);
}

// s points to the right of the facing, so a negative fTurn steers left. Above a factor of 1 the
// facing itself, scaled by the factor, replaces fThrust. The result is added to vForce, which
// InitOnSurfaceC clears.
void CSurfaceMotion::Steer() {
  Vec3 s = Vec3Cross(vFacing, vNormal);
  Vec3Normalize(s);
  if (fSpeedFactor > 1.000001f)
    vForce = Add(vForce, Mul(Add(vFacing, Mul(s, fTurn)), fSpeedFactor));
  else
    vForce = Add(vForce, Add(Mul(vFacing, fThrust), Mul(s, fTurn)));
}

void CSurfaceMotion::AddSpin(std::uint8_t side, float amount) {
  Vec3 s = Vec3Cross(vFacing, vNormal);
  Vec3Normalize(s);
  vSidePush = side == 0 ? Add(vSidePush, Mul(s, amount)) : Sub(vSidePush, Mul(s, amount));
}

// Pulls the model towards vTarget like a spring: the pull grows with the gap, and the mean over
// four frames smooths it, so a sudden pull acts at a quarter of its strength at first.
void CSurfaceMotion::FollowPoint() {
  const MotionTiming t = CurrentMotionTiming();
  const float S = t.fFrameTime;
  nRing &= 3;
  vToTarget = Sub(vTarget, vPosition);
  const float L = Vec3Length(vToTarget);
  Vec3Normalize(vToTarget);
  if (L > kSnapDistance) vPosition = vTarget;
  fAccelStep = S * S * PhysicsTuning.Bandwidth;
  vRecentPull[nRing] = Mul(vToTarget, fAccelStep * L);
  Vec3 sum = {0.0f, 0.0f, 0.0f};
  for (const Vec3& pull : vRecentPull) sum = Add(sum, pull);
  vForce = Mul(sum, 0.25f);
  fTopSpeed = Vec3Length(vNetVelocity) * S * 1.232f;
  vVelocity = Add(vVelocity, vForce);
  // Needs the new velocity; sets fSpeed for the test below and clears vForce.
  InitOnSurfaceC(0);
  // A standing model stores nothing, so its facing goes on coming from the last velocities it had.
  if (fSpeed > kMoving) vRecentVelocity[nRing] = vVelocity;
  Vec3 facing = {0.0f, 0.0f, 0.0f};
  for (const Vec3& v : vRecentVelocity) facing = Add(facing, v);
  Vec3Normalize(facing);
  vFacing = facing;
  nRing = (nRing + 1) % 4;
}

// Moves by one velocity step, then brings the point back onto the surface along the old normal.
// From (0, 0, -105) in the arena bowl, velocity (63, 0, 0) leads to (63, 0, -105), and the nearer
// meeting of the vertical line is (63, 0, -84).
void CSurfaceMotion::InitOnSurfaceC(int) {
  if (!pSurface) pSurface = &ArenaBowl();
  vPrevPosition = vPosition;
  const Vec3 q = Add(vPosition, vVelocity);
  Vec3 on;
  // A miss (or a meeting that is no point) keeps the old position.
  if (pSurface->IntersectRay(vNormal, q, on) == 1 && Vec3IsFinite(on)) vPosition = on;
  const Vec3* n = pSurface->NormalAt(vPosition);
  if (!n) {
    ReportError(&GameApp, "BAD SURFACE NORMAL - InitOnSurface B!");
    return;
  }
  vNormal = *n;
  fSpeed = Vec3Length(vVelocity);
  if (fSpeed > kMoving) vFacing = Mul(vVelocity, 1.0f / fSpeed);
  vPrevFacing = vFacing;
  vForce = {0.0f, 0.0f, 0.0f};
  vSidePush = {0.0f, 0.0f, 0.0f};
}

// Takes the root component's local x and z offset into vPosition, so that the record travels with
// the root; y stays on the root.
void CSurfaceMotion::ApplyRootMotion() {
  if (!pOwner || !pOwner->pComponents || pOwner->GetComponentCount() <= kRootComponent) return;
  if (!pSurface) pSurface = &ArenaBowl();
  CModComp& root = pOwner->pComponents[kRootComponent];
  Vec3& local = root.tLocal.vTranslation;
  if (root.nFlags & CModComp::kOffsetScalePending) {
    const Vec3& s = root.tLocal.vScale;
    local = {local.x * s.x, local.y * s.y, local.z * s.z};
    root.nFlags = static_cast<std::int16_t>(root.nFlags & ~CModComp::kOffsetScalePending);
  }
  const CTransform& W = root.tWorld;
  const float tx = local.x, ty = local.y, tz = local.z;
  vPosition = Add(vPosition, Vec3{W.At(0, 0) * tx + W.At(0, 2) * tz, W.At(1, 0) * tx + W.At(1, 2) * tz,
                                  W.At(2, 0) * tx + W.At(2, 2) * tz});
  Vec3 on;
  if (pSurface->IntersectRay(vNormal, vPosition, on) == 1 && Vec3IsFinite(on)) vPosition = on;
  // x and z are now part of vPosition; left here, another call would add them again.
  root.tLocal.SetTranslation(0.0f, ty, 0.0f);
}

void CSurfaceMotion::MoveToPoint(const Vec3& point) {
  CTransform* transform = pOwner ? pOwner->GetTransform() : nullptr;
  if (!transform) return;
  Vec3 d = Sub(point, vPosition);
  if (!Vec3Normalize(d)) return;
  const float h = d.x * transform->At(0, 1) + d.y * transform->At(1, 1) + d.z * transform->At(2, 1);
  // Within about 2.6 degrees of the transform's y axis, either way along it, nothing is turned;
  // this also keeps acos inside its domain.
  if (std::fabs(h) > 0.999f) return;
  const float angle = std::acos(h) + 3.14159265f;
  transform->aZAngle[0] = std::cos(angle);
  transform->aZAngle[1] = std::sin(angle);
  transform->RotateZ();
}

namespace {

// Tests each component, not the length; NaN and infinity fail.
bool Within(const Vec3& v, float limit) {
  return Vec3IsFinite(v) && std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
}

}  // namespace

bool CSurfaceMotion::NetValuesValid() const {
  return Within(vNetPosition, kNetPositionLimit) && Within(vNetVelocity, kNetVelocityLimit);
}

// Both values are checked before anything is written, so refused input leaves the last accepted
// values, their time and bNetFresh untouched.
bool CSurfaceMotion::SetNetInput(const Vec3& position, const Vec3& velocity, std::uint32_t time) {
  if (!Within(position, kNetPositionLimit) || !Within(velocity, kNetVelocityLimit)) return false;
  vNetPosition = position;
  vNetVelocity = velocity;
  nNetTime = time;
  bNetFresh = 1;
  return true;
}
