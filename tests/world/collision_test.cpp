// Tests of the collision objects: bubbles built from definition entries and entered into the table, the
// sphere pair test, the swept box and cylinder tests and the faces record.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

#include "ai/Plan.h"
#include "graphics/ModComp.h"
#include "graphics/ModelRecords.h"
#include "world/BoundBubble.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/Sceneman.h"
#include "world/scene_support.h"

namespace {

// A model with components whose part ids are 0, 1, 2 ...; the components belong to the rig.
struct Rig {
  // Part ids equal the array index, so tests can use one number for both. With no components the
  // model's component pointer and count are not touched here.
  explicit Rig(int id, int mode = 1, int components = 0) : model(id, nullptr) {
    model.nControlMode = mode;
    if (components > 0) {
      parts = std::make_unique<CModComp[]>(static_cast<std::size_t>(components));
      for (int i = 0; i < components; ++i) parts[i].nPart = static_cast<std::int16_t>(i);
      model.pComponents = parts.get();
      model.nComponents = static_cast<std::int16_t>(components);
    }
  }
  // Members are destroyed in reverse order, so parts goes before model. Clearing the pointer and
  // count here keeps the model's own destructor from seeing a freed array.
  ~Rig() {
    model.pComponents = nullptr;
    model.nComponents = 0;
  }
  CModel model;
  std::unique_ptr<CModComp[]> parts;
};

// An entry as the definition reader leaves it once its slot is assigned.
CCollisionDef* NewEntry(int slot, int type, int component, float radius, Vec3 centre) {
  // Whoever receives the entry owns it: most tests pass it to a CObjectDef's chain, one keeps it
  // in a unique_ptr. The description is a separate allocation because Init moves it from the entry
  // to the bubble.
  auto* entry = new CCollisionDef;
  entry->nSlot = static_cast<std::int16_t>(slot);
  entry->nBubbleType = static_cast<std::int16_t>(type);
  entry->pDesc = new CBubbleDesc;
  entry->pDesc->nComponent = static_cast<std::int16_t>(component);
  entry->pDesc->fRadius = radius;
  entry->pDesc->vCentroid[0] = centre.x;
  entry->pDesc->vCentroid[1] = centre.y;
  entry->pDesc->vCentroid[2] = centre.z;
  return entry;
}

// The record is allocated for an entry's pAttach. When a bubble is built from that entry, the
// record passes to the bubble and the entry's pointer becomes null.
CAttachRecord* NewAttach(int owner, int part) {
  auto* record = new CAttachRecord;
  record->nOwnerId = static_cast<std::int16_t>(owner);
  record->nComponent = static_cast<std::int16_t>(part);
  return record;
}

// The tolerance is absolute and applies to each axis separately, not to the distance between the
// two points.
void ExpectVec(const Vec3& got, const Vec3& want, float tolerance = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// Spans 0 to 1 in both y and z, so for boxes that move along x the x ranges alone decide whether
// they meet.
BoundBox Box(float x0, float x1) { return {1, {x0, 0, 0}, {x1, 1, 1}}; }

}  // namespace

class world_Collision : public SceneTest {
 protected:
  void TearDown() override {
    // The slots are raw pointers that do not own their bubbles, so they are set to null, not
    // deleted, before the base fixture tears the scene down.
    for (CColObj*& c : scene.apCollisionObjects) c = nullptr;
    SceneTest::TearDown();
  }
  // Counts filled slots across the whole table, so a bubble entered in an unexpected slot shows up
  // as well as a missing one.
  int Registered() const {
    int n = 0;
    for (CColObj* c : scene.apCollisionObjects) n += c != nullptr;
    return n;
  }
};

TEST_F(world_Collision, SpheresTouchOnlyWhenCloserAndOneOwnerIsLocal) {
  struct Case {
    float distance;
    int modeA, modeB;
    bool touch;
  } cases[] = {
      {2.0f, 1, 1, false}, {1.999f, 1, 1, true},  {1.999f, 1, 3, true},  {1.999f, 3, 1, true},
      {1.999f, 3, 3, false}, {0.0f, 3, 3, false}, {1.999f, 2, 3, false}, {2.5f, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " apart, modes " << c.modeA << ", " << c.modeB);
    Rig a(3, c.modeA), b(4, c.modeB);
    // Moves the first centre from (0, 0, 1) to (10, 0, 1). The second stands at (10 + distance, 0,
    // 1), so the centres are exactly the case's distance apart. With radii of 1 and 1 the limit is
    // 2: 1.999 touches, 2.0 does not.
    a.model.tWorld.SetTranslation(10, 0, 0);
    CCollisionDef onModel, inWorld;
    onModel.nSlot = 9;
    onModel.nBubbleType = 1;
    onModel.pDesc = new CBubbleDesc{CBoundBubble::kOnModel, 1.0f, {0, 0, 1}};
    inWorld.nSlot = 12;
    inWorld.nBubbleType = 1;
    inWorld.pDesc = new CBubbleDesc{CBoundBubble::kInWorld, 1.0f, {10 + c.distance, 0, 1}};
    CBoundBubble first, second;
    ASSERT_TRUE(first.Init(&a.model, &onModel));
    ASSERT_TRUE(second.Init(&b.model, &inWorld));
    // The answer must not depend on which bubble asks, so the mixed modes are tried both ways
    // round. Modes 3 and 3, or 2 and 3, give no contact even when the spheres overlap; one side in
    // mode 1 is enough.
    EXPECT_EQ(first.Intersects(second), c.touch);
    EXPECT_EQ(second.Intersects(first), c.touch);
    EXPECT_EQ(first.DoesInterset(second), c.touch);
  }
}

TEST_F(world_Collision, CentresRideOnTheModelOnAComponentOrStandInTheWorld) {
  Rig rig(3, 1, 2);
  rig.model.tWorld.SetTranslation(5, 6, 7);
  // The part's transform is already in world space and is not combined with the model's: (0, 1, 0)
  // on this part gives (-1, -1, -3), with nothing added from the model's (5, 6, 7).
  rig.parts[1].tWorld.SetTranslation(-1, -2, -3);
  CCollisionDef onModel, onPart, inWorld;
  for (CCollisionDef* e : {&onModel, &onPart, &inWorld}) e->nBubbleType = 1;
  onModel.pDesc = new CBubbleDesc{CBoundBubble::kOnModel, 1.0f, {1, 0, 0}};
  onPart.pDesc = new CBubbleDesc{1, 1.0f, {0, 1, 0}};
  inWorld.pDesc = new CBubbleDesc{CBoundBubble::kInWorld, 1.0f, {4, 4, 4}};
  CBoundBubble a, b, c;
  ASSERT_TRUE(a.Init(&rig.model, &onModel));
  ASSERT_TRUE(b.Init(&rig.model, &onPart));
  ASSERT_TRUE(c.Init(&rig.model, &inWorld));
  Vec3 out{};
  // The result is written to the caller's vector and the same vector is returned, which lets the
  // calls below be nested inside ExpectVec.
  EXPECT_EQ(&a.GetWorldCentre(out), &out);
  ExpectVec(out, {6, 6, 7});
  ExpectVec(b.GetWorldCentre(out), {-1, -1, -3});
  EXPECT_EQ(rig.parts[1].pReserved, &b);  // the component knows its collision object
  EXPECT_EQ(c.pCentreTransform, nullptr);
  // Moving the model after Init shows that the world-fixed bubble keeps its centre: it has no
  // transform to follow.
  rig.model.tWorld.SetTranslation(50, 50, 50);
  ExpectVec(c.GetWorldCentre(out), {4, 4, 4});
  // None of the three named a slot of the table.
  EXPECT_EQ(a.nIndex, -1);
  EXPECT_EQ(Registered(), 0);
}

TEST_F(world_Collision, OnlyThePlainPairTestIsFatalForOtherBubbleTypes) {
  Rig dromer(3), ramp(12);
  CCollisionDef mine, scoop;
  mine.nSlot = 9;
  mine.nBubbleType = 1;
  mine.pDesc = new CBubbleDesc{CBoundBubble::kInWorld, 1.0f, {0, 0, 0}};
  scoop.nSlot = 29;
  scoop.nBubbleType = 5;
  scoop.pDesc = new CBubbleDesc{CBoundBubble::kInWorld, 1.0f, {1, 0, 0}};
  CBoundBubble a, b;
  ASSERT_TRUE(a.Init(&dromer.model, &mine));
  ASSERT_TRUE(b.Init(&ramp.model, &scoop));
  // The centres are 1 apart and the radii sum to 2, so the spheres overlap. Intersects goes by the
  // geometry and ignores type 5, while DoesInterset reports that type as fatal.
  EXPECT_TRUE(a.Intersects(b));
  EXPECT_THROW(a.DoesInterset(b), FatalReport);
  EXPECT_EQ(LastBox(), "NO BUBBLE TYPE IN DoesInterset!");

  // The dispatch asks the pair test itself, so a ramp's bubble is an ordinary partner there.
  platform::ClearMessageBoxes();
  // The interactor names the pair by slot number alone. Dispatch can find the bubbles because both
  // Init calls above entered them in the table, at 9 and 29.
  CollInteractor it;
  it.pOwner = &dromer.model;
  it.nOwnSlot = 9;
  it.nOtherSlot = 29;
  EXPECT_TRUE(scene.DispatchCollisions(&it));
  EXPECT_EQ(it.nFired, 1);
  EXPECT_EQ(LastBox(), "");
}

TEST_F(world_Collision, ANestedChainBuildsSubBubblesEachInItsSlot) {
  Rig rig(3, 1, 4);
  CObjectDef def;
  // Chain order becomes nesting order: the first entry is the outer bubble, the second its
  // sub-bubble, and the third the sub-bubble of the second.
  def.AppendCollision(NewEntry(9, 1, -1, 4.0f, {0, 0, 2}));
  CCollisionDef* scoop = NewEntry(10, 4, 3, 1.0f, {0, 0, 0});
  scoop->pAttach = NewAttach(3, 3);
  def.AppendCollision(scoop);
  def.AppendCollision(NewEntry(11, 1, 0, 2.0f, {0, 0, 1}));
  CCollisionDef* top = def.pCollision;

  {
    // The inner scope destroys the bubble while the scene and the definition still exist, so the
    // check after it sees what the destructor left in the table.
    CBoundBubble bubble;
    ASSERT_TRUE(bubble.Init(&rig.model, top));
    ASSERT_EQ(bubble.nSubCount, 1);
    CBoundBubble& second = bubble.pSubBubbles[0];
    ASSERT_EQ(second.nSubCount, 1);
    CBoundBubble& third = second.pSubBubbles[0];
    EXPECT_EQ(third.nSubCount, 0);
    EXPECT_EQ(third.pSubBubbles, nullptr);

    EXPECT_EQ(scene.GetColObj(9), &bubble);
    EXPECT_EQ(scene.GetColObj(10), &second);
    EXPECT_EQ(scene.GetColObj(11), &third);
    EXPECT_EQ(Registered(), 3);
    EXPECT_EQ(bubble.fRadius, 4.0f);
    EXPECT_EQ(second.nBubbleType, 4);
    EXPECT_EQ(third.pOwner, &rig.model);
    EXPECT_EQ(rig.parts[0].pReserved, &third);
    EXPECT_EQ(rig.parts[3].pReserved, &second);

    // The scoop's attach record now points at its carrying part and still names its carrier.
    ASSERT_NE(second.pAttach, nullptr);
    EXPECT_EQ(second.pAttach->pTransform, &rig.parts[3].tWorld);
    EXPECT_EQ(second.pAttach->nOwnerId, 3);
    // The entries gave up what the bubbles took over.
    for (CCollisionDef* e = top; e; e = e->pNext) {
      // Null pointers here mean ownership has moved. If an entry kept its pointer, the definition
      // and the bubble would both hold the same allocation.
      EXPECT_EQ(e->pDesc, nullptr);
      EXPECT_EQ(e->pAttach, nullptr);
    }
  }
  // A bubble that goes leaves no pointer to it in the table.
  EXPECT_EQ(Registered(), 0);
}

TEST_F(world_Collision, AChainAsLongAsAHugeDefinitionIsBuiltAndFreedLevelByLevel) {
  // One nesting level per line: a recursive build or teardown of this chain runs out of stack.
  constexpr int kLines = 160000;
  Rig rig(3, 1, 2);
  CObjectDef def;
  // Slots cycle through 9, 10 and 11 and components through 0 and 1, so later levels keep
  // displacing earlier ones from the same places.
  for (int i = 0; i < kLines; ++i) def.AppendCollision(NewEntry(9 + i % 3, 1, i % 2, 1.0f, {0, 0, 0}));
  {
    auto bubble = std::make_unique<CBoundBubble>();
    ASSERT_TRUE(bubble->Init(&rig.model, def.pCollision));
    int depth = 1;
    const CBoundBubble* deepest = bubble.get();
    // Depth starts at 1 for the outer bubble and grows with each step down. The walk is a loop for
    // the same reason as the build: recursion this deep could exhaust the stack.
    for (; deepest->nSubCount == 1; ++depth) deepest = &deepest->pSubBubbles[0];
    EXPECT_EQ(depth, kLines);
    EXPECT_EQ(deepest->nSubCount, 0);
    // Each slot holds the last bubble built for it, and each component the last one riding on it.
    EXPECT_EQ(scene.GetColObj(9 + (kLines - 1) % 3), deepest);
    EXPECT_EQ(rig.parts[(kLines - 1) % 2].pReserved, deepest);
    EXPECT_EQ(Registered(), 3);
  }
  // Most of these bubbles had lost their slot to a later one before teardown; even so, the table
  // must end up empty.
  EXPECT_EQ(Registered(), 0);
}

TEST_F(world_Collision, SlotsOutsideTheTableAreNeverEntered) {
  Rig rig(3);
  for (int slot : {117, 200, -1, -300}) {
    SCOPED_TRACE(slot);
    // No CObjectDef takes this entry, so the unique_ptr frees it.
    std::unique_ptr<CCollisionDef> entry(NewEntry(slot, 1, -1, 1.0f, {0, 0, 0}));
    CBoundBubble bubble;
    // A slot outside the table is not an error: Init succeeds and the bubble is usable, but its
    // index stays -1 and nothing is written to the table.
    EXPECT_TRUE(bubble.Init(&rig.model, entry.get()));
    EXPECT_EQ(bubble.nIndex, -1);
    EXPECT_EQ(Registered(), 0);
  }
}

TEST_F(world_Collision, BadEntriesAreFatalWithTheirTexts) {
  struct Case {
    const char* what;
    int nestedType, part, component;
    const char* text;
  } cases[] = {
      {"a nested entry of type 2", 2, 3, 0, "CBoundBubble - BAD TYPE\n"},
      {"an attach part the model lacks", 4, 7, 0, "InitAttachPaks: can't find component!"},
      {"a component past the model's", 1, 3, 4, "CBoundBubble::Init: no such component (4)"},
      {"a component number below -2", 1, 3, -3, "CBoundBubble::Init: no such component (-3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ClearMessageBoxes();
    Rig rig(3, 1, 4);
    CObjectDef def;
    // The outer entry is valid, so each failure comes from the nested one and shows that errors
    // inside the chain reach the caller of the outer Init.
    def.AppendCollision(NewEntry(9, 1, -1, 4.0f, {0, 0, 0}));
    CCollisionDef* nested = NewEntry(10, c.nestedType, c.component, 1.0f, {0, 0, 0});
    // The rig has parts 0 to 3. Part 3 is therefore the last valid attach part, and component 4 is
    // the first one past the end.
    nested->pAttach = NewAttach(3, c.part);
    def.AppendCollision(nested);
    CBoundBubble bubble;
    EXPECT_THROW(bubble.Init(&rig.model, def.pCollision), FatalReport);
    EXPECT_EQ(LastBox(), c.text);
  }
}

TEST(world_Swept, MovesAreCutIntoPowersOfTwoOfAtMostAQuarter) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Vec3 a, b;
    int steps;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 1},       {{0.25f, 0, 0}, {0, 0, 0}, 1}, {{0, 0.26f, 0}, {0, 0, 0}, 2},
      {{1, 0, 0}, {0, 0.3f, 0}, 4},    {{0, 0, 0}, {0, 0, -1.01f}, 8}, {{3, 4, 0}, {1, 0, 0}, 32},
      {{1e30f, 0, 0}, {0, 0, 0}, 1 << 16}, {{inf, 0, 0}, {0, 0, 0}, 0}, {{0, 0, 0}, {0, NAN, 0}, 0},
  };
  // The longer move sets the count: (1, 0, 0) beside (0, 0.3, 0) takes 4 steps of 0.25. A move of
  // length 5 takes 32, since 16 would leave 0.3125 a step. The count stops at 65536 for huge
  // moves, and a move that is not finite gives 0.
  for (const Case& c : cases) EXPECT_EQ(CBoundBubble::SweepSteps(c.a, c.b), c.steps);
}

TEST(world_Swept, BoxesAreTestedAtEachStepAndAtTheEnd) {
  struct Case {
    const char* what;
    BoundBox a;
    Vec3 moveA;
    BoundBox b;
    Vec3 moveB;
    bool meet;
  } cases[] = {
      {"a 0.6 gap closed on the way", Box(0, 1), {1, 0, 0}, Box(1.6f, 2.6f), {0, 0, 0}, true},
      {"a thin wall only the 0.75 test reaches", Box(0, 0.125f), {1, 0, 0}, Box(0.8125f, 0.8125f), {0, 0, 0}, true},
      {"a thin wall between the 0.5 and 0.75 tests", Box(0, 0.125f), {1, 0, 0}, Box(0.6875f, 0.6875f), {}, false},
      {"an overlap only at the end", Box(0, 1), {1, 0, 0}, Box(1.9f, 2.9f), {0, 0, 0}, true},
      {"still apart at the end", Box(0, 1), {1, 0, 0}, Box(2.1f, 3.1f), {0, 0, 0}, false},
      {"moving apart as fast", Box(0, 1), {1, 0, 0}, Box(1.1f, 2.1f), {1, 0, 0}, false},
      {"both moving, meeting only at the end", Box(0, 1), {0.5f, 0, 0}, Box(1.9f, 2.9f), {-0.5f, 0, 0}, true},
      {"zero moves, overlapping", Box(0, 1), {0, 0, 0}, Box(0.5f, 2), {0, 0, 0}, true},
      {"zero moves, faces touching", Box(0, 1), {0, 0, 0}, Box(1, 2), {0, 0, 0}, true},
      {"zero moves, apart", Box(0, 1), {0, 0, 0}, Box(1.01f, 2), {0, 0, 0}, false},
      {"a move that is not finite", Box(0, 1), {NAN, 0, 0}, Box(0, 1), {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Note the argument order: both moves stand between the boxes, a's first. A move of 1 is cut
    // into quarters, so the box from 0 to 0.125 covers 0.5 to 0.625 and then 0.75 to 0.875; a wall
    // at 0.8125 is hit and one at 0.6875 is passed over. Touching faces count as a meeting, unlike
    // touching spheres.
    EXPECT_EQ(CBoundBubble::SweptIntersect(c.a, c.moveA, c.moveB, c.b), c.meet);
  }
}

TEST(world_Swept, UprightCylindersMeetBySpanInYAndDistanceInXZ) {
  // Radius 1 and height 2, standing on its base, so it spans y from 0 to 2. The other cylinder has
  // radius 1 and height 1, which puts the reach in the xz plane at 2, with the limit itself
  // included.
  const BoundCylinder a = {1, {0, 0, 0}, 1.0f, 2.0f};
  struct Case {
    const char* what;
    Vec3 base, moveA;
    bool meet;
  } cases[] = {
      {"y ranges just touch, within reach", {1.5f, 2, 0}, {0, 0, 0}, true},
      {"y ranges just touch, beyond reach", {2.5f, 2, 0}, {0, 0, 0}, false},
      {"a gap in y", {0, 2.1f, 0}, {0, 0, 0}, false},
      {"bases exactly the summed radii apart", {2, 0, 0}, {0, 0, 0}, true},
      {"apart in z", {0, 1, 2.1f}, {0, 0, 0}, false},
      {"reached at the end of a move along z", {0, 0, 2.9f}, {0, 0, 1}, true},
      {"lifted over the other", {0, 2.5f, 0}, {0, 0.4f, 0}, false},
      {"lifted into the other's span", {0, 2.5f, 0}, {0, 0.5f, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BoundCylinder b = {1, c.base, 1.0f, 1.0f};
    // Lifting a by 0.4 brings its top to 2.4, short of the other's base at 2.5; lifting it by 0.5
    // just touches. Along z, 2.9 less the full move of 1 leaves 1.9, within the reach of 2.
    EXPECT_EQ(CBoundBubble::SweptIntersect2(a, c.moveA, {0, 0, 0}, b), c.meet);
  }
}

// The faces record of a model whose first part is synthetic.
class world_Faces : public ::testing::Test {
 protected:
  void SetUp() override {
    part.aVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {2, 0, 0}, {0, 2, 0}};
    rig.parts[0].pComponent = &part;
    rig.model.tWorld.SetTranslation(10, 20, 30);
    // The motion position differs from the transform in y and z, so a test can tell which one was
    // used. Vertex 2 lands at (10, 21, 30) in the world; less (10, 19, 5) and with z dropped, its
    // corner is (0, 2, 0).
    rig.model.pMotion->vPosition[0] = 10;
    rig.model.pMotion->vPosition[1] = 19;
    rig.model.pMotion->vPosition[2] = 5;
    faces.pOwner = &rig.model;
  }
  void AddFace(std::initializer_list<int> indices) {
    CPolygon polygon;
    polygon.nVertices = static_cast<std::int16_t>(indices.size());
    int j = 0;
    for (int index : indices) polygon.aIndex[j++] = static_cast<std::int16_t>(index);
    part.aPolygons.push_back(polygon);
  }
  // Repeats the translation set in SetUp, so the two must be changed together. It would not be
  // enough if the model were also rotated.
  Vec3 World(int vertex) const {
    const Vec3& v = part.aVertices[vertex];
    return {v.x + 10, v.y + 20, v.z + 30};
  }

  Rig rig{12, 1, 1};
  CModelComponent part;
  CColFaces faces;
  // Init is not called on this bubble: UpdateFaces reaches the model through the record's pOwner.
  CBoundBubble bubble;
};

TEST_F(world_Faces, KeepsTwelveFacesOfAtMostFiveVerticesInWorldSpace) {
  // Fourteen faces are two more than the record holds. Even and odd faces wind in opposite
  // directions, so their normals point to +z and -z and a shifted face would be noticed.
  for (int i = 0; i < 14; ++i) {
    if (i == 1)
      AddFace({0, 3, 1, 4, 5, 6, 2});  // seven vertices: five are kept
    else if (i == 5)
      AddFace({0, 2, 6});  // no area
    else if (i % 2 == 0)
      AddFace({0, 1, 2});
    else
      AddFace({0, 2, 1});
  }
  EXPECT_EQ(bubble.UpdateFaces(&faces), 12);
  EXPECT_EQ(faces.nFaces, 12);
  EXPECT_EQ(faces.anVertexCount[1], 5);
  const int kept[] = {0, 3, 1, 4, 5};
  for (int j = 0; j < 5; ++j) ExpectVec(faces.avVertices[1][j], World(kept[j]));
  // The normal follows the order of the vertices: from vertex 0, the edge to vertex 3 (z) crossed
  // with the edge to vertex 1 (x) gives +y.
  ExpectVec(faces.avNormals[1], {0, 1, 0});
  ExpectVec(faces.avNormals[0], {0, 0, 1});
  ExpectVec(faces.avNormals[3], {0, 0, -1});
  // Vertices 0, 2 and 6 lie on one line, so the cross product is zero. The normal must stay zero
  // and not become a division by zero length.
  ExpectVec(faces.avNormals[5], {0, 0, 0});
  ExpectVec(faces.avNormals[11], {0, 0, -1});
  EXPECT_EQ(faces.anVertexCount[4], 3);
  ExpectVec(faces.avVertices[4][3], {0, 0, 0});
  // Corners: face 2 vertices 0 and 2, face 3 vertices 2 and 0, less the motion position, flat.
  ExpectVec(faces.avCorners[0], {0, 1, 0});
  ExpectVec(faces.avCorners[1], {1, 1, 0});
  ExpectVec(faces.avCorners[2], {0, 1, 0});
  ExpectVec(faces.avCorners[3], {0, 2, 0});
  for (int k = 4; k < CColFaces::kFaces; ++k) ExpectVec(faces.avCorners[k], {0, 0, 0});
  EXPECT_EQ(faces.pOwner, &rig.model);
}

TEST_F(world_Faces, APartOfFewFacesLendsItsLastFaceToTheCorners) {
  AddFace({0, 1, 2});
  AddFace({4, 5});  // two vertices only
  faces.avVertices[7][0] = {9, 9, 9};  // left from before: cleared
  // The face with two vertices still counts, though it has no plane and so gets a zero normal.
  EXPECT_EQ(bubble.UpdateFaces(&faces), 2);
  ExpectVec(faces.avVertices[7][0], {0, 0, 0});
  ExpectVec(faces.avNormals[1], {0, 0, 0});
  // Face 1 stands in for faces 2 and 3; its vertex 1 for the missing vertex 2.
  ExpectVec(faces.avCorners[0], {1, 2, 0});  // vertex 4
  ExpectVec(faces.avCorners[1], {2, 1, 0});  // vertex 5
  ExpectVec(faces.avCorners[2], {1, 2, 0});
  ExpectVec(faces.avCorners[3], {2, 1, 0});
}

TEST_F(world_Faces, AFrozenRecordOrAModelWithoutPartsIsLeftAlone) {
  AddFace({0, 1, 2});
  faces.nFrozen = 6;
  faces.avVertices[0][0] = {1, 2, 3};
  faces.avCorners[2] = {4, 5, 0};
  // The frozen value itself comes back as the count, and nothing is rebuilt although the part has
  // a face ready to copy.
  EXPECT_EQ(bubble.UpdateFaces(&faces), 6);
  ExpectVec(faces.avVertices[0][0], {1, 2, 3});
  ExpectVec(faces.avCorners[2], {4, 5, 0});

  faces.nFrozen = 0;
  rig.parts[0].pComponent = nullptr;
  // Once unfrozen, a record whose part has no geometry is cleared, not kept: the values planted
  // above must be gone.
  EXPECT_EQ(bubble.UpdateFaces(&faces), 0);
  ExpectVec(faces.avVertices[0][0], {0, 0, 0});
  ExpectVec(faces.avCorners[2], {0, 0, 0});
  EXPECT_EQ(bubble.UpdateFaces(nullptr), 0);
}
