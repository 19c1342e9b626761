// Coach.cpp: the team coach. It decides and does not act: every decision is a message posted to a
// dromer, which its plan takes up only when it answers that kind.
#include "ai/Coach.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "ai/PrimitiveShared.h"
#include "core/RefString.h"
#include "core/Vector.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"
#include "world/Team.h"

namespace {

constexpr int kRok = 6;
constexpr int kHomeGoal = 7;  // guarded by the home goalie, attacked by the away side
constexpr int kAwayGoal = 8;
constexpr int kFirstMultiplier = 27;
constexpr int kLastMultiplier = 32;
constexpr int kSwarf = 55;
// What CoachNearestMultiplier returns when there is nothing to go for. It shares its number with
// kMsgTakeMultiplier, but the two are unrelated.
constexpr int kNone = 102;
constexpr int kNoHolder = prim::kNoHolder;
constexpr std::int32_t kTwoMinutes = 120000;
constexpr double kRecoveryMs = 13500.0;  // a bench player regains the down threshold's worth in this time
constexpr double kFarAway = 200000000.0;

// The messages the coach posts.
constexpr int kMsgTakeMultiplier = 102;
constexpr int kMsgStrikerDown = 77;
constexpr int kMsgChaseSwarf = 25;
constexpr int kMsgTakeArmory = 110;
constexpr int kMsgGoalieBack = 69;
constexpr int kMsgSubstitute = 87;

// Gives null without a scene. The helpers below accept a null model, so lookups can be chained
// without a test at each step.
CModel* Model(int id) { return pSceneman ? pSceneman->GetModel(id) : nullptr; }

const char* PlanName(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan ? plan->pName : nullptr;
}
const char* BehaviorName(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan && plan->pCurrentBehavior ? plan->pCurrentBehavior->pName : nullptr;
}
// A missing name matches nothing.
bool Is(const char* name, const char* wanted) { return name && std::strcmp(name, wanted) == 0; }
bool IsAnyOf(const char* name, std::initializer_list<const char*> wanted) {
  for (const char* w : wanted)
    if (Is(name, w)) return true;
  return false;
}
bool IsNoCase(const char* name, const char* wanted) { return name && SameTextIgnoringCase(name, wanted); }

// A missing model or missing ratings read as 0, which in GoalieOut means a range of 0.
float Rating(const CModel* model, int index) {
  const CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings ? ratings->Get(index) : 0.0f;
}

double DownThreshold() { return prim::DifficultyThreshold(); }
bool IsDown(int id) { return prim::IsDown(Model(id)); }
int HolderOf(int id) { return prim::HolderOf(id); }

// Even ids are the home side and odd ids the away side, goalies 4 and 5 included.
bool OppositeSides(int a, int b) { return (a & 1) != (b & 1); }
int TargetGoal(int p) { return (p & 1) ? kHomeGoal : kAwayGoal; }
bool IsFieldPlayer(int p) { return p >= 0 && p <= 3; }

const Vec3* PositionOf(CModel* model) { return model ? model->GetMotionPosition() : nullptr; }
const Vec3* PositionOf(int id) { return PositionOf(Model(id)); }
double Distance(const Vec3& a, const Vec3& b) { return Vec3Length(a - b); }

CTeam* TeamOf(int p) {
  if (!pSceneman) return nullptr;
  return (p & 1) ? pSceneman->pAwayTeam.get() : pSceneman->pHomeTeam.get();
}

}  // namespace

// The value rises with rest, so higher means fitter. With a threshold of 40 a player gains one
// point per 337.5 ms, and 6750 ms on the bench adds 20. A leave time of 0 means no rest is being
// counted, and the sum is not capped here.
double EffectiveDamage(const CTeam& team, int r) {
  double damage = team.StoredDamage(r);
  const std::uint32_t left = r >= 0 && r < CTeam::kRoster ? team.auBenchLeave[r] : 0;
  if (left != 0 && pSceneman)
    damage += static_cast<double>(pSceneman->Timing.uNow - left) / (kRecoveryMs / DownThreshold());
  return damage;
}

namespace {

// Situation 0: the Rok holder's side should go for a multiplier.
int HolderNeedsMultiplier() {
  const int h = HolderOf(kRok);
  if (h == kNoHolder) return 0;
  const Sceneman& scene = *pSceneman;
  const int blue = scene.GetBlueScore(), red = scene.GetRedScore();
  const int own = (h & 1) ? red : blue;
  const int other = (h & 1) ? blue : red;
  const auto elapsed = static_cast<std::int32_t>(scene.Timing.uFrozenTime - scene.Timing.uPeriodStart);
  // In the last two minutes of period 3 a side two or more goals behind goes for a multiplier,
  // whatever the holder's ratings say.
  if (scene.Timing.nPeriod == 3 && elapsed >= scene.GetPeriodLength() - kTwoMinutes && std::abs(blue - red) >= 2 &&
      own < other)
    return 1;
  // Turns the holder's parity to reach the other side's two field players: holder 2 gives 1 and 3.
  // One of them being down is enough.
  const int opponent = (h & 1) ^ 1;
  if (IsDown(opponent) || IsDown(opponent + 2)) return 1;
  // The holder's rating is the deficit it accepts. With a spread of 3 and 2 points of its own, it
  // goes at 6 against (5 < 6) but not at 5.
  return own + static_cast<int>(Rating(Model(h), id_RAT_MultiPointSpread)) < other ? 1 : 0;
}

// Situation 1: a field player is down.
int FieldPlayerDown() {
  for (int id = 0; id < 4; ++id)
    if (IsDown(id)) return 1;
  return 0;
}

// Situation 3: the swarf is with the side that does not hold the Rok, and farther from the Rok
// holder's target goal than the Rok holder.
int SwarfWithOtherSide() {
  if (!Model(kSwarf)) return 0;
  const int s = HolderOf(kSwarf), r = HolderOf(kRok);
  // A loose swarf or a loose Rok ends the situation here, so both ids below name real holders on
  // opposite sides.
  if (s == kNoHolder || r == kNoHolder || !OppositeSides(s, r)) return 0;
  const Vec3* goal = PositionOf(TargetGoal(r));
  const Vec3* swarfHolder = PositionOf(s);
  const Vec3* rokHolder = PositionOf(r);
  if (!goal || !swarfHolder || !rokHolder) return 0;
  return Distance(*swarfHolder, *goal) > Distance(*rokHolder, *goal) ? 1 : 0;
}

// Situation 4: the armory is open while a field player holds the Rok.
int ArmoryOpen() {
  CModel* swarf = Model(kSwarf);
  return swarf && Is(BehaviorName(swarf), "DisplayOverArmory") && IsFieldPlayer(HolderOf(kRok)) ? 1 : 0;
}

// Situation 9: a goalie is farther from its goal than its own range (its rating 6).
bool GoalieOut(int goalie, int goal) {
  CModel* model = Model(goalie);
  const Vec3* at = PositionOf(model);
  const Vec3* home = PositionOf(goal);
  // Without a position for the goalie or the goal, the goalie counts as being in place.
  return at && home && Distance(*at, *home) > Rating(model, 6);
}
int GoalieOutOfGoal() { return GoalieOut(4, kHomeGoal) || GoalieOut(5, kAwayGoal) ? 1 : 0; }

// Fills the situation numbers that have no test, so the others keep their index.
int Never() { return 0; }

// Rule 4: a dromer of the side without the Rok goes for the swarf when it is near, the Rok holder's
// teammate is nearer the holder, the dromer is no nearer the holder's target goal than the holder, and
// the swarf is nearer than the holder.
bool ShouldTakeArmory(CModel* d, int r, int s) {
  // The Rok holder r must be a field player, since r ^ 2 pairs 0 with 2 and 1 with 3 to find its
  // teammate. s is the swarf's holder or the swarf itself, and both work as a place to measure to.
  // A missing position means no.
  const Vec3* D = PositionOf(d);
  const Vec3* R = PositionOf(r);
  const Vec3* T = PositionOf(r ^ 2);
  const Vec3* G = PositionOf(TargetGoal(r));
  const Vec3* S = PositionOf(s);
  if (!D || !R || !T || !G || !S) return false;
  const double toSwarf = Distance(*D, *S);
  return toSwarf <= Rating(d, id_RAT_ArmoryRange) && Distance(*R, *D) >= Distance(*R, *T) &&
         Distance(*D, *G) >= Distance(*R, *G) && toSwarf < Distance(*D, *R);
}

}  // namespace

// The index is the situation number that the switch in CoachDromer uses, and IsMultiplierEnough
// reads result 0. Moving an entry changes which rule it triggers.
const CoachSituation CoachSituationTable[kCoachSituations] = {
    HolderNeedsMultiplier, FieldPlayerDown, Never, SwarfWithOtherSide, ArmoryOpen, Never,           Never,
    Never,                 Never,           GoalieOutOfGoal, Never,    Never,      Never};
int CoachSituationResults[kCoachSituations] = {};

void RunTeamCoach() {
  if (!pSceneman) return;
  // All results are settled before any dromer is coached, so the six dromers act on the same
  // picture of the match.
  for (int n = 0; n < kCoachSituations; ++n) CoachSituationResults[n] = CoachSituationTable[n]();
  for (int id = 0; id < 6; ++id) CoachDromer(Model(id));
  for (int id = 0; id < 6; ++id) {
    CModel* d = Model(id);
    if (!d || !d->GetRatings() || !CoachMaySubstitute(id)) continue;
    // A dromer stays on while its damage rating is at or above its own limit; a lower value is the
    // worse state.
    if (Rating(d, id_RAT_Damage) >= Rating(d, id_RAT_SubOutDamage)) continue;
    const int t = CoachChooseSubstitute(d);
    // A dromer already in the Sideln plan is on its way out and gets no second message.
    if (t != -1 && !IsNoCase(PlanName(d), "Sideln")) d->PostMessage2(kMsgSubstitute, t);
  }
  // Asking for slots 0 and 1 covers the whole side, because CoachMaySubstitute also tests the
  // partner in slot 2 or 3.
  if (CoachMaySubstitute(0)) CoachCheckSubIn(0);
  if (CoachMaySubstitute(1)) CoachCheckSubIn(1);
}

void CoachDromer(CModel* d) {
  if (!d || !pSceneman) return;
  // Dromers driven by a remote machine or by a person get no orders.
  if (d->GetControlMode() == CModel::kRemote || IsNoCase(PlanName(d), "Human")) return;
  const int p = d->GetID();
  const int r = HolderOf(kRok);
  const bool swarfExists = Model(kSwarf) != nullptr;
  const int swarfHolder = HolderOf(kSwarf);
  // With no holder s becomes the swarf's own id, so it can serve as a message target and as a
  // position. It does so even when no swarf exists, which is why case 4 tests swarfExists.
  const int s = swarfHolder != kNoHolder ? swarfHolder : kSwarf;
  const char* B = BehaviorName(d);
  const char* P = PlanName(d);
  // The situations are taken in rising order and none ends the loop, so one dromer can receive
  // several messages in a single call.
  for (int n = 0; n < kCoachSituations; ++n) {
    if (!CoachSituationResults[n]) continue;
    switch (n) {
      case 0:
        // Only the holder itself is sent, and not while it is already running through a multiplier
        // or finishing an animation.
        if (IsFieldPlayer(p) && r == p && !IsAnyOf(B, {"RunThroughMultiplier", "CompleatAnimation"})) {
          const int m = CoachNearestMultiplier(d);
          if (m != kNone) d->PostMessage2(kMsgTakeMultiplier, m);
        }
        break;
      case 1:
        // The opposing striker, slot 0 or 1, must be the one that is down. The situation itself is
        // also set by any other field player.
        if (IsFieldPlayer(p) && IsDown((p & 1) ? 0 : 1) && r != p && (IsNoCase(P, "OffWing") || IsNoCase(P, "Defense")))
          d->PostMessage2(kMsgStrikerDown, 0);
        break;
      case 3:
        // True only for a dromer that holds the swarf, since the fallback id 55 is no field
        // player. It gets two messages, in this order.
        if (IsFieldPlayer(p) && s == p) {
          d->PostMessage2(kMsgStrikerDown, 0);
          d->PostMessage2(kMsgChaseSwarf, 0);
        }
        break;
      case 4:
        // The swarf must be loose or held by someone other than a field player, the Rok must be in
        // play on the other side, and the dromer must not be busy already. The distance rule comes
        // last, once r is known to be a holder.
        if (swarfExists && IsFieldPlayer(p) && !IsAnyOf(BehaviorName(Model(kRok)), {"SitInGoal", "SitInStartgun"}) &&
            !IsAnyOf(B, {"RunThroughArmory", "GettingThere", "SkateToFaceOff", "CompleatAnimation"}) &&
            r != kNoHolder && !IsFieldPlayer(s) && OppositeSides(r, p) && ShouldTakeArmory(d, r, s))
          d->PostMessage2(kMsgTakeArmory, s);
        break;
      case 9:
        // The situation does not say which goalie is out, so each goalie showing an attack
        // behavior is called back.
        if ((p == 4 || p == 5) && IsAnyOf(B, {"Attack", "SecondaryAttack", "SecondaryLeadAttack", "SecondaryOtherAttack"}))
          d->PostMessage2(kMsgGoalieBack, 0);
        break;
      default:
        break;
    }
  }
}

int CoachNearestMultiplier(CModel* d) {
  const Vec3* at = PositionOf(d);
  if (!at) return kNone;
  double best = kFarAway;
  int result = kNone;
  for (int id = kFirstMultiplier; id <= kLastMultiplier; ++id) {
    CModel* multiplier = Model(id);
    // A multiplier in one of its spin behaviors is passed over. One without a behavior name still
    // counts.
    if (!multiplier || IsAnyOf(BehaviorName(multiplier), {"Spin", "ScoreSpin"})) continue;
    const Vec3* where = PositionOf(multiplier);
    if (!where) continue;
    const double distance = Distance(*at, *where);
    // The strict comparison keeps the lowest id when two are equally near.
    if (distance < best) {
      best = distance;
      result = id;
    }
  }
  return result;
}

bool CoachMaySubstitute(int p) {
  if (!pSceneman) return false;
  if (Is(PlanName(Model(p)), "Human")) return false;
  // The partner is the other field player of the side: 0 with 2, 1 with 3. Goalie 4 is paired with
  // 0 and goalie 5 with 1. A person playing either of the two blocks the coach's substitution.
  const int partner = p < 4 ? (p + 2) & 3 : p & 3;
  if (Is(PlanName(Model(partner)), "Human")) return false;
  return p != pSceneman->nControlledId && partner != pSceneman->nControlledId;
}

int CoachChooseSubstitute(CModel* d) {
  if (!d || !pSceneman) return -1;
  const int p = d->GetID();
  const CTeam* team = TeamOf(p);
  if (!team) return -1;
  int A = -1, B = -1;
  for (int i = 0; i < CTeam::kRoster; ++i) {
    // A takes the first player that can go in and B the last one after it, so B is always the
    // higher index. With more than two candidates the middle ones are dropped.
    if (!pSceneman->CanSendIn(p, i)) continue;
    if (A == -1)
      A = i;
    else
      B = i;
  }
  if (A == -1) return -1;  // also every goalie: no roster player goes in for slots 4 and 5
  // The roster index now playing in the slot: slots 0 and 1 read entry 0, slots 2 and 3 entry 1.
  // Below 2 it is one of the two players CoachCheckSubIn brings back.
  const int c = team->anOnIce[(p >> 1) & 1];
  double eA = EffectiveDamage(*team, A);
  const double minA = team->aRoster[A].Get(id_RAT_MinSubIn);
  // A's SubOutDamage is the bar for both candidates.
  const double out = team->aRoster[A].Get(id_RAT_SubOutDamage);
  if (B == -1) {
    // A lone player from index 2 up replaces one of the first two without a fitness test. In other
    // cases it must exceed both bars.
    if (c < 2 && A >= 2) return A;
    return eA > minA && eA > out ? A : -1;
  }
  double eB = EffectiveDamage(*team, B);
  const double minB = team->aRoster[B].Get(id_RAT_MinSubIn);
  if (c < 2) return A >= 2 && eA > eB ? A : B;

  // Each candidate must pass both bars strictly. If A fails, B moves into its place, so A is -1
  // only when both failed.
  if (!(eB > minB) || !(eB > out)) B = -1;
  if (!(eA > minA) || !(eA > out)) {
    A = B;
    eA = eB;
    B = -1;
  }
  if (A == -1) return -1;
  if (B == -1) return A;
  // One of the first two players below 30 gives way to a reserve. Otherwise it gets a 5 percent
  // bonus: 60 counts as 63 and beats a reserve's 62. Equal values go to A.
  if (A < 2 && B >= 2 && eA < 30.0) return B;
  if (A < 2) eA *= 1.05;
  if (B < 2) eB *= 1.05;
  return eA >= eB ? A : B;
}

// k is the side's first slot, and roster player i belongs in slot k + 2i, so for side 1 players 0
// and 1 go to slots 1 and 3.
void CoachCheckSubIn(int k) {
  const CTeam* team = TeamOf(k);
  if (!team || (k != 0 && k != 1)) return;
  for (int i = 0; i < 2; ++i) {
    const int slot = k + 2 * i;
    CModel* dromer = Model(slot);
    if (!dromer || !pSceneman->CanSendIn(slot, i)) continue;
    // Needs strictly more than the player's own sub-in bar. Returning after the first message
    // limits a side to one return per call, with player 0 tried first.
    if (EffectiveDamage(*team, i) > team->aRoster[i].Get(id_RAT_SubInDamage)) {
      dromer->PostMessage2(kMsgSubstitute, i);
      return;
    }
  }
}

// Takes a dromer as CoachDromer does, but posts nothing.
void CoachIdle(CModel*) {}
