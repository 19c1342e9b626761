// The Lobby's doors, lights and sign, and the Lounge: its menu locked while the sign moves, the two
// menu levels, the arena door's way into the match and a network set-up that comes back empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/LobbyPages.h"
#include "ui/hub_fixture.h"
#include "world/Gauntlet.h"

namespace {

using hubtest::PageTest;

// Puts the Lobby's pictures in the folder before a test builds the page: five numbered ones for
// each door and light, one for the sign and the background. Tests make the page themselves and
// either send it notifications directly or click through ClickWidget.
class ui_Lobby : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    pictures.Add("Lobby");
    for (const char* door : {"Dadoor", "Pldoor", "Opdoor", "ltlite", "rtlite"})
      for (int i = 1; i <= 5; ++i) pictures.Add(door + std::to_string(i));
    pictures.Add("Plsign");
  }
};

TEST_F(ui_Lobby, TheDoorsLightsAndSignAreBuiltOverTheBackground) {
  CLobbyPage page;
  ASSERT_EQ(page.GetWidgetCount(), 6);
  EXPECT_EQ(page.nLastWidget, 5);
  // A widget's size is its first picture's size plus the extra given here. A door has 6 frames,
  // the background and five pictures, and runs to frame 5. A light has five more background frames
  // and runs to 10, and the sign only switches from 0 to 1.
  const struct {
    int index, x, y;
    const char* size;
    int extraWidth, extraHeight, frames, highlighted, selected, target;
  } widgets[] = {
      {0, 483, 209, "Dadoor1", 0, 0, 6, 0, 0, 5},  {1, 290, 255, "Pldoor1", 40, 40, 6, 1, 0, 5},
      {2, 0, 209, "Opdoor1", 0, 0, 6, 0, 0, 5},    {3, 254, 302, "ltlite1", 0, 0, 11, 1, 1, 10},
      {4, 358, 302, "rtlite1", 0, 0, 11, 1, 1, 10}, {5, 251, 170, "Plsign", 0, 80, 2, 1, 0, 1},
  };
  for (const auto& w : widgets) {
    SCOPED_TRACE(w.index);
    const CWidget* widget = page.GetWidget(w.index);
    EXPECT_EQ(widget->nX, w.x);
    EXPECT_EQ(widget->nY, w.y);
    EXPECT_EQ(widget->nWidth, pictures.Size(w.size).cx + w.extraWidth);
    EXPECT_EQ(widget->nHeight, pictures.Size(w.size).cy + w.extraHeight);
    EXPECT_EQ(widget->GetFrameCount(), w.frames);
    EXPECT_EQ(widget->IsHighlighted(), w.highlighted);
    EXPECT_EQ(widget->IsSelected(), w.selected);
    EXPECT_EQ(widget->nHighlightedFrame, w.target);
    EXPECT_EQ(widget->nSelectedFrame, w.target);
    // Every widget starts on the background under it.
    EXPECT_EQ(widget->aFrames[0].hBitmap, page.hBackground);
  }
  // The player door's pictures sit 20 pixels inside it, its background taken from there too.
  const CWidget* door = page.GetWidget(1);
  // The margin of 20 on each side is where the door's extra 40 in width and height comes from.
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(door->aFrames[f].nDestX, 20) << f;
    EXPECT_EQ(door->aFrames[f].nDestY, 20) << f;
  }
  // The source follows the picture and not the widget: 290 + 20 is 310 and 255 + 20 is 275. Taken
  // from the widget's corner, the closed door would show a shifted piece of the background.
  EXPECT_EQ(door->aFrames[0].nSrcX, 310);
  EXPECT_EQ(door->aFrames[0].nSrcY, 275);
  EXPECT_EQ(hubtest::FrameName(pictures, *door, 5, {"Pldoor5"}), "Pldoor5");
  // The lights: five pictures, then the background five times, looping.
  const CWidget* light = page.GetWidget(3);
  EXPECT_EQ(hubtest::FrameName(pictures, *light, 5, {"ltlite5"}), "ltlite5");
  for (int f = 6; f < 11; ++f) EXPECT_EQ(light->aFrames[f].hBitmap, page.hBackground) << f;
  // The cast is unchecked and relies on the lights being animation widgets.
  EXPECT_EQ(static_cast<const CAnimWidget*>(light)->nLoop, 1);
}

TEST_F(ui_Lobby, DoorsOpenAndCloseWithTheirSounds) {
  const struct {
    int index, open, close;
  } doors[] = {{0, 294, 295}, {1, 296, 297}, {2, 294, 295}};
  CLobbyPage page;
  for (const auto& d : doors) {
    SCOPED_TRACE(d.index);
    CWidget* door = page.GetWidget(d.index);
    // The player door is built highlighted, so each door is put back to frame 0 and the sounds so
    // far are dropped before its run begins.
    door->SetFrame(0);
    sound.played.clear();
    door->SetHighlighted(1);
    // Animate returns zero once the door stands at its target, which ends the loop. Highlighting
    // makes that target the last frame, and taking the highlight away makes it frame 0.
    while (door->Animate()) {
    }
    EXPECT_EQ(door->nCurrentFrame, 5);
    door->SetHighlighted(0);
    while (door->Animate()) {
    }
    EXPECT_EQ(door->nCurrentFrame, 0);
    // Comparing the whole list also proves that each sound is played once per run and not on every
    // frame.
    EXPECT_EQ(sound.played, (std::vector<int>{d.open, d.close}));
  }
}

TEST_F(ui_Lobby, DoorsLeadToTheirPagesAndTheSignLightsWithThePlayerDoor) {
  const struct Case {
    UINT message;
    int index;
    int state;          // the state afterwards (4 unchanged)
    int caller;         // CallerPageState afterwards (0 unchanged)
    int alsoHighlighted;  // the widget lit with it, -1 none
  } cases[] = {
      {kNotifyRelease, 0, 7, 3, -1}, {kNotifyMove, 0, 4, 3, -1},   {kNotifyRelease, 1, 4, 0, -1},
      {kNotifyMove, 1, 4, 0, 5},     {kNotifyRelease, 2, 12, 3, -1}, {kNotifyMove, 2, 4, 3, -1},
      {kNotifyMove, 5, 4, 0, 1},     {kNotifyRelease, 5, 4, 0, -1}, {kNotifyRelease, 3, 4, 0, -1},
      {kNotifyRelease, kIndexNone, 4, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " on " << c.index);
    CLobbyPage page;
    // The player door, the sign and the lights are lit when the page is built; without this the
    // partner's highlight would prove nothing.
    page.SetAllHighlighted(0);
    GameApp.FrontEndState = 4;
    CallerPageState = 0;
    page.OnControl(c.message, c.index);
    EXPECT_EQ(GameApp.FrontEndState, c.state);
    EXPECT_EQ(CallerPageState, c.caller);
    for (int i : {1, 5}) {
      // The widget named in the message is left out, since only the effect on its partner is in
      // question.
      if (i != c.index) {
        EXPECT_EQ(page.GetWidget(i)->IsHighlighted(), i == c.alsoHighlighted ? 1 : 0) << i;
      }
    }
  }
  // The player door takes the release to the Lounge (from the Lobby).
  CLobbyPage page;
  // The table starts from state 4, where the player door's result cannot be told from no change.
  // Starting from 3 makes it visible.
  GameApp.FrontEndState = 3;
  ClickWidget(page, 1);
  EXPECT_EQ(GameApp.FrontEndState, 4);
}

// Supplies the art of both menu levels, for the page swaps one set for the other while it is open.
// Widget 0 is the arena door, 1 the sign and 2 to 6 the menu, which is disabled until the sign
// reports that it has reached its target. Tests therefore call RunSign before they expect an entry
// to work.
class ui_Lounge : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    pictures.Add("Lounge");
    for (int i = 1; i <= 4; ++i) pictures.Add("Ardoor" + std::to_string(i));
    // The sign's numbers have two digits, "gs01" to "gs10", so the zero is added below ten only.
    for (int i = 1; i <= 10; ++i) pictures.Add((i < 10 ? "gs0" : "gs") + std::to_string(i));
    for (const char* entry : {"Singl", "Multi", "Loadgm", "tolobb", "Exhib", "Tourn", "Prvius"})
      pictures.AddButton(entry);
    GameApp.FrontEndState = 4;
  }
  // Collects the indices in rising order, so the result can be compared with kMenu as it is.
  static std::vector<int> Disabled(const CFrontEndPage& page) {
    std::vector<int> out;
    for (int i = 0; i < page.GetWidgetCount(); ++i)
      if (page.GetWidget(i)->IsDisabled()) out.push_back(i);
    return out;
  }
  // Runs the sign until it has reported reaching its target (or gives up).
  static void RunSign(CLoungePage& page) {
    // The sign's frames are 0 to 11, so fourteen steps cover a full run in either direction and
    // the report at its end. Steps left over do not move it past its target.
    for (int step = 0; step < 14; ++step) StepAndDraw(page, CLoungePage::kSign);
  }
  const std::vector<int> kMenu = {2, 3, 4, 5, 6};
};

TEST_F(ui_Lounge, TheMenuOpensOnlyWhenTheSignHasFinished) {
  CLoungePage page;
  // Only the menu is locked; the arena door and the sign itself are not in the list.
  EXPECT_EQ(Disabled(page), kMenu);
  const CWidget* sign = page.GetWidget(1);
  EXPECT_EQ(sign->GetFrameCount(), 12);
  EXPECT_TRUE(sign->IsSelected());
  EXPECT_EQ(sign->nSelectedFrame, 11);
  // A click on an entry while the sign moves does nothing.
  for (int step = 0; step < 5; ++step) StepAndDraw(page, 1);
  ClickWidget(page, 2);
  EXPECT_EQ(LoungeMenuLevel, 0);
  EXPECT_EQ(Disabled(page), kMenu);
  RunSign(page);
  EXPECT_EQ(page.GetWidget(1)->nCurrentFrame, 11);
  EXPECT_TRUE(Disabled(page).empty());
  // The empty entry is never hit; the others are.
  EXPECT_EQ(page.GetWidget(5)->nWidth, 0);
  ClickWidget(page, 2);
  // The same click that did nothing above now changes the level, so it was the lock that stopped
  // it.
  EXPECT_EQ(LoungeMenuLevel, 1);
}

// Follows the menu to level 1 and back. The sign runs from 0 to 11 on the way there and from 11 to
// 0 on the way back, and the menu is locked during both runs.
TEST_F(ui_Lounge, ALevelChangeLocksTheMenuAndRunsTheSignTowardTheNewLevel) {
  CLoungePage page;
  RunSign(page);
  const std::vector<std::string> art = {"Singl", "Multi", "Loadgm", "tolobb", "Exhib", "Tourn", "Prvius"};
  // Names the picture an entry shows in its first frame, or gives an empty string when the frame
  // has none.
  auto entry = [&](int index) { return hubtest::FrameName(pictures, *page.GetWidget(index), 0, art); };
  EXPECT_EQ(entry(2), "Singl");
  EXPECT_EQ(entry(6), "tolobb");

  // The flag is cleared first, so finding it set afterwards can only be the work of the release.
  page.SetFullRepaint(0);
  page.OnControl(kNotifyRelease, 2);  // single player
  EXPECT_EQ(LoungeMenuLevel, 1);
  // Level 1's empty third entry draws nothing: the page is drawn whole, so "Loadgm" does not stay.
  EXPECT_EQ(page.nFullRepaint, 1);
  EXPECT_EQ(Disabled(page), kMenu);
  // The sign had just finished at 11; it is put back to the start, or it would have no way to run
  // and the menu would stay locked.
  EXPECT_EQ(page.GetWidget(1)->nCurrentFrame, 0);
  EXPECT_EQ(page.GetWidget(1)->nSelectedFrame, 11);
  EXPECT_EQ((std::vector<std::string>{entry(2), entry(3), entry(4), entry(6)}),
            (std::vector<std::string>{"Exhib", "Tourn", "", "Prvius"}));
  // The empty entry keeps its three frames and only lacks pictures, so it can take art again when
  // the level changes back.
  EXPECT_EQ(page.GetWidget(4)->GetFrameCount(), 3);
  // The sizes stay those of the main level's art.
  EXPECT_EQ(page.GetWidget(2)->nWidth, pictures.Size("Singl").cx);
  EXPECT_EQ(page.GetWidget(6)->nHeight, pictures.Size("tolobb").cy);
  RunSign(page);
  EXPECT_TRUE(Disabled(page).empty());

  page.OnControl(kNotifyRelease, 4);  // the empty entry of level 1
  EXPECT_EQ(GameApp.FrontEndState, 4);
  page.OnControl(kNotifyRelease, 6);  // previous
  EXPECT_EQ(LoungeMenuLevel, 0);
  EXPECT_EQ(Disabled(page), kMenu);
  EXPECT_EQ(page.GetWidget(1)->nCurrentFrame, 11);
  EXPECT_EQ(page.GetWidget(1)->nSelectedFrame, 0);
  EXPECT_EQ(entry(2), "Singl");
  RunSign(page);
  // This run ends on frame 0 and still opens the menu, so what counts is reaching the target and
  // not a certain frame.
  EXPECT_EQ(page.GetWidget(1)->nCurrentFrame, 0);
  EXPECT_TRUE(Disabled(page).empty());
}

TEST_F(ui_Lounge, TheLoungeShownAgainKeepsItsLevel) {
  // The level is a global and outlives the page, so it is set before the page is built. A new page
  // at level 1 takes that level's art, with the sizes of the main level, and starts locked with
  // the sign at 0.
  LoungeMenuLevel = 1;
  CLoungePage page;
  EXPECT_EQ(hubtest::FrameName(pictures, *page.GetWidget(3), 0, {"Multi", "Tourn"}), "Tourn");
  EXPECT_EQ(page.GetWidget(3)->nWidth, pictures.Size("Multi").cx);
  EXPECT_EQ(page.GetWidget(1)->nCurrentFrame, 0);
  EXPECT_EQ(Disabled(page), kMenu);
}

TEST_F(ui_Lounge, EntriesChooseTheGameAndThePage) {
  // The value 9 marks a global the entry must leave alone. Loading a game and going to the Lobby
  // change nothing but the state, while the two level 1 entries set the game type, the tournament
  // flag and the caller together.
  const struct Case {
    int level, index;
    int state, gameType, tournament, caller;
  } cases[] = {
      {1, 2, 6, 4, 0, 4},   // exhibition
      {1, 3, 5, 5, 1, 4},   // tournament
      {0, 4, 13, 9, 9, 9},  // load a game
      {0, 6, 3, 9, 9, 9},   // to the Lobby
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " entry " << c.index);
    // The page picks its menu from the level when it is built, so this has to come first.
    LoungeMenuLevel = c.level;
    CLoungePage page;
    RunSign(page);
    // Set after the page is built and its sign has run, so that only the release can account for a
    // change.
    ChosenGameType = TournamentMode = CallerPageState = 9;
    GameApp.FrontEndState = 4;
    page.OnControl(kNotifyRelease, c.index);
    EXPECT_EQ(GameApp.FrontEndState, c.state);
    EXPECT_EQ(ChosenGameType, c.gameType);
    EXPECT_EQ(TournamentMode, c.tournament);
    EXPECT_EQ(CallerPageState, c.caller);
  }
}

TEST_F(ui_Lounge, AFailedNetworkSetUpKeepsTheLoungeShown) {
  CLoungePage page;
  RunSign(page);
  // The page is made the current one, so the test can tell whether the set-up put it back or kept
  // it.
  CurrentPage = &page;
  CallerPageState = 0;
  page.SetFullRepaint(0);
  page.OnControl(kNotifyRelease, 3);
  EXPECT_EQ(GameApp.FrontEndState, 4);
  // The caller is recorded even though the set-up fails; only the state and the menu level stay as
  // they were.
  EXPECT_EQ(CallerPageState, 4);
  EXPECT_EQ(LoungeMenuLevel, 0);
  EXPECT_EQ(CurrentPage, &page);
  // The whole page is drawn again over what the set-up's dialogs covered.
  EXPECT_TRUE(page.nFullRepaint || page.nInvalidated);
}

TEST_F(ui_Lounge, TheArenaDoorGoesToTheGauntletIntroOnlyForAFreshTournament) {
  const struct Case {
    int gameType, tournament, progress;
    // Game type 5 turns tournament mode on, 4 turns it off and 0 leaves it. With the mode on,
    // progress 0 leads to 27; any progress made, or the mode off, leads to 16. So type 5 with
    // progress 1 gives 16 with the mode still on.
    int state, tournamentAfter;
  } cases[] = {
      {0, 0, 0, 16, 0}, {0, 1, 0, 27, 1}, {0, 1, 3, 16, 1},  // nothing chosen: the mode stays
      {4, 1, 0, 16, 0}, {4, 0, 2, 16, 0},                    // exhibition
      {5, 0, 0, 27, 1}, {5, 0, 1, 16, 1}, {5, 1, 0, 27, 1},  // tournament
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "game " << c.gameType << " mode " << c.tournament << " progress "
                                    << c.progress);
    ChosenGameType = c.gameType;
    TournamentMode = c.tournament;
    scene->pGauntlet->SetProgress(c.progress);
    CLoungePage page;
    GameApp.FrontEndState = 4;
    // An image is put in the cache first, since freeing an empty cache would show nothing.
    PreloadImage("Singl");
    ASSERT_FALSE(ImageCacheFreed());
    // Moving onto the arena door must not start anything, unlike the release that follows.
    page.OnControl(kNotifyMove, 0);
    EXPECT_EQ(GameApp.FrontEndState, 4);
    page.OnControl(kNotifyRelease, 0);
    EXPECT_EQ(GameApp.FrontEndState, c.state);
    EXPECT_EQ(TournamentMode, c.tournamentAfter);
    EXPECT_TRUE(ImageCacheFreed());
    EXPECT_EQ(ImageCacheCount(), 0);
  }
}

TEST_F(ui_Lounge, TheArenaDoorOpensWithItsSounds) {
  CLoungePage page;
  CWidget* door = page.GetWidget(0);
  // Frame 0 and the four door pictures make five frames, so the open door stands at frame 4, one
  // less than the Lobby's doors.
  EXPECT_EQ(door->GetFrameCount(), 5);
  EXPECT_EQ(door->nWidth, pictures.Size("Ardoor1").cx);
  sound.played.clear();
  door->SetHighlighted(1);
  while (door->Animate()) {
  }
  EXPECT_EQ(door->nCurrentFrame, 4);
  door->SetHighlighted(0);
  while (door->Animate()) {
  }
  // The sounds are the same pair that the Lobby's player door uses.
  EXPECT_EQ(sound.played, (std::vector<int>{296, 297}));
}

TEST_F(ui_Lounge, BothPagesLeaveNoPictureBehindAndDeleteNoneTwice) {
  // The fixture adds only the Lounge's art, so the Lobby's pictures have to be added before that
  // page is built.
  for (const char* name : {"Dadoor", "Pldoor", "Opdoor", "ltlite", "rtlite"})
    for (int i = 1; i <= 5; ++i) pictures.Add(name + std::to_string(i));
  pictures.AddAll({"Lobby", "Plsign"});
  // The cache is emptied before counting, so that pictures already held there do not enter the
  // first count.
  FreeImageCache();
  const platform::GdiCounts before = platform::GdiObjectCounts();
  { CLobbyPage lobby; }
  {
    CLoungePage lounge;
    // Reporting the sign's end directly opens the menu without running the animation.
    lounge.OnControl(kNotifyAnimEnd, CLoungePage::kSign);
    lounge.OnControl(kNotifyRelease, 2);  // the menu art is rebuilt
    lounge.OnControl(kNotifyRelease, 6);
  }
  // Both pages are out of scope by now, so the counts include what their destructors delete.
  const platform::GdiCounts after = platform::GdiObjectCounts();
  EXPECT_EQ(after.bitmaps, before.bitmaps);
  EXPECT_EQ(after.palettes, before.palettes);
  // The two counts above find a picture left behind; this one finds a handle deleted a second
  // time.
  EXPECT_EQ(after.unknownDeletes, before.unknownDeletes);
}

}  // namespace
