// SceneLoad.cpp: the object factory and the arena and team loaders, in the form they have so far: they
// read the files' object blocks and count what reaches the factory.
#include <memory>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/Sceneman.h"

namespace {

constexpr int kTeamBlocks = 10;
constexpr int kMaxArenaObjects = 100;

// Sets a value for one scope, putting the old one back however the scope ends.
template <typename T>
class ScopedValue {
 public:
  ScopedValue(T& target, T value) : target_(target), previous_(target) { target_ = value; }
  ~ScopedValue() { target_ = previous_; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& target_;
  T previous_;
};

bool LoadTeamFile(Sceneman& scene, const char* name, int side) {
  CBufFile file;
  if (!file.Open(GameApp.DataRoot + (name ? name : ""), 1)) {
    ReportError(&GameApp, "Can't Open away team file %s!", name ? name : "");  // the same text for either side
    return false;
  }
  // The team line comes first; the block reader passes over it (the team record will read it).
  CRefString fileName(name);
  ScopedValue<CRefString> parsing(scene.ParseFileName, fileName);
  scene.anTeamBlocks[side] = 0;
  int dromers = 0;
  std::int16_t nextDromer = static_cast<std::int16_t>(side);  // home 0, 2, 4; away 1, 3, 5
  const std::int16_t firstPart = side ? 98 : 94;
  for (int i = 0; i < kTeamBlocks; ++i) {
    std::int16_t id = kNoObjectId;
    if (i >= 5 && i <= 8) id = static_cast<std::int16_t>(firstPart + (i - 5));
    else if (i == 9) id = -1;
    else if (dromers < 3) id = nextDromer;
    std::unique_ptr<CObjectDef> def;
    {
      ScopedValue<std::uint8_t> rok(scene.bRokSwitch, i == 9 ? 1 : 0);  // the team's Rok takes no id
      def.reset(scene.ParseObjectBlock(file, &id));
    }
    if (!def) {
      ReportError(&GameApp, "Team definition file incomplete %s!", name);
      return false;
    }
    if ((i < 5 && def->nKeywordIndex != kwDromer) || (i >= 5 && i <= 8 && def->nKeywordIndex != kwBodyPart)) {
      ReportError(&GameApp, "Team definition file invalid %s!", name);
      return false;
    }
    if (side == 1) def->nAway = 1;
    if (def->nKeywordIndex == kwDromer && dromers < 3) {
      ++dromers;
      nextDromer = static_cast<std::int16_t>(nextDromer + 2);
      scene.CreateModel(def.get(), id);  // striker, defender, goalie
    } else if (i >= 5 && i <= 8) {
      scene.CreateModel(def.get(), id);
    }
    // The team record keeps the definitions of its roster and its Rok once it exists.
    ++scene.anTeamBlocks[side];
  }
  return true;
}

}  // namespace

CModel* Sceneman::CreateModel(CObjectDef* def, int id) {
  if (!def) return nullptr;
  if (def->nType >= 0 && def->nType < kTypeNumbers) ++anModelsByType[def->nType];
  // An id of kNoObjectId (a Null definition) names no slot and is never registered.
  if (id >= 0 && id < kObjectSlots && anModelsById[id] < 255) ++anModelsById[id];
  return nullptr;
}

bool Sceneman::LoadEnvFile(const char* name) {
  CBufFile file;
  if (!file.Open(GameApp.DataRoot + (name ? name : ""), 1)) {
    GameApp.ReportSystemError();
    return false;
  }
  CRefString fileName(name);
  ScopedValue<CRefString> parsing(ParseFileName, fileName);
  nEnvObjects = 0;
  for (;;) {
    std::int16_t id = kNoObjectId;
    std::unique_ptr<CObjectDef> def(ParseObjectBlock(file, &id));
    if (!def) break;
    if (nEnvObjects == kMaxArenaObjects) {
      ReportError(&GameApp, "Too many objects in .ENV file");
      return false;
    }
    CreateModel(def.get(), id);
    ++nEnvObjects;  // the arena list keeps the ids (and the Rok's definition) once it exists
  }
  return true;
}

bool Sceneman::LoadHomeTeam(const char* name) { return LoadTeamFile(*this, name, 0); }

bool Sceneman::LoadAwayTeam(const char* name) { return LoadTeamFile(*this, name, 1); }
