// PossessionDeciders.cpp: the possession deciders.
#include "ai/PossessionDeciders.h"

#include <algorithm>
#include <cmath>

#include "ai/Interactor.h"
#include "ai/PlanPrimitives.h"
#include "ai/PrimitiveShared.h"
#include "ai/Resolvers.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Rok.h"
#include "world/SurfaceMotion.h"

namespace {

// Answers plan questions about who has the Rok and how models stand to it, each answer being a
// small number written to the firing's choice word. The deciders keep no state: they read the
// current holder, attachments, positions and ratings through the helpers below. When a model or
// motion they need is missing, they return without writing, so the choice word keeps its earlier
// value. The numbers have no common meaning: 0 is "yes" in some deciders and "no" in others.
constexpr float kNearestStart = 600.0f;
// Compared with a squared distance, so it stands for about 12.2 units.
constexpr float kReachCap = 150.0f;
constexpr float kReachAngle = -0.8f;
constexpr int kClaimAny = 999;

CModel* Owner(const Interactor* context) { return context ? context->pOwner : nullptr; }
// Null when the model is absent or is not a CRok, so callers test the result before using it.
CRok* Rok() { return dynamic_cast<CRok*>(prim::ModelById(prim::kRok)); }
bool IsDromerId(int id) { return id >= 0 && id < 6; }
// Only the dromers have team relations.
int PartnerIdOf(int id) { return IsDromerId(id) ? prim::PartnerOf(id) : prim::kNoHolder; }

void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}

// The kNoHolder test matters because PartnerIdOf returns kNoHolder for models that are not
// dromers. Without it, a free Rok would count as held by such a partner.
bool Holds(int id) {
  const int holder = prim::RokHolder();
  return holder != prim::kNoHolder && holder == id;
}

// Saves the square root; whatever is compared with the result must be squared too.
float SquaredDistance(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return Vec3Dot(d, d);
}

// Reads context without a null test, so callers check it first, directly or through Owner.
bool IsCollisionFiring(const Interactor* context) { return context->GetMessageId() == -1; }
// Model B's id in a collision firing; an unmapped collision object is reported and gives none.
bool CollisionModelBId(const Interactor* context, int* id) {
  // On failure *id is left alone, and the callers give up without choosing.
  const std::int16_t model = ColObjToModel(context->GetColObjB(), ContextPlan(context));
  if (model == CModel::kNoObject) return false;
  *id = model;
  return true;
}

}  // namespace

void WhoHoldsRok(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const int id = owner->GetID();
  // 1 for the owner, 0 for its partner, 2 for any other holder or a free Rok.
  SetChoice(choice, Holds(id) ? 1 : Holds(PartnerIdOf(id)) ? 0 : 2);
}

// Chooses 0 for a free Rok, 1 for the owner, 2 for its partner, 3 for the opposing striker and 4
// for the opposing defender. Any other holder, or an owner that is not a dromer and does not hold
// the Rok, leaves the choice unwritten.
void WhoHoldsRokByRole(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const int id = owner->GetID();
  const int holder = prim::RokHolder();
  if (holder == prim::kNoHolder) {
    SetChoice(choice, 0);
  } else if (holder == id) {
    SetChoice(choice, 1);
  } else if (IsDromerId(id)) {
    if (holder == prim::PartnerOf(id)) SetChoice(choice, 2);
    else if (holder == prim::OpposingStriker(id)) SetChoice(choice, 3);
    else if (holder == prim::OpposingDefender(id)) SetChoice(choice, 4);
  }
}

void IsRokWithLocalDromer(Interactor*, const Instruction*, std::int16_t* choice, int) {
  SetChoice(choice, Holds(prim::LocalDromerId()) ? 0 : 1);
}

void WhichSideHoldsRok(Interactor*, const Instruction*, std::int16_t* choice, int) {
  const int holder = prim::RokHolder();
  // The low bit of an id is its side: holder 2 gives 0 and holder 3 gives 1. The free Rok is
  // sorted out first, so that kNoHolder is not taken for a side.
  SetChoice(choice, holder == prim::kNoHolder ? 2 : (holder & 1) != 0 ? 1 : 0);
}

void IsRokAttached(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  CRok* rok = Rok();
  if (!owner || !rok || !rok->GetMotion()) return;
  // An attachment outranks the words read below, whoever the owner is.
  if (rok->GetMotion()->pAttach) {
    SetChoice(choice, 2);
    return;
  }
  // The attacked goal is a dromer's word; the Rok reads its holder word, any other owner has neither.
  std::int32_t word = 0;
  if (const auto* dromer = dynamic_cast<const CDromer*>(owner)) word = dromer->nFirstWord;
  else if (owner == rok) word = rok->nHolder;
  SetChoice(choice, word != 0 ? 0 : 1);
}

void DoesOwnerHoldRok(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  CModel* owner = Owner(context);
  if (!owner) return;
  // In a collision the question is about model B instead of the owner, and value plays no part.
  if (IsCollisionFiring(context)) {
    int b = 0;
    if (!CollisionModelBId(context, &b)) return;
    SetChoice(choice, Holds(b) ? 0 : 1);
    return;
  }
  // value selects a second pair of answers: a holding owner gets 0, or 2 when value is not zero;
  // one that does not hold gets 1 or 3.
  SetChoice(choice, (Holds(owner->GetID()) ? 0 : 1) + (value != 0 ? 2 : 0));
}

void IsRokHeldBy(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  if (!context) return;
  // The id from the plan is cut to 16 bits; in a collision model B's id replaces it.
  int id = static_cast<std::int16_t>(value);
  if (IsCollisionFiring(context) && !CollisionModelBId(context, &id)) return;
  SetChoice(choice, Holds(id) ? 0 : 1);
}

void IsOwnerHeldBy(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  CModel* owner = Owner(context);
  CSurfaceMotion* motion = owner ? owner->GetMotion() : nullptr;
  if (!owner) return;
  const CAttachRecord* attach = motion ? motion->pAttach : nullptr;
  const int holder = attach ? attach->nOwnerId : prim::kNoHolder;
  // Without an attachment the answer is 0, even if value equals kNoHolder.
  SetChoice(choice, attach && holder < 6 && holder == static_cast<std::int16_t>(value) ? 1 : 0);
}

void IsRokClaimed(Interactor*, const Instruction*, std::int16_t* choice, int value) {
  // Answered before the Rok is looked up, so this value gets its choice even when there is no Rok.
  if (value == kClaimAny) {
    SetChoice(choice, 1);
    return;
  }
  CRok* rok = Rok();
  if (!rok || !rok->GetMotion()) return;
  // An attached Rok counts as claimed whatever id value names; 0 means claimed.
  const bool claimed = rok->nHolder == static_cast<std::int16_t>(value) || rok->GetMotion()->pAttach;
  SetChoice(choice, claimed ? 0 : 1);
}

void IsHolderAttackingOwner(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  CRok* rok = Rok();
  if (!owner || !rok) return;
  const int h = rok->nHolder;
  // Only holders 0 to 3 are looked up, a narrower range than IsDromerId; any other holder gives 1.
  const auto* holder = h >= 0 && h <= 3 ? dynamic_cast<const CDromer*>(prim::ModelById(h)) : nullptr;
  SetChoice(choice, holder && holder->nFirstWord == owner->GetID() ? 0 : 1);
}

void DidPossessionChange(Interactor*, const Instruction*, std::int16_t* choice, int) {
  CRok* rok = Rok();
  if (!rok) return;
  // Only the side bit is compared: from 0 to 2 is no change (0 ^ 2 = 2), from 1 to 2 is one (1 ^ 2
  // = 3).
  SetChoice(choice, ((rok->nHolder ^ rok->nPrevHolder) & 1) != 0 ? 1 : 0);
}

void IsOwnerCarrying(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const int id = owner->GetID();
  CRok* rok = Rok();
  // The Rok counts only while nMarkSide is not negative, whereas holding the swarf or the mine is
  // enough by itself. An owner that carries nothing gets value + 1, so 3 gives 4.
  const bool carries = prim::HolderOf(prim::kSwarf) == id || prim::HolderOf(prim::kMine) == id ||
                       (rok && Holds(id) && rok->nMarkSide >= 0);
  // The value is a peer's or a plan's: wrap rather than overflow.
  SetChoice(choice, carries ? 0 : static_cast<int>(static_cast<std::uint32_t>(value) + 1u));
}

void IsPartnerNearerRok(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  CModel* rok = prim::ModelById(prim::kRok);
  if (!owner || !owner->GetMotion() || !rok || !rok->GetMotion()) return;
  const int id = owner->GetID();
  const int p = PartnerIdOf(id);
  CModel* partner = prim::ModelById(p);
  if (!partner || !partner->GetMotion()) return;
  const Vec3& at = rok->GetMotion()->vPosition;
  const float ownerQ = SquaredDistance(owner->GetMotion()->vPosition, at);
  // A tie goes to the partner.
  int chosen = ownerQ >= SquaredDistance(partner->GetMotion()->vPosition, at) ? 1 : 0;
  if (chosen == 1 && prim::IsDown(partner)) chosen = 0;
  // Comes last to override both the distances and a partner who is down: once either of the two
  // holds the Rok, the answer is 1.
  if (Holds(id) || Holds(p)) chosen = 1;
  SetChoice(choice, chosen);
}

void OwnerRokSituation(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const int id = owner->GetID();
  const auto* dromer = dynamic_cast<const CDromer*>(owner);
  int chosen;
  // The order sets the priority: an owner who is down gets 5 even while holding the Rok, and
  // immunity hides possession too. With none of these, ids 0 and 1 give 0 and higher ids give 1.
  if (prim::IsDown(owner)) chosen = 5;
  else if (dromer && dromer->nImmune != 0) chosen = 4;
  else if (Holds(id)) chosen = 2;
  else if (Holds(PartnerIdOf(id))) chosen = 3;
  else chosen = id >= 2 ? 1 : 0;
  SetChoice(choice, chosen);
}

void WhoIsNearestRok(Interactor*, const Instruction*, std::int16_t* choice, int) {
  CModel* rok = prim::ModelById(prim::kRok);
  if (!rok || !rok->GetMotion()) return;
  const Vec3& at = rok->GetMotion()->vPosition;
  // A squared limit: a dromer 24 units away (576) is considered, one 25 units away (625) is not.
  float best = kNearestStart;
  // Stays 4 when nobody is close enough; dromer 4 being nearest gives the same number.
  int chosen = 4;
  for (int i = 0; i < 6; ++i) {
    CModel* dromer = prim::ModelById(i);
    if (!dromer || !dromer->GetMotion()) continue;
    // Only dromers 0 to 3 are left out when down; 4 and 5 take part regardless.
    if (i < 4 && prim::IsDown(dromer)) continue;
    const float q = SquaredDistance(dromer->GetMotion()->vPosition, at);
    // Strictly less, so of two equally near dromers the lower id wins.
    if (q < best) {
      chosen = i;
      best = q;
    }
  }
  SetChoice(choice, chosen);
}

void CanReachRok(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  CModel* owner = Owner(context);
  CRok* rok = Rok();
  if (!owner || !owner->GetMotion() || !rok || !rok->GetMotion()) return;
  // value is a squared reach. Read as unsigned, a negative one becomes huge and is then held down
  // by kReachCap.
  float r = static_cast<float>(static_cast<std::uint32_t>(value));
  if (GetWithParam(instruction) != 0) {
    // Widens the reach by one unit, which has to be done on the plain distance: 25 becomes 5 + 1 =
    // 6, then 36.
    const float side = std::sqrt(r) + 1.0f;
    r = side * side;
  }
  const int id = owner->GetID();
  const CRatings* ratings = owner->GetRatings();
  if (id >= 0 && id < 4 && ratings) {
    const float H = ratings->Get(id_RAT_RokHandling);
    const float D = ratings->Get(id_RAT_Damage);
    // Ratings scale the squared reach. With handling 50 and damage 20 the sum is 60, half of it
    // less 7 is 23, and the factor is 23 * 0.05 + 1 = 2.15. A sum of 14 leaves the reach
    // unchanged.
    r *= ((H + D * H * 0.01f) * 0.5f - 7.0f) * 0.05f + 1.0f;
  }
  const CSurfaceMotion& motion = *owner->GetMotion();
  Vec3 away = motion.vPosition - rok->GetMotion()->vPosition;
  // Taken before away is normalized, while it still has its real length.
  const float q = Vec3Dot(away, away);
  Vec3 heading = motion.vVelocity;
  Vec3Normalize(away);
  Vec3Normalize(heading);
  // The cap applies after the scaling, so good ratings cannot push the reach past it. The current
  // holder always gets 2.
  const bool reach = q <= std::min(r, kReachCap) && Vec3Dot(away, heading) > kReachAngle && id != rok->nHolder;
  SetChoice(choice, reach ? 1 : 2);
}

void IsRokInAttackHalf(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  CModel* rok = prim::ModelById(prim::kRok);
  if (!owner || !rok || !rok->GetMotion()) return;
  const float y = rok->GetMotion()->vPosition.y;
  // Even ids attack towards negative y and odd ids towards positive y. At exactly 0 both sides get
  // 0.
  const bool attacking = (owner->GetID() & 1) == 0 ? y < 0.0f : y > 0.0f;
  SetChoice(choice, attacking ? 1 : 0);
}
