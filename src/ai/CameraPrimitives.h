// CameraPrimitives.h: the camera actions of the plan primitive table.
#pragma once

#include <cstdint>

class Interactor;
struct Instruction;

// The main camera follows the object (an id below 6 also becomes the locally controlled dromer).
void TrackObject(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
// The camera watches the object; none for _STRAIGHTAHEAD_, an id above 8 or one that names no model.
void WatchObject(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value);
