// MessagePrimitives.h: the plan primitives that send messages, name and arm interactors, choose who the
// local player and an input controller steer, replay keys, start palette effects, take the match state
// a peer sends, and answer questions about the result, the developer switches and a random pick.
#pragma once

#include <cstdint>

class Behavior;
class CModel;
class Interactor;
struct Instruction;

// Parameter functions.
// The interactor being set up goes into the plan's local interactor table at the word's index; an index
// past the table is a plan error and nothing is written.
void NameLocalInteractor(CModel* owner, const Instruction* instruction, Behavior* behavior, Interactor* context);
// (flag): this interactor's armed flag; (local interactor, flag): that one's, when the plan has it.
void SetInteractorArmed(CModel* owner, const Instruction* instruction, Behavior* behavior, Interactor* context);

// Actions.
// (target, kind[, value]): posted to the target model, or broadcast to all but the owner for _BROADCAST_.
void PostMessageTo(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// As PostMessageTo, but the target handles the message at once; nested at most kMaxMessageNesting deep.
void SendMessageNow(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
constexpr int kMaxMessageNesting = 8;
// (kind[, value]): posted to the main camera.
void MessageMainCamera(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// ([id]): the dromer the local player steers.
void SetLocalDromer(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// ([id]): the model an input-controller owner drives: the sender's, or that of the id.
void SetControllerTarget(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// (controller id, key slot): the held key acts again on that keyboard controller.
void RepeatHeldKey(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// (kind, range, colour, milliseconds): a palette effect on the owner's agenda.
void StartPaletteAnimation(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The packed values a peer's Rok sends, taken on the remote copy only.
void ApplyNetStatistics(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ApplyNetClock(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ApplyNetDamage(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void NoAction(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

// Deciders.
// 0 while no winner is known; else 1 when the owner's side is not the winning side.
void LostMatchQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// One of the first alternatives at random, then the last one for kRandomPickMs.
void RandomAlternative(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
constexpr std::uint32_t kRandomPickMs = 15000;
void ImpactViewOffQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ScanningOffQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SpeedBoostQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

// State shared by every plan for the whole run.
extern std::uint32_t RandomPickStamp;   // world clock of the last random pick; 0 at start
extern int NetClockDisagreements;       // clock messages in a row that disagree with the local clock
