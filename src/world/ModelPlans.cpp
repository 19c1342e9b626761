// ModelPlans.cpp: what a model does with its plans (compiling, the start plan, switching, finding
// plans and behaviours by name) and how a model run by another machine takes in its network input.
#include <cstdio>
#include <cstring>
#include <string>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "ai/PlanCompiler.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "net/Player.h"
#include "net/StaticObjects.h"
#include "world/BoundBubble.h"
#include "world/Collision.h"
#include "world/Model.h"
#include "world/Sceneman.h"

namespace {

constexpr std::int32_t kRokId = 6;
constexpr int kHolders = 6;  // the Rok's holder is one of objects 0-5

const char* ModelName(const CModel* model) { return model->pName ? model->pName : ""; }

// A text thrown on the way is shown, and what was half built goes back to the pools: a plan is
// either running whole or holds nothing that a later switch or tick could trip on.
bool InstantiateShowingErrors(CPlanInstance* plan) {
  try {
    if (plan->Instantiate()) return true;
  } catch (const CPlanError& e) {
    PrintMessage(&GameApp, "%s", e.text.c_str());  // it can hold plan words: an argument, never the format
  }
  plan->Reset();
  return false;
}

// The ordinal of the running plan's current behaviour; -1 with none.
std::int32_t CurrentBehaviorOf(const CModel* model) {
  const CPlanInstance* plan = model->GetCurrentPlan();
  return plan && plan->pCurrentBehavior ? plan->pCurrentBehavior->nNumber : -1;
}

// An event code a peer may send: a message whose kind is one of 0-141, or a collision interactor's
// code (bit 31; its number and slots are checked where it is replayed). Bit 30 never travels (it marks
// a value word in the packet): with it set, the code is neither, nor one of the ring's own -2 and -3.
bool IsEventCodeValid(std::int32_t code) {
  if (static_cast<std::uint32_t>(code) & 0x40000000u) return false;
  if (code < 0) return true;
  int kind = 0;
  UnpackMessageEvent(code, &kind, nullptr, nullptr);
  return kind < CModel::kMessageKinds;
}

}  // namespace

// Plans.

void CModel::CompilePlans() {
  if (!ppPlanWords || nPlans <= 0) return;
  pCurrentPlan = nullptr;
  delete[] pPlans;
  pPlans = new CPlanInstance[nPlans];
  for (int i = 0; i < nPlans; ++i) {
    CPlanInstance& plan = pPlans[i];
    plan.pOwner = this;
    plan.pName = ppPlanNames ? ppPlanNames[i] : nullptr;
    plan.nPlanNumber = static_cast<std::int16_t>(i);
  }
  for (int i = 0; i < nPlans; ++i) {
    CPlanInstance& plan = pPlans[i];
    const std::vector<std::uint32_t>* words = ppPlanWords[i];
    std::string refused;
    std::unique_ptr<DecodedPlan> list =
        words ? plan.DecodePlan(words->data(), words->size(), &refused) : std::unique_ptr<DecodedPlan>();
    if (!list) {
      // One box, with what the decoder refused on its second line; a plan file that could not be read
      // has been reported by its reader, and adds nothing here. The rest keep no instructions:
      // choosing one of them gives the minimal plan.
      PrintMessage(&GameApp, "Failed to compile %s. in %s\n%s", plan.pName ? plan.pName : "", ModelName(this),
                   refused.c_str());
      return;
    }
    plan.SetInstructions(this, std::move(list));
  }
}

bool CModel::SetPlan(std::int16_t n) {
  // The number can come from a peer: it must name one of this model's plans.
  if (!pPlans || n < 0 || n >= nPlans) return false;
  if (pCurrentPlan) pCurrentPlan->Reset();
  CPlanInstance* plan = &pPlans[n];
  pCurrentPlan = plan;
  plan->pOwner = this;
  plan->nCursor = 0;
  if (InstantiateShowingErrors(plan)) return true;
  PrintMessage(&GameApp, "Plan instantiation failed. Setting %s plan to default minimal.", ModelName(this));
  plan->SetInstructions(this, nullptr);
  plan->LoadDefault();
  InstantiateShowingErrors(plan);
  return true;
}

std::int16_t CModel::FindPlan(const char* name) const {
  if (!name) name = "";
  for (int i = 0; ppPlanNames && i < nPlans; ++i)
    if (ppPlanNames[i] && std::strcmp(ppPlanNames[i], name) == 0) return static_cast<std::int16_t>(i);
  PrintMessage(&GameApp, "Could not find plan named %s!", name);
  return -1;
}

std::int16_t CModel::FindBehavior(const CPlanInstance* plan, const char* name) const {
  std::int16_t i = 0;
  for (const Behavior* b = plan ? plan->pFirstBehavior : nullptr; b; b = b->pNext, ++i)
    if (SameTextIgnoringCase(b->pName, name)) return i;
  ReportError(&GameApp, "Could not find Behavior named %s!", name ? name : "");
  return -1;
}

void CModel::ChooseStartPlan() {
  // A model without plans (none named, or none loaded) has nothing to start.
  if (!pPlans || nPlans <= 0) return;
  const int id = GetID();
  const CPlayer* player = GetNetPlayer();
  const char* sought = nullptr;
  if (player) {
    if (player->bRemote) nControlMode = kRemote;
    if (id >= 0 && id <= 3) {
      sought = player->bHuman ? "Human" : "Defense";
      if (player->bHuman && !player->bRemote && pSceneman) pSceneman->apHumanDromers[0] = pSceneman->apHumanDromers[1] = this;
    }
  } else if (id == 0) {
    sought = "Human";
  } else if (id == 1) {
    sought = "Defense";
  }
  int n = 0;
  if (sought) {
    // The start plans are found in any case, unlike FindPlan.
    n = -1;
    for (int i = 0; ppPlanNames && i < nPlans && n < 0; ++i)
      if (SameTextIgnoringCase(ppPlanNames[i], sought)) n = i;
    if (n < 0) {
      ReportError(&GameApp, "Could not find %s plan for %s", sought, ModelName(this));
      return;
    }
  }
  SetPlan(static_cast<std::int16_t>(n));
  CPlanInstance* plan = pCurrentPlan;
  if (!plan) return;
  if (player) plan->GoToBehavior(0);  // network play makes the behaviour current twice, as designed
  plan->GoToBehavior(0);
  if (plan->pCurrentBehavior) plan->pCurrentBehavior->ResetMotion();
  if (pColObj && pColObj->pFaces) pColObj->UpdateFaces(pColObj->pFaces.get());
}

// Network input.

bool CModel::DrainNetInput() {
  std::int32_t lastPlan = pCurrentPlan ? pCurrentPlan->nPlanNumber : -1;
  std::int32_t lastBehavior = CurrentBehaviorOf(this);
  CPlayer* player = GetNetPlayer();
  if (!player) return false;
  const bool referee = player->nModelId == Sceneman::kReferee;
  const bool rok = player->nModelId == kRokId && nControlMode == kRemote;
  bool applied = false;
  NetInputRecord record;
  for (;;) {
    // The lock is held only while one record is taken: the receive thread appends between two pops.
    EnterCriticalSection(&player->InputLock);
    const bool taken = player->PopInput(&record);
    LeaveCriticalSection(&player->InputLock);
    if (!taken) break;

    // The Rok's holder comes first: a holder that names no dromer's carrying attachment drops the
    // whole record.
    CAttachRecord* carrier = nullptr;
    if (rok) {
      const std::uint32_t h = static_cast<std::uint32_t>(record.Get(NetInputRecord::kModelWord)) >> 16;
      if (h > static_cast<std::uint32_t>(kHolders)) continue;
      if (h > 0) {
        CColObj* holder = pSceneman ? pSceneman->GetColObj(ColObjSlotForKind(static_cast<int>(h) - 1)) : nullptr;
        if (!holder || !holder->pAttach) continue;
        carrier = holder->pAttach.get();
      }
    }
    applied = true;

    const std::int32_t plan = record.Get(NetInputRecord::kPlan);
    const std::int32_t behavior = record.Get(NetInputRecord::kBehavior);
    const auto time = static_cast<std::uint32_t>(record.Get(NetInputRecord::kTime));
    if (pMotion) {
      // Values out of range or not finite are refused by the motion record.
      if (plan == NetInputRecord::kNone && behavior == NetInputRecord::kNone)
        pMotion->SetNetInput(record.GetVector(NetInputRecord::kVector1), record.GetVector(NetInputRecord::kVector2),
                             time);
      pMotion->bNetFresh = 1;
      pMotion->nNetTime = time;
    }
    ApplyRemoteInput(player, record, &lastPlan, &lastBehavior);

    // Events: for this model, or for the referee on the static object the model word names. Code B is
    // looked at only with code A.
    const std::int32_t codeA = record.Get(NetInputRecord::kCodeA);
    if (codeA != -1) {
      CModel* target = this;
      if (referee) {
        const int id = static_cast<int>(static_cast<std::uint32_t>(record.Get(NetInputRecord::kModelWord)) >> 16);
        target = pSceneman ? pSceneman->GetModel(id) : nullptr;
      }
      if (target) {
        if (IsEventCodeValid(codeA)) target->PushNetEvent(codeA, record.Get(NetInputRecord::kValueA));
        const std::int32_t codeB = record.Get(NetInputRecord::kCodeB);
        if (codeB != -1 && IsEventCodeValid(codeB)) target->PushNetEvent(codeB, record.Get(NetInputRecord::kValueB));
      }
    }

    if (rok && pMotion) pMotion->pAttach = carrier;
  }
  return applied;
}

void CModel::ApplyRemoteInput(const CPlayer* position, const NetInputRecord& record, std::int32_t* lastPlan,
                              std::int32_t* lastBehavior) {
  const std::int32_t plan = record.Get(NetInputRecord::kPlan);
  if (!position || plan == NetInputRecord::kNone || nControlMode != kRemote) return;
  if (position->nModelId != Sceneman::kReferee) {
    const std::int32_t behavior = record.Get(NetInputRecord::kBehavior);
    if (plan == *lastPlan && behavior == *lastBehavior) return;
    // Numbers from a peer: a plan of this model and a behaviour that plan has.
    if (!pPlans || plan < 0 || plan >= nPlans) return;
    if (behavior < 0 || behavior >= pPlans[plan].GetDeclaredBehaviorCount()) return;
    PushNetEvent(-2, plan << 16 | behavior);
    *lastPlan = plan;
    *lastBehavior = behavior;
    return;
  }
  const int count = NetStaticObjects.GetCount();
  for (int i = 0; i < count && i < 2 * NetInputRecord::kBehaviorBlockBytes; ++i) {
    CModel* object = pSceneman ? pSceneman->GetModel(NetStaticObjects.GetId(i)) : nullptr;
    const int b = record.GetStaticBehavior(i);
    *lastBehavior = b;
    const CPlanInstance* running = object ? object->GetCurrentPlan() : nullptr;
    if (!running || b >= running->GetBehaviorCount()) continue;
    if (CurrentBehaviorOf(object) != b) object->PushNetEvent(-3, b);
  }
}
