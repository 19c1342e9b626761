// Steering.cpp: the steering processes and their shared turn and heading laws.
#include "processes/Steering.h"

#include <algorithm>
#include <cmath>

#include "ai/BehaviorKinds.h"
#include "ai/Plan.h"
#include "ai/PlanWords.h"
#include "core/GameApp.h"
#include "platform/crt.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

namespace {

// Steers models by adding force and spin to their motion records, or by writing a position or a
// target point directly. Init binds a process to its owner's record and clears old targets, so
// targets must be set after it. The seekers measure the way to their goal, brake where needed,
// report closeness once per approach and then turn through the shared laws in the steering
// namespace. A process that lacks its owner's record or its goal skips its own work but still runs
// the next one, so the chain is not broken.
constexpr float kOtherAimBase = 50.0f;
constexpr float kGoalieAimFactor = 10.0f;
constexpr int kFirstGoalie = 4, kLastGoalie = 5;
constexpr float kAheadLimit = 0.001f;  // |cross| below it: straight ahead (or behind), no turn

CModel* SceneModel(int id) { return pSceneman ? pSceneman->GetModel(id) : nullptr; }

CSurfaceMotion* MotionOf(CModel* model) { return model ? model->GetMotion() : nullptr; }

// The model's position; the origin for one without a motion record.
Vec3 PositionOf(CModel* model) {
  const Vec3* p = model ? model->GetMotionPosition() : nullptr;
  return p ? *p : Vec3{0.0f, 0.0f, 0.0f};
}

// The horizontal part of v, normalised (zero when nothing is left of it).
Vec3 Horizontal(const Vec3& v) {
  Vec3 h = {v.x, v.y, 0.0f};
  Vec3Normalize(h);
  return h;
}

float CrossZ(const Vec3& a, const Vec3& b) { return a.x * b.y - a.y * b.x; }

// The height of the owner's current surface at (x, y); the arena bowl stands in before it has one.
float SurfaceHeight(CModel* owner, float x, float y) {
  CSurfaceMotion* m = MotionOf(owner);
  CSurface* surface = m && m->pSurface ? m->pSurface : &ArenaBowl();
  return surface->HeightAt(x, y);
}

// Message 44 once on coming within the close distance; leaving it arms the message again.
void UpdateClose(CModel* owner, std::uint8_t& flag, bool close) {
  if (!close) {
    flag = 0;
    return;
  }
  if (!flag) {
    owner->PostMessage2(steering::kCloseMessage, 0);
    flag = 1;
  }
}

// There is no range check here, so the caller must have checked the argument count first.
std::uint32_t ArgWord(const Instruction* in, int i) {
  return in->aArgs[static_cast<std::size_t>(i)].nWord;
}

}  // namespace

// The shared laws.

void steering::TurnToward(CSurfaceMotion& m, const Vec3& D, float gain) {
  const Vec3& F = m.vFacing;
  // The amount grows with the angle: with unit vectors it is half the gain at 60 degrees, the full
  // gain at 90 and nearly twice the gain close to straight behind.
  const float amount = std::fabs(1.0f - Vec3Dot(F, D)) * gain;
  const float cz = CrossZ(F, D);
  if (cz < -kAheadLimit)
    m.AddSpin(0, amount);
  else if (cz > kAheadLimit)
    m.AddSpin(1, amount);
}

void steering::HeadToward(CSurfaceMotion& m, const Vec3& D) {
  // Rounding can carry the dot of two unit vectors just past 1.
  const float c = std::clamp(Vec3Dot(m.vFacing, D), -1.0f, 1.0f);
  const float angle = std::acos(c);
  // Facing (1, 0, 0) with D = (0, 1, 0) gives a cross product of 1 and so about +1.57. A cross
  // product of exactly 0 takes the negative branch, so straight behind gives minus pi.
  m.fAzimuth = CrossZ(m.vFacing, D) > 0.0f ? angle : -angle;
}

float steering::BalanceTerm(const CModel* owner) {
  const CRatings* ratings = owner ? owner->GetRatings() : nullptr;
  return ratings ? ratings->GetScaled(id_RAT_Balance) : kOtherAimBase;
}

float steering::SeekGain(float b) {
  const float S = CurrentMotionTiming().fFrameTime;
  // The draw is 0 to 49, which scales the gain by 1.00 to 1.49. With b = 50 and S = 0.05 the gain
  // runs from 0.65 to about 0.97. Each call uses up one random number, so an added or dropped call
  // shifts the sequence for later users.
  const int r50 = crt::rand() % 50;
  return (1.0f + 0.01f * static_cast<float>(r50)) * (0.1f * b + 1.5f) * S * S * 40.0f;
}

// Type 0.

void CAttachFollow::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  CSurfaceMotion* m = MotionOf(owner);
  if (!m) return;
  pvVelocity = &m->vVelocity;
  pvPosition = &m->vPosition;
  pvPrevPosition = &m->vPrevPosition;
  pfSpeed = &m->fSpeed;
  pAttach = m->pAttach;
}

void CAttachFollow::ClearFields() {
  pvVelocity = pvPosition = pvPrevPosition = nullptr;
  pfSpeed = nullptr;
  pAttach = nullptr;
}

void CAttachFollow::Process(int pass) {
  Step();
  RunNext(pass);
}

void CAttachFollow::ProcessRemote(int pass) {
  Step();
  RunNextRemote(pass);
}

void CAttachFollow::Step() {
  CSurfaceMotion* m = pvPosition ? MotionOf(pOwner) : nullptr;
  if (!m) return;
  *pvPrevPosition = *pvPosition;
  // The record is read again because the owner's attachment can change after Init.
  pAttach = m->pAttach;
  // The carrier must still stand in the object table: its component's transform lives in it.
  CModel* carrier = pAttach ? SceneModel(pAttach->nOwnerId) : nullptr;
  // Without a usable carrier the position stays put, so the velocity and speed below come out as
  // zero and the old facing remains.
  if (carrier && pAttach->pTransform) {
    // The component's transform is read just below, so it has to be built first.
    if (!(carrier->nFlags & CModel::kTransformsBuilt)) carrier->UpdateTransforms();
    const CTransform& T = *pAttach->pTransform;
    const float* a = pAttach->vPoint;
    Vec3 p;
    for (int r = 0; r < 3; ++r) p[static_cast<std::size_t>(r)] = T.At(r, 0) * a[0] + T.At(r, 1) * a[1] + T.At(r, 2) * a[2] + T.At(r, 3);
    // A position that is not finite is dropped, since it would otherwise spread into velocity,
    // speed and facing.
    if (Vec3IsFinite(p)) *pvPosition = p;
  }
  *pvVelocity = *pvPosition - *pvPrevPosition;
  *pfSpeed = Vec3Length(*pvVelocity);
  // The limit also guards the division against a speed of zero.
  if (*pfSpeed > 0.001f) m->vFacing = *pvVelocity * (1.0f / *pfSpeed);
  // The velocity is a step per frame and the net velocity is per second: a step of 0.5 at 30
  // frames per second gives 15.
  m->vNetVelocity = *pvVelocity * CurrentMotionTiming().fFrameRate;
}

// Type 1.

void CSeekObject::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  CSurfaceMotion* m = MotionOf(owner);
  pvFacing = m ? &m->vFacing : nullptr;
  pTarget = nullptr;
  bClose = 0;
}

void CSeekObject::ClearFields() {
  pvFacing = nullptr;
  pTarget = nullptr;
  bClose = 0;
}

void CSeekObject::SetTargetModel(std::int16_t objectId) {
  pTarget = SceneModel(objectId);
  // Clearing the flag lets the close message be sent again for the new target.
  bClose = 0;
}

void CSeekObject::Process(int pass) {
  CSurfaceMotion* m = pvFacing ? MotionOf(pOwner) : nullptr;
  CSurfaceMotion* t = MotionOf(pTarget);
  if (m && t) {
    const MotionTiming timing = CurrentMotionTiming();
    const float S = timing.fFrameTime, invS = timing.fFrameRate;
    const int id = pOwner->GetID();
    const CRatings* ratings = pOwner->GetRatings();
    // Ids 0 to 3 use their Balance rating as it is, ids 4 and 5 use ten times theirs, and other
    // ids or models without ratings keep 50.
    float b = kOtherAimBase;
    if (ratings && id >= 0 && id < kFirstGoalie)
      b = ratings->GetScaled(id_RAT_Balance);
    else if (ratings && (id == kFirstGoalie || id == kLastGoalie))
      b = kGoalieAimFactor * ratings->GetScaled(id_RAT_Balance);
    const float K = steering::SeekGain(b);

    Vec3 D = PositionOf(pTarget) - m->vPosition;
    const float c = Vec3Dot(Horizontal(*pvFacing), Horizontal(D));
    const float targetSpeed = t->fSpeed * invS;
    // c is at most 1, so c - 2 is negative and the force opposes the motion, harder the further
    // the target lies behind. The assignment replaces force gathered earlier in the frame.
    if (c < 0.75f && targetSpeed > 5.0f) m->vForce = m->vVelocity * (6.0f * m->fSpeed * (c - 2.0f) * S * S);

    float R2;
    if (targetSpeed > 3.0f) {
      // The lead is counted in frames and grows with the squared distance: 10 units give 0.5,
      // which is cut to 0; 20 units give 2; 40 units give 8, which is capped at 5.
      float L = 0.005f * Vec3Dot(D, D);
      if (L < 1.5f) L = 0.0f;
      if (L > 5.0f) L = 5.0f;
      D = D + t->vVelocity * L;
      R2 = 25.0f;
    } else {
      // These are squared distances: 2 is about 1.4 units for the Rok and 50 about 7.1 for other
      // targets, against 5 units for a moving one.
      R2 = pTarget->GetID() == kRokId ? 2.0f : 50.0f;
    }

    // D must still have its full length here, and for a moving target it already points at the led
    // position.
    const bool close = Vec3Dot(D, D) < R2;
    if (close) m->vForce = m->vForce + m->vVelocity * -0.15f;
    UpdateClose(pOwner, bClose, close);
    Vec3Normalize(D);
    steering::TurnToward(*m, D, K);
  }
  RunNext(pass);
}

// Type 2.

void CRelativePos::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  // A reused process must not keep the point, offset or mode of its last owner.
  ClearFields();
}

void CRelativePos::ClearFields() {
  pReference = nullptr;
  pTargetPoint = nullptr;
  vOffset = {0.0f, 0.0f, 0.0f};
  nMode = 0;
}

void CRelativePos::InitWithArgs(CModel* owner, Behavior* behavior, const Instruction* instruction, int) {
  Init(owner, behavior);
  if (!instruction) return;
  // Argument 0 is the process type; the reference model, the point number and the mode follow.
  const int words = std::min<int>(instruction->nArgCount, static_cast<int>(instruction->aArgs.size()));
  // Returning here leaves pTargetPoint null, which makes Process do nothing but run the next
  // process.
  if (words < 4) {
    ReportBadPlanWord(owner ? owner->GetCurrentPlan() : nullptr, static_cast<std::uint32_t>(words),
                      "a relative position needs a model, a reference point and a mode; words given:");
    return;
  }
  pReference = SceneModel(static_cast<std::int32_t>(ArgWord(instruction, 1)));
  nMode = static_cast<std::int16_t>(ArgWord(instruction, 3));
  // Read as unsigned, a negative number becomes a huge one and fails the same range check.
  const std::uint32_t point = ArgWord(instruction, 2);
  if (point >= static_cast<std::uint32_t>(kArenaRefPoints)) {
    ReportBadPlanWord(owner ? owner->GetCurrentPlan() : nullptr, point, "no arena reference point");
    return;
  }
  // This is the table's own record and not a copy, so what Process writes is seen by other readers
  // of that point.
  pTargetPoint = ArenaRefPoints[point];
}

void CRelativePos::SetTargetPoint(ArenaPoint* point) {
  pTargetPoint = point;
  // The height is written into the caller's record, not into a copy.
  if (point && pOwner) point->z = SurfaceHeight(pOwner, point->x, point->y);
}

void CRelativePos::SetReferenceModel(std::int16_t objectId) { pReference = SceneModel(objectId); }

void CRelativePos::Process(int pass) {
  if (pOwner && pReference && pTargetPoint) {
    ArenaPoint& P = *pTargetPoint;
    if (nMode == 0) {
      // Between the reference model and the partner's line across the arena.
      const auto* dromer = dynamic_cast<const CDromer*>(pOwner);
      CModel* partner = dromer ? SceneModel(static_cast<std::int16_t>(dromer->nFirstWord)) : nullptr;
      if (partner) {
        const Vec3 q = PositionOf(pReference);
        const float a = PositionOf(partner).y;
        // The point lies 5 units from the reference model toward (0, a). With q = (30, 10) and a =
        // 50, v is (-30, 40), scaled to (-3, 4), and the point becomes (27, 14).
        Vec3 v = {-q.x, a - q.y, 0.0f};
        Vec3Normalize(v);
        v = v * kPartnerDistance;
        P.x = q.x + v.x;
        P.y = q.y + v.y;
        P.z = SurfaceHeight(pOwner, P.x, P.y);
        // Just the y distance counts here, and the message is repeated each frame while it stays
        // too large.
        if (std::fabs(P.y - PositionOf(pOwner).y) > kStrayDistance)
          pOwner->PostMessage2(steering::kStrayMessage, steering::kStrayValue);
      }
    } else if (nMode == 1) {
      const CTransform& T = pReference->tWorld;
      const Vec3& o = vOffset;
      // The offset is in the reference model's own axes, so the point turns with the model as well
      // as moving with it.
      P.x = T.At(0, 0) * o.x + T.At(0, 1) * o.y + T.At(0, 2) * o.z + T.At(0, 3);
      P.y = T.At(1, 0) * o.x + T.At(1, 1) * o.y + T.At(1, 2) * o.z + T.At(1, 3);
      P.z = T.At(2, 0) * o.x + T.At(2, 1) * o.y + T.At(2, 2) * o.z + T.At(2, 3);
    }
  }
  RunNext(pass);
}

// Type 4.

void CPushForward::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  CSurfaceMotion* m = MotionOf(owner);
  if (!m) return;
  pvForce = &m->vForce;
  pvFacing = &m->vFacing;
  pfAccelStep = &m->fAccelStep;
}

void CPushForward::ClearFields() {
  pvForce = pvFacing = nullptr;
  pfAccelStep = nullptr;
}

void CPushForward::Process(int pass) {
  // The push is added to the force, so what earlier processes gathered this frame is kept.
  if (pvForce && pOwner) *pvForce = *pvForce + *pvFacing * *pfAccelStep;
  RunNext(pass);
}

// Type 5.

void CSeekPoint::Init(CModel* owner, Behavior*) {
  InitCommon(owner, kType);
  CSurfaceMotion* m = MotionOf(owner);
  pvPosition = m ? &m->vPosition : nullptr;
  pvFacing = m ? &m->vFacing : nullptr;
  pvNormal = m ? &m->vNormal : nullptr;
  vTargetPoint = {0.0f, 0.0f, 0.0f};
  pTarget = nullptr;
  bClose = 0;
}

void CSeekPoint::ClearFields() {
  // This needs pOwner still set; without it the heading offset would stay on the model after the
  // seeker is gone.
  if (CSurfaceMotion* m = MotionOf(pOwner)) m->fAzimuth = 0.0f;
  pvPosition = pvFacing = pvNormal = nullptr;
  vTargetPoint = {0.0f, 0.0f, 0.0f};
  pTarget = nullptr;
  bClose = 0;
}

void CSeekPoint::SetTarget(const ArenaPoint* point) {
  // A null point keeps the former target.
  if (!point) return;
  const float x = point->x, y = point->y;  // the point may be this target, given back
  vTargetPoint = {x, y, pOwner ? SurfaceHeight(pOwner, x, y) : 0.0f};
  bClose = 0;
}

ArenaPoint* CSeekPoint::GetTarget() { return &vTargetPoint; }

void CSeekPoint::SetTargetModel(std::int16_t objectId) {
  pTarget = SceneModel(objectId);
  CSurfaceMotion* m = pvPosition ? MotionOf(pOwner) : nullptr;
  // The target model is already stored by now, so an unknown id clears it even though nothing else
  // changes.
  if (!pTarget || !m) return;
  Vec3 F = PositionOf(pTarget) - m->vPosition;
  Vec3Normalize(F);
  m->vFacing = F;
  // The previous position is moved back along F so that position minus previous position agrees
  // with the new heading. At (10, 0, 0) with F = (1, 0, 0) and speed 2 it becomes (8, 0, 0), and
  // the velocity (2, 0, 0).
  m->vPrevPosition = m->vPosition - F * m->fSpeed;
  m->vVelocity = m->vPosition - m->vPrevPosition;
  m->fAzimuth = 0.0f;
  CSurface* surface = m->pSurface ? m->pSurface : &ArenaBowl();
  const Vec3* n = surface->NormalAt(m->vPosition);
  if (!n) {
    // The old normal is kept in this case, while facing and velocity have already been changed.
    ReportError(&GameApp, "BAD SURFACE NORMAL - InitOnSurface B.");
    return;
  }
  m->vNormal = *n;
}

void CSeekPoint::Process(int pass) {
  CSurfaceMotion* m = pvPosition ? MotionOf(pOwner) : nullptr;
  if (m) {
    const float S = CurrentMotionTiming().fFrameTime;
    const float K = steering::SeekGain(steering::BalanceTerm(pOwner));
    // Heading and steering are separate: the azimuth looks at the target model while the spin
    // below turns the travel toward the target point.
    if (pTarget) {
      Vec3 H = PositionOf(pTarget) - *pvPosition;
      Vec3Normalize(H);
      steering::HeadToward(*m, H);
    }
    Vec3 D = Vec3{vTargetPoint.x, vTargetPoint.y, vTargetPoint.z} - *pvPosition;
    const float c = Vec3Dot(Horizontal(*pvFacing), Horizontal(D));
    const float dist = Vec3Length(D);
    const float speed = m->fSpeed;
    const auto* dromer = dynamic_cast<const CDromer*>(pOwner);
    const bool busy = dromer && dromer->nBusyWord != 0;
    if (c < 0.6f) {
      // At c = 0.5 the factor is 4 x -1.5 = -6 times speed x S x S, against the velocity.
      m->vForce = m->vVelocity * (4.0f * speed * (c - 2.0f) * S * S);
    } else if ((pOwner->GetID() > 3 || busy) && 2.0f * speed > dist * S) {
      // This brakes once the point is near for the speed: with S = 0.05 and a speed of 0.5 per
      // frame, within 20 units. Ids 0 to 3 do so when their busy word is set.
      m->vForce = m->vForce + m->vVelocity * -(6.0f * speed * S * S);
    }
    const bool close = dist < kCloseDistance;
    // This assignment comes after the other brakes on purpose of order: close to the point it
    // replaces their force instead of adding to it.
    if (close) m->vForce = m->vVelocity * (-15.0f * S * S);
    UpdateClose(pOwner, bClose, close);
    Vec3Normalize(D);
    steering::TurnToward(*m, D, K);
  }
  RunNext(pass);
}

// Type 6.

void CSeekBetween::Init(CModel* owner, Behavior* behavior) {
  InitCommon(owner, kType);
  pBehavior = behavior;
  CSurfaceMotion* m = MotionOf(owner);
  pvPosition = m ? &m->vPosition : nullptr;
  pvFacing = m ? &m->vFacing : nullptr;
  pvNormal = m ? &m->vNormal : nullptr;
  bClose = 0;
}

void CSeekBetween::ClearFields() {
  if (CSurfaceMotion* m = MotionOf(pOwner)) m->fAzimuth = 0.0f;
  pBehavior = nullptr;
  pvPosition = pvFacing = pvNormal = nullptr;
  bClose = 0;
}

void CSeekBetween::Process(int pass) {
  // A behaviour of another kind gives null here, and the process then just runs the next one.
  auto* glide = dynamic_cast<CGlideBetweenFacing*>(pBehavior);
  CSurfaceMotion* m = pvPosition ? MotionOf(pOwner) : nullptr;
  if (m && glide && glide->pFirstTarget && glide->pSecondTarget && glide->pFacingModel) {
    const float S = CurrentMotionTiming().fFrameTime;
    // Unlike SeekGain this has no random part and no frame time: a Balance term of 50 gives 6.2.
    const float K = 0.12f * steering::BalanceTerm(pOwner) + 0.2f;
    const Vec3 P1 = PositionOf(glide->pFirstTarget);
    const Vec3 P2 = PositionOf(glide->pSecondTarget);
    // A rate of 1 is the first target, 0 the second, and 0.25 a quarter of the way from the second
    // toward the first.
    const Vec3 B = P2 + (P1 - P2) * glide->fRate;
    Vec3 H = PositionOf(glide->pFacingModel) - *pvPosition;
    Vec3Normalize(H);
    steering::HeadToward(*m, H);
    const Vec3& p = *pvPosition;
    // The weight shrinks the y gap for the distance tests as well as the direction. A gap of 10 in
    // x and 50 in y counts as (10, 10), about 14.1, and so is already close; in y alone it takes
    // more than 200 units to count as strayed.
    Vec3 V = {B.x - p.x, (B.y - p.y) * kAlongWeight, B.z - p.z};
    const float d = Vec3Length(V);
    const bool close = d < kCloseDistance;
    if (close && m->fSpeed > 0.1f) m->vForce = m->vVelocity * (-10.0f * S * S);
    UpdateClose(pOwner, bClose, close);
    // No flag holds this message back, so it is posted each frame while the distance stays too
    // large.
    if (d > kStrayDistance) pOwner->PostMessage2(steering::kStrayMessage, steering::kStrayValue);
    Vec3Normalize(V);
    steering::TurnToward(*m, V, K);
  }
  RunNext(pass);
}
