// ChanceDeciders.h: the deciders that give the computer dromers their character: random draws weighted
// by the team file's ratings, the shot meter or a parameter of the plan's WITH list.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// Each alternative equally likely.
void ChooseAtRandom(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Alternatives 1 to n - 1 as the head camera's shot meter fills.
void ChooseByShotMeter(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Any alternative at speed; only the first half of them while the owner is slow.
void ChooseBySpeed(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 when the Rok slips from the owner, by its Rok handling and its damage.
void DoesRokSlip(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 when the holder's side needs no more multiplier, 0 when the owner wants more.
void IsMultiplierEnough(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// A fighting move by the owner's fighting ratings, to the left or the right of the nearer opponent.
void ChooseFightMove(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ChooseOffWingJob(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// One of the tricks (bits 0-6) of the owner's half-pipe repertoire.
void ChooseHalfpipeTrick(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void UsesTurnstiles(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 0 when an opponent is nearer than the owner's aggression reach.
void ShouldAttackOpponent(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void AlwaysZero(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

// The WITH deciders: the WITH instruction's first word is the parameter; choice 1 is the first
// alternative after it. A rating index past the ratings, or an event value that names no model, is a
// plan error and writes no choice.
void ChooseByRating(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsRatingTen(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsWithinRange(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Without the mine no choice is written.
void IsNearMine(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Always 2 in a network match.
void IsTargetFree(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsTargetUp(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void HasNoBodyChecks(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
