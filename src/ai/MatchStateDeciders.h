// MatchStateDeciders.h: the deciders that choose by the state of the match (scores, teams down or
// knocked out, the sides' catalogue teams, the field dromers on their spots), by the owner's place in
// the arena, and by fields of the event value, so that a message can carry the alternative to run.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// 1 when a field dromer is far from its face-off spot and either up or replaceable from the bench;
// else 2 when a team is down, else 0.
void AreFieldDromersOnSpots(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 for team A (home), plus 2 for team B.
void WhichTeamKnockedOut(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void WhichTeamDown(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsOwnTeamDown(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 for red (team A knocked out, or red at least level), 0 for blue.
void WhichSideWins(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 while the scores differ by less than 10.
void IsScoreClose(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// By the side of model B of a collision firing, or of the event value: that side's catalogue index,
// and 1 when it trails by 5 or more (else 2). A collision object without a model chooses nothing.
void WhichCatalogueTeam(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsSideTrailingBy5(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 0 while the sequence counter is open.
void IsSequenceOpen(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// (2 when y <= 0) + (1 when x <= 0).
void WhichQuadrant(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 2 below the floor, 1 while facing up a slope, else 0; for 2 and 0 an owner holding the Rok also
// gains 50 energy.
void IsOwnerClimbing(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The event value's low 16 bits; bits 0-3, 4-7, 16-19; and 2 x bits 4-7 + bits 0-3.
void ChooseByValue(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ChooseByValueBits0(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ChooseByValueBits4(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ChooseByValueBits16(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ChooseByValuePair(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
