// MatchKeys.h: the keys of a running match that are not bound keys: game keys and match keys.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// Set while a running match is paused with the Pause key; only that key clears it.
extern std::int32_t KeyPauseFlag;

// A match is being played and is not paused.
bool MatchRunning();

// The first handler of a press in a running match (the whole virtual-key code); 1 when it took the key.
int HandleGameKey(int key);
// Presses that neither the game keys nor the keyboard controller took; in a paused match only Q, Esc
// and Pause arrive here.
void HandleMatchKey(HWND hwnd, int key);
