// HitStrengthDeciders.h: how hard a hit on a dromer was and how it reacts, a side's signature check
// and whether the model it touches is ducking.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// The hit kind is the value. 0-20 by the hitter's checking and weight against the owner's weight; the
// last alternative but one for a hitter that is no dromer, the last one out of reach or for an immune
// owner. Records the hitter as the owner's last hitter.
void HitStrength(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Consumes the owner's last hitter: 2-21 by kind, strength and the hitter's side, the last alternative
// but one for a down owner, the last one for no hitter, kind 0 or an immune owner.
void HitReaction(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The value is an assembly number: the choice the owner's side's catalogue entry gives its signature
// check, 0 for any other.
void WhichTeamCheck(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 0 while model B plays the quick duck, else 1.
void IsDucking(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
