// CameraPathPrimitives.h: the main camera's trajectory, the info bar's and the score's texts, a plan's
// local real, the top-speed tuning, the period's early end, two clears and the empty primitives.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// The wave path on the owner's camera track; with x, y, z also the main camera's position. Nothing
// when on is 0, or when the behaviour's first child is no camera track (a plan error).
void SetCameraWave(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The main camera's track: (wave, inset) the wave or the inset ellipse; any other count the rail.
void SetCameraPath(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The owner camera watches no second model.
void ClearWatchedModel2(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The owner's current behaviour loses its animation and base animation.
void ClearBehaviorAnimations(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void SetMaxSpeedTuning(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The goal of a side (blue when the argument is not 0), counted once on its score and its text.
void ShowScoreText(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The running period ends at the clock's next step.
void SetEndFlag7(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Local real index := the argument's bits, unconverted; an index past the plan's reals is refused.
void SetLocalReal(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Info-bar text n with its own value as kind; a number outside the list shows nothing.
void ShowInfoText(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// Info-bar text n after a model's name, or after the owner's team's name; kind 1 home, 2 away.
void ShowNamedText(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
void ShowTeamText(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
