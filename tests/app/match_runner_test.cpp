// The match runner on the shipped data: an exhibition's start and its periods by the front end's
// steps, the take-over of dromer 0, and the possession time it counts from the Rok's holder.
#include <gtest/gtest.h>

#include <string>

#include "ai/PrimitiveShared.h"
#include "core/GameApp.h"
#include "support/match_fixture.h"
#include "world/Collision.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

// Starts matches with MatchRunner on the loaded game data and checks the scene's settings, the
// refusals and the possession counters. Each test builds its own MatchFixture with the watch
// option cleared and must Load it before StartExhibition. The possession test then sets the Rok's
// holder by hand and steps the match with Frame.
MatchFixture::Options Unwatched() {
  MatchFixture::Options options;
  options.watch = std::nullopt;
  return options;
}

TEST(app_MatchRunner, AnExhibitionIsOnTheHomeTeamsArenaAtItsDifficultyAndLength) {
  MatchFixture match(Unwatched());
  ASSERT_TRUE(match.Load()) << match.Boxes();
  std::string error;
  // The fields are home team, away team, difficulty and period length, as the checks below show;
  // the arena index follows the home team's.
  ASSERT_TRUE(match.runner.StartExhibition({3, 7, 2, 1500}, &error)) << error;
  EXPECT_EQ(match.scene.nHomeIndex, 3);
  EXPECT_EQ(match.scene.nAwayIndex, 7);
  EXPECT_EQ(match.scene.nArenaIndex, 3);
  EXPECT_EQ(match.scene.GetDifficulty(), 2);
  EXPECT_EQ(match.scene.GetPeriodLength(), 1500);
  EXPECT_EQ(GameApp.FrontEndState, kFrontEndInMatch);
  EXPECT_EQ(match.scene.GetBlueScore(), 0);
  EXPECT_EQ(match.scene.GetRedScore(), 0);
  EXPECT_EQ(match.Boxes(), "");
}

TEST(app_MatchRunner, RefusesAnExhibitionItCannotStart) {
  struct Case {
    const char* name;
    MatchRunner::Exhibition exhibition;
  };
  // Each row has one thing wrong, so a refusal can be put down to that check.
  const Case cases[] = {
      {"no such home team", {-1, 1, 0, 1000}}, {"no such away team", {0, 99, 0, 1000}},
      {"a team against itself", {4, 4, 0, 1000}}, {"no such difficulty", {0, 1, 3, 1000}},
      {"no time to play", {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchFixture match(Unwatched());
    ASSERT_TRUE(match.Load()) << match.Boxes();
    std::string error;
    EXPECT_FALSE(match.runner.StartExhibition(c.exhibition, &error));
    EXPECT_NE(error, "");
  }
}

// Whoever holds the Rok gives his side each frame's time; a loose Rok gives none.
TEST(app_MatchRunner, PossessionIsTheFrameTimeOfTheHoldersSide) {
  MatchFixture match(Unwatched());
  ASSERT_TRUE(match.Load()) << match.Boxes();
  std::string error;
  ASSERT_TRUE(match.runner.StartExhibition({0, 1, 0, 60000}, &error)) << error;
  CSurfaceMotion* rok = match.Motion(prim::kRok);
  ASSERT_NE(rok, nullptr);
  struct Step {
    int holder;  // -1: loose
    std::uint32_t home, away;
  };
  const std::uint32_t t = platform::kHeadlessFrameMs;
  // The totals add up over the steps: 3 is odd and gives the away side t, 2 is even and gives the
  // home side t, 5 brings the away side to 2t, and the loose step at the end adds nothing.
  const Step steps[] = {{-1, 0, 0}, {3, 0, t}, {2, t, t}, {5, t, 2 * t}, {-1, t, 2 * t}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.holder);
    CColObj* body = s.holder < 0 ? nullptr : match.scene.GetColObj(prim::ColObjSlotForKind(s.holder));
    if (s.holder >= 0) {
      ASSERT_TRUE(body && body->pAttach);
    }
    rok->pAttach = body ? body->pAttach.get() : nullptr;
    // The Rok's link leads to the holder's attached part and the part carries his id, so both are
    // set before Frame counts the time.
    if (body) body->pAttach->nOwnerId = static_cast<std::int16_t>(s.holder);
    match.runner.Frame();
    // The link is cut after the frame, so the next step starts from a loose Rok.
    rok->pAttach = nullptr;
    EXPECT_EQ(match.runner.PossessionMs(0), s.home);
    EXPECT_EQ(match.runner.PossessionMs(1), s.away);
  }
}

}  // namespace
