// Controls.h: the controls files and the preferences file that names the one in use.
#pragma once

#include "platform/win32.h"

// Reads the name of the controls file from the preferences file in the data root (falling back to
// the default keyboard controls) and reads that file. Returns 1.
int LoadPreferredControls(HWND hwnd, const char* prefsName);
