// BehaviorParams.cpp: the behaviour parameterization functions that SET_BEHAVIOR_PARAM calls by
// number: targets of a behaviour and of its children, animations, re-arm time, keep-agenda and the
// conflict mask. A word that names nothing is reported once and changes nothing.
#include "ai/BehaviorKinds.h"
#include "ai/Plan.h"
#include "ai/PlanTables.h"
#include "ai/PlanWords.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "processes/Avoid.h"
#include "processes/Steering.h"
#include "world/AnimController.h"
#include "world/AnimLibrary.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

namespace {

constexpr int kLimpOwners = 4;  // the field dromers
// The limp begins below this many times the scene's down threshold: with a threshold of 10, a
// damage rating of 29 limps and one of 30 does not.
constexpr float kLimpFactor = 3.0f;

// Supplies the plan for error reports. It is null without an owner, so a report may be made with
// no plan at all.
const CPlanInstance* PlanOf(const CModel* owner) { return owner ? owner->GetCurrentPlan() : nullptr; }

// Argument i as a word; false when the instruction has none there.
bool Arg(const Instruction* in, int i, std::uint32_t* word) {
  // The declared count and the real size of the list are both checked, since nArgCount is a field
  // of its own and could exceed what aArgs holds.
  if (!in || i < 0 || i >= in->nArgCount || i >= static_cast<int>(in->aArgs.size())) return false;
  const PlanArg& a = in->aArgs[i];
  // A text or other non-literal argument counts as absent. The caller's word is left as it was, so
  // its starting value stands.
  if (a.kind != PlanArg::Kind::Literal) return false;
  *word = a.nWord;
  return true;
}
// The word is reread as signed, so 0xFFFFFFFF comes back as -1. The fallback covers a missing
// argument as well as one that is not a literal.
std::int32_t IntArg(const Instruction* in, int i, std::int32_t none = 0) {
  std::uint32_t w = 0;
  return Arg(in, i, &w) ? static_cast<std::int32_t>(w) : none;
}

// The model an object-id argument names; null (reported) for an id that names none.
CModel* ModelArg(CModel* owner, const Instruction* in, int i, std::int16_t* id = nullptr) {
  std::uint32_t w = 0;
  if (!Arg(in, i, &w)) return nullptr;
  // The comparison is unsigned: an id of -1 becomes a huge number and fails here, as does
  // kNoObject itself, before the model table is asked. Having no scene ends in the same report as
  // a bad id.
  CModel* model = w < static_cast<std::uint32_t>(CModel::kNoObject) && pSceneman ? pSceneman->GetModel(static_cast<int>(w)) : nullptr;
  if (!model) {
    ReportBadPlanWord(PlanOf(owner), w, "object id");
    return nullptr;
  }
  // Written only on success, so a caller may rely on it only when the returned model is not null.
  if (id) *id = static_cast<std::int16_t>(w);
  return model;
}

// An object id that may be late bound: a resolver word left by the decoder is evaluated for the owner
// now. -1 for a late-bound word without a resolver (reported).
std::int32_t LateBoundId(CModel* owner, const Instruction* in, int i) {
  std::uint32_t w = 0;
  if (!Arg(in, i, &w)) return -1;
  // Any word without the resolver mark is the id itself and is returned with no range check. The
  // caller has to look it up before use.
  if ((w & planword::kKindMask) != planword::kResolver) return static_cast<std::int32_t>(w);
  const std::uint32_t n = w & ~planword::kKindMask;
  // The bits left after removing the kind mark are the resolver's number. The resolver gets the
  // whole instruction, so it can read the other arguments too.
  if (ValueResolver resolve = PlanTableEntry(ValueResolverTable, n)) return resolve(owner, in);
  ReportBadPlanWord(PlanOf(owner), w, "value resolver");
  return -1;
}

// Only the upper bound is tested, so i must not be negative. A slot within the count can still be
// empty, which is why callers test the result.
CProcess* Child(Behavior* b, int i) { return b && i < b->GetChildCount() ? b->apChildren[i] : nullptr; }

// Reported and refused when the behaviour is not of the kind the parameter is written for.
bool OfKind(CModel* owner, const Instruction* in, Behavior* b, std::int16_t kind) {
  // This test is what makes the callers' static_cast to a concrete kind valid, so it has to come
  // before any such cast.
  if (b && b->nKind == kind) return true;
  ReportBadPlanWord(PlanOf(owner), static_cast<std::uint32_t>(IntArg(in, 0, -1)), "behaviour parameter for another kind");
  return false;
}

// The arena reference point of argument i; null (reported) when there is none of that number.
ArenaPoint* RefPointArg(CModel* owner, const Instruction* in, int i) {
  std::uint32_t w = 0;
  if (!Arg(in, i, &w)) return nullptr;
  // A slot of the table may be empty even for a number in range; both cases end in the same
  // report.
  ArenaPoint* p = w < static_cast<std::uint32_t>(kArenaRefPoints) ? ArenaRefPoints[w] : nullptr;
  if (!p) ReportBadPlanWord(PlanOf(owner), w, "reference point");
  return p;
}

// The assembly of number argument i: -1 when it is out of the library's range (reported) or there is
// no library.
int AssemblyArg(CModel* owner, const Instruction* in, int i) {
  std::uint32_t w = 0;
  // A missing argument or library gives -1 without a report; only a number past the library's end
  // is a plan error.
  if (!Arg(in, i, &w) || !pAnimLibrary) return -1;
  if (w >= static_cast<std::uint32_t>(pAnimLibrary->GetAssemblyCount())) {
    ReportBadPlanWord(PlanOf(owner), w, "assembly");
    return -1;
  }
  return static_cast<int>(w);
}

// A field dromer hurt below three times the down threshold skates with a limp.
int LimpingAssembly(const CModel* owner, int assembly) {
  if (!owner || !pAnimLibrary || !pSceneman || assembly < 0) return assembly;
  const int id = owner->GetID();
  const CRatings* ratings = owner->GetRatings();
  if (id < 0 || id >= kLimpOwners || !ratings) return assembly;
  // The limp needs a rating strictly below the limit. Owners outside ids 0 to 3, or without
  // ratings, have already left with the assembly they came with.
  if (ratings->Get(id_RAT_Damage) >= kLimpFactor * pSceneman->GetDownThreshold()) return assembly;
  const char* name = pAnimLibrary->GetAssemblyName(assembly);
  // Only these two skating assemblies have a limping counterpart. Every other name, or none, gives
  // null and keeps the given assembly.
  const char* limp = !name                                  ? nullptr
                     : SameTextIgnoringCase(name, "AA_Skate_Std")  ? "AA_LimpSkate"
                     : SameTextIgnoringCase(name, "AA_Skate_Fast") ? "AA_LimpSpeed"
                                                                   : nullptr;
  const int limping = limp ? pAnimLibrary->FindAssemblyIndex(limp) : -1;
  return limping >= 0 ? limping : assembly;  // a library without the limp keeps the skate
}

void GlideBetweenTargets(CModel* owner, const Instruction* in, Behavior* b) {
  if (!OfKind(owner, in, b, CGlideBetweenFacing::kKind)) return;
  // The count includes argument 0, so 5 means three object ids and a divisor after the parameter
  // number.
  if (in->nArgCount != 5) {
    ReportError(&GameApp, "Unexpected number of args in Behavior parameterization functions.");
    return;
  }
  std::int32_t ids[3];
  CModel* models[3] = {};
  for (int i = 0; i < 3; ++i) {
    ids[i] = LateBoundId(owner, in, i + 1);
    // Nothing has been stored yet, so leaving here keeps the glide's earlier targets whole.
    if (ids[i] < 0) return;
  }
  for (int i = 0; i < 3; ++i) {
    // All three models are found before the first is assigned. A bad third id therefore cannot
    // leave the behaviour with a mix of new and old targets.
    models[i] = ids[i] < CModel::kNoObject && pSceneman ? pSceneman->GetModel(ids[i]) : nullptr;
    if (!models[i]) {
      ReportBadPlanWord(PlanOf(owner), static_cast<std::uint32_t>(ids[i]), "object id");
      return;
    }
  }
  auto* glide = static_cast<CGlideBetweenFacing*>(b);
  glide->pFirstTarget = models[0];
  glide->pSecondTarget = models[1];
  glide->pFacingModel = models[2];
  const std::uint32_t n = static_cast<std::uint32_t>(IntArg(in, 4));
  // The argument is a divisor: 4 gives a rate of 0.25. Zero gives a rate of 0 instead of a
  // division by zero.
  glide->fRate = n ? 1.0f / static_cast<float>(n) : 0.0f;
}

// Holds the place of parameter 1 in the table, so calling that number is valid and has no effect.
void Nothing(CModel*, const Instruction*, Behavior*) {}

void RearmTime(CModel*, const Instruction* in, Behavior* b) {
  std::uint32_t w = 0;
  if (!b || !Arg(in, 1, &w) || !pSceneman) return;
  const auto hundredths = static_cast<std::int16_t>(w);
  // Hundredths of a second become whole frames, rounded down: 55 at 18 frames a second is 9.9 and
  // is stored as 9.
  b->nRearmReload = static_cast<std::int16_t>(hundredths * 0.01f * pSceneman->Timing.fFrameRate);
}

void FirstChildTarget(CModel* owner, const Instruction* in, Behavior* b) {
  CProcess* child = Child(b, 0);
  std::int16_t id = 0;
  // The child is tested first, so a behaviour without one ignores the parameter and reports
  // nothing, even for a bad id.
  if (child && ModelArg(owner, in, 1, &id)) child->SetTargetModel(id);
}

void TargetPoints(CModel* owner, const Instruction* in, Behavior* b) {
  if (!OfKind(owner, in, b, CGlideToPosition::kKind)) return;
  if (in->nArgCount == 2) {
    // The short form hands an arena reference point to the first two children and leaves the
    // behaviour's own rTarget unchanged.
    if (ArenaPoint* p = RefPointArg(owner, in, 1))
      for (int i = 0; i < 2; ++i)
        if (CProcess* child = Child(b, i)) child->SetTarget(p);
  } else if (in->nArgCount == 3) {
    const float x = static_cast<float>(IntArg(in, 1)), y = static_cast<float>(IntArg(in, 2));
    // The plan gives only x and y; the height comes from the arena surface, so the point lies on
    // it.
    const ArenaPoint at = {x, y, ArenaBowl().HeightAt(x, y)};
    for (int i = 0; i < 2; ++i) {
      CProcess* child = Child(b, i);
      // A child that has no target yet is passed over, because the new point is written through
      // the pointer it returns.
      if (!child || !child->GetTarget()) continue;
      *child->GetTarget() = at;
      child->SetTarget(child->GetTarget());
    }
    // The behaviour's own point is set even when no child took the new one, since GetTargetPoint
    // hands out this field. The downcast relies on the kind test at the top.
    static_cast<CGlideToPosition*>(b)->rTarget = at;
  }
}

void RelativeTarget(CModel* owner, const Instruction* in, Behavior* b) {
  // An absent child or one of another class gives null here and the call ends quietly, unlike the
  // parameters that go through OfKind.
  auto* rel = dynamic_cast<CRelativePos*>(Child(b, 0));
  if (!rel) return;
  if (ArenaPoint* p = RefPointArg(owner, in, 1)) rel->SetTargetPoint(p);
}

void RelativeReference(CModel* owner, const Instruction* in, Behavior* b) {
  auto* rel = dynamic_cast<CRelativePos*>(Child(b, 0));
  std::int16_t id = 0;
  if (rel && ModelArg(owner, in, 1, &id)) rel->SetReferenceModel(id);
}

void AvoidModel(CModel* owner, const Instruction* in, Behavior* b) {
  auto* avoid = dynamic_cast<CAvoid*>(Child(b, 0));
  std::int16_t id = 0;
  if (avoid && ModelArg(owner, in, 1, &id)) avoid->AddModel(id);
}

void ChildrenTarget(CModel* owner, const Instruction* in, Behavior* b) {
  std::uint32_t w = 0;
  if (!b || !Arg(in, 1, &w)) return;
  // This word must be caught before ModelArg, which would report it as a bad id. It clears
  // children 0 and 1 only, whereas a real id also goes to child 4.
  if (w == static_cast<std::uint32_t>(CModel::kNoObject)) {
    for (int i = 0; i < 2; ++i)
      if (CProcess* child = Child(b, i)) child->SetTargetModel(CModel::kNoObject);
    return;
  }
  std::int16_t id = 0;
  if (!ModelArg(owner, in, 1, &id)) return;
  for (int i : {0, 1, 4})
    if (CProcess* child = Child(b, i)) child->SetTargetModel(id);
}

void Animation(CModel* owner, const Instruction* in, Behavior* b) {
  if (!b) return;
  // The base animation follows the current one, so both hold the limp when it applies. An unusable
  // assembly number stores -1 in both.
  b->nAnimation = b->nBaseAnimation = LimpingAssembly(owner, AssemblyArg(owner, in, 1));
  // Four arguments mean assembly, play value and play mode. With any other count the value is -1
  // and the mode 1, for the restart copies as well.
  const bool played = in->nArgCount == 4;
  b->fPlayValue = b->fRestartPlayValue = played ? static_cast<float>(IntArg(in, 2)) : -1.0f;
  b->nPlayMode = b->nRestartPlayMode = played ? IntArg(in, 3) : 1;
}

// Works on the owner and ignores the behaviour. An owner that is not a dromer is left alone, and
// the word is cut to 16 bits.
void PartnerWord(CModel* owner, const Instruction* in, Behavior*) {
  std::uint32_t w = 0;
  if (auto* dromer = dynamic_cast<CDromer*>(owner); dromer && Arg(in, 1, &w))
    dromer->nFirstWord = static_cast<std::int16_t>(w);
}

void AnimationOnly(CModel* owner, const Instruction* in, Behavior* b) {
  if (!b) return;
  // Unlike Animation, this changes neither the base animation nor the restart values and never
  // swaps in the limp. Its default play mode is -1, not 1.
  b->nAnimation = AssemblyArg(owner, in, 1);
  const bool played = in->nArgCount == 4;
  b->fPlayValue = played ? static_cast<float>(IntArg(in, 2)) : -1.0f;
  b->nPlayMode = played ? IntArg(in, 3) : -1;
}

void PartAnimation(CModel* owner, const Instruction* in, Behavior* b) {
  std::uint32_t part = 0;
  if (!b || !Arg(in, 1, &part)) return;
  // Checked before any of the four part fields is written, so a refused trigger leaves the earlier
  // part animation complete.
  if (part >= static_cast<std::uint32_t>(CAnimController::kMaxTriggers)) {
    ReportBadPlanWord(PlanOf(owner), part, "trigger");
    return;
  }
  b->nPart = static_cast<std::int32_t>(part);
  b->nPartA = IntArg(in, 2);
  b->nPartB = IntArg(in, 3);
  b->nPartC = in->nArgCount == 5 ? IntArg(in, 4) : 0;
}

void SecondChildToModel(CModel* owner, const Instruction* in, Behavior* b) {
  CProcess* child = Child(b, 1);
  // The model is looked up only when there is a child to receive it, so a behaviour without a
  // second child reports nothing.
  CModel* model = child ? ModelArg(owner, in, 1) : nullptr;
  const Vec3* at = model ? model->GetMotionPosition() : nullptr;
  if (!at) return;
  // The point is the model's position at the time of this call; the parameter has to be set again
  // to take in later movement.
  const ArenaPoint point = {at->x, at->y, at->z};
  child->SetTarget(&point);
}

void KeepAgenda(CModel*, const Instruction* in, Behavior* b) {
  std::uint32_t w = 0;
  // Only the low byte is kept: 257 stores 1, and 256 stores 0.
  if (b && Arg(in, 1, &w)) b->bKeepAgenda = static_cast<std::uint8_t>(w & 0xFFu);
}

void ConflictByte(CModel* owner, const Instruction* in, Behavior* b) {
  std::uint32_t type = 0;
  if (!b || !Arg(in, 1, &type)) return;
  if (type >= static_cast<std::uint32_t>(kProcessTypes)) {
    ReportBadPlanWord(PlanOf(owner), type, "process type");
    return;
  }
  // The type has been checked against the mask's size above. A missing second argument counts as 0
  // and so clears the entry.
  b->abConflictMask[type] = static_cast<std::uint8_t>(IntArg(in, 2) & 0xFF);
}

}  // namespace

void InitBehaviorParams() {
  // The position in this list is the parameter number plans use, from 0 to 16, so entries must not
  // be reordered. PartnerWord serves both 10 and 14.
  static constexpr BehaviorParam kParams[kBehaviorParams] = {
      GlideBetweenTargets, Nothing,      RearmTime,     FirstChildTarget, TargetPoints, RelativeTarget,
      RelativeReference,   AvoidModel,   ChildrenTarget, Animation,       PartnerWord,  AnimationOnly,
      PartAnimation,       SecondChildToModel, PartnerWord, KeepAgenda,   ConflictByte};
  for (int i = 0; i < kBehaviorParams; ++i) BehaviorParamTable[i] = kParams[i];
}
