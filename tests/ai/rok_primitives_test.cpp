// Tests of the possession and effect primitives on the fake scene: who holds the Rok and the mine, the
// steal test, dropping, the explosions' effects and the split of a dromer into its body parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

#include "ai/Behavior.h"
#include "ai/MatchTally.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "ai/RokPrimitives.h"
#include "platform/platform.h"
#include "processes/PlanProcesses.h"
#include "processes/ProcessPools.h"
#include "support/compile_plan.h"
#include "support/fake_scene.h"
#include "support/match_fixture.h"
#include "world/BoundBubble.h"
#include "world/Surface.h"

namespace {

using namespace prim;

// Marks a case whose instruction carries no argument. It differs from 0xFFFFFFFE, which one case
// passes as a real, negative argument.
constexpr std::uint32_t kNoArg = 0xFFFFFFFFu;

// Keeps the order in which the boxes were raised, so back() is the latest report.
std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  for (const auto& box : platform::MessageBoxes()) texts.push_back(box.text);
  return texts;
}

// Compares each part on its own, so a failure shows which axis is off. EXPECT_FLOAT_EQ allows a
// difference of a few rounding steps, not a fixed distance.
void ExpectNear(const Vec3& got, const Vec3& want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.z, want.z);
}

// Walks the model's linked agenda. An explosion can be active with no process to drive it, so the
// tests check the two separately.
bool Runs(CModel* model, int type) {
  for (const CProcess* p = model->GetAgenda(); p; p = p->pNext)
    if (p->nType == type) return true;
  return false;
}

// A collision object with a fixed world centre and an attach point naming its carrier.
class FakeColObj : public CColObj {
 public:
  // Fills the caller's vector and returns it, so the centre is whatever the test last stored and
  // does not follow the owner.
  Vec3& GetWorldCentre(Vec3& out) const override { return out = vCentre; }
  // Both overlap tests say no, so a result here can depend on distance but not on touching.
  bool DoesInterset(const CColObj&) const override { return false; }
  bool Intersects(const CColObj&) const override { return false; }
  Vec3 vCentre{0.0f, 0.0f, 0.0f};
};

// Builds on the fake scene: each dromer gets an attach point, and the carried objects, explosions
// and body parts that the primitives look up by id are added.
class RokPrimitivesTest : public FakeSceneTest {
 protected:
  void TearDown() override {
    FakeSceneTest::TearDown();
    // The collision objects are freed after the scene's own tear-down, since the scene's table
    // points to them until then.
    colObjs_.clear();
  }
  // In slot index of the collision-object table, on the owner, its attach record naming the owner.
  FakeColObj* AddColObj(int index, int owner, Vec3 centre) {
    // The fixture owns the object and hands out a plain pointer, which stays good when more
    // objects are added.
    auto& object = colObjs_.emplace_back(std::make_unique<FakeColObj>());
    object->pOwner = M(owner);
    object->nIndex = static_cast<std::int16_t>(index);
    object->vCentre = centre;
    object->pAttach = std::make_unique<CAttachRecord>();
    object->pAttach->nOwnerId = static_cast<std::int16_t>(owner);
    // Register is passed no slot or owner, so both have to be stored in the object before this
    // call.
    object->Register();
    return object.get();
  }

  void SetUp() override {
    FakeSceneTest::SetUp();
    CreateProcessPools();  // the scene's tear-down frees them
    // Each dromer gets the slot in which it carries things, for example slot 7 for dromer 2 and
    // slot 13 for dromer 4.
    for (int id = 0; id < 6; ++id) AddColObj(prim::ColObjSlotForKind(id), id, At(id));
    Add<CModel>(24);
    Add<CMine>(kMine, {5.0f, 5.0f, 0.0f});
    Add<CMine>(kSwarf, {-5.0f, 5.0f, 0.0f});
    AddExplosions(4);
    // Eight body parts, two for each of the dromers 0 to 3. Each has 16 components, so that the
    // split can show some and hide the rest.
    for (int id = 94; id <= 101; ++id) {
      Add<CModel>(id);
      GiveComponents(id, 16);
    }
    for (int id = 0; id < 4; ++id) {
      CModComp* parts = GiveComponents(id, 10);
      // Component 9 is the hand from which the Rok leaves. Its place differs from the dromer's
      // own, so a test can tell which of the two was used.
      parts[9].tWorld.SetTranslation(At(id).x + 1.0f, 2.0f, 3.0f);
    }
    GivePlan(6);
    GivePlan(0);
    // Set-up may have raised boxes of its own; the tests count from here.
    platform::ClearMessageBoxes();
  }

  // Makes a model the one that runs the primitive. It is given a plan if it has none, because a
  // primitive's error is reported as a plan error.
  void OwnedBy(int id) {
    context.pOwner = M(id);
    if (!M(id)->pCurrentPlan) GivePlan(id);
  }
  CRok& Rok() { return *dynamic_cast<CRok*>(M(kRok)); }
  bool Hidden(int id, int component) const { return M(id)->pComponents[component].nFlags & CModComp::kExcluded; }
  std::deque<std::unique_ptr<FakeColObj>> colObjs_;
  // Counts explosions 60 to 63, the four that SetUp added; each active one adds 1.
  int ActiveExplosions() const {
    int n = 0;
    for (int id = 60; id < 64; ++id) n += X(id)->IsActive();
    return n;
  }
};

// Possession.

TEST_F(RokPrimitivesTest, AttachFindsItsCollisionObjectByArgumentInteractorOrValue) {
  // The argument wins over the interactor's first object, which wins over the value. With argument
  // 16 and first object 4 the Rok goes to slot 16; with first object 13 and value 1 it goes to 13,
  // not to dromer 1's slot 4. Only the last choice turns a dromer into a slot, so value 3 gives
  // slot 10, while the event value passed as an argument is itself the slot.
  struct Case {
    const char* name;
    std::uint32_t arg;  // kNoArg: no argument
    std::int16_t colA;
    int value;
    int local;
    int index;  // -1: nothing attached, a plan error
  };
  const Case cases[] = {
      {"value names the dromer", kNoArg, -1, 3, 0, 10},
      {"999 is the local dromer", kNoArg, -1, 999, 2, 7},
      {"999 with local dromer 0", kNoArg, -1, 999, 0, 1},
      {"the interactor's first object", kNoArg, 13, 1, 0, 13},
      {"an argument", 16, 4, 1, 0, 16},
      {"the event value as argument", planword::kMessageData, -1, 4, 0, 4},
      {"past the table", 117, -1, 3, 0, -1},
      {"negative", 0xFFFFFFFEu, -1, 3, 0, -1},
      {"an object without an attach point", 30, -1, 3, 0, -1},
  };
  // Slot 30 is filled but has nothing to attach to. That is a plan error, unlike an empty slot,
  // which the next test shows to be fatal.
  AddColObj(30, 7, {})->pAttach.reset();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with a free Rok, so a record found afterwards was set by this call and not
    // by an earlier one.
    Release(kRok);
    posts.clear();
    platform::ClearMessageBoxes();
    // Without this a repeated bad word would stay silent, and the check for exactly one box would
    // depend on the order of the cases.
    ForgetBadPlanWords();
    scene.nControlledId = static_cast<std::int16_t>(c.local);
    OwnedBy(kRok);
    context.nMessage = 3;
    context.nColA = c.colA;
    // The argument follows the instruction's first word; a list with only that word has no
    // argument.
    auto in = c.arg == kNoArg ? Words({0}) : Words({0, c.arg});
    AttachToColObj(&context, in.get(), nullptr, c.value);
    CAttachRecord* record = Motion(kRok).pAttach;
    if (c.index < 0) {
      EXPECT_EQ(record, nullptr);
      // A failed attachment must tell nobody, since the messages would announce a holder that does
      // not exist.
      EXPECT_TRUE(posts.empty());
      EXPECT_EQ(Boxes().size(), 1u);
      continue;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, scene.GetColObj(c.index)->pAttach.get());
    EXPECT_EQ(record->nColObjIndex, c.index);
    // The holder comes from the slot that was used and not from the value: in the case with slot
    // 13 the value is 1.
    EXPECT_EQ(Rok().nHolder, KindForColObjSlot(c.index));
  }
}

// Slot 50 is inside the table but holds nothing. The report throws out of the primitive before the
// Rok is attached, whereas a number outside the table only raises a plan error and returns.
TEST_F(RokPrimitivesTest, AnEmptySlotInsideTheTableIsFatal) {
  OwnedBy(kRok);
  auto in = Words({0, 50});
  EXPECT_THROW(AttachToColObj(&context, in.get(), nullptr, 0), FatalReport);
  // Stops here if there is no box, because back() on an empty list is undefined.
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "ERROR: GetColObjPtr: NULL Pointer\n");
  EXPECT_EQ(Motion(kRok).pAttach, nullptr);
}

TEST_F(RokPrimitivesTest, TheRokRecordsItsHoldersAndTellsThem) {
  MatchTally tally;
  // The tally is installed for the length of this scope, so the touches counted below come from
  // this test alone.
  ScopedTally installed(&tally);
  OwnedBy(kRok);
  auto in = Words({0});
  struct Step {
    // The steps build on each other and cannot be reordered. Dromer 2 takes the Rok from 3, so 3
    // gets message 2 and then 2 gets message 3; in the first step nobody is there to be told of a
    // loss. Object 24 gets message 11 each time.
    int dromer;
    std::vector<Posted> posts;
    // The away history moves on at every pick-up, but the last away holder changes only for an
    // away dromer. When home dromer 2 takes it, lastAway stays 3 and awayBefore becomes 3; when
    // dromer 1 takes it, they become 1 and 3.
    int holder, previous, lastAway, awayBefore;
  };
  const Step steps[] = {
      {3, {{3, 3, 0, 102}, {24, 11, 0, 102}}, 3, 0, 3, 1},
      {2, {{3, 2, 0, 102}, {2, 3, 0, 102}, {24, 11, 0, 102}}, 2, 3, 3, 3},
      {1, {{2, 2, 0, 102}, {1, 3, 0, 102}, {24, 11, 0, 102}}, 1, 2, 1, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.dromer);
    posts.clear();
    AttachToColObj(&context, in.get(), nullptr, s.dromer);
    // Compares whole lists, so the order of the messages counts as well as their content.
    EXPECT_EQ(posts, s.posts);
    EXPECT_EQ(Rok().nHolder, s.holder);
    EXPECT_EQ(Rok().nPrevHolder, s.previous);
    EXPECT_EQ(Rok().nLastAwayHolder, s.lastAway);
    EXPECT_EQ(Rok().nAwayHolderBefore, s.awayBefore);
    EXPECT_EQ(RokHolder(), s.dromer);
  }
  // Each pick-up is the taker's touch.
  EXPECT_EQ(std::vector<int>(tally.aTouches, tally.aTouches + MatchTally::kDromers),
            (std::vector<int>{0, 1, 1, 1, 0, 0}));
  // Detaching is tested after the touches are counted, so it can only affect the attach record
  // checked next.
  DetachFromHolder(&context, in.get(), nullptr, 0);
  EXPECT_EQ(Motion(kRok).pAttach, nullptr);
}

TEST_F(RokPrimitivesTest, TheMineRecordsItsHolderQuietly) {
  MatchTally tally;
  ScopedTally installed(&tally);  // a mine's pick-up is no touch of the Rok
  OwnedBy(kMine);
  auto in = Words({0});
  // The cast by reference would read through null if object kMine were not a CMine; SetUp adds it
  // as one.
  auto& mine = *dynamic_cast<CMine*>(M(kMine));
  for (int dromer : {1, 4}) {
    // Read before the call, because the attachment overwrites nWord1 and moves its old value to
    // nWord2. For the second dromer, 4, that old value is 1.
    const int before = mine.nWord1;
    AttachToColObj(&context, in.get(), nullptr, dromer);
    EXPECT_EQ(mine.nWord1, dromer);
    EXPECT_EQ(mine.nWord2, before);
    EXPECT_EQ(mine.nHolderId, dromer);
    EXPECT_EQ(HolderOf(kMine), dromer);
  }
  // Counts the zero entries: all of them must still be zero, which proves that no dromer was
  // credited.
  EXPECT_EQ(std::count(tally.aTouches, tally.aTouches + MatchTally::kDromers, 0), MatchTally::kDromers);
  EXPECT_TRUE(posts.empty());
}

TEST_F(RokPrimitivesTest, DropTellsWhatTheVictimCarries) {
  // Dromer 1 carries two things and dromer 2 one, so the cases can tell one message from several
  // and from none.
  Hold(kRok, 1);
  Hold(kMine, 1);
  Hold(kSwarf, 2);
  auto in = Words({97});
  struct Case {
    const char* name;
    std::int16_t message;
    int owner;
    std::vector<Posted> posts;
  };
  // Message -1 stands for a collision, where the victim is the owner of the second object: slot 4
  // belongs to dromer 1, although dromer 0 runs the primitive. With a real message the victim is
  // the owner itself and the collision numbers, still set, play no part.
  const Case cases[] = {
      {"collision form: B is the victim", -1, 0, {{kMine, 59, 0, 102}, {kRok, 59, 0, 102}}},
      {"message form: the owner", 5, 2, {{kSwarf, 59, 0, 102}}},
      {"a victim that holds nothing", 5, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    posts.clear();
    OwnedBy(c.owner);
    context.nMessage = c.message;
    context.nColA = 1;
    context.nColB = 4;  // dromer 1's body
    DropHeldObjects(&context, in.get(), nullptr, 0);
    // The carried objects are told with message 59, the mine before the Rok. The primitive itself
    // detaches nothing here, so the holds made at the top serve all the cases.
    EXPECT_EQ(posts, c.posts);
  }
}

TEST_F(RokPrimitivesTest, SideDeciders) {
  struct Case {
    int owner, holder;  // -1: nobody holds the Rok
    std::int16_t freeOrOpponent, away;
  };
  // Choice 0 means that the Rok is with the owner or its side, and 1 that it is free or with the
  // other side. Sides go by odd and even ids, goalies included: owner 3 with holder 5 gives 0,
  // with holder 4 it gives 1.
  const Case cases[] = {
      {0, 2, 0, 0}, {0, 0, 0, 0}, {0, 1, 1, 0}, {0, -1, 1, 0},
      {3, 1, 0, 1}, {3, 5, 0, 1}, {3, 4, 1, 1}, {5, -1, 1, 1},
  };
  auto in = Words({0});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.owner << " with holder " << c.holder);
    c.holder < 0 ? Release(kRok) : Hold(kRok, c.holder);
    OwnedBy(c.owner);
    std::int16_t choice = -1;
    RokFreeOrOpponentQuery(&context, in.get(), &choice, 0);
    EXPECT_EQ(choice, c.freeOrOpponent);
    // Reset between the two calls, so that an answer left by the first decider cannot pass for one
    // from the second.
    choice = -1;
    IsAwaySide(&context, in.get(), &choice, 0);
    EXPECT_EQ(choice, c.away);
  }
}

// Choice 0 is the steal and 1 is no steal. A choice already made is kept, which is why a case can
// start with a preset that the conditions would otherwise change.
TEST_F(RokPrimitivesTest, CanStealRok) {
  struct Case {
    const char* name;
    bool held;
    int holder, checker;
    float distance;            // from the Rok to the checker's collision object
    Vec3 checkerFacing;        // the holder faces +y
    float checkerSpeed, holderSpeed;
    std::int16_t preset, expected;
  };
  const Vec3 same{0.0f, 1.0f, 0.0f}, against{0.0f, -1.0f, 0.0f};
  // The cases sit close to each limit. Distance 7.0 is near enough and 7.5 is not. Facing the same
  // way as a holder moving at 4.0, the checker succeeds at 4.1 and fails at 4.0; head on, 2.1 is
  // enough.
  const Case cases[] = {
      {"free Rok: steal", false, 0, 1, 20.0f, same, 0.0f, 0.0f, 1, 0},
      {"preset kept", true, 0, 1, 1.0f, against, 10.0f, 1.0f, 1, 1},
      {"opponent near and fast", true, 0, 1, 7.0f, same, 4.1f, 4.0f, -1, 0},
      {"opponent near, head on", true, 0, 1, 7.0f, against, 2.1f, 4.0f, -1, 0},
      {"not fast enough", true, 0, 1, 7.0f, same, 4.0f, 4.0f, -1, 1},
      {"too far", true, 0, 1, 7.5f, against, 10.0f, 1.0f, -1, 1},
      {"own side", true, 0, 2, 1.0f, against, 10.0f, 1.0f, -1, 1},
      {"away holder, home checker", true, 3, 0, 1.0f, against, 10.0f, 1.0f, -1, 0},
  };
  OwnedBy(kRok);
  auto in = Words({144});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.held ? Hold(kRok, c.holder) : Release(kRok);
    const int index = prim::ColObjSlotForKind(c.checker);
    // The distance is measured to the checker's collision object, so the test moves that object
    // and leaves the dromer where it is. The cast is needed because the table hands back the base
    // class, which has no vCentre.
    dynamic_cast<FakeColObj*>(scene.GetColObj(index))->vCentre = {c.distance, 0.0f, 0.0f};
    Motion(c.holder).vFacing = same;
    // Velocity is built from facing and speed, so the two agree in direction and a case has to
    // give only a number.
    Motion(c.holder).vVelocity = same * c.holderSpeed;
    Motion(c.checker).vFacing = c.checkerFacing;
    Motion(c.checker).vVelocity = c.checkerFacing * c.checkerSpeed;
    context.nColA = static_cast<std::int16_t>(index);
    std::int16_t choice = c.preset;
    CanStealRok(&context, in.get(), &choice, 0);
    EXPECT_EQ(choice, c.expected);
  }
  // A collision object number from the plan data outside the table: an error, no choice.
  Hold(kRok, 0);
  // The choice stays at -1, so neither branch is picked when the collision number cannot be looked
  // up, and one box reports it.
  context.nColA = 200;
  std::int16_t choice = -1;
  CanStealRok(&context, in.get(), &choice, 0);
  EXPECT_EQ(choice, -1);
  EXPECT_EQ(Boxes().size(), 1u);
}

// The value names the dromer that lets go. Anything else, such as the Rok, a goal, 102 or a
// negative number, must leave the Rok held and the hand visible.
TEST_F(RokPrimitivesTest, ReleaseRokLeavesFromTheDromersHand) {
  struct Case {
    const char* name;
    int value;
    int brutality;
    bool released;
  };
  const Case cases[] = {
      {"a dromer", 2, 0, true},
      {"a dromer, brutality on", 2, 1, true},
      {"the Rok itself", kRok, 1, false},
      {"a goal", 7, 1, false},
      {"nobody", 102, 1, false},
      {"negative", -1, 1, false},
  };
  auto in = Words({105});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hold(kRok, 2);
    scene.nBrutality = c.brutality;
    // An explosion left running by the case before would be counted again, and would push the new
    // one off number 61.
    for (int id = 60; id < 64; ++id) X(id)->Stop();
    At(kRok) = {0.0f, 0.0f, 0.0f};
    Motion(2).vFacing = {0.0f, 1.0f, 0.0f};
    Motion(2).vVelocity = {1.0f, 2.0f, 0.0f};
    // A quarter turn about z and not the identity, so that the comparison below fails if the
    // dromer's orientation is not copied to the Rok.
    M(2)->tOrient.At(0, 0) = 0.0f;
    M(2)->tOrient.At(0, 1) = -1.0f;
    M(2)->tOrient.At(1, 0) = 1.0f;
    M(2)->tOrient.At(1, 1) = 0.0f;
    // An earlier case hid the hand; showing it again makes the later checks depend on this call.
    M(2)->pComponents[9].nFlags = 0;
    OwnedBy(kRok);
    ReleaseRok(&context, in.get(), nullptr, c.value);
    if (!c.released) {
      EXPECT_EQ(RokHolder(), 2);
      ExpectNear(At(kRok), Vec3{0.0f, 0.0f, 0.0f});
      EXPECT_FALSE(Hidden(2, 9));
      EXPECT_EQ(ActiveExplosions(), 0);
      continue;
    }
    EXPECT_EQ(Motion(kRok).pAttach, nullptr);
    // The Rok starts from component 9 and not from the dromer's centre: dromer 2 stands at x = 20,
    // and SetUp put its hand one unit further on, at (21, 2, 3).
    ExpectNear(At(kRok), Vec3{21.0f, 2.0f, 3.0f});
    EXPECT_TRUE(Hidden(2, 9));
    // The throw adds to the carrier's motion: velocity (1, 2, 0) with facing (0, 1, 0) becomes (2,
    // 6, 2), so the Rok is faster than the dromer and rises.
    ExpectNear(Motion(kRok).vVelocity, Vec3{2.0f, 6.0f, 2.0f});
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(M(kRok)->tOrient.At(r, k), M(2)->tOrient.At(r, k)) << r << k;
    // Brutality is 0 or 1 in these cases, so it also serves as the number of explosions expected.
    EXPECT_EQ(ActiveExplosions(), c.brutality);
    if (c.brutality) {
      EXPECT_FALSE(X(60)->IsActive()) << "60 is the sender effects'";
      ExpectNear(X(61)->GetMotion()->vPosition, Vec3{21.0f, 2.0f, 3.0f});
      EXPECT_TRUE(Runs(X(61), CExplosionProcess::kType));
    }
  }
  // Run by a model that is not the Rok: nothing, and a plan error.
  Hold(kRok, 2);
  // The value is a valid dromer this time, so the refusal can only come from the owner not being
  // the Rok.
  OwnedBy(3);
  platform::ClearMessageBoxes();
  ReleaseRok(&context, in.get(), nullptr, 2);
  EXPECT_EQ(RokHolder(), 2);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(RokPrimitivesTest, RestoreHeldLook) {
  // Both the whole model and its component 9 are hidden first, as a split and a release leave
  // them. One call has to undo both.
  M(1)->nFlags |= CModel::kHidden;
  M(1)->pComponents[9].SetFlags(CModComp::kExcluded);
  OwnedBy(1);
  auto in = Words({107});
  RestoreHeldLook(&context, in.get(), nullptr, 0);
  EXPECT_FALSE(M(1)->nFlags & CModel::kHidden);
  EXPECT_FALSE(Hidden(1, 9));
}

TEST_F(RokPrimitivesTest, SplitDromerShowsComplementaryHalves) {
  struct Case {
    const char* name;
    int owner;
    std::vector<std::uint32_t> words;
    int brutality;
    int target;  // -1: nothing happens
    bool beside;
  };
  // A target argument selects the form with the parts beside the dromer, even if the target is
  // unregistered and the owner is used in its place, as with 5000. Without an argument the dromer
  // is replaced by its halves. Goalies and the Rok cannot be split, so those cases expect no
  // effect.
  const Case cases[] = {
      {"the owner, brutality off", 0, {114}, 0, 0, false},
      {"the owner, brutality on", 2, {114}, 1, 2, false},
      {"a target beside", 0, {114, 1}, 1, 1, true},
      {"an unregistered target is the owner", 3, {114, 5000}, 0, 3, true},
      {"a goalie", 4, {114}, 1, -1, false},
      {"the Rok", 0, {114, 6}, 1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    posts.clear();
    scene.nBrutality = c.brutality;
    for (int id = 60; id < 64; ++id) X(id)->Stop();
    for (int id = 0; id < 6; ++id) M(id)->nFlags &= ~CModel::kHidden;
    // Every third component starts hidden, so the split has to write both states: component 0 must
    // be shown again and component 1 must be hidden.
    for (int id = 94; id <= 101; ++id)
      for (int i = 0; i < 16; ++i) M(id)->pComponents[i].nFlags = i % 3 == 0 ? CModComp::kExcluded : 0;
    OwnedBy(c.owner);
    auto in = Words(c.words);
    // Cases with no target have no motion to prepare, and -1 must not be used as an id.
    if (c.target >= 0) {
      Motion(c.target).vFacing = {0.0f, 1.0f, 0.0f};
      Motion(c.target).vVelocity = {0.0f, 5.0f, -1.0f};
    }
    SplitDromer(&context, in.get(), nullptr, 0);
    if (c.target < 0) {
      EXPECT_TRUE(posts.empty());
      EXPECT_EQ(ActiveExplosions(), 0);
      continue;
    }
    const int p1 = BodyPartOf(c.target, 0), p2 = BodyPartOf(c.target, 1);
    for (int i = 0; i < 16; ++i) {
      // The first part hides components 1 to 7 and the second hides 8 to 15. Component 0 is shown
      // on both, and the rest fit together into one dromer. Beside the dromer both parts are shown
      // whole.
      EXPECT_EQ(Hidden(p1, i), !c.beside && i >= 1 && i <= 7) << i;
      EXPECT_EQ(Hidden(p2, i), !c.beside && i >= 8) << i;
    }
    const Vec3 at = At(c.target);
    if (c.beside) {
      EXPECT_EQ(posts, (std::vector<Posted>{{p1, 22, 0, 102}, {p2, 22, 0, 102}}));
      // The target faces +y, so an offset of 6 along x puts one part on each side of it.
      ExpectNear(At(p1), at + Vec3{6.0f, 0.0f, 0.0f});
      ExpectNear(At(p2), at + Vec3{-6.0f, 0.0f, 0.0f});
      ExpectNear(Motion(p1).vVelocity, Motion(c.target).vVelocity);
      EXPECT_FALSE(M(c.target)->nFlags & CModel::kHidden);
      EXPECT_EQ(ActiveExplosions(), 0);
    } else {
      // The two halves get different messages, 8 and 2, so each can act differently, while parts
      // set beside the dromer both get 22.
      EXPECT_EQ(posts, (std::vector<Posted>{{p1, 8, 0, 102}, {p2, 2, 0, 102}}));
      ExpectNear(At(p1), at);
      // The fall is turned into a rise: z goes from -1 to 1. The first half is also 1.2 times
      // faster than the second, giving 6 and 1.2 against 5 and 1, so the halves drift apart.
      ExpectNear(Motion(p1).vVelocity, {0.0f, 6.0f, 1.2f});
      ExpectNear(Motion(p2).vVelocity, {0.0f, 5.0f, 1.0f});
      EXPECT_TRUE(M(c.target)->nFlags & CModel::kHidden);
      // Brutality off: no explosion and no explosion process.
      EXPECT_EQ(ActiveExplosions(), c.brutality ? 3 : 0);
      for (int id = 61; id < 64; ++id) EXPECT_EQ(Runs(X(id), CExplosionProcess::kType), c.brutality != 0) << id;
      if (c.brutality) {
        // The explosions stand above one another, from 2 above the dromer for number 61 to 6 above
        // for number 63.
        ExpectNear(X(61)->GetMotion()->vPosition, at + Vec3{0.0f, 0.0f, 2.0f});
        ExpectNear(X(63)->GetMotion()->vPosition, at + Vec3{0.0f, 0.0f, 6.0f});
      }
    }
  }
}

TEST_F(RokPrimitivesTest, SenderEffectsNeedASender) {
  struct Case {
    const char* name;
    void (*primitive)(Interactor*, const Instruction*, std::int16_t*, int);
  };
  const Case cases[] = {
      {"fountain at", FountainAtSender},
      {"fountain back", FountainBackFromSender},
      {"fountain along", FountainAlongSender},
      {"burst", BurstAtSender},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The valid sender comes last on purpose, because the position read after the loop is the one
    // that it left in explosion 60.
    for (int sender : {-1, 102, 2}) {
      X(60)->Stop();
      // Runs looks through the agenda, so a process started for the sender before would make a
      // call that did nothing look as if it had worked.
      ReleaseAgenda(X(60));
      context.nSender = static_cast<std::int16_t>(sender);
      At(2) = {20.0f, 10.0f, 1.0f};
      // The previous position differs from the current one in every part, so the place of the
      // effect tells which of them a primitive used.
      Motion(2).vPrevPosition = {18.0f, 9.0f, 5.0f};
      Motion(2).vVelocity = {2.0f, 1.0f, 0.0f};
      auto in = Words({94, 30});
      c.primitive(&context, in.get(), nullptr, 0);
      EXPECT_EQ(X(60)->IsActive(), sender == 2) << sender;
      EXPECT_EQ(Runs(X(60), CExplosionProcess::kType), sender == 2) << sender;
      // These effects use explosion 60 alone; the total shows that none of the others was started
      // as well.
      EXPECT_EQ(ActiveExplosions(), sender == 2 ? 1 : 0);
    }
    const Vec3 at = X(60)->GetMotion()->vPosition;
    // This one starts at the sender's previous x and y, with the height taken from the bowl, so
    // the previous z of 5 is ignored. The other three start at the sender's current position.
    if (c.primitive == FountainAtSender)
      ExpectNear(at, Vec3{18.0f, 9.0f, ArenaBowl().HeightAt(18.0f, 9.0f)});
    else
      ExpectNear(at, Vec3{20.0f, 10.0f, 1.0f});
  }
}

TEST_F(RokPrimitivesTest, OwnerFountainsNeedBrutalityAndAFreeExplosion) {
  struct Case {
    const char* name;
    void (*primitive)(Interactor*, const Instruction*, std::int16_t*, int);
    int owner, brutality, busy;  // busy: explosions 61.. already going
    int started;
    float raise;
  };
  // The owner effects take the first free explosion from 61 on. With one busy the new one is 62;
  // with three busy nothing starts, and explosion 60 is not borrowed. The small fountain is raised
  // by 3 on a dromer but not on the Rok, while the large one is raised on the Rok too.
  const Case cases[] = {
      {"small, dromer", SmallFountainAtOwner, 1, 1, 0, 61, 3.0f},
      {"small, the Rok", SmallFountainAtOwner, kRok, 1, 0, 61, 0.0f},
      {"small, brutality off", SmallFountainAtOwner, 1, 0, 0, 0, 0.0f},
      {"large", FountainAtOwner, kRok, 1, 1, 62, 3.0f},
      {"large, none free", FountainAtOwner, 1, 1, 3, 0, 0.0f},
      {"large, brutality off", FountainAtOwner, 1, 0, 0, 0, 0.0f},
  };
  auto in = Words({127});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.nBrutality = c.brutality;
    for (int id = 60; id < 64; ++id) X(id)->Stop();
    // Starting a fountain is enough to mark the explosion as taken; its numbers do not matter
    // here.
    for (int i = 0; i < c.busy; ++i) X(61 + i)->StartFountain(1.0f, 1.0f);
    At(c.owner) = {4.0f, 5.0f, 6.0f};
    OwnedBy(c.owner);
    c.primitive(&context, in.get(), nullptr, 0);
    // The busy explosions are still running and are counted too, so with three busy the total
    // stays 3 when no new one starts.
    EXPECT_EQ(ActiveExplosions(), c.busy + (c.started ? 1 : 0));
    if (c.started) {
      ExpectNear(X(c.started)->GetMotion()->vPosition, Vec3{4.0f, 5.0f, 6.0f + c.raise});
    }
  }
}

}  // namespace

// The primitives called from compiled plans in a match of the shipped data.

namespace {

// The model's plans replaced by one compiled from source, and started.
void RunOnlyPlan(CModel* model, const std::string& source) {
  const std::vector<std::uint32_t> words = Compile(source);
  // A fatal check in a helper leaves only the helper. The model then keeps its old plans, since
  // nothing has been freed yet.
  ASSERT_FALSE(words.empty());
  // The running plan is reset while the words and names of the old plans still exist.
  if (model->pCurrentPlan) model->pCurrentPlan->Reset();
  // Starts at nPlans and not one below it, because the array has one more entry than there are
  // plans. The extra one is null in the array built below, and deleting null does nothing.
  for (int i = model->nPlans; model->ppPlanWords && i >= 0; --i) delete model->ppPlanWords[i];
  delete[] model->ppPlanWords;
  // The names have no extra entry, so this loop stops before nPlans. Each name is an array and
  // needs delete[].
  for (int i = 0; model->ppPlanNames && i < model->nPlans; ++i) delete[] model->ppPlanNames[i];
  delete[] model->ppPlanNames;
  model->nPlans = 1;
  model->ppPlanNames = new char*[1]{new char[5]{'T', 'e', 's', 't', '\0'}};
  // Keeps the layout that the loop above relies on, one plan and then a null, so the function can
  // be called again for the same model.
  model->ppPlanWords = new std::vector<std::uint32_t>*[2]{new std::vector<std::uint32_t>(words), nullptr};
  model->CompilePlans();
  // The plan has to be decoded by CompilePlans before it can be chosen, and a text that does not
  // decode should stop the helper here.
  ASSERT_TRUE(model->SetPlan(0));
  model->GetCurrentPlan()->GoToBehavior(0);
}

}  // namespace

TEST(ai_RokPrimitivesMatch, PlansTakeReleaseAndSplit) {
  MatchFixture::Options options;
  options.watch.reset();
  MatchFixture match(options);
  ASSERT_TRUE(match.Load()) << match.Boxes();
  // With brutality off the owner's fountains and the explosions of the split would not start, and
  // the count of active explosions below would fail.
  match.scene.SetBrutality(1);
  // The Rok: taken by dromer 2 at once; a check with dromer 2's body (its own holder, against another
  // of its bubbles, so that the two always touch) steals nothing and stands dromer 1's parts beside it;
  // let go again on its timer, whose value names dromer 2.
  RunOnlyPlan(match.Model(kRok),
              "DECLARE_BEHAVIOR _6_ id_BEH_SetInPlace \"Take\"\n"
              "  SET_BEHAVIOR_PARAM _2_ id_BPAR_RearmTime 10\n"
              "  SET_COLLISION_INTERACTOR _3_ 7 8 Enable _1_ DECIDE_BY_AMONG _3_ id_DEC_CanStealRok"
              " DO_ACTION _2_ id_ACT_SplitDromer 0 DO_ACTION _2_ id_ACT_SplitDromer 1\n"
              "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _4_\n"
              "    DO_ACTION _2_ id_ACT_AttachToColObj 7\n"
              "    DECIDE_BY_AMONG _3_ id_DEC_RokFreeOrOpponentQuery DO_ACTION _1_ id_ACT_FountainAtSender"
              " DO_ACTION _1_ id_ACT_BurstAtSender\n"
              "    DECIDE_BY_AMONG _3_ id_DEC_IsAwaySide SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 2"
              " DO_ACTION _1_ id_ACT_BurstAtSender\n"
              "    DO_ACTION _3_ id_ACT_FountainAlongSender 10 20\n"
              "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"Let\"\n"
              "DECLARE_BEHAVIOR _4_ id_BEH_SetInPlace \"Let\"\n"
              "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind131 Enable _5_\n"
              "    DO_ACTION _1_ id_ACT_ReleaseRok\n"
              "    DO_ACTION _3_ id_ACT_BurstAtSender 30 60\n"
              "    DO_ACTION _1_ id_ACT_DetachFromHolder\n"
              "    DO_ACTION _1_ id_ACT_FountainAtOwner\n"
              "    DO_ACTION _1_ id_ACT_FountainBackFromSender\n"
              "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_"
              " SET_TIMEOUTMSG _4_ 50 id_MSG_Kind131 id_PRN_Self 2\n"
              "END_PLAN\n");
  // Dromer 3: split into its halves after half a second, then whole again with its parts beside it. A
  // timer message of its own kind for each step: the next behaviour would answer the same message at once.
  RunOnlyPlan(match.Model(3),
              "DECLARE_BEHAVIOR _4_ id_BEH_SetInPlace \"Wait\"\n"
              "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_"
              " SET_TIMEOUTMSG _4_ 50 id_MSG_NextBehavior id_PRN_Self 0\n"
              "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior Enable _4_\n"
              "    DO_ACTION _1_ id_ACT_SplitDromer\n"
              "    DO_ACTION _1_ id_ACT_SmallFountainAtOwner\n"
              "    DO_ACTION _1_ id_ACT_DropHeldObjects\n"
              "    CHANGE_TO_BEHAVIOR _1_ \"Whole\"\n"
              "DECLARE_BEHAVIOR _4_ id_BEH_SetInPlace \"Whole\"\n"
              "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_"
              " SET_TIMEOUTMSG _4_ 50 id_MSG_Kind131 id_PRN_Self 0\n"
              "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind131 Enable _2_\n"
              "    DO_ACTION _1_ id_ACT_RestoreHeldLook\n"
              "    DO_ACTION _2_ id_ACT_SplitDromer 3\n"
              "END_PLAN\n");

  // The effects come and go during the match, so each flag is set once and kept, and the checks
  // after the loop ask whether a thing ever happened.
  bool held = false, senderEffect = false, split = false, whole = false, released = false, checked = false;
  bool stolen = false;
  int most = 0;
  // Steps 216 frames one at a time, because a state that lasts only a few frames would be missed
  // by looking at the end.
  for (int frame = 0; frame < 18 * 12; ++frame) {
    match.Run(1);
    const CSurfaceMotion* rok = match.Motion(kRok);
    // Slot 7 is the one that the plan names and it belongs to dromer 2, so both the owner and the
    // slot of the record must match.
    if (rok->pAttach && rok->pAttach->nOwnerId == 2 && rok->pAttach->nColObjIndex == 7) held = true;
    // A Rok without a holder counts as released only after it has been held; it is also free
    // before the plan takes it.
    if (held && !rok->pAttach) released = true;
    // The decider's second choice, no steal, sets dromer 1's parts beside it. They stand 6 units
    // away, so 6.5 leaves a little room.
    checked |= Vec3Length(match.Position(98) - match.Position(1)) < 6.5f;
    // The first choice, a steal, would do the same with dromer 0. Its part must never come this
    // close, since the holder cannot steal from itself.
    stolen |= Vec3Length(match.Position(94) - match.Position(0)) < 6.5f;
    auto* sent = dynamic_cast<CExplosion*>(match.Model(60));
    senderEffect |= sent && sent->IsActive();
    int active = 0;
    for (int id = 61; id < 64; ++id)
      if (auto* x = dynamic_cast<CExplosion*>(match.Model(id))) active += x->IsActive();
    // Keeps the highest number of explosions 61 to 63 that were active in the same frame. Number
    // 60 is left out because the sender effects use it.
    most = std::max(most, active);
    const bool hidden = match.Model(3)->nFlags & CModel::kHidden;
    split |= hidden;
    // Visible again counts only after the split has hidden the dromer, as it is visible at the
    // start too.
    if (split && !hidden) whole = true;
  }
  EXPECT_TRUE(held);
  EXPECT_TRUE(released);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(stolen);
  // The Rok left from dromer 2's hand, which stays hidden.
  ASSERT_GT(match.Model(2)->nComponents, 9);
  EXPECT_TRUE(match.Model(2)->pComponents[9].nFlags & CModComp::kExcluded);
  EXPECT_TRUE(senderEffect);
  EXPECT_TRUE(split);
  EXPECT_TRUE(whole);
  // All three explosions from 61 to 63 must have been active together at some point, as the split
  // of a dromer starts three at once.
  EXPECT_GE(most, 3);
  const CSurfaceMotion* part = match.Motion(100);
  ASSERT_NE(part, nullptr);
  // The second split names dromer 3 as its target, so its part must still stand about 6 units
  // beside it when the run ends.
  EXPECT_LT(Vec3Length(part->vPosition - match.Position(3)), 6.5f);
  // Any plan error or failed lookup during the match would have left a text here.
  EXPECT_EQ(match.Boxes(), "");
}
