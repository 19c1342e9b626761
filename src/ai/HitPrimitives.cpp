// HitPrimitives.cpp: knocks, body checks, hits on arena objects, bounces and the limbo-pole test.
#include "ai/HitPrimitives.h"

#include <algorithm>
#include <cmath>

#include "ai/Interactor.h"
#include "ai/MatchTally.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "core/Transform.h"
#include "platform/crt.h"
#include "processes/PlanProcesses.h"
#include "processes/ProcessPools.h"
#include "processes/SpinDown.h"
#include "world/BoundBubble.h"
#include "world/Explosion.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"
#include "world/Team.h"

namespace hit {

// Turns a pair of touching models into new velocities, hit messages and sound callouts. The
// actions get their pair from the collision or, in some of them, from a message's value and
// arguments, and do nothing when a model they need is missing. Knocks and hits on arena objects
// change the victim's velocity and then grade the result in HitReaction, while a check between two
// dromers runs BodyHit once for each side. Facing is saved before a velocity changes, because the
// reaction compares the old facing with the new velocity. The limbo-pole test moves nothing and
// answers through its choice.
int LastVictimId = -1;
int LastOtherId = -1;

}  // namespace hit

namespace {

using prim::ModelById;

constexpr float kPi = 3.1415927f;
constexpr float kDefaultKnock = -0.5f;
constexpr float kTurnstileDamping = 0.3f;
constexpr float kHardHitSpeed = 20.0f;  // frames per second x speed
constexpr float kSlideSpeed = 3.0f;
constexpr float kSoftPush = 0.5f;
constexpr int kRandMax = 32767;
constexpr int kFirstTurnstile = 33, kLastTurnstile = 39;
constexpr int kRatingGender = 16;
constexpr std::uint32_t kNoBodyChecks = 0x10;  // set on a split dromer

// Ids 0 to 5 are dromers. The low bit of the id is the side: 0, 2 and 4 are home, 1, 3 and 5 away.
bool IsDromerId(int id) { return id >= 0 && id < 6; }
bool InRange(int id, int first, int last) { return id >= first && id <= last; }
// A message id of -1 marks a firing by contact; with any other id the primitives take their models
// from the value and arguments instead.
bool IsCollisionFiring(const Interactor* context) { return context->GetMessageId() == -1; }
bool HasArg(const Instruction* instruction, int n) {
  // The cast turns a negative n into a huge index, so this test rejects it too, and a count larger
  // than the array cannot lead to a read past its end.
  return instruction && n < instruction->nArgCount && static_cast<std::size_t>(n) < instruction->aArgs.size();
}

// A factor given in percent, or the default when the argument is absent.
float PercentArg(const Interactor* context, const Instruction* instruction, int n, float fallback) {
  if (!HasArg(instruction, n)) return fallback;
  const float f = GetRealArg(context, instruction, n) * 0.01f;
  return std::isfinite(f) ? f : fallback;
}

// Gives a zero vector when no direction can be found. StrikeObject relies on this: a zero normal
// fails its length test and nothing is pushed.
Vec3 Normalized(Vec3 v) {
  if (!Vec3IsFinite(v) || !Vec3Normalize(v)) return {0.0f, 0.0f, 0.0f};
  return v;
}

Vec3 PositionOf(CModel* model) {
  if (CSurfaceMotion* motion = model->GetMotion()) return motion->vPosition;
  Vec3 at;
  return model->GetPosition(at);
}

bool IsLocal(const CModel* model) { return model && model->GetID() == prim::LocalDromerId(); }

float Rating(const CModel* model, int index) {
  const CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings ? ratings->Get(index) : 0.0f;
}
float ScaledRating(const CModel* model, int index) {
  const CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings ? ratings->GetScaled(index) : 0.0f;
}
// A rating as the callouts compare it: truncated, and 0 when it is no number.
int TruncatedRating(const CModel* model, int index) {
  const float r = Rating(model, index);
  // The clamp comes before the cast because converting an out-of-range float to int is undefined.
  // Truncation is toward zero, so 0.9 and -0.9 both count as 0.
  return std::isfinite(r) ? static_cast<int>(std::clamp(r, -1000.0f, 1000.0f)) : 0;
}

float Sum(const Vec3& v) { return v.x + v.y + v.z; }

void ToSoundMan(int kind, int value) {
  if (CModel* soundMan = ModelById(hit::kSoundMan)) soundMan->PostMessage2(kind, value);
}

// Both indexes are clamped, so an odd grade or sector picks the nearest entry and cannot read
// outside the table.
std::int16_t HitAnim(int row, int column) {
  return HitAnimIds[std::clamp(row, 0, kHitAnimRows - 1)][std::clamp(column, 0, kHitAnimColumns - 1)];
}

// The two models of a firing that both exist and move; false when either is missing.
bool CollisionPair(const Interactor* context, CModel** a, CModel** b) {
  *a = prim::CollisionModelA(context);
  // On false, a may be null and b may not have been written at all, so callers must return without
  // using either.
  if (!*a) return false;
  *b = prim::CollisionModelB(context);
  return *b && (*a)->GetMotion() && (*b)->GetMotion();
}

// The side of a box a point in the box's frame is against.
Vec3 BoxNormal(const Vec3& min, const Vec3& max, const Vec3& point) {
  prim::Box box;
  box.min = min;
  box.max = max;
  return prim::BoxSideNormal(box, point);
}

// A point into the model's frame, and a normal found there back out.
Vec3 IntoFrame(CModel* model, const Vec3& point) {
  return prim::Rotate3x3(*model->GetTransform(), point - PositionOf(model));
}
// A normal is a direction, so it is only rotated; adding the model's position, as a point would
// need, would spoil it.
Vec3 OutOfFrame(CModel* model, const Vec3& normal) { return prim::RotateToWorld(*model->GetTransform(), normal); }

Vec3 HurdleNormal(CModel* hurdle, const Vec3& point) {
  // The hurdle is a box 8 wide, 5 high and 2 deep in its own frame, so the normal turns with the
  // hurdle.
  return OutOfFrame(hurdle, BoxNormal({-4.0f, 0.0f, -1.0f}, {4.0f, 5.0f, 1.0f}, IntoFrame(hurdle, point)));
}

// The victim meets the object with the contact normal n: a hard hit slides once on a wall through the
// contact, a soft one is pushed off along n.
void StrikeObject(CModel* victim, CModel* object, const Vec3& n, bool stopAlongNormal) {
  if (!Vec3IsFinite(n) || Vec3Dot(n, n) < 0.5f) return;  // no side to push off
  CSurfaceMotion& m = *victim->GetMotion();
  const float fps = CurrentMotionTiming().fFrameRate;
  const Vec3 facing = m.vFacing;
  const float speed = Vec3Length(m.vVelocity);
  // Velocities are per frame, so the frame rate turns them into a speed per second. At 30 frames
  // per second a length of 0.7 gives 21 and is a hard hit, 0.5 gives 15 and is a soft one.
  if (fps * speed > kHardHitSpeed) {
    const CSurfaceMotion* wm = object->GetMotion();
    CPlaneSurface wall(n, m.vPosition, wm ? wm->fFriction : 0.0f, wm ? wm->fElasticity : 0.0f);
    CSurface* const surface = m.pSurface;
    const Vec3 normal = m.vNormal;
    // The wall lives on this stack frame. The victim's own surface and normal must be back in
    // place before the return, or its motion would keep a pointer to a destroyed plane.
    m.pSurface = &wall;
    m.vNormal = n;
    m.SlideOnSurface();
    m.pSurface = surface;
    m.vNormal = normal;
    // Removes what the slide left along n, so the victim neither bounces off nor presses on: with
    // n (1, 0, 0), a velocity of (2, 3, 0) becomes (0, 3, 0).
    if (stopAlongNormal) victim->SetVelocity(m.vVelocity - n * Vec3Dot(n, m.vVelocity));
    // The reaction is graded by the speed left after the slide, not the speed of impact. Other
    // models are deflected without a reaction.
    if (IsDromerId(victim->GetID())) hit::HitReaction(victim, object, hit::kMsgHitAnim, Vec3Length(m.vVelocity), facing, true);
    return;
  }
  Vec3 at = m.vPosition + n * kSoftPush;
  CSurface* surface = m.pSurface ? m.pSurface : &ArenaBowl();
  Vec3 on;
  // The push may lift the victim off its surface, so the point is brought back along the surface
  // normal. If that finds no usable point, the pushed position stands.
  if (Vec3Dot(m.vNormal, m.vNormal) > 0.0f && surface->IntersectRay(m.vNormal, at, on) == 1 && Vec3IsFinite(on)) at = on;
  m.vPosition = at;
  if (fps * speed > kSlideSpeed) {
    // Keeps only the motion along the surface and slows it to at most 3 per second. At 30 frames
    // per second, a speed of 0.5 is 15 per second, so the factor is 0.2 and the result at most 0.1
    // per frame.
    const Vec3 along = m.vVelocity - m.vNormal * Vec3Dot(m.vNormal, m.vVelocity);
    victim->SetVelocity(along * (kSlideSpeed / (fps * speed)));
  }
}

}  // namespace

namespace hit {

// Call this after the victim's new velocity is set, with the facing from before the hit: the side
// comes from the turn between the two. The speed is whatever the caller wants graded.
void HitReaction(CModel* victim, CModel* other, int kind, float speed, const Vec3& facing, bool spin) {
  CSurfaceMotion* m = victim ? victim->GetMotion() : nullptr;
  if (!m) return;
  if (spin) {
    if (CProcessPool* pool = ProcessPoolTable[CSpinDown::kType]) {
      CProcess* process = pool->Acquire();
      const CPlanInstance* plan = victim->GetCurrentPlan();
      process->Init(victim, plan ? plan->pCurrentBehavior : nullptr);
      if (auto* spinDown = dynamic_cast<CSpinDown*>(process)) spinDown->fAngle = kPi;
      process->Attach();
    }
  }
  const float top = m->fTopSpeed;
  // Half the top speed gives row 2, the full top speed or more row 4. A top speed of zero gives
  // row 0 instead of a division by zero.
  const float grade = top > 0.0f ? 4.0f * speed / top : 0.0f;
  const int row = std::isfinite(grade) ? static_cast<int>(std::clamp(grade, 0.0f, 4.0f)) : 0;
  // A positive z means the new velocity points left of the old facing. Facing (1, 0, 0) with
  // velocity (0, 1, 0) gives column 3; a velocity straight along the facing gives 4.
  const int column = Vec3Cross(facing, m->vVelocity).z > 0.0f ? 3 : 4;
  // Stored before the messages are posted, so a receiver that reads the shared words finds this
  // hit and not the one before.
  prim::HitClassRow = row;
  prim::HitClassColumn = column;
  victim->PostMessage2(kind, HitAnim(row, column));
  victim->PostMessage2(kMsgHitModel, 0);
  if (IsLocal(victim)) {
    ToSoundMan(kMsgCallout, victim->GetID());
    LastVictimId = victim->GetID();
    LastOtherId = other ? other->GetID() : -1;
  }
}

// Needs a motion on m. With o straight behind, the dot product is -1 and the sector 0 or 7; beside
// gives 2 or 5, ahead 3 or 4. Two models at the same point give a zero direction and so sector 5.
int HitSector(CModel* m, CModel* o) {
  const CSurfaceMotion* mm = m->GetMotion();
  const Vec3 dir = Normalized(PositionOf(o) - PositionOf(m));
  const float d = Vec3Dot(mm->vFacing, dir);
  const int s = d < -0.707f ? 0 : d < 0.0f ? 1 : d < 0.5f ? 2 : 3;
  return Vec3Cross(mm->vFacing, dir).z > 0.0f ? s : 7 - s;
}

Vec3 GateNormal(const Vec3& p) {
  // Near the gate each post is its own box, so a victim in the opening is pushed off the post on
  // its side. Farther out the whole gate counts as one box from -4.5 to 4.5.
  const bool withinHeight = p.y >= 0.0f && p.y <= 10.0f && p.z >= -15.0f && p.z <= 15.0f;
  if (withinHeight && p.x >= 0.0f && p.x <= 30.0f) return BoxNormal({1.5f, 0.0f, -1.5f}, {4.5f, 10.0f, 1.5f}, p);
  if (withinHeight && p.x >= -30.0f && p.x <= 0.0f) return BoxNormal({-4.5f, 0.0f, -1.5f}, {-1.5f, 10.0f, 1.5f}, p);
  return BoxNormal({-4.5f, 0.0f, -1.5f}, {4.5f, 10.0f, 1.5f}, p);
}

Vec3 ContactNormal(CModel* object, const Vec3& point) {
  const int id = object->GetID();
  if (InRange(id, 40, 51)) return OutOfFrame(object, GateNormal(IntoFrame(object, point)));
  if (InRange(id, 66, 71)) return HurdleNormal(object, point);
  // Round objects (multipliers, turnstiles, randomizers, armories, mine, swarf) push straight out;
  // every other kind is taken as round too, so a hit on it still pushes the victim off.
  Vec3 out = point - PositionOf(object);
  // Dropping z keeps the push level. A point straight above the centre leaves no direction, and
  // the zero result means no push.
  out.z = 0.0f;
  return Normalized(out);
}

// Changes only m's velocity. Speeds, ratings and sectors arrive as arguments because the first of
// the two calls has already altered one model when the second runs.
void BodyHit(CModel* m, CModel* o, float facingDot, float rm, float ro, bool stillM, bool stillO, int sm, int so,
             float vm, float) {
  CSurfaceMotion& mm = *m->GetMotion();
  const Vec3 n = Normalized(PositionOf(m) - PositionOf(o));
  // Takes out the part of the facing that lies on the line between the two and does not stretch
  // the rest. A head-on hit leaves almost nothing, a glancing one nearly the full speed.
  const Vec3 w = (mm.vFacing - n * Vec3Dot(mm.vFacing, n)) * vm;
  if (!(IsLocal(m) && vm < 0.05f && Vec3Length(w) < 0.15f) && Vec3IsFinite(w)) m->SetVelocity(w);
  // Sectors 0 and 7 both lie behind, on either side of the middle, and share one animation column.
  if (sm == 7) sm = 0;
  if (so == 7) so = 0;

  // A model that cannot move grades no hit.
  const float topM = mm.fTopSpeed, topO = o->GetMotion()->fTopSpeed;
  float k = 0.0f, grade = 0.0f;
  // The higher rating drives the hit, o's on a tie. Facing the same way gives 0, head-on the most.
  // With facingDot -1, rm 40, ro 30, topM 10 and vm 5, k is about 2.86 and the grade about 1,
  // since m's own speed scales it down when m is the stronger.
  if (ro < rm) {
    if (topM > 0.0f) {
      k = (1.0f - facingDot) * rm / (topM * 7.0f) * 2.5f;
      grade = k / topM * vm * 0.7f;
    }
  } else if (topO > 0.0f) {
    k = (1.0f - facingDot) * ro / (topO * 7.0f) * 2.5f;
    grade = k;
  }
  if (!std::isfinite(k)) k = 0.0f;
  if (!std::isfinite(grade)) grade = 0.0f;
  // Depends on k and not on the grade, so a strong but slow m can send this without an animation
  // following.
  if (k > 0.7f) {
    m->PostMessage2(kMsgHitModel, 0);
    o->PostMessage2(kMsgHitModel, 0);
  }
  grade = std::min(grade, 4.0f);
  // With a frame time of zero no animation or callout follows, though the velocity is already set.
  if (ro * CurrentMotionTiming().fFrameTime == 0.0f) return;
  // A standing model hit by a moving one takes the hardest row, whatever the grade.
  if (stillM && !stillO) {
    m->PostMessage2(kMsgHitAnim, HitAnim(4, sm));
    m->PostMessage2(kMsgHitModel, HitAnim(4, so));
    if ((m->GetID() ^ o->GetID()) & 1) tally::Check(o->GetID());  // an opponent checked m
    HitCallout(m, o);
  } else if (grade > 0.7f) {
    // A grade between 0.7 and 1 truncates to row 0, the lightest animation; the cap above makes 4
    // the highest.
    const int row = static_cast<int>(grade);
    m->PostMessage2(kMsgHitAnim, HitAnim(row, sm));
    m->PostMessage2(kMsgHitModel, HitAnim(row, sm));
    if ((m->GetID() ^ o->GetID()) & 1) tally::Check(o->GetID());  // an opponent checked m
    HitCallout(m, o);
  }
}

void HitCallout(CModel* m, CModel* o) {
  if (crt::rand() % 5 != 0) return;
  auto teamIndex = [](const CModel* model) {
    if (!pSceneman) return 0;
    return static_cast<int>((model->GetID() & 1) ? pSceneman->nAwayIndex : pSceneman->nHomeIndex);
  };
  const int genderM = TruncatedRating(m, kRatingGender), genderO = TruncatedRating(o, kRatingGender);
  if ((m->GetID() & 1) == (o->GetID() & 1)) {
    // Two ratings of 1 share a bit and end the call. With 1 and 0 the draw below decides; with two
    // zeros the call goes out.
    if (genderM & genderO) return;
    const int gender = (crt::rand() & 1) ? genderM : genderO;
    if (gender >= 1) return;
    ToSoundMan(kMsgSameSideCall, teamIndex(m));
    return;
  }
  CModel* chosen = (crt::rand() & 1) ? m : o;
  int value = teamIndex(chosen);
  if (TruncatedRating(chosen, kRatingGender) >= 1 && pSceneman && pSceneman->pTeamCatalog)
    value += pSceneman->pTeamCatalog->GetCount();
  ToSoundMan(kMsgCrossSideCall, value);
}

}  // namespace hit

void Knock(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!context) return;
  CModel* victim = nullptr;
  CModel* other = nullptr;
  int factorArg = 1;
  if (IsCollisionFiring(context)) {
    if (!CollisionPair(context, &other, &victim)) return;
  } else {
    // On a message, argument 1 names the victim, or the message value does when it is absent. The
    // factor then moves to argument 2 and the owner counts as the one who hit.
    const int id = HasArg(instruction, 1) ? GetObjectArg(context, instruction, 1, value) : value;
    victim = ModelById(id);
    other = context->pOwner;
    factorArg = 2;
  }
  if (!victim || !other || !victim->GetMotion()) return;
  const float f = PercentArg(context, instruction, factorArg, kDefaultKnock);
  CSurfaceMotion& m = *victim->GetMotion();
  const Vec3 facing = m.vFacing;
  const float speed = Vec3Length(m.vVelocity);
  Vec3 v = m.vVelocity * f;
  // Each component shifts by at most a sixteenth of the new speed. With the default factor a speed
  // of 8 becomes 4, the spread 0.5 and the shift at most 0.25 either way.
  const float spread = Vec3Length(v) * 0.125f;
  // One draw per component, x first.
  v.x += (static_cast<float>(crt::rand()) / kRandMax - 0.5f) * spread;
  v.y += (static_cast<float>(crt::rand()) / kRandMax - 0.5f) * spread;
  v.z += (static_cast<float>(crt::rand()) / kRandMax - 0.5f) * spread;
  victim->SetVelocity(v);
  if (IsDromerId(victim->GetID())) hit::HitReaction(victim, other, hit::kMsgHitAnim, speed, facing, true);
}

void TurnstileHit(Interactor* context, const Instruction*, std::int16_t*, int) {
  if (!context || !IsCollisionFiring(context)) return;
  CModel *turnstile, *victim;
  if (!CollisionPair(context, &turnstile, &victim)) return;
  CSurfaceMotion& m = *victim->GetMotion();
  const Vec3 facing = m.vFacing;
  const float speed = Vec3Length(m.vVelocity);
  victim->SetVelocity(m.vVelocity * kTurnstileDamping);
  // Passes the speed from before the damping, so the animation matches the impact and not the 30
  // percent that is left.
  hit::HitReaction(victim, turnstile, hit::kMsgTurnstileAnim, speed, facing, false);
  if (!pSceneman || !pSceneman->GetBrutality() || !InRange(turnstile->GetID(), kFirstTurnstile, kLastTurnstile))
    return;
  CExplosion* explosion = pSceneman->FindFreeExplosion();
  CProcessPool* pool = ProcessPoolTable[CExplosionProcess::kType];
  // The victim has already been slowed and has reacted, so running out of explosions or pools
  // costs only the fountain.
  if (!explosion || !pool) return;
  explosion->PlaceAt(m.vPosition + Vec3{0.0f, 0.0f, 3.0f}, m.vVelocity);
  explosion->StartFountain(10.0f, 50.0f);
  CProcess* process = pool->Acquire();
  process->Init(explosion, nullptr);
  process->Attach();
}

void HurdleHit(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!context) return;
  CModel *hurdle, *victim;
  if (IsCollisionFiring(context)) {
    if (!CollisionPair(context, &hurdle, &victim)) return;
  } else {
    // Here the message value is the victim's id, so the firing counts only if argument 2 is the
    // message data word.
    if (GetArgWord(instruction, 2) != planword::kMessageData) return;
    hurdle = ModelById(GetObjectArg(context, instruction, 1, value));
    victim = ModelById(value);
    if (!hurdle || !victim || !victim->GetMotion()) return;
  }
  StrikeObject(victim, hurdle, HurdleNormal(hurdle, victim->GetMotion()->vPosition), false);
}

void ObjectHit(Interactor* context, const Instruction*, std::int16_t*, int value) {
  if (!context) return;
  CModel *object, *victim;
  if (IsCollisionFiring(context)) {
    if (!CollisionPair(context, &object, &victim)) return;
  } else {
    object = context->pOwner;
    victim = ModelById(value);
    if (!object || !victim || !victim->GetMotion()) return;
  }
  // Unlike a hurdle hit, this stops a hard-hit victim's motion along the normal.
  StrikeObject(victim, object, hit::ContactNormal(object, victim->GetMotion()->vPosition), true);
}

void DromerCollision(Interactor* context, const Instruction*, std::int16_t*, int) {
  if (!context) return;
  CModel *a, *b;
  if (!CollisionPair(context, &a, &b)) return;
  if ((a->nFlags | b->nFlags) & kNoBodyChecks) return;
  const CSurfaceMotion& ma = *a->GetMotion();
  const CSurfaceMotion& mb = *b->GetMotion();
  if (std::fabs(Sum(mb.vVelocity) - Sum(ma.vVelocity)) < CurrentMotionTiming().fFrameTime) return;

  const float speedA = Vec3Length(ma.vVelocity), speedB = Vec3Length(mb.vVelocity);
  // Weight grows with speed: a scaled rating of 10 at speed 2 gives 20.001. The small addend keeps
  // the result above zero for a light dromer at rest.
  float ra = ScaledRating(a, id_RAT_WeightClass) + 5.0f * speedA + 0.001f;
  float rb = ScaledRating(b, id_RAT_WeightClass) + 5.0f * speedB + 0.001f;
  bool stillA = Sum(ma.vVelocity) == 0.0f, stillB = Sum(mb.vVelocity) == 0.0f;
  if ((a->GetID() & 1) == (b->GetID() & 1)) {
    // Between team-mates the hardest row for a standing victim is switched off and the quartered
    // weights cut the grade to a quarter, so 2 becomes 0.5 and shows no animation.
    stillA = stillB = false;
    ra *= 0.25f;
    rb *= 0.25f;
  }
  const float f = Vec3Dot(ma.vFacing, mb.vFacing);
  // Both sectors are found before either BodyHit call, so the two halves describe the same moment.
  const int sa = hit::HitSector(a, b), sb = hit::HitSector(b, a);
  hit::BodyHit(a, b, f, ra, rb, stillA, stillB, sa, sb, speedA, speedB);
  hit::BodyHit(b, a, f, rb, ra, stillB, stillA, sb, sa, speedB, speedA);
  if (IsLocal(a) || IsLocal(b)) ToSoundMan(hit::kMsgCallout, a->GetID());
}

void Bounce(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  if (!context) return;
  CModel *still, *bounced;
  if (!CollisionPair(context, &still, &bounced)) return;
  const Vec3 n = Normalized(bounced->GetMotion()->vPosition - still->GetMotion()->vPosition);
  const float k = PercentArg(context, instruction, 1, 1.0f);
  const CSurfaceMotion& mp = *bounced->GetMotion();
  // An object almost at rest takes the other's motion reversed as its own approach, so it is
  // driven off. With n (1, 0, 0) and the other moving at (2, 0, 0), v is (-2, 0, 0) and the result
  // (2, 0, 0) at factor 1.
  const Vec3 v = Vec3Length(mp.vVelocity) < 0.1f ? -still->GetMotion()->vVelocity : mp.vVelocity;
  const float d = Vec3Dot(n, v);
  // Turns back the part along n, scaled by k, and keeps 30 percent of the rest: n (1, 0, 0), v
  // (-4, 2, 0) and k 1 give (4, 0.6, 0).
  Vec3 out = n * (-d * k) + (v - n * d) * 0.3f;
  // Upward motion gains a fifth and downward motion is cut to zero.
  out.z = std::max(out.z * 1.2f, 0.0f);
  if (Vec3IsFinite(out)) bounced->SetVelocity(out);
}

void AlwaysOne(Interactor*, const Instruction*, std::int16_t* choice, int) {
  if (choice) *choice = 1;
}

void LimboPoleCheck(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  if (!context || !choice) return;
  CModel *pole, *dromer;
  // Without a usable pair the choice keeps the value it came in with.
  if (!CollisionPair(context, &pole, &dromer)) return;
  *choice = 0;
  if (prim::IsDown(dromer)) return;
  const CSurfaceMotion& mp = *pole->GetMotion();
  const CSurfaceMotion& md = *dromer->GetMotion();
  const CTransform& frame = *pole->GetTransform();
  // Both movements and the dromer's place are taken into the pole's frame, so plain upright boxes
  // serve however the pole is turned.
  const Vec3 dP = prim::Rotate3x3(frame, mp.vPosition - mp.vPrevPosition);
  const Vec3 dD = prim::Rotate3x3(frame, md.vPosition - md.vPrevPosition);
  const Vec3 p = prim::Rotate3x3(frame, md.vPosition - mp.vPosition);
  auto box = [](Vec3 min, Vec3 max) {
    BoundBox b;
    b.bValid = 1;
    b.vMin = min;
    b.vMax = max;
    return b;
  };
  const BoundBox body = box({p.x - 1.0f, p.y, p.z - 1.0f}, {p.x + 1.0f, p.y + 6.0f, p.z + 1.0f});
  // Tests the movement of both over the last frame, so a fast dromer is not missed between two
  // positions.
  auto touches = [&](const BoundBox& part) { return CBoundBubble::SweptIntersect(part, dP, dD, body); };
  // The ends are tested first, so touching an end and the bar together counts as an end.
  const bool end = touches(box({3.5f, 0.0f, -0.5f}, {4.5f, 5.0f, 0.5f})) ||
                   touches(box({-4.5f, 0.0f, -0.5f}, {-3.5f, 5.0f, 0.5f}));
  if (end) {
    *choice = 1;
    return;
  }
  // A bar hit must touch both the space below and the part above. A body at height 0 reaches from
  // 0 to 6 and meets both; one at height 6 meets only the upper box and passes.
  if (!touches(box({-3.5f, 0.0f, -0.5f}, {3.5f, 5.0f, 0.5f})) || !touches(box({-4.5f, 4.0f, -0.5f}, {4.5f, 9.0f, 0.5f})))
    return;
  const std::uint32_t now = CurrentMotionTiming().uNow;
  // A repeat does not renew the stamp. After a hit at 1000, one at 1300 answers 3 and one at 1450
  // answers 2 again. A stamp of 0 means no earlier hit.
  if (dromer->uHitTime != 0 && now - dromer->uHitTime < hit::kLimboRepeatMs) {
    *choice = 3;
    return;
  }
  dromer->uHitTime = now;
  *choice = 2;
}
