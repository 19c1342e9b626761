// Tests of the gauntlet ladder (its file, the team steps, the way along a row), the gauntlet match
// result with its awards, and the saved games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "support/match_fixture.h"
#include "world/loaded_game_support.h"
#include "world/Gauntlet.h"
#include "world/Ratings.h"
#include "world/SaveGame.h"
#include "world/Sceneman.h"
#include "world/Team.h"
#include "world/scene_support.h"

namespace {

// The team numbers the catalogue accepts are therefore 0 to 11. SetUp writes this many team files,
// the ladders are built with this count, and 12 serves below as the first number outside the
// range.
constexpr int kTeams = 12;  // the catalogue of these tests

// For n = 3 this gives a definition named Team3 whose environment is Team3.ENV, the remaining
// fields being the same for all teams. SetUp stores the line in Team3.HTM, the name that it also
// lists in teams.cat.
std::string TeamLine(int n) {
  const std::string name = "Team" + std::to_string(n);
  return "DefineTeam name = " + name + " idlogo = lg tslogo = sl tstext = st tstitle = tt tsanim = ta environment = " +
         name + ".ENV dromext = dx\n";
}

// A field dromer for the tests: live ratings and statistics of its own.
class FieldDromer : public RecordingModel {
 public:
  FieldDromer(int id, std::vector<Delivery>* log) : RecordingModel(id, 1, log) { pRatings = new CRatings; }
  // The method is const but callers write through its result, hence the cast. It returns the
  // address of the member below, so a test may set live->stats and the scene sees the change
  // through GetStats().
  CPlayerStats* GetStats() const override { return const_cast<CPlayerStats*>(&stats); }
  CPlayerStats stats;
};

// The code under test works on globals as well as on the scene, so the fixture keeps their values
// in SetUp and puts them back in TearDown. Tests may then change the chosen teams and the gauntlet
// flag without affecting the next test.
class GauntletTest : public SceneTest {
 protected:
  // The order matters: the base set-up comes first, the globals are kept before a test can change
  // them, and the team files and teams.cat exist before the catalogue object is made. pSettings
  // points at a member of this fixture from here until TearDown.
  void SetUp() override {
    SceneTest::SetUp();
    savedSettings_ = pSettings;
    pSettings = &settings;
    savedFlag_ = GauntletFlag;
    saved_ = {ChosenHomeTeam, ChosenVisitorTeam, ChosenArena};
    std::string list;
    for (int n = 0; n < kTeams; ++n) {
      list += "Team" + std::to_string(n) + ".HTM\n";
      folder.Write("Team" + std::to_string(n) + ".HTM", TeamLine(n));
    }
    folder.Write("teams.cat", list);
    scene.pTeamCatalog = std::make_unique<CTeamCatalog>();
  }
  // pSettings has to leave the fixture's own settings object before that object is destroyed, or
  // the global would dangle. The entries of saved_ are read in the order in which SetUp stored
  // them: home, visitor, arena. The base is torn down last, the reverse of SetUp.
  void TearDown() override {
    pSettings = savedSettings_;
    GauntletFlag = savedFlag_;
    ChosenHomeTeam = saved_[0];
    ChosenVisitorTeam = saved_[1];
    ChosenArena = saved_[2];
    SceneTest::TearDown();
  }

  // The scene's ladder, read from this text.
  CGauntlet& Ladder(const std::string& text) {
    // A second call replaces the scene's ladder and destroys the previous one, so a reference from
    // an earlier call must not be used afterwards. Tests that loop over cases take a new reference
    // in each pass and start with fresh progress.
    folder.Write("gauntlet.cfg", text);
    scene.pGauntlet = std::make_unique<CGauntlet>(8, 2, kTeams);
    EXPECT_TRUE(scene.pGauntlet->Read("gauntlet.cfg")) << LastBox();
    return *scene.pGauntlet;
  }

  // Both teams with their two field dromers (home 0 and 2, away 1 and 3) and every stored Damage.
  void Teams(float damage) {
    for (int side = 0; side < 2; ++side) {
      auto team = std::make_unique<CTeam>();
      // The value goes into the stored roster records alone. The live models made below have
      // ratings of their own, which do not receive it, so a test that needs live Damage must set
      // it through Live().
      for (CRatings& r : team->aRoster) r.Set(id_RAT_Damage, damage);
      for (int position = 0; position < 2; ++position) {
        // One pointer is both registered with the scene under its object id and placed in the
        // team's apLive, so the scene and the team work on the same model. The position indexes
        // apLive and, at 2 apart, keeps the ids of the two sides from colliding.
        auto* model = new FieldDromer(side + 2 * position, &log);
        scene.RegisterModel(model->nObjectId, model);
        scene.Activate(model->nObjectId);
        team->apLive[position] = model;
      }
      (side ? scene.pAwayTeam : scene.pHomeTeam) = std::move(team);
    }
  }
  // Call Teams() first: the team pointers are dereferenced unchecked, and the downcast is valid
  // because Teams() puts nothing but FieldDromer objects into apLive.
  FieldDromer* Live(int side, int position) const {
    const CTeam& team = side ? *scene.pAwayTeam : *scene.pHomeTeam;
    return static_cast<FieldDromer*>(team.apLive[position]);
  }

  CSettings settings;

 private:
  CSettings* savedSettings_ = nullptr;
  std::int32_t savedFlag_ = 0;
  std::vector<std::int32_t> saved_;
  CRefString savedSounds_;
};

using world_GauntletLadder = GauntletTest;

TEST_F(world_GauntletLadder, TheLadderIsReadRowByRow) {
  // Builds a ladder of count rows with the same opponents: Rows(21, "4") is "Team0 4" to "Team20
  // 4", one row more than the ladder holds.
  auto Rows = [](int count, const std::string& row) {
    std::string text;
    for (int r = 0; r < count; ++r) text += "Team" + std::to_string(r) + " " + row + "\n";
    return text;
  };
  std::string twentyOne = "Hawks";
  std::vector<int> twenty;
  // The numbers run 1 to 11, then 0, then 1 to 9, so all are in the catalogue and the sole error
  // is their count. The expected row stops after the 20th number, 8; the 21st, 9, must be dropped.
  for (int n = 1; n <= 21; ++n) {
    twentyOne += " " + std::to_string(n % kTeams);
    if (n <= 20) twenty.push_back(n % kTeams);
  }
  // A false result comes from a row without any opponents, which ends the reading: the rows before
  // it stay and the rows after it are not read. The other errors are reported, yet Read still
  // returns true and keeps what fits.
  struct Case {
    std::string text;
    bool result;
    std::vector<std::vector<int>> rows;  // the first entries of the first rows; the rest must be -1
    const char* box;
  } cases[] = {
      {"# ladder\nHawks 3 7 11\nOwls 1\n", true, {{3, 7, 11}, {1}}, ""},
      {"Hawks 3  7\n", true, {{3, 7, 7}}, ""},  // two blanks: the number after them twice
      {"Hawks 3 \n", true, {{3, 0}}, ""},       // a blank at the end: opponent 0
      {"Hawks 4x 5\n", true, {{4, 5}}, ""},     // a number ends at its first non-digit
      {"Hawks -3\n", true, {{0}}, ""},          // no number reads as 0
      {"Hawks 1 2\nBroken\nOwls 9\n", false, {{1, 2}}, "Gauntlet Error--Opponent Team errors on line: 1!"},
      {twentyOne + "\nOwls 5\n", true, {twenty, {5}}, "Gauntlet Error--more than 20 opponents on line: 0!"},
      {"Hawks 3 12 5 99999999999 4\n", true, {{3, 5, 4}},
       "Gauntlet Error--no team 99999 in the catalog, on line: 0!"},
      {Rows(21, "4"), true, std::vector<std::vector<int>>(20, {4}),
       "Gauntlet Error--more than 20 teams, rows from line: 20 ignored!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // LastBox() would otherwise still show the message of an earlier case, and the cases that
    // expect no message would fail.
    platform::ClearMessageBoxes();
    folder.Write("gauntlet.cfg", c.text);
    CGauntlet gauntlet(8, 2, kTeams);
    EXPECT_EQ(gauntlet.Read("gauntlet.cfg"), c.result);
    EXPECT_EQ(LastBox(), c.box);
    for (int r = 0; r < CGauntlet::kRows; ++r)
      for (int n = 0; n < CGauntlet::kOpponents; ++n) {
        // The whole grid is compared, with -1 for every place the case does not list. In "3 12 5
        // 99999999999 4" the two unknown teams are left out and the rest close up to 3, 5, 4, so a
        // gap or a leftover number would show. The last box then names the second unknown team,
        // 99999.
        const auto& row = r < static_cast<int>(c.rows.size()) ? c.rows[static_cast<std::size_t>(r)] : std::vector<int>{};
        const int expected = n < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(n)] : -1;
        ASSERT_EQ(gauntlet.GetOpponent(r, n), expected) << r << "," << n;
      }
    EXPECT_EQ(gauntlet.anHiddenTeams[0], 8);
    EXPECT_EQ(gauntlet.anHiddenTeams[1], 2);
  }
  // Each team outside the catalogue is named once; the others keep their order.
  platform::ClearMessageBoxes();
  // 12 and 13 are both outside 0 to 11, so two boxes appear, and team 1 moves from the second
  // place to the first. The row index 20 asked for below lies past the ladder and gives -1 rather
  // than an access outside the table.
  folder.Write("gauntlet.cfg", "Hawks 12 1 13\n");
  CGauntlet two(8, 2, kTeams);
  EXPECT_TRUE(two.Read("gauntlet.cfg"));
  EXPECT_EQ(platform::MessageBoxes().size(), 2u);
  EXPECT_EQ(two.GetOpponent(0, 0), 1);
  EXPECT_EQ(two.GetOpponent(0, 1), -1);
  EXPECT_EQ(two.GetOpponent(20, 0), -1);
}

TEST_F(world_GauntletLadder, AMissingLadderFileIsFatal) {
  CGauntlet none(8, 2, kTeams);
  EXPECT_THROW(none.Read("absent.cfg"), FatalReport);
  EXPECT_EQ(LastBox(), "ERROR OPENING GAUNTLET TEAM FILE ");
  // The scene manager reads this name in its constructor, so the file must be gone before the
  // temporary Sceneman is made. Removing a file that does not exist is no error here.
  std::filesystem::remove(folder.Root() / "gauntlet.cfg");
  platform::ClearMessageBoxes();
  EXPECT_THROW(Sceneman{}, FatalReport) << "the scene manager reads it when it is made";
  EXPECT_EQ(LastBox(), "ERROR OPENING GAUNTLET TEAM FILE ");
  // Before set-up has found the data there is nothing to read, and nothing to report.
  platform::ClearMessageBoxes();
  GameApp.DataRoot = "";
  CGauntlet early(8, 2, kTeams);
  EXPECT_TRUE(early.Read("gauntlet.cfg"));
  EXPECT_EQ(LastBox(), "");
}

TEST_F(world_GauntletLadder, TheHiddenTeamsAreRememberedInTheOptionsFile) {
  folder.Write("gauntlet.cfg", "Hawks 1\n");
  CGauntlet first(8, 2, kTeams);
  ASSERT_TRUE(first.Read("gauntlet.cfg"));
  EXPECT_EQ(first.bHiddenTeams, 0);
  first.SetHiddenTeams(0);
  EXPECT_EQ(ReadSettingInt("Misc", "Potatoe", 0), 0) << "nothing revealed, nothing written";
  // Any nonzero argument counts as revealed: 2 becomes 1 both in the member and in the options
  // file. The step that follows shows that team 8 is then kept instead of passed.
  first.SetHiddenTeams(2);
  EXPECT_EQ(first.bHiddenTeams, 1);
  EXPECT_EQ(first.StepTeam(8, 1), 8) << "revealed at once";
  EXPECT_EQ(ReadSettingInt("Misc", "Potatoe", 0), 1);
  // A second object has no memory of the first, so a flag of 1 after its Read can come only from
  // the options file.
  CGauntlet next(8, 2, kTeams);
  ASSERT_TRUE(next.Read("gauntlet.cfg"));
  EXPECT_EQ(next.bHiddenTeams, 1) << "read back at the next start";
  // A malformed row stops the reading before the options file is asked.
  folder.Write("gauntlet.cfg", "Broken\n");
  // The options file still holds 1 at this point. The flag stays 0 because Read returns at the
  // malformed row, before it gets to the options.
  CGauntlet broken(8, 2, kTeams);
  EXPECT_FALSE(broken.Read("gauntlet.cfg"));
  EXPECT_EQ(broken.bHiddenTeams, 0);
}

TEST_F(world_GauntletLadder, StepsPassTheHiddenTeamsAndWrap) {
  // The fields are the two hidden team numbers, the number of teams and the revealed flag, then
  // the start team, the direction and the team that must come out. A start team that is not hidden
  // is returned unchanged, so the direction matters only from a hidden one.
  struct Case {
    int hidden1, hidden2, count, flag;
    int team, direction, expected;
  } cases[] = {
      {8, 2, 14, 0, 7, 1, 7},    // not hidden: kept
      {8, 2, 14, 0, 8, 1, 9},    // up past 8
      {8, 2, 14, 0, 8, 0, 7},    // down past 8
      {8, 2, 14, 0, 2, -1, 1},   // any direction but 1 is down
      {8, 2, 14, 0, 2, 1, 3},
      {8, 2, 14, 1, 8, 1, 8},    // revealed
      {13, 0, 14, 0, 13, 1, 1},  // the last wraps to 0, which is hidden too
      {13, 0, 14, 0, 0, 0, 12},  // 0 wraps to the last, hidden too
      {0, 1, 2, 0, 0, 1, 0},     // every team hidden: the steps end, the team is kept
      {0, 1, 2, 0, 1, 0, 1},
      {0, 0, 1, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hidden1 << "," << c.hidden2 << " count " << c.count << " team " << c.team
                                    << " dir " << c.direction);
    // With teams 13 and 0 hidden out of 14, a step up from 13 goes to 0 and on to 1, and a step
    // down from 0 goes to 13 and on to 12. When all teams are hidden the search has to give up and
    // return the start team, or it would never end.
    CGauntlet gauntlet(c.hidden1, c.hidden2, c.count);
    gauntlet.bHiddenTeams = c.flag;
    EXPECT_EQ(gauntlet.StepTeam(c.team, c.direction), c.expected);
    // -5 is no team, so the check after SelectTeam passes only if that call stored its result in
    // the global. SelectTeam must agree with StepTeam in the value and differ in this side effect.
    ChosenHomeTeam = -5;
    EXPECT_EQ(gauntlet.SelectTeam(c.team, c.direction), c.expected);
    EXPECT_EQ(ChosenHomeTeam, c.expected);
  }
}

TEST_F(world_GauntletLadder, TheOpponentsOfTheChosenRowComeOneByOne) {
  std::string full = "Full";
  for (int n = 0; n < 20; ++n) full += " " + std::to_string(n % kTeams);
  CGauntlet& ladder = Ladder("Hawks 3 7 11\n" + full + "\n");
  // Team 0 is not hidden, so it is chosen as it is and becomes the row that CurrentOpponent and
  // NextOpponent read. The row comes from ChosenHomeTeam, which is why the end of this test can
  // change rows by assigning that global directly.
  ladder.SelectTeam(0, 1);
  ChosenVisitorTeam = ChosenArena = 99;
  EXPECT_EQ(ladder.CurrentOpponent(), 3);
  EXPECT_EQ(ChosenVisitorTeam, 3);
  EXPECT_EQ(ChosenArena, 99) << "only the match result sets the second copy";
  // NextOpponent first moves the progress and then reads the row: from 0 it goes to 1 and gives 7,
  // then to 2 and gives 11, then to 3, where the entry is -1. The visitor team becomes -1 as well,
  // so callers must expect that value after the last opponent.
  EXPECT_EQ(ladder.NextOpponent(), 7);
  EXPECT_EQ(ladder.NextOpponent(), 11);
  EXPECT_EQ(ladder.NextOpponent(), -1);
  EXPECT_EQ(ChosenVisitorTeam, -1);
  EXPECT_EQ(ladder.GetProgress(), 3);
  ladder.ResetProgress();
  EXPECT_EQ(ladder.CurrentOpponent(), 3);

  // A full row has no -1 after its 20th: past it there is none, however often it is asked.
  ladder.SelectTeam(1, 1);
  // Position 19 is the last of the row and holds 19 % 12 = 7. The next call moves to 20 and gives
  // -1; a further call must stay at 20, since counting on would carry the progress ever further
  // past the row.
  ladder.SetProgress(19);
  EXPECT_EQ(ladder.CurrentOpponent(), 19 % kTeams);
  EXPECT_EQ(ladder.NextOpponent(), -1);
  EXPECT_EQ(ladder.NextOpponent(), -1);
  EXPECT_EQ(ladder.GetProgress(), 20);
  // Rows past the ladder's 20 have no opponents.
  ChosenHomeTeam = 20;
  ladder.ResetProgress();
  EXPECT_EQ(ladder.CurrentOpponent(), -1);
  ChosenHomeTeam = 25;
  EXPECT_EQ(ladder.CurrentOpponent(), -1);
}

using world_GauntletResult = GauntletTest;

TEST_F(world_GauntletResult, AWinMovesUpTheRowWithItsAwardsAndALossStartsAgain) {
  // Flag 1 stands for an away team knocked out, 2 for a win without a goal against, 3 for the
  // success rate, 4 for 30 goals and 5 for the end of the row. Flag 0 needs flags 1 to 4 together
  // and, unlike them, survives a later win; a loss clears it too.
  struct Case {
    const char* what;
    int blue, red;
    // A Damage of 0 or below counts as knocked out, and the whole away roster must be there. That
    // turns a tie of 2:2 into a win, but neither 0:0 nor a score of 1:3, as the cases with 0.0
    // show.
    float awayDamage;      // every away roster player's stored Damage
    // Statistic 40 tells whether a player made attempts and 41 is his rate. The rates are averaged
    // over the players with attempts, so {3, 100} with {0, 0} earns flag 3, while {3, 100} with
    // {2, 0} pulls the mean down and does not.
    float homeStats[2][2];  // statistics 40 and 41 of home roster players 0 and 1
    int progress;           // before the match; the row is 3 7 11 5
    std::vector<int> flagsBefore;
    std::vector<int> flags;  // flags 0-5 after
    // The opponent is the row's entry at the new progress: 7 at 1, 3 after the return to 0, and -1
    // at 4, past the last of the four. A loss always goes back to 0, even from progress 2.
    int progressAfter, opponent;
    bool reload;
  } cases[] = {
      {"a plain win", 3, 1, 50.0f, {}, 0, {}, {0, 0, 0, 0, 0, 0}, 1, 7, false},
      {"a tie of 0:0 is a loss", 0, 0, 0.0f, {}, 2, {1, 2}, {0, 0, 0, 0, 0, 0}, 0, 3, true},
      {"a tie with every away player knocked out", 2, 2, 0.0f, {}, 0, {}, {0, 1, 0, 0, 0, 0}, 1, 7, false},
      {"knocked out below 0", 2, 2, -4.0f, {}, 0, {}, {0, 1, 0, 0, 0, 0}, 1, 7, false},
      {"a tie with one player standing", 2, 2, 0.5f, {}, 1, {3}, {0, 0, 0, 0, 0, 0}, 0, 3, true},
      {"a loss clears the awards", 1, 3, 0.0f, {}, 2, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}, 0, 3, true},
      {"a clean win", 5, 0, 20.0f, {}, 0, {}, {0, 0, 1, 0, 0, 0}, 1, 7, false},
      {"30 goals", 30, 4, 20.0f, {}, 0, {}, {0, 0, 0, 0, 1, 0}, 1, 7, false},
      {"every success", 4, 1, 20.0f, {{3, 100}, {0, 0}}, 0, {}, {0, 0, 0, 1, 0, 0}, 1, 7, false},
      {"half the success", 4, 1, 20.0f, {{3, 100}, {2, 0}}, 0, {}, {0, 0, 0, 0, 0, 0}, 1, 7, false},
      {"all four at once", 30, 0, 0.0f, {{3, 100}, {0, 0}}, 0, {}, {1, 1, 1, 1, 1, 0}, 1, 7, false},
      {"three of four", 30, 0, 0.0f, {{3, 100}, {2, 0}}, 0, {}, {0, 1, 1, 0, 1, 0}, 1, 7, false},
      {"the first award stays", 3, 1, 50.0f, {}, 0, {0}, {1, 0, 0, 0, 0, 0}, 1, 7, false},
      {"the row's last opponent", 3, 1, 50.0f, {}, 3, {}, {0, 0, 0, 0, 0, 1}, 4, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGauntlet& ladder = Ladder("Hawks 3 7 11 5\n");
    ladder.SelectTeam(0, 1);
    ladder.SetProgress(c.progress);
    scene.pHomeTeam = std::make_unique<CTeam>();
    scene.pAwayTeam = std::make_unique<CTeam>();
    for (CRatings& r : scene.pAwayTeam->aRoster) r.Set(id_RAT_Damage, c.awayDamage);
    for (int r = 0; r < 2; ++r) {
      scene.pHomeTeam->aStats[r].Set(40, c.homeStats[r][0]);
      scene.pHomeTeam->aStats[r].Set(41, c.homeStats[r][1]);
    }
    scene.pHomeTeam->aStats[2].Set(41, 500.0f);  // no attempt: his rate does not count
    // The scene is shared by all cases, so the flags of the previous one are cleared before this
    // case sets its own. The score and the reload flag are set again for the same reason.
    scene.ClearEndFlags();
    for (int f : c.flagsBefore) scene.SetEndFlag(f, 1);
    scene.nBlueScore = c.blue;
    scene.nRedScore = c.red;
    scene.bReloadTeams = 0;
    // 99 matches no expected opponent, so both globals must really be written by the match result.
    // During the ladder's own steps only the visitor team changes; here the arena choice has to
    // follow it.
    ChosenVisitorTeam = ChosenArena = 99;
    scene.GauntletMatchResult();
    std::vector<int> flags;
    for (int f = 0; f < 6; ++f) flags.push_back(scene.GetEndFlag(f));
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(ladder.GetProgress(), c.progressAfter);
    EXPECT_EQ(ChosenVisitorTeam, c.opponent);
    EXPECT_EQ(ChosenArena, c.opponent);
    EXPECT_EQ(scene.bReloadTeams, c.reload ? 1 : 0);
  }
}

// The two tests return whether the award is earned and also set its flag. Calling them directly,
// without a match result, shows that neither touches the other flags nor the combined flag 0.
TEST_F(world_GauntletResult, TheAwardTestsSetOnlyTheirOwnFlag) {
  scene.pHomeTeam = std::make_unique<CTeam>();
  scene.pAwayTeam = std::make_unique<CTeam>();
  EXPECT_FALSE(scene.TestEndFlag3()) << "no attempts, no mean";
  EXPECT_FALSE(scene.TestEndFlag1()) << "everyone fit";
  for (CRatings& r : scene.pAwayTeam->aRoster) r.Set(id_RAT_Damage, 0.0f);
  // One player with an attempt is enough for a mean: his rate of 100 is then the mean of the team,
  // since the others have no attempts and are left out.
  scene.pHomeTeam->aStats[3].Set(40, 1.0f);
  scene.pHomeTeam->aStats[3].Set(41, 100.0f);
  EXPECT_TRUE(scene.TestEndFlag1());
  EXPECT_TRUE(scene.TestEndFlag3());
  std::vector<int> flags;
  for (int f = 0; f < 12; ++f) flags.push_back(scene.GetEndFlag(f));
  EXPECT_EQ(flags, (std::vector<int>{0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(world_GauntletResult, TheClockHandsTheThirdPeriodToTheLadder) {
  Add(23, 13);
  struct Case {
    int gauntlet, period;
    int progressAfter;
  } cases[] = {{1, 3, 1}, {1, 2, 0}, {0, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gauntlet * 10 + c.period);
    CGauntlet& ladder = Ladder("Hawks 3 7\n");
    ladder.SelectTeam(0, 1);
    GauntletFlag = c.gauntlet;
    GameApp.FrontEndState = 15;
    scene.nPeriodLength = 20000;
    scene.SetTimingDefaults();
    scene.nRunState = 1;
    // The period is set after the timing defaults so that they cannot overwrite it, and before
    // play restarts. Each case then runs a single period to its end.
    scene.Timing.nPeriod = static_cast<std::int16_t>(c.period);
    scene.RestartPlay();
    scene.BroadcastMessage(0, 0, 26);
    // The score has to be a win. A win moves the ladder from 0 to 1, whereas a loss would leave it
    // at 0, the same value as when the ladder is not told at all, and the three cases could not be
    // told apart.
    scene.nBlueScore = 2;
    scene.nRedScore = 1;
    // The clock moves in steps of 50 with one frame after each, and the loop stops as soon as the
    // front end leaves state 15. The bound of 60000, or 1200 frames, is three period lengths and
    // keeps a clock that never ends the period from hanging the test.
    for (int t = 0; t < 60000 && GameApp.FrontEndState == 15; t += 50) {
      platform::AdvanceClock(50);
      scene.Frame();
    }
    EXPECT_EQ(scene.Timing.nPeriod, c.period + 1);
    EXPECT_EQ(ladder.GetProgress(), c.progressAfter);
  }
  GameApp.FrontEndState = 3;
}

// Saved games.

// The image of a save, byte by byte at the offsets of its layout: every statistic and Damage a value
// of its own, so that any field in the wrong place shows.
struct Image {
  // The size is the sum of the parts: 92 bytes of header, two team blocks of 812 at 92 and 904,
  // and the flags from 1716. A block is 4 for the index, 4 * 49 * 4 = 784 for statistics, 16 for
  // Damage and 8 for the players on the ice. The two bytes after the six flags stay 0.
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(1724, 0);
  // Writes the lowest byte first by shifting, so the expected image is little-endian whatever the
  // machine's own byte order is.
  void U32(int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  // Copies the bits of the float instead of converting its value, and then stores them in the same
  // byte order as the integers.
  void F32(int at, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(at, v);
  }
  std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

// Side 1, player 2, statistic 7 gives 1207.25. Statistics stay below 49 and players below 4, so no
// two places share a value, and the quarter is exact in a float, which allows comparison for
// equality.
float StatValue(int side, int r, int n) { return static_cast<float>(side * 1000 + r * 100 + n) + 0.25f; }

using world_SaveGame = GauntletTest;

TEST_F(world_SaveGame, TheSavedImageHasEveryFieldAtItsOffset) {
  CGauntlet& ladder = Ladder("Hawks 3 7 11 5\n");
  ladder.SetProgress(2);
  Teams(0.0f);
  GauntletFlag = 1;
  scene.nHomeIndex = 0;
  scene.nAwayIndex = 11;
  scene.nDifficulty = 2;
  // Twelve flags are set, to 1 to 12, but the image holds the first six. Different values show a
  // flag in the wrong place, and a seventh would spoil the two zero bytes at the end.
  for (int f = 0; f < 12; ++f) scene.SetEndFlag(f, static_cast<std::uint8_t>(f + 1));
  // The home team plays roster 2 as striker and 0 as defender; the away team its starting pair.
  scene.pHomeTeam->anOnIce[0] = 2;
  scene.pHomeTeam->anOnIce[1] = 0;
  for (int side = 0; side < 2; ++side) {
    CTeam& team = side ? *scene.pAwayTeam : *scene.pHomeTeam;
    for (int r = 0; r < 4; ++r) {
      // Players on the ice keep this -1 in the team record, and their true values are put into the
      // live models below. A save that took the record without first collecting from the live
      // models would write -1.
      for (int n = 0; n < CPlayerStats::kCounters; ++n) team.aStats[r].Set(n, -1.0f);  // stale unless benched
      team.aRoster[r].Set(id_RAT_Damage, 10.0f * side + r + 0.5f);
    }
    for (int r = 0; r < 4; ++r)
      if (team.OnIcePosition(r) == CTeam::kOffIce)
        for (int n = 0; n < CPlayerStats::kCounters; ++n) team.aStats[r].Set(n, StatValue(side, r, n));
    for (int position = 0; position < 2; ++position) {
      FieldDromer* live = Live(side, position);
      const int r = team.anOnIce[position];
      for (int n = 0; n < CPlayerStats::kCounters; ++n) live->stats.Set(n, StatValue(side, r, n));
      // The live Damage differs from the stored one: home player 2 has 62 here and 2.5 in the
      // roster. The save must take 62 for him as he is on the ice, and the stored value for a
      // player on the bench.
      live->GetRatings()->Set(id_RAT_Damage, 60.0f + 10.0f * side + r);
    }
  }
  const std::string description = "Week two, " + std::string(80, 'x');  // cut to 80
  ASSERT_TRUE(scene.SaveGame(7, description.c_str()));
  ASSERT_TRUE(folder.Exists("SAVE07.BIN"));
  EXPECT_FALSE(folder.Exists("SAVE07.NEW")) << "the new file took the slot's name";

  Image expected;
  std::memcpy(expected.bytes.data(), "QVX1", 4);
  std::memcpy(expected.bytes.data() + 4, description.data(), 80);
  expected.U32(84, 2);
  expected.U32(88, 2);
  const int index[2] = {0, 11};
  for (int side = 0; side < 2; ++side) {
    const int block = side ? 904 : 92;
    const CTeam& team = side ? *scene.pAwayTeam : *scene.pHomeTeam;
    expected.U32(block, static_cast<std::uint32_t>(index[side]));
    for (int r = 0; r < 4; ++r) {
      // Statistics are laid out player by player: number 7 of home player 2 is at 92 + 4 + (2 * 49
      // + 7) * 4 = 516. The order is that of the roster, not of the places on the ice.
      for (int n = 0; n < 49; ++n) expected.F32(block + 4 + (r * 49 + n) * 4, StatValue(side, r, n));
      const bool onIce = team.OnIcePosition(r) != CTeam::kOffIce;
      expected.F32(block + 788 + r * 4, onIce ? 60.0f + 10.0f * side + r : 10.0f * side + r + 0.5f);
    }
    expected.U32(block + 804, static_cast<std::uint32_t>(team.anOnIce[0]));
    expected.U32(block + 808, static_cast<std::uint32_t>(team.anOnIce[1]));
  }
  for (int f = 0; f < 6; ++f) expected.bytes[static_cast<std::size_t>(1716 + f)] = static_cast<std::uint8_t>(f + 1);
  const std::string written = folder.Read("SAVE07.BIN");
  ASSERT_EQ(written.size(), 1724u);
  for (std::size_t i = 0; i < written.size(); ++i)
    ASSERT_EQ(static_cast<std::uint8_t>(written[i]), expected.bytes[i]) << "offset " << i;
  // The live statistics are now the team record's too.
  EXPECT_EQ(scene.pHomeTeam->aStats[2].Get(7), StatValue(0, 2, 7));
}

TEST_F(world_SaveGame, SlotsAreFilesOfTheDataRootAndOnlyGauntletGamesAreSaved) {
  Ladder("Hawks 3 7\n");
  Teams(100.0f);
  GauntletFlag = 0;
  EXPECT_FALSE(scene.SaveGame(7, "not now"));
  EXPECT_FALSE(folder.Exists("SAVE07.BIN"));
  GauntletFlag = 1;
  struct Case {
    int slot;
    const char* file;  // null: refused
  } cases[] = {{7, "SAVE07.BIN"}, {12, "SAVE12.BIN"}, {0, "SAVE00.BIN"}, {99, "SAVE99.BIN"}, {100, nullptr},
               {-1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(scene.SaveGame(c.slot, "slot"), c.file != nullptr);
    if (c.file) {
      EXPECT_TRUE(folder.Exists(c.file));
    }
    // The buffer starts with other text to show that a refused read empties it. A caller that
    // ignores the result therefore shows an empty description and not the text of an earlier slot.
    char text[16] = "junk";
    EXPECT_EQ(ReadSaveDescription(c.slot, text, sizeof text), c.file != nullptr);
    EXPECT_STREQ(text, c.file ? "slot" : "");
  }
  // Listing the folder also catches a file under an unexpected name, such as one for slot 100 or
  // -1, and a .NEW file left behind. The names are sorted because a directory is read in no fixed
  // order.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
    if (entry.path().extension() == ".BIN" || entry.path().extension() == ".NEW") files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"SAVE00.BIN", "SAVE07.BIN", "SAVE12.BIN", "SAVE99.BIN"}));
}

TEST_F(world_SaveGame, DescriptionsReadBackWholeCutOrEmpty) {
  Ladder("Hawks 3 7\n");
  Teams(100.0f);
  GauntletFlag = 1;
  const std::string eighty(80, 'd');
  struct Case {
    std::string saved;
    int size;
    std::string read;
  } cases[] = {
      {eighty, 100, eighty},               // the field full, no terminator, read back whole
      {eighty + "e", 100, eighty},         // cut to 80
      {"Short one", 100, "Short one"},
      {"Short one", 6, "Short"},           // the buffer's size - 1 characters
      {"", 100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved.size());
    ASSERT_TRUE(scene.SaveGame(4, c.saved.c_str()));
    const std::string image = folder.Read("SAVE04.BIN");
    // The field is filled with zeros after the text. All cases write to the same slot, so "Short
    // one" follows a full field of 80 characters, and none of these may remain behind it.
    EXPECT_EQ(image.substr(4, 80), (c.saved + std::string(80, '\0')).substr(0, 80));
    // The buffer holds no zero byte beforehand, so the terminator must come from the function.
    // With a size of 6 it may write "Short" and the terminator, and nothing beyond.
    std::vector<char> text(static_cast<std::size_t>(c.size), 'z');
    EXPECT_TRUE(ReadSaveDescription(4, text.data(), c.size));
    EXPECT_EQ(std::string(text.data()), c.read);
  }
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
}

// A save is written to SAVEnn.NEW and then takes the name SAVEnn.BIN. The test blocks each of
// these two steps in turn with a folder of that name; in both cases SaveGame returns false and
// what stood in the slot stays.
TEST_F(world_SaveGame, AFailedSaveKeepsTheSlotItWouldHaveReplaced) {
  Ladder("Hawks 3 7\n");
  Teams(100.0f);
  GauntletFlag = 1;
  ASSERT_TRUE(scene.SaveGame(7, "the old game"));
  const std::string old = folder.Read("SAVE07.BIN");
  // The new file cannot be made: a folder stands in its place (read-only folders do not stop root).
  std::filesystem::create_directories(folder.Root() / "SAVE07.NEW");
  EXPECT_FALSE(scene.SaveGame(7, "the new game"));
  EXPECT_EQ(folder.Read("SAVE07.BIN"), old);
  std::filesystem::remove(folder.Root() / "SAVE07.NEW");
  // The slot cannot be replaced: the new file goes and nothing else changes.
  std::filesystem::create_directories(folder.Root() / "SAVE08.BIN");
  EXPECT_FALSE(scene.SaveGame(8, "the new game"));
  EXPECT_FALSE(folder.Exists("SAVE08.NEW"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.Root() / "SAVE08.BIN"));
  char text[100];
  EXPECT_TRUE(ReadSaveDescription(7, text, sizeof text));
  EXPECT_STREQ(text, "the old game");
}

// What a refused load must leave as it was.
struct GameState {
  int difficulty, progress, reload, arena, home, visitor, chosenArena;
  std::vector<int> flags;
  float damage, stat;
  // Compares all members, the flags included. The floats are compared by value, so the start state
  // must not contain a NaN, which would be unequal even to itself.
  bool operator==(const GameState&) const = default;
};

class LoadTest : public GauntletTest {
 protected:
  void SetUp() override {
    GauntletTest::SetUp();
    // The state set here agrees with itself: home team 1 is the second row, and its entry at
    // progress 1 is team 6, the chosen visitor and arena. A refused load must leave all of this
    // alone.
    Ladder("Hawks 3 7 11\nOwls 5 6\n");
    Teams(40.0f);
    GauntletFlag = 1;
    scene.nHomeIndex = 1;
    scene.nAwayIndex = 5;
    scene.nDifficulty = 1;
    scene.pGauntlet->SetProgress(1);
    scene.SetEndFlag(2, 1);
    ChosenHomeTeam = 1;
    ChosenVisitorTeam = ChosenArena = 6;
  }
  // Player 2 stands for the team record: he is on the bench, so his stored Damage and statistic 5
  // are the values in force. An overwritten record shows through him.
  GameState State() const {
    GameState s{scene.nDifficulty, scene.pGauntlet->GetProgress(), scene.bReloadTeams, scene.nArenaIndex,
                ChosenHomeTeam, ChosenVisitorTeam, ChosenArena, {}, scene.pHomeTeam->StoredDamage(2),
                scene.pHomeTeam->aStats[2].Get(5)};
    for (int f = 0; f < 6; ++f) s.flags.push_back(scene.GetEndFlag(f));
    return s;
  }
  // A valid save of another state: difficulty 2, row 0 at progress 2 against team 11.
  SavedGame Valid() const {
    // The values differ from those of SetUp, such as difficulty 2 against 1, Damage 77 against 40
    // and flag 4 against 2, so a load that applied a part before refusing would be seen. The
    // players on the ice are left at the defaults of SavedGame, which the check of the valid save
    // accepts.
    SavedGame game;
    std::strcpy(game.szDescription, "valid");
    game.nProgress = 2;
    game.nDifficulty = 2;
    game.aTeams[0].nIndex = 0;
    game.aTeams[1].nIndex = 11;
    for (SavedTeam& t : game.aTeams)
      for (int r = 0; r < 4; ++r) {
        t.afDamage[r] = 77.0f;
        for (float& v : t.aafStats[r]) v = 3.0f;
      }
    game.abEndFlags[4] = 1;
    return game;
  }
  // The size may cut the image short, as 1723 does by one byte. It must not exceed kSaveFileSize,
  // because the string is built from a buffer of exactly that length.
  void WriteSlot(int slot, const SavedGame& game, std::size_t size = kSaveFileSize) {
    std::uint8_t image[kSaveFileSize];
    EncodeSavedGame(game, image);
    char name[16];
    std::snprintf(name, sizeof name, "SAVE%02d.BIN", slot);
    folder.Write(name, std::string(reinterpret_cast<const char*>(image), size));
  }
};

using world_LoadGame = LoadTest;

TEST_F(world_LoadGame, AMissingShortOrForeignFileLoadsNothingAndSaysNothing) {
  const GameState before = State();
  EXPECT_FALSE(scene.LoadGame(3)) << "no file";
  WriteSlot(3, Valid(), 1723);
  EXPECT_FALSE(scene.LoadGame(3));
  char text[100] = "junk";
  EXPECT_FALSE(ReadSaveDescription(3, text, sizeof text));
  EXPECT_STREQ(text, "");
  WriteSlot(3, Valid());
  std::string image = folder.Read("SAVE03.BIN");
  // Index 3 is the last byte of the magic, so "QVX1" becomes "QVX2" while the size and all other
  // fields stay valid. Both the load and the reading of the description must look at it.
  image[3] = '2';
  folder.Write("SAVE03.BIN", image);
  EXPECT_FALSE(scene.LoadGame(3)) << "another magic";
  EXPECT_FALSE(ReadSaveDescription(3, text, sizeof text));
  EXPECT_FALSE(scene.LoadGame(100));
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
}

TEST_F(world_LoadGame, AHostileFieldIsRefusedWithAMessageBeforeAnythingChanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the two special floats are
    // handed over as arguments instead of being captured. Each change alters one thing in an
    // otherwise valid game.
    void (*change)(SavedGame&, float nan, float inf);
  } cases[] = {
      {"difficulty -1", [](SavedGame& g, float, float) { g.nDifficulty = -1; }},
      {"difficulty 3", [](SavedGame& g, float, float) { g.nDifficulty = 3; }},
      {"progress 25", [](SavedGame& g, float, float) { g.nProgress = 25; }},
      {"progress -1", [](SavedGame& g, float, float) { g.nProgress = -1; }},
      {"progress on the row's -1", [](SavedGame& g, float, float) { g.nProgress = 3; }},
      {"a row without opponents", [](SavedGame& g, float, float) { g.aTeams[0].nIndex = 3; }},
      {"home index 40", [](SavedGame& g, float, float) { g.aTeams[0].nIndex = 40; }},
      {"away index -1", [](SavedGame& g, float, float) { g.aTeams[1].nIndex = -1; }},
      {"away index 12, one past the catalogue", [](SavedGame& g, float, float) { g.aTeams[1].nIndex = kTeams; }},
      {"home striker 7", [](SavedGame& g, float, float) { g.aTeams[0].anOnIce[0] = 7; }},
      {"away defender -1", [](SavedGame& g, float, float) { g.aTeams[1].anOnIce[1] = -1; }},
      {"one player in both places", [](SavedGame& g, float, float) { g.aTeams[1].anOnIce[0] = g.aTeams[1].anOnIce[1] = 2; }},
      {"NaN Damage", [](SavedGame& g, float n, float) { g.aTeams[1].afDamage[3] = n; }},
      {"endless Damage", [](SavedGame& g, float, float i) { g.aTeams[0].afDamage[0] = -i; }},
      {"a NaN statistic", [](SavedGame& g, float n, float) { g.aTeams[0].aafStats[2][48] = n; }},
  };
  // Without this check a fault in Valid() would make every case below pass for the wrong reason,
  // as each expects a refusal.
  ASSERT_EQ(CheckSavedGame(Valid(), kTeams, *scene.pGauntlet), nullptr) << "the cases start from a valid save";
  const GameState before = State();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ClearMessageBoxes();
    SavedGame game = Valid();
    c.change(game, nan, inf);
    WriteSlot(6, game);
    EXPECT_FALSE(scene.LoadGame(6));
    EXPECT_EQ(State(), before);
    // One box per refused load: the check stops at the first bad field. The message begins with
    // the file's name, and the rest, the reason, is not compared.
    EXPECT_EQ(platform::MessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox().rfind("The saved game SAVE06.BIN cannot be loaded: ", 0), 0u) << LastBox();
    char text[100];
    EXPECT_TRUE(ReadSaveDescription(6, text, sizeof text)) << "the description alone is read silently";
    EXPECT_STREQ(text, "valid");
  }
}

using world_LoadedGame = LoadedTest;

TEST_F(world_LoadedGame, ALoadRestoresTheTournamentAndThePlayers) {
  // The ladder here is the shipped one, and a progress without an opponent is refused. The test
  // thus relies on the first row having an opponent at position 2.
  SavedGame game;
  std::strcpy(game.szDescription, "week three");
  game.nProgress = 2;
  game.nDifficulty = 2;
  game.aTeams[0].nIndex = 0;
  game.aTeams[1].nIndex = 1;
  for (int side = 0; side < 2; ++side)
    for (int r = 0; r < 4; ++r) {
      game.aTeams[side].afDamage[r] = 10.0f * (side + 1) + r;
      for (int n = 0; n < 49; ++n) game.aTeams[side].aafStats[r][n] = StatValue(side, r, n);
    }
  game.abEndFlags[4] = 1;
  WriteSlot(2, game);
  // The timed state is not part of the file, so it is switched on here to prove that the load
  // resets it along with the statistics it does read.
  s->pHomeTeam->aStats[3].bTimedState = true;
  ASSERT_TRUE(s->LoadGame(2)) << MatchFixture::Boxes();
  EXPECT_EQ(s->GetDifficulty(), 2);
  EXPECT_EQ(s->pGauntlet->GetProgress(), 2);
  EXPECT_EQ(ChosenHomeTeam, 0);
  EXPECT_EQ(ChosenVisitorTeam, 1);
  EXPECT_EQ(ChosenArena, 1);
  std::vector<int> flags;
  for (int f = 0; f < 6; ++f) flags.push_back(s->GetEndFlag(f));
  EXPECT_EQ(flags, (std::vector<int>{0, 0, 0, 0, 1, 0}));
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const CTeam& team = side ? *s->pAwayTeam : *s->pHomeTeam;
    // The Damage runs 10 to 13 for the home side and 20 to 23 for the away side, as filled in
    // above. The away defender, player 1, must therefore show 21 in his live model.
    const float base = 10.0f * (side + 1);
    // Players 0 and 1 are on the ice: their Damage and statistics are the live models'.
    EXPECT_EQ(Live(side, 0)->GetRatings()->Get(id_RAT_Damage), base + 0);
    EXPECT_EQ(Live(side, 1)->GetRatings()->Get(id_RAT_Damage), base + 1);
    EXPECT_EQ(team.StoredDamage(2), base + 2);
    EXPECT_EQ(team.StoredDamage(3), base + 3);
    EXPECT_EQ(team.aStats[3].Get(9), StatValue(side, 3, 9));
    EXPECT_EQ(Live(side, 1)->GetStats()->Get(9), StatValue(side, 1, 9));
  }
  EXPECT_FALSE(s->pHomeTeam->aStats[3].bTimedState) << "a loaded record has no timed state running";
}

TEST_F(world_LoadedGame, SavingAndLoadingGivesTheSameImage) {
  s->pGauntlet->SetProgress(1);
  s->SetEndFlag(1, 1);
  for (int side = 0; side < 2; ++side) {
    CTeam& team = side ? *s->pAwayTeam : *s->pHomeTeam;
    for (int r = 0; r < 4; ++r) {
      team.aRoster[r].Set(id_RAT_Damage, 5.0f * r + side);
      for (int n = 0; n < 49; ++n) team.aStats[r].Set(n, StatValue(side, r, n));
    }
    for (int position = 0; position < 2; ++position) {
      *Live(side, position)->GetStats() = team.aStats[position];
      // The live Damage is 50 or more and the stored one at most 16, so the image shows which of
      // the two was saved. The statistics, by contrast, are the same in the record and the live
      // model.
      Live(side, position)->GetRatings()->Set(id_RAT_Damage, 50.0f + side + position);
    }
  }
  const int home = s->nHomeIndex, away = s->nAwayIndex;
  ASSERT_TRUE(s->SaveGame(1, "round trip"));
  const std::string first = folder.Read("SAVE01.BIN");
  // Another state in between; the load brings the saved one back.
  s->SetDifficulty(s->GetDifficulty() == 0 ? 1 : 0);
  // Progress, flags, difficulty and the live players are all moved away from the saved state.
  // Without this the second image would equal the first even if the load did nothing.
  s->pGauntlet->ResetProgress();
  s->ClearEndFlags();
  for (int side = 0; side < 2; ++side)
    for (int position = 0; position < 2; ++position) {
      Live(side, position)->GetStats()->Clear();
      Live(side, position)->GetRatings()->Set(id_RAT_Damage, 1.0f);
    }
  ASSERT_TRUE(s->LoadGame(1)) << MatchFixture::Boxes();
  // The description belongs to the image, so it must be the same text for the two files to match
  // byte for byte. The slot number is not stored and may differ.
  ASSERT_TRUE(s->SaveGame(2, "round trip"));
  EXPECT_EQ(folder.Read("SAVE02.BIN"), first);
  EXPECT_EQ(s->nHomeIndex, home);
  EXPECT_EQ(s->nAwayIndex, away);
}

// Needs the roster's substitution.
TEST_F(world_LoadedGame, ASavedStrikerFromTheBenchIsOnTheIceAgain) {
  SavedGame game;
  game.nDifficulty = s->GetDifficulty();
  game.aTeams[0].nIndex = 0;
  game.aTeams[1].nIndex = 1;
  game.aTeams[0].anOnIce[0] = 2;  // the home striker was roster player 2
  game.aTeams[1].anOnIce[1] = 3;  // the away defender roster player 3
  for (int side = 0; side < 2; ++side)
    for (int r = 0; r < 4; ++r) {
      game.aTeams[side].afDamage[r] = 30.0f + r;
      // Statistic 4 tells the players apart: home player 2 has 2 and away player 3 has 103. The
      // live models must show these values after the substitution, not those of players 0 and 1
      // whom they replaced.
      game.aTeams[side].aafStats[r][4] = 100.0f * side + r;
    }
  WriteSlot(5, game);
  ASSERT_TRUE(s->LoadGame(5)) << MatchFixture::Boxes();
  EXPECT_EQ(s->pHomeTeam->anOnIce[0], 2);
  EXPECT_EQ(s->pHomeTeam->anOnIce[1], 1);
  EXPECT_EQ(s->pAwayTeam->anOnIce[0], 0);
  EXPECT_EQ(s->pAwayTeam->anOnIce[1], 3);
  // 30 + 2 = 32 is the Damage of roster player 2, now found in the live model of the striker's
  // place. The load must put him on the ice and give that model his ratings; player 0 takes his 30
  // back to the stored record.
  EXPECT_EQ(Live(0, 0)->GetRatings()->Get(id_RAT_Damage), 32.0f);
  EXPECT_EQ(Live(0, 0)->GetStats()->Get(4), 2.0f);
  EXPECT_EQ(Live(1, 1)->GetStats()->Get(4), 103.0f);
  EXPECT_EQ(s->pHomeTeam->StoredDamage(0), 30.0f) << "roster player 0 sits on the bench";
  EXPECT_EQ(Live(0, 0), s->GetModel(0)) << "the same model plays the new striker";
}

}  // namespace
