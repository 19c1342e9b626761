// Tests of the scene manager's network replay, collision interactors, plan snapshots and network step,
// the paused frame's camera, the draw list and the explosions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "ai/PlanTables.h"
#include "net/DirectPlay.h"
#include "net/NetGlobals.h"
#include "net/Player.h"
#include "graphics/Raster.h"
#include "world/BoundBubble.h"
#include "world/Camera.h"
#include "world/Explosion.h"
#include "world/Model.h"
#include "world/ObjectIds.h"
#include "world/Sceneman.h"
#include "world/scene_support.h"

namespace {

// Two plans of two behaviours each, handed to a model (which owns the plan instances). Each
// behaviour holds an interactor, so that a switch stops at the behaviour asked for.
struct PlanSet {
  Behavior behaviors[2][2];
  MsgInteractor waiting[2][2];
  CPlanInstance* plans = nullptr;
  // Links the behaviours of each plan into a list, 0 then 1, and starts both plans at behaviour 0
  // with plan 0 current. The model keeps raw pointers into this set, so the set must stay in place
  // while the model uses its plans.
  void Give(CModel& model) {
    model.pPlans = plans = new CPlanInstance[2];
    model.nPlans = 2;
    for (int p = 0; p < 2; ++p) {
      plans[p].nPlanNumber = static_cast<std::int16_t>(p);
      for (int b = 0; b < 2; ++b) {
        behaviors[p][b].nNumber = static_cast<std::int16_t>(b);
        behaviors[p][b].pMsgChain = &waiting[p][b];
        if (b > 0) behaviors[p][b - 1].pNext = &behaviors[p][b];
      }
      plans[p].pFirstBehavior = plans[p].pCurrentBehavior = &behaviors[p][0];
    }
    model.pCurrentPlan = &plans[0];
  }
  // The model outlives the set: its plans must not reach these behaviours, or the test's
  // interactors, afterwards.
  ~PlanSet() {
    // `plans` stays null when Give was not called, and then the loop does nothing. The instances
    // themselves are not deleted here because they belong to the model, which must still be alive
    // at this point.
    for (int p = 0; plans && p < 2; ++p) {
      plans[p].pFirstBehavior = plans[p].pCurrentBehavior = nullptr;
      plans[p].pCollChain = nullptr;
    }
  }
};

// Both helpers follow pCurrentPlan without a null check, so they may only be used on a model that
// has been given plans.
int Plan(const CModel& m) { return m.GetCurrentPlan()->nPlanNumber; }
int CurrentBehaviorNumber(const CModel& m) { return m.GetCurrentPlan()->pCurrentBehavior->nNumber; }

// Packs an interactor event into one word: bit 31 set, the number in bits 24-30, then one byte
// each for own slot, other slot and choice. InteractorCode(4, 6, 9, 2) gives 0x84060902. Nothing
// is masked, so a number above 127 or a negative slot would spill into the neighbouring fields.
std::int32_t InteractorCode(int number, int own, int other, int choice) {
  return static_cast<std::int32_t>(0x80000000u | (static_cast<std::uint32_t>(number) << 24) |
                                   (static_cast<std::uint32_t>(own) << 16) |
                                   (static_cast<std::uint32_t>(other) << 8) | static_cast<std::uint32_t>(choice));
}

class FakeSession : public CDirectPlay {
 public:
  // The answer of Update is fixed at construction: true plays a healthy network step, false a
  // failed one.
  explicit FakeSession(bool ok) : ok_(ok) {}
  bool Update() override { return ok_; }

 private:
  bool ok_;
};

}  // namespace

class world_SceneGaps : public SceneTest {
 protected:
  // The collision slots hold raw pointers to bubbles that this fixture owns, so they are emptied
  // before the base class takes the scene down. The session global may already be null after a
  // failed network step, and deleting null does nothing.
  void TearDown() override {
    for (CColObj*& c : scene.apCollisionObjects) c = nullptr;
    delete pDirectPlay;
    pDirectPlay = nullptr;
    NetworkGameOn = 0;
    SceneTest::TearDown();
  }
  // A bubble in collision slot `slot` at x with radius 1.
  void Bubble(int slot, float x) {
    // The vector holds pointers rather than bubbles, so the address stored in the scene's slot
    // stays valid when a later call makes the vector grow.
    auto& b = bubbles.emplace_back(std::make_unique<CBoundBubble>());
    b->pDesc = std::make_unique<CBubbleDesc>();
    b->pDesc->nComponent = CBoundBubble::kInWorld;
    b->pDesc->vCentroid[0] = x;
    b->fRadius = 1.0f;
    b->pOwner = &bubbleOwner;
    scene.apCollisionObjects[slot] = b.get();
  }
  CModel bubbleOwner{0, nullptr};  // controlled here
  std::vector<std::unique_ptr<CBoundBubble>> bubbles;
};

TEST_F(world_SceneGaps, NetworkEventsAreReplayedWithTheirNumbersChecked) {
  RecordingModel* model = Add(3, 1);
  PlanSet set;
  set.Give(*model);
  // The interactor hangs on plan 1, so it can only be found once the first case has switched the
  // model there. Its number 4 and slots 6 and 9 are what the interactor cases below agree or
  // disagree with.
  CollInteractor own;
  own.nNumber = 4;
  own.nOwnSlot = 6;
  own.nOtherSlot = 9;
  set.plans[1].pCollChain = &own;
  CPlayer player;
  model->pMotion->pNetPlayer = &player;

  // The expected plan, behaviour and firing count describe the state after the row's event. Code
  // -2 carries the plan in the upper 16 bits of the data and the behaviour in the lower 16, so (1
  // << 16) | 1 asks for behaviour 1 of plan 1. Code -3 carries a behaviour number alone.
  struct Case {
    const char* what;
    std::int32_t code, data;
    int plan, behavior, fired;
    std::vector<Delivery> delivered;
  } cases[] = {
      {"plan and behaviour", -2, (1 << 16) | 1, 1, 1, 0, {}},
      {"a plan the model lacks", -2, (7 << 16) | 0, 1, 1, 0, {}},
      {"a behaviour the other plan lacks", -2, (0 << 16) | 2, 1, 1, 0, {}},
      {"a plan number past 16 bits' sign", -2, static_cast<std::int32_t>(0xFFFF0000u), 1, 1, 0, {}},
      {"behaviour only", -3, 0, 1, 0, 0, {}},
      {"a behaviour the plan lacks", -3, 5, 1, 0, 0, {}},
      {"interactor, slots agree", InteractorCode(4, 6, 9, 2), 77, 1, 0, 1, {}},
      {"interactor, other slot differs", InteractorCode(4, 6, 8, 2), 77, 1, 0, 1, {}},
      {"interactor the plan lacks", InteractorCode(5, 6, 9, 2), 77, 1, 0, 1, {}},
      {"message", PackMessageEvent(40, 12, 7), 55, 1, 0, 1, {{3, 40, 55, 12}}},
      {"message kind outside 0-141", PackMessageEvent(600, 12, 7), 55, 1, 0, 1, {}},
  };
  // The rows share one model and one interactor, so their order matters: a refused event must
  // leave the plan, behaviour and count exactly as the row before left them. That is why `fired`
  // stays 1 after the one accepted interactor event.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    ASSERT_TRUE(model->PushNetEvent(c.code, c.data));
    scene.DeliverMessages();
    EXPECT_EQ(Plan(*model), c.plan);
    EXPECT_EQ(CurrentBehaviorNumber(*model), c.behavior);
    EXPECT_EQ(own.nFired, c.fired);
    EXPECT_EQ(log, c.delivered);
  }
  // These values still come from the accepted interactor event: 77 was its data and 2 the low byte
  // of its code. The replay mark of 1 tells it from a local firing, which the collision test below
  // expects to pass 0.
  EXPECT_EQ(own.nLastValue, 77);
  EXPECT_EQ(own.nLastChoice, 2);
  EXPECT_EQ(own.nLastReplay, 1);
}

TEST_F(world_SceneGaps, TheRingIsDrainedInOrderBeforeTheQueue) {
  RecordingModel* fed = Add(3);
  Add(4);  // the queued message's target
  CPlayer player;
  fed->pMotion->pNetPlayer = &player;
  // The values 1 to 3 make the order visible in the log. A delivery is recorded as target,
  // message, value and sender, so PackMessageEvent(10, 1, 0) with value 2 becomes {3, 10, 2, 1}.
  for (int v = 1; v <= 3; ++v) fed->PushNetEvent(PackMessageEvent(10, 1, 0), v);
  scene.PostMessage(4, 11, 9, 3, 0);
  scene.DeliverMessages();
  EXPECT_EQ(log, (std::vector<Delivery>{{3, 10, 1, 1}, {3, 10, 2, 1}, {3, 10, 3, 1}, {4, 11, 9, 3}}));
  std::int32_t code = 0, data = 0;
  EXPECT_FALSE(fed->PopNetEvent(&code, &data));
  // The lock is free again: another thread can take it at once.
  bool entered = false;
  // A critical section lets its own thread enter again, so only a second thread can show that the
  // lock was released. The join comes before `entered` is read, which keeps the two threads from
  // racing on it.
  std::thread([&] {
    EnterCriticalSection(&player.InputLock);
    entered = true;
    LeaveCriticalSection(&player.InputLock);
  }).join();
  EXPECT_TRUE(entered);
}

TEST_F(world_SceneGaps, AFullNetRingDropsItsOldestEntry) {
  RecordingModel* model = Add(3);
  // Fills the ring exactly, with data 0 to kRing - 1. The push after it still reports success but
  // costs the entry with data 0, so the first one popped carries 1.
  for (int i = 0; i < CModel::kRing; ++i) ASSERT_TRUE(model->PushNetEvent(-3, i));
  EXPECT_TRUE(model->PushNetEvent(-3, 99));
  std::int32_t code = 0, data = -1;
  ASSERT_TRUE(model->PopNetEvent(&code, &data));
  EXPECT_EQ(data, 1);
}

TEST_F(world_SceneGaps, ACollisionChainFiresAtMostOncePerFrame) {
  // Slots 1 and 2 touch, 1 and 3 do not.
  Bubble(1, 0.0f);
  // With radii of 1, two bubbles touch when their centres are less than 2 apart: slots 1 and 2 are
  // 1.5 apart, slots 1 and 3 are 10 apart.
  Bubble(2, 1.5f);
  Bubble(3, 10.0f);
  RecordingModel* owner = Add(3);
  RecordingModel* remote = Add(4);
  // Control mode 2 makes this the remotely controlled owner: its touching pair must not fire here.
  remote->nControlMode = 2;
  struct Link {
    int armed;
    CModel* owner;
    int own, other;
  };
  struct Case {
    const char* what;
    std::vector<Link> chain;
    int firing;  // index of the interactor that fires, -1 none
  } cases[] = {
      {"touching", {{1, owner, 1, 2}}, 0},
      {"apart", {{1, owner, 1, 3}}, -1},
      {"disarmed", {{0, owner, 1, 2}}, -1},
      {"remote owner", {{1, remote, 1, 2}}, -1},
      {"no own slot", {{1, owner, -1, 2}}, -1},
      {"no other slot", {{1, owner, 1, -1}}, -1},
      {"slot past the table", {{1, owner, 1, 200}}, -1},
      {"apart, then touching", {{1, owner, 1, 3}, {1, owner, 2, 1}}, 1},
      {"two touching: the first only", {{1, owner, 1, 2}, {1, owner, 2, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The vector gets its full size at once because the links point at each other's elements;
    // growing it later would leave those pointers dangling.
    std::vector<CollInteractor> links(c.chain.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
      links[i].nArmed = c.chain[i].armed;
      links[i].pOwner = c.chain[i].owner;
      links[i].nOwnSlot = static_cast<std::int16_t>(c.chain[i].own);
      links[i].nOtherSlot = static_cast<std::int16_t>(c.chain[i].other);
      if (i + 1 < links.size()) links[i].pNext = &links[i + 1];
    }
    // The return value tells whether anything in the chain fired. A `firing` of -1 matches no
    // index in the loop below, so every link is then expected to stay at 0.
    EXPECT_EQ(scene.DispatchCollisions(&links[0]), c.firing >= 0);
    for (std::size_t i = 0; i < links.size(); ++i) {
      EXPECT_EQ(links[i].nFired, static_cast<int>(i) == c.firing ? 1 : 0) << i;
      if (static_cast<int>(i) == c.firing) {
        // A local firing disarms the interactor and passes value 0, choice -1 and replay 0.
        EXPECT_EQ(links[i].nArmed, 0);
        EXPECT_EQ(links[i].nLastValue, 0);
        EXPECT_EQ(links[i].nLastChoice, -1);
        EXPECT_EQ(links[i].nLastReplay, 0);
      }
    }
  }
}

namespace {
// Resolver 5 names slot 2 while the owner's id is 3, slot 3 otherwise.
std::int16_t SlotByOwner(CModel* owner, const Instruction*) { return owner->GetID() == 3 ? 2 : 3; }
}  // namespace

TEST_F(world_SceneGaps, ResolverWordsNameTheirSlotsWhenTheCollisionIsTested) {
  Bubble(1, 0.0f);
  Bubble(2, 1.5f);
  Bubble(3, 10.0f);
  RecordingModel* owner = Add(3);
  RecordingModel* other = Add(4);
  // The resolver table is global, so the entry is put back to null at the end of the test;
  // otherwise later tests would find this function in it.
  ValueResolverTable[5] = SlotByOwner;
  CollInteractor it;
  it.nNumber = 1;
  // Word A is a plain 1 and matches own slot 1, while word B points to resolver 5. The other slot
  // is left unset, so it has to come from the resolver at the moment of the test.
  it.nWordA = 1;
  it.nOwnSlot = 1;
  it.nWordB = planword::kResolver + 5;
  // The same interactor is tried under both owners. Id 3 resolves to slot 2, 1.5 from slot 1, and
  // fires; id 4 resolves to slot 3, 10 away, and does not. Arming and count are reset each time
  // because a firing changes both.
  for (CModel* model : {owner, other}) {
    it.pOwner = model;
    it.nArmed = 1;
    it.nFired = 0;
    EXPECT_EQ(scene.DispatchCollisions(&it), model == owner) << model->GetID();
    EXPECT_EQ(it.nFired, model == owner ? 1 : 0);
  }
  // A peer's firing replays when the resolved ids are the ones it sent.
  PlanSet set;
  set.Give(*owner);
  owner->nControlMode = 3;
  owner->pPlans[1].pCollChain = &it;
  // Plan 1 has to be current, since the replay looks for the interactor in the chain of the
  // current plan.
  owner->SetPlan(1);
  it.pOwner = owner;
  it.nFired = 0;
  CPlayer player;
  owner->pMotion->pNetPlayer = &player;
  // For this owner the resolver gives slot 2, so the event naming slot 3 is ignored and only the
  // second one fires. The final count of 1 covers both.
  for (int slot : {3, 2}) {
    ASSERT_TRUE(owner->PushNetEvent(InteractorCode(1, 1, slot, 0), 8));
    scene.DeliverMessages();
  }
  EXPECT_EQ(it.nFired, 1);
  EXPECT_EQ(it.nLastValue, 8);
  // The player and the interactor are locals of this test and the model outlives them, so it must
  // let go of both here.
  owner->pMotion->pNetPlayer = nullptr;
  owner->pPlans[1].pCollChain = nullptr;
  ValueResolverTable[5] = nullptr;
}

TEST_F(world_SceneGaps, EachModelsBehaviourAndPlanChainsFireInTheFrame) {
  Bubble(1, 0.0f);
  Bubble(2, 1.0f);
  RecordingModel* model = Add(3);
  PlanSet set;
  set.Give(*model);
  // All three interactors watch the same touching pair, so which of them fires depends only on the
  // chain it hangs on and its place there.
  CollInteractor onBehavior, onPlan, onPlanToo;
  for (CollInteractor* it : {&onBehavior, &onPlan, &onPlanToo}) {
    it->pOwner = model;
    it->nOwnSlot = 1;
    it->nOtherSlot = 2;
  }
  set.behaviors[0][0].pCollChain = &onBehavior;
  set.plans[0].pCollChain = &onPlan;
  onPlan.pNext = &onPlanToo;
  scene.nRunState = 1;
  scene.Frame();
  // The behaviour's chain and the plan's chain are dispatched separately, each with its own limit
  // of one firing. Two interactors therefore fire in one frame, while the second on the plan's
  // chain has to wait.
  EXPECT_EQ(onBehavior.nFired, 1);
  EXPECT_EQ(onPlan.nFired, 1);
  EXPECT_EQ(onPlanToo.nFired, 0);
  // Fired interactors are disarmed: the next frame tries the one still armed.
  scene.Frame();
  EXPECT_EQ(onPlanToo.nFired, 1);
}

TEST_F(world_SceneGaps, AnEmptyCollisionSlotIsFatal) {
  Bubble(1, 0.0f);
  RecordingModel* model = Add(3);
  CollInteractor it;
  it.pOwner = model;
  it.nOwnSlot = 1;
  // Slot 5 lies inside the table but holds no bubble. That is treated as a fatal error, unlike a
  // slot of -1 or 200, which the chain test above expects to be passed over quietly.
  it.nOtherSlot = 5;
  EXPECT_THROW(scene.DispatchCollisions(&it), FatalReport);
  EXPECT_EQ(LastBox(), "ERROR: GetColObjPtr: NULL Pointer\n");
  EXPECT_EQ(it.nFired, 0);
}

TEST_F(world_SceneGaps, TheNetworkStepSnapshotsPlansOrEndsTheGame) {
  RecordingModel* model = Add(3);
  PlanSet set;
  set.Give(*model);
  // Plan 1 and behaviour 1 are made current so that a snapshot differs both from 0 and from 255,
  // the value that stands for no plan.
  set.plans[1].pCurrentBehavior = &set.behaviors[1][1];
  model->pCurrentPlan = &set.plans[1];
  RecordingModel* planless = Add(4);
  scene.nRunState = 1;

  scene.Frame();  // no network object: nothing is snapshot
  EXPECT_EQ(model->nNetPlan, 255);

  pDirectPlay = new FakeSession(true);
  NetworkGameOn = 1;
  scene.Frame();
  EXPECT_EQ(model->nNetPlan, 1);
  EXPECT_EQ(model->nNetBehavior, 1);
  EXPECT_EQ(planless->nNetPlan, 255);
  EXPECT_EQ(planless->nNetBehavior, 255);

  // The current plan moves to 0 before the failing step, so a snapshot taken by mistake would show
  // as 0 instead of the old 1.
  model->pCurrentPlan = &set.plans[0];
  delete pDirectPlay;
  pDirectPlay = new FakeSession(false);
  scene.Frame();
  // A failed update clears the session global and the network flag within the same frame, so the
  // old session pointer must not be used after this.
  EXPECT_EQ(pDirectPlay, nullptr);
  EXPECT_EQ(NetworkGameOn, 0);
  EXPECT_EQ(model->nNetPlan, 1) << "a failed step takes no snapshot";
}

TEST_F(world_SceneGaps, OnlyThePausedFrameRedrawsThroughTheMainCamera) {
  folder.Write("cams.cfg",
               "DefineObject type = MainCamera modfile = null name = Main\nEndObjectDefinition\n"
               "DefineObject type = HeadCam modfile = null name = Head\nEndObjectDefinition\n");
  ASSERT_TRUE(scene.ReadObjectFile("cams.cfg"));
  auto* main = dynamic_cast<Camera*>(scene.GetModel(9));
  auto* head = dynamic_cast<Camera*>(scene.GetModel(25));
  ASSERT_TRUE(main && head);
  // Both cameras follow an always-drawn model: a view marks it visible and makes its camera current.
  RecordingModel* tracked = Add(3, 1);
  tracked->nFlags |= CModel::kAlwaysDrawn;
  for (Camera* camera : {main, head}) {
    camera->SetModelToTrack(tracked);
    BuildViewport(&camera->Viewport, nullptr, 64, 48, 64, 64, 48, 0, 0);
    camera->BuildProjection();
  }
  // State 2 is the paused one and comes twice, to show that each paused frame redraws and not just
  // the first.
  for (int state : {0, 1, 2, 2}) {
    SCOPED_TRACE(state);
    tracked->SetVisible(0);
    pRenderCamera = nullptr;
    scene.nRunState = static_cast<std::uint16_t>(state);
    scene.Frame();
    EXPECT_EQ(tracked->IsVisible(), state == 2 ? 1 : 0);
    // Had the head camera been drawn after the main one, it would be the current camera here.
    EXPECT_EQ(pRenderCamera, state == 2 ? main : nullptr);
  }
  // The global would otherwise keep pointing at a camera that goes away with the scene.
  pRenderCamera = nullptr;
}

TEST_F(world_SceneGaps, TheDrawListFollowsTheComponentTotal) {
  folder.Write("cams.cfg", "DefineObject type = MainCamera modfile = null name = Main\nEndObjectDefinition\n");
  ASSERT_TRUE(scene.ReadObjectFile("cams.cfg"));
  auto* main = dynamic_cast<Camera*>(scene.GetModel(9));
  ASSERT_TRUE(main);
  EXPECT_TRUE(scene.UpdateDrawList()) << "no components yet: the empty entry 0 alone";
  EXPECT_EQ(DrawList.nCapacity, 1);
  // A second call with an unchanged total reports false: the list is only given again when the
  // needed size differs, here 0 + 1 entries and later 12 + 1.
  EXPECT_FALSE(scene.UpdateDrawList());
  scene.nComponentTotal = 12;
  EXPECT_TRUE(scene.UpdateDrawList());
  EXPECT_EQ(DrawList.nCapacity, 13) << "one entry a component, and the empty entry 0";
  EXPECT_FALSE(scene.UpdateDrawList());
  // A camera made again (a second set-up) empties the shared list: the same total is given once more.
  CObjectDef def("null");
  // No object file is read for this definition, so the keyword and the type looked up from it are
  // filled in by hand.
  def.nKeywordIndex = kwMainCamera;
  def.nType = ObjectTypes[kwMainCamera];
  ASSERT_NE(scene.CreateModel(&def, Sceneman::kMainCamera), nullptr);
  EXPECT_EQ(DrawList.nCapacity, 0);
  EXPECT_TRUE(scene.UpdateDrawList());
  EXPECT_EQ(DrawList.nCapacity, 13);
}

TEST_F(world_SceneGaps, ReInitObjectRebuildsTheModelInItsSlot) {
  RecordingModel* model = Add(12);
  CObjectDef def("null");
  def.SetName("New_Name");
  // The count is kept to show that rebuilding does not register the model a second time. The
  // pointer must stay the same as well, so holders of the old one remain valid.
  const int registered = scene.nRegistered;
  scene.ReInitObject(12, &def);
  EXPECT_EQ(scene.GetModel(12), model);
  EXPECT_EQ(scene.nRegistered, registered);
  // Underscores in a definition's name become spaces, as a name in an object file cannot hold a
  // blank.
  EXPECT_STREQ(model->pName, "New Name");
  scene.ReInitObject(13, &def);  // an empty slot: nothing happens
  EXPECT_EQ(scene.GetModel(13), nullptr);
}

TEST_F(world_SceneGaps, FreeExplosionsAreHandedOutFromTheSecondOn) {
  std::string text;
  for (int i = 0; i < 4; ++i)
    text += "DefineObject type = Explosion modfile = null name = Blast\nEndObjectDefinition\n";
  folder.Write("blasts.cfg", text);
  ASSERT_TRUE(scene.ReadObjectFile("blasts.cfg"));
  auto blast = [&](int id) { return dynamic_cast<CExplosion*>(scene.GetModel(id)); };
  ASSERT_TRUE(blast(60) && blast(63));
  // The four explosions get ids 60 to 63. Number 60 is idle too, yet the search starts at 61.
  EXPECT_EQ(scene.FindFreeExplosion(), blast(61));
  blast(61)->StartFountain(10.0f, 10.0f);
  EXPECT_EQ(scene.FindFreeExplosion(), blast(62));
  blast(60)->StartFountain(10.0f, 10.0f);
  blast(62)->StartFountain(10.0f, 10.0f);
  blast(63)->StartFountain(10.0f, 10.0f);
  EXPECT_EQ(scene.FindFreeExplosion(), nullptr);
  scene.ResetExplosions();
  for (int id = 60; id <= 63; ++id) EXPECT_FALSE(blast(id)->IsActive()) << id;

  // With one explosion there is never a free one.
  scene.aNextFreeId[kwExplosion] = 61;
  EXPECT_EQ(scene.FindFreeExplosion(), nullptr);
}
