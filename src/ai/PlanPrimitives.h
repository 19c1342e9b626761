// PlanPrimitives.h: the plan primitives' one slot numbering and its dispatch, the rules by which a
// primitive reads its arguments, and the hit animation lists read with the tables.
#pragma once

#include <cstdint>

#include "ai/PlanTables.h"

class CPlanInstance;

// One numbering over the three tables: actions 0-139, parameter functions 140-141, deciders 144-282.
// 142 and 143 name nothing.
constexpr int kParamSlotBase = 140;
constexpr int kDeciderSlotBase = 144;
constexpr int kPrimitiveSlots = kDeciderSlotBase + kPlanDeciders;

enum class PrimitiveKind : std::uint8_t { None, Action, Param, Decider };
struct PrimitiveSlot {
  PrimitiveKind kind = PrimitiveKind::None;
  int index = -1;  // within its table
};
// The table and entry a slot names; None for 142, 143 and numbers past the deciders.
PrimitiveSlot PrimitiveSlotOf(std::uint32_t slot);
// The action ids that have no action: 2, 14, 15, 44 and 121.
bool IsEmptyActionId(std::uint32_t id);

// What a primitive is called with; each kind takes its own fields (an action and a decider the
// context, instruction, choice and value; a parameter function the owner, instruction, behaviour
// and context).
struct PrimitiveCall {
  Interactor* context = nullptr;
  const Instruction* instruction = nullptr;
  std::int16_t* choice = nullptr;
  int value = 0;
  CModel* owner = nullptr;
  Behavior* behavior = nullptr;
};

// Calls the primitive of a slot. False, with nothing called, for an empty action id, an unfilled
// entry or a number outside the slots.
bool CallPrimitive(std::uint32_t slot, const PrimitiveCall& call);
// The same by the number a plan gives within one table: an action id, a parameter-function id, a
// decider id. A number past its own table is refused, never taken as another table's slot.
bool CallPlanAction(std::uint32_t id, Interactor* context, const Instruction* instruction, std::int16_t* choice,
                    int value);
bool CallPlanParam(std::uint32_t id, CModel* owner, const Instruction* instruction, Behavior* behavior,
                   Interactor* context);
bool CallPlanDecider(std::uint32_t id, Interactor* context, const Instruction* instruction, std::int16_t* choice,
                     int value);

// Argument reading. Argument 0 is the primitive's number; a missing argument or a nested instruction
// reads as the word 0xFFFFFFFF.
std::uint32_t GetArgWord(const Instruction* instruction, int n);
// A WITH decider's parameter: the first word of the WITH instruction, which is argument 1 of a
// DECIDE_BY_WITH_AMONG; 0xFFFFFFFF when argument 1 is not an instruction.
std::uint32_t GetWithParam(const Instruction* instruction);
// The alternatives a decider chooses among: argument count - 1, or - 2 for DECIDE_BY_WITH_AMONG (whose
// choice 1 is the first alternative after the WITH instruction).
int AlternativeCount(const Instruction* instruction);
// The plan that runs the primitive: the context's owner's current plan, or none.
CPlanInstance* ContextPlan(const Interactor* context);
// Argument n as a real: 0xEDCB0000 + k is local real k of the running plan (666.666015625, reported
// once, when k is past the plan's reals or there is no plan); any other word a signed integer.
float GetRealArg(const Interactor* context, const Instruction* instruction, int n);
// Argument n as a signed integer: _MESSAGE_DATA_ gives the event value, a surviving resolver word its
// late-bound value.
int GetIntArg(const Interactor* context, const Instruction* instruction, int n, int value);
// A late-bound resolver word evaluated through ValueResolverTable with (owner, instruction); -1, reported
// once, when its number has no value entry.
int ResolveLateBound(const Interactor* context, const Instruction* instruction, std::uint32_t word);
// The same for the model that runs the instruction outside a firing (a process's or an interactor's
// own words); the report names the model's current plan.
int ResolveLateBoundFor(CModel* owner, const Instruction* instruction, std::uint32_t word);
// Argument n as an object id: _MESSAGE_DATA_ gives the value, a resolver word is late-bound, any other
// word its low 16 bits signed. An id outside the object table gives kNoObject; a literal one is reported
// once.
constexpr std::int16_t kNoObject = 102;
std::int16_t GetObjectArg(const Interactor* context, const Instruction* instruction, int n, int value);
// Whether a plan word used as an index is below count; reported once, as what, when it is not.
bool CheckPlanIndex(const Interactor* context, std::uint32_t word, std::uint32_t count, const char* what);
// The local interactor a 0xDCBA0000 + k word names in the running plan, or none (a word of another
// kind, an index past the plan's local interactors, reported once, or an unfilled entry).
Interactor* GetLocalInteractorArg(const Interactor* context, std::uint32_t word);

// The hit reactions' animations: 5 rows of 7, as numbers in the animation library (-1: none of that
// name, or no library) and as names.
constexpr int kHitAnimRows = 5;
constexpr int kHitAnimColumns = 7;
constexpr int kHitAnimNameChars = 31;
extern std::int16_t HitAnimIds[kHitAnimRows][kHitAnimColumns];
extern char HitAnimNames[kHitAnimRows][kHitAnimColumns][kHitAnimNameChars + 1];
// Reads HitAnims.lst, ChkAnims.lst, JmpAnims.lst and ThrAnims.lst from the data root: the first 5
// lines of each must hold 7 names of at most 31 characters, else the error is fatal. Only the hit
// list is kept; the others are checked. Without a data root there is nothing to read.
void ReadAnimationLists();
