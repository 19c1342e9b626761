// PossessionDeciders.h: the deciders that tell a plan who has the Rok and how the owner stands toward
// it: holder, side, possession changes, the nearest dromer and whether the owner can reach it.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

void WhoHoldsRok(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Writes no choice while a holder has none of the named roles (a goalie, or a goalie owner's defender).
void WhoHoldsRokByRole(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsRokWithLocalDromer(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void WhichSideHoldsRok(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsRokAttached(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// In a collision firing an unmapped second collision object is a plan error and no choice.
void DoesOwnerHoldRok(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsRokHeldBy(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsOwnerHeldBy(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsRokClaimed(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsHolderAttackingOwner(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void DidPossessionChange(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsOwnerCarrying(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsPartnerNearerRok(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void OwnerRokSituation(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void WhoIsNearestRok(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// A WITH decider: choice 1 (reachable) or 2.
void CanReachRok(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsRokInAttackHalf(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
