// ProcessPrimitives.cpp: motion processes started, retargeted or ended from plans, and the motion,
// body-check, animation-rate and shot-meter settings.
#include "ai/ProcessPrimitives.h"

#include <cmath>

#include "ai/Behavior.h"
#include "ai/Interactor.h"
#include "ai/MotionPrimitives.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PrimitiveShared.h"
#include "input/KeyboardController.h"
#include "platform/crt.h"
#include "processes/Avoid.h"
#include "processes/CameraTracks.h"
#include "processes/ProcessPools.h"
#include "processes/SpinDown.h"
#include "processes/Steering.h"
#include "world/AnimController.h"
#include "world/Camera.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

// Turns plan instructions into changes in how models move. Some primitives write straight into the
// owner's motion record or transform; others take a process from its pool, fill in its fields and
// attach it, in that order. Those that alter a running process reach it as the first child of the
// owner's current behaviour, so they depend on the plan having started the right kind there. A
// missing owner, motion record or process ends a primitive without effect, sometimes after a plan
// error, and only BreakFreeFromHolder and IsPassingClose write a choice.
constexpr std::uint32_t kNoBodyChecks = 0x10;
constexpr int kBoostResetPercent = 25;
constexpr int kFirstSpeedBurstA = 17;  // id_RAT_Speedburst0a; its b rating follows, then burst 1's pair
constexpr int kSpeedBursts = 5;
constexpr float kBurstReserve = 0.25f;
constexpr float kSpin = 10.0f;
constexpr float kSpinDecay = 0.95f;
constexpr float kCloseSquared = 2.2f;
constexpr int kRandMax = 32767;
constexpr int kOpponentMessage = 15;
constexpr int kOpponentValue = 2;
constexpr float kDegrees = 0.017453292f;

CModel* Owner(const Interactor* context) { return context ? context->pOwner : nullptr; }
CSurfaceMotion* MotionOf(CModel* model) { return model ? model->GetMotion() : nullptr; }
// nArgCount also counts word 0, which the error reports here print as the slot, so a count of 4
// means arguments 1 to 3. A null instruction has none.
int ArgCount(const Instruction* instruction) { return instruction ? instruction->nArgCount - 1 : 0; }
float FrameTime() { return CurrentMotionTiming().fFrameTime; }

// An unsigned count: the word as an unsigned 32-bit integer, as a real.
float CountArg(const Instruction* instruction, int n) { return static_cast<float>(GetArgWord(instruction, n)); }

Behavior* CurrentBehavior(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan ? plan->pCurrentBehavior : nullptr;
}

// A process of the type from its pool, initialised for the model and the behaviour; none without a pool.
template <class T>
T* TakeProcess(CModel* model, Behavior* behavior) {
  // T::kType picks the pool, and the static_cast relies on that pool holding objects of type T.
  // Acquire may also give nothing, so callers must test the result before setting fields.
  CProcessPool* pool = ProcessPoolTable[T::kType];
  auto* process = pool ? static_cast<T*>(pool->Acquire()) : nullptr;
  if (process) process->Init(model, behavior);
  return process;
}

// The first child process of the owner's current behaviour taken as the kind the primitive needs;
// another kind, or none, is a plan error and gives none.
template <class T>
T* FirstChildAs(const Interactor* context, const Instruction* instruction, CModel* owner) {
  const Behavior* behavior = CurrentBehavior(owner);
  CProcess* child = behavior ? behavior->apChildren[0] : nullptr;
  // The type number is compared first and the dynamic_cast then confirms the class, so a child of
  // another kind is never written through the wrong type.
  auto* typed = child && child->nType == T::kType ? dynamic_cast<T*>(child) : nullptr;
  if (!typed)
    ReportBadPlanWord(ContextPlan(context), GetArgWord(instruction, 0), "first child process of another kind, slot");
  return typed;
}

// The model an event value names; an id that names none is reported once.
CModel* ValueModel(const Interactor* context, int value) {
  CModel* model = prim::ModelById(value);
  if (!model || !model->GetMotion()) {
    ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(value), "object id");
    return nullptr;
  }
  return model;
}

// A model an argument names, with a motion record; reported once when there is none.
CModel* ArgModel(const Interactor* context, const Instruction* instruction, int n, int value) {
  const std::int16_t id = GetObjectArg(context, instruction, n, value);
  CModel* model = prim::ModelById(id);
  if (!MotionOf(model)) {
    // An argument that yields kNoObject returns none without a report; only an id that should have
    // named a model with motion is reported.
    if (id != kNoObject) ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(id), "object id");
    return nullptr;
  }
  return model;
}

// The result is a squared distance, fit for comparing with another squared distance but not with a
// range in units.
float Distance2(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return Vec3Dot(d, d);
}

void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}

float UnitRand() { return static_cast<float>(crt::rand()) / static_cast<float>(kRandMax); }

}  // namespace

void SetBodyChecks(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (!owner) return;
  // The flag has the opposite sense to the argument: a set bit means no checks. The other bits of
  // nFlags are kept.
  if (GetIntArg(context, instruction, 1, value) != 0)
    owner->nFlags &= ~kNoBodyChecks;
  else
    owner->nFlags |= kNoBodyChecks;
}

void SetFriction(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const std::uint32_t percent = GetArgWord(instruction, 1);
  if (owner->GetID() == Sceneman::kMainCamera) {
    // On the camera the same word is taken as signed, so a track position may be negative. The
    // return below keeps the camera's motion record untouched.
    if (CTrackTraj* track = FirstChildAs<CTrackTraj>(context, instruction, owner))
      track->SetPosition(static_cast<std::int32_t>(percent));
    return;
  }
  CSurfaceMotion* m = MotionOf(owner);
  if (!m) return;
  // 30 gives a friction of 0.30 and puts the speed factor back to 1; 25 gives 0.25 and leaves a
  // running boost alone.
  m->fFriction = static_cast<float>(percent) * 0.01f;
  if (percent > kBoostResetPercent) m->fSpeedFactor = 1.0f;
}

void SetGravity(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  // CountArg reads the word as unsigned, so a plan cannot set a negative gravity this way.
  if (CSurfaceMotion* m = MotionOf(Owner(context))) m->fGravity = CountArg(instruction, 1);
}

void PushTowardCentre(Interactor* context, const Instruction*, std::int16_t*, int) {
  CSurfaceMotion* m = MotionOf(Owner(context));
  if (!m) return;
  // The z of 1 keeps the vector from being zero at the centre, where normalising would have no
  // direction. At the centre the final push is (0, 0, 2); at (30, 40) it is about 1 inward and
  // 1.02 up.
  Vec3 v = {-m->vPosition.x, -m->vPosition.y, 1.0f};
  Vec3Normalize(v);
  v.z += 1.0f;
  m->vVelocity = m->vVelocity + v * (FrameTime() * 15.0f);
}

void StopThrust(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (!owner) return;
  // This test comes before the dromer check, because an owner that is an input controller would
  // otherwise be reported as no dromer.
  if (auto* controller = dynamic_cast<CInputController*>(owner)) {
    // Only the keyboard controller holds keys; the others have none to let go of.
    auto* keyboard = dynamic_cast<CKeyboardController*>(controller);
    if (!keyboard) return;
    // One argument is a mask of keys to release: 5 clears bits 0 and 2 and leaves the others held.
    // Any other argument count releases all of them.
    if (ArgCount(instruction) == 1)
      keyboard->HeldKeys &= ~static_cast<std::uint32_t>(GetIntArg(context, instruction, 1, value));
    else
      keyboard->HeldKeys = 0;
    return;
  }
  CSurfaceMotion* m = MotionOf(owner);
  if (!dynamic_cast<CDromer*>(owner) || !m) {
    ReportBadPlanWord(ContextPlan(context), GetArgWord(instruction, 0), "action on an owner that is no dromer, slot");
    return;
  }
  // The key word is cleared together with the thrust, turn and lift values, so neither keeps
  // driving the dromer after the other has stopped. A speed factor of 1 is the neutral value.
  m->nKeys = 0;
  m->fThrust = m->fTurn = m->fLift = 0.0f;
  m->fSpeedFactor = 1.0f;
}

void SetAnimRateByDamage(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  const CRatings* ratings = owner ? owner->GetRatings() : nullptr;
  if (!ratings || !owner->pAnimController) return;
  const float k = ratings->Get(id_RAT_Damage) * 0.01f;
  // Damage 100 makes k = 1 and gives a factor of 1.45 with a nonzero argument or 6 with zero;
  // Damage 0 gives 1.05 or 1.
  const float f = GetIntArg(context, instruction, 1, value) != 0 ? k * 0.4f + 1.05f : k * 5.0f + 1.0f;
  CAnimController& controller = *owner->pAnimController;
  controller.SetRate(controller.GetSpeedFactor() * f);
}

void SetPitch(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  if (!context) return;
  // Message id -1 stands for a collision here, and the turn then applies to the first model of
  // that collision instead of the owner.
  CModel* model = context->GetMessageId() == -1 ? prim::CollisionModelA(context) : context->pOwner;
  if (!model) return;
  CTransform& t = *model->GetTransform();
  // Undo the pitch the transform keeps, then turn to the new one.
  const float kept = std::asin(std::fmax(-1.0f, std::fmin(1.0f, t.aXAngle[1])));
  // aXAngle holds the cosine and sine that RotateX turns by, so both must be set before each call.
  // Going from 30 to 45 degrees turns by -30 and then by 45; without the first turn the angles
  // would add up. The clamp above keeps a rounded sine just over 1 from making asin return NaN.
  t.aXAngle[0] = std::cos(-kept);
  t.aXAngle[1] = std::sin(-kept);
  t.RotateX();
  const float angle = CountArg(instruction, 1) * kDegrees;
  t.aXAngle[0] = std::cos(angle);
  t.aXAngle[1] = std::sin(angle);
  t.RotateX();
}

void SpeedBurstByRating(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  CModel* owner = Owner(context);
  const CRatings* ratings = owner ? owner->GetRatings() : nullptr;
  if (!ratings || !MotionOf(owner) || ratings->fReserve < kBurstReserve) return;
  const std::uint32_t k = GetArgWord(instruction, 1);
  // The index comes from the plan and must be checked before it selects a rating.
  if (!CheckPlanIndex(context, k, kSpeedBursts, "speed burst")) return;
  // Each burst has two ratings, the first for a side in the lead and the second for one that is
  // behind or level: burst 2 reads rating 21 when leading and 22 otherwise.
  const int rating = kFirstSpeedBurstA + 2 * static_cast<int>(k) + (prim::SideLeads(owner->GetID()) ? 0 : 1);
  // The rating is cut to a whole number, so 0.9 still counts as no burst.
  if (static_cast<int>(ratings->Get(rating)) == 0) return;
  StartSpeedBurst(owner, CountArg(instruction, 2));
}

void SetShotMeterSwitch(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* model = prim::ModelById(Sceneman::kHeadCamera);
  auto* head = dynamic_cast<Camera*>(model);
  if (!head) {
    if (model) ReportBadPlanWord(ContextPlan(context), GetArgWord(instruction, 0), "primitive needs a camera, slot");
    return;
  }
  // Only an argument of exactly 1 switches charging on; any other value, or no argument, switches
  // it off.
  head->ShotCharging = ArgCount(instruction) >= 1 && GetIntArg(context, instruction, 1, value) == 1 ? 1 : 0;
}

void SpinAway(Interactor* context, const Instruction*, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  CSurfaceMotion* m = MotionOf(owner);
  if (!m) return;
  CModel* q = ValueModel(context, value);
  if (!q) return;
  const CSurfaceMotion& qm = *q->GetMotion();
  // This is the z part of the cross product of the other model's velocity and its offset from the
  // owner; its sign tells on which side it passes. A model at (10, 1) moving (-1, 0) past an owner
  // at the origin gives -1 and so a spin of +10. Zero also spins positive.
  const float side = qm.vVelocity.x * (qm.vPosition.y - m->vPosition.y) -
                     qm.vVelocity.y * (qm.vPosition.x - m->vPosition.x);
  // Init gets no behaviour here, unlike the pulls below, which are given the current behaviour of
  // the model they act on.
  CSpinDown* spin = TakeProcess<CSpinDown>(owner, nullptr);
  if (!spin) return;
  spin->fAngle = side > 0.0f ? -kSpin : kSpin;
  spin->fFactor = kSpinDecay;
  spin->Attach();
}

void BreakFreeFromHolder(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  CModel* owner = Owner(context);
  CSurfaceMotion* m = MotionOf(owner);
  if (!m) return;
  const int holder = prim::HolderOf(owner->GetID());
  // The holder's motion is looked up only when the holder is the model the event names, so one
  // null test covers a wrong holder and a holder without motion. Both give choice 1.
  CSurfaceMotion* hm = holder == value ? MotionOf(prim::ModelById(holder)) : nullptr;
  if (holder == prim::kNoHolder || !hm) {
    SetChoice(choice, 1);
    return;
  }
  // Three draws in the order x, y, z.
  Vec3 r;
  // x and y fall between -1 and 1 but z between 1 and 2, so the random part always points upward.
  // Separate statements keep the order of the draws fixed.
  r.x = UnitRand() * 2.0f - 1.0f;
  r.y = UnitRand() * 2.0f - 1.0f;
  r.z = UnitRand() + 1.0f;
  // The holder's velocity dominates at four times its value against an eighth of the owner's own.
  // Only the random part is scaled by the frame time.
  owner->SetVelocity(hm->vVelocity * 4.0f + m->vVelocity * 0.125f + r * (FrameTime() * 15.0f));
  SetChoice(choice, 0);
}

void IsPassingClose(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  CSurfaceMotion* m = MotionOf(Owner(context));
  if (!m) return;
  CModel* q = ValueModel(context, value);
  if (!q) return;
  const CSurfaceMotion& qm = *q->GetMotion();
  const Vec3 d = qm.vPosition - m->vPosition;
  const float u = Vec3Length(d);
  // On top of the owner it is as close as can be.
  if (!(u > 0.0f)) {
    SetChoice(choice, 0);
    return;
  }
  // For a unit facing, t is the cosine between the offset and the other model's facing, so u * u *
  // (1 - t * t) is the squared distance from the owner to the line it faces along. An offset of
  // (3, 1) with facing (1, 0) gives 10 * 0.1 = 1, which is close; (3, 2) gives 4, which is not.
  // Squaring t treats facing toward and facing away alike.
  const float t = Vec3Dot(d * (1.0f / u), qm.vFacing);
  SetChoice(choice, u * u * (1.0f - t * t) >= kCloseSquared ? 1 : 0);
}

void RetargetSeek(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  CSurfaceMotion* m = MotionOf(owner);
  if (!m) return;
  CModel* x = ValueModel(context, value);
  if (!x) return;
  CSeekObject* seek = FirstChildAs<CSeekObject>(context, instruction, owner);
  CModel* k = seek ? seek->pTarget : nullptr;
  // A missing seek leaves k null and MotionOf passes null through, so this test covers no seek, no
  // target and a target without motion.
  if (!MotionOf(k) || x == k) return;
  // Squared distances are enough for the comparison. On a tie the seek keeps its current target.
  if (Distance2(m->vPosition, x->GetMotion()->vPosition) < Distance2(m->vPosition, k->GetMotion()->vPosition))
    seek->SetTargetModel(static_cast<std::int16_t>(value));
}

void AttractToSeekTarget(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  CModel* owner = Owner(context);
  if (!MotionOf(owner)) return;
  CSeekObject* seek = FirstChildAs<CSeekObject>(context, instruction, owner);
  if (!seek || !seek->pTarget) return;
  if (CAttract* pull = TakeProcess<CAttract>(owner, CurrentBehavior(owner))) {
    // The pull takes the target the seek has at this moment; a later RetargetSeek changes the
    // seek's own target and not this pull's.
    pull->pTarget = seek->pTarget;
    pull->fGain = 1.85f;
    pull->fFacingLimit = 0.7f;
    pull->fNearLimit = 1.5f;
    pull->Attach();
  }
}

void AttractToOpponent(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  CSurfaceMotion* m = MotionOf(owner);
  if (!m) return;
  // This is the raw count with word 0 included, so c >= 4 means that arguments 1 to 3 are there.
  // Longer instructions add a named target, then a frame count, then a near limit.
  const int c = instruction ? instruction->nArgCount : 0;
  float range = 100.0f, front = 0.1f, facing = 0.2f, near = 0.0f;
  int countdown = 20;
  if (c >= 4) {
    range = static_cast<float>(GetIntArg(context, instruction, 1, value));
    // Percentages map onto the cosine range: 0 becomes -1, 50 becomes 0 and 100 becomes 1. On that
    // scale the default front limit of 0.1 is 55 and the facing limit of 0.2 is 60.
    front = static_cast<float>(GetIntArg(context, instruction, 2, value)) * 0.02f - 1.0f;
    facing = static_cast<float>(GetIntArg(context, instruction, 3, value)) * 0.02f - 1.0f;
  }
  if (c >= 6) countdown = GetIntArg(context, instruction, 5, value);
  if (c >= 7) near = CountArg(instruction, 6);
  CModel* target = nullptr;
  if (c >= 5) {
    // A named target skips the range and facing tests of the search below; range and facing still
    // reach the pull as its limits.
    target = ArgModel(context, instruction, 4, value);
  } else {
    const int id = owner->GetID();
    for (const int candidate : {prim::FirstOpponent(id), prim::SecondOpponent(id)}) {
      CModel* model = prim::ModelById(candidate);
      CSurfaceMotion* cm = MotionOf(model);
      if (!cm) continue;
      const float d = owner->IsInFront(model, front);
      // IsInFront gives 0 for a model not in front, and otherwise a value compared with the range.
      // The facings must also agree: for unit vectors 0.2 allows about 78 degrees between them.
      // The first candidate to pass wins, even if the second is nearer.
      if (d != 0.0f && d < range && Vec3Dot(m->vFacing, cm->vFacing) > facing) {
        target = model;
        break;
      }
    }
  }
  if (!target) return;
  if (CAttract* pull = TakeProcess<CAttract>(owner, CurrentBehavior(owner))) {
    pull->pTarget = target;  // the pull follows its live position
    pull->fGain = 0.2f;
    pull->fRestLength = 0.0f;
    pull->fFarLimit = range;
    pull->fFacingLimit = facing;
    pull->nFrames = static_cast<std::int16_t>(countdown);
    // A positive near limit also switches on speed matching; zero or no argument leaves both off.
    pull->fNearLimit = near > 0.0f ? near : 0.0f;
    pull->bMatchSpeed = near > 0.0f ? 1 : 0;
    pull->Attach();
  }
  // The message is sent outside the block above, so the opponent is told even when no process
  // could be taken.
  target->PostMessage3(kOpponentMessage, kOpponentValue, owner->GetID());
}

void PullTwoToOwner(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (!MotionOf(owner)) return;
  const float ranges[2] = {55.0f, 45.0f};
  for (int i = 0; i < 2; ++i) {
    // Each model is handled on its own: if the first argument names none, the second is still
    // drawn in, with its own shorter range of 45.
    CModel* model = ArgModel(context, instruction, i + 1, value);
    if (!model) continue;
    // The process belongs to the model being pulled and runs under that model's behaviour, with
    // the owner as its target.
    CAttract* pull = TakeProcess<CAttract>(model, CurrentBehavior(model));
    if (!pull) continue;
    pull->pTarget = owner;
    pull->fGain = 0.15f;
    pull->fRestLength = 10.0f;
    pull->fFarLimit = ranges[i];
    pull->fNearLimit = 0.0f;
    pull->fFacingLimit = 0.0f;
    pull->nFrames = 150;
    pull->Attach();
  }
}

void ClearAttractRange(Interactor* context, const Instruction* instruction, std::int16_t*, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  // The process is not removed here: with a reach of zero the pull is left to end itself. If the
  // first child is no pull, the mismatch is reported and nothing changes.
  if (CAttract* pull = FirstChildAs<CAttract>(context, instruction, owner)) pull->fFarLimit = 0.0f;
}
