// The team-tactic deciders on the fake scene: the choices they write for the match situations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/ArenaRefPoints.h"
#include "ai/BehaviorKinds.h"
#include "ai/PrimitiveShared.h"
#include "ai/TacticDeciders.h"
#include "net/Player.h"
#include "world/BoundBubble.h"
#include "support/fake_scene.h"

namespace {

using namespace prim;

// Calls the team-tactic deciders directly on a fake scene and checks the choice number they write
// back. SetUp parks the six players far apart, a case then moves and hurts those it needs, and Ask
// runs the decider on the shared context and returns its answer. Even ids play against odd ones: 0
// and 1 are strikers, 2 and 3 defenders, 4 and 5 goalies. Positions, ratings, plans, holder and
// clock outlive a row within a test, so the loops set again what an earlier row may have changed.
// An answer of kUnset means that the decider wrote nothing.
constexpr std::int16_t kUnset = -9;
// A Damage rating low enough to count as down; the tables give 100 to a player who is up, so less
// is worse.
constexpr float kDown = 1.0f;

using Decider = void (*)(Interactor*, const Instruction*, std::int16_t*, int);

class TacticDecidersTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    InitArenaRefPoints();
    // The pass hint compares the clock with these between calls, so times left by an earlier test
    // would change its answers.
    PassHintStart = PassHintLast = 0;
    // Everyone far apart and facing +y unless a case says otherwise.
    for (int id = 0; id < 6; ++id) Place(id, {300.0f + 100.0f * id, 0.0f, 0.0f});
    Place(kRok, {0.0f, 0.0f, 0.0f});
  }
  void Place(int id, Vec3 at, Vec3 facing = {0.0f, 1.0f, 0.0f}) {
    At(id) = at;
    Motion(id).vFacing = facing;
  }
  void Down(int id) { D(id)->GetRatings()->Set(id_RAT_Damage, kDown); }
  std::int16_t Ask(Decider decider, int value = 0) {
    std::int16_t choice = kUnset;
    decider(&context, nullptr, &choice, value);
    return choice;
  }
  void Clock(std::uint32_t ms) { scene.Timing.uNow = ms; }
};

TEST_F(TacticDecidersTest, AngleByDistance) {
  const float third = 1.0471976f;
  // The angle is in radians and shrinks with distance: 120 degrees at 0, 60 at 250 and none at
  // 500, three points on one straight line.
  for (auto [d, angle] : std::vector<std::pair<float, float>>{{0.0f, 2 * third}, {250.0f, third}, {500.0f, 0.0f}}) {
    Place(0, {0.0f, 0.0f, 0.0f});
    Place(2, {0.0f, d, 0.0f});
    EXPECT_NEAR(AngleByDistance(0, 2), angle, 1e-5f) << d;
    EXPECT_NEAR(AngleByDistance(2, 0), angle, 1e-5f) << d;
  }
}

// Owner 0 at the origin facing +y; the opposing striker is 1, the defender 3.
TEST_F(TacticDecidersTest, NearestAndInFrontByUpDownAndBehind) {
  struct Case {
    const char* name;
    Vec3 s, d;
    bool downS, downD;
    int nearest, inFront;
  };
  // 0 is the striker, 1 the defender, 2 nobody. The nearest query looks ahead first and turns to
  // those behind only if nobody who is up is ahead: a striker 10 ahead beats a defender 5 behind.
  // The in-front query has no such fallback, so two opponents behind give 1 for the first and 2
  // for the second. Equal distances go to the defender.
  const Case cases[] = {
      {"both ahead, striker nearer", {0, 10, 0}, {0, 20, 0}, false, false, 0, 0},
      {"both ahead, defender nearer", {0, 30, 0}, {0, 20, 0}, false, false, 1, 1},
      {"equal: defender", {5, 20, 0}, {-5, 20, 0}, false, false, 1, 1},
      {"striker ahead, defender behind", {0, 10, 0}, {0, -5, 0}, false, false, 0, 0},
      {"defender ahead only", {0, -10, 0}, {0, 40, 0}, false, false, 1, 1},
      {"both behind: nearest by distance", {0, -30, 0}, {0, -20, 0}, false, false, 1, 2},
      {"both behind, defender down", {0, -30, 0}, {0, -20, 0}, false, true, 0, 2},
      {"striker ahead but down", {0, 10, 0}, {0, -20, 0}, true, false, 1, 2},
      {"both down", {0, 10, 0}, {0, 20, 0}, true, true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(0, {0, 0, 0});
    Place(1, c.s);
    Place(3, c.d);
    D(1)->GetRatings()->Set(id_RAT_Damage, c.downS ? kDown : 100.0f);
    D(3)->GetRatings()->Set(id_RAT_Damage, c.downD ? kDown : 100.0f);
    EXPECT_EQ(Ask(NearestOpponentQuery), c.nearest);
    EXPECT_EQ(Ask(OpponentInFrontQuery), c.inFront);
  }
}

TEST_F(TacticDecidersTest, PassTargetOfTheOwnSide) {
  struct Case {
    const char* name;
    int owner;
    Vec3 ownerAt, strikerAt, defenderAt;
    bool downS, downD;
    const char* defenderPlan;
    int choice;
  };
  // The answer is a player id, and the owner's own id when nobody can take the pass. A goalie
  // chooses the striker unless he is down or nearer than the defender: 10 against 20 gives 2,
  // while 20 against 20 and 40 against 20 give 0. A defender whose plan is named Sideln is passed
  // over although he is up.
  const Case cases[] = {
      {"striker owner, defender up", 0, {0, 0, 0}, {0, 0, 0}, {0, 30, 0}, false, false, nullptr, 2},
      {"striker owner, defender down", 0, {0, 0, 0}, {0, 0, 0}, {0, 30, 0}, false, true, nullptr, 0},
      {"defender on the side line", 0, {0, 0, 0}, {0, 0, 0}, {0, 30, 0}, false, false, "Sideln", 0},
      {"striker down", 4, {0, 0, 0}, {0, 10, 0}, {0, 30, 0}, true, false, nullptr, 2},
      {"both down", 4, {0, 0, 0}, {0, 10, 0}, {0, 30, 0}, true, true, nullptr, 4},
      {"equal distances: striker", 4, {0, 0, 0}, {0, 20, 0}, {0, -20, 0}, false, false, nullptr, 0},
      {"striker farther", 4, {0, 0, 0}, {0, 40, 0}, {0, -20, 0}, false, false, nullptr, 0},
      {"striker nearer", 4, {0, 0, 0}, {0, 10, 0}, {0, -20, 0}, false, false, nullptr, 2},
      {"away side", 5, {0, 0, 0}, {0, 10, 0}, {0, -20, 0}, false, false, nullptr, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int side = c.owner & 1;
    context.pOwner = M(c.owner);
    Place(side, c.strikerAt);
    Place(side + 2, c.defenderAt);
    if (c.owner != side) Place(c.owner, c.ownerAt);
    D(side)->GetRatings()->Set(id_RAT_Damage, c.downS ? kDown : 100.0f);
    D(side + 2)->GetRatings()->Set(id_RAT_Damage, c.downD ? kDown : 100.0f);
    // Rows without a plan name set the plan back to null, or Sideln would carry over to the rows
    // after it.
    if (c.defenderPlan) GivePlan(side + 2).pName = c.defenderPlan;
    else M(side + 2)->pCurrentPlan = nullptr;
    EXPECT_EQ(Ask(PassTargetQuery), c.choice);
  }
}

// L = 0, its partner P = 2; the away defender 3 is an opponent.
TEST_F(TacticDecidersTest, LocalPassHintTiming) {
  struct Step {
    // 24 opens the hint and tells who holds the Rok: 0 the local player, 1 his partner, 2 an
    // opponent or nobody. 1 asks about a hint already opened.
    int value;
    std::uint32_t at;  // ms after the start
    int holder;        // -1 none
    bool steering;
    int choice;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Without a holder the answer turns from 6 to 7 at 300 ms, while a partner's hold still gives 7
  // at 300 and 5 at 301. An opponent's hold depends on the previous call: the first, with
  // PassHintLast at 0, gives 6, and the next, 199 ms later, gives 7 though 300 ms have not passed.
  // With bSteeringAnother set, 100 ms is enough for 7.
  const Case cases[] = {
      {"start by holder", {{24, 0, 0, false, 0}, {24, 0, 2, false, 1}, {24, 0, 3, false, 2}, {24, 0, -1, false, 2}}},
      {"no holder", {{24, 0, -1, false, 2}, {1, 299, -1, false, 6}, {1, 300, -1, false, 7}, {1, 100, -1, true, 7}}},
      {"opponent holds",
       {{24, 0, 3, false, 2}, {1, 100, 3, false, 6}, {1, 299, 3, false, 7}, {1, 300, 3, false, 7}}},
      {"opponent, quiet for 800 ms",
       {{24, 0, 3, false, 2}, {1, 0, 3, false, 6}, {1, 299, 3, false, 7}, {1, 200, 3, true, 7}}},
      {"partner holds early",
       {{24, 0, 2, false, 1}, {1, 100, 2, false, 6}, {1, 300, 2, false, 7}, {1, 301, 2, false, 5}}},
      {"local holds, partner ahead", {{24, 0, 0, false, 0}, {1, 50, 0, false, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t start = 500000;
    PassHintStart = PassHintLast = 0;
    Place(0, {0, 0, 0});
    Place(2, {0, 50, 0}, {0, -1, 0});
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.at);
      Clock(start + s.at);
      if (s.holder >= 0) Hold(kRok, s.holder); else Release(kRok);
      scene.bSteeringAnother = s.steering ? 1 : 0;
      EXPECT_EQ(Ask(LocalPassHintQuery, s.value), s.choice);
    }
  }
  // Long after the last call, an early opponent hold says 6.
  PassHintStart = 500000;
  PassHintLast = 500000 - 801;
  Clock(500000 + 100);
  Hold(kRok, 3);
  scene.bSteeringAnother = 0;
  EXPECT_EQ(Ask(LocalPassHintQuery, 1), 6);
  // The call stores its own time, which is what makes a repeat soon afterwards give 7.
  EXPECT_EQ(PassHintLast, 500100u);
}

TEST_F(TacticDecidersTest, LocalPassHintWithTheLocalHolder) {
  struct Case {
    const char* name;
    Vec3 partnerAt;
    bool partnerDown;
    int substitute;
    int choice;
  };
  // 3 means that the partner can be passed to, 4 that he cannot. Both wide partners stand about 76
  // degrees off the facing. On the straight line through the tested AngleByDistance values, the
  // one 41 away is allowed about 110 degrees and fits, while the one 206 away is allowed about 70
  // and does not.
  const Case cases[] = {
      {"partner ahead", {0, 50, 0}, false, -1, 3},
      {"partner wide at close range", {40, 10, 0}, false, -1, 3},  // 120 degree cone near by
      {"partner wide far off", {200, 50, 0}, false, -1, 4},
      {"partner behind", {0, -50, 0}, false, -1, 4},
      {"partner down", {0, 50, 0}, true, -1, 4},
      {"partner to be substituted", {0, 50, 0}, false, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(0, {0, 0, 0});
    Place(2, c.partnerAt);
    D(2)->GetRatings()->Set(id_RAT_Damage, c.partnerDown ? kDown : 100.0f);
    D(2)->nPendingSubstitute = static_cast<std::int16_t>(c.substitute);
    Hold(kRok, 0);
    EXPECT_EQ(Ask(LocalPassHintQuery, 1), c.choice);
  }
}

TEST_F(TacticDecidersTest, LocalPassHintBetweenTwoPeople) {
  CPlayer mine, partners;
  mine.bHuman = partners.bHuman = 1;
  Motion(0).pNetPlayer = &mine;
  Motion(2).pNetPlayer = &partners;
  Place(0, {0, 0, 0});
  Place(2, {0, 50, 0}, {0, -1, 0});
  struct Case {
    int value, holder;
    std::uint32_t at;
    bool bothHuman;
    int choice;
  };
  // With people steering both players the hint steps back: 24 gives 2 even when the local player
  // or his partner holds the Rok, and asking again gives 7, except that the local player's own
  // hold still gives 3.
  const Case cases[] = {
      {24, 0, 0, true, 2},  {24, 2, 0, true, 2},  {24, 0, 0, false, 0},  {1, -1, 100, true, 7},
      {1, -1, 100, false, 6}, {1, 2, 400, true, 7}, {1, 2, 400, false, 5}, {1, 0, 400, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SCOPED_TRACE(c.holder);
    partners.bHuman = c.bothHuman ? 1 : 0;
    PassHintLast = 0;
    if (c.value == 24) PassHintStart = 0;
    Clock(500000 + c.at);
    if (c.value != 24) PassHintStart = 500000;
    if (c.holder >= 0) Hold(kRok, c.holder); else Release(kRok);
    EXPECT_EQ(Ask(LocalPassHintQuery, c.value), c.choice);
  }
  // The motions keep bare pointers to the two CPlayer locals and belong to the longer-lived
  // fixture, so they are cleared before the locals go.
  Motion(0).pNetPlayer = Motion(2).pNetPlayer = nullptr;
}

TEST_F(TacticDecidersTest, LocalHoldsRok) {
  // The value picks the pair of answers: 22 gives 0 for yes and 1 for no, 5 gives 2 and 3. A hold
  // by the partner counts as no.
  EXPECT_EQ(Ask(LocalHoldsRokQuery, 22), 1);
  EXPECT_EQ(Ask(LocalHoldsRokQuery, 5), 3);
  Hold(kRok, 0);
  EXPECT_EQ(Ask(LocalHoldsRokQuery, 22), 0);
  EXPECT_EQ(Ask(LocalHoldsRokQuery, 5), 2);
  Hold(kRok, 2);
  EXPECT_EQ(Ask(LocalHoldsRokQuery, 22), 1);
  EXPECT_EQ(Ask(NoChoice), kUnset);
}

TEST_F(TacticDecidersTest, RokChaser) {
  struct Case {
    const char* name;
    Vec3 s, d;
    bool downS, downD;
    int choice;
  };
  // Distance counts from the Rok, which SetUp left at the origin: from owner 0 at x = 300 the tie
  // row would favour the striker, 290 against 310.
  const Case cases[] = {
      {"striker nearer", {0, 10, 0}, {0, 20, 0}, false, false, 0},
      {"tie: defender", {10, 0, 0}, {-10, 0, 0}, false, false, 1},
      {"striker nearer but down", {0, 10, 0}, {0, 20, 0}, true, false, 1},
      {"defender nearer but down", {0, 30, 0}, {0, 20, 0}, false, true, 0},
      {"both down", {0, 10, 0}, {0, 20, 0}, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(1, c.s);
    Place(3, c.d);
    D(1)->GetRatings()->Set(id_RAT_Damage, c.downS ? kDown : 100.0f);
    D(3)->GetRatings()->Set(id_RAT_Damage, c.downD ? kDown : 100.0f);
    EXPECT_EQ(Ask(RokChaserQuery), c.choice);
  }
}

TEST_F(TacticDecidersTest, MarkTarget) {
  CGlideBetweenFacing glide;
  struct Case {
    const char* name;
    int holder;
    CModel* partnerMarks;  // the second target of the partner's glide; null: no glide
    bool downS, downD;
    int choice;
  };
  Place(0, {0, 0, 0});
  Place(1, {0, 10, 0});
  Place(3, {0, 20, 0});
  // The nearer opponent is marked unless the partner's glide already has him as its second target;
  // then the other is taken if he is up. With the defender down both may mark the striker, which
  // gives 0.
  const Case cases[] = {
      {"no holder", -1, nullptr, false, false, 2},
      {"both down", 1, nullptr, true, true, 2},
      {"striker nearer", 1, nullptr, false, false, 0},
      {"partner marks the striker", 1, M(1), false, false, 1},
      {"partner marks the defender", 1, M(3), false, false, 0},
      {"partner marks a goalie", 1, M(5), false, false, 0},
      {"partner marks the striker, defender down", 1, M(1), false, true, 0},
      {"striker nearer but down", 1, nullptr, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.holder >= 0) Hold(kRok, c.holder); else Release(kRok);
    D(1)->GetRatings()->Set(id_RAT_Damage, c.downS ? kDown : 100.0f);
    D(3)->GetRatings()->Set(id_RAT_Damage, c.downD ? kDown : 100.0f);
    CPlanInstance& plan = GivePlan(2);
    glide.pSecondTarget = c.partnerMarks;
    plan.pCurrentBehavior = c.partnerMarks ? &glide : nullptr;
    EXPECT_EQ(Ask(MarkTargetQuery), c.choice);
  }
}

TEST_F(TacticDecidersTest, PassLaneCovered) {
  struct Case {
    const char* name;
    Vec3 partner, s, d;
    // 0 means covered. The nearest opponent is measured from the partner: (0, -5) is 5 from the
    // owner but 115 from a partner at 110, past the limit of 100, and (60, 40) is only 60 away but
    // off to the side of the lane.
    int choice;
  };
  // Owner at the origin.
  const Case cases[] = {
      {"defender by the owner", {0, 40, 0}, {300, 0, 0}, {0, 5, 0}, 0},
      {"nearest beside the lane", {0, 40, 0}, {300, 0, 0}, {60, 40, 0}, 1},
      {"nearest beyond 100", {0, 110, 0}, {300, 0, 0}, {0, -5, 0}, 1},
      {"striker by the owner", {0, 40, 0}, {0, 5, 0}, {300, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(0, {0, 0, 0});
    Place(2, c.partner);
    Place(1, c.s);
    Place(3, c.d);
    EXPECT_EQ(Ask(PassLaneCoveredQuery), c.choice);
  }
}

TEST_F(TacticDecidersTest, HolderThreatTurnsTheRokAndNamesTheOpponent) {
  context.pOwner = M(kRok);
  Motion(kRok).vVelocity = {3.0f, 4.0f, 0.0f};
  Motion(kRok).fSpeed = 5.0f;
  EXPECT_EQ(Ask(HolderThreatQuery), 4);  // nobody holds it
  EXPECT_FLOAT_EQ(Motion(kRok).vFacing.x, 0.6f);
  EXPECT_FLOAT_EQ(Motion(kRok).vFacing.y, 0.8f);
  struct Case {
    const char* name;
    int holder;
    Vec3 s, d;
    bool downS;
    int choice;
  };
  // The answer is the threatening opponent's id, or 4 for nobody; those behind the holder do not
  // count, even when nobody is ahead.
  const Case cases[] = {
      {"even holder, striker nearer", 0, {0, 10, 0}, {0, 20, 0}, false, 1},
      {"even holder, defender nearer", 2, {0, 30, 0}, {0, 20, 0}, false, 3},
      {"odd holder", 3, {0, 10, 0}, {0, 20, 0}, false, 0},
      {"only the defender ahead", 0, {0, -10, 0}, {0, 20, 0}, false, 3},
      {"striker down", 0, {0, 10, 0}, {0, 20, 0}, true, 3},
      {"none ahead", 0, {0, -10, 0}, {0, -20, 0}, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int s = OpposingStriker(c.holder), d = OpposingDefender(c.holder);
    Place(c.holder, {0, 0, 0});
    Place(s, c.s);
    Place(d, c.d);
    // Resets both sides because the roles swap with the holder: the opposing striker is 1 for
    // holder 0 but 0 for holder 3.
    for (int id : {0, 1, 2, 3}) D(id)->GetRatings()->Set(id_RAT_Damage, 100.0f);
    if (c.downS) Down(s);
    Hold(kRok, c.holder);
    EXPECT_EQ(Ask(HolderThreatQuery), c.choice);
  }
  // A Rok at rest keeps its facing.
  Motion(kRok).fSpeed = 0.0f;
  // A zero velocity has no direction to turn to, so the 0.8 from the moving Rok must survive the
  // call.
  Motion(kRok).vVelocity = {0.0f, 0.0f, 0.0f};
  Ask(HolderThreatQuery);
  EXPECT_FLOAT_EQ(Motion(kRok).vFacing.y, 0.8f);
}

TEST_F(TacticDecidersTest, OpponentCloseAndRokNearerGoalPoint) {
  Place(0, {0, 0, 0});
  // The limit lies close to a squared distance of 500: 22.36 squared is 499.97 and 22.37 squared
  // is 500.42.
  Place(3, {0, 22.36f, 0});
  EXPECT_EQ(Ask(OpponentCloseQuery), 1);
  Place(3, {0, 22.37f, 0});
  EXPECT_EQ(Ask(OpponentCloseQuery), 0);
  Place(1, {10, 10, 0});
  EXPECT_EQ(Ask(OpponentCloseQuery), 1);

  for (int owner : {0, 1}) {
    SCOPED_TRACE(owner);
    context.pOwner = M(owner);
    const ArenaPoint& p = *ArenaRefPoints[owner == 0 ? 8 : 9];
    const Vec3 goal = {p.x, p.y, p.z};
    // Owner and Rok both start 10 from the point, and the tie counts for the Rok; at 11 it loses.
    Place(owner, goal + Vec3{0, 10, 0});
    Place(kRok, goal + Vec3{10, 0, 0});
    EXPECT_EQ(Ask(RokNearerGoalPointQuery), 1);  // as near
    Place(kRok, goal + Vec3{0, -11, 0});
    EXPECT_EQ(Ask(RokNearerGoalPointQuery), 0);
  }
}

// A collision of dromer 1's body (A, slot 4) with dromer 3's (B, slot 10); A faces +y.
TEST_F(TacticDecidersTest, TrailingInLaneByTheCollisionsModels) {
  CBoundBubble a, b;
  a.pOwner = M(1), a.nIndex = 4, b.pOwner = M(3), b.nIndex = 10;
  a.Register();
  b.Register();
  context.nMessage = -1;
  context.nColA = 4;
  context.nColB = 10;
  struct Case {
    const char* name;
    Vec3 at, facing;
    int choice;
  };
  // The last row has B behind by 1 but 20 to the side, so being behind is not enough without the
  // lane.
  const Case cases[] = {
      {"close behind, same way", {0, -20, 0}, {0, 1, 0}, 0},
      {"behind, turned across", {0, -20, 0}, {1, 0, 0}, 1},
      {"ahead", {0, 20, 0}, {0, 1, 0}, 1},
      {"too far behind", {0, -150, 0}, {0, 1, 0}, 1},
      {"beside", {20, -1, 0}, {0, 1, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(1, {0, 0, 0});
    Place(3, c.at, c.facing);
    EXPECT_EQ(Ask(TrailingInLaneQuery), c.choice);
  }
  // A message firing has no models A and B; an index past the table is a plan error.
  context.nMessage = 3;
  EXPECT_EQ(Ask(TrailingInLaneQuery), kUnset);
  context.nMessage = -1;
  context.nColB = 200;
  EXPECT_EQ(Ask(TrailingInLaneQuery), kUnset);
}

}  // namespace
