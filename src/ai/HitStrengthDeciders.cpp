// HitStrengthDeciders.cpp: hit strength and reaction, the signature checks and the duck test.
#include "ai/HitStrengthDeciders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PrimitiveShared.h"
#include "world/AnimController.h"
#include "world/AnimLibrary.h"
#include "world/Animation.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

// Answers plan questions about hits by writing the number of an alternative through the choice
// pointer. HitStrength works first: it takes the hitter from the interactor's sender, leaves its
// id in the owner's nLastHitter and grades the blow. HitReaction then takes that id, clears it and
// picks a reaction from the two models' positions and ratings, so it depends on the id being
// stored beforehand. The signature check and the duck test keep no state of their own.
constexpr int kGod = 23;
constexpr int kTurnstileCredit = 33;
constexpr int kMaxStrength = 20;
constexpr float kReachEasy = 300.0f;  // squared, difficulty 0
constexpr float kReach = 150.0f;
// A goalie hits with these in place of its ratings.
constexpr float kGoalieChecking = 2.0f, kGoalieWeight = 10.0f, kGoalieDamage = 100.0f;
constexpr float kGoalieAttack = 15.0f + 20.0f;

// A null choice is tolerated so that the deciders still do their side work, such as recording or
// clearing the last hitter.
void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}
// The argument count of the decider instruction: n - 2 is its last alternative.
int ArgCount(const Instruction* instruction) { return instruction ? instruction->nArgCount : 0; }

bool IsDromerId(int id) { return id >= 0 && id < 6; }
bool IsFieldDromerId(int id) { return id >= 0 && id < 4; }

float Rating(const CModel* model, int index) {
  const CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings ? ratings->Get(index) : 0.0f;
}
float Scaled(const CModel* model, int index) {
  const CRatings* ratings = model ? model->GetRatings() : nullptr;
  return ratings ? ratings->GetScaled(index) : 0.0f;
}
// A model without ratings reads 0 here and so is not immune. The shoves, kinds 6 and 7, get
// through immunity.
bool IsImmuneTo(const CModel* owner, int kind) { return Rating(owner, id_RAT_Immunity) != 0.0f && kind != 6 && kind != 7; }

// A zero or non-finite vector comes back as zero, so two models on one spot give dot products of 0
// instead of a NaN.
Vec3 Normalized(Vec3 v) {
  if (!Vec3IsFinite(v) || !Vec3Normalize(v)) return {0.0f, 0.0f, 0.0f};
  return v;
}

// min(|trunc(v)|, 20), with an infinite ratio (a weightless owner) at the cap and no number at 0.
int Strength(float v) {
  if (std::isnan(v)) return 0;
  // The cap is applied before the cast, because converting an infinite float to int is undefined.
  return static_cast<int>(std::min(std::fabs(v), static_cast<float>(kMaxStrength)));
}

// Kind 1 is the heavy hit, kinds 2-5 the checks; 6 and 7 shove without strength.
float HitValue(int kind, float k1, float k2, float k3, float w, float dot) {
  // The damage term is a percentage: a goalie's 2, 10 and 100 give a base of (2 + 2) / 2 = 2.
  // Against a weight of 5, kind 2 with equal facings (dot 1) comes to 10/7 * 0.75 * 2 * 2 = 4.28,
  // so strength 4; with opposite facings (dot -1) it is 7.14, so 7. The minus sign is dropped by
  // Strength.
  const float base = (k1 + k1 * k3 * 0.01f) * 0.5f;
  const float weight = k2 / w;
  if (kind == 0) return -(4.0f / 6.0f) * (1.0f - dot / 4.0f) * weight * base;
  // The weights play no part in this kind: a goalie's base of 2 gives 11 against any owner.
  if (kind == 1) return -(base + 9.0f);
  if (kind >= 2 && kind <= 5) return -(10.0f / 7.0f) * (1.0f - dot / 4.0f) * weight * base;
  return 0.0f;
}

// The dot here is between the owner's facing and the direction to the hitter, so a high value
// means a hitter in front. The tests run in order: kind 1 with dot 0.7 gives 4 whatever the side,
// and left or right counts only between 0 and 0.5.
int StrongReaction(int kind, float dot, bool behind, bool right, int n) {
  switch (kind) {
    case 1:
      return dot > 0.5f ? 4 : behind ? 5 : right ? 3 : 2;
    case 2:
    case 3:
      return behind ? 7 : 6;
    case 4:
    case 5:
      return dot > -0.8f ? 8 : 9;
    case 6:
    case 7:
      return behind ? 11 : 10;
    default:
      return n - 2;
  }
}

int WeakReaction(int kind, float dot, bool behind, bool right, int n) {
  switch (kind) {
    case 1:
      return behind ? 14 : right ? 13 : 12;
    case 2:
    case 3:
      return dot > 0.0f ? 15 : right ? 17 : 16;
    case 4:
    case 5:
      return dot > 0.5f ? 20 : behind ? 21 : right ? 19 : 18;
    case 6:
    case 7:
      return behind ? 11 : 10;
    default:
      return n - 2;
  }
}

}  // namespace

void HitStrength(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  CModel* owner = context ? context->pOwner : nullptr;
  if (!owner) return;
  // The interpreter runs argument choice + 1, so with n = 5 the choice n - 2 = 3 runs argument 4,
  // the last one, and n - 3 the one before it.
  const int n = ArgCount(instruction);
  int h = context->GetSenderId();
  if (h == kGod) h = (owner->GetID() & 1) == 0 ? 5 : 4;  // the opposing goalie
  // Stored before any test below can return, so HitReaction sees the hitter even when this hit was
  // out of reach or the id is no dromer's.
  if (auto* dromer = dynamic_cast<CDromer*>(owner)) dromer->nLastHitter = static_cast<std::int16_t>(h);
  SetChoice(choice, 0);
  CModel* hitter = IsDromerId(h) ? prim::ModelById(h) : nullptr;
  if (!hitter || !hitter->GetMotion() || !owner->GetMotion()) {
    SetChoice(choice, n - 3);
    return;
  }
  const CSurfaceMotion& mh = *hitter->GetMotion();
  const CSurfaceMotion& mo = *owner->GetMotion();
  const Vec3 d = mh.vPosition - mo.vPosition;
  float k1 = kGoalieChecking, k2 = kGoalieWeight, k3 = kGoalieDamage;
  if (IsFieldDromerId(h)) {
    k1 = Scaled(hitter, id_RAT_Checking);
    k2 = Scaled(hitter, id_RAT_WeightClass);
    k3 = Scaled(hitter, id_RAT_Damage);
  }
  const float w = Scaled(owner, id_RAT_WeightClass);
  const int difficulty = pSceneman ? pSceneman->GetDifficulty() : 0;
  // Both sides are squared distances, about 17.3 units on difficulty 0 and 12.2 otherwise. Without
  // a scene manager the wider reach applies.
  if (Vec3Dot(d, d) > (difficulty == 0 ? kReachEasy : kReach) || IsImmuneTo(owner, value)) {
    SetChoice(choice, n - 2);
    return;
  }
  SetChoice(choice, Strength(HitValue(value, k1, k2, k3, w, Vec3Dot(mh.vFacing, mo.vFacing))));
}

void HitReaction(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  CModel* owner = context ? context->pOwner : nullptr;
  auto* dromer = dynamic_cast<CDromer*>(owner);
  if (!dromer) return;
  const int n = ArgCount(instruction);
  const int h = dromer->nLastHitter;
  // Cleared before the exits below, so one recorded hit gives at most one reaction.
  dromer->nLastHitter = -1;
  if (h == -1) {
    SetChoice(choice, n - 2);
    return;
  }
  if (prim::IsDown(dromer)) {
    SetChoice(choice, n - 3);
    if (value == 1) dromer->nKnocker = kTurnstileCredit;
    return;
  }
  CModel* hitter = prim::ModelById(h);
  // This includes an id that HitStrength recorded but that names no model.
  if (value == 0 || !hitter || !hitter->GetMotion() || !dromer->GetMotion() || IsImmuneTo(dromer, value)) {
    SetChoice(choice, n - 2);
    return;
  }
  const CSurfaceMotion& mo = *dromer->GetMotion();
  const Vec3 v = Normalized(hitter->GetMotion()->vPosition - mo.vPosition);
  const float attack = IsFieldDromerId(h) ? Scaled(hitter, id_RAT_Checking) + Scaled(hitter, id_RAT_WeightClass)
                                          : kGoalieAttack;
  const float defence = Scaled(dromer, id_RAT_WeightClass) * (1.0f + Rating(dromer, id_RAT_Damage) * 0.01f);
  const Vec3& facing = mo.vFacing;
  const float dot = Vec3Dot(facing, v);
  // The z part of the cross product of facing and direction: facing (1, 0) with the hitter towards
  // (0, -1) gives -1, which is the right side. A value of exactly 0 also counts as right.
  const float side = facing.x * v.y - facing.y * v.x;
  const bool behind = dot <= 0.0f, right = side <= 0.0f;
  // A goalie's 35 + 2 = 37 beats a weight of 30 with a damage rating of 20, 30 * 1.2 = 36, so the
  // strong table is used; at a weight of 31 the defence is 37.2 and the weak one is.
  SetChoice(choice, attack + 2.0f > defence ? StrongReaction(value, dot, behind, right, n)
                                            : WeakReaction(value, dot, behind, right, n));
}

void WhichTeamCheck(Interactor* context, const Instruction*, std::int16_t* choice, int value) {
  CModel* owner = context ? context->pOwner : nullptr;
  if (!owner || !choice) return;
  *choice = 0;
  // The 0 is already written, so a missing scene manager or library reads as no signature check.
  if (!pSceneman || !pAnimLibrary) return;
  const int c = (owner->GetID() & 1) == 0 ? pSceneman->nHomeIndex : pSceneman->nAwayIndex;
  struct Check {
    int catalogueIndex;
    const char* assembly;
    int choice;
  };
  static const Check kChecks[] = {
      {1, "AA_ClthslneL", 4}, {1, "AA_ClthslneR", 5}, {4, "AA_Hipcheck", 10}, {5, "AA_LegtripL", 1},
      {5, "AA_LegtripR", 1},  {8, "AA_ShlchekL", 3},  {8, "AA_ShlchekR", 3},  {9, "AA_ShlchekL", 8},
      {9, "AA_ShlchekR", 9},  {11, "AA_ShlchekL", 2}, {11, "AA_ShlchekR", 2}, {13, "AA_ShlchekL", 6},
      {13, "AA_ShlchekR", 7},
  };
  for (const Check& check : kChecks) {
    if (check.catalogueIndex != c) continue;
    const int assembly = pAnimLibrary->FindAssemblyIndex(check.assembly);
    // The lookup result must be non-negative, or a name that is not found could match a negative
    // value.
    if (assembly >= 0 && assembly == value) {
      *choice = static_cast<std::int16_t>(check.choice);
      return;
    }
  }
}

void IsDucking(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  if (!context || !choice) return;
  CModel* b = prim::CollisionModelB(context);
  // The choice is left untouched here; since the interpreter presets it to -1, no alternative
  // runs.
  if (!b) return;
  const CAnimController* controller = b->pAnimController;
  const CAnimAssembly* assembly = controller ? controller->pAssembly : nullptr;
  *choice = assembly && std::strcmp(assembly->szName, "AA_QuikDuck") == 0 ? 0 : 1;
}
