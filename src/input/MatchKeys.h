// MatchKeys.h: the in-match keys' shared state.
#pragma once

#include <cstdint>

// Set while a running match is paused with the Pause key; only that key clears it.
extern std::int32_t KeyPauseFlag;
