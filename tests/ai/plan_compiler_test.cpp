// plan_compiler_test.cpp: the plan compiler's words for each form of the language, its errors, its
// limits, and the plan files it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "ai/PlanCompiler.h"
#include "ai/PlanFile.h"
#include "ai/PlanWords.h"
#include "core/GameApp.h"
#include "plan_support.h"
#include "platform/platform.h"

namespace {

using plantest::Join;
using plantest::kEnd;
using plantest::TextWords;
using Words = std::vector<std::uint32_t>;

// The word that opens an instruction; the keyword's number and the argument count follow it.
constexpr std::uint32_t N = planword::kNode;

// Compiles a source held in memory with the fixture symbols; the words, or the thrown text.
struct Result {
  bool ok;
  Words words;
  std::string error;
};
// A caller who needs folders or other symbols passes a compiler of his own, which is used as it
// stands. Without one, a new compiler with the fixture symbols is made for this call, so nothing
// carries over between sources.
Result Compile(const std::string& source, CPlanCompiler* with = nullptr) {
  CPlanCompiler own;
  CPlanCompiler& compiler = with ? *with : own;
  if (!with) plantest::LoadFixtureSymbols(compiler);
  try {
    // The compiler gets a pointer and a length, and the caller's string stays alive until Parse is
    // done.
    compiler.SetSource(source.data(), source.size());
    compiler.Parse();
    return {true, compiler.GetWords(), ""};
  } catch (const CPlanError& e) {
    // On failure the words are empty, so a test cannot take half a plan for a result.
    return {false, {}, e.text};
  }
}

// A one-behaviour plan around some set-up instructions: DECLARE_BEHAVIOR count id_BEH_Glide "B" ...
std::string InBehavior(int count, const std::string& body) {
  // The count covers the type, the name and the instructions of the body. One instruction makes 3;
  // the braces are for the reader and do not count.
  return "DECLARE_BEHAVIOR _" + std::to_string(count) + "_ id_BEH_Glide \"B\" {\n" + body + "\n}\nEND_PLAN\n";
}
// The counterpart of InBehavior: give both the same count, and the body's words stand between the
// name and the end of the plan. The type word is 0 for id_BEH_Glide.
Words BehaviorWords(std::uint32_t count, const Words& body) {
  return Join(Words{N, kOpDeclareBehavior, count, 0}, TextWords("B"), body, kEnd);
}

TEST(PlanCompiler, TheSkateHomeDeclaration) {
  const Result r = Compile("DECLARE_BEHAVIOR _2_ _1_ \"Skate_Home\"\nEND_PLAN\n");
  ASSERT_TRUE(r.ok) << r.error;
  // The underscore in a quoted name becomes a space, and _1_ is the plain number 1, so a type may
  // be written without its symbol.
  EXPECT_EQ(r.words, Join(Words{N, kOpDeclareBehavior, 2, 1}, TextWords("Skate Home"), kEnd));
}

TEST(PlanCompiler, TheDefaultPlanSourceGivesTheNineDefaultWords) {
  const Result r = Compile("DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"x\" END_PLAN");
  ASSERT_TRUE(r.ok) << r.error;
  // id_BEH_SetInPlace is 1 in the fixture; the default plan has kind 6.
  Words expected(DefaultPlanWords, DefaultPlanWords + kDefaultPlanWordCount);
  // Word 3 is the type, after the node mark, the keyword and the count. It is the one word in
  // which this source and the built-in plan differ.
  expected[3] = 1;
  EXPECT_EQ(r.words, expected);
}

// Each keyword in the shape the run time reads it, inside a behaviour.
TEST(PlanCompiler, EachKeywordsForm) {
  // Each body is a single instruction, so it can be wrapped with the same count of 3 and compared
  // word for word.
  struct Case {
    const char* name;
    std::string body;
    Words words;
  };
  // The tail shared by the interactor cases: an Enable with one argument, which is an action with
  // one argument, number 1.
  const Words enableSpin{N, kOpEnable, 1, N, kOpDoAction, 1, 1};
  // All arguments end up as 32-bit words: 1.5 as its float bits 0x3FC00000, -1 as 0xFFFFFFFF and
  // 0x1F as 31. Names with a meaning of their own, such as _PREVIOUS_BEH_ and _MESSAGE_DATA_,
  // become fixed words that a literal may not use.
  const Case cases[] = {
      {"collision", "SET_COLLISION_INTERACTOR _3_ _10_ id_PRN_Partner Enable _1_ DO_ACTION _1_ id_ACT_Spin",
       Join(Words{N, kOpSetCollisionInteractor, 3, 10, 0xFEDC0001u}, enableSpin)},
      {"loc collision", "SET_LOC_COLLISION_INTERACTOR _3_ _1_ _2_ Enable _1_ DO_ACTION _1_ id_ACT_Spin",
       Join(Words{N, kOpSetLocCollisionInteractor, 3, 1, 2}, enableSpin)},
      {"net collision", "SET_NET_COLLISION_INTERACTOR _3_ _1_ _2_ Enable _1_ DO_ACTION _1_ id_ACT_Spin",
       Join(Words{N, kOpSetNetCollisionInteractor, 3, 1, 2}, enableSpin)},
      {"message", "SET_MESSAGE_INTERACTOR _2_ id_MSG_Bye Enable _1_ DO_ACTION _1_ id_ACT_Spin",
       Join(Words{N, kOpSetMessageInteractor, 2, 1}, enableSpin)},
      {"loc message", "SET_LOC_MESSAGE_INTERACTOR _2_ id_MSG_Bye Enable _1_ DO_ACTION _1_ id_ACT_Spin",
       Join(Words{N, kOpSetLocMessageInteractor, 2, 1}, enableSpin)},
      {"net message", "SET_NET_MESSAGE_INTERACTOR _2_ id_MSG_Bye Enable _1_ DO_ACTION _1_ id_ACT_Spin",
       Join(Words{N, kOpSetNetMessageInteractor, 2, 1}, enableSpin)},
      {"debug", "SET_DEBUG _1_ _1_", {N, kOpSetDebug, 1, 1}},
      {"trace", "SET_TRACE _1_ \"here\"", Join(Words{N, kOpSetTrace, 1}, TextWords("here"))},
      {"change to", "CHANGE_TO_BEHAVIOR _1_ \"B\"", {N, kOpChangeToBehavior, 1, 0}},
      {"previous", "CHANGE_TO_BEHAVIOR _1_ _PREVIOUS_BEH_", {N, kOpChangeToBehavior, 1, 0xABCDABCAu}},
      {"behavior param", "SET_BEHAVIOR_PARAM _2_ _2_ 150", {N, kOpSetBehaviorParam, 2, 2, 150}},
      {"decide", "DECIDE_BY_AMONG _3_ id_DEC_Coin DO_ACTION _1_ id_ACT_Jump Block _0_",
       {N, kOpDecideByAmong, 3, 0, N, kOpDoAction, 1, 0, N, kOpBlock, 0}},
      {"decide with", "DECIDE_BY_WITH_AMONG _2_ id_DEC_Coin DO_ACTION _1_ id_ACT_Kick",
       {N, kOpDecideByWithAmong, 2, 0, N, kOpDoAction, 1, 2}},
      {"action", "DO_ACTION _3_ id_ACT_Kick _MESSAGE_DATA_ 1.5",
       {N, kOpDoAction, 3, 2, 0xABCDABCEu, 0x3FC00000u}},
      {"interactor param", "SET_INTERACTOR_PARAM _3_ id_SET_InteractorArmed _1_ -1",
       {N, kOpSetInteractorParam, 3, 1, 1, 0xFFFFFFFFu}},
      {"local action", "DO_LOCAL_ACTION _2_ id_ACT_Jump 0x1F", {N, kOpDoLocalAction, 2, 0, 31}},
      {"net action", "DO_NET_ACTION _2_ id_ACT_Jump _BROADCAST_", {N, kOpDoNetAction, 2, 0, 0xFFFF}},
      {"add agenda", "ADD_AGENDA_ITEM _2_ _18_ -3", {N, kOpAddAgendaItem, 2, 18, 0xFFFFFFFDu}},
      {"timeout", "SET_TIMEOUTMSG _2_ 500 id_MSG_Hello", {N, kOpSetTimeoutMsg, 2, 500, 0}},
      {"remove agenda", "REMOVE_AGENDA_ITEM _1_ _7_", {N, kOpRemoveAgendaItem, 1, 7}},
      {"data block", "DataBlock _2_ _1_ _2_", {N, kOpDataBlock, 2, 1, 2}},
      {"block", "Block _1_ SET_DEBUG _0_", {N, kOpBlock, 1, N, kOpSetDebug, 0}},
  };
  for (const Case& c : cases) {
    const Result r = Compile(InBehavior(3, c.body));
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
    // The whole plan is compared, so a keyword that made one word too many or too few would also
    // show in the words that follow it.
    EXPECT_EQ(r.words, BehaviorWords(3, c.words)) << c.name;
  }
}

TEST(PlanCompiler, TopLevelKeywordsAndNesting) {
  // "Second" is used before it is declared, which works because declarations are gathered in a
  // pass of their own before words are made. The change of plan names this plan itself, so its
  // file has to exist.
  const std::string source =
      "DECLARE_LOCAL_REALS _2_ \"Speed\" \"Range\"\n"
      "GLOBAL_INTERACTORS _1_ {\n"
      "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Hello {\n"
      "    Enable _2_ {\n"
      "      DECIDE_BY_AMONG _3_ id_DEC_Coin {\n"
      "        Block _2_ { DO_ACTION _2_ id_ACT_Jump \"Range\"  CHANGE_TO_BEHAVIOR _1_ \"Second\" }\n"
      "        CHANGE_OF_PLAN _2_ \"Self\" \"First\"\n"
      "      }\n"
      "      SET_TRACE _1_ \"deep_down\"\n"
      "    }\n"
      "  }\n"
      "}\n"
      "DECLARE_BEHAVIOR _2_ id_BEH_Glide \"First\"   // a forward change names this one\n"
      "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"Second\"\n"
      "END_PLAN\n";
  plantest::ScratchFolder plans;
  // A change of plan looks up the behaviour in the other plan's file, even when that is the plan
  // being compiled, so the same source is put on disk as well.
  plans.Write("Self.txt", source);
  CPlanCompiler compiler;
  plantest::LoadFixtureSymbols(compiler);
  compiler.SetFolders(nullptr, plans.Str().c_str(), plans.Str().c_str());
  const Result r = Compile(source, &compiler);
  ASSERT_TRUE(r.ok) << r.error;
  // Local reals become 0xEDCB0000 plus their number, and "Range" is the second, so 0xEDCB0001. The
  // change of plan keeps the other plan's name as text and turns the behaviour into its number
  // there. Braces and the comment leave no words.
  const Words expected = Join(
      Words{N, kOpDeclareLocalReals, 2, 0xEDCB0000u, 0xEDCB0001u},
      Words{N, kOpGlobalInteractors, 1, N, kOpSetMessageInteractor, 2, 0, N, kOpEnable, 2},
      Words{N, kOpDecideByAmong, 3, 0, N, kOpBlock, 2, N, kOpDoAction, 2, 0, 0xEDCB0001u, N, kOpChangeToBehavior, 1, 1},
      Words{N, kOpChangeOfPlan, 2}, TextWords("Self"), Words{0},
      Words{N, kOpSetTrace, 1}, TextWords("deep down"),
      Words{N, kOpDeclareBehavior, 2, 0}, TextWords("First"),
      Words{N, kOpDeclareBehavior, 2, 1}, TextWords("Second"), kEnd);
  EXPECT_EQ(r.words, expected);
  // A name's place in this list is the number that replaced it in the words, so the order is part
  // of the result.
  EXPECT_EQ(compiler.GetBehaviorNames(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(compiler.GetLocalRealNames(), (std::vector<std::string>{"Speed", "Range"}));
  // One row, for the global interactors. The two behaviours have no message interactor and add
  // none.
  ASSERT_EQ(compiler.GetMessageIds().size(), 1u);
  EXPECT_EQ(compiler.GetMessageIds()[0], (std::vector<std::string>{"id_MSG_Hello"}));
}

TEST(PlanCompiler, NamesResolveToLocalWords) {
  struct Case {
    const char* name;
    std::string source;
    Words words;
  };
  // The high half of a word tells what it refers to and the low half is a number: 0xDCBA for an
  // interactor, 0xEDCB for a local real, 0xFEDC for a resolver. "Watcher" is named first and
  // becomes 0xDCBA0000, "Second" becomes 0xDCBA0001.
  const Case cases[] = {
      // An interactor named by parameter 0 is a local-interactor word wherever its name stands.
      {"interactor",
       "DECLARE_BEHAVIOR _4_ id_BEH_Glide \"B\"\n"
       " SET_INTERACTOR_PARAM _2_ id_SET_InteractorName \"Watcher\"\n"
       " SET_INTERACTOR_PARAM _3_ id_SET_InteractorArmed \"Watcher\" _0_\n"
       " SET_MESSAGE_INTERACTOR _2_ id_MSG_Bye SET_INTERACTOR_PARAM _2_ id_SET_InteractorName \"Second\"\n"
       "END_PLAN",
       Join(Words{N, kOpDeclareBehavior, 4, 0}, TextWords("B"),
            Words{N, kOpSetInteractorParam, 2, 0, 0xDCBA0000u, N, kOpSetInteractorParam, 3, 1, 0xDCBA0000u, 0},
            Words{N, kOpSetMessageInteractor, 2, 1, N, kOpSetInteractorParam, 2, 0, 0xDCBA0001u}, kEnd)},
      // A local real's name wins even as a behaviour's name.
      {"local real as a name",
       "DECLARE_LOCAL_REALS _1_ \"Speed\" DECLARE_BEHAVIOR _2_ id_BEH_Glide \"Speed\" END_PLAN",
       Join(Words{N, kOpDeclareLocalReals, 1, 0xEDCB0000u, N, kOpDeclareBehavior, 2, 0, 0xEDCB0000u}, kEnd)},
      // A second declaration of local reals names them from the first again: "C" takes the place
      // of "A", "B" keeps its number, and "A" is a plain text wherever it stands.
      {"local reals again",
       "DECLARE_LOCAL_REALS _2_ \"A\" \"B\" DECLARE_LOCAL_REALS _1_ \"C\"\n"
       "DECLARE_BEHAVIOR _3_ id_BEH_Glide \"X\" DO_ACTION _3_ id_ACT_Jump \"B\" \"A\" END_PLAN",
       Join(Words{N, kOpDeclareLocalReals, 2}, TextWords("A"),
            Words{0xEDCB0001u, N, kOpDeclareLocalReals, 1, 0xEDCB0000u, N, kOpDeclareBehavior, 3, 0}, TextWords("X"),
            Words{N, kOpDoAction, 3, 0, 0xEDCB0001u}, TextWords("A"), kEnd)},
      // Symbols of the other three files, and a resolver.
      {"symbol files",
       "DECLARE_BEHAVIOR _3_ id_BEH_Glide \"B\" DO_ACTION _5_ id_ACT_Jump AA_Jump id_snd_whistle id_TXT_Save "
       "id_PRN_Self END_PLAN",
       Join(Words{N, kOpDeclareBehavior, 3, 0}, TextWords("B"), Words{N, kOpDoAction, 5, 0, 1, 1, 1, 0xFEDC0000u},
            kEnd)},
      // Braces and stray words between a keyword and its arguments do not move the name's position.
      {"braces",
       "DECLARE_BEHAVIOR _3_ id_BEH_Glide \"B\" { CHANGE_TO_BEHAVIOR { _1_ stray \"B\" } } END_PLAN",
       Join(Words{N, kOpDeclareBehavior, 3, 0}, TextWords("B"), Words{N, kOpChangeToBehavior, 1, 0}, kEnd)},
      // A keyword in lower case is declared by the first pass but makes no words.
      {"lower case keyword",
       "DECLARE_BEHAVIOR _6_ id_BEH_Glide \"B\" declare_behavior _2_ id_BEH_Glide \"Low\" "
       "CHANGE_TO_BEHAVIOR _1_ \"Low\" END_PLAN",
       Join(Words{N, kOpDeclareBehavior, 6, 0}, TextWords("B"), Words{2, 0}, TextWords("Low"),
            Words{N, kOpChangeToBehavior, 1, 1}, kEnd)},
  };
  // Each source gets its own compiler, so numbers start from 0 and names from an earlier case are
  // unknown.
  for (const Case& c : cases) {
    const Result r = Compile(c.source);
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
    EXPECT_EQ(r.words, c.words) << c.name;
  }
}

TEST(PlanCompiler, EveryErrorText) {
  struct Case {
    std::string source;
    std::string error;
  };
  // Two limits on a text: with 40 letters it is still read as a string and refused for its length,
  // with 41 the closing quote is not found in time and reading fails. The report quotes the first
  // 20 characters, the opening quote among them.
  const std::string tooLong = "\"" + std::string(40, 'a') + "\"";
  const std::string unclosed = "\"" + std::string(41, 'a') + "\"";
  // The first rows have no END_PLAN and still report their declaration, so declarations are
  // checked before the plan's end. Texts are compared in full, line ends included, because they
  // are shown to the plan's writer as they stand. -65536 and 0xFFFF0000 are the same word, so both
  // spellings are refused. A name longer than 20 characters is cut in the report:
  // id_ACT_AVeryLongNameIndeed ends after "Name".
  const Case cases[] = {
      {"DECLARE_LOCAL_REALS \"x\"", "Expected an argument enumerator.  First two args are id and string name.\n"},
      {"DECLARE_LOCAL_REALS id_MSG_Hello", "Expected an argument enumerator.  First two args are id and string name.\n"},
      {"DECLARE_LOCAL_REALS _1_ _2_", "Expected a string name in LocalVar Declaration.\n"},
      {"DECLARE_LOCAL_REALS _1_", "Expected a string name in LocalVar Declaration.\n"},
      {"DECLARE_BEHAVIOR \"x\"", "Expected an argument enumerator.\n"},
      {"DECLARE_BEHAVIOR _2_ 6 \"x\"", "Expected an id_BEH_ type id.\n"},
      {"DECLARE_BEHAVIOR _2_ id_BEH_Glide x", "Expected a string name in Behavior Declaration.\n"},
      {"SET_MESSAGE_INTERACTOR \"a\"", "Expected an argument enumerator.\n"},
      {"SET_MESSAGE_INTERACTOR _1_ \"a\"", "Expected an id_MSG_ type id.\n"},
      {"SET_INTERACTOR_PARAM x", "Expected an argument enumerator.\n"},
      {"SET_INTERACTOR_PARAM _2_ id_set_interactorname _0_", "Expected a string name in Behavior Declaration.\n"},
      {"DO_ACTION _1_ id_ACT_Nope END_PLAN", "Bad plan id value: id_ACT_Nope"},
      {"DO_ACTION _1_ id_ACT_AVeryLongNameIndeed END_PLAN", "Bad plan id value: id_ACT_AVeryLongName"},
      {"DO_ACTION _1_ _51_ END_PLAN", "Bad plan id value: _51_"},
      {"SET_INTERACTOR_PARAM _2_ DECLARE_LOCAL_REALS id_MSG_Hello END_PLAN", "expected arg enumeration of localvars."},
      {"DO_ACTION _1_ 12g END_PLAN", "Bad number in plan: 12g"},
      {"DO_ACTION _1_ 99999999999 END_PLAN", "Bad number in plan: 99999999999"},
      {"DO_ACTION _1_ \"open END_PLAN", "Inability to read string: \"open"},
      {"DO_ACTION _1_ " + unclosed + " END_PLAN", "Inability to read string: " + unclosed.substr(0, 20)},
      {"DO_ACTION _1_ " + tooLong + " END_PLAN", "Text longer than 31 characters: " + tooLong.substr(0, 20)},
      {"DECLARE_BEHAVIOR _2_ id_BEH_Glide \"B\" CHANGE_TO_BEHAVIOR _1_ \"Nowhere\" END_PLAN",
       "Could not find behavior named: Nowhere"},
      {"SET_INTERACTOR_PARAM _3_ id_SET_InteractorArmed \"Ghost\" _0_ END_PLAN", "Could not find interactor named: Ghost"},
      {"DO_ACTION _1_ -65536 END_PLAN", "Reserved word as a literal in plan: -65536"},
      {"DO_ACTION _1_ 0xFFFF0000 END_PLAN", "Reserved word as a literal in plan: 0xFFFF0000"},
      {"DO_ACTION _1_ 0xABCDEFFE END_PLAN", "Reserved word as a literal in plan: 0xABCDEFFE"},
      {"DECLARE_BEHAVIOR _2_ id_BEH_Glide \"B\"", "This plan has no END_PLAN.\n"},
      {"DECLARE_BEHAVIOR _2_ id_BEH_Glide \"B\" END_PLAN _1_", "Plan words follow END_PLAN.\n"},
      {"CHANGE_OF_PLAN _2_ \"../up\" \"B\" END_PLAN", "Bad plan name: ../up"},
  };
  for (const Case& c : cases) {
    const Result r = Compile(c.source);
    EXPECT_FALSE(r.ok) << c.source;
    // The text is checked as well as the failure, since a source could be refused for a reason
    // other than the one its row is about.
    EXPECT_EQ(r.error, c.error) << c.source;
  }
}

// Each way the decoder refuses words, as a source that compiles to such words: the compiler refuses it
// with the decoder's text.
TEST(PlanCompiler, RefusesWhatTheGameWouldNotLoad) {
  // The declaration is level 1 and its name and type add none. The loop adds 62 Blocks, levels 2
  // to 63, and the SET_DEBUG that follows is level 64. One Block more puts it at 65.
  std::string deep = "DECLARE_BEHAVIOR _3_ id_BEH_Glide \"B\"";
  for (int i = 2; i < kMaxPlanDepth; ++i) deep += " Block _1_";
  const std::string deepest = deep + " SET_DEBUG _0_ END_PLAN";  // 64 levels
  deep += " Block _1_ SET_DEBUG _0_ END_PLAN";                   // 65
  struct Case {
    const char* name;
    std::string source;
    std::string error;
  };
  // These sources pass the compiler's own rules and fail when the finished words are decoded. A
  // count that is too low leaves a loose argument at the top level; one that is too high swallows
  // END_PLAN or runs out of words. Resolvers go up to 56, so 0xFEDC0039, number 57, is the first
  // bad one, and 142 is the first bad message.
  const Case cases[] = {
      {"a literal at the top", "_5_ DECLARE_BEHAVIOR _2_ id_BEH_Glide \"B\" END_PLAN",
       "ERROR: No Instruction returned from DecodeArg at Top Level\n"},
      {"a text at the top", "\"t\" DECLARE_BEHAVIOR _2_ id_BEH_Glide \"B\" END_PLAN",
       "ERROR: No Instruction returned from DecodeArg at Top Level\n"},
      {"a lower-case keyword", "declare_behavior _2_ id_BEH_Glide \"B\" END_PLAN",
       "ERROR: No Instruction returned from DecodeArg at Top Level\n"},
      {"a count below the arguments", "DECLARE_BEHAVIOR _1_ id_BEH_Glide \"B\" END_PLAN",
       "ERROR: No Instruction returned from DecodeArg at Top Level\n"},
      {"END_PLAN inside an instruction", "DECLARE_BEHAVIOR _3_ id_BEH_Glide \"B\" END_PLAN",
       "Plan words end before END_PLAN\n"},
      {"a count beyond the words", "DECLARE_BEHAVIOR _9_ id_BEH_Glide \"B\" END_PLAN",
       "Plan instruction has more arguments than words\n"},
      {"a count beyond the arguments", "DECLARE_BEHAVIOR _4_ id_BEH_Glide \"B\" SET_DEBUG _1_ END_PLAN",
       "Plan words end inside an instruction\n"},
      {"nesting deeper than 64", deep, "Plan instructions nested too deeply\n"},
      {"a resolver number of 57", "DO_ACTION _1_ 0xFEDC0039 END_PLAN", "Bad resolver number 57 in plan\n"},
      {"a resolver symbol past the table",
       "DO_ACTION _1_ id_PRN_Extra END_PLAN", "Bad resolver number 57 in plan\n"},
      {"message id 142", "DECLARE_BEHAVIOR _3_ id_BEH_Glide \"B\" SET_MESSAGE_INTERACTOR _1_ 142 END_PLAN",
       "Message id 142 outside 0-141 in plan\n"},
      {"a message symbol past the kinds",
       "GLOBAL_INTERACTORS _1_ SET_NET_MESSAGE_INTERACTOR _1_ id_MSG_Extra END_PLAN",
       "Message id 142 outside 0-141 in plan\n"},
      {"a negative message id", "SET_LOC_MESSAGE_INTERACTOR _1_ -1 END_PLAN", "Message id -1 outside 0-141 in plan\n"},
      {"a message id as text", "SET_LOC_MESSAGE_INTERACTOR _1_ \"m\" END_PLAN",
       "Message interactor without a message id in plan\n"},
  };
  // Symbol blocks one past the resolvers and the message kinds.
  std::string ids = "enum {";
  // A symbol's value is its place in the enum. After kArgResolvers names, numbered from 0,
  // id_PRN_Extra gets the first number past the table.
  for (int i = 0; i < planword::kArgResolvers; ++i) ids += " id_PRN_R" + std::to_string(i);
  ids += " id_PRN_Extra }\nenum {";
  // The same for messages: M0 to M141 are good, and id_MSG_Extra gets 142.
  for (int i = 0; i < planword::kMessageKinds; ++i) ids += " id_MSG_M" + std::to_string(i);
  ids += " id_MSG_Extra }\nenum { id_BEH_Glide }\nenum { id_ACT_Jump }\n";
  CPlanCompiler compiler;
  // Just the first of the four symbol texts is needed; the other three are left empty.
  compiler.GetSymbols().LoadFromTexts(ids, "", "", "");
  for (const Case& c : cases) {
    // One compiler serves all these sources, so a refused one must leave nothing behind that would
    // change the outcome of the next.
    const Result r = Compile(c.source, &compiler);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
  }
  // The bounds themselves compile.
  for (const std::string& source :
       {deepest, std::string("DO_ACTION _2_ 0xFEDC0038 id_PRN_R56 DECLARE_BEHAVIOR _2_ id_BEH_Glide \"B\" END_PLAN"),
        std::string("SET_MESSAGE_INTERACTOR _1_ 141 SET_MESSAGE_INTERACTOR _1_ id_MSG_M141 SET_MESSAGE_INTERACTOR _1_ 0 "
                    "END_PLAN")}) {
    const Result r = Compile(source, &compiler);
    // The deepest nesting, the last resolver both as a number and by name, and messages 0 and 141:
    // a limit moved by one would fail here or in the table above.
    EXPECT_TRUE(r.ok) << source << ": " << r.error;
  }
}

// Sources put together at random from the language's pieces: whatever compiles decodes.
TEST(PlanCompiler, WhatCompilesDecodes) {
  // Single tokens, and whole instructions whose counts fit, so that many sources compile.
  const char* const pieces[] = {
      "DECLARE_BEHAVIOR", "SET_MESSAGE_INTERACTOR", "SET_COLLISION_INTERACTOR", "GLOBAL_INTERACTORS", "DO_ACTION",
      "DECIDE_BY_AMONG", "Enable", "Block", "SET_DEBUG", "CHANGE_TO_BEHAVIOR", "declare_behavior",
      "_0_", "_1_", "_2_", "_3_", "_4_", "_50_", "7", "141", "142", "-1", "1.5", "0xFEDC0038", "0xFEDC0039",
      "id_BEH_Glide", "id_MSG_Bye", "id_PRN_Partner", "id_ACT_Kick", "\"B\"", "\"t\"", "{", "}",
      "SET_DEBUG _0_", "SET_DEBUG _1_ 7", "Block _1_", "Block _2_", "DO_ACTION _2_ id_ACT_Kick id_PRN_Partner",
      "DO_ACTION _1_ 0xFEDC0039", "SET_MESSAGE_INTERACTOR _1_ id_MSG_Bye", "SET_LOC_MESSAGE_INTERACTOR _1_ 142",
      "SET_NET_MESSAGE_INTERACTOR _2_ -1", "GLOBAL_INTERACTORS _1_", "CHANGE_TO_BEHAVIOR _1_ \"B\"",
      "DECLARE_BEHAVIOR _2_ id_BEH_Glide \"C\"", "DECLARE_BEHAVIOR _3_ id_BEH_Glide \"D\""};
  const int pieceCount = static_cast<int>(std::size(pieces));
  // A fixed seed gives the same sources in each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  auto next = [&seed](int n) {
    // The unsigned product wraps around by design. The upper half is used because the low bits of
    // such a generator repeat after a short cycle.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  int compiled = 0, refused = 0;
  for (int round = 0; round < 20000; ++round) {
    // A whole behaviour comes first, since a plan without one would leave little for the random
    // pieces to be tried against.
    std::string source = "DECLARE_BEHAVIOR _2_ id_BEH_Glide \"B\"";
    const int length = 1 + next(8);
    for (int i = 0; i < length; ++i) source.append(" ").append(pieces[next(pieceCount)]);
    // About one source in eight goes without its end, to try that error as well.
    if (next(8)) source += " END_PLAN";
    const Result r = Compile(source);
    // A refusal is a good outcome here. The rule under test is that a source which was accepted
    // must also decode.
    if (!r.ok) {
      ++refused;
      continue;
    }
    ++compiled;
    DecodedPlan plan;
    std::string error;
    // The source is printed with the decoder's text, so a failing mix can be moved into a test of
    // its own.
    EXPECT_TRUE(DecodePlanWords(r.words.data(), r.words.size(), nullptr, &plan, &error)) << source << ": " << error;
  }
  // Both outcomes were tried often.
  EXPECT_GT(compiled, 500) << refused;
  // Both counts are needed: if nearly all sources were refused, or nearly none, the loop would
  // prove little.
  EXPECT_GT(refused, 500) << compiled;
}

TEST(PlanCompiler, RefusesPlansBeyondItsTables) {
  // The text passed in ends inside an open quote, and the number and the closing quote are added
  // here. With "b at its end the names are "b0", "b1" and so on, so no two are alike.
  auto repeat = [](int n, const std::string& what) {
    std::string s;
    for (int i = 0; i < n; ++i) s += what + std::to_string(i) + "\"\n";
    return s;
  };
  // Each row holds a source that fills a table exactly and one with a single entry more, so the
  // limit is pinned from both sides.
  struct Case {
    const char* name;
    std::string ok, bad;
    std::string error;
  };
  // The counts are plain numbers because the underscore form stops at 50: _51_ is an error.
  std::string reals60 = "DECLARE_LOCAL_REALS 60", reals61 = "DECLARE_LOCAL_REALS 61";
  // For i below 60 the name goes to the first list; the last round gives "r60" to the second. The
  // next loop adds r0 to r59 there, which makes 61.
  for (int i = 0; i < 61; ++i) (i < 60 ? reals60 : reals61) += " \"r" + std::to_string(i) + "\"";
  for (int i = 0; i < 60; ++i) reals61 += " \"r" + std::to_string(i) + "\"";
  // In the last row the number of behaviours declared so far picks the row for a message. After 59
  // of them it is row 59, the last of 60, and after 60 it would be row 60. Row 0 belongs to
  // interactors outside a behaviour.
  const Case cases[] = {
      {"behaviors", repeat(60, "DECLARE_BEHAVIOR _2_ id_BEH_Glide \"b"), repeat(61, "DECLARE_BEHAVIOR _2_ id_BEH_Glide \"b"),
       "Too many behaviors in this plan (more than 60).\n"},
      {"local reals", reals60, reals61, "Too many local reals in this plan (more than 60).\n"},
      {"interactors", repeat(150, "SET_INTERACTOR_PARAM _2_ id_SET_InteractorName \"i"),
       repeat(151, "SET_INTERACTOR_PARAM _2_ id_SET_InteractorName \"i"),
       "Too many interactor names in this plan (more than 150).\n"},
      {"messages in a row", repeat(20, "SET_MESSAGE_INTERACTOR _1_ id_MSG_Hello \"m"),
       repeat(21, "SET_MESSAGE_INTERACTOR _1_ id_MSG_Hello \"m"),
       "Too many message interactors in one behavior (more than 20).\n"},
      {"message rows", repeat(59, "DECLARE_BEHAVIOR _2_ id_BEH_Glide \"b") + "SET_MESSAGE_INTERACTOR _1_ id_MSG_Bye",
       repeat(60, "DECLARE_BEHAVIOR _2_ id_BEH_Glide \"b") + "SET_MESSAGE_INTERACTOR _1_ id_MSG_Bye",
       "Too many behaviors with message interactors (more than 60 rows).\n"},
  };
  for (const Case& c : cases) {
    // No symbols are loaded: gathering declarations looks at the form of a name, not at its value.
    CPlanCompiler compiler;
    compiler.SetSource(c.ok.data(), c.ok.size());
    // The full table is read first with the same compiler, so the tables have to be emptied when
    // the next source is set or read. Otherwise the second source would fail at its first entry.
    EXPECT_NO_THROW(compiler.ParseDeclarations()) << c.name;
    compiler.SetSource(c.bad.data(), c.bad.size());
    try {
      compiler.ParseDeclarations();
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const CPlanError& e) {
      EXPECT_EQ(e.text, c.error) << c.name;
    }
  }

  // Words: the declaration and END_PLAN take 9, so 29,991 literals fill the buffer exactly.
  auto words = [](int literals) {
    // The count has to grow with the literals, 2 for type and name plus one each, or the decoder
    // would refuse the plan before its size was tested.
    std::string s = "DECLARE_BEHAVIOR " + std::to_string(2 + literals) + " id_BEH_Glide \"x\"\n";
    for (int i = 0; i < literals; ++i) s += "0 ";
    return s + "END_PLAN";
  };
  Result r = Compile(words(CPlanCompiler::kMaxWords - 9));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.words.size(), static_cast<std::size_t>(CPlanCompiler::kMaxWords));
  // One literal more is 30,001 words, and the compiler must stop with its own error and not write
  // past the buffer.
  r = Compile(words(CPlanCompiler::kMaxWords - 8));
  EXPECT_EQ(r.error, "This plan is too large: more than 30000 words.\n");
}

TEST(PlanCompiler, SourceSizeBoundary) {
  plantest::ScratchFolder plans;
  const std::string base = "DECLARE_BEHAVIOR _2_ id_BEH_Glide \"x\" END_PLAN\n";
  // Spaces fill the file up to the limit. They make no words, so the number of characters is the
  // one thing that differs between the two files.
  plans.Write("Fits.txt", base + std::string(CPlanCompiler::kMaxSourceChars - base.size(), ' '));
  plans.Write("Over.txt", base + std::string(CPlanCompiler::kMaxSourceChars + 1 - base.size(), ' '));
  CPlanCompiler compiler;
  plantest::LoadFixtureSymbols(compiler);
  compiler.SetFolders(nullptr, plans.Str().c_str(), plans.Str().c_str());
  EXPECT_TRUE(compiler.LoadPlan(0, "Fits"));
  // A source of the largest size is also parsed, so reading it to the last character is covered as
  // well.
  EXPECT_TRUE(compiler.Parse());
  try {
    // The size is refused while the file is being read, before any parsing.
    compiler.LoadPlan(0, "Over");
    ADD_FAILURE() << "a source of 79,999 characters was read";
  } catch (const CPlanError& e) {
    EXPECT_EQ(e.text, "This plan file is too large.  Why not break it up into separate plans?\n");
  }
}

class PlanCompilerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // "A" is behaviour 0 and "Second_One" behaviour 1 of this plan, the numbers a change to it
    // must find.
    plans_.Write("Other.txt", "DECLARE_BEHAVIOR _2_ id_BEH_Glide \"A\" DECLARE_BEHAVIOR _2_ id_BEH_Glide \"Second_One\" END_PLAN");
    plantest::LoadFixtureSymbols(compiler_);
    // The second folder holds the plan texts and the third takes the binary plans. Here they are
    // the same scratch folder.
    compiler_.SetFolders(nullptr, plans_.Str().c_str(), plans_.Str().c_str());
  }
  // Goes through the shared compiler, which knows the folder with Other.txt. The three arguments
  // are type, name and the change itself.
  Result Change(const std::string& plan, const std::string& behavior) {
    return Compile("DECLARE_BEHAVIOR _3_ id_BEH_Glide \"B\" CHANGE_OF_PLAN _2_ \"" + plan + "\" \"" + behavior +
                       "\" END_PLAN",
                   &compiler_);
  }

  plantest::ScratchFolder plans_;
  CPlanCompiler compiler_;
};

TEST_F(PlanCompilerFiles, ChangeOfPlanNamesTheOtherPlansBehavior) {
  const Result r = Change("Other", "Second_One");
  ASSERT_TRUE(r.ok) << r.error;
  // The plan's name stays as text in the words, while the behaviour is already the number 1. A
  // behaviour moved within Other.txt therefore means that this plan has to be compiled again.
  EXPECT_EQ(r.words, Join(Words{N, kOpDeclareBehavior, 3, 0}, TextWords("B"), Words{N, kOpChangeOfPlan, 2},
                          TextWords("Other"), Words{1}, kEnd));
  EXPECT_EQ(Change("Other", "Missing").error, "Could not find behavior named: Missing");
  // A plan that is not there fails on its file, not on the behaviour's name.
  EXPECT_EQ(Change("Absent", "A").error, "Plan file could not be opened.\n");
}

TEST_F(PlanCompilerFiles, WritesOnlyAfterASuccessfulParseAndReadsBack) {
  plans_.Write("Good.txt", "DECLARE_BEHAVIOR _2_ _1_ \"Skate_Home\" END_PLAN");
  plans_.Write("Bad.txt", "DECLARE_BEHAVIOR _2_ _1_ \"Skate_Home\" DO_ACTION _1_ id_Nope END_PLAN");
  std::string error;
  // The good plan goes first, so its words are in the compiler when the bad one fails. Only then
  // can the check below show that they were cleared.
  ASSERT_TRUE(compiler_.CompilePlan("Good", &error)) << error;
  EXPECT_FALSE(compiler_.CompilePlan("Bad", &error));
  EXPECT_EQ(error, "Bad plan id value: id_Nope");
  EXPECT_FALSE(plans_.Exists("Bad.pbn"));
  // A failed parse leaves nothing to write, not the words of the plan before.
  try {
    compiler_.WriteBinary("Bad");
    ADD_FAILURE() << "written after a failed parse";
  } catch (const CPlanError& e) {
    // Writing needs a parse that succeeded. Without this rule the words of "Good" would end up in
    // a file named Bad.
    EXPECT_EQ(e.text, "No parsed plan to write.\n");
  }
  EXPECT_FALSE(plans_.Exists("Bad.pbn"));

  std::vector<std::uint32_t> words;
  // The plan is read back through the loader, so the written file and the reader are tested
  // together.
  ASSERT_TRUE(LoadBinaryPlan("Good", &words, plans_.Str().c_str()));
  EXPECT_EQ(words, Join(Words{N, kOpDeclareBehavior, 2, 1}, TextWords("Skate Home"), kEnd));

  EXPECT_FALSE(compiler_.CompilePlan("Missing", &error));
  EXPECT_EQ(error, "Plan file could not be opened.\n");
  // Other.txt exists, but the name steps out of the folder and is refused for its form before a
  // file is looked for.
  EXPECT_FALSE(compiler_.CompilePlan("..\\Other", &error));
  EXPECT_EQ(error, "Bad plan name: ..\\Other");
  // Null leaves a folder as it was: "Good" is still found and parsed, and what fails is opening
  // the output.
  compiler_.SetFolders(nullptr, nullptr, (plans_.Str() + "/no/such/folder").c_str());
  EXPECT_FALSE(compiler_.CompilePlan("Good", &error));
  EXPECT_EQ(error, "Cannot open binary plan file. Is it locked?\n");
}

// The report callback: the context is the vector it was registered with. A null plan marks the
// closing message about the whole run and is shown as "-".
void Collect(void* context, const char* plan, const char* text) {
  static_cast<std::vector<std::string>*>(context)->push_back(std::string(plan ? plan : "-") + ": " + text);
}

TEST_F(PlanCompilerFiles, CompileAllReportsEachFailureAndTheOutcome) {
  plans_.Write("Bad.txt", "DO_ACTION _1_ 12g END_PLAN");
  std::vector<std::string> reports;
  // With a callback set the texts go to this list and can be compared; without one they end up in
  // message boxes, as a later test shows.
  compiler_.SetReport(Collect, &reports);
  EXPECT_FALSE(compiler_.CompileAll({"Other", "Bad", "Missing"}));
  // A failing plan does not stop the run: "Missing" is still tried after "Bad". The closing line
  // counts two failures out of three.
  EXPECT_EQ(reports, (std::vector<std::string>{"Bad: Bad number in plan: 12g", "Missing: Plan file could not be opened.\n",
                                               "-: Compilation failed: 2 of 3 plans did not compile."}));
  // The plan that compiled is written although others in the same run did not.
  EXPECT_TRUE(plans_.Exists("Other.pbn"));
  reports.clear();
  EXPECT_TRUE(compiler_.CompileAll({"Other"}));
  EXPECT_EQ(reports, (std::vector<std::string>{"-: Compilation successful!"}));
}

TEST(PlanCompilerReports, TextsWithPercentSignsReachTheBoxAsTheyAre) {
  plantest::ScratchFolder plans;
  // If this text were taken for a format, the percent signs would ask for arguments that nobody
  // passes. It must be shown letter for letter.
  plans.Write("Odd.txt", "DO_ACTION _1_ id_%s%n%d END_PLAN");
  CPlanCompiler compiler;
  compiler.SetFolders(plans.Slash().c_str(), plans.Str().c_str(), plans.Str().c_str());
  // The list of boxes is shared by the whole program, so it is emptied before the count and again
  // afterwards.
  platform::ClearMessageBoxes();
  EXPECT_FALSE(compiler.CompileAll({"Odd"}));
  // One box for the plan's error and one for the outcome of the run.
  ASSERT_EQ(platform::MessageBoxes().size(), 2u);
  EXPECT_EQ(platform::MessageBoxes()[0].text, "Bad plan id value: id_%s%n%d");
  platform::ClearMessageBoxes();
}

TEST(PlanCompilerReports, TheDefaultFoldersAreTheApplicationsDataAndPlansFolders) {
  plantest::ScratchFolder data;
  data.Write("enumIDs.h", plantest::kEnumIds);
  data.Write("Plans/Kick.txt", "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"K\" DO_ACTION _1_ id_ACT_Kick END_PLAN");
  // The folders are settings of the global application object, so they are kept here and put back
  // before the test ends.
  const CRefString savedRoot = GameApp.DataRoot, savedPlans = GameApp.PlansFolder;
  GameApp.DataRoot = data.Slash().c_str();
  // The folder is joined with a backslash, while the file was written with a slash; both have to
  // lead to the same place.
  GameApp.PlansFolder = (data.Str() + "\\Plans").c_str();
  {
    CPlanCompiler compiler;
    // No folders are set on this compiler, so symbols, plan text and output are all looked up
    // through the application's settings.
    compiler.LoadSymbols();
    std::string error;
    EXPECT_TRUE(compiler.CompilePlan("Kick", &error)) << error;
  }
  std::vector<std::uint32_t> words;
  // Also called without a folder, so the loader has to look where the compiler wrote.
  EXPECT_TRUE(LoadBinaryPlan("Kick", &words));
  // The settings go back before the last comparison, whatever its result.
  GameApp.DataRoot = savedRoot;
  GameApp.PlansFolder = savedPlans;
  EXPECT_EQ(words, Join(Words{N, kOpDeclareBehavior, 3, 1}, TextWords("K"), Words{N, kOpDoAction, 1, 2}, kEnd));
}

TEST(PlanCompilerData, EveryPlanOfTheDataCompiles) {
  CPlanCompiler compiler;
  // The plan texts come from the source tree. Output is not set because nothing is written here.
  compiler.SetFolders(ZENTRIK_SOURCE_DIR "/data/", ZENTRIK_SOURCE_DIR "/data/Plans", nullptr);
  compiler.LoadSymbols();
  for (const char* plan : {"Referee", "RokLoose", "Striker", "Defender", "Goalie", "Human", "Defense"}) {
    // Loading only reads the text; the errors of the language come from Parse.
    ASSERT_TRUE(compiler.LoadPlan(0, plan)) << plan;
    try {
      compiler.Parse();
    } catch (const CPlanError& e) {
      // The failure is noted and the loop goes on, so one run lists each plan that does not
      // compile.
      ADD_FAILURE() << plan << ": " << e.text;
    }
  }
  std::vector<std::uint32_t> words;
  // The drome stands still: its plan is the built-in minimal one, word for word.
  ASSERT_TRUE(LoadBinaryPlan("Drome", &words, ZENTRIK_DATA_DIR "/Plans"));
  // The file is compared with the built-in words themselves, so a change to either of them alone
  // is noticed.
  EXPECT_EQ(words, Words(DefaultPlanWords, DefaultPlanWords + kDefaultPlanWordCount));
}

}  // namespace
