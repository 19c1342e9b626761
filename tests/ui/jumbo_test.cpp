// The drome exterior and the jumbotron: what they show for the match at hand, where a key or a click
// leads, and the advertisement list behind the jumbotron.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/NetGlobals.h"
#include "page_rig.h"
#include "ui/JumboPages.h"
#include "ui/Pages.h"

namespace {

// Gives the pictures chosen widths, so that a test can tell which one a frame shows from
// FrameWidth alone: logos are 10 to 12 wide, versus pictures 20 to 22, exteriors 40, 42 and 44. A
// width of 0 means no picture. Changing a width here means changing the numbers the tests expect.
class ui_JumboTest : public PageRigTest {
 protected:
  void SetUp() override {
    PageRigTest::SetUp();
    Picture("Perlite", 12);
    Picture("kioswht", 50, 40);
    Picture("kiosblu", 50, 40);
    Picture("kiosgrn", 50, 40);
    Picture("jumdata", 30, 20);
    Picture("jumbad01", 33);
    for (int i = 0; i < 3; ++i) Picture("logo" + std::to_string(i), 10 + i);
    Picture("vschi", 20);
    Picture("vshou", 21);
    Picture("vsjam", 22);
    // There is no "ext1" on purpose of the cases below: arena 1 has to fall back to "Dromext", 44
    // wide.
    Picture("ext0", 40);
    Picture("ext2", 42);
    Picture("Dromext", 44);
    Picture("Jumbo", 64);
  }
  CWidget* W(int i) const { return page->GetWidget(i); }
};

// One light is lit for each period already over, so period 2 lights the first and period 4 all
// three.
TEST_F(ui_JumboTest, LightsShowThePeriodsPlayed) {
  struct Case {
    int period;
    bool lit[3];
  };
  for (Case c : {Case{2, {true, false, false}}, Case{3, {true, true, false}}, Case{4, {true, true, true}}}) {
    // The period is set before the page is made, since each case checks a freshly built page.
    scene->Timing.nPeriod = static_cast<std::int16_t>(c.period);
    page.reset(MakeJumbotronPage());
    // A wrong count ends the test here, before the widgets are used through their pointers.
    ASSERT_EQ(page->GetWidgetCount(), 11);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "period " << c.period << " light " << i);
      CWidget* light = W(i);
      EXPECT_EQ(light->GetKind(), CWidget::kAnimation);
      EXPECT_TRUE(light->IsSelected());
      EXPECT_EQ(light->nWidth, 12);  // the lamp's size, lit or not
      // Frame 0 is the page's background, so what tells a lit lamp from an unlit one is whether
      // frame 1 has a picture.
      EXPECT_EQ(light->aFrames[0].hBitmap, page->hBackground);
      EXPECT_EQ(FrameWidth(light, 1), c.lit[i] ? 12 : 0);
    }
  }
}

TEST_F(ui_JumboTest, JumbotronShowsTheSidesAndTheirScores) {
  scene->Timing.nPeriod = 2;
  // Home team 2 has the logo 12 wide and visitor 0 the one 10 wide; the blue score belongs to the
  // home side and the red one to the visitor. Unequal values on both pairs would expose a swap.
  scene->nHomeIndex = 2, scene->nAwayIndex = 0;
  scene->SetBlueScore(3);
  scene->SetRedScore(11);
  page.reset(MakeJumbotronPage());
  EXPECT_EQ(FrameWidth(W(CJumbotronPage::kHomeLogo)), 12);
  EXPECT_EQ(FrameWidth(W(CJumbotronPage::kAwayLogo)), 10);
  EXPECT_STREQ(W(CJumbotronPage::kHomeScore)->GetText(), "3");
  EXPECT_STREQ(W(CJumbotronPage::kAwayScore)->GetText(), "11");
  EXPECT_EQ(FrameWidth(W(CJumbotronPage::kAd)), 33);
  EXPECT_EQ(W(CJumbotronPage::kData)->nWidth, 30);
}

TEST_F(ui_JumboTest, AdvertisementFiles) {
  const std::string longName(80, 'a'), shortName(79, 'b'), overLong(300, 'c');
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> entries;
  };
  // Together the cases fix the reader's rules: comment and blank lines are dropped, a carriage
  // return is cut off, and a last line without a newline still counts. A line of 256 characters is
  // kept, while one of 300 leaves no remainder behind as an entry.
  const Case cases[] = {
      {"comments only", "# one\n#two\n", {}},
      {"names among comments", "#\njumbad01\r\n\r\n# x\njumbad02", {"jumbad01", "jumbad02"}},
      {"an 80-character name is kept", longName + "\n", {longName}},
      {"a line past the reader's limit is skipped whole", overLong + "\njumbad03\n", {"jumbad03"}},
      {"a line of just the limit is kept", std::string(256, 'd') + "\njumbad04", {std::string(256, 'd'), "jumbad04"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("ads.txt", c.text);
    CJumboAdsList ads;
    ads.Load(folder.At("ads.txt").c_str());
    // The sizes must agree before the loop, which indexes the expected entries by the list's own
    // count.
    ASSERT_EQ(ads.GetCount(), static_cast<int>(c.entries.size()));
    for (int i = 0; i < ads.GetCount(); ++i) EXPECT_EQ(ads.GetEntry(i), c.entries[static_cast<std::size_t>(i)]);
  }
  // A list that ends up empty is no error; neither an exit nor a message box may come of it.
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(platform::MessageBoxes().empty());
}

// Loading keeps names that are too long to show, so the limit is applied when one is picked. A
// name of 79 characters and its terminator fit the buffer, while one of 80 does not and is
// refused, not cut short.
TEST_F(ui_JumboTest, PickCopiesOnlyWhatFitsTheBuffer) {
  struct Case {
    std::string entry;
    bool picked;
  };
  for (const Case& c : {Case{std::string(79, 'b'), true}, Case{std::string(80, 'a'), false}}) {
    folder.Write("ads.txt", c.entry + "\n");
    CJumboAdsList ads;
    ads.Load(folder.At("ads.txt").c_str());
    // Eight spare bytes follow the size given to PickRandom, all set to 'z', so a write past the
    // end changes the byte checked below.
    char buffer[CJumbotronPage::kAdChars + 8];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(ads.PickRandom(buffer, CJumbotronPage::kAdChars), c.picked) << c.entry.size();
    // After a refusal the buffer may hold nothing but 'z' without a terminator, so it is read as a
    // string only when a name was picked.
    if (c.picked) {
      EXPECT_EQ(std::string(buffer), c.entry);
    }
    EXPECT_EQ(buffer[CJumbotronPage::kAdChars], 'z');  // nothing past the size given
  }
  // A list that was never loaded has nothing to pick and must say so.
  CJumboAdsList empty;
  char buffer[8] = "x";
  EXPECT_FALSE(empty.PickRandom(buffer, sizeof buffer));
}

TEST_F(ui_JumboTest, JumbotronWithoutAFittingAdvertisementShowsNone) {
  // Two ways to have nothing to show: a list with no entries, and a list whose one entry is too
  // long to be picked. The advertisement's widget stays in both, which is why the count is still
  // 11.
  for (const std::string& text : {std::string("# nothing to show\n"), std::string(80, 'a') + "\n"}) {
    folder.Write("jumbo.txt", text);
    Picture(std::string(80, 'a'), 5);  // there is a picture: only the pick can fail
    page.reset(MakeJumbotronPage());
    ASSERT_EQ(page->GetWidgetCount(), 11);
    EXPECT_EQ(FrameWidth(W(CJumbotronPage::kAd)), 0) << text;
  }
}

TEST_F(ui_JumboTest, MissingAdvertisementFileIsFatal) {
  CJumboAdsList ads;
  ads.Load(folder.At("none.txt").c_str());
  // The exit is only counted here and the test runs on, so the message can be examined afterwards.
  EXPECT_EQ(exits, 1);
  ASSERT_FALSE(platform::MessageBoxes().empty());
  EXPECT_EQ(platform::MessageBoxes().back().text, "ERROR OPENING JUMBOTRON ADDS LIST FILE ");

  // The page loads its own list when it is made. The count is cleared first, so the exit seen
  // below can only come from the page.
  std::filesystem::remove(folder.At("jumbo.txt"));
  exits = 0;
  page.reset(MakeJumbotronPage());
  EXPECT_EQ(exits, 1);
}

// Enter on no widget, or a click on none, is the page's any key.
TEST_F(ui_JumboTest, JumbotronAnyKeyLeadsOnByPeriodTournamentAndNetwork) {
  struct Case {
    int period, tournament, network;
    int state;         // the state asked for
    int periodAfter;   // the scene manager's period number afterwards
    int networkAfter;  // whether the network game is still on
  };
  // Before period 4 the way is on to state 14 with nothing else changed, tournament or not. At
  // period 4 the period goes back to 1 and the network game ends, and the tournament flag alone
  // decides between states 9 and 3.
  const Case cases[] = {
      {2, 0, 0, 14, 2, 0}, {3, 1, 0, 14, 3, 0}, {2, 0, 1, 14, 2, 1}, {3, 1, 1, 14, 3, 1},
      {4, 0, 0, 3, 1, 0},  {4, 1, 0, 9, 1, 0},  {4, 0, 1, 3, 1, 0},  {4, 1, 1, 9, 1, 0},
  };
  for (bool byMouse : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "period " << c.period << " tournament " << c.tournament << " network "
                                      << c.network << (byMouse ? " click" : " Enter"));
      scene->Timing.nPeriod = static_cast<std::int16_t>(c.period);
      TournamentMode = c.tournament;
      NetworkGameOn = c.network;
      // No case expects 17, so a key or click that did nothing would be noticed.
      GameApp.FrontEndState = 17;
      page.reset(MakeJumbotronPage());
      if (byMouse)
        Click(600, 20);
      else
        Key(VK_RETURN);
      EXPECT_EQ(GameApp.FrontEndState, c.state);
      EXPECT_EQ(scene->Timing.nPeriod, c.periodAfter);
      EXPECT_EQ(NetworkGameOn, c.networkAfter);
      EXPECT_EQ(exits, 0);
    }
}

TEST_F(ui_JumboTest, DromeExteriorShowsTheHostAndItsOpponent) {
  struct Case {
    int home, visitor, arena;
    int logo, versus, background;  // picture widths
  };
  // The arena decides who is host: when it equals the visitor's number, the visitor's logo is
  // shown and the versus picture is the home team's. In the first case arena 1 gives logo 1 (11
  // wide) against team 0 (20 wide). In any other arena the home team is the host, as in the last
  // case.
  const Case cases[] = {
      {0, 1, 1, 11, 20, 44},  // the visitor at home, in an arena without an exterior of its own
      {0, 1, 0, 10, 21, 40},  // the home team hosts
      {2, 0, 2, 12, 20, 42},
      {1, 20, 9, 11, 0, 44},  // a visitor outside the versus pictures, an arena outside the catalogue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.home << " v " << c.visitor << " in " << c.arena);
    ChosenHomeTeam = c.home, ChosenVisitorTeam = c.visitor, ChosenArena = c.arena;
    page.reset(MakeDromeExteriorPage());
    ASSERT_EQ(page->GetWidgetCount(), 3);
    EXPECT_EQ(FrameWidth(W(CDromeExteriorPage::kHostLogo)), c.logo);
    EXPECT_EQ(FrameWidth(W(CDromeExteriorPage::kVersus)), c.versus);
    EXPECT_EQ(BitmapWidth(page->hBackground), c.background);
  }
}

// The picture's number is the progress plus one up to "match11"; 11 and 12 have names of their
// own, and 13 is out of range and falls back to "match01".
TEST_F(ui_JumboTest, DromeExteriorNumbersTheTournamentMatch) {
  struct Case {
    int progress;
    const char* picture;
  };
  for (Case c : {Case{0, "match01"}, Case{10, "match11"}, Case{11, "matchFN"}, Case{12, "matchSP"},
                 Case{13, "match01"}}) {
    EXPECT_STREQ(MatchNumberPictureName(c.progress), c.picture) << c.progress;
    // Progress 13 shares the picture of progress 0, so writing it again would give it width 63 and
    // spoil the 50 expected below.
    if (c.progress < 13) Picture(c.picture, 50 + c.progress);
    scene->pGauntlet->SetProgress(c.progress);
    TournamentMode = 1;
    page.reset(MakeDromeExteriorPage());
    // The match number is a fourth widget, present in tournament mode; the exterior has three
    // otherwise.
    ASSERT_EQ(page->GetWidgetCount(), 4);
    EXPECT_EQ(FrameWidth(W(CDromeExteriorPage::kMatchNumber)), c.progress == 13 ? 50 : 50 + c.progress);
  }
}

TEST_F(ui_JumboTest, DromeExteriorAnyKeyStartsTheMatch) {
  for (bool byMouse : {false, true}) {
    GameApp.FrontEndState = 16;
    page.reset(MakeDromeExteriorPage());
    if (byMouse)
      Click(600, 20);
    else
      Key(VK_RETURN);
    EXPECT_EQ(GameApp.FrontEndState, 14) << byMouse;
  }
}

// The kiosk and the data button can be reached from the keyboard: Enter on them opens the data hub
// rather than going on as the any key.
TEST_F(ui_JumboTest, EnterOrAClickOnTheDataButtonsOpensTheHub) {
  struct Case {
    const char* what;
    // The page's factory is part of the case, because each button lives on a page of its own.
    CFrontEndPage* (*make)();
    int button;
  };
  for (const Case& c : {Case{"kiosk", MakeDromeExteriorPage, CDromeExteriorPage::kKiosk},
                        Case{"data button", MakeJumbotronPage, CJumbotronPage::kData}}) {
    SCOPED_TRACE(c.what);
    // Before the last period the jumbotron's any key leads to 14, the same as the exterior's, so
    // both cases can share the final check.
    scene->Timing.nPeriod = 2;
    GameApp.FrontEndState = 0;
    page.reset(c.make());
    // One Tab on a new page has to reach the button; the assertion keeps Enter from being tried as
    // the any key by mistake.
    Key(VK_TAB);
    ASSERT_TRUE(W(c.button)->IsHighlighted());
    Key(VK_RETURN);
    EXPECT_EQ(GameApp.FrontEndState, 7);

    // A second page is made, so that the highlight left by Tab cannot help the click.
    GameApp.FrontEndState = 0;
    page.reset(c.make());
    ClickWidget(c.button);
    EXPECT_EQ(GameApp.FrontEndState, 7);
    // After a click on the button, Enter with nothing highlighted is the any key again.
    page->OnMouse(WM_MOUSEMOVE, 0, MAKELPARAM(600, 20));
    // The state is 7 from the click at this point, so 14 shows that the key was handled anew.
    Key(VK_RETURN);
    EXPECT_EQ(GameApp.FrontEndState, 14);
  }
}

}  // namespace
