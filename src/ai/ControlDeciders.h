// ControlDeciders.h: the deciders that tell a plan who plays what: who sent the message, whether a
// person steers the owner or its partner, whether the partner is fit to take over, which side the
// owner is on and whether it leads, and how the locally controlled dromer moves.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

void WhoSentIt(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsOwnerBackOrGoalie(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// No choice when neither the owner nor the locally controlled dromer is a dromer 0-5.
void WhichDromerIsOwner(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsOwnerNotPlayerDromer(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The partner deciders write no choice for a dromer id outside 0-5, which has no partner.
void IsPartnerComputer(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsPartnerComputerAndUp(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsPartnerReadyToSwap(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsPartnerFit(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsPartnerAheadOfLocal(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsLocalDromerNotTurning(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsOwnerAway(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void DoesOwnerSideLead(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
