// joystick_sdl.h: SDL's joysticks and game controllers at the joystick ids, for the sdl host.
#pragma once

#include <SDL.h>

#include "platform/backend.h"

namespace platform::detail {

// Opens SDL's game-controller service and takes every stick plugged in now; false when SDL has none
// (then no id answers from SDL).
bool SdlJoysticksOpen();
// Plug and unplug events; false for every other event.
bool SdlJoysticksEvent(const SDL_Event& e);
// False when no SDL stick is at the id.
bool SdlJoystickRead(int id, JoystickReading* out);
void SdlJoysticksClose();

}  // namespace platform::detail
