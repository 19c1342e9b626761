// teams_fuzz.cpp: the team catalogue and the team line over arbitrary text: the input read as teams.cat
// (with the shipped team files beside it, for it to name), as a file holding a team line, and as a team
// file that is loaded, unloaded and loaded again. What each made is checked as the match relies on it.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "fuzz_support.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

constexpr const char* kCatalogue = "teams.cat";
constexpr const char* kTeamFile = "Input.HTM";

// Every text field holds at most 31 characters and its zero; the name has its blanks.
void CheckTeamTexts(const CTeam& team) {
  for (const char* text : {team.szName, team.szEnvironment, team.szDromeExterior, team.szLogo, team.szSelectLogo,
                           team.szSelectText, team.szSelectTitle, team.szSelectAnim})
    fuzz::Check(std::memchr(text, 0, CTeam::kTextChars) != nullptr, "a team text without its end");
  fuzz::Check(team.szName[0] != '\0', "a team without a name");
  fuzz::Check(!std::strchr(team.szName, '_'), "an underscore left in a team name");
}

// The slots, counts and next ids of a scene.
struct Counts {
  std::set<int> slots;
  int active = 0, registered = 0;
  std::uint8_t next[Sceneman::kKeywordIds] = {};
  bool operator==(const Counts& o) const {
    return slots == o.slots && active == o.active && registered == o.registered &&
           std::memcmp(next, o.next, sizeof next) == 0;
  }
};

Counts CountsOf(const Sceneman& scene) {
  Counts c;
  for (int id = 0; id < Sceneman::kObjectSlots; ++id)
    if (scene.GetModel(id)) c.slots.insert(id);
  c.active = scene.nActive;
  c.registered = scene.nRegistered;
  std::memcpy(c.next, scene.aNextFreeId, sizeof c.next);
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("teams_fuzz", ".cat");
  GameApp.DataRoot = fuzz::FolderWithSlash().c_str();
  for (const char* shipped : {"Tarnwick.HTM", "Velmora.HTM"})
    std::filesystem::copy_file(std::filesystem::path(ZENTRIK_DATA_DIR) / shipped, fuzz::Folder() / shipped,
                               std::filesystem::copy_options::overwrite_existing);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::NewInput();

  // The catalogue.
  fuzz::WriteFile(kCatalogue, data, size);
  {
    CTeamCatalog catalogue;
    fuzz::Check(catalogue.GetCount() <= CTeamCatalog::kMaxTeams, "catalogue overrun");
    fuzz::Check(catalogue.GetCount() > 0 || fuzz::FatalReports() > 0, "an empty catalogue without its report");
    for (int i = 0; i < catalogue.GetCount(); ++i) {
      const CTeam* team = catalogue.GetTeam(i);
      CheckTeamTexts(*team);
      fuzz::Check(team->FileName.GetLength() > 0 && team->FileName.GetLength() <= CTeamCatalog::kMaxFileName,
                  "a team file name empty or too long");
      fuzz::Check(catalogue.FindTeam(team->szName) <= i, "a team not found by its name");
    }
  }

  // The team line.
  fuzz::NewInput();
  fuzz::WriteFile(kTeamFile, data, size);
  {
    CBufFile file;
    fuzz::Check(file.Open(GameApp.DataRoot + kTeamFile, 1), "open");
    if (std::unique_ptr<CTeam> team = ParseTeamDef(file)) CheckTeamTexts(*team);
  }

  // The team file as either side, unloaded and loaded again: the same ids, and nothing left behind.
  fuzz::NewInput();
  auto scene = std::make_unique<Sceneman>();
  pSceneman = scene.get();
  scene->SetTimingDefaults();
  scene->ResetNextFreeIds();
  const Counts empty = CountsOf(*scene);
  for (int side = 0; side < 2; ++side) {
    const int fatal = fuzz::FatalReports();
    const bool loaded = side ? scene->LoadAwayTeam(kTeamFile) : scene->LoadHomeTeam(kTeamFile);
    if (!loaded || fuzz::FatalReports() != fatal) break;  // the program would have ended
    const Counts first = CountsOf(*scene);
    // A tenth block of another kind than Rok takes an id of its keyword that nothing built gives back.
    const CTeam* loadedTeam = side ? scene->pAwayTeam.get() : scene->pHomeTeam.get();
    const bool rokLast = loadedTeam->apDefs[9] && loadedTeam->apDefs[9]->nKeywordIndex == kwRok;
    fuzz::Check(side ? scene->UnloadAwayTeam() : scene->UnloadHomeTeam(), "a loaded team not unloaded");
    if (side == 0 && rokLast) fuzz::Check(CountsOf(*scene) == empty, "an unloaded team left something behind");
    fuzz::Check(side ? scene->LoadAwayTeam(kTeamFile) : scene->LoadHomeTeam(kTeamFile), "a team not loaded again");
    if (rokLast) fuzz::Check(CountsOf(*scene) == first, "a reloaded team took other ids");
    const CTeam* team = side ? scene->pAwayTeam.get() : scene->pHomeTeam.get();
    CheckTeamTexts(*team);
    for (const CModel* live : team->apLive)
      fuzz::Check(!live || scene->GetModel(live->nObjectId) == live, "a live model not in the table");
  }
  scene->UnloadHomeTeam();
  scene->UnloadAwayTeam();
  scene.reset();
  pSceneman = nullptr;
  return 0;
}
