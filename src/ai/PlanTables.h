// PlanTables.h: the numbered tables that plans call into: actions, parameter functions, deciders,
// behaviour parameterization functions and the argument resolvers. An empty entry does nothing. The
// primitives are called through the slot dispatch of PlanPrimitives.h.
#pragma once

#include <cstdint>

class Behavior;
class CModel;
class CPlanInstance;
class Interactor;
struct Instruction;

constexpr int kPlanActions = 140;
constexpr int kPlanParams = 2;
constexpr int kPlanDeciders = 139;
constexpr int kBehaviorParams = 17;
constexpr int kArgResolverCount = 57;
constexpr int kValueResolverCount = 40;

// An action: the interactor that runs it (none during a behaviour's set-up), the instruction whose
// argument 0 is the action's number, the firing's choice word (none during set-up), the event value.
using PlanAction = void (*)(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
using PlanParam = void (*)(CModel* owner, const Instruction* instruction, Behavior* behavior, Interactor* context);
using PlanDecider = void (*)(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
using BehaviorParam = void (*)(CModel* owner, const Instruction* instruction, Behavior* behavior);
// Evaluates a resolver word while the plan is decoded; the result replaces the word.
using ArgResolver = std::uint32_t (*)(CPlanInstance* plan, std::uint32_t word);
// Evaluates a late-bound resolver word each time it is used: an object id for the model that runs the
// instruction.
using ValueResolver = std::int16_t (*)(CModel* owner, const Instruction* instruction);

extern PlanAction PlanActionTable[kPlanActions];
extern PlanParam PlanParamTable[kPlanParams];
extern PlanDecider PlanDeciderTable[kPlanDeciders];
extern BehaviorParam BehaviorParamTable[kBehaviorParams];
extern ArgResolver ArgResolverTable[kArgResolverCount];
extern ValueResolver ValueResolverTable[kValueResolverCount];

// The entry for a number taken from a plan, or null when the number names none.
template <class F, int N>
F PlanTableEntry(F (&table)[N], std::uint32_t number) {
  return number < static_cast<std::uint32_t>(N) ? table[number] : nullptr;
}
