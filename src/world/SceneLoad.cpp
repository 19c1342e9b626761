// SceneLoad.cpp: the object factory and the arena and team loaders (the team record keeps its file's
// definitions; the arena list comes with arena loading).
#include <memory>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "graphics/ModComp.h"
#include "input/InputControllers.h"
#include "input/KeyboardController.h"
#include "world/Camera.h"
#include "world/Dromer.h"
#include "world/Explosion.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Team.h"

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

// Takes a model out of a slot array, closing the gap.
void Unslot(CModel** slots, int& count, const CModel* model) {
  for (int i = 0; i < count; ++i) {
    if (slots[i] != model) continue;
    for (int j = i + 1; j < count; ++j) slots[j - 1] = slots[j];
    slots[--count] = nullptr;
    return;
  }
}

bool LoadTeamFile(Sceneman& scene, const char* name, int side) {
  CBufFile file;
  if (!file.Open(GameApp.DataRoot + (name ? name : ""), 1)) {
    ReportError(&GameApp, "Can't Open away team file %s!", name ? name : "");  // the same text for either side
    return false;
  }
  // The team line comes first; the block reader passes over it and the team record takes its texts.
  CRefString fileName(name);
  ScopedValue<CRefString> parsing(scene.ParseFileName, fileName);
  scene.anTeamBlocks[side] = 0;
  auto team = std::make_unique<CTeam>();
  {
    CBufFile teamLine;
    if (teamLine.Open(GameApp.DataRoot + name, 1))
      if (std::unique_ptr<CTeam> texts = ParseTeamDef(teamLine)) team->CopyTexts(*texts);
  }
  team->FileName = fileName;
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
    team->apDefs[i] = std::move(def);
    ++scene.anTeamBlocks[side];
  }
  const int set = scene.GetDifficulty();
  for (int r = 0; r < CTeam::kRoster; ++r) team->aRoster[r].CopyDifficultySet(team->RosterDef(r), set);
  (side ? scene.pAwayTeam : scene.pHomeTeam) = std::move(team);
  return true;
}

}  // namespace

CModel* Sceneman::CreateModel(CObjectDef* def, int id) {
  // A Null definition (id 102) or one whose id names no slot is never built: nothing would own it.
  if (!def || id < 0 || id >= kObjectSlots) return nullptr;
  if (CModel* old = GetModel(id)) {
    // A second definition for a taken slot replaces the model in it instead of losing it.
    Deactivate(id);
    RemoveModel(id);
    Unslot(apCameras, nCameras, old);
    Unslot(apInputDevices, nInputDevices, old);
    for (CModel*& c : apHumanDromers)
      if (c == old) c = nullptr;
    delete old;
  }
  const int type = def->nType;
  if (type == 6 && nCameras >= kCameraSlots) {
    ReportError(&GameApp, "Too many cameras!");
    return nullptr;
  }
  if (type >= 20 && type <= 23 && nInputDevices >= kInputSlots) {
    ReportError(&GameApp, "Too many input devices!");
    return nullptr;
  }
  // Kinds without a class of their own yet are plain models (dromer, Rok, drome ...).
  CModel* model = nullptr;
  switch (type) {
    case 1: model = new CDromer(id, def); break;
    case 6: model = new Camera(id, def); break;
    case 18: model = new CExplosion(id, def); break;
    case 20: {
      auto* keyboard = new CKeyboardController(id, def);
      ActiveKeyboardController = keyboard;  // the window procedure's and the key handlers'
      model = keyboard;
      break;
    }
    case 21: model = new CGamepadController(id, def); break;
    case 22: model = new CJoystickController(id, def); break;
    case 23: model = new CMouseController(id, def); break;
    default: model = new CModel(id, def); break;
  }
  if (type == 6) apCameras[nCameras++] = model;
  if (type >= 20 && type <= 23) apInputDevices[nInputDevices++] = model;
  RegisterModel(id, model);
  if (id != 10) Activate(id);  // the drome is registered but never stepped
  return model;
}

CObjectDef* Sceneman::GetTeamRokDef(int side) const {
  if (side < 0 || side > 3) return nullptr;
  const CTeam* team = (side & 1) ? pAwayTeam.get() : pHomeTeam.get();
  return team ? team->apDefs[CTeam::kDefinitions - 1].get() : nullptr;
}

void Sceneman::ForceNetBehavior(int modelId, int plan, int behavior) {
  if (nForcedNetChange != -1) {
    PrintMessage(&GameApp, "Too many forced net Behavior changes in this frame!");
    return;
  }
  nForcedNetChange = static_cast<std::int32_t>((static_cast<std::uint32_t>(modelId) << 16) |
                                               ((static_cast<std::uint32_t>(plan) & 255u) << 8) |
                                               (static_cast<std::uint32_t>(behavior) & 255u));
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
  ForceDromeRelight();  // a new arena is lit afresh on its first pass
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
