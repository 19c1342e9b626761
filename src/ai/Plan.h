// Plan.h: the plan instances, behaviours and collision interactors as the scene manager drives them,
// the network event codes, and the set-up of the plan system's pools.
#pragma once

#include <cstdint>
#include <vector>

class CModel;

// Fires when its owner's bubble touches another; one link of a plan's or a behaviour's chain.
class CollInteractor {
 public:
  virtual ~CollInteractor() = default;
  // Disarms the interactor and runs its block (the plans' blocks join here).
  virtual void Fire(int value, int choice, int replay);

  std::int16_t nNumber = 0;    // its number within the plan instance
  std::int32_t nArmed = 1;     // 1 armed
  CModel* pOwner = nullptr;
  std::int16_t nOwnSlot = -1;    // collision slots; negative: none
  std::int16_t nOtherSlot = -1;
  CollInteractor* pNext = nullptr;
  int nFired = 0;  // firings so far, with the arguments of the last
  int nLastValue = 0, nLastChoice = 0, nLastReplay = 0;
};

class CBehavior {
 public:
  std::int16_t nNumber = 0;
  CollInteractor* pCollChain = nullptr;  // not owned
};

class CPlanInstance {
 public:
  // Makes behaviour n current; false (nothing changes) for a number the plan does not have.
  bool GoToBehavior(int n);
  // Collision interactor n: the plan's own first, then the current behaviour's; null when none.
  CollInteractor* FindCollInteractor(int n) const;

  std::int16_t nPlanNumber = 0;
  std::vector<CBehavior*> apBehaviors;  // by behaviour number; not owned
  CBehavior* pCurrentBehavior = nullptr;
  CollInteractor* pCollChain = nullptr;  // not owned
};

// Network event codes.
std::int32_t PackMessageEvent(int kind, int sender, int choice);
void UnpackMessageEvent(std::int32_t code, int* kind, int* sender, int* third);
void UnpackInteractorEvent(std::int32_t code, int* number, int* ownSlot, int* otherSlot, int* choice);

// The plan system's pools and tables, set up once per match set-up and freed at tear-down.
void CreateBehaviorPools();
void InitPlanPrimitives();
void InitPlanResolvers();
void PrefillBehaviorPools();
void PrefillInteractorPools();
void DestroyBehaviorPools();
void DestroyInteractorPools();
