// SceneLoad.cpp: the object factory and the arena and team loaders: the arena list keeps the arena's
// object ids and its Rok's definition, the team record its file's definitions and live models.
#include <memory>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "graphics/Hud.h"
#include "graphics/ModComp.h"
#include "input/InputControllers.h"
#include "input/KeyboardController.h"
#include "net/NetGlobals.h"
#include "world/Camera.h"
#include "world/Dromer.h"
#include "world/Drome.h"
#include "world/Explosion.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/Ratings.h"
#include "world/Rok.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

constexpr int kTeamBlocks = 10;
constexpr int kArenaRok = 6;  // the object id whose definition the arena list keeps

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

}  // namespace

CModel* Sceneman::CreateModel(CObjectDef* def, int id) {
  // A Null definition (id 102) or one whose id names no slot is never built: nothing would own it.
  if (!def || id < 0 || id >= kObjectSlots) return nullptr;
  // A second definition for a taken slot replaces the model in it instead of losing it.
  DiscardModel(id);
  const int type = def->nType;
  if (type == 6 && nCameras >= kCameraSlots) {
    ReportError(&GameApp, "Too many cameras!");
    return nullptr;
  }
  if (type >= 20 && type <= 23 && nInputDevices >= kInputSlots) {
    ReportError(&GameApp, "Too many input devices!");
    return nullptr;
  }
  // The arena's gadgets without a class of their own are plain models.
  CModel* model = nullptr;
  switch (type) {
    case 1: model = new CDromer(id, def); break;
    case 2: model = new CRok(id, def); break;
    case 3: model = new CDrome(id, def); break;
    case 4: model = new CRamp(id, def); break;
    case 5: model = new CGoal(id, def); break;
    case 6: model = new Camera(id, def); break;
    case 18: model = new CExplosion(id, def); break;
    case 26:
    case 27: model = new CMine(id, def); break;
    case 28: model = new CCoach(id, def); break;
    case 20: {
      auto* keyboard = new CKeyboardController(id, def);
      ActiveKeyboard = keyboard;  // the window procedure's and the key handlers'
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

void Sceneman::DiscardModel(int id) {
  CModel* model = GetModel(id);
  if (!model) return;
  Deactivate(id);
  RemoveModel(id);
  Unslot(apCameras, nCameras, model);
  Unslot(apInputDevices, nInputDevices, model);
  for (CModel*& c : apHumanDromers)
    if (c == model) c = nullptr;
  delete model;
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
  if (pArenaList) UnloadEnvironment();
  CBufFile file;
  if (!file.Open(GameApp.DataRoot + (name ? name : ""), 1)) {
    GameApp.ReportSystemError();
    return false;
  }
  CRefString fileName(name);
  ScopedValue<CRefString> parsing(ParseFileName, fileName);
  pArenaList = std::make_unique<ArenaList>();
  ForceDromeRelight();  // a new arena is lit afresh on its first pass
  for (;;) {
    std::int16_t id = kNoObjectId;
    std::unique_ptr<CObjectDef> def(ParseObjectBlock(file, &id));
    if (!def) break;
    ArenaList& arena = *pArenaList;
    if (arena.nCount == ArenaList::kMaxObjects) {
      ReportError(&GameApp, "Too many objects in .ENV file");
      return false;
    }
    CreateModel(def.get(), id);
    arena.anIds[arena.nCount++] = id;
    if (id == kArenaRok) arena.pRokDef = std::move(def);  // the Rok's looks are taken from it later
  }
  return true;
}

int Sceneman::GetArenaCount() const { return pArenaList ? pArenaList->nCount : 0; }

int Sceneman::GetArenaId(int n) const {
  return pArenaList && n >= 0 && n < pArenaList->nCount ? pArenaList->anIds[n] : -1;
}

CObjectDef* Sceneman::GetArenaRokDef() const { return pArenaList ? pArenaList->pRokDef.get() : nullptr; }

std::unique_ptr<CTeam> Sceneman::LoadTeamFile(const char* name, int side) {
  if (!name) name = "";
  CBufFile file;
  if (!file.Open(GameApp.DataRoot + name, 1)) {
    ReportError(&GameApp, "Can't Open away team file %s!", name);  // the same text for either side
    return nullptr;
  }
  // The team line comes first; the object blocks follow it in the same pass.
  std::unique_ptr<CTeam> team = ParseTeamDef(file);
  if (!team) {
    ReportError(&GameApp, "Away team definition error in file %s!", name);  // also for the home side
    return nullptr;
  }
  CRefString fileName(name);
  team->FileName = fileName;
  ScopedValue<CRefString> parsing(ParseFileName, fileName);
  anTeamBlocks[side] = 0;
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
      ScopedValue<std::uint8_t> rok(bRokSwitch, i == 9 ? 1 : 0);  // the team's Rok takes no id
      def.reset(ParseObjectBlock(file, &id));
    }
    if (!def) {
      ReportError(&GameApp, "Team definition file incomplete %s!", name);
      return nullptr;
    }
    if ((i < 5 && def->nKeywordIndex != kwDromer) || (i >= 5 && i <= 8 && def->nKeywordIndex != kwBodyPart)) {
      ReportError(&GameApp, "Team definition file invalid %s!", name);
      return nullptr;
    }
    if (side == 1) {
      def->nAway = 1;
      // A team file places its players on the home half, whichever side the team plays: the away side
      // starts on the other half, facing the other way.
      def->vPos[1] = -def->vPos[1];
      if (def->fAzim != 0.0f) def->fAzim = -def->fAzim;
    }
    if (def->nKeywordIndex == kwDromer && dromers < 3) {
      ++dromers;
      nextDromer = static_cast<std::int16_t>(nextDromer + 2);
      team->apLive[i] = CreateModel(def.get(), id);  // striker, defender, goalie
    } else if (i >= 5 && i <= 8) {
      team->apLive[i] = CreateModel(def.get(), id);
      def.reset();  // a body part's definition is not needed once it is built
    }
    team->apDefs[i] = std::move(def);
    ++anTeamBlocks[side];
  }
  // A network game plays every side at the first set; a difficulty without its set plays set 0, and
  // a player without set 0 keeps the record's starting values.
  const int set = NetworkGameOn ? 0 : GetDifficulty();
  for (int r = 0; r < CTeam::kRoster; ++r) {
    const CObjectDef* def = team->RosterDef(r);
    if (!team->aRoster[r].CopyFrom(def, set, false)) team->aRoster[r].CopyFrom(def, 0, false);
    team->aStats[r].Clear();
  }
  team->anOnIce[0] = 0;
  team->anOnIce[1] = 1;
  return team;
}

bool Sceneman::LoadHomeTeam(const char* name) {
  pHomeTeam = LoadTeamFile(name, 0);
  if (pHomeTeam && pHud) pHud->SetHomeLogo(pHomeTeam->szLogo);
  return pHomeTeam != nullptr;
}

bool Sceneman::LoadAwayTeam(const char* name) {
  pAwayTeam = LoadTeamFile(name, 1);
  if (pAwayTeam && pHud) pHud->SetAwayLogo(pAwayTeam->szLogo);
  return pAwayTeam != nullptr;
}
