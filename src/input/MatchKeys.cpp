// MatchKeys.cpp: the in-match keys.
#include "input/MatchKeys.h"

std::int32_t KeyPauseFlag = 0;
