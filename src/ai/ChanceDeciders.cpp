// ChanceDeciders.cpp: the rating and chance deciders.
#include "ai/ChanceDeciders.h"

#include <cmath>

#include "ai/Coach.h"
#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "net/NetGlobals.h"
#include "platform/crt.h"
#include "world/Camera.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Rok.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

// The team file's ratings these deciders read.
constexpr int kWinOffWingJob = 37, kLoseOffWingJob = 38;
constexpr int kMultiplier0 = 39, kMultiplier1 = 40;
// IsMultiplierEnough takes rating 39 while the owner's side leads and rating 40 otherwise.
constexpr int kTurnstile0 = 41;
// The first of five consecutive weights, ratings 47 to 51, one for each fighting move.
constexpr int kFighting0 = 47;
constexpr int kFightMoves = 5;
// Read as a whole number whose bits 0 to 6 each stand for one trick.
constexpr int kHalfpipeRepertoire = 53;
constexpr int kWinAggression = 57, kLoseAggression = 58;

constexpr int kHalfpipeTricks = 7;
// Compared with a squared distance, so 400 reaches 20 units.
constexpr float kAggressionReach = 400.0f;
constexpr float kFastEnough = 50.0f;  // units per second
constexpr float kDefaultFramesPerSecond = 18.0f;

CModel* Owner(const Interactor* context) { return context ? context->GetOwner() : nullptr; }
bool HasMotion(CModel* model) { return model && model->GetMotion(); }
const Vec3& Pos(CModel* model) { return model->GetMotion()->vPosition; }
float DistSq(CModel* a, CModel* b) {
  const Vec3 d = Pos(b) - Pos(a);
  return Vec3Dot(d, d);
}

// Every decider writes through here, so a caller may pass a null choice. A decider that returns
// without calling this leaves the caller's value as it was.
void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}

// A model without ratings reads as 0 for every index, so the deciders need no separate test for
// it.
float Rating(const CModel* model, int k) {
  const CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings ? ratings->Get(k) : 0.0f;
}
// Truncates toward zero, so 3.9 gives 3. NaN and infinity give 0 because converting them to int is
// undefined.
int Whole(float f) { return std::isfinite(f) ? static_cast<int>(f) : 0; }
// The first rating of a pair while the model's side leads, else the second.
int ByScore(const CModel* model, int leading, int trailing) {
  return Whole(Rating(model, prim::SideLeads(model->GetID()) ? leading : trailing));
}

// Falls back to 18 when there is no scene or no measured rate yet, so the speed test never
// multiplies by zero.
float FramesPerSecond() {
  return pSceneman && pSceneman->Timing.fFrameRate > 0.0f ? pSceneman->Timing.fFrameRate : kDefaultFramesPerSecond;
}

// The WITH instruction of a DECIDE_BY_WITH_AMONG, whose first word is the parameter.
const Instruction* WithNode(const Instruction* instruction) {
  if (!instruction || instruction->aArgs.size() < 2) return nullptr;
  const PlanArg& with = instruction->aArgs[1];
  return with.kind == PlanArg::Kind::Node ? with.pNode.get() : nullptr;
}

// The WITH parameter as a rating index; past the ratings a plan error.
bool RatingIndexParam(const Interactor* context, const Instruction* instruction, int* k) {
  const std::uint32_t p = GetWithParam(instruction);
  // k is written only on success, so callers must return when this gives false.
  if (!CheckPlanIndex(context, p, kDromerRatingCount, "rating")) return false;
  *k = static_cast<int>(p);
  return true;
}

// The model the event value names; none, reported once, for a value that names no model.
CModel* ValueModel(const Interactor* context, int value) {
  // The range is tested before the lookup, so a negative value or one from kNoObject up goes
  // straight to the error report.
  CModel* model = value >= 0 && value < CModel::kNoObject ? prim::ModelById(value) : nullptr;
  if (!model) ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(value), "event value model");
  return model;
}

// The model the WITH parameter names, as an object word, the event value or a late-bound word.
CModel* ParamModel(const Interactor* context, const Instruction* instruction, int value) {
  const Instruction* with = WithNode(instruction);
  if (!with) return nullptr;
  const std::int16_t id = GetObjectArg(context, with, 0, value);
  return id == kNoObject ? nullptr : prim::ModelById(id);
}

}  // namespace

void ChooseAtRandom(Interactor*, const Instruction* instruction, std::int16_t* choice, int) {
  const int n = AlternativeCount(instruction);
  // Scales a draw from 0 to 32767 evenly onto 0 to n - 1. With n = 3 a draw of 20000 gives 60000 /
  // 32768 = 1. The product is taken in long long so that it cannot overflow, and n = 0 gives 0.
  SetChoice(choice, static_cast<int>(static_cast<long long>(crt::rand()) * n / 32768));
}

void ChooseByShotMeter(Interactor*, const Instruction* instruction, std::int16_t* choice, int) {
  const auto* head = dynamic_cast<const Camera*>(prim::ModelById(Sceneman::kHeadCamera));
  if (!head) return;
  const int n = AlternativeCount(instruction);
  const int m = head->ShotPower;
  // The factor just under 0.01 keeps an exact share in the lower step: power 25 of 4 alternatives
  // gives 0.999, so choice 1 and not 2. Power 50 of 5 gives 2 + 1 = 3, and power 100 gives 5,
  // which the cap below brings back to 4.
  int chosen = static_cast<int>(static_cast<float>(m) * static_cast<float>(n) * 0.00999f) + 1;
  if (chosen > n - 1) chosen = n - 1;
  // With no alternatives the rule gives -1, a word the firing keeps its recording state in.
  SetChoice(choice, chosen < 0 ? 0 : chosen);
}

void ChooseBySpeed(Interactor* context, const Instruction* instruction, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!HasMotion(owner)) return;
  const int n = AlternativeCount(instruction);
  // vVelocity is counted per frame, so the frame rate turns it into units per second: 3 units a
  // frame at 18 frames is 54, which is fast, and 2.5 is 45, which is not.
  const bool fast = FramesPerSecond() * Vec3Length(owner->GetMotion()->vVelocity) >= kFastEnough;
  // Halving rounds down: 5 alternatives leave 0 and 1 to a slow owner. A single one leaves none,
  // and the test below then gives 0 instead of dividing by zero.
  const int among = fast ? n : n / 2;
  SetChoice(choice, among > 0 ? crt::rand() % among : 0);
}

void DoesRokSlip(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  const CRatings* ratings = owner ? owner->GetRatings() : nullptr;
  if (!ratings) return;
  const float a = ratings->GetScaled(id_RAT_RokHandling) * 10.0f;
  // A higher damage rating makes the grip better here. With a = 80 and damage 50, keep is (80 +
  // 40) / 2 = 60, so draws 61 to 99 slip. At damage 100 keep equals a.
  const float keep = (a + ratings->Get(id_RAT_Damage) * a * 0.01f) * 0.5f;
  SetChoice(choice, static_cast<float>(crt::rand() % 100) > keep ? 1 : 0);
}

void IsMultiplierEnough(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  const auto* rok = dynamic_cast<const CRok*>(prim::ModelById(prim::kRok));
  if (!owner || !rok) return;
  const int holder = prim::RokHolder();
  if (rok->bTeamModel || holder == prim::kNoHolder) {
    SetChoice(choice, 1);
    return;
  }
  // A multiplier of 1 counts as none. The sign is then turned for an odd holder, so a stored -3
  // under holder 1 compares as 3.
  int m = rok->nMultiplier == 1 ? 0 : rok->nMultiplier;
  if (holder & 1) m = -m;
  if (m >= 4) {
    SetChoice(choice, 1);
    return;
  }
  int e = ByScore(owner, kMultiplier0, kMultiplier1);
  // Reads what RunTeamCoach last stored for situation 0. Since m of 4 or more has already
  // returned, a bar of 4 always gives choice 0.
  if (CoachSituationResults[0] != 0) e = 4;
  // A rating outside -4 to 4 is no usable bar and becomes 2.
  if (e < -4 || e > 4) e = 2;
  SetChoice(choice, m >= e ? 1 : 0);
}

void ChooseFightMove(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  // Drawn before the early exits, so the random sequence advances even when a fixed choice is
  // given. Moving it would shift every later draw.
  int r = crt::rand();
  CModel* D = owner;
  // An owner with an id above 3 decides for the local dromer D, whose ratings, position and load
  // are used from here on.
  if (owner->GetID() > 3) {
    if (pSceneman && pSceneman->GetAttackMode() == 1) {
      SetChoice(choice, 1);
      return;
    }
    D = prim::ModelById(prim::LocalDromerId());
    if (!HasMotion(D)) return;
  }
  const int d = D->GetID();
  const auto* rok = dynamic_cast<const CRok*>(prim::ModelById(prim::kRok));
  // A dromer carrying the mine, the swarf or a Rok with a mark side of 0 or more gets choice 0,
  // whatever its ratings.
  if ((rok && prim::RokHolder() == d && rok->nMarkSide >= 0) || prim::HolderOf(prim::kMine) == d ||
      prim::HolderOf(prim::kSwarf) == d) {
    SetChoice(choice, 0);
    return;
  }
  r %= 100;
  int move = -1;
  for (int k = 0; k < kFightMoves && move < 0; ++k) {
    // Walks the weights, taking each from the draw until one covers the rest. With weights 10, 20,
    // 30, 40 and a draw of 45: 45 - 10 = 35, 35 - 20 = 15, and 30 covers 15, so move 2. If the
    // weights run out, move stays -1 and is treated like move 0.
    const int w = Whole(Rating(D, kFighting0 + k));
    if (w >= r)
      move = k;
    else
      r -= w;
  }
  if (move <= 0) {
    SetChoice(choice, 1);
    return;
  }
  CModel* S = prim::ModelById(prim::OpposingStriker(d));
  CModel* B = prim::ModelById(prim::OpposingDefender(d));
  CModel* nearer = B;
  // The striker wins only when strictly nearer or when the defender has no motion. If neither has
  // motion, the side test below is skipped and the left choice stands.
  if (HasMotion(S) && (!HasMotion(B) || DistSq(D, S) < DistSq(D, B))) nearer = S;
  bool right = false;
  if (HasMotion(D) && HasMotion(nearer)) {
    const Vec3& f = D->GetMotion()->vFacing;
    const Vec3 to = Pos(nearer) - Pos(D);
    // The sign of the flat cross product of facing and direction, with height ignored. Facing (0,
    // 1) with the opponent toward (1, 0) gives -1, so right. Straight ahead gives 0 and also
    // counts as right.
    right = f.x * to.y - to.x * f.y <= 0.0f;
  }
  // Move 1 has no sides and is choice 2. Later moves take a left and right pair: move 2 gives 3 or
  // 4, move 3 gives 5 or 6, move 4 gives 7 or 8.
  SetChoice(choice, move == 1 ? 2 : 2 * move - 1 + (right ? 1 : 0));
}

void ChooseOffWingJob(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  int b = ByScore(owner, kWinOffWingJob, kLoseOffWingJob);
  if (b < 0 || b > 2) b = 0;
  const int id = owner->GetID();
  // Job 1 turns into job 2 once both opponents are down. Jobs 0 and 2 are not affected.
  if (b == 1 && prim::IsDown(prim::ModelById(prim::FirstOpponent(id))) &&
      prim::IsDown(prim::ModelById(prim::SecondOpponent(id))))
    b = 2;
  SetChoice(choice, b);
}

void ChooseHalfpipeTrick(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const int m = Whole(Rating(owner, kHalfpipeRepertoire));
  // An empty or out-of-range repertoire allows all seven tricks. What passes has at least one of
  // bits 0 to 6 set, so count below is never zero.
  if (m <= 0 || m >= 128) {
    SetChoice(choice, crt::rand() % kHalfpipeTricks);
    return;
  }
  int count = 0;
  for (int bit = 0; bit < kHalfpipeTricks; ++bit) count += (m >> bit) & 1;
  int k = crt::rand() % count;
  // Finds the k-th set bit, with k counted down only on set bits. For m = 10 the bits are 1 and 3,
  // so k = 0 gives trick 1 and k = 1 gives trick 3.
  for (int bit = 0; bit < kHalfpipeTricks; ++bit)
    if (((m >> bit) & 1) && k-- == 0) {
      SetChoice(choice, bit);
      return;
    }
}

void UsesTurnstiles(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  // Choice 0 is the yes answer. A fraction below 1 truncates to 0 and so means no.
  SetChoice(choice, Whole(Rating(owner, kTurnstile0)) != 0 ? 0 : 1);
}

void ShouldAttackOpponent(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!HasMotion(owner)) return;
  const int id = owner->GetID();
  CModel* S = prim::ModelById(prim::OpposingStriker(id));
  CModel* B = prim::ModelById(prim::OpposingDefender(id));
  if (!HasMotion(S) || !HasMotion(B)) return;
  const int c = ByScore(owner, kWinAggression, kLoseAggression);
  const float reach = c < 0 || c > 400 ? kAggressionReach : static_cast<float>(c);
  // Squared distances are compared as they are, so the rating is a squared reach: 100 means 10
  // units. A rating outside 0 to 400 takes the default.
  const float q = std::fmin(DistSq(owner, S), DistSq(owner, B));
  SetChoice(choice, reach > q ? 0 : 1);
}

void AlwaysZero(Interactor*, const Instruction*, std::int16_t* choice, int) { SetChoice(choice, 0); }

void ChooseByRating(Interactor* context, const Instruction* instruction, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  int k = 0;
  if (!owner || !RatingIndexParam(context, instruction, &k)) return;
  const int n = AlternativeCount(instruction);
  // A rating of 10 covers all n alternatives: rating 7 of 4 gives 2.8, so 2. The clamps keep the
  // result in 1 to n, and with n = 0 it is 1.
  int chosen = Whole(Rating(owner, k) * static_cast<float>(n) * 0.1f);
  if (chosen > n) chosen = n;
  if (chosen < 1) chosen = 1;
  SetChoice(choice, chosen);
}

void IsRatingTen(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  int k = 0;
  if (!context || !RatingIndexParam(context, instruction, &k)) return;
  // A message id of -1 marks a collision: the other model comes from the collision, and the event
  // value is not looked up or reported.
  CModel* T = context->GetMessageId() == -1 ? prim::CollisionModelB(context) : ValueModel(context, value);
  if (!T) return;
  SetChoice(choice, Rating(T, k) >= 10.0f ? 1 : 2);
}

void IsWithinRange(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  CModel* owner = Owner(context);
  if (!HasMotion(owner)) return;
  CModel* T = ValueModel(context, value);
  if (!HasMotion(T)) return;
  // The parameter is compared with the squared distance, so a plan writes 400 for 20 units. A
  // negative parameter is never met.
  const auto p = static_cast<float>(static_cast<std::int32_t>(GetWithParam(instruction)));
  SetChoice(choice, p >= DistSq(owner, T) ? 1 : 2);
}

void IsNearMine(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  CModel* mine = prim::ModelById(prim::kMine);
  if (!context || !HasMotion(mine)) return;
  CModel* T = ValueModel(context, value);
  if (!HasMotion(T)) return;
  // Unlike IsWithinRange, this parameter is a plain distance, hence the root. Only its low 16 bits
  // count, as a signed number, so 0xFFFF is -1 and never in range.
  const auto p = static_cast<float>(static_cast<std::int16_t>(GetWithParam(instruction) & 0xFFFFu));
  SetChoice(choice, std::sqrt(DistSq(T, mine)) <= p ? 1 : 2);
}

void IsTargetFree(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  if (!context) return;
  // Answered before the target is resolved, so a network match gets 2 even when the parameter
  // names no model.
  if (NetworkGameOn) {
    SetChoice(choice, 2);
    return;
  }
  CModel* T = ParamModel(context, instruction, value);
  if (!T) return;
  // A target with a plan set marker is not free even when it is up.
  if (T->GetPlanSetMarker() != 0)
    SetChoice(choice, 1);
  else
    SetChoice(choice, prim::IsUp(T) ? 2 : 1);
}

void IsTargetUp(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  CModel* T = context ? ParamModel(context, instruction, value) : nullptr;
  if (!T) return;
  SetChoice(choice, prim::IsUp(T) ? 2 : 1);
}

void HasNoBodyChecks(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  constexpr std::uint32_t kNoBodyChecks = 0x10;
  CModel* T = context ? ParamModel(context, instruction, value) : nullptr;
  if (!T) return;
  SetChoice(choice, (T->nFlags & kNoBodyChecks) ? 1 : 2);
}
