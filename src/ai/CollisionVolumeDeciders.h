// CollisionVolumeDeciders.h: the deciders that look closer at the two models of a collision firing,
// with boxes and cylinders in model A's frame swept along both models' moves of the frame.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// 2 for no hit or a flying B; else 1 for a fast B, 0 for a slow one.
void HitKind(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 0 when B's body meets A's bounds, else 1.
void IsBodyContact(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 0 when B's bubble meets A's slab, else 1.
void IsSlabContact(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// A is a goal: 0 for a post or the crossbar, else 2 through the mouth, else 1.
void GoalFrameContact(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 0 when B's cylinder meets A's (radius 0.5, or 1.0 for the wide test), else 1. In a message firing A
// is the owner and B the model the value names.
void IsCylinderContact(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void IsWideCylinderContact(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 when collision object 27 meets goal 7's (20), else 2 when it meets goal 8's (24), else 0.
void WhichGoalColObjHit(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 when B moves at 1 or more a frame, else 0.
void IsModelBMoving(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 when B flies or moves slower than 10 a second, else 0.
void IsModelBSlow(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 0 once both collision objects exist.
void CheckColObjs(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
