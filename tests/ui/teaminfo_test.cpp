// The team info page: the statistics grid's texts and totals, the roster passing over hidden sides,
// the roster card's extras, the arena objects' animation, the statistics side and its crests, and done.
#include <algorithm>
#include <string>
#include <vector>

#include "ui/infopage_support.h"

namespace {

using infopage::InfoPageTest;

// Gives the tests typed access to the open page and reads a row of its grid as plain strings, so
// that a whole row is compared at once.
class ui_TeamInfoTest : public InfoPageTest {
 protected:
  // The cast is unchecked: call this only after Open<CTeamInfoPage>() has put such a page into
  // page_.
  CTeamInfoPage* page() const { return static_cast<CTeamInfoPage*>(page_.get()); }
  std::vector<std::string> Row(int r) const {
    std::vector<std::string> texts;
    for (int c = 0; c < CTeamInfoPage::kColumns; ++c) {
      const CWidget* cell = page()->GetCell(r, c);
      texts.push_back(cell && cell->GetText() ? cell->GetText() : "<none>");
    }
    return texts;
  }
};

// One statistic set for the four home players, with the grid row it must give: columns 0-3 are the
// players, column 4 the total. Cases that are no percentage leave s36 and s40 at zero.
struct StatCase {
  const char* what;
  int stat;
  float values[4];  // players 0-3
  std::vector<std::string> texts;  // columns 0-4
  // Statistics 36 and 40 of the four players, for the percentage's total.
  float s36[4] = {0, 0, 0, 0};
  float s40[4] = {0, 0, 0, 0};
};

TEST_F(ui_TeamInfoTest, StatisticsCellsShowEachPlayerAndTheSidesTotal) {
  // How the totals come about: times are cut to whole seconds before they are added, so 70500 and
  // 9999 give 70 + 9 = 79 s, " 1:19", not 1:20. The 16-bit sum wraps, 70000 - 65536 = 4464. The
  // percentage is 100 x (1 + 2) / (2 + 2) = 75, not a mean of the players' rates. Attempts of 0.5
  // and 0.9 each truncate to 0, which leaves no attempts to divide by.
  const StatCase cases[] = {
      {"times in minutes and seconds", 44, {59999, 61000, 600000, 0}, {" 0:59", " 1:01", "10:00", " 0:00", "12:00"}},
      {"seconds from ten up without the zero", 44, {70500, 9999, 0, 0}, {" 1:10", " 0:09", " 0:00", " 0:00", " 1:19"}},
      {"counts truncated", 39, {3, 7.9f, -2, 0}, {" 3", " 7", "-2", " 0", " 8"}},
      {"the total is a 16-bit sum", 48, {30000, 30000, 10000, 0}, {"30000", "30000", "10000", " 0", "4464"}},
      {"percentages, the total from the players' counts",
       41,
       {12.5f, 0, 100, 33.333f},
       {"12.50%", "0.00%", "100.00%", "33.33%", "75.00%"},
       {1, 2, 0, 0},
       {2, 2, 0, 0}},
      {"no attempts: 0.00% whatever the players' own rates",
       41,
       {50, 25, 0, 0},
       {"50.00%", "25.00%", "0.00%", "0.00%", "0.00%"},
       {3, 1, 0, 0},
       {0.5f, 0.9f, 0, 0}},
  };
  for (const StatCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (int p = 0; p < 4; ++p) {
      // Start from an empty record, or the values of the case before would remain and enter this
      // one's totals.
      HomeStats(p) = CPlayerStats();
      HomeStats(p).Set(c.stat, c.values[p]);
      HomeStats(p).Set(36, c.s36[p]);
      HomeStats(p).Set(40, c.s40[p]);
    }
    Open<CTeamInfoPage>();
    Release(CTeamInfoPage::kTabStats);
    // Grid rows start at statistic 39, so statistic 44 is read from row 5 and 48 from row 9, the
    // last.
    EXPECT_EQ(Row(c.stat - 39), c.texts);
  }
}

TEST_F(ui_TeamInfoTest, StatisticsTabShowsTheGridAndOtherTabsHideIt) {
  Open<CTeamInfoPage>();
  // The cells are consecutive widgets, row by row from 31 with five to a row: row 9, column 4 is
  // 31 + 9 x 5 + 4 = 80.
  EXPECT_EQ(page()->GetCell(0, 0), Widget(31));
  EXPECT_EQ(page()->GetCell(9, 4), Widget(80));
  EXPECT_EQ(page()->GetWidgetCount(), 81);
  for (int i = 23; i <= 80; ++i) EXPECT_FALSE(Shown(i)) << i;  // nothing until a tab is chosen
  EXPECT_FALSE(Shown(16));
  EXPECT_FALSE(Shown(17));

  Release(CTeamInfoPage::kTabStats);
  EXPECT_EQ(Picture(22), "curgame");
  for (int i = 29; i <= 80; ++i) EXPECT_TRUE(Shown(i)) << i;
  EXPECT_TRUE(Shown(16) && Shown(17) && Shown(3));
  // Row 5, column 1 is widget 57; rows lie 21 pixels apart from y = 94, which puts it at y = 199.
  EXPECT_EQ(Widget(31 + 5 * 5 + 1)->nX, 309);
  EXPECT_EQ(Widget(31 + 5 * 5 + 1)->nY, 94 + 21 * 5);

  Release(CTeamInfoPage::kTabArena);
  for (int i = 29; i <= 80; ++i) {
    EXPECT_FALSE(Shown(i)) << i;
    // Hiding is not enough: a hidden cell must not stay marked dirty either.
    EXPECT_FALSE(Widget(i)->nDirty) << i;
  }
  EXPECT_EQ(Picture(22), "Drmlchi");
}

TEST_F(ui_TeamInfoTest, StatisticsArrowsSwitchSidesAndTheCrestsFollow) {
  HomeStats(0).Set(39, 4);
  AwayStats(0).Set(39, 9);
  Open<CTeamInfoPage>();
  Release(CTeamInfoPage::kTabStats);
  EXPECT_EQ(Row(0)[0], " 4");
  EXPECT_EQ(Picture(29), "crgbveg");
  EXPECT_EQ(Picture(30), "crgaveg");
  // With just two sides, either arrow switches to the other one, and a second press of the same
  // arrow comes back.
  for (int arrow : {17, 16}) {
    SCOPED_TRACE(arrow);
    Release(arrow);
    EXPECT_FALSE(page()->bStatsHome);
    EXPECT_EQ(Row(0)[0], " 9");
    EXPECT_EQ(Picture(29), "crgbsea");
    EXPECT_EQ(Picture(30), "crgasea");
    Release(arrow);
    EXPECT_TRUE(page()->bStatsHome);
    EXPECT_EQ(Row(0)[0], " 4");
    EXPECT_EQ(Picture(29), "crgbveg");
  }
}

TEST_F(ui_TeamInfoTest, RosterStepsPassOverHiddenSidesBothWays) {
  Open<CTeamInfoPage>();
  Release(CTeamInfoPage::kTabRoster);
  EXPECT_EQ(Picture(22), "Pcrost");

  // Back from the first card: the last portrait of the last side.
  Release(16);
  // A position is side x 4 + card or portrait, with 0 for the card. The 14 sides fill 0 to 55, so
  // 55 is portrait 3 of side 13.
  EXPECT_EQ(page()->nRosterPosition, 55);
  EXPECT_EQ(Picture(22), "pcwarjm");
  Release(17);
  EXPECT_EQ(page()->nRosterPosition, 0);

  for (int arrow : {17, 16}) {
    SCOPED_TRACE(arrow);
    std::vector<int> seen;
    // 12 visible sides x 4 positions make 48 steps for one full round, which must end where it
    // began.
    for (int step = 0; step < 48; ++step) {
      Release(arrow);
      seen.push_back(page()->nRosterPosition);
    }
    // 12 sides of four positions each, every one once, none of a hidden side.
    std::vector<int> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    // std::unique finds only neighbouring duplicates, hence the sort before it.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int position : seen) {
      EXPECT_NE(position / 4, infopage::kHidden1) << position;
      EXPECT_NE(position / 4, infopage::kHidden2) << position;
    }
    EXPECT_EQ(page()->nRosterPosition, 0);  // round again
  }
  // Past side 1's last portrait straight to side 3's card, and back.
  page()->nRosterPosition = 7;
  // Position 7 is side 1, portrait 3. Positions 8 to 11 belong to hidden side 2, so the step lands
  // on 12.
  Release(17);
  EXPECT_EQ(page()->nRosterPosition, 12);
  EXPECT_EQ(Picture(22), "Pcrost");
  EXPECT_EQ(Picture(26), "Vegplcd");
  Release(16);
  EXPECT_EQ(page()->nRosterPosition, 7);
  EXPECT_EQ(Picture(22), "pchoumg");

  // Revealed, the hidden sides are shown like the others.
  scene->pGauntlet->SetHiddenTeams(1);
  Release(17);
  EXPECT_EQ(page()->nRosterPosition, 8);
  EXPECT_EQ(Picture(26), "Jamplcd");
}

TEST_F(ui_TeamInfoTest, RosterCardExtrasOnlyOnTheCard) {
  Open<CTeamInfoPage>();
  Release(CTeamInfoPage::kTabRoster);
  const std::vector<std::string> cards[2] = {{"Chiplcd", "chisub1", "chisub2"}, {"Houplcd", "housub1", "housub2"}};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    // Eight positions cover two whole sides, with the cards at 0 and 4.
    const bool onCard = k % 4 == 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Shown(26 + i), onCard) << 26 + i;
      if (onCard) {
        EXPECT_EQ(Picture(26 + i), cards[k / 4][i]);
      }
    }
    static const char* const kMain[] = {"Pcrost", "pcchipe", "pcchicb", "pcchihv", "Pcrost", "pchoujw", "pchoukr", "pchoumg"};
    EXPECT_EQ(Picture(22), kMain[k]);
    Release(17);
  }
  // Another tab takes the extras away even on a card.
  page()->nRosterPosition = 0;
  Release(CTeamInfoPage::kTabObjects);
  for (int i = 26; i <= 28; ++i) EXPECT_FALSE(Shown(i)) << i;
}

TEST_F(ui_TeamInfoTest, ObjectsTabRunsTheObjectsAnimation) {
  Open<CTeamInfoPage>();
  Release(CTeamInfoPage::kTabObjects);
  EXPECT_EQ(Picture(22), "objdes");
  EXPECT_EQ(Picture(24), "objdsta");
  EXPECT_EQ(Picture(25), "Objstar");
  CWidget* anim = Widget(23);
  ASSERT_EQ(anim->GetFrameCount(), 15);
  EXPECT_EQ(Picture(23, 0), "strgn01");
  EXPECT_EQ(Picture(23, 14), "strgn15");
  EXPECT_TRUE(Shown(23) && anim->IsSelected() && anim->IsHighlighted());

  // Stepping back from object 0 wraps to 13; the two steps forward below then go through 0 to
  // object 1.
  Release(16);  // from the first object to the last
  EXPECT_EQ(page()->nObjectPosition, 13);
  EXPECT_EQ(Picture(25), "Objlas");
  EXPECT_EQ(Picture(23, 9), "lzhur10");
  Release(17);
  Release(17);
  EXPECT_EQ(Picture(24), "objdrok");

  anim->SetFrame(9);
  // The end of the animation is reported by hand, without playing it. The page answers by
  // rewinding to frame 0, so the animation can run again.
  page_->OnControl(kNotifyAnimEnd, 23);
  EXPECT_EQ(anim->nCurrentFrame, 0);

  Release(CTeamInfoPage::kTabRoster);
  for (int i = 23; i <= 25; ++i) EXPECT_FALSE(Shown(i)) << i;
}

TEST_F(ui_TeamInfoTest, ArenaTabPassesOverHiddenArenas) {
  Open<CTeamInfoPage>();
  Release(CTeamInfoPage::kTabArena);
  EXPECT_EQ(Picture(22), "Drmlchi");
  Release(16);
  EXPECT_EQ(Picture(22), "DrmlWar");
  // Arena 2 is hidden, so the step from 1 must land on 3.
  page()->nArenaPosition = 1;
  Release(17);
  EXPECT_EQ(page()->nArenaPosition, 3);
  EXPECT_EQ(Picture(22), "DrmlVeg");
}

TEST_F(ui_TeamInfoTest, DoneReturnsAndReleasesTheHubArt) {
  Open<CTeamInfoPage>(7);
  Release(CTeamInfoPage::kTabStats);
  // Cleared here so that the check at the end proves that leaving the page set it.
  HubPreloadPending = false;
  Release(4);  // the page is the info button's already
  EXPECT_EQ(GameApp.FrontEndState, 8);
  // This 7 is the done button's widget; the 7 given to Open is the front-end state expected
  // afterwards.
  Release(7);
  EXPECT_EQ(GameApp.FrontEndState, 7);
  EXPECT_TRUE(HubPreloadPending);
  for (int i = 29; i <= 80; ++i) EXPECT_FALSE(Shown(i)) << i;
}

}  // namespace
