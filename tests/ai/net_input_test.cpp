// Tests of a remote model's network input: the records of its network position turned into plan and
// behaviour changes and events on the incoming rings, the remote position, the Rok's holder, and
// records from a hostile peer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "ai/instance_support.h"
#include "net/Player.h"
#include "net/StaticObjects.h"
#include "world/BoundBubble.h"
#include "world/Collision.h"
#include "world/Model.h"

using namespace insttest;

namespace {

using Ring = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The fields of a record that the match world reads; the rest stays 0.
struct Fields {
  // The defaults make a record with no plan change and no event, sent in dromer 2's name, so a
  // test case names just the fields it is about.
  std::int32_t plan = NetInputRecord::kNone;
  std::int32_t behavior = NetInputRecord::kNone;
  // Code -1 stands for no event. A value of 0 beside a real code is still data: the table of
  // events expects {bye, 0} to arrive.
  std::int32_t codeA = -1, valueA = -1, codeB = -1, valueB = -1;
  // The low 16 bits are the sender's model id. The high 16 bits mean something for two models
  // here: the target of a referee's event (31u << 16 | 23 is for object 31) and the holder code of
  // the Rok.
  std::uint32_t model = 2;
  Vec3 position = {0.0f, 0.0f, 0.0f};
  Vec3 velocity = {0.0f, 0.0f, 0.0f};
  std::uint32_t time = 0;
  std::vector<int> statics = {};  // a referee record's 4-bit behaviour numbers, in list order
};

// Record words are signed 32-bit, so the unsigned time and model word are cast with their bits
// unchanged; a model word such as 0xFFFFu << 16 | 6 survives the trip.
NetInputRecord Make(const Fields& f) {
  NetInputRecord r;
  r.Set(NetInputRecord::kTime, static_cast<std::int32_t>(f.time));
  r.Set(NetInputRecord::kCodeA, f.codeA);
  r.Set(NetInputRecord::kValueA, f.valueA);
  r.Set(NetInputRecord::kCodeB, f.codeB);
  r.Set(NetInputRecord::kValueB, f.valueB);
  r.Set(NetInputRecord::kModelWord, static_cast<std::int32_t>(f.model));
  r.Set(NetInputRecord::kPlan, f.plan);
  r.Set(NetInputRecord::kBehavior, f.behavior);
  r.SetVector(NetInputRecord::kVector1, f.position);
  r.SetVector(NetInputRecord::kVector2, f.velocity);
  // Index i is the object's place in NetStaticObjects, not its model id, so the first value
  // belongs to model 30 and the third to model 32.
  for (std::size_t i = 0; i < f.statics.size(); ++i) r.SetStaticBehavior(static_cast<int>(i), f.statics[i]);
  return r;
}

// The behaviours are alike and are told apart by index alone. Plan(2) therefore has behaviours 0
// and 1, and 2 is the first number a record may not name; for Plan(3) that number is 3. The count
// _3_ covers type, name and one interactor.
std::string Plan(int behaviors) {
  std::string source;
  for (int i = 0; i < behaviors; ++i) source += "DECLARE_BEHAVIOR _3_ _0_ \"b\" SET_MESSAGE_INTERACTOR _1_ 40\n";
  return source + "END_PLAN\n";
}

// Exact comparison is right here because positions are copied, not computed. A NaN is unequal even
// to itself, so a NaN position that slipped through would also fail the check.
bool SameVec(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// SetUp registers these ids in this order, and the values of a referee record are matched to them
// in the same order.
constexpr std::int32_t kStatics[] = {30, 31, 32};
constexpr int kRok = 6;
constexpr int kReferee = 23;

}  // namespace

class ai_NetInput : public PlanRig {
 protected:
  // Each test starts from the same running state: the tests compare records with the plan and
  // behaviour set here, and their expected events are written against it.
  void SetUp() override {
    PlanRig::SetUp();
    const std::vector<std::uint32_t> two = Compile(Plan(2)), three = Compile(Plan(3));
    // A field dromer run on another machine, in plan 0, behaviour 0.
    dromer = NewModel(2, CModel::kRemote);
    // Plan 0 has two behaviours and plan 1 has three, so the pair (1, 2) is a valid change while
    // (0, 2) is not.
    GivePlans(dromer, {{"Main", two}, {"Other", three}});
    dromer->SetPlan(0);
    // SetPlan must come first, since the behaviour is set on whatever plan is current.
    dromer->GetCurrentPlan()->GoToBehavior(0);
    Feed(dromer, dromerPosition, 2);
    // The referee and three static objects of three behaviours, in behaviours 0, 1 and 2.
    referee = NewModel(kReferee, CModel::kRemote);
    Feed(referee, refereePosition, kReferee);
    // The list is global, so entries left by another test would shift the positions that the
    // referee's values refer to.
    NetStaticObjects.Clear();
    for (int i = 0; i < 3; ++i) {
      AnimModel* object = NewModel(kStatics[i], CModel::kRemote);
      GivePlans(object, {{"Stand", three}});
      object->SetPlan(0);
      // Object i runs behaviour i. With three different numbers, a value applied to the wrong
      // object shows up in the queues.
      object->GetCurrentPlan()->GoToBehavior(static_cast<std::uint32_t>(i));
      object->pMotion->pNetPlayer = &refereePosition;
      statics[i] = object;
      NetStaticObjects.Add(static_cast<std::int16_t>(kStatics[i]));
    }
    // The Rok, and each possible holder's body collision object with its carrying attachment.
    rok = NewModel(kRok, CModel::kRemote);
    Feed(rok, rokPosition, kRok);
    // Holder n is found through the scene's collision slot for n, and the attachment hangs on the
    // body in that slot. The slots hold plain pointers, while the bodies vector owns the objects.
    for (int holder = 0; holder < 6; ++holder) {
      auto& b = bodies.emplace_back(std::make_unique<CBoundBubble>());
      b->pAttach = std::make_unique<CAttachRecord>();
      b->pAttach->nOwnerId = static_cast<std::int16_t>(holder);
      scene.apCollisionObjects[ColObjSlotForKind(holder)] = b.get();
    }
    // Clearing the flag lets a later 1 prove that a record set it.
    for (CModel* m : {static_cast<CModel*>(dromer), static_cast<CModel*>(referee), static_cast<CModel*>(rok)}) m->pMotion->bNetFresh = 0;
  }
  // The scene and the models point at members of this fixture, so these links are cut before the
  // base class tears down, while GetModel can still find the models.
  void TearDown() override {
    // The loop variable is a reference to the pointer, so the slot itself is cleared and not a
    // copy of it.
    for (CColObj*& c : scene.apCollisionObjects) c = nullptr;
    NetStaticObjects.Clear();
    for (int id : {2, kReferee, kRok, 30, 31, 32})
      if (CModel* m = scene.GetModel(id)) m->pMotion->pNetPlayer = nullptr;
    PlanRig::TearDown();
  }
  // Ties the model and its network position together from both sides: the position knows which
  // model it stands for, and the model's motion knows where its records wait.
  static void Feed(CModel* model, CPlayer& position, int modelId) {
    position.bRemote = 1;
    position.nModelId = modelId;
    model->pMotion->pNetPlayer = &position;
  }
  // Popping removes what it returns, so after this call the ring is empty and the next case of a
  // table starts clean. The queued changes are not carried out, so the model stays in its old plan
  // and behaviour.
  static Ring Drain(CModel* model) {
    Ring ring;
    std::int32_t code = 0, value = 0;
    while (model->PopNetEvent(&code, &value)) ring.push_back({code, value});
    return ring;
  }
  // The incoming rings of every model here, emptied.
  std::vector<Ring> AllRings() {
    std::vector<Ring> rings{Drain(dromer), Drain(referee), Drain(rok)};
    for (CModel* s : statics) rings.push_back(Drain(s));
    return rings;
  }
  // Null once the holder's attachment has been reset, as the last test of hostile records does for
  // holder 4.
  CAttachRecord* Carrier(int holder) const { return bodies[static_cast<std::size_t>(holder)]->pAttach.get(); }

  CPlayer dromerPosition, refereePosition, rokPosition;
  AnimModel* dromer = nullptr;
  AnimModel* referee = nullptr;
  AnimModel* rok = nullptr;
  CModel* statics[3] = {};
  // Each body lives in its own allocation, so the addresses stored in the scene stay valid while
  // the vector grows.
  std::vector<std::unique_ptr<CBoundBubble>> bodies;
};

// A change is queued as code -2 with the plan in the high half of the value and the behaviour in
// the low half: plan 1, behaviour 2 gives 65536 + 2 = 65538. A record is compared with the newest
// change still waiting, not just with what runs. That is why the second (1, 0) adds nothing, and
// why (0, 0) after (1, 2) is queued although the model is still in plan 0.
TEST_F(ai_NetInput, APlanOrBehaviourChangeIsQueuedOncePerChange) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> records;  // plan, behaviour
    Ring queued;
  } cases[] = {
      {"the running plan and behaviour", {{0, 0}}, {}},
      {"two equal records, then another behaviour", {{1, 0}, {1, 0}, {1, 1}}, {{-2, 1 << 16 | 0}, {-2, 1 << 16 | 1}}},
      {"another plan and back", {{1, 2}, {0, 0}}, {{-2, 1 << 16 | 2}, {-2, 0}}},
      {"behaviour only", {{0, 1}, {0, 1}}, {{-2, 1}}},
      {"no plan information", {{255, 1}, {255, 255}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [plan, behavior] : c.records) dromerPosition.PushInput(Make({.plan = plan, .behavior = behavior}));
    // True says that records were taken, not that something changed: the first case queues nothing
    // and still returns true.
    EXPECT_TRUE(dromer->DrainNetInput());
    EXPECT_EQ(Drain(dromer), c.queued);
    // Records are used up even when they lead to no change, so they cannot be applied a second
    // time.
    EXPECT_EQ(dromerPosition.GetInputCount(), 0);
  }
  // A model this machine runs takes no plan change from the network.
  dromer->nControlMode = CModel::kLocal;
  dromerPosition.PushInput(Make({.plan = 1, .behavior = 1}));
  // The record is still consumed and the call still succeeds; just the plan change is left out.
  EXPECT_TRUE(dromer->DrainNetInput());
  EXPECT_TRUE(Drain(dromer).empty());
  // Nothing waiting, or no network position: nothing applied.
  EXPECT_FALSE(dromer->DrainNetInput());
  dromer->pMotion->pNetPlayer = nullptr;
  // With the link gone there is no queue to read, and the call has to return before touching one.
  EXPECT_FALSE(dromer->DrainNetInput());
}

TEST_F(ai_NetInput, OnlyAMovementRecordMovesTheRemotePosition) {
  const Vec3 at = {1.5f, -2.0f, 3.25f}, speed = {4.0f, 0.5f, -6.0f};
  dromerPosition.PushInput(Make({.position = at, .velocity = speed, .time = 1234}));
  ASSERT_TRUE(dromer->DrainNetInput());
  // A reference to the live motion, so the checks after the second drain see its new state.
  const CSurfaceMotion& m = *dromer->pMotion;
  EXPECT_TRUE(SameVec(m.vNetPosition, at));
  EXPECT_TRUE(SameVec(m.vNetVelocity, speed));
  EXPECT_EQ(m.bNetFresh, 1);
  EXPECT_EQ(m.nNetTime, 1234u);
  // An event record carries the last received values: it stamps the time, the position stays.
  dromer->pMotion->bNetFresh = 0;
  // These two records have 255 in one of the two fields, where a movement record has no plan and
  // no behaviour. Their positions, 9 and 8, must not show up, while the later time, 1310, replaces
  // 1300.
  dromerPosition.PushInput(Make({.plan = 255, .behavior = 0, .position = {9.0f, 9.0f, 9.0f}, .time = 1300}));
  dromerPosition.PushInput(Make({.plan = 0, .behavior = 255, .position = {8.0f, 8.0f, 8.0f}, .time = 1310}));
  ASSERT_TRUE(dromer->DrainNetInput());
  EXPECT_TRUE(SameVec(m.vNetPosition, at));
  EXPECT_EQ(m.bNetFresh, 1);
  EXPECT_EQ(m.nNetTime, 1310u);
}

// Event A opens the record's event part: B is queued after A, and a B without an A is dropped. The
// collision code 0x81060900 is negative as a signed word, so a test for "below zero" could not
// stand for "no event".
TEST_F(ai_NetInput, EventsGoToTheModelOnlyWithEventA) {
  const std::int32_t hello = PackMessageEvent(40, 1, 0), bye = PackMessageEvent(41, 3, 2);
  struct Case {
    const char* what;
    Fields record;
    Ring queued;
  } cases[] = {
      {"event A", {.codeA = hello, .valueA = 7}, {{hello, 7}}},
      {"events A and B", {.codeA = hello, .valueA = 7, .codeB = bye, .valueB = 0}, {{hello, 7}, {bye, 0}}},
      {"event B without A", {.codeB = bye, .valueB = 5}, {}},
      {"a collision interactor's code", {.codeA = static_cast<std::int32_t>(0x81060900u), .valueA = 0},
       {{static_cast<std::int32_t>(0x81060900u), 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dromerPosition.PushInput(Make(c.record));
    ASSERT_TRUE(dromer->DrainNetInput());
    EXPECT_EQ(Drain(dromer), c.queued);
  }
}

// A behaviour change alone is code -3 with the behaviour number as its value. Against the running
// 0, 1, 2, the values 0, 2, 2 differ in the second place and give that object {-3, 2}; the values
// 1, 1, 1 change the first and the third.
TEST_F(ai_NetInput, TheRefereeChangesOnlyTheStaticObjectsThatDiffer) {
  struct Case {
    const char* what;
    Fields record;
    std::vector<Ring> queued;  // of the three static objects
  } cases[] = {
      {"all as they are", {.plan = 0, .behavior = 0, .model = kReferee, .statics = {0, 1, 2}}, {{}, {}, {}}},
      {"the second differs", {.plan = 0, .behavior = 0, .model = kReferee, .statics = {0, 2, 2}}, {{}, {{-3, 2}}, {}}},
      {"first and last differ", {.plan = 0, .behavior = 0, .model = kReferee, .statics = {1, 1, 1}},
       {{{-3, 1}}, {}, {{-3, 1}}}},
      // The later records of a packet, and every kind-20 record, carry no behaviours.
      {"no plan information", {.plan = 255, .behavior = 0, .model = kReferee, .statics = {2, 2, 0}}, {{}, {}, {}}},
      {"an event for the second", {.plan = 255, .behavior = 0, .codeA = PackMessageEvent(40, 23, 0), .valueA = 0,
                                   .model = 31u << 16 | kReferee},
       {{}, {{PackMessageEvent(40, 23, 0), 0}}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    refereePosition.PushInput(Make(c.record));
    ASSERT_TRUE(referee->DrainNetInput());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Drain(statics[i]), c.queued[static_cast<std::size_t>(i)]) << i;
    // The referee passes these records on: an event with a target in the model word goes to that
    // object's ring and not to the referee's as well.
    EXPECT_TRUE(Drain(referee).empty());
  }
}

TEST_F(ai_NetInput, TheRokByteNamesTheDromerWhoseAttachmentHoldsIt) {
  // A holder's slot is 3 x number + 1, so holder 5 has slot 16. A number outside the range falls
  // back to slot 1, which is also holder 0's, so a holder code has to be checked before the slot
  // is looked up.
  EXPECT_EQ(ColObjSlotForKind(0), 1);
  EXPECT_EQ(ColObjSlotForKind(5), 16);
  EXPECT_EQ(ColObjSlotForKind(9), 1);
  for (int holder = 0; holder < 6; ++holder) {
    SCOPED_TRACE(holder);
    // The receiver's holder code: (Rok byte + 1) x 65536 on the Rok's model id.
    rokPosition.PushInput(Make({.model = static_cast<std::uint32_t>(holder + 1) << 16 | kRok}));
    ASSERT_TRUE(rok->DrainNetInput());
    EXPECT_EQ(rok->pMotion->pAttach, Carrier(holder));
    // Rok byte 255: nobody holds it.
    rokPosition.PushInput(Make({.model = kRok}));
    ASSERT_TRUE(rok->DrainNetInput());
    // A holder code of 0 takes the attachment away again. Doing this inside the loop makes each
    // holder start from a free Rok.
    EXPECT_EQ(rok->pMotion->pAttach, nullptr);
  }
  // Another model's record never touches its attachment.
  CAttachRecord carried;
  dromer->pMotion->pAttach = &carried;
  // On the Rok's record a 3 in the high half would name holder 2. On a dromer's record it must be
  // passed over.
  dromerPosition.PushInput(Make({.model = 3u << 16 | 2}));
  ASSERT_TRUE(dromer->DrainNetInput());
  EXPECT_EQ(dromer->pMotion->pAttach, &carried);
  // The record is local to this test, so the model must let go of it before the function returns.
  dromer->pMotion->pAttach = nullptr;
}

// Whatever a peer puts in a record, nothing it names out of range is used: no change is queued, no
// position taken, no holder set, and nothing fails.
TEST_F(ai_NetInput, AHostilePeersRecordsAreIgnored) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::int32_t hello = PackMessageEvent(40, 1, 0);
  enum Who { kDromer, kRefereeRecord, kRokRecord };
  // Many cases sit just past a limit: behaviour 2 of a plan with two, static value 3 of a plan
  // with three, Rok byte 6 with holders 0 to 5. Behaviour 0x10001 would read as 1 if cut to 16
  // bits. Codes -2 and -3 are the queue's own change codes and may not come in as events. A
  // velocity of 3e38 is finite, so a test for finite numbers alone would accept it.
  struct Case {
    const char* what;
    Who who;
    Fields record;
  } cases[] = {
      {"plan 200", kDromer, {.plan = 200, .behavior = 0}},
      {"a negative plan", kDromer, {.plan = -7, .behavior = 0}},
      {"behaviour 300", kDromer, {.plan = 1, .behavior = 300}},
      {"a behaviour the plan lacks", kDromer, {.plan = 0, .behavior = 2}},
      {"a behaviour past 16 bits", kDromer, {.plan = 1, .behavior = 0x10001}},
      {"a negative behaviour", kDromer, {.plan = 1, .behavior = -1}},
      {"kind 1023 in event A", kDromer, {.codeA = PackMessageEvent(1023, 1, 0), .valueA = 5}},
      {"kind 142 in event A", kDromer, {.codeA = PackMessageEvent(142, 1, 0), .valueA = 5}},
      {"a plan change in event A", kDromer, {.codeA = -2, .valueA = 1 << 16}},
      {"a behaviour change in event A", kDromer, {.codeA = -3, .valueA = 1}},
      {"kind 1023 in event B", kDromer,
       {.codeA = PackMessageEvent(500, 1, 0), .valueA = 1, .codeB = PackMessageEvent(1023, 0, 0), .valueB = 2}},
      {"a position not finite", kDromer, {.position = {nan, 0.0f, 0.0f}, .velocity = {1.0f, 1.0f, 1.0f}}},
      {"a velocity beyond reason", kDromer, {.position = {1.0f, 1.0f, 1.0f}, .velocity = {0.0f, 3e38f, 0.0f}}},
      {"referee target id 150", kRefereeRecord, {.plan = 255, .behavior = 0, .codeA = hello, .valueA = 0,
                                                 .model = 150u << 16 | kReferee}},
      {"referee target id 65535", kRefereeRecord, {.plan = 255, .behavior = 0, .codeA = hello, .valueA = 0,
                                                   .model = 0xFFFFu << 16 | kReferee}},
      {"static values past their plans", kRefereeRecord,
       {.plan = 0, .behavior = 0, .model = kReferee, .statics = {15, 3, 9}}},
      {"Rok byte 7", kRokRecord, {.codeA = hello, .valueA = 1, .model = 8u << 16 | kRok, .position = {5.0f, 5.0f, 5.0f}}},
      {"Rok byte 6", kRokRecord, {.codeA = hello, .valueA = 1, .model = 7u << 16 | kRok, .position = {5.0f, 5.0f, 5.0f}}},
      {"Rok holder code 65535", kRokRecord, {.codeA = hello, .valueA = 1, .model = 0xFFFFu << 16 | kRok}},
  };
  // The Rok starts out held, so a record that frees it or hands it to someone else is noticed.
  rok->pMotion->pAttach = Carrier(2);
  const Vec3 at = dromer->pMotion->vNetPosition, rokAt = rok->pMotion->vNetPosition;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPlayer& position = c.who == kDromer ? dromerPosition : c.who == kRefereeRecord ? refereePosition : rokPosition;
    CModel* model = c.who == kDromer ? static_cast<CModel*>(dromer) : c.who == kRefereeRecord ? referee : rok;
    position.PushInput(Make(c.record));
    model->DrainNetInput();
    // The rings of all six models are looked at, since an event with a bad target could land on a
    // model other than the one that drained it.
    for (const Ring& ring : AllRings()) EXPECT_TRUE(ring.empty());
    EXPECT_TRUE(SameVec(dromer->pMotion->vNetPosition, at));
    // The Rok records with a bad holder also carry a good event and a position of 5, 5, 5. Neither
    // may be taken: the record is dropped whole.
    EXPECT_TRUE(SameVec(rok->pMotion->vNetPosition, rokAt));
    EXPECT_EQ(rok->pMotion->pAttach, Carrier(2));
    EXPECT_EQ(dromer->GetCurrentPlan()->nPlanNumber, 0);
  }
  // A holder whose dromer has no carrying attachment here drops the record as well.
  bodies[4]->pAttach.reset();
  rokPosition.PushInput(Make({.model = 5u << 16 | kRok, .position = {5.0f, 5.0f, 5.0f}}));
  // Code 5 names holder 4, a number in range, but his attachment is gone. The call reports that
  // nothing was applied, and the old holder stays.
  EXPECT_FALSE(rok->DrainNetInput());
  EXPECT_EQ(rok->pMotion->pAttach, Carrier(2));
  scene.apCollisionObjects[ColObjSlotForKind(4)] = nullptr;
  // The same holder again, now with an empty collision slot, so the lookup meets a null body
  // before it gets to an attachment.
  rokPosition.PushInput(Make({.model = 5u << 16 | kRok}));
  EXPECT_FALSE(rok->DrainNetInput());
  EXPECT_EQ(rok->pMotion->pAttach, Carrier(2));
}

TEST_F(ai_NetInput, TheMotionStepDrainsOnlyARemoteModelsInput) {
  const Vec3 at = {2.0f, 3.0f, 4.0f};
  dromerPosition.PushInput(Make({.plan = 1, .behavior = 1}));
  dromerPosition.PushInput(Make({.position = at, .time = 77}));
  // One step empties the queue, so the plan change and the position from two separate records both
  // arrive.
  dromer->pMotion->Update();
  EXPECT_EQ(dromerPosition.GetInputCount(), 0);
  // The parentheses keep the commas of the braced list from being read as separate macro
  // arguments.
  EXPECT_EQ(Drain(dromer), (Ring{{-2, 1 << 16 | 1}}));
  EXPECT_TRUE(SameVec(dromer->pMotion->vNetPosition, at));
  // Run here, the model leaves its position's records to the network code.
  dromer->nControlMode = CModel::kLocal;
  dromerPosition.PushInput(Make({.plan = 1, .behavior = 0}));
  dromer->pMotion->Update();
  EXPECT_EQ(dromerPosition.GetInputCount(), 1);
}
