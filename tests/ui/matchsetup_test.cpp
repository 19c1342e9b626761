// The match set-up page and the team viewer page: the three choices through the arrows, past the
// hidden teams and never onto the other side; the team panel on the side tabs; OK and Cancel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/MatchSetupPage.h"
#include "ui/TeamArt.h"
#include "ui/TeamViewerPage.h"
#include "ui/hub_fixture.h"
#include "ui/page_globals.h"
#include "world/Gauntlet.h"
#include "world/Team.h"
#include "world/scene_support.h"

namespace {

// This is the usual catalogue size. The picture tables have entries for these teams, and one test
// below goes beyond it on purpose.
constexpr int kTeams = 14;
// The two pages share these button indices, so the same constants drive both.
constexpr int kOk = 14, kCancel = 15, kBack = 16, kForward = 17;

// Builds a catalogue and a gauntlet from files written for the test, then holds one page and
// drives it with PageGlobals::Release. The order in a test is fixed: Hidden if other teams are to
// be hidden, then bHiddenTeams, then Choose, then the page, because the page's constructor already
// reads and corrects the choices.
class SetupPagesTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    globals.Open();
    // Small pictures of their own sizes: a frame's size tells which picture it shows.
    GameApp.PicturesFolder = pictures.Path().c_str();
    pictures.AddAll({"Hviewl", "Hviewp", "playbkg", "startr1", "startr2", "startr3", "starts1", "starts2", "starts3"});
    for (const char* button : {"Homtem", "Arena", "Vistem", "Okay", "Cancl", "Stleft", "Strite"})
      pictures.AddButton(button);
    // Every team's art is written in advance, so a panel that shows the wrong team is found out by
    // name.
    for (int team = 0; team < kTeamArtCount; ++team)
      for (const std::string& name : TeamPictures(team)) pictures.Add(name);
    Catalogue(kTeams);
    Hidden(2, 8);
    // The pages go back to the caller's state, so 4 is what OK and Cancel are expected to lead to.
    CallerPageState = 4;
    GameApp.FrontEndState = 6;
  }
  void TearDown() override {
    // The page is let go before the scene and the folders under it are taken down.
    page.reset();
    SceneTest::TearDown();
  }

  // Writes one file for each team, from "Team0.HTM" on, and the list that names them, and only
  // then makes the catalogue. A failed assertion leaves this helper but not the test that called
  // it.
  void Catalogue(int count) {
    std::string list;
    for (int n = 0; n < count; ++n) {
      const std::string name = "Team" + std::to_string(n);
      list += name + ".HTM\n";
      folder.Write(name + ".HTM", "DefineTeam name = " + name + " environment = " + name + ".ENV\n");
    }
    // The list has to be complete on disk before the new catalogue is constructed.
    folder.Write("teams.cat", list);
    scene.pTeamCatalog = std::make_unique<CTeamCatalog>();
    ASSERT_EQ(scene.pTeamCatalog->GetCount(), count);
  }
  // Every row's opponents: the next three teams after it.
  void Hidden(int first, int second, int count = kTeams) {
    // The numbers wrap at the count: with fourteen teams, row 13 reads "Row13 0 1 2". The viewer's
    // test relies on the first opponent being the next team.
    std::string rows;
    for (int n = 0; n < count; ++n)
      rows += "Row" + std::to_string(n) + " " + std::to_string((n + 1) % count) + " " +
              std::to_string((n + 2) % count) + " " + std::to_string((n + 3) % count) + "\n";
    folder.Write("gauntlet.cfg", rows);
    // This replaces the whole gauntlet, so progress and bHiddenTeams set earlier are lost and must
    // be set after the call.
    scene.pGauntlet = std::make_unique<CGauntlet>(first, second, count);
    ASSERT_TRUE(scene.pGauntlet->Read("gauntlet.cfg")) << LastBox();
  }
  // Despite its name, bHiddenTeams set to true means that the hidden teams have been revealed, and
  // then no team counts as hidden.
  bool IsHidden(int team) const {
    return !scene.pGauntlet->bHiddenTeams &&
           (team == scene.pGauntlet->anHiddenTeams[0] || team == scene.pGauntlet->anHiddenTeams[1]);
  }
  // Writes the globals only. A page already open does not redraw until an arrow, a tab or Refresh
  // makes it do so.
  void Choose(int home, int visitor, int arena) {
    ChosenHomeTeam = home;
    ChosenVisitorTeam = visitor;
    ChosenArena = arena;
  }
  // The new page is constructed before the old one is destroyed, so both exist for a moment. The
  // reference returned is good until the next page is made.
  CMatchSetupPage& SetupPage() {
    page = std::make_unique<CMatchSetupPage>();
    return static_cast<CMatchSetupPage&>(*page);
  }
  CTeamViewerPage& ViewerPage() {
    page = std::make_unique<CTeamViewerPage>();
    return static_cast<CTeamViewerPage&>(*page);
  }
  CWidget& Widget(int index) const {
    CWidget* widget = page->GetWidget(index);
    // A missing widget fails the test but does not end it; the empty static widget returned below
    // lets the remaining checks run without a null pointer.
    EXPECT_NE(widget, nullptr) << index;
    static CPictureWidget none(0, 0, 0, 0, nullptr, -1);
    return widget ? *widget : none;
  }
  // The team panel shows: turntable from frame 0 with its 20 frames, the first selector chosen.
  void ExpectPanelShown(int frames = kTurntableFrames) const {
    // The loop takes the panel's widgets to have consecutive indices from the turntable to the
    // corner.
    for (int i = kTurntableWidget; i <= kCornerWidget; ++i) EXPECT_FALSE(Widget(i).IsDisabled()) << i;
    EXPECT_EQ(Widget(kTurntableWidget).GetFrameCount(), frames);
    EXPECT_EQ(Widget(kTurntableWidget).nCurrentFrame, 0);
    EXPECT_TRUE(Widget(kTurntableWidget).IsSelected());
    EXPECT_TRUE(Widget(kFirstCaptainButton).IsSelected());
    EXPECT_FALSE(Widget(kSecondCaptainButton).IsSelected());
  }

  // Every picture of a team: the ten turntable pictures, slate, captains, text, corner and arena.
  static std::vector<std::string> TeamPictures(int team) {
    std::vector<std::string> names;
    char name[16];
    // Ten numbers are tried and only the names that could be made are kept; sixteen characters are
    // ample for a name like "Chipl01".
    for (int n = 0; n < 10; ++n)
      if (TurntablePictureName(static_cast<std::uint32_t>(team), n, name, sizeof name)) names.push_back(name);
    const TeamArt& art = TeamArtCodes[team];
    for (const char* other : {art.pszSlate, art.apszCaptains[0], art.apszCaptains[1], art.pszText, art.pszCorner,
                              art.pszArena})
      names.push_back(other);
    return names;
  }
  // Looks the frame's picture up among those of all teams, not just the expected one, so a failure
  // names the picture that was really shown.
  std::string Shows(int index, int frame = 0) const {
    std::vector<std::string> candidates;
    for (int team = 0; team < kTeamArtCount; ++team)
      for (const std::string& name : TeamPictures(team)) candidates.push_back(name);
    for (const char* name : {"playbkg", "startr1", "startr2", "startr3", "starts1", "starts2", "starts3"})
      candidates.push_back(name);
    return hubtest::FrameName(pictures, Widget(index), frame, candidates);
  }
  // The side's pictures in the team panel, with the captain chosen (0 or 1).
  void ExpectPanelOf(int team, int captain) const {
    SCOPED_TRACE(team);
    const TeamArt& art = TeamArtCodes[team];
    char name[16];
    // Each turntable picture is held for two frames: frames 0 and 1 show the first and frames 18
    // and 19 the tenth, which makes twenty frames out of ten pictures.
    for (int frame = 0; frame < kTurntableFrames; ++frame) {
      ASSERT_TRUE(TurntablePictureName(static_cast<std::uint32_t>(team), frame / 2, name, sizeof name));
      EXPECT_EQ(Shows(kTurntableWidget, frame), name) << frame;
    }
    EXPECT_EQ(Shows(kSlateWidget), art.pszSlate);
    EXPECT_EQ(Shows(kCaptainWidget), art.apszCaptains[captain]);
    EXPECT_EQ(Shows(kTextWidget), art.pszText);
    EXPECT_EQ(Shows(kCornerWidget), art.pszCorner);
    // A selector's three frames are numbered from one in the file names, so frame 0 is "startr1"
    // or "starts1".
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_EQ(Shows(kFirstCaptainButton, frame), "startr" + std::to_string(frame + 1));
      EXPECT_EQ(Shows(kSecondCaptainButton, frame), "starts" + std::to_string(frame + 1));
    }
    EXPECT_EQ(Shows(CDataScreenPage::kMainPicture), "playbkg");
  }

  // Members are destroyed in reverse order, so a page still held goes before the pictures and
  // globals it was built on.
  PageGlobals globals;
  hubtest::PictureFolder pictures;
  std::unique_ptr<CFrontEndPage> page;
};

using ui_MatchSetup = SetupPagesTest;

// Opens on the home tab, then visits the visitor and arena tabs, and checks that arrows and
// captain buttons act on the side whose tab is chosen.
TEST_F(ui_MatchSetup, TheTeamPanelShowsTheSideOfTheTab) {
  Choose(5, 10, 1);
  CMatchSetupPage& setup = SetupPage();
  EXPECT_EQ(Widget(kTurntableWidget).nX, 206);
  // The area keeps the size of team 0's first picture although team 5 is shown, so it does not
  // change from team to team.
  EXPECT_EQ(Widget(kTurntableWidget).nWidth, pictures.Size("Chipl01").cx);
  EXPECT_EQ(Widget(kTurntableWidget).nHeight, pictures.Size("Chipl01").cy);
  EXPECT_EQ(Widget(kSecondCaptainButton).nX, 107);
  // The second selector takes its size from the first one's picture, although its own frames are
  // the "starts" pictures.
  EXPECT_EQ(Widget(kSecondCaptainButton).nWidth, pictures.Size("startr1").cx);
  EXPECT_EQ(Widget(kSecondCaptainButton).nHeight, pictures.Size("startr1").cy);
  ExpectPanelOf(5, 0);
  PageGlobals::Release(setup, kSecondCaptainButton);
  EXPECT_EQ(Shows(kCaptainWidget), "los_cs");
  PageGlobals::Release(setup, kFirstCaptainButton);
  EXPECT_EQ(Shows(kCaptainWidget), "los_am");

  PageGlobals::Release(setup, CMatchSetupPage::kVisitorTab);
  ExpectPanelOf(10, 0);
  PageGlobals::Release(setup, kSecondCaptainButton);
  EXPECT_EQ(Shows(kCaptainWidget), "sea_tk");
  // The second captain was chosen for team 10; stepping to team 11 has to go back to the first.
  PageGlobals::Release(setup, kForward);
  ExpectPanelOf(11, 0);

  PageGlobals::Release(setup, CMatchSetupPage::kArenaTab);
  // The arena tab puts the arena's picture in the place of "playbkg", here arena 1, and the arrow
  // back leads to arena 0.
  EXPECT_EQ(Shows(CDataScreenPage::kMainPicture), "DrmpHou");
  PageGlobals::Release(setup, kBack);
  EXPECT_EQ(Shows(CDataScreenPage::kMainPicture), "Drmpchi");
}

TEST_F(ui_MatchSetup, ConstructionPassesTheHiddenChoicesForwardOnly) {
  struct Case {
    bool revealed;
    int home, visitor, arena;
    int wantHome, wantVisitor, wantArena;
  } cases[] = {
      {false, 2, 8, 8, 3, 9, 9},
      {false, 8, 2, 13, 9, 3, 13},
      {false, 5, 5, 1, 5, 5, 1},  // the sides are not made to differ here
      {true, 2, 8, 8, 2, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.revealed << " " << c.home << " " << c.visitor << " " << c.arena);
    scene.pGauntlet->bHiddenTeams = c.revealed;
    Choose(c.home, c.visitor, c.arena);
    CMatchSetupPage& setup = SetupPage();
    // The corrected values are written to the globals themselves, before any button is used.
    EXPECT_EQ(ChosenHomeTeam, c.wantHome);
    EXPECT_EQ(ChosenVisitorTeam, c.wantVisitor);
    EXPECT_EQ(ChosenArena, c.wantArena);
    EXPECT_EQ(setup.GetTab(), CMatchSetupPage::kHomeTab);
    EXPECT_EQ(setup.nLastWidget, 29);
    ExpectPanelShown();
  }
}

TEST_F(ui_MatchSetup, ArrowsStepTheSideOfTheTab) {
  struct Case {
    bool revealed;
    // The tab is 8 for home, 9 for the arena and 10 for the visitor.
    int tab, home, visitor, arena, button;
    int wantHome, wantVisitor, wantArena;
  } cases[] = {
      // The home tab: wrapping forward to 0, or to 1 past a visitor at 0.
      {false, 8, 13, 5, 1, kForward, 0, 5, 1},
      {false, 8, 13, 0, 1, kForward, 1, 0, 1},
      {false, 8, 12, 13, 1, kForward, 0, 13, 1},
      {false, 8, 1, 0, 1, kBack, 13, 0, 1},
      {false, 8, 0, 13, 1, kBack, 12, 13, 1},
      {false, 8, 3, 1, 1, kBack, 0, 1, 1},     // past hidden 2 and the visitor
      {false, 8, 7, 9, 1, kForward, 10, 9, 1},  // past hidden 8 and the visitor
      {true, 8, 1, 5, 1, kForward, 2, 5, 1},
      {true, 8, 9, 5, 1, kBack, 8, 5, 1},
      // The visitor tab passes over the home team.
      {false, 10, 3, 1, 1, kForward, 3, 4, 1},
      {false, 10, 0, 13, 1, kForward, 0, 1, 1},
      {false, 10, 13, 0, 1, kBack, 13, 12, 1},
      {true, 10, 3, 1, 1, kForward, 3, 2, 1},
      // The arena wraps, passes the hidden teams and may be either side's.
      {false, 9, 5, 10, 1, kForward, 5, 10, 3},
      {false, 9, 5, 10, 13, kForward, 5, 10, 0},
      {false, 9, 5, 10, 0, kBack, 5, 10, 13},
      {false, 9, 5, 10, 9, kBack, 5, 10, 7},
      {false, 9, 5, 10, 4, kForward, 5, 10, 5},
      {false, 9, 5, 10, 9, kForward, 5, 10, 10},
      {true, 9, 5, 10, 1, kForward, 5, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "revealed " << c.revealed << " tab " << c.tab << " from " << c.home << " "
                                    << c.visitor << " " << c.arena << " button " << c.button);
    scene.pGauntlet->bHiddenTeams = c.revealed;
    Choose(c.home, c.visitor, c.arena);
    CMatchSetupPage& setup = SetupPage();
    // A new page opens on the home tab, so the tab is chosen first and checked, or the arrow could
    // step the wrong value.
    PageGlobals::Release(setup, c.tab);
    ASSERT_EQ(setup.GetTab(), c.tab);
    PageGlobals::Release(setup, c.button);
    EXPECT_EQ(ChosenHomeTeam, c.wantHome);
    EXPECT_EQ(ChosenVisitorTeam, c.wantVisitor);
    EXPECT_EQ(ChosenArena, c.wantArena);
  }
}

// From every start, in both directions: the next team that is neither the other side nor hidden,
// whichever teams are hidden, also where hidden teams lie beside the other side at the wrap.
TEST_F(ui_MatchSetup, EverySideStepLandsOnTheNextTeamApartFromTheOtherSide) {
  struct Hide {
    int first, second;
  } hides[] = {{2, 8}, {12, 13}, {0, 1}};
  for (const Hide& h : hides)
    for (bool revealed : {false, true}) {
      Hidden(h.first, h.second);
      // This must follow Hidden, which has just made a new gauntlet with its own flag.
      scene.pGauntlet->bHiddenTeams = revealed;
      // One page serves all the steps for this setting. Choose changes the globals under it, so
      // the arrows have to start from the globals and not from a copy made earlier.
      CMatchSetupPage& setup = SetupPage();
      for (int tab : {CMatchSetupPage::kHomeTab, CMatchSetupPage::kVisitorTab}) {
        PageGlobals::Release(setup, tab);
        for (int from = 0; from < kTeams; ++from)
          for (int other = 0; other < kTeams; ++other) {
            // Starts that break the rule are left out: equal sides, or a side on a hidden team.
            // With the teams revealed nothing is hidden, and just the equal pairs are skipped.
            if (from == other || IsHidden(from) || IsHidden(other)) continue;
            for (int direction : {1, -1}) {
              int want = from;
              // The count is added before the remainder is taken, so going back from 0 gives 13
              // and not a negative number. The loop ends because there are always teams that are
              // neither hidden nor the other side.
              do want = (want + direction + kTeams) % kTeams;
              while (want == other || IsHidden(want));
              const bool home = tab == CMatchSetupPage::kHomeTab;
              Choose(home ? from : other, home ? other : from, 1);
              PageGlobals::Release(setup, direction == 1 ? kForward : kBack);
              ASSERT_EQ(home ? ChosenHomeTeam : ChosenVisitorTeam, want)
                  << "hidden " << h.first << "," << h.second << " revealed " << revealed << " tab " << tab
                  << " from " << from << " other " << other << " direction " << direction;
              // The other side must be left untouched by the step.
              ASSERT_EQ(home ? ChosenVisitorTeam : ChosenHomeTeam, other);
            }
          }
      }
    }
}

TEST_F(ui_MatchSetup, TheArenaTabHidesTheTeamPanelAndASideTabRestartsIt) {
  Choose(5, 10, 1);
  CMatchSetupPage& setup = SetupPage();
  ExpectPanelShown();
  EXPECT_EQ(Widget(CMatchSetupPage::kMainPicture).GetFrameCount(), 1) << "playbkg";
  // The turntable is moved off frame 0 and the second captain is chosen below, so that the checks
  // for a restarted panel further down have something to undo.
  Widget(kTurntableWidget).SetFrame(7);
  PageGlobals::Release(setup, kSecondCaptainButton);
  EXPECT_TRUE(Widget(kSecondCaptainButton).IsSelected());
  EXPECT_FALSE(Widget(kFirstCaptainButton).IsSelected());
  EXPECT_FALSE(Widget(kCaptainWidget).IsDisabled());

  PageGlobals::Release(setup, CMatchSetupPage::kArenaTab);
  for (int i = kTurntableWidget; i <= kCornerWidget; ++i) EXPECT_TRUE(Widget(i).IsDisabled()) << i;
  // The turntable's frames are removed as well as the widget being disabled.
  EXPECT_EQ(Widget(kTurntableWidget).GetFrameCount(), 0);
  EXPECT_EQ(Widget(CMatchSetupPage::kMainPicture).GetFrameCount(), 1) << "the arena picture";
  for (int i : {16, 17, 3}) EXPECT_FALSE(Widget(i).IsDisabled()) << i;

  PageGlobals::Release(setup, kForward);  // arena 1 -> 3
  EXPECT_EQ(ChosenArena, 3);
  // Stepping the arena refreshes the page, and that must not bring the team panel back.
  for (int i = kTurntableWidget; i <= kCornerWidget; ++i) EXPECT_TRUE(Widget(i).IsDisabled()) << i;

  for (int tab : {CMatchSetupPage::kVisitorTab, CMatchSetupPage::kHomeTab}) {
    SCOPED_TRACE(tab);
    // Going to the arena first in each round makes sure that both side tabs are entered from a
    // hidden panel.
    PageGlobals::Release(setup, CMatchSetupPage::kArenaTab);
    PageGlobals::Release(setup, tab);
    ExpectPanelShown();
  }

  // The turntable's end takes it back to its first frame.
  Widget(kTurntableWidget).SetFrame(kTurntableFrames - 1);
  // The animation does not start over by itself: the page answers its end notice by setting frame
  // 0, here from the last frame.
  setup.OnControl(kNotifyAnimEnd, kTurntableWidget);
  EXPECT_EQ(Widget(kTurntableWidget).nCurrentFrame, 0);
}

// Cancel does not undo anything. With either button the home team stays at 6, one on from 5, and
// the arena at 0, one back from 1.
TEST_F(ui_MatchSetup, OkayAndCancelGoBackWithTheChoicesTheArrowsLeft) {
  for (int button : {kOk, kCancel}) {
    SCOPED_TRACE(button);
    Choose(5, 10, 1);
    CMatchSetupPage& setup = SetupPage();
    PageGlobals::Release(setup, kForward);
    PageGlobals::Release(setup, CMatchSetupPage::kArenaTab);
    PageGlobals::Release(setup, kBack);
    // The state is set to the page's own just before the button, so the 4 that follows can only
    // come from the button.
    GameApp.FrontEndState = 6;
    PageGlobals::Release(setup, button);
    EXPECT_EQ(GameApp.FrontEndState, 4);
    EXPECT_EQ(ChosenHomeTeam, 6);
    EXPECT_EQ(ChosenVisitorTeam, 10);
    EXPECT_EQ(ChosenArena, 0);
  }
}

TEST_F(ui_MatchSetup, TeamsPastTheFourteenthHaveNoPictures) {
  // The catalogue and the gauntlet are both made for sixteen teams and have to agree on the
  // number.
  Catalogue(16);
  Hidden(2, 8, 16);
  Choose(13, 0, 1);
  CMatchSetupPage& setup = SetupPage();
  ExpectPanelShown();
  // Team 13 is the last one with pictures. With sixteen teams the step leads to 14 and does not
  // wrap to 0.
  PageGlobals::Release(setup, kForward);
  EXPECT_EQ(ChosenHomeTeam, 14);
  ExpectPanelShown(0);
  // The widgets stay enabled, as the check above shows, and simply have no frames.
  for (int i : {kSlateWidget, kCaptainWidget, kFirstCaptainButton, kSecondCaptainButton, kTextWidget, kCornerWidget})
    EXPECT_EQ(Widget(i).GetFrameCount(), 0) << i;
  // Choosing a captain must not look a team past the tables up in them, so the widget stays empty.
  PageGlobals::Release(setup, kSecondCaptainButton);
  EXPECT_EQ(Widget(kCaptainWidget).GetFrameCount(), 0);
  PageGlobals::Release(setup, CMatchSetupPage::kArenaTab);
  Choose(14, 0, 14);
  // The arena was changed without an arrow, so the page has to be told to look at the globals
  // again.
  setup.Refresh();
  EXPECT_EQ(Widget(CMatchSetupPage::kMainPicture).GetFrameCount(), 0);
}

// Needs no fixture, because the names come from tables and a buffer alone. The number in the name
// is the index plus one, so index 9 of team 13 gives "Warpl10".
TEST(ui_TeamArt, TheTurntableNamesRunFromTheTableName) {
  char name[16];
  ASSERT_TRUE(TurntablePictureName(0, 0, name, sizeof name));
  EXPECT_STREQ(name, "Chipl01");
  ASSERT_TRUE(TurntablePictureName(13, 9, name, sizeof name));
  EXPECT_STREQ(name, "Warpl10");
  EXPECT_FALSE(TurntablePictureName(kNoTeam, 0, name, sizeof name));
  // The buffer held "Warpl10" from the call before; a failed call has to empty it, or the caller
  // could go on to load the old picture.
  EXPECT_STREQ(name, "");
  EXPECT_FALSE(TurntablePictureName(3, 10, name, sizeof name));
  // Four bytes cannot hold seven characters and a terminator, so the call fails and gives an empty
  // name instead of part of one.
  EXPECT_FALSE(TurntablePictureName(3, 0, name, 4)) << "cut, not overflowed";
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(CaptainPictures[8][1], "nem_08");
}

using ui_TeamViewer = SetupPagesTest;

// OK starts the ladder over: the progress goes from 5 to 0, and the first opponent in the side's
// row becomes both the visitor and the arena. Side 4 gets 5, and side 13 wraps to 0.
TEST_F(ui_TeamViewer, OkayStartsTheSidesRowAtItsFirstOpponent) {
  for (int home : {4, 13}) {
    SCOPED_TRACE(home);
    // Visitor and arena start at 9, which neither case expects, so both have to be rewritten.
    Choose(home, 9, 9);
    scene.pGauntlet->SetProgress(5);
    CTeamViewerPage& viewer = ViewerPage();
    ExpectPanelShown();
    GameApp.FrontEndState = 5;
    PageGlobals::Release(viewer, kOk);
    EXPECT_EQ(scene.pGauntlet->GetProgress(), 0);
    EXPECT_EQ(ChosenHomeTeam, home);
    EXPECT_EQ(ChosenVisitorTeam, (home + 1) % kTeams);
    EXPECT_EQ(ChosenArena, (home + 1) % kTeams);
    EXPECT_EQ(GameApp.FrontEndState, 4);
  }
}

TEST_F(ui_TeamViewer, ArrowsWrapAndPassTheHiddenTeams) {
  struct Case {
    int first, second;
    bool revealed;
    int home, button, want;
  } cases[] = {
      {13, 2, false, 0, kBack, 12},  // the last index is hidden
      {13, 2, true, 0, kBack, 13},
      {13, 2, false, 12, kForward, 0},
      {13, 2, false, 1, kForward, 3},
      {2, 8, false, 9, kBack, 7},
      {2, 8, false, 13, kForward, 0},
      {2, 8, false, 10, kBack, 9},  // the visitor plays no part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "," << c.second << " " << c.revealed << " " << c.home << " "
                                    << c.button);
    // The gauntlet is made anew for every case, so its flag is set after this and before the page
    // is built.
    Hidden(c.first, c.second);
    scene.pGauntlet->bHiddenTeams = c.revealed;
    Choose(c.home, 9, 9);
    CTeamViewerPage& viewer = ViewerPage();
    PageGlobals::Release(viewer, c.button);
    EXPECT_EQ(ChosenHomeTeam, c.want);
    ExpectPanelShown();
    // The panel must follow the arrow with the first captain shown; the second is then chosen to
    // prove that the button uses the new team.
    ExpectPanelOf(c.want, 0);
    PageGlobals::Release(viewer, kSecondCaptainButton);
    EXPECT_EQ(Shows(kCaptainWidget), TeamArtCodes[c.want].apszCaptains[1]);
  }
}

// Cancel leaves the side where the arrow put it, at 5, but the row is not started: visitor, arena
// and a progress of 2 stay as they were, even though they no longer follow from the new side.
TEST_F(ui_TeamViewer, CancelKeepsTheNewSideWithTheOldVisitorArenaAndLadder) {
  Choose(4, 9, 9);
  scene.pGauntlet->SetProgress(2);
  CTeamViewerPage& viewer = ViewerPage();
  PageGlobals::Release(viewer, kForward);
  GameApp.FrontEndState = 5;
  PageGlobals::Release(viewer, kCancel);
  EXPECT_EQ(GameApp.FrontEndState, 4);
  EXPECT_EQ(ChosenHomeTeam, 5);
  EXPECT_EQ(ChosenVisitorTeam, 9);
  EXPECT_EQ(ChosenArena, 9);
  EXPECT_EQ(scene.pGauntlet->GetProgress(), 2);
}

}  // namespace
