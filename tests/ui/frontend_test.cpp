// The front end's state machine: what a change of state does (black-outs, sounds, pages), the return
// states the pages keep across the journeys between them, the tournament's end, the quit box, the
// match start and the Esc rules.
#include <algorithm>

#include "support/match_fixture.h"
#include "ui/frontend_support.h"
#include "ui/EscapePages.h"
#include "ui/FinalePages.h"

namespace {

using fetest::answer;
using fetest::asked;
using fetest::blackouts;
using fetest::quits;

// The alias gives the tests a suite name of their own; the recorded calls, the reset to state 4
// and the clean-up come from the base fixture.
class ui_FrontEnd : public fetest::FrontEndTest {};

// These lists are compared whole, so a missing call, an extra one or a swapped order fails a case.
// They differ in the last step: the CD track is played, the CD is stopped, or nothing follows the
// group load.
const std::vector<std::string> kMusicOn = {"LoadGroup 777", "StopAllSounds", "PlaySound 14", "PlayCdTrack 10"};
const std::vector<std::string> kMusicOnNoCd = {"LoadGroup 777", "StopAllSounds", "PlaySound 14", "StopCd"};
const std::vector<std::string> kGroupOnly = {"LoadGroup 777"};

// Each row sets the last and the current state to the state left, so the single request in Go is
// seen as a change. The rows share one fixture, so whatever a row leaves behind has to be undone
// by hand.
TEST_F(ui_FrontEnd, AChangeOfStateBlacksOutPlaysAndBuildsByTheStatesLeftAndEntered) {
  struct Case {
    int last, next;
    // Both 0 and -1 expect the CD to be stopped, while 1 expects track 10. A null pSettings is
    // thus treated like install level 0.
    int installLevel;  // -1: no settings object
    int blackouts;
    std::vector<std::string> sounds;
    int page;  // the state whose page stands, or -1 for none
  };
  const Case cases[] = {
      // Opening after start-up or after a match: the music comes back.
      {0, 3, 1, 0, kMusicOn, 3},
      {0, 3, 0, 0, kMusicOnNoCd, 3},
      {0, 3, -1, 0, kMusicOnNoCd, 3},
      {15, 3, 1, 1, kMusicOn, 3},    // the match's own black-out only
      {15, 17, 1, 1, kMusicOn, 17},  // the jumbotron after a period
      {15, 4, 1, 1, kMusicOn, 4},
      {0, 4, 1, 1, kMusicOn, 4},
      {0, 17, 1, 0, kMusicOn, 17},
      {15, 19, 1, 2, kMusicOn, 19},
      // Between pages.
      {4, 3, 1, 1, kGroupOnly, 3},
      {3, 4, 1, 1, kGroupOnly, 4},
      {3, 17, 1, 1, kGroupOnly, 17},
      {3, 12, 1, 1, kGroupOnly, 12},
      {25, 12, 1, 0, kGroupOnly, 12},  // back from the key operations
      {12, 25, 1, 0, kGroupOnly, 25},
      {7, 11, 1, 0, kGroupOnly, 11},
      {3, 19, 1, 1, kGroupOnly, 19},
      {3, 7, 1, 1, kGroupOnly, 7},
      {16, 27, 1, 1, kGroupOnly, 27},
      {3, 21, 1, 1, kGroupOnly, -1},  // a state without a page
      {3, 0, 1, 0, kGroupOnly, -1},   // outside the states: no work
      {3, 29, 1, 0, kGroupOnly, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.last) + " -> " + std::to_string(c.next));
    fetest::standInStates = {3, 4, 7, 11, 12, 17, 19, 25, 27};
    CSettings settings;
    settings.nInstallLevel = c.installLevel < 0 ? 0 : c.installLevel;
    pSettings = c.installLevel < 0 ? nullptr : &settings;
    // The previous row's page is deleted before the counters are cleared. Otherwise the 3 -> 0
    // row, which builds nothing, would find the old page and report its state instead of -1.
    DropPage();
    blackouts = 0;
    sound.calls.clear();
    LastFrontEndState = c.last;
    GameApp.FrontEndState = c.last;

    Go(c.next);

    EXPECT_EQ(blackouts, c.blackouts);
    EXPECT_EQ(sound.calls, c.sounds);
    EXPECT_EQ(PageState(), c.page);
    // The last state follows the request even for 0 and 29, where no page is built and no
    // black-out happens.
    EXPECT_EQ(LastFrontEndState, c.next);
    // The settings object lives for one pass of the loop, so the global pointer to it must be
    // cleared before it goes out of scope.
    pSettings = nullptr;
  }
}

TEST_F(ui_FrontEnd, WithoutAChangeOnlyThePageAnimatesAndNothingIsBuilt) {
  fetest::standInStates = {19};
  Go(19);
  CFrontEndPage* page = CurrentPage;
  blackouts = 0;
  sound.calls.clear();
  // An equal page pointer alone could hide a rebuild at the same address. A change of state also
  // records LoadGroup 777, so the empty sound list catches that case.
  for (int i = 0; i < 3; ++i) FrontEndFrame();
  EXPECT_EQ(CurrentPage, page);
  EXPECT_EQ(blackouts, 0);
  EXPECT_TRUE(sound.calls.empty());
}

TEST_F(ui_FrontEnd, OnlyTheLastOfTwoRequestsBetweenPassesIsActedOn) {
  fetest::standInStates = {18, 19, 20};
  SetFrontEndState(19);
  // A request returns the state it replaces, here 19, and leaves the work to the next frame. Going
  // 4 -> 19 -> 20 before one frame therefore costs one black-out and builds one page.
  EXPECT_EQ(SetFrontEndState(20), 19);
  FrontEndFrame();
  EXPECT_EQ(PageState(), 20);
  EXPECT_EQ(blackouts, 1);
  EXPECT_EQ(LastFrontEndState, 20);

  // The quit box asked for in between is never shown.
  SetFrontEndState(22);
  // State 22 would open the quit box during the frame, so replacing it with 18 before the frame
  // leaves the list of questions empty.
  SetFrontEndState(18);
  FrontEndFrame();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(PageState(), 18);
}

// States 24 and 21 both lack a page of their own but treat the standing one differently: 24 leaves
// the very same object in place, 21 deletes it.
TEST_F(ui_FrontEnd, StatesWithoutPagesDeleteOrKeepThePage) {
  fetest::standInStates = {3};
  GameApp.FrontEndState = LastFrontEndState = 4;
  Go(3);
  ASSERT_NE(CurrentPage, nullptr);
  CFrontEndPage* lobby = CurrentPage;
  Go(24);  // nothing at all
  EXPECT_EQ(CurrentPage, lobby);
  Go(21);
  EXPECT_EQ(CurrentPage, nullptr);
}

// The hub page is deleted when another page replaces it, so its return state has to survive in
// HubReturnState. The journey is 3 -> 7 -> 19 -> 7, then through 8 and 13.
TEST_F(ui_FrontEnd, TheHubKeepsItsReturnStateAcrossThePausePage) {
  fetest::standInStates = {3, 7, 8, 13, 19};
  GameApp.FrontEndState = LastFrontEndState = 3;
  Go(7);
  ASSERT_EQ(PageState(), 7);
  EXPECT_EQ(HubPageSlot, CurrentPage);
  EXPECT_EQ(CurrentPage->GetReturnState(), 3);

  // The escape handler changes the requested state and stores where it came from; the page itself
  // is swapped in the frame that follows.
  HandleFrontEndEscape();  // Esc on the hub: the pause page
  FrontEndFrame();
  ASSERT_EQ(PageState(), 19);
  EXPECT_EQ(HubPageSlot, nullptr);
  EXPECT_EQ(HubReturnState, 3);
  EXPECT_EQ(PauseReturnState, 7);

  // The hub is entered from 19 here, yet it must still return to 3. Taking the state just left
  // would make the hub and the pause page lead to each other.
  Go(PauseReturnState);  // its Return
  ASSERT_EQ(PageState(), 7);
  EXPECT_EQ(CurrentPage->GetReturnState(), 3);

  // The sub-pages go back where the hub would; the save/load page leaves the hub's return state as it is.
  Go(8);
  EXPECT_EQ(CurrentPage->GetReturnState(), 3);
  // Entering from 8 does replace the stored value, so the hub now returns to 8. Coming back from
  // 13 further down must leave that 8 alone rather than turn it into 13.
  Go(7);
  EXPECT_EQ(CurrentPage->GetReturnState(), 8);
  Go(13);
  EXPECT_EQ(SaveLoadPageSlot, CurrentPage);
  EXPECT_EQ(CurrentPage->GetReturnState(), 7);
  Go(7);
  EXPECT_EQ(CurrentPage->GetReturnState(), 8) << "from save/load the hub keeps its own return state";
}

// Options are state 12. Coming back from 25 or 19 keeps the stored return state 3, while coming
// from 18 replaces it.
TEST_F(ui_FrontEnd, OptionsKeepTheirReturnStateAcrossTheKeyOperationsAndThePausePage) {
  fetest::standInStates = {3, 12, 19, 25};
  GameApp.FrontEndState = LastFrontEndState = 3;
  Go(12);
  ASSERT_EQ(CurrentPage->GetReturnState(), 3);
  EXPECT_EQ(OptionsPageSlot, CurrentPage);

  blackouts = 0;
  Go(25);
  Go(12);
  EXPECT_EQ(blackouts, 0);
  EXPECT_EQ(CurrentPage->GetReturnState(), 3);

  HandleFrontEndEscape();
  FrontEndFrame();
  ASSERT_EQ(PageState(), 19);
  // The escape handler stored 12 here when it left the options, so this request rebuilds them with
  // their old return state.
  Go(LastEscReturnState);  // Esc again on the pause page
  ASSERT_EQ(PageState(), 12);
  EXPECT_EQ(CurrentPage->GetReturnState(), 3);

  // From the escape menu, options lead back to it.
  Go(18);
  Go(12);
  EXPECT_EQ(CurrentPage->GetReturnState(), 18);
}

// A request for 16 may be redirected within the same pass. With last state 9 or 11 in a
// tournament, arena 2 at difficulty 0 or arena 8 at difficulty 1 gives 28, and arena -1 gives 26
// at either difficulty tried. Arena 8 at difficulty 0 stays at 16.
TEST_F(ui_FrontEnd, TheDromeExteriorAfterTheInfoBookOrArmoryEndsAFinishedLadder) {
  struct Case {
    int last;
    int tournament;
    int arena;
    int difficulty;
    int shown;
    int hidden;  // the hidden-teams flag afterwards
  };
  const Case cases[] = {
      {9, 1, 2, 0, 28, 0},   // the easiest ladder is done
      {11, 1, 8, 1, 28, 0},  // the middle one
      {9, 1, 8, 0, 16, 0},
      {11, 1, 2, 1, 16, 0},
      {9, 1, 2, 2, 16, 0},
      {11, 1, -1, 2, 26, 1},  // the top ladder: the finale, and the hidden teams come out
      {9, 1, -1, 0, 26, 1},
      {9, 0, 2, 0, 16, 0},  // outside a tournament
      {9, 0, -1, 0, 16, 0},
      {4, 1, 2, 0, 16, 0},  // from anywhere else
      {4, 1, -1, 0, 16, 0},
  };
  // The fixture's TearDown deletes this object, so the test must not.
  pSceneman = new Sceneman;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.last) + " arena " + std::to_string(c.arena) + " difficulty " +
                 std::to_string(c.difficulty) + " tournament " + std::to_string(c.tournament));
    fetest::standInStates = {4, 9, 11, 16, 26, 28};
    pSceneman->nDifficulty = c.difficulty;
    // Rows that reach the finale set this flag, so it is cleared for each row to keep one result
    // out of the next.
    pSceneman->pGauntlet->bHiddenTeams = 0;
    TournamentMode = c.tournament;
    ChosenArena = c.arena;
    GameApp.FrontEndState = LastFrontEndState = c.last;
    blackouts = 0;

    Go(16);

    EXPECT_EQ(GameApp.FrontEndState, c.shown);
    // The last state must hold the redirected state too. If it kept 16 while the current state
    // said 28, the next frame would see another change.
    EXPECT_EQ(LastFrontEndState, c.shown);
    EXPECT_EQ(PageState(), c.shown);
    EXPECT_EQ(blackouts, 1);
    EXPECT_EQ(pSceneman->pGauntlet->bHiddenTeams, c.hidden);
  }
}

TEST_F(ui_FrontEnd, TheQuitBoxAnsweredNoKeepsTheAskingPageAndRepaintsItInFull) {
  for (int menu : {18, 19, 20}) {
    SCOPED_TRACE(menu);
    Go(menu);
    CFrontEndPage* page = CurrentPage;
    ASSERT_NE(page, nullptr);
    // The flag is cleared first, so a value of 1 afterwards can only have been set while the quit
    // box was handled.
    page->SetFullRepaint(0);
    asked.clear();
    answer = IDNO;

    Go(22);

    ASSERT_EQ(asked.size(), 1u);
    const std::string caption = GameApp.TextPool.LoadText(GameApp.hInstance, 165);
    bool known = false;
    // The question may be any of three texts under one caption, so the test accepts each of them
    // and prints the actual one on failure.
    for (UINT id : {162u, 163u, 164u})
      known |= asked[0] == caption + ": " + GameApp.TextPool.LoadText(GameApp.hInstance, id);
    EXPECT_TRUE(known) << asked[0];
    EXPECT_EQ(CurrentPage, page);
    EXPECT_EQ(page->nFullRepaint, 1);
    // Both states go back to the menu. With the last state left at 22, the next frame would take
    // the menu for a new state and build it again.
    EXPECT_EQ(GameApp.FrontEndState, menu);
    EXPECT_EQ(LastFrontEndState, menu);
    EXPECT_EQ(quits, 0);
    FrontEndFrame();
    EXPECT_EQ(CurrentPage, page) << "nothing is rebuilt afterwards";
  }
}

// The quit step is a counter here, so the test runs on after the answer and can see that the page
// was deleted.
TEST_F(ui_FrontEnd, TheQuitBoxAnsweredYesDeletesThePageAndQuits) {
  Go(19);
  blackouts = 0;
  answer = IDYES;
  Go(22);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(blackouts, 1);
  EXPECT_EQ(CurrentPage, nullptr);
}

TEST_F(ui_FrontEnd, TheQuitBoxPicksEachOfItsThreeTexts) {
  const std::string caption = GameApp.TextPool.LoadText(GameApp.hInstance, 165);
  std::vector<std::string> texts;
  for (UINT id : {162u, 163u, 164u}) texts.push_back(caption + ": " + GameApp.TextPool.LoadText(GameApp.hInstance, id));
  // The answer stays at No, which puts the state back to 19, so from the second round on Go(19)
  // changes nothing and Go(22) asks again. The questions pile up over all rounds, and each text
  // must occur at least once, in whatever order.
  for (int i = 0; i < 30; ++i) {
    Go(19);
    Go(22);
  }
  for (const std::string& text : texts)
    EXPECT_NE(std::find(asked.begin(), asked.end(), text), asked.end()) << text;
}

// For state 17 the network flag decides between menus 19 and 20. For state 16 menu 18 needs a
// tournament without a network game, and the other rows give 20.
TEST_F(ui_FrontEnd, EscGoesToTheMenuOfThePageAndRemembersTheStateLeft) {
  struct Case {
    int state;
    int tournament, network;
    int menu;
    std::int32_t* kept;  // the return global that holds the state left
  };
  const Case cases[] = {
      {3, 0, 0, 19, &PauseReturnState},
      {7, 1, 1, 19, &PauseReturnState},
      {17, 0, 1, 19, &PauseReturnState},
      {17, 0, 0, 20, &MatchEscapeReturnState},
      {17, 1, 0, 20, &MatchEscapeReturnState},
      {16, 1, 0, 18, &EscMenuReturnState},
      {16, 0, 0, 20, &MatchEscapeReturnState},
      {16, 0, 1, 20, &MatchEscapeReturnState},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The return globals are zeroed because a value kept from an earlier row, such as 17 in
    // MatchEscapeReturnState, could otherwise satisfy the next row's check.
    EscMenuReturnState = PauseReturnState = MatchEscapeReturnState = LastEscReturnState = 0;
    GameApp.FrontEndState = LastFrontEndState = c.state;
    TournamentMode = c.tournament;
    NetworkGameOn = c.network;
    blackouts = 0;
    HandleFrontEndEscape();
    EXPECT_EQ(GameApp.FrontEndState, c.menu);
    EXPECT_EQ(*c.kept, c.state);
    EXPECT_EQ(LastEscReturnState, c.state);
    // No frame has run yet, so the escape handler does this black-out itself.
    EXPECT_EQ(blackouts, 1);
    // Esc on the menu goes back to the state left.
    LastFrontEndState = c.menu;
    // The test sets the last state by hand in place of a frame, so the second Esc starts from a
    // settled menu.
    HandleFrontEndEscape();
    EXPECT_EQ(GameApp.FrontEndState, c.state);
    EXPECT_EQ(blackouts, 2);
  }
  // The last row leaves the network flag at 1 and TearDown does not touch it, so it is put back
  // here.
  NetworkGameOn = 0;
}

// Each field starts away from its expected value, for example period 3 before and 1 after, so a
// step that is skipped shows up.
TEST_F(ui_FrontEnd, TheGameEndStepsReloadTeamsRestartThePeriodsAndResetTheGameMode) {
  pSceneman = new Sceneman;
  pSceneman->Timing.nPeriod = 3;
  pSceneman->bReloadTeams = 0;
  TournamentMode = 1;
  ChosenGameType = 5;
  LoungeMenuLevel = 1;
  RunGameEndSteps(4);
  EXPECT_EQ(pSceneman->bReloadTeams, 1);
  EXPECT_EQ(pSceneman->Timing.nPeriod, 1);
  EXPECT_EQ(TournamentMode, 0);
  EXPECT_EQ(ChosenGameType, 0);
  EXPECT_EQ(LoungeMenuLevel, 0);
  EXPECT_EQ(GameApp.FrontEndState, 4);
}

// Home 2 and visitor 7 differ, so swapped copies would fail.
TEST_F(ui_FrontEnd, EnteringTheLobbyCopiesTheSceneManagersTeamsAndArena) {
  pSceneman = new Sceneman;
  pSceneman->nHomeIndex = 2;
  pSceneman->nAwayIndex = 7;
  pSceneman->nArenaIndex = 7;
  GameApp.FrontEndState = LastFrontEndState = 4;
  Go(3);
  EXPECT_EQ(ChosenHomeTeam, 2);
  EXPECT_EQ(ChosenVisitorTeam, 7);
  EXPECT_EQ(ChosenArena, 7);
}

// The choices are set to the teams and arena the fixture has already loaded, and the checks at the
// end confirm that the start left the scene with them.
TEST_F(ui_FrontEnd, StartingAMatchDropsThePageAndRunsTheMatch) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  match.scene.SetPaused(0);
  ChosenHomeTeam = match.scene.nHomeIndex;
  ChosenVisitorTeam = match.scene.nAwayIndex;
  ChosenArena = match.scene.nArenaIndex;
  fetest::standInStates = {16};
  Go(16);
  ASSERT_NE(CurrentPage, nullptr);
  sound.calls.clear();
  blackouts = 0;
  // State 14 is a passing state: one frame does the start and ends in 15, which is why both states
  // read 15 afterwards.
  Go(14);
  EXPECT_EQ(CurrentPage, nullptr);
  EXPECT_EQ(GameApp.FrontEndState, 15);
  EXPECT_EQ(LastFrontEndState, 15);
  EXPECT_EQ(pSceneman->GetRunState(), 1);
  EXPECT_EQ(blackouts, 1);
  // The order counts: the front end's group is unloaded and its music stopped before the match's
  // own sound 15 is started.
  const std::vector<std::string> sounds = {"UnloadGroup 777", "StopSound 14", "PlayCdTrack -1", "PlaySound 15"};
  EXPECT_EQ(sound.calls, sounds);
  EXPECT_EQ(match.scene.nHomeIndex, ChosenHomeTeam);
  EXPECT_EQ(match.scene.nArenaIndex, ChosenArena);
  EXPECT_EQ(MatchFixture::Boxes(), "");
  // The match frame runs from here: the front end no longer acts.
  FrontEndFrame();
  EXPECT_EQ(LastFrontEndState, 15);
}

// The return state must outlive the page while the slot must not. A slot still holding the deleted
// page could be used when the hub is entered again from 17.
TEST_F(ui_FrontEnd, AMatchStartedFromTheHubLeavesNoSlotPointingAtTheDeletedPage) {
  fetest::standInStates = {7};
  GameApp.FrontEndState = LastFrontEndState = 3;
  Go(7);
  ASSERT_EQ(HubPageSlot, CurrentPage);
  Go(14);
  EXPECT_EQ(CurrentPage, nullptr);
  EXPECT_EQ(HubPageSlot, nullptr);
  EXPECT_EQ(HubReturnState, 3);
  GameApp.FrontEndState = LastFrontEndState = 17;
  Go(7);
  EXPECT_EQ(PageState(), 7);
}

TEST_F(ui_FrontEnd, AfterTheLastPeriodTheJumbotronsEnterLeadsBackToTheLobby) {
  const CRefString savedRoot = GameApp.DataRoot;
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";  // the jumbotron's list and the team catalogue
  pSceneman = new Sceneman;
  pSceneman->Timing.nPeriod = 4;
  // As the period clock ends a match.
  GameApp.FrontEndState = 17;
  LastFrontEndState = 15;
  FrontEndFrame();
  ASSERT_NE(CurrentPage, nullptr);
  // Index 2 is the third call of the full music sequence, after the group load and the general
  // stop.
  EXPECT_EQ(sound.calls.at(2), "PlaySound 14") << "the music comes back after the match";
  CurrentPage->OnKeyDown(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(GameApp.FrontEndState, 3);
  FrontEndFrame();
  EXPECT_EQ(LastFrontEndState, 3);
  EXPECT_NE(CurrentPage, nullptr);
  // The fixture restores the pictures folder but not the data root, so the test does that itself.
  GameApp.DataRoot = savedRoot;
}

// The threadsafe style starts the test program afresh for the child process. The exit ends that
// child, and its code and error output are matched here.
TEST_F(ui_FrontEnd, StateTenIsAFatalError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Go(10), ::testing::ExitedWithCode(1), "Invalid state detected: GameClipsViewer");
}

}  // namespace
