// Tests of the routines the plan primitives share, on the fake scene.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/PlanPrimitives.h"
#include "ai/PrimitiveShared.h"
#include "graphics/ModelRecords.h"
#include "support/fake_scene.h"

namespace {

using namespace prim;

class PrimitiveSharedTest : public FakeSceneTest {};

TEST_F(PrimitiveSharedTest, RelationsAndBodySlots) {
  struct Case {
    int id, partner, striker, defender, first, second, body;
  };
  // For every row the first opponent is (id + 1) mod 4 and the second (id + 3) mod 4: id 5 gives 2
  // and 0. Slots for 0 to 5 are 1 + 3 x id, so 3 has slot 10, while 9 falls back to slot 1.
  const Case cases[] = {
      {0, 2, 1, 3, 1, 3, 1}, {1, 3, 0, 2, 2, 0, 4}, {2, 0, 1, 3, 3, 1, 7}, {3, 1, 0, 2, 0, 2, 10},
      {4, 0, 1, 3, 1, 3, 13}, {5, 1, 0, 2, 2, 0, 16}, {9, 1, 0, 2, 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(PartnerOf(c.id), c.partner);
    EXPECT_EQ(OpposingStriker(c.id), c.striker);
    EXPECT_EQ(OpposingDefender(c.id), c.defender);
    EXPECT_EQ(FirstOpponent(c.id), c.first);
    EXPECT_EQ(SecondOpponent(c.id), c.second);
    EXPECT_EQ(ColObjSlotForKind(c.id), c.body);
    // The way back works for 1 to 5. Slot 1 always reads as 0, so id 9, which was given that slot,
    // does not come back as 9.
    EXPECT_EQ(KindForColObjSlot(c.body), c.id >= 1 && c.id <= 5 ? c.id : 0);
  }
}

TEST_F(PrimitiveSharedTest, DownAtOrBelowTheDifficultyThreshold) {
  struct Case {
    int difficulty;
    float damage;
    bool down;
  };
  // The limit is 3.0 per step: 3, 6 and 9 for difficulties 0 to 2, with the limit itself counting
  // as down. It does not go on to 24 at difficulty 7, where 9.5 is still up.
  const Case cases[] = {{0, 3.0f, true}, {0, 3.1f, false}, {1, 6.0f, true}, {2, 9.0f, true}, {7, 9.5f, false}};
  for (const Case& c : cases) {
    scene.nDifficulty = c.difficulty;
    D(2)->GetRatings()->Set(id_RAT_Damage, c.damage);
    EXPECT_EQ(IsDown(M(2)), c.down) << c.difficulty << " " << c.damage;
    EXPECT_EQ(IsUp(M(2)), !c.down);
  }
}

TEST_F(PrimitiveSharedTest, HolderIsADromerOnly) {
  EXPECT_EQ(RokHolder(), kNoHolder);
  Hold(kRok, 3);
  EXPECT_EQ(RokHolder(), 3);
  Hold(kRok, 7);  // a goal's record is no holder
  EXPECT_EQ(RokHolder(), kNoHolder);
}

TEST_F(PrimitiveSharedTest, FrameTurnsAreTransposes) {
  CTransform t;
  float* m = t.GetMatrix();
  // A quarter turn about z: model x is world y.
  m[0] = 0.0f, m[1] = -1.0f, m[4] = 1.0f, m[5] = 0.0f;
  // World y is m[4] x 1 = 1. The way back uses the columns as rows, so x is m[4] x 1 = 1 and y is
  // m[5] x 1 = 0.
  const Vec3 world = RotateToWorld(t, {1.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(world.y, 1.0f);
  const Vec3 back = Rotate3x3(t, world);
  EXPECT_FLOAT_EQ(back.x, 1.0f);
  EXPECT_FLOAT_EQ(back.y, 0.0f);
}

// Dromer 0 at the origin skating up +y; its opponents 1 and 3.
class PassReceiverTest : public PrimitiveSharedTest {
 public:
  void SetUp() override {
    PrimitiveSharedTest::SetUp();
    Skate(0, {0.0f, 0.0f, 0.0f}, {0.6f, 0.8f, 0.0f}, 1.0f);
    // Both opponents start 100 away along y, out of reach, so a test brings in just the one it
    // wants to be found.
    Skate(1, {0.0f, 100.0f, 0.0f}, {-0.6f, 0.8f, 0.0f}, 1.0f);
    Skate(3, {0.0f, -100.0f, 0.0f}, {-0.6f, 0.8f, 0.0f}, 1.0f);
  }
  void Skate(int id, Vec3 at, Vec3 facing, float speed) {
    At(id) = at;
    Motion(id).vFacing = facing;
    // The facings used have length 1, so speed is the length of the velocity. The transforms are
    // updated last because position and facing must be in place first.
    Motion(id).vVelocity = facing * speed;
    M(id)->UpdateTransforms();
  }
};

TEST_F(PassReceiverTest, NoneWhenBothAreFarAlongY) {
  // The odd starting value shows that the distance is left unwritten when no receiver is found.
  float out = -7.0f;
  EXPECT_EQ(FindPassReceiver(M(0), &out), nullptr);
  EXPECT_EQ(out, -7.0f);
}

TEST_F(PassReceiverTest, CrossingAheadGivesTheClassWordsAndDistance) {
  // 1 comes in from the right, ahead, on a line that crosses 0's ahead of both.
  Skate(1, {12.0f, 12.0f, 0.0f}, {-0.6f, 0.8f, 0.0f}, 1.0f);
  float out = 0.0f;
  EXPECT_EQ(FindPassReceiver(M(0), &out), M(1));
  EXPECT_NEAR(out, std::sqrt(288.0f), 1e-4);
  // They cross at (10.5, 14): 1 gets there 15 s × 0.96 before 0, beyond the first column; the
  // velocities' dot 0.28 gives row 2.
  EXPECT_EQ(HitClassColumn, 0);
  EXPECT_EQ(HitClassRow, 2);
}

TEST_F(PassReceiverTest, UndefinedCrossingsGiveNone) {
  struct Case {
    const char* what;
    Vec3 facing1, velocity1;
  };
  const Case cases[] = {
      {"parallel", {0.6f, 0.8f, 0.0f}, {0.6f, 0.8f, 0.0f}},
      {"facing x = 0", {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
      {"velocity y = 0", {-0.6f, 0.8f, 0.0f}, {1.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    Skate(1, {12.0f, 12.0f, 0.0f}, c.facing1, 1.0f);
    // Skate derives the velocity from the facing, so the case's own velocity has to be written
    // after it.
    Motion(1).vVelocity = c.velocity1;
    float out = -7.0f;
    EXPECT_EQ(FindPassReceiver(M(0), &out), nullptr) << c.what;
    EXPECT_EQ(out, -7.0f) << c.what;
  }
}

TEST_F(PrimitiveSharedTest, ScoresBoxesAndPickups) {
  scene.nBlueScore = scene.nRedScore = 3;
  // With a level score neither side leads. After red's fourth goal the odd id 1 leads and the even
  // id 0 does not.
  for (int id = 0; id < 6; ++id) EXPECT_FALSE(SideLeads(id));
  scene.nRedScore = 4;
  EXPECT_TRUE(SideLeads(1));
  EXPECT_FALSE(SideLeads(0));

  const Box box = MakeBox({0.0f, 0.0f, 0.0f}, 4.0f, 2.0f, 3.0f, 1);
  EXPECT_EQ(box.max.y, 3.0f);
  EXPECT_EQ(BoxSideNormal(box, {1.0f, 0.0f, 5.0f}).z, 1.0f);
  EXPECT_EQ(BoxSideNormal(box, {5.0f, 0.0f, 0.5f}).x, 1.0f);
  // The length of (3, 0, 4) is 5, which gives 0.6 and 0.8.
  const Vec3 corner = BoxSideNormal(box, {3.0f, 0.0f, 4.0f});  // the point's own direction
  EXPECT_FLOAT_EQ(corner.x, 0.6f);
  EXPECT_FLOAT_EQ(corner.z, 0.8f);
}

// The multiplier's colours follow the Rok's state and come back as they were; a second arena's
// multiplier keeps its own colours.
TEST_F(PrimitiveSharedTest, MultiplierStateColours) {
  auto* multiplier = Add<CModel>(27);
  CMaterialList list;
  list.aMaterials.resize(3);
  list.aMaterials[1].nColour = 40;
  list.aMaterials[2].nColour = 41;
  multiplier->pMaterials = &list;
  struct Case {
    int state, c1, c2;
  };
  // The cases run in order on one list, so going from 4 to -2 must bring material 1 back from 144
  // to 40. A size of 2 recolours just material 2 and a size of 4 both; the sign picks 144 or 160.
  const Case cases[] = {{2, 40, 144}, {4, 144, 144}, {-2, 40, 160}, {-4, 160, 160}, {1, 40, 41}, {0, 40, 41}};
  for (const Case& c : cases) {
    ShowMultiplierState(c.state);
    EXPECT_EQ(list.aMaterials[1].nColour, c.c1) << c.state;
    EXPECT_EQ(list.aMaterials[2].nColour, c.c2) << c.state;
  }
  CMaterialList other;
  other.aMaterials.resize(3);
  other.aMaterials[1].nColour = 70;
  other.aMaterials[2].nColour = 71;
  multiplier->pMaterials = &other;
  ShowMultiplierState(-4);
  // The colours that come back must be 70 and 71, not the 40 and 41 kept for the first list.
  ShowMultiplierState(0);
  EXPECT_EQ(other.aMaterials[1].nColour, 70);
  EXPECT_EQ(other.aMaterials[2].nColour, 71);
  other.aMaterials.resize(2);  // too few materials: nothing
  ShowMultiplierState(4);
  EXPECT_EQ(other.aMaterials[1].nColour, 70);
  // The material lists are locals of this test, so the model must not go on pointing at them.
  multiplier->pMaterials = nullptr;
}

TEST_F(PrimitiveSharedTest, SequenceCounterClosesAtTwelve) {
  SequenceCounter = 0;
  // A step of -1 asks without counting: the twelve steps that follow still end at exactly 12.
  EXPECT_TRUE(SequenceStep(-1));
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(SequenceStep(i % 4));
  EXPECT_EQ(SequenceCounter, 12);
  EXPECT_FALSE(SequenceStep(-1));
  SequenceStep(0);  // past the limit any step sets it back
  EXPECT_EQ(SequenceCounter, 0);
  // Step 3 does not count from 0, whereas the loop above gave the steps in turn, 0, 1, 2, 3 and
  // round again.
  SequenceStep(3);
  EXPECT_EQ(SequenceCounter, 0);
}

}  // namespace
