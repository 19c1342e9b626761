// RokPrimitives.h: the plan primitives that hand the Rok and the mine to a dromer and take them away,
// decide a steal, drop what a dromer carries, set off the explosions' particle effects and split a
// dromer into its two body parts.
#pragma once

#include <cstdint>

class CModel;
class Interactor;
struct Instruction;

// Actions.
void AttachToColObj(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void DetachFromHolder(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void DropHeldObjects(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ReleaseRok(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void RestoreHeldLook(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void FountainAtSender(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void FountainBackFromSender(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void FountainAlongSender(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void BurstAtSender(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SmallFountainAtOwner(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void FountainAtOwner(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SplitDromer(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

// Deciders.
// 0 steals, 1 does not. A choice already 0 or more is kept; the interpreter hands every decider -1,
// so in a plan the answer is always worked out.
void CanStealRok(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 0 when the Rok's holder is on the owner's side, 1 when on the other side or nobody holds it.
void RokFreeOrOpponentQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 for an away (odd) owner, 0 for a home one.
void IsAwaySide(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

// The two body-part models of field dromer 0-3, or -1 for any other id.
int BodyPartOf(int dromer, int part);
// A body part set loose from the dromer: at its motion position, turned as it is, moving with its
// velocity (x 1.2 for the first part; never downwards), told message 8 (first) or 2 (second).
void PlacePartAtDromer(CModel* dromer, CModel* part, bool first);
// A body part stood 6 units to the dromer's right (first) or left, turned and moving as it is, told
// message 22.
void PlacePartBeside(CModel* dromer, CModel* part, bool first);
