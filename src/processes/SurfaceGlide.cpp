// SurfaceGlide.cpp: the surface glide process.
#include "processes/SurfaceGlide.h"

#include <algorithm>
#include <cmath>

#include "ai/Plan.h"
#include "core/GameApp.h"
#include "input/PhysicsTuning.h"
#include "net/DirectPlay.h"
#include "processes/ProcessPools.h"
#include "processes/SpinDown.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

namespace {

// Moves a model over a curved surface, one frame per call, by writing into the owner's motion
// record through pointers bound in Init. Process runs the local step: it projects the moved
// position onto the surface, rebuilds the velocity from the distance really covered plus the
// pushes, then applies slope pull, speed cap and friction. ProcessRemote runs that same step when
// nLocal is set, and otherwise steers toward a target extrapolated from received values. Velocity
// is distance per frame but net velocity is distance per second, so frame time or rate converts
// between them.
constexpr int kRokId = 6;
constexpr int kFirstBodyPart = 94, kLastBodyPart = 101;

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Mul(const Vec3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
bool IsZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Dromers are objects 0 to 5.
bool IsDromerId(int id) { return id >= 0 && id < 6; }

// The direction in the plane of the normal, of unit length (zero when nothing is left of it).
Vec3 IntoPlane(Vec3 v, const Vec3& n) {
  // Needs a unit normal: with n = (0, 0, 1), v = (3, 4, 5) loses its z and becomes (0.6, 0.8, 0).
  v = Sub(v, Mul(n, Vec3Dot(v, n)));
  Vec3Normalize(v);
  return v;
}

}  // namespace

void CSurfaceGlide::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  // Without an owner or motion record the pointers stay unbound, and Motion() then turns both
  // steps into no-ops.
  CSurfaceMotion* m = owner ? owner->GetMotion() : nullptr;
  if (!m) return;
  pfFriction = &m->fFriction;
  pfTopSpeed = &m->fTopSpeed;
  pfSpeedFactor = &m->fSpeedFactor;
  pfGravityStep = &m->fGravityStep;
  pfSpeed = &m->fSpeed;
  pvVelocity = &m->vVelocity;
  pvFacing = &m->vFacing;
  pvPrevFacing = &m->vPrevFacing;
  pvPosition = &m->vPosition;
  pvPrevPosition = &m->vPrevPosition;
  pvNormal = &m->vNormal;
  pvForce = &m->vForce;
  pvSidePush = &m->vSidePush;
  pvNetVelocity = &m->vNetVelocity;
  pvNetPosition = &m->vNetPosition;
  pbNetFresh = &m->bNetFresh;
  pnNetTime = &m->nNetTime;
  pvTarget = &m->vTarget;
  pSurface = m->pSurface;
  nLocal = 0;
}

void CSurfaceGlide::ClearFields() {
  pfFriction = pfTopSpeed = pfSpeedFactor = pfGravityStep = pfSpeed = nullptr;
  pvVelocity = pvFacing = pvPrevFacing = pvPosition = pvPrevPosition = nullptr;
  pvNormal = pvForce = pvSidePush = pvNetVelocity = pvNetPosition = pvTarget = nullptr;
  pbNetFresh = nullptr;
  pnNetTime = nullptr;
  pSurface = nullptr;
  nLocal = 0;
}

CSurfaceMotion* CSurfaceGlide::Motion() const {
  // Bound fields and an owner: a process that was never initialised does nothing.
  return pOwner && pvPosition ? pOwner->GetMotion() : nullptr;
}

void CSurfaceGlide::Process(int pass) {
  LocalStep();
  RunNext(pass);
}

void CSurfaceGlide::ProcessRemote(int pass) {
  if (nLocal)
    LocalStep();
  else
    RemoteStep();
  RunNextRemote(pass);
}

// Dereferences the bound pointers unchecked, so call it after Motion() has succeeded. The result
// is a distance per frame, like *pfSpeed.
float CSurfaceGlide::MaxSpeed() const {
  const float A = pvPosition->z > 0.0f ? 1.0f : *pfSpeedFactor;
  float B = 1.0f;
  const int id = pOwner->GetID();
  if (pSceneman) {
    // Carrying the Rok: the carrier id in the Rok's attachment record is this dromer's.
    CModel* rok = pSceneman->GetModel(kRokId);
    const CSurfaceMotion* rokMotion = rok ? rok->GetMotion() : nullptr;
    if (rokMotion && rokMotion->pAttach) {
      const int carrier = rokMotion->pAttach->nOwnerId;
      if (carrier < 6 && carrier == id) B = 0.9f;
    }
  }
  const CRatings* ratings = pOwner->GetRatings();
  // A scaled rating of 7 is neutral: 0.65 + 0.35 = 1.0; a rating of 5 gives 0.9.
  const float R = ratings ? 0.65f + 0.05f * ratings->GetScaled(id_RAT_Speed) : 1.0f;
  return *pfTopSpeed * A * B * R * PhysicsTuning.MaxSpeed;
}

void CSurfaceGlide::LocalStep() {
  CSurfaceMotion* m = Motion();
  if (!m) return;
  const MotionTiming t = CurrentMotionTiming();
  const float S = t.fFrameTime, invS = t.fFrameRate;
  const int id = pOwner->GetID();
  const bool dromer = IsDromerId(id);

  // The normal from before the move sets the projection direction below, and serves again at the
  // end if the bowl yields no normal.
  Vec3 N0 = *pvNormal;
  pSurface = m->pSurface ? m->pSurface : &ArenaBowl();
  *pvPrevPosition = *pvPosition;
  *pvPrevFacing = *pvFacing;

  if (*pfFriction >= 1.0f) {
    // Stuck fast: it faces along its own y axis and creeps.
    const CTransform* orient = pOwner->GetTransform();
    *pvFacing = {orient->At(0, 1), orient->At(1, 1), orient->At(2, 1)};
    *pvVelocity = Mul(*pvFacing, 0.01f);
    *pvForce = {0.0f, 0.0f, 0.0f};
    *pvSidePush = {0.0f, 0.0f, 0.0f};
    if (!nLocal) *pvNetVelocity = Mul(*pvVelocity, invS);
    return;
  }

  // Along the velocity, then back onto the surface along the old normal; a miss stays put.
  Vec3 on;
  if (pSurface->IntersectRay(N0, Add(*pvPosition, *pvVelocity), on) == 1 && Vec3IsFinite(on)) *pvPosition = on;

  // Uses the displacement really made, not the velocity asked for: after a missed ray it is zero
  // and just the pushes remain.
  Vec3 V = Add(Add(Sub(*pvPosition, *pvPrevPosition), *pvForce), *pvSidePush);
  *pfSpeed = Vec3Length(V);
  if (*pfSpeed * invS > 0.001f) {
    *pvFacing = Mul(V, 1.0f / *pfSpeed);
  } else if (IsZero(*pvFacing)) {
    if (!IsZero(*pvPrevFacing))
      *pvFacing = *pvPrevFacing;
    else
      Vec3NormalizeTo(*pvPosition, *pvFacing);
  }

  const Vec3* found = pSurface->NormalAt(*pvPosition);
  // The position has already moved here, but velocity and pushes keep their old values for the
  // next frame.
  if (!found) {
    ReportError(&GameApp, "BAD SURFACE NORMAL - InitOnSurface B.");
    return;
  }
  const Vec3 N = *found;
  *pvNormal = N;
  if (pvPosition->z > 0.0f) pOwner->PostMessage2(kAboveSurfaceMessage, 0);

  // The part of gravity that lies in the surface; a dromer feels only the uphill part along its facing.
  const float g = *pfGravityStep;
  // For a unit normal this is straight-down gravity minus its part along N. N = (0.6, 0, 0.8)
  // gives (0.48, 0, -0.36) times g; a level surface gives zero.
  Vec3 G = Mul(Vec3{N.x * N.z, N.y * N.z, -(N.x * N.x + N.y * N.y)}, g);
  if (dromer) {
    const float d = Vec3Dot(*pvFacing, G);
    G = d < 0.0f ? Mul(*pvFacing, d) : Vec3{0.0f, 0.0f, 0.0f};
  }
  const float Fr = 12.0f * S * g * 2.0f * *pfFriction * N.z;

  const bool bodyPart = id >= kFirstBodyPart && id <= kLastBodyPart;
  // Slow dromers and body parts escape the slope pull, so they do not creep downhill. Other
  // objects feel it at any speed.
  if (*pfSpeed * invS >= kFastEnough || (id > 5 && !bodyPart)) {
    V = Add(V, G);
  } else if (m->nKeys == 0) {
    // Compares the new facing with the one saved at the start of the frame; zero or less means a
    // turn of at least a quarter circle.
    const float r = Vec3Dot(*pvFacing, *pvPrevFacing);
    if (r > 0.0f) {
      pOwner->PostMessage2(kSlowMessage, 0);
    } else if (dromer) {
      CProcessPool* pool = ProcessPoolTable[CSpinDown::kType];
      if (auto* spin = pool ? static_cast<CSpinDown*>(pool->Acquire()) : nullptr) {
        CPlanInstance* plan = pOwner->GetCurrentPlan();
        spin->Init(pOwner, plan ? plan->pCurrentBehavior : nullptr);
        const Vec3& f = *pvFacing;
        const Vec3& p = *pvPrevFacing;
        // The clamp keeps rounding from pushing acos outside its domain. The sign comes from the
        // horizontal cross product: new facing (1, 0) and old (0, 1) give +pi/2, swapped they give
        // -pi/2.
        float angle = std::acos(std::clamp(r, -1.0f, 1.0f));
        if (!(f.x * p.y - f.y * p.x > 0.0f)) angle = -angle;
        spin->fAngle = angle;
        spin->Attach();
      }
    }
  }
  *pvForce = {0.0f, 0.0f, 0.0f};
  *pvSidePush = {0.0f, 0.0f, 0.0f};

  const float maxS = MaxSpeed();
  // Tests the speed measured before the slope pull, while V already includes it. With a cap of 2
  // and Fr of 0.1, V leaves with length 1.9 and the stored speed is 2.
  if (*pfSpeed > maxS) {
    Vec3 f = V;
    Vec3Normalize(f);
    *pvFacing = f;
    *pfSpeed = maxS;
    V = Mul(f, maxS - Fr);
  } else if (*pfSpeed >= Fr) {
    const Vec3 W = Sub(V, Mul(*pvFacing, Fr));
    // *pvVelocity still holds last frame's velocity, so it must not be overwritten before this
    // test. A negative dot product means W runs against the old motion.
    if (Vec3Dot(*pvVelocity, W) >= 0.0f) {
      V = W;
    } else if (dromer && m->nKeys == 0) {
      // Friction would turn it round: an undriven dromer stops dead.
      pOwner->PostMessage2(kSlowMessage, 0);
      V = {0.0f, 0.0f, 0.0f};
    }
  }
  *pvVelocity = V;

  CEllipsoidSurface& bowl = ArenaBowl();
  Vec3 at;
  // Takes the normal at the model's own position, which need not equal *pvPosition, and makes the
  // bowl the surface for the next step.
  pOwner->GetPosition(at);
  if (const Vec3* n = bowl.NormalAt(at)) {
    *pvNormal = *n;
    m->pSurface = &bowl;
    N0 = *n;
  }
  *pvFacing = IntoPlane(*pvFacing, N0);
  if (!nLocal) *pvNetVelocity = Mul(*pvVelocity, invS);
}

void CSurfaceGlide::RemoteStep() {
  CSurfaceMotion* m = Motion();
  if (!m) return;
  const MotionTiming t = CurrentMotionTiming();
  const float S = t.fFrameTime;
  *pvPrevPosition = *pvPosition;

  if (!m->NetValuesValid()) {
    // What came from the peer is no position or speed: drop it and hold the model where it is.
    *pvNetPosition = *pvPosition;
    *pvNetVelocity = Mul(*pvVelocity, t.fFrameRate);
    *pbNetFresh = 0;
  }

  if (*pbNetFresh) {
    *pbNetFresh = 0;
    // Truncated to whole milliseconds: a frame under 1 ms gives 0, which skips the extrapolation
    // and its division.
    const std::int32_t Fms = static_cast<std::int32_t>(S * 1000.0f);
    const std::uint32_t now = t.uPrevNow + static_cast<std::uint32_t>(Fms);
    *pvVelocity = Mul(*pvNetVelocity, S);
    Vec3 E = {0.0f, 0.0f, 0.0f};
    if (Fms != 0) {
      // A signed age: a receipt stamped after the computed now is no time at all, and an old one
      // is extrapolated no further than the lag limit.
      std::int32_t age = static_cast<std::int32_t>(now - *pnNetTime);
      age = std::clamp(age, 0, kMaxNetLagMs);
      // The age counted in frames, since the velocity is now per frame: 100 ms at a 20 ms frame
      // gives 5 frames of travel. Height is left out of the extrapolation.
      const float k = static_cast<float>(age) / (S * 1000.0f);
      E = {pvVelocity->x * k, pvVelocity->y * k, 0.0f};
    }
    // Lead time is in milliseconds, and net velocity per second, hence the factor 0.001.
    const float L = pDirectPlay ? static_cast<float>(pDirectPlay->nLeadTime) * 0.001f : 0.0f;
    *pvTarget = Add(Add(*pvNetPosition, Mul(*pvNetVelocity, L)), E);
    if (*pfFriction < 1.0f) {
      m->FollowPoint();
    } else {
      *pvFacing = IntoPlane(*pvVelocity, *pvNormal);
      *pvPrevPosition = *pvPosition;
      *pvPosition = *pvNetPosition;
    }
  } else if (*pfFriction < 1.0f) {
    *pvTarget = Add(*pvNetPosition, *pvVelocity);
    *pvNetPosition = *pvTarget;
    // With nothing new received, the target was also stored as the net position, so the estimate
    // advances by one velocity step per frame until fresh values replace it.
    m->FollowPoint();
  } else {
    *pvFacing = IntoPlane(*pvVelocity, *pvNormal);
  }

  CEllipsoidSurface& bowl = ArenaBowl();
  if (const Vec3* n = bowl.NormalAt(*pvPosition)) {
    *pvNormal = *n;
    m->pSurface = &bowl;
  }
}
