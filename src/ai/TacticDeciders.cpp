// TacticDeciders.cpp: the team-tactic deciders.
#include "ai/TacticDeciders.h"

#include <cmath>
#include <cstring>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/BehaviorKinds.h"
#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PrimitiveShared.h"
#include "net/Player.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

// Answers a plan instruction's question about the match by writing a small number through the
// choice pointer. A typical query finds its owner through the Interactor, derives the other
// dromers' ids from the owner's, and compares distances, facings and who is up or down. Lookups
// may fail, so HasMotion is tested before a position is read, and several queries leave the choice
// unwritten when a needed model is missing. ByMeasures and OpponentAhead settle striker against
// defender for more than one query. The pass hint keeps two clock stamps between calls, and its
// start call sets the one its time windows are measured from.
std::uint32_t PassHintStart = 0;
std::uint32_t PassHintLast = 0;

namespace {

constexpr float kThirdPi = 1.0471976f;
constexpr int kPassHintStart = 24;
constexpr int kHoldQuery = 22;

CModel* Owner(const Interactor* context) { return context ? context->pOwner : nullptr; }
CModel* Model(int id) { return prim::ModelById(id); }
bool HasMotion(CModel* model) { return model && model->GetMotion(); }
// Pos and Dist read the motion without a test, so callers must have passed each model through
// HasMotion first.
const Vec3& Pos(CModel* model) { return model->GetMotion()->vPosition; }
float Dist(CModel* a, CModel* b) { return Vec3Length(Pos(b) - Pos(a)); }

void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}

std::uint32_t Now() { return pSceneman ? pSceneman->Timing.uNow : 0; }
// How long ago a stamp was, never negative.
std::uint32_t Since(std::uint32_t stamp) {
  // The stamps are unsigned: without the comparison, a stamp later than the clock would wrap round
  // to a huge age.
  const std::uint32_t now = Now();
  return now > stamp ? now - stamp : 0;
}

bool SteeringAnother() { return pSceneman && pSceneman->bSteeringAnother != 0; }

bool PlayedByPerson(const CModel* model) {
  const CPlayer* position = model ? model->GetNetPlayer() : nullptr;
  return position && position->bHuman != 0;
}

// For the pass deciders a team-mate on the side line is as good as down.
bool OnSideLine(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan && plan->pName && std::strcmp(plan->pName, "Sideln") == 0;
}

// The choice between the opposing striker (0) and defender (1) by the two measures, 0 meaning none.
int ByMeasures(float dS, float dD) {
  // A measure of 0 means out of the running, not closest, so it has to be ruled out before the two
  // are compared. With 120 and 80 the defender wins, with 120 and 0 the striker, and equal
  // measures go to the defender.
  if (dS == 0.0f && dD == 0.0f) return 2;
  if (dS != 0.0f && dD != 0.0f) return dS < dD ? 0 : 1;
  return dS != 0.0f ? 0 : 1;
}

// The opponents ahead of the owner (their distances, or 0), for the nearest and the in-front queries.
int OpponentAhead(Interactor* context, bool nearestWhenNoneAhead) {
  // Returns -1 when the owner has no motion, which callers take as "write nothing", and 2 when no
  // opponent qualifies.
  CModel* owner = Owner(context);
  if (!HasMotion(owner)) return -1;
  const int id = owner->GetID();
  CModel* S = Model(prim::OpposingStriker(id));
  CModel* D = Model(prim::OpposingDefender(id));
  const bool upS = HasMotion(S) && prim::IsUp(S);
  const bool upD = HasMotion(D) && prim::IsUp(D);
  float dS = upS ? owner->IsInFrontHalf(S) : 0.0f;
  float dD = upD ? owner->IsInFrontHalf(D) : 0.0f;
  // Plain distance counts only when neither opponent is ahead, so one ahead beats a nearer one
  // behind: a striker 200 ahead and a defender 50 behind give 0.
  if (nearestWhenNoneAhead && dS == 0.0f && dD == 0.0f) {
    dS = upS ? Dist(owner, S) : 0.0f;
    dD = upD ? Dist(owner, D) : 0.0f;
  }
  if (!upS && !upD) return 2;
  return ByMeasures(dS, dD);
}

// What the hint says while an opponent holds the Rok (and, early on, while the partner does).
int OpponentHint() {
  // Gives 6 only within 299 ms of the start, and only if the last hint call is more than 800 ms
  // old. As each later hint call renews that stamp, calls in quick succession get 6 once and then
  // 7.
  if (Since(PassHintStart) > 299) return 7;
  return Since(PassHintLast) <= 800 || SteeringAnother() ? 7 : 6;
}

}  // namespace

float AngleByDistance(int i, int j) {
  CModel* a = Model(i);
  CModel* b = Model(j);
  const float d = HasMotion(a) && HasMotion(b) ? Dist(a, b) : 0.0f;
  // The factor 0.004 is 1/250, so the angle falls evenly with distance: 120 degrees at 0, 90 at
  // 125, 60 at 250. A model without motion counts as distance 0 and gives the widest cone.
  return (250.0f - d) * kThirdPi * 0.004f + kThirdPi;
}

void PassLaneCoveredQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  if (!HasMotion(O)) return;
  const int id = O->GetID();
  CModel* P = Model(prim::PartnerOf(id));
  CModel* S = Model(prim::OpposingStriker(id));
  CModel* D = Model(prim::OpposingDefender(id));
  if (!HasMotion(P) || !HasMotion(S) || !HasMotion(D)) return;
  const float dS = Dist(S, P), dD = Dist(D, P);
  // From here X is the opponent nearer to the partner, with the defender taking a tie.
  CModel* X = dS < dD ? S : D;
  const float x = dS < dD ? dS : dD;
  // The sum of the owner's distances to P and X is smallest when the owner stands between them, so
  // this asks whether it is on or near that line. With X 80 from the partner the limit is 128: an
  // owner 60 from P and 50 from X sums to 110 and gives 0.
  SetChoice(choice, x <= 100.0f && x * 1.6f >= Dist(P, O) + Dist(X, O) ? 0 : 1);
}

void RokChaserQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  CModel* rok = Model(prim::kRok);
  if (!O || !HasMotion(rok)) return;
  CModel* S = Model(prim::OpposingStriker(O->GetID()));
  CModel* D = Model(prim::OpposingDefender(O->GetID()));
  if (!HasMotion(S) || !HasMotion(D)) return;
  const bool downS = prim::IsDown(S), downD = prim::IsDown(D);
  if (downS && downD) {
    SetChoice(choice, 2);
    return;
  }
  // The nearer opponent is taken first and swapped if down. Both being down was dealt with above,
  // so the second swap cannot undo the first.
  int chosen = Dist(S, rok) < Dist(D, rok) ? 0 : 1;
  if (chosen == 0 && downS) chosen = 1;
  if (chosen == 1 && downD) chosen = 0;
  SetChoice(choice, chosen);
}

void MarkTargetQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  if (!HasMotion(O)) return;
  const int id = O->GetID();
  CModel* S = Model(prim::OpposingStriker(id));
  CModel* D = Model(prim::OpposingDefender(id));
  if (!HasMotion(S) || !HasMotion(D)) return;
  const bool downS = prim::IsDown(S), downD = prim::IsDown(D);
  if ((downS && downD) || prim::RokHolder() == prim::kNoHolder) {
    SetChoice(choice, 2);
    return;
  }
  int chosen;
  CModel* P = Model(prim::PartnerOf(id));
  const CPlanInstance* plan = P ? P->GetCurrentPlan() : nullptr;
  // The cast yields null for any other behaviour or none, and the choice then falls back to the
  // nearer opponent.
  const auto* glide = plan ? dynamic_cast<const CGlideBetweenFacing*>(plan->pCurrentBehavior) : nullptr;
  const int marked = glide && glide->pSecondTarget ? glide->pSecondTarget->GetID() : -1;
  if (marked >= 0 && marked <= 3)
    chosen = marked <= 1 ? 1 : 0;  // the partner marks a striker: take the defender, and the reverse
  else
    chosen = Dist(D, O) <= Dist(S, O) ? 1 : 0;
  // A downed opponent is passed over even if the partner's marking pointed to it, so both dromers
  // may end up on the same one.
  if (chosen == 0 && downS) chosen = 1;
  else if (chosen == 1 && downD) chosen = 0;
  SetChoice(choice, chosen);
}

void LocalPassHintQuery(Interactor*, const Instruction*, std::int16_t* choice, int value) {
  const int l = prim::LocalDromerId();
  CModel* L = Model(l);
  if (!HasMotion(L)) return;
  const int p = prim::PartnerOf(l);
  CModel* P = Model(p);
  const int holder = prim::RokHolder();
  int chosen;
  // The start call stamps the clock and reports the holder: 0 for the local dromer, 1 for its
  // partner, 2 otherwise. It leaves PassHintLast alone.
  if (value == kPassHintStart) {
    PassHintStart = Now();
    chosen = holder == l ? 0 : holder == p ? 1 : 2;
  } else {
    if (holder == prim::kNoHolder) {
      chosen = Since(PassHintStart) > 299 || SteeringAnother() ? 7 : 6;
    } else if (holder == l) {
      const auto* partner = dynamic_cast<const CDromer*>(P);
      // The cosine turns the half-angle into the limit IsInFront takes: partners 250 apart need a
      // cosine of 0.5, and at 125 it is about 0.
      const bool open = partner && partner->nPendingSubstitute == -1 && prim::IsUp(P) &&
                        L->IsInFront(P, std::cos(AngleByDistance(l, p))) != 0.0f;
      chosen = open ? 3 : 4;
    } else if (holder == p) {
      if (Since(PassHintStart) < 301)
        chosen = OpponentHint();
      else
        chosen = HasMotion(P) && P->IsInFront(L, std::cos(AngleByDistance(p, l))) != 0.0f ? 5 : 4;
    } else {
      chosen = OpponentHint();
    }
    // Stamped after the choice, because OpponentHint must see the time of the previous call, not
    // this one.
    PassHintLast = Now();
  }
  // Two people on one team pass by their own judgement: no hint to pass or to wait.
  if (PlayedByPerson(L) && PlayedByPerson(P)) {
    if (chosen == 0 || chosen == 1) chosen = 2;
    if (chosen == 5 || chosen == 6) chosen = 7;
  }
  SetChoice(choice, chosen);
}

void LocalHoldsRokQuery(Interactor*, const Instruction*, std::int16_t* choice, int value) {
  const int l = prim::LocalDromerId();
  const bool holds = l >= 0 && prim::RokHolder() == l;
  // One function serves two instructions, whose answers use separate numbers: 0 or 1 for the hold
  // query, 2 or 3 for the other.
  SetChoice(choice, value == kHoldQuery ? (holds ? 0 : 1) : (holds ? 2 : 3));
}

void NoChoice(Interactor*, const Instruction*, std::int16_t*, int) {}

void TrailingInLaneQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  if (!context || context->GetMessageId() != -1) return;
  CModel* A = prim::CollisionModelA(context);
  CModel* B = prim::CollisionModelB(context);
  if (!HasMotion(A) || !HasMotion(B)) return;
  Vec3 d = Pos(B) - Pos(A);
  // The length must be taken before d is normalised, since the range test below needs it.
  const float length = Vec3Length(d);
  Vec3Normalize(d);
  const Vec3& fA = A->GetMotion()->vFacing;
  // With unit facings, B must lie more than about 96 degrees off A's facing, hence behind it, and
  // face within about 75 degrees of the same way.
  const bool trailing =
      Vec3Dot(fA, d) < -0.1f && Vec3Dot(fA, B->GetMotion()->vFacing) > 0.25f && length < 150.0f;
  SetChoice(choice, trailing ? 0 : 1);
}

void NearestOpponentQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  const int chosen = OpponentAhead(context, true);
  if (chosen >= 0) SetChoice(choice, chosen);
}

void OpponentInFrontQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  const int chosen = OpponentAhead(context, false);
  if (chosen >= 0) SetChoice(choice, chosen);
}

void HolderThreatQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!HasMotion(owner)) return;
  CSurfaceMotion* m = owner->GetMotion();
  // The speed test keeps a resting object from a division by nearly zero, so it keeps its last
  // facing.
  if (m->fSpeed > 0.0001f) m->vFacing = m->vVelocity * (1.0f / m->fSpeed);
  const int h = prim::HolderOf(owner->GetID());
  CModel* H = Model(h);
  if (!HasMotion(H)) {
    SetChoice(choice, 4);
    return;
  }
  const int s = prim::OpposingStriker(h), d = prim::OpposingDefender(h);
  CModel* S = Model(s);
  CModel* D = Model(d);
  const float gS = HasMotion(S) && prim::IsUp(S) ? H->IsInFront(S, 0.1f) : 0.0f;
  const float gD = HasMotion(D) && prim::IsUp(D) ? H->IsInFront(D, 0.1f) : 0.0f;
  const int chosen = ByMeasures(gS, gD);
  // Unlike the owner-based queries this answers with the opponent's model id, so ByMeasures' 0 and
  // 1 are mapped to s and d.
  SetChoice(choice, chosen == 2 ? 4 : chosen == 0 ? s : d);
}

void OpponentCloseQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  if (!HasMotion(O)) return;
  bool close = false;
  for (const int id : {prim::OpposingStriker(O->GetID()), prim::OpposingDefender(O->GetID())}) {
    CModel* X = Model(id);
    if (!HasMotion(X)) continue;
    const Vec3 d = Pos(X) - Pos(O);
    // Squared distance saves the root; the limit is about 22.4 units. At 20 the square is 400 and
    // close, at 23 it is 529 and not.
    if (Vec3Dot(d, d) <= 500.0f) close = true;
  }
  SetChoice(choice, close ? 1 : 0);
}

void RokNearerGoalPointQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  CModel* rok = Model(prim::kRok);
  const ArenaPoint* point = O ? ArenaRefPoints[(O->GetID() & 1) == 0 ? 8 : 9] : nullptr;
  if (!HasMotion(O) || !HasMotion(rok) || !point) return;
  const Vec3 p = {point->x, point->y, point->z};
  SetChoice(choice, Vec3Length(Pos(rok) - p) <= Vec3Length(Pos(O) - p) ? 1 : 0);
}

void PassTargetQuery(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  if (!HasMotion(O)) return;
  const int side = O->GetID() & 1;
  // Ids 0 and 1 are the two sides' strikers and 2 and 3 their defenders, so parity gives the side.
  const int s = side, d = side + 2;
  CModel* S = Model(s);
  CModel* D = Model(d);
  const bool downS = !HasMotion(S) || prim::IsDown(S) || OnSideLine(S);
  const bool downD = !HasMotion(D) || prim::IsDown(D) || OnSideLine(D);
  int chosen;
  if (downS)
    chosen = downD ? 4 : d;
  else
    chosen = downD || Dist(S, O) >= Dist(D, O) ? s : d;
  SetChoice(choice, chosen);
}
