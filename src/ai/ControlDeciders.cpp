// ControlDeciders.cpp: the control and partner deciders.
#include "ai/ControlDeciders.h"

#include <cstring>

#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "ai/PrimitiveShared.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

// Tells a plan who is involved by comparing ids, plan names and dromer state, and writes a small
// number to the choice. Partner questions turn an id into a dromer through PartnerDromer, then
// look at its plan, whether it is up, immunity and a pending substitute. If a model the question
// needs is missing, the choice is left unwritten. Yes is not the same number everywhere:
// IsPartnerAheadOfLocal and DoesOwnerSideLead give 0 for it, while the fitness deciders give 1.
CModel* Owner(const Interactor* context) { return context ? context->pOwner : nullptr; }
bool IsDromerId(int id) { return id >= 0 && id < 6; }

void SetChoice(std::int16_t* choice, int n) {
  if (choice) *choice = static_cast<std::int16_t>(n);
}

// The whole name must match, case included. A model with no plan or an unnamed one matches
// nothing, so a partner in that state counts as computer-run.
bool RunsPlanNamed(const CModel* model, const char* name) {
  const CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  return plan && plan->pName && std::strcmp(plan->pName, name) == 0;
}

bool IsImmune(const CDromer* dromer) { return dromer && dromer->nImmune != 0; }
bool HasPendingSubstitute(const CDromer* dromer) { return dromer && dromer->nPendingSubstitute != -1; }

// The partner of a dromer id, or none for any other id and an empty slot.
CDromer* PartnerDromer(int id) {
  return IsDromerId(id) ? dynamic_cast<CDromer*>(prim::ModelById(prim::PartnerOf(id))) : nullptr;
}

// Whom the computer-partner question is about: the owner, or the locally controlled dromer for an owner
// that runs the input plan.
int ComputerQuestionId(const CModel* owner) {
  // The local id may itself be no dromer; PartnerDromer then finds nobody and the decider writes
  // nothing.
  return RunsPlanNamed(owner, "Input") ? prim::LocalDromerId() : owner->GetID();
}

// Whether the owner's partner could take over: up, neither of the two immune, no substitute pending.
bool PartnerFit(const CModel* owner, const CDromer* partner) {
  // An owner that is no CDromer casts to null, which IsImmune takes as not immune.
  return prim::IsUp(partner) && !IsImmune(dynamic_cast<const CDromer*>(owner)) && !IsImmune(partner) &&
         !HasPendingSubstitute(partner);
}

}  // namespace

void WhoSentIt(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const int id = owner->GetID();
  const int sender = context->GetSenderId();
  // 2 is the owner itself, 0 its partner, 1 anyone else. The range check comes before PartnerOf,
  // so an owner that is no dromer gets only 2 or 1.
  SetChoice(choice, sender == id ? 2 : IsDromerId(id) && sender == prim::PartnerOf(id) ? 0 : 1);
}

void IsOwnerBackOrGoalie(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  // There is no upper limit, so an owner that is no dromer but has an id of 2 or more also gives
  // 1.
  SetChoice(choice, owner->GetID() >= 2 ? 1 : 0);
}

void WhichDromerIsOwner(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const int id = IsDromerId(owner->GetID()) ? owner->GetID() : prim::LocalDromerId();
  if (IsDromerId(id)) SetChoice(choice, id);
}

void IsOwnerNotPlayerDromer(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner || !pSceneman) return;
  // Compares with the scene's two human slots rather than looking for the "Human" plan.
  const bool player = owner == pSceneman->apHumanDromers[0] || owner == pSceneman->apHumanDromers[1];
  SetChoice(choice, player ? 0 : 1);
}

void IsPartnerComputer(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const CDromer* partner = PartnerDromer(ComputerQuestionId(owner));
  if (!partner) return;
  SetChoice(choice, RunsPlanNamed(partner, "Human") ? 0 : 1);
}

void IsPartnerComputerAndUp(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const CDromer* partner = PartnerDromer(ComputerQuestionId(owner));
  if (!partner) return;
  const bool computer = !RunsPlanNamed(partner, "Human");
  // Immunity is not asked about here, unlike in IsPartnerReadyToSwap.
  SetChoice(choice, computer && prim::IsUp(partner) && !HasPendingSubstitute(partner) ? 1 : 0);
}

void IsPartnerReadyToSwap(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  // Uses the owner's own id even when it runs the "Input" plan, so there is no switch to the local
  // dromer as in the two deciders above.
  const CDromer* partner = PartnerDromer(owner->GetID());
  if (!partner) return;
  SetChoice(choice, !RunsPlanNamed(partner, "Human") && PartnerFit(owner, partner) ? 1 : 0);
}

void IsPartnerFit(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  const CDromer* partner = PartnerDromer(owner->GetID());
  if (!partner) return;
  // The same fitness test as IsPartnerReadyToSwap, but a partner steered by a person can pass too.
  SetChoice(choice, PartnerFit(owner, partner) ? 1 : 0);
}

void IsPartnerAheadOfLocal(Interactor*, const Instruction*, std::int16_t* choice, int) {
  const int l = prim::LocalDromerId();
  CModel* local = IsDromerId(l) ? prim::ModelById(l) : nullptr;
  CModel* partner = PartnerDromer(l);
  if (!local || !local->GetMotion() || !partner || !partner->GetMotion()) return;
  const CSurfaceMotion& L = *local->GetMotion();
  // Only the sign counts. Facing (0, 0, 1) with the partner 4 to the side and 3 ahead gives 3, so
  // 0; a partner exactly level gives 0 in the product and so 1.
  SetChoice(choice, Vec3Dot(L.vFacing, partner->GetMotion()->vPosition - L.vPosition) > 0.0f ? 0 : 1);
}

void IsLocalDromerNotTurning(Interactor*, const Instruction*, std::int16_t* choice, int) {
  const int l = prim::LocalDromerId();
  CModel* local = IsDromerId(l) ? prim::ModelById(l) : nullptr;
  if (!local || !local->GetMotion()) return;
  const std::uint16_t turning = CSurfaceMotion::kRotateLeft | CSurfaceMotion::kRotateRight;
  // Either rotate bit is enough to count as turning, and other keys are ignored.
  SetChoice(choice, (local->GetMotion()->nKeys & turning) == 0 ? 1 : 0);
}

void IsOwnerAway(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  // Odd ids are the away side, so dromers 1, 3 and 5 give 1.
  SetChoice(choice, (owner->GetID() & 1) != 0 ? 1 : 0);
}

void DoesOwnerSideLead(Interactor* context, const Instruction*, std::int16_t* choice, int) {
  CModel* owner = Owner(context);
  if (!owner) return;
  SetChoice(choice, prim::SideLeads(owner->GetID()) ? 0 : 1);
}
