// Resolvers.cpp: the plans' relative names for the other objects. An argument resolver turns a resolver
// word into an id once, while the plan is decoded, relative to the plan's owner; the words it keeps are
// late-bound and go through a value resolver each time they are used, since what they name (the
// controlled dromer, the Rok's holder, the camera's models) changes during play.
#include "ai/Resolvers.h"

#include <iterator>
#include <utility>

#include "ai/Plan.h"
#include "ai/PlanTables.h"
#include "ai/PrimitiveShared.h"
#include "world/Camera.h"
#include "world/Collision.h"
#include "world/Model.h"
#include "world/ObjectIds.h"
#include "world/Rok.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

ArgResolver ArgResolverTable[kArgResolverCount] = {};
ValueResolver ValueResolverTable[kValueResolverCount] = {};

namespace {

constexpr int kRokId = 6;
constexpr std::int16_t kNone = -1;

int Partner(int i) { return prim::PartnerOf(i); }
bool IsEven(int i) { return (i & 1) == 0; }

// The numbers whose word stays in the decoded plan, for a value resolver to evaluate where it is used.
bool IsLateBound(int n) {
  return (n >= 15 && n <= 19) || n == 21 || n == 22 || (n >= 24 && n <= 31) || (n >= 37 && n <= 40);
}

// Argument resolver n (not late-bound) for an owner of object id i.
std::uint32_t ArgFor(int n, int i) {
  const bool even = IsEven(i);
  switch (n) {
    case 0: return i;
    case 1: return Partner(i);
    case 2: return even ? 1 : 0;
    case 3: return even ? 3 : 2;
    case 4: return even ? 7 : 8;
    case 5: return even ? 21 : 25;
    case 6: return even ? 18 : 22;
    case 7: return even ? 8 : 7;
    case 8: return even ? 25 : 21;
    case 9: return even ? 22 : 18;
    case 10: return 3 * i;
    case 11: return even ? 3 : 0;
    case 12: return even ? 9 : 6;
    case 13: return even ? 2 : 3;
    case 14: return even ? 8 : 9;
    case 20: return even ? 4 : 5;
    case 23: return i + 41;
    case 32: return 3 * i + 2;
    case 33: return even ? 5 : 2;
    case 34: return even ? 11 : 8;
    case 35: return even ? 4 : 5;
    case 36: return even ? 0 : 1;
    case 48: case 49: return i + 23;
    case 50: return i + 17;
    case 51: return 3 * Partner(i);
    case 56: return i + 15;
    default:
      if ((n >= 41 && n <= 47) || (n >= 52 && n <= 55)) return i + 22;
      return CModel::kNoObject;
  }
}

template <int N>
std::uint32_t ResolveArgument(CPlanInstance* plan, std::uint32_t word) {
  if (IsLateBound(N)) return word;
  const CModel* owner = plan ? plan->pOwner : nullptr;
  return owner ? ArgFor(N, owner->GetID()) : static_cast<std::uint32_t>(CModel::kNoObject);
}

CModel* SceneModel(int id) { return pSceneman ? pSceneman->GetModel(id) : nullptr; }
int LocalDromer() { return pSceneman ? pSceneman->nControlledId : 0; }

// The Rok's carrier: the attach record its motion rides on names it.
const CAttachRecord* RokAttachment() {
  CModel* rok = SceneModel(kRokId);
  CSurfaceMotion* motion = rok ? rok->GetMotion() : nullptr;
  return motion ? motion->pAttach : nullptr;
}
int RokHolder() {
  const CAttachRecord* attach = RokAttachment();
  return attach ? attach->nOwnerId : -1;
}
bool IsDromer(int id) { return id >= 0 && id < 6; }

const Camera* MainCamera() { return dynamic_cast<const Camera*>(SceneModel(Sceneman::kMainCamera)); }

std::int16_t ValueFor(int n, const CModel* owner) {
  const int L = LocalDromer();
  const bool even = IsEven(L);
  switch (n) {
    case 15: return static_cast<std::int16_t>(L);
    case 16: {
      const CModel* local = SceneModel(L);
      return local ? static_cast<std::int16_t>(local->GetPartnerId()) : kNone;
    }
    case 17: return static_cast<std::int16_t>(Partner(L));
    case 18: {
      const int h = RokHolder();
      return IsDromer(h) ? static_cast<std::int16_t>(h) : kNone;
    }
    case 19: {
      const CAttachRecord* attach = RokAttachment();
      if (!attach || !pSceneman) return kNone;
      for (int slot = 0; slot < Sceneman::kCollisionSlots; ++slot) {
        const CColObj* colObj = pSceneman->apCollisionObjects[slot];
        if (colObj && colObj->pAttach.get() == attach) return static_cast<std::int16_t>(slot);
      }
      return kNone;
    }
    case 21: case 22: {
      const auto* rok = dynamic_cast<const CRok*>(SceneModel(kRokId));
      return rok ? static_cast<std::int16_t>(rok->nHolder) : kNone;
    }
    case 24: {
      const int h = RokHolder();
      if (!owner || !IsDromer(h) || IsEven(h) == IsEven(owner->GetID())) return kNone;
      return static_cast<std::int16_t>(3 * ((h + 2) % 4));
    }
    case 25: return even ? 1 : 0;
    case 26: return even ? 3 : 2;
    case 27: return static_cast<std::int16_t>(3 * L);
    case 28: return even ? 3 : 0;
    case 29: return even ? 9 : 6;
    case 30: {
      const Camera* c = MainCamera();
      return c && c->nWatchedModel >= 0 ? static_cast<std::int16_t>(c->nWatchedModel) : 0;
    }
    case 31: return even ? 5 : 4;
    case 37: {
      const Camera* c = MainCamera();
      return c && c->ModelToTrack >= 0 ? static_cast<std::int16_t>(c->ModelToTrack) : 0;
    }
    case 38: {
      // Without a tracked model there is no partner to name.
      const Camera* c = MainCamera();
      return c && c->ModelToTrack >= 0 ? static_cast<std::int16_t>(Partner(c->ModelToTrack)) : kNone;
    }
    case 39: return static_cast<std::int16_t>(L + 41);
    default: return kNone;
  }
}

template <int N>
std::int16_t ResolveValue(CModel* owner, const Instruction*) {
  return ValueFor(N, owner);
}

template <int... N>
void FillArgResolvers(std::integer_sequence<int, N...>) {
  ((ArgResolverTable[N] = ResolveArgument<N>), ...);
}

constexpr int kValueNumbers[] = {15, 16, 17, 18, 19, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 37, 38, 39};
template <std::size_t... K>
void FillValueResolvers(std::index_sequence<K...>) {
  ((ValueResolverTable[kValueNumbers[K]] = ResolveValue<kValueNumbers[K]>), ...);
}

// Collision slots handed out by object kind: the kind's n-th object id owns the n-th slot from `first`.
struct SlotRun {
  int first;
  ObjectKeyword keyword;
};
constexpr SlotRun kSlotRuns[] = {
    {29, kwRamp},       {49, kwMultiplier}, {55, kwTurnstile}, {62, kwLimboPole},        {68, kwLaserHurdle},
    {74, kwArmory},     {76, kwMine},       {77, kwSwarf},     {78, kwFastLane},         {80, kwSlowLane},
    {82, kwExplosion},  {88, kwHurdle},     {95, kwGreenRandomizer}, {103, kwRedRandomizer}, {109, kwBodyPart},
};
// Slots given to whichever object's definition asks for that collision kind: the table tells who.
constexpr int kSharedSlots[] = {27, 28, 47, 48};

int OwnerOfSlot(int id) {
  if (id >= 0 && id < 18) return id / 3;
  if (id >= 41 && id < 47) return id - 41;
  if (id >= 18 && id < 22) return FirstObjectID[kwNGoal];
  if (id >= 22 && id < 26) return FirstObjectID[kwSGoal];
  for (const SlotRun& run : kSlotRuns) {
    const int n = id - run.first;
    if (n >= 0 && n <= LastObjectID[run.keyword] - FirstObjectID[run.keyword]) return FirstObjectID[run.keyword] + n;
  }
  for (int slot : kSharedSlots)
    if (id == slot) {
      const CColObj* colObj = pSceneman ? pSceneman->GetColObj(id) : nullptr;
      return colObj && colObj->pOwner ? colObj->pOwner->GetID() : -1;
    }
  return -1;
}

}  // namespace

std::int16_t ColObjToModel(int id, const CPlanInstance* plan) {
  const int owner = OwnerOfSlot(id);
  if (owner >= 0) return static_cast<std::int16_t>(owner);
  ReportBadPlanWord(plan, static_cast<std::uint32_t>(id), "collision object without a model");
  return CModel::kNoObject;
}

void InitPlanResolvers() {
  for (auto& e : ArgResolverTable) e = nullptr;
  for (auto& e : ValueResolverTable) e = nullptr;
  FillArgResolvers(std::make_integer_sequence<int, kArgResolverCount>{});
  FillValueResolvers(std::make_index_sequence<std::size(kValueNumbers)>{});
}
