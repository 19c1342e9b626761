// Coach.h: the team coach's per-frame entry points, run by the coach process on the coach objects.
#pragma once

class CModel;

// One run of the team coach (on coach object 92).
void RunTeamCoach();
// The step of a coach process on any other owner: nothing.
void CoachIdle(CModel* owner);
