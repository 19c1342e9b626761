// Controls.cpp: the controls files.
#include "input/Controls.h"

#include "input/JoystickManager.h"

// The controls-file reader comes with the controllers; the keyboard's default bindings stand until then,
// and the sticks are chosen as reading the keyboard default file chooses them.
int LoadPreferredControls(HWND hwnd, const char* prefsName) {
  ChooseJoystickPlayers(0);
  return 1;
}
