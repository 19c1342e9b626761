// Where the dromers stand when a match starts: each side on its own half, whichever team plays home
// and whatever its place in the catalogue. The home side (even ids) defends goal 7 at +y, the away
// side (odd ids) goal 8 at -y. Checked on the shipped match through the dromers' positions.
#include <gtest/gtest.h>

#include <string>

#include "core/Vector.h"
#include "support/match_fixture.h"
#include "world/Sceneman.h"

namespace {

constexpr int kDromers = 6;
constexpr int kGoalie[2] = {4, 5};
constexpr int kGoal[2] = {7, 8};  // the goals the home and away sides defend
constexpr float kAtGoal = 15.0f;  // a goalie at its post stands this near its goal's foot

// Every dromer on the half its side defends, each goalie at its own goal; the first fault as text.
std::string WrongHalf(const MatchFixture& match) {
  for (int id = 0; id < kDromers; ++id) {
    const int side = id & 1;
    const float own = side ? -1.0f : 1.0f;
    const Vec3 p = match.Position(id);
    if (p.y * own <= 0.0f) return "dromer " + std::to_string(id) + " at y " + std::to_string(p.y);
    if (id == kGoalie[side]) {
      const Vec3 goal = match.Position(kGoal[side]);
      if (goal.y * own <= 0.0f) return "goal " + std::to_string(kGoal[side]) + " at y " + std::to_string(goal.y);
      if (Vec3Length(p - goal) > kAtGoal)
        return "goalie " + std::to_string(id) + " " + std::to_string(Vec3Length(p - goal)) + " from its goal";
    }
  }
  return "";
}

// From the load until the referee's first faceoff, frame by frame.
std::string WrongHalfBeforeFaceOff(MatchFixture& match) {
  for (int f = 0; f < 10 * 18 && match.scene.Timing.nRunning != 1; ++f) {
    const std::string wrong = WrongHalf(match);
    if (!wrong.empty()) return "frame " + std::to_string(f) + ": " + wrong;
    match.Run(1);
  }
  if (match.scene.Timing.nRunning != 1) return "no faceoff";
  return WrongHalf(match);
}

// The first match's teams: an odd catalogue index at home, an even one away.
TEST(StartHalf, TheFirstMatchStartsEachSideOnItsOwnHalf) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  ASSERT_EQ(match.scene.nHomeIndex % 2, 1);
  ASSERT_EQ(match.scene.nAwayIndex % 2, 0);
  EXPECT_EQ(WrongHalf(match), "");
  match.scene.RestartPlay();
  EXPECT_EQ(WrongHalfBeforeFaceOff(match), "");
  EXPECT_EQ(match.Boxes(), "");
}

// Exhibitions through the front end's start: every mix of index parities at home and away.
TEST(StartHalf, AnExhibitionStartsEachSideOnItsOwnHalfWhicheverTeamPlaysHome) {
  struct Case {
    int home, away;
  };
  for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{2, 4}, Case{7, 3}}) {
    SCOPED_TRACE(std::to_string(c.home) + " v " + std::to_string(c.away));
    MatchFixture match;
    ASSERT_TRUE(match.Load()) << match.Boxes();
    std::string error;
    ASSERT_TRUE(match.runner.StartExhibition({c.home, c.away, 0, 60000}, &error)) << error;
    EXPECT_EQ(WrongHalfBeforeFaceOff(match), "");
    EXPECT_EQ(match.Boxes(), "");
  }
}

}  // namespace
