// SceneCollide.cpp: the scene manager's collision interactors, network replay, plan snapshots and
// explosions.
#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "core/GameApp.h"
#include "world/BoundBubble.h"
#include "world/Explosion.h"
#include "world/Model.h"
#include "world/ObjectIds.h"
#include "world/Sceneman.h"

namespace {
// Fires the collision interactors of the active models' plans, applies events that arrive from the
// network and manages the explosion pool. Local collisions and replayed events end in the same
// Fire call, with a last argument of 0 for local and 1 for replayed ones. SnapshotPlans records
// each active model's plan and behaviour numbers.
constexpr int kFirstExplosion = FirstObjectID[kwExplosion];
}

void Sceneman::RunCollisionInteractors() {
  for (int i = 0; i < nActive; ++i) {
    CPlanInstance* plan = apActive[i]->GetCurrentPlan();
    if (!plan) continue;
    // The behaviour's chain and the plan's are dispatched separately, so one model can fire twice
    // in a frame.
    if (plan->pCurrentBehavior) DispatchCollisions(plan->pCurrentBehavior->pCollChain);
    DispatchCollisions(plan->pCollChain);
  }
}

bool Sceneman::DispatchCollisions(CollInteractor* chain) {
  for (CollInteractor* it = chain; it; it = it->pNext) {
    if (it->nArmed != 1 || !it->pOwner || it->pOwner->GetControlMode() != 1) continue;
    const int own = it->GetColObjA(), other = it->GetColObjB();
    if (own < 0 || other < 0) continue;
    if (own >= kCollisionSlots || other >= kCollisionSlots) continue;  // names no slot of the table
    CColObj* a = apCollisionObjects[own];
    CColObj* b = apCollisionObjects[other];
    // An empty slot ends the whole chain for this frame, unlike the skipped cases above.
    if (!a || !b) {
      ReportError(&GameApp, "ERROR: GetColObjPtr: NULL Pointer\n");
      return false;
    }
    if (a->Intersects(*b)) {
      it->Fire(0, -1, 0);
      return true;  // one firing per chain and frame
    }
  }
  return false;
}

void Sceneman::ReplayNetEvent(CModel* model, std::int32_t code, std::int32_t data) {
  const int low = static_cast<int>(static_cast<std::uint32_t>(data) & 0xFFFFu);
  if (code == -2) {
    // Peers' numbers are checked against the model's plans and the plan's behaviours, before the plan
    // is switched and again once it runs (a plan that fails to build runs the minimal one).
    const int n = static_cast<int>(static_cast<std::uint32_t>(data) >> 16);
    // The plan is in the high half of data and the behaviour in the low half: 0x00030002 means
    // plan 3, behaviour 2. Both are unsigned, so upper bounds suffice.
    if (!model->pPlans || n >= model->nPlans || low >= model->pPlans[n].GetDeclaredBehaviorCount()) return;
    if (!model->SetPlan(static_cast<std::int16_t>(n))) return;
    CPlanInstance* plan = model->GetCurrentPlan();
    if (plan && low < plan->GetBehaviorCount()) plan->GoToBehavior(low);
  } else if (code == -3) {
    CPlanInstance* plan = model->GetCurrentPlan();
    if (plan && low < plan->GetBehaviorCount()) plan->GoToBehavior(low);
  } else if (code < 0) {
    int number = 0, own = 0, other = 0, choice = 0;
    UnpackInteractorEvent(code, &number, &own, &other, &choice);
    CPlanInstance* plan = model->GetCurrentPlan();
    CollInteractor* it = plan ? plan->FindCollInteractor(number) : nullptr;
    // The event applies only if the interactor of that number still watches the same two collision
    // objects; otherwise it is dropped.
    if (it && it->GetColObjA() == own && it->GetColObjB() == other) it->Fire(data, choice, 1);
  } else {
    int kind = 0, sender = 0, third = 0;
    UnpackMessageEvent(code, &kind, &sender, &third);
    model->HandleEvent(kind, data, third, sender, 1);  // drops kinds outside 0..141
  }
}

void Sceneman::SnapshotPlans() {
  for (int i = 0; i < nActive; ++i) {
    CModel* model = apActive[i];
    const CPlanInstance* plan = model->GetCurrentPlan();
    // 255 stands for no plan, and below for no behaviour.
    model->nNetPlan = plan ? plan->nPlanNumber : 255;
    model->nNetBehavior = plan && plan->pCurrentBehavior ? plan->pCurrentBehavior->nNumber : 255;
  }
}

CExplosion* Sceneman::FindFreeExplosion() const {
  const int count = GetTypeCount(kwExplosion);
  // The first explosion is never handed out here, though ResetExplosions stops it too. With a
  // count of 4 the candidates are the second to the fourth; null means all are busy.
  for (int id = kFirstExplosion + 1; id < kFirstExplosion + count; ++id) {
    auto* explosion = dynamic_cast<CExplosion*>(GetModel(id));
    if (explosion && !explosion->IsActive()) return explosion;
  }
  return nullptr;
}

void Sceneman::ResetExplosions() {
  const int count = GetTypeCount(kwExplosion);
  for (int id = kFirstExplosion; id < kFirstExplosion + count; ++id) {
    auto* explosion = dynamic_cast<CExplosion*>(GetModel(id));
    if (explosion && explosion->IsActive()) explosion->Stop();
  }
}
