// Coach.cpp: the team coach. Its situation tests and dromer rules are not built yet: a run does nothing.
#include "ai/Coach.h"

void RunTeamCoach() {}

void CoachIdle(CModel*) {}
