// SubstitutionPrimitives.cpp: the dromer flag and substitution primitives.
#include "ai/SubstitutionPrimitives.h"

#include "ai/Coach.h"
#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "world/Dromer.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

// Reads and sets a dromer's flag words and brings roster players on for field dromers. Where a
// primitive has two uses, Sets picks one: a single argument of its own writes, any other count
// answers through choice. A substitution takes two steps: PendingSubstitute stores a roster index
// on the owner, and a later Substitute passes it to the scene. CanSendIn decides who may come on,
// both for the queries and for the swap itself.
constexpr int kNoSubstitute = -1;
// One past the last roster index, so it cannot be confused with a player.
constexpr int kNoneChosen = 4;
constexpr double kWeakStriker = 30.0;
constexpr double kStrikerBias = 1.2;

// An owner that is not a CDromer becomes null here, and the primitives then do nothing.
CDromer* Owner(const Interactor* context) {
  return context ? dynamic_cast<CDromer*>(context->GetOwner()) : nullptr;
}

void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}

// One argument of its own: the setting use.
bool Sets(const Instruction* instruction) { return instruction && instruction->nArgCount == 2; }

// Only the low 16 bits survive, read as signed: 0x1FFFF becomes -1, and 0x10000 becomes 0, which a
// flag reads as not set.
std::int16_t Word16(const Interactor* context, const Instruction* instruction, int value) {
  return static_cast<std::int16_t>(GetIntArg(context, instruction, 1, value));
}

// Sets the flag, or answers whether it is set.
void FlagPrimitive(std::int16_t CDromer::*flag, Interactor* context, const Instruction* instruction,
                   std::int16_t* choice, int value) {
  CDromer* owner = Owner(context);
  if (!owner) return;
  if (Sets(instruction))
    owner->*flag = Word16(context, instruction, value);
  else
    SetChoice(choice, owner->*flag != 0 ? 1 : 0);
}

bool IsRosterIndex(int r) { return r >= 0 && r < CTeam::kRoster; }
bool IsFieldSlot(int id) { return id >= 0 && id <= 3; }

const CTeam* TeamOf(int id) {
  if (!pSceneman) return nullptr;
  // Odd ids belong to the away team and even ones to the home team.
  return (id & 1) ? pSceneman->pAwayTeam.get() : pSceneman->pHomeTeam.get();
}

bool CanSendIn(int slot, int r) { return pSceneman && pSceneman->CanSendIn(slot, r); }

}  // namespace

void AnimationMessageFlag(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  FlagPrimitive(&CDromer::nAnimMessageFlag, context, instruction, choice, value);
}

void ImmuneFlag(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  FlagPrimitive(&CDromer::nImmune, context, instruction, choice, value);
}

void SetRootMotionFlag(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // The read form would write into the firing's choice word, which holds its recording state.
  CDromer* owner = Owner(context);
  if (owner && Sets(instruction)) owner->nRootMotionFlag = Word16(context, instruction, value);
}

void PendingSubstitute(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  CDromer* owner = Owner(context);
  if (!owner) return;
  if (!Sets(instruction)) {
    const int r = owner->nPendingSubstitute;
    SetChoice(choice, IsRosterIndex(r) ? r : kNoneChosen);
    return;
  }
  // The raw word is examined because a plain number counts by its low 16 bits, sign-extended:
  // 0x0000FFFF is -1, which clears the pending substitute.
  const std::uint32_t word = GetArgWord(instruction, 1);
  int r;
  if (word == planword::kMessageData)
    r = value;
  else if ((word & planword::kKindMask) == planword::kResolver)
    r = ResolveLateBound(context, instruction, word);
  else
    r = static_cast<std::int16_t>(word & 0xFFFFu);
  // Later a substitution indexes the team record's four players with it.
  if (r != kNoSubstitute && !IsRosterIndex(r)) {
    ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(r), "roster index");
    return;
  }
  owner->nPendingSubstitute = static_cast<std::int16_t>(r);
}

void HasPendingSubstitute(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CDromer* owner = Owner(context);
  if (owner) SetChoice(choice, owner->nPendingSubstitute != kNoSubstitute ? 1 : 0);
}

void Substitute(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  CDromer* owner = Owner(context);
  if (!owner || !pSceneman) return;
  const int id = owner->GetID();
  // The single argument of the setting use only selects it; the player comes from
  // nPendingSubstitute. The query takes its roster index from the event value instead.
  if (!Sets(instruction)) {
    SetChoice(choice, CanSendIn(id, value) ? 1 : 0);
    return;
  }
  // Only a field dromer has a bench, and only a player who may come on is swapped in.
  const int r = owner->nPendingSubstitute;
  if (IsFieldSlot(id) && IsRosterIndex(r) && CanSendIn(id, r)) pSceneman->SubstitutePlayer(id, r);
}

void CanPartnerSendIn(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  CDromer* owner = Owner(context);
  if (owner && pSceneman) SetChoice(choice, CanSendIn(prim::PartnerOf(owner->GetID()), value) ? 1 : 0);
}

void ChooseSubstitute(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CDromer* owner = Owner(context);
  if (!owner || !pSceneman) return;
  const int id = owner->GetID();
  // c keeps the first player who can come on and b the last one found after it, so c is below b
  // whenever both are set. With 1 and 3 available, c is 1 and b is 3.
  int c = -1, b = -1;
  for (int i = 0; i < CTeam::kRoster; ++i) {
    if (!CanSendIn(id, i)) continue;
    if (c == -1)
      c = i;
    else
      b = i;
  }
  if (c == -1) {
    SetChoice(choice, kNoneChosen);
    return;
  }
  const CTeam* team = TeamOf(id);
  // With one candidate, or no team to rate them by, the first one found is taken without
  // comparison.
  if (b == -1 || !team) {
    SetChoice(choice, c);
    return;
  }
  double eC = EffectiveDamage(*team, c);
  double eB = EffectiveDamage(*team, b);
  // A worn regular gives way to a rested substitute.
  if (c <= 1 && b >= 2 && eC < kWeakStriker) {
    // This skips the comparison below, so b wins even with the lower figure: 25 against 20 still
    // picks b.
    SetChoice(choice, b);
    return;
  }
  // Indices 0 and 1 are favoured by a fifth: 50 counts as 60 and beats a substitute's 55. If both
  // candidates are below 2, both are scaled and their order stays. A tie goes to c.
  if (c <= 1) eC *= kStrikerBias;
  if (b <= 1) eB *= kStrikerBias;
  SetChoice(choice, eC >= eB ? c : b);
}
