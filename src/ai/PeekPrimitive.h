// PeekPrimitive.h: the plan primitive that opens the developer's animation peek dialog.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// Pauses the match, runs the animation peek over the main window and lets the match go on when it closes.
void OpenAnimationPeek(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
