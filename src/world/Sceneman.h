// Sceneman.h: the scene manager: object table, factory, frame step and messages, the period clock and
// frame timing, the match settings, scores and end flags.
#pragma once

#include <cstdint>
#include <memory>

#include "core/RefString.h"
#include "platform/win32.h"

class CBufFile;
class CColObj;
class CExplosion;
class CGauntlet;
class CollInteractor;
class CModel;
class CObjectDef;
class CTeam;
class CTeamCatalog;
struct ArenaList;

// The frame timing and the period clock.
struct SceneTiming {
  float fFrameRate = 0.0f, fPrevFrameRate = 0.0f;
  float fFrameRateSq = 0.0f, fPrevFrameRateSq = 0.0f;
  float fFrameTime = 0.0f, fPrevFrameTime = 0.0f;
  float fFrameTimeSq = 0.0f, fPrevFrameTimeSq = 0.0f;
  float afSamples[5] = {};  // the last five frame times, each already x 0.2
  std::uint32_t uNow = 0, uPrevNow = 0;
  std::int16_t nSampleIndex = 0;
  std::int16_t nPeriod = 0;  // 1..3; 4 when the match is over
  std::uint32_t uPeriodStart = 0;
  std::uint32_t uFrozenTime = 0;  // elapsed time of the period = frozen time - period start
  std::int32_t nRunning = 0;      // 1 runs, 0 stopped, -1 running but paused
  float fGravityStep = 0.0f;
};

class Sceneman {
 public:
  Sceneman();
  ~Sceneman();
  Sceneman(const Sceneman&) = delete;
  Sceneman& operator=(const Sceneman&) = delete;

  bool LoadGameConfig(const char* name);  // match set-up; false when a file could not be read
  void StartMatch();
  void Destroy();
  void EmptyHook() {}

  void Frame();
  void SetPaused(int mode);  // 0 pauses, 1 runs; any other value does nothing

  std::uint16_t GetRunState() const { return nRunState; }

  std::uint16_t nRunState = 0;  // 1 running, 2 paused; 0 before the first match

  // Object ids and the configuration files.
  static constexpr int kObjectSlots = 102;     // the object table, by object id
  static constexpr int kCollisionSlots = 117;  // the collision-object table, by collision slot
  static constexpr int kKeywordIds = 31;       // next-free-id bytes, one per parsed type keyword
  static constexpr int kTypeNumbers = 32;
  static constexpr int kCameraSlots = 4;
  static constexpr int kInputSlots = 2;
  static constexpr int kMaxMessages = 1024;
  static constexpr int kNoMessage = 142;
  static constexpr int kReferee = 23;  // God, the sender of the match-wide messages
  static constexpr int kMainCamera = 9;
  static constexpr int kHeadCamera = 25;

  void ResetNextFreeIds();  // every keyword's next id back to its first
  int GetTypeCount(int keyword) const;  // ids handed out for a keyword index; 0 outside 0..30
  int GetArmoryCount() const { return GetTypeCount(21); }
  int GetMineCount() const { return GetTypeCount(27); }
  int GetSwarfCount() const { return GetTypeCount(28); }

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

  // The object factory: builds the model of a definition, stores it in slot id and activates it (the
  // drome excepted). Null for an id that names no slot (a Null definition) or after a fatal report.
  CModel* CreateModel(CObjectDef* def, int id);
  // The model of slot id leaves the active list, the table, the camera and input slots and the human
  // dromers, and is deleted. Its id is not handed back.
  void DiscardModel(int id);
  CObjectDef* GetTeamRokDef(int side) const;  // the away team's for an odd side, the home team's for an even
  // Records one forced behaviour change for the network step; a second in one frame is refused.
  void ForceNetBehavior(int modelId, int plan, int behavior);
  // An arena file's objects into the table and the arena list (the loaded arena unloaded first); false,
  // after the system's text, when the file cannot be opened.
  bool LoadEnvFile(const char* name);
  // A team file's team line and ten object blocks; side 0 home, 1 away. Null only after a fatal report.
  std::unique_ptr<CTeam> LoadTeamFile(const char* name, int side);
  bool LoadHomeTeam(const char* name);  // false when no team was made
  bool LoadAwayTeam(const char* name);

  std::uint8_t aNextFreeId[kKeywordIds] = {};
  std::uint8_t bRokSwitch = 0;  // on while a team file's Rok block is read: that Rok takes no id
  CRefString ParseFileName;     // the file being parsed, for the messages that name it
  int GetArenaCount() const;       // objects of the loaded arena file; 0 when none is loaded
  int GetArenaId(int n) const;     // the object id of its n-th object; -1 outside the list
  int anTeamBlocks[2] = {};  // object blocks read from the home and the away team file

  // The object table and the active list.
  CModel* GetModel(int id) const;  // none for an id outside the table or an empty slot
  void RegisterModel(int id, CModel* model);
  void RemoveModel(int id);
  bool Activate(int id);    // false when there is no such model or it is active already
  bool Deactivate(int id);  // false when it is not active
  bool IsActive(const CModel* model) const;  // an entry of the active list has its object id
  bool UpdateDrawList();
  void ReInitObject(int id, const CObjectDef* def);
  CColObj* GetColObj(int slot) const;  // null outside the table or for an empty slot
  CModel* apObjects[kObjectSlots] = {};
  CModel* apActive[kObjectSlots] = {};
  int nActive = 0;
  int nRegistered = 0;
  int nComponentTotal = 0;
  int nComponentTotalGiven = 0;
  CModel* apCameras[kCameraSlots] = {};
  int nCameras = 0;
  CModel* apInputDevices[kInputSlots] = {};
  int nInputDevices = 0;
  std::int16_t nControlledId = 0;
  CColObj* apCollisionObjects[kCollisionSlots] = {};  // by collision slot; filled once collision objects exist
  CModel* apHumanDromers[2] = {};
  // 1 while the local player steers a dromer other than the one whose plan gave it control.
  std::uint8_t bSteeringAnother = 0;
  std::int32_t nForcedNetChange = 0;

  // Messages.
  void BroadcastMessage(int kind, int value, int sender);
  bool PostMessage(int target, int kind, int value, int sender, int flag);
  void DeliverMessages();
  void ClearMessages();
  void ReplayNetEvent(CModel* model, std::int32_t code, std::int32_t data);  // one entry of a network ring

  // Collisions, plans and the network step.
  void RunCollisionInteractors();
  bool DispatchCollisions(CollInteractor* chain);  // true when one of the chain fired
  void SnapshotPlans();
  void InitPlanSystem();

  // Explosions: ids 60 .. 60 + count - 1; 60 itself is never handed out.
  CExplosion* FindFreeExplosion() const;
  void ResetExplosions();
  int nMessages = 0;
  std::int32_t anMsgKind[kMaxMessages] = {kNoMessage};
  std::int32_t anMsgTarget[kMaxMessages] = {};
  std::int32_t anMsgValue[kMaxMessages] = {};
  std::int32_t anMsgSender[kMaxMessages] = {};
  std::int32_t anMsgFlag[kMaxMessages] = {};

  // Frame timing and the period clock.
  void SetTimingDefaults();
  void UpdateClock();
  bool AllDromersDown() const;
  bool TeamADown() const;
  bool TeamBDown() const;
  bool TeamAKnockedOut() const;
  bool TeamBKnockedOut() const;
  void PrepareNextPeriod();
  void RestartPlay();
  void ResetPeriodNumber() { Timing.nPeriod = 1; }
  bool EndMatchNow();
  float GetDownThreshold() const;
  SceneTiming Timing;
  bool bCountdownStarted = false;
  int nLastSecond = 0;
  std::int32_t bReloadTeams = 0;

  // Teams and arenas (the home side is blue, the away side red).
  // Every live model of the team leaves the scene and is deleted, its id handed back to its keyword;
  // then the record is freed. False when there was no team.
  bool UnloadTeam(std::unique_ptr<CTeam> team);
  bool UnloadHomeTeam();  // false when there was no team; the side then has no catalogue index (-1)
  bool UnloadAwayTeam();
  // Loads the catalogue teams that are not loaded yet (all of them with the reload flag).
  bool SetTeams(int home, int away);
  void UnloadEnvironment();  // last object first; the arena index becomes -1
  // The home arena of catalogue team index; the index is kept only once its arena is loaded.
  bool SetEnvironment(int index);
  // The two teams' announcer waves into the sound folder, and no other "satun" waves there.
  bool PrepareAnnouncerWaves(int home, int away);
  CObjectDef* GetArenaRokDef() const;  // the loaded arena's Rok definition, or null

  // The roster: positions 0 home striker, 1 away striker, 2 home defender, 3 away defender.
  bool SubstitutePlayer(int position, int n);
  bool CanSendIn(int position, int n) const;
  void StoreOnIcePlayers();  // the field dromers' live ratings and statistics into the team records

  // The gauntlet and the saved games.
  void GauntletMatchResult();  // after period 3 of a gauntlet game
  bool TestEndFlag1();
  bool TestEndFlag3();
  bool SaveGame(int slot, const char* description);
  bool LoadGame(int slot);

  std::unique_ptr<CTeam> pHomeTeam, pAwayTeam;
  std::unique_ptr<ArenaList> pArenaList;  // the loaded arena file's objects; null when none is loaded
  std::int16_t nHomeIndex = 5, nAwayIndex = 10, nArenaIndex = 1;
  std::unique_ptr<CTeamCatalog> pTeamCatalog;  // teams.cat, read at construction
  std::unique_ptr<CGauntlet> pGauntlet;        // the gauntlet ladder, gauntlet.cfg

  // Settings, scores and end flags.
  int GetDifficulty() const { return nDifficulty; }
  bool SetDifficulty(int n);
  int GetBrutality() const { return nBrutality; }
  void SetBrutality(int n);
  int GetPeriodLength() const { return nPeriodLength; }
  void SetPeriodLength(int ms);
  int GetAttackMode() const { return nAttackMode; }
  void SetAttackMode(int flag);
  int GetTeammateMode() const { return nTeammateMode; }
  void SetTeammateMode(int flag);
  int GetScreenSize() const { return nScreenSize; }
  // Clamped to 0..6; a new size is written to the options file and given to the main camera.
  void SetScreenSize(int n);
  // The main camera's viewport for the screen size n: (n + 6) / 12 of the frame's width and height,
  // centred (the whole frame while no size is set).
  void FitMainView();
  int GetBlueScore() const { return nBlueScore; }
  int GetRedScore() const { return nRedScore; }
  void SetBlueScore(int n);
  void SetRedScore(int n);
  int AddBlueScore() { return ++nBlueScore; }
  int AddRedScore() { return ++nRedScore; }
  void ResetScores();
  void SetEndFlag(int index, std::uint8_t value);
  std::uint8_t GetEndFlag(int index) const;
  void ClearEndFlags();

  std::int32_t nBlueScore = -1, nRedScore = -1;
  std::int32_t nDifficulty = 0, nBrutality = 0, nScreenSize = -1, nPeriodLength = 300000;
  std::int32_t nAttackMode = 0, nTeammateMode = 0;
  std::uint8_t abEndFlags[12] = {};

 private:
  void FreeModels();
  bool bPauseMarkSet = false;
  std::uint32_t uPauseMark = 0;
  bool bBroadcastMarkSet = false;
  std::uint32_t uBroadcastMark = 0;
};

// The one scene manager; null until the game data are loaded.
extern Sceneman* pSceneman;
// "Drag Off" (a developer menu switch): periods do not end and the restart message reaches no model.
extern std::uint8_t bDragOff;
// The side that scored last or won the last period: 0 blue, 1 red, -1 none.
extern std::int16_t LastScorer;
// 1 while the current game is a gauntlet game.
extern std::int32_t GauntletFlag;

// The two roster indexes on the bench, given who plays striker and defender; (-1, -1) when both are one.
const std::int32_t* GetBenchPair(const CTeam* team);
// The description of a save slot into the buffer; false (and an empty text) when the slot has none.
bool ReadSaveDescription(int slot, char* buffer, int size);
inline bool IsGauntletMode() { return GauntletFlag == 1; }
inline bool IsNotGauntletMode() { return GauntletFlag == 0; }
std::int16_t GetHomeTeamIndex();
