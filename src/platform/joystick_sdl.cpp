// joystick_sdl.cpp: SDL's joysticks and game controllers at the joystick ids. A stick takes the
// lowest free id when it is plugged in and frees it when unplugged, so a stick plugged in again
// usually comes back at its old id and the capture there goes on.
#include "platform/joystick_sdl.h"

namespace platform::detail {

namespace {

struct Stick {
  SDL_JoystickID instance = -1;  // -1: the id is free
  SDL_Joystick* joystick = nullptr;
  SDL_GameController* controller = nullptr;  // known to SDL's controller database
};

bool open = false;
Stick sticks[kJoystickCount];

// SDL's -32768..32767 to 0..65535.
int Axis(Sint16 v) { return static_cast<int>(v) + 32768; }

void Add(int deviceIndex) {
  SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (instance < 0) return;
  for (const Stick& s : sticks)
    if (s.instance == instance) return;  // taken at start already
  for (Stick& s : sticks) {
    if (s.instance >= 0) continue;
    if (SDL_IsGameController(deviceIndex)) {
      s.controller = SDL_GameControllerOpen(deviceIndex);
      s.joystick = s.controller ? SDL_GameControllerGetJoystick(s.controller) : nullptr;
    }
    if (!s.joystick) s.joystick = SDL_JoystickOpen(deviceIndex);
    if (s.joystick) s.instance = instance;
    return;
  }
}

void Remove(SDL_JoystickID instance) {
  for (Stick& s : sticks) {
    if (s.instance != instance) continue;
    if (s.controller)
      SDL_GameControllerClose(s.controller);
    else
      SDL_JoystickClose(s.joystick);
    s = Stick{};
  }
}

}  // namespace

bool SdlJoysticksOpen() {
  // The game reads its sticks while another window has the focus too (and under a test display).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  open = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Add(i);
  return true;
}

bool SdlJoysticksEvent(const SDL_Event& e) {
  if (!open) return false;
  if (e.type == SDL_JOYDEVICEADDED) {
    Add(e.jdevice.which);
    return true;
  }
  if (e.type == SDL_JOYDEVICEREMOVED) {
    Remove(e.jdevice.which);
    return true;
  }
  return false;
}

bool SdlJoystickRead(int id, JoystickReading* out) {
  if (!open || id < 0 || id >= kJoystickCount) return false;
  Stick& s = sticks[id];
  if (s.instance < 0 || !SDL_JoystickGetAttached(s.joystick)) return false;
  out->buttons = 0;
  if (s.controller) {
    // Buttons 1 to 4 are the face buttons; the shoulders, back and start follow.
    static constexpr SDL_GameControllerButton kOrder[] = {
        SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK};
    out->x = Axis(SDL_GameControllerGetAxis(s.controller, SDL_CONTROLLER_AXIS_LEFTX));
    out->y = Axis(SDL_GameControllerGetAxis(s.controller, SDL_CONTROLLER_AXIS_LEFTY));
    for (int b = 0; b < static_cast<int>(sizeof kOrder / sizeof kOrder[0]); ++b)
      if (SDL_GameControllerGetButton(s.controller, kOrder[b])) out->buttons |= DWORD{1} << b;
    out->buttonCount = static_cast<int>(sizeof kOrder / sizeof kOrder[0]);
    const char* name = SDL_GameControllerName(s.controller);
    out->name = name ? name : "Game controller";
  } else {
    out->x = SDL_JoystickNumAxes(s.joystick) > 0 ? Axis(SDL_JoystickGetAxis(s.joystick, 0)) : 32767;
    out->y = SDL_JoystickNumAxes(s.joystick) > 1 ? Axis(SDL_JoystickGetAxis(s.joystick, 1)) : 32767;
    int count = SDL_JoystickNumButtons(s.joystick);
    if (count > 32) count = 32;
    for (int b = 0; b < count; ++b)
      if (SDL_JoystickGetButton(s.joystick, b)) out->buttons |= DWORD{1} << b;
    out->buttonCount = count;
    const char* name = SDL_JoystickName(s.joystick);
    out->name = name ? name : "Joystick";
  }
  return true;
}

void SdlJoysticksClose() {
  if (!open) return;
  for (Stick& s : sticks)
    if (s.instance >= 0) Remove(s.instance);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  open = false;
}

}  // namespace platform::detail
