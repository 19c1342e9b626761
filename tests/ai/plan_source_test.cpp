// plan_source_test.cpp: the plan tokenizer, plan numbers and the symbol table with its four files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/PlanSource.h"
#include "plan_support.h"
#include "platform/platform.h"

namespace {

// Runs the tokenizer to its end. The tokens are copied into strings, so the result does not depend
// on the views or on the text they were cut from.
std::vector<std::string> Tokens(std::string_view text) {
  CPlanTokenizer tokens(text.data(), text.size());
  std::vector<std::string> out;
  std::string_view token;
  while (tokens.NextToken(&token)) out.emplace_back(token);
  return out;
}

struct TokenCase {
  const char* text;
  std::vector<std::string> tokens;
};

TEST(PlanTokenizer, CutsTokensAtSeparatorsBracesAndComments) {
  const TokenCase cases[] = {
      {"SET_INTERACTOR_PARAM,_2_&id_SET_InteractorName", {"SET_INTERACTOR_PARAM", "_2_", "id_SET_InteractorName"}},
      {"Enable(some words Block\nEND_PLAN", {"Enable", "END_PLAN"}},
      {"word} next", {"word", "}", "next"}},
      {"}}", {"}", "}"}},
      {"a//b c\nd", {"a", "d"}},
      {"a/*b */ c\nd", {"a", "d"}},
      {"a#b\r\nc", {"a", "c"}},
      {"a(b) c\rd", {"a", "d"}},
      {"a/b c", {"a/b", "c"}},
      {"x)y */ z", {"x)y", "*/", "z"}},
      {"\r\n\r\n \t x\t\ty  \n", {"x", "y"}},
      {"\"Skate_Home\",_1_", {"\"Skate_Home\"", "_1_"}},
      {"\"two words\"", {"\"two", "words\""}},
      {"{ DO_ACTION", {"{", "DO_ACTION"}},
      {"", {}},
      {"# only a comment", {}},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(PlanTokenizer, SkipLineAndTokensOnALine) {
  // Three lines with both kinds of line end: the first ends in a carriage return and line feed,
  // the second in a line feed alone.
  const std::string text = "ab cd\r\nef gh\nij";
  CPlanTokenizer tokens(text.data(), text.size());
  std::string_view t;
  ASSERT_TRUE(tokens.NextToken(&t));
  EXPECT_EQ(t, "ab");
  // Drops "cd" and moves on to the second line, so that the next read on the line finds "ef" at
  // once.
  tokens.SkipLine();
  ASSERT_TRUE(tokens.NextTokenOnLine(&t));
  EXPECT_EQ(t, "ef");
  ASSERT_TRUE(tokens.NextTokenOnLine(&t));
  EXPECT_EQ(t, "gh");
  // The reader stays at the line end; it takes SkipLine to get to "ij".
  EXPECT_FALSE(tokens.NextTokenOnLine(&t));  // stops at the line end
  tokens.SkipLine();
  ASSERT_TRUE(tokens.NextTokenOnLine(&t));
  EXPECT_EQ(t, "ij");
  EXPECT_FALSE(tokens.NextToken(&t));
  EXPECT_TRUE(tokens.AtEnd());
}

// The class depends on how the token is spelled, not on whether the symbol exists. Case counts
// here, although the table itself later finds loaded names in any case.
TEST(PlanTokenizer, ClassifiesTokens) {
  EXPECT_EQ(ClassifyPlanToken("id_MSG_Hello"), PlanTokenClass::Symbol);
  EXPECT_EQ(ClassifyPlanToken("_12_"), PlanTokenClass::Symbol);
  EXPECT_EQ(ClassifyPlanToken("A_x"), PlanTokenClass::Symbol);
  EXPECT_EQ(ClassifyPlanToken("AA_Skate"), PlanTokenClass::Symbol);
  EXPECT_EQ(ClassifyPlanToken("-3"), PlanTokenClass::Number);
  EXPECT_EQ(ClassifyPlanToken(".5"), PlanTokenClass::Number);
  EXPECT_EQ(ClassifyPlanToken("\"x\""), PlanTokenClass::Text);
  EXPECT_EQ(ClassifyPlanToken("ID_MSG_Hello"), PlanTokenClass::Other);  // "id" is matched exactly
  EXPECT_EQ(ClassifyPlanToken("DO_ACTION"), PlanTokenClass::Other);
}

// A token with a decimal point gives the bits of a real, so "1.5" is 0x3FC00000; any other gives a
// 32-bit integer, negative ones in two's complement, so "-3" is 0xFFFFFFFD. Decimals from
// -2147483648 to 4294967295 fit. An "e" or a later minus sign ends the number ("1e5" is 1, "12-3"
// is 12), but another letter such as the "g" in "12g" makes it fail.
TEST(PlanNumber, ReadsEachForm) {
  struct Case {
    const char* token;
    bool ok;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"0x1F", true, 31},          {"0XfF", true, 255},           {"_12_", true, 12},
      {"1.5", true, 0x3FC00000u},  {".5", true, 0x3F000000u},     {"-1.5", true, 0xBFC00000u},
      {"-3", true, 0xFFFFFFFDu},   {"+7", true, 7},               {"1e5", true, 1},
      {"12-3", true, 12},          {"4294967295", true, 0xFFFFFFFFu}, {"-2147483648", true, 0x80000000u},
      {"12g", false, 0},           {"4294967296", false, 0},      {"0x100000000", false, 0},
      {"-2147483649", false, 0},   {"", false, 0},                {"1 2", false, 0},
  };
  for (const Case& c : cases) {
    // A value that no case expects, so a parser that returns true without storing its result is
    // caught.
    std::uint32_t v = 0xDEADBEEF;
    EXPECT_EQ(ParsePlanNumber(c.token, &v), c.ok) << c.token;
    // After a failure only the return value is checked; callers should not rely on what the output
    // then holds.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.token;
    }
  }
}

// Numbers are positions, counted from 0 in each enum block and in each of the other files, so
// id_BEH_Glide and id_MSG_Hello are both 0. An unknown name gives -1. Words such as _50_ are built
// in and end at 50, so _51_ is unknown.
TEST(PlanSymbols, LoadsEachFileInOrderWithItsOwnNumbering) {
  CPlanSymbols symbols;
  symbols.LoadFromTexts(plantest::kEnumIds, plantest::kAnimAssm, plantest::kSndFiles, plantest::kInfobTxt);
  struct Case {
    const char* name;
    // Signed, so a special word with its top bit set, such as 0xABCDABCE, is stored as a negative
    // number and needs the cast in the table.
    std::int32_t value;
  };
  const Case cases[] = {
      {"id_BEH_Glide", 0},        {"id_BEH_SetInPlace", 1}, {"id_MSG_Hello", 0},  {"id_MSG_Bye", 1},
      {"id_PRN_Partner", 1},      {"id_SET_InteractorArmed", 1}, {"id_ACT_Kick", 2}, {"id_DEC_Coin", 0},
      {"AA_Skate", 0},            {"AA_Jump", 1},           {"AA_Header", -1},    {"AA_NotThisOne", -1},
      {"id_SND_Crowd", 0},        {"id_SND_Whistle", 1},    {"id_SND_2", -1},     {"id_SND_Comment", -1},
      {"id_TXT_Goal", 0},         {"id_TXT_Save", 1},       {"id_TXT_Hidden", -1},
      {"ID_beh_setinplace", 1},   // loaded names ignore case
      {"_MESSAGE_DATA_", static_cast<std::int32_t>(0xABCDABCEu)},
      {"_message_data_", -1},     // the special names do not
      {"_BROADCAST_", 0xFFFF},    {"_0_", 0}, {"_50_", 50}, {"_51_", -1},
      {"enum", -1},               {"Kinds", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(symbols.LookupSymbol(c.name).value, c.value) << c.name;
  // The result carries the name as the file spells it, not as the caller asked for it.
  EXPECT_EQ(symbols.LookupSymbol("id_msg_bye").name, "id_MSG_Bye");
  EXPECT_EQ(symbols.LookupSymbol("nothing").name, "");
}

TEST(PlanSymbols, EveryTokenOfABlockCountsAndALeadingWordShiftsSounds) {
  CPlanSymbols symbols;
  // A value written in a block is a symbol of its own and moves the names after it.
  symbols.LoadFromTexts("enum { id_A = 5, id_B }", "", "Sounds first\nCrowd 100 3\n", "");
  // Tokens take numbers in turn whatever they are: id_A is 0, "=" is 1, "5" is 2 and id_B is 3.
  // The 5 does not set a value.
  EXPECT_EQ(symbols.LookupSymbol("=").value, 1);
  EXPECT_EQ(symbols.LookupSymbol("id_B").value, 3);
  // Both words of the first line count as sounds, 0 and 1, which pushes Crowd to 2.
  EXPECT_EQ(symbols.LookupSymbol("id_SND_Sounds").value, 0);
  EXPECT_EQ(symbols.LookupSymbol("id_SND_first").value, 1);
  EXPECT_EQ(symbols.LookupSymbol("id_SND_Crowd").value, 2);
}

TEST(PlanSymbols, ABraceOpensABlockWhereverItStands) {
  CPlanSymbols symbols;
  // Braces touch the words on either side, stand on the next line or follow a closed block on the
  // same line. Names count only between braces, so the enum's own name and id_Outside are left
  // out.
  symbols.LoadFromTexts("enum A{ id_A, id_B };\nenum {id_X, id_Y}\nenum{id_P}id_Outside enum {\n{id_Again }", "", "",
                        "");
  struct Case {
    const char* name;
    std::int32_t value;
  };
  const Case cases[] = {{"id_A", 0}, {"id_B", 1}, {"id_X", 0}, {"id_Y", 1}, {"id_P", 0},
                        {"id_Again", 0},  // a second brace starts the numbering again
                        {"A", -1},        {"enum", -1}, {"id_Outside", -1}, {"{", -1}, {"{id_X", -1}};
  for (const Case& c : cases) EXPECT_EQ(symbols.LookupSymbol(c.name).value, c.value) << c.name;
  // The six names found inside the four blocks; braces and outside words take no place in the
  // table.
  EXPECT_EQ(symbols.LoadedCount(), 6);
}

TEST(PlanSymbols, BoundsNamesAndTheTable) {
  platform::ClearMessageBoxes();
  CPlanSymbols symbols;
  // With "id_" in front this makes 39 characters, four over the limit of 35.
  const std::string longName(36, 'x');
  std::string ids = "enum { id_" + longName + " id_After }\nenum {";
  // Ten more names than the whole table can hold, in a block of their own so that their numbers
  // start at 0 again.
  for (int i = 0; i < CPlanSymbols::kMaxLoaded + 10; ++i) ids += " id_N" + std::to_string(i);
  ids += " }";
  symbols.LoadFromTexts(ids, "", "", "infoLineAfterTheTableFilled\n");
  EXPECT_EQ(symbols.LookupSymbol("id_" + longName).value, -1);  // too long: never kept
  EXPECT_EQ(symbols.LookupSymbol("id_After").value, 1);         // but it took its number
  EXPECT_EQ(symbols.LoadedCount(), CPlanSymbols::kMaxLoaded);
  // id_After holds one of the 2099 places, which leaves 2098 for this block: id_N0 to id_N2097.
  // The next name, id_N2098, is the first that finds no room.
  EXPECT_EQ(symbols.LookupSymbol("id_N2097").value, 2097);
  EXPECT_EQ(symbols.LookupSymbol("id_N2098").value, -1);
  // The info file is loaded last, so its line meets a table that is already full.
  EXPECT_EQ(symbols.LookupSymbol("id_TXT_infoLineAfterTheTableFilled").value, -1);

  // One message for the load: the first that did not fit, and how many did not.
  struct Case {
    const char* what;
    std::string ids, info;
    std::vector<std::string> boxes;
  };
  // Fills the table to its last place and drops nothing itself; the info line added in its case is
  // what overflows.
  std::string full = "enum {";
  for (int i = 0; i < CPlanSymbols::kMaxLoaded; ++i) full += " id_F" + std::to_string(i);
  full += " }";
  // The 13 dropped are the long name, 11 of the 2109 names in the block (2109 - 2098) and the info
  // line. A long name is shown up to 40 characters and then cut with "...", so the one of 39
  // appears whole and the one of 63 does not. The last case has exactly 35 characters and fits.
  const Case cases[] = {
      {"both kinds", ids, "infoLineAfterTheTableFilled\n",
       {"LoadSymbols: name over 35 characters (id_" + longName + "), 13 symbols dropped"}},
      {"a very long name", "enum { id_" + std::string(60, 'z') + " id_Kept }", "",
       {"LoadSymbols: name over 35 characters (id_" + std::string(37, 'z') + "...), 1 symbol dropped"}},
      {"the table full", full, "Spare 0 x\n", {"LoadSymbols: more than 2099 symbols (id_TXT_Spare), 1 symbol dropped"}},
      {"everything fits", "enum { id_" + std::string(32, 'y') + " }", "", {}},
  };
  // The same object is loaded again and again. Each load starts from an empty table, or the full
  // one would make the last case report drops as well.
  for (const Case& c : cases) {
    platform::ClearMessageBoxes();
    symbols.LoadFromTexts(c.ids, "", "", c.info);
    std::vector<std::string> boxes;
    for (const auto& box : platform::MessageBoxes()) boxes.push_back(box.text);
    EXPECT_EQ(boxes, c.boxes) << c.what;
  }
  platform::ClearMessageBoxes();
}

TEST(PlanSymbols, LoadsFromTheDataFolderAndAMissingFileAddsNothing) {
  plantest::ScratchFolder data;
  // Names as the data folder spells them; the loader asks for "Sndfiles.lst" and "AnimData\Animassm.txt".
  data.Write("SndFiles.lst", plantest::kSndFiles);
  // The loader's path differs from this one in letter case and in its separator, and must still
  // find the file.
  data.Write("AnimData/AnimAssm.txt", plantest::kAnimAssm);
  CPlanSymbols symbols;
  symbols.LoadSymbols(data.Slash().c_str());
  EXPECT_EQ(symbols.LookupSymbol("id_SND_Whistle").value, 1);
  EXPECT_EQ(symbols.LookupSymbol("AA_Jump").value, 1);
  // Two sounds and two assemblies. The other two files do not exist and add nothing.
  EXPECT_EQ(symbols.LoadedCount(), 4);

  plantest::ScratchFolder empty;
  // Loading into the table used above shows that the old names go even when the new folder has no
  // files.
  symbols.LoadSymbols(empty.Slash().c_str());
  EXPECT_EQ(symbols.LoadedCount(), 0);
  // The special names do not come from a file, so they are there even after an empty load.
  EXPECT_EQ(symbols.LookupSymbol("_PREVIOUS_BEH_").value, static_cast<std::int32_t>(0xABCDABCAu));
}

// Pins the shipped files' numbering at chosen points. Since a number is a position, a name put in
// or taken out earlier in a block shifts the later ones and fails here. Several of these have to
// agree with the code's tables: SendShotInput at 139 is the last action slot, and
// IsHolderAttackingOwner at 138 is the last decider.
TEST(PlanSymbols, TheGameDataLoads) {
  CPlanSymbols symbols;
  symbols.LoadSymbols(ZENTRIK_SOURCE_DIR "/data/");
  EXPECT_EQ(symbols.LookupSymbol("id_BEH_SetInPlace").value, 6);
  EXPECT_EQ(symbols.LookupSymbol("id_BEH_FlyLCL").value, 24);
  EXPECT_EQ(symbols.LookupSymbol("id_MSG_Restart").value, 91);
  EXPECT_EQ(symbols.LookupSymbol("id_MSG_NetDamage").value, 141);
  EXPECT_EQ(symbols.LookupSymbol("id_PRC_CircleTrack").value, 34);
  EXPECT_EQ(symbols.LookupSymbol("id_SET_InteractorName").value, 0);
  EXPECT_EQ(symbols.LookupSymbol("id_ACT_SendShotInput").value, 139);
  EXPECT_EQ(symbols.LookupSymbol("id_DEC_CanStealRok").value, 0);
  EXPECT_EQ(symbols.LookupSymbol("id_DEC_IsHolderAttackingOwner").value, 138);
  EXPECT_EQ(symbols.LookupSymbol("id_PRN_ArenaCol56").value, 56);
  EXPECT_EQ(symbols.LookupSymbol("id_RAT_Damage").value, 15);
  EXPECT_EQ(symbols.LookupSymbol("id_RAT_MinSubIn").value, 62);
  EXPECT_EQ(symbols.LookupSymbol("AA_Skate_Std").value, 0);
  EXPECT_EQ(symbols.LookupSymbol("id_TXT_Spare00").value, 0);
}

// The message kinds keep their positions under the names of what the game sends with them.
TEST(PlanSymbols, TheMessageKindsAreNamedForWhatTheGameSends) {
  CPlanSymbols symbols;
  symbols.LoadSymbols(ZENTRIK_SOURCE_DIR "/data/");
  // A selection and not the full list; a number left out, such as 1, is simply not checked. A kind
  // may be renamed together with its entry here, but its position must stay.
  const std::pair<const char*, int> kinds[] = {
      {"id_MSG_ShotInput", 0},       {"id_MSG_LostRok", 2},         {"id_MSG_GotRok", 3},
      {"id_MSG_StopClock", 7},       {"id_MSG_AboveSurface", 9},    {"id_MSG_OutOfBowl", 10},
      {"id_MSG_PickedUp", 11},       {"id_MSG_Callout", 12},        {"id_MSG_HitModel", 17},
      {"id_MSG_Caught", 21},         {"id_MSG_PartStands", 22},     {"id_MSG_GoalieToDownStriker", 25},
      {"id_MSG_HitAnim", 28},        {"id_MSG_CameraView", 30},     {"id_MSG_AnimationEnd", 40},
      {"id_MSG_Close", 44},          {"id_MSG_RokCharge", 47},      {"id_MSG_NoReceiver", 53},
      {"id_MSG_OffCourse", 54},      {"id_MSG_Stuck", 55},          {"id_MSG_Bounce", 58},
      {"id_MSG_Drop", 59},           {"id_MSG_Turn", 64},           {"id_MSG_Arrived", 68},
      {"id_MSG_GoalieBack", 69},     {"id_MSG_Stray", 70},          {"id_MSG_MultiplierStep", 73},
      {"id_MSG_DownStrikerOrSwarf", 77}, {"id_MSG_ReceiverAway", 79}, {"id_MSG_ShotComing", 80},
      {"id_MSG_RollCall", 84},       {"id_MSG_Substitute", 87},     {"id_MSG_Restart", 91},
      {"id_MSG_GoForMultiplier", 102}, {"id_MSG_GoForArmory", 110}, {"id_MSG_TurnstileHit", 112},
      {"id_MSG_SameSideCall", 117},  {"id_MSG_CrossSideCall", 118}, {"id_MSG_EndOfPeriod", 135},
      {"id_MSG_EndOfPeriod2", 136},  {"id_MSG_NetStats", 139},      {"id_MSG_NetClock", 140},
      {"id_MSG_NetDamage", 141},
  };
  for (const auto& [name, value] : kinds) EXPECT_EQ(symbols.LookupSymbol(name).value, value) << name;
}

}  // namespace
