// plan_file_test.cpp: reading and writing .pbn plan files, and decoding plan words into instructions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "ai/PlanFile.h"
#include "ai/PlanWords.h"
#include "plan_support.h"
#include "platform/platform.h"

// This program's operator new counts what the calling thread asks for while a test measures it, so
// that what the decoder allocates for a file can be held against the file's size.
namespace alloccount {
// Thread-local, so allocations made by other threads while a test measures do not disturb its
// count.
thread_local bool counting = false;
// A running total of requested sizes. Nothing is subtracted when a block is freed, so it measures
// all that was asked for, not the peak in use. A test sets it to zero before it turns counting on.
thread_local std::size_t bytes = 0;
}  // namespace alloccount

// The size is counted once, before the loop, so a retry after a failed malloc does not count it
// twice. A request for zero bytes asks malloc for one, because malloc(0) may return null while
// operator new must return a real pointer. When malloc fails, the installed new handler gets a
// chance to release memory before the next try; with no handler, std::bad_alloc is thrown.
void* operator new(std::size_t size) {
  if (alloccount::counting) alloccount::bytes += size;
  for (;;) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}
// Goes through the single-object form, which does the counting, so array requests such as
// vector-like buffers are counted exactly once.
void* operator new[](std::size_t size) { return operator new(size); }
// The nothrow forms too, or their blocks would come from the run time's allocator and go to free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // The function is noexcept, so a std::bad_alloc or an exception from the new handler has to be
  // caught here and turned into null; letting it escape would end the program.
  try {
    return operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// The compiler cannot see that this operator new takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The sized forms are replaced as well, since the compiler may call them instead of the plain
// ones. The size is ignored because free finds it by itself.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using plantest::Join;
using plantest::kEnd;
using plantest::TextWords;
using Words = std::vector<std::uint32_t>;

// The word that opens an instruction. The opcode follows it, then a count word, then that many
// arguments, each a literal, a text or another node. END_PLAN is the exception: it is just this
// word and its opcode, with no count.
constexpr std::uint32_t N = planword::kNode;

// A copy of the built-in plan as a vector, so that tests can slice it. It has 9 words, the last
// two being END_PLAN; the file tests rely on that 9 when they write a matching, too large or too
// small count.
const Words kDefault(DefaultPlanWords, DefaultPlanWords + kDefaultPlanWordCount);

// Reads the recorded boxes without clearing them, so a test must call ClearMessageBoxes before the
// step whose messages it wants to compare.
std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  for (const auto& box : platform::MessageBoxes()) texts.push_back(box.text);
  return texts;
}

TEST(PlanFile, TheDefaultWordsRoundTrip) {
  plantest::ScratchFolder plans;
  // The writer takes a full path with its extension, while the loader takes a bare plan name and a
  // folder and adds .pbn itself.
  ASSERT_TRUE(WritePlanFile((plans.Str() + "/x.pbn").c_str(), kDefault.data(), kDefault.size()));
  Words words;
  ASSERT_TRUE(LoadBinaryPlan("x", &words, plans.Str().c_str()));
  EXPECT_EQ(words, kDefault);
}

// Every bad file must leave the result empty and show its boxes in a fixed order. A missing file
// gives one box; a file that opens but cannot be accepted gives two.
TEST(PlanFile, MalformedFilesGiveNoWordsAndTheirMessages) {
  struct Case {
    const char* name;
    std::string bytes;  // empty name of file: none written
    bool write;
    std::vector<std::string> boxes;
  };
  const std::string misread = "Misread binary plan";
  // A correct file: the count 9 followed by the 9 words. The cases below cut it short or pair the
  // same words with another count.
  const std::string full = plantest::PbnBytes(9, kDefault);
  // The count must match the words exactly, so both 10 and 8 are refused for the 9 words. The last
  // case really holds kMaxPlanWords + 1 words, so its count agrees with its contents and only the
  // upper bound can refuse it.
  const Case cases[] = {
      {"missing", "", false, {"Binary Plan P could not be opened!"}},
      {"empty", "", true, {misread, "Inability to read plan P"}},
      {"short count", full.substr(0, 3), true, {misread, "Inability to read plan P"}},
      {"short words", full.substr(0, full.size() - 1), true, {misread, "Inability to read plan P"}},
      {"count beyond the words", plantest::PbnBytes(10, kDefault), true, {misread, "Inability to read plan P"}},
      {"count below the words", plantest::PbnBytes(8, kDefault), true, {misread, "Inability to read plan P"}},
      {"zero count", plantest::PbnBytes(0, {}), true, {misread, "Inability to read plan P"}},
      {"negative count", plantest::PbnBytes(-1, kDefault), true, {misread, "Inability to read plan P"}},
      {"huge count", plantest::PbnBytes(0x7FFFFFFF, kDefault), true, {misread, "Inability to read plan P"}},
      {"over the bound", plantest::PbnBytes(kMaxPlanWords + 1, Words(kMaxPlanWords + 1, 7)), true,
       {misread, "Inability to read plan P"}},
  };
  for (const Case& c : cases) {
    plantest::ScratchFolder plans;
    if (c.write) plans.Write("P.pbn", c.bytes);
    platform::ClearMessageBoxes();
    // Filled beforehand, so that finding it empty afterwards proves the loader cleared it on
    // failure.
    Words words{1, 2, 3};
    EXPECT_FALSE(LoadBinaryPlan("P", &words, plans.Str().c_str())) << c.name;
    EXPECT_TRUE(words.empty()) << c.name;
    EXPECT_EQ(Boxes(), c.boxes) << c.name;
  }
  platform::ClearMessageBoxes();

  // The largest plan the compiler can write reads back.
  plantest::ScratchFolder plans;
  // The bound is inclusive. A run of sevens is no valid plan and has no END_PLAN, yet it loads:
  // the loader checks the count against the words and leaves their meaning to DecodePlanWords.
  plans.Write("P.pbn", plantest::PbnBytes(kMaxPlanWords, Words(kMaxPlanWords, 7)));
  Words words;
  EXPECT_TRUE(LoadBinaryPlan("P", &words, plans.Str().c_str()));
  EXPECT_EQ(words.size(), static_cast<std::size_t>(kMaxPlanWords));
}

TEST(PlanFile, OnlyPlainNamesAreOpened) {
  // Each name would reach a file that is there, were it made into a path.
  plantest::ScratchFolder root;
  const std::string bytes = plantest::PbnBytes(9, kDefault);
  root.Write("Outside.pbn", bytes);
  root.Write("Plans/Sub/P.pbn", bytes);
  root.Write("Plans/a b.pbn", bytes);
  root.Write("Plans/" + std::string(32, 'p') + ".pbn", bytes);
  // 31 characters is the longest name accepted; the 32-character file written just before is there
  // to show that length, not absence, is what refuses it.
  root.Write("Plans/" + std::string(31, 'p') + ".pbn", bytes);
  root.Write("Plans/Ok_Plan-2.pbn", bytes);
  const std::string plans = root.Str() + "/Plans";
  const std::string refused[] = {"..\\Outside", "../Outside", "Sub\\P", "Sub/P", "a b", std::string(32, 'p'), "", "P.", "%s"};
  for (const std::string& name : refused) {
    platform::ClearMessageBoxes();
    Words words{1};
    EXPECT_FALSE(LoadBinaryPlan(name.c_str(), &words, plans.c_str())) << name;
    EXPECT_TRUE(words.empty()) << name;
    // Comparing the whole list shows that the name is refused with this single box and without the
    // messages for a missing or misread file. The name "%s" must appear as it is, not be taken as
    // a format.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Bad plan name: " + name}) << name;
  }
  platform::ClearMessageBoxes();
  for (const std::string& name : {std::string(31, 'p'), std::string("Ok_Plan-2")}) {
    Words words;
    EXPECT_TRUE(LoadBinaryPlan(name.c_str(), &words, plans.c_str())) << name;
    EXPECT_EQ(words, kDefault) << name;
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST(PlanDecode, TheDefaultPlan) {
  DecodedPlan plan;
  std::string error;
  // Null hooks are allowed; words and texts are then kept as they were read.
  ASSERT_TRUE(DecodePlanWords(kDefault.data(), kDefault.size(), nullptr, &plan, &error)) << error;
  ASSERT_EQ(plan.aInstructions.size(), 2u);
  const Instruction& b = *plan.aInstructions[0];
  EXPECT_EQ(b.nOpcode, static_cast<std::uint32_t>(kOpDeclareBehavior));
  ASSERT_EQ(b.nArgCount, 2);
  EXPECT_EQ(b.aArgs[0].kind, PlanArg::Kind::Literal);
  EXPECT_EQ(b.aArgs[0].nWord, 6u);
  EXPECT_EQ(b.aArgs[1].kind, PlanArg::Kind::Text);
  EXPECT_STREQ(b.aArgs[1].szText, "x");
  EXPECT_EQ(plan.aInstructions[1]->nOpcode, static_cast<std::uint32_t>(kOpEndPlan));
  EXPECT_EQ(plan.aInstructions[1]->nArgCount, 0);
}

TEST(PlanDecode, NestingCountsTextsAndHooks) {
  // A count word with bit 15 set counts only its low 15 bits.
  const std::string long40(40, 'q');
  // The tree is DECLARE_BEHAVIOR with four arguments: 6, "Skate Home", the message interactor and
  // SET_INTERACTOR_PARAM. The interactor holds 91 and ENABLE, and ENABLE holds CHANGE_OF_PLAN and
  // DO_ACTION. The count 0x8004 has bit 15 set, and its low bits give the 4.
  const Words words = Join(
      Words{N, kOpDeclareBehavior, 0x8004, 6}, TextWords("Skate Home"),
      Words{N, kOpSetMessageInteractor, 2, 91, N, kOpEnable, 2},
      Words{N, kOpChangeOfPlan, 2}, TextWords("Other"), Words{1},
      Words{N, kOpDoAction, 3, 5, 0xFEDC0001u, 0xEDCB0002u},
      Words{N, kOpSetInteractorParam, 2, 0, 0xDCBA0000u}, kEnd, Words{0xDEAD});
  struct Owner {
    std::vector<std::string> plansAsked;
    // Answers 2 for the one word expected and 99 for anything else, so a local word wrongly sent
    // to the resolver would show up as 99 in the checks.
    static std::uint32_t Resolve(void* self, std::uint32_t word) { return word == 0xFEDC0001u ? 2u : 99u; }
    static int Find(void* self, const char* name) {
      static_cast<Owner*>(self)->plansAsked.emplace_back(name);
      return 3;
    }
  } owner;
  PlanDecodeHooks hooks;
  // The hooks are plain function pointers; the context is handed back as their first argument,
  // which is how Find reaches this test's owner. The owner must outlive the decoding.
  hooks.pContext = &owner;
  hooks.ResolveArg = Owner::Resolve;
  hooks.FindPlan = Owner::Find;

  DecodedPlan plan;
  std::string error;
  ASSERT_TRUE(DecodePlanWords(words.data(), words.size(), &hooks, &plan, &error)) << error;
  ASSERT_EQ(plan.aInstructions.size(), 2u);  // the word after END_PLAN is not read
  const Instruction& b = *plan.aInstructions[0];
  ASSERT_EQ(b.nArgCount, 4);
  EXPECT_STREQ(b.aArgs[1].szText, "Skate Home");
  const Instruction& msg = *b.aArgs[2].pNode;
  EXPECT_EQ(msg.aArgs[0].nWord, 91u);
  const Instruction& enable = *msg.aArgs[1].pNode;
  ASSERT_EQ(enable.nArgCount, 2);
  const Instruction& change = *enable.aArgs[0].pNode;
  EXPECT_EQ(change.aArgs[0].kind, PlanArg::Kind::Literal);  // the plan name became the owner's index
  EXPECT_EQ(change.aArgs[0].nWord, 3u);
  EXPECT_EQ(change.aArgs[1].nWord, 1u);
  // FindPlan is asked once, for the text in CHANGE_OF_PLAN. "Skate Home" is a text too, but it
  // belongs to a behavior and is not looked up.
  EXPECT_EQ(owner.plansAsked, (std::vector<std::string>{"Other"}));
  const Instruction& action = *enable.aArgs[1].pNode;
  EXPECT_EQ(action.aArgs[1].nWord, 2u);           // resolved
  EXPECT_EQ(action.aArgs[2].nWord, 0xEDCB0002u);  // local words stay
  const Instruction& param = *b.aArgs[3].pNode;
  EXPECT_EQ(param.aArgs[1].nWord, 0xDCBA0000u);
  EXPECT_EQ(plan.nLocalInteractors, 1);

  // Without hooks the words and texts stay as they are.
  ASSERT_TRUE(DecodePlanWords(words.data(), words.size(), nullptr, &plan, &error)) << error;
  const Instruction& raw = *plan.aInstructions[0]->aArgs[2].pNode->aArgs[1].pNode->aArgs[0].pNode;
  EXPECT_EQ(raw.aArgs[0].kind, PlanArg::Kind::Text);
  EXPECT_STREQ(raw.aArgs[0].szText, "Other");

  // A text argument longer than its field is cut, and the words after it still decode.
  const Words text = Join(Words{N, kOpSetTrace, 2}, TextWords(long40), Words{7}, kEnd);
  ASSERT_TRUE(DecodePlanWords(text.data(), text.size(), nullptr, &plan, &error)) << error;
  // The field keeps 31 characters and the closing zero, so 40 letters become 31. The decoder still
  // steps over the whole text, or the 7 after it would not be found as the next argument.
  EXPECT_EQ(std::string(plan.aInstructions[0]->aArgs[0].szText), long40.substr(0, 31));
  EXPECT_EQ(plan.aInstructions[0]->aArgs[1].nWord, 7u);
}

TEST(PlanDecode, ManyTopLevelInstructionsKeepTheirOrder) {
  Words words;
  // Each instruction carries its own index as its argument, so a lost, repeated or moved entry
  // shows at once. With END_PLAN the total is 1201.
  for (std::uint32_t i = 0; i < 1200; ++i) words.insert(words.end(), {N, kOpSetDebug, 1, i});
  words.insert(words.end(), kEnd.begin(), kEnd.end());
  DecodedPlan plan;
  std::string error;
  ASSERT_TRUE(DecodePlanWords(words.data(), words.size(), nullptr, &plan, &error)) << error;
  ASSERT_EQ(plan.aInstructions.size(), 1201u);
  for (std::uint32_t i = 0; i < 1200; ++i) EXPECT_EQ(plan.aInstructions[i]->aArgs[0].nWord, i);
}

TEST(PlanDecode, CorruptWordsFailWithoutReadingPastThem) {
  Words deep;
  // One level more than allowed: each BLOCK has a single argument, the next BLOCK, and the literal
  // 0 pushed below is the innermost one's argument.
  for (int i = 0; i < kMaxPlanDepth + 1; ++i) deep.insert(deep.end(), {N, kOpBlock, 1});
  deep.push_back(0);
  deep.insert(deep.end(), kEnd.begin(), kEnd.end());
  struct Case {
    const char* name;
    Words words;
    std::string error;
  };
  // Dropping two words of the default plan removes END_PLAN whole, while dropping one leaves a
  // node word without its opcode, hence the different messages. Message ids are checked as signed
  // numbers: 0xFFFFFFFF reads as -1, and 0xFEDC0001 as -19136511. The low half of 0xFEDC0039 is
  // 57, the resolver number reported.
  const Case cases[] = {
      {"nothing", {}, "Plan words end before END_PLAN\n"},
      {"no END_PLAN", Words(kDefault.begin(), kDefault.end() - 2), "Plan words end before END_PLAN\n"},
      {"end cut off", Words(kDefault.begin(), kDefault.end() - 1), "Plan words end inside an instruction\n"},
      {"count cut off", {N, kOpDoAction}, "Plan words end inside an instruction\n"},
      {"arguments cut off", {N, kOpDoAction, 3, 1, 2}, "Plan instruction has more arguments than words\n"},
      {"huge count", {N, kOpDoAction, 0x7FFF, 1, 2}, "Plan instruction has more arguments than words\n"},
      {"text without its end", {N, kOpSetTrace, 1, planword::kText, 'a', 'b'}, "Plan text without its end\n"},
      {"literal at the top", {5, N, kOpEndPlan}, "ERROR: No Instruction returned from DecodeArg at Top Level\n"},
      {"text at the top", Join(TextWords("x"), kEnd), "ERROR: No Instruction returned from DecodeArg at Top Level\n"},
      {"resolver 57", Join(Words{N, kOpDoAction, 1, 0xFEDC0039u}, kEnd), "Bad resolver number 57 in plan\n"},
      {"too deep", deep, "Plan instructions nested too deeply\n"},
      {"message id 142", Join(Words{N, kOpDeclareBehavior, 3, 6}, TextWords("b"), Words{N, kOpSetMessageInteractor, 1, 142}, kEnd),
       "Message id 142 outside 0-141 in plan\n"},
      {"message id -1", Join(Words{N, kOpGlobalInteractors, 1, N, kOpSetNetMessageInteractor, 2, 0xFFFFFFFFu, N, kOpEnable, 0}, kEnd),
       "Message id -1 outside 0-141 in plan\n"},
      {"a resolver as message id", Join(Words{N, kOpSetLocMessageInteractor, 1, 0xFEDC0001u}, kEnd),
       "Message id -19136511 outside 0-141 in plan\n"},
      {"a text as message id", Join(Words{N, kOpSetMessageInteractor, 1}, TextWords("m"), kEnd),
       "Message interactor without a message id in plan\n"},
      {"no message id", Join(Words{N, kOpSetMessageInteractor, 0}, kEnd), "Message interactor without a message id in plan\n"},
  };
  for (const Case& c : cases) {
    // The words live in an array of exactly their size, so a read past them is seen by the sanitizers.
    std::unique_ptr<std::uint32_t[]> exact(new std::uint32_t[c.words.size() + 1]);
    std::copy(c.words.begin(), c.words.end(), exact.get());
    DecodedPlan plan;
    // A value the decoder must overwrite: a failed decode has to reset this count to 0 and leave
    // no instructions, even when some were read before the error.
    plan.nLocalInteractors = 5;
    std::string error;
    EXPECT_FALSE(DecodePlanWords(exact.get(), c.words.size(), nullptr, &plan, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_TRUE(plan.aInstructions.empty()) << c.name;
    EXPECT_EQ(plan.nLocalInteractors, 0) << c.name;
  }
}

TEST(PlanDecode, EveryMessageKindOfTheModelsDecodes) {
  // The two ends of the accepted range, 0 and 141, and one value between them; 142 and -1 are
  // refused in the test above.
  for (std::uint32_t kind : {0u, 91u, 141u}) {
    const Words words = Join(Words{N, kOpSetMessageInteractor, 1, kind}, kEnd);
    DecodedPlan plan;
    std::string error;
    EXPECT_TRUE(DecodePlanWords(words.data(), words.size(), nullptr, &plan, &error)) << kind << ": " << error;
  }
}

TEST(PlanDecode, ArgumentCountsDoNotAllocateAheadOfTheirWords) {
  // A file of the largest size whose nodes each claim every word after them as arguments: nested
  // as deep as allowed, with literals at the bottom, the words end long before the counts are met.
  Words words;
  // The count is 0 for now, because the real one depends on the final number of words and is
  // filled in below.
  for (int i = 0; i < kMaxPlanDepth; ++i) words.insert(words.end(), {N, kOpBlock, 0});
  while (words.size() < static_cast<std::size_t>(kMaxPlanWords)) words.push_back(7);
  // Counts sit at words 2, 5, 8 and so on. Each is set to exactly the number of words after it,
  // the first being the size less 3, so the check for more arguments than words lets it pass and
  // decoding fails only when the words run out.
  for (std::size_t i = 2; i < 3 * static_cast<std::size_t>(kMaxPlanDepth); i += 3)
    words[i] = static_cast<std::uint32_t>(words.size() - i - 1);
  DecodedPlan plan;
  std::string error;
  alloccount::bytes = 0;
  // Counting is on for the decode call alone, so that building the words and the test's own checks
  // stay out of the total.
  alloccount::counting = true;
  const bool ok = DecodePlanWords(words.data(), words.size(), nullptr, &plan, &error);
  alloccount::counting = false;
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, "Plan words end inside an instruction\n");
  // What was read bounds what was made: a few entries' worth for each word, not the counts' claims.
  const std::size_t perWord = 4 * sizeof(PlanArg);
  // If each nested node reserved its claimed arguments at once, the total would grow with the
  // depth times the word count and break this bound.
  EXPECT_LT(alloccount::bytes, perWord * words.size()) << alloccount::bytes << " bytes for " << words.size() << " words";
}

TEST(PlanWordsTable, KeywordsAndOpcodes) {
  // The result is used without a null check because the keyword must exist; a missing one would
  // crash the test here instead of failing it.
  EXPECT_EQ(LookupPlanKeyword("DECIDE_BY_WITH_AMONG")->nOpcode, static_cast<std::uint32_t>(kOpDecideByWithAmong));
  EXPECT_EQ(LookupPlanKeyword("enable"), nullptr);
  // Lookup is case-sensitive unless the second argument is true, so the same lower-case word is
  // unknown above and found here.
  EXPECT_EQ(LookupPlanKeyword("enable", true)->nOpcode, static_cast<std::uint32_t>(kOpEnable));
  EXPECT_STREQ(PlanOpcodeName(kOpSetNetMessageInteractor), "SET_NET_MESSAGE_INTERACTOR");
  // An opcode outside the table gives null, not an empty name, so callers must check before
  // printing it.
  EXPECT_EQ(PlanOpcodeName(0x70001), nullptr);
}

}  // namespace
