// config_fuzz.cpp: the configuration readers over arbitrary text, through the scene manager's own entry
// points: the input read as game.cfg (with the shipped arena and team files beside it, for it to name), as
// an object file like common.cfg, block by block as an arena file holds them, as the home and the away team
// file, and as the team catalogue. Each read runs on a fresh scene manager, and what it made is checked as
// the match relies on it.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "fuzz_support.h"
#include "world/Config.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

constexpr const char* kInput = "game.cfg";  // the one name ReadConfigFile reads as the match configuration

bool Terminated(const char* text, std::size_t size) { return std::memchr(text, 0, size) != nullptr; }

// What every model constructor and the collision set-up take from a definition.
void CheckDefinition(const CObjectDef& def) {
  fuzz::Check(def.pName && def.pModelFile, "a definition without its name or model file");
  for (const char* text : {def.pName, def.pModelFile, def.pMaterialList})
    fuzz::Check(!text || std::strlen(text) < kTokenSize, "a name longer than a token");
  fuzz::Check(!std::strchr(def.pName, '_'), "an underscore left in a name");
  fuzz::Check(def.nKeywordIndex >= 0 && def.nKeywordIndex < kParsedKeywordCount, "keyword index");
  fuzz::Check(def.nType == ObjectTypes[def.nKeywordIndex], "type number");
  fuzz::Check(def.nPlanCount >= 0 && (def.nPlanCount == 0 || def.apPlanNames), "plan names");
  for (int i = 0; i < def.nPlanCount; ++i)
    fuzz::Check(def.apPlanNames[i] && *def.apPlanNames[i] && std::strlen(def.apPlanNames[i]) < kPlanNameSize,
                "a plan name empty or too long");
  for (int set = 0; set < kRatingsSets; ++set) {
    const int count = def.GetRatingsCount(set);
    fuzz::Check(def.apRatings[set] ? count == kDromerRatingCount || count == kGoalieRatingCount : count == 0,
                "ratings set size");
  }
  for (const CCollisionDef* c = def.pCollision; c; c = c->pNext) {
    fuzz::Check(c->pDesc != nullptr, "a bubble without its description");
    fuzz::Check(c->nSlot == CCollisionDef::kNoSlot || (c->nSlot >= 0 && c->nSlot < Sceneman::kCollisionSlots),
                "collision slot outside the table");
    fuzz::Check(c->nFollowers == (c->pNext ? 1 : 0), "follower count");
    fuzz::Check(c->nBubbleType == 1 || c->nBubbleType == 4 || c->nBubbleType == 5, "bubble type");
  }
}

void CheckTeamTexts(const CTeam& team) {
  for (const char* text : {team.szName, team.szEnvironment, team.szDromeExterior, team.szLogo, team.szSelectLogo,
                           team.szSelectText, team.szSelectTitle, team.szSelectAnim})
    fuzz::Check(Terminated(text, CTeam::kTextChars), "a team text past its field");
}

void CheckTeam(const CTeam* team) {
  if (!team) return;
  CheckTeamTexts(*team);
  for (const auto& def : team->apDefs)
    if (def) CheckDefinition(*def);
}

// The object table and the id ranges after a read.
void CheckScene(const Sceneman& scene) {
  int registered = 0;
  for (int id = 0; id < Sceneman::kObjectSlots; ++id) {
    const CModel* model = scene.GetModel(id);
    if (!model) continue;
    ++registered;
    fuzz::Check(model->nObjectId == id, "a model in another id's slot");
    int keyword = kwDromer;
    while (keyword < kParsedKeywordCount && (id < FirstObjectID[keyword] || id > LastObjectID[keyword])) ++keyword;
    fuzz::Check(keyword < kParsedKeywordCount && model->nObjType == ObjectTypes[keyword],
                "a model in an id of another type's range");
  }
  fuzz::Check(registered == scene.nRegistered, "registered count");
  for (int k = 0; k < kParsedKeywordCount; ++k)
    fuzz::Check(scene.GetTypeCount(k) >= 0 && scene.GetTypeCount(k) <= LastObjectID[k] - FirstObjectID[k] + 1,
                "ids handed out beyond the keyword's range");
  fuzz::Check(scene.bRokSwitch == 0, "the Rok switch left on");
  CheckTeam(scene.pHomeTeam.get());
  CheckTeam(scene.pAwayTeam.get());
}

// A scene manager as the match configuration finds it, the one scene manager while it lives.
template <typename Read>
void WithScene(Read read) {
  auto scene = std::make_unique<Sceneman>();
  pSceneman = scene.get();
  scene->SetTimingDefaults();
  scene->ResetNextFreeIds();
  read(*scene);
  CheckScene(*scene);
  scene.reset();
  pSceneman = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("config_fuzz", ".cfg");
  GameApp.DataRoot = fuzz::FolderWithSlash().c_str();
  for (const char* shipped : {"Basalt.ENV", "Tarnwick.HTM", "Velmora.HTM"})
    std::filesystem::copy_file(std::filesystem::path(ZENTRIK_DATA_DIR) / shipped, fuzz::Folder() / shipped,
                               std::filesystem::copy_options::overwrite_existing);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::NewInput();
  fuzz::WriteFile(kInput, data, size);

  WithScene([](Sceneman& scene) { scene.ReadConfigFile(kInput); });
  WithScene([](Sceneman& scene) { scene.ReadObjectFile(kInput); });

  // The blocks one by one, as the arena loader reads them: a definition handed on is whole.
  WithScene([size](Sceneman& scene) {
    CBufFile file;
    fuzz::Check(file.Open(GameApp.DataRoot + kInput, 1), "open");
    for (int blocks = 0;; ++blocks) {
      const int fatal = fuzz::FatalReports();
      std::int16_t id = kNoObjectId;
      std::unique_ptr<CObjectDef> def(scene.ParseObjectBlock(file, &id));
      if (!def) break;
      fuzz::Check(fuzz::FatalReports() == fatal, "a definition handed on after a fatal report");
      fuzz::Check(blocks <= static_cast<int>(size), "more blocks than bytes");
      CheckDefinition(*def);
      scene.CreateModel(def.get(), id);
    }
  });
  WithScene([](Sceneman& scene) { scene.LoadEnvFile(kInput); });
  WithScene([](Sceneman& scene) {
    const bool home = scene.LoadHomeTeam(kInput);
    const bool away = scene.LoadAwayTeam(kInput);
    fuzz::Check(home == (scene.pHomeTeam != nullptr) && away == (scene.pAwayTeam != nullptr), "team loaded or not");
    if (home) fuzz::Check(scene.anTeamBlocks[0] == CTeam::kDefinitions, "a home team of fewer blocks");
  });

  CTeamCatalog catalogue;  // the data root holds no teams.cat: a counted fatal report, and it starts empty
  catalogue.Read(kInput);
  fuzz::Check(catalogue.GetCount() <= CTeamCatalog::kMaxTeams, "catalogue overrun");
  for (int i = 0; i < catalogue.GetCount(); ++i) {
    const CTeam* team = catalogue.GetTeam(i);
    CheckTeamTexts(*team);
    fuzz::Check(team->szName[0] != '\0', "a catalogue team without a name");
    fuzz::Check(team->FileName.GetLength() <= CTeamCatalog::kMaxFileName, "a team file name too long");
  }
  return 0;
}
