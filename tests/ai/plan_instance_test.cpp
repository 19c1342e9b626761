// Tests of plan instances: decoding into instruction trees, instantiation with the fallback to the
// minimal plan, behaviour switching, the per-frame re-arm, the interactor lookup and the start plan.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/Behavior.h"
#include "ai/InteractorPools.h"
#include "ai/Plan.h"
#include "ai/PlanTables.h"
#include "ai/instance_support.h"
#include "ai/plan_support.h"
#include "net/Player.h"
#include "world/BoundBubble.h"
#include "world/Collision.h"

using namespace insttest;
using plantest::Join;
using plantest::kEnd;
using plantest::TextWords;

namespace {

// Opens an instruction in a word list: after it come the opcode and the argument count, then the
// arguments. An argument may itself start with this word, which is how instructions nest. A text
// counts as one argument whatever number of words it fills, so a behaviour with kind 0 and a name
// has count 2.
constexpr std::uint32_t N = planword::kNode;

class ai_PlanInstance : public PlanRig {
 protected:
  // Gives the model a heap copy of the name, with one byte more than strlen for the terminator.
  // The name matters to the tests because the expected message boxes quote it, as in "Failed to
  // compile Main. in Rover".
  AnimModel* Named(int id, const char* name, int controlMode = CModel::kLocal) {
    AnimModel* model = NewModel(id, controlMode);
    model->pName = new char[std::strlen(name) + 1];
    std::strcpy(model->pName, name);
    return model;
  }
  // Follows the pNext chain from pFirstBehavior, so the names come out in chain order. A null plan
  // or an empty chain gives an empty list.
  static std::vector<std::string> BehaviorNames(const CPlanInstance* plan) {
    std::vector<std::string> names;
    for (const Behavior* b = plan ? plan->pFirstBehavior : nullptr; b; b = b->pNext) names.push_back(b->pName);
    return names;
  }
};

// Ignores both arguments and returns a fixed value, so a word that went through the resolver table
// can be told from one left as it was.
std::uint32_t ResolveTo42(CPlanInstance*, std::uint32_t) { return 42; }

// Two global collision interactors and a global message interactor, local reals declared twice,
// then a behaviour with three collision interactors and one with one.
const char* const kFullPlan =
    "GLOBAL_INTERACTORS _3_ SET_COLLISION_INTERACTOR _2_ 1 2 SET_LOC_COLLISION_INTERACTOR _2_ 3 4\n"
    "  SET_MESSAGE_INTERACTOR _1_ 50\n"
    "DECLARE_LOCAL_REALS _1_ \"early\"\n"
    "DECLARE_LOCAL_REALS _2_ \"speed\" \"angle\"\n"
    "DECLARE_BEHAVIOR _5_ _0_ \"First\" SET_COLLISION_INTERACTOR _2_ 5 6 SET_COLLISION_INTERACTOR _2_ 7 8\n"
    "  SET_NET_COLLISION_INTERACTOR _2_ 9 10\n"
    "DECLARE_BEHAVIOR _3_ _1_ \"Second\" SET_COLLISION_INTERACTOR _2_ 11 12\n"
    "END_PLAN\n";

}  // namespace

// Argument counts run through 0 to 6 again and again, so a decoder that lost its place in the
// words would give a wrong count at some index. The empty declarations, with n equal to 0, are
// part of the check.
TEST_F(ai_PlanInstance, MoreThanFiveHundredTopLevelInstructionsDecodeInOrder) {
  std::vector<std::uint32_t> words;
  for (int i = 0; i < 600; ++i) {
    const std::uint32_t n = static_cast<std::uint32_t>(i % 7);
    words.insert(words.end(), {N, kOpDeclareLocalReals, n});
    for (std::uint32_t j = 0; j < n; ++j) words.push_back(planword::kLocalReal + j);
  }
  // A plan needs at least one behaviour to instantiate and an end to decode, hence the two
  // instructions added here. With them the count is 600 + 2 = 602, the behaviour at index 600 and
  // the end at 601.
  words = Join(words, std::vector<std::uint32_t>{N, kOpDeclareBehavior, 2, 0}, TextWords("b"), kEnd);
  AnimModel* model = NewModel(10);
  CPlanInstance plan;
  plan.pOwner = model;
  ASSERT_TRUE(plan.LoadText(words.data(), words.size()));
  ASSERT_EQ(plan.GetInstructionCount(), 602);
  for (int i = 0; i < 600; ++i) ASSERT_EQ(plan.GetInstruction(i)->nArgCount, i % 7) << i;
  EXPECT_EQ(plan.GetInstruction(600)->nOpcode, kOpDeclareBehavior);
  EXPECT_EQ(plan.GetInstruction(601)->nOpcode, kOpEndPlan);
  ASSERT_EQ(plan.Instantiate(), &plan);
  // Each declaration replaces the table of the one before it. The last has i = 599, and 599 % 7 is
  // 4, so four reals remain and not the sum of all the declarations.
  EXPECT_EQ(plan.afLocalReals.size(), 599u % 7);  // the last declaration holds
  plan.Reset();
}

TEST_F(ai_PlanInstance, DecodingResolvesPlanNamesAndResolverWords) {
  AnimModel* model = Named(10, "Rover");
  GivePlans(model, {{"Main", {}}, {"Other", {}}});
  // Both plans were given without words, which already puts up a compile message. It is cleared
  // here so that the later check sees only what LoadText reports.
  platform::ClearMessageBoxes();
  // Only entry 3 is filled. The plan below uses resolver words 3 and 4, so one resolves while
  // decoding and the other stays a resolver word in the tree.
  ArgResolverTable[3] = ResolveTo42;
  // One behaviour with five arguments: kind 0, its name, two message interactors and a collision
  // interactor. Each message interactor holds its message id and then a change of plan, whose
  // first argument is the plan name. This is why the checks below go through aArgs[2] or aArgs[3],
  // then aArgs[1], then aArgs[0].
  const std::vector<std::uint32_t> words =
      Join(std::vector<std::uint32_t>{N, kOpDeclareBehavior, 5, 0}, TextWords("b"),
           std::vector<std::uint32_t>{N, kOpSetMessageInteractor, 2, 40, N, kOpChangeOfPlan, 2}, TextWords("Other"),
           std::vector<std::uint32_t>{1, N, kOpSetMessageInteractor, 2, 41, N, kOpChangeOfPlan, 2}, TextWords("other"),
           std::vector<std::uint32_t>{0, N, kOpSetCollisionInteractor, 4, planword::kResolver + 3, planword::kResolver + 4,
                                      N, kOpSetInteractorParam, 2, 0, planword::kLocalInteractor, N,
                                      kOpSetInteractorParam, 2, 0, planword::kLocalInteractor + 1},
           kEnd);
  CPlanInstance& plan = model->pPlans[0];
  std::string error;
  ASSERT_TRUE(plan.LoadText(words.data(), words.size(), &error)) << error;
  const Instruction* b = plan.GetInstruction(0);
  // Plan names are found with regard to case: "Other" is plan 1, "other" none, with a message.
  EXPECT_EQ(b->aArgs[2].pNode->aArgs[1].pNode->aArgs[0].nWord, 1u);
  // A name that is not found still decodes: the argument becomes all ones, the word form of -1,
  // and LoadText succeeds. Only the message box shows that the name was missing.
  EXPECT_EQ(b->aArgs[3].pNode->aArgs[1].pNode->aArgs[0].nWord, 0xFFFFFFFFu);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Could not find plan named other!"}));
  const Instruction* coll = b->aArgs[4].pNode.get();
  EXPECT_EQ(coll->aArgs[0].nWord, 42u);                         // resolved while decoding
  EXPECT_EQ(coll->aArgs[1].nWord, planword::kResolver + 4);     // no entry: bound when used
  // The table is sized while decoding from the local interactor words used: 0 and 1 occur here, so
  // it has two entries.
  EXPECT_EQ(plan.apLocalInteractors.size(), 2u);
  // A resolver number past the table does not decode.
  const std::vector<std::uint32_t> bad = Join(std::vector<std::uint32_t>{N, kOpDeclareBehavior, 3, 0}, TextWords("b"),
                                              std::vector<std::uint32_t>{planword::kResolver + 57}, kEnd);
  EXPECT_FALSE(plan.LoadText(bad.data(), bad.size(), &error));
  // A failed LoadText must not touch the instructions already held. The comparison is by address,
  // so it also shows that the old tree was not rebuilt and that b may still be used.
  EXPECT_EQ(plan.GetInstruction(0), b);  // the list held stays
}

TEST_F(ai_PlanInstance, InstantiationBuildsBehavioursAndNumbersTheInteractors) {
  AnimModel* model = Named(10, "Rover");
  GivePlans(model, {{"Main", Compile(kFullPlan)}});
  // The free counts are taken before SetPlan, as the pools are shared. The test then compares
  // differences and does not depend on the pool sizes.
  const int freeColl = GetFreeCollInteractors(), freeMsg = GetFreeMsgInteractors();
  ASSERT_TRUE(model->SetPlan(0));
  CPlanInstance* plan = model->GetCurrentPlan();
  ASSERT_EQ(plan, &model->pPlans[0]);
  EXPECT_EQ(BehaviorNames(plan), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(plan->pFirstBehavior->nKind, 0);
  EXPECT_EQ(plan->pFirstBehavior->pNext->nKind, 1);
  EXPECT_EQ(plan->pFirstBehavior->pNext->nNumber, 1);
  EXPECT_EQ(plan->pCurrentBehavior, plan->pFirstBehavior);
  // Counts global collision interactors only; the global message interactor is not included. The
  // count is also the first number given to each behaviour's own collision interactors.
  EXPECT_EQ(plan->nGlobalCollCount, 2);
  EXPECT_EQ(plan->nRearmCountdown, 10);
  // Two reals and not three: the second declaration replaced the one with "early". Both start at
  // zero.
  EXPECT_EQ(plan->afLocalReals, (std::vector<float>{0.0f, 0.0f}));
  // Valid indexes are 0 and 1 here. Reading past the table gives this marker value and does not
  // fail.
  EXPECT_EQ(plan->GetLocalReal(2), 666.666015625f);
  // The mode tells the kinds of collision interactor apart: the second global one, declared with
  // SET_LOC_COLLISION_INTERACTOR, has mode 1, and the SET_NET_COLLISION_INTERACTOR one checked
  // further down has mode 2.
  EXPECT_EQ(plan->pCollChain->pNext->nMode, 1);
  // Numbers and slots: globals 0 and 1, then each behaviour from the global count on; all disarmed.
  std::vector<std::vector<int>> numbers;
  for (const CollInteractor* it = plan->pCollChain; it; it = it->pNext) numbers.push_back({it->nNumber, it->nOwnSlot, it->nArmed});
  for (const Behavior* b = plan->pFirstBehavior; b; b = b->pNext)
    for (const CollInteractor* it = b->pCollChain; it; it = it->pNext) numbers.push_back({it->nNumber, it->nOwnSlot, it->nArmed});
  // The globals take 0 and 1, "First" takes 2, 3 and 4, and "Second" starts again at 2. A number
  // of 2 or more therefore means something only together with a behaviour. The middle value is the
  // first argument in the plan text, which is different for each interactor and so identifies it.
  EXPECT_EQ(numbers, (std::vector<std::vector<int>>{{0, 1, 0}, {1, 3, 0}, {2, 5, 0}, {3, 7, 0}, {4, 9, 0}, {2, 11, 0}}));
  EXPECT_EQ(plan->pFirstBehavior->pCollChain->pNext->pNext->nMode, 2);
  // Current but not activated: nothing registered, nothing posted, the agenda untouched.
  EXPECT_EQ(model->nNextInteractor, 1);
  EXPECT_TRUE(Queued().empty());
  // Six are taken at once: two global, three of "First" and one of "Second". Interactors of
  // behaviours that are not current are allocated at instantiation too, not when the behaviour
  // starts.
  EXPECT_EQ(GetFreeCollInteractors(), freeColl - 6);
  EXPECT_EQ(GetFreeMsgInteractors(), freeMsg - 1);
  // Reset gives everything back; the local interactor table keeps its size but no stale entries.
  plan->apLocalInteractors.resize(1);
  // The entry points at an interactor that Reset gives back to the pool. Unless Reset cleared the
  // entry, it would go on pointing at an object that another plan may take.
  plan->SetLocalInteractor(0, plan->pMsgChain);
  plan->Reset();
  EXPECT_EQ(GetFreeCollInteractors(), freeColl);
  EXPECT_EQ(GetFreeMsgInteractors(), freeMsg);
  EXPECT_EQ(plan->pFirstBehavior, nullptr);
  EXPECT_EQ(plan->GetLocalInteractor(0), nullptr);
  EXPECT_TRUE(plan->afLocalReals.empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ai_PlanInstance, FindCollInteractorCountsTheGlobalOnesThenTheCurrentBehavioursOwn) {
  AnimModel* model = Named(10, "Rover");
  GivePlans(model, {{"Main", Compile(kFullPlan)}});
  ASSERT_TRUE(model->SetPlan(0));
  CPlanInstance* plan = model->GetCurrentPlan();
  struct Case {
    int n, slot;  // -1: none
  } cases[] = {{-1, -1}, {0, 1}, {1, 3}, {2, 5}, {3, 7}, {4, 9}, {5, -1}, {100, -1}};
  // The slot shows which interactor was found. With "First" current, 0 and 1 reach the globals and
  // 2 to 4 its own; a negative number or one past the end gives null.
  for (const Case& c : cases) {
    const CollInteractor* it = plan->FindCollInteractor(c.n);
    EXPECT_EQ(it ? it->nOwnSlot : -1, c.slot) << c.n;
  }
  // After the switch, number 2 means the only interactor of "Second", and 3 no longer exists
  // although "First" had one with that number.
  ASSERT_TRUE(plan->GoToBehavior(1));
  EXPECT_EQ(plan->FindCollInteractor(2)->nOwnSlot, 11);
  EXPECT_EQ(plan->FindCollInteractor(3), nullptr);
}

// The global block comes last in the text, yet its interactor must be number 0 and the behaviour's
// number 1. Numbers given strictly in text order would make both 0, and FindCollInteractor could
// not reach one of them.
TEST_F(ai_PlanInstance, GlobalCollisionInteractorsAfterABehaviourStillGetNumbersOfTheirOwn) {
  AnimModel* model = Named(10, "Rover");
  GivePlans(model, {{"Main", Compile("DECLARE_BEHAVIOR _3_ _0_ \"b\" SET_COLLISION_INTERACTOR _2_ 5 6\n"
                                     "GLOBAL_INTERACTORS _1_ SET_COLLISION_INTERACTOR _2_ 1 2\nEND_PLAN\n")}});
  ASSERT_TRUE(model->SetPlan(0));
  CPlanInstance* plan = model->GetCurrentPlan();
  EXPECT_EQ(plan->FindCollInteractor(0)->nOwnSlot, 1);
  EXPECT_EQ(plan->FindCollInteractor(1)->nOwnSlot, 5);
  EXPECT_EQ(plan->pFirstBehavior->pCollChain->nNumber, 1);
}

TEST_F(ai_PlanInstance, APlanThatCannotRunFallsBackToTheMinimalPlan) {
  const std::vector<std::uint32_t> good = Compile("DECLARE_BEHAVIOR _2_ _0_ \"b\"\nEND_PLAN\n");
  const std::string failed = "Plan instantiation failed. Setting Rover plan to default minimal.";
  // The first three cases fail while decoding and show a compile message. The others decode and
  // are refused by the instantiation; the one without a behaviour has no message of its own. Each
  // ends with the same box about the minimal plan.
  struct Case {
    const char* what;
    std::vector<std::uint32_t> words;
    std::vector<std::string> boxes;
  } cases[] = {
      {"no plan file", {}, {"Failed to compile Main. in Rover\n", failed}},
      {"a file cut short", std::vector<std::uint32_t>(good.begin(), good.end() - 3),
       {"Failed to compile Main. in Rover\nPlan text without its end\n", failed}},
      // Refused once as it loads, not at every activation of its behaviour.
      {"a message id outside the kinds",
       Join(std::vector<std::uint32_t>{N, kOpDeclareBehavior, 3, 0}, TextWords("b"),
            std::vector<std::uint32_t>{N, kOpSetMessageInteractor, 1, 142}, kEnd),
       {"Failed to compile Main. in Rover\nMessage id 142 outside 0-141 in plan\n", failed}},
      {"no behaviour", Compile("DECLARE_LOCAL_REALS _1_ \"r\"\nEND_PLAN\n"), {failed}},
      {"an action at the top", Join(std::vector<std::uint32_t>{N, kOpDoAction, 1, 5}, kEnd),
       {"Invalid Instruction in Plan Instantiation\n\n", failed}},
      {"a kind past the table", Compile("DECLARE_BEHAVIOR _2_ _25_ \"b\"\nEND_PLAN\n"),
       {"Instantiate: no behaviour of kind 25\n", failed}},
      {"a bad global interactor", Join(std::vector<std::uint32_t>{N, kOpGlobalInteractors, 1, N, kOpDoAction, 0}, good),
       {"Invalid Instruction object in global interactor setup\n", failed}},
      {"a bad set-up instruction",
       Compile("DECLARE_BEHAVIOR _3_ _0_ \"b\" SET_COLLISION_INTERACTOR _3_ 1 2 DECIDE_BY_AMONG _1_ _4_\nEND_PLAN\n"),
       {"Invalid Instruction object in CollInteractor setup\n", failed}},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ClearMessageBoxes();
    // Some cases fail after interactors may have been set up, such as the bad set-up instruction
    // inside a collision interactor. An equal count afterwards shows that the fallback gave back
    // whatever was taken.
    const int freeColl = GetFreeCollInteractors();
    AnimModel* model = Named(id++, "Rover");
    GivePlans(model, {{"Main", c.words}});
    // SetPlan reports success even here, because the fallback leaves a plan that can run. A caller
    // cannot learn of the failure from the result.
    ASSERT_TRUE(model->SetPlan(0));
    EXPECT_EQ(Boxes(), c.boxes);
    CPlanInstance* plan = model->GetCurrentPlan();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(BehaviorNames(plan), (std::vector<std::string>{"x"}));
    // The minimal plan is a single behaviour named "x" of kind 6, without interactors.
    EXPECT_EQ(plan->pFirstBehavior->nKind, 6);
    EXPECT_FALSE(plan->pFirstBehavior->HasInteractors());
    EXPECT_EQ(GetFreeCollInteractors(), freeColl);  // nothing half built was kept
    // It runs: the minimal plan empties the agenda and ticks quietly.
    TakeFake(11, model)->Attach();
    EXPECT_TRUE(plan->GoToBehavior(0));
    EXPECT_TRUE(AgendaTypes(*model).empty());
    // Thirty frames are well past the re-arm countdown of 10, so the re-arm also runs with no
    // interactors to wake. The boxes must stay as they were.
    for (int frame = 0; frame < 30; ++frame) plan->Tick();
    EXPECT_EQ(Boxes(), c.boxes);
  }
}

TEST_F(ai_PlanInstance, GoToBehaviorStepsRoundTheChainAndSkipsBehavioursWithoutInteractors) {
  const std::string withInteractor = " SET_MESSAGE_INTERACTOR _1_ 40";
  struct Case {
    const char* what;
    std::vector<bool> interactors;  // per behaviour
    std::vector<int> keepAgenda;    // behaviours whose flag is set
    std::vector<std::uint32_t> gotos;
    // The ordinal of the behaviour that ends up current, after the modulo and any skipping. It can
    // differ from the number below: going to 5 among three behaviours makes ordinal 5 % 3 = 2
    // current.
    int current;  // ordinal of the current behaviour
    // The number as it was asked for, without modulo or skipping: 5 in the first case, and 1 in
    // the second although behaviour 3 is current.
    int number;   // the current behaviour number
    // The number that kPreviousBehavior leads back to. Leaving a behaviour with the keep-agenda
    // flag does not record it: after 0, 1, 2 with the flag on 1, the previous one is still 0, so
    // the last switch goes there and not to 1.
    int previous;
    // Behaviours passed over for lack of interactors are started as well, not just stepped across.
    // The stepping stops at the last behaviour even if that one has no interactors either.
    std::vector<int> started;  // behaviours started by the last switch
  } cases[] = {
      {"5 modulo 3", {true, true, true}, {}, {5}, 2, 5, 0, {2}},
      {"skip to the next with interactors", {true, false, false, true}, {}, {1}, 3, 1, 0, {1, 2, 3}},
      {"skip to the last", {true, false, false}, {}, {1}, 2, 1, 0, {1, 2}},
      {"previous", {true, true, true}, {}, {0, 1, 2, planword::kPreviousBehavior}, 1, 1, 2, {1}},
      {"previous past a keep-agenda one", {true, true, true}, {1}, {0, 1, 2, planword::kPreviousBehavior}, 0, 0, 2, {0}},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string source;
    for (bool has : c.interactors)
      source += std::string("DECLARE_BEHAVIOR ") + (has ? "_3_" : "_2_") + " _0_ \"b\"" + (has ? withInteractor : "") + "\n";
    AnimModel* model = Named(id++, "Rover");
    GivePlans(model, {{"Main", Compile(source + "END_PLAN\n")}});
    ASSERT_TRUE(model->SetPlan(0));
    CPlanInstance* plan = model->GetCurrentPlan();
    for (int k : c.keepAgenda) plan->FindBehavior(static_cast<std::uint32_t>(k))->bKeepAgenda = 1;
    for (std::uint32_t n : c.gotos) {
      // Marks every behaviour before each switch. A start sets the countdown to its reload value,
      // so after the last switch only the behaviours it started have the two equal.
      for (Behavior* b = plan->pFirstBehavior; b; b = b->pNext) b->nRearmCountdown = -1;
      ASSERT_TRUE(plan->GoToBehavior(n));
    }
    EXPECT_EQ(plan->pCurrentBehavior->nNumber, c.current);
    EXPECT_EQ(plan->nCurrentBehavior, c.number);
    EXPECT_EQ(plan->nPreviousBehavior, c.previous);
    std::vector<int> started;
    for (Behavior* b = plan->pFirstBehavior; b; b = b->pNext)
      if (b->nRearmCountdown == b->nRearmReload) started.push_back(b->nNumber);
    EXPECT_EQ(started, c.started);
  }
  CPlanInstance empty;
  // With no behaviours there is nothing to take the number modulo, so the switch is refused.
  EXPECT_FALSE(empty.GoToBehavior(0));
  EXPECT_EQ(empty.FindBehavior(0), nullptr);
}

TEST_F(ai_PlanInstance, TickArmsTheGlobalCollisionInteractorsAfterTheCountdown) {
  AnimModel* model = Named(10, "Rover");
  GivePlans(model, {{"Main", Compile(kFullPlan)}});
  ASSERT_TRUE(model->SetPlan(0));
  CPlanInstance* plan = model->GetCurrentPlan();
  ASSERT_TRUE(plan->GoToBehavior(0));
  CollInteractor* first = plan->pCollChain;
  CollInteractor* second = first->pNext;
  second->nArmed = Interactor::kDisabled;  // the plan's re-arm wakes it all the same
  // A countdown of 10 takes eleven ticks: ten frames pass with the interactors waiting and the
  // next one arms them. The 12 set by a firing takes thirteen in the same way.
  for (int frame = 1; frame <= 10; ++frame) {
    plan->Tick();
    ASSERT_EQ(first->nArmed, Interactor::kWaiting) << frame;
  }
  plan->Tick();
  EXPECT_EQ(first->nArmed, Interactor::kArmed);
  EXPECT_EQ(second->nArmed, Interactor::kArmed);
  // The behaviour's own ones woke on the same frame (its reload of 10 after its start).
  EXPECT_EQ(plan->pCurrentBehavior->pCollChain->nArmed, Interactor::kArmed);
  // A firing sets the countdown to 12: the globals wake 13 frames later.
  first->Fire(0, -1, 0);
  EXPECT_EQ(plan->nRearmCountdown, 12);
  for (int frame = 1; frame <= 12; ++frame) {
    plan->Tick();
    ASSERT_EQ(first->nArmed, Interactor::kWaiting) << frame;
  }
  plan->Tick();
  EXPECT_EQ(first->nArmed, Interactor::kArmed);
}

TEST_F(ai_PlanInstance, SwitchingPlansResetsTheOldOne) {
  AnimModel* model = Named(10, "Rover");
  // Makes a behaviour of kind 0 put an entry of type 5 on the agenda when it starts. Plan "Two"
  // uses kind 1, so a 5 seen after the switch could only be left over from "One".
  KindConfig(0).children = {5};
  GivePlans(model, {{"One", Compile("DECLARE_BEHAVIOR _3_ _0_ \"a\" SET_MESSAGE_INTERACTOR _1_ 40\nEND_PLAN\n")},
                    {"Two", Compile("DECLARE_BEHAVIOR _3_ _1_ \"b\" SET_MESSAGE_INTERACTOR _1_ 41\nEND_PLAN\n")}});
  ASSERT_TRUE(model->SetPlan(0));
  ASSERT_TRUE(model->GetCurrentPlan()->GoToBehavior(0));
  EXPECT_EQ(AgendaTypes(*model), (std::vector<int>{5}));
  // Registration starts at index 1, so one registered interactor moves the next free index to 2.
  // The switch must bring it back to 1, or the interactor of "Two" would not land in
  // apInteractors[1] below.
  EXPECT_EQ(model->nNextInteractor, 2);
  ASSERT_TRUE(model->SetPlan(1));
  EXPECT_EQ(model->pPlans[0].pFirstBehavior, nullptr);
  EXPECT_TRUE(AgendaTypes(*model).empty());
  EXPECT_EQ(model->nNextInteractor, 1);  // the old plan's interactors are no longer answered
  ASSERT_TRUE(model->GetCurrentPlan()->GoToBehavior(0));
  EXPECT_EQ(model->apInteractors[1]->GetMessageId(), 41);
  EXPECT_FALSE(model->SetPlan(2));  // a number the model does not have changes nothing
  EXPECT_EQ(model->GetCurrentPlan(), &model->pPlans[1]);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ai_PlanInstance, TheStartPlanFollowsTheObjectAndItsNetworkPosition) {
  const std::vector<std::uint32_t> words = Compile("DECLARE_BEHAVIOR _3_ _0_ \"a\" SET_MESSAGE_INTERACTOR _1_ 40\nEND_PLAN\n");
  // The plans' names in another case than the ones sought.
  const char* const names[] = {"Striker", "HUMAN", "defense"};
  struct Case {
    bool network;
    bool human, remote;  // the network position's flags
    int id;
  };
  std::vector<Case> cases;
  // Objects 0 and 1 have a start plan of their own offline, 2 has one only on the network, and 7
  // stands for objects outside the field positions. With one offline and four network variants
  // each, this makes 20 cases.
  for (int id : {0, 1, 2, 7}) {
    cases.push_back({false, false, false, id});
    for (bool human : {false, true})
      for (bool remote : {false, true}) cases.push_back({true, human, remote, id});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.network ? "network" : "offline") << " human " << c.human << " remote "
                                    << c.remote << " object " << c.id);
    // What the start should give.
    const char* plan = "Striker";
    // On the network the human flag alone chooses for objects 0 to 3, and the id does not matter.
    // Offline the id chooses. Everything else gets the first plan in the list, here "Striker".
    if (c.network && c.id <= 3)
      plan = c.human ? "HUMAN" : "defense";
    else if (!c.network && c.id == 0)
      plan = "HUMAN";
    else if (!c.network && c.id == 1)
      plan = "defense";
    const int controlMode = c.network && c.remote ? CModel::kRemote : CModel::kLocal;
    // The scene's human entries are filled only for a human played on this machine over the
    // network. A remote human runs the same plan but leaves both entries alone, and so does object
    // 0 offline.
    const bool humanPair = c.network && c.id <= 3 && c.human && !c.remote;
    // On the network the first behaviour is started twice during the choice, offline once. The
    // motions are reset once either way.
    const int starts = c.network ? 2 : 1;

    // The scene and the kind's counters outlive a pass of the loop, so values from the last case
    // would spoil the checks of this one.
    scene.apHumanDromers[0] = scene.apHumanDromers[1] = nullptr;
    KindConfig(0).resetMotions = KindConfig(0).starts = 0;
    AnimModel* model = Named(c.id, "Rover");
    CPlayer player;
    if (c.network) {
      player.bRemote = c.remote;
      player.bHuman = c.human;
      model->pMotion->pNetPlayer = &player;
    }
    GivePlans(model, {{names[0], words}, {names[1], words}, {names[2], words}});
    platform::ClearMessageBoxes();
    model->ChooseStartPlan();
    ASSERT_NE(model->GetCurrentPlan(), nullptr);
    EXPECT_STREQ(model->GetCurrentPlan()->pName, plan);
    EXPECT_EQ(model->GetCurrentPlan()->pCurrentBehavior, model->GetCurrentPlan()->pFirstBehavior);
    EXPECT_EQ(model->nControlMode, controlMode);
    EXPECT_EQ(scene.apHumanDromers[0] == model, humanPair);
    EXPECT_EQ(scene.apHumanDromers[1] == model, humanPair);
    EXPECT_EQ(KindConfig(0).starts, starts);
    EXPECT_EQ(KindConfig(0).resetMotions, 1);
    EXPECT_TRUE(Boxes().empty());  // the start plans are sought in any case, without FindPlan's message
    // The player is a local of this pass and does not belong to the model, so the model lets go of
    // it before it is dropped. Dropping the model also frees its id for the next case, which may
    // use the same one.
    model->pMotion->pNetPlayer = nullptr;
    Drop(model);
  }
  // A field dromer without the plan it needs is fatal.
  struct Missing {
    int id;
    bool network, human;
    const char* box;
  } missing[] = {
      {0, false, false, "Could not find Human plan for Oskar"},
      {1, false, false, "Could not find Defense plan for Oskar"},
      {3, true, false, "Could not find Defense plan for Oskar"},
      {2, true, true, "Could not find Human plan for Oskar"},
  };
  // The model has only a "Striker" plan. Objects that need a Human or Defense plan do not fall
  // back to the first one: the start reports the missing plan by name and throws.
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.box);
    AnimModel* model = Named(m.id, "Oskar");
    CPlayer player;
    player.bHuman = m.human;
    if (m.network) model->pMotion->pNetPlayer = &player;
    GivePlans(model, {{"Striker", words}});
    EXPECT_THROW(model->ChooseStartPlan(), FatalReport);
    EXPECT_EQ(LastBox(), m.box);
    model->pMotion->pNetPlayer = nullptr;
    Drop(model);
  }
}

TEST_F(ai_PlanInstance, TheStartPlanRebuildsTheFacesRecord) {
  const std::vector<std::uint32_t> words = Compile("DECLARE_BEHAVIOR _3_ _0_ \"a\" SET_MESSAGE_INTERACTOR _1_ 40\nEND_PLAN\n");
  AnimModel* model = Named(7, "Ramp");
  GivePlans(model, {{"Main", words}});
  model->pColObj = new CBoundBubble;  // the model's to delete
  model->pColObj->pFaces = std::make_unique<CColFaces>();
  model->pColObj->pFaces->pOwner = model;
  // A count that no rebuild could give, so finding 0 afterwards proves that the record was built
  // anew and not just left alone. The owner must survive the rebuild.
  model->pColObj->pFaces->nFaces = 9;  // stale: the model has no part to build faces from
  model->ChooseStartPlan();
  EXPECT_EQ(model->pColObj->pFaces->nFaces, 0);
  EXPECT_EQ(model->pColObj->pFaces->pOwner, model);
}

TEST_F(ai_PlanInstance, FindPlanRegardsCaseAndReportsANameItLacks) {
  AnimModel* model = Named(10, "Rover");
  GivePlans(model, {{"Main", {}}, {"Other", {}}, {"other", {}}});
  // The two names that differ only in case each find their own plan, and a leading part such as
  // "Mai" does not match. A miss returns -1 with a message and is not fatal.
  struct Case {
    const char* name;
    int plan;
    std::vector<std::string> boxes;
  } cases[] = {
      {"Main", 0, {}},
      {"Other", 1, {}},
      {"other", 2, {}},
      {"MAIN", -1, {"Could not find plan named MAIN!"}},
      {"Mai", -1, {"Could not find plan named Mai!"}},
      {"", -1, {"Could not find plan named !"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ClearMessageBoxes();
    EXPECT_EQ(model->FindPlan(c.name), c.plan);
    EXPECT_EQ(Boxes(), c.boxes);
  }
}

TEST_F(ai_PlanInstance, APlanThatDoesNotDecodeLeavesTheRestWithoutInstructions) {
  const std::vector<std::uint32_t> good = Compile("DECLARE_BEHAVIOR _3_ _0_ \"a\" SET_MESSAGE_INTERACTOR _1_ 40\nEND_PLAN\n");
  AnimModel* model = Named(10, "Rover");
  platform::ClearMessageBoxes();
  GivePlans(model, {{"One", good}, {"Two", std::vector<std::uint32_t>(good.begin(), good.end() - 3)}, {"Three", good}});
  ASSERT_NE(model->pPlans, nullptr);
  std::vector<bool> instructions;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(model->pPlans[i].nPlanNumber, i);
    EXPECT_EQ(model->pPlans[i].pOwner, model);
    EXPECT_STREQ(model->pPlans[i].pName, model->ppPlanNames[i]);
    instructions.push_back(model->pPlans[i].HasInstructions());
  }
  // Decoding stops at the first plan that fails. "Three" has the same good words as "One" but is
  // never decoded, and there is no message about it; the single box concerns "Two".
  EXPECT_EQ(instructions, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Failed to compile Two. in Rover\nPlan instruction has more arguments than words\n"}));
  // The first still runs; the third gives the minimal plan.
  ASSERT_TRUE(model->SetPlan(0));
  EXPECT_EQ(model->GetCurrentPlan()->pFirstBehavior->nKind, 0);
  ASSERT_TRUE(model->SetPlan(2));
  EXPECT_EQ(model->GetCurrentPlan()->pFirstBehavior->nKind, 6);

  // A model whose definition names no plans gets no plan instances.
  AnimModel* bare = Named(11, "Bare");
  // Without plan names pPlans stays null, and choosing a start plan then leaves the model with no
  // current plan and does not throw.
  bare->CompilePlans();
  EXPECT_EQ(bare->pPlans, nullptr);
  bare->ChooseStartPlan();
  EXPECT_EQ(bare->GetCurrentPlan(), nullptr);
}

TEST_F(ai_PlanInstance, FindBehaviorIgnoresCaseAndIsFatalWhenAbsent) {
  AnimModel* model = Named(10, "Rover");
  GivePlans(model, {{"Main", Compile(kFullPlan)}});
  ASSERT_TRUE(model->SetPlan(0));
  // The search ignores case, unlike FindPlan, and returns the behaviour's ordinal in the chain.
  // The chain exists only after instantiation, hence the SetPlan first.
  EXPECT_EQ(model->FindBehavior(model->GetCurrentPlan(), "second"), 1);
  // A missing behaviour throws, where a missing plan name only gives -1. Callers therefore need no
  // check of the result.
  EXPECT_THROW(model->FindBehavior(model->GetCurrentPlan(), "Third"), FatalReport);
  EXPECT_EQ(LastBox(), "Could not find Behavior named Third!");
}
