// Plan.cpp: plan instances, collision interactors, network event codes and the plan system's pools.
#include "ai/Plan.h"

void CollInteractor::Fire(int value, int choice, int replay) {
  nArmed = 0;
  ++nFired;
  nLastValue = value;
  nLastChoice = choice;
  nLastReplay = replay;
}

bool CPlanInstance::GoToBehavior(int n) {
  // The number can come from a peer: it must name one of this plan's behaviours.
  if (n < 0 || n >= static_cast<int>(apBehaviors.size()) || !apBehaviors[n]) return false;
  pCurrentBehavior = apBehaviors[n];
  return true;
}

CollInteractor* CPlanInstance::FindCollInteractor(int n) const {
  for (CollInteractor* it = pCollChain; it; it = it->pNext)
    if (it->nNumber == n) return it;
  if (pCurrentBehavior)
    for (CollInteractor* it = pCurrentBehavior->pCollChain; it; it = it->pNext)
      if (it->nNumber == n) return it;
  return nullptr;
}

std::int32_t PackMessageEvent(int kind, int sender, int choice) {
  const std::uint32_t code = ((static_cast<std::uint32_t>(kind) & 0x3FFu) << 22) |
                             ((static_cast<std::uint32_t>(sender) & 0xFFu) << 14) |
                             (static_cast<std::uint32_t>(choice) & 0x3FFFu);
  return static_cast<std::int32_t>(code);
}

void UnpackMessageEvent(std::int32_t code, int* kind, int* sender, int* third) {
  const auto u = static_cast<std::uint32_t>(code);
  if (kind) *kind = static_cast<int>((u >> 22) & 0x3FFu);
  if (sender) *sender = static_cast<int>((u >> 14) & 0xFFu);
  if (third) *third = static_cast<int>(u & 0x3FFFu);
}

void UnpackInteractorEvent(std::int32_t code, int* number, int* ownSlot, int* otherSlot, int* choice) {
  const auto u = static_cast<std::uint32_t>(code);
  if (number) *number = static_cast<int>((u >> 24) & 0x7Fu);
  if (ownSlot) *ownSlot = static_cast<int>((u >> 16) & 0xFFu);
  if (otherSlot) *otherSlot = static_cast<int>((u >> 8) & 0xFFu);
  if (choice) *choice = static_cast<int>(u & 0xFFu);
}

// Behaviours are pooled per kind; the pools start empty and the plan compiler fills them later.
void CreateBehaviorPools() {}
// The table of plan primitives: empty until the plan language lands.
void InitPlanPrimitives() {}
// The parameter resolvers of plan arguments: empty until the plan language lands.
void InitPlanResolvers() {}
// Nothing to prefill while the behaviour pools are empty.
void PrefillBehaviorPools() {}
// Nothing to prefill while the interactor pools are empty.
void PrefillInteractorPools() {}
void DestroyBehaviorPools() {}
void DestroyInteractorPools() {}
