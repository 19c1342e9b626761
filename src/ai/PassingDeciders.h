// PassingDeciders.h: the deciders that weigh keeping the Rok against passing or shooting it, judge a
// threat to a goalie's goal and check who may take the Rok. Unless a line says otherwise, 0 goes ahead
// (pass or shoot) and 1 holds the Rok.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// 0 when the owner holds the Rok and its partner is well ahead; else 2 with energy to spare, 1 without.
void ShouldPassAhead(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Value bits 0-3 set: 0, and the owner is pulled toward the receiver it would cut off. Clear: 1 or 2
// by the pass search's column word, and the sound manager is told when a receiver was found.
void SeekPassReceiver(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsPartnerOpen(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The receiver is the event value; one that is not a field dromer is a plan error and holds (1).
void CanPassTo(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Draws one random number on every call: one pass in eight is turned round.
void ShouldPass(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 0-3 by the owner's free-Rok rating for its distance and the score.
void WhichFreeRokJob(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Draws a random number only when the goal is in reach and ahead.
void ShouldShoot(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsPartnerOutOfReach(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// For a goalie: 1 or 2 when the Rok reaches the goal soon (2 when the goalie is at its goal point), else 0.
void IsGoalThreatened(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 when the sender may take the Rok (the owner); 0 for a side-line or back plan or an owner held by a
// third model.
void IsSenderFreeForRok(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
