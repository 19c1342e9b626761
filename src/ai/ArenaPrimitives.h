// ArenaPrimitives.h: the plan primitives of the arena's special objects: the multipliers and the Rok's
// multiplier state and side, the green and red randomizers with their charge, the ramps, and the
// deciders about them, the armories and the pickups.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// Actions.
// Side 7 raises the Rok's multiplier state by 2 (at most 4), side 8 lowers it by 2 (at least -4), side
// 0 clears it; _MESSAGE_DATA_ gives 8 for an odd value, 7 for an even one. A step within range is
// announced to the sound manager.
void ChargeMultiplier(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// -1 makes the Rok neutral; a dromer id charges it for that dromer's side, credited to its holder.
void SetRokSide(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Lights (on not 0) or puts out the firing randomizer: every material in the first colour of palette
// range 1, or back in its own colours.
void LightRandomizer(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The randomizer charge (0-8, kept by the red randomizer) moved by a 16-bit delta.
void AddRandomizerCharge(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The red randomizer, the firing model and another model change places; the one that comes out at the
// red randomizer's old place is kept out of body checks.
void SwapThroughRandomizer(Interactor* context, const Instruction* instruction, std::int16_t* choice,
                           int value);
// In a collision with a ramp, the other model takes on the ramp face under it.
void PutOnRamp(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

// Deciders.
// The nearest multiplier not spinning, 1-6 for 27-32; 0 when none.
void NearestMultiplier(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 0, 1, 2 for the Rok's multiplier 1, 2, 4 toward the owner's attacked goal; 3 while the Rok wears a
// team model.
void MultiplierAgainstGoal(Interactor* context, const Instruction* instruction, std::int16_t* choice,
                           int value);
// 0-4 for the multiplier 4, 2, 0, -2, -4 as the holder's side sees it.
void MultiplierForHolder(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 for a neutral Rok plus 2 for a team model.
void RokStatus(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 for a neutral Rok, else 0.
void IsRokNeutral(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 2 for a near pickup open to body checks; else 0 the mine near, 1 the swarf, either of them at random
// for both, 3 for neither.
void IsNearPickup(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The armory (1-based) with the fewest pickups near it, fewer than all of them; 0 when none has.
void SafestArmory(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// A green randomizer at random (1-8 for 72-79) while the randomizer charge is above 0; 0 otherwise.
void PickGreenRandomizer(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

// The randomizer charge the red randomizer (80) keeps, 0 without it.
float RandomizerCharge();
