// DamagePrimitives.cpp: damage and healing scaled by the difficulty, the credit of knock-downs, rating
// changes, the temporary speed changes, immunity, a rating-sized collision radius and the statistics.
#include "ai/DamagePrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "net/NetGlobals.h"
#include "world/BoundBubble.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/PlayerStats.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"

namespace damage {

// Carries out what plans do to dromers: hurting, healing, crediting knocks, changing ratings and
// counting statistics. A primitive finds its target in the collision or in an argument, checks it,
// then writes ratings or counters. Damage works as a reserve from 100 down to 0; when a change
// empties it, nKnocker keeps who did it, and WhoKnockedOwner turns that into a plan choice. The
// two speed primitives share state across calls: mode 0 works from speeds saved in a snapshot, any
// other mode puts them back and lets the next call save afresh.
SpeedSnapshot OpponentSpeeds;
// Separate from the opponents' snapshot, so ending one kind of speed change does not make the
// other save again.
SpeedSnapshot OwnSpeeds;

// Drops the saved speeds without writing them back, so ratings that are scaled at this moment stay
// scaled.
void ResetSpeedSnapshots() {
  OpponentSpeeds = SpeedSnapshot{};
  OwnSpeeds = SpeedSnapshot{};
}

}  // namespace damage

namespace {

constexpr int kRatingCount = 63;
constexpr int kStatDown = 47;      // knock-downs credited
constexpr int kStatKnockOut = 48;  // knock-outs by a dromer
// Marks a dromer that had no model or ratings when the speeds were saved. ScaledSpeed gives at
// least 0.99, so a scaled speed cannot be mistaken for it.
constexpr float kNoSpeed = -1.0f;

CModel* Owner(const Interactor* context) { return context ? context->pOwner : nullptr; }
// The count includes word 0, the instruction itself: a count of 2 means one argument, at index 1.
int ArgCount(const Instruction* instruction) { return instruction ? instruction->nArgCount : 0; }
bool IsCollisionFiring(const Interactor* context) { return context->GetMessageId() == -1; }
bool InRange(int id, int first, int last) { return id >= first && id <= last; }
bool IsTurnstile(int id) { return InRange(id, 33, 39); }
bool IsLaserHurdle(int id) { return InRange(id, 46, 51); }
// Sides follow from odd and even ids: 0 and 3 are opposed, 1 and 3 are not.
bool OpposedSides(int a, int b) { return ((a ^ b) & 1) != 0; }

// The dromer (0-5) a plan names; anything else is a plan error and gives none.
CDromer* DromerNamed(const Interactor* context, int id) {
  // The range is checked before the lookup, and an empty slot is reported just like a bad id.
  auto* dromer = id >= 0 && id < 6 ? dynamic_cast<CDromer*>(prim::ModelById(id)) : nullptr;
  if (!dromer) ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(id), "dromer");
  return dromer;
}
// No model gives no dromer without a report here; a model that is no dromer is reported.
CDromer* DromerOf(const Interactor* context, CModel* model) {
  return model ? DromerNamed(context, model->GetID()) : nullptr;
}

// Neither helper checks for missing ratings; primitives that accept any model test GetRatings
// first.
float Rating(const CModel* model, int index) { return model->GetRatings()->Get(index); }
void SetRating(CModel* model, int index, float value) { model->GetRatings()->Set(index, value); }

// A knocker word from an object argument: no object is nobody.
std::int16_t KnockerWord(int id) { return id == kNoObject ? std::int16_t{-1} : static_cast<std::int16_t>(id); }

// How much of a hurt lands: less at the easier difficulties, and half on a computer-run dromer in a
// network match.
float DamageFactor(const CModel* target) {
  // The network rule comes first and replaces the difficulty for a dromer not running "Human",
  // including one without a plan. One that a person plays goes on to the difficulty.
  if (NetworkGameOn) {
    const CPlanInstance* plan = target->GetCurrentPlan();
    if (!plan || !plan->pName || std::strcmp(plan->pName, "Human") != 0) return 0.5f;
  }
  const int difficulty = pSceneman ? pSceneman->GetDifficulty() : 0;
  return difficulty == 0 ? 0.5f : difficulty == 1 ? 0.75f : 1.0f;
}

// A missing model or one without statistics is passed over, so callers need not check the id.
void AddStat(int id, int counter) {
  CModel* model = prim::ModelById(id);
  if (CPlayerStats* stats = model ? model->GetStats() : nullptr) stats->AddEvent(counter);
}

// The side dromer id of the speed changes: model B of a collision firing without a third argument,
// else argument 3 (or the value); it indexes the snapshots, so only field dromers 0-3 are taken.
int SpeedSideDromer(const Interactor* context, const Instruction* instruction, int value) {
  int id;
  // A count of 3 means only mode and percent were given, so the dromer comes from the collision.
  if (IsCollisionFiring(context) && ArgCount(instruction) == 3) {
    CModel* b = prim::CollisionModelB(context);
    if (!b) return -1;
    id = b->GetID();
  } else {
    id = GetObjectArg(context, instruction, 3, value);
  }
  if (id >= 0 && id < 4) return id;
  ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(id), "field dromer");
  return -1;
}

// Saves the raw speeds of dromers 0-3 when the snapshot asks for it.
void TakeSnapshot(damage::SpeedSnapshot& snapshot) {
  // Repeated scaling calls keep the first saved speeds. Saving again would take in the already
  // scaled values and compound the change.
  if (!snapshot.bTake) return;
  for (int id = 0; id < 4; ++id) {
    CModel* model = prim::ModelById(id);
    snapshot.afSpeed[id] = model && model->GetRatings() ? Rating(model, id_RAT_Speed) : kNoSpeed;
  }
  snapshot.bTake = false;
}

// The changed speed: the saved one scaled by 1 + c, rounded and lifted to just under the next whole
// number, within 0.99-10.99.
float ScaledSpeed(float c, float saved) {
  // With c = 0.2 and a saved 5.99 the product is 7.188, plus 0.5 truncates to 7, and the result is
  // 7.99.
  const float v = std::trunc((c + 1.0f) * saved + 0.5f) + 0.99f;
  // Checked before the clamp, which would let a NaN through.
  return std::isfinite(v) ? std::clamp(v, 0.99f, 10.99f) : 0.99f;
}

// Argument 1 of the statistics primitives must be a late-bound resolver word; its object, or -1.
int StatDromer(const Interactor* context, const Instruction* instruction) {
  const std::uint32_t word = GetArgWord(instruction, 1);
  // A plain number as argument 1 is refused, and the statistics call then does nothing.
  if ((word & planword::kKindMask) != planword::kResolver) return -1;
  return ResolveLateBound(context, instruction, word);
}
CPlayerStats* StatsOf(int id) {
  // Keeps the -1 of a refused word and the no-object id away from the lookup.
  CModel* model = id >= 0 && id < kNoObject ? prim::ModelById(id) : nullptr;
  return model ? model->GetStats() : nullptr;
}

}  // namespace

void ApplyDamage(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (!owner) return;
  CDromer* target = nullptr;
  int amountArg = 2;
  // With a single argument in a collision firing, that argument is the amount and model B the
  // target; otherwise the target is argument 1 and the amount argument 2.
  if (IsCollisionFiring(context) && ArgCount(instruction) == 2) {
    target = DromerOf(context, prim::CollisionModelB(context));
    amountArg = 1;
  } else {
    if (ArgCount(instruction) < 3) return;  // no amount
    target = DromerNamed(context, GetObjectArg(context, instruction, 1, value));
  }
  if (!target) return;

  const std::uint32_t word = GetArgWord(instruction, amountArg);
  const bool fromMessage = word == planword::kMessageData;
  const int a = fromMessage ? value : static_cast<std::int32_t>(word);
  // When the amount came with the message, its sender gets the credit; an amount written in the
  // plan credits the owner.
  const int credit = fromMessage ? context->GetSenderId() : owner->GetID();

  // Immunity below blocks healing as well as hurt, while the threshold only stops amounts of 0 or
  // less.
  const float d = Rating(target, id_RAT_Damage);
  // A down dromer takes no further damage, but can be healed.
  if (target->nImmune != 0 || (d <= prim::DifficultyThreshold() && a <= 0)) return;
  // A positive amount heals in full; a negative one is scaled and truncated toward 0. At factor
  // 0.75 a hurt of 7 becomes 5, and at 0.5 a hurt of 1 becomes nothing.
  const float s = a > 0 ? d + static_cast<float>(a) : d + std::trunc(static_cast<float>(a) * DamageFactor(target));
  SetRating(target, id_RAT_Damage, std::clamp(s, 0.0f, 100.0f));
  // Damage 12 with a hurt of 20 gives -8: 0 is stored and the knocker recorded. Any positive
  // result clears the knocker.
  target->nKnocker = s > 0.0f ? std::int16_t{-1} : static_cast<std::int16_t>(credit);
}

void CreditKnock(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!context) return;
  CDromer* target = DromerNamed(context, GetObjectArg(context, instruction, 1, value));
  // Only a target that is already down brings credit, so the damage has to be applied before this
  // runs.
  if (!target || prim::IsUp(target)) return;
  const int t = target->GetID();
  const int s = context->GetSenderId();
  if (s == prim::kRok || IsTurnstile(s) || s == prim::kMine) {
    CModel* sender = prim::ModelById(s);
    if (!sender) return;
    // Objects do not score themselves: the credit goes to the holder id they carry, which
    // SetCreditedId can set.
    const int credited = sender->nHolderId;
    // Knocking down one's own side earns nothing, and the same holds for a dromer as sender below.
    if (OpposedSides(credited, t)) AddStat(credited, kStatDown);
  } else if (InRange(s, 0, 3) && OpposedSides(s, t)) {
    // Damage at 0 counts as a knock-out, while a target that is down with some Damage left counts
    // as a knock-down. Knocks through objects count only as knock-downs.
    AddStat(s, Rating(target, id_RAT_Damage) <= 0.0f ? kStatKnockOut : kStatDown);
  }
  // A laser hurdle, or any other sender, is credited with nothing.
}

void SetKnocker(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (!owner) return;
  CDromer* target = DromerNamed(context, GetObjectArg(context, instruction, 1, value));
  if (!target) return;
  // Argument 2 is optional; without it the owner takes the credit.
  const int credit = ArgCount(instruction) > 2 ? GetObjectArg(context, instruction, 2, value) : owner->GetID();
  // A target with Damage left has its knocker cleared, whatever credit was passed.
  target->nKnocker = Rating(target, id_RAT_Damage) > 0.0f ? std::int16_t{-1} : KnockerWord(credit);
}

void SetCreditedId(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // Stores the id in the owner's holder field, which CreditKnock reads when a Rok, turnstile or
  // mine is the sender.
  if (CModel* owner = Owner(context)) owner->SetHolderID(GetObjectArg(context, instruction, 1, value));
}

void WhoKnockedOwner(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  auto* owner = dynamic_cast<CDromer*>(Owner(context));
  if (!owner || !choice) return;
  const int k = owner->nKnocker;
  // Splits every kind of knocker into two answers, one with Damage left and one at 0. Brutality
  // matters only at 0 and only for turnstiles and laser hurdles: turnstile 35 then gives 1 with it
  // and 9 without. Dromers and unknown knockers give 0 or 9.
  const bool up = Rating(owner, id_RAT_Damage) > 0.0f;
  const bool brutal = pSceneman && pSceneman->GetBrutality() != 0;
  int c;
  if (k == prim::kRok) c = up ? 8 : 3;
  else if (IsTurnstile(k)) c = up ? 5 : brutal ? 1 : 9;
  else if (IsLaserHurdle(k)) c = up ? 6 : brutal ? 4 : 3;
  else if (k == prim::kMine) c = up ? 7 : 2;
  else c = up ? 0 : 9;
  *choice = static_cast<std::int16_t>(c);
}

void AdjustRating(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!context) return;
  const int k = GetIntArg(context, instruction, 1, value);
  // The index comes from the plan, so it is checked before the rating table is read or written.
  if (!CheckPlanIndex(context, static_cast<std::uint32_t>(k), kRatingCount, "rating")) return;
  // Cut to 16 bits with sign, so a word of 65535 lowers the rating by 1.
  const int delta = static_cast<std::int16_t>(GetIntArg(context, instruction, 2, value));
  CModel* target;
  if (!IsCollisionFiring(context)) target = prim::ModelById(GetObjectArg(context, instruction, 3, value));
  else if (ArgCount(instruction) == 3) target = prim::CollisionModelB(context);
  else target = prim::ModelById(GetObjectArg(context, instruction, 3, value));
  // Any model with ratings will do here; the target need not be a dromer.
  if (!target || !target->GetRatings()) return;
  // These two ratings are on or off: a positive change sets 1, zero or a negative one sets 0, and
  // the old value does not count.
  if (k == 9 || k == 11) {  // the long shot and long pass switches
    SetRating(target, k, delta > 0 ? 1.0f : 0.0f);
    return;
  }
  // Stops at the ends of the scale: 9 raised by 3 gives 10.
  SetRating(target, k, std::clamp(Rating(target, k) + static_cast<float>(delta), 0.0f, 10.0f));
}

void SetImmunity(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!context) return;
  CDromer* target;
  std::uint32_t amount;
  // Chooses the target as ApplyDamage does: model B when the amount is the only argument of a
  // collision firing.
  if (IsCollisionFiring(context) && ArgCount(instruction) == 2) {
    target = DromerOf(context, prim::CollisionModelB(context));
    amount = GetArgWord(instruction, 1);
  } else {
    target = DromerNamed(context, GetObjectArg(context, instruction, 1, value));
    amount = GetArgWord(instruction, 2);
  }
  if (target) SetRating(target, id_RAT_Immunity, static_cast<float>(amount));
}

// Any rating other than 0 counts as immune; an owner without ratings leaves the choice unwritten.
void HasImmunity(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner || !owner->GetRatings() || !choice) return;
  *choice = Rating(owner, id_RAT_Immunity) == 0.0f ? 0 : 1;
}

void ScaleOpponentSpeed(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!Owner(context)) return;
  const int mode = static_cast<std::int16_t>(GetIntArg(context, instruction, 1, value));
  const int percent = GetIntArg(context, instruction, 2, value);
  const int a = SpeedSideDromer(context, instruction, value);
  if (a < 0) return;
  damage::SpeedSnapshot& snapshot = damage::OpponentSpeeds;
  const float c = static_cast<float>(percent) * 0.01f + 0.00999f;
  // Runs in both modes. A restoring call with nothing saved yet therefore saves the current speeds
  // and writes the same ones back.
  TakeSnapshot(snapshot);
  // Scales the saved speed of the named dromer, not of the opponents; in mode 0 both opponents
  // receive this one value.
  const float v = ScaledSpeed(c, snapshot.afSpeed[a]);
  // The field dromers of the other parity: 1 and 3 for dromer 2, 0 and 2 for dromer 1.
  const int opponents[2] = {(a & 1) ? 0 : 1, (a & 1) ? 2 : 3};
  if (mode == 0) {
    for (int id : opponents)
      if (CModel* m = prim::ModelById(id); m && m->GetRatings()) SetRating(m, id_RAT_Speed, v);
    return;
  }
  // Each opponent gets its own saved speed back.
  if (snapshot.afSpeed[opponents[0]] != kNoSpeed) {
    for (int id : opponents)
      if (CModel* m = prim::ModelById(id); m && m->GetRatings()) SetRating(m, id_RAT_Speed, snapshot.afSpeed[id]);
  }
  // The saved speeds are used up, so the next call takes new ones.
  snapshot.bTake = true;
}

void ScaleOwnSpeed(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (!Owner(context)) return;
  const int mode = static_cast<std::int16_t>(GetIntArg(context, instruction, 1, value));
  const int percent = GetIntArg(context, instruction, 2, value);
  const int b = SpeedSideDromer(context, instruction, value);
  if (b < 0) return;
  CModel* dromer = prim::ModelById(b);
  if (!dromer || !dromer->GetRatings()) return;
  damage::SpeedSnapshot& snapshot = damage::OwnSpeeds;
  const float c = static_cast<float>(percent) * 0.01f;
  TakeSnapshot(snapshot);
  // Worked out in restoring mode too, because the comparison below needs the value the scaling
  // call wrote.
  const float v = ScaledSpeed(c, snapshot.afSpeed[b]);
  if (mode == 0) {
    SetRating(dromer, id_RAT_Speed, v);
    return;
  }
  // The dromer's own saved speed decides, not dromer 0's.
  if (snapshot.afSpeed[b] == kNoSpeed) return;
  // Puts the old speed back only if the rating is still the scaled one. A rating changed in
  // between stays, and the restoring call must use the same percent as the scaling call.
  if (Rating(dromer, id_RAT_Speed) == v) SetRating(dromer, id_RAT_Speed, snapshot.afSpeed[b]);
  snapshot.bTake = true;
}

void SetColObjRadiusByRating(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* owner = Owner(context);
  if (!owner || !pSceneman) return;
  const int index = GetIntArg(context, instruction, 1, value);
  const int k = GetIntArg(context, instruction, 2, value);
  // The index is checked (a plan error outside the table, fatal for an empty slot) before the rating.
  if (!prim::ColObjOwner(context, index)) return;
  if (!CheckPlanIndex(context, static_cast<std::uint32_t>(k), kRatingCount, "rating")) return;
  auto* bubble = dynamic_cast<CBoundBubble*>(pSceneman->GetColObj(index));
  // Only a bubble has a radius to set, so another type of collision object is reported as a plan
  // error.
  if (!bubble) {
    ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(index), "collision object without a radius");
    return;
  }
  if (!owner->GetRatings()) return;
  const float low = GetRealArg(context, instruction, 3);
  const float high = GetRealArg(context, instruction, 4);
  // Runs evenly from low at rating 0 to high at rating 10: with 2 and 6, a rating of 5 gives 4.
  const float radius = low + (high - low) * Rating(owner, k) * 0.1f;
  // An infinite or NaN result from the plan's numbers leaves the old radius in place.
  if (std::isfinite(radius)) bubble->fRadius = radius;
}

void AddStatEvent(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  // The counter number is read only once the statistics are found; the two stamp primitives below
  // find their target the same way.
  if (CPlayerStats* stats = StatsOf(StatDromer(context, instruction)))
    stats->AddEvent(GetIntArg(context, instruction, 2, value));
}

void StampStatOnce(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (CPlayerStats* stats = StatsOf(StatDromer(context, instruction)))
    stats->StampOnce(GetIntArg(context, instruction, 2, value));
}

void StampStat(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  if (CPlayerStats* stats = StatsOf(StatDromer(context, instruction)))
    stats->Stamp(GetIntArg(context, instruction, 2, value));
}
