// Coach.h: the team coach, run once a frame by the coach process on coach object 92. It judges the
// match's situations, then nudges the computer-controlled dromers with messages; their plans act.
#pragma once

class CModel;
class CTeam;

constexpr int kCoachSituations = 13;

// The situation tests, in their fixed order: each gives 0 or 1.
using CoachSituation = int (*)();
extern const CoachSituation CoachSituationTable[kCoachSituations];
// The latest result of each test; all 0 until the first run. Entry 0 (the Rok holder's side should go
// for a multiplier) is read by a plan decider too.
extern int CoachSituationResults[kCoachSituations];

// One run of the team coach (on coach object 92): the situations, the dromer rules, the substitutions.
void RunTeamCoach();
// The dromer rules for one dromer (none: nothing).
void CoachDromer(CModel* dromer);
// The id of the multiplier nearest the dromer that is not spinning, or 102 when there is none.
int CoachNearestMultiplier(CModel* dromer);
// Whether the coach may substitute in the dromer's slot: neither it nor its partner is played by a person.
bool CoachMaySubstitute(int id);
// A roster player's stored Damage with what it has recovered on the bench since it left the ice (a
// bench time of 0: never benched, nothing added).
double EffectiveDamage(const CTeam& team, int r);
// The roster index (0-3) of the bench player to bring in for the dromer, or -1.
int CoachChooseSubstitute(CModel* dromer);
// Sends one rested regular of the side (0 home, 1 away) back onto the ice.
void CoachCheckSubIn(int side);
// The step of a coach process on any other owner: nothing.
void CoachIdle(CModel* owner);
