// ProcessPrimitives.h: the plan primitives that steer models through motion processes (pulls, a spin, a
// burst by rating, a seek's new target) or set their motion directly (friction, gravity, thrust, pitch,
// a push to the centre, breaking free), and the body-check, animation-rate and shot-meter switches.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// on 0: the owner takes no body checks; any other value: it takes them again.
void SetBodyChecks(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Friction in percent (above 25 also ends a boost); on the main camera the track position instead.
void SetFriction(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetGravity(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// A push up and toward the arena's centre line.
void PushTowardCentre(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// An input controller lets go of keys; a dromer loses its thrust, turn keys and boost.
void StopThrust(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The animation runs faster the more Damage the owner has left.
void SetAnimRateByDamage(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The model's pitch (rotation about x) becomes the given degrees.
void SetPitch(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Speed burst k when the owner's ratings give it one, of strength 1 + 80 / n.
void SpeedBurstByRating(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetShotMeterSwitch(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Spins the owner away from the model the value names, against the side it passes on.
void SpinAway(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Decider: 0 when the owner breaks free of its holder (the value), flung off; 1 when that is not its holder.
void BreakFreeFromHolder(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Decider: 1 when the model the value names passes the owner at some distance, 0 when it comes close.
void IsPassingClose(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The owner's seek turns to the model the value names when that is nearer than its target.
void RetargetSeek(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// A strong pull toward the owner's seek target.
void AttractToSeekTarget(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// A pull toward an opponent ahead (or the one an argument names), who is told of it.
void AttractToOpponent(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Two models drawn toward the owner for 150 frames.
void PullTwoToOwner(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The owner's running pull ends at its next frame.
void ClearAttractRange(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
