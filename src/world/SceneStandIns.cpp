// SceneStandIns.cpp: operations declared for the team, roster, gauntlet and save code that is being
// written; each moves to its own file as it is built.
#include "world/Sceneman.h"


void Sceneman::GauntletMatchResult() {}
bool Sceneman::TestEndFlag1() { return false; }
bool Sceneman::TestEndFlag3() { return false; }
bool Sceneman::SaveGame(int, const char*) { return false; }
bool Sceneman::LoadGame(int) { return false; }

bool ReadSaveDescription(int, char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
  return false;
}
std::int16_t GetHomeTeamIndex() { return pSceneman ? pSceneman->nHomeIndex : 0; }
