// PassingDeciders.cpp: the pass, shot and free-Rok deciders.
#include "ai/PassingDeciders.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "ai/Resolvers.h"
#include "ai/TacticDeciders.h"
#include "platform/crt.h"
#include "processes/Avoid.h"
#include "processes/ProcessPools.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

// These numbers serve different lookups. 11, 30 to 33, 54 and 6 are columns passed to Rating; 7, 8
// and 24 are model ids, and 7 is also compared with a dromer's nFirstWord. Field dromers have ids
// 0 to kLastFieldDromer.
constexpr int kLongPassEnable = 11;
constexpr int kPass0 = 30;
constexpr int kPass1 = 31;
constexpr int kPass2 = 32;
// First of four adjacent columns, 33 to 36; WhichFreeRokJob adds an offset to it, so the four must
// stay together and in order.
constexpr int kWinCloseFreeRok = 33;
constexpr int kCarryRokThrowDist = 54;
constexpr int kGoalieIntelligence = 6;
constexpr int kNorthGoal = 7;
constexpr int kSouthGoal = 8;
constexpr int kSoundMan = 24;
constexpr int kPassSoundMessage = 15;
constexpr int kLastFieldDromer = 3;

CModel* Owner(const Interactor* context) { return context ? context->pOwner : nullptr; }
CModel* Model(int id) { return prim::ModelById(id); }
// Pos dereferences the motion record unchecked, so every model must pass this test before its
// position or a distance is read.
bool HasMotion(const CModel* model) { return model && const_cast<CModel*>(model)->GetMotion(); }
const Vec3& Pos(const CModel* model) { return const_cast<CModel*>(model)->GetMotion()->vPosition; }
// Stays squared to spare the root, so limits compared with it are squares too: 100 means 10 units,
// 27500 about 166.
float DistSq(const CModel* a, const CModel* b) {
  const Vec3 d = Pos(b) - Pos(a);
  return Vec3Dot(d, d);
}
// A missing model or ratings record reads as 0, which callers then treat like a real rating of 0.
float Rating(const CModel* model, int k) {
  const CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings ? ratings->Get(k) : 0.0f;
}

void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}

// +1 toward goal 7 (+y), -1 toward goal 8.
float DirectionSign(const CModel* dromer) {
  // Multiplying y by this sign makes a larger value mean further upfield for both sides, so one
  // comparison serves either direction. A model that is not a CDromer gets -1.
  const auto* d = dynamic_cast<const CDromer*>(dromer);
  return d && d->nFirstWord == kNorthGoal ? 1.0f : -1.0f;
}

const char* PlanName(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan ? plan->pName : nullptr;
}

bool RunsPlan(const CModel* model, const char* name) {
  const char* running = PlanName(model);
  return running && std::strcmp(running, name) == 0;
}

bool SameNameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // The loop stops at the first terminator, so the names match only if both ended there; a mere
  // prefix fails.
  return *a == *b;
}

// With team-mates left to the computer off, a person's partner overrides the deciders.
bool PartnerIsPersonWithoutTeammateMode(const CModel* owner) {
  // Each caller picks its own override value: CanPassTo and ShouldPass force 0, ShouldShoot forces
  // 1. A missing partner or plan counts as not a person.
  return pSceneman && pSceneman->GetTeammateMode() == 0 && RunsPlan(Model(prim::PartnerOf(owner->GetID())), "Human");
}

Behavior* CurrentBehavior(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan ? plan->pCurrentBehavior : nullptr;
}

// The model a pass decider's value names: a late-bound word is resolved. None, reported once, for an
// id that is not a field dromer.
CModel* PassReceiver(const Interactor* context, const Instruction* instruction, int value) {
  const auto word = static_cast<std::uint32_t>(value);
  const int id =
      (word & planword::kKindMask) == planword::kResolver ? ResolveLateBound(context, instruction, word) : value;
  // Only the low 16 bits are tested, so a resolver result of -1 becomes 65535 and is refused like
  // any other id above 3.
  if (static_cast<std::uint16_t>(id) > kLastFieldDromer) {
    ReportBadPlanWord(ContextPlan(context), static_cast<std::uint32_t>(id), "pass receiver");
    return nullptr;
  }
  return Model(static_cast<std::uint16_t>(id));
}

// The owner's partner and its two opposing field dromers (striker, defender); false unless all three
// are there with motion records.
bool PartnerAndOpponents(const CModel* O, CModel** P, CModel** S1, CModel** S2) {
  // The three outputs are written even when the result is false and may then be null, so callers
  // must return without using them.
  const int id = O->GetID();
  *P = Model(prim::PartnerOf(id));
  *S1 = Model(prim::OpposingStriker(id));
  *S2 = Model(prim::OpposingDefender(id));
  return HasMotion(*P) && HasMotion(*S1) && HasMotion(*S2);
}

}  // namespace

void ShouldPassAhead(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  if (!HasMotion(O)) return;
  CModel* P = Model(prim::PartnerOf(O->GetID()));
  const float d = DirectionSign(O);
  // With d = -1, an owner at y 10 and a partner at y -15 compare as 15 > -10 + 20, so the partner
  // counts as ahead.
  if (prim::RokHolder() == O->GetID() && HasMotion(P) && d * Pos(P).y > d * Pos(O).y + 20.0f) {
    SetChoice(choice, 0);
    return;
  }
  const CRatings* ratings = O->GetRatings();
  SetChoice(choice, ratings && ratings->fEnergy >= 50.0f ? 2 : 1);
}

void SeekPassReceiver(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  CModel* O = Owner(context);
  if (!HasMotion(O)) return;
  float distance = 0.0f;
  // The search runs in both modes and must come before HitClassColumn is read below.
  CModel* R = prim::FindPassReceiver(O, &distance);
  if ((value & 0xF) != 0) {
    // The choice is 0 even when no receiver was found or the pool had no process to give; only the
    // pull is left out then.
    SetChoice(choice, 0);
    CProcessPool* pool = R ? ProcessPoolTable[CAttract::kType] : nullptr;
    auto* pull = pool ? static_cast<CAttract*>(pool->Acquire()) : nullptr;
    if (pull) {
      pull->Init(O, CurrentBehavior(O));
      pull->pTarget = R;
      pull->fGain = 1.85f;
      pull->fNearLimit = 1.0f;
      pull->fFacingLimit = 0.7f;
      // Attached last, once the target, gain and limits are in place.
      pull->Attach();
    }
    return;
  }
  if (R)
    if (CModel* sound = Model(kSoundMan)) sound->PostMessage2(kPassSoundMessage, 0);
  SetChoice(choice, prim::HitClassColumn >= 4 ? 2 : 1);
}

void IsPartnerOpen(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  if (!HasMotion(O)) return;
  CModel *P, *S1, *S2;
  if (!PartnerAndOpponents(O, &P, &S1, &S2)) return;
  const float d = DirectionSign(O);
  int chosen;
  // Holds at once when the partner is not more than 20 ahead and no opponent is within 10 of the
  // owner. Otherwise the partner is open if both opponents are more than about 7.7 units (root of
  // 60) from it.
  if (!(d * Pos(P).y > d * Pos(O).y + 20.0f) && DistSq(S1, O) >= 100.0f && DistSq(S2, O) >= 100.0f)
    chosen = 1;
  else
    chosen = DistSq(S1, P) > 60.0f && DistSq(S2, P) > 60.0f ? 0 : 1;
  if (prim::IsDown(P)) chosen = 1;
  SetChoice(choice, chosen);
}

void CanPassTo(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  CModel* O = Owner(context);
  if (!HasMotion(O)) return;
  CModel* S = PassReceiver(context, instruction, value);
  if (!HasMotion(S)) {
    SetChoice(choice, 1);
    return;
  }
  // The long-pass rating is the receiver's, not the owner's; without it, 166 units or more is too
  // far.
  int chosen = Rating(S, kLongPassEnable) == 0.0f && DistSq(O, S) >= 27500.0f ? 1 : 0;
  if (O->IsInFront(S, std::cos(AngleByDistance(O->GetID(), S->GetID()))) == 0.0f) chosen = 1;
  // The order matters: a person as partner cancels the distance and angle refusals above, but a
  // receiver who is down is still refused below.
  if (PartnerIsPersonWithoutTeammateMode(O)) chosen = 0;
  if (prim::IsDown(S)) chosen = 1;
  SetChoice(choice, chosen);
}

void ShouldPass(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  if (!HasMotion(O)) return;
  CModel *P, *S1, *S2;
  if (!PartnerAndOpponents(O, &P, &S1, &S2)) return;
  const float d = DirectionSign(O);
  const float Z = std::fmax(Rating(O, kPass0), 0.0f);
  // Both ratings are squared distances, capped at 800, about 28 units; a rating of 400 means 20
  // units.
  const float a = std::fmin(Rating(O, kPass1), 800.0f);
  const float m = std::fmin(Rating(O, kPass2), 800.0f);
  const bool reason = d * Pos(P).y > d * Pos(O).y + Z || DistSq(S1, O) < a || DistSq(S2, O) < a;
  int chosen = reason && DistSq(S1, P) > m && DistSq(S2, P) > m ? 0 : 1;
  // Turns either choice round, so a hold can also become a pass. The draw comes before the
  // override, so the random sequence advances the same whether or not the partner is a person.
  if (crt::rand() % 8 == 0) chosen = 1 - chosen;
  if (PartnerIsPersonWithoutTeammateMode(O)) chosen = 0;
  SetChoice(choice, chosen);
}

void WhichFreeRokJob(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  CModel* rok = Model(prim::kRok);
  if (!HasMotion(O) || !HasMotion(rok)) return;
  const int id = O->GetID();
  CModel* P = Model(prim::PartnerOf(id));
  if (!HasMotion(P)) return;
  const bool far = DistSq(O, rok) >= DistSq(P, rok);
  // Far adds 2 and not leading adds 1: a far owner whose side does not lead reads column 33 + 2 +
  // 1 = 36. Equal distances count as far.
  const float r = Rating(O, kWinCloseFreeRok + (far ? 2 : 0) + (prim::SideLeads(id) ? 0 : 1));
  // The fraction is dropped, so 2.7 gives job 2; anything outside 0 to below 4 gives job 0.
  int chosen = r >= 0.0f && r < 4.0f ? static_cast<int>(r) : 0;
  CModel* c1 = Model(prim::FirstOpponent(id));
  CModel* c2 = Model(prim::SecondOpponent(id));
  if (c1 && c2 && prim::IsDown(c1) && prim::IsDown(c2)) chosen = 0;
  SetChoice(choice, chosen);
}

void ShouldShoot(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  if (!HasMotion(O)) return;
  CModel* G = Model((O->GetID() & 1) != 0 ? kNorthGoal : kSouthGoal);
  if (!HasMotion(G)) return;
  int B = static_cast<int>(Rating(O, kCarryRokThrowDist));
  // A rating outside 10 to 350, including the 0 of missing ratings, becomes 150.
  if (B < 10 || B > 350) B = 150;
  const float reach = static_cast<float>(B);
  Vec3 toGoal = Pos(G) - Pos(O);
  const float dist = Vec3Length(toGoal);
  Vec3Normalize(toGoal);
  // A copy, so normalizing it leaves the motion record's facing untouched.
  Vec3 facing = O->GetMotion()->vFacing;
  Vec3Normalize(facing);
  int chosen = 1;
  // The goal must lie within 60 degrees of the facing. The random limit runs from half the reach
  // to all of it: with reach 150, a goal nearer than 75 is always shot at, and one at 100 about
  // two times in three. The draw stays last so that failed tests use no random number.
  if (reach >= dist && Vec3Dot(facing, toGoal) > 0.5f &&
      reach / 2.0f + static_cast<float>(crt::rand()) / 32767.0f * reach / 2.0f > dist)
    chosen = 0;
  if (PartnerIsPersonWithoutTeammateMode(O)) chosen = 1;
  SetChoice(choice, chosen);
}

void IsPartnerOutOfReach(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  if (!HasMotion(O)) return;
  CModel* P = Model(prim::PartnerOf(O->GetID()));
  if (!HasMotion(P)) return;
  // A partner with the long-pass rating is in reach at any distance, and its plan-set marker is
  // not looked at.
  if (Rating(P, kLongPassEnable) != 0.0f) {
    SetChoice(choice, 0);
    return;
  }
  SetChoice(choice, DistSq(O, P) >= 22000.0f || P->GetPlanSetMarker() != 0 ? 1 : 0);
}

void IsGoalThreatened(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  CModel* rok = Model(prim::kRok);
  // The index is chosen before the owner is checked, hence the null test here; the next line turns
  // a null owner away.
  const ArenaPoint* point = ArenaRefPoints[(O && (O->GetID() & 1) != 0) ? 9 : 8];
  if (!HasMotion(O) || !HasMotion(rok) || !point) return;
  const Vec3 P = {point->x, point->y, point->z};
  const float speed = Vec3Length(O->GetMotion()->vVelocity);
  // A goalie at rest has no arrival time to weigh.
  if (!(speed > 1e-7f)) {
    // The division below needs a speed above zero; a NaN speed fails the test too and ends here.
    SetChoice(choice, 0);
    return;
  }
  const float T = CurrentMotionTiming().fFrameTime;
  const float when = Rating(O, kGoalieIntelligence) * 0.1f + Vec3Length(P - Pos(rok)) / speed * T;
  if (when <= 2.0f)
    SetChoice(choice, Vec3Length(Pos(O) - P) > 15.0f ? 1 : 2);
  else
    SetChoice(choice, 0);
}

void IsSenderFreeForRok(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* O = Owner(context);
  if (!O) return;
  int sender = context->GetSenderId();
  // A message id of -1 marks a collision firing, where the sender is the model behind collision
  // object B. If there is none, the choice is left as it was.
  if (context->GetMessageId() == -1) {
    sender = ColObjToModel(context->GetColObjB(), ContextPlan(context));
    if (sender == CModel::kNoObject) return;
  }
  int chosen = 1;
  const char* name = PlanName(Model(sender));
  // A sender without a model or a running plan is refused as well.
  if (!name || SameNameIgnoringCase(name, "OffWing") || SameNameIgnoringCase(name, "Defense") ||
      SameNameIgnoringCase(name, "Sideln"))
    chosen = 0;
  // Being held by the sender or by the owner itself does not count against the sender.
  const CSurfaceMotion* m = O->GetMotion();
  if (m && m->pAttach && m->pAttach->nOwnerId != sender && m->pAttach->nOwnerId != O->GetID()) chosen = 0;
  SetChoice(choice, chosen);
}
