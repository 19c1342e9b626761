// plan_tools_test.cpp: the plan compiler's command line (plancc) and the plan file dumper (plandump).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PlanTools : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    root_ = fs::temp_directory_path() / ("zk-plantools-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(root_ / "Plans");
    Write("enumIDs.h", "enum { id_BEH_Glide id_BEH_SetInPlace }\nenum { id_MSG_Restart }\n");
    Write("Plans/Good.txt", "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Hold\" SET_MESSAGE_INTERACTOR _1_ id_MSG_Restart\nEND_PLAN\n");
    Write("Plans/Bad.txt", "DECLARE_BEHAVIOR _2_ id_BEH_Nope \"%s\" END_PLAN\n");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }
  std::string Read(const std::string& name) {
    std::ifstream in(root_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs a tool with its standard output and error into files; the exit status.
  int Run(const std::string& tool, const std::string& args) {
    const fs::path program = fs::path(ZENTRIK_BINARY_DIR) / "tools" / tool;
    if (!fs::exists(program)) return -1;
    const std::string command = "\"" + program.string() + "\" " + args + " >\"" + (root_ / "out").string() +
                                "\" 2>\"" + (root_ / "err").string() + "\"";
    const int status = std::system(command.c_str());
    return status >= 256 ? status / 256 : status;  // the shell's status word holds the exit code above 8 bits
  }

  fs::path root_;
};

TEST_F(PlanTools, CompilesAFolderAndFailsWhenAnyPlanFails) {
  const std::string plans = (root_ / "Plans").string();
  ASSERT_EQ(Run("plancc", "\"" + plans + "\""), 1) << Read("err");
  EXPECT_EQ(Read("err"), "plancc: " + plans + "/Bad.txt: Bad plan id value: id_BEH_Nope\nplancc: 1 of 2 plans failed\n");
  EXPECT_TRUE(fs::exists(root_ / "Plans" / "Good.pbn"));
  EXPECT_FALSE(fs::exists(root_ / "Plans" / "Bad.pbn"));

  fs::create_directories(root_ / "out_folder");
  EXPECT_EQ(Run("plancc", "--data \"" + root_.string() + "\" --out \"" + (root_ / "out_folder").string() + "\" \"" +
                              plans + "/Good.txt\""),
            0)
      << Read("err");
  EXPECT_TRUE(fs::exists(root_ / "out_folder" / "Good.pbn"));
  EXPECT_EQ(Run("plancc", ""), 2);
}

TEST_F(PlanTools, DumpsWordsAndInstructions) {
  ASSERT_EQ(Run("plancc", "\"" + (root_ / "Plans" / "Good.txt").string() + "\""), 0) << Read("err");
  ASSERT_EQ(Run("plandump", "\"" + (root_ / "Plans" / "Good.pbn").string() + "\""), 0) << Read("err");
  const std::string out = Read("out");
  EXPECT_NE(out.find("ABCDEFFE  2882400254  text"), std::string::npos) << out;
  EXPECT_NE(out.find("instructions:\n  DECLARE_BEHAVIOR (3)\n    1\n    \"Hold\"\n    SET_MESSAGE_INTERACTOR (1)\n      0\n"
                     "  END_PLAN (0)\n"),
            std::string::npos)
      << out;
  Write("short.pbn", "abc");
  EXPECT_EQ(Run("plandump", "\"" + (root_ / "short.pbn").string() + "\""), 1);
}

}  // namespace
