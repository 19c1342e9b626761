// MotionPrimitives.h: the plan primitives that move or place their owner directly, start or stop a
// speed burst, charge or check an opponent, and set the dromer words other deciders read.
#pragma once

#include <cstdint>

class CModel;
class Interactor;
struct Instruction;

// To an arena reference point (one argument, or the event value), or to x, y on the bowl, or x, y, z;
// at rest, on the bowl's normal there.
void Teleport(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// A velocity from a camera offset preset or from x, y, z; the facing follows it.
void Launch(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Off to one side at random, at a random speed.
void HopSideways(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// A model (collision firing) or the owner (message firing) put ahead of a reference model.
void PlaceAhead(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Starts a speed burst of the given strength; strength 0 stops a running one.
void SpeedBurst(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The burst both speed-burst primitives start on a dromer: strength 1 + 80 / divisor with reserve
// above 0.3 (1 for a divisor of 0), else 1; the boost, a push and low friction for the start.
void StartSpeedBurst(CModel* owner, float divisor);
// Charges the first opposing field dromer close ahead and heading the same way.
void ChargeOpponent(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Decider: 0 or 1 for the opposing field dromer worth checking (and keeps station on it), 2 none.
void CheckTargetQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The owner's last hitter: another dromer's id, or -1.
void SetLastHitter(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The plan-set word of the owner, or of the model a second argument names.
void SetPlanWord(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
