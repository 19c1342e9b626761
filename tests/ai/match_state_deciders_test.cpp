// The match-state and event-value deciders on the fake scene: scores, teams down or knocked out, the
// sides' catalogue teams, the face-off spots, the owner's place and the value's bit fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/MatchStateDeciders.h"
#include "ai/PrimitiveShared.h"
#include "platform/platform.h"
#include "support/fake_scene.h"
#include "world/Team.h"

namespace {

using namespace prim;

// Calls the match-state and value deciders directly on a fake scene and compares the choice they
// write. The fixture gives the scene two teams with full Damage and a level score; SideAt, Score
// and the context then put a test's state in place. Ask seeds the choice with kUnset, a value no
// decider here is expected to give, so "wrote nothing" differs from "chose 0". Owner, message
// number, damage and positions live in shared objects, so a row that depends on one has to set it
// again.
constexpr std::int16_t kUnset = -9;
constexpr float kDown = 1.0f;
constexpr float kKnockedOut = 0.0f;

using Decider = void (*)(Interactor*, const Instruction*, std::int16_t*, int);

class MatchStateDecidersTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    scene.pHomeTeam = std::make_unique<CTeam>();
    scene.pAwayTeam = std::make_unique<CTeam>();
    for (CTeam* team : {Team(0), Team(1)})
      for (CRatings& r : team->aRoster) r.Set(id_RAT_Damage, 100.0f);
    scene.nBlueScore = scene.nRedScore = 0;
    platform::ClearMessageBoxes();
    // The same plan error is not reported twice, so both the message boxes and the memory of
    // reported errors have to be emptied for a test to count from zero.
    ForgetBadPlanWords();
  }
  CTeam* Team(int side) { return side ? scene.pAwayTeam.get() : scene.pHomeTeam.get(); }
  // Every player of the side, on the ice and on the bench, at that Damage.
  void SideAt(int side, float damage) {
    // Ids 0 and 2 are the home dromers and 1 and 3 the away ones. Their live ratings are separate
    // from the team's roster records, so a side is at one damage only when both are written.
    for (int id : {side, side + 2}) D(id)->GetRatings()->Set(id_RAT_Damage, damage);
    for (CRatings& r : Team(side)->aRoster) r.Set(id_RAT_Damage, damage);
  }
  void Score(int blue, int red) {
    scene.nBlueScore = blue;
    scene.nRedScore = red;
  }
  // The instruction is null, so this works only for deciders that need nothing but the interactor
  // and the event value.
  std::int16_t Ask(Decider decider, int value = 0) {
    std::int16_t choice = kUnset;
    decider(&context, nullptr, &choice, value);
    return choice;
  }
};

TEST_F(MatchStateDecidersTest, TeamsDownAndKnockedOut) {
  struct Case {
    const char* name;
    float home, away;  // every player of the side
    // knockedOut and down add 1 for the home team and 2 for the away team, so 3 means both. wins
    // is 0 for blue and 1 for red.
    int knockedOut, down, ownHome, ownAway, wins;
  } cases[] = {
      {"both up", 100.0f, 100.0f, 0, 0, 0, 0, 1},  // 0 to 0: red at least blue
      {"home down", kDown, 100.0f, 0, 1, 1, 0, 1},
      {"away down", 100.0f, kDown, 0, 2, 0, 1, 1},
      {"home knocked out", kKnockedOut, 100.0f, 1, 1, 1, 0, 1},
      {"away knocked out", 100.0f, kKnockedOut, 2, 2, 0, 1, 0},
      {"both knocked out: team A first", kKnockedOut, kKnockedOut, 3, 3, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SideAt(0, c.home);
    SideAt(1, c.away);
    EXPECT_EQ(Ask(WhichTeamKnockedOut), c.knockedOut);
    EXPECT_EQ(Ask(WhichTeamDown), c.down);
    // The owner's side comes from the parity of its id: model 2 is home and model 5 is away,
    // though 5 is no dromer.
    context.pOwner = M(2);
    EXPECT_EQ(Ask(IsOwnTeamDown), c.ownHome);
    context.pOwner = M(5);
    EXPECT_EQ(Ask(IsOwnTeamDown), c.ownAway);
    // A knockout outranks the score. At 0 to 0 red wins, yet with the away team knocked out the
    // choice turns to 0. Damage of 1 only puts a team down and leaves the score to decide.
    EXPECT_EQ(Ask(WhichSideWins), c.wins);
  }
  // A bench player still fit keeps the team from being down.
  SideAt(1, 100.0f);
  SideAt(0, kDown);
  // This has to follow SideAt, which overwrites the whole roster, bench included.
  Team(0)->aRoster[3].Set(id_RAT_Damage, 50.0f);
  EXPECT_EQ(Ask(WhichTeamDown), 0);
}

TEST_F(MatchStateDecidersTest, ScoresDecide) {
  struct Case {
    int blue, red;
    // The trailing choices are 1 when the asked side is behind by at least 5 and 2 otherwise. At
    // 10 to 5 red is behind by exactly 5, so the odd value gives 1 and the even one 2.
    int close, wins, trailingEven, trailingOdd;
  } cases[] = {
      {0, 0, 1, 1, 2, 2},
      {12, 3, 1, 0, 2, 1},   // differ by 9: close
      {13, 3, 0, 0, 2, 1},   // by 10: not
      {3, 13, 0, 1, 1, 2},
      {3, 12, 1, 1, 1, 2},
      {5, 5, 1, 1, 2, 2},    // a tie: red wins
      {9, 5, 1, 0, 2, 2},    // behind by 4: not trailing by 5
      {10, 5, 1, 0, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.blue) + " to " + std::to_string(c.red));
    Score(c.blue, c.red);
    EXPECT_EQ(Ask(IsScoreClose), c.close);
    EXPECT_EQ(Ask(WhichSideWins), c.wins);
    context.nMessage = 3;  // a message firing: the side of the value
    EXPECT_EQ(Ask(IsSideTrailingBy5, 2), c.trailingEven);
    EXPECT_EQ(Ask(IsSideTrailingBy5, 3), c.trailingOdd);
  }
}

TEST_F(MatchStateDecidersTest, TheSideOfTheValueOrOfModelB) {
  // The indices differ from each other and from the side numbers, so the choice shows that a
  // catalogue index came back and not a side.
  scene.nHomeIndex = 5;
  scene.nAwayIndex = 10;
  // Blue is behind by 7, so the trailing choice is 1 for home and 2 for away and confirms the side
  // found by the other decider.
  Score(0, 7);  // blue trails
  struct Case {
    const char* name;
    // A message number of -1 makes the deciders use colB instead of the value. Object 10 with
    // value 0 still gives the away team, which parity of the value would not.
    int message, colB, value;
    int team, trailing;  // kUnset: nothing chosen
  } cases[] = {
      {"message, even value", 3, -1, 4, 5, 1},
      {"message, odd value", 3, -1, 1, 10, 2},
      {"message, negative odd value", 3, -1, -1, 10, 2},
      {"collision with dromer 3's body", -1, 10, 0, 10, 2},
      {"collision with dromer 2's body", -1, 7, 1, 5, 1},
      {"collision with the home goal's object", -1, 19, 1, 10, 2},
      {"collision with the Rok's object 27: a plan error", -1, 27, 0, kUnset, kUnset},
      {"collision object past the table", -1, 999, 0, kUnset, kUnset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ClearMessageBoxes();
    ForgetBadPlanWords();
    GivePlan(0);
    context.nMessage = static_cast<std::int16_t>(c.message);
    context.nColB = static_cast<std::int16_t>(c.colB);
    EXPECT_EQ(Ask(WhichCatalogueTeam, c.value), c.team);
    EXPECT_EQ(Ask(IsSideTrailingBy5, c.value), c.trailing);
    // Two deciders meet the same bad object in the last rows, yet one box is expected for both.
    EXPECT_EQ(platform::MessageBoxes().size(), c.team == kUnset ? 1u : 0u) << "reported once for the plan";
  }
}

TEST_F(MatchStateDecidersTest, FieldDromersOnTheirSpots) {
  // On the spots: (28, 28), (28, -28), (-28, 28), (-28, -28).
  auto OnSpots = [&] {
    for (int i = 0; i < 4; ++i) At(i) = {28.0f - (i / 2) * 56.0f, 28.0f - (i % 2) * 56.0f, 0.0f};
  };
  struct Case {
    const char* name;
    int far;          // the dromer away from its spot, -1 none
    // The limit is on the squared distance in the plane: 63 squared is 3969 and counts as on the
    // spot, 63.3 squared is about 4007 and does not.
    Vec3 at;
    bool down, benchFit, homeDown;
    int choice;
  } cases[] = {
      {"all on their spots", -1, {}, false, true, false, 0},
      {"just within 4000 squared", 3, {-28.0f + 63.0f, -28.0f, 0.0f}, false, true, false, 0},
      {"just beyond", 3, {-28.0f + 63.3f, -28.0f, 0.0f}, false, true, false, 1},
      {"height does not count", 0, {28.0f, 28.0f, 500.0f}, false, true, false, 0},
      {"far and up", 1, {28.0f, -120.0f, 0.0f}, false, false, false, 1},
      {"far, down, a bench player can come in", 1, {28.0f, -120.0f, 0.0f}, true, true, false, 1},
      {"far, down, nobody to come in", 1, {28.0f, -120.0f, 0.0f}, true, false, false, 0},
      {"far, down, nobody to come in, a team down", 1, {28.0f, -120.0f, 0.0f}, true, false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier rows leave dromers and rosters damaged, so both sides start fit again here.
    SideAt(0, 100.0f);
    SideAt(1, 100.0f);
    OnSpots();
    if (c.far >= 0) {
      At(c.far) = c.at;
      if (c.down) D(c.far)->GetRatings()->Set(id_RAT_Damage, kDown);
    }
    // Roster players 0 and 1 play; 2 and 3 are on the bench.
    for (int side = 0; side < 2; ++side)
      for (int r : {2, 3}) Team(side)->aRoster[r].Set(id_RAT_Damage, c.benchFit ? 100.0f : kDown);
    // Comes last because SideAt also replaces the bench damage set just above.
    if (c.homeDown) SideAt(0, kDown);
    EXPECT_EQ(Ask(AreFieldDromersOnSpots), c.choice);
  }
}

// A dromer that is far off, down and without a substitute is passed over, not taken as the answer.
// Stopping at dromer 1 would give 0, as in the table above; going on to dromer 2 gives 1.
TEST_F(MatchStateDecidersTest, AFarDownDromerWithoutABenchLetsTheOthersBeTried) {
  for (int side = 0; side < 2; ++side)
    for (int r : {2, 3}) Team(side)->aRoster[r].Set(id_RAT_Damage, kDown);
  for (int i = 0; i < 4; ++i) At(i) = {28.0f - (i / 2) * 56.0f, 28.0f - (i % 2) * 56.0f, 0.0f};
  At(1) = {28.0f, -120.0f, 0.0f};
  D(1)->GetRatings()->Set(id_RAT_Damage, kDown);
  At(2) = {-28.0f, 100.0f, 0.0f};  // dromer 2 far and up
  EXPECT_EQ(Ask(AreFieldDromersOnSpots), 1);
}

TEST_F(MatchStateDecidersTest, QuadrantAndClimbing) {
  struct Quadrant {
    float x, y;
    // The choice adds 1 when x is not above 0 and 2 when y is not above 0, so the origin gives 3
    // and (0.01, 0) gives 2.
    int choice;
  } quadrants[] = {{5, 5, 0}, {-5, 5, 1}, {5, -5, 2}, {-5, -5, 3}, {0, 0, 3}, {0.01f, 0, 2}};
  for (const Quadrant& q : quadrants) {
    At(0) = {q.x, q.y, 0.0f};
    EXPECT_EQ(Ask(WhichQuadrant), q.choice) << q.x << ", " << q.y;
  }

  struct Climb {
    const char* name;
    float z, facingZ;
    bool holds;
    int choice;
    // An owner that holds the Rok and is not facing up a climbable slope gains 50, capped at 100,
    // so 70 ends at 100. Choice 1 or empty hands leave 70.
    float energy;  // afterwards, from 70
  } climbs[] = {
      {"below the floor", -2.0f, 0.5f, true, 2, 100.0f},
      {"below the floor, not holding", -3.0f, 0.5f, false, 2, 70.0f},
      {"facing up a slope", 0.0f, 0.1f, true, 1, 70.0f},
      {"facing up, just below the top", 0.0f, 0.749f, true, 1, 70.0f},
      {"too steep", 0.0f, 0.75f, true, 0, 100.0f},
      {"flat", -1.9f, 0.0f, true, 0, 100.0f},
      {"flat, not holding", 0.0f, 0.0f, false, 0, 70.0f},
  };
  for (const Climb& c : climbs) {
    SCOPED_TRACE(c.name);
    At(0) = {0.0f, 0.0f, c.z};
    Motion(0).vFacing = {0.0f, 0.8f, c.facingZ};
    D(0)->GetRatings()->fEnergy = 70.0f;
    if (c.holds)
      Hold(kRok, 0);
    else
      Hold(kRok, 2);
    EXPECT_EQ(Ask(IsOwnerClimbing), c.choice);
    EXPECT_EQ(D(0)->GetRatings()->fEnergy, c.energy);
  }
  // From 20 the gain stays under the cap, so 70 shows the full 50.
  D(0)->GetRatings()->fEnergy = 20.0f;
  Hold(kRok, 0);
  At(0) = {0.0f, 0.0f, 0.0f};
  Motion(0).vFacing = {0.0f, 1.0f, 0.0f};
  Ask(IsOwnerClimbing);
  EXPECT_EQ(D(0)->GetRatings()->fEnergy, 70.0f);
}

TEST_F(MatchStateDecidersTest, TheValueBitFields) {
  struct Case {
    int value;
    // byValue is the low 16 bits with their sign, so 0x0001FFFF gives -1. The other fields are
    // four bits wide, and pair is bits0 plus twice bits4: for 0x31 that is 1 + 2 * 3 = 7.
    int byValue, bits0, bits4, bits16, pair;
  } cases[] = {
      {0x31, 0x31, 1, 3, 0, 7},
      {0x000A0000, 0, 0, 0, 10, 0},
      {0x123456F8, 0x56F8, 8, 15, 4, 38},
      {0x0001FFFF, -1, 15, 15, 1, 45},
      {-1, -1, 15, 15, 15, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Ask(ChooseByValue, c.value), c.byValue);
    EXPECT_EQ(Ask(ChooseByValueBits0, c.value), c.bits0);
    EXPECT_EQ(Ask(ChooseByValueBits4, c.value), c.bits4);
    EXPECT_EQ(Ask(ChooseByValueBits16, c.value), c.bits16);
    EXPECT_EQ(Ask(ChooseByValuePair, c.value), c.pair);
  }
}

TEST_F(MatchStateDecidersTest, TheSequenceStaysOpenWhileNothingAdvancesIt) {
  SequenceCounter = 0;
  EXPECT_EQ(Ask(IsSequenceOpen), 0);
  SequenceCounter = 12;
  EXPECT_EQ(Ask(IsSequenceOpen), 1);
  // The counter is a global, so it goes back to 0 for the tests that follow.
  SequenceCounter = 0;
}

TEST_F(MatchStateDecidersTest, NothingWithoutAnOwnerOrScene) {
  context.pOwner = nullptr;
  for (Decider d : {IsOwnTeamDown, WhichQuadrant, IsOwnerClimbing}) EXPECT_EQ(Ask(d), kUnset);
  Sceneman* saved = pSceneman;
  pSceneman = nullptr;
  for (Decider d : {AreFieldDromersOnSpots, WhichTeamKnockedOut, WhichTeamDown, WhichSideWins, IsScoreClose,
                    WhichCatalogueTeam, IsSideTrailingBy5})
    EXPECT_EQ(Ask(d), kUnset);
  // The fixture still needs the scene after the test. EXPECT does not leave the test on a failure,
  // so this line is reached either way.
  pSceneman = saved;
}

}  // namespace
