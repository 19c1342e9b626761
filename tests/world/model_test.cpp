// Tests of the model base: the event rings, event handling by control mode and network role, the
// interactor table's bounds, the level-of-detail steps and the facing queries.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ai/Interactor.h"
#include "ai/Plan.h"
#include "core/ViewTransform.h"
#include "graphics/ModelRecords.h"
#include "net/Player.h"
#include "world/Camera.h"
#include "world/Model.h"
#include "world/scene_support.h"

namespace {

// Drives CModel objects built without a definition, under the scene fixture, and reads their state
// back. Events enter through PushEvent, PushNetEvent, PostMessage or HandleEvent and show up in a
// ring, in the scene's message count or at an interactor. The interactor defined here runs the
// base class's firing and then counts, so a test can tell a delivery from a refusal. The last two
// tests place a camera or a second model by hand and check what the model makes of the distance or
// angle.
class CountingInteractor : public MsgInteractor {
 public:
  explicit CountingInteractor(int kind, int armed = kArmed) {
    nMessageId = static_cast<std::int16_t>(kind);
    nArmed = armed;
  }
  void Fire(int value, int* choice, int sender) override {
    MsgInteractor::Fire(value, choice, sender);
    ++nFired;
    nLastValue = value;
  }
  int nFired = 0;
  int nLastValue = 0;
};

using world_Model = SceneTest;

TEST_F(world_Model, TheOutgoingRingRefusesTheOneHundredFiftyFirstAndKeepsOrder) {
  CModel model(3, nullptr);
  // The value is the negated code, so a pair that was split or swapped in the ring shows up: entry
  // 7 must come back as 7 and -7.
  for (int i = 1; i <= CModel::kRing; ++i) ASSERT_TRUE(model.PushEvent(i, -i));
  // A full outgoing ring turns the newcomer away instead of overwriting the oldest entry, which is
  // why the loop below still finds code 1 first.
  EXPECT_FALSE(model.PushEvent(999, 999));
  EXPECT_EQ(model.nEventCount, CModel::kRing);
  for (int i = 1; i <= CModel::kRing; ++i) {
    std::int32_t code = 0, value = 0;
    ASSERT_TRUE(model.PopEvent(&code, &value));
    EXPECT_EQ(code, i);
    EXPECT_EQ(value, -i);
  }
  // Starting from 0 shows that a failed pop writes -1 to both outputs rather than leaving them
  // untouched.
  std::int32_t code = 0, value = 0;
  EXPECT_FALSE(model.PopEvent(&code, &value));
  EXPECT_EQ(code, -1);
  EXPECT_EQ(value, -1);
}

TEST_F(world_Model, TheIncomingRingKeepsTheNewestOneHundredFifty) {
  CModel model(3, nullptr);
  std::int32_t code = 0, value = 0;
  EXPECT_FALSE(model.PopNetEvent(&code, &value));
  EXPECT_EQ(code, -1);
  EXPECT_EQ(value, -1);
  // Ten more than the ring holds, and still no push is refused: entries 1 to 10 are overwritten,
  // so the first pop yields code 11 with value 1011.
  for (int i = 1; i <= 160; ++i) ASSERT_TRUE(model.PushNetEvent(i, 1000 + i));
  for (int i = 11; i <= 160; ++i) {
    ASSERT_TRUE(model.PopNetEvent(&code, &value));
    EXPECT_EQ(code, i);
    EXPECT_EQ(value, 1000 + i);
  }
  EXPECT_FALSE(model.PopNetEvent(&code, &value));
}

TEST_F(world_Model, TheNetworkStaticsAreDrainedInListOrder) {
  CModel a(3, nullptr), b(4, nullptr);
  // b is filled before a, yet a's event comes out first: the position in the array decides, not
  // the time of the push. The result is the model's position counted from 1, and 0 means that no
  // model had an event left.
  b.PushEvent(7, 70);
  a.PushEvent(5, 50);
  CModel* statics[2] = {&a, &b};
  std::int32_t code = 0, value = 0;
  EXPECT_EQ(PopNetModelEvent(statics, 2, &code, &value), 1);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(PopNetModelEvent(statics, 2, &code, &value), 2);
  EXPECT_EQ(value, 70);
  EXPECT_EQ(PopNetModelEvent(statics, 2, &code, &value), 0);
}

// Which deliveries fire the interactor and which are queued for the peers.
TEST_F(world_Model, HandleEventByControlModeReplayAndNetworkRole) {
  // Mode 1 fires live and replayed events, mode 3 fires replayed ones alone. Queueing needs mode
  // 1, a live event and a network player together; a replayed event is not sent on to the peers
  // again.
  struct Case {
    int mode, replay;
    bool netPlayer;
    bool firesWhenArmed, queued;
  } cases[] = {
      {1, 0, false, true, false}, {1, 0, true, true, true},   {1, 1, false, true, false},
      {1, 1, true, true, false},  {3, 0, false, false, false}, {3, 0, true, false, false},
      {3, 1, false, true, false}, {3, 1, true, true, false},
  };
  for (const Case& c : cases) {
    // Of the three armed states just -1 keeps the interactor from firing. It does not affect the
    // queue: the event of row {1, 0, true} is queued even then.
    for (int armed : {1, 0, -1}) {
      SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " replay " << c.replay << " net " << c.netPlayer
                                        << " armed " << armed);
      CModel model(3, nullptr);
      CPlayer player;
      if (c.netPlayer) model.pMotion->pNetPlayer = &player;
      model.nControlMode = c.mode;
      CountingInteractor handler(40, armed);
      ASSERT_EQ(model.AddInteractor(&handler), 1);
      model.HandleEvent(40, 9, 5, 12, c.replay);
      EXPECT_EQ(handler.nFired, c.firesWhenArmed && armed != -1 ? 1 : 0);
      EXPECT_EQ(model.nEventCount, c.queued ? 1 : 0);
      if (c.queued) {
        std::int32_t code = 0, value = 0;
        ASSERT_TRUE(model.PopEvent(&code, &value));
        // The packed code takes the kind, then the fourth argument of HandleEvent, then the third;
        // the value 9 travels beside it unpacked.
        EXPECT_EQ(code, PackMessageEvent(40, 12, 5));
        EXPECT_EQ(value, 9);
      }
    }
  }
}

TEST_F(world_Model, KindsAndSlotsOutsideTheTablesAreRefused) {
  CModel model(3, nullptr);
  // Kinds beyond the map are neither registered, queued nor handled.
  for (int kind : {142, 1023, -1}) {
    // AddInteractor answers with the slot it gave, so 0 can stand for a refusal because slots
    // start at 1. HandleEvent is called as a replay, which the control mode would let through,
    // leaving the kind as the reason that nothing happens.
    CountingInteractor outside(kind);
    EXPECT_EQ(model.AddInteractor(&outside), 0) << kind;
    model.PostMessage(kind, 1, 2, 0);
    model.HandleEvent(kind, 1, 0, 2, 1);
  }
  EXPECT_EQ(model.nNextInteractor, 1);
  EXPECT_EQ(scene.nMessages, 0);
  // Slots 1 to 49 fill; the 50th interactor finds no room and changes nothing.
  std::vector<std::unique_ptr<CountingInteractor>> handlers;
  for (int i = 1; i < CModel::kInteractorSlots; ++i) {
    handlers.push_back(std::make_unique<CountingInteractor>(i));
    ASSERT_EQ(model.AddInteractor(handlers.back().get()), i);
    EXPECT_EQ(handlers.back()->nSlot, i);
  }
  CountingInteractor last(100);
  EXPECT_EQ(model.AddInteractor(&last), 0);
  // The refused interactor must leave its kind mapped to 0, or a later message of kind 100 would
  // be posted to a slot that does not hold its handler.
  EXPECT_EQ(model.abKindSlot[100], 0);
  EXPECT_EQ(model.nNextInteractor, CModel::kInteractorSlots);
  // A message nobody answers is not queued; one that is answered is.
  model.PostMessage(100, 1, 2, 0);
  EXPECT_EQ(scene.nMessages, 0);
  model.PostMessage(7, 1, 2, 0);
  EXPECT_EQ(scene.nMessages, 1);
  model.ClearInteractors();
  EXPECT_EQ(model.nNextInteractor, 1);
  EXPECT_EQ(model.abKindSlot[7], 0);
}

TEST_F(world_Model, TheLaterInteractorForAKindHandlesIt) {
  CModel model(3, nullptr);
  // Both register for kind 20, and the kind map has a single slot number per kind, so the second
  // registration takes the kind over from the first.
  CountingInteractor first(20), second(20);
  model.AddInteractor(&first);
  model.AddInteractor(&second);
  model.HandleEvent(20, 4, -1, 1, 0);
  EXPECT_EQ(first.nFired, 0);
  EXPECT_EQ(second.nFired, 1);
  EXPECT_EQ(second.nSender, 1);
}

// Three levels: out to level 1 beyond 100, to level 2 beyond 400; back to 1 below 350, to 0 below 80.
TEST_F(world_Model, TheLevelOfDetailStepsOnceAFrameInTheDirectionMoved) {
  CModelEntry entry;
  // Both tables hold squared distances. afSwitchOut[n] is the limit for moving out to level n,
  // afSwitchBack[n] the limit for coming back to it; the gap between them keeps a model near a
  // limit from flickering between levels.
  entry.nLodCount = 3;
  entry.afSwitchOut[1] = 100.0f;
  entry.afSwitchOut[2] = 400.0f;
  entry.afSwitchBack[0] = 80.0f;
  entry.afSwitchBack[1] = 350.0f;
  CModel model(3, nullptr);
  model.pModelEntry = &entry;
  Camera camera(9, nullptr);
  camera.pView = new CViewTransform();
  // The order matters, since a step depends on the level and distance before it. At 90 the model
  // stays on level 1, as that is not below 80. From 70 to 1000 it passes both limits but moves out
  // one level; the second 1000 brings no growth and so no step, and 1100 then takes it to level 2.
  struct Step {
    float distance2;
    int lod;
  } steps[] = {{50, 0},  {150, 1}, {150, 1}, {140, 1}, {500, 2}, {500, 2}, {300, 1},
               {300, 1}, {90, 1},  {70, 0},  {1000, 1}, {1000, 1}, {1100, 2}};
  for (const Step& s : steps) {
    camera.pView->SetViewpoint(Vec3{std::sqrt(s.distance2), 0.0f, 0.0f});
    model.DrawLOD(&camera);
    EXPECT_EQ(model.nLod, s.lod) << s.distance2;
  }
  // The entry belongs to this test and not to the database, so the model lets go of it before it
  // is destroyed.
  model.pModelEntry = nullptr;
}

TEST_F(world_Model, FacingQueries) {
  CModel model(3, nullptr), other(4, nullptr);
  // IsInFrontOf looks its target up by id in the scene, so the second model has to be registered;
  // IsInFrontHalf gets the pointer directly.
  scene.RegisterModel(4, &other);
  model.SetVelocity(Vec3{2.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(model.pMotion->fSpeed, 2.0f);
  // The previous position is set to the position less the velocity, 0 - 2 = -2, so that the stored
  // motion agrees with the new speed.
  EXPECT_FLOAT_EQ(model.pMotion->vPrevPosition.x, -2.0f);
  EXPECT_FLOAT_EQ(model.pMotion->vFacing.x, 1.0f);
  model.SetVelocity(Vec3{0.0f, 0.0f, 0.0f});
  EXPECT_EQ(model.pMotion->fSpeed, 0.0f);
  EXPECT_FLOAT_EQ(model.pMotion->vFacing.x, 1.0f) << "a standstill keeps the facing";

  const float radians = 0.017453292f;
  // Despite the name, the front is narrower than a half circle: its edge lies between 59 and 61
  // degrees from the facing. Inside it the query returns the distance, 10 here, and outside it 0.
  for (auto [degrees, inFront] : {std::pair{59.0f, true}, {61.0f, false}, {180.0f, false}}) {
    other.pMotion->vPosition = {10.0f * std::cos(degrees * radians), 10.0f * std::sin(degrees * radians), 0.0f};
    EXPECT_NEAR(model.IsInFrontHalf(&other), inFront ? 10.0f : 0.0f, 1e-4f) << degrees;
    EXPECT_NEAR(model.IsInFrontOf(4), inFront ? 10.0f : 0.0f, 1e-4f) << degrees;
  }
  EXPECT_EQ(model.IsInFrontOf(50), 0.0f) << "an empty slot of the object table";
  EXPECT_EQ(model.IsInFrontOf(-7), 0.0f);
  // The scene outlives this stack object, so its slot is emptied before the test returns.
  scene.RemoveModel(4);

  model.fBoundRadius = 3.0f;
  model.pMotion->vPosition = {1.0f, 2.0f, 3.0f};
  Vec3 centre;
  model.GetWorldCentre(centre);
  EXPECT_FLOAT_EQ(centre.x, 1.0f);
  EXPECT_FLOAT_EQ(centre.y, 2.0f);
  // Height 3 plus the bounding radius 3: the centre of this model lies one radius above its
  // position.
  EXPECT_FLOAT_EQ(centre.z, 6.0f);
}

}  // namespace
