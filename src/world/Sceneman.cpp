// Sceneman.cpp: the scene manager's construction, match set-up and tear-down, frame step, pause switch
// and message queue.
#include "world/Sceneman.h"

#include "ai/Plan.h"
#include "core/GameApp.h"
#include "core/Settings.h"
#include "graphics/FrameRate.h"
#include "net/DirectPlay.h"
#include "net/NetGame.h"
#include "net/NetGlobals.h"
#include "platform/win32.h"
#include "processes/ProcessPools.h"
#include "world/Camera.h"
#include "world/Gauntlet.h"
#include "world/MatchHooks.h"
#include "world/Model.h"
#include "world/Team.h"

Sceneman* pSceneman = nullptr;
std::uint8_t bDragOff = 0;
MatchCalls MatchHooks = {};
std::int16_t LastScorer = -1;
std::int32_t GauntletFlag = 0;

Sceneman::Sceneman() {
  pTeamCatalog = std::make_unique<CTeamCatalog>();
  pGauntlet = std::make_unique<CGauntlet>(8, 2, pTeamCatalog->GetCount());  // the two hidden teams
  pGauntlet->Read("gauntlet.cfg");
  if (pSettings) {
    nDifficulty = pSettings->GetDifficulty();
    nBrutality = pSettings->GetBrutality();
    nPeriodLength = pSettings->GetPeriodLength();
  }
  nAttackMode = ReadSettingInt("Options", "AttackMode", 0);
  nTeammateMode = ReadSettingInt("Options", "TeammateMode", 0);
  NetNoVerify = ReadSettingInt("Options", "NetNoVerify", 0);
  ModemPlay = ReadSettingInt("Options", "ModemPlay", 0);
  ClearEndFlags();
  abEndFlags[7] = 0;
}

Sceneman::~Sceneman() { FreeModels(); }

void Sceneman::FreeModels() {
  for (int id = 0; id < kObjectSlots; ++id) {
    CModel* model = apObjects[id];
    if (!model) continue;
    RemoveModel(id);
    delete model;
  }
  for (CModel*& m : apActive) m = nullptr;
  for (CModel*& m : apCameras) m = nullptr;
  for (CModel*& m : apInputDevices) m = nullptr;
  apHumanDromers[0] = apHumanDromers[1] = nullptr;
  nActive = nCameras = nInputDevices = 0;
  // The team records and the arena list name models that are gone now.
  pHomeTeam.reset();
  pAwayTeam.reset();
  pArenaList.reset();
}

bool Sceneman::LoadGameConfig(const char* name) {
  // A second set-up starts from an empty table rather than losing the models already in it.
  FreeModels();
  RenderPolyCounters.nTotal = 0;  // the active models' polygons; activation adds them again
  nControlledId = 0;
  ResetNextFreeIds();
  SetTimingDefaults();
  Timing.fGravityStep = 32.0f * Timing.fFrameTimeSq;
  InitPlanSystem();
  NetRole = -1;
  nForcedNetChange = -1;
  nRegistered = nComponentTotal = 0;
  bool read = ReadConfigFile(name);
  read = ReadObjectFile("common.cfg") && read;
  UpdateDrawList();
  apHumanDromers[0] = apHumanDromers[1] = GetModel(0);
  return read;
}

void Sceneman::StartMatch() {
  nRunState = 1;
  if (!pHomeTeam || !pAwayTeam) {
    ReportError(&GameApp, "Home team or Away Team not Assigned!");
    return;
  }
  UpdateClock();
  // The list can grow while plans start: read the count each time.
  for (int i = 0; i < nActive; ++i) {
    apActive[i]->CompilePlans();
    apActive[i]->ChooseStartPlan();
  }
}

void Sceneman::Destroy() {
  FreeModels();
  pHomeTeam.reset();
  pAwayTeam.reset();
  DestroyBehaviorPools();
  DestroyProcessPools();
  DestroyInteractorPools();
  ForgetBadPlanWords();  // a plan of the next match may sit where one of these was
  pGauntlet.reset();
  pTeamCatalog.reset();  // freed with the ladder, not left to the process's end
}

void Sceneman::InitPlanSystem() {
  CreateBehaviorPools();
  CreateProcessPools();
  InitPlanPrimitives();
  InitPlanResolvers();
  PrefillBehaviorPools();
  PrefillProcessPools();
  PrefillInteractorPools();
}

void Sceneman::Frame() {
  for (int i = 0; i < nActive; ++i) apActive[i]->nFlags &= ~CModel::kTransformsBuilt;
  if (nRunState == 1) {
    UpdateClock();
    Timing.fGravityStep = 32.0f * Timing.fFrameTimeSq;
    // The list can change while models step (a plan may deactivate one): re-read the count each time.
    for (int i = 0; i < nActive; ++i) {
      CSurfaceMotion* motion = apActive[i]->GetMotion();
      motion->fGravityStep = Timing.fGravityStep;
      motion->Update();  // rescale to the frame time, the agenda pass, the plan's step, a dromer's energy
      if (NetworkGameOn) apActive[i]->NetSync();
    }
    // Collisions read the parts' world transforms, which only drawing builds otherwise: a model that
    // moved this frame and was not drawn (no window, or out of view) would collide where it was.
    for (int i = 0; i < nActive; ++i)
      if (!(apActive[i]->nFlags & CModel::kTransformsBuilt)) apActive[i]->UpdateTransforms();
    RunCollisionInteractors();
    DeliverMessages();
    ClearMessages();
    if (pDirectPlay) {
      // A failed session ends the network game; the match goes on locally.
      if (!pDirectPlay->Update()) EndNetworkGame();
      if (pDirectPlay) SnapshotPlans();
    }
  } else if (nRunState == 2) {
    // Nothing moves: only the main camera redraws the frozen scene.
    if (auto* camera = dynamic_cast<Camera*>(GetModel(kMainCamera))) camera->ViewIt();
  }
}

void Sceneman::SetPaused(int mode) {
  std::uint32_t now = timeGetTime();
  if (!bPauseMarkSet) {
    uPauseMark = now;
    bPauseMarkSet = true;
  }
  if (mode == 0) {
    uPauseMark = now;
    nRunState = 2;
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    if (Timing.nRunning == 1) Timing.nRunning = -1;
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
  } else if (mode == 1) {
    if (Timing.nRunning == -1) {
      Timing.nRunning = 1;
      Timing.uFrozenTime = now;
      Timing.uPeriodStart += now - uPauseMark;  // the paused time does not count
    }
    nRunState = 1;
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
  }
}

// Messages.

void Sceneman::BroadcastMessage(int kind, int value, int sender) {
  const std::uint32_t now = timeGetTime();
  if (!bBroadcastMarkSet) {
    uBroadcastMark = now;
    bBroadcastMarkSet = true;
  }
  if (!(kind == 91 && bDragOff)) {
    for (int i = 0; i < nActive; ++i)
      if (apActive[i]->nObjectId != sender) apActive[i]->PostMessage3(kind, value, sender);
  }
  switch (kind) {
    case 7:
      uBroadcastMark = now;
      Timing.nRunning = 0;
      break;
    case 91:
      uBroadcastMark = now;
      Timing.uPeriodStart = now;
      Timing.nRunning = 0;
      Timing.uFrozenTime = now;
      break;
    case 0:
      if (Timing.nRunning == 0) {
        Timing.uFrozenTime = now;
        Timing.uPeriodStart += now - uBroadcastMark;  // the stopped time does not count
      }
      Timing.nRunning = 1;
      break;
    default:
      break;
  }
}

bool Sceneman::PostMessage(int target, int kind, int value, int sender, int flag) {
  if (nMessages >= kMaxMessages) return false;
  anMsgKind[nMessages] = kind;
  anMsgTarget[nMessages] = target;
  anMsgValue[nMessages] = value;
  anMsgSender[nMessages] = sender;
  anMsgFlag[nMessages] = flag;
  ++nMessages;
  if (nMessages < kMaxMessages) anMsgKind[nMessages] = kNoMessage;
  return true;
}

void Sceneman::DeliverMessages() {
  // First what the network brought: each fed model's ring, drained before the next model. The lock
  // is held only while taking an entry, never while a handler runs.
  for (int m = 0; m < nActive; ++m) {
    CModel* model = apActive[m];
    CRITICAL_SECTION* lock = model->GetNetInputLock();
    if (!lock) continue;
    for (;;) {
      std::int32_t code = 0, data = 0;
      EnterCriticalSection(lock);
      const bool taken = model->PopNetEvent(&code, &data);
      LeaveCriticalSection(lock);
      if (!taken) break;
      ReplayNetEvent(model, code, data);
    }
  }
  // Handlers may post while we deliver: the count is read again before every message.
  for (int i = 0; i < nMessages; ++i) {
    if (CModel* model = GetModel(anMsgTarget[i]))
      model->HandleEvent(anMsgKind[i], anMsgValue[i], -1, anMsgSender[i], anMsgFlag[i]);
  }
}

void Sceneman::ClearMessages() {
  nMessages = 0;
  anMsgKind[0] = kNoMessage;
}
