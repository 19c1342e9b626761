// assembly_file_test.cpp: AnimAssm.txt line by line and as whole files, the assemblies it makes, and
// their resolution against the animation files (frames cut, sync triggers checked).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ai/PlanCompiler.h"
#include "anim_file_support.h"
#include "world/AnimLibrary.h"
#include "world/Animation.h"
#include "world/AssemblyFile.h"

namespace {

using animtest::AnimFixture;
using animtest::FatalReport;
using animtest::QmaAnimation;

// Messages 0 and 1 by name, 97 the sync message, the others filler.
std::string EnumIds() {
  std::string text = "enum Messages {\n  id_MSG_Hello,\n  id_MSG_Bye,\n";
  // Message numbers follow from position in the enum. The filler takes 2 to 96, which puts
  // id_MSG_Sync at 97, the value the tests compare with CAnimTrigger::kSync; changing this range
  // would move it.
  for (int i = 2; i < 97; ++i) text += "  id_MSG_Filler" + std::to_string(i) + ",\n";
  text += "  id_MSG_Sync,\n  id_MSG_Last\n};\n";
  return text;
}

// The assemblies as one line of text: name{S:file start-end slow/standard/fast loop|T:segment@frame
// keyword=action~sync name/segment/frame}.
std::string Dump(const CAssemblyFile& file) {
  // Meant for assemblies that have been parsed but not resolved. Everything is listed in stored
  // order, segments before triggers, so a single string comparison also catches a wrong order or
  // an extra entry.
  std::string out;
  for (int i = 0; i < file.nAssemblies; ++i) {
    const CAnimAssembly& a = *file.apAssemblies[i];
    if (!out.empty()) out += ' ';
    out += std::string(a.szName) + "{";
    std::string parts;
    auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : "|") + part; };
    for (int s = 0; s < a.nSegments; ++s) {
      const CAnimSegment& g = *a.apSegments[s];
      char text[160];
      std::snprintf(text, sizeof text, "S:%s %d-%d %g/%g/%g %d", g.szFile, g.nStartFrame, g.nEndFrame, g.fSlowFps,
                    g.fStandardFps, g.fFastFps, g.nLoopCount);
      add(text);
    }
    for (int t = 0; t < a.nTriggers; ++t) {
      const CAnimTrigger& g = *a.apTriggers[t];
      std::string text = "T:" + std::to_string(g.nSegment) + "@" + std::to_string(g.nFrame) + " " + g.szKeyword + "=" +
                         std::to_string(g.nAction);
      // Until it is resolved, a sync segment is stored with kUnresolved added, and the subtraction
      // gives back the number in the file: column value 1 prints as 1, and an absent one as -1.
      // After resolving, the segment is stored plain and the name is null, so this text would no
      // longer be right.
      if (g.pSync)
        text += "~" + std::string(g.pSync->pName ? g.pSync->pName : "?") + "/" +
                std::to_string(g.pSync->nSegment - CAnimSync::kUnresolved) + "/" + std::to_string(g.pSync->nFrame);
      add(text);
    }
    out += parts + "}";
  }
  return out;
}

// Feeds single lines to the parser without any assembly file, with message symbols taken from text
// in memory.
class world_AssemblyFile : public AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    compiler.GetSymbols().LoadFromTexts(EnumIds(), "", "", "");
  }

  struct Parsed {
    std::string dump;
    std::string fatal;  // "" when none
    bool operator==(const Parsed&) const = default;
  };
  // GoogleTest finds this by argument lookup and uses it when a comparison fails, so the report
  // shows readable text.
  friend void PrintTo(const Parsed& p, std::ostream* os) { *os << "{" << p.dump << " / fatal: " << p.fatal << "}"; }

  // Runs the lines through one file object and one state, because a segment or trigger line
  // belongs to the assembly begun by an earlier line. A fatal line ends the run, but the result
  // still shows what had been built up to then. Without symbols the parser gets a null compiler.
  Parsed Parse(const std::vector<std::string>& lines, bool symbols = true) {
    platform::ClearMessageBoxes();
    CAssemblyFile file;
    file.pCompiler = symbols ? &compiler : nullptr;
    CAssemblyParseState state;
    // The state's strings have to be loaded before the first line is parsed, since lines are
    // recognised by them.
    state.AssemblyMark.LoadFromTable(32);
    state.MessagePrefix.LoadFromTable(66);
    Parsed result;
    try {
      // ParseLine returns true for comments and for lines it ignores as well; a bad line is
      // reported by the exception.
      for (const std::string& line : lines) EXPECT_TRUE(file.ParseLine(line.c_str(), state));
    } catch (const FatalReport&) {
      result.fatal = LastBox();
    }
    // The compiler is a member of the fixture and serves later calls too, so the file gives up its
    // pointer before it goes out of scope.
    file.pCompiler = nullptr;
    result.dump = Dump(file);
    if (result.fatal.empty()) {
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    }
    return result;
  }

  CPlanCompiler compiler;
};

// Column 0 is the text before the first tab and is not read, hence the leading tab. The name
// stands in column 1 and the description in column 2.
const std::string kBase = "\tAA_Base\tbase";
// The file name is in column 3 and a description, empty here, in column 4. Then come start frame
// 0, end frame 20, slow 10, standard 15 and fast 30 frames a second, and loop count 0.
const std::string kWalk = "\t\t\twalk\t\t0\t20\t10\t15\t30\t0";

// The format must hold exactly one %s, which receives the line. Text beyond the buffer is cut, so
// a test line has to fit to compare equal.
std::string Fatal(const char* format, const std::string& line) {
  char text[600];
  std::snprintf(text, sizeof text, format, line.c_str());
  return text;
}

// A call reads the field after the next tab and returns its length. The next pointer is left at
// the tab that ends the field, so it can be passed straight back in, and is null after the last
// field.
TEST(world_AssemblyFileFields, TabFieldsAreTheColumnsAfterEachTab) {
  const char* line = "zero\tone\t\tthree";
  char field[8];
  const char* next = nullptr;
  EXPECT_EQ(GetTabField(line, field, sizeof field, &next), 3);
  EXPECT_STREQ(field, "one");
  ASSERT_NE(next, nullptr);
  // The tab after "one" is at index 8: four characters, a tab, then three more.
  EXPECT_EQ(next, line + 8);
  // Two tabs in a row make an empty field of length 0, which differs from -1, the answer when
  // there is no field at all.
  EXPECT_EQ(GetTabField(next, field, sizeof field, &next), 0);
  EXPECT_STREQ(field, "");
  EXPECT_EQ(GetTabField(next, field, sizeof field, &next), 5);
  EXPECT_STREQ(field, "three");
  EXPECT_EQ(next, nullptr);
  // Old text is put in first to show that a failed call empties the buffer. A null line is
  // accepted and counts as having no further field.
  std::strcpy(field, "old");
  EXPECT_EQ(GetTabField(next, field, sizeof field, &next), -1);
  EXPECT_STREQ(field, "");
  std::strcpy(field, "old");
  EXPECT_EQ(GetTabField("no tab", field, sizeof field, &next), -1);
  EXPECT_STREQ(field, "");
  // The whole length comes back; the copy keeps what fits.
  char small[4];
  // A length of 16 against a buffer of 4 is how a caller can tell that the text was cut; three
  // characters and the terminator fit.
  EXPECT_EQ(GetTabField("\tlonger than four", small, sizeof small, &next), 16);
  EXPECT_STREQ(small, "lon");
  // A comment has its # as the very first character; a blank before it makes an ordinary line.
  EXPECT_TRUE(IsCommentLine("#x"));
  EXPECT_FALSE(IsCommentLine(" #x"));
  EXPECT_FALSE(IsCommentLine(""));
}

TEST_F(world_AssemblyFile, LinesMakeAssembliesSegmentsAndTriggers) {
  // These are the longest texts accepted: 3 + 16 = 19 characters for assembly and sync names, 19
  // for a file name and 23 for a keyword. The refusals below add one character to each and expect
  // a fatal error, not a shortened name.
  const std::string name19 = "AA_" + std::string(16, 'n');
  const std::string file19(19, 'f');
  const std::string keyword23(23, 'k');
  const std::string sync19 = "AA_" + std::string(16, 's');
  // Some limits are silent and others fatal. A seventh segment, an eleventh trigger, a trigger at
  // frame -1 and lines before the first assembly are dropped without a message, whereas a field
  // that should hold a number and does not stops the parse. A slow rate above the standard one is
  // lowered to it: 20 with standard 15 becomes 15.
  struct Case {
    const char* label;
    // Trigger lines leave column 3 empty and put segment, frame and keyword in columns 4 to 6.
    // Sync name, segment and frame follow in 7 to 9 and are read for the sync message alone.
    // Without a sync name the two numbers become -1, but once a name is given both must be
    // numbers.
    std::vector<std::string> lines;
    // A keyword that does not start with the message prefix gets action 142, even if the prefix
    // comes later in it, as in xid_MSG_Hello. With the prefix, the name must be among the symbols.
    // After a refusal the assembly remains in the dump, without the segment or trigger that
    // failed.
    Parsed expected;
  } const cases[] = {
      {"an assembly line", {"# header", "\tAA_Skate_Std\tStandard skate"}, {"AA_Skate_Std{}", ""}},
      {"a blank before # is no comment", {" #x\tAA_A\td"}, {"AA_A{}", ""}},
      {"a comment line is skipped", {kBase, "#\tAA_B\td"}, {"AA_Base{}", ""}},
      {"the mark anywhere in column 1", {"\txAA_y\td"}, {"xAA_y{}", ""}},
      {"column 0 is never read", {"AA_Zero\tdesc"}, {"", ""}},
      {"a 19-character name", {"\t" + name19 + "\td"}, {name19 + "{}", ""}},
      {"a long description is cut", {"\tAA_A\t" + std::string(200, 'd')}, {"AA_A{}", ""}},
      {"lines before the first assembly", {kWalk, "\t\t\t\t0\t12\tid_MSG_Hello", kBase}, {"AA_Base{}", ""}},
      {"a segment", {kBase, kWalk}, {"AA_Base{S:walk 0-20 10/15/30 0}", ""}},
      {"slow above standard", {kBase, "\t\t\twalk\t\t0\t20\t20\t15\t30\t-2"}, {"AA_Base{S:walk 0-20 15/15/30 -2}", ""}},
      {"numbers with blanks and text after them",
       {kBase, "\t\t\twalk\t" + std::string(100, 'd') + "\t  3abc\t 7\t1.5x\t15\t30\t-2\textra"},
       {"AA_Base{S:walk 3-7 1.5/15/30 -2}", ""}},
      {"a segment on the assembly line", {"\tAA_X\td\twalk\t\t0\t20\t10\t15\t30\t0"}, {"AA_X{S:walk 0-20 10/15/30 0}", ""}},
      {"a 19-character file name", {kBase, "\t\t\t" + file19 + "\t\t0\t1\t1\t1\t1\t1"}, {"AA_Base{S:" + file19 + " 0-1 1/1/1 1}", ""}},
      {"a seventh segment", {kBase, "\t\t\ts1\t\t0\t1\t1\t1\t1\t1", "\t\t\ts2\t\t0\t1\t1\t1\t1\t1", "\t\t\ts3\t\t0\t1\t1\t1\t1\t1",
                              "\t\t\ts4\t\t0\t1\t1\t1\t1\t1", "\t\t\ts5\t\t0\t1\t1\t1\t1\t1", "\t\t\ts6\t\t0\t1\t1\t1\t1\t1",
                              "\t\t\ts7\t\t0\t1\t1\t1\t1\t1"},
       {"AA_Base{S:s1 0-1 1/1/1 1|S:s2 0-1 1/1/1 1|S:s3 0-1 1/1/1 1|S:s4 0-1 1/1/1 1|S:s5 0-1 1/1/1 1|S:s6 0-1 1/1/1 1}",
        ""}},
      {"a message trigger", {kBase, "\t\t\t\t0\t12\tid_MSG_Bye"}, {"AA_Base{T:0@12 id_MSG_Bye=1}", ""}},
      {"the prefix after other characters", {kBase, "\t\t\t\t0\t12\txid_MSG_Hello"}, {"AA_Base{T:0@12 xid_MSG_Hello=142}", ""}},
      {"no prefix", {kBase, "\t\t\t\t1\t3\tJump"}, {"AA_Base{T:1@3 Jump=142}", ""}},
      {"a 23-character keyword", {kBase, "\t\t\t\t0\t1\t" + keyword23}, {"AA_Base{T:0@1 " + keyword23 + "=142}", ""}},
      {"frame -1 makes no trigger", {kBase, "\t\t\t\t0\t-1\tid_MSG_Hello"}, {"AA_Base{}", ""}},
      {"fewer than three tabs", {kBase, "\tjunk\tmore"}, {"AA_Base{}", ""}},
      {"a sync trigger", {kBase, "\t\t\t\t0\t5\tid_MSG_Sync\t" + sync19 + "\t1\t3"}, {"AA_Base{T:0@5 id_MSG_Sync=97~" + sync19 + "/1/3}", ""}},
      {"a sync trigger without its sync columns", {kBase, "\t\t\t\t0\t5\tid_MSG_Sync"}, {"AA_Base{T:0@5 id_MSG_Sync=97~/-1/-1}", ""}},
      {"sync columns on another message", {kBase, "\t\t\t\t0\t5\tid_MSG_Hello\tAA_Other\t1\t3"}, {"AA_Base{T:0@5 id_MSG_Hello=0}", ""}},
      {"an eleventh trigger",
       {kBase, "\t\t\t\t0\t1\tk1", "\t\t\t\t0\t2\tk2", "\t\t\t\t0\t3\tk3", "\t\t\t\t0\t4\tk4", "\t\t\t\t0\t5\tk5", "\t\t\t\t0\t6\tk6",
        "\t\t\t\t0\t7\tk7", "\t\t\t\t0\t8\tk8", "\t\t\t\t0\t9\tk9", "\t\t\t\t0\t10\tk10", "\t\t\t\t0\t11\tk11"},
       {"AA_Base{T:0@1 k1=142|T:0@2 k2=142|T:0@3 k3=142|T:0@4 k4=142|T:0@5 k5=142|T:0@6 k6=142|T:0@7 k7=142|T:0@8 k8=142|"
        "T:0@9 k9=142|T:0@10 k10=142}",
        ""}},
      {"lines of two assemblies", {kBase, kWalk, "\tAA_Next\td", "\t\t\t\t0\t2\tk"}, {"AA_Base{S:walk 0-20 10/15/30 0} AA_Next{T:0@2 k=142}", ""}},

      // Refusals: fatal, with the whole line where the message shows it.
      {"no description column", {kBase, "\t\t\twalk"}, {"AA_Base{}", Fatal("ERROR in Segment Description field -- %s.", "\t\t\twalk")}},
      {"bad start frame", {kBase, "\t\t\twalk\t\tx\t20\t10\t15\t30\t0"},
       {"AA_Base{}", Fatal("ERROR: in Start Frame field -- %s.", "\t\t\twalk\t\tx\t20\t10\t15\t30\t0")}},
      {"empty end frame", {kBase, "\t\t\twalk\t\t0\t\t10\t15\t30\t0"},
       {"AA_Base{}", Fatal("ERROR: in End Frame field -- %s.", "\t\t\twalk\t\t0\t\t10\t15\t30\t0")}},
      {"bad slow fps", {kBase, "\t\t\twalk\t\t0\t20\tslow\t15\t30\t0"},
       {"AA_Base{}", Fatal("ERROR: in Slow FPS field -- %s.", "\t\t\twalk\t\t0\t20\tslow\t15\t30\t0")}},
      {"blank standard fps", {kBase, "\t\t\twalk\t\t0\t20\t10\t  \t30\t0"},
       {"AA_Base{}", Fatal("ERROR: in Standard FPS field -- %s.", "\t\t\twalk\t\t0\t20\t10\t  \t30\t0")}},
      {"bad fast fps", {kBase, "\t\t\twalk\t\t0\t20\t10\t15\t-\t0"},
       {"AA_Base{}", Fatal("ERROR: in Fast FPS field -- %s.", "\t\t\twalk\t\t0\t20\t10\t15\t-\t0")}},
      {"missing loop count", {kBase, "\t\t\twalk\t\t0\t20\t10\t15\t30"},
       {"AA_Base{}", Fatal("ERROR: in Loop Count field -- %s.", "\t\t\twalk\t\t0\t20\t10\t15\t30")}},
      {"empty loop count", {kBase, "\t\t\twalk\t\t0\t20\t10\t15\t30\t"},
       {"AA_Base{}", Fatal("ERROR: in Loop Count field -- %s.", "\t\t\twalk\t\t0\t20\t10\t15\t30\t")}},
      {"empty trigger segment on an assembly line", {"\tAA_X\td\t\t"}, {"AA_X{}", "ERROR: in Trigger Segment field."}},
      {"bad trigger segment", {kBase, "\t\t\t\tseg\t12\tk"}, {"AA_Base{}", "ERROR: in Trigger Segment field."}},
      {"bad trigger frame", {kBase, "\t\t\t\t0\tnow\tk"}, {"AA_Base{}", "ERROR: in Trigger Frame field."}},
      {"no trigger keyword", {kBase, "\t\t\t\t0\t12"}, {"AA_Base{}", "ERROR: in Trigger Keyword field."}},
      {"bad sync segment", {kBase, "\t\t\t\t0\t5\tid_MSG_Sync\tAA_Other\tx\t3"}, {"AA_Base{}", "ERROR: in Sync Seg field."}},
      {"missing sync frame", {kBase, "\t\t\t\t0\t5\tid_MSG_Sync\tAA_Other\t1"}, {"AA_Base{}", "ERROR: in Sync frame field."}},
      {"a message the symbols lack", {kBase, "\t\t\t\t0\t5\tid_MSG_Nope"},
       {"AA_Base{}", Fatal("ERROR: unknown message in Trigger Keyword field -- %s.", "\t\t\t\t0\t5\tid_MSG_Nope")}},
      {"a 20-character assembly name", {"\t" + name19 + "x\td"}, {"", Fatal("ERROR: in Assembly Name field -- %s.", "\t" + name19 + "x\td")}},
      {"a 20-character file name", {kBase, "\t\t\t" + file19 + "x\t\t0\t1\t1\t1\t1\t1"},
       {"AA_Base{}", Fatal("ERROR: in Animation File field -- %s.", "\t\t\t" + file19 + "x\t\t0\t1\t1\t1\t1\t1")}},
      {"a file name with a folder", {kBase, "\t\t\tsub/walk\t\t0\t1\t1\t1\t1\t1"},
       {"AA_Base{}", Fatal("ERROR: in Animation File field -- %s.", "\t\t\tsub/walk\t\t0\t1\t1\t1\t1\t1")}},
      {"a file name with a backslash", {kBase, "\t\t\tsub\\walk\t\t0\t1\t1\t1\t1\t1"},
       {"AA_Base{}", Fatal("ERROR: in Animation File field -- %s.", "\t\t\tsub\\walk\t\t0\t1\t1\t1\t1\t1")}},
      {"a file name leaving the folder", {kBase, "\t\t\t..walk\t\t0\t1\t1\t1\t1\t1"},
       {"AA_Base{}", Fatal("ERROR: in Animation File field -- %s.", "\t\t\t..walk\t\t0\t1\t1\t1\t1\t1")}},
      {"a 24-character keyword", {kBase, "\t\t\t\t0\t1\t" + keyword23 + "k"},
       {"AA_Base{}", Fatal("ERROR: in Trigger Keyword field -- %s.", "\t\t\t\t0\t1\t" + keyword23 + "k")}},
      {"a 20-character sync name", {kBase, "\t\t\t\t0\t5\tid_MSG_Sync\t" + sync19 + "x\t1\t3"},
       {"AA_Base{}", Fatal("ERROR: in Sync Name field -- %s.", "\t\t\t\t0\t5\tid_MSG_Sync\t" + sync19 + "x\t1\t3")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Compares the dump and the fatal text together, so a case also fails if the right error comes
    // after the wrong assemblies were built.
    EXPECT_EQ(Parse(c.lines), c.expected);
  }
}

// With no compiler, names cannot be looked up, so id_MSG_Bye gets 142 in place of 1, and
// id_MSG_Nope, fatal when symbols are present, passes the same way.
TEST_F(world_AssemblyFile, WithoutSymbolsEveryKeywordSendsNothing) {
  EXPECT_EQ(Parse({kBase, "\t\t\t\t0\t12\tid_MSG_Bye", "\t\t\t\t0\t5\tid_MSG_Nope"}, false),
            (Parsed{"AA_Base{T:0@12 id_MSG_Bye=142|T:0@5 id_MSG_Nope=142}", ""}));
}

// ---- whole files ----

class world_AssemblyLibrary : public AnimFixture {
 protected:
  // The library is expected to read the message numbers itself, so here they go into a file in the
  // test folder instead of into a compiler.
  void SetUp() override {
    AnimFixture::SetUp();
    folder.Write("enumIDs.h", EnumIds());
  }
  void PutAssemblies(const std::string& text) const { folder.Write("animdata/AnimAssm.txt", text); }
  // Writes a one-track animation of format 1 with three floats for each key. The last frame is
  // keys - 1, the bound that segment and trigger frames are later cut to.
  void PutFrames(const std::string& name, std::int16_t keys) const {
    QmaAnimation a;
    a.keys = keys;
    a.last = static_cast<std::int16_t>(keys - 1);
    a.trackList = {{0, 0, "xyz", 1, std::vector<float>(3u * static_cast<std::size_t>(keys), 0.5f)}};
    PutAnimation(name, a);
  }
  // The path has a backslash while the file was written with a slash, so loading depends on the
  // opener taking either one.
  void Load() { library.LoadAssemblies("animdata\\AnimAssm.txt"); }

  CAnimLibrary library;
};

TEST_F(world_AssemblyLibrary, AssembliesAreReadResolvedAndFoundByName) {
  PutFrames("Skate", 21);  // last frame 20
  // The frames lie outside 0 to 20 on purpose. Start -5 becomes 0 and end 50 becomes 20; in the
  // second segment start 30 becomes 20 while end 12 stays. Trigger frames 99 and -4 become 20 and
  // 0, since of the negative frames tried it is -1 that makes no trigger.
  PutAssemblies(
      "# the assemblies\r\n"
      "\tAA_Skate_Std\tStandard skate\r\n"
      "\t\t\tSkate\tglide\t-5\t50\t10\t15\t30\t0\r\n"
      "\t\t\tskate x\tsame file\t30\t12\t10\t15\t30\t0\r\n"
      "\t\t\t\t0\t99\tid_MSG_Hello\r\n"
      "\t\t\t\t1\t-4\tid_MSG_Bye\r\n"
      "\t\t\t\t5\t77\tid_MSG_Bye\r\n"
      "\tAA_Absent\tno file\r\n"
      "\t\t\tNothing\t\t3\t400\t1\t1\t1\t0\r\n"
      "\t\t\t\t0\t300\tJump\r\n");
  Load();
  ASSERT_EQ(library.GetAssemblyCount(), 2);
  CAnimAssembly* skate = library.FindAssembly("AA_Skate_Std");
  ASSERT_NE(skate, nullptr);
  EXPECT_EQ(library.GetAssembly(0), skate);
  EXPECT_STREQ(library.GetAssemblyName(1), "AA_Absent");
  // The index equals the count, and the lookups answer null on either side of the valid range.
  EXPECT_EQ(library.GetAssemblyName(2), nullptr);
  EXPECT_EQ(library.GetAssembly(-1), nullptr);
  EXPECT_EQ(library.FindAssemblyIndex("AA_Absent"), 1);
  // Assembly names must match in case and in full, unlike animation names, which ignore case.
  EXPECT_EQ(library.FindAssembly("aa_skate_std"), nullptr);
  EXPECT_EQ(library.FindAssemblyIndex("AA_Skate"), -1);

  // One animation for both names; frames cut into 0..20, triggers of a segment with its animation too.
  ASSERT_EQ(skate->nSegments, 2);
  // Checked before the comparison because two null pointers would also be equal.
  EXPECT_NE(skate->apSegments[0]->pAnimation, nullptr);
  EXPECT_EQ(skate->apSegments[0]->pAnimation, skate->apSegments[1]->pAnimation);
  // The file that could not be opened takes no place in the library.
  EXPECT_EQ(library.nAnimations, 1);
  EXPECT_EQ(skate->apSegments[0]->nStartFrame, 0);
  EXPECT_EQ(skate->apSegments[0]->nEndFrame, 20);
  // Start and end are cut separately and not put in order, so this segment keeps a start after its
  // end.
  EXPECT_EQ(skate->apSegments[1]->nStartFrame, 20);
  EXPECT_EQ(skate->apSegments[1]->nEndFrame, 12);
  ASSERT_EQ(skate->nTriggers, 3);
  EXPECT_EQ(skate->apTriggers[0]->nFrame, 20);
  EXPECT_EQ(skate->apTriggers[0]->nAction, 0);
  EXPECT_EQ(skate->apTriggers[1]->nFrame, 0);
  EXPECT_EQ(skate->apTriggers[2]->nFrame, 77) << "no segment 5: nothing to cut it by";

  // A missing file: reported by the opener, the segment plays no keys and keeps its frames.
  CAnimAssembly* absent = library.FindAssembly("AA_Absent");
  ASSERT_NE(absent, nullptr);
  // With no animation there is no last frame to cut to, so the numbers from the text stay as
  // written.
  EXPECT_EQ(absent->apSegments[0]->pAnimation, nullptr);
  EXPECT_EQ(absent->apSegments[0]->nEndFrame, 400);
  EXPECT_EQ(absent->apTriggers[0]->nFrame, 300);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Searches for part of the message, because the text before it depends on where the test folder
  // lies.
  EXPECT_NE(boxes[0].find("Nothing.qma could not be opened!"), std::string::npos) << boxes[0];

  // The compiler's symbols have gone with the read.
  EXPECT_EQ(library.pAssemblyFile->pCompiler, nullptr);
}

// A sync trigger must name an existing assembly, a segment that it has and a frame within that
// segment after cutting. The target stands later in the file than the assembly that refers to it,
// so the outcome must not depend on their order.
TEST_F(world_AssemblyLibrary, SyncTriggersAreCheckedAgainstTheirAssemblyOnce) {
  PutFrames("Short", 11);  // last frame 10
  PutAssemblies(
      "# sync\n"
      "\tAA_Lead\tlead\n"
      "\t\t\tShort\t\t0\t10\t1\t15\t1\t0\n"
      "\t\t\t\t0\t1\tid_MSG_Sync\tAA_Follow\t1\t10\n"   // segment 1 of AA_Follow, its end cut from 40 to 10
      "\t\t\t\t0\t2\tid_MSG_Sync\tAA_Follow\t1\t11\n"   // beyond the cut end frame
      "\t\t\t\t0\t3\tid_MSG_Sync\tAA_Follow\t2\t0\n"    // AA_Follow has two segments
      "\t\t\t\t0\t4\tid_MSG_Sync\tAA_Follow\t-1\t0\n"
      "\t\t\t\t0\t5\tid_MSG_Sync\tAA_Follow\t0\t-1\n"
      "\t\t\t\t0\t6\tid_MSG_Sync\taa_follow\t0\t0\n"    // names are exact
      "\tAA_Follow\tfollow\n"
      "\t\t\tShort\t\t0\t5\t1\t15\t1\t0\n"
      "\t\t\tShort\t\t0\t40\t1\t15\t1\t0\n");
  Load();
  CAnimAssembly* lead = library.FindAssembly("AA_Lead");
  CAnimAssembly* follow = library.FindAssembly("AA_Follow");
  ASSERT_TRUE(lead && follow);
  // Rejected triggers stay in the array, so the indexes below still match the lines of the text.
  ASSERT_EQ(lead->nTriggers, 6);
  const CAnimSync* good = lead->apTriggers[0]->pSync;
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->pAssembly, follow);
  // Once resolved, the pointer replaces the name, and the segment is the plain index without the
  // unresolved offset.
  EXPECT_EQ(good->pName, nullptr);
  EXPECT_EQ(good->nSegment, 1);
  EXPECT_EQ(good->nFrame, 10);
  EXPECT_EQ(lead->apTriggers[0]->nAction, CAnimTrigger::kSync);
  // Losing the sync data alone would leave a sync action with nothing to point to, so the action
  // has to change along with it.
  for (int i = 1; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lead->apTriggers[i]->pSync, nullptr);
    EXPECT_EQ(lead->apTriggers[i]->nAction, CAnimTrigger::kNoAction) << "left out: it sends nothing";
  }
  // One message for each rejected trigger, in trigger order, with the numbers as the file gave
  // them.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Sync Data< AA_Follow seg: 1 frm: 11 > is bad for assem: AA_Lead and will be left out\n",
                         "Sync Data< AA_Follow seg: 2 frm: 0 > is bad for assem: AA_Lead and will be left out\n",
                         "Sync Data< AA_Follow seg: -1 frm: 0 > is bad for assem: AA_Lead and will be left out\n",
                         "Sync Data< AA_Follow seg: 0 frm: -1 > is bad for assem: AA_Lead and will be left out\n",
                         "Sync Data< aa_follow seg: 0 frm: 0 > is bad for assem: AA_Lead and will be left out\n",
                     }));
  // Resolving again reports nothing more.
  platform::ClearMessageBoxes();
  // Rejected triggers have no sync data left to check, and the accepted one keeps its assembly, so
  // a second pass changes nothing.
  library.ResolveAssembly(lead);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(lead->apTriggers[0]->pSync->pAssembly, follow);
}

// No assembly file is written, so the open itself fails. The message joins the root folder and the
// path exactly as it was passed, backslash included.
TEST_F(world_AssemblyLibrary, AMissingFileIsFatal) {
  EXPECT_THROW(Load(), FatalReport);
  EXPECT_EQ(LastBox(), "Assembly file " + folder.Root().string() + "/animdata\\AnimAssm.txt could not be opened!");
  EXPECT_EQ(library.GetAssemblyCount(), 0);
  // The compiler pointer is cleared on the failing path too, not just after a complete read.
  EXPECT_EQ(library.pAssemblyFile->pCompiler, nullptr);
}

TEST_F(world_AssemblyLibrary, AFileBeginningWithALineEndIsReadInFull) {
  // The line reader passes the leading line end, so nothing of the file is lost.
  PutAssemblies("\r\n\tAA_First\td\n\tAA_Second\td\n");
  Load();
  EXPECT_EQ(library.GetAssemblyCount(), 2);
  // Index 1 for the second name means the first assembly took index 0 and was not swallowed with
  // the line end.
  EXPECT_EQ(library.FindAssemblyIndex("AA_Second"), 1);
}

TEST_F(world_AssemblyLibrary, TheThreeHundredFirstAssemblyIsAFatalDataError) {
  std::string text = "# many\n";
  // Makes AA_N0 to AA_N300, one more than the 300 that fit.
  for (int i = 0; i < 301; ++i) text += "\tAA_N" + std::to_string(i) + "\td\n";
  PutAssemblies(text);
  EXPECT_THROW(Load(), FatalReport);
  EXPECT_EQ(LastBox(), "Assembly file " + folder.Root().string() + "/animdata\\AnimAssm.txt holds more than 300 assemblies!");
  // The error comes when the extra assembly is met, so those read before it remain, the last being
  // AA_N299.
  EXPECT_EQ(library.GetAssemblyCount(), 300);
  EXPECT_STREQ(library.GetAssemblyName(299), "AA_N299");
}

}  // namespace
