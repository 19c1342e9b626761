// CameraPrimitives.h: the camera actions and decider of the plan primitive table. "The camera" is the
// firing interactor's owner, or the main camera (object 9) when an action runs outside a firing; an
// owner that is no camera is a plan error and the action does nothing.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// The main camera follows the object (an id below 6 also becomes the locally controlled dromer).
void TrackObject(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void TrackLocalDromer(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The camera follows the firing message's sender; while it follows the Rok, only the Rok's holder.
void TrackSender(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The camera watches the object; none for _STRAIGHTAHEAD_, an id above 8 or one that names no model.
void WatchObject(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The main camera watches the next entry of the active list (two counters that last the whole run).
void CycleWatchedA(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void CycleWatchedB(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The camera's offset and facing from a preset (0-4) or three integers.
void SetCameraOffset(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void MoveCameraOffset(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void TurnCamera(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Preset n = (x, y, z) tenths; a number outside 0-4 is refused.
void SetCameraPreset(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void OffsetFromPosition(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void AimCameraAt(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void LeadTrackedModel(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void AddBungeeLength(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetBungeeLength(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The camera tuning values, in tenths (the solar wind as a real, the scanning modes as a flag).
void SetTrackingHeight(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetMinHeight(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetLookHeight(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetSteadyCamFactor(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetScanningModes(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetSolarWindFactor(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The main camera's follow rings sized from the steady-cam factor and the frame rate, each 1..25.
void ApplySteadyCamFactor(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetCameraViewMode(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetShotCameraCaption(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// 1 when the head camera's flag is set, else 0; no choice without a head camera.
void HeadCameraFlagQuery(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);

// The ring lengths ApplySteadyCamFactor gives for a frame rate and factor: trunc(f x s x share), 1..25.
int SteadyCamRingLength(float framesPerSecond, float factor, float share);
// The watched-model cycles' counters, for the tests.
extern int WatchCycleA, WatchCycleB;
