// Tests of the plans' relative names: the argument resolvers for every owner, the late-bound value
// resolvers over a scene whose Rok and camera change, the collision-object owners, the arena reference
// points, and the refusal of a late-bound word that nothing evaluates.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai/ArenaRefPoints.h"
#include "ai/Plan.h"
#include "ai/PlanTables.h"
#include "ai/Resolvers.h"
#include "ai/instance_support.h"
#include "ai/plan_support.h"
#include "world/BoundBubble.h"
#include "world/Camera.h"
#include "world/Collision.h"
#include "world/Config.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/Rok.h"
#include "world/Surface.h"

using namespace insttest;
using plantest::Join;
using plantest::kEnd;
using plantest::TextWords;

namespace {

// Opens each instruction in the hand-built plan texts below; the opcode, the argument count and
// the arguments follow it.
constexpr std::uint32_t N = planword::kNode;
constexpr int kLate = -1;  // the resolver keeps its word

// A dromer whose plan paired it with a team-mate.
class PairedModel : public AnimModel {
 public:
  // The partner is handed in, so a test can pair dromers without loading a plan that does it.
  PairedModel(int id, int partner) : AnimModel(id), nPartner(partner) {}
  std::int32_t GetPartnerId() const override { return nPartner; }
  int nPartner;
};

// The two resolver tables are globals shared by the whole test program, and one test here clears
// an entry, so the fixture saves both tables before a test and puts them back after it.
class ai_Resolvers : public PlanRig {
 protected:
  void SetUp() override {
    PlanRig::SetUp();
    // The copies are taken before InitPlanResolvers writes the tables, so that TearDown brings
    // back what was there before the test.
    std::copy(std::begin(ArgResolverTable), std::end(ArgResolverTable), savedArgs_);
    std::copy(std::begin(ValueResolverTable), std::end(ValueResolverTable), savedValues_);
    InitPlanResolvers();
    // A bad plan word is reported once per plan and id. Forgetting earlier reports lets the tests
    // that count message boxes start from zero.
    ForgetBadPlanWords();
    platform::ClearMessageBoxes();
  }
  void TearDown() override {
    // The table holds plain pointers to bubbles that belong to the tests, so the slots are emptied
    // before the rig tears the scene down.
    for (CColObj*& c : scene.apCollisionObjects) c = nullptr;
    std::copy(std::begin(savedArgs_), std::end(savedArgs_), ArgResolverTable);
    std::copy(std::begin(savedValues_), std::end(savedValues_), ValueResolverTable);
    ForgetBadPlanWords();
    PlanRig::TearDown();
  }
  // Calls a resolver the way a plan does, with the whole word and not just its number: a
  // late-bound resolver answers by returning that word unchanged.
  static std::uint32_t Arg(int n, CPlanInstance* plan) {
    return ArgResolverTable[n](plan, planword::kResolver + static_cast<std::uint32_t>(n));
  }
  // A missing entry gives 1000 because -1 is a real answer here, meaning that nothing is named.
  static int Value(int n, CModel* owner) {
    ValueResolver resolve = ValueResolverTable[n];
    return resolve ? resolve(owner, nullptr) : 1000;  // 1000: no entry
  }

 private:
  ArgResolver savedArgs_[kArgResolverCount] = {};
  ValueResolver savedValues_[kValueResolverCount] = {};
};

// Each row gives the answers for owners 0 to 5. Resolver 1, for example, pairs 0 with 2 and 1 with
// 3, and gives the goalies 4 and 5 the partners 0 and 1. Rows with a range of numbers share one
// set of answers.
TEST_F(ai_Resolvers, EveryArgumentResolverNamesItsObjectForEachDromer) {
  struct Row {
    int first, last;  // resolver numbers
    int expected[6];  // for owners 0-5; kLate: the word stays
  } const rows[] = {
      {0, 0, {0, 1, 2, 3, 4, 5}},        {1, 1, {2, 3, 0, 1, 0, 1}},        {2, 2, {1, 0, 1, 0, 1, 0}},
      {3, 3, {3, 2, 3, 2, 3, 2}},        {4, 4, {7, 8, 7, 8, 7, 8}},        {5, 5, {21, 25, 21, 25, 21, 25}},
      {6, 6, {18, 22, 18, 22, 18, 22}},  {7, 7, {8, 7, 8, 7, 8, 7}},        {8, 8, {25, 21, 25, 21, 25, 21}},
      {9, 9, {22, 18, 22, 18, 22, 18}},  {10, 10, {0, 3, 6, 9, 12, 15}},    {11, 11, {3, 0, 3, 0, 3, 0}},
      {12, 12, {9, 6, 9, 6, 9, 6}},      {13, 13, {2, 3, 2, 3, 2, 3}},      {14, 14, {8, 9, 8, 9, 8, 9}},
      {20, 20, {4, 5, 4, 5, 4, 5}},      {23, 23, {41, 42, 43, 44, 45, 46}}, {32, 32, {2, 5, 8, 11, 14, 17}},
      {33, 33, {5, 2, 5, 2, 5, 2}},      {34, 34, {11, 8, 11, 8, 11, 8}},   {35, 35, {4, 5, 4, 5, 4, 5}},
      {36, 36, {0, 1, 0, 1, 0, 1}},      {41, 47, {22, 23, 24, 25, 26, 27}}, {48, 49, {23, 24, 25, 26, 27, 28}},
      {50, 50, {17, 18, 19, 20, 21, 22}}, {51, 51, {6, 9, 0, 3, 0, 3}},     {52, 55, {22, 23, 24, 25, 26, 27}},
      {56, 56, {15, 16, 17, 18, 19, 20}},
      {15, 19, {kLate, kLate, kLate, kLate, kLate, kLate}}, {21, 22, {kLate, kLate, kLate, kLate, kLate, kLate}},
      {24, 31, {kLate, kLate, kLate, kLate, kLate, kLate}}, {37, 40, {kLate, kLate, kLate, kLate, kLate, kLate}},
  };
  // A set, because each resolver is visited once per owner. Its size equals the table's only when
  // the rows together name every resolver.
  std::set<int> covered;
  for (int owner = 0; owner < 6; ++owner) {
    AnimModel* model = NewModel(owner);
    CPlanInstance plan;
    plan.pOwner = model;
    for (const Row& row : rows)
      for (int n = row.first; n <= row.last; ++n) {
        SCOPED_TRACE(testing::Message() << "resolver " << n << ", owner " << owner);
        covered.insert(n);
        const std::uint32_t word = planword::kResolver + static_cast<std::uint32_t>(n);
        // Stops the test before Arg would call through a null pointer.
        ASSERT_NE(ArgResolverTable[n], nullptr);
        EXPECT_EQ(Arg(n, &plan), row.expected[owner] == kLate ? word : static_cast<std::uint32_t>(row.expected[owner]));
      }
  }
  EXPECT_EQ(covered.size(), static_cast<std::size_t>(kArgResolverCount));  // the hand table misses none
  // Without an owner nothing is relative to anything: no object, and the late-bound words stay.
  CPlanInstance orphan;
  // Resolver 1 is answered at once and so has to say that there is no object; resolver 18 is
  // late-bound and returns its word even with no owner.
  EXPECT_EQ(Arg(1, &orphan), static_cast<std::uint32_t>(CModel::kNoObject));
  EXPECT_EQ(Arg(18, &orphan), planword::kResolver + 18);
}

// Adds what the value resolvers read at the moment of use: six paired dromers, the Rok as object
// 6, the main camera, and a bubble with an attach record for each possible holder.
class ai_ValueResolvers : public ai_Resolvers {
 protected:
  void SetUp() override {
    ai_Resolvers::SetUp();
    for (int id = 0; id < 6; ++id) {
      // Pairs 0 with 2 and 1 with 3. Goalie 4 names 0 and goalie 5 names 1, but neither is named
      // back.
      auto* dromer = new PairedModel(id, id < 4 ? (id + 2) % 4 : id % 4);
      scene.RegisterModel(id, dromer);
      dromers[id] = dromer;
    }
    rok = new CRok(6, nullptr);
    scene.RegisterModel(6, rok);
    camera = new Camera(Sceneman::kMainCamera, nullptr);
    scene.RegisterModel(Sceneman::kMainCamera, camera);
    // Each dromer's scoop, where the Rok rides when it carries it; the goal holds one too.
    for (int holder = 0; holder < 7; ++holder) {
      // The bubbles are held by pointer, so their addresses in the collision-object table stay
      // good while the vector grows.
      auto& b = scoops.emplace_back(std::make_unique<CBoundBubble>());
      b->pAttach = std::make_unique<CAttachRecord>();
      // Entry 6 stands for the goal: its record names object 7 and it sits in slot 19, while
      // dromer entries use their own id and the slot given for it.
      b->pAttach->nOwnerId = static_cast<std::int16_t>(holder < 6 ? holder : 7);
      scene.apCollisionObjects[holder < 6 ? ColObjSlotForKind(holder) : 19] = b.get();
    }
  }
  void TearDown() override {
    // The Rok's motion only borrows an attach record owned by scoops, so the link is cut first.
    // The pointer is null when a test has already discarded the Rok.
    if (rok) rok->pMotion->pAttach = nullptr;
    ai_Resolvers::TearDown();
  }
  // Holder: -1 the Rok lies free, 6 and 7: the goal's bubble.
  void Hold(int holder) {
    // The attach record and the holder number are changed together because the resolvers are
    // tested against both. A free Rok has no record and holder 102; entry 6 sets holder 7, the
    // goal.
    rok->pMotion->pAttach = holder < 0 ? nullptr : scoops[static_cast<std::size_t>(holder)]->pAttach.get();
    rok->nHolder = holder < 0 ? 102 : holder < 6 ? holder : 7;
  }

  PairedModel* dromers[6] = {};
  CRok* rok = nullptr;
  Camera* camera = nullptr;
  std::vector<std::unique_ptr<CBoundBubble>> scoops;
};

// The same resolvers are asked again after the scene changes, which shows that they read it at
// each use. Resolver 24 depends on the asker too: with holder 2 it gives owner 1 slot 0, but with
// holder 1 it gives owner 3, of the same side, -1.
TEST_F(ai_ValueResolvers, TheLocalDromerTheRoksHolderAndTheCameraAreReadWhenUsed) {
  struct Case {
    const char* what;
    int local, owner, holder, watched, tracked;
    std::vector<std::pair<int, int>> values;  // (resolver, value)
  } const cases[] = {
      {"local 0, the Rok free", 0, 0, -1, -1, -1,
       {{15, 0}, {16, 2}, {17, 2}, {18, -1}, {19, -1}, {21, 102}, {22, 102}, {24, -1}, {25, 1}, {26, 3}, {27, 0},
        {28, 3}, {29, 9}, {30, 0}, {31, 5}, {37, 0}, {38, -1}, {39, 41}}},
      {"local 3, held by the home defender, asked by the away striker", 3, 1, 2, 4, 1,
       {{15, 3}, {16, 1}, {17, 1}, {18, 2}, {19, 7}, {21, 2}, {22, 2}, {24, 0}, {25, 0}, {26, 2}, {27, 9},
        {28, 0}, {29, 6}, {30, 4}, {31, 4}, {37, 1}, {38, 3}, {39, 44}}},
      {"held by the away striker, asked by its own defender", 1, 3, 1, 0, 0,
       {{18, 1}, {19, 4}, {21, 1}, {24, -1}, {30, 0}, {37, 0}, {38, 2}}},
      {"held by the home goalie, asked by the away defender", 4, 3, 4, 5, 4,
       {{15, 4}, {16, 0}, {17, 0}, {18, 4}, {19, 13}, {24, 6}, {27, 12}, {30, 5}, {37, 4}, {38, 0}, {39, 45}}},
      {"held by the away goalie, asked by the home striker", 5, 0, 5, 3, 5,
       {{18, 5}, {19, 16}, {24, 9}, {17, 1}, {38, 1}}},
      {"held by the goal, not a dromer", 2, 0, 6, -1, 2,
       {{18, -1}, {19, 19}, {21, 7}, {24, -1}, {17, 0}, {38, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every input is set for each case, so nothing carries over from the case before.
    scene.nControlledId = static_cast<std::int16_t>(c.local);
    Hold(c.holder);
    camera->nWatchedModel = c.watched;
    camera->ModelToTrack = c.tracked;
    for (auto [n, value] : c.values) EXPECT_EQ(Value(n, dromers[c.owner]), value) << "resolver " << n;
  }
  // The numbers without a value resolver.
  for (int n : {0, 1, 14, 20, 23, 32, 33, 34, 35, 36}) EXPECT_EQ(ValueResolverTable[n], nullptr) << n;
}

TEST_F(ai_ValueResolvers, WithoutTheRokOrTheCameraTheyNameNothing) {
  scene.apCollisionObjects[ColObjSlotForKind(2)] = nullptr;
  Hold(2);  // the scoop left the table: the slot it held by is unknown
  // The holder is still known without its bubble, but the slot is not, so resolver 18 answers 2
  // while resolver 19 answers -1.
  EXPECT_EQ(Value(18, dromers[1]), 2);
  EXPECT_EQ(Value(19, dromers[1]), -1);
  scene.DiscardModel(Sceneman::kMainCamera);
  scene.DiscardModel(6);
  // TearDown writes through this pointer unless it is null, and the Rok has just been discarded.
  rok = nullptr;
  camera = nullptr;
  for (int n : {18, 19, 21, 22, 24, 38}) EXPECT_EQ(Value(n, dromers[1]), -1) << n;
  // These two fall back to dromer 0 and not to -1, the same answer they give when the camera
  // watches or tracks nothing.
  for (int n : {30, 37}) EXPECT_EQ(Value(n, dromers[1]), 0) << n;
}

TEST_F(ai_Resolvers, ColObjToModelNamesTheOwnerOfEverySlotTheAssignmentHandsOut) {
  // The owners of the fixed slots, by hand.
  const std::pair<int, int> fixed[] = {
      {0, 0},   {1, 0},  {2, 0},  {41, 0}, {3, 1},  {5, 1},  {42, 1}, {6, 2},  {8, 2},  {43, 2},
      {9, 3},   {11, 3}, {44, 3}, {12, 4}, {14, 4}, {45, 4}, {15, 5}, {17, 5}, {46, 5}, {18, 7},
      {19, 7},  {20, 7}, {21, 7}, {22, 8}, {23, 8}, {24, 8}, {25, 8}, {49, 27}, {76, 54}, {77, 55},
  };
  // This hand list checks the mapping on its own; the round trip below would not notice if the
  // assignment and the mapping were wrong in the same way.
  for (auto [slot, owner] : fixed) EXPECT_EQ(ColObjToModel(slot), owner) << slot;

  // Every object of every collision kind: the slot the assignment gives it maps back to it.
  struct Kind {
    int kind;
    ObjectKeyword keyword;
  } const kinds[] = {
      {0, kwDromer},        {1, kwDromer},        {2, kwDromer},       {3, kwDromer},        {4, kwRamp},
      {6, kwNGoal},         {7, kwNGoal},         {8, kwNGoal},        {9, kwNGoal},         {6, kwSGoal},
      {7, kwSGoal},         {8, kwSGoal},         {9, kwSGoal},        {12, kwMultiplier},   {13, kwTurnstile},
      {15, kwLaserHurdle},  {16, kwArmory},       {17, kwLimboPole},   {18, kwFastLane},     {19, kwExplosion},
      {20, kwHurdle},       {21, kwGreenRandomizer}, {22, kwRedRandomizer}, {23, kwSlowLane}, {24, kwMine},
      {25, kwSwarf},        {26, kwBodyPart},
  };
  std::set<int> handedOut;
  for (const Kind& k : kinds)
    for (int id = FirstObjectID[k.keyword]; id <= LastObjectID[k.keyword]; ++id) {
      // The field nSlot is both input and output: it goes in holding the kind and comes back
      // holding the slot, which is why a fresh entry is made for each object.
      CCollisionDef entry;
      entry.nSlot = static_cast<std::int16_t>(k.kind);
      ASSERT_TRUE(SetUpGameObjectAssignment(static_cast<std::int16_t>(id), &entry));
      SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", object " << id << ", slot " << entry.nSlot);
      ASSERT_TRUE(IsColObjSlot(entry.nSlot));
      EXPECT_TRUE(handedOut.insert(entry.nSlot).second);  // no slot handed out twice
      EXPECT_EQ(ColObjToModel(entry.nSlot), id);
    }
  // No valid slot may cause a report. It also means that the boxes counted at the end come from
  // the unmapped ids alone.
  EXPECT_TRUE(Boxes().empty());

  // The slots of the kinds that any object may ask for belong to whoever holds them.
  AnimModel* ramp = NewModel(12);
  CBoundBubble held;
  held.pOwner = ramp;
  // Slot 27 has no fixed owner, so the answer comes from the object placed in it, here model 12.
  scene.apCollisionObjects[27] = &held;
  EXPECT_EQ(ColObjToModel(27), 12);
  scene.apCollisionObjects[27] = nullptr;

  // Every other id: no object, and the report once per plan and id.
  AnimModel* owner = NewModel(2);
  CPlanInstance plan;
  plan.pOwner = owner;
  int unmapped = 0;
  // Runs three ids past each end of the table, so negative and too large ids are tried along with
  // the unassigned slots.
  for (int id = -3; id < kColObjSlots + 3; ++id) {
    if (handedOut.count(id)) continue;
    ++unmapped;
    EXPECT_EQ(ColObjToModel(id, &plan), CModel::kNoObject) << id;
    // The second call must give the same answer without another box, or the count below would be
    // twice the number of unmapped ids.
    EXPECT_EQ(ColObjToModel(id, &plan), CModel::kNoObject) << id;
  }
  const std::vector<std::string> boxes = Boxes();
  EXPECT_EQ(boxes.size(), static_cast<std::size_t>(unmapped));
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Plan : collision object without a model 26"), 1);
}

TEST(ai_ArenaRefPoints, ThePointsFollowTheBowl) {
  // Simple axes keep the expected points easy to follow: 0.75 times 60 gives y = 45 for point 2,
  // and 100 plus 2 gives x = 102 for point 7.
  CEllipsoidSurface bowl(100.0f, 60.0f, 50.0f, 0.01f, 0.95f);
  InitArenaRefPoints(bowl);
  // The heights of points 4 to 6 are taken from the bowl itself, so the test fixes where they lie
  // and asks only that z follows the surface.
  auto h = [&](float x, float y) { return bowl.HeightAt(x, y); };
  const ArenaPoint expected[kArenaRefPoints] = {
      {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},   {0.0f, 45.0f, 0.0f},   {0.0f, -45.0f, 0.0f},
      {99.8f, 6.0f, h(99.8f, 6.0f)}, {99.8f, -6.0f, h(99.8f, -6.0f)}, {96.0f, 0.0f, h(96.0f, 0.0f)},
      {102.0f, 0.0f, 10.0f}, {0.0f, 57.0f, -14.0f}, {0.0f, -57.0f, -14.0f},
  };
  for (int i = 0; i < kArenaRefPoints; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(ArenaRefPoints[i], nullptr);
    EXPECT_FLOAT_EQ(ArenaRefPoints[i]->x, expected[i].x);
    EXPECT_FLOAT_EQ(ArenaRefPoints[i]->y, expected[i].y);
    EXPECT_FLOAT_EQ(ArenaRefPoints[i]->z, expected[i].z);
  }
  // The game's set-up takes the arena bowl; a point a plan wrote is set back. Points 4-6 lie on its
  // floor, inside the rim.
  ArenaRefPoints[1]->x = 5.0f;
  InitArenaRefPoints();
  EXPECT_EQ(ArenaRefPoints[1]->x, 0.0f);
  EXPECT_FLOAT_EQ(ArenaRefPoints[2]->y, 0.75f * ArenaBowl().fB);
  EXPECT_FLOAT_EQ(ArenaRefPoints[7]->x, ArenaBowl().fA + 2.0f);
  for (int i : {4, 5, 6}) EXPECT_LT(ArenaRefPoints[i]->z, 0.0f) << i;
}

// Decoding must refuse a word that could not be evaluated later, so that the plan fails on loading
// and not in play.
TEST_F(ai_Resolvers, ALateBoundWordWithoutAValueIsRefusedWhenThePlanIsDecoded) {
  AnimModel* model = NewModel(3);
  struct Case {
    int resolver;
    bool decodes;
    std::uint32_t arg;  // what the word became
  } const cases[] = {
      {1, true, 1},                                 // resolved: the partner
      {39, true, planword::kResolver + 39},         // late-bound, evaluated when used
      {18, true, planword::kResolver + 18},
      {40, false, 0},                               // late-bound, but nothing evaluates it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolver);
    // Declares one behaviour with three arguments: 0, the name "b" and the resolver word, which
    // therefore ends up in aArgs[2].
    const std::vector<std::uint32_t> words =
        Join(std::vector<std::uint32_t>{N, kOpDeclareBehavior, 3, 0}, TextWords("b"),
             std::vector<std::uint32_t>{planword::kResolver + static_cast<std::uint32_t>(c.resolver)}, kEnd);
    CPlanInstance plan;
    plan.pOwner = model;
    std::string error;
    EXPECT_EQ(plan.LoadText(words.data(), words.size(), &error), c.decodes);
    if (c.decodes) {
      EXPECT_EQ(plan.GetInstruction(0)->aArgs[2].nWord, c.arg);
    } else {
      EXPECT_EQ(error, "Resolver 40 has no value in plan\n");
      // A refused plan keeps no instructions, not even those decoded before the bad word.
      EXPECT_FALSE(plan.HasInstructions());
    }
  }
  // A late-bound word whose value resolver is gone is refused the same way.
  ValueResolverTable[39] = nullptr;
  const std::vector<std::uint32_t> words =
      Join(std::vector<std::uint32_t>{N, kOpDeclareBehavior, 3, 0}, TextWords("b"),
           std::vector<std::uint32_t>{planword::kResolver + 39}, kEnd);
  CPlanInstance plan;
  plan.pOwner = model;
  std::string error;
  EXPECT_FALSE(plan.LoadText(words.data(), words.size(), &error));
  EXPECT_EQ(error, "Resolver 39 has no value in plan\n");
}

}  // namespace
