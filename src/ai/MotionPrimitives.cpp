// MotionPrimitives.cpp: the plan primitives that move and place models, the speed burst, the charge and
// the check set-ups, and the dromer words set from plans.
#include "ai/MotionPrimitives.h"

#include <cmath>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "input/PhysicsTuning.h"
#include "platform/crt.h"
#include "processes/Avoid.h"
#include "processes/ProcessPools.h"
#include "processes/SpeedBurst.h"
#include "processes/Steering.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

namespace {

// Plan primitives that write a model's motion directly or put processes on its agenda that move it
// over time. Teleport, Launch, HopSideways and PlaceAhead change the motion at once. The burst,
// the charge and the check take a process from its pool, set its fields and then attach it. The
// charge and the check both work through the same entry of ArenaRefPoints, so a new one reuses the
// point of the one before. The primitives return quietly when the model they need has no motion.
constexpr int kFirstArmory = 52;
constexpr int kChargePoint = 1;
constexpr int kChargeMessage = 15;
constexpr int kChargeValue = 2;

CModel* Owner(const Interactor* context) { return context ? context->pOwner : nullptr; }
CSurfaceMotion* MotionOf(CModel* model) { return model ? model->GetMotion() : nullptr; }

// The arguments after the primitive's number.
int ArgCount(const Instruction* instruction) { return instruction ? instruction->nArgCount - 1 : 0; }

// Null when the model has no plan. The pooled processes are initialised with this behaviour, and
// SpeedBurst looks here for the burst it has to stop.
Behavior* CurrentBehavior(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan ? plan->pCurrentBehavior : nullptr;
}

// A process of the type taken from its pool and initialised for the owner and its current behaviour;
// none when the type has no pool.
template <class T>
T* TakeProcess(CModel* owner) {
  // The cast below relies on the pool at T::kType holding processes of type T. The caller still
  // has to fill in the fields and attach the result.
  CProcessPool* pool = ProcessPoolTable[T::kType];
  auto* process = pool ? static_cast<T*>(pool->Acquire()) : nullptr;
  if (process) process->Init(owner, CurrentBehavior(owner));
  return process;
}

// The reference point a plan or an event value names; none, reported once, for a number past the table.
ArenaPoint* RefPoint(const Interactor* context, int n) {
  // A negative number turns into a huge unsigned one, so this single check covers both ends of the
  // table. The entry itself may still be null, and callers test for that.
  if (!CheckPlanIndex(context, static_cast<std::uint32_t>(n), kArenaRefPoints, "reference point")) return nullptr;
  return ArenaRefPoints[n];
}

// The model must have a motion; callers make sure of it with MotionOf first.
Vec3 PositionOf(CModel* model) { return model->GetMotion()->vPosition; }

void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}

}  // namespace

void Teleport(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  CSurfaceMotion* m = MotionOf(owner);
  if (!m) return;
  CEllipsoidSurface& bowl = ArenaBowl();
  const int args = ArgCount(instruction);
  Vec3 point;
  // With no argument the event value is the reference point's number, with one argument that
  // argument is. A first word of _MESSAGE_DATA_ selects this form too, however many words follow.
  if (args <= 1 || GetArgWord(instruction, 1) == planword::kMessageData) {
    const int n = args == 0 ? value : GetIntArg(context, instruction, 1, value);
    const ArenaPoint* p = RefPoint(context, n);
    if (!p) return;
    point = {p->x, p->y, p->z};
  } else {
    point.x = GetRealArg(context, instruction, 1);
    point.y = GetRealArg(context, instruction, 2);
    // With only x and y given, the height comes from the bowl, so the model lands on its surface.
    point.z = args >= 3 ? GetRealArg(context, instruction, 3) : bowl.HeightAt(point.x, point.y);
  }
  // Both positions get the point, so no displacement is left between them, in keeping with the
  // zero velocity set below. Launch does the opposite and puts the previous position one velocity
  // behind.
  m->vPosition = m->vPrevPosition = point;
  // The bowl has no normal at its very centre; the last one then stays.
  if (const Vec3* n = bowl.NormalAt(point)) m->vNormal = *n;
  m->vVelocity = {0.0f, 0.0f, 0.0f};
  const int id = owner->GetID();
  // Ids 0 to 5 are the dromers; for other models the transforms are not rebuilt here.
  if (id >= 0 && id <= 5) {
    // A hidden dromer is rebuilt all the same, or it would show at its old place when it reappears.
    const std::uint8_t visible = owner->IsVisible();
    owner->SetVisible(1);
    owner->UpdateTransforms();
    owner->SetVisible(visible);
  }
}

void Launch(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CSurfaceMotion* m = MotionOf(Owner(context));
  if (!m) return;
  Vec3 v;
  // Three arguments are the whole-number components of the velocity. With fewer, argument 1 is the
  // number of a preset vector, and one outside the table ends the action before the motion is
  // touched.
  if (ArgCount(instruction) >= 3) {
    v = {static_cast<float>(GetIntArg(context, instruction, 1, value)),
         static_cast<float>(GetIntArg(context, instruction, 2, value)),
         static_cast<float>(GetIntArg(context, instruction, 3, value))};
  } else {
    const int n = GetIntArg(context, instruction, 1, value);
    if (!CheckPlanIndex(context, static_cast<std::uint32_t>(n), kCameraPresetCount, "camera preset")) return;
    v = CameraPresets[n];
  }
  m->UpdateNormal(m->vPosition);
  m->vVelocity = v;
  m->vForce = v;
  // Keeps the previous position in step with the new velocity, as if the model had already been
  // moving at v.
  m->vPrevPosition = m->vPosition - v;
  // A vector of almost no length has no direction to normalise, so the old facing stays. A
  // velocity of (0, 3, 4) gives the facing (0, 0.6, 0.8).
  if (Vec3Length(v) > 0.001f) {
    m->vFacing = v;
    Vec3Normalize(m->vFacing);
  }
}

void HopSideways(Interactor* context, const Instruction*, std::int16_t*, int) {
  CSurfaceMotion* m = MotionOf(Owner(context));
  if (!m) return;
  const float side = (crt::rand() & 1) != 0 ? 1.0f : -1.0f;
  // The length is 1.25 before normalising, so the facing becomes 0.8 to one side and 0.6 upwards.
  Vec3 facing = {side, 0.0f, 0.75f};
  Vec3Normalize(facing);
  m->vFacing = facing;
  const int r = crt::rand();
  // The speed is 50 to 99 units scaled by the frame time: a draw of 130 gives 50 + 30 = 80. The
  // old velocity is replaced, not added to.
  m->vVelocity = facing * (static_cast<float>(50 + r % 50) * CurrentMotionTiming().fFrameTime);
}

void PlaceAhead(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!context) return;
  // A collision firing names the model to place; a message firing places the owner.
  const bool collision = context->GetMessageId() == -1;
  // Index of the distance argument. A collision firing has the model in argument 1 and so the
  // distance in 2; a message firing starts with the distance.
  const int first = collision ? 2 : 1;
  CModel* placed = collision ? prim::ModelById(GetObjectArg(context, instruction, 1, value)) : context->pOwner;
  const float distance = GetRealArg(context, instruction, first);
  // The reference model is the optional argument after the distance, and model 52 is used when it
  // is absent.
  const int referenceId =
      ArgCount(instruction) > first ? GetObjectArg(context, instruction, first + 1, value) : kFirstArmory;
  CModel* reference = prim::ModelById(referenceId);
  CSurfaceMotion* m = MotionOf(placed);
  // Both motions are tested before anything is written, because PositionOf reads the reference's
  // motion without a check.
  if (!m || !MotionOf(reference)) return;
  // The model's own y axis is its forward direction. A negative distance therefore places the
  // model behind the reference.
  const Vec3 forward = prim::RotateToWorld(*reference->GetTransform(), {0.0f, 1.0f, 0.0f});
  m->vPosition = PositionOf(reference) + forward * distance;
}

void SpeedBurst(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  CSurfaceMotion* m = MotionOf(owner);
  if (!m) return;
  const int n = GetIntArg(context, instruction, 1, value);
  // The value 0 is the command to stop: it removes the burst from the current behaviour's agenda
  // and starts none.
  if (n == 0) {
    if (Behavior* behavior = CurrentBehavior(owner)) behavior->RemoveAgendaType(CSpeedBurst::kType);
    return;
  }
  StartSpeedBurst(owner, static_cast<float>(n));
}

void StartSpeedBurst(CModel* owner, float divisor) {
  CSurfaceMotion* m = MotionOf(owner);
  if (!m) return;
  CSpeedBurst* burst = TakeProcess<CSpeedBurst>(owner);
  if (!burst) return;
  const CRatings* ratings = owner->GetRatings();
  // Only a reserve above 0.3 gives a target other than 1. A divisor of 100 then gives 80 / 100 + 1
  // = 1.8, and a larger divisor gives a weaker burst.
  const bool reserve = ratings && ratings->fReserve > 0.3f;
  // A divisor of 0 gives the plain burst rather than an infinite one.
  burst->fTarget = reserve && divisor != 0.0f ? 80.0f / divisor + 1.0f : 1.0f;
  // A burst already running leaves on the attach and puts the factor back to normal as it goes.
  burst->Attach();
  // Must come after the attach, or the burst that leaves there would reset the factor just
  // written.
  if (burst->pfSpeedFactor) *burst->pfSpeedFactor = 1.05f;
  // Thrust is raised from whatever it was, while friction is set to a fixed value.
  m->fThrust += 0.25f;
  m->fFriction = 0.1f;
  // An owner that is almost at rest gets a velocity along its facing, so that the burst has a
  // direction to work on.
  if (Vec3Length(m->vVelocity) < 0.1f) m->vVelocity = m->vFacing;
}

void ChargeOpponent(Interactor* context, const Instruction*, std::int16_t*, int) {
  CModel* owner = Owner(context);
  CSurfaceMotion* m = MotionOf(owner);
  const int id = owner ? owner->GetID() : -1;
  // The holder of the Rok does not charge, and neither does an owner that is no dromer.
  if (!m || id < 0 || id > 5 || prim::RokHolder() == id) return;
  CModel* target = nullptr;
  // The first opponent that passes is taken, even if the second is nearer.
  for (const int candidate : {prim::FirstOpponent(id), prim::SecondOpponent(id)}) {
    CModel* c = prim::ModelById(candidate);
    CSurfaceMotion* cm = MotionOf(c);
    if (!cm) continue;
    const float d = owner->IsInFront(c, 0.1f);
    // The target must be ahead, within 25, and face roughly the same way as the owner: for unit
    // vectors a product above 0.2 means less than about 78 degrees apart.
    if (d > 0.0f && d < 25.0f && Vec3Dot(cm->vFacing, m->vFacing) > 0.2f) {
      target = c;
      break;
    }
  }
  ArenaPoint* point = ArenaRefPoints[kChargePoint];
  if (!target || !point) return;
  const std::int16_t targetId = static_cast<std::int16_t>(target->GetID());
  // Each process is optional: if none can be had from the pool, the other is still set up and the
  // message still goes out.
  if (CRelativePos* station = TakeProcess<CRelativePos>(owner)) {
    station->SetReferenceModel(targetId);
    station->nMode = 1;
    station->SetTargetPoint(point);
    station->SetOffset(-7.0f, 3.0f, 0.0f);
    station->Attach();
  }
  if (CAttract* pull = TakeProcess<CAttract>(owner)) {
    // The owner is not the holder here, so this means that another dromer has the Rok. The pull
    // then gets twice the frames, 200 instead of 100, and a looser facing limit.
    const bool held = prim::RokHolder() != prim::kNoHolder;
    pull->pPoint = point;
    pull->pTarget = target;
    pull->fGain = 0.1f;
    pull->fRestLength = 0.0f;
    pull->fFarLimit = 35.0f;
    pull->fNearLimit = 0.0f;
    pull->fFacingLimit = held ? -0.5f : 0.0f;
    pull->nFrames = static_cast<std::int16_t>(held ? 200 : 100);
    pull->bMatchSpeed = 1;
    pull->Attach();
  }
  target->PostMessage3(kChargeMessage, kChargeValue, id);
}

void CheckTargetQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  CSurfaceMotion* m = MotionOf(owner);
  if (!m) return;
  const int id = owner->GetID();
  const int candidates[2] = {prim::FirstOpponent(id), prim::SecondOpponent(id)};
  CModel* target = nullptr;
  // Stays at 2 when neither opponent qualifies; otherwise it becomes 0 for the first opponent or 1
  // for the second.
  int chosen = 2;
  for (int k = 0; k < 2 && !target; ++k) {
    CModel* c = prim::ModelById(candidates[k]);
    CSurfaceMotion* cm = MotionOf(c);
    // Unlike ChargeOpponent, this passes over an opponent that is not up.
    if (!cm || !prim::IsUp(c)) continue;
    const float d = owner->IsInFrontHalf(c);
    if (d > 0.0f && d < 45.0f && Vec3Dot(cm->vFacing, m->vFacing) > 0.2f) {
      target = c;
      chosen = k;
    }
  }
  // Written before the reference point is tested, so the plan gets its answer even when no station
  // can be set up.
  SetChoice(choice, chosen);
  ArenaPoint* point = ArenaRefPoints[kChargePoint];
  if (!target || !point) return;
  if (CRelativePos* station = TakeProcess<CRelativePos>(owner)) {
    station->SetReferenceModel(static_cast<std::int16_t>(target->GetID()));
    station->nMode = 1;
    station->SetTargetPoint(point);
    // The offset is the owner's present place as seen from the target, where ChargeOpponent uses a
    // fixed one. An owner at (10, 5, 0) and a target at (4, 5, 0) give (6, 0, 0).
    const Vec3 offset = m->vPosition - PositionOf(target);
    station->SetOffset(offset.x, offset.y, offset.z);
    station->Attach();
  }
}

void SetLastHitter(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  auto* dromer = dynamic_cast<CDromer*>(Owner(context));
  if (!dromer) return;
  const int id = GetIntArg(context, instruction, 1, value);
  // An id that is no dromer's, or the dromer's own, is stored as -1, so a dromer never counts as
  // its own last hitter.
  dromer->nLastHitter = static_cast<std::int16_t>(id >= 0 && id <= 5 && id != dromer->GetID() ? id : -1);
}

void SetPlanWord(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* target = Owner(context);
  // The optional second argument names another model to receive the word. If it has no model, the
  // cast below gives null and nothing is written.
  if (ArgCount(instruction) >= 2) target = prim::ModelById(GetObjectArg(context, instruction, 2, value));
  // Only a dromer keeps the word.
  auto* dromer = dynamic_cast<CDromer*>(target);
  if (!dromer) return;
  dromer->nPlanSetMarker = GetIntArg(context, instruction, 1, value);
}
