// The information book: the tournament tree drawn from the ladder and the ladder left as it was, the
// journey from the jumbotron on to the drome exterior, and the book opened from the hub.
#include <string>
#include <vector>

#include "ui/ArmoryPage.h"
#include "ui/infopage_support.h"

namespace {

using infopage::InfoPageTest;

// The ladder row of home side 4: every side but 4 and the hidden two, then again from the start.
const std::int16_t kRow[CGauntlet::kOpponents] = {2, 0, 1, 3, 5, 6, 7, 9, 10, 11, 12, 13, 0, 1, 3, 5, 6, 7, 9, 10};

const char* const kToMeet[14] = {"torchi2", "torhou2", "torsta2", "torveg2", "torlnd2", "torlos2", "tormos2",
                                 "tormun2", "tornem2", "tornew2", "torsea2", "tortok2", "tortor2", "torwar2"};
const char* const kBeaten[14] = {"torchi3", "torhou3", "torjam3", "torveg3", "torlnd3", "torlos3", "tormos3",
                                 "tormun3", "tornem3", "tornew3", "torsea3", "tortok3", "tortor3", "torwar3"};

class ui_InfoBookTest : public InfoPageTest {
 protected:
  void SetUp() override {
    InfoPageTest::SetUp();
    TournamentMode = 1;
    ChosenHomeTeam = 4;
    scene->nHomeIndex = 4;
    for (int n = 0; n < CGauntlet::kOpponents; ++n) scene->pGauntlet->aanLadder[4][n] = kRow[n];
    GameApp.FrontEndState = 9;
  }
  CInfoBookPage* page() const { return static_cast<CInfoBookPage*>(page_.get()); }
};

TEST_F(ui_InfoBookTest, TreeShowsBeatenAndComingOpponentsAndLeavesTheLadderAsItWas) {
  for (int progress : {0, 3, 12, 15}) {
    SCOPED_TRACE(progress);
    scene->pGauntlet->SetProgress(progress);
    ChosenVisitorTeam = -5;
    Open<CInfoBookPage>();
    Release(CInfoBookPage::kTabTree);

    EXPECT_EQ(Picture(22), "tournbk");
    EXPECT_TRUE(Shown(31));
    EXPECT_EQ(Picture(31), "torlnd1");
    for (int i = 0; i < CInfoBookPage::kBracketCells; ++i) {
      EXPECT_TRUE(Shown(82 + i)) << i;
      EXPECT_EQ(Picture(82 + i), i < progress ? kBeaten[kRow[i]] : kToMeet[kRow[i]]) << i;
    }
    EXPECT_EQ(scene->pGauntlet->GetProgress(), progress);
    EXPECT_EQ(ChosenVisitorTeam, kRow[progress]);
  }
}

TEST_F(ui_InfoBookTest, TreeTabDisablesTheArrowsAndKeepsTheBracketFromThePanel) {
  Open<CInfoBookPage>();
  EXPECT_EQ(page()->GetWidgetCount(), 94);
  EXPECT_EQ(page()->GetCell(0, 0), Widget(32));
  EXPECT_EQ(page()->GetBracketCell(11)->nX, 253);
  EXPECT_EQ(page()->GetBracketCell(11)->nY, 114);

  Release(CInfoBookPage::kTabStats);
  EXPECT_TRUE(Shown(16) && Shown(17) && Shown(32) && Shown(81));
  EXPECT_FALSE(Shown(31));

  Release(CInfoBookPage::kTabTree);
  EXPECT_FALSE(Shown(16) || Shown(17) || Shown(3));
  EXPECT_FALSE(Shown(32) || Shown(81) || Shown(29));
  for (int i = 23; i <= 28; ++i) EXPECT_FALSE(Shown(i)) << i;

  // The group-1 panel's end redraws its buttons but not the main picture over the bracket.
  for (int i = 4; i <= 7; ++i) Widget(i)->SetDirty(0);
  Widget(22)->SetDirty(0);
  page_->OnControl(kNotifyAnimEnd, 0);
  for (int i = 4; i <= 7; ++i) EXPECT_TRUE(Widget(i)->nDirty) << i;
  EXPECT_FALSE(Widget(22)->nDirty);

  // Another tab takes the bracket away; the panel's end then redraws the picture too.
  Release(CInfoBookPage::kTabRoster);
  EXPECT_FALSE(Shown(31));
  for (int i = 82; i <= 93; ++i) EXPECT_FALSE(Shown(i)) << i;
  EXPECT_EQ(Picture(22), "Pcrost");
  EXPECT_EQ(Picture(26), "Chiplcd");
  Widget(22)->SetDirty(0);
  page_->OnControl(kNotifyAnimEnd, 0);
  EXPECT_TRUE(Widget(22)->nDirty);
}

TEST_F(ui_InfoBookTest, FromTheJumbotronItOpensOnTheTreeAndDoneGoesToTheExterior) {
  LastFrontEndState = 17;
  scene->Timing.nPeriod = 1;  // the jumbotron starts the period count again as it leaves
  scene->pGauntlet->SetProgress(3);
  Open<CInfoBookPage>(17);
  EXPECT_TRUE(Shown(7));  // done, beside save/load
  EXPECT_EQ(page()->nCurrentTab, CInfoBookPage::kTabTree);
  EXPECT_TRUE(Widget(CInfoBookPage::kTabTree)->IsSelected());
  EXPECT_EQ(ReturnToExterior, 1);
  EXPECT_EQ(Picture(22), "tournbk");
  EXPECT_EQ(Picture(84), "torhou3");
  EXPECT_EQ(Picture(85), "torveg2");

  // Looking at the other tabs keeps the way on.
  Release(CInfoBookPage::kTabStats);
  Release(CInfoBookPage::kTabTree);
  EXPECT_EQ(ReturnToExterior, 1);
  Release(7);
  EXPECT_EQ(GameApp.FrontEndState, 16);
  EXPECT_EQ(ReturnToExterior, 0);
  EXPECT_TRUE(HubPreloadPending);
  EXPECT_FALSE(Shown(31) || Shown(82));
}

TEST_F(ui_InfoBookTest, AwardKeepsTheWayToTheExteriorForTheArmory) {
  LastFrontEndState = 17;
  Open<CInfoBookPage>(17);
  Release(5);
  EXPECT_EQ(GameApp.FrontEndState, 11);
  EXPECT_EQ(ReturnToExterior, 1);

  // The armory's done then goes on to the exterior, and the way is used up.
  LastFrontEndState = 9;
  Open<CArmoryPage>(9);
  Release(7);
  EXPECT_EQ(GameApp.FrontEndState, 16);
  EXPECT_EQ(ReturnToExterior, 0);
}

TEST_F(ui_InfoBookTest, FromTheHubItStartsEmptyAndDoneReturnsThere) {
  LastFrontEndState = 7;
  Open<CInfoBookPage>(7);
  EXPECT_EQ(page()->nCurrentTab, 0);
  EXPECT_EQ(ReturnToExterior, 0);
  EXPECT_EQ(Widget(22)->GetFrameCount() > 0 ? Picture(22) : "", "");
  for (int i = 23; i <= 93; ++i) EXPECT_FALSE(Shown(i)) << i;
  EXPECT_FALSE(Shown(16) || Shown(17));
  Release(7);
  EXPECT_EQ(GameApp.FrontEndState, 7);
  EXPECT_EQ(ReturnToExterior, 0);
}

}  // namespace

namespace {

TEST_F(ui_InfoBookTest, BothPagesLeaveNoPictureBehindAndDeleteNoneTwice) {
  for (bool book : {false, true}) {
    SCOPED_TRACE(book ? "information book" : "team info");
    FreeImageCache();
    const platform::GdiCounts before = platform::GdiObjectCounts();
    if (book)
      Open<CInfoBookPage>();
    else
      Open<CTeamInfoPage>();
    for (int tab = 8; tab <= (book ? 12 : 11); ++tab) {
      Release(tab);
      for (int step = 0; step < 3; ++step) Release(17);
      Release(16);
    }
    Release(8);
    page_.reset();
    FreeImageCache();
    const platform::GdiCounts after = platform::GdiObjectCounts();
    EXPECT_EQ(after.bitmaps, before.bitmaps);
    EXPECT_EQ(after.palettes, before.palettes);
    EXPECT_EQ(after.unknownDeletes, before.unknownDeletes);
  }
}

}  // namespace
