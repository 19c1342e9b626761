// FrontEnd.cpp: the front end's state machine and its remembered state.
#include "ui/FrontEnd.h"

#include "core/GameApp.h"
#include "world/Gauntlet.h"

CFrontEndPage* CurrentPage = nullptr;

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

int FrontEndFrame() {
  // No pages exist yet: a changed state has nothing to build, so it is only taken as acted on.
  LastFrontEndState = GameApp.FrontEndState;
  return 1;
}

int SetFrontEndState(int state) {
  int previous = GameApp.FrontEndState;
  GameApp.FrontEndState = state;
  return previous;
}

void CreateFrontEndPage() {}

void ResetGameMode() {
  ChosenGameType = 0;
  TournamentMode = 0;
  LoungeMenuLevel = 0;
}

void RunGameEndSteps(int nextState) { SetFrontEndState(nextState); }

void HandleFrontEndEscape() {}
