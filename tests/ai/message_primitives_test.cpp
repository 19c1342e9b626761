// Tests of the message, control and match-state primitives on the fake scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/Behavior.h"
#include "ai/MessagePrimitives.h"
#include "ai/PlanPrimitives.h"
#include "input/InputControllers.h"
#include "input/KeyboardController.h"
#include "input/PhysicsTuning.h"
#include "net/NetGlobals.h"
#include "processes/CameraTracks.h"
#include "processes/PaletteAnim.h"
#include "processes/ProcessPools.h"
#include "support/compile_plan.h"
#include "support/fake_scene.h"
#include "support/match_fixture.h"
#include "world/PlayerStats.h"
#include "world/Team.h"

namespace {

// Runs message, control, network and query primitives on hand-built instructions, then again from
// compiled plans in a loaded match. On the fake scene queued messages show up in posts, while a
// RecordingModel logs what it handles at once, which keeps the two paths apart. The network tests
// use a remote owner, since a local one ignores a peer's state. In the match tests a posted
// message acts only once a frame has run, whereas HandleEvent, OnKeyDown and ReplayNetEvent are
// expected to act before they return.
constexpr std::uint32_t kLocalIt = planword::kLocalInteractor;
constexpr std::uint32_t kData = planword::kMessageData;
constexpr std::uint32_t kAll = planword::kBroadcast;

class MessagePrimitivesTest : public FakeSceneTest {
 public:
  void SetUp() override {
    FakeSceneTest::SetUp();
    platform::ClearMessageBoxes();
    ForgetBadPlanWords();
    // The values are listed in the order of the fields of Saved; adding a field means changing
    // both places and TearDown.
    saved_ = {LastScorer, NetworkGameOn, PhysicsTuning.ImpactView, ScanningModes};
    // A stamp of 0 lies more than fifteen seconds before the times the random test uses, so its
    // first call is free to pick.
    RandomPickStamp = 0;
    // This count lives outside the scene. A rest from an earlier test would let the clock follow
    // the peer before the third message.
    NetClockDisagreements = 0;
  }
  void TearDown() override {
    LastScorer = saved_.lastScorer;
    NetworkGameOn = saved_.network;
    PhysicsTuning.ImpactView = saved_.impactView;
    ScanningModes = saved_.scanning;
    ForgetBadPlanWords();
    FakeSceneTest::TearDown();
  }
  static int Reports() { return static_cast<int>(platform::MessageBoxes().size()); }
  // Runs an action or decider instruction for the context with the event value.
  std::int16_t Run(void (*primitive)(Interactor*, const Instruction*, std::int16_t*, int), const Instruction& in,
                   int value = 0, Interactor* on = nullptr) {
    // The -1 stays when a primitive writes no choice, which the test with no alternatives relies
    // on.
    std::int16_t choice = -1;
    primitive(on ? on : &context, &in, &choice, value);
    return choice;
  }

 private:
  struct Saved {
    std::int16_t lastScorer;
    std::int32_t network;
    std::int32_t impactView;
    std::uint8_t scanning;
  } saved_{};
};

// Parameter functions.

TEST_F(MessagePrimitivesTest, NamingStoresTheInteractorOnlyInsideTheTable) {
  struct Case {
    const char* what;
    // The word is a base plus an index. With a table of three, indexes 0 to 2 are valid, and
    // anything else has to leave the table at its size and contents.
    std::uint32_t word;
    int stored;  // the index it lands at, or -1
    int reports;
  } cases[] = {
      {"first", kLocalIt + 0, 0, 0},
      {"last", kLocalIt + 2, 2, 0},
      {"past the table", kLocalIt + 3, -1, 1},
      {"far past", kLocalIt + 0xFFFF, -1, 1},
      {"another kind of word", 1, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new plan for each row, with the boxes emptied, lets each bad word be counted by itself.
    CPlanInstance& plan = GivePlan(0);
    plan.apLocalInteractors.assign(3, nullptr);
    platform::ClearMessageBoxes();
    auto in = Words({0, c.word});
    NameLocalInteractor(M(0), in.get(), nullptr, &context);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(plan.apLocalInteractors[k], k == c.stored ? &context : nullptr) << k;
    EXPECT_EQ(plan.apLocalInteractors.size(), 3u);
    EXPECT_EQ(Reports(), c.reports);
  }
}

TEST_F(MessagePrimitivesTest, ArmingThisInteractorOrANamedOne) {
  CPlanInstance& plan = GivePlan(0);
  FakeInteractor named;
  plan.apLocalInteractors = {&named, nullptr};
  struct Case {
    const char* what;
    // The first word is the function's id. With one argument it is the new state of this
    // interactor; with two, the first names an entry of the local table and the second is the
    // state.
    std::vector<std::uint32_t> words;
    std::int32_t context, named;
  } cases[] = {
      {"one argument: this one", {1, 0}, 0, Interactor::kArmed},
      {"one argument: disabled", {1, static_cast<std::uint32_t>(-1)}, Interactor::kDisabled, Interactor::kArmed},
      {"two: the named one", {1, kLocalIt + 0, 0}, Interactor::kArmed, 0},
      {"two: an empty entry", {1, kLocalIt + 1, 0}, Interactor::kArmed, Interactor::kArmed},
      {"two: past the table", {1, kLocalIt + 2, 0}, Interactor::kArmed, Interactor::kArmed},
      {"two: not a local interactor", {1, 0, 0}, Interactor::kArmed, Interactor::kArmed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both start armed in each row, so a name that leads nowhere must show up as two unchanged
    // values and not as a fall back to this interactor.
    context.nArmed = named.nArmed = Interactor::kArmed;
    auto in = Words(c.words);
    SetInteractorArmed(M(0), in.get(), nullptr, &context);
    EXPECT_EQ(context.nArmed, c.context);
    EXPECT_EQ(named.nArmed, c.named);
  }
}

// Messages.

TEST_F(MessagePrimitivesTest, PostingReachesTheTargetOrEveryoneButTheOwner) {
  // Model 2 is then the sender of each expected post and the one model missing from the broadcast.
  context.pOwner = M(2);
  struct Case {
    const char* what;
    // The words are the action's id, the target, the message kind and an optional value. When the
    // value is absent or is the message data word, the event value 77 goes out; a literal -1 is
    // sent as it is.
    std::vector<std::uint32_t> words;
    int value;
    // An entry is target, kind, value and sender, so {3, 40, 9, 2} is message 40 with value 9 from
    // model 2 to model 3.
    std::vector<Posted> posts;
  } cases[] = {
      {"a literal target and value", {5, 3, 40, 9}, 77, {{3, 40, 9, 2}}},
      {"the value absent: the event value", {5, 3, 40}, 77, {{3, 40, 77, 2}}},
      {"the value as _MESSAGE_DATA_", {5, 3, 40, kData}, 77, {{3, 40, 77, 2}}},
      {"a value of -1 is no missing value", {5, 3, 40, static_cast<std::uint32_t>(-1)}, 77, {{3, 40, -1, 2}}},
      {"the target as _MESSAGE_DATA_", {5, kData, 40, 1}, 4, {{4, 40, 1, 2}}},
      {"an empty slot", {5, 50, 40, 1}, 0, {}},
      {"an id past the table", {5, 300, 40, 1}, 0, {}},
      {"the event value names nothing", {5, kData, 40, 1}, -5, {}},
      {"broadcast",
       {5, kAll, 40, 3},
       0,
       {{0, 40, 3, 2}, {1, 40, 3, 2}, {3, 40, 3, 2}, {4, 40, 3, 2}, {5, 40, 3, 2}, {6, 40, 3, 2}, {7, 40, 3, 2},
        {8, 40, 3, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    posts.clear();
    auto in = Words(c.words);
    Run(PostMessageTo, *in, c.value);
    EXPECT_EQ(posts, c.posts);
  }
}

// A model that answers every message kind and can react to each at once.
class Answering : public RecordingModel {
 public:
  Answering(int id, std::vector<Delivery>* log) : RecordingModel(id, 0, log) { AnswerAll(); }
};

TEST_F(MessagePrimitivesTest, SendingNowHandlesAtOnceAndBroadcastsLikePosting) {
  std::vector<Delivery> handled;
  auto* target = new Answering(20, &handled);
  scene.RegisterModel(20, target);
  context.pOwner = M(1);
  auto in = Words({93, 20, 41, 8});
  Run(SendMessageNow, *in);
  EXPECT_EQ(handled, (std::vector<Delivery>{{20, 41, 8, 1}}));
  EXPECT_TRUE(posts.empty()) << "handled, not queued";

  handled.clear();
  auto none = Words({93, 50, 41, 8});  // no model there
  Run(SendMessageNow, *none);
  auto data = Words({93, kData, 41});
  // Here the event value is the target, and -1 is no id, so nothing may be handled.
  Run(SendMessageNow, *data, -1);  // the event value names no model
  EXPECT_TRUE(handled.empty());

  auto all = Words({93, kAll, 42, 1});
  Run(SendMessageNow, *all);
  // A broadcast is queued even when asked for at once. The list was still empty, so these eight
  // entries all come from this call.
  EXPECT_EQ(posts.size(), 8u);
  for (const Posted& p : posts) EXPECT_NE(p.target, 1) << "not the owner";
}

TEST_F(MessagePrimitivesTest, MessagesSentNowNestAtMostEightDeep) {
  std::vector<Delivery> handled;
  auto* echo = new Answering(20, &handled);
  scene.RegisterModel(20, echo);
  // The nesting error is reported against a plan, and the one kept here is also what lets the
  // second chain stay unreported.
  GivePlan(0);
  // Each message it handles sends the next one to itself at once.
  auto in = Words({93, 20, 41, 0});
  // The handler sends the very instruction that called it, so only the nesting limit ends the
  // chain. The lambda refers to the local instruction, which therefore has to outlive both chains.
  echo->onMessage = [&](RecordingModel&, int, int) { Run(SendMessageNow, *in); };
  Run(SendMessageNow, *in);
  EXPECT_EQ(handled.size(), static_cast<std::size_t>(kMaxMessageNesting));
  EXPECT_EQ(Reports(), 1);
  // The depth unwinds: a second chain goes as deep again and is not reported again.
  handled.clear();
  // If the depth were not counted down on the way out, this chain would start at the limit and
  // handle nothing.
  Run(SendMessageNow, *in);
  EXPECT_EQ(handled.size(), static_cast<std::size_t>(kMaxMessageNesting));
  EXPECT_EQ(Reports(), 1);
}

TEST_F(MessagePrimitivesTest, TheMainCameraHearsLocalOwnersInANetworkGame) {
  Add<CModel>(Sceneman::kMainCamera);
  struct Case {
    const char* what;
    // The owner's mode matters only in a network game, and even there the controlled dromer, id 0,
    // is heard whatever its mode.
    int network, owner, mode;
    bool sent;
  } cases[] = {
      {"no network game", 0, 3, CModel::kRemote, true},
      {"network: the controlled dromer", 1, 0, CModel::kRemote, true},
      {"network: a local owner", 1, 3, CModel::kLocal, true},
      {"network: a remote owner", 1, 3, CModel::kRemote, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    posts.clear();
    NetworkGameOn = c.network;
    context.pOwner = M(c.owner);
    M(c.owner)->nControlMode = c.mode;
    auto in = Words({124, 44});
    Run(MessageMainCamera, *in, 12);
    // The instruction carries only the message kind, so the value that reaches the camera is the
    // event value 12. The camera is model 9.
    const std::vector<Posted> expected = c.sent ? std::vector<Posted>{{9, 44, 12, c.owner}} : std::vector<Posted>{};
    EXPECT_EQ(posts, expected);
    // The models live on through the rows, so the changed mode is put back.
    M(c.owner)->nControlMode = CModel::kLocal;
  }
}

// Control.

TEST_F(MessagePrimitivesTest, TheLocalDromerIsTheOwnerOrTheNamedModel) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> words;
    // In a network game both the owner, model 2, and the named model have to be local; the last
    // two rows make one of them remote in turn.
    int value, network, remote;  // remote: a model put in control mode 3, or -1
    // Each row starts with dromer 1 controlled, so 1 here means that nothing changed.
    int controlled;
    // Set to 1 when control goes to a model other than the owner: naming 3 with owner 2 gives 1,
    // naming nobody gives 0.
    std::uint8_t another;
  } cases[] = {
      {"no argument: the owner", {126}, 0, 0, -1, 2, 0},
      {"a literal id", {126, 3}, 0, 0, -1, 3, 1},
      {"_MESSAGE_DATA_", {126, kData}, 5, 0, -1, 5, 1},
      {"an empty slot", {126, 50}, 0, 0, -1, 1, 0},
      {"network: both local", {126, 3}, 0, 1, -1, 3, 1},
      {"network: the model remote", {126, 3}, 0, 1, 3, 1, 0},
      {"network: the owner remote", {126, 3}, 0, 1, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene.nControlledId = 1;
    scene.apHumanDromers[0] = scene.apHumanDromers[1] = M(1);
    scene.bSteeringAnother = 0;
    NetworkGameOn = c.network;
    if (c.remote >= 0) M(c.remote)->nControlMode = CModel::kRemote;
    context.pOwner = M(2);
    auto in = Words(c.words);
    Run(SetLocalDromer, *in, c.value);
    EXPECT_EQ(scene.nControlledId, c.controlled);
    EXPECT_EQ(scene.apHumanDromers[0], M(c.controlled));
    EXPECT_EQ(scene.apHumanDromers[1], M(c.controlled));
    EXPECT_EQ(scene.bSteeringAnother, c.another);
    if (c.remote >= 0) M(c.remote)->nControlMode = CModel::kLocal;
  }
}

TEST_F(MessagePrimitivesTest, AnInputControllerDrivesTheSenderOrTheNamedModel) {
  auto* pad = new CGamepadController(87, nullptr);
  scene.RegisterModel(87, pad);
  GivePlan(0);
  context.pOwner = pad;
  // The sender is the target when the instruction names no model.
  context.nSender = 3;
  auto sender = Words({87});
  Run(SetControllerTarget, *sender);
  EXPECT_EQ(pad->ControlledObject, M(3));
  auto named = Words({87, 5});
  Run(SetControllerTarget, *named);
  EXPECT_EQ(pad->ControlledObject, M(5));
  auto empty = Words({87, 50});
  Run(SetControllerTarget, *empty);
  EXPECT_EQ(pad->ControlledObject, M(5)) << "no model there: unchanged";
  EXPECT_EQ(Reports(), 0);

  // Any other owner is a plan error and nothing is written.
  context.pOwner = M(0);
  Run(SetControllerTarget, *named);
  // Run twice on purpose: the same instruction failing again on the same plan adds no second
  // report.
  Run(SetControllerTarget, *named);
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(pad->ControlledObject, M(5));
}

// Stands in for the keyboard's plan: the commands it sends itself.
class CommandRecorder : public MsgInteractor {
 public:
  // The message number makes the keyboard's command events fire this interactor, so the commands
  // can be counted without compiling a plan.
  CommandRecorder() { nMessageId = CKeyboardController::kCommandEvent; }
  void Fire(int value, int*, int) override { commands.push_back(value); }
  std::vector<int> commands;
};

TEST_F(MessagePrimitivesTest, AHeldKeyActsAgainOnAKeyboardControllerOnly) {
  // The active keyboard is a global that outlives the test's own controller, so the earlier one is
  // kept and put back at the end.
  CKeyboardController* const savedActive = ActiveKeyboard;
  auto* keyboard = new CKeyboardController();
  scene.RegisterModel(CKeyboardController::kObjectId, keyboard);
  CommandRecorder recorder;
  ASSERT_GT(keyboard->AddInteractor(&recorder), 0);
  GivePlan(0);
  constexpr int kAttackSlot = 5;
  ASSERT_GT(keyboard->KeyCount(), kAttackSlot);
  platform::SetClock(200000);
  keyboard->OnKeyDown(keyboard->KeyCode(kAttackSlot));
  // The test does not fix how many commands one press sends, only that there is at least one. The
  // later checks count on from here.
  const std::size_t pressed = recorder.commands.size();
  ASSERT_GT(pressed, 0u);
  // The clock moves on by 400 while the key stays down, so the repeat is not at the instant of the
  // press.
  platform::SetClock(200400);
  auto repeat = Words({64, CKeyboardController::kObjectId, kAttackSlot});
  Run(RepeatHeldKey, *repeat);
  EXPECT_EQ(recorder.commands.size(), pressed + 1) << "pressed anew";
  // Slot 0 was not pressed. A slot that is not held is a normal case and is not reported, unlike
  // the wrong targets below.
  auto up = Words({64, CKeyboardController::kObjectId, 0});
  Run(RepeatHeldKey, *up);
  EXPECT_EQ(recorder.commands.size(), pressed + 1) << "a slot not held";
  EXPECT_EQ(Reports(), 0);

  auto dromer = Words({64, 3, kAttackSlot});
  Run(RepeatHeldKey, *dromer);
  auto nobody = Words({64, 50, kAttackSlot});
  Run(RepeatHeldKey, *nobody);
  // Both ran on the same plan, but they are two different bad instructions, so there are two
  // reports.
  EXPECT_EQ(Reports(), 2) << "a dromer and an empty slot are no keyboard";
  EXPECT_EQ(recorder.commands.size(), pressed + 1);
  // The recorder is a local object. It has to be taken off the keyboard before it goes out of
  // scope, or the keyboard would keep a pointer to it.
  keyboard->ClearInteractors();
  ActiveKeyboard = savedActive;
}

TEST_F(MessagePrimitivesTest, APaletteEffectThatDoesNotStartGoesBackToItsPool) {
  // The pools are global and may already exist. Only those created here may be destroyed at the
  // end.
  const bool ownPools = ProcessPoolTable[CPaletteAnim::kType] == nullptr;
  if (ownPools) CreateProcessPools();
  CProcessPool* pool = ProcessPoolTable[CPaletteAnim::kType];
  ASSERT_NE(pool, nullptr);
  // Filling the pool first makes the free count a fixed base to compare with.
  pool->Prefill();
  const int free = pool->GetFreeCount();
  // Without a palette no range exists, so no kind starts.
  for (std::uint32_t kind : {1u, 2u, 9u}) {
    auto in = Words({63, kind, 1, 0x00FF0000u, 500});
    Run(StartPaletteAnimation, *in);
    // An effect that failed to start must neither stay on the model's agenda nor be lost to the
    // pool, so both are checked after each kind.
    EXPECT_EQ(M(0)->GetAgenda(), nullptr) << kind;
    EXPECT_EQ(pool->GetFreeCount(), free) << kind;
  }
  if (ownPools) {
    // The scene goes before the pools, so that a process still on an agenda does not outlive the
    // pool it came from.
    scene.Destroy();
    DestroyProcessPools();
  }
}

// The network's match state.

class NetStateTest : public MessagePrimitivesTest {
 public:
  void SetUp() override {
    MessagePrimitivesTest::SetUp();
    scene.pHomeTeam = std::make_unique<CTeam>();
    scene.pAwayTeam = std::make_unique<CTeam>();
    M(6)->nControlMode = CModel::kRemote;  // the peer's Rok
    context.pOwner = M(6);
  }
};

TEST_F(NetStateTest, StatisticsGoToTheOnIcePlayerOrTheTeamRecord) {
  struct Case {
    const char* what;
    // roster is the player's number in the team, not a place on the ice; onIce0 and onIce1 say who
    // plays striker and defender in that row.
    std::uint32_t side, roster;
    int onIce0, onIce1;
    // A player on the ice belongs to dromer side + 2 * place: away roster player 1 in place 1 is
    // dromer 1 + 2 = 3. A player on the bench is looked up by roster number in the team record.
    int dromer;         // whose live statistics take them, or -1
    int teamSlot;       // else the team record's roster player
  } cases[] = {
      {"home striker", 0, 0, 0, 1, 0, -1},
      {"away striker", 1, 0, 0, 1, 1, -1},
      {"home defender", 0, 1, 0, 1, 2, -1},
      {"away defender", 1, 1, 0, 1, 3, -1},
      {"away bench player", 1, 3, 0, 1, -1, 3},
      {"home: a substitute plays striker", 0, 2, 2, 1, 0, -1},
      {"home: the first player on the bench", 0, 0, 2, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int id = 0; id < 4; ++id) D(id)->GetStats()->Clear();
    for (CTeam* team : {scene.pHomeTeam.get(), scene.pAwayTeam.get()})
      for (CPlayerStats& s : team->aStats) s.Clear();
    CTeam* team = c.side ? scene.pAwayTeam.get() : scene.pHomeTeam.get();
    team->anOnIce[0] = c.onIce0;
    team->anOnIce[1] = c.onIce1;
    // 1234 hundreds of time, 56 attempts; bit 31 (the Rok is held) means nothing here.
    const std::uint32_t w = 0x80000000u | c.side << 30 | c.roster << 28 | 56u << 16 | 1234u;
    auto in = Words({136});
    // With bit 31 set the value arrives as a negative int, so the fields have to be taken from its
    // unsigned bits.
    Run(ApplyNetStatistics, *in, static_cast<int>(w));
    const CPlayerStats* expected = c.dromer >= 0 ? D(c.dromer)->GetStats() : &team->aStats[c.teamSlot];
    // The time is sent in hundreds and stored in full, so 1234 becomes 123400.
    EXPECT_EQ(expected->Get(44), 123400.0f);
    EXPECT_EQ(expected->Get(40), 56.0f);
    // Looks through the four live records and both teams' rosters, so statistics written to a
    // second place would be noticed as well.
    int touched = 0;
    for (int id = 0; id < 4; ++id) touched += D(id)->GetStats()->Get(40) != 0.0f;
    for (CTeam* t : {scene.pHomeTeam.get(), scene.pAwayTeam.get()})
      for (const CPlayerStats& s : t->aStats) touched += s.Get(40) != 0.0f;
    EXPECT_EQ(touched, 1) << "one record only";
  }
  // A Rok of ours takes nothing.
  D(0)->GetStats()->Clear();
  // The last row left roster player 0 on the bench. Back on the ice, dromer 0 would be the one to
  // receive 1234, so its zero shows that the local mode stopped it.
  scene.pHomeTeam->anOnIce[0] = 0;
  M(6)->nControlMode = CModel::kLocal;
  auto in = Words({136});
  Run(ApplyNetStatistics, *in, 1234);
  EXPECT_EQ(D(0)->GetStats()->Get(44), 0.0f);
}

TEST_F(NetStateTest, TheClockFollowsThePeerOnlyOnTheThirdMessageInARow) {
  constexpr std::uint32_t kRunning = 0x80000000u;
  SceneTiming& t = scene.Timing;
  t.nRunning = 1;
  // The clock starts 100000 into the period while the peer says 37500, so the time check cannot
  // pass unless the message was applied.
  t.uFrozenTime = 400000;
  t.uPeriodStart = 300000;
  // Paused, paused, running, paused, paused, paused: only the last one pauses the clock.
  struct Step {
    bool running;
    std::int32_t state;  // the clock state after it
    int broadcasts;      // message 7s posted to each other model
  } steps[] = {{false, 1, 0}, {false, 1, 0}, {true, 1, 0}, {false, 1, 0}, {false, 1, 0}, {false, 0, 1}};
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    // 37.5 s into the period; 3 to 250.
    const std::uint32_t w = (s.running ? kRunning : 0u) | 375u << 16 | 250u << 8 | 3u;
    auto in = Words({137});
    Run(ApplyNetClock, *in, static_cast<int>(w));
    EXPECT_EQ(t.nRunning, s.state);
    int sevens = 0;
    // The list is not emptied between the steps, so the count runs from the first step on. Looking
    // only at target 0 counts one broadcast once.
    for (const Posted& p : posts) sevens += p.kind == 7 && p.target == 0 && p.sender == 6;
    EXPECT_EQ(sevens, s.broadcasts);
    // Time and scores are taken from each message, also from those that leave the clock state
    // alone.
    EXPECT_EQ(t.uFrozenTime - t.uPeriodStart, 37500u);
    EXPECT_EQ(scene.GetBlueScore(), 3);
    EXPECT_EQ(scene.GetRedScore(), 250);
  }
  // And back: three running messages restart it with message 0.
  posts.clear();
  for (int i = 0; i < 3; ++i) {
    // Checked before the message is applied, so it shows the clock still paused after none, one
    // and two running messages.
    EXPECT_EQ(t.nRunning, 0) << i;
    auto in = Words({137});
    Run(ApplyNetClock, *in, static_cast<int>(kRunning | 10u << 16));
  }
  EXPECT_EQ(t.nRunning, 1);
  ASSERT_FALSE(posts.empty());
  // The restart goes out as message 0 with value 0 from the owner, model 6, and model 0 is the
  // first to get it.
  EXPECT_EQ(posts.front(), (Posted{0, 0, 0, 6}));
}

TEST_F(NetStateTest, AClockThatIsOffOnlyTakesTheScoresAndTheTime) {
  SceneTiming& t = scene.Timing;
  // -1 is neither paused nor running. Four running messages, one more than would switch a paused
  // clock, must leave it there and post nothing.
  t.nRunning = -1;
  t.uFrozenTime = 90000;
  for (int i = 0; i < 4; ++i) {
    auto in = Words({137});
    Run(ApplyNetClock, *in, static_cast<int>(0x80000000u | 0x7FFFu << 16 | 0x0102u));
  }
  EXPECT_EQ(t.nRunning, -1);
  EXPECT_TRUE(posts.empty());
  // 0x7FFF is the largest time the field holds. Only the difference of the two times is compared,
  // so either of them may be the one that moves.
  EXPECT_EQ(t.uFrozenTime - t.uPeriodStart, 0x7FFFu * 100u);
  EXPECT_EQ(scene.GetBlueScore(), 2);
  EXPECT_EQ(scene.GetRedScore(), 1);
  // Ours: nothing at all.
  M(6)->nControlMode = CModel::kLocal;
  auto in = Words({137});
  // Both score bytes are 5 here, so blue still at 2 shows that the message was ignored.
  Run(ApplyNetClock, *in, 0x0505);
  EXPECT_EQ(scene.GetBlueScore(), 2);
}

TEST_F(NetStateTest, DamageFromAPeerStaysWithinItsRange) {
  struct Case {
    // Only the low byte counts, and it is then capped at 100: 0x132 keeps 0x32, which is 50, and
    // -1 becomes 255 and so 100.
    int value, mode;
    float damage;
  } cases[] = {
      {40, CModel::kRemote, 40.0f},   {100, CModel::kRemote, 100.0f},  {101, CModel::kRemote, 100.0f},
      {255, CModel::kRemote, 100.0f}, {0x132, CModel::kRemote, 50.0f}, {-1, CModel::kRemote, 100.0f},
      {0, CModel::kRemote, 0.0f},     {40, CModel::kInitial, 40.0f},   {40, CModel::kLocal, 77.0f},
  };
  context.pOwner = M(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // 77 is the result of no row that takes the peer's value, so finding it in the local row means
    // the damage was left alone.
    D(3)->GetRatings()->Set(id_RAT_Damage, 77.0f);
    M(3)->nControlMode = c.mode;
    auto in = Words({138});
    Run(ApplyNetDamage, *in, c.value);
    EXPECT_EQ(D(3)->GetRatings()->Get(id_RAT_Damage), c.damage);
  }
}

// Deciders.

TEST_F(MessagePrimitivesTest, TheMatchIsLostByTheSideThatDidNotWin) {
  struct Case {
    // 0 is blue, the even ids, and 1 is red, the odd ones; -1 is no winner yet, and then neither
    // side has lost. With winner 0, owner 5 is odd and gets choice 1.
    std::int16_t winner;
    int owner;
    std::int16_t choice;
  } cases[] = {
      {-1, 0, 0}, {-1, 1, 0}, {0, 0, 0}, {0, 2, 0}, {0, 1, 1}, {0, 5, 1}, {1, 0, 1}, {1, 4, 1}, {1, 1, 0}, {1, 3, 0},
  };
  auto in = Words({1});
  for (const Case& c : cases) {
    LastScorer = c.winner;
    context.pOwner = M(c.owner);
    EXPECT_EQ(Run(LostMatchQuery, *in), c.choice) << "winner " << c.winner << " owner " << c.owner;
  }
}

TEST_F(MessagePrimitivesTest, ARandomPickThenTheLastAlternativeForFifteenSeconds) {
  auto four = Words({19, 0, 0, 0, 0});  // the decider and four alternatives
  crt::srand(kSeed);
  // Of four alternatives only the first three take part in the draw: a draw of 20000 gives 60000 /
  // 32768 = 1, and the largest, 32767, gives 2. The fourth is kept for calls inside the window.
  const int first = crt::rand() * 3 / 32768;
  const int second = crt::rand() * 3 / 32768;
  // Seeding again makes the primitive draw the same two numbers. The second pick matches only if
  // the calls inside the window draw none.
  crt::srand(kSeed);
  scene.Timing.uNow = 500000;
  EXPECT_EQ(Run(RandomAlternative, *four), first);
  for (std::uint32_t later : {0u, 1u, 14999u}) {
    // The window runs from the pick and is not extended by the calls inside it: 14999 later is
    // still inside, 15000 later is not.
    scene.Timing.uNow = 500000 + later;
    EXPECT_EQ(Run(RandomAlternative, *four), 3) << later;
  }
  scene.Timing.uNow = 515000;
  EXPECT_EQ(Run(RandomAlternative, *four), second) << "the window is over";
  scene.Timing.uNow = 520000;
  EXPECT_EQ(Run(RandomAlternative, *four), 3) << "a new window from the second pick";
  // One alternative is always the first; none leaves the choice alone.
  auto one = Words({19, 0});
  scene.Timing.uNow = 900000;
  EXPECT_EQ(Run(RandomAlternative, *one), 0);
  // With no alternatives there is nothing to choose, and the -1 that Run put in is still there.
  auto none = Words({19});
  EXPECT_EQ(Run(RandomAlternative, *none), -1);
}

TEST_F(MessagePrimitivesTest, SwitchQueries) {
  auto in = Words({20});
  PhysicsTuning.ImpactView = 0;
  // These two queries ask whether a switch is off, so a switch at 0 gives choice 1.
  EXPECT_EQ(Run(ImpactViewOffQuery, *in), 1);
  PhysicsTuning.ImpactView = 1;
  EXPECT_EQ(Run(ImpactViewOffQuery, *in), 0);
  ScanningModes = 0;
  EXPECT_EQ(Run(ScanningOffQuery, *in), 1);
  ScanningModes = 1;
  EXPECT_EQ(Run(ScanningOffQuery, *in), 0);
  struct Case {
    float factor;
    // A boost needs a factor a little above 1: 1.0001 is still taken as normal speed and 1.0002 is
    // not. A factor below 1 is no boost.
    std::int16_t choice;
  } cases[] = {{1.0f, 0}, {1.0001f, 0}, {1.0002f, 1}, {1.05f, 1}, {0.5f, 0}};
  for (const Case& c : cases) {
    Motion(0).fSpeedFactor = c.factor;
    EXPECT_EQ(Run(SpeedBoostQuery, *in), c.choice) << c.factor;
  }
}

// The primitives called from compiled plans in the shipped match.

class MessageMatchTest : public ::testing::Test {
 public:
  void SetUp() override {
    saved_ = {LastScorer, RandomPickStamp, NetClockDisagreements};
    MatchFixture::Options options;
    options.watch.reset();  // the main camera runs its own plan
    // The palette effect started by the plan below needs a palette; the fake scene test shows that
    // without one it does not start.
    options.palette = true;
    match = std::make_unique<MatchFixture>(options);
    ASSERT_TRUE(match->Load()) << match->Boxes();
    match->Run(2);
  }
  void TearDown() override {
    // The match is destroyed first, so nothing it does on the way out can change the globals after
    // they are put back.
    match.reset();
    LastScorer = saved_.lastScorer;
    RandomPickStamp = saved_.stamp;
    NetClockDisagreements = saved_.disagreements;
  }
  // Posts the message to the model as another model's plan would, then runs a frame.
  void Tell(int id, int kind, int value = 0) {
    // Posting only queues the message. The frame that follows delivers it.
    match->Model(id)->PostMessage(kind, value, 0, 0);
    match->Run(1);
  }
  std::unique_ptr<MatchFixture> match;

 private:
  struct {
    std::int16_t lastScorer;
    std::uint32_t stamp;
    int disagreements;
  } saved_{};
};

// Message 124 runs five actions in turn: 125 is sent to the referee itself at once with the event
// value, 127 is queued with value 3, and then come the palette effect, the camera's message and an
// empty action. The remaining messages each try one decider or the disarming, and nearly all
// results can be read from which dromer ends up controlled.
TEST_F(MessageMatchTest, MessagesSteeringDecidersAndPaletteFromAPlan) {
  // The referee's plan; it is on the away side (an odd id).
  ReplaceCurrentPlan(match->Model(Sceneman::kReferee),
          "DECLARE_BEHAVIOR _10_ id_BEH_SetInPlace \"x\"\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind124 Enable _5_\n"
          "    DO_ACTION _4_ id_ACT_SendMessageNow 23 id_MSG_Kind125 _MESSAGE_DATA_\n"
          "    DO_ACTION _4_ id_ACT_PostMessageTo 23 id_MSG_Kind127 3\n"
          "    DO_ACTION _5_ id_ACT_StartPaletteAnimation 2 1 255 60000\n"
          "    DO_ACTION _2_ id_ACT_MessageMainCamera id_MSG_NextBehavior\n"
          "    DO_ACTION _1_ id_ACT_NoAction69\n"
          "  SET_MESSAGE_INTERACTOR _3_ id_MSG_Kind125 SET_INTERACTOR_PARAM _2_ id_SET_InteractorName \"Steer\"\n"
          "    Enable _1_ DO_ACTION _2_ id_ACT_SetLocalDromer _MESSAGE_DATA_\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind127 Enable _1_ DECIDE_BY_AMONG _3_ id_DEC_LostMatchQuery\n"
          "    DO_ACTION _2_ id_ACT_SetLocalDromer _MESSAGE_DATA_ DO_ACTION _2_ id_ACT_SetLocalDromer 1\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind128 Enable _1_ SET_INTERACTOR_PARAM _3_ id_SET_InteractorArmed \"Steer\" -1\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind129 Enable _1_ DECIDE_BY_AMONG _3_ id_DEC_RandomAlternative\n"
          "    DO_ACTION _2_ id_ACT_SetLocalDromer 4 DO_ACTION _2_ id_ACT_SetLocalDromer 5\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind131 Enable _1_ DECIDE_BY_AMONG _3_ id_DEC_ImpactViewOffQuery\n"
          "    DO_ACTION _2_ id_ACT_SetLocalDromer 0 DO_ACTION _2_ id_ACT_SetLocalDromer 2\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind132 Enable _1_ DECIDE_BY_AMONG _3_ id_DEC_ScanningOffQuery\n"
          "    DO_ACTION _2_ id_ACT_SetLocalDromer 0 DO_ACTION _2_ id_ACT_SetLocalDromer 3\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind133 Enable _1_ DECIDE_BY_AMONG _3_ id_DEC_SpeedBoostQuery\n"
          "    DO_ACTION _2_ id_ACT_SetLocalDromer 0 DO_ACTION _1_ id_ACT_NoAction88\n"
          "END_PLAN\n");
  Sceneman& scene = match->scene;
  CModel* const referee = match->Model(Sceneman::kReferee);
  const CPlanInstance* cameraPlan = match->Model(Sceneman::kMainCamera)->GetCurrentPlan();
  ASSERT_NE(cameraPlan, nullptr);
  // The starting behaviour is pinned down so that the later change to "Offset" can only come from
  // the camera's message.
  ASSERT_STREQ(cameraPlan->pCurrentBehavior->pName, "Start");
  LastScorer = -1;
  RandomPickStamp = scene.Timing.uNow - kRandomPickMs;  // no pick in the last fifteen seconds

  // At once: the local dromer is the value's; queued: the decider's message, a frame later.
  referee->HandleEvent(124, 2, -1, 0, 0);
  EXPECT_EQ(scene.nControlledId, 2);
  EXPECT_EQ(scene.apHumanDromers[0], match->Model(2));
  EXPECT_EQ(scene.bSteeringAnother, 1);
  std::vector<int> agenda = match->AgendaTypes(Sceneman::kReferee);
  // The effect was given a length of 60000, so it is still on the agenda when it is looked for.
  EXPECT_EQ(std::count(agenda.begin(), agenda.end(), CPaletteAnim::kType), 1);
  match->Run(2);
  EXPECT_EQ(scene.nControlledId, 3) << "no winner yet: not lost, the message's dromer";
  EXPECT_STREQ(cameraPlan->pCurrentBehavior->pName, "Offset") << "the camera heard its next-behaviour message";

  // The referee has the odd id 23, so a win for side 0 is a loss for it and the decider takes its
  // second alternative, dromer 1.
  LastScorer = 0;  // blue won: the referee's side lost
  Tell(Sceneman::kReferee, 127);
  match->Run(1);
  EXPECT_EQ(scene.nControlledId, 1);

  // The named interactor disarmed by another: its message no longer steers.
  Tell(Sceneman::kReferee, 128);
  Tell(Sceneman::kReferee, 125, 4);
  // Message 125 carried 4. The disarmed interactor stays in the plan but no longer fires, so
  // dromer 1 keeps control.
  EXPECT_EQ(scene.nControlledId, 1);

  // A pick, then the last alternative within fifteen seconds.
  Tell(Sceneman::kReferee, 129);
  // With two alternatives the draw is among one, so the pick is the first whatever the random
  // number, and no seed is needed.
  EXPECT_EQ(scene.nControlledId, 4) << "the one of the first alternatives";
  Tell(Sceneman::kReferee, 129);
  EXPECT_EQ(scene.nControlledId, 5);

  // The developer switches as the controls file left them, and no speed boost.
  Tell(Sceneman::kReferee, 131);
  // The switches come from outside the test, so the expected dromer is worked out from their
  // present values.
  EXPECT_EQ(scene.nControlledId, PhysicsTuning.ImpactView ? 0 : 2);
  Tell(Sceneman::kReferee, 132);
  EXPECT_EQ(scene.nControlledId, ScanningModes ? 0 : 3);
  Tell(Sceneman::kReferee, 133);
  EXPECT_EQ(scene.nControlledId, 0);
  EXPECT_EQ(match->Boxes(), "");
}

TEST_F(MessageMatchTest, TheKeyboardControllerSteersAndRepeatsFromItsPlan) {
  auto* keyboard = dynamic_cast<CKeyboardController*>(match->Model(CKeyboardController::kObjectId));
  ASSERT_NE(keyboard, nullptr);
  ReplaceCurrentPlan(keyboard,
          "DECLARE_BEHAVIOR _5_ id_BEH_SetInPlace \"x\"\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind123 Enable _1_ DO_ACTION _2_ id_ACT_SetControllerTarget 3\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind126 Enable _1_ DO_ACTION _3_ id_ACT_RepeatHeldKey 86 5\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_ControllerCommand Enable _1_ DO_ACTION _2_ id_ACT_SetControllerTarget 4\n"
          "END_PLAN\n");
  Tell(CKeyboardController::kObjectId, 123);
  EXPECT_EQ(keyboard->ControlledObject, match->Model(3));
  // A held key's command names dromer 4; the repeat sends it again.
  keyboard->OnKeyDown(keyboard->KeyCode(5));
  // No frame runs between the key press and this check: the key's command reaches the plan at
  // once.
  EXPECT_EQ(keyboard->ControlledObject, match->Model(4));
  // The target is moved away so that the return to dromer 4 can only come from the repeat. The key
  // was not released, so slot 5 still counts as held ten frames later.
  keyboard->ControlledObject = match->Model(0);
  match->Run(10);
  Tell(CKeyboardController::kObjectId, 126);
  EXPECT_EQ(keyboard->ControlledObject, match->Model(4));
  EXPECT_EQ(match->Boxes(), "");
}

TEST_F(MessageMatchTest, APeersMatchStateReachesTheRemoteCopy) {
  CModel* dromer = match->Model(3);
  ReplaceCurrentPlan(dromer,
          "DECLARE_BEHAVIOR _5_ id_BEH_SetInPlace \"x\"\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind120 Enable _1_ DO_ACTION _1_ id_ACT_ApplyNetDamage\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind121 Enable _1_ DO_ACTION _1_ id_ACT_ApplyNetClock\n"
          "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind122 Enable _1_ DO_ACTION _1_ id_ACT_ApplyNetStatistics\n"
          "END_PLAN\n");
  Sceneman& scene = match->scene;
  // As long as the dromer is remote, values from a peer are taken for it. The end of the test
  // turns it local again and expects the opposite.
  dromer->nControlMode = CModel::kRemote;
  auto replay = [&](int kind, std::uint32_t value) {
    // Replays the event as if it had come over the network, addressed to dromer 3. It acts before
    // the call returns, so no frame is needed before the checks.
    scene.ReplayNetEvent(dromer, PackMessageEvent(kind, 3, 0), static_cast<std::int32_t>(value));
  };
  replay(120, 250);
  EXPECT_EQ(dromer->GetRatings()->Get(id_RAT_Damage), 100.0f);
  replay(120, 0x120);
  // Only the low byte of 0x120 is used, and 0x20 is 32. The 250 before it fits in a byte and was
  // capped at 100.
  EXPECT_EQ(dromer->GetRatings()->Get(id_RAT_Damage), 32.0f);

  // Before the start the clock is off and stays so; the referee's start message runs it.
  ASSERT_EQ(scene.Timing.nRunning, -1);
  // Three messages in a row would switch a running or paused clock, so this is just enough to show
  // that they cannot start one that is off.
  for (int i = 0; i < 3; ++i) replay(121, 0x80000000u);
  EXPECT_EQ(scene.Timing.nRunning, -1);
  scene.BroadcastMessage(0, 0, Sceneman::kReferee);
  match->Run(1);
  ASSERT_EQ(scene.Timing.nRunning, 1);
  // Bit 31 is clear, so the peer says paused. 600 tenths of a second are 60000, red has 2 and blue
  // 1.
  const std::uint32_t paused = 600u << 16 | 2u << 8 | 1u;
  for (int i = 0; i < 3; ++i) {
    // Comes before the replay, so it confirms that the clock still ran after one and two messages.
    EXPECT_EQ(scene.Timing.nRunning, 1) << i;
    replay(121, paused);
  }
  EXPECT_EQ(scene.Timing.nRunning, 0);
  EXPECT_EQ(scene.GetBlueScore(), 1);
  EXPECT_EQ(scene.GetRedScore(), 2);
  EXPECT_EQ(scene.Timing.uFrozenTime - scene.Timing.uPeriodStart, 60000u);

  // The away defender slot: dromer 3's own statistics.
  ASSERT_NE(scene.pAwayTeam, nullptr);
  // The number is read from the team, since the shipped line-up decides who plays there. With it
  // the statistics belong to a player on the ice and go to dromer 3, not to the team record.
  const std::uint32_t roster = static_cast<std::uint32_t>(scene.pAwayTeam->anOnIce[1]);
  replay(122, 1u << 30 | roster << 28 | 9u << 16 | 70u);
  // 70 hundreds of time make 7000.
  EXPECT_EQ(dromer->GetStats()->Get(44), 7000.0f);
  EXPECT_EQ(dromer->GetStats()->Get(40), 9.0f);

  // Ours again: a peer's damage is not taken.
  dromer->nControlMode = CModel::kLocal;
  replay(120, 5);
  // A peer's 5 would have replaced the 32, so the old value shows that the local mode refused it.
  EXPECT_EQ(dromer->GetRatings()->Get(id_RAT_Damage), 32.0f);
  match->Run(5);
  EXPECT_EQ(match->Boxes(), "");
}

}  // namespace
