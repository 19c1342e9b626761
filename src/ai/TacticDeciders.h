// TacticDeciders.h: the deciders that choose a plan's alternative by the match situation: whom to mark
// or chase, whether a lane is covered, who takes a pass, and the local player's pass hint.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// The pass hint's two stamps (world clock, ms), shared by every plan: the hint's start and its last call.
extern std::uint32_t PassHintStart;
extern std::uint32_t PassHintLast;

// The half-angle (radians) of the cone a pass between objects i and j may leave in: 60 degrees at 250
// units, widening as they close (120 degrees at 0).
float AngleByDistance(int i, int j);

void PassLaneCoveredQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void RokChaserQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void MarkTargetQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void LocalPassHintQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void LocalHoldsRokQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Writes no choice.
void NoChoice(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void TrailingInLaneQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void NearestOpponentQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Also turns the owner (a held object) to face its motion. 4 as well while nobody holds it.
void HolderThreatQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void OpponentCloseQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void OpponentInFrontQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void RokNearerGoalPointQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void PassTargetQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
