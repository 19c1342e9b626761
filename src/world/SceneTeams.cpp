// SceneTeams.cpp: unloading teams and arenas, switching them between matches, and the team-name
// announcer waves in the sound folder.
#include <cstdio>
#include <memory>

#include "ai/Plan.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "platform/win32.h"
#include "world/Model.h"
#include "world/ObjectIds.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

constexpr int kDrome = 10;  // registered, never stepped: it has no plans to start

// The two-letter announcer codes of catalogue teams 0-13; later teams have none.
constexpr const char* kAnnouncerCodes[] = {"CH", "HT", "JA", "VG", "LD", "LA", "MC",
                                           "MN", "NM", "NY", "SE", "TO", "TR", "WS"};
constexpr int kAnnouncerCodeCount = static_cast<int>(sizeof kAnnouncerCodes / sizeof kAnnouncerCodes[0]);

// Gives an unloaded object's id back to its keyword. Objects leave in the reverse order of their
// making, so the next load hands out the same ids again.
void HandBackId(Sceneman& scene, int id) {
  for (int k = 0; k < Sceneman::kKeywordIds; ++k) {
    if (id < FirstObjectID[k] || id > LastObjectID[k]) continue;
    if (scene.aNextFreeId[k] > FirstObjectID[k]) --scene.aNextFreeId[k];
    return;
  }
}

}  // namespace

bool Sceneman::UnloadTeam(std::unique_ptr<CTeam> team) {
  if (!team) return false;
  for (CModel*& live : team->apLive) {
    if (!live) continue;
    const int id = live->nObjectId;
    HandBackId(*this, id);
    if (GetModel(id) == live) {
      DiscardModel(id);
    } else {
      // Not in the table (a later definition took its slot): only this record still holds it.
      for (CModel*& c : apHumanDromers)
        if (c == live) c = nullptr;
      delete live;
    }
    live = nullptr;
  }
  team->Release();
  return true;
}

bool Sceneman::UnloadHomeTeam() {
  nHomeIndex = -1;
  return UnloadTeam(std::move(pHomeTeam));
}

bool Sceneman::UnloadAwayTeam() {
  nAwayIndex = -1;
  return UnloadTeam(std::move(pAwayTeam));
}

bool Sceneman::SetTeams(int home, int away) {
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  PrepareAnnouncerWaves(home, away);
  const int wanted[2] = {home, away};
  for (int side = 0; side < 2; ++side) {
    std::int16_t& current = side ? nAwayIndex : nHomeIndex;
    if (wanted[side] == current && !bReloadTeams) continue;
    if (side) UnloadAwayTeam();
    else UnloadHomeTeam();
    current = static_cast<std::int16_t>(wanted[side]);
    const CTeam* entry = pTeamCatalog ? pTeamCatalog->GetTeam(wanted[side]) : nullptr;
    const bool loaded = entry && (side ? LoadAwayTeam(entry->FileName) : LoadHomeTeam(entry->FileName));
    if (!loaded) {
      ReportError(&GameApp, "Error initializing home team\n");  // the same text for the away side
      return false;
    }
    const CTeam* team = side ? pAwayTeam.get() : pHomeTeam.get();
    for (int i : {0, 1, 2, 5, 6, 7, 8})
      if (team->apLive[i]) team->apLive[i]->CompilePlans();
  }
  // The dromers played from this machine were the unloaded ones: the new striker takes over, as at
  // match set-up.
  for (CModel*& human : apHumanDromers)
    if (!human) human = GetModel(0);
  bReloadTeams = 0;
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return true;
}

void Sceneman::UnloadEnvironment() {
  nArenaIndex = -1;
  if (!pArenaList) return;
  for (int n = pArenaList->nCount - 1; n >= 0; --n) {
    const int id = pArenaList->anIds[n];
    if (!GetModel(id)) continue;  // a definition without a slot built nothing
    HandBackId(*this, id);
    DiscardModel(id);
  }
  pArenaList.reset();  // with its id list and the kept Rok definition
}

bool Sceneman::SetEnvironment(int index) {
  if (index == nArenaIndex) return true;
  const CTeam* entry = pTeamCatalog ? pTeamCatalog->GetTeam(index) : nullptr;
  if (!entry || !LoadEnvFile(entry->szEnvironment)) return false;
  nArenaIndex = static_cast<std::int16_t>(index);
  for (int n = 0; n < pArenaList->nCount; ++n) {
    const int id = pArenaList->anIds[n];
    CModel* model = id == kDrome ? nullptr : GetModel(id);
    if (!model) continue;
    model->CompilePlans();
    model->ChooseStartPlan();
  }
  return true;
}

bool Sceneman::PrepareAnnouncerWaves(int home, int away) {
  const char* sounds = GameApp.SoundsFolder;
  // Three waves a team, for the teams that have a code.
  char names[6][16];
  CRefString paths[6];
  int count = 0;
  for (int team : {home, away}) {
    if (team < 0 || team >= kAnnouncerCodeCount) continue;
    for (int n : {2, 4, 6}) {
      std::snprintf(names[count], sizeof names[count], "satun%s%d.wav", kAnnouncerCodes[team], n);
      paths[count].Format("%s\\%s", sounds, names[count]);
      ++count;
    }
  }
  bool found[6] = {};
  bool all = true;
  for (int i = 0; i < count; ++i) all = all && GetFileAttributesA(paths[i]) != INVALID_FILE_ATTRIBUTES;
  if (all) return true;

  // Waves of other teams go; the wanted ones already there stay.
  CRefString pattern;
  pattern.Format("%s\\satun*.wav", sounds);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      bool wanted = false;
      for (int i = 0; i < count; ++i)
        if (SameTextIgnoringCase(data.cFileName, names[i])) wanted = found[i] = true;
      if (wanted) continue;
      CRefString stale;
      stale.Format("%s\\%s", sounds, data.cFileName);
      DeleteFileA(stale);
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  for (int i = 0; i < count; ++i)
    if (!found[i]) GameApp.CopyDataFile(paths[i]);
  return true;
}
