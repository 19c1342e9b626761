// Tests of the arena's model kinds: the Rok's appearance, seat, model change and network messages, the
// goals, the ramps' faces, the explosions' particles and triangles, the factory that builds them all and
// the start of a period that puts them back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "ai/Plan.h"
#include "ai/PlanCompiler.h"
#include "graphics/ModComp.h"
#include "platform/crt.h"
#include "support/compile_plan.h"
#include "world/Drome.h"
#include "world/Dromer.h"
#include "world/Explosion.h"
#include "world/ObjectIds.h"
#include "world/Rok.h"
#include "world/Team.h"
#include "world/model_scene_support.h"

namespace {

// Four points round the origin at distance r, two triangles over them: centroid 0, radius r.
assetlib::ModelComponent Blob(float r) {
  assetlib::ModelComponent c;
  c.vertices = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}};
  c.polygons = {ModelSceneTest::Triangle(0, 2, 1), ModelSceneTest::Triangle(1, 3, 0)};
  return c;
}

// The eight corners of a box.
assetlib::ModelComponent Box(float x0, float y0, float z0, float x1, float y1, float z1) {
  assetlib::ModelComponent c;
  // The three low bits of k choose the end in x, y and z. Corner 5, binary 101, is (x1, y0, z1).
  for (int k = 0; k < 8; ++k) c.vertices.push_back({k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? z1 : z0});
  c.polygons = {ModelSceneTest::Triangle(0, 1, 3), ModelSceneTest::Triangle(4, 5, 7)};
  return c;
}

// n separate triangles: triangle k is (k, 0, 0), (k + 1, 0, 0), (k, 2, 0).
assetlib::ModelComponent Cloud(int n) {
  assetlib::ModelComponent c;
  // The triangles share no vertices, so an explosion can move one without pulling at its
  // neighbours. Triangle k owns the vertices 3k to 3k + 2.
  for (int k = 0; k < n; ++k) {
    const float x = static_cast<float>(k);
    const auto base = static_cast<std::int16_t>(3 * k);
    c.vertices.insert(c.vertices.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 2, 0}});
    c.polygons.push_back(ModelSceneTest::Triangle(base, static_cast<std::int16_t>(base + 1),
                                                  static_cast<std::int16_t>(base + 2)));
  }
  return c;
}

// The translation stands in the fourth column of the matrix.
Vec3 Translation(const CTransform& t) { return {t.At(0, 3), t.At(1, 3), t.At(2, 3)}; }

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Fixture that writes small models of known size and creates objects from them, with helpers that
// read back which components are shown, which messages were queued and which behaviour is running.
class world_Objects : public ModelSceneTest {
 protected:
  // A Rok model of n components, component i of radius i + 1.
  CRok* NewRok(int n = 9) {
    std::vector<assetlib::ModelComponent> parts;
    for (int i = 0; i < n; ++i) parts.push_back(Blob(static_cast<float>(i + 1)));
    // The number of components is part of the name, so Roks of different sizes come from different
    // model files.
    const std::string name = "rok" + std::to_string(n);
    WriteComponents(name, parts);
    return Create<CRok>(kwRok, 6, name.c_str());
  }
  // The components of the model without the hidden flag.
  static std::vector<int> Shown(const CModel* model) {
    std::vector<int> shown;
    for (int i = 0; i < model->nComponents; ++i)
      if (!(model->pComponents[i].nFlags & CModComp::kExcluded)) shown.push_back(i);
    return shown;
  }
  // The messages queued so far as (kind, value), and the queue emptied.
  std::vector<std::pair<int, std::int32_t>> TakeMessages() {
    std::vector<std::pair<int, std::int32_t>> out;
    // The messages are copied out before the queue is cleared, so the next call returns just what
    // was sent since.
    for (int i = 0; i < scene.nMessages; ++i) out.emplace_back(scene.anMsgKind[i], scene.anMsgValue[i]);
    scene.ClearMessages();
    return out;
  }
  // One running plan of two behaviours, the second current.
  static void GiveTwoBehaviours(CModel* model, const std::vector<std::uint32_t>& words) {
    model->pPlans = new CPlanInstance[1];
    model->nPlans = 1;
    CPlanInstance& plan = model->pPlans[0];
    plan.pOwner = model;
    // A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_TRUE(plan.LoadText(words.data(), words.size()));
    ASSERT_EQ(plan.Instantiate(), &plan);
    model->pCurrentPlan = &plan;
    // The second behaviour is made current so that a later return to the first can be seen; a plan
    // still at its start would look reset without any reset.
    ASSERT_TRUE(plan.GoToBehavior(1));
    ASSERT_EQ(plan.nCurrentBehavior, 1);
  }
};

}  // namespace

TEST_F(world_Objects, TheFactoryBuildsEachKindWithItsDisplayFlags) {
  WriteComponents("box", {Blob(1.0f)});
  struct Case {
    int keyword, id;
    std::uint32_t flags;  // display flags the kind sets
    bool active;
    // The last kind is a plain CModel. A dynamic_cast to the base would accept the derived kinds
    // as well, so that case compares the exact type.
    bool (*isKind)(CModel*);
  } cases[] = {
      {kwRok, 6, CModel::kAlwaysDrawn, true, [](CModel* m) { return dynamic_cast<CRok*>(m) != nullptr; }},
      {kwDrome, 10, CModel::kAlwaysDrawn, false, [](CModel* m) { return dynamic_cast<CDrome*>(m) != nullptr; }},
      {kwRamp, 12, CModel::kAlwaysDrawn, true, [](CModel* m) { return dynamic_cast<CRamp*>(m) != nullptr; }},
      {kwNGoal, 7, CModel::kHidden, true, [](CModel* m) { return dynamic_cast<CGoal*>(m) != nullptr; }},
      {kwSGoal, 8, CModel::kHidden, true, [](CModel* m) { return dynamic_cast<CGoal*>(m) != nullptr; }},
      {kwExplosion, 61, CModel::kHidden, true, [](CModel* m) { return dynamic_cast<CExplosion*>(m) != nullptr; }},
      {kwMine, 54, 0, true, [](CModel* m) { return dynamic_cast<CMine*>(m) != nullptr; }},
      {kwSwarf, 55, 0, true, [](CModel* m) { return dynamic_cast<CMine*>(m) != nullptr; }},
      {kwCoach, 92, 0, true, [](CModel* m) { return dynamic_cast<CCoach*>(m) != nullptr; }},
      {kwStartGun, 26, 0, true, [](CModel* m) { return typeid(*m) == typeid(CModel); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ObjectKeywords[c.keyword]);
    CModel* model = Create<CModel>(c.keyword, c.id, "box");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(c.isKind(model));
    // The mask leaves out the other flag bits, which this table says nothing about.
    EXPECT_EQ(model->nFlags & (CModel::kAlwaysDrawn | CModel::kHidden), c.flags);
    EXPECT_EQ(scene.IsActive(model), c.active);
  }
  // The mine's two words start at 0.
  const auto* mine = dynamic_cast<CMine*>(scene.GetModel(54));
  EXPECT_EQ(mine->nWord1, 0);
  EXPECT_EQ(mine->nWord2, 0);
}

TEST_F(world_Objects, TheRokShowsTheOneComponentItsStateCallsFor) {
  CRok* rok = NewRok(9);
  ASSERT_TRUE(rok && rok->nComponents == 9);
  EXPECT_EQ(Shown(rok), std::vector<int>{0}) << "a new Rok";
  EXPECT_EQ(rok->nMarkSide, -1);
  // A team model shows component 0 in all its cases. Otherwise a mark of either side shows
  // component 2, whatever the multiplier. Without a mark, the size of the multiplier decides and
  // not its sign: 0 and 1 give component 0, 2 gives 7, 4 gives 8, and 3 or 5 show nothing.
  struct Case {
    std::uint8_t team;
    int mark;
    std::int16_t multiplier;
    std::vector<int> shown;
  } cases[] = {
      {0, -1, 0, {0}},  {0, -1, 1, {0}}, {0, -1, -1, {0}}, {0, -1, 2, {7}}, {0, -1, -2, {7}}, {0, -1, 4, {8}},
      {0, -1, -4, {8}}, {0, -1, 3, {}},  {0, -1, 5, {}},   {0, -1, -3, {}}, {0, 0, 0, {2}},   {0, 1, 4, {2}},
      {0, 0, -2, {2}},  {1, 1, 4, {0}},  {1, -1, 2, {0}},  {1, -1, 3, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.team} << " " << c.mark << " " << c.multiplier);
    rok->bTeamModel = c.team;
    rok->nMarkSide = c.mark;
    rok->nMultiplier = c.multiplier;
    rok->UpdateAppearance();
    EXPECT_EQ(Shown(rok), c.shown);
  }
}

TEST_F(world_Objects, ARokWithFewerComponentsSkipsTheOnesItLacks) {
  CRok* rok = NewRok(5);
  ASSERT_TRUE(rok && rok->nComponents == 5);
  // A multiplier of 4 calls for component 8, which a model of five does not have. Nothing is
  // shown, and no flag is written past the end of the components.
  rok->nMultiplier = 4;
  rok->UpdateAppearance();
  EXPECT_TRUE(Shown(rok).empty());
  rok->nMultiplier = 0;
  rok->nMarkSide = 1;
  rok->UpdateAppearance();
  EXPECT_EQ(Shown(rok), std::vector<int>{2});
}

TEST_F(world_Objects, TheShownComponentSitsOneOfItsRadiiAboveTheSurface) {
  CRok* rok = NewRok(9);
  ASSERT_TRUE(rok);
  rok->pMotion->vPosition = {10.0f, -4.0f, 2.0f};
  // The centre is the position plus the normal times the component's radius. For the tilted normal
  // that is 9 x (0.6, 0, 0.8) = (5.4, 0, 7.2), added to (10, -4, 2).
  struct Case {
    std::int16_t multiplier;
    Vec3 normal;
    std::uint8_t scaled;
    Vec3 scale;
    int component;
    Vec3 centre;
  } cases[] = {
      {0, {0, 0, 1}, 0, {1, 1, 1}, 0, {10, -4, 3}},       // radius 1
      {2, {0, 0, 1}, 0, {1, 1, 1}, 7, {10, -4, 10}},      // radius 8
      {-4, {0.6f, 0, 0.8f}, 0, {1, 1, 1}, 8, {15.4f, -4, 9.2f}},  // radius 9 along a tilted normal
      {0, {0, 0, 1}, 1, {1, 1, 3}, 0, {10, -4, 5}},       // the normal scaled with the model
      {0, {0, 0, 1}, 0, {1, 1, 3}, 0, {10, -4, 3}},       // a scale only counts for a scaled model
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    rok->nMultiplier = c.multiplier;
    rok->UpdateAppearance();
    rok->pMotion->vNormal = c.normal;
    rok->bScaled = c.scaled;
    rok->tWorld.vScale = c.scale;
    // The transforms are built once and then kept. Clearing the flag makes the next call build
    // them again with the new normal and scale.
    rok->nFlags &= ~CModel::kTransformsBuilt;
    rok->UpdateTransforms();
    EXPECT_TRUE(rok->nFlags & CModel::kTransformsBuilt);
    ExpectNear(Translation(rok->pComponents[c.component].tWorld), c.centre);
    ExpectNear(Translation(rok->tWorld), c.centre);  // the model moves with its one shown component
  }
}

TEST_F(world_Objects, ChangeModelTakesASidesRokAndFallsBackToNothingWithoutADefinition) {
  CRok* rok = NewRok(9);
  ASSERT_TRUE(rok);
  WriteComponents("teamrok", {Blob(2.0f), Blob(3.0f), Blob(4.0f)});
  // Only the home team exists and it owns one Rok definition, so a change to another side finds
  // nothing to load.
  scene.pHomeTeam = std::make_unique<CTeam>();
  auto def = std::make_unique<CObjectDef>("teamrok");
  def->SetName("Team_Rok");
  def->nKeywordIndex = kwRok;
  def->nType = ObjectTypes[kwRok];
  scene.pHomeTeam->apDefs[CTeam::kDefinitions - 1] = std::move(def);

  // No away team, no arena Rok, no such side: nothing changes.
  for (int n : {1, 3, -1, 4, -2}) {
    SCOPED_TRACE(n);
    rok->ChangeModel(n);
    EXPECT_EQ(rok->nComponents, 9);
    EXPECT_EQ(rok->bTeamModel, 0);
  }
  // On the arena's Rok this multiplier would call for component 8. It is left standing so that the
  // check below shows the team model ignoring it.
  rok->nMultiplier = 4;
  rok->pMotion->vPosition = {1.0f, 2.0f, 0.0f};
  rok->pMotion->vNormal = {0.0f, 0.0f, 1.0f};
  rok->ChangeModel(2);  // an even side: the home team's
  // The object registered as number 6 is still the same one: the model is exchanged inside it, and
  // pointers to the Rok stay valid.
  EXPECT_EQ(scene.GetModel(6), rok);
  ASSERT_EQ(rok->nComponents, 3);
  EXPECT_EQ(rok->bTeamModel, 1);
  EXPECT_EQ(Shown(rok), std::vector<int>{0}) << "a team model shows its plain component whatever the multiplier";
  rok->UpdateTransforms();
  // The first component of the new model has radius 2, so it sits at height 2. The radius has to
  // come from the new model and not from the old one, whose first component had radius 1.
  ExpectNear(Translation(rok->pComponents[0].tWorld), {1.0f, 2.0f, 2.0f});
}

// Bit 31 says the clock is running, bits 16 to 30 hold tenths of a second, bits 8 to 15 the red
// score and bits 0 to 7 the blue. A score of 300 is sent as 300 - 256 = 44.
TEST_F(world_Objects, TheClockMessageCarriesTheRunningFlagTheTenthsAndBothScores) {
  CRok* rok = NewRok(1);
  ASSERT_TRUE(rok);
  struct Case {
    std::int32_t running;
    // The tenths are (frozen - start) / 100, so 75000 - 10000 gives 650. At 3276800 ms the result
    // would be 32768 and is held at 32767, or it would spill into the running flag. A start after
    // the frozen time must give 0, as the unsigned difference would wrap to a huge value.
    std::uint32_t start, frozen;
    int blue, red;
    std::uint32_t value;
  } cases[] = {
      {1, 10000, 75000, 3, 1, 0x80000000u | 650u << 16 | 1u << 8 | 3u},  // 65 s of a running period
      {0, 10000, 75099, 3, 1, 650u << 16 | 1u << 8 | 3u},               // stopped; tenths cut down
      {-1, 10000, 10000, 300, 257, 1u << 8 | 44u},                       // paused; low 8 bits of each
      {1, 0, 3276800, 0, 0, 0x80000000u | 0x7FFFu << 16},               // fifteen bits at most
      {0, 20000, 10000, 2, 2, 2u << 8 | 2u},                             // frozen before the start: 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frozen);
    scene.Timing.nRunning = c.running;
    scene.Timing.uPeriodStart = c.start;
    scene.Timing.uFrozenTime = c.frozen;
    scene.nBlueScore = c.blue;
    scene.nRedScore = c.red;
    // The running flag is the top bit, which makes the signed message negative. Comparing as
    // unsigned keeps the table readable.
    EXPECT_EQ(static_cast<std::uint32_t>(rok->ClockValue()), c.value);
  }
}

// Bit 31 says a field dromer holds the Rok, bit 30 is the away side and bits 28 and 29 the roster
// index. Bits 16 to 23 carry counter 40 and the low 16 bits counter 44 divided by 100.
TEST_F(world_Objects, TheStatisticsMessageNamesTheSideThePlayerAndItsTwoCounters) {
  CRok* rok = NewRok(1);
  ASSERT_TRUE(rok);
  scene.pHomeTeam = std::make_unique<CTeam>();
  scene.pAwayTeam = std::make_unique<CTeam>();
  scene.pHomeTeam->anOnIce[0] = 2;  // roster 2 strikes, 3 defends
  scene.pHomeTeam->anOnIce[1] = 3;
  // 123456.7 / 100 is cut down to 1234, and 300.9 becomes 300, of which the low eight bits are 44.
  scene.pHomeTeam->aStats[0].Set(44, 123456.7f);
  scene.pHomeTeam->aStats[0].Set(40, 300.9f);
  // A player on the ice is looked up by its object: 0 is the home striker and 3 the away defender.
  // The home defender is left out on purpose, to show that a missing model sends zeros.
  auto* striker = new CDromer(0, nullptr);
  scene.RegisterModel(0, striker);
  striker->rStats.Set(44, 5000000.0f);
  striker->rStats.Set(40, 7.0f);
  auto* awayDefender = new CDromer(3, nullptr);
  scene.RegisterModel(3, awayDefender);
  awayDefender->rStats.Set(44, 250.0f);
  awayDefender->rStats.Set(40, 2.0f);
  scene.pAwayTeam->aStats[1].Set(44, 999999.0f);  // roster 1 is on the ice: its stored copy is not sent

  CAttachRecord carrier;
  // The holder need not be the player the message is about: roster 0 is off the ice, yet its
  // message carries the holder bit when object 2 has the Rok.
  struct Case {
    int entry;
    int holder;  // the carrier's object id, -1 for none
    std::uint32_t value;
  } cases[] = {
      {0, -1, 44u << 16 | 1234u},                              // home roster 0, off the ice
      {0, 2, 0x80000000u | 44u << 16 | 1234u},                  // held by a field dromer
      {0, 4, 44u << 16 | 1234u},                                // a goalie is no field dromer
      {2, 102, 2u << 28 | 7u << 16 | 50000u},                   // the home striker's live counters
      {3, -1, 3u << 28},                                        // the home defender has no model here
      {5, 3, 0x80000000u | 1u << 30 | 1u << 28 | 2u << 16 | 2u},  // away roster 1, defending on the ice
      {6, -1, 1u << 30 | 2u << 28},                             // away roster 2, stored zeros
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry << " " << c.holder);
    carrier.nOwnerId = static_cast<std::int16_t>(c.holder);
    rok->pMotion->pAttach = c.holder < 0 ? nullptr : &carrier;
    EXPECT_EQ(static_cast<std::uint32_t>(rok->StatsValue(c.entry)), c.value);
  }
  // The carrier record is a local variable and the Rok outlives it in the scene.
  rok->pMotion->pAttach = nullptr;
}

// Converting a float that does not fit into an integer is undefined in C++, so the limits are
// applied first. 6553599 / 100 is cut to 65535, and larger values stay there. Negative values and
// NaN give 0.
TEST_F(world_Objects, TheDurationIsLimitedToSixteenBitsBeforeItIsPacked) {
  CRok* rok = NewRok(1);
  ASSERT_TRUE(rok);
  scene.pHomeTeam = std::make_unique<CTeam>();
  // Roster 0 is kept off the ice, so the message reads the team's stored counters, which the test
  // can set directly.
  scene.pHomeTeam->anOnIce[0] = 2;
  scene.pHomeTeam->anOnIce[1] = 3;
  // A known value in the neighbouring field shows at once if a large duration runs over into it.
  scene.pHomeTeam->aStats[0].Set(40, 9.0f);
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float duration;
    std::uint32_t packed;
  } cases[] = {
      {0.0f, 0},          {99.9f, 0},           {100.0f, 1},           {6553599.0f, 65535},
      {6553600.0f, 65535}, {1.0e12f, 65535},    {inf, 65535},          {-250.0f, 0},
      {-inf, 0},          {std::nanf(""), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    scene.pHomeTeam->aStats[0].Set(44, c.duration);
    const auto value = static_cast<std::uint32_t>(rok->StatsValue(0));
    EXPECT_EQ(value & 0xFFFFu, c.packed);
    EXPECT_EQ(value >> 16 & 0xFFu, 9u) << "the attempts field is untouched";
  }
}

// The two messages take turns and share one timer. The statistics message moves on to the next
// player each time it is sent, going through all eight of both teams.
TEST_F(world_Objects, TheRokAlternatesClockAndStatisticsAndRotatesTheRosterEveryEightSeconds) {
  CRok* rok = NewRok(1);
  ASSERT_TRUE(rok);
  rok->abKindSlot[CRok::kClockMessage] = rok->abKindSlot[CRok::kStatsMessage] = 1;  // its plan answers both
  scene.Timing.nRunning = 1;
  struct Sent {
    std::uint32_t time;
    int kind;
    std::int32_t value;
  };
  std::vector<Sent> sent;
  // The clock moves in steps of 100 ms. At 500 ms the wait is not yet exceeded, so a message goes
  // out at 0, 600, 1200 and so on: 34 in 20 seconds, which is enough for two full rounds of the
  // roster.
  for (std::uint32_t t = 0; t <= 20000; t += 100) {
    scene.Timing.uNow = 100000 + t;
    rok->NetSync();
    for (const auto& [kind, value] : TakeMessages()) sent.push_back({t, kind, value});
  }
  ASSERT_GE(sent.size(), 20u);
  EXPECT_EQ(sent[0].time, 0u);
  EXPECT_EQ(sent[0].kind, CRok::kClockMessage);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      EXPECT_EQ(sent[i].time - sent[i - 1].time, 600u) << "more than 500 ms apart, one a step";
    }
    EXPECT_EQ(sent[i].kind, i % 2 == 0 ? CRok::kClockMessage : CRok::kStatsMessage);
    if (i % 2 == 1) {
      // The side bit and the roster index together form a number from 0 to 7, away players
      // starting at 4. The mask drops the holder bit above them.
      const auto entry = static_cast<std::uint32_t>(sent[i].value) >> 28 & 7u;  // side and roster index
      EXPECT_EQ(entry, (i / 2) % 8) << "home 0-3, then away 0-3, then round again";
    }
  }
  // A Rok another machine runs sends nothing.
  rok->nControlMode = CModel::kRemote;
  // The jump of 5 seconds is far longer than the wait, so the silence that follows is due to the
  // control mode and not to the timer.
  scene.Timing.uNow += 5000;
  rok->NetSync();
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(world_Objects, AGoalStandsItsComponentsAtTheirOffsetsOnceAndIsNeverDrawn) {
  WriteComponents("goal", {Blob(1.0f), Blob(1.0f)}, {{0, 0, 0}, {0, 0, 4}});
  CGoal* goal = Create<CGoal>(kwNGoal, 7, "goal");
  ASSERT_TRUE(goal && goal->nComponents == 2);
  EXPECT_TRUE(goal->nFlags & CModel::kHidden);
  EXPECT_TRUE(goal->nFlags & CModel::kTransformsBuilt) << "built at construction";
  ExpectNear(Translation(goal->pComponents[1].tLocal), {0, 0, 4});
  ExpectNear(Translation(goal->pComponents[1].tWorld), {0, 0, 4});
}

TEST_F(world_Objects, ARampTellsTheFaceUnderAPointByItsFourLines) {
  WriteComponents("ramp", {Box(-3, 0, -1, 3, 1, 1)});
  CRamp* ramp = Create<CRamp>(kwRamp, 12, "ramp");
  ASSERT_TRUE(ramp);
  ramp->UpdateTransforms();
  struct Case {
    float u, w;
    int face;
  } cases[] = {
      {0.99f, 0.0f, 0},  // the ridge's +x end lies on lines 0 and 1
      {-0.99f, 0.0f, 3}, // its -x end is on lines 2 and 3, which take only what lies beyond
      {2.5f, 0.0f, 0},   {-2.5f, 0.0f, 1}, {2.9f, 0.9f, 0}, {2.9f, -0.9f, 0}, {-2.9f, 0.9f, 1},
      {0.0f, 0.5f, 3},   {0.0f, -0.5f, 2}, {2.0f, 0.9f, 3}, {-2.0f, -0.9f, 2}, {0.0f, -0.0f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << " " << c.w);
    EXPECT_EQ(ramp->SurfaceAt({c.u, 7.0f, c.w}), &ramp->aFace[c.face]);  // the height does not count
  }
  // The lines run from the ridge ends at u = 0.99 and -0.99 to the four base corners. From 0.99 to
  // 3 is 2.01 over a depth of 1, hence the slopes.
  const CRamp::DivideLine lines[4] = {{-2.01f, 0.99f}, {2.01f, 0.99f}, {2.01f, -0.99f}, {-2.01f, -0.99f}};
  for (int n = 0; n < 4; ++n) {
    EXPECT_NEAR(ramp->aDivide[n].fSlope, lines[n].fSlope, 1e-5f) << n;
    EXPECT_NEAR(ramp->aDivide[n].fOffset, lines[n].fOffset, 1e-5f) << n;
  }
}

TEST_F(world_Objects, ARampsFacesAreBuiltInTheWorldOnceAndKept) {
  WriteComponents("ramp", {Box(-3, 0, -1, 3, 1, 1)});
  CRamp* ramp = Create<CRamp>(kwRamp, 12, "ramp");
  ASSERT_TRUE(ramp);
  // The faces are not built at construction but by the first question for a surface, so the ramp
  // has to be placed before that.
  EXPECT_EQ(ramp->bBuilt, 0);
  // A quarter turn: model x along world y, model y along world -x; placed at (10, 20, 0).
  const float turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) ramp->tOrient.At(r, c) = turn[3 * r + c];
  // The matrix was filled in by hand, so the mark that says it is the identity has to be taken off
  // as well.
  ramp->tOrient.bIdentity = 0;
  ramp->pMotion->vPosition = {10.0f, 20.0f, 0.0f};
  ramp->pMotion->fFriction = 0.25f;
  ramp->pMotion->fElasticity = 0.75f;
  ramp->UpdateTransforms();
  // Writes out the same turn and placement independently of the matrix code, so the expected
  // corners do not rest on the functions under test.
  auto world = [](float x, float y, float z) { return Vec3{10.0f - y, 20.0f + x, z}; };

  // The model point (2.5, 0, 0) is on the +x end, (0, 0, -0.5) on the -z side.
  EXPECT_EQ(ramp->SurfaceAt(world(2.5f, 0.0f, 0.0f)), &ramp->aFace[0]);
  EXPECT_EQ(ramp->bBuilt, 1);
  EXPECT_EQ(ramp->SurfaceAt(world(0.0f, 0.0f, -0.5f)), &ramp->aFace[2]);
  EXPECT_EQ(ramp->SurfaceAt(world(-2.5f, 0.0f, 0.0f)), &ramp->aFace[1]);

  const Vec3 Q1 = world(0.99f, 1, 0), Q2 = world(-0.99f, 1, 0);
  const Vec3 P1 = world(3, 0, -1), P2 = world(-3, 0, -1), P3 = world(-3, 0, 1), P4 = world(3, 0, 1);
  // The corners of each face in the order of aFace. The first one is an end of the ridge and is
  // also the point the plane is anchored at.
  const Vec3 corners[4][3] = {{Q1, P4, P1}, {Q2, P2, P3}, {Q1, P1, P2}, {Q2, P3, P4}};
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    const CPlaneSurface& face = ramp->aFace[f];
    EXPECT_NEAR(Vec3Length(face.vNormal), 1.0f, 1e-5f);
    for (const Vec3& p : corners[f]) EXPECT_NEAR(Vec3Dot(face.vNormal, p - face.vPoint), 0.0f, 1e-4f);
    ExpectNear(face.vPoint, corners[f][0]);
    // The surface values are taken from the ramp's motion record when the faces are built, so they
    // have to be set before the first SurfaceAt.
    EXPECT_EQ(face.fFriction, 0.25f);
    EXPECT_EQ(face.fElasticity, 0.75f);
  }
  // Moved afterwards: the faces stay where they were built.
  const Vec3 before = ramp->aFace[0].vPoint;
  ramp->pMotion->vPosition = {-40.0f, 0.0f, 5.0f};
  ramp->UpdateTransforms();
  // The question is asked again because that is where a rebuild would happen; its answer does not
  // matter here.
  ramp->SurfaceAt({-40.0f, 0.0f, 5.0f});
  ExpectNear(ramp->aFace[0].vPoint, before);
}

// With a box that starts or ends at z = 0, a base corner has the same w as the ridge end. The
// slope of that line would divide by a depth of zero, and a NaN in it would make its comparisons
// false and send points to the wrong face.
TEST_F(world_Objects, ARampWithoutDepthOnOneSideDividesWithoutNaN) {
  struct Case {
    const char* name;
    float z0, z1;
    float u, w;
    int face;
  } cases[] = {
      {"front", 0.0f, 1.0f, 2.5f, 0.5f, 0},  {"front", 0.0f, 1.0f, -2.5f, 0.5f, 1},
      {"front", 0.0f, 1.0f, 0.0f, 0.5f, 3},  {"front", 0.0f, 1.0f, 0.0f, -0.5f, 2},
      {"back", -1.0f, 0.0f, 2.5f, -0.5f, 0}, {"back", -1.0f, 0.0f, -2.5f, -0.5f, 1},
      {"back", -1.0f, 0.0f, 0.0f, -0.5f, 2}, {"back", -1.0f, 0.0f, 0.5f, 0.5f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.u << " " << c.w);
    WriteComponents(c.name, {Box(-3, 0, c.z0, 3, 1, c.z1)});
    CRamp* ramp = Create<CRamp>(kwRamp, 12, c.name);
    ASSERT_TRUE(ramp);
    ramp->UpdateTransforms();
    EXPECT_EQ(ramp->SurfaceAt({c.u, 0.0f, c.w}), &ramp->aFace[c.face]);
    for (const CRamp::DivideLine& line : ramp->aDivide) {
      EXPECT_TRUE(std::isfinite(line.fSlope));
      EXPECT_TRUE(std::isfinite(line.fOffset));
    }
    for (const CPlaneSurface& face : ramp->aFace) EXPECT_TRUE(Vec3IsFinite(face.vNormal));
  }
}

TEST_F(world_Objects, RandomInRangeStaysWithinItsEnds) {
  crt::srand(7);
  struct Case {
    int a, b;
  } cases[] = {{0, 4}, {0, 19}, {2, 6}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a * 100 + c.b);
    std::set<int> seen;
    // With 20 values at most, 20000 draws give each about a thousand chances, and the fixed seed
    // makes the result repeatable. Both ends belong to the range, so 2 to 6 must yield five
    // values.
    for (int i = 0; i < 20000; ++i) {
      const int n = RandomInRange(c.a, c.b);
      ASSERT_GE(n, c.a);
      ASSERT_LE(n, c.b);
      seen.insert(n);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a + 1) << "every value comes up";
  }
}

TEST_F(world_Objects, AParticleLivesByItsYSpeed) {
  crt::srand(3);
  for (int i = 0; i < 500; ++i) {
    SCOPED_TRACE(i);
    CExplosionParticle fountain, burst;
    // The first number limits the sideways speed in both directions and the second the y speed. A
    // fountain takes only upward y speeds, while a burst also goes down and therefore takes its
    // life from the absolute value.
    fountain.Seed(40.0f, 80.0f);
    ASSERT_GE(fountain.vPartVelocity.y, 0.0f);
    ASSERT_LE(fountain.vPartVelocity.y, 80.0f);
    ASSERT_LE(std::fabs(fountain.vPartVelocity.x), 40.0f);
    EXPECT_EQ(fountain.fLife, fountain.vPartVelocity.y * 0.0625f);  // y speed 80 lives 5 s
    EXPECT_EQ(fountain.fLifeStart, fountain.fLife);
    EXPECT_EQ(fountain.fPhaseRate, std::floor(fountain.fPhaseRate));
    EXPECT_LE(fountain.fPhaseRate, 100.0f);
    // Five shapes of twenty phases each make up the 100 rest triangles; shape 1 at phase 2 is
    // triangle 1 x 20 + 2 = 22.
    EXPECT_GE(fountain.nShape, 0);
    EXPECT_LE(fountain.nShape, 4);
    EXPECT_EQ(fountain.fPhase, std::floor(fountain.fPhase));
    EXPECT_LE(fountain.fPhase, 19.0f);
    burst.SeedSmall(40.0f, 80.0f);
    ASSERT_LE(std::fabs(burst.vPartVelocity.y), 80.0f);
    EXPECT_EQ(burst.fLife, std::fabs(burst.vPartVelocity.y) * 0.03125f);  // y speed -40 lives 1.25 s
  }
}

TEST_F(world_Objects, ThePhaseWrapsRoundTwentySteps) {
  // 18 + 5 = 23 wraps to 3, and exactly 20 wraps to 0. The step of 1e9 guards against wrapping by
  // repeated subtraction: floats of that size are 64 apart, so taking away 20 would change nothing
  // and the loop would not end.
  struct Case {
    float phase, step, after;
  } cases[] = {{18, 5, 3}, {0, 5, 5}, {19.5f, 0.5f, 0}, {15, 25, 0}, {3, 0, 3}, {0, 1.0e9f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    CExplosionParticle p;
    p.fPhase = c.phase;
    p.AdvancePhase(c.step);
    EXPECT_NEAR(p.fPhase, c.after, 1e-4f);
  }
  CExplosionParticle p;
  p.fPhase = 18;
  p.fPhaseRate = 100;
  p.fLife = 1;
  // The phase advances by its rate times the frame time, 100 x 0.05 = 5.
  p.Step({0, 0, 0}, 0.05f);  // a frame at 20 frames a second
  EXPECT_NEAR(p.fPhase, 3.0f, 1e-4f);
  p.AdvancePhase(std::nanf(""));
  EXPECT_EQ(p.fPhase, 0.0f) << "no number is no phase, and never a loop without end";
}

TEST_F(world_Objects, AFountainIsLimitedToOneHundredFifty) {
  WriteComponents("cloud", {Cloud(100)});
  CExplosion* wide = Create<CExplosion>(kwExplosion, 61, "cloud");
  CExplosion* limit = Create<CExplosion>(kwExplosion, 62, "cloud");
  ASSERT_TRUE(wide && limit);
  for (bool burst : {false, true}) {
    SCOPED_TRACE(burst);
    // Both explosions draw from the same seed, so their random numbers agree. If 500 is cut to 150
    // before seeding, the particles must come out exactly equal.
    crt::srand(11);
    burst ? wide->StartBurst(500, 500) : wide->StartFountain(500, 500);
    crt::srand(11);
    burst ? limit->StartBurst(150, 150) : limit->StartFountain(150, 150);
    ASSERT_EQ(wide->nParticles, 100);
    for (int i = 0; i < 100; ++i) {
      ExpectNear(wide->aParticle[i].vPartVelocity, limit->aParticle[i].vPartVelocity, 0.0f);
      EXPECT_EQ(wide->aParticle[i].fLife, limit->aParticle[i].fLife);
    }
    EXPECT_FALSE(wide->nFlags & CModel::kHidden);
    EXPECT_EQ(wide->bAlive, 1);
  }
}

TEST_F(world_Objects, AParticleShrinksWithItsLifeAndKeepsItsLastTriangle) {
  WriteComponents("cloud", {Cloud(100)});
  CExplosion* blast = Create<CExplosion>(kwExplosion, 61, "cloud");
  ASSERT_TRUE(blast);
  blast->StartFountain(0, 80);
  // One particle with chosen values replaces the random ones, so the path, the size and the moment
  // of death can be worked out by hand.
  blast->nParticles = 1;
  CExplosionParticle& p = blast->aParticle[0];
  p.vPartVelocity = {0, 80, 0};  // a fountain particle of y speed 80: 5 s
  p.fLife = p.fLifeStart = 5.0f;
  p.fPhaseRate = 0;
  p.nShape = 1;
  p.fPhase = 2;  // rest triangle 22: (22, 0, 0), (23, 0, 0), (22, 2, 0)
  const CModelComponent& drawn = *blast->Geometry();
  // Reads a corner through the indices of the first polygon, the one that draws particle 0.
  auto vertex = [&](int j) { return drawn.aVertices[static_cast<std::size_t>(drawn.aPolygons[0].aIndex[j])]; };

  blast->StepParticles(0.05f);
  // The explosion stands unturned: gravity pulls along its -z.
  ExpectNear(p.vPartVelocity, {0, 80, -1.6f});
  ExpectNear(p.vPartPosition, {0, 4, -0.08f});
  for (int k = 1; k < 50; ++k) blast->StepParticles(0.05f);
  EXPECT_NEAR(p.fLife, 2.5f, 1e-4f);
  EXPECT_NEAR(vertex(1).x - vertex(0).x, 0.5f, 1e-4f) << "half size at half its life";
  EXPECT_NEAR(vertex(2).y - vertex(0).y, 1.0f, 1e-4f);
  // The triangle shrinks towards the model's origin and not its own centre: 22 x 0.5 = 11, and
  // then the particle's position is added.
  ExpectNear(vertex(0), Vec3{11, 0, 0} + p.vPartPosition, 1e-3f);
  EXPECT_EQ(blast->bAlive, 1);

  // Sixty more steps make 5.5 seconds in all, past the life of 5. The life must stop at 0 and not
  // go negative, since it also sets the size.
  for (int k = 0; k < 60; ++k) blast->StepParticles(0.05f);
  EXPECT_EQ(p.fLife, 0.0f);
  EXPECT_EQ(blast->bAlive, 0);
  const Vec3 last = vertex(0), position = p.vPartPosition;
  blast->StepParticles(0.05f);
  ExpectNear(vertex(0), last, 0.0f);
  ExpectNear(p.vPartPosition, position, 0.0f);  // a dead particle is not stepped

  blast->Stop();
  EXPECT_EQ(blast->bAlive, 0);
  EXPECT_TRUE(blast->nFlags & CModel::kHidden);
}

TEST_F(world_Objects, PlaceAtAimsTheModelsThirdAxisAlongTheDirection) {
  WriteComponents("cloud", {Cloud(100)});
  CExplosion* blast = Create<CExplosion>(kwExplosion, 61, "cloud");
  ASSERT_TRUE(blast);
  const float r2 = 1.0f / std::sqrt(2.0f), r3 = 1.0f / std::sqrt(3.0f), r6 = 1.0f / std::sqrt(6.0f);
  // The third column is the direction at unit length, the second is (1, 0, 0) x third and the
  // first is second x third, both normalised. For (0, 0, 5) this gives (0, -1, 0) and (-1, 0, 0).
  // The three directions without a z part leave the model unturned.
  struct Case {
    Vec3 direction;
    Vec3 column[3];
  } cases[] = {
      {{1, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},  // the second column would lie flat: unturned
      {{0, 1, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {{0, 0, 5}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
      {{0, 0, 0}, {{-2 * r6, r6, r6}, {0, -r2, r2}, {r3, r3, r3}}},  // no direction: along (1, 1, 1)
      {{-1, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
    // Cleared so that the check at the end shows PlaceAt setting it, and not a value left by the
    // case before.
    blast->bAlive = 0;
    blast->PlaceAt({5, 6, 7}, c.direction);
    for (int col = 0; col < 3; ++col)
      ExpectNear({blast->tOrient.At(0, col), blast->tOrient.At(1, col), blast->tOrient.At(2, col)}, c.column[col]);
    ExpectNear(Translation(blast->tWorld), {5, 6, 7});
    ExpectNear(blast->pMotion->vPrevPosition, {5, 6, 7});
    EXPECT_EQ(blast->bAlive, 1);
  }
}

TEST_F(world_Objects, AnExplosionChangesItsOwnTrianglesNeverTheDatabasesShared) {
  WriteComponents("cloud", {Cloud(100)});
  CExplosion* a = Create<CExplosion>(kwExplosion, 61, "cloud");
  CExplosion* b = Create<CExplosion>(kwExplosion, 62, "cloud");
  ASSERT_TRUE(a && b);
  const CModelComponent* shared = a->pModelEntry->Component(0, 0);
  ASSERT_EQ(shared, b->pModelEntry->Component(0, 0)) << "one model file, one database entry";
  // A copy taken before the explosion starts. Comparing with the shared component itself would
  // prove nothing if both had changed.
  const std::vector<Vec3> loaded = shared->aVertices;
  a->StartFountain(30, 80);
  for (int k = 0; k < 10; ++k) a->StepParticles(0.05f);
  // The comparison is byte by byte, so even the smallest change to the shared vertices would be
  // noticed.
  EXPECT_EQ(std::memcmp(shared->aVertices.data(), loaded.data(), loaded.size() * sizeof(Vec3)), 0);
  EXPECT_NE(std::memcmp(a->Geometry()->aVertices.data(), loaded.data(), loaded.size() * sizeof(Vec3)), 0);
  EXPECT_EQ(std::memcmp(b->Geometry()->aVertices.data(), loaded.data(), loaded.size() * sizeof(Vec3)), 0)
      << "the other explosion of the same file keeps its triangles";
  // What is drawn is the explosion's copy.
  EXPECT_EQ(a->pComponents[0].pOwnGeometry, a->Geometry());
  EXPECT_EQ(a->pComponents[0].pComponent, a->Geometry());
}

// The number of particles is the number of triangles, but at most 100. Each particle draws into a
// triangle of its own, so a model of 7 can show 7.
TEST_F(world_Objects, AnExplosionOfFewerTrianglesHasOnlyThatManyParticles) {
  struct Case {
    const char* name;
    int triangles, particles;
  } cases[] = {{"few", 7, 7}, {"more", 130, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteComponents(c.name, {Cloud(c.triangles)});
    CExplosion* blast = Create<CExplosion>(kwExplosion, 61, c.name);
    ASSERT_TRUE(blast);
    EXPECT_EQ(blast->UsableParticles(), c.particles);
    blast->StartBurst(20, 60);
    EXPECT_EQ(blast->nParticles, c.particles);
    // The shapes and phases can name rest triangles up to 99, far beyond the 7 of the small model.
    // The steps must neither read outside the vertices nor leave values that are not finite.
    for (int k = 0; k < 40; ++k) blast->StepParticles(0.05f);  // every shape, also ones the model lacks
    const auto& vertices = blast->Geometry()->aVertices;
    ASSERT_EQ(static_cast<int>(vertices.size()), 3 * c.triangles);
    for (const Vec3& v : vertices) EXPECT_TRUE(Vec3IsFinite(v));
  }
  // No component at all: nothing to set off, and nothing alive after a step.
  CExplosion* empty = Create<CExplosion>(kwExplosion, 63, "null");
  ASSERT_TRUE(empty);
  empty->StartFountain(10, 10);
  EXPECT_EQ(empty->nParticles, 0);
  empty->StepParticles(0.05f);
  EXPECT_EQ(empty->bAlive, 0);
}

// Everything the new period must put back is first moved away from its starting state: the
// multiplier, the carriers and the current behaviours.
TEST_F(world_Objects, TheStartOfAPeriodPutsTheRokTheRedRandomizerTheMineAndTheSwarfBack) {
  scene.InitPlanSystem();
  const std::vector<std::uint32_t> words =
      Compile("DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"a\"\nDECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"b\"\nEND_PLAN\n");
  ASSERT_FALSE(words.empty());
  CRok* rok = NewRok(9);
  ASSERT_TRUE(rok);
  rok->nMultiplier = -4;
  rok->UpdateAppearance();
  CAttachRecord carrier;
  carrier.nOwnerId = 1;
  rok->pMotion->pAttach = &carrier;
  CModel* randomizer = Create<CModel>(kwRedRandomizer, 80, "null");
  CModel* second = Create<CModel>(kwRedRandomizer, 81, "null");
  CMine* mine = Create<CMine>(kwMine, 54, "null");
  CMine* swarf = Create<CMine>(kwSwarf, 55, "null");
  ASSERT_TRUE(randomizer && second && mine && swarf);
  // Each object gets its own plan from the same words, so putting one back cannot move another.
  for (CModel* m : std::initializer_list<CModel*>{randomizer, second, mine, swarf}) GiveTwoBehaviours(m, words);
  mine->pMotion->pAttach = swarf->pMotion->pAttach = &carrier;

  scene.PrepareNextPeriod();
  EXPECT_EQ(rok->nMultiplier, 0);
  EXPECT_EQ(Shown(rok), std::vector<int>{0});
  EXPECT_EQ(rok->pMotion->pAttach, nullptr);
  EXPECT_EQ(randomizer->GetCurrentPlan()->nCurrentBehavior, 0);
  // The second randomizer is there to fix this rule: it keeps its place in the plan, so a search
  // that went on past the first match would fail here.
  EXPECT_EQ(second->GetCurrentPlan()->nCurrentBehavior, 1) << "only the first red randomizer";
  for (CMine* m : {mine, swarf}) {
    EXPECT_EQ(m->GetCurrentPlan()->nCurrentBehavior, 0);
    EXPECT_EQ(m->pMotion->pAttach, nullptr);
  }
}
