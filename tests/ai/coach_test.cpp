// Tests of the team coach on a small scene: its situations, the dromer rules, and who it sends to the
// bench and back, read from the messages it posts to the dromers.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ai/Behavior.h"
#include "ai/Coach.h"
#include "ai/Plan.h"
#include "processes/PlanProcesses.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"
#include "world/Team.h"
#include "world/scene_support.h"

namespace {

struct Post {
  int target, kind, value;
  bool operator==(const Post&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Post& p) {
  return os << "(" << p.target << ", " << p.kind << ", " << p.value << ")";
}

// A model that logs what the coach posts to it.
class SpyModel : public CModel {
 public:
  SpyModel(int id, std::vector<Post>* log) : CModel(id, nullptr), log_(log) {
    pRatings = new CRatings;
    nControlMode = kInitial;  // the computer plays it
  }
  void PostMessage2(int kind, int value) override { log_->push_back({GetID(), kind, value}); }

 private:
  std::vector<Post>* log_;
};

class CoachTest : public SceneTest {
 public:
  void SetUp() override {
    SceneTest::SetUp();
    Fresh();
  }
  void TearDown() override {
    scene.Destroy();
    SceneTest::TearDown();
  }
  // A new scene: the six dromers spread out on the ice, the goalies in their goals, and the goals.
  // Nobody plays: every slot is the coach's. No Rok, no teams.
  void Fresh() {
    scene.Destroy();
    plans_.clear();
    behaviors_.clear();
    attaches_.clear();
    posts.clear();
    for (int& r : CoachSituationResults) r = 0;
    scene.nControlledId = 102;
    scene.nBlueScore = scene.nRedScore = 0;
    scene.nDifficulty = 0;
    scene.nPeriodLength = 300000;
    scene.Timing.nPeriod = 1;
    scene.Timing.uNow = 500000;
    scene.Timing.uPeriodStart = scene.Timing.uFrozenTime = 400000;
    for (int id = 0; id < 6; ++id) Add(id, {static_cast<float>(id * 1000), 5000.0f, 0.0f});
    Add(7, {0.0f, 20000.0f, 0.0f});
    Add(8, {0.0f, -20000.0f, 0.0f});
    At(4) = At(7);
    At(5) = At(8);
  }

  SpyModel* Add(int id, Vec3 at = {}) {
    auto* model = new SpyModel(id, &posts);
    scene.RegisterModel(id, model);
    model->GetMotion()->vPosition = at;
    return model;
  }
  CModel* M(int id) const { return scene.GetModel(id); }
  Vec3& At(int id) { return M(id)->GetMotion()->vPosition; }
  void SetRating(int id, int index, float value) { M(id)->GetRatings()->Set(index, value); }
  // The model runs a plan of that name in a behaviour of that name (null: none).
  void Name(int id, const char* plan, const char* behavior = nullptr) {
    auto& instance = plans_.emplace_back(std::make_unique<CPlanInstance>());
    instance->pName = plan;
    if (behavior) {
      auto& b = behaviors_.emplace_back(std::make_unique<Behavior>());
      b->pName = behavior;
      instance->pCurrentBehavior = b.get();
    }
    M(id)->pCurrentPlan = instance.get();
  }
  void Hold(int object, int holder) {
    auto& record = attaches_.emplace_back();
    record.nOwnerId = static_cast<std::int16_t>(holder);
    M(object)->GetMotion()->pAttach = &record;
  }
  // A side's roster: stored Damage of each player, who plays striker and defender.
  CTeam& Team(int side, std::vector<float> damage, int striker, int defender) {
    auto team = std::make_unique<CTeam>();
    for (int r = 0; r < CTeam::kRoster; ++r) team->aRoster[r].Set(id_RAT_Damage, damage[r]);
    team->anOnIce[0] = striker;
    team->anOnIce[1] = defender;
    CTeam& ref = *team;
    (side ? scene.pAwayTeam : scene.pHomeTeam) = std::move(team);
    return ref;
  }

  std::vector<Post> posts;

 private:
  std::deque<std::unique_ptr<CPlanInstance>> plans_;
  std::deque<std::unique_ptr<Behavior>> behaviors_;
  std::deque<CAttachRecord> attaches_;
};

// Situation 0 at the end of the last period, on a behind side's exact spread, and with a down opponent.
TEST_F(CoachTest, Situation0JudgesTheHolderSide) {
  struct Case {
    const char* what;
    int period, leftMs, blue, red, holder;
    float spread;
    int down;  // dromer whose Damage is at the threshold, -1 none
    int expected;
  };
  const Case cases[] = {
      {"last period, 100 s left, home behind by 2", 3, 100000, 1, 3, 0, 5.0f, -1, 1},
      {"last period, 130 s left", 3, 130000, 1, 3, 0, 5.0f, -1, 0},
      {"last period, exactly two minutes left", 3, 120000, 1, 3, 0, 5.0f, -1, 1},
      {"second period, 100 s left", 2, 100000, 1, 3, 0, 5.0f, -1, 0},
      {"last period, the holder's side leads", 3, 100000, 1, 3, 1, 5.0f, -1, 0},
      {"last period, behind by one", 3, 100000, 2, 3, 0, 5.0f, -1, 0},
      {"trailing by exactly the spread", 1, 200000, 0, 2, 0, 2.0f, -1, 0},
      {"trailing by one more than the spread", 1, 200000, 0, 3, 0, 2.0f, -1, 1},
      {"away holder trailing by one more than the spread", 1, 200000, 3, 0, 1, 2.9f, -1, 1},
      {"away holder trailing by less than the spread", 1, 200000, 2, 0, 1, 2.9f, -1, 0},
      {"an opposing defender is down", 1, 200000, 0, 0, 0, 5.0f, 3, 1},
      {"an opposing striker is down", 1, 200000, 0, 0, 1, 5.0f, 0, 1},
      {"an own field player is down", 1, 200000, 0, 0, 0, 5.0f, 2, 0},
      {"the opposing goalie is down", 1, 200000, 0, 0, 0, 5.0f, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    scene.Timing.nPeriod = static_cast<std::int16_t>(c.period);
    scene.nPeriodLength = 300000;
    scene.Timing.uFrozenTime = scene.Timing.uPeriodStart + static_cast<std::uint32_t>(300000 - c.leftMs);
    // The clock now runs a minute ahead of the stopped period clock: only the period clock counts.
    scene.Timing.uNow = scene.Timing.uFrozenTime + 60000;
    scene.nBlueScore = c.blue;
    scene.nRedScore = c.red;
    Add(6);
    Hold(6, c.holder);
    SetRating(c.holder, id_RAT_MultiPointSpread, c.spread);
    if (c.down >= 0) SetRating(c.down, id_RAT_Damage, 3.0f);
    EXPECT_EQ(CoachSituationTable[0](), c.expected);
  }
}

// The other situations, each against a case one step short of it.
TEST_F(CoachTest, SituationsOfTheTable) {
  struct Case {
    const char* what;
    int situation;
    void (*arrange)(CoachTest&);
    int expected;
  };
  const Case cases[] = {
      {"a field player at the threshold", 1, [](CoachTest& t) { t.SetRating(3, id_RAT_Damage, 3.0f); }, 1},
      {"a field player just above it", 1, [](CoachTest& t) { t.SetRating(3, id_RAT_Damage, 3.01f); }, 0},
      {"a goalie down is no field player", 1, [](CoachTest& t) { t.SetRating(4, id_RAT_Damage, 0.0f); }, 0},
      {"harder difficulty, higher threshold", 1,
       [](CoachTest& t) {
         pSceneman->nDifficulty = 1;
         t.SetRating(0, id_RAT_Damage, 6.0f);
       },
       1},
      {"swarf with the other side, farther from the goal", 3,
       [](CoachTest& t) {
         t.Add(6);
         t.Add(55);
         t.Hold(6, 0);
         t.Hold(55, 1);
         t.At(0) = {0.0f, -10000.0f, 0.0f};  // near goal 8, the home side's target
         t.At(1) = {0.0f, 0.0f, 0.0f};
       },
       1},
      {"swarf with the other side, nearer the goal", 3,
       [](CoachTest& t) {
         t.Add(6);
         t.Add(55);
         t.Hold(6, 0);
         t.Hold(55, 1);
         t.At(0) = {0.0f, 0.0f, 0.0f};
         t.At(1) = {0.0f, -10000.0f, 0.0f};
       },
       0},
      {"swarf with the other side, as far from the goal", 3,
       [](CoachTest& t) {
         t.Add(6);
         t.Add(55);
         t.Hold(6, 0);
         t.Hold(55, 1);
         t.At(0) = {3000.0f, -20000.0f, 0.0f};
         t.At(1) = {-3000.0f, -20000.0f, 0.0f};
       },
       0},
      {"swarf with the Rok holder's own side", 3,
       [](CoachTest& t) {
         t.Add(6);
         t.Add(55);
         t.Hold(6, 0);
         t.Hold(55, 2);
         t.At(0) = {0.0f, -10000.0f, 0.0f};
       },
       0},
      {"armory open, a field player holds the Rok", 4,
       [](CoachTest& t) {
         t.Add(6);
         t.Add(55);
         t.Name(55, "Swarf", "DisplayOverArmory");
         t.Hold(6, 3);
       },
       1},
      {"armory open, a goalie holds the Rok", 4,
       [](CoachTest& t) {
         t.Add(6);
         t.Add(55);
         t.Name(55, "Swarf", "DisplayOverArmory");
         t.Hold(6, 4);
       },
       0},
      {"the armory name in another case", 4,
       [](CoachTest& t) {
         t.Add(6);
         t.Add(55);
         t.Name(55, "Swarf", "displayoverarmory");
         t.Hold(6, 3);
       },
       0},
      {"home goalie beyond its range", 9,
       [](CoachTest& t) {
         t.SetRating(4, 6, 100.0f);
         t.At(4) = t.At(7) + Vec3{0.0f, -101.0f, 0.0f};
       },
       1},
      {"away goalie beyond its range", 9,
       [](CoachTest& t) {
         t.SetRating(5, 6, 100.0f);
         t.At(5) = t.At(8) + Vec3{101.0f, 0.0f, 0.0f};
       },
       1},
      {"a goalie at exactly its range", 9,
       [](CoachTest& t) {
         t.SetRating(5, 6, 100.0f);
         t.At(5) = t.At(8) + Vec3{100.0f, 0.0f, 0.0f};
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    c.arrange(*this);
    EXPECT_EQ(CoachSituationTable[c.situation](), c.expected);
    for (int n : {2, 5, 6, 7, 8, 10, 11, 12}) EXPECT_EQ(CoachSituationTable[n](), 0) << n;
  }
}

// Without a Rok holder nothing needs a multiplier or the armory, even where all else calls for it.
TEST_F(CoachTest, NoRokHolderNoMultiplierNorArmory) {
  Add(6);
  Add(55);
  Name(55, "Swarf", "DisplayOverArmory");
  Hold(55, 1);
  Add(27, At(0));
  scene.nRedScore = 20;
  SetRating(3, id_RAT_Damage, 1.0f);  // an away field player down
  RunTeamCoach();
  EXPECT_EQ(CoachSituationResults[0], 0);
  EXPECT_EQ(CoachSituationResults[3], 0);
  EXPECT_EQ(CoachSituationResults[4], 0);
  // Rules 0 and 4 wait for a holder even when their situations stand.
  posts.clear();
  CoachSituationResults[0] = CoachSituationResults[4] = 1;
  for (int id = 0; id < 6; ++id) CoachDromer(M(id));
  EXPECT_EQ(posts, std::vector<Post>{});
}

// The multiplier rule: the nearest free multiplier, lower id on a tie, spinning ones skipped.
TEST_F(CoachTest, NearestFreeMultiplier) {
  struct Spot {
    int id;
    Vec3 at;
    const char* behavior;
  };
  struct Case {
    const char* what;
    std::vector<Spot> multipliers;
    int expected;
  };
  const Case cases[] = {
      {"the nearer one", {{27, {50, 0, 0}, "Idle"}, {31, {0, 20, 0}, nullptr}}, 31},
      {"a tie goes to the lower id", {{30, {0, -40, 0}, nullptr}, {28, {40, 0, 0}, nullptr}}, 28},
      {"spinning ones skipped", {{27, {1, 0, 0}, "Spin"}, {28, {2, 0, 0}, "ScoreSpin"}, {32, {90, 0, 0}, nullptr}}, 32},
      {"behaviour names are exact", {{27, {1, 0, 0}, "spin"}, {28, {0, 0, 0}, "Spin"}}, 27},
      {"all spinning", {{29, {1, 0, 0}, "Spin"}}, 102},
      {"none at all", {}, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Add(6);
    Hold(6, 0);
    scene.nRedScore = 20;  // the home holder trails far behind
    At(0) = {0.0f, 0.0f, 0.0f};
    for (const Spot& s : c.multipliers) {
      Add(s.id, s.at);
      if (s.behavior) Name(s.id, "Multiplier", s.behavior);
    }
    EXPECT_EQ(CoachNearestMultiplier(M(0)), c.expected);
    RunTeamCoach();
    std::vector<Post> expected;
    if (c.expected != 102) expected.push_back({0, 102, c.expected});
    EXPECT_EQ(posts, expected);
  }
}

// The holder already on its way to a multiplier gets no new one.
TEST_F(CoachTest, MultiplierRuleWaitsForTheRunToEnd) {
  for (const char* behavior : {"RunThroughMultiplier", "CompleatAnimation", "runthroughmultiplier"}) {
    SCOPED_TRACE(behavior);
    Fresh();
    Add(6);
    Hold(6, 2);
    Add(29);
    Name(2, "Defense", behavior);
    scene.nRedScore = 20;
    RunTeamCoach();
    EXPECT_EQ(posts, (std::string(behavior) == "runthroughmultiplier" ? std::vector<Post>{{2, 102, 29}}
                                                                        : std::vector<Post>{}));
  }
}

// Dromer rules 1 and 3: the field players turn on a down striker, the swarf's holder runs with it.
TEST_F(CoachTest, StrikerDownAndSwarfRules) {
  Add(6);
  Add(55);
  Hold(6, 1);
  Hold(55, 0);
  At(1) = {0.0f, 0.0f, 0.0f};       // the away holder near its target, goal 7
  At(0) = {0.0f, -15000.0f, 0.0f};  // the home swarf holder far from it
  At(7) = {0.0f, 1000.0f, 0.0f};
  SetRating(0, id_RAT_Damage, 2.0f);  // the home striker down
  SetRating(0, id_RAT_SubOutDamage, 0.0f);
  Name(0, "OffWing");
  Name(1, "OffWing");
  Name(2, "offwing");
  Name(3, "DEFENSE");
  RunTeamCoach();
  EXPECT_EQ(CoachSituationResults[1], 1);
  EXPECT_EQ(CoachSituationResults[3], 1);
  // 1 holds the Rok and so does not turn; 3 does; 0 runs with the swarf.
  EXPECT_EQ(posts, (std::vector<Post>{{0, 77, 0}, {0, 25, 0}, {3, 77, 0}}));
}

// Dromer rule 4: a dromer of the side without the Rok goes to the swarf when it stands near it.
TEST_F(CoachTest, ArmoryRule) {
  struct Case {
    const char* what;
    Vec3 dromer;
    Vec3 teammate;  // of the Rok holder
    float range;
    const char* rokBehavior;
    const char* behavior;
    int swarfHolder;  // -1: on its armory
    std::vector<Post> expected;
  };
  // The away holder 1 at the origin attacks goal 7 at y = 20000; the swarf at x = -400; dromer 0 goes.
  const Vec3 mate{100, 0, 0};
  const Case cases[] = {
      {"near the swarf", {-250, 0, 0}, mate, 1000.0f, nullptr, nullptr, -1, {{0, 110, 55}}},
      {"the swarf at exactly its range", {-250, 0, 0}, mate, 150.0f, nullptr, nullptr, -1, {{0, 110, 55}}},
      {"the swarf beyond its range", {-250, 0, 0}, mate, 149.0f, nullptr, nullptr, -1, {}},
      {"nearer the holder than its teammate", {-250, 0, 0}, {300, 0, 0}, 1000.0f, nullptr, nullptr, -1, {}},
      {"nearer the holder's goal than the holder", {-250, 300, 0}, mate, 1000.0f, nullptr, nullptr, -1, {}},
      {"nearer the holder than the swarf", {-190, 0, 0}, mate, 1000.0f, nullptr, nullptr, -1, {}},
      {"the Rok sits in its goal", {-250, 0, 0}, mate, 1000.0f, "SitInGoal", nullptr, -1, {}},
      {"the Rok sits in the start gun", {-250, 0, 0}, mate, 1000.0f, "SitInStartgun", nullptr, -1, {}},
      {"the dromer is getting there", {-250, 0, 0}, mate, 1000.0f, nullptr, "GettingThere", -1, {}},
      {"the dromer skates to a face-off", {-250, 0, 0}, mate, 1000.0f, nullptr, "SkateToFaceOff", -1, {}},
      {"a goalie holds the swarf", {-250, 0, 0}, mate, 1000.0f, nullptr, nullptr, 4, {{0, 110, 4}}},
      // The swarf's holder runs with it instead (rule 3).
      {"a field player holds the swarf", {-250, 0, 0}, mate, 1000.0f, nullptr, nullptr, 2, {{2, 77, 0}, {2, 25, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Add(6);
    Add(55, {-400.0f, 0.0f, 0.0f});
    Name(55, "Swarf", "DisplayOverArmory");
    if (c.rokBehavior) Name(6, "Rok", c.rokBehavior);
    Hold(6, 1);
    if (c.swarfHolder >= 0) {
      Hold(55, c.swarfHolder);
      At(c.swarfHolder) = At(55);
    }
    At(1) = {0.0f, 0.0f, 0.0f};
    At(3) = c.teammate;
    At(0) = c.dromer;
    SetRating(0, id_RAT_ArmoryRange, c.range);
    if (c.behavior) Name(0, "OffWing", c.behavior);
    RunTeamCoach();
    EXPECT_EQ(CoachSituationResults[4], 1);
    EXPECT_EQ(posts, c.expected);
  }
}

// Dromer rule 9: an attacking goalie out of its goal is called back; behaviour names are exact.
TEST_F(CoachTest, GoalieRuleCallsBothGoaliesBack) {
  SetRating(4, 6, 10.0f);
  At(4) = At(7) + Vec3{0.0f, -50.0f, 0.0f};
  Name(4, "Goalie", "Attack");
  Name(5, "Goalie", "SecondaryLeadAttack");
  Name(2, "Defense", "Attack");
  RunTeamCoach();
  EXPECT_EQ(posts, (std::vector<Post>{{4, 69, 0}, {5, 69, 0}}));

  posts.clear();
  Name(4, "Goalie", "attack");
  Name(5, "Goalie", "SecondaryOtherAttack");
  RunTeamCoach();
  EXPECT_EQ(posts, (std::vector<Post>{{5, 69, 0}}));
}

// Who the coach leaves alone: a person's dromer (any case) for the rules, an exact "Human" or the
// local player (or their partner) for substitutions, a remote dromer for both.
TEST_F(CoachTest, PeoplesDromers) {
  struct Case {
    const char* what;
    const char* plan0;
    int controlled;
    int mode0;
    bool rulesFor0;
    bool may0, may2, may4, may1;
  };
  const Case cases[] = {
      {"computer", "OffWing", 102, CModel::kInitial, true, true, true, true, true},
      {"human in lower case", "human", 102, CModel::kInitial, false, true, true, true, true},
      {"Human", "Human", 102, CModel::kInitial, false, false, false, false, true},
      {"the local player is the defender", "OffWing", 2, CModel::kInitial, true, false, false, true, true},
      {"the local player is the striker", "OffWing", 0, CModel::kInitial, true, false, false, false, true},
      {"remote", "OffWing", 102, CModel::kRemote, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    scene.nControlledId = static_cast<std::int16_t>(c.controlled);
    Name(0, c.plan0);
    M(0)->nControlMode = c.mode0;
    Add(6);
    Hold(6, 0);
    Add(30);
    CoachSituationResults[0] = 1;
    CoachDromer(M(0));
    EXPECT_EQ(posts, (c.rulesFor0 ? std::vector<Post>{{0, 102, 30}} : std::vector<Post>{}));
    EXPECT_EQ(CoachMaySubstitute(0), c.may0);
    EXPECT_EQ(CoachMaySubstitute(2), c.may2);
    EXPECT_EQ(CoachMaySubstitute(4), c.may4);
    EXPECT_EQ(CoachMaySubstitute(1), c.may1);
  }
}

// A hurt field player goes to the bench unless its plan is already taking it there; goalies never do.
TEST_F(CoachTest, HurtPlayerSubstitution) {
  struct Case {
    const char* what;
    int dromer;
    const char* plan;
    std::vector<Post> expected;
  };
  const Case cases[] = {
      {"hurt striker", 0, "OffWing", {{0, 87, 2}}},
      {"hurt away defender", 3, nullptr, {{3, 87, 2}}},
      {"already going off", 0, "Sideln", {}},
      {"already going off, any case", 0, "SIDELN", {}},
      {"goalie", 4, nullptr, {}},
      {"goalie", 5, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // Rosters 0 and 1 play; 2 and 3 are fresh on the bench. Nobody comes back on by the check-in:
    // the regulars are on the ice.
    for (int side = 0; side < 2; ++side) Team(side, {50.0f, 50.0f, 100.0f, 90.0f}, 0, 1);
    if (c.plan) Name(c.dromer, c.plan);
    SetRating(c.dromer, id_RAT_Damage, 20.0f);
    SetRating(c.dromer, id_RAT_SubOutDamage, 25.0f);
    RunTeamCoach();
    EXPECT_EQ(posts, c.expected);
    if (c.dromer >= 4) {
      EXPECT_EQ(CoachChooseSubstitute(M(c.dromer)), -1);
    }
  }
  // Damage at the bar is not below it.
  Fresh();
  Team(0, {50.0f, 50.0f, 100.0f, 90.0f}, 0, 1);
  SetRating(2, id_RAT_Damage, 25.0f);
  SetRating(2, id_RAT_SubOutDamage, 25.0f);
  RunTeamCoach();
  EXPECT_EQ(posts, std::vector<Post>{});
}

// The choice of the bench player for the home striker's slot.
TEST_F(CoachTest, ChooseSubstitute) {
  struct Player {
    float damage, minSubIn, subOut;
  };
  struct Case {
    const char* what;
    int striker, defender;  // roster indexes on the ice
    Player roster[4];
    int expected;
  };
  const Player down{2.0f, 0.0f, 0.0f};  // at or below the threshold: may not go in
  const Case cases[] = {
      {"nobody may go in", 0, 1, {{}, {}, down, down}, -1},
      {"a substitute for a regular, however tired", 0, 1, {{}, {}, {10, 50, 40}, down}, 2},
      {"a regular for a regular, fit", 1, 2, {{60, 50, 40}, {}, {}, down}, 0},
      {"a regular for a regular, under its own bar", 1, 2, {{45, 50, 40}, {}, {}, down}, -1},
      {"a regular for a regular, under the out bar", 1, 2, {{55, 50, 58}, {}, {}, down}, -1},
      {"a regular for a substitute, above both bars", 2, 1, {{60, 50, 40}, {}, {}, down}, 0},
      {"a regular for a substitute, at its bar", 2, 1, {{50, 50, 40}, {}, {}, down}, -1},
      {"two substitutes for a regular, the fitter first", 0, 1, {{}, {}, {80, 0, 0}, {70, 0, 0}}, 2},
      {"two substitutes for a regular, a tie to the later", 0, 1, {{}, {}, {70, 0, 0}, {70, 0, 0}}, 3},
      {"a regular and a substitute for a regular: the substitute", 1, 2, {{90, 0, 0}, {}, {}, {10, 50, 50}}, 3},
      {"two regulars for substitutes, the fitter", 2, 3, {{60, 50, 40}, {70, 50, 40}, {}, {}}, 1},
      {"two regulars for substitutes, a tie to the first", 2, 3, {{70, 50, 40}, {70, 50, 40}, {}, {}}, 0},
      {"two regulars, the later one unfit", 2, 3, {{60, 50, 40}, {45, 50, 40}, {}, {}}, 0},
      {"two regulars, the first one unfit", 2, 3, {{45, 50, 40}, {60, 50, 40}, {}, {}}, 1},
      {"two regulars, both unfit", 2, 3, {{45, 50, 40}, {45, 50, 40}, {}, {}}, -1},
      {"a weak regular gives way to a substitute", 2, 1, {{25, 20, 20}, {}, {}, {24, 0, 0}}, 3},
      {"a regular's five per cent", 2, 1, {{40, 20, 20}, {}, {}, {41, 0, 0}}, 0},
      {"a substitute well ahead of a regular", 2, 1, {{40, 20, 20}, {}, {}, {43, 0, 0}}, 3},
      // The later candidate is held to the first one's out bar, not its own.
      {"the substitute judged by the regular's out bar", 2, 1, {{28, 20, 25}, {}, {}, {24, 10, 10}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    CTeam& team = Team(0, {100.0f, 100.0f, 100.0f, 100.0f}, c.striker, c.defender);
    for (int r = 0; r < 4; ++r) {
      const Player& p = c.roster[r];
      team.aRoster[r].Set(id_RAT_Damage, r == c.striker || r == c.defender ? 100.0f : p.damage);
      team.aRoster[r].Set(id_RAT_MinSubIn, p.minSubIn);
      team.aRoster[r].Set(id_RAT_SubOutDamage, p.subOut);
    }
    EXPECT_EQ(CoachChooseSubstitute(M(0)), c.expected);
  }
}

// A rested regular comes back on once its Damage with the bench recovery passes its bar.
TEST_F(CoachTest, RestedRegularComesBack) {
  struct Case {
    const char* what;
    int difficulty;
    std::uint32_t benchMs;  // 0: not counting
    float subIn;
    bool posted;
  };
  // Stored Damage 20; two points every 3000 ms at difficulty 2, two thirds of one at difficulty 0.
  const Case cases[] = {
      {"difficulty 2, just under the recovery", 2, 3000, 21.9f, true},
      {"difficulty 2, at the recovery", 2, 3000, 22.0f, false},
      {"difficulty 0, just under the recovery", 0, 3000, 20.6f, true},
      {"difficulty 0, just over it", 0, 3000, 20.7f, false},
      {"not counting: the stored Damage alone", 2, 0, 19.9f, true},
      {"not counting, at the stored Damage", 2, 0, 20.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    scene.nDifficulty = c.difficulty;
    // The home striker's regular (roster 0) rests while a substitute plays.
    CTeam& team = Team(0, {20.0f, 100.0f, 100.0f, 100.0f}, 2, 1);
    team.aRoster[0].Set(id_RAT_SubInDamage, c.subIn);
    team.auBenchLeave[0] = c.benchMs ? scene.Timing.uNow - c.benchMs : 0;
    RunTeamCoach();
    EXPECT_EQ(posts, (c.posted ? std::vector<Post>{{0, 87, 0}} : std::vector<Post>{}));
  }
}

// The away side's check-in, the defender's slot, and only one player a run.
TEST_F(CoachTest, CheckInOnePlayerPerSide) {
  // Away: both regulars rest (roster 0 and 1 off, 2 and 3 play); home: the defender's regular rests.
  CTeam& away = Team(1, {80.0f, 80.0f, 100.0f, 100.0f}, 2, 3);
  CTeam& home = Team(0, {100.0f, 80.0f, 100.0f, 100.0f}, 0, 3);
  for (CTeam* team : {&away, &home})
    for (int r = 0; r < 2; ++r) team->aRoster[r].Set(id_RAT_SubInDamage, 70.0f);
  RunTeamCoach();
  EXPECT_EQ(posts, (std::vector<Post>{{2, 87, 1}, {1, 87, 0}}));
  // A person's side is left alone.
  posts.clear();
  Name(3, "Human");
  RunTeamCoach();
  EXPECT_EQ(posts, (std::vector<Post>{{2, 87, 1}}));
}

// The coach process runs the coach on the team coach object only.
TEST_F(CoachTest, RunsAsTheTeamCoachProcess) {
  for (int owner : {92, 93, 40}) {
    SCOPED_TRACE(owner);
    Fresh();
    Add(owner);
    SetRating(5, 6, 10.0f);
    At(5) = At(8) + Vec3{0.0f, 50.0f, 0.0f};
    Name(5, "Goalie", "Attack");
    CCoachProcess process;
    process.Init(M(owner), nullptr);
    process.Process(0);
    EXPECT_EQ(posts, (owner == 92 ? std::vector<Post>{{5, 69, 0}} : std::vector<Post>{}));
  }
}

// A scene with pieces missing: no teams, no goals, no Rok, empty dromer slots, models without plans.
TEST_F(CoachTest, PartialScene) {
  for (int id : {1, 4, 7, 8}) {
    CModel* model = M(id);
    scene.RemoveModel(id);
    delete model;
  }
  Add(6);
  Hold(6, 1);  // held by a dromer that is not there
  Add(55);
  Name(55, "Swarf", "DisplayOverArmory");
  for (int& r : CoachSituationResults) r = 1;
  for (int id = 0; id < 6; ++id) CoachDromer(M(id));
  RunTeamCoach();
  CoachCheckSubIn(0);
  CoachCheckSubIn(1);
  EXPECT_EQ(CoachChooseSubstitute(M(0)), -1);
  EXPECT_EQ(CoachChooseSubstitute(nullptr), -1);
  EXPECT_EQ(CoachNearestMultiplier(nullptr), 102);
  EXPECT_EQ(posts, std::vector<Post>{});
}

}  // namespace
