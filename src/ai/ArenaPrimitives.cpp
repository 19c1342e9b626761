// ArenaPrimitives.cpp: the multipliers, the Rok's charge for a side, the randomizers, the ramps, and
// what the dromers' plans ask about them, the armories and the pickups.
#include "ai/ArenaPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ai/Behavior.h"
#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "graphics/ModelRecords.h"
#include "graphics/Palette.h"
#include "platform/crt.h"
#include "world/Dromer.h"
#include "world/Drome.h"
#include "world/Model.h"
#include "world/Rok.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

constexpr int kSoundMan = 24;
constexpr int kFirstMultiplier = 27;
constexpr int kLastMultiplier = 32;
constexpr int kFirstArmory = 52;
constexpr int kFirstGreen = 72;
constexpr int kLastGreen = 79;
constexpr int kRedRandomizer = 80;
// These two are compared with a model's nObjType, unlike the object ids above, which are looked up
// through Model().
constexpr int kGreenType = 11;
constexpr int kRedType = 12;
constexpr int kHomeGoal = 7;
constexpr int kAwayGoal = 8;
constexpr int kLitRange = 1;
constexpr float kPickupReach = 10.0f;
constexpr float kMaxCharge = 8.0f;
constexpr std::uint32_t kNoBodyChecks = 0x10;

constexpr int kMsgMultiplierStep = 73;  // value 0 blue, 1 red
constexpr int kMsgRokCharge = 47;       // value 0 neutral, 1 charged

CModel* Owner(const Interactor* context) { return context ? context->pOwner : nullptr; }
CModel* Model(int id) { return prim::ModelById(id); }
// Null when the slot is empty or holds a model of another class, so each caller tests it before
// touching the Rok.
CRok* Rok() { return dynamic_cast<CRok*>(Model(prim::kRok)); }
// A message id of -1 marks a firing by collision. A null context counts as a message firing, for
// which Owner() then gives null.
bool IsCollisionFiring(const Interactor* context) { return context && context->GetMessageId() == -1; }

// Deciders that return before calling this leave the choice as their caller set it.
void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}

void TellSoundMan(int kind, int value) {
  if (CModel* sound = Model(kSoundMan)) sound->PostMessage2(kind, value);
}

// The multiplier state as the primitives read it: 1 counts as 0.
int MultiplierOf(const CRok& rok) { return rok.nMultiplier == 1 ? 0 : rok.nMultiplier; }

// Points into the live motion and is no copy, so the value changes when the model moves.
const Vec3* PositionOf(CModel* model) { return model && model->GetMotion() ? &model->GetMotion()->vPosition : nullptr; }

// The model a collision firing's first collision object belongs to, or the owner in a message firing.
// A collision firing without that object gives none (reported by the collision lookup).
CModel* FiringModel(const Interactor* context) {
  return IsCollisionFiring(context) ? prim::CollisionModelA(context) : Owner(context);
}

// The name of the behaviour the model's plan runs now; none without one.
const char* BehaviorName(const CModel* model) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  const Behavior* behavior = plan ? plan->pCurrentBehavior : nullptr;
  return behavior ? behavior->pName : nullptr;
}
// A model without a plan, a running behaviour or a behaviour name counts as not spinning.
bool IsSpinning(const CModel* model) {
  const char* name = BehaviorName(model);
  return name && (std::strcmp(name, "Spin") == 0 || std::strcmp(name, "ScoreSpin") == 0);
}

// A randomizer kind's own colours, kept with the material list they came from: a list not saved yet
// (the first lighting, or another arena's randomizer) is saved afresh, so its own colours come back.
struct SavedColours {
  // Materials past the twentieth are neither saved, lit nor restored.
  static constexpr int kMax = 20;
  const CMaterialList* list = nullptr;
  int count = 0;
  std::int32_t colours[kMax] = {};
};
SavedColours savedRandomizer[2];  // green, red
constexpr int kRedMaterial = 1;
constexpr std::int32_t kRedSavedColour = 120;

SavedColours& SaveColours(int kind, CMaterialList& list) {
  SavedColours& saved = savedRandomizer[kind];
  // Without this return a second lighting would save the lit colour as the list's own, and putting
  // it out would change nothing.
  if (saved.list == &list) return saved;
  saved.list = &list;
  saved.count = std::min(static_cast<int>(list.aMaterials.size()), SavedColours::kMax);
  for (int i = 0; i < saved.count; ++i) saved.colours[i] = list.aMaterials[static_cast<std::size_t>(i)].nColour;
  // The red kind's second material is put out to this fixed colour, whatever the list held when it
  // was saved.
  if (kind == 1 && saved.count > kRedMaterial) saved.colours[kRedMaterial] = kRedSavedColour;
  return saved;
}

// The first thrust value of the red randomizer's motion keeps the charge; anything motion code left
// there that is not a number counts as no charge.
float* ChargeField() {
  // Null when the red randomizer or its motion is absent; the charge then reads as 0 and adding to
  // it does nothing.
  CModel* red = Model(kRedRandomizer);
  return red && red->GetMotion() ? &red->GetMotion()->fThrust : nullptr;
}

}  // namespace

float RandomizerCharge() {
  const float* charge = ChargeField();
  return charge && std::isfinite(*charge) ? *charge : 0.0f;
}

// Actions.

void ChargeMultiplier(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CRok* rok = Rok();
  if (!rok) return;
  // The raw word is tested before it is evaluated: for message data the low bit of the value picks
  // the side, so 1 gives 8 (away) and 0 gives 7 (home).
  const int side = GetArgWord(instruction, 1) == planword::kMessageData
                       ? ((value & 1) ? kAwayGoal : kHomeGoal)
                       : GetIntArg(context, instruction, 1, value);
  int m = MultiplierOf(*rok);
  if (side == kHomeGoal) {
    m += 2;
    // Tested before the clamp, so only a real step is announced: 2 becomes 4 and sounds, while 4
    // becomes 6, stays silent and is cut back to 4.
    if (m <= 4) TellSoundMan(kMsgMultiplierStep, 0);
    m = std::min(m, 4);
  } else if (side == kAwayGoal) {
    // The away side pulls the same number down, so a charge first undoes the other side's: 2
    // becomes 0, then -2, then -4.
    m -= 2;
    if (m >= -4) TellSoundMan(kMsgMultiplierStep, 1);
    m = std::max(m, -4);
  } else if (side == 0) {
    // A reset sends no step message. Any other side leaves m alone, though the lines below still
    // store it and refresh the display.
    m = 0;
  }
  prim::ShowMultiplierState(m);
  // Stored before UpdateAppearance so that the call finds the new multiplier.
  rok->nMultiplier = static_cast<std::int16_t>(m);
  rok->UpdateAppearance();
}

void SetRokSide(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CRok* rok = Rok();
  if (!rok) return;
  // Narrowing to 16 bits makes a word of 0xFFFF read as -1, the value that turns the Rok neutral.
  const auto id = static_cast<std::int16_t>(GetIntArg(context, instruction, 1, value));
  if (id == -1) {
    rok->nMarkSide = -1;
    rok->UpdateAppearance();
    TellSoundMan(kMsgRokCharge, 0);
    return;
  }
  // Only the parity of the id counts: 7 gives mark side 0 and 8 gives 1.
  rok->nMarkSide = (id & 1) ? 0 : 1;
  rok->UpdateAppearance();
  TellSoundMan(kMsgRokCharge, 1);
  // The holder is unchanged, but its setter runs again once the new mark side is in place; the
  // neutral branch returns without this.
  rok->SetHolderID(rok->nHolder);
}

void LightRandomizer(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* model = FiringModel(context);
  if (!model || !model->pMaterials) return;
  const int kind = model->nObjType == kGreenType ? 0 : model->nObjType == kRedType ? 1 : -1;
  if (kind < 0) return;
  CMaterialList& list = *model->pMaterials;
  // Must come before any colour is written, since the first call for a list takes its present
  // colours as its own.
  const SavedColours& saved = SaveColours(kind, list);
  // Only the materials whose colours are kept are lit: the others could never be put out.
  if (GetIntArg(context, instruction, 1, value) != 0) {
    // Without a palette there is no lit colour to take, so the materials stay as they are; putting
    // out needs no palette.
    if (!pGPalette) return;
    const std::int32_t lit = pGPalette->GetRange(kLitRange).first;
    for (int i = 0; i < saved.count; ++i) list.aMaterials[static_cast<std::size_t>(i)].nColour = lit;
  } else {
    for (int i = 0; i < saved.count; ++i) list.aMaterials[static_cast<std::size_t>(i)].nColour = saved.colours[i];
  }
}

void AddRandomizerCharge(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  float* charge = ChargeField();
  if (!charge) return;
  // The 16-bit cast lets 0xFFFF act as -1 and lower the charge. The old charge loses its fraction
  // before the sum, which is then held to 0 to 8: 3.7 plus 2 gives 5, and 7 plus 3 gives 8.
  const auto delta = static_cast<std::int16_t>(GetIntArg(context, instruction, 1, value));
  *charge = std::clamp(std::trunc(RandomizerCharge()) + static_cast<float>(delta), 0.0f, kMaxCharge);
}

// The firing model may be the red randomizer or the other one, and both cases end as a trade of
// places: red goes where the other stood, and the other takes red's old place with its body checks
// off. A firing by a third model is ignored, and all motions are checked before anything moves.
void SwapThroughRandomizer(Interactor* context, const Instruction* instruction, std::int16_t*, int value) {
  CModel* red = Model(kRedRandomizer);
  CModel* other = Model(GetObjectArg(context, instruction, 1, value));
  if (!red || !other) return;
  CModel* firing = FiringModel(context);
  if (!firing || (firing != red && firing != other)) return;
  CSurfaceMotion* r = red->GetMotion();
  CSurfaceMotion* x = firing->GetMotion();
  CSurfaceMotion* y = other->GetMotion();
  if (!r || !x || !y) return;

  // Copied first, because red is moved before its old place is handed to the other model.
  const Vec3 redPlace = r->vPosition;
  Vec3 to = x->vPosition;
  r->SetFlat(to);
  red->nFlags &= ~kNoBodyChecks;
  to = y->vPosition;
  x->SetFlat(to);
  firing->nFlags &= ~kNoBodyChecks;
  y->vPosition = redPlace;
  // Has to follow the clearing above: when the firing model is the other one, both lines touch the
  // same flags and the bit must end up set.
  other->nFlags |= kNoBodyChecks;
}

void PutOnRamp(Interactor* context, const Instruction*, std::int16_t*, int) {
  if (!IsCollisionFiring(context)) return;
  // The first collision object has to be the ramp; the second is the model put on it.
  auto* ramp = dynamic_cast<CRamp*>(prim::CollisionModelA(context));
  if (!ramp) return;
  CModel* model = prim::CollisionModelB(context);
  CSurfaceMotion* motion = model ? model->GetMotion() : nullptr;
  if (!motion) return;
  // The face is chosen by where the model is now. Its surface and normal are then set together so
  // that they agree, while the position is left alone.
  CPlaneSurface* face = ramp->SurfaceAt(motion->vPosition);
  motion->pSurface = face;
  motion->vNormal = face->vNormal;
}

// Deciders.

void NearestMultiplier(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  const Vec3* at = PositionOf(Owner(context));
  int best = 0;
  float nearest = 0.0f;
  // An owner without a position still gets an answer, choice 0, the same as when no multiplier
  // qualifies.
  if (at) {
    for (int id = kFirstMultiplier; id <= kLastMultiplier; ++id) {
      CModel* multiplier = Model(id);
      const Vec3* where = PositionOf(multiplier);
      if (!where || IsSpinning(multiplier)) continue;
      const float d = Vec3Length(*where - *at);
      // The test for 0 accepts the first candidate whatever its distance; the strict comparison
      // then keeps the lower id on a tie.
      if (best == 0 || d < nearest) {
        // Choices count from 1, so id 27 gives 1 and id 32 gives 6.
        best = id - (kFirstMultiplier - 1);
        nearest = d;
      }
    }
  }
  SetChoice(choice, best);
}

void MultiplierAgainstGoal(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CRok* rok = Rok();
  if (!rok) return;
  const auto* dromer = dynamic_cast<const CDromer*>(Owner(context));
  // An owner that is not a dromer gets -1, which matches neither goal and leaves the strength at
  // 1.
  const int goal = dromer ? dromer->nFirstWord : -1;
  const int m = MultiplierOf(*rok);
  int a = 0;
  if (goal == kAwayGoal)
    a = std::max(m, 1);
  else if (goal == kHomeGoal)
    a = m < -1 ? -m : 1;
  // Goal 8 reads positive multipliers and goal 7 negative ones, so -4 gives a strength of 4 and
  // choice 2 for goal 7, but 1 and choice 0 for goal 8.
  int n = a == 2 ? 1 : a == 4 ? 2 : 0;
  // Overrides whatever the multiplier gave.
  if (rok->bTeamModel) n = 3;
  SetChoice(choice, n);
}

void MultiplierForHolder(Interactor*, const Instruction*, std::int16_t* choice, int) {
  CRok* rok = Rok();
  if (!rok) return;
  int m = MultiplierOf(*rok);
  // Turns the sign to the holder's view: a multiplier of 2 gives choice 1 for an even holder, but
  // becomes -2 and gives choice 3 for an odd one.
  if (prim::RokHolder() & 1) m = -m;  // no holder (-1) reads as odd too
  int n = 0;
  switch (m) {
    case 4: n = 0; break;
    case 2: n = 1; break;
    case 0: n = 2; break;
    case -2: n = 3; break;
    case -4: n = 4; break;
    default: n = 0; break;
  }
  SetChoice(choice, n);
}

void RokStatus(Interactor*, const Instruction*, std::int16_t* choice, int) {
  CRok* rok = Rok();
  if (!rok) return;
  // Two independent bits: 1 for a neutral Rok, 2 for bTeamModel, so 3 means both.
  SetChoice(choice, (rok->nMarkSide == -1 ? 1 : 0) + (rok->bTeamModel ? 2 : 0));
}

void IsRokNeutral(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  // A collision firing without its first object leaves the choice untouched; the object itself is
  // not used further.
  if (IsCollisionFiring(context) && !prim::CollisionModelA(context)) return;
  CRok* rok = Rok();
  if (!rok) return;
  SetChoice(choice, rok->nMarkSide == -1 ? 1 : 0);
}

void IsNearPickup(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  const Vec3* at = PositionOf(Owner(context));
  if (!at) return;
  auto near = [&](CModel* pickup) {
    const Vec3* where = PositionOf(pickup);
    // A missing pickup is never near, so a true result also proves the pointer good for the flag
    // tests below.
    return where && Vec3Length(*where - *at) < kPickupReach;
  };
  CModel* mine = Model(prim::kMine);
  CModel* swarf = Model(prim::kSwarf);
  const bool mineNear = near(mine), swarfNear = near(swarf);
  int n = 3;
  // A near pickup whose body checks are on outranks the rest and gives 2. Otherwise 0 is the mine,
  // 1 the swarf, a random one of them when both are near, and 3 neither. The random number is
  // drawn only in the case of both.
  if ((mineNear && !(mine->nFlags & kNoBodyChecks)) || (swarfNear && !(swarf->nFlags & kNoBodyChecks)))
    n = 2;
  else if (mineNear && swarfNear)
    n = crt::rand() % 2;
  else if (mineNear)
    n = 0;
  else if (swarfNear)
    n = 1;
  SetChoice(choice, n);
}

void SafestArmory(Interactor*, const Instruction*, std::int16_t* choice, int) {
  if (!pSceneman) return;
  // Starting from the total means an armory must have fewer pickups near it than exist in all.
  // With none in the arena no count is below 0, and the choice stays 0.
  int fewest = pSceneman->GetMineCount() + pSceneman->GetSwarfCount();
  int best = 0;
  for (int i = 0; i < pSceneman->GetArmoryCount(); ++i) {
    const int c = prim::CountPickupsNear(kFirstArmory + i);
    // Strict, so the earlier armory wins a tie: with five pickups and counts of 2, 1 and 1, the
    // second is kept and the choice is 2.
    if (c < fewest) {
      best = i + 1;
      fewest = c;
    }
  }
  SetChoice(choice, best);
}

void PickGreenRandomizer(Interactor*, const Instruction*, std::int16_t* choice, int) {
  // Holds the ids that exist, packed together, so gaps in the range do not skew the draw.
  int ids[kLastGreen - kFirstGreen + 1];
  int count = 0;
  for (int id = kFirstGreen; id <= kLastGreen; ++id)
    if (Model(id)) ids[count++] = id;
  // Returning here on an empty list also keeps the remainder below from dividing by zero.
  if (RandomizerCharge() <= 0.0f || count == 0) {
    SetChoice(choice, 0);
    return;
  }
  // The choice follows the id, not its place in the list: 72 gives 1 and 79 gives 8, whichever
  // others are missing.
  SetChoice(choice, ids[crt::rand() % count] - kFirstGreen + 1);
}
