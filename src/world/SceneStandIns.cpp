// SceneStandIns.cpp: operations declared for the team, roster, gauntlet and save code that is being
// written; each moves to its own file as it is built.
#include "world/Sceneman.h"

bool Sceneman::UnloadHomeTeam() { return false; }
bool Sceneman::UnloadAwayTeam() { return false; }
bool Sceneman::SetTeams(int, int) { return false; }
void Sceneman::UnloadEnvironment() {}
bool Sceneman::SetEnvironment(int) { return false; }
bool Sceneman::PrepareAnnouncerWaves(int, int) { return false; }
CObjectDef* Sceneman::GetArenaRokDef() const { return nullptr; }

bool Sceneman::SubstitutePlayer(int, int) { return false; }
bool Sceneman::CanSendIn(int, int) const { return false; }
void Sceneman::StoreOnIcePlayers() {}

const std::int32_t* GetBenchPair(const CTeam*) { return nullptr; }

