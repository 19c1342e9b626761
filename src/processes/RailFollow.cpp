// RailFollow.cpp: the rail follower process.
#include "processes/RailFollow.h"

#include "world/Model.h"
#include "world/SurfaceMotion.h"

// Slides a model along an oval rail by writing through pointers into the owner's motion record.
// Init binds the pointers, both passes let the rail curve advance the position, and FaceAlong
// turns the result into heading and velocity. pvPosition doubles as the sign that binding
// succeeded: while it is null, both passes just run the next process.
CRailFollow::CRailFollow() : pRail(std::make_unique<CTrackCurve>()) { pRail->SetOval(kRailA, kRailB); }

void CRailFollow::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  CSurfaceMotion* m = owner ? owner->GetMotion() : nullptr;
  if (!m) return;
  pvVelocity = &m->vVelocity;
  pvPosition = &m->vPosition;
  pvPrevPosition = &m->vPrevPosition;
  pvFacing = &m->vFacing;
  pvNormal = &m->vNormal;
  pfSpeed = &m->fSpeed;
  pvNetPosition = &m->vNetPosition;
  pbNetFresh = &m->bNetFresh;
  pvNetVelocity = &m->vNetVelocity;
}

void CRailFollow::ClearFields() {
  pvVelocity = pvPosition = pvPrevPosition = pvFacing = pvNormal = nullptr;
  pvNetPosition = pvNetVelocity = nullptr;
  pfSpeed = nullptr;
  pbNetFresh = nullptr;
}

// The length of the step never reaches the velocity: a step of (3, 4, 0) at speed 2 gives facing
// (0.6, 0.8, 0) and velocity (1.2, 1.6, 0).
void CRailFollow::FaceAlong(const Vec3& step) {
  Vec3 facing = step;
  // A standing model has no direction of travel: it keeps the heading it had rather than none.
  if (Vec3Normalize(facing)) *pvFacing = facing;
  *pvVelocity = *pvFacing * *pfSpeed;
}

void CRailFollow::Process(int pass) {
  if (pvPosition) {
    const float invS = CurrentMotionTiming().fFrameRate;
    *pvNormal = {0.0f, 0.0f, 1.0f};
    *pvPrevPosition = *pvPosition;
    pRail->AdvanceRail(*pvPosition, *pvVelocity);
    // The height is set before the step is measured, so a model already at kLocalZ gets a level
    // heading.
    pvPosition->z = kLocalZ;
    FaceAlong(*pvPosition - *pvPrevPosition);
    *pvNetVelocity = *pvVelocity * invS;
  }
  RunNext(pass);
}

void CRailFollow::ProcessRemote(int pass) {
  if (pvPosition) {
    const float S = CurrentMotionTiming().fFrameTime;
    *pvNormal = {0.0f, 0.0f, 1.0f};
    *pvPrevPosition = *pvPosition;
    if (*pbNetFresh) {
      *pbNetFresh = 0;
      // Half the way to where the peer says the model is one frame on.
      *pvVelocity = ((*pvNetPosition + *pvNetVelocity * S) - *pvPosition) * 0.5f;
      pRail->AdvanceRail(*pvPosition, *pvVelocity);
    } else {
      pRail->AdvanceRail(*pvPosition, *pvVelocity);
      *pvVelocity = *pvPosition - *pvPrevPosition;
    }
    // The heading follows the velocity chosen above, which after a fresh report is the correction
    // itself and not the step made on the rail.
    FaceAlong(*pvVelocity);
  }
  RunNextRemote(pass);
}
