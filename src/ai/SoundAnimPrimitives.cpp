// SoundAnimPrimitives.cpp: the plan primitives that play sounds and drive the owner's animation.
#include "ai/SoundAnimPrimitives.h"

#include <cmath>
#include <cstring>

#include "ai/Behavior.h"
#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "sound/SoundSystem.h"
#include "world/AnimController.h"
#include "world/AnimLibrary.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/SurfaceMotion.h"

namespace {

// Turns plan instructions into calls on the sound system and the owner's animation. Sounds a plan
// names by number pass CheckSound before their levels are set or they are played. The animation
// actions work on the owner directly, on the record of the behaviour that TargetBehavior picks
// from the context's nBehaviorTarget, or on both. That field must therefore hold the firing's
// switch before they run. Without an owner the actions do nothing, and the sound decider leaves
// its choice alone when there is no sound system.
constexpr int kWatchedSound = 15;
constexpr int kLoopingGroup = 666;
constexpr float kLevelPerUnit = -30.0f;
constexpr float kSilentLevel = -8000.0f;
constexpr float kLimpDamage = 30.0f;
constexpr int kLastFieldDromer = 3;

CModel* Owner(const Interactor* context) { return context ? context->GetOwner() : nullptr; }

// nArgCount is one more than the instruction's own arguments, so a count of 4 gives 3 here. A null
// instruction gives 0.
int ArgCount(const Instruction* instruction) { return instruction ? instruction->nArgCount - 1 : 0; }

// Sound n of the list, checked before anything is written for it. An empty list (no sound output)
// has nothing to report.
bool CheckSound(const Interactor* context, int n) {
  if (!pSoundSystem) return false;
  const int count = pSoundSystem->GetSoundCount();
  if (n >= 0 && n < count) return true;
  // A negative number is reported as its unsigned word, so -1 appears as 0xFFFFFFFF.
  if (count > 0) ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(n), "sound");
  return false;
}

// A play value as the plan writes it: a real with a point, or a local real.
float PlayValueArg(const Interactor* context, const Instruction* instruction, int n) {
  // The word's bits are the real itself, so they are copied rather than converted: 0x3F800000 must
  // become 1.0, not 1065353216.0. Only a local real has to be looked up through the context.
  const std::uint32_t word = GetArgWord(instruction, n);
  if ((word & planword::kKindMask) == planword::kLocalReal) return GetRealArg(context, instruction, n);
  float f;
  std::memcpy(&f, &word, sizeof f);
  return f;
}

// The skating assemblies a hurt field dromer swaps for limping ones (exact names).
int LimpingAssembly(const CModel* owner, int assembly) {
  if (!pAnimLibrary || !owner) return assembly;
  const int id = owner->GetID();
  const CRatings* ratings = owner->GetRatings();
  // A lower rating means a worse state: 29 limps and 30 still skates. Every early exit returns the
  // number it was given, so the caller can use the result without a test.
  if (id < 0 || id > kLastFieldDromer || !ratings || !(ratings->Get(id_RAT_Damage) < kLimpDamage)) return assembly;
  const char* name = pAnimLibrary->GetAssemblyName(assembly);
  if (!name) return assembly;
  const char* limp = std::strcmp(name, "AA_Skate_Std") == 0   ? "AA_LimpSkate"
                     : std::strcmp(name, "AA_Skatefast") == 0 ? "AA_LimpSpeed"
                                                              : nullptr;
  // A library without the limping assembly keeps the skate, as a behaviour's restart does.
  const int limping = limp ? pAnimLibrary->FindAssemblyIndex(limp) : -1;
  return limping >= 0 ? limping : assembly;
}

}  // namespace

Behavior* TargetBehavior(const Interactor* context) {
  CPlanInstance* plan = ContextPlan(context);
  if (!plan) return nullptr;
  // The no-change marker is tested before the lookup, so it is not searched for as a behaviour.
  // The result can be null and callers have to test it.
  if (context->nBehaviorTarget == planword::kNoBehaviorChange) return plan->pCurrentBehavior;
  return plan->FindBehavior(context->nBehaviorTarget);
}

// Sounds.

void PlaySoundNumber(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!Owner(context)) return;
  const int n = GetIntArg(context, instruction, 1, value);
  if (!CheckSound(context, n)) return;
  // PlaySoundAt gives sounds a distance level by the same numbers; clearing both words keeps such
  // a level from carrying over to this play.
  pSoundSystem->SetSoundLevels(n, 0, 0);
  pSoundSystem->PlaySound(n);
}

void PlaySoundGroup(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!Owner(context) || !pSoundSystem) return;
  pSoundSystem->PlayGroup(GetIntArg(context, instruction, 1, value));
}

void PlaySoundGroupIfOn(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  // A missing sound system falls through to PlaySoundGroup, which tests for it.
  if (pSoundSystem && pSoundSystem->nSoundOff) return;
  PlaySoundGroup(context, instruction, choice, value);
}

void PlaySoundIfOn(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // Sound being off is tested before the argument is decoded, so a bad number is not reported
  // while sound is off. Unlike PlaySoundNumber, this leaves the sound's levels as they are.
  if (!Owner(context) || !pSoundSystem || pSoundSystem->nSoundOff) return;
  const int n = GetIntArg(context, instruction, 1, value);
  if (CheckSound(context, n)) pSoundSystem->PlaySound(n);
}

void PlaySoundAt(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  CModel* listener = prim::ModelById(prim::LocalDromerId());
  const CSurfaceMotion* from = owner ? owner->GetMotion() : nullptr;
  const CSurfaceMotion* to = listener ? listener->GetMotion() : nullptr;
  if (!from || !to) return;
  // The level falls in a straight line with distance: 100 units give -3000, while 300 give -9000,
  // which is below the limit, so nothing is played.
  const float level = kLevelPerUnit * Vec3Length(from->vPosition - to->vPosition);
  if (!(level > kSilentLevel)) return;  // too far (or no finite distance)
  const int n = GetIntArg(context, instruction, 1, value);
  if (!CheckSound(context, n)) return;
  // The test above leaves the level between -8000 and 0, so the cast cannot overflow. It drops the
  // fraction: 12.35 units give -370.5, passed as -370.
  pSoundSystem->SetSoundLevels(n, 0, static_cast<std::int32_t>(level));
  pSoundSystem->PlaySound(n);
}

void SoundStateQuery(Interactor*, const Instruction*, std::int16_t* choice, int value) {
  if (!choice || !pSoundSystem) return;
  // The watched sound is asked about first; value matters only while that sound is playing.
  if (!pSoundSystem->IsPlaying(kWatchedSound))
    *choice = 2;
  else
    *choice = pSoundSystem->GetSoundGroup(value) == kLoopingGroup ? 0 : 1;
}

// Animation.

void PlayAnimation(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const std::uint32_t word = GetArgWord(instruction, 1);
  const int number = GetIntArg(context, instruction, 1, value);
  // A number taken from the event value skips this check, as does any number when no library is
  // loaded to give a count. A number that fails ends the action before the owner or a record
  // changes.
  if (pAnimLibrary && word != planword::kMessageData &&
      !CheckPlanIndex(context, static_cast<std::uint32_t>(number),
                      static_cast<std::uint32_t>(pAnimLibrary->GetAssemblyCount()), "assembly"))
    return;
  // The limping swap comes before both uses below, so the record and the owner get the same
  // assembly.
  const int assembly = LimpingAssembly(owner, number);
  if (ArgCount(instruction) >= 3) {
    const float playValue = PlayValueArg(context, instruction, 2);
    const int playMode = GetIntArg(context, instruction, 3, value);
    // Without a target behaviour only the record is skipped; the owner still starts the animation.
    if (Behavior* target = TargetBehavior(context)) {
      target->nAnimation = assembly;
      target->fPlayValue = playValue;
      target->nPlayMode = playMode;
    }
    owner->AnimSet(assembly, playValue, playMode);
  } else {
    // Two arguments end up here as well: a play value counts only together with a mode. The
    // behaviour's record keeps its earlier values.
    owner->AnimSet(assembly, -1.0f, -1);
  }
}

void RestartBehaviorAnimation(Interactor* context, const Instruction*, std::int16_t*, int) {
  if (!Owner(context)) return;
  // When the firing switches behaviour, this restarts the animation of the one being switched to,
  // not of the current one.
  if (Behavior* target = TargetBehavior(context)) target->RestartAnimation();
}

void SetPartAnimation(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const int part = GetIntArg(context, instruction, 1, value);
  const int first = GetIntArg(context, instruction, 2, value);
  const int second = GetIntArg(context, instruction, 3, value);
  // The fourth argument is optional and falls back to the event value: arguments 2, 7, 8 with
  // event value 5 set part 2 with 7, 8, 5.
  const int third = ArgCount(instruction) >= 4 ? GetIntArg(context, instruction, 4, value) : value;
  if (context->nBehaviorTarget == planword::kNoBehaviorChange) {
    owner->AnimSetTrigger(part, first, second, third);
    return;
  }
  // The behaviour being switched to starts it.
  Behavior* target = TargetBehavior(context);
  if (!target) return;
  target->nPart = part;
  target->nPartA = first;
  target->nPartB = second;
  target->nPartC = third;
}

void SetAnimationState(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (owner && owner->pAnimController) owner->pAnimController->SetState(GetIntArg(context, instruction, 1, value));
}

void SetAnimationSpeed(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (!owner || !owner->pAnimController) return;
  // The argument is a percentage: 150 sets a rate of 1.5.
  owner->pAnimController->SetRate(static_cast<float>(GetIntArg(context, instruction, 1, value)) * 0.01f);
}

void ScaleAnimationSpeed(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (!owner || !owner->pAnimController) return;
  CAnimController& controller = *owner->pAnimController;
  // Here the percentage applies to the controller's present factor: at 1.5, an argument of 50 sets
  // 0.75.
  controller.SetRate(controller.GetSpeedFactor() * static_cast<float>(GetIntArg(context, instruction, 1, value)) *
                     0.01f);
}

void SetAnimationEndMessage(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (!owner || !owner->pAnimController) return;
  CAnimController& controller = *owner->pAnimController;
  // The meaning of argument 1 depends on the count. Alone it is the message, sent to the owner;
  // with two or three arguments it is the receiver and the message moves to argument 2. Other
  // counts leave the link unchanged.
  switch (ArgCount(instruction)) {
    case 1:
      controller.SetLink(owner->GetID(), GetIntArg(context, instruction, 1, value), 0);
      break;
    case 2:
      controller.SetLink(GetObjectArg(context, instruction, 1, value), GetIntArg(context, instruction, 2, value), 0);
      break;
    case 3:
      controller.SetLink(GetObjectArg(context, instruction, 1, value), GetIntArg(context, instruction, 2, value),
                         GetIntArg(context, instruction, 3, value));
      break;
    default:
      break;
  }
}
