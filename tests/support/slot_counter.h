// slot_counter.h: counts the calls of chosen plan primitive slots while a test runs a match, each
// call handed on to the entry it stands in for; the tables are put back when the counter goes.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

#include "ai/PlanPrimitives.h"
#include "ai/PlanTables.h"

namespace slotcount {
inline std::map<int, int> calls;
inline PlanAction actions[kPlanActions];
inline PlanDecider deciders[kPlanDeciders];

template <int Slot>
void Action(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  ++calls[Slot];
  actions[Slot](context, instruction, choice, value);
}
template <int Slot>
void Decider(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  ++calls[Slot];
  deciders[Slot - kDeciderSlotBase](context, instruction, choice, value);
}
}  // namespace slotcount

class SlotCounter {
 public:
  SlotCounter() { slotcount::calls.clear(); }
  ~SlotCounter() {
    for (int a = 0; a < kPlanActions; ++a)
      if (slotcount::actions[a]) PlanActionTable[a] = slotcount::actions[a], slotcount::actions[a] = nullptr;
    for (int d = 0; d < kPlanDeciders; ++d)
      if (slotcount::deciders[d]) PlanDeciderTable[d] = slotcount::deciders[d], slotcount::deciders[d] = nullptr;
  }
  SlotCounter(const SlotCounter&) = delete;
  SlotCounter& operator=(const SlotCounter&) = delete;

  // Action slots (0-139) and decider slots (144-282) to count.
  template <int... Slots>
  void Actions() {
    ((slotcount::actions[Slots] = PlanActionTable[Slots], PlanActionTable[Slots] = slotcount::Action<Slots>), ...);
  }
  template <int... Slots>
  void Deciders() {
    ((slotcount::deciders[Slots - kDeciderSlotBase] = PlanDeciderTable[Slots - kDeciderSlotBase],
      PlanDeciderTable[Slots - kDeciderSlotBase] = slotcount::Decider<Slots>),
     ...);
  }

  int operator[](int slot) const {
    auto it = slotcount::calls.find(slot);
    return it == slotcount::calls.end() ? 0 : it->second;
  }
  void Clear() { slotcount::calls.clear(); }
  // The slots of the list that were never called, as "N N ".
  template <class Slots>
  std::string Missing(const Slots& slots) const {
    std::string missing;
    for (int slot : slots)
      if ((*this)[slot] == 0) missing += std::to_string(slot) + " ";
    return missing;
  }
  std::string Missing(std::initializer_list<int> slots) const { return Missing<std::initializer_list<int>>(slots); }
};
