// FrontEnd.h: the front-end state machine, its page factory and its remembered state.
#pragma once

#include <cstdint>

#include "core/GameApp.h"  // the state word (GameApp.FrontEndState), kFrontEndInMatch and LastFrontEndState
#include "platform/win32.h"
#include "ui/Page.h"

// The per-pass step outside a match: acts on a changed state, else lets the page animate. Always 1.
int FrontEndFrame();
// Stores the new state (it takes effect at the next FrontEndFrame); returns the previous one.
int SetFrontEndState(int state);
// Replaces CurrentPage by the page of the state.
void CreateFrontEndPage();
void ResetGameMode();  // ChosenGameType, TournamentMode and LoungeMenuLevel back to 0
// The game-end steps: team reload, period number reset, the network game's end, ResetGameMode, then
// the state given.
void RunGameEndSteps(int nextState);
// Esc on a page that neither it nor a widget took: blackens the window and switches by the state.
void HandleFrontEndEscape();

extern std::int32_t HubReturnState, OptionsReturnState, SaveLoadReturnState;
extern std::int32_t EscMenuReturnState, PauseReturnState, MatchEscapeReturnState, LastEscReturnState;
extern std::int32_t CallerPageState;
extern std::int32_t TournamentMode;
extern std::int32_t ChosenGameType;  // 0 none, 4 exhibition, 5 tournament
extern std::int32_t LoungeMenuLevel;
// ChosenHomeTeam, ChosenVisitorTeam and ChosenArena are the gauntlet's (world/Gauntlet.h).
extern std::int32_t SavedSystemUIMode;
// Weak references to CurrentPage while it is the data hub, the options or the save/load page.
extern CFrontEndPage* HubPageSlot;
extern CFrontEndPage* OptionsPageSlot;
extern CFrontEndPage* SaveLoadPageSlot;

// What the state machine calls outside itself where a test must see or answer it. They point at the
// game's own; tests put recording fakes in.
struct FrontEndCalls {
  void (*BlackenWindow)(HWND hwnd);
  int (*AskYesNo)(const char* text, const char* caption);  // IDYES or IDNO
  void (*Quit)();                                          // ends the program
  CFrontEndPage* (*MakePage)(int state);                   // the page of a state, or none
};
extern FrontEndCalls FrontEndSteps;
FrontEndCalls GameFrontEndCalls();  // the real ones
CFrontEndPage* MakeStatePage(int state);  // the Make function of the state's page (ui/Pages.h)

// Sound numbers and the sound group of the front end.
constexpr int kFrontEndSoundGroup = 777;
constexpr int kFrontEndMusicSound = 14;
constexpr int kMatchStartSound = 15;
constexpr int kFrontEndCdTrack = 10;
