// SoundAnimPrimitives.h: the sound and animation actions and the sound decider of the plan primitive
// table. Each acts for the owner of the firing interactor and does nothing without one.
#pragma once

#include <cstdint>

class Behavior;
class Interactor;
struct Instruction;

// Sound number n with both level words cleared.
void PlaySoundNumber(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The next sound of a group (default the event value); the IfOn form is skipped while sound is off.
void PlaySoundGroup(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void PlaySoundGroupIfOn(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void PlaySoundIfOn(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Sound n at a level falling 30 a unit of the owner's distance from the local dromer; nothing from
// 266.67 units on.
void PlaySoundAt(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 2 while sound 15 is silent; else 0 when sound `value` loops (group 666), 1 when it does not.
void SoundStateQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

// An assembly (default the event value) on the owner, a hurt field dromer limping; with a play value
// and mode also into the target behaviour's animation record.
void PlayAnimation(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void RestartBehaviorAnimation(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// A part animation at once, or into the target behaviour's record when the firing switches behaviour.
void SetPartAnimation(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetAnimationState(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetAnimationSpeed(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ScaleAnimationSpeed(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The message the owner's controller posts when its assembly runs out: (owner, k, 0), (id, k, 0) or
// (id, k, value) for one, two or three arguments.
void SetAnimationEndMessage(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

// The behaviour the firing switches to, or the owner's current one without a switch; none when the
// switch names no behaviour of the plan.
Behavior* TargetBehavior(const Interactor* context);
