// Tests of the plan primitives' tables: the one slot numbering and its dispatch, the argument readers
// and the hit animation lists.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanTables.h"
#include "ai/instance_support.h"
#include "platform/platform.h"
#include "world/AnimLibrary.h"

using namespace insttest;

namespace {

// What a recording primitive was called with; kind 'A', 'P' or 'D' and the slot it stands in.
struct PrimitiveCallRecord {
  char kind;
  int slot;
  const Interactor* context;
  const Instruction* instruction;
  // The pointers are kept only so that a test can compare addresses. A field that a primitive's
  // signature does not carry is stored as null or 0.
  const std::int16_t* choice;
  int value;
  const CModel* owner;
  const Behavior* behavior;
};
// One log shared by all the fakes, which have no object to write to. It is a static and outlives a
// test, so a test clears it before each call it wants to count.
std::vector<PrimitiveCallRecord>& Calls() {
  static std::vector<PrimitiveCallRecord> calls;
  return calls;
}

// The slot is a template argument because the call signature has no room for it. Each
// instantiation is a function of its own, so the record shows which table entry was really
// reached, not which one was asked for.
template <int Slot>
void FakeAction(Interactor* context, const Instruction* in, std::int16_t* choice, int value) {
  Calls().push_back({'A', Slot, context, in, choice, value, nullptr, nullptr});
}
// Parameter functions take the owner and the behaviour but neither a choice nor a value, so these
// two are recorded as null and 0.
template <int Slot>
void FakeParam(CModel* owner, const Instruction* in, Behavior* behavior, Interactor* context) {
  Calls().push_back({'P', Slot, context, in, nullptr, 0, owner, behavior});
}
// Deciders share the actions' signature, so a decider stored in the action table would still
// compile; the recorded 'D' is what tells them apart.
template <int Slot>
void FakeDecider(Interactor* context, const Instruction* in, std::int16_t* choice, int value) {
  Calls().push_back({'D', Slot, context, in, choice, value, nullptr, nullptr});
}

// The fold makes one assignment per index, since a loop variable could not serve as a template
// argument. An action's id is its slot, so no base is added here.
template <std::size_t... I>
void FillActions(std::index_sequence<I...>) {
  ((PlanActionTable[I] = FakeAction<static_cast<int>(I)>), ...);
}
// The two parameter functions follow the actions in the slot numbering: entry 0 stands in slot 140
// and entry 1 in slot 141.
template <std::size_t... I>
void FillParams(std::index_sequence<I...>) {
  ((PlanParamTable[I] = FakeParam<kParamSlotBase + static_cast<int>(I)>), ...);
}
// Deciders start at slot 144, so entry 5 records slot 149 and the last entry, 138, records slot
// 282.
template <std::size_t... I>
void FillDeciders(std::index_sequence<I...>) {
  ((PlanDeciderTable[I] = FakeDecider<kDeciderSlotBase + static_cast<int>(I)>), ...);
}
// Every entry a recording fake, the empty action ids included: the dispatch must refuse those itself.
void FillAll() {
  // This overwrites the real primitives. A test that needs them after this call has to run
  // InitPlanPrimitives again.
  FillActions(std::make_index_sequence<kPlanActions>{});
  FillParams(std::make_index_sequence<kPlanParams>{});
  FillDeciders(std::make_index_sequence<kPlanDeciders>{});
}

// Builds an action instruction whose arguments are plain words. A test that needs another kind
// changes the opcode and appends arguments afterwards.
std::unique_ptr<Instruction> Literal(std::initializer_list<std::uint32_t> words) {
  auto in = std::make_unique<Instruction>();
  in->nOpcode = kOpDoAction;
  for (std::uint32_t w : words) {
    PlanArg arg;
    arg.nWord = w;
    // An argument can own a child instruction through a unique_ptr, so it can only be moved into
    // the list.
    in->aArgs.push_back(std::move(arg));
  }
  // The count is a field of its own beside the vector. Whoever appends to aArgs later must set it
  // again, as the WITH test does.
  in->nArgCount = static_cast<std::int16_t>(in->aArgs.size());
  return in;
}

// Copying the bytes is the defined way to read a real's bits; a pointer cast would break the
// aliasing rules. For example, 1.5 gives 0x3FC00000, which is 1069547520.
std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

class ai_PlanPrimitives : public PlanRig {
 protected:
  // The log's records point at locals and models of the test that has just ended, so they are
  // dropped before the base class clears up.
  void TearDown() override {
    Calls().clear();
    PlanRig::TearDown();
  }
  // Room for the real value resolvers while a test puts its own into the global table. The test
  // that swaps them copies them in and back itself.
  ValueResolver savedResolvers_[kValueResolverCount] = {};
};

// The slots the dispatch has to turn down. 2, 14, 15, 44 and 121 are the action ids without an
// action, 142 and 143 lie between the last parameter function and the first decider, and 283 is
// one past the last decider (144 + 138 = 282).
bool Refused(std::uint32_t slot) {
  return slot == 2 || slot == 14 || slot == 15 || slot == 44 || slot == 121 || slot == 142 || slot == 143 ||
         slot >= 283;
}

}  // namespace

TEST_F(ai_PlanPrimitives, EverySlotReachesItsOwnEntryWithTheCallersArguments) {
  FillAll();
  // The fakes never read the instruction, so its content does not matter; only its address is
  // compared.
  auto in = Literal({0});
  Interactor context;
  AnimModel* owner = NewModel(10);
  // Taken from the pool of kind 0 and given back at the end of the test, since the pool and not
  // the test owns it.
  Behavior* behavior = BehaviorPoolTable[0]->Acquire();
  std::int16_t choice = 0;
  PrimitiveCall call;
  call.context = &context;
  call.instruction = in.get();
  call.choice = &choice;
  call.value = 77;
  call.owner = owner;
  call.behavior = behavior;
  // Runs past 282, the last decider, so that both sides of each boundary between the tables and
  // the upper end are tried.
  for (std::uint32_t slot = 0; slot < 290; ++slot) {
    SCOPED_TRACE(slot);
    Calls().clear();
    const bool called = CallPrimitive(slot, call);
    if (Refused(slot)) {
      EXPECT_FALSE(called);
      EXPECT_TRUE(Calls().empty());
      continue;
    }
    EXPECT_TRUE(called);
    ASSERT_EQ(Calls().size(), 1u);
    const PrimitiveCallRecord& c = Calls()[0];
    EXPECT_EQ(c.slot, static_cast<int>(slot));
    // Slots 142 and 143 cannot get this far, as the refusal branch has already skipped them; so
    // everything from 142 up is a decider here.
    EXPECT_EQ(c.kind, slot < 140 ? 'A' : slot < 142 ? 'P' : 'D');
    EXPECT_EQ(c.instruction, in.get());
    EXPECT_EQ(c.context, &context);
    // Each kind is checked only for the arguments its signature carries; the others were recorded
    // as null or 0.
    if (c.kind == 'P') {
      EXPECT_EQ(c.owner, owner);
      EXPECT_EQ(c.behavior, behavior);
    } else {
      EXPECT_EQ(c.choice, &choice);
      EXPECT_EQ(c.value, 77);
    }
  }
  // Far-off numbers catch a dispatch that narrows or signs the slot: 0x10000 cut to 16 bits would
  // be action 0, and 0xFFFFFFFF taken as signed would be -1 and slip under an upper limit.
  for (std::uint32_t slot : {1000u, 0xFFFFu, 0x10000u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(CallPrimitive(slot, call)) << slot;
  }
  // The loop's last pass, slot 289, left the log empty, so this check covers the four calls above.
  EXPECT_TRUE(Calls().empty());
  BehaviorPoolTable[0]->Release(behavior);
}

// Each table's own id has to be checked before its base is added. Otherwise parameter 4 would
// become slot 144, the first decider, and action 140 would call the first parameter function. The
// wrapping numbers work the same way in 32 bits: 0xFFFFFF74 + 140 is 0 and 0xFFFFFF74 + 144 is 4,
// both of them valid action slots.
TEST_F(ai_PlanPrimitives, EachTablesNumberStaysWithinItsOwnTable) {
  FillAll();
  auto in = Literal({0});
  struct Case {
    const char* table;
    std::uint32_t id;
    int slot;  // -1: refused
  } cases[] = {
      {"action", 0, 0},       {"action", 2, -1},      {"action", 121, -1},    {"action", 139, 139},
      {"action", 140, -1},    {"action", 144, -1},    {"param", 0, 140},      {"param", 1, 141},
      {"param", 2, -1},       {"param", 4, -1},       {"decider", 0, 144},    {"decider", 5, 149},
      {"decider", 138, 282},  {"decider", 139, -1},   {"decider", 0xFFFFFFFFu, -1},
      // Numbers that would wrap round to another table's slot.
      {"param", 0xFFFFFF74u, -1}, {"decider", 0xFFFFFF70u, -1}, {"decider", 0xFFFFFF74u, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.id));
    Calls().clear();
    std::int16_t choice = 0;
    bool called;
    // Null contexts, owners and behaviours will do here, because the fakes record them without
    // following them.
    if (std::string(c.table) == "action")
      called = CallPlanAction(c.id, nullptr, in.get(), &choice, 3);
    else if (std::string(c.table) == "param")
      called = CallPlanParam(c.id, nullptr, in.get(), nullptr, nullptr);
    else
      called = CallPlanDecider(c.id, nullptr, in.get(), &choice, 3);
    // A slot of -1 in the table stands for a refusal, so the return value has to match its sign.
    EXPECT_EQ(called, c.slot >= 0);
    if (c.slot < 0) {
      EXPECT_TRUE(Calls().empty());
    } else {
      ASSERT_EQ(Calls().size(), 1u);
      EXPECT_EQ(Calls()[0].slot, c.slot);
    }
  }
}

TEST_F(ai_PlanPrimitives, UnfilledEntriesAreRefusedAndSetUpLeavesTheEmptyActionIdsEmpty) {
  FillAll();
  // One hole in each table: slot 7 is an action, 141 the second parameter function and 144 the
  // first decider.
  PlanActionTable[7] = nullptr;
  PlanParamTable[1] = nullptr;
  PlanDeciderTable[0] = nullptr;
  // Left at its defaults, as no primitive may be reached with it.
  PrimitiveCall call;
  for (std::uint32_t slot : {7u, 141u, 144u}) {
    EXPECT_FALSE(CallPrimitive(slot, call)) << slot;
  }
  EXPECT_TRUE(Calls().empty());
  // Set-up stores the primitives again; the five ids without an action stay without one.
  DestroyInteractorPools();
  // Runs while the interactor pools are down; they are filled again straight after it. The other
  // set-up test keeps the same order.
  InitPlanPrimitives();
  PrefillInteractorPools();
  // FillAll had put fakes into these five entries, so finding null shows that set-up clears them
  // and does not merely pass over them.
  for (int id : {2, 14, 15, 44, 121}) EXPECT_EQ(PlanActionTable[id], nullptr) << id;
}

// A word whose upper half is 0xEDCB names a local real of the current plan, with its index in the
// lower half. Any other word is read as a signed integer and converted, so 7 gives 7.0. An index
// past the plan's reals gives 666.666015625 and one message.
TEST_F(ai_PlanPrimitives, RealArgumentsAreLocalRealsOrIntegers) {
  AnimModel* owner = NewModel(10);
  CPlanInstance plan;
  plan.pOwner = owner;
  plan.pName = "reals";
  // Three reals, so indices 0 to 2 are valid and 0xEDCB0003 is the first that is not.
  plan.afLocalReals = {1.5f, -2.25f, 40.0f};
  owner->pCurrentPlan = &plan;
  Interactor context;
  context.pOwner = owner;
  struct Case {
    std::uint32_t word;
    float expected;
    bool reported;
  } cases[] = {
      {0xEDCB0000u, 1.5f, false},
      {0xEDCB0002u, 40.0f, false},
      {0xEDCB0003u, 666.666015625f, true},  // one past the plan's reals
      {0xEDCBFFFFu, 666.666015625f, true},
      {7u, 7.0f, false},
      {static_cast<std::uint32_t>(-12), -12.0f, false},
      {Bits(1.5f), 1069547520.0f, false},  // a real's bits read as an integer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    platform::ClearMessageBoxes();
    // Argument 0 only fills its place; the word under test is argument 1, the index passed to the
    // reader.
    auto in = Literal({16, c.word});
    EXPECT_EQ(GetRealArg(&context, in.get(), 1), c.expected);
    EXPECT_EQ(Boxes().size(), c.reported ? 1u : 0u);
    if (c.reported) {
      // The message names the plan and gives the whole word in decimal, not the index: 0xEDCB0003
      // appears as 3989504003.
      EXPECT_EQ(Boxes()[0], "Plan reals: local real " + std::to_string(c.word));
    }
    // The boxes are not cleared between the two reads, so a second report of the same word would
    // make the count 2.
    EXPECT_EQ(GetRealArg(&context, in.get(), 1), c.expected);
    EXPECT_EQ(Boxes().size(), c.reported ? 1u : 0u) << "reported once";
  }
  // Without an interactor there is no plan and so no local real.
  auto in = Literal({16, 0xEDCB0000u});
  EXPECT_EQ(GetRealArg(nullptr, in.get(), 1), 666.666015625f);
  // The plan is a local of this test, while the model outlives it until the fixture clears up, so
  // the model must not keep the pointer.
  owner->pCurrentPlan = nullptr;
  platform::ClearMessageBoxes();
}

// Set-up fills every slot of the three tables but the five empty actions: 276 primitives.
TEST_F(ai_PlanPrimitives, SetUpFillsEverySlotButTheFiveEmptyActions) {
  DestroyInteractorPools();
  InitPlanPrimitives();
  PrefillInteractorPools();
  // The total is 135 actions (140 less the five empty ids), 2 parameter functions and 139
  // deciders, which makes 276.
  int filled = 0;
  for (int id = 0; id < kPlanActions; ++id) {
    // Comparing the two truth values checks both directions: no action is missing, and none stands
    // under an empty id.
    EXPECT_EQ(PlanActionTable[id] != nullptr, !IsEmptyActionId(id)) << "action " << id;
    filled += PlanActionTable[id] != nullptr;
  }
  for (int id = 0; id < kPlanParams; ++id) {
    EXPECT_NE(PlanParamTable[id], nullptr) << "parameter function " << id;
    filled += PlanParamTable[id] != nullptr;
  }
  for (int id = 0; id < kPlanDeciders; ++id) {
    EXPECT_NE(PlanDeciderTable[id], nullptr) << "decider " << id << " (slot " << id + kDeciderSlotBase << ")";
    filled += PlanDeciderTable[id] != nullptr;
  }
  EXPECT_EQ(filled, 276);
}

// A WITH decider takes its parameter from the WITH instruction and counts the alternatives after it.
TEST_F(ai_PlanPrimitives, WithDecidersReadTheirParameterAndAlternatives) {
  // Without WITH, everything after argument 0 is an alternative: four arguments leave three.
  auto plain = Literal({232, 1, 2, 3});
  plain->nOpcode = kOpDecideByAmong;
  EXPECT_EQ(AlternativeCount(plain.get()), 3);
  EXPECT_EQ(GetWithParam(plain.get()), 0xFFFFFFFFu) << "argument 1 is no instruction";

  auto with = Literal({232});
  with->nOpcode = kOpDecideByWithAmong;
  // The instruction in argument 1 carries the parameter as its own argument 0, here 15, which is
  // what GetWithParam returns.
  PlanArg node;
  node.kind = PlanArg::Kind::Node;
  node.pNode = Literal({15});
  with->aArgs.push_back(std::move(node));
  for (int i = 0; i < 2; ++i) {
    PlanArg alternative;
    alternative.kind = PlanArg::Kind::Node;
    alternative.pNode = Literal({1});
    with->aArgs.push_back(std::move(alternative));
  }
  // Literal counted one argument; with the parameter node and the two alternatives there are four.
  // A WITH decider leaves the first two out, so two alternatives remain.
  with->nArgCount = static_cast<std::int16_t>(with->aArgs.size());
  EXPECT_EQ(GetWithParam(with.get()), 15u);
  EXPECT_EQ(AlternativeCount(with.get()), 2);
  EXPECT_EQ(AlternativeCount(nullptr), 0);
}

// An object argument is a number from 0 to 101, with 102 for none. 0xABCDABCE stands for the
// event's value, and an upper half of 0xFEDC sends the lower half to ValueResolverTable, so
// 0xFEDC0010 calls entry 16. A plain number past 102 is reported and read as none, while the
// integer reader returns it unchanged.
TEST_F(ai_PlanPrimitives, ObjectAndIntegerArgumentsTakeTheEventValueAndLateBoundWords) {
  std::copy(std::begin(ValueResolverTable), std::end(ValueResolverTable), savedResolvers_);
  // With the table emptied, 16 and 17 are the only entries, so that 0xFEDC0012, which is entry 18,
  // is sure to find nothing.
  for (auto& e : ValueResolverTable) e = nullptr;
  // Derives its answer from the owner, so the expected 11 for model 10 also shows that the right
  // model was handed on.
  ValueResolverTable[16] = [](CModel* owner, const Instruction*) -> std::int16_t {
    return static_cast<std::int16_t>(owner ? owner->GetID() + 1 : 0);
  };
  ValueResolverTable[17] = [](CModel*, const Instruction*) -> std::int16_t { return -1; };  // nobody
  AnimModel* owner = NewModel(10);
  CPlanInstance plan;
  plan.pName = "objects";
  owner->pCurrentPlan = &plan;
  Interactor context;
  context.pOwner = owner;
  struct Case {
    std::uint32_t word;
    int value;
    int object;
    int integer;
    bool reported;
  } cases[] = {
      {0xABCDABCEu, 5, 5, 5, false},       // the event value
      {0xABCDABCEu, 400, 102, 400, false},  // a value that is no object
      {0xFEDC0010u, 0, 11, 11, false},      // late-bound through its value entry
      {0xFEDC0011u, 0, 102, -1, false},     // the resolver's nobody
      {0xFEDC0012u, 0, 102, -1, true},      // a number without a value entry
      {3u, 0, 3, 3, false},
      {101u, 0, 101, 101, false},
      {102u, 0, 102, 102, false},  // none, as plans write it
      {150u, 0, 102, 150, true},
      {0xFFFFu, 0, 102, 0xFFFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    platform::ClearMessageBoxes();
    // A bad word is reported once and then remembered. Forgetting it lets each case start afresh,
    // whatever words came before.
    ForgetBadPlanWords();
    auto in = Literal({16, c.word});
    EXPECT_EQ(GetObjectArg(&context, in.get(), 1, c.value), c.object);
    EXPECT_EQ(GetObjectArg(&context, in.get(), 1, c.value), c.object);
    // Counted after two object reads and before the integer read, so it covers GetObjectArg alone:
    // one message at most for the pair.
    EXPECT_EQ(Boxes().size(), c.reported ? 1u : 0u);
    ForgetBadPlanWords();
    EXPECT_EQ(GetIntArg(&context, in.get(), 1, c.value), c.integer);
  }
  // The table is global, so the real resolvers go back before another test can use them.
  std::copy(std::begin(savedResolvers_), std::end(savedResolvers_), ValueResolverTable);
  owner->pCurrentPlan = nullptr;
  platform::ClearMessageBoxes();
}

TEST_F(ai_PlanPrimitives, IndicesAndLocalInteractorsAreCheckedWhereTheyAreUsed) {
  AnimModel* owner = NewModel(10);
  CPlanInstance plan;
  plan.pName = "locals";
  Interactor registered;
  // Index 0 holds an interactor, index 1 exists but is still empty, and index 2 is past the end:
  // the three cases tried below.
  plan.apLocalInteractors = {&registered, nullptr};
  owner->pCurrentPlan = &plan;
  Interactor context;
  context.pOwner = owner;
  platform::ClearMessageBoxes();
  // The limit itself is out of range: with 10 entries, 9 passes and 10 fails. The repeated call
  // shows that the same index is reported once.
  EXPECT_TRUE(CheckPlanIndex(&context, 9, 10, "trigger"));
  EXPECT_FALSE(CheckPlanIndex(&context, 10, 10, "trigger"));
  EXPECT_FALSE(CheckPlanIndex(&context, 10, 10, "trigger"));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Plan locals: trigger 10"}));
  EXPECT_EQ(GetLocalInteractorArg(&context, 0xDCBA0000u), &registered);
  EXPECT_EQ(GetLocalInteractorArg(&context, 0xDCBA0001u), nullptr);  // registered under no interactor yet
  EXPECT_EQ(GetLocalInteractorArg(&context, 0xDCBA0002u), nullptr);
  EXPECT_EQ(GetLocalInteractorArg(&context, 0xEDCB0000u), nullptr);  // no local interactor word
  // One box is the trigger's from above and the other is for 0xDCBA0002. The empty entry and the
  // word of another kind give null silently.
  EXPECT_EQ(Boxes().size(), 2u) << "only the index past the plan's interactors is reported";
  owner->pCurrentPlan = nullptr;
  platform::ClearMessageBoxes();
}

namespace {

// The order is shared with WriteLists and with the file numbers in the table of faulty lists, so
// it must change in all of them together.
const char* const kLists[] = {"HitAnims.lst", "ChkAnims.lst", "JmpAnims.lst", "ThrAnims.lst"};

// A file that cannot be opened gives an empty text, which the caller's check for five rows then
// catches.
std::string ShippedList(const char* name) {
  std::ifstream in(std::string(ZENTRIK_DATA_DIR "/") + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Five lines of seven names, "<tag>r<row>c<column>".
std::string Grid(const std::string& tag) {
  // Rows and columns count from 0, so "hr2c3" is the fourth name on the third line.
  std::string text;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 7; ++c) text += (c ? "\t" : "") + tag + "r" + std::to_string(r) + "c" + std::to_string(c);
    text += "\n";
  }
  return text;
}

// The names of the first five lines as a reader of white-space separated words sees them.
std::vector<std::vector<std::string>> NamesOf(const std::string& text) {
  // A second, simpler reader to check the real one against. Blank lines are passed over without
  // counting as rows, and splitting on white space also removes a carriage return at the line's
  // end.
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (rows.size() < 5 && std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> row;
    // The size is tested before the read, so an eighth word is never taken.
    for (std::string w; row.size() < 7 && words >> w;) row.push_back(w);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

class ai_AnimLists : public ai_PlanPrimitives {
 protected:
  void WriteLists(const std::string& hit, const std::string& chk, const std::string& jmp, const std::string& thr) {
    const std::string* texts[] = {&hit, &chk, &jmp, &thr};
    for (int i = 0; i < 4; ++i) folder.Write(kLists[i], *texts[i]);
  }
};

}  // namespace

TEST_F(ai_AnimLists, BadListsAreFatalWhicheverFileHoldsTheFault) {
  const std::string good = Grid("n");
  // Five full lines follow the short one, so the file has names enough in total; only a check made
  // line by line can find the fault.
  const std::string sixNames = "a b c d e f\n" + Grid("x");  // the first line one name short
  const std::string fourLines = "a b c d e f g\na b c d e f g\na b c d e f g\na b c d e f g\n";
  // The name is one character over the longest allowed, which is 31.
  const std::string longName = "a b c " + std::string(32, 'q') + " e f g\n" + Grid("x");
  struct Case {
    const char* what;
    int file;  // the list that holds the fault; -1: one is missing
    std::string text;
    const char* message;
  } cases[] = {
      {"a line of six names in a list never used", 1, sixNames, "Error reading Animation List file.\n"},
      {"a line of six names in the hit list", 0, sixNames, "Error reading Animation List file.\n"},
      {"four lines", 3, fourLines, "Error reading Animation List file.\n"},
      {"an empty file", 2, "", "Error reading Animation List file.\n"},
      {"a name of 32 characters", 2, longName, "Error reading Animation List file.\n"},
      {"a missing list", -1, "", "Error opening Animation List files.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All four lists are made good again first, so each case has exactly one fault and the file
    // removed by the last case cannot affect another.
    WriteLists(good, good, good, good);
    if (c.file >= 0)
      folder.Write(kLists[c.file], c.text);
    else
      std::filesystem::remove(folder.Root() / "JmpAnims.lst");
    platform::ClearMessageBoxes();
    EXPECT_THROW(ReadAnimationLists(), FatalReport);
    // Exactly one message, naming the fault but not the file.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{c.message}));
  }
  platform::ClearMessageBoxes();
}

TEST_F(ai_AnimLists, OnlyTheFirstFiveLinesAndSevenNamesCountAndAnUnknownNameIsNone) {
  CAnimLibrary library;  // no assemblies: every name is unknown to it
  // The global pointer is about to refer to a local library, so the old one is kept and put back
  // at the end.
  CAnimLibrary* saved = pAnimLibrary;
  pAnimLibrary = &library;
  const std::string name31(31, 'w');
  std::string hit = Grid("h");
  // Replaces the name in row 2, column 3; the comparison loop below makes the same exception for
  // that place.
  hit.replace(hit.find("hr2c3"), 5, name31);          // the longest name a list may hold
  // The first line end closes row 0, which now has nine names. Were the extra two read on into the
  // next row, every later name would be shifted.
  hit.replace(hit.find("\n"), 1, "\textra more\n");   // names past the seventh are not read
  hit += "only three names\n";                        // a sixth line is not read
  const std::string other = Grid("o") + "x\n";
  WriteLists(hit, other, other, other);
  platform::ClearMessageBoxes();
  ReadAnimationLists();
  EXPECT_TRUE(Boxes().empty());
  for (int r = 0; r < kHitAnimRows; ++r)
    for (int c = 0; c < kHitAnimColumns; ++c) {
      const std::string expected = r == 2 && c == 3 ? name31 : "hr" + std::to_string(r) + "c" + std::to_string(c);
      EXPECT_EQ(HitAnimNames[r][c], expected);
      EXPECT_EQ(HitAnimIds[r][c], -1) << expected;
    }
  // No library at all: the names are read, the numbers are none.
  pAnimLibrary = nullptr;
  // Reading again with no library must neither fail nor report anything; -1 marks a name without a
  // number.
  ReadAnimationLists();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(std::string(HitAnimNames[4][6]), "hr4c6");
  EXPECT_EQ(HitAnimIds[4][6], -1);
  pAnimLibrary = saved;
}

TEST_F(ai_AnimLists, TheShippedListsNameTheLibrarysAssemblies) {
  CAnimLibrary* saved = pAnimLibrary;
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
  const CRefString savedAnims = GameApp.AnimFolder;
  GameApp.AnimFolder.Format("%sAnimData", static_cast<const char*>(GameApp.DataRoot));
  auto* library = new CAnimLibrary;
  pAnimLibrary = library;
  library->LoadAssemblies("animdata\\AnimAssm.txt");
  // Stops here if the library did not load, since otherwise each name below would fail for the
  // same reason.
  ASSERT_GT(library->FindAssemblyIndex("AA_HitFlinchF"), -1) << "the shipped library loads";
  platform::ClearMessageBoxes();
  ReadAnimationLists();
  EXPECT_TRUE(Boxes().empty());
  const std::vector<std::vector<std::string>> names = NamesOf(ShippedList("HitAnims.lst"));
  ASSERT_EQ(names.size(), 5u);
  for (int r = 0; r < kHitAnimRows; ++r)
    for (int c = 0; c < kHitAnimColumns; ++c) {
      SCOPED_TRACE(names[r][c]);
      EXPECT_EQ(HitAnimNames[r][c], names[r][c]);
      EXPECT_EQ(HitAnimIds[r][c], library->FindAssemblyIndex(names[r][c].c_str()));
      // Needed beside the comparison above: a name unknown to the library gives -1 on both sides
      // and would pass it.
      EXPECT_GE(HitAnimIds[r][c], 0);
    }
  // The global pointer leaves the library before it is released and deleted, so it never refers to
  // a dead object.
  pAnimLibrary = saved;
  library->Release();
  delete library;
  GameApp.AnimFolder = savedAnims;
}
