// Tests of a player's statistics: counted events with their derived percentages and points, the timed
// state and the stamped intervals on the scene clock.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "world/PlayerStats.h"
#include "world/scene_support.h"
#include "world/Sceneman.h"

namespace {

// One operation on a record at a clock time: 'e' AddEvent, 'o' StampOnce, 's' Stamp.
struct Step {
  char op;
  int n;
  // Steps that leave this out run at clock 0, which suits counters that do not depend on time.
  std::uint32_t now = 0;
};

class StatsTest : public SceneTest {
 protected:
  // The clock is set before the call, because the record takes its time from the scene and not
  // from an argument. Any letter other than 'e' and 'o' runs Stamp.
  float Run(CPlayerStats& stats, const Step& step) {
    scene.Timing.uNow = step.now;
    switch (step.op) {
      case 'e': return stats.AddEvent(step.n);
      case 'o': return stats.StampOnce(step.n);
      default: return stats.Stamp(step.n);
    }
  }
};

}  // namespace

using world_PlayerStats = StatsTest;

// Each case runs on a new record. Events 35, 42 and 43 each also add one to counter 36 and add
// points to 39, and 41 is 100 * 36 / 40, so one success in three attempts gives 33.3. Ending an
// interval adds its length to a total and sets the start back to 0, which is why 8 is missing from
// the expected values after 9 is stamped. That reset also lets StampOnce start again: 600 and then
// 100 make 700 in counter 23.
TEST_F(world_PlayerStats, EventSequencesGiveTheirCounters) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::map<int, float> counters;  // every other counter stays 0
  } cases[] = {
      {"three attempts and a double", {{'e', 40}, {'e', 40}, {'e', 40}, {'e', 42}},
       {{40, 3}, {36, 1}, {42, 1}, {39, 2}, {41, 100.0f / 3.0f}}},
      {"successes before their attempts", {{'e', 35}, {'e', 43}, {'e', 40}, {'e', 40}},
       {{35, 1}, {43, 1}, {36, 2}, {39, 5}, {40, 2}, {41, 100}}},
      {"a percentage without its divisor reads 0", {{'e', 0}}, {{0, 1}, {3, 0}}},
      {"and with it", {{'e', 1}, {'e', 1}, {'e', 1}, {'e', 1}, {'e', 0}, {'e', 0}}, {{1, 4}, {0, 2}, {3, 50}}},
      {"counted together", {{'e', 2}, {'e', 2}}, {{2, 2}, {30, 2}}},
      {"the ratio of 6 to 5", {{'e', 5}, {'e', 5}, {'e', 6}, {'e', 12}}, {{5, 2}, {6, 1}, {4, 50}, {12, 1}, {10, 50}}},
      {"the ratio of 15 to 14", {{'e', 14}, {'e', 14}, {'e', 14}, {'e', 14}, {'e', 15}}, {{14, 4}, {15, 1}, {10, 25}}},
      {"the ratio of 18 to 17, the last one counts", {{'e', 14}, {'e', 15}, {'e', 17}, {'e', 17}, {'e', 18}},
       {{14, 1}, {15, 1}, {10, 50}, {17, 2}, {18, 1}}},
      {"a timed state", {{'e', 37, 1000}, {'e', 38, 4000}}, {{37, 1000}, {38, 4000}, {44, 3000}}},
      {"its end once only", {{'e', 37, 1000}, {'e', 38, 4000}, {'e', 38, 9000}}, {{37, 1000}, {38, 4000}, {44, 3000}}},
      {"two timed states add up", {{'e', 37, 1000}, {'e', 38, 1500}, {'e', 37, 2000}, {'e', 38, 2250}},
       {{37, 2000}, {38, 2250}, {44, 750}}},
      {"an end without a start", {{'e', 38, 4000}}, {}},
      {"the plain counters", {{'e', 45}, {'e', 48}, {'e', 48}, {'e', 7}}, {{45, 1}, {48, 2}, {7, 1}}},
      {"events outside the record", {{'e', -1}, {'e', 49}, {'o', 49, 10}, {'s', -3, 10}}, {}},
      {"a first stamp", {{'o', 8, 1000}, {'o', 8, 2000}}, {{8, 1000}}},
      {"an interval", {{'s', 8, 1000}, {'s', 9, 4000}}, {{7, 3000}, {9, 4000}}},
      {"the second interval", {{'o', 24, 1000}, {'s', 25, 1600}, {'o', 24, 2000}, {'s', 25, 2100}},
       {{23, 700}, {25, 2100}}},
      {"the third", {{'s', 28, 500}, {'s', 29, 800}}, {{27, 300}, {29, 800}}},
      {"the fourth", {{'s', 33, 100}, {'s', 34, 150}}, {{32, 50}, {34, 150}}},
      {"an end stamp without its start adds nothing", {{'s', 8, 1000}, {'s', 9, 4000}, {'s', 9, 90000}},
       {{7, 3000}, {9, 90000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPlayerStats stats;
    for (const Step& step : c.steps) Run(stats, step);
    // Going through the whole record, and not just the listed counters, also catches an event that
    // changes a counter it should leave alone.
    for (int n = 0; n < CPlayerStats::kCounters; ++n) {
      const auto found = c.counters.find(n);
      EXPECT_NEAR(stats.Get(n), found == c.counters.end() ? 0.0f : found->second, 1e-3f) << "counter " << n;
    }
  }
}

// The result is the counter named in the call, not one derived from it: event 42 gives its own
// count of 1, and the stamp on 25 gives the clock 80, not the interval of 30. A repeated StampOnce
// gives the stamp already held, 50.
TEST_F(world_PlayerStats, EachOperationReturnsItsCounter) {
  CPlayerStats stats;
  EXPECT_EQ(Run(stats, {'e', 40}), 1.0f);
  EXPECT_EQ(Run(stats, {'e', 42}), 1.0f);
  EXPECT_EQ(Run(stats, {'e', 37, 700}), 700.0f);
  EXPECT_EQ(Run(stats, {'e', 38, 900}), 900.0f);
  EXPECT_EQ(Run(stats, {'o', 24, 50}), 50.0f);
  EXPECT_EQ(Run(stats, {'o', 24, 60}), 50.0f);
  EXPECT_EQ(Run(stats, {'s', 25, 80}), 80.0f);
  EXPECT_EQ(Run(stats, {'e', 49}), 0.0f);
  stats.Set(12, 7.0f);
  stats.Set(49, 7.0f);  // outside: ignored
  EXPECT_EQ(stats.Get(12), 7.0f);
  EXPECT_EQ(stats.Get(49), 0.0f);
  stats.Clear();
  for (int n = 0; n < CPlayerStats::kCounters; ++n) EXPECT_EQ(stats.Get(n), 0.0f) << n;
}

TEST_F(world_PlayerStats, TheTimedStateBelongsToEachRecordAndTravelsWithIt) {
  CPlayerStats a, b;
  Run(a, {'e', 37, 1000});
  Run(b, {'e', 38, 2000});  // b never started one
  EXPECT_EQ(b.Get(38), 0.0f);
  EXPECT_EQ(b.Get(44), 0.0f);
  // A record copied while its state runs (a substitution) ends it where it went.
  CPlayerStats moved = a;
  // The copy took the start at 1000 with it, so it ends with 2500. The original still runs and
  // ends on its own at 3000 with 2000.
  Run(moved, {'e', 38, 3500});
  EXPECT_EQ(moved.Get(44), 2500.0f);
  Run(a, {'e', 38, 3000});
  EXPECT_EQ(a.Get(44), 2000.0f);
  // Cleared: no state runs any more.
  CPlayerStats cleared;
  Run(cleared, {'e', 37, 1000});
  cleared.Clear();
  // Had Clear left the start at 1000 in place, this end would add 4000.
  Run(cleared, {'e', 38, 5000});
  EXPECT_EQ(cleared.Get(44), 0.0f);
}

TEST_F(world_PlayerStats, WithoutASceneTheClockReadsZero) {
  pSceneman = nullptr;
  CPlayerStats stats;
  EXPECT_EQ(stats.StampOnce(8), 0.0f);
  EXPECT_EQ(stats.AddEvent(37), 0.0f);
  // The checks above do not leave the test when they fail, so the global points to the fixture's
  // scene again in either case.
  pSceneman = &scene;
}
