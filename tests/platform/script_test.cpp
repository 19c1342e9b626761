// Tests of the scripted-input lines and of platform::Start's settings.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/test_window.h"

namespace {

namespace fs = std::filesystem;

// Feeds text lines to platform::ParseInputLine and checks the event it fills in or the reason it
// reports, then drives platform::Start through environment variables. The parser tests are tables
// of a line and what must come of it. The Start tests share a fixture that saves and clears the
// ZENTRIK_ variables and gives each test an empty folder. StartWith applies one set of settings,
// passes a fixed command line and hands back the status and the captured stderr. Bad settings must
// give status 2 and a telling message, while good ones are judged by their effects.
TEST(platform_ScriptLine, GoodLinesGiveTheirEvent) {
  struct Case {
    const char* line;
    int frame;
    const char* kind;
    // Arguments in the order they stand on the line, with 0 expected for those the event does not
    // have. Mouse buttons become numbers: "mouse-down R 3 4" gives 1, 3, 4, and L gives 0.
    int a, b, c;
  };
  // A key can be a VK_ name or a letter, in either case, a single digit, or a decimal code: 5 is
  // the key '5', but 112 is VK_F1. Blank lines and pure comments also succeed, with an empty kind
  // and frame 0.
  const Case cases[] = {
      {"3 key-down VK_RETURN", 3, "key-down", VK_RETURN, 0, 0},
      {"0 key-up a", 0, "key-up", 'A', 0, 0},
      {"2 key-down vk_escape", 2, "key-down", VK_ESCAPE, 0, 0},
      {"5 key-down 5", 5, "key-down", '5', 0, 0},  // one digit is that key
      {"7 key-down 112", 7, "key-down", VK_F1, 0, 0},
      {"4 char x", 4, "char", 'x', 0, 0},
      {"4 char 32", 4, "char", ' ', 0, 0},
      {"10 mouse-move 100 -5", 10, "mouse-move", 100, -5, 0},
      {"1 mouse-down R 3 4", 1, "mouse-down", 1, 3, 4},
      {"1 mouse-up L 0 0", 1, "mouse-up", 0, 0, 0},
      {"9 joy-move 1 0 65535", 9, "joy-move", 1, 0, 65535},
      {"9 joy-down 0 4", 9, "joy-down", 0, 4, 0},
      {"9 joy-up 15 32", 9, "joy-up", 15, 32, 0},
      {"6 focus 0", 6, "focus", 0, 0, 0},
      {"\t12   focus 1   # back again", 12, "focus", 1, 0, 0},
      {"# only a comment", 0, "", 0, 0, 0},
      {"", 0, "", 0, 0, 0},
      {"   ", 0, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    platform::ScriptEvent e;
    std::string error;
    // A failed parse ends the test here, since the fields would then say nothing about the line.
    ASSERT_TRUE(platform::ParseInputLine(c.line, &e, &error)) << error;
    EXPECT_EQ(e.frame, c.frame);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.a, c.a);
    EXPECT_EQ(e.b, c.b);
    EXPECT_EQ(e.c, c.c);
  }
}

TEST(platform_ScriptLine, BadLinesSayWhy) {
  struct Case {
    const char* line;
    // Only a fragment of the message, looked up with find, so the wording around it may change.
    const char* reason;
  };
  // Together with the good lines above, these fix the ranges: sticks end at 15, joystick buttons
  // run from 1 to 32 and positions end at 65535. Event names, unlike key names, depend on case, so
  // Key-Down is unknown.
  const Case cases[] = {
      {"x key-down A", "bad frame number 'x'"},
      {"-1 key-down A", "bad frame number"},
      {"99999999999 focus 1", "bad frame number"},
      {"3", "no event"},
      {"3 jump 12", "unknown event 'jump'"},
      {"3 Key-Down A", "unknown event"},
      {"3 key-down", "too few"},
      {"3 key-down A B", "too many"},
      {"3 key-down VK_NOPE", "bad key 'VK_NOPE'"},
      {"3 key-down 256", "bad key"},
      {"3 char ab", "bad character"},
      {"3 mouse-move 1", "too few"},
      {"3 mouse-move 1 y", "bad coordinate 'y'"},
      {"3 mouse-down M 1 2", "bad button"},
      {"3 joy-move 16 0 0", "bad stick"},
      {"3 joy-move 0 70000 0", "bad position"},
      {"3 joy-down 0 0", "bad button"},
      {"3 joy-up 0 33", "bad button"},
      {"3 focus 2", "bad focus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    platform::ScriptEvent e;
    std::string error;
    EXPECT_FALSE(platform::ParseInputLine(c.line, &e, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// platform::Start reads the environment: each case sets its own and the fixture puts it back.
class platform_Start : public testwin::PlatformTest {
 protected:
  // saved and had run parallel to this list by index. A setting that Start reads but that is
  // absent here could leak in from the shell running the tests.
  static constexpr const char* kNames[] = {"ZENTRIK_PLATFORM", "ZENTRIK_FRAMES", "ZENTRIK_SHOTS", "ZENTRIK_INPUT",
                                           "ZENTRIK_SEED"};
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      saved.emplace_back(v ? v : "");
      // An unset variable and an empty one are both saved as "", so this flag decides whether
      // TearDown sets the variable again or unsets it.
      had.push_back(v != nullptr);
      ::unsetenv(name);
    }
    // The process id keeps test programs that run at the same time out of each other's folder. An
    // id can come round again, so leftovers are removed first.
    dir = fs::temp_directory_path() / ("zentrik-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    testwin::PlatformTest::SetUp();
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (had[i])
        ::setenv(kNames[i], saved[i].c_str(), 1);
      else
        ::unsetenv(kNames[i]);
    }
    fs::remove_all(dir);
    // Drops the hook a test's Game installed, which points at an object that is gone by now,
    // before a fresh headless backend starts.
    testwin::PlatformTest::TearDown();
  }
  // Unsets everything in kNames first, so that one case's values cannot carry over into the next.
  int StartWith(const std::vector<std::pair<const char*, std::string>>& settings, std::string* err) {
    for (const char* name : kNames) ::unsetenv(name);
    for (const auto& [name, value] : settings) ::setenv(name, value.c_str(), 1);
    char prog[] = "./zentrik";
    char w[] = "-w";
    char x[] = "-x";
    char* argv[] = {prog, w, x, nullptr};
    ::testing::internal::CaptureStderr();
    int status = platform::Start(3, argv);
    *err = ::testing::internal::GetCapturedStderr();
    return status;
  }

  std::vector<std::string> saved;
  std::vector<bool> had;
  fs::path dir;
};

TEST_F(platform_Start, BadSettingsEndWithStatusTwoAndTheReason) {
  std::ofstream(dir / "bad.txt") << "# fine\n1 key-down A\n\n4 jump 12\n";
  const std::string bad = (dir / "bad.txt").string();
  struct Case {
    std::vector<std::pair<const char*, std::string>> settings;
    std::string mention;
  };
  // 4294967296 is 2 to the power of 32, one more than 32 bits hold. The shots cases vary what
  // follows the colon: 0, letters, nothing, and a digit with a letter behind it. The last case
  // names a folder where a script file is wanted.
  const Case cases[] = {
      {{{"ZENTRIK_PLATFORM", "directx"}}, "ZENTRIK_PLATFORM"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_FRAMES", "ten"}}, "ZENTRIK_FRAMES"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_FRAMES", "-3"}}, "ZENTRIK_FRAMES"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_FRAMES", "0"}}, "ZENTRIK_FRAMES"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_SEED", "12x"}}, "ZENTRIK_SEED"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_SEED", "4294967296"}}, "ZENTRIK_SEED"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_SHOTS", (dir / "shots").string() + ":0"}}, "ZENTRIK_SHOTS"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_SHOTS", (dir / "shots").string() + ":abc"}}, "ZENTRIK_SHOTS"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_SHOTS", (dir / "shots").string() + ":"}}, "ZENTRIK_SHOTS"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_SHOTS", (dir / "shots").string() + ":2x"}}, "ZENTRIK_SHOTS"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_INPUT", bad}}, "ZENTRIK_INPUT: " + bad + ":4: unknown event"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_INPUT", (dir / "missing.txt").string()}}, "missing.txt"},
      {{{"ZENTRIK_PLATFORM", "headless"}, {"ZENTRIK_INPUT", dir.string()}}, "cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mention);
    std::string err;
    EXPECT_EQ(StartWith(c.settings, &err), 2);
    EXPECT_NE(err.find(c.mention), std::string::npos) << err;
  }
  // The shots cases point into this folder, so a Start that made theirs before checking the number
  // after the colon would raise the count to 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "only bad.txt: no shots folder";
}

TEST_F(platform_Start, GoodSettingsTakeEffect) {
  std::string err;
  fs::path shots = dir / "deep" / "shots";
  ASSERT_EQ(StartWith({{"ZENTRIK_PLATFORM", "headless"},
                       {"ZENTRIK_FRAMES", "2"},
                       {"ZENTRIK_SHOTS", shots.string() + ":1"},
                       {"ZENTRIK_SEED", "77"}},
                      &err),
            0)
      << err;
  EXPECT_EQ(platform::CurrentBackend(), platform::Backend::Headless);
  EXPECT_STREQ(GetCommandLineA(), "./zentrik -w -x");
  EXPECT_TRUE(fs::is_directory(shots)) << "made with its parents";
  // Start has seeded the generator with 77, so this number must equal the first one after an
  // explicit srand(77). Drawing another number in between would break the comparison.
  int first = crt::rand();
  crt::srand(77);
  EXPECT_EQ(first, crt::rand());

  // The frame limit is in force: two frames, then the window is asked to close.
  testwin::Game game;
  game.Install();
  HWND hwnd = testwin::Make();
  ShowWindow(hwnd, SW_SHOW);
  // Run returns true only on WM_QUIT, which the hook posts on WM_DESTROY, so this also shows that
  // the close went all the way through.
  EXPECT_TRUE(game.Run());
  EXPECT_EQ(game.frames, 2);
  EXPECT_TRUE(fs::exists(shots / "frame-000002.png"));

  // StartWith has unset the seed of 77 by now, so Start finds none.
  ASSERT_EQ(StartWith({{"ZENTRIK_PLATFORM", "headless"}}, &err), 0);
  first = crt::rand();
  crt::srand(1);
  EXPECT_EQ(first, crt::rand()) << "the seed defaults to 1";
}

}  // namespace
