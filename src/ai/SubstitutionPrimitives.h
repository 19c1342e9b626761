// SubstitutionPrimitives.h: the dromer flags a plan sets and tests (animation message, immunity, root
// motion), the pending substitute, and the substitutions themselves. The two-way primitives tell their
// uses apart by the instruction's argument count: 2 (one argument of their own) sets, any other reads.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// Set: the owner's word := the argument's low 16 bits. Read: 1 while it is set, else 0.
void AnimationMessageFlag(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ImmuneFlag(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Sets the owner's root-motion flag; with any other argument count it does nothing.
void SetRootMotionFlag(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Set: the roster index (late-bound, or the event value) when it is -1 or 0-3; any other is a plan
// error and changes nothing. Read: the pending substitute as the choice, 4 for none.
void PendingSubstitute(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void HasPendingSubstitute(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Set: swaps the pending substitute in for a field dromer when the bench player can come on. Read: 1
// when roster player value can come on for the owner.
void Substitute(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void CanPartnerSendIn(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The bench player to bring in for the owner (0-3), 4 when none can come on.
void ChooseSubstitute(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
