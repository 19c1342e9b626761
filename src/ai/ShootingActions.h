// ShootingActions.h: the actions that put the Rok and the dromers into flight: the shot at the goal, the
// throw straight ahead, the pass, a leap to intercept, a rebound, and the shot input a dromer sends itself.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// The shot input: power in bits 16-23 (negative: a computer shot), the horizontal aim in hundredths in
// bits 8-15 and the vertical one in bits 0-7, each a signed byte.
constexpr std::uint32_t kComputerShot = 0xFFFF0000u;
std::uint32_t PackShotInput(int power, int aimX, int aimY);

// A locally controlled owner sends itself message 0 with its shot input.
void SendShotInput(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// A dromer target is knocked up and scaled by argument 1; the held Rok flies at its holder's goal.
void ShootAtGoal(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The locally held Rok thrown along its holder's facing, a little upward.
void ThrowForward(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The owner sent toward a field dromer: argument 1, or the event value without one.
void PassToReceiver(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The owner leaps to meet the target where it will be; a goalie misjudges it a little.
void LeapToward(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ReboundDown(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
