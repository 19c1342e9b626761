// plan_tools_test.cpp: the plan compiler's command line (plancc) and the plan file dumper (plandump).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "core/temp_folder.h"
#include "tools/tool_support.h"

namespace {

namespace fs = std::filesystem;

// Every test gets its own instance, so the sources written in SetUp are fresh each time and
// nothing compiled by one test can satisfy another.
class PlanTools : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names get their value from their place in their enum: id_BEH_SetInPlace is second and
    // becomes 1, id_MSG_Restart is first and becomes 0. The dump test expects exactly these two
    // numbers.
    Write("enumIDs.h", "enum { id_BEH_Glide id_BEH_SetInPlace }\nenum { id_MSG_Restart }\n");
    Write("Plans/Good.txt", "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Hold\" SET_MESSAGE_INTERACTOR _1_ id_MSG_Restart\nEND_PLAN\n");
    // Fails because id_BEH_Nope is in neither enum above; the rest is well formed enough for that
    // to be the error reported.
    Write("Plans/Bad.txt", "DECLARE_BEHAVIOR _2_ id_BEH_Nope \"%s\" END_PLAN\n");
  }
  void Write(const std::string& name, const std::string& text) { folder_.Write(name, text); }
  std::string Read(const std::string& name) { return folder_.Read(name); }
  // Runs a tool with its standard output and error into files; the exit status.
  int Run(const std::string& tool, const std::string& args) {
    // Each run overwrites both files, so Read("out") and Read("err") must come before the next
    // Run.
    return tooltest::RunTool(tool, args + " >\"" + (root_ / "out").string() + "\" 2>\"" + (root_ / "err").string() + "\"");
  }

  TempFolder folder_;
  // Bound to folder_, which has to stay declared above it because members are initialised in
  // declaration order.
  const fs::path& root_ = folder_.Root();
};

TEST_F(PlanTools, CompilesAFolderAndFailsWhenAnyPlanFails) {
  const std::string plans = (root_ / "Plans").string();
  // One bad plan makes the status 1 but does not stop the others: Good.pbn must still appear. No
  // --data is given, yet the names must resolve from the enumIDs.h that lies beside the Plans
  // folder.
  ASSERT_EQ(Run("plancc", "\"" + plans + "\""), 1) << Read("err");
  // The whole error text is compared, so a further line, or a missing tally, also fails the test.
  EXPECT_EQ(Read("err"), "plancc: " + plans + "/Bad.txt: Bad plan id value: id_BEH_Nope\nplancc: 1 of 2 plans failed\n");
  EXPECT_TRUE(fs::exists(root_ / "Plans" / "Good.pbn"));
  EXPECT_FALSE(fs::exists(root_ / "Plans" / "Bad.pbn"));

  fs::create_directories(root_ / "out_folder");
  // Good.pbn already lies in Plans from the first run, so only a separate output folder can show
  // that --out is obeyed.
  EXPECT_EQ(Run("plancc", "--data \"" + root_.string() + "\" --out \"" + (root_ / "out_folder").string() + "\" \"" +
                              plans + "/Good.txt\""),
            0)
      << Read("err");
  EXPECT_TRUE(fs::exists(root_ / "out_folder" / "Good.pbn"));
  // Status 2 is a wrong command line, kept apart from 1 for plans that failed to compile.
  EXPECT_EQ(Run("plancc", ""), 2);
}

// The shipped plans compile with the shipped symbol table, and every plan a data file names, in the
// plan catalogue, the common objects, the team and the arena files, is one of them.
TEST_F(PlanTools, EveryShippedPlanCompilesAndEveryNamedPlanIsShipped) {
  const fs::path source = ZENTRIK_SOURCE_DIR "/data";
  std::string plans;
  for (const auto& entry : fs::directory_iterator(source / "Plans"))
    if (entry.path().extension() == ".txt") plans += " \"" + entry.path().string() + "\"";
  fs::create_directories(root_ / "compiled");
  // All plans go into one run, so a single failing plan fails the assertion, and its message lists
  // which. The slash after the source folder also exercises a --data value that ends in a
  // separator.
  ASSERT_EQ(Run("plancc", "--data \"" + source.string() + "/\" --out \"" + (root_ / "compiled").string() + "\"" + plans), 0)
      << Read("err");

  // Binary mode keeps carriage returns, which the catalogue loop then has to trim. A file that
  // cannot be opened reads as empty.
  auto text = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::set<std::string> named;
  std::istringstream catalogue(text(source / "PLANS.CAT"));
  for (std::string line; std::getline(catalogue, line);)
    if (!line.empty() && line[0] != '#') named.insert(line.substr(0, line.find_last_not_of(" \r") + 1));
  std::vector<fs::path> files = {source / "common.cfg"};
  for (const auto& entry : fs::directory_iterator(ZENTRIK_DATA_DIR))
    if (entry.path().extension() == ".HTM" || entry.path().extension() == ".ENV") files.push_back(entry.path());
  // Guards against passing with little or nothing to check: common.cfg is one entry, so more than
  // 19 means at least 19 .HTM and .ENV files were found.
  ASSERT_GT(files.size(), 14u + 5u);
  for (const fs::path& file : files) {
    std::istringstream lines(text(file));
    for (std::string line; std::getline(lines, line);) {
      // Extraction by words skips blanks and carriage returns alike, so plan names need no
      // trimming here. Only a line whose first word is exactly SetPlans counts.
      std::istringstream words(line);
      std::string keyword, plan;
      if (!(words >> keyword) || keyword != "SetPlans") continue;
      while (words >> plan) named.insert(plan);
    }
  }
  ASSERT_FALSE(named.empty());
  for (const std::string& plan : named) EXPECT_TRUE(fs::exists(root_ / "compiled" / (plan + ".pbn"))) << plan;
}

TEST_F(PlanTools, DumpsWordsAndInstructions) {
  ASSERT_EQ(Run("plancc", "\"" + (root_ / "Plans" / "Good.txt").string() + "\""), 0) << Read("err");
  ASSERT_EQ(Run("plandump", "\"" + (root_ / "Plans" / "Good.pbn").string() + "\""), 0) << Read("err");
  const std::string out = Read("out");
  EXPECT_NE(out.find("ABCDEFFE  2882400254  text"), std::string::npos) << out;
  // The third argument of DECLARE_BEHAVIOR is itself an instruction, so it is printed one level
  // deeper with its own argument count and argument.
  EXPECT_NE(out.find("instructions:\n  DECLARE_BEHAVIOR (3)\n    1\n    \"Hold\"\n    SET_MESSAGE_INTERACTOR (1)\n      0\n"
                     "  END_PLAN (0)\n"),
            std::string::npos)
      << out;
  // Three bytes cannot even hold the four-byte word count that opens a plan file.
  Write("short.pbn", "abc");
  EXPECT_EQ(Run("plandump", "\"" + (root_ / "short.pbn").string() + "\""), 1);
}

TEST_F(PlanTools, BothRefuseWhatTheGameWouldNotLoadNamingWhy) {
  // 142 is one past the highest id allowed, and being a plain number it needs no symbol, so only
  // the range check can refuse it.
  Write("Plans/Msg.txt", "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Hold\" SET_MESSAGE_INTERACTOR _1_ 142\nEND_PLAN\n");
  const std::string source = (root_ / "Plans" / "Msg.txt").string();
  EXPECT_EQ(Run("plancc", "\"" + source + "\""), 1);
  EXPECT_EQ(Read("err"), "plancc: " + source + ": Message id 142 outside 0-141 in plan\nplancc: 1 of 1 plans failed\n");
  EXPECT_FALSE(fs::exists(root_ / "Plans" / "Msg.pbn"));

  // The same plan as words, with kind 200.
  const std::uint32_t words[] = {0xABCDEFFF, 0x70000, 3, 6, 0xABCDEFFE, 'b', 0, 0xABCDEFFF, 0x50000, 1, 200, 0xABCDEFFF, 0xFFFF0000};
  std::string bytes;
  auto put = [&bytes](std::uint32_t v) {
    // Low byte first, whatever the host's byte order: 0x70000 is written as 00 00 07 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // The leading count is 13 here; it does not include itself.
  put(static_cast<std::uint32_t>(std::size(words)));
  for (std::uint32_t w : words) put(w);
  Write("Msg200.pbn", bytes);
  const std::string file = (root_ / "Msg200.pbn").string();
  EXPECT_EQ(Run("plandump", "\"" + file + "\""), 1);
  EXPECT_EQ(Read("err"), "plandump: " + file + ": Message id 200 outside 0-141 in plan\n");
}

}  // namespace
