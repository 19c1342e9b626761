// MatchStateDeciders.cpp: the match-state and event-value deciders.
#include "ai/MatchStateDeciders.h"

#include <algorithm>
#include <cstdlib>

#include "ai/Interactor.h"
#include "ai/PlanPrimitives.h"
#include "ai/PrimitiveShared.h"
#include "ai/Resolvers.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"
#include "world/Team.h"

namespace {

// Deciders that answer a plan's question about the match by writing the number of an alternative
// into choice. The side and score deciders read the scene through pSceneman, the place deciders
// read the owner's motion, and the value deciders cut bit fields out of the event value. Where the
// scene, the owner or its motion is missing, they return with choice as it was, so the caller's
// earlier value stands. Odd model ids belong to team B, the away or red side, and even ids to team
// A.
constexpr float kSpotReach = 4000.0f;  // squared ground-plane distance from a face-off spot
constexpr float kSpotOffset = 28.0f;
constexpr float kBelowFloor = -2.0f;
constexpr float kClimbLow = 0.1f, kClimbHigh = 0.75f;
constexpr float kHolderEnergy = 50.0f;

CModel* Owner(const Interactor* context) { return context ? context->GetOwner() : nullptr; }

// A null choice is accepted, so a decider may be run without a place for its answer. The number is
// cut to 16 bits.
void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}

// The id a side decider asks about: model B's in a collision firing, else the event value; none
// (after the plan error) for a collision object that names no model.
bool SideId(const Interactor* context, int value, int* id) {
  // Message id -1 marks a collision firing. Only there is model B the subject; in a message firing
  // the event value already is the id.
  if (context && context->GetMessageId() == -1) {
    const std::int16_t b = ColObjToModel(context->GetColObjB(), ContextPlan(context));
    if (b == CModel::kNoObject) return false;
    *id = b;
    return true;
  }
  *id = value;
  return true;
}

bool Odd(int id) { return (id & 1) != 0; }

}  // namespace

void AreFieldDromersOnSpots(Interactor*, const Instruction*, std::int16_t* choice, int) {
  if (!pSceneman) return;
  for (int i = 0; i < 4; ++i) {
    CModel* dromer = prim::ModelById(i);
    const CSurfaceMotion* motion = dromer ? dromer->GetMotion() : nullptr;
    if (!motion) continue;
    // The four spots are the corners of a square: i / 2 picks the sign of x and i % 2 the sign of
    // y. For i = 2 that is x = 28 - 56 = -28 and y = 28.
    const float dx = motion->vPosition.x - (kSpotOffset - static_cast<float>(i / 2) * 2.0f * kSpotOffset);
    const float dy = motion->vPosition.y - (kSpotOffset - static_cast<float>(i % 2) * 2.0f * kSpotOffset);
    // The distance is compared squared, so 4000 stands for about 63 units. Height plays no part.
    if (dx * dx + dy * dy <= kSpotReach) continue;
    // A dromer that is away from its spot but neither up nor replaceable is passed over, so it
    // cannot hold the answer at 1. The roster search ends at the first member that can come in.
    bool counts = prim::IsUp(dromer);
    for (int j = 0; j < CTeam::kRoster && !counts; ++j) counts = pSceneman->CanSendIn(i, j);
    if (counts) {
      SetChoice(choice, 1);
      return;
    }
  }
  // Reached only when no dromer gave the answer 1, so a team that is down shows as 2 only then.
  SetChoice(choice, pSceneman->TeamADown() || pSceneman->TeamBDown() ? 2 : 0);
}

void WhichTeamKnockedOut(Interactor*, const Instruction*, std::int16_t* choice, int) {
  if (!pSceneman) return;
  // The two sides add up like bits: 0 for none, 1 for team A, 2 for team B and 3 for both.
  SetChoice(choice, (pSceneman->TeamAKnockedOut() ? 1 : 0) + (pSceneman->TeamBKnockedOut() ? 2 : 0));
}

void WhichTeamDown(Interactor*, const Instruction*, std::int16_t* choice, int) {
  if (!pSceneman) return;
  SetChoice(choice, (pSceneman->TeamADown() ? 1 : 0) + (pSceneman->TeamBDown() ? 2 : 0));
}

void IsOwnTeamDown(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner || !pSceneman) return;
  SetChoice(choice, (Odd(owner->GetID()) ? pSceneman->TeamBDown() : pSceneman->TeamADown()) ? 1 : 0);
}

void WhichSideWins(Interactor*, const Instruction*, std::int16_t* choice, int) {
  if (!pSceneman) return;
  int chosen;
  // Team A is tested first, so 1 is chosen even when both teams are knocked out. The scores matter
  // only when neither is, and a draw then also gives 1.
  if (pSceneman->TeamAKnockedOut()) chosen = 1;
  else if (pSceneman->TeamBKnockedOut()) chosen = 0;
  else chosen = pSceneman->GetRedScore() >= pSceneman->GetBlueScore() ? 1 : 0;
  SetChoice(choice, chosen);
}

void IsScoreClose(Interactor*, const Instruction*, std::int16_t* choice, int) {
  if (!pSceneman) return;
  // A lead of 9 either way is close, a lead of 10 is not.
  SetChoice(choice, std::abs(pSceneman->GetBlueScore() - pSceneman->GetRedScore()) < 10 ? 1 : 0);
}

void WhichCatalogueTeam(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  int id;
  if (!pSceneman || !SideId(context, value, &id)) return;
  SetChoice(choice, Odd(id) ? pSceneman->nAwayIndex : pSceneman->nHomeIndex);
}

void IsSideTrailingBy5(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  int id;
  if (!pSceneman || !SideId(context, value, &id)) return;
  const int blue = pSceneman->GetBlueScore(), red = pSceneman->GetRedScore();
  // The difference is how far the asked side is behind. With blue 12 and red 7, id 3 gets 5 and
  // chooses 1, while id 2 gets -5 and chooses 2.
  SetChoice(choice, (Odd(id) ? blue - red : red - blue) >= 5 ? 1 : 2);
}

void IsSequenceOpen(Interactor*, const Instruction*, std::int16_t* choice, int) {
  SetChoice(choice, prim::SequenceStep(-1) ? 0 : 1);
}

void WhichQuadrant(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  const CSurfaceMotion* motion = owner ? owner->GetMotion() : nullptr;
  if (!motion) return;
  // An owner at x = 5, y = -3 gives 2. Zero counts with the negative side on both axes, so the
  // exact centre gives 3.
  SetChoice(choice, (motion->vPosition.y <= 0.0f ? 2 : 0) + (motion->vPosition.x <= 0.0f ? 1 : 0));
}

void IsOwnerClimbing(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  const CSurfaceMotion* motion = owner ? owner->GetMotion() : nullptr;
  if (!motion) return;
  const float facingZ = motion->vFacing.z;
  // The upper bound is exclusive: a facing z of 0.75 or more is no climb and falls through to 0.
  // This branch returns before the energy gain below.
  if (motion->vPosition.z > kBelowFloor && facingZ >= kClimbLow && facingZ < kClimbHigh) {
    SetChoice(choice, 1);
    return;
  }
  SetChoice(choice, motion->vPosition.z <= kBelowFloor ? 2 : 0);
  // The energy change is the decider's own: a replayed firing does not repeat it.
  CRatings* ratings = owner->GetRatings();
  // The gain stops at 100, so a holder with 70 ends at 100 and not at 120.
  if (ratings && prim::RokHolder() == owner->GetID())
    ratings->fEnergy = std::clamp(ratings->fEnergy + kHolderEnergy, 0.0f, 100.0f);
}

void ChooseByValue(Interactor*, const Instruction*, std::int16_t* choice, int value) {
  // The result is a signed 16-bit number, so low bits of 0xFFFF come out as -1.
  SetChoice(choice, static_cast<std::int16_t>(value & 0xFFFF));
}

void ChooseByValueBits0(Interactor*, const Instruction*, std::int16_t* choice, int value) {
  SetChoice(choice, value & 0xF);
}

void ChooseByValueBits4(Interactor*, const Instruction*, std::int16_t* choice, int value) {
  SetChoice(choice, (value >> 4) & 0xF);
}

void ChooseByValueBits16(Interactor*, const Instruction*, std::int16_t* choice, int value) {
  SetChoice(choice, (value >> 16) & 0xF);
}

void ChooseByValuePair(Interactor*, const Instruction*, std::int16_t* choice, int value) {
  // For 0x35 this is 2 * 3 + 5 = 11. The answers are distinct only while the low field is 0 or 1:
  // 0x02 and 0x10 both give 2.
  SetChoice(choice, 2 * ((value >> 4) & 0xF) + (value & 0xF));
}
