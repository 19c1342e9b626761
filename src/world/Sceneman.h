// Sceneman.h: the scene manager: run state, frame step and pause (the object machinery grows here).
#pragma once

#include <cstdint>

#include "core/RefString.h"

class CBufFile;
class CModel;
class CObjectDef;

class Sceneman {
 public:
  Sceneman();

  void Frame();
  void SetPaused(int mode);  // 0 pauses, 1 runs; any other value does nothing

  std::uint16_t GetRunState() const { return nRunState; }

  std::uint16_t nRunState = 0;  // 1 running, 2 paused; 0 before the first match

  // Object ids and the configuration files.
  static constexpr int kObjectSlots = 102;     // the object table, by object id
  static constexpr int kCollisionSlots = 117;  // the collision-object table, by collision slot
  static constexpr int kKeywordIds = 31;       // next-free-id bytes, one per parsed type keyword
  static constexpr int kTypeNumbers = 32;

  void ResetNextFreeIds();  // every keyword's next id back to its first
  int GetTypeCount(int keyword) const;  // ids handed out for a keyword index; 0 outside 0..30

  bool ReadConfigFile(const char* name);  // game.cfg, or any object-definition file
  bool ReadGameCfg(const char* name);
  bool ReadObjectFile(const char* name);
  // The next object block of the file, or null at its end (or after a fatal report).
  CObjectDef* ParseObjectBlock(CBufFile& file, std::int16_t* id);
  // Each false only after a fatal report.
  bool ParseMotionParams(const char* text, CObjectDef* def);
  bool ParseRatings(const char* text, CObjectDef* def, int kind, int set);  // kind 1 dromer, 2 goalie
  bool ParseCollisionObject(const char* text, CObjectDef* def, std::int16_t id);
  bool ParsePlans(const char* text, CObjectDef* def);

  // The object factory. It builds no model yet: it counts what it is given (the model classes grow here).
  CModel* CreateModel(CObjectDef* def, int id);
  // Arena and team loading: so far they read the files' object blocks, hand them to the factory and count
  // them (the arena list and the team records grow here).
  bool LoadEnvFile(const char* name);
  bool LoadHomeTeam(const char* name);
  bool LoadAwayTeam(const char* name);

  std::uint8_t aNextFreeId[kKeywordIds] = {};
  std::uint8_t bRokSwitch = 0;  // on while a team file's Rok block is read: that Rok takes no id
  CRefString ParseFileName;     // the file being parsed, for the messages that name it
  int anModelsByType[kTypeNumbers] = {};  // definitions given to the factory, by type number
  std::uint8_t anModelsById[kObjectSlots] = {};  // the same by object id, for ids that name a slot
  int nEnvObjects = 0;  // object blocks of the arena file
  int anTeamBlocks[2] = {};  // object blocks read from the home and the away team file

  // The object table and the active list: filled once the factory builds models.
  CModel* GetModel(int id) const;  // none for an id outside the table or an empty slot
  bool Activate(int id);    // false when there is no such model or it is active already
  bool Deactivate(int id);  // false when it is not active
  void RestartPlay();
  CModel* apObjects[kObjectSlots] = {};
  CModel* apActive[kObjectSlots] = {};
  int nActive = 0;

 private:
  bool bPauseMarkSet = false;
  std::uint32_t uPauseMark = 0;
};

// The one scene manager; null until the game data are loaded.
extern Sceneman* pSceneman;
