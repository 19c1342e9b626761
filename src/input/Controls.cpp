// Controls.cpp: the controls files.
#include "input/Controls.h"

// The controls-file reader comes with the controllers; the keyboard's default bindings stand until then.
int LoadPreferredControls(HWND hwnd, const char* prefsName) { return 1; }
