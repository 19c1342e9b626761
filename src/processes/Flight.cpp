// Flight.cpp: the bouncing flight and the steered flight, and the network following they share.
#include "processes/Flight.h"

#include <cmath>

#include "core/GameApp.h"
#include "graphics/ModComp.h"
#include "world/Collision.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

namespace {

constexpr float kHalfGravity = 16.0f;  // each of the remote pass's two gravity steps, per second squared
constexpr float kFacingSpeed = 0.0001f;
// A crossing point found on the wall lies on it only to the float's rounding, which as often as not
// puts it a hair outside; this much beyond the wall still counts as inside (a real departure from the
// wall in one frame goes a hundred times farther).
constexpr float kOnWall = 1e-5f;

bool OnOrInside(const CEllipsoidSurface& s, const Vec3& p) {
  return p.x * p.x * s.fInvA2 + p.y * p.y * s.fInvB2 + p.z * p.z * s.fInvC2 <= 1.0f + kOnWall;
}

// Dromers are objects 0 to 5.
bool IsDromerId(int id) { return id >= 0 && id < 6; }

// The remote pass of a flyer: a spring toward the received position, which runs on by the last
// velocity between receipts, with gravity split over the two steps.
void FollowNetTarget(CModel* owner, CSurfaceMotion& m, Vec3& target) {
  const float S = CurrentMotionTiming().fFrameTime;
  const float S2 = S * S;
  Vec3& v = m.vVelocity;
  Vec3& p = m.vPosition;
  m.vPrevPosition = p;
  if (m.bNetFresh) {
    m.bNetFresh = 0;
    target = m.vNetPosition;
    v = m.vNetVelocity * S;
  } else {
    target.x += v.x;
    target.y += v.y;
    v.z -= kHalfGravity * S2;
    target.z += v.z;
  }
  v = v + (target - p) * S2;
  p.x += v.x;
  p.y += v.y;
  v.z -= kHalfGravity * S2;
  p.z += v.z;
  m.fSpeed = Vec3Length(v);
  if (m.fSpeed > kFacingSpeed) m.vFacing = v * (1.0f / m.fSpeed);

  CEllipsoidSurface& bowl = ArenaBowl();
  Vec3 at;
  owner->GetPosition(at);
  if (const Vec3* n = bowl.NormalAt(at)) {
    m.vNormal = *n;
    m.pSurface = &bowl;
  }
}

}  // namespace

// The bouncing flight.

void CProjectAndBounce::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  CSurfaceMotion* m = owner ? owner->GetMotion() : nullptr;
  if (!m) return;
  pvVelocity = &m->vVelocity;
  pvFacing = &m->vFacing;
  pvPosition = &m->vPosition;
  pvPrevPosition = &m->vPrevPosition;
  pfSpeed = &m->fSpeed;
  pvNormal = &m->vNormal;
  pSurface = m->pSurface;
  pvNetPosition = &m->vNetPosition;
  pbNetFresh = &m->bNetFresh;
  pnNetTime = &m->nNetTime;
  vNetTarget = m->vPosition;
  nLocal = 0;
  const float climb = kMaxClimb * CurrentMotionTiming().fFrameTime;
  if (pvVelocity->z > climb) pvVelocity->z = climb;
}

void CProjectAndBounce::ClearFields() {
  pvVelocity = pvFacing = pvPosition = pvPrevPosition = pvNormal = pvNetPosition = nullptr;
  pfSpeed = nullptr;
  pSurface = nullptr;
  pbNetFresh = nullptr;
  pnNetTime = nullptr;
  vNetTarget = {0.0f, 0.0f, 0.0f};
  nLocal = 0;
}

CSurfaceMotion* CProjectAndBounce::Motion() const { return pOwner && pvPosition ? pOwner->GetMotion() : nullptr; }

void CProjectAndBounce::Process(int pass) {
  LocalStep();
  RunNext(pass);
}

void CProjectAndBounce::ProcessRemote(int pass) {
  if (nLocal) {
    LocalStep();
  } else if (CSurfaceMotion* m = Motion()) {
    FollowNetTarget(pOwner, *m, vNetTarget);
  }
  RunNextRemote(pass);
}

void CProjectAndBounce::LocalStep() {
  CSurfaceMotion* m = Motion();
  if (!m) return;
  m->FlyStep();

  if (!pSurface || pSurface->nKind != CSurface::kEllipsoid) {
    pSurface = &ArenaBowl();
    m->pSurface = pSurface;
  }
  // Every ellipsoid surface is a CEllipsoidSurface.
  auto* surface = static_cast<CEllipsoidSurface*>(pSurface);
  Vec3& p = *pvPosition;
  const Vec3& prev = *pvPrevPosition;

  if (p.z < 0.0f && !surface->IsInside(p)) {
    // The step went through the wall: back to where it crossed, slide, and fly the rest of it.
    Vec3 nearer, farther;
    bool crossed = surface->IntersectSegment(prev, p, nearer, farther) == 1;
    if (!crossed) crossed = surface->IntersectSegment(Vec3{0.0f, 0.0f, 0.0f}, p, nearer, farther) == 1;
    // Only a position that is no point at all (not finite) meets neither line: it is left to fly.
    if (crossed) {
      const Vec3 H = NearerPoint(p, nearer, farther);
      if (H.z - p.z > 0.0f) p = {H.x, H.y, H.z + 1.0f};
      const Vec3* n = surface->NormalAt(H);
      if (!n) {
        ReportError(&GameApp, "BAD SURFACE NORMAL - CProjectAndBounce::Process().");
        return;
      }
      *pvNormal = *n;
      m->SlideOnSurface();
      float u = 0.0f;
      if (p.x != prev.x)
        u = std::fabs((H.x - prev.x) / (p.x - prev.x));
      else if (p.y != prev.y)
        u = std::fabs((H.y - prev.y) / (p.y - prev.y));
      else if (p.z != prev.z)
        u = std::fabs((H.z - prev.z) / (p.z - prev.z));
      p = H;
      m->FlyStepScaled(1.0f - u);
      if (OnOrInside(*surface, p) || p.z >= 0.0f) {
        pOwner->PostMessage2(kBounceMessage, 0);
      } else {
        m->vForce = {0.0f, 0.0f, 0.0f};
        pOwner->PostMessage2(kOutOfBowlMessage, 0);
      }
    }
  }

  if (p.z >= 0.0f && p.x * p.x * surface->fInvA2 + p.y * p.y * surface->fInvB2 > 1.0f) {
    // Above the bowl only the rim counts: back onto it, the vertical speed kept.
    Vec3 P;
    surface->NearestPoint(p, P);
    P.z = 0.0f;
    const Vec3* n = surface->NormalAt(P);
    if (!n) {
      ReportError(&GameApp, "BAD SURFACE NORMAL - ProjectAndBounce.");
      return;
    }
    *pvNormal = *n;
    const float vz = pvVelocity->z;
    m->SlideOnSurface();
    pvVelocity->z = vz;
    p.x = P.x;
    p.y = P.y;
  }

  const float limit = 2.0f * m->fTopSpeed;
  *pfSpeed = Vec3Length(*pvVelocity);
  if (*pfSpeed > limit) {
    *pfSpeed = limit;
    *pvVelocity = *pvFacing * limit;
  }
  if (!nLocal) m->vNetVelocity = *pvVelocity * CurrentMotionTiming().fFrameRate;

  CEllipsoidSurface& bowl = ArenaBowl();
  if (const Vec3* n = bowl.NormalAt(p)) {
    *pvNormal = *n;
    m->pSurface = &bowl;
  }
}

// The steered flight.

void CFlightSteer::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  CSurfaceMotion* m = owner ? owner->GetMotion() : nullptr;
  if (!m) return;
  pvPosition = &m->vPosition;
  pvPrevPosition = &m->vPrevPosition;
  pvVelocity = &m->vVelocity;
  pvFacing = &m->vFacing;
  pfSpeed = &m->fSpeed;
  pTarget = nullptr;
  pvNetPosition = &m->vNetPosition;
  pbNetFresh = &m->bNetFresh;
  pnNetTime = &m->nNetTime;
  // Until the first receipt the follower holds where it is rather than being drawn to the origin.
  vNetTarget = m->vPosition;
}

void CFlightSteer::ClearFields() {
  pvPosition = pvPrevPosition = pvVelocity = pvFacing = pvNetPosition = nullptr;
  pfSpeed = nullptr;
  pTarget = nullptr;
  pbNetFresh = nullptr;
  pnNetTime = nullptr;
  vNetTarget = {0.0f, 0.0f, 0.0f};
}

CSurfaceMotion* CFlightSteer::Motion() const { return pOwner && pvPosition ? pOwner->GetMotion() : nullptr; }

void CFlightSteer::SetTargetModel(std::int16_t objectId) {
  pTarget = pSceneman && objectId >= 0 && objectId < CModel::kNoObject ? pSceneman->GetModel(objectId) : nullptr;
}

void CFlightSteer::Process(int pass) {
  CSurfaceMotion* m = Motion();
  CSurfaceMotion* t = pTarget ? pTarget->GetMotion() : nullptr;
  if (!m || !t) {
    RunNext(pass);
    return;
  }
  Vec3 D = t->vPosition + t->vFacing * kLead - *pvPosition;
  if (Vec3Length(D) >= kLead) {
    Vec3Normalize(D);
    *pvVelocity = D * *pfSpeed;
    *pvPosition = *pvPosition + *pvVelocity;
  } else {
    const int id = pTarget->GetID();
    if (IsDromerId(id)) {
      // Into the hand; a dromer built without that part gives its own position instead.
      if (pTarget->pComponents && pTarget->GetComponentCount() > kHandComponent)
        *pvPosition = TransformPoint(pTarget->pComponents[kHandComponent].tWorld, Vec3{0.0f, 0.25f, 0.0f});
      else
        *pvPosition = t->vPosition;
      *pvVelocity = t->vVelocity;
      *pvFacing = t->vFacing;
      *pfSpeed = t->fSpeed;
      pOwner->PostMessage2(kCaughtMessage, id);
    } else {
      pOwner->PostMessage2(kArrivedMessage, 0);
    }
  }
  m->vNetVelocity = *pvVelocity * CurrentMotionTiming().fFrameRate;
  RunNext(pass);
}

void CFlightSteer::ProcessRemote(int pass) {
  if (CSurfaceMotion* m = Motion()) FollowNetTarget(pOwner, *m, vNetTarget);
  RunNextRemote(pass);
}
