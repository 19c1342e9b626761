// The arena's own plans in the shipped match: the referee's faceoffs start the clock, the Rok is
// picked up by a scoop it touches, a Rok carried into a goal counts once, and after the goal the clock
// stops, the Rok comes back to the centre and the clock runs again; the gadgets stand on the ice and
// act on the dromers that reach them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/Behavior.h"
#include "ai/HitPrimitives.h"
#include "ai/Plan.h"
#include "core/Vector.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "world/Collision.h"
#include "world/Drome.h"
#include "world/Dromer.h"
#include "world/Explosion.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Rok.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

namespace {

constexpr int kRok = 6;
constexpr int kFramesPerSecond = 18;

// The id of the dromer whose scoop holds the Rok, or -1.
int RokHolder(const MatchFixture& match) {
  const CSurfaceMotion* m = match.Motion(kRok);
  return m && m->pAttach ? m->pAttach->nOwnerId : -1;
}

// A match whose play has been restarted, as the front end starts it.
struct ArenaMatch : ::testing::Test {
  MatchFixture match;
  void SetUp() override {
    ASSERT_TRUE(match.Load()) << match.Boxes();
    // Nothing draws here: the arena objects' collision centres stand where their transforms put them
    // only once built, as the first drawn frame does.
    for (int i = 0; i < match.scene.nActive; ++i) match.scene.apActive[i]->UpdateTransforms();
    // The skaters stand: the scenes move them by hand.
    for (int id = 0; id < 6; ++id)
      ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"Stand\"\nEND_PLAN\n"));
    match.scene.RestartPlay();
  }
  // Runs frames until the clock runs (at most the given seconds); false if it never does.
  bool RunUntilClockRuns(int seconds) {
    for (int i = 0; i < seconds * kFramesPerSecond; ++i) {
      match.Run(1);
      if (match.scene.Timing.nRunning == 1) return true;
    }
    return false;
  }
  // Holds the object at the dromer's scoop, as a touch would, until it hangs there (at most a second).
  bool PickUp(int object, int dromer) {
    for (int i = 0; i < kFramesPerSecond; ++i) {
      Vec3 scoop;
      match.scene.GetColObj(3 * dromer + 1)->GetWorldCentre(scoop);
      // At rest there: a Rok in flight keeps the velocity its last step gave it.
      match.Motion(object)->vPosition = match.Motion(object)->vPrevPosition = scoop;
      match.Motion(object)->vVelocity = Vec3{0.0f, 0.0f, 0.0f};
      match.Model(object)->UpdateTransforms();
      match.Run(1);
      if (HolderOf(object) == dromer) return true;
    }
    return false;
  }
  bool PickUpBy(int dromer) { return PickUp(kRok, dromer); }
  int HolderOf(int object) const { return match.HolderOf(object); }
  // The dromer steps so that its scoop, which the Rok hangs on, is at the collision object's centre.
  void StepScoopTo(int dromer, int colObj) {
    Vec3 at, scoop;
    match.scene.GetColObj(colObj)->GetWorldCentre(at);
    match.scene.GetColObj(3 * dromer + 1)->GetWorldCentre(scoop);
    match.Motion(dromer)->vPosition = match.Position(dromer) + (at - scoop);
    match.Model(dromer)->UpdateTransforms();
    // Nothing draws here, so the carried Rok's collision centre follows only when rebuilt.
    match.Model(kRok)->UpdateTransforms();
  }
  // Moves the dromer with the Rok into the goal's port, a frame at a time; the frames it took, or -1.
  int CarryInto(int dromer, int goal, int frames) {
    const int blue = match.scene.GetBlueScore(), red = match.scene.GetRedScore();
    for (int i = 0; i < frames; ++i) {
      StepScoopTo(dromer, goal == 7 ? 20 : 24);
      match.Run(1);
      if (match.scene.GetBlueScore() != blue || match.scene.GetRedScore() != red) return i;
    }
    return -1;
  }
};

TEST_F(ArenaMatch, FaceoffStartsTheClockAndPutsTheRokInPlayAtTheCentre) {
  EXPECT_EQ(BehaviorName(match.Model(kRok)), "SitInStartgun");
  EXPECT_NE(match.scene.Timing.nRunning, 1);
  ASSERT_TRUE(RunUntilClockRuns(5));
  match.Run(1);
  EXPECT_EQ(BehaviorName(match.Model(kRok)), "FaceOff");
  const Vec3 at = match.Position(kRok);
  EXPECT_LT(std::abs(at.x) + std::abs(at.y), 2.0f) << at.x << " " << at.y;
  // The network's kinds reach the Rok whatever it does.
  for (int kind : {139, 140, 141}) EXPECT_NE(match.Model(kRok)->abKindSlot[kind], 0) << kind;
  // It hangs there a second, then drops into play.
  match.Run(kFramesPerSecond / 2);
  EXPECT_EQ(BehaviorName(match.Model(kRok)), "FaceOff");
  match.Run(kFramesPerSecond);
  EXPECT_EQ(BehaviorName(match.Model(kRok)), "Loose");
  EXPECT_EQ(match.Boxes(), "");
}

TEST_F(ArenaMatch, ALooseRokTouchingAScoopHangsOnIt) {
  ASSERT_TRUE(RunUntilClockRuns(5));
  for (int dromer : {1, 2, 5, 3}) {
    SCOPED_TRACE(dromer);
    ASSERT_TRUE(PickUpBy(dromer));
    EXPECT_EQ(BehaviorName(match.Model(kRok)), "Held");
    for (int kind : {139, 140, 141}) EXPECT_NE(match.Model(kRok)->abKindSlot[kind], 0) << kind;
    // The holder's plans hear of it; dropping it makes it loose again.
    match.Model(kRok)->PostMessage2(59, 0);
    match.Run(1);
    EXPECT_EQ(RokHolder(match), -1);
    EXPECT_EQ(BehaviorName(match.Model(kRok)), "Loose");
    // Away from the scoop, or it picks the Rok up again.
    match.Motion(dromer)->vPosition = match.Position(kRok) + Vec3{0.0f, 40.0f, 0.0f};
    match.Model(dromer)->UpdateTransforms();
  }
  EXPECT_EQ(match.Boxes(), "");
}

// The mine and the swarf are picked up in their own plans, and a hit's drop message lets them fall.
TEST_F(ArenaMatch, TheMineAndTheSwarfArePickedUpAndDropped) {
  struct Case {
    int object;
    const char* waiting;
  };
  for (const Case& c : {Case{54, "Lying"}, Case{55, "DisplayOverArmory"}}) {
    SCOPED_TRACE(c.object);
    ASSERT_NE(match.Model(c.object), nullptr);
    EXPECT_EQ(BehaviorName(match.Model(c.object)), c.waiting);
    ASSERT_TRUE(PickUp(c.object, 2));
    EXPECT_EQ(BehaviorName(match.Model(c.object)), "Carried");
    match.Model(c.object)->PostMessage2(59, 0);
    match.Run(1);
    EXPECT_EQ(HolderOf(c.object), -1);
    EXPECT_EQ(BehaviorName(match.Model(c.object)), "Dropped");
    match.Motion(2)->vPosition = match.Position(c.object) + Vec3{0.0f, 40.0f, 0.0f};
    match.Model(2)->UpdateTransforms();
    // Another's scoop takes it up again.
    ASSERT_TRUE(PickUp(c.object, 3));
    match.Model(c.object)->PostMessage2(59, 0);
    // Toward the middle of the bowl, below it: nearer the end wall it would stand in the ice.
    match.Motion(3)->vPosition = match.Position(c.object) + Vec3{0.0f, match.Position(c.object).y > 0.0f ? -40.0f : 40.0f, 0.0f};
    match.Model(3)->UpdateTransforms();
    match.Run(1);
  }
  EXPECT_EQ(match.Boxes(), "");
}

void SendAway(MatchFixture& match, int dromer, float y) {
  match.Motion(dromer)->vPosition = {0.0f, y, ArenaBowl().HeightAt(0.0f, y)};
  match.Model(dromer)->UpdateTransforms();
}

// Dromer 0 moving at the collision object's centre, frame after frame, for at most a second or until
// `done`.
template <typename Done>
void RunInto(MatchFixture& match, int colObj, Done done) {
  for (int i = 0; i < kFramesPerSecond && !done(); ++i) {
    Vec3 at;
    match.scene.GetColObj(colObj)->GetWorldCentre(at);
    match.Motion(0)->vPosition = at;
    match.Model(0)->SetVelocity({1.0f, 0.0f, 0.0f});
    match.Model(0)->UpdateTransforms();
    match.Run(1);
  }
}

// A dromer that runs into a turnstile takes its hit, and again the next time it runs into it.
TEST_F(ArenaMatch, ATurnstileHitsTheDromerThatRunsIntoIt) {
  constexpr int kTurnstile = 33;
  ASSERT_NE(match.Model(kTurnstile), nullptr);
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    hit::LastVictimId = -1;
    RunInto(match, kTurnstile + 22, [] { return hit::LastVictimId >= 0; });
    EXPECT_EQ(hit::LastVictimId, 0);
    EXPECT_EQ(hit::LastOtherId, kTurnstile);
    SendAway(match, 0, -60.0f);
    match.Run(kFramesPerSecond);
  }
  EXPECT_EQ(match.Boxes(), "");
}

// The holder's shot (message 81 with the shot input) and pass (message 4 with the receiver) send the
// Rok off the scoop in flight.
TEST_F(ArenaMatch, TheHoldersShotAndPassSendTheRokFlying) {
  ASSERT_TRUE(RunUntilClockRuns(5));
  struct Case {
    int kind;
    int value;
  };
  for (const Case& c : {Case{81, static_cast<int>(0xFFFF0000u)}, Case{4, 3}}) {
    SCOPED_TRACE(c.kind);
    // The shot may have gone in: the next case starts from the faceoff after it.
    if (BehaviorName(match.Model(kRok)) == "SitInGoal") {
      ASSERT_TRUE(RunUntilClockRuns(8));
    }
    ASSERT_TRUE(PickUpBy(1));
    // The faceoff's broadcast kind does not knock it off the scoop.
    match.scene.BroadcastMessage(0, 0, 23);
    match.Run(1);
    ASSERT_EQ(RokHolder(match), 1);
    // Facing the goal it attacks, as a carrier does: a shot off the aim takes the Rok's own speed,
    // which a Rok that has just started its flight does not have.
    Vec3 toGoal = match.Position(7) - match.Position(1);
    toGoal.z = 0.0f;
    Vec3Normalize(toGoal);
    match.Motion(1)->vFacing = toGoal;
    dynamic_cast<CDromer*>(match.Model(1))->nFirstWord = 7;  // the goal it attacks, as its plan sets it
    match.Model(kRok)->PostMessage(c.kind, c.value, 1, 0);
    match.Run(1);
    EXPECT_EQ(RokHolder(match), -1);
    EXPECT_EQ(BehaviorName(match.Model(kRok)), "Shot");
    EXPECT_GT(Vec3Length(match.Motion(kRok)->vVelocity), 0.1f);
    if (c.kind == 4) {
      const Vec3 toward = match.Position(3) - match.Position(kRok);
      EXPECT_GT(Vec3Dot(match.Motion(kRok)->vVelocity, toward), 0.0f);
    }
    match.Run(3 * kFramesPerSecond);
    EXPECT_NE(BehaviorName(match.Model(kRok)), "Shot");
    match.Motion(1)->vPosition = match.Position(kRok) + Vec3{0.0f, 40.0f, 0.0f};
    match.Model(1)->UpdateTransforms();
  }
  EXPECT_EQ(match.Boxes(), "");
}

// A Rok carried through a multiplier charges it for the holder's side, once, and the multiplier
// spins; the home side counts up, the away side down.
TEST_F(ArenaMatch, ARokCarriedThroughAMultiplierChargesItForTheHoldersSide) {
  ASSERT_TRUE(RunUntilClockRuns(5));
  const auto* rok = dynamic_cast<const CRok*>(match.Model(kRok));
  ASSERT_NE(rok, nullptr);
  struct Case {
    int dromer, multiplier, charge;
  };
  for (const Case& c : {Case{0, 27, 2}, Case{1, 28, 0}}) {
    SCOPED_TRACE(c.dromer);
    ASSERT_TRUE(PickUpBy(c.dromer));
    for (int i = 0; i < kFramesPerSecond; ++i) {
      StepScoopTo(c.dromer, c.multiplier + 22);
      match.Run(1);
    }
    EXPECT_EQ(rok->nMultiplier, c.charge);
    EXPECT_EQ(BehaviorName(match.Model(c.multiplier)), "ScoreSpin");
    EXPECT_EQ(RokHolder(match), c.dromer);
    match.Model(kRok)->PostMessage2(59, 0);
    match.Motion(c.dromer)->vPosition = match.Position(kRok) + Vec3{0.0f, 40.0f, 0.0f};
    match.Model(c.dromer)->UpdateTransforms();
    match.Run(1);
  }
  match.Run(8 * kFramesPerSecond);
  EXPECT_EQ(BehaviorName(match.Model(27)), "Ready");
  EXPECT_EQ(match.Boxes(), "");
}

// Goal 8 is the away goal: the home side (blue) scores into it; goal 7 is the home goal.
TEST_F(ArenaMatch, ARokCarriedIntoAGoalScoresOnceAndPlayRestartsAtTheCentre) {
  struct Case {
    int dromer, goal;
    bool blue;
  };
  for (const Case& c : {Case{0, 8, true}, Case{1, 7, false}}) {
    SCOPED_TRACE(c.goal);
    ASSERT_TRUE(RunUntilClockRuns(5));
    const int blue = match.scene.GetBlueScore(), red = match.scene.GetRedScore();
    ASSERT_TRUE(PickUpBy(c.dromer));
    ASSERT_GE(CarryInto(c.dromer, c.goal, 3 * kFramesPerSecond), 0);
    // Held there for another second, the goal still counts once.
    EXPECT_LT(CarryInto(c.dromer, c.goal, kFramesPerSecond), 0);
    EXPECT_EQ(match.scene.GetBlueScore(), blue + (c.blue ? 1 : 0));
    EXPECT_EQ(match.scene.GetRedScore(), red + (c.blue ? 0 : 1));
    EXPECT_EQ(BehaviorName(match.Model(c.goal)), "Scored");
    EXPECT_EQ(RokHolder(match), -1);
    EXPECT_EQ(BehaviorName(match.Model(kRok)), "SitInGoal");
    EXPECT_EQ(match.scene.Timing.nRunning, 0);  // stopped by the goal
    match.Motion(c.dromer)->vPosition = {0.0f, c.goal == 8 ? 40.0f : -40.0f, 0.0f};
    match.Model(c.dromer)->UpdateTransforms();
    // The next faceoff: clock running again, the Rok at the centre, the goal open.
    ASSERT_TRUE(RunUntilClockRuns(5));
    match.Run(1);
    const Vec3 at = match.Position(kRok);
    EXPECT_LT(std::abs(at.x) + std::abs(at.y), 2.0f) << at.x << " " << at.y;
    EXPECT_EQ(BehaviorName(match.Model(kRok)), "FaceOff");
    EXPECT_EQ(BehaviorName(match.Model(c.goal)), "Open");
  }
  EXPECT_EQ(match.Boxes(), "");
}

// A dromer that skates straight on: it glides where its velocity takes it, whatever its own plan does.
constexpr const char* kSkateOn = "DECLARE_BEHAVIOR _2_ id_BEH_Glide \"Skate\"\nEND_PLAN\n";

// The dromer on the ice at the given distance from the point, skating toward it.
void SkateToward(MatchFixture& match, int dromer, Vec3 at, Vec3 from, float distance, float speed) {
  Vec3 p = at + from * distance;
  p.z = ArenaBowl().HeightAt(p.x, p.y);
  CSurfaceMotion* m = match.Motion(dromer);
  m->vPosition = m->vPrevPosition = p;
  m->vFacing = from * -1.0f;
  match.Model(dromer)->SetVelocity(from * -speed);
  match.Model(dromer)->UpdateTransforms();
}

// How far above the ice the dromer stands.
float AboveIce(const MatchFixture& match, int dromer) {
  const Vec3 p = match.Position(dromer);
  return p.z - ArenaBowl().HeightAt(p.x, p.y);
}

// The ramps stand on the ice, and a dromer that skates onto one is carried up its slope, off the ice,
// each time (the first ramp twice).
TEST_F(ArenaMatch, ADromerThatSkatesOntoARampIsCarriedUpIt) {
  ASSERT_TRUE(RunUntilClockRuns(5));
  for (int ramp : {12, 13, 12}) {
    SCOPED_TRACE(ramp);
    ASSERT_NE(match.Model(ramp), nullptr);
    const Vec3 at = match.Position(ramp);
    EXPECT_NEAR(at.z, ArenaBowl().HeightAt(at.x, at.y), 0.1f);
    ASSERT_TRUE(ReplaceCurrentPlan(match.Model(2), kSkateOn));
    match.Run(1);
    SkateToward(match, 2, at, {at.x > 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f}, 2.0f, 0.3f);
    float lift = 0.0f;
    for (int i = 0; i < kFramesPerSecond; ++i) {
      match.Run(1);
      lift = std::max(lift, AboveIce(match, 2));
    }
    EXPECT_GT(lift, 1.0f);
    match.Motion(2)->vPosition = {0.0f, -40.0f, ArenaBowl().HeightAt(0.0f, -40.0f)};
    match.Model(2)->UpdateTransforms();
  }
  EXPECT_EQ(match.Boxes(), "");
}

// Every gadget and both goals stand on the ice, where a skater and the Rok reach them.
TEST_F(ArenaMatch, TheGoalsAndTheGadgetsStandOnTheIce) {
  int gadgets = 0;
  for (int id = 7; id < 92; ++id) {
    const bool gadget = id == 7 || id == 8 || (id >= 12 && id <= 18) || (id >= 27 && id <= 59) || (id >= 72 && id <= 85);
    if (!gadget || !match.Model(id)) continue;
    SCOPED_TRACE(id);
    ++gadgets;
    const Vec3 at = match.Position(id);
    EXPECT_NEAR(at.z, ArenaBowl().HeightAt(at.x, at.y), 0.1f);
  }
  EXPECT_GE(gadgets, 16);
  // A goal's port is within a scoop's reach of the ice before it, the end wall (port radius 4, scoop 1).
  for (int port : {20, 24}) {
    SCOPED_TRACE(port);
    Vec3 at, wall;
    match.scene.GetColObj(port)->GetWorldCentre(at);
    ArenaBowl().NearestPoint(at, wall);
    EXPECT_LT(Vec3Length(at - wall), 5.0f);
  }
}

// The dromer's body at the collision object's centre, as if it skated there.
void BodyTo(MatchFixture& match, int dromer, int colObj) {
  Vec3 at, body;
  match.scene.GetColObj(colObj)->GetWorldCentre(at);
  match.scene.GetColObj(3 * dromer + 2)->GetWorldCentre(body);
  match.Motion(dromer)->vPosition = match.Position(dromer) + (at - body);
  match.Model(dromer)->UpdateTransforms();
}


// A laser hurdle does not let a dromer stand in its beam: one that is there is pushed out, each time.
TEST_F(ArenaMatch, ALaserHurdlePushesOutADromerInItsBeam) {
  constexpr int kHurdle = 46;
  ASSERT_TRUE(RunUntilClockRuns(5));
  ASSERT_NE(match.Model(kHurdle), nullptr);
  ASSERT_TRUE(ReplaceCurrentPlan(match.Model(2), "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"Stand\"\nEND_PLAN\n"));
  match.Run(1);
  for (int pass = 1; pass <= 2; ++pass) {  // the second time too
    SCOPED_TRACE(pass);
    BodyTo(match, 2, kHurdle + 22);
    const Vec3 start = match.Position(2);
    match.Run(kFramesPerSecond);
    EXPECT_GT(Vec3Length(match.Position(2) - start), 0.4f);
  }
  EXPECT_EQ(match.Boxes(), "");
}

// A dromer that skates upright into a limbo pole's bar is knocked back.
TEST_F(ArenaMatch, ALimboPoleKnocksBackADromerThatHitsItsBar) {
  constexpr int kPole = 40;
  ASSERT_TRUE(RunUntilClockRuns(5));
  ASSERT_NE(match.Model(kPole), nullptr);
  ASSERT_TRUE(ReplaceCurrentPlan(match.Model(2), kSkateOn));
  match.Run(1);
  BodyTo(match, 2, kPole + 22);
  const Vec3 v = {0.0f, 0.5f, 0.0f};
  bool back = false;
  for (int i = 0; i < kFramesPerSecond && !back; ++i) {
    match.Model(2)->SetVelocity(v);
    match.Motion(2)->vPrevPosition = match.Position(2) - v;
    match.Run(1);
    back = Vec3Dot(match.Motion(2)->vVelocity, v) < 0.0f;
  }
  EXPECT_TRUE(back);
  EXPECT_EQ(match.Boxes(), "");
}

// A dromer through a green randomizer lights it and charges the randomizers; one that then skates
// into the red randomizer sends it to the green one's place, and the green one shows at the red one's.
TEST_F(ArenaMatch, ARedRandomizerChargedByAGreenOneTradesPlacesWithIt) {
  constexpr int kGreen = 72, kRed = 80;
  ASSERT_TRUE(RunUntilClockRuns(5));
  ASSERT_NE(match.Model(kGreen), nullptr);
  ASSERT_NE(match.Model(kRed), nullptr);
  EXPECT_EQ(BehaviorName(match.Model(kRed)), "Ready");
  const Vec3 green = match.Position(kGreen), red = match.Position(kRed);
  // Uncharged, the red one stays where it is.
  BodyTo(match, 2, kRed + 23);
  match.Run(2);
  EXPECT_LT(Vec3Length(match.Position(kRed) - red), 0.1f);
  SendAway(match, 2, -40.0f);
  match.Run(3 * kFramesPerSecond);

  BodyTo(match, 2, kGreen + 23);
  match.Run(2);
  EXPECT_EQ(BehaviorName(match.Model(kGreen)), "Lit");
  SendAway(match, 2, -40.0f);
  match.Run(3 * kFramesPerSecond);
  EXPECT_EQ(BehaviorName(match.Model(kGreen)), "Ready");

  BodyTo(match, 3, kRed + 23);
  match.Run(2);
  SendAway(match, 3, 40.0f);
  match.Run(2);
  EXPECT_LT(Vec3Length(match.Position(kRed) - green), 0.5f);
  EXPECT_LT(Vec3Length(Vec3{match.Position(kGreen).x - red.x, match.Position(kGreen).y - red.y, 0.0f}), 0.5f);
  EXPECT_EQ(match.Model(kGreen)->nFlags & 0x10, 0);
  EXPECT_EQ(match.Model(kRed)->nFlags & 0x10, 0);
  EXPECT_EQ(match.Boxes(), "");
}

// A fast lane makes a field dromer that skates into it faster for a while, a slow lane slower; then
// each gives the dromer its own speed back.
TEST_F(ArenaMatch, AFastOrSlowLaneChangesADromersSpeedForAWhile) {
  ASSERT_TRUE(RunUntilClockRuns(5));
  struct Case {
    int lane;
    bool faster;
  };
  for (const Case& c : {Case{56, true}, Case{58, false}}) {
    SCOPED_TRACE(c.lane);
    ASSERT_NE(match.Model(c.lane), nullptr);
    const float own = match.Model(2)->GetRatings()->Get(id_RAT_Speed);
    BodyTo(match, 2, c.lane + 22);
    match.Run(2);
    const float inLane = match.Model(2)->GetRatings()->Get(id_RAT_Speed);
    if (c.faster)
      EXPECT_GT(inLane, own + 0.5f);
    else
      EXPECT_LT(inLane, own - 0.5f);
    SendAway(match, 2, -40.0f);
    match.Run(2 * kFramesPerSecond);
    EXPECT_FLOAT_EQ(match.Model(2)->GetRatings()->Get(id_RAT_Speed), own);
    EXPECT_EQ(BehaviorName(match.Model(c.lane)), "Open");
  }
  EXPECT_EQ(match.Boxes(), "");
}

// A mine that its holder lost lies armed after a second: the next dromer that runs into it is hurt and
// knocked back, the mine blows up and is laid out again beside the armory.
TEST_F(ArenaMatch, ADroppedMineBlowsUpUnderTheNextDromerAndIsLaidOutAgain) {
  constexpr int kMine = 54, kArmory = 52;
  ASSERT_TRUE(RunUntilClockRuns(5));
  ASSERT_NE(match.Model(kMine), nullptr);
  ASSERT_NE(match.Model(kArmory), nullptr);
  // Skaters on the ice: the holder, and the dromer that comes by later.
  for (int dromer : {2, 3}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(dromer), kSkateOn));
  match.Run(1);
  SendAway(match, 2, -40.0f);
  SendAway(match, 3, 40.0f);
  ASSERT_TRUE(PickUp(kMine, 2));
  match.Model(kMine)->PostMessage2(59, 0);
  match.Run(1);
  SendAway(match, 2, -60.0f);
  // It falls where it was let go (the pick-up above carried it there in one step).
  match.Motion(kMine)->vPrevPosition = match.Position(kMine);
  match.Model(kMine)->SetVelocity({0.0f, 0.0f, 0.0f});
  match.Run(kFramesPerSecond / 2);
  EXPECT_EQ(BehaviorName(match.Model(kMine)), "Dropped");
  match.Run(2 * kFramesPerSecond);
  EXPECT_EQ(BehaviorName(match.Model(kMine)), "Armed");

  const float damage = match.Model(3)->GetRatings()->Get(id_RAT_Damage);
  BodyTo(match, 3, 76);
  match.Model(3)->SetVelocity({0.0f, 0.5f, 0.0f});
  match.Run(3);
  EXPECT_LT(match.Model(3)->GetRatings()->Get(id_RAT_Damage), damage);
  EXPECT_EQ(BehaviorName(match.Model(kMine)), "Lying");
  EXPECT_LT(Vec3Length(match.Position(kMine) - match.Position(kArmory)), 10.0f);
  auto* blast = dynamic_cast<CExplosion*>(match.Model(60));
  ASSERT_NE(blast, nullptr);
  EXPECT_TRUE(blast->IsActive());
  // The blast dies down.
  match.Run(10 * kFramesPerSecond);
  EXPECT_FALSE(blast->IsActive());
  EXPECT_EQ(match.Boxes(), "");
}

// The swarf shows over the armory from the start, and a restart of play puts it back there after it
// was carried off.
TEST_F(ArenaMatch, TheSwarfShowsOverTheArmoryAndARestartPutsItBack) {
  constexpr int kSwarf = 55, kArmory = 52;
  auto overArmory = [&] {
    const Vec3 d = match.Position(kSwarf) - match.Position(kArmory);
    return std::hypot(d.x, d.y) < 0.5f;
  };
  match.Run(2);
  EXPECT_TRUE(overArmory());
  ASSERT_TRUE(PickUp(kSwarf, 2));
  match.Model(kSwarf)->PostMessage2(59, 0);
  match.Run(1);
  SendAway(match, 2, -40.0f);
  match.Run(kFramesPerSecond);
  EXPECT_FALSE(overArmory());
  match.scene.RestartPlay();
  match.Run(2);
  EXPECT_EQ(BehaviorName(match.Model(kSwarf)), "DisplayOverArmory");
  EXPECT_TRUE(overArmory());
  EXPECT_EQ(match.Boxes(), "");
}

// A body part thrown off a split dromer (8) lies in view for five seconds, then goes; stood beside the
// dromer by the next split (22) it shows again.
TEST_F(ArenaMatch, ABodyPartInPlayShowsForFiveSecondsThenGoes) {
  constexpr int kPart = 100;
  ASSERT_NE(match.Model(kPart), nullptr);
  match.Model(kPart)->PostMessage2(8, 0);
  match.Run(2);
  EXPECT_EQ(BehaviorName(match.Model(kPart)), "Thrown");
  EXPECT_EQ(match.Model(kPart)->nFlags & 0x10, 0);
  match.Run(4 * kFramesPerSecond);
  EXPECT_EQ(BehaviorName(match.Model(kPart)), "Thrown");
  match.Run(2 * kFramesPerSecond);
  EXPECT_EQ(BehaviorName(match.Model(kPart)), "Gone");
  EXPECT_NE(match.Model(kPart)->nFlags & 0x10, 0);
  match.Model(kPart)->PostMessage2(22, 0);
  match.Run(2);
  EXPECT_EQ(BehaviorName(match.Model(kPart)), "Standing");
  EXPECT_EQ(match.Model(kPart)->nFlags & 0x10, 0);
  EXPECT_EQ(match.Boxes(), "");
}


// The Rok waits in the start gun, out of play, until the faceoff; every restart of play puts it back
// there, wherever play left it.
TEST_F(ArenaMatch, TheRokSitsInTheStartGunUntilEachFaceoff) {
  constexpr int kStartGun = 26;
  ASSERT_NE(match.Model(kStartGun), nullptr);
  auto inStartGun = [&] {
    const Vec3 d = match.Position(kRok) - match.Position(kStartGun);
    return std::hypot(d.x, d.y) < 1.0f && BehaviorName(match.Model(kRok)) == "SitInStartgun";
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    match.Run(2);
    EXPECT_TRUE(inStartGun()) << match.Position(kRok).x << " " << match.Position(kRok).y;
    ASSERT_TRUE(RunUntilClockRuns(5));
    match.Run(1);
    EXPECT_EQ(BehaviorName(match.Model(kRok)), "FaceOff");
    // Carried off to the south, then play restarts as at a period's start.
    ASSERT_TRUE(PickUpBy(2));
    SendAway(match, 2, -80.0f);
    match.Model(kRok)->UpdateTransforms();
    match.Run(2);
    EXPECT_FALSE(inStartGun());
    for (int i = 0; i < match.scene.nActive; ++i) match.scene.apActive[i]->UpdateTransforms();
    match.scene.RestartPlay();
  }
  EXPECT_EQ(match.Boxes(), "");
}

// An armory is solid: a dromer that skates into it, hard or gently, is stopped at its wall or turned
// off it and does not pass through.
TEST_F(ArenaMatch, ADromerThatSkatesIntoAnArmoryBouncesOffIt) {
  constexpr int kArmory = 52, kSwarf = 55;
  ASSERT_TRUE(RunUntilClockRuns(5));
  ASSERT_NE(match.Model(kArmory), nullptr);
  const Vec3 at = match.Position(kArmory);
  ASSERT_TRUE(ReplaceCurrentPlan(match.Model(2), kSkateOn));
  match.Run(1);
  struct Case {
    Vec3 from;
    float speed;
  };
  for (const Case& c : {Case{{-1.0f, 0.0f, 0.0f}, 1.0f}, Case{{0.0f, -1.0f, 0.0f}, 0.6f}}) {
    SCOPED_TRACE(c.speed);
    SkateToward(match, 2, at, c.from, 10.0f, c.speed);
    float nearest = 100.0f;
    for (int i = 0; i < 2 * kFramesPerSecond; ++i) {
      match.Run(1);
      const Vec3 d = match.Position(2) - at;
      nearest = std::min(nearest, std::hypot(d.x, d.y));
    }
    EXPECT_GT(nearest, 2.5f);
    // Not on through it: it ends on the side it came from.
    EXPECT_GT(Vec3Dot(match.Position(2) - at, c.from), 0.0f);
    if (HolderOf(kSwarf) == 2) {
      match.Model(kSwarf)->PostMessage2(59, 0);
      match.Run(1);
    }
    SendAway(match, 2, -40.0f);
    match.Run(1);
  }
  EXPECT_EQ(match.Boxes(), "");
}

// A dromer sent to the swarf over the armory (as the coach's call sends it) takes it, though the armory
// stops a skater at its walls.
TEST_F(ArenaMatch, ADromerSentToTheSwarfOverTheArmoryTakesIt) {
  constexpr int kSwarf = 55;
  ASSERT_TRUE(RunUntilClockRuns(5));
  ASSERT_TRUE(ReplaceCurrentPlan(match.Model(2), "DECLARE_BEHAVIOR _4_ id_BEH_GlideToObject \"ToSwarf\"\n"
                                                 "  SET_BEHAVIOR_PARAM _2_ id_BPAR_FirstChildTarget 55\n"
                                                 "  SET_MESSAGE_INTERACTOR _2_ 76 Enable _1_ DO_ACTION _1_ id_ACT_NoAction\n"
                                                 "END_PLAN\n"));
  SendAway(match, 2, 20.0f);
  for (int i = 0; i < 8 * kFramesPerSecond && HolderOf(kSwarf) != 2; ++i) match.Run(1);
  EXPECT_EQ(HolderOf(kSwarf), 2);
  EXPECT_EQ(match.Boxes(), "");
}

// An explosion shows from the moment a brutal turnstile hit sets it off, where the hit was, until its
// particles die; a restart of play stops one that is still going, and it is free for the next hit.
TEST_F(ArenaMatch, AnExplosionShowsUntilItsParticlesDieAndARestartStopsIt) {
  constexpr int kTurnstile = 33;
  ASSERT_NE(match.Model(kTurnstile), nullptr);
  match.scene.SetBrutality(1);
  auto* blast = dynamic_cast<CExplosion*>(match.Model(61));  // the first free one
  ASSERT_NE(blast, nullptr);
  auto shown = [&] { return (blast->nFlags & 0x10) == 0; };
  auto hit = [&] {
    hit::LastVictimId = -1;
    RunInto(match, kTurnstile + 22, [&] { return blast->IsActive(); });
    SendAway(match, 0, -60.0f);
    return blast->IsActive();
  };
  match.Run(2);
  EXPECT_FALSE(shown());
  ASSERT_TRUE(hit());
  EXPECT_TRUE(shown());
  EXPECT_LT(Vec3Length(match.Position(61) - match.Position(kTurnstile)), 10.0f);
  match.Run(kFramesPerSecond / 2);
  EXPECT_TRUE(blast->IsActive());
  EXPECT_TRUE(shown());
  match.Run(10 * kFramesPerSecond);
  EXPECT_FALSE(blast->IsActive());
  EXPECT_FALSE(shown());

  // (The turnstile's touch is armed again by the restart of its plan.)
  ASSERT_TRUE(match.RestartToFaceOff());
  ASSERT_TRUE(hit());
  match.Run(2);
  ASSERT_TRUE(blast->IsActive());
  match.scene.RestartPlay();
  match.Run(2);
  EXPECT_FALSE(blast->IsActive());
  EXPECT_FALSE(shown());
  ASSERT_TRUE(match.RestartToFaceOff());
  EXPECT_TRUE(hit());
  EXPECT_TRUE(shown());
  EXPECT_EQ(match.Boxes(), "");
}

}  // namespace
