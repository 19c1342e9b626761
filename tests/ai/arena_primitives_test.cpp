// Tests of the arena object primitives on the fake scene: the multiplier state and the Rok's side, the
// randomizers' colours, charge and swap, the ramps, and the deciders about multipliers, pickups and
// armories.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

#include "ai/ArenaPrimitives.h"
#include "ai/Behavior.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "graphics/ModelRecords.h"
#include "graphics/Palette.h"
#include "platform/platform.h"
#include "sound/SoundSystem.h"
#include "support/compile_plan.h"
#include "support/fake_scene.h"
#include "support/match_fixture.h"
#include "world/BoundBubble.h"
#include "world/Collision.h"
#include "world/Drome.h"

namespace {

using namespace prim;

// The operand word that makes a primitive take its operand from the message value instead. The
// tests pass that value as the last argument of Action.
constexpr std::uint32_t kData = planword::kMessageData;
// Start value of every choice handed to a primitive. No decider tested here answers -7, so finding
// it afterwards means the decider wrote nothing.
constexpr std::int16_t kUnset = -7;

// A collision object registered in its slot of the table, owned by a model.
class FakeColObj : public CColObj {
 public:
  // The fake has no geometry: its centre is the origin and it intersects nothing. Tests name the
  // colliding pair by slot number in the context instead of having it detected.
  Vec3& GetWorldCentre(Vec3& out) const override { return out = {0.0f, 0.0f, 0.0f}; }
  bool DoesInterset(const CColObj&) const override { return false; }
  bool Intersects(const CColObj&) const override { return false; }
};

// A material list of n colours 10, 11, ...; static storage, so that no two lists of a run share an
// address (the saved colours go with the list).
CMaterialList* NewList(int n, int first = 10) {
  // A deque grown at its end leaves its elements where they are, so the pointers returned earlier
  // stay valid as more lists are added. A vector would move them.
  static std::deque<CMaterialList> lists;
  CMaterialList& list = lists.emplace_back();
  list.aMaterials.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) list.aMaterials[static_cast<std::size_t>(i)].nColour = first + i;
  return &list;
}
std::vector<int> Colours(const CMaterialList& list) {
  std::vector<int> out;
  for (const CMaterial& m : list.aMaterials) out.push_back(m.nColour);
  return out;
}

// Fixture on top of the fake scene. Tests set models, flags and motion directly, call one
// primitive through Action or Decide, and read the scene or the recorded posts. It owns the fake
// collision objects, behaviours and palette, because the scene and the globals hold only raw
// pointers to them.
class ArenaPrimitivesTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    // Bad plan words and message boxes outlive a single test, so both are cleared here; otherwise
    // Fatal() could report a box left by an earlier test.
    ForgetBadPlanWords();
    platform::ClearMessageBoxes();
    scene.ResetNextFreeIds();
    // Model 24 is the target that SoundValues filters on, so it is added for every test.
    Add<CModel>(24);
    GivePlan(0);
  }
  void TearDown() override {
    // The base tears the scene down while the fake collision objects are still alive; they are
    // destroyed only afterwards.
    FakeSceneTest::TearDown();
    colObjs_.clear();
    // The global is reset only when the test installed its own palette. That palette dies with the
    // fixture, and the pointer would otherwise dangle into the next test.
    if (palette_) pGPalette = nullptr;
  }

  // Whether a fatal error was shown.
  static bool Fatal() {
    // Any box whose text contains ERROR counts as fatal. Tests that provoke a mere plan error use
    // this to check that it stayed one.
    for (const auto& box : platform::MessageBoxes())
      if (box.text.find("ERROR") != std::string::npos) return true;
    return false;
  }
  // The cast result is dereferenced unchecked, so the scene's model kRok must exist and be a CRok.
  CRok& TheRok() { return *dynamic_cast<CRok*>(M(kRok)); }
  // Values of the messages of one kind posted to model 24, in posting order. Posts accumulate, so
  // a test that loops over cases clears them before each one.
  std::vector<int> SoundValues(int kind) const {
    std::vector<int> values;
    for (const Posted& p : posts)
      if (p.target == 24 && p.kind == kind) values.push_back(p.value);
    return values;
  }
  void AddColObj(int index, int owner) {
    auto& object = colObjs_.emplace_back(std::make_unique<FakeColObj>());
    // Owner and index are filled in before Register, which puts the object into the slot that its
    // index names. The owner must already be in the scene, since its pointer is taken here.
    object->pOwner = M(owner);
    object->nIndex = static_cast<std::int16_t>(index);
    object->Register();
  }
  // A collision firing between the objects in slots a and b.
  void CollisionFiring(int a, int b) {
    // Message number -1 marks a collision firing. With any other number the primitives work from
    // the interactor's owner, and the two slot numbers do not count.
    context.nMessage = -1;
    context.nColA = static_cast<std::int16_t>(a);
    context.nColB = static_cast<std::int16_t>(b);
  }
  // Type 11 is the green kind and 12 the red one; one test passes 10 for a model that is neither.
  // The list may be null and is not owned by the model.
  CModel* AddRandomizer(int id, int type, Vec3 at, CMaterialList* list) {
    CModel* model = Add<CModel>(id, at);
    model->nObjType = type;
    model->pMaterials = list;
    return model;
  }
  void UsePalette() {
    palette_ = std::make_unique<CGPalette>(CGPalette::NoDefinition{});
    pGPalette = palette_.get();
  }
  // The model runs a plan whose current behaviour has that name.
  void InBehavior(int id, const char* name) {
    // The plan has to come first, since the last line writes through the model's current plan.
    GivePlan(id);
    auto& behavior = behaviors_.emplace_back(std::make_unique<Behavior>());
    behavior->pName = name;
    M(id)->pCurrentPlan->pCurrentBehavior = behavior.get();
  }
  // Runs an action primitive on the fixture's context. The first word in args is the primitive's
  // slot number, such as 73 for ChargeMultiplier, and the operands follow it. The choice is passed
  // because the signature demands it, and then dropped.
  void Action(void (*primitive)(Interactor*, const Instruction*, std::int16_t*, int),
              std::initializer_list<std::uint32_t> args, int value = 0) {
    auto in = Words(args);
    std::int16_t choice = kUnset;
    primitive(&context, in.get(), &choice, value);
  }
  // Runs a decider and returns its answer, or kUnset if it wrote none. These deciders take no
  // operand, so one zero word is enough.
  int Decide(void (*decider)(Interactor*, const Instruction*, std::int16_t*, int), int value = 0) {
    auto in = Words({0});
    std::int16_t choice = kUnset;
    decider(&context, in.get(), &choice, value);
    return choice;
  }

 private:
  std::deque<std::unique_ptr<FakeColObj>> colObjs_;
  std::deque<std::unique_ptr<Behavior>> behaviors_;
  std::unique_ptr<CGPalette> palette_;
};

// The multiplier state and the Rok's side.

TEST_F(ArenaPrimitivesTest, ChargeMultiplierStepsCapsAndAnnounces) {
  struct Case {
    const char* what;
    std::int16_t start;
    std::vector<std::uint32_t> sides;  // one call each
    int value;
    std::vector<int> states;   // after each call
    std::vector<int> blueRed;  // the values of message 73, in order
  };
  // Side 7 adds 2 and side 8 subtracts 2, within -4 to 4. From -4, the sides 7, 7, 7, 8 give -2,
  // 0, 2, 0. A message value picks 8 when odd and 7 when even. Only a call that changes the state
  // by a step is announced, with 0 for blue and 1 for red, so four blue calls from 0 post just
  // twice.
  const Case cases[] = {
      {"blue four times", 0, {7, 7, 7, 7}, 0, {2, 4, 4, 4}, {0, 0}},
      {"red four times", 0, {8, 8, 8, 8}, 0, {-2, -4, -4, -4}, {1, 1}},
      {"blue then red", -4, {7, 7, 7, 8}, 0, {-2, 0, 2, 0}, {0, 0, 0, 1}},
      {"side 0 clears", 4, {0}, 0, {0}, {}},
      {"1 counts as 0", 1, {7}, 0, {2}, {0}},
      {"another side keeps it, 1 read as 0", 1, {5}, 0, {0}, {}},
      {"another side keeps it", -2, {5}, 0, {-2}, {}},
      {"message value odd: red", 2, {kData, kData}, 3, {0, -2}, {1, 1}},
      {"message value even: blue", -2, {kData}, 4, {0}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    posts.clear();
    // The start state is set once per case; the calls then build on each other's result.
    TheRok().nMultiplier = c.start;
    std::vector<int> states;
    for (std::uint32_t side : c.sides) {
      Action(ChargeMultiplier, {73, side}, c.value);
      states.push_back(TheRok().nMultiplier);
    }
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(SoundValues(73), c.blueRed);
  }
}

TEST_F(ArenaPrimitivesTest, ChargeMultiplierShowsTheStateOnMultiplierAndRok) {
  CModel* multiplier = Add<CModel>(27);
  // Colours 40, 41 and 42: only the last material shows the state, and it must return to 42 once
  // the state is neutral.
  multiplier->pMaterials = NewList(3, 40);
  // The Rok gets its components before the first call, because the state is shown by excluding
  // some of them and the test reads their flags.
  GiveComponents(kRok, 9);
  Action(ChargeMultiplier, {73, 7});
  EXPECT_EQ(Colours(*multiplier->pMaterials), (std::vector<int>{40, 41, kMultiplierBlue}));
  EXPECT_FALSE(M(kRok)->pComponents[CRok::kDoubleComponent].nFlags & CModComp::kExcluded);
  EXPECT_TRUE(M(kRok)->pComponents[CRok::kPlainComponent].nFlags & CModComp::kExcluded);
  // The state stands at 2 after the blue call, so the first red call only reaches 0 and the second
  // is needed for -2, the red state.
  Action(ChargeMultiplier, {73, 8});
  Action(ChargeMultiplier, {73, 8});
  EXPECT_EQ(Colours(*multiplier->pMaterials), (std::vector<int>{40, 41, kMultiplierRed}));
  EXPECT_FALSE(M(kRok)->pComponents[CRok::kDoubleComponent].nFlags & CModComp::kExcluded);
  Action(ChargeMultiplier, {73, 0});
  EXPECT_EQ(Colours(*multiplier->pMaterials), (std::vector<int>{40, 41, 42}));
  EXPECT_FALSE(M(kRok)->pComponents[CRok::kPlainComponent].nFlags & CModComp::kExcluded);
}

TEST_F(ArenaPrimitivesTest, SetRokSideChargesForTheSideAndCreditsTheHolder) {
  struct Case {
    const char* what;
    std::uint32_t word;
    int value;
    int side, announced, credited;
  };
  // Only the low 16 bits of the word count: 0x10004 is dromer 4, and 0xFFFF is -1, neutral. An
  // even dromer gives side 1 and an odd one side 0. A charge is announced with 1 and credits
  // holder 3; a neutral call is announced with 0 and leaves the earlier credit, 77.
  const Case cases[] = {
      {"neutral", 0xFFFFFFFFu, 0, -1, 0, 77},
      {"home dromer", 2, 0, 1, 1, 3},
      {"away dromer", 3, 0, 0, 1, 3},
      {"low 16 bits", 0x10004u, 0, 1, 1, 3},
      {"16-bit -1", 0x0000FFFFu, 0, -1, 0, 77},
      {"message value odd", kData, 5, 0, 1, 3},
      {"message value -1", kData, -1, -1, 0, 77},
  };
  GiveComponents(kRok, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    posts.clear();
    // Side 5 is expected by no case, so a call that failed to write the side would show.
    TheRok().nMarkSide = 5;
    TheRok().nHolder = 3;
    TheRok().SetHolderID(77);
    Action(SetRokSide, {74, c.word}, c.value);
    EXPECT_EQ(TheRok().nMarkSide, c.side);
    // The first word, 74, is the slot number; the announcement goes out as message kind 47.
    EXPECT_EQ(SoundValues(47), std::vector<int>{c.announced});
    EXPECT_EQ(TheRok().nHolderId, c.credited);
    // Neutral shows the plain component, either side the marked one.
    const int shown = c.side == -1 ? CRok::kPlainComponent : CRok::kMarkedComponent;
    EXPECT_FALSE(M(kRok)->pComponents[shown].nFlags & CModComp::kExcluded);
  }
}

// The randomizers.

TEST_F(ArenaPrimitivesTest, LightRandomizerLightsAndRestoresEachKindsColours) {
  UsePalette();
  // The lit colour is the first one of palette range 1, read from the palette so that the test
  // does not depend on its number.
  const int lit = pGPalette->GetRange(1).first;
  CMaterialList* green = NewList(3, 10);
  CMaterialList* red = NewList(3, 20);
  AddRandomizer(72, 11, {}, green);
  AddRandomizer(80, 12, {}, red);

  context.pOwner = M(72);
  // Operand 1 saves the list's colours and paints them lit; operand 0 puts the saved ones back.
  Action(LightRandomizer, {82, 1});
  EXPECT_EQ(Colours(*green), (std::vector<int>{lit, lit, lit}));
  Action(LightRandomizer, {82, 0});
  EXPECT_EQ(Colours(*green), (std::vector<int>{10, 11, 12}));

  // The red kind's material 1 comes back in colour 120.
  context.pOwner = M(80);
  Action(LightRandomizer, {82, 1});
  EXPECT_EQ(Colours(*red), (std::vector<int>{lit, lit, lit}));
  Action(LightRandomizer, {82, 0});
  EXPECT_EQ(Colours(*red), (std::vector<int>{20, 120, 22}));
  // The operand comes from the message value here; 3 lights just as 1 does, so any nonzero value
  // need not be exactly 1.
  Action(LightRandomizer, {82, kData}, 3);
  EXPECT_EQ(Colours(*red), (std::vector<int>{lit, lit, lit}));

  // A collision firing lights model A.
  Add<CModel>(25);
  AddColObj(40, 72);
  AddColObj(41, 25);
  // Model 25 owns the interactor but is no randomizer, and the green list was restored above.
  // Finding that list lit therefore shows that model A, in slot 40, was used.
  context.pOwner = M(25);
  CollisionFiring(40, 41);
  Action(LightRandomizer, {82, 1});
  EXPECT_EQ(Colours(*green), (std::vector<int>{lit, lit, lit}));
}

TEST_F(ArenaPrimitivesTest, LightRandomizerSavesTheColoursOfEachMaterialList) {
  UsePalette();
  const int lit = pGPalette->GetRange(1).first;
  CMaterialList* first = NewList(2, 10);
  CModel* randomizer = AddRandomizer(73, 11, {}, first);
  context.pOwner = randomizer;
  Action(LightRandomizer, {82, 1});
  Action(LightRandomizer, {82, 0});
  EXPECT_EQ(Colours(*first), (std::vector<int>{10, 11}));

  // Another arena's randomizer of the same kind gets its own colours back, not the first one's.
  CMaterialList* next = NewList(4, 50);
  randomizer->pMaterials = next;
  Action(LightRandomizer, {82, 1});
  EXPECT_EQ(Colours(*next), (std::vector<int>{lit, lit, lit, lit}));
  Action(LightRandomizer, {82, 0});
  EXPECT_EQ(Colours(*next), (std::vector<int>{50, 51, 52, 53}));
}

TEST_F(ArenaPrimitivesTest, LightRandomizerLeavesOtherModelsAndMaterialsPastTwentyAlone) {
  UsePalette();
  const int lit = pGPalette->GetRange(1).first;
  CMaterialList* plain = NewList(3, 10);
  // Type 10 is neither randomizer kind, so the call must leave the colours alone.
  CModel* notRandomizer = AddRandomizer(74, 10, {}, plain);
  context.pOwner = notRandomizer;
  Action(LightRandomizer, {82, 1});
  EXPECT_EQ(Colours(*plain), (std::vector<int>{10, 11, 12}));

  // Two materials more than the 20 that are handled: indices 0 to 19 are lit, while 20 and 21 keep
  // colours 120 and 121 throughout.
  CMaterialList* many = NewList(22, 100);
  context.pOwner = AddRandomizer(75, 11, {}, many);
  Action(LightRandomizer, {82, 1});
  std::vector<int> want(20, lit);
  want.push_back(120);
  want.push_back(121);
  EXPECT_EQ(Colours(*many), want);
  Action(LightRandomizer, {82, 0});
  for (int i = 0; i < 22; ++i) EXPECT_EQ(many->aMaterials[static_cast<std::size_t>(i)].nColour, 100 + i) << i;

  // A model without materials, or a collision firing without its first object, changes nothing.
  context.pOwner = AddRandomizer(76, 11, {}, nullptr);
  Action(LightRandomizer, {82, 1});
  // kCollisionSlots is the first index past the table, so there is no model A to light.
  CollisionFiring(Sceneman::kCollisionSlots, 0);
  Action(LightRandomizer, {82, 1});
  EXPECT_EQ(Colours(*many)[0], 100);
}

TEST_F(ArenaPrimitivesTest, AddRandomizerChargeTruncatesAndClamps) {
  struct Case {
    float charge;
    std::uint32_t delta;
    float want;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The charge is cut to a whole number, the delta's low 16 bits are added as a signed number, and
  // the sum is held within 0 to 8. So 2.7 + 1 gives 2 + 1 = 3, 0x1FFFF adds -1 to make 5 into 4,
  // and 6 + 5 = 11 becomes 8. NaN counts as 0, and 1e30 ends at 8 without overflowing.
  const Case cases[] = {
      {6.0f, 5, 8.0f},         {0.0f, 3, 3.0f},          {3.0f, static_cast<std::uint32_t>(-5), 0.0f},
      {2.7f, 1, 3.0f},         {5.0f, 0x1FFFFu, 4.0f},   {nan, 2, 2.0f},
      {1e30f, 1, 8.0f},        {-3.5f, 0, 0.0f},
  };
  AddRandomizer(80, 12, {}, nullptr);
  for (const Case& c : cases) {
    // The charge has no field of its own: it is kept in the thrust of the red randomizer, model
    // 80.
    Motion(80).fThrust = c.charge;
    Action(AddRandomizerCharge, {92, c.delta});
    EXPECT_EQ(Motion(80).fThrust, c.want) << c.charge << " + " << static_cast<int>(c.delta);
  }
  Motion(80).fThrust = 2.0f;
  Action(AddRandomizerCharge, {92, kData}, 3);
  EXPECT_EQ(RandomizerCharge(), 5.0f);
}

TEST_F(ArenaPrimitivesTest, AddRandomizerChargeWithoutTheRedRandomizerDoesNothing) {
  // With no model 80 there is nowhere to keep a charge, so the action returns and the charge reads
  // as 0.
  Action(AddRandomizerCharge, {92, 3});
  EXPECT_EQ(RandomizerCharge(), 0.0f);
}

TEST_F(ArenaPrimitivesTest, SwapThroughRandomizerTradesPlacesAndKeepsTheNewcomerOutOfBodyChecks) {
  const Vec3 redPlace{-40.0f, 60.0f, 3.0f};
  struct Case {
    const char* what;
    int firing;  // the owner in a message firing
  };
  AddRandomizer(80, 12, {}, nullptr);
  // Either of the two models may be the one firing; the result has to be the same.
  for (const Case& c : {Case{"the red randomizer fires", 80}, Case{"the other model fires", 3}}) {
    SCOPED_TRACE(c.what);
    At(80) = redPlace;
    At(3) = {30.0f, -5.0f, 0.0f};
    // Bit 0x10 keeps a model out of body checks. Both flags start opposite to the expected result,
    // so the swap has to clear one and set the other.
    M(80)->nFlags |= 0x10;
    M(3)->nFlags &= ~0x10u;
    context.pOwner = M(c.firing);
    Action(SwapThroughRandomizer, {90, 3});
    EXPECT_FLOAT_EQ(At(80).x, 30.0f);
    EXPECT_FLOAT_EQ(At(80).y, -5.0f);
    EXPECT_FALSE(M(80)->nFlags & 0x10);
    EXPECT_FLOAT_EQ(At(3).x, redPlace.x);
    EXPECT_FLOAT_EQ(At(3).y, redPlace.y);
    EXPECT_FLOAT_EQ(At(3).z, redPlace.z) << "placed without flattening";
    EXPECT_TRUE(M(3)->nFlags & 0x10);
  }
}

TEST_F(ArenaPrimitivesTest, SwapThroughRandomizerNeedsBothModelsAndTheFiringOneAmongThem) {
  AddRandomizer(80, 12, {-40.0f, 60.0f, 0.0f}, nullptr);
  // Copies, not references: the swaps below move these models, and the checks need the original
  // places.
  const Vec3 at2 = At(2), at3 = At(3);
  context.pOwner = M(2);
  Action(SwapThroughRandomizer, {90, 3});  // neither the red randomizer nor the other model
  context.pOwner = M(80);
  Action(SwapThroughRandomizer, {90, 77});  // no model 77
  Action(SwapThroughRandomizer, {90, 0xFFFFFFFFu});
  EXPECT_FLOAT_EQ(At(80).x, -40.0f);
  EXPECT_FLOAT_EQ(At(2).x, at2.x);
  EXPECT_FLOAT_EQ(At(3).x, at3.x);

  // The other model from the message value; in a collision firing the firing model is model A.
  Action(SwapThroughRandomizer, {90, kData}, 2);
  EXPECT_FLOAT_EQ(At(2).x, -40.0f);
  EXPECT_FLOAT_EQ(At(80).x, at2.x);
  AddColObj(40, 3);
  AddColObj(41, 80);
  CollisionFiring(40, 41);
  // It starts from the previous swap's result: the red randomizer stands where model 2 began, so
  // model 3 ends there and the randomizer takes model 3's place.
  Action(SwapThroughRandomizer, {90, 3});
  EXPECT_FLOAT_EQ(At(3).x, at2.x);
  EXPECT_FLOAT_EQ(At(80).x, at3.x);
}

TEST_F(ArenaPrimitivesTest, SwapThroughRandomizerWithoutTheRedRandomizerDoesNothing) {
  const Vec3 at3 = At(3);
  context.pOwner = M(3);
  Action(SwapThroughRandomizer, {90, 3});
  EXPECT_FLOAT_EQ(At(3).x, at3.x);
  EXPECT_FALSE(M(3)->nFlags & 0x10);
}

// The ramps.

TEST_F(ArenaPrimitivesTest, PutOnRampTakesTheFaceUnderModelB) {
  auto* ramp = Add<CRamp>(12);
  // With the ramp's transform reset, world coordinates are also the ramp's own, so the point (5,
  // 0, 0) means the same in both.
  ramp->tWorld.Reset();
  ramp->bBuilt = 1;
  // Every face the same tilted plane; the dividing lines put (5, 0, 0) over face 0.
  for (auto& face : ramp->aFace)
    face.InitFromPoints({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 0.0f, 0.0f);
  At(2) = {5.0f, 0.0f, 0.0f};
  AddColObj(40, 12);
  AddColObj(41, 2);
  CollisionFiring(40, 41);
  Action(PutOnRamp, {81});
  const int face = ramp->FaceIndexAt(At(2));
  // All faces share one plane, so the normal cannot tell them apart; only the surface pointer
  // shows that the right face was taken.
  EXPECT_EQ(Motion(2).pSurface, &ramp->aFace[face]);
  EXPECT_FLOAT_EQ(Motion(2).vNormal.x, ramp->aFace[face].vNormal.x);
  EXPECT_FLOAT_EQ(Motion(2).vNormal.z, ramp->aFace[face].vNormal.z);
  EXPECT_NE(Motion(2).vNormal.x, 0.0f);
}

TEST_F(ArenaPrimitivesTest, PutOnRampDoesNothingWithoutARampAsModelA) {
  auto* ramp = Add<CRamp>(12);
  ramp->bBuilt = 1;
  AddColObj(40, 3);  // a dromer, not a ramp
  AddColObj(41, 2);
  AddColObj(42, 12);
  // The surfaces are noted before the calls; if any of the four firings had an effect, one of
  // these pointers would differ.
  const CSurface* before2 = Motion(2).pSurface;
  const CSurface* before3 = Motion(3).pSurface;
  CollisionFiring(40, 41);
  Action(PutOnRamp, {81});
  CollisionFiring(41, 42);  // the ramp as model B
  Action(PutOnRamp, {81});
  CollisionFiring(Sceneman::kCollisionSlots, 41);  // outside the table: a plan error
  Action(PutOnRamp, {81});
  context.nMessage = 5;  // a message firing
  // Slot 42 does hold the ramp, but the message number is not -1, so the slot must be ignored.
  context.nColA = 42;
  Action(PutOnRamp, {81});
  EXPECT_EQ(Motion(2).pSurface, before2);
  EXPECT_EQ(Motion(3).pSurface, before3);
  EXPECT_FALSE(Fatal());
}

// The deciders.

TEST_F(ArenaPrimitivesTest, NearestMultiplierSkipsSpinningOnesAndKeepsTheLowerIdOnATie) {
  struct Multiplier {
    int id;
    Vec3 at;
    const char* behavior;
  };
  struct Case {
    const char* what;
    std::vector<Multiplier> multipliers;
    int want;
  };
  // The answer is the multiplier's id less 26, so 30 gives 4, and 0 means none. The behaviour name
  // is compared with case: "Spin" is passed over while "spin" is not. In the tie, 29 is added
  // first, yet 28 is chosen.
  const Case cases[] = {
      {"none", {}, 0},
      {"the nearest", {{27, {50, 0, 0}, "Idle"}, {30, {0, 20, 0}, nullptr}, {32, {0, 30, 0}, "Idle"}}, 4},
      {"ScoreSpin skipped", {{28, {0, 5, 0}, "ScoreSpin"}, {31, {0, 40, 0}, "Idle"}}, 5},
      {"Spin skipped", {{27, {0, 5, 0}, "Spin"}, {29, {0, 40, 0}, "spin"}}, 3},
      {"a tie", {{29, {0, 20, 0}, "Idle"}, {28, {20, 0, 0}, "Idle"}}, 2},
      {"all spinning", {{27, {0, 5, 0}, "Spin"}, {32, {0, 5, 0}, "ScoreSpin"}}, 0},
  };
  context.pOwner = M(0);
  At(0) = {0.0f, 0.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All six possible ids are cleared, so nothing from the previous case can be the nearest.
    for (int id = 27; id <= 32; ++id) scene.DiscardModel(id);
    for (const Multiplier& m : c.multipliers) {
      Add<CModel>(m.id, m.at);
      // A null name leaves the multiplier without a plan; it still counts as not spinning.
      if (m.behavior) InBehavior(m.id, m.behavior);
    }
    EXPECT_EQ(Decide(NearestMultiplier), c.want);
  }
}

TEST_F(ArenaPrimitivesTest, MultiplierAgainstGoalReadsTheStateTowardTheAttackedGoal) {
  struct Case {
    int goal, state, teamModel, want;
  };
  // Goal 8 reads positive states and goal 7 negative ones; the answer is half the size, so 4
  // toward goal 8 gives 2 and -2 toward goal 7 gives 1. A state on the other side gives 0, as does
  // any other goal. The team model overrides everything with 3.
  const Case cases[] = {
      {8, 0, 0, 0},  {8, 1, 0, 0},  {8, 2, 0, 1},  {8, 4, 0, 2},  {8, -2, 0, 0}, {8, -4, 0, 0},
      {7, 0, 0, 0},  {7, 2, 0, 0},  {7, 4, 0, 0},  {7, -2, 0, 1}, {7, -4, 0, 2}, {5, 4, 0, 0},
      {8, 4, 1, 3},  {7, 0, 1, 3},
  };
  for (const Case& c : cases) {
    // The attacked goal is read from the dromer's first word.
    D(0)->nFirstWord = static_cast<std::int16_t>(c.goal);
    TheRok().nMultiplier = static_cast<std::int16_t>(c.state);
    TheRok().bTeamModel = static_cast<std::uint8_t>(c.teamModel);
    EXPECT_EQ(Decide(MultiplierAgainstGoal), c.want) << c.goal << " " << c.state << " " << c.teamModel;
  }
  context.pOwner = M(7);  // not a dromer
  TheRok().bTeamModel = 0;
  // State 4 could give 2 for a dromer, so the 0 below comes from the owner not being one.
  TheRok().nMultiplier = 4;
  EXPECT_EQ(Decide(MultiplierAgainstGoal), 0);
}

TEST_F(ArenaPrimitivesTest, MultiplierForHolderSeesTheStateFromTheHoldersSide) {
  struct Case {
    int state, holder, want;
  };
  // 2 is neutral. For an even holder the answer falls as the state rises: 2 gives 1, 4 gives 0 and
  // -4 gives 4. For an odd holder it is mirrored: 2 gives 3 and -4 gives 0. A free Rok, holder -1,
  // is read as for an odd holder. State 1 counts as neutral, and 3 with an even holder answers
  // like 4.
  const Case cases[] = {
      {2, 3, 3}, {2, 0, 1}, {4, 2, 0}, {-4, 2, 4}, {-4, 1, 0}, {-2, 5, 1},
      {0, 1, 2}, {1, 0, 2}, {1, 3, 2}, {3, 0, 0}, {-2, -1, 1},
  };
  for (const Case& c : cases) {
    TheRok().nMultiplier = static_cast<std::int16_t>(c.state);
    if (c.holder >= 0)
      Hold(kRok, c.holder);
    else
      Release(kRok);
    EXPECT_EQ(Decide(MultiplierForHolder), c.want) << c.state << " held by " << c.holder;
  }
}

TEST_F(ArenaPrimitivesTest, RokStatusAndNeutrality) {
  struct Case {
    int side, teamModel, status, neutral;
  };
  // The status adds 1 for a neutral side and 2 for the team model, so both together give 3.
  // Neutrality looks at the side alone.
  for (const Case& c : {Case{-1, 0, 1, 1}, Case{1, 0, 0, 0}, Case{0, 1, 2, 0}, Case{-1, 1, 3, 1}}) {
    TheRok().nMarkSide = c.side;
    TheRok().bTeamModel = static_cast<std::uint8_t>(c.teamModel);
    EXPECT_EQ(Decide(RokStatus), c.status) << c.side << " " << c.teamModel;
    EXPECT_EQ(Decide(IsRokNeutral), c.neutral) << c.side;
  }
  // In a collision firing the first collision object must be there.
  AddColObj(40, 2);
  TheRok().nMarkSide = -1;
  // Slot 41 is empty, which does not matter: only the first object is required.
  CollisionFiring(40, 41);
  EXPECT_EQ(Decide(IsRokNeutral), 1);
  CollisionFiring(Sceneman::kCollisionSlots + 3, 40);
  // Without a first object the decider returns before writing, so the choice keeps its start
  // value.
  EXPECT_EQ(Decide(IsRokNeutral), kUnset);
  EXPECT_FALSE(Fatal()) << "a plan error, not a fatal one";
}

TEST_F(ArenaPrimitivesTest, IsNearPickupPrefersOneOpenToBodyChecks) {
  struct Case {
    const char* what;
    float mineAt, swarfAt;  // distance along x from the owner at the origin
    bool mineOff, swarfOff;  // the no-body-checks bit
    int want;  // -1: 0 or 1
  };
  // The distance must be below 10: 9.9 is near, 10.0 is not. The answers are 3 for nothing near, 2
  // for a near pickup open to body checks, 0 for a mine kept out and 1 for a swarf kept out. An
  // open pickup wins even when it is farther, as with the mine at 5 and the swarf at 6.
  const Case cases[] = {
      {"neither", 20.0f, 30.0f, true, true, 3},
      {"just outside", 10.0f, 10.0f, false, false, 3},
      {"mine open", 9.9f, 30.0f, false, false, 2},
      {"swarf open", 30.0f, 5.0f, true, false, 2},
      {"mine kept out", 5.0f, 30.0f, true, true, 0},
      {"swarf kept out", 30.0f, 5.0f, false, true, 1},
      {"mine kept out, swarf open", 5.0f, 6.0f, true, false, 2},
      {"both kept out", 5.0f, 6.0f, true, true, -1},
  };
  Add<CMine>(kMine);
  Add<CMine>(kSwarf);
  At(0) = {0.0f, 0.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    At(kMine) = {c.mineAt, 0.0f, 0.0f};
    At(kSwarf) = {c.swarfAt, 0.0f, 0.0f};
    // The whole flag word is replaced, so no bit from the previous case remains.
    M(kMine)->nFlags = c.mineOff ? 0x10u : 0u;
    M(kSwarf)->nFlags = c.swarfOff ? 0x10u : 0u;
    const int got = Decide(IsNearPickup);
    if (c.want < 0)
      EXPECT_TRUE(got == 0 || got == 1) << got;
    else
      EXPECT_EQ(got, c.want);
  }
  // Both kept out: either answer comes up.
  std::vector<int> seen(2, 0);
  // The scene is still that of the last case, with both kept out. The answer indexes a vector of
  // two, so it must be 0 or 1. If both are equally likely, 40 draws miss one of them with a chance
  // of about 1 in 2 to the 39th.
  for (int i = 0; i < 40; ++i) ++seen[static_cast<std::size_t>(Decide(IsNearPickup))];
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

TEST_F(ArenaPrimitivesTest, IsNearPickupTreatsAMissingPickupAsFar) {
  Add<CMine>(kSwarf, {3.0f, 0.0f, 0.0f});
  M(kSwarf)->nFlags = 0x10;
  At(0) = {0.0f, 0.0f, 0.0f};
  // No mine was added, so the swarf at distance 3 decides the answer alone.
  EXPECT_EQ(Decide(IsNearPickup), 1);
  scene.DiscardModel(kSwarf);
  EXPECT_EQ(Decide(IsNearPickup), 3);
}

TEST_F(ArenaPrimitivesTest, SafestArmoryChoosesTheArmoryWithFewerPickupsThanThereAre) {
  struct Case {
    const char* what;
    int armories;
    std::vector<Vec3> mines, swarf;  // one of each at most: ids 54 and 55
    int want;
  };
  const Vec3 nearBoth{50.0f, 5.0f, 0.0f}, nearFirst{42.0f, 0.0f, 0.0f}, nearSecond{58.0f, 10.0f, 0.0f};
  const Vec3 far{0.0f, 100.0f, 0.0f};
  // The answer is the armory's number from 1, or 0 if none qualifies. With a mine near the first
  // and a swarf near both, the first has 2 of 2 pickups near it and the second 1 of 2, so the
  // answer is 2. With no pickups no count can be below the total, hence 0.
  const Case cases[] = {
      {"one mine near both", 2, {nearBoth}, {}, 0},
      {"one mine near the first", 2, {nearFirst}, {}, 2},
      {"one mine near the second", 2, {nearSecond}, {}, 1},
      {"a mine near the first, swarf near both", 2, {nearFirst}, {nearBoth}, 2},
      {"both far: the first", 2, {far}, {far}, 1},
      {"no pickups", 2, {}, {}, 0},
      {"no armory", 0, {far}, {}, 0},
      {"one armory, the mine near it", 1, {nearFirst}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int id : {52, 53, kMine, kSwarf}) scene.DiscardModel(id);
    scene.ResetNextFreeIds();
    // The armories stand at x = 45 and 55. The point (50, 5) is 5 from each, while (42, 0) is
    // about 5.8 from the first and 13.9 from the second.
    for (int i = 0; i < c.armories; ++i) Add<CModel>(52 + i, {i == 0 ? 45.0f : 55.0f, 5.0f, 0.0f});
    for (const Vec3& at : c.mines) Add<CMine>(kMine, at);
    for (const Vec3& at : c.swarf) Add<CMine>(kSwarf, at);
    // Each kind's next free id is set to one past its last model, such as 54 for two armories, so
    // the id ranges agree with the models placed for this case.
    scene.aNextFreeId[kwArmory] = static_cast<std::uint8_t>(52 + c.armories);
    scene.aNextFreeId[kwMine] = static_cast<std::uint8_t>(kMine + c.mines.size());
    scene.aNextFreeId[kwSwarf] = static_cast<std::uint8_t>(kSwarf + c.swarf.size());
    EXPECT_EQ(Decide(SafestArmory), c.want);
  }
}

TEST_F(ArenaPrimitivesTest, PickGreenRandomizerChoosesAnExistingOneWhileCharged) {
  AddRandomizer(80, 12, {}, nullptr);
  EXPECT_EQ(Decide(PickGreenRandomizer), 0) << "no charge, no green randomizer";
  Motion(80).fThrust = 2.0f;
  EXPECT_EQ(Decide(PickGreenRandomizer), 0) << "no green randomizer";
  AddRandomizer(74, 11, {}, nullptr);
  AddRandomizer(79, 11, {}, nullptr);
  // Nine entries because the largest answer is 8: the answer is the id less 71, so 74 gives 3 and
  // 79 gives 8. The assertion in the loop comes before the count and keeps the index in range.
  std::vector<int> seen(9, 0);
  for (int i = 0; i < 40; ++i) {
    const int got = Decide(PickGreenRandomizer);
    ASSERT_TRUE(got == 3 || got == 8) << got;
    ++seen[static_cast<std::size_t>(got)];
  }
  EXPECT_GT(seen[3], 0);
  EXPECT_GT(seen[8], 0);
  Motion(80).fThrust = 0.0f;
  EXPECT_EQ(Decide(PickGreenRandomizer), 0);
  // A NaN charge must count as no charge rather than pass a comparison by accident.
  Motion(80).fThrust = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Decide(PickGreenRandomizer), 0);
}

// The slots.

TEST_F(ArenaPrimitivesTest, TheSlotsCallThesePrimitives) {
  // Fills the action and decider tables that are compared below.
  InitPlanPrimitives();
  struct Slot {
    std::uint32_t slot;
    void (*primitive)(Interactor*, const Instruction*, std::int16_t*, int);
  };
  const Slot slots[] = {
      {73, ChargeMultiplier},      {74, SetRokSide},         {81, PutOnRamp},
      {82, LightRandomizer},       {90, SwapThroughRandomizer}, {92, AddRandomizerCharge},
      {278, NearestMultiplier},    {191, MultiplierAgainstGoal}, {209, MultiplierForHolder},
      {198, RokStatus},            {199, IsRokNeutral},      {239, IsNearPickup},
      {238, SafestArmory},         {225, PickGreenRandomizer},
  };
  for (const Slot& s : slots) {
    // A slot number covers both tables: it is first split into a kind and an index within that
    // kind's table.
    const PrimitiveSlot where = PrimitiveSlotOf(s.slot);
    if (where.kind == PrimitiveKind::Action)
      EXPECT_EQ(PlanActionTable[where.index], s.primitive) << s.slot;
    else
      EXPECT_EQ(PlanDeciderTable[where.index], s.primitive) << s.slot;
  }
}

// The shipped match: dromer 2, randomizers 72 and 80 and ramp 12 run plans that call each primitive.

// Every sound number plays; what is played is recorded.
class RecordingSound : public CSoundSystem {
 public:
  void PlaySound(int index) override { played.push_back(index); }
  // Large enough to cover every number the plans ask for; the deciders' sounds run from 10 to 88.
  int GetSoundCount() const override { return 1000; }
  std::vector<int> played;
};

// Decider k's choice c plays sound 10 k + c.
std::string Decision(int k, const char* decider, int alternatives) {
  // The count covers the decider itself plus its alternatives, so nine alternatives give _10_. For
  // k = 1 they play sounds 10 to 18. Nine are needed because PickGreenRandomizer can answer 8.
  std::string s = "    DECIDE_BY_AMONG _" + std::to_string(alternatives + 1) + "_ " + decider;
  for (int c = 0; c < alternatives; ++c) s += " DO_ACTION _2_ id_ACT_PlaySoundNumber " + std::to_string(10 * k + c);
  return s + "\n";
}

// The order must match kDeciderCalls below: the match test pairs names and functions by index, and
// it also skips two entries by index.
const char* const kDeciders[] = {"id_DEC_NearestMultiplier", "id_DEC_MultiplierAgainstGoal",
                                 "id_DEC_MultiplierForHolder", "id_DEC_RokStatus",
                                 "id_DEC_IsRokNeutral", "id_DEC_IsNearPickup",
                                 "id_DEC_SafestArmory", "id_DEC_PickGreenRandomizer"};
void (*const kDeciderCalls[])(Interactor*, const Instruction*, std::int16_t*, int) = {
    NearestMultiplier, MultiplierAgainstGoal, MultiplierForHolder, RokStatus,
    IsRokNeutral,      IsNearPickup,          SafestArmory,        PickGreenRandomizer};

std::string DromerPlan() {
  std::string body;
  // k + 1 keeps the sounds of the first decider at 10 and up, so each tens digit names one
  // decider.
  for (int k = 0; k < 8; ++k) body += Decision(k + 1, kDeciders[k], 9);
  // Enable _12_ counts the four actions and the eight deciders. The actions come first, so the
  // deciders see the state they leave: multiplier 4, Rok side 1 and charge 5.
  return "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Arena\"\n"
         "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _12_\n"
         "    DO_ACTION _2_ id_ACT_ChargeMultiplier 7\n"
         "    DO_ACTION _2_ id_ACT_ChargeMultiplier 7\n"
         "    DO_ACTION _2_ id_ACT_SetRokSide 2\n"
         "    DO_ACTION _2_ id_ACT_AddRandomizerCharge 5\n" +
         body + "END_PLAN\n";
}

std::string StartPlan(const std::string& action) {
  return "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Arena\"\n"
         "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_\n"
         "    " + action + "\n"
         "END_PLAN\n";
}

TEST(ai_ArenaPrimitivesMatch, ArenaPrimitivesRunFromCompiledPlans) {
  RecordingSound sound;
  // The global sound system is swapped for the recorder before the match is built. The match lives
  // in the inner block, so it is gone before the old pointer is put back.
  CSoundSystem* savedSound = pSoundSystem;
  pSoundSystem = &sound;
  {
    MatchFixture::Options options;
    // LightRandomizer takes its lit colour from the palette, and so does the check below.
    options.palette = true;
    MatchFixture match(options);
    ASSERT_TRUE(match.Load()) << match.Boxes();
    for (int id : {2, 3, 12, 27, 52, kMine, kSwarf, 72, 80}) ASSERT_NE(match.Model(id), nullptr) << id;
    // The away defender stands, so that the swap finds it where it was.
    ReplaceCurrentPlan(match.Model(3), "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"Stand\"\nEND_PLAN\n");
    match.Run(2);  // past the restart of play at the period's start
    // Both places are taken before the plans are replaced, since the swap in the next frame
    // overwrites them.
    const Vec3 redPlace = match.Position(80), at3 = match.Position(3);
    const std::size_t materials = match.Model(72)->pMaterials->aMaterials.size();

    ReplaceCurrentPlan(match.Model(2), DromerPlan());
    ReplaceCurrentPlan(match.Model(72), StartPlan("DO_ACTION _2_ id_ACT_LightRandomizer 1"));
    ReplaceCurrentPlan(match.Model(80), StartPlan("DO_ACTION _2_ id_ACT_SwapThroughRandomizer 3"));
    // One frame delivers the start message, and with it all three plans run their actions.
    match.Run(1);

    auto* rok = dynamic_cast<CRok*>(match.Model(kRok));
    ASSERT_NE(rok, nullptr);
    // Two blue steps of 2 from the start of play.
    EXPECT_EQ(rok->nMultiplier, 4);
    EXPECT_EQ(rok->nMarkSide, 1);
    EXPECT_EQ(RandomizerCharge(), 5.0f);
    const int lit = pGPalette->GetRange(1).first;
    // Only the first 20 materials are ever lit, so a longer list is checked no further.
    for (std::size_t i = 0; i < std::min<std::size_t>(materials, 20); ++i)
      EXPECT_EQ(match.Model(72)->pMaterials->aMaterials[i].nColour, lit) << i;
    EXPECT_FLOAT_EQ(match.Position(3).x, redPlace.x);
    EXPECT_FLOAT_EQ(match.Position(3).y, redPlace.y);
    EXPECT_FLOAT_EQ(match.Position(80).x, at3.x);
    EXPECT_FLOAT_EQ(match.Position(80).y, at3.y);
    EXPECT_TRUE(match.Model(3)->nFlags & 0x10);

    // Each decider chose once, as it chooses now on the same scene.
    FakeInteractor context;
    context.pOwner = match.Model(2);
    auto in = Words({0});
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(kDeciders[k]);
      std::vector<int> chosen;
      // A sound number is taken apart again: 46 means the fourth decider, k = 3, chose 6. Exactly
      // one sound per decider is expected.
      for (int n : sound.played)
        if (n / 10 == k + 1) chosen.push_back(n % 10);
      ASSERT_EQ(chosen.size(), 1u);
      // Indices 5 and 7 are IsNearPickup and PickGreenRandomizer. A second call could draw another
      // answer, so for them only the single choice is checked.
      if (k == 5 || k == 7) continue;  // chosen at random
      std::int16_t choice = -1;
      kDeciderCalls[k](&context, in.get(), &choice, 0);
      EXPECT_EQ(chosen[0], choice);
    }

    // A touch of the ramp with dromer 0 puts the dromer on the ramp's face (the interactor is dromer 0's,
    // which runs locally; the ramp's does not).
    auto* ramp = dynamic_cast<CRamp*>(match.Model(12));
    ASSERT_NE(ramp, nullptr);
    ASSERT_NE(ramp->pColObj, nullptr);
    ASSERT_NE(match.Model(0)->pColObj, nullptr);
    // The ramp's slot is given first and the dromer's second, because PutOnRamp looks for the ramp
    // as model A and places model B.
    ReplaceCurrentPlan(match.Model(0), "GLOBAL_INTERACTORS _1_\n"
                             "  SET_COLLISION_INTERACTOR _3_ _" + std::to_string(ramp->pColObj->nIndex) + "_ _" +
                                 std::to_string(match.Model(0)->pColObj->nIndex) +
                                 "_ Enable _1_ DO_ACTION _1_ id_ACT_PutOnRamp\n"
                                 "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"Ramp\"\n"
                                 "END_PLAN\n");
    bool onRamp = false;
    for (int frame = 0; frame < 36 && !onRamp; ++frame) {  // past the plan's re-arm countdown
      // The dromer is put back on the ramp every frame, since running the match may move it. The
      // position is written directly, so the transforms are updated before the collision
      // interactors look at the pair.
      match.Motion(0)->vPosition = match.Position(12);
      match.Model(0)->UpdateTransforms();
      ramp->UpdateTransforms();
      match.scene.RunCollisionInteractors();
      const CSurface* surface = match.Motion(0)->pSurface;
      // The faces are compared by address: standing on any one of this ramp's faces is enough.
      for (const CPlaneSurface& face : ramp->aFace) onRamp = onRamp || surface == &face;
      // The match runs on only while the touch has not taken effect, which lets the countdown
      // pass.
      if (!onRamp) match.Run(1);
    }
    EXPECT_TRUE(onRamp);
    // The shipped match and the replaced plans must have raised no message box at all.
    EXPECT_EQ(match.Boxes(), "");
  }
  pSoundSystem = savedSound;
}

}  // namespace
