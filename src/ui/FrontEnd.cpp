// FrontEnd.cpp: the front end's state machine, its page factory and its remembered state.
#include "ui/FrontEnd.h"


#include "core/GameApp.h"
#include "core/Settings.h"
#include "graphics/Display.h"
#include "net/NetGame.h"
#include "net/NetGlobals.h"
#include "platform/crt.h"
#include "sound/SoundSystem.h"
#include "ui/Pages.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"

// Drives the front end as a state machine with at most one live page. A request only stores a
// number in GameApp.FrontEndState; FrontEndFrame finds that it differs from LastFrontEndState and
// lets EnterState act, in most cases by replacing CurrentPage through CreateFrontEndPage.
// LastFrontEndState keeps the state being left until the entry is over, and the blackening, music
// and return-state choices all depend on that. Calls that tests replace go through FrontEndSteps.
CFrontEndPage* CurrentPage = nullptr;

// These outlive their pages: DeleteCurrentPage copies them out of the page that goes, and
// CreateFrontEndPage hands them to a later one.
std::int32_t HubReturnState = 0, OptionsReturnState = 0, SaveLoadReturnState = 0;
std::int32_t EscMenuReturnState = 3, PauseReturnState = 3, MatchEscapeReturnState = 3, LastEscReturnState = 3;
std::int32_t CallerPageState = 3;
std::int32_t TournamentMode = 0;
std::int32_t ChosenGameType = 0;
std::int32_t LoungeMenuLevel = 0;
std::int32_t SavedSystemUIMode = 0;
CFrontEndPage* HubPageSlot = nullptr;
CFrontEndPage* OptionsPageSlot = nullptr;
CFrontEndPage* SaveLoadPageSlot = nullptr;

// The initialisers are positional, so their order must match the members of FrontEndCalls.
FrontEndCalls GameFrontEndCalls() {
  return {
      BlackenWindow,
      AskYesNo,
      [] { GameApp.Quit(0); },
      MakeStatePage,
  };
}

FrontEndCalls FrontEndSteps = GameFrontEndCalls();

namespace {

enum State {
  kLobby = 3,
  kLounge = 4,
  kDataHub = 7,
  kTeamInfo = 8,
  kInfoBook = 9,
  kClipsViewer = 10,
  kArmory = 11,
  kOptions = 12,
  kSaveLoad = 13,
  kStartMatch = 14,
  kInMatch = kFrontEndInMatch,
  kDromeExterior = 16,
  kJumbotron = 17,
  kEscapeMenu = 18,
  kPause = 19,
  kMatchEscape = 20,
  kQuitBox = 22,
  kNothing = 24,
  kKeyOperations = 25,
  kFinale = 26,
  kEndPage = 28,
};

constexpr int kRefereeId = 23;
constexpr int kRestartMessage = 91;
constexpr UINT kQuitTexts = 162;  // three texts from here
constexpr UINT kQuitCaption = 165;

void BlackOut() { FrontEndSteps.BlackenWindow(GameApp.hMainWnd); }

// The factory's first two steps, also run where a page goes without a successor: the slots' pages
// leave their return states behind, then the page goes and no slot points at it any more.
void DeleteCurrentPage() {
  // A slot that is set points at CurrentPage itself, so its return state must be read before the
  // delete.
  if (HubPageSlot) HubReturnState = HubPageSlot->GetReturnState();
  if (SaveLoadPageSlot) SaveLoadReturnState = SaveLoadPageSlot->GetReturnState();
  if (OptionsPageSlot) OptionsReturnState = OptionsPageSlot->GetReturnState();
  delete CurrentPage;
  CurrentPage = nullptr;
  HubPageSlot = OptionsPageSlot = SaveLoadPageSlot = nullptr;
}

void Build(bool blackOut) {
  if (blackOut) BlackOut();
  CreateFrontEndPage();
}

bool FromStartOrMatch() { return LastFrontEndState == 0 || LastFrontEndState == kInMatch; }

// Hands over from the front end to the match. The chosen teams and arena reach the scene manager
// before play restarts, and the page is deleted without a successor, so CurrentPage stays null
// during the match.
void StartMatch() {
  if (pSoundSystem) {
    pSoundSystem->UnloadGroup(kFrontEndSoundGroup);
    pSoundSystem->StopSound(kFrontEndMusicSound);
  }
  if (pSceneman) {
    pSceneman->SetTeams(ChosenHomeTeam, ChosenVisitorTeam);
    pSceneman->SetEnvironment(ChosenArena);
    pSceneman->RestartPlay();
  }
  BlackOut();
  DeleteCurrentPage();
  SetSystemUIMode(SavedSystemUIMode);
  if (pSceneman) pSceneman->SetPaused(1);
  RequeryPalette();
  ClearFrameBuffer();
  PresentFrame();
  // SetFrontEndState returns the state it replaces, normally kStartMatch here, so the period is
  // prepared and the message sent. FrontEndFrame then records kInMatch as the last state, and
  // EnterState is not run for it.
  if (SetFrontEndState(kInMatch) != kInMatch && pSceneman) {
    pSceneman->PrepareNextPeriod();
    pSceneman->BroadcastMessage(kRestartMessage, 0, kRefereeId);
  }
  if (pSoundSystem) {
    pSoundSystem->PlayCdTrack(-1);
    pSoundSystem->PlaySound(kMatchStartSound);
  }
}

// Coming back from the information book or the armory is where a tournament goes on after a match:
// a finished ladder shows its ending in place of the drome exterior.
void EnterDromeExterior() {
  if ((LastFrontEndState == kInfoBook || LastFrontEndState == kArmory) && TournamentMode == 1) {
    int difficulty = pSceneman ? pSceneman->GetDifficulty() : 0;
    // Changing the state before Build is enough to swap the page, since CreateFrontEndPage reads
    // the state afresh. For example, arena 2 at difficulty 0 builds the end page instead of the
    // drome exterior.
    if ((ChosenArena == 2 && difficulty == 0) || (ChosenArena == 8 && difficulty == 1)) SetFrontEndState(kEndPage);
    if (ChosenArena == CGauntlet::kNone) {
      if (pSceneman && pSceneman->pGauntlet) pSceneman->pGauntlet->SetHiddenTeams(1);
      SetFrontEndState(kFinale);
    }
  }
  Build(true);
}

// The page that was showing stays alive behind the question. On a no it is repainted in full and
// its state is put back, so FrontEndFrame sees no further change and keeps it; on a yes it is
// deleted before Quit.
void AskToQuit() {
  SetFrontEndState(kLobby);
  const char* text = GameApp.TextPool.LoadText(GameApp.hInstance, kQuitTexts + static_cast<UINT>(crt::rand() % 3));
  const char* caption = GameApp.TextPool.LoadText(GameApp.hInstance, kQuitCaption);
  if (FrontEndSteps.AskYesNo(text, caption) == IDYES) {
    BlackOut();
    if (CurrentPage) CurrentPage->Invalidate();
    DeleteCurrentPage();
    FrontEndSteps.Quit();
    return;
  }
  if (CurrentPage) {
    CurrentPage->SetFullRepaint(1);
    CurrentPage->Invalidate();
  }
  SetFrontEndState(LastFrontEndState);
}

void EnterState(int state) {
  switch (state) {
    case kLobby:
      // The lobby takes over the scene manager's current teams and arena as the choices, replacing
      // earlier ones.
      if (pSceneman) {
        ChosenHomeTeam = pSceneman->nHomeIndex;
        ChosenVisitorTeam = pSceneman->nAwayIndex;
        ChosenArena = pSceneman->nArenaIndex;
      }
      // After a match FrontEndFrame has already blackened the window, so Build does not do it
      // again.
      Build(!FromStartOrMatch());
      break;
    case kLounge: Build(LastFrontEndState != kInMatch); break;
    case kJumbotron: Build(!FromStartOrMatch()); break;
    case kOptions: Build(LastFrontEndState != kKeyOperations); break;
    case kClipsViewer:
    case kArmory:
    case kKeyOperations: Build(false); break;
    case kStartMatch: StartMatch(); break;
    case kInMatch:
    case kNothing: break;
    case kDromeExterior: EnterDromeExterior(); break;
    case kQuitBox: AskToQuit(); break;
    default:
      // A number in this range that has no page still goes through Build: the old page is deleted
      // and none replaces it.
      if (state >= 1 && state <= 28) Build(true);
      break;
  }
}

}  // namespace

// The caller owns the new page. States without a page give null, which CreateFrontEndPage accepts
// by leaving CurrentPage null.
CFrontEndPage* MakeStatePage(int state) {
  switch (state) {
    case kLobby: return MakeLobbyPage();
    case kLounge: return MakeLoungePage();
    case 5: return MakeTeamViewerPage();
    case 6: return MakeMatchSetupPage();
    case kDataHub: return MakeDataHubPage();
    case kTeamInfo: return MakeTeamInfoPage();
    case kInfoBook: return MakeInfoBookPage();
    case kArmory: return MakeArmoryPage();
    case kOptions: return MakeOptionsPage();
    case kSaveLoad: return MakeSaveLoadPage();
    case kDromeExterior: return MakeDromeExteriorPage();
    case kJumbotron: return MakeJumbotronPage();
    case kEscapeMenu: return MakeEscapeMenuPage();
    case kPause: return MakePausePage();
    case kMatchEscape: return MakeMatchEscapePage();
    case 23: return MakeMessagePage();
    case kKeyOperations: return MakeKeyOperationsPage();
    case kFinale: return MakeFinalePage();
    case 27: return MakeGauntletIntroPage();
    case kEndPage: return MakeEndPage();
    default: return nullptr;
  }
}

int FrontEndFrame() {
  const int state = GameApp.FrontEndState;
  if (state == LastFrontEndState) {
    if (CurrentPage) CurrentPage->Animate();
  } else {
    // StartMatch unloads this group, so it is not loaded on the way into a match.
    if (state != kStartMatch && pSoundSystem) pSoundSystem->LoadGroup(kFrontEndSoundGroup);
    // Music starts only on arrival from the start or a match, so moving between pages does not
    // restart it. The CD plays when the settings exist and their install level is not 0; otherwise
    // it is stopped.
    if (FromStartOrMatch()) {
      if (pSoundSystem) {
        pSoundSystem->StopAllSounds();
        pSoundSystem->PlaySound(kFrontEndMusicSound);
        if (pSettings && pSettings->nInstallLevel != 0)
          pSoundSystem->PlayCdTrack(kFrontEndCdTrack);
        else
          pSoundSystem->StopCd();
      }
      if (LastFrontEndState == kInMatch) BlackOut();
    }
    EnterState(state);
  }
  // The state is read again because EnterState may have changed it. After StartMatch, for
  // instance, it is kInMatch rather than the local kStartMatch; storing the local value would make
  // the next pass enter a state again.
  LastFrontEndState = GameApp.FrontEndState;
  return 1;
}

int SetFrontEndState(int state) {
  int previous = GameApp.FrontEndState;
  GameApp.FrontEndState = state;
  return previous;
}

void CreateFrontEndPage() {
  // This must come first: it refreshes the return states that the switch below reads. Going from
  // the data hub to the team page, the hub's own return state is saved here and then given to the
  // new page.
  DeleteCurrentPage();
  const int state = GameApp.FrontEndState;
  if (state == kClipsViewer) {
    ReportError(&GameApp, "Invalid state detected: GameClipsViewer\n");
    return;
  }
  CFrontEndPage* page = FrontEndSteps.MakePage(state);
  if (!page) return;
  CurrentPage = page;
  switch (state) {
    case kDataHub:
      HubPageSlot = page;
      // Coming back from pause or save/load, the hub keeps its earlier return state. If it was
      // opened from the lobby (3) and then paused (19), it still returns to 3; taking
      // LastFrontEndState would send it back to the pause page.
      page->SetReturnState(LastFrontEndState == kPause || LastFrontEndState == kSaveLoad ? HubReturnState
                                                                                          : LastFrontEndState);
      break;
    case kTeamInfo:
    case kInfoBook:
    case kArmory: page->SetReturnState(HubReturnState); break;
    case kOptions:
      OptionsPageSlot = page;
      // The key operations page is reached from the options as a side trip, so returning from it
      // also keeps the earlier return state.
      page->SetReturnState(LastFrontEndState == kPause || LastFrontEndState == kKeyOperations ? OptionsReturnState
                                                                                               : LastFrontEndState);
      break;
    case kSaveLoad:
      SaveLoadPageSlot = page;
      page->SetReturnState(LastFrontEndState == kPause ? SaveLoadReturnState : LastFrontEndState);
      break;
    default: break;
  }
  page->Invalidate();
}

void ResetGameMode() {
  ChosenGameType = 0;
  TournamentMode = 0;
  LoungeMenuLevel = 0;
}

// The next state is stored last, and the page changes at the next FrontEndFrame. Without a scene
// manager the team reload and period reset are skipped, but the rest still runs.
void RunGameEndSteps(int nextState) {
  if (pSceneman) {
    pSceneman->bReloadTeams = 1;
    pSceneman->ResetPeriodNumber();
  }
  if (NetworkGameOn) EndNetworkGame();
  ResetGameMode();
  SetFrontEndState(nextState);
}

// Esc opens one of the escape pages, and Esc on such a page goes back. From the lobby (3) it
// stores 3 in PauseReturnState and LastEscReturnState and sets 19; the next Esc finds kPause and
// sets 3 again.
void HandleFrontEndEscape() {
  BlackOut();
  const int state = GameApp.FrontEndState;
  int next;
  switch (state) {
    case kEscapeMenu:
    case kPause:
    case kMatchEscape: SetFrontEndState(LastEscReturnState); return;
    case kJumbotron:
      // A network game gets the pause page here, which offers only return and quit.
      next = NetworkGameOn ? kPause : kMatchEscape;
      break;
    case kDromeExterior: next = TournamentMode ? kEscapeMenu : kMatchEscape; break;
    default: next = kPause; break;
  }
  // Each escape page has its own return state, while LastEscReturnState serves a second Esc
  // whichever page is open, so both are written.
  if (next == kPause) PauseReturnState = state;
  else if (next == kMatchEscape) MatchEscapeReturnState = state;
  else EscMenuReturnState = state;
  LastEscReturnState = state;
  SetFrontEndState(next);
}
