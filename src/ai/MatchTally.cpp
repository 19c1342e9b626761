// MatchTally.cpp: the installed match tally.
#include "ai/MatchTally.h"

MatchTally* pMatchTally = nullptr;
