// DamagePrimitives.h: the plan primitives that hurt and heal dromers, credit knock-downs, change
// ratings and speeds for a while, set immunity, fit a collision radius to a rating and count the
// statistics events.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// Actions.
void ApplyDamage(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void CreditKnock(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetKnocker(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetCreditedId(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void AdjustRating(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetImmunity(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ScaleOpponentSpeed(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ScaleOwnSpeed(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetColObjRadiusByRating(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void AddStatEvent(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void StampStatOnce(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void StampStat(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Deciders.
// What knocked the owner: 8/3 the Rok, 5/1 or 9 a turnstile, 6/4 or 3 a laser hurdle, 7/2 the mine,
// 0/9 anything else (up / at or below 0).
void WhoKnockedOwner(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void HasImmunity(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

namespace damage {

// The raw speed ratings of dromers 0-3 saved by a speed change, to be put back by its end; -1.0
// where nothing was saved. A snapshot is taken at the next call while bTake is set.
struct SpeedSnapshot {
  float afSpeed[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  bool bTake = true;
};
extern SpeedSnapshot OpponentSpeeds;  // ScaleOpponentSpeed's
extern SpeedSnapshot OwnSpeeds;       // ScaleOwnSpeed's
// Both back to their start: nothing saved, the next call takes a snapshot.
void ResetSpeedSnapshots();

}  // namespace damage
