// The interactors' firings: the interpreter over hand-built blocks, the choice word recorded live and
// replayed from what the network carries, the gate, the behaviour and plan switches, and the events
// pushed for the peers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "instance_support.h"
#include "net/Player.h"
#include "platform/winbase.h"

using namespace insttest;

namespace {

// Hand-built instruction trees: Op(opcode, args...) with literal words or nested nodes.
PlanArg Lit(std::uint32_t word) {
  // The kind stays at its default, which the tests use as a literal; Op below is what turns an
  // argument into a node.
  PlanArg a;
  a.nWord = word;
  return a;
}
// These overloads let Op take finished nodes and plain numbers side by side. A node owns its
// instruction through a unique_ptr, so it can only be moved in and out, never copied.
PlanArg Arg(PlanArg a) { return a; }
PlanArg Arg(std::uint32_t word) { return Lit(word); }
PlanArg Arg(int word) { return Lit(static_cast<std::uint32_t>(word)); }

template <class... A>
PlanArg Op(std::uint32_t opcode, A... args) {
  // The comma fold appends the arguments from left to right, so they stand in the node in the
  // order written. Nested nodes are moved in, which gives the outermost PlanArg ownership of the
  // whole tree.
  PlanArg a;
  a.kind = PlanArg::Kind::Node;
  a.pNode = std::make_unique<Instruction>();
  a.pNode->nOpcode = opcode;
  (a.pNode->aArgs.push_back(Arg(std::move(args))), ...);
  // nArgCount is a separate field from the vector's size and has to agree with it, since choices
  // are bounded by the argument count.
  a.pNode->nArgCount = static_cast<std::int16_t>(a.pNode->aArgs.size());
  return a;
}
PlanArg OpOf(std::uint32_t opcode, std::vector<PlanArg> args) {
  // Op without arguments leaves a count of 0, so the count is taken again once the real arguments
  // are in place. This form serves lists whose length is known only at run time, such as the 4097
  // alternatives of DecisionBlocks.
  PlanArg a = Op(opcode);
  a.pNode->aArgs = std::move(args);
  a.pNode->nArgCount = static_cast<std::int16_t>(a.pNode->aArgs.size());
  return a;
}

// What the fake primitives saw: (decision, alternative) for each action run.
std::vector<std::pair<int, int>>& Actions() {
  // A single log is shared by the whole test program. SetUp empties it, and tests that run a block
  // more than once clear it between runs so that a replay is not mixed up with its recording.
  static std::vector<std::pair<int, int>> log;
  return log;
}
// Action 0 logs its two arguments after its number.
void LogAction(Interactor*, const Instruction* in, std::int16_t*, int) {
  // Argument 0 is the action's own number, so the logged pair starts at argument 1. There is no
  // length check: an instruction that reaches this action must carry three arguments.
  Actions().push_back({static_cast<int>(in->aArgs[1].nWord), static_cast<int>(in->aArgs[2].nWord)});
}
PlanArg Action(int decision, int alternative) { return Op(kOpDoAction, 0, decision, alternative); }

// Deciders 0-2 write the scripted choice of their decision; decider 3 writes nothing.
int Scripted[3] = {0, 0, 0};
// Counts consultations of the fake deciders, silent or scripted. A replay must leave it at 0,
// which shows that the choices came from the word and not from asking again.
int DeciderCalls = 0;
// The decider table holds plain functions with no state of their own, so the template number
// selects the entry of Scripted. Changing Scripted between runs changes the choice without
// touching the table.
template <int N>
void ScriptedDecider(Interactor*, const Instruction*, std::int16_t* choice, int) {
  ++DeciderCalls;
  *choice = static_cast<std::int16_t>(Scripted[N]);
}
// Leaves the choice as the interpreter set it before the call, so a test can see what happens when
// a decider has no answer.
void SilentDecider(Interactor*, const Instruction*, std::int16_t*, int) { ++DeciderCalls; }

// A decision by decider `decider` among `count` alternatives, alternative i logging (decision, i).
PlanArg Decide(int decision, int decider, int count, std::uint32_t opcode = kOpDecideByAmong) {
  // The decider's number takes argument 0, which puts alternative i at argument i + 1. Three
  // alternatives therefore make an argument count of 4, and the last valid choice is the count
  // minus 2.
  std::vector<PlanArg> args;
  args.push_back(Lit(static_cast<std::uint32_t>(decider)));
  for (int i = 0; i < count; ++i) args.push_back(Action(decision, i));
  return OpOf(opcode, std::move(args));
}

// A model that notes, for each event it handles, the kind and the plan and behaviour current then,
// and that can check whether its input lock is held while it pushes an event.
class NotingModel : public AnimModel {
 public:
  using AnimModel::AnimModel;
  // Plan and behaviour are -1 when the model had no current plan as the event arrived.
  struct Seen {
    int kind, plan, behavior;
    bool operator==(const Seen&) const = default;
  };
  void HandleEvent(int kind, int value, int choice, int sender, int replay) override {
    const CPlanInstance* plan = GetCurrentPlan();
    // Noted before the base class handles the event, because handling may itself fire interactors
    // that switch the behaviour or plan. The entry thus shows the state in which the event was
    // received.
    seen.push_back({kind, plan ? plan->nPlanNumber : -1, plan ? plan->nCurrentBehavior : -1});
    AnimModel::HandleEvent(kind, value, choice, sender, replay);
  }
  ~NotingModel() override {
    // Destroying a std::thread that is still joinable ends the program. Joining here also keeps
    // the flags alive until the checker has finished with them.
    if (checker.joinable()) checker.join();
  }
  // While the event is pushed, another thread tries the input lock: it gets in only once the push is
  // over when the pusher holds the lock.
  bool PushEvent(std::int32_t code, std::int32_t value) override {
    CRITICAL_SECTION* lock = GetNetInputLock();
    // Without a lock there is nothing to check, and assigning to a thread that is still joinable
    // would end the program. So after a checked push, further ones go straight through until
    // LockWasHeld has joined the checker.
    if (!lock || checker.joinable()) return AnimModel::PushEvent(code, value);
    pushDone = false;
    otherSawDone = false;
    // It has to be another thread, since a critical section lets its owning thread enter again. If
    // the pusher holds the lock, this thread waits in EnterCriticalSection and reads pushDone only
    // after the caller has let go.
    checker = std::thread([this, lock] {
      EnterCriticalSection(lock);
      otherSawDone = pushDone.load();
      LeaveCriticalSection(lock);
    });
    // Gives the checker time to reach the lock. If the lock is free, it gets in during this pause
    // and reads pushDone while it is still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const bool pushed = AnimModel::PushEvent(code, value);
    // Set before returning, while a caller that took the lock still holds it, so a checker that
    // had to wait reads true.
    pushDone = true;
    return pushed;
  }
  // True when the lock was held through the last push.
  bool LockWasHeld() {
    // Joining makes the result final and also allows the next push to be checked. A second call
    // without a new push returns false. The caller must not hold the input lock, or the join would
    // wait for a thread that is waiting for that lock.
    if (!checker.joinable()) return false;
    checker.join();
    return otherSawDone;
  }
  std::vector<Seen> seen;

 private:
  std::thread checker;
  std::atomic<bool> pushDone{false};
  std::atomic<bool> otherSawDone{false};
};

// Fixture that puts the logging action and the scripted deciders into the plan tables over the
// PlanRig scene. Tests usually build a block, attach it to an interactor with Enable, set
// Scripted, run or fire, and then compare Actions().
class ai_Interactor : public PlanRig {
 protected:
  void SetUp() override {
    // The base set-up clears the plan tables, so the entries below can only be filled after it.
    PlanRig::SetUp();
    Actions().clear();
    DeciderCalls = 0;
    PlanActionTable[0] = LogAction;
    PlanDeciderTable[0] = ScriptedDecider<0>;
    PlanDeciderTable[1] = ScriptedDecider<1>;
    PlanDeciderTable[2] = ScriptedDecider<2>;
    PlanDeciderTable[3] = SilentDecider;
  }
  void TearDown() override {
    for (auto& e : PlanDeciderTable) e = nullptr;
    PlanRig::TearDown();
  }
  NotingModel* NewNoting(int id, int controlMode = CModel::kLocal) {
    // The scene takes ownership on registration. A test that wants to use the id again within its
    // own body must call Drop.
    auto* model = new NotingModel(id);
    model->nControlMode = controlMode;
    scene.RegisterModel(id, model);
    scene.Activate(id);
    return model;
  }
  // A message interactor owned by the model, its Enable block holding the instructions.
  static void Enable(Interactor& it, CModel* owner, PlanArg& block) {
    // The interactor only borrows the block: pEnable points into the tree that the PlanArg owns,
    // so the block must stay alive for as long as the interactor may run. The owner may be null
    // for blocks that need no model.
    it.pOwner = owner;
    it.pEnable = block.pNode.get();
  }
};

// The Enable blocks of one, two and three decisions, each among more alternatives than a field holds.
struct DecisionBlocks {
  DecisionBlocks() {
    for (int n = 1; n <= 3; ++n) {
      std::vector<PlanArg> decisions;
      // Decision d asks decider d, so Scripted[d] controls it. With 4097 alternatives, even 4095,
      // the largest value of a twelve-bit field, names an alternative that exists, and a wrong
      // replay shows up as a different logged action.
      for (int d = 0; d < n; ++d) decisions.push_back(Decide(d, d, 4097));
      blocks[n - 1] = OpOf(kOpEnable, std::move(decisions));
    }
  }
  PlanArg blocks[3];
};

}  // namespace

// The recorded word has 0x8000 set and the number of decisions in the bits of 0x3000. Two choices
// sit at bits 0 and 7, three at bits 0, 5 and 9. For {2, 1, 4} that is 0xB000 + 2 + (1 << 5 =
// 0x20) + (4 << 9 = 0x800) = 0xB822.
TEST_F(ai_Interactor, TheRecordedWordsOfTheDocumentedFiringsAndTheirReplays) {
  DecisionBlocks d;
  MsgInteractor it;
  struct Case {
    std::vector<int> choices;
    std::uint16_t recorded;
  } cases[] = {
      {{3, 5}, 0xA283},
      {{2, 1, 4}, 0xB822},
      {{7}, 0x9007},
      {{4095}, 0x9FFF},
      {{127, 31}, 0xAFFF},
      {{31, 15, 7}, 0xBFFF},
      {{0, 0, 0}, 0xB000},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.choices.size());
    SCOPED_TRACE(c.recorded);
    Enable(it, nullptr, d.blocks[n - 1]);
    for (int i = 0; i < n; ++i) Scripted[i] = c.choices[i];
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < n; ++i) expected.push_back({i, c.choices[i]});
    Actions().clear();
    // A word of -1 asks for a live run: the deciders are consulted and their choices are written
    // back into the same word.
    std::int16_t word = -1;
    it.Run(0, &word);
    EXPECT_EQ(static_cast<std::uint16_t>(word), c.recorded);
    EXPECT_EQ(Actions(), expected);
    // The 14 bits a message event carries replay every decision, oldest first, without a decider.
    Actions().clear();
    // Reset after the live run, which did consult the deciders, so that the final check covers the
    // replay alone.
    DeciderCalls = 0;
    // Masking clears the recording bit, which makes this a replay, but keeps the count of
    // decisions: 0xA283 becomes 0x2283, still marked as two.
    std::int16_t carried = static_cast<std::int16_t>(c.recorded & 0x3FFF);
    it.Run(0, &carried);
    EXPECT_EQ(Actions(), expected);
    EXPECT_EQ(DeciderCalls, 0);
  }
}

TEST_F(ai_Interactor, EverySequenceWithinTheFieldWidthsReplaysFromFourteenBits) {
  DecisionBlocks d;
  MsgInteractor it;
  // The widths each level of the word gives its choices; the second of two is five bits in effect,
  // its sixth being the level tag's low bit.
  const std::vector<std::vector<int>> widths = {{4096}, {128, 32}, {32, 16, 8}};
  // The widths multiply to 4096 for every count of decisions, so the three passes together try
  // 12288 sequences.
  for (int n = 1; n <= 3; ++n) {
    Enable(it, nullptr, d.blocks[n - 1]);
    const std::vector<int>& w = widths[n - 1];
    int total = 1;
    for (int x : w) total *= x;
    int failures = 0;
    // Stops after five failures, so that a broken layout does not flood the output with thousands
    // of messages.
    for (int k = 0; k < total && failures < 5; ++k) {
      std::vector<std::pair<int, int>> expected;
      // Reads k as a number with mixed bases, the first choice varying fastest. With widths 128
      // and 32, k = 131 gives 131 % 128 = 3 and then 131 / 128 = 1, the sequence {3, 1}. Each
      // sequence comes up once.
      for (int i = 0, rest = k; i < n; ++i) {
        Scripted[i] = rest % w[i];
        rest /= w[i];
        expected.push_back({i, Scripted[i]});
      }
      Actions().clear();
      std::int16_t word = -1;
      it.Run(0, &word);
      Actions().clear();
      std::int16_t carried = static_cast<std::int16_t>(word & 0x3FFF);
      it.Run(0, &carried);
      if (Actions() != expected) {
        ++failures;
        ADD_FAILURE() << n << " decisions, sequence " << k << ": recorded " << std::hex << word;
      }
    }
  }
}

// Shows the limits of the layout. With two decisions a second choice of 32 adds 32 << 7 = 0x1000,
// so {1, 32} is recorded as 0xB001, which is marked as three decisions and is split at other bits.
TEST_F(ai_Interactor, WhatTheNarrowPathsLose) {
  DecisionBlocks d;
  MsgInteractor it;
  // Records the choices live, keeps only the bits in the mask and returns the alternatives that
  // the replay ran. The log is cleared in between, so the live run does not count. A decision that
  // ran no alternative leaves no entry, so the result can be shorter than n.
  auto replayed = [&](int n, std::vector<int> choices, std::uint16_t mask) {
    Enable(it, nullptr, d.blocks[n - 1]);
    for (int i = 0; i < n; ++i) Scripted[i] = choices[i];
    std::int16_t word = -1;
    it.Run(0, &word);
    Actions().clear();
    std::int16_t carried = static_cast<std::int16_t>(word & mask);
    it.Run(0, &carried);
    std::vector<int> got;
    for (const auto& a : Actions()) got.push_back(a.second);
    return got;
  };
  // The 8 bits of a collision event: a single choice replays exactly when it is below 32.
  for (int c = 0; c < 4096; ++c) {
    // Eight bits drop the count of decisions, and the first choice is then read from five bits.
    // Choice 40 is recorded as 0x9028, arrives as 0x28 and replays as 8, while 31 still fits.
    const std::vector<int> got = replayed(1, {c}, 0xFF);
    ASSERT_EQ(got == std::vector<int>{c}, c < 32) << c;
  }
  // Two decisions through 8 bits come back as other choices.
  EXPECT_NE(replayed(2, {3, 5}, 0xFF), (std::vector<int>{3, 5}));
  // A second choice of 32 or more sets the level tag's low bit: misreplayed on the 14-bit path too.
  for (int second : {32, 33, 63}) EXPECT_NE(replayed(2, {1, second}, 0x3FFF), (std::vector<int>{1, second})) << second;
}

TEST_F(ai_Interactor, AFourthDecisionOverwritesTheThird) {
  std::vector<PlanArg> decisions;
  // Only three deciders are scripted and entry 3 writes nothing, so the fourth decision asks
  // decider 2 again and gets the same choice as the third.
  for (int i = 0; i < 4; ++i) decisions.push_back(Decide(i, i < 3 ? i : 2, 8));
  PlanArg block = OpOf(kOpEnable, std::move(decisions));
  MsgInteractor it;
  Enable(it, nullptr, block);
  Scripted[0] = 1;
  Scripted[1] = 2;
  Scripted[2] = 3;
  std::int16_t word = -1;
  // After three decisions the word is 0xB641. The fourth makes room as the third did: 0xB641 &
  // 0x0780 = 0x0600, shifted right by two = 0x0180. With the tag, the new 3 << 9 = 0x0600 and the
  // first choice 1 the word ends as 0xB781, whose middle field reads 12.
  it.Run(0, &word);
  // The fourth took 3 as well; the word holds 1, 2 and the fourth's 3 (the third's field shifted down).
  EXPECT_EQ(static_cast<std::uint16_t>(word), 0xB000 | (3 << 9) | (((0xB000 | (3 << 9) | (2 << 5) | 1) & 0x0780) >> 2) | 1);
}

// A choice is an index into the alternatives, and one outside them skips the decision without an
// error. With three alternatives, choice 3 would be argument 4, one past the end. A missing
// decider has the same effect, as has one that writes no choice.
TEST_F(ai_Interactor, AChoicePastTheAlternativesRunsNone) {
  struct Case {
    const char* what;
    int decider, choice;
    std::uint32_t opcode;
    std::vector<std::pair<int, int>> run;
  } cases[] = {
      {"the first", 0, 0, kOpDecideByAmong, {{0, 0}}},
      {"the last (count minus 2)", 0, 2, kOpDecideByAmong, {{0, 2}}},
      {"count minus 1", 0, 3, kOpDecideByAmong, {}},
      {"the count", 0, 4, kOpDecideByAmong, {}},
      {"negative", 0, -5, kOpDecideByAmong, {}},
      {"a decider that writes no choice", 3, 0, kOpDecideByAmong, {}},
      {"with-among alike", 0, 1, kOpDecideByWithAmong, {{0, 1}}},
      {"with-among past the end", 0, 3, kOpDecideByWithAmong, {}},
      {"a decider the table lacks", 9, 0, kOpDecideByAmong, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Three alternatives: argument count 4 with the decider's number.
    PlanArg block = Op(kOpEnable, Decide(0, c.decider, 3, c.opcode));
    MsgInteractor it;
    Enable(it, nullptr, block);
    // Only the rows that use decider 0 read this. For deciders 3 and 9 the empty result has to
    // come from the interpreter itself.
    Scripted[0] = c.choice;
    Actions().clear();
    std::int16_t word = -1;
    it.Run(0, &word);
    EXPECT_EQ(Actions(), c.run);
    EXPECT_NE(word & 0x8000, 0);  // still a recording word
  }
}

TEST_F(ai_Interactor, InstructionsTheInterpreterDoesNotRunThrow) {
  struct Case {
    const char* what;
    PlanArg block;
  };
  // The cases hold move-only trees, so they are built in place, and the loop takes them by
  // reference because Enable needs a block that it can point into.
  Case cases[] = {
      {"an Enable in a block", Op(kOpEnable, Op(kOpBlock, Op(kOpEnable, Action(0, 0))))},
      {"an Enable as an alternative", Op(kOpEnable, Op(kOpDecideByAmong, 0, Op(kOpEnable)))},
      {"SET_DEBUG", Op(kOpEnable, Op(kOpSetDebug, 1))},
      {"SET_TRACE", Op(kOpEnable, Op(kOpSetTrace, 1))},
      {"a global interactors list", Op(kOpEnable, Op(kOpGlobalInteractors))},
      {"a literal where an instruction stands", Op(kOpEnable, 5)},
  };
  // Needed for the second case: choice 0 leads into the nested Enable. A choice outside the
  // alternatives would run nothing, and the expected throw would not come.
  Scripted[0] = 0;
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    MsgInteractor it;
    Enable(it, nullptr, c.block);
    std::int16_t word = -1;
    // Caught by hand rather than with EXPECT_THROW so that the text of the error can be compared
    // as well.
    try {
      it.Run(0, &word);
      ADD_FAILURE() << "no throw";
    } catch (const CPlanError& e) {
      EXPECT_EQ(e.text, "Invalid Instruction object in Interactor Process\n");
    }
  }
  // Nested blocks and the instructions that do nothing here run through.
  PlanArg fine = Op(kOpEnable, Op(kOpBlock, Op(kOpBlock, Action(0, 1)), Op(kOpDeclareLocalReals, 1),
                                        Op(kOpDeclareBehavior, 0), Action(0, 2)));
  MsgInteractor it;
  Enable(it, nullptr, fine);
  Actions().clear();
  std::int16_t word = -1;
  EXPECT_NO_THROW(it.Run(0, &word));
  // The declarations between the two actions are passed over and the block goes on after them, so
  // both actions are logged in order.
  EXPECT_EQ(Actions(), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}}));
}

// The second number logged tells which instruction ran: 0 is the plain action, 2 the local one, 3
// the net one. Mode 2 runs both the local and the net action. The number 4 of the last instruction
// must not appear in any mode.
TEST_F(ai_Interactor, ActionsRunByTheOwnersControlMode) {
  struct Case {
    int mode;
    std::vector<std::pair<int, int>> run;
  } cases[] = {
      {CModel::kLocal, {{0, 0}, {0, 2}}},
      {2, {{0, 0}, {0, 2}, {0, 3}}},
      {CModel::kRemote, {{0, 0}, {0, 3}}},
  };
  PlanArg block = Op(kOpEnable, Action(0, 0), Op(kOpSetInteractorParam, 7, 0, 1), Op(kOpDoLocalAction, 0, 0, 2),
                     Op(kOpDoNetAction, 0, 0, 3), Op(0x180004u, 0, 0, 4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    AnimModel* model = NewModel(10, c.mode);
    MsgInteractor it;
    Enable(it, model, block);
    Actions().clear();
    std::int16_t word = -1;
    it.Run(0, &word);
    EXPECT_EQ(Actions(), c.run);
    // Frees id 10 for the model of the next case.
    Drop(model);
  }
}

// A live firing runs unless the owner is remote, and a replayed one runs only if the owner is
// remote. This way a collision takes effect once on either side, from the owner's own detection or
// from the network.
TEST_F(ai_Interactor, ACollisionFiringIsGatedByReplayAndControlMode) {
  struct Case {
    int mode, replay;
    bool runs;
  } cases[] = {
      {CModel::kLocal, 0, true},  {2, 0, true},  {CModel::kRemote, 0, false},
      {CModel::kLocal, 1, false}, {2, 1, false}, {CModel::kRemote, 1, true},
  };
  PlanArg block = Op(kOpEnable, Action(0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " replay " << c.replay);
    AnimModel* model = NewModel(10, c.mode);
    GivePlans(model, {{"Main", Compile("DECLARE_BEHAVIOR _3_ _0_ \"a\" SET_MESSAGE_INTERACTOR _1_ 40\nEND_PLAN\n")}});
    ASSERT_TRUE(model->SetPlan(0));
    CPlanInstance* plan = model->GetCurrentPlan();
    // A value other than the 12 that a firing sets, so that a countdown still at 3 proves that the
    // refused firing left the plan alone.
    plan->nRearmCountdown = 3;
    CollInteractor it;
    Enable(it, model, block);
    it.nArmed = Interactor::kArmed;
    Actions().clear();
    // A live firing passes -1 as its choice word, and a replay passes the word it was given, here
    // 0.
    it.Fire(0, c.replay ? 0 : -1, c.replay);
    EXPECT_EQ(it.nArmed, Interactor::kWaiting);  // disarmed whether it ran or not
    EXPECT_EQ(Actions().size(), c.runs ? 1u : 0u);
    EXPECT_EQ(plan->nRearmCountdown, c.runs ? 12 : 3);
    Drop(model);
  }
}

// Event 57 is noted with the plan and behaviour being left, so the entries show the order of the
// switches. In the last case {57, 0, 0} comes from leaving behaviour 0 and {57, 0, 1} from leaving
// behaviour 1 for the other plan. Switching the plan first would not give the second entry.
TEST_F(ai_Interactor, SwitchesPost57FirstThenTheBehaviourThenThePlan) {
  const std::string two = "DECLARE_BEHAVIOR _3_ _0_ \"a\" SET_MESSAGE_INTERACTOR _1_ 40\n"
                          "DECLARE_BEHAVIOR _3_ _1_ \"b\" SET_MESSAGE_INTERACTOR _1_ 41\n"
                          "DECLARE_BEHAVIOR _3_ _2_ \"c\" SET_MESSAGE_INTERACTOR _1_ 42\nEND_PLAN\n";
  using Seen = NotingModel::Seen;
  struct Case {
    const char* what;
    std::uint32_t behaviorTarget;
    bool changeOfPlan;
    std::vector<Seen> seen;
    int plan, behavior;
  } cases[] = {
      {"none", planword::kNoBehaviorChange, false, {}, 0, 0},
      {"behaviour 1", 1, false, {{57, 0, 0}}, 0, 1},
      {"the previous", planword::kPreviousBehavior, false, {{57, 0, 0}}, 0, 0},
      {"a plan", planword::kNoBehaviorChange, true, {{57, 0, 0}}, 1, 2},
      {"both: the behaviour on this plan first", 1, true, {{57, 0, 0}, {57, 0, 1}}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NotingModel* model = NewNoting(10);
    GivePlans(model, {{"One", Compile(two)}, {"Two", Compile(two)}});
    ASSERT_TRUE(model->SetPlan(0));
    ASSERT_TRUE(model->GetCurrentPlan()->GoToBehavior(0));
    // Choosing the plan and its first behaviour may send events too, and these must not be counted
    // as the firing's.
    model->seen.clear();
    // CHANGE_OF_PLAN names plan 1 and its behaviour 2. This behaviour differs from the one in
    // nBehaviorTarget, so the final state shows which of the two was applied last.
    PlanArg block = c.changeOfPlan ? Op(kOpEnable, Op(kOpChangeOfPlan, 1, 2)) : Op(kOpEnable);
    CollInteractor it;
    Enable(it, model, block);
    it.nBehaviorTarget = c.behaviorTarget;
    it.Fire(0, -1, 0);
    EXPECT_EQ(model->seen, c.seen);
    const CPlanInstance* plan = model->GetCurrentPlan();
    EXPECT_EQ(plan->nPlanNumber, c.plan);
    EXPECT_EQ(plan->nCurrentBehavior, c.behavior);
    // The plan target is the firing's own: a later firing without CHANGE_OF_PLAN stays.
    model->seen.clear();
    // The same interactor fires again with nothing to switch to. A plan target left over from the
    // first firing would send another 57 and make the list non-empty.
    it.nBehaviorTarget = planword::kNoBehaviorChange;
    PlanArg none = Op(kOpEnable);
    it.pEnable = none.pNode.get();
    it.Fire(0, -1, 0);
    EXPECT_TRUE(model->seen.empty());
    Drop(model);
  }
}

// Unlike the collision firing, a live message firing runs here although its owner is remote. It
// also leaves the interactor armed and stores the sender.
TEST_F(ai_Interactor, AMessageFiringKeepsItsArmAndSender) {
  PlanArg block = Op(kOpEnable, Decide(0, 0, 8));
  AnimModel* model = NewModel(10, CModel::kRemote);
  MsgInteractor it;
  Enable(it, model, block);
  it.nArmed = Interactor::kArmed;
  Scripted[0] = 6;
  int choice = -1;
  it.Fire(0, &choice, 23);
  EXPECT_EQ(it.GetSenderId(), 23);
  EXPECT_EQ(it.GetArmed(), Interactor::kArmed);
  // The word is widened from sixteen bits with its sign, so 0x9006 comes back as -28666. Comparing
  // with plain 0x9006, which is 36870, would fail.
  EXPECT_EQ(choice, static_cast<std::int16_t>(0x9006));
  EXPECT_EQ(Actions(), (std::vector<std::pair<int, int>>{{0, 6}}));
}

// A push needs a firing that is live, runs, and belongs to a model with a network player. Each of
// the last three cases lacks one of these conditions, and PopEvent must then find nothing.
TEST_F(ai_Interactor, ALiveCollisionFiringIsPushedUnderTheInputLock) {
  PlanArg block = Op(kOpEnable, Decide(0, 0, 8));
  struct Case {
    const char* what;
    int mode, replay;
    bool player;
    bool pushed;
  } cases[] = {
      {"local with a player", CModel::kLocal, 0, true, true},
      {"local without a player", CModel::kLocal, 0, false, false},
      {"remote, replayed", CModel::kRemote, 1, true, false},
      {"remote, live", CModel::kRemote, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NotingModel* model = NewNoting(10, c.mode);
    ASSERT_NE(model->pMotion, nullptr);
    CPlayer player;
    if (c.player) model->pMotion->pNetPlayer = &player;
    CollInteractor it;
    Enable(it, model, block);
    it.nNumber = 5;
    // The words are what the plan says and the slots are their literal values. Both are set here
    // because the interactor is not built from a plan instruction.
    it.nWordA = 6;
    it.nOwnSlot = 6;
    it.nWordB = 200;
    it.nOtherSlot = 200;
    Scripted[0] = 4;
    it.Fire(77, c.replay ? 4 : -1, c.replay);
    std::int32_t code = 0, value = 0;
    ASSERT_EQ(model->PopEvent(&code, &value), c.pushed);
    if (c.pushed) {
      // The event carries interactor 5, objects 6 and 200 and the recorded word 0x9004, of which
      // the packing keeps the low eight bits. The firing's value travels beside the code.
      EXPECT_EQ(code, PackInteractorEvent(5, 6, 200, 0x9004));
      EXPECT_EQ(value, 77);
      EXPECT_TRUE(model->LockWasHeld());
    }
    // The player is local to this pass of the loop, so the model must let go of it before it is
    // destroyed.
    model->pMotion->pNetPlayer = nullptr;
    Drop(model);
  }
}

// An interactor code is the sign bit, seven bits of number and eight bits each for the two objects
// and the choice. A message code is ten bits of kind, eight of sender and fourteen of choice. Both
// fill 32 bits, and larger values lose their upper bits instead of spilling into the next field.
TEST_F(ai_Interactor, EventCodesRoundTripAtTheirFieldLimits) {
  struct InteractorCase {
    int number, a, b, choice;
    int backNumber, backA, backB, backChoice;
  } interactorCases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0},
      {127, 255, 255, 255, 127, 255, 255, 255},
      {128, 256, 257, 0x9004, 0, 0, 1, 4},  // numbers of 128 or more wrap; the choice keeps 8 bits
      {5, 6, 7, -1, 5, 6, 7, 255},
      {-1, -1, -1, 0xA283, 127, 255, 255, 0x83},
  };
  for (const auto& c : interactorCases) {
    const std::int32_t code = PackInteractorEvent(c.number, c.a, c.b, c.choice);
    EXPECT_LT(code, 0) << c.number;  // the receiver tells it by its sign
    // Even with every field at its limit, the code must not equal -2 or -3. The row with number
    // 127 and 255 in the other fields gives -1.
    EXPECT_NE(code, -2);
    EXPECT_NE(code, -3);
    // -9 cannot come out of the unpacking, so a field left unwritten fails the comparison.
    int number = -9, a = -9, b = -9, choice = -9;
    UnpackInteractorEvent(code, &number, &a, &b, &choice);
    EXPECT_EQ(number, c.backNumber);
    EXPECT_EQ(a, c.backA);
    EXPECT_EQ(b, c.backB);
    EXPECT_EQ(choice, c.backChoice);
  }
  struct MessageCase {
    int kind, sender, choice;
    int backKind, backSender, backChoice;
    bool negative;
  } messageCases[] = {
      {0, 0, 0, 0, 0, 0, false},
      {141, 255, 0x3FFF, 141, 255, 0x3FFF, false},
      {511, 1, 0xA283, 511, 1, 0x2283, false},
      {1023, 256, 0xB822, 1023, 0, 0x3822, true},
      {40, 23, -1, 40, 23, 0x3FFF, false},
  };
  for (const auto& c : messageCases) {
    const std::int32_t code = PackMessageEvent(c.kind, c.sender, c.choice);
    // The kind fills the top ten bits, so kinds up to 511 stay non-negative and can be told from
    // interactor events by sign. Kind 1023 reaches the sign bit.
    EXPECT_EQ(code < 0, c.negative) << c.kind;
    int kind = -9, sender = -9, choice = -9;
    UnpackMessageEvent(code, &kind, &sender, &choice);
    EXPECT_EQ(kind, c.backKind);
    EXPECT_EQ(sender, c.backSender);
    EXPECT_EQ(choice, c.backChoice);
  }
}

namespace {

// A fake process that notes the value its set-up with arguments was given.
std::vector<std::pair<int, int>>& ArgInits() {
  static std::vector<std::pair<int, int>> log;
  return log;
}
template <int N>
class ArgsFake : public FakeOf<N> {
 public:
  void InitWithArgs(CModel* owner, Behavior*, const Instruction*, int value) override {
    ArgInits().push_back({N, value});
    // The base class depends on N, so its InitCommon is found only through this->. N also serves
    // as the type under which the process enters the agenda.
    this->InitCommon(owner, N);
  }
};

}  // namespace

TEST_F(ai_Interactor, AgendaItemsComeAndGoWithTheirTypesChecked) {
  // The reference wrappers make the loop work on the table entries themselves. A list of plain
  // pointers would be a copy, and the result of Destroy would not reach the table.
  for (CProcessPool*& pool : {std::ref(ProcessPoolTable[18]), std::ref(ProcessPoolTable[27])}) pool = pool->Destroy();
  ProcessPoolTable[18] = CreatePoolOf<ArgsFake<18>>(2);
  ProcessPoolTable[27] = CreatePoolOf<ArgsFake<27>>(2);
  ProcessPoolTable[18]->Prefill();
  ProcessPoolTable[27]->Prefill();
  ArgInits().clear();
  AnimModel* model = NewModel(10);
  GivePlans(model, {{"Main", Compile("DECLARE_BEHAVIOR _3_ _0_ \"a\" SET_MESSAGE_INTERACTOR _1_ 40\nEND_PLAN\n")}});
  ASSERT_TRUE(model->SetPlan(0));
  ASSERT_TRUE(model->GetCurrentPlan()->GoToBehavior(0));
  // The plan and behaviour may have put processes on the agenda already, so the results are
  // compared with this state and not with an empty agenda.
  const std::vector<int> before = AgendaTypes(*model);
  struct Case {
    const char* what;
    PlanArg block;
    std::vector<int> added;  // per firing
    std::vector<std::pair<int, int>> argInits;
    int reports;
  };
  Case cases[] = {
      {"a type alone: plain set-up", Op(kOpEnable, Op(kOpAddAgendaItem, 27)), {27}, {}, 0},
      {"a type with arguments", Op(kOpEnable, Op(kOpAddAgendaItem, 27, 5)), {27}, {{27, 9}, {27, 9}}, 0},
      {"the timer", Op(kOpEnable, Op(kOpSetTimeoutMsg, 40, 5)), {18}, {{18, 9}, {18, 9}}, 0},
      {"a type past the table", Op(kOpEnable, Op(kOpAddAgendaItem, 35)), {}, {}, 1},
      {"a huge type", Op(kOpEnable, Op(kOpAddAgendaItem, 0xFFFFFFF0u, 1)), {}, {}, 1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    MsgInteractor it;
    Enable(it, model, c.block);
    platform::ClearMessageBoxes();
    ArgInits().clear();
    std::int16_t word = -1;
    // Two runs show two things: a valid type is added again each time, and the value 9 given to
    // Run reaches the set-up with arguments. An invalid type is refused both times.
    for (int twice = 0; twice < 2; ++twice) it.Run(9, &word);  // a bad type is reported once
    std::vector<int> expected = before;
    for (int t : c.added) expected.insert(expected.end(), {t, t});
    // The agenda is kept in order of type, so the two new items are expected among the old ones
    // and not at the end.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(AgendaTypes(*model), expected);
    EXPECT_EQ(ArgInits(), c.argInits);
    EXPECT_EQ(Boxes().size(), static_cast<std::size_t>(c.reports));
    for (int t : c.added) {
      // One removal has to take out both items of the type, as the agenda must then equal the
      // starting one. The instruction lives only through this pass of the loop, so the interactor
      // is not run again after it.
      PlanArg remove = Op(kOpEnable, Op(kOpRemoveAgendaItem, t));
      it.pEnable = remove.pNode.get();
      it.Run(0, &word);
    }
    EXPECT_EQ(AgendaTypes(*model), before);
  }
}

namespace {
// One more than the owner's id, so that a resolved result of 11 for model 10 cannot be confused
// with the id itself or with the literal -1.
std::int16_t OwnerIdPlusOne(CModel* owner, const Instruction*) { return static_cast<std::int16_t>(owner->GetID() + 1); }
}  // namespace

TEST_F(ai_Interactor, ResolverWordsNameTheCollisionObjectsWhenAsked) {
  AnimModel* model = NewModel(10);
  GivePlans(model, {{"Main", Compile("DECLARE_BEHAVIOR _3_ _0_ \"a\" SET_MESSAGE_INTERACTOR _1_ 40\nEND_PLAN\n")}});
  ASSERT_TRUE(model->SetPlan(0));
  // ClearTables does not reset this table, so the test empties the entry itself at the end.
  ValueResolverTable[3] = OwnerIdPlusOne;
  CollInteractor it;
  it.pOwner = model;
  struct Case {
    std::uint32_t word;
    std::int16_t literal, id;
    int reports;
  } cases[] = {
      {7, 7, 7, 0},
      {planword::kResolver + 3, -1, 11, 0},
      {planword::kResolver + 4, -1, -1, 1},  // an empty entry
      {planword::kResolver + 40, -1, -1, 1},  // past the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    platform::ClearMessageBoxes();
    // Both objects get the same word, and the first is asked twice. The three questions about a
    // bad word must still give a single report, and the answer is then -1.
    it.nWordA = it.nWordB = c.word;
    it.nOwnSlot = it.nOtherSlot = c.literal;
    EXPECT_EQ(it.GetColObjA(), c.id);
    EXPECT_EQ(it.GetColObjB(), c.id);
    EXPECT_EQ(it.GetColObjA(), c.id);
    EXPECT_EQ(Boxes().size(), static_cast<std::size_t>(c.reports));  // once per plan and word
  }
  ValueResolverTable[3] = nullptr;
}

// Follows one message from end to end: the local model handles it and queues an event, and the
// remote model replays that event. The deciders are asked on the local side only.
TEST_F(ai_Interactor, AMessageFiringRecordedHereReplaysOnThePeer) {
  PlanArg block = Op(kOpEnable, Decide(0, 0, 8), Decide(1, 1, 8));
  NotingModel* local = NewNoting(10, CModel::kLocal);
  NotingModel* remote = NewNoting(11, CModel::kRemote);
  CPlayer player;
  local->pMotion->pNetPlayer = &player;
  MsgInteractor here, there;
  for (auto [it, model] : {std::pair{&here, local}, std::pair{&there, remote}}) {
    Enable(*it, model, block);
    it->nMessageId = 40;
    ASSERT_EQ(model->AddInteractor(it), 1);
  }
  Scripted[0] = 3;
  Scripted[1] = 5;
  // The choice of -1 makes this a live event. Value 66 and sender 7 are arbitrary but distinct, so
  // that a mix-up of the fields would be noticed.
  local->HandleEvent(40, 66, -1, 7, 0);
  std::int32_t code = 0, value = 0;
  ASSERT_TRUE(local->PopEvent(&code, &value));
  int kind = 0, sender = 0, carried = 0;
  UnpackMessageEvent(code, &kind, &sender, &carried);
  EXPECT_EQ(kind, 40);
  EXPECT_EQ(sender, 7);
  // The recorded word 0xA283 without its top two bits. It still holds the count of two and the
  // choices 3 and 5.
  EXPECT_EQ(carried, 0x2283);
  EXPECT_EQ(value, 66);
  Actions().clear();
  DeciderCalls = 0;
  scene.ReplayNetEvent(remote, code, value);
  EXPECT_EQ(Actions(), (std::vector<std::pair<int, int>>{{0, 3}, {1, 5}}));
  EXPECT_EQ(DeciderCalls, 0);
  EXPECT_EQ(there.GetSenderId(), 7);
  // The player lives on this test's stack, while the model stays in the scene until TearDown.
  local->pMotion->pNetPlayer = nullptr;
}

TEST_F(ai_Interactor, ACollisionFiringRecordedHereReplaysOnThePeerThroughEightBits) {
  const std::string source = "GLOBAL_INTERACTORS _1_ SET_COLLISION_INTERACTOR _2_ 1 2\n"
                             "DECLARE_BEHAVIOR _3_ _0_ \"a\" SET_MESSAGE_INTERACTOR _1_ 40\nEND_PLAN\n";
  // Enough alternatives for choice 300 to exist, so that the live run logs it and only the
  // eight-bit path changes it.
  PlanArg block = Op(kOpEnable, Decide(0, 0, 4097));
  NotingModel* local = NewNoting(10, CModel::kLocal);
  NotingModel* remote = NewNoting(11, CModel::kRemote);
  CPlayer player;
  local->pMotion->pNetPlayer = &player;
  CollInteractor* ends[2] = {};
  // Both models get the same plan and block, so the event recorded by one end names an interactor
  // that the other end has too.
  for (auto [end, model] : {std::pair{&ends[0], local}, std::pair{&ends[1], remote}}) {
    GivePlans(model, {{"Main", Compile(source)}});
    ASSERT_TRUE(model->SetPlan(0));
    *end = model->GetCurrentPlan()->pCollChain;
    ASSERT_NE(*end, nullptr);
    (*end)->pEnable = block.pNode.get();
  }
  struct Case {
    int choice, replayed;
  } cases[] = {{0, 0}, {4, 4}, {31, 31}, {32, 0}, {40, 8}, {300, 12}};
  // The replayed choice is the low five bits of what was recorded. For 300 = 0x12C the event
  // carries 0x2C = 44, and 44 & 31 = 12. Likewise 32 becomes 0 and 40 becomes 8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    Scripted[0] = c.choice;
    Actions().clear();
    ends[0]->Fire(0, -1, 0);
    EXPECT_EQ(Actions(), (std::vector<std::pair<int, int>>{{0, c.choice}}));
    std::int32_t code = 0, value = 0;
    ASSERT_TRUE(local->PopEvent(&code, &value));
    // Beyond the check itself, this joins the checker thread. Without it, the next case's push
    // would go through unchecked.
    EXPECT_TRUE(local->LockWasHeld());
    Actions().clear();
    scene.ReplayNetEvent(remote, code, value);
    EXPECT_EQ(Actions(), (std::vector<std::pair<int, int>>{{0, c.replayed}}));
  }
  local->pMotion->pNetPlayer = nullptr;
}

// Follows interactors through their pools: taking more than the preset, filling from an
// instruction, giving back, and a set-up that fails halfway.
TEST_F(ai_Interactor, ThePoolsHoldTheirPresetPlusOneAndNeverRunDry) {
  EXPECT_EQ(GetFreeCollInteractors(), kCollInteractorPreset + 1);
  EXPECT_EQ(GetFreeMsgInteractors(), kMsgInteractorPreset + 1);
  AnimModel* model = NewModel(10);
  PlanArg coll = Op(kOpSetCollisionInteractor, 4, planword::kResolver + 2, Op(kOpChangeToBehavior, 1), Op(kOpEnable));
  PlanArg msg = Op(kOpSetMessageInteractor, 41, Op(kOpEnable, Action(0, 0)));
  std::vector<CollInteractor*> colls;
  // Takes five more than the preset, which is more than the pool started with. At least one must
  // stay free after each, so the pool has to grow as it is used.
  for (int i = 0; i < kCollInteractorPreset + 5; ++i) {
    colls.push_back(CreateCollInteractor(model, coll.pNode.get(), nullptr));
    ASSERT_GE(GetFreeCollInteractors(), 1) << i;
  }
  CollInteractor* c = colls.front();
  EXPECT_EQ(c->GetOwner(), model);
  EXPECT_EQ(c->nWordA, 4u);
  // The resolver word is stored as it stands and not resolved during set-up.
  EXPECT_EQ(c->nWordB, planword::kResolver + 2);
  EXPECT_EQ(c->nBehaviorTarget, 1u);
  EXPECT_NE(c->pEnable, nullptr);
  EXPECT_EQ(c->GetArmed(), Interactor::kWaiting);
  MsgInteractor* m = CreateMsgInteractor(model, msg.pNode.get(), nullptr);
  EXPECT_EQ(m->GetMessageId(), 41);
  // Until a message has fired it, the sender is the owner's own id.
  EXPECT_EQ(m->GetSenderId(), 10);
  EXPECT_EQ(m->nBehaviorTarget, planword::kNoBehaviorChange);
  // Back cleared, once; an interactor the pool did not make stays out.
  const int free = GetFreeCollInteractors();
  // Given a value other than its default, so that the -1 below proves that the release reset it.
  c->nPlanTarget = 3;
  c->Release();
  c->Release();
  CollInteractor foreign;
  foreign.Release();
  // Three releases raise the count by only one: the second release of the same interactor and the
  // release of the foreign one are ignored.
  EXPECT_EQ(GetFreeCollInteractors(), free + 1);
  EXPECT_EQ(c->pEnable, nullptr);
  EXPECT_EQ(c->GetOwner(), nullptr);
  EXPECT_EQ(c->nPlanTarget, -1);
  EXPECT_EQ(c->nNumber, -1);
  EXPECT_EQ(c->GetColObjA(), -1);
  m->Release();
  EXPECT_EQ(m->GetMessageId(), CModel::kMessageKinds);  // no message
  // Starts at 1 because the first one was given back above.
  for (std::size_t i = 1; i < colls.size(); ++i) colls[i]->Release();
  // Set-up instructions of other kinds throw the kind's text.
  PlanArg badColl = Op(kOpSetCollisionInteractor, 1, 2, Op(kOpBlock));
  PlanArg badMsg = Op(kOpSetMessageInteractor, 40, Op(kOpDeclareLocalReals));
  CollInteractor* link = nullptr;
  try {
    // The set-up throws before the function can return the new interactor, so the link is the only
    // way left to reach it and give it back.
    CreateCollInteractor(model, badColl.pNode.get(), &link);
    ADD_FAILURE() << "no throw";
  } catch (const CPlanError& e) {
    EXPECT_EQ(e.text, "Invalid Instruction object in CollInteractor setup\n");
  }
  ASSERT_NE(link, nullptr);  // linked before the set-up, for the reset to give back
  link->Release();
  MsgInteractor* msgLink = nullptr;
  try {
    CreateMsgInteractor(model, badMsg.pNode.get(), &msgLink);
    ADD_FAILURE() << "no throw";
  } catch (const CPlanError& e) {
    EXPECT_EQ(e.text, "Invalid Instruction object in MsgInteractor setup\n");
  }
  // The message pool keeps the same order, linking first and setting up afterwards, so its failed
  // interactor can be released too.
  ASSERT_NE(msgLink, nullptr);
  msgLink->Release();
}
