// End-to-end runs of build/zentrik on the headless platform: frames, shots, settings, the single instance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Starts the real program through the shell and judges it from outside, by its exit status, its
// standard error and the numbered PNG frames it leaves. Each test works in a folder named after
// itself, which holds the runtime folder, scripts and shots. Run builds the command line, waits
// for it to end and replaces err with that run's messages, so err must be checked before the next
// Run.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("zentrik-program-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Frames left by an interrupted earlier run would otherwise satisfy the checks for existing
    // files.
    fs::remove_all(dir);
    fs::create_directories(dir / "run");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs a shell command with its own runtime folder (so its single-instance lock is its own);
  // returns the exit status and keeps standard error.
  int Run(const std::string& settings, const std::string& args = "-w", const std::string& wrap = "") {
    // The runtime folder is set ahead of wrap, so a wrapper inherits it too. The settings go
    // through env because after a wrapper the shell would no longer treat NAME=value as an
    // assignment.
    std::string cmd = "XDG_RUNTIME_DIR='" + (dir / "run").string() + "' " + wrap + " env " + settings + " '" +
                      std::string(ZENTRIK_BINARY_DIR) + "/zentrik' " + args + " 2>'" + (dir / "stderr").string() +
                      "' >/dev/null";
    int status = std::system(cmd.c_str());
    std::ifstream in(dir / "stderr");
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The exit code sits in bits 8 to 15 of the wait status: exit 2 arrives as 0x0200. A -1 from
    // std::system comes out as 255.
    return (status >> 8) & 0xFF;
  }

  fs::path dir;
  std::string err;
};

TEST_F(ProgramTest, RunsTheGivenFramesAndClosesNormally) {
  fs::path shots = dir / "shots";
  EXPECT_EQ(Run("ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=60 ZENTRIK_SHOTS=" + shots.string()), 0) << err;
  EXPECT_TRUE(fs::exists(shots / "frame-000001.png"));
  EXPECT_TRUE(fs::exists(shots / "frame-000060.png"));
  EXPECT_FALSE(fs::exists(shots / "frame-000061.png"));
}

// Reads a PNG's width and height from its header.
std::pair<int, int> PngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Zeroed first, so a missing file gives the size 0 x 0 and fails the comparison instead of
  // reading stray memory.
  unsigned char b[24] = {};
  in.read(reinterpret_cast<char*>(b), sizeof b);
  // PNG stores integers high byte first: 640 is 00 00 02 80, or 2 * 256 + 128.
  auto be = [&](int at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
  return {be(16), be(20)};
}

TEST_F(ProgramTest, FullScreenAndWindowBothShowTheGamePicture) {
  for (const char* args : {"", "-w"}) {
    SCOPED_TRACE(args);
    // Separate folders, shots and shots-w, keep the second run from passing on the first run's
    // picture.
    fs::path shots = dir / (std::string("shots") + args);
    EXPECT_EQ(Run("ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=2 ZENTRIK_SHOTS=" + shots.string(), args), 0) << err;
    EXPECT_EQ(PngSize(shots / "frame-000002.png"), std::make_pair(640, 480));
  }
}

TEST_F(ProgramTest, ShotsEveryKthFrame) {
  fs::path shots = dir / "shots";
  // The :5 suffix asks for every fifth frame, so 10 frames leave numbers 5 and 10.
  EXPECT_EQ(Run("ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=10 ZENTRIK_SHOTS=" + shots.string() + ":5"), 0) << err;
  EXPECT_FALSE(fs::exists(shots / "frame-000001.png"));
  EXPECT_TRUE(fs::exists(shots / "frame-000005.png"));
  EXPECT_TRUE(fs::exists(shots / "frame-000010.png"));
}

TEST_F(ProgramTest, BadSettingsExitWithStatusTwoAndSayWhy) {
  std::ofstream(dir / "bad-input.txt") << "# a comment\n3 key-down VK_RETURN\n4 jump 12\n";
  struct Case {
    std::string settings;
    std::string mentions;
  };
  const Case cases[] = {
      {"ZENTRIK_PLATFORM=nonsense", "ZENTRIK_PLATFORM"},
      {"ZENTRIK_PLATFORM=headless ZENTRIK_INPUT=" + (dir / "bad-input.txt").string(), ":3"},
      {"ZENTRIK_PLATFORM=headless ZENTRIK_INPUT=" + (dir / "missing.txt").string(), "ZENTRIK_INPUT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    EXPECT_EQ(Run(c.settings), 2);
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
  }
}

TEST_F(ProgramTest, ASecondCopyReturnsAtOnceWithoutAWindow) {
  // flock(1) holds the lock the way a running copy does while the second copy starts.
  fs::path shots = dir / "shots";
  std::string lock = (dir / "run" / "zentrik.lock").string();
  int status = Run("ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=5 ZENTRIK_SHOTS=" + shots.string(), "-w",
                   "flock '" + lock + "'");
  EXPECT_EQ(status, 0) << err;
  // A normal run also exits with 0, so the absence of a first frame is what shows that the copy
  // stopped early.
  EXPECT_FALSE(fs::exists(shots / "frame-000001.png")) << "the second copy ran frames";
}

TEST_F(ProgramTest, ScriptedFocusLossStopsFramesUntilFocusComesBack) {
  // Frames stop while inactive; with no event left a headless wait closes the game.
  std::ofstream(dir / "input.txt") << "3 focus 0\n4 focus 1\n";
  fs::path shots = dir / "shots";
  EXPECT_EQ(Run("ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=6 ZENTRIK_SHOTS=" + shots.string() +
                " ZENTRIK_INPUT=" + (dir / "input.txt").string()),
            0)
      << err;
  // Reaching frame 6 needs the focus event of step 4 to be delivered while frames are stopped.
  EXPECT_TRUE(fs::exists(shots / "frame-000006.png"));
}

}  // namespace
