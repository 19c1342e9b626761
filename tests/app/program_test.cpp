// End-to-end runs of build/zentrik on the headless platform: frames, shots, settings, the single instance.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("zentrik-program-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "run");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program through the shell with its own runtime folder (so its single-instance lock is its
  // own); returns the exit status and keeps standard error, which must hold nothing but the expected
  // lines. A run that hangs is stopped and ends with status 124.
  int Run(const std::string& settings, const std::string& args = "-w", const std::string& wrap = "") {
    return RunProgram(std::string(ZENTRIK_BINARY_DIR) + "/zentrik", settings, args, wrap);
  }
  int RunProgram(const std::string& program, const std::string& settings, const std::string& args = "-w",
                 const std::string& wrap = "") {
    std::string cmd = "XDG_RUNTIME_DIR='" + (dir / "run").string() + "' " + wrap + " timeout 60 env " + settings +
                      " '" + program + "' " + args + " 2>'" + (dir / "stderr").string() + "' >/dev/null";
    int status = std::system(cmd.c_str());
    std::ifstream in(dir / "stderr");
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    CheckStandardError();
    return (status >> 8) & 0xFF;
  }

  // Every line on standard error must hold one of the expected texts, and every expected text must be
  // on some line; anything else (a model that cannot be opened, a message nobody asked for) fails the
  // test, in one report.
  void CheckStandardError() const {
    std::vector<std::string> unexpected;
    std::vector<bool> seen(expectedLines.size(), false);
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      bool known = false;
      for (std::size_t i = 0; i < expectedLines.size(); ++i) {
        if (line.find(expectedLines[i]) != std::string::npos) known = seen[i] = true;
      }
      if (!known) unexpected.push_back(line);
    }
    std::string report;
    for (std::size_t i = 0; i < unexpected.size() && i < 10; ++i) report += "\n  " + unexpected[i];
    if (unexpected.size() > 10) report += "\n  ... and " + std::to_string(unexpected.size() - 10) + " more";
    for (std::size_t i = 0; i < expectedLines.size(); ++i) {
      if (!seen[i]) report += "\n  missing: " + expectedLines[i];
    }
    if (!report.empty()) ADD_FAILURE() << "standard error is not what the test expected:" << report;
  }

  fs::path dir;
  std::string err;
  std::vector<std::string> expectedLines;  // the texts the lines on standard error may hold, each at least once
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
  unsigned char b[24] = {};
  in.read(reinterpret_cast<char*>(b), sizeof b);
  auto be = [&](int at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
  return {be(16), be(20)};
}

TEST_F(ProgramTest, FullScreenAndWindowBothShowTheGamePicture) {
  for (const char* args : {"", "-w"}) {
    SCOPED_TRACE(args);
    fs::path shots = dir / (std::string("shots") + args);
    EXPECT_EQ(Run("ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=2 ZENTRIK_SHOTS=" + shots.string(), args), 0) << err;
    EXPECT_EQ(PngSize(shots / "frame-000002.png"), std::make_pair(640, 480));
  }
}

TEST_F(ProgramTest, ShotsEveryKthFrame) {
  fs::path shots = dir / "shots";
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
  const std::string shots = (dir / "shots").string();
  const Case cases[] = {
      {"ZENTRIK_PLATFORM=nonsense", "ZENTRIK_PLATFORM"},
      {"ZENTRIK_PLATFORM=headless ZENTRIK_INPUT=" + (dir / "bad-input.txt").string(), ":3"},
      {"ZENTRIK_PLATFORM=headless ZENTRIK_INPUT=" + (dir / "missing.txt").string(), "ZENTRIK_INPUT"},
      {"ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=0", "ZENTRIK_FRAMES"},
      {"ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=2 ZENTRIK_SHOTS=" + shots + ":abc", "ZENTRIK_SHOTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    expectedLines = {c.mentions};
    EXPECT_EQ(Run(c.settings), 2);
  }
  EXPECT_FALSE(fs::exists(shots + ":abc"));
}

TEST_F(ProgramTest, WithoutADisplayTheMessageSaysHowToRunHeadlessAndForHowLong) {
  // An X display that is not there stands for no display at all.
  expectedLines = {"Zentrik: cannot open a window"};
  EXPECT_EQ(Run("-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ZENTRIK_PLATFORM=sdl"), 2);
  // Headless without a frame limit would run until killed: the message names both settings.
  EXPECT_NE(err.find("ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=N"), std::string::npos) << err;
}

TEST_F(ProgramTest, ASecondCopyReturnsAtOnceWithoutAWindow) {
  // flock(1) holds the lock the way a running copy does while the second copy starts.
  fs::path shots = dir / "shots";
  std::string lock = (dir / "run" / "zentrik.lock").string();
  int status = Run("ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=5 ZENTRIK_SHOTS=" + shots.string(), "-w",
                   "flock '" + lock + "'");
  EXPECT_EQ(status, 0) << err;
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
  EXPECT_TRUE(fs::exists(shots / "frame-000006.png"));
}

TEST_F(ProgramTest, TheGameOpensAtTheLobbyAndItsQuitBoxEndsTheRunWithStatusZero) {
  // Esc on the Lobby opens the pause page; its second button is Quit, whose box the headless platform
  // answers with its default, Yes.
  std::ofstream(dir / "input.txt") << "3 key-down VK_ESCAPE\n8 key-down VK_RIGHT\n9 key-down VK_RIGHT\n"
                                      "12 key-down VK_RETURN\n";
  fs::path shots = dir / "shots";
  expectedLines = {"Quit: "};
  EXPECT_EQ(Run("ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=200 ZENTRIK_SHOTS=" + shots.string() +
                " ZENTRIK_INPUT=" + (dir / "input.txt").string()),
            0)
      << err;
  // The Enter comes before frame 12, which never runs.
  EXPECT_TRUE(fs::exists(shots / "frame-000011.png"));
  EXPECT_FALSE(fs::exists(shots / "frame-000012.png")) << "the quit did not end the run";
}

}  // namespace

// A copy of the program and its data in a folder of its own, so one data file can be broken per run.
class BrokenDataTest : public ProgramTest {
 protected:
  fs::path Install() {
    fs::path root = dir / "game";
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy_file(fs::path(ZENTRIK_BINARY_DIR) / "zentrik", root / "zentrik");
    // Other tests write into the shared data folder while they run: a file that changes under the copy
    // is copied again.
    std::error_code error;
    for (int attempt = 0; attempt < 3; ++attempt) {
      fs::remove_all(root / "Data", error);
      error.clear();
      fs::copy(ZENTRIK_DATA_DIR, root / "Data", fs::copy_options::recursive, error);
      if (!error) break;
    }
    EXPECT_FALSE(error) << error.message();
    return root;
  }
  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Replaces the first occurrence of what in the file (it must be there).
  static void Replace(const fs::path& path, const std::string& what, const std::string& with) {
    std::string text = ReadText(path);
    std::size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what << " not in " << path;
    text.replace(at, what.size(), with);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  int RunCopy(const fs::path& root) {
    return RunProgram((root / "zentrik").string(), "ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=5");
  }
};

TEST_F(BrokenDataTest, TheCopyRunsCleanAndAMisspeltPlansFolderFailsTheRun) {
  fs::path root = Install();
  EXPECT_EQ(RunCopy(root), 0);
  // Every model's plan is then missing; the game carries on, so only its standard error tells.
  fs::rename(root / "Data" / "Plans", root / "Data" / "Planz");
  EXPECT_NONFATAL_FAILURE(RunCopy(root), "Binary Plan");
}

TEST_F(BrokenDataTest, EachBrokenFileEndsWithItsMessage) {
  // 101 object blocks in the arena file: Dromer blocks take no id there, so only the object count runs out.
  std::string tooMany;
  for (int i = 0; i < 101; ++i)
    tooMany += "DefineObject type = Dromer modfile = null name = Filler\nEndObjectDefinition\n";
  // A folder, a pipe or a device where a data file should be: the open fails with the system's text.
  auto notAFile = [](const fs::path& path, const std::string& kind) {
    fs::remove(path);
    if (kind == "folder") {
      fs::create_directory(path);
    } else if (kind == "pipe") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
      fs::create_symlink("/dev/zero", path);  // a device
    }
  };
  const std::string notPlain = "The file cannot be opened: it is a folder or a device, not a plain file.";
  struct Case {
    const char* name;
    std::function<void(const fs::path& data)> breakIt;
    int status;
    std::vector<std::string> lines;  // each on standard error, and nothing else
  };
  const Case cases[] = {
      {"unknown type keyword",
       [](const fs::path& d) { Replace(d / "Glacier.ENV", "type = Rok ", "type = Rokk "); }, 1,
       {"Game Config file error: bad type keyword Rokk!"}},
      {"bad number",
       [](const fs::path& d) { Replace(d / "Glacier.ENV", "radius = 1.5", "radius = 1.x"); }, 1,
       {"Game Config file error: collision radius"}},
      {"missing common.cfg", [](const fs::path& d) { fs::remove(d / "common.cfg"); }, 1,
       {"The file was not found."}},
      {"ratings of the wrong kind",
       [](const fs::path& d) {
         Replace(d / "Larkmoor.HTM", "SetGoalieRatings1 id_GRT_SaveRight",
                 "SetRatings1 id_RAT_MinSubIn = 50\nSetGoalieRatings1 id_GRT_SaveRight");
       },
       1, {"ratings of the wrong kind for object"}},
      {"too many arena objects",
       [&](const fs::path& d) { std::ofstream(d / "Glacier.ENV", std::ios::app) << tooMany; }, 1,
       {"Too many objects in .ENV file"}},
      {"badly formed game.cfg line (not fatal)",
       [](const fs::path& d) { std::ofstream(d / "game.cfg", std::ios::app) << "HomeTeam Larkmoor.HTM\n"; }, 0,
       {"Badly formed Game Config file HomeTeam declaration Larkmoor.HTM!"}},
      // Without the file these would read as empty (a match with no cameras) or wait for ever.
      {"common.cfg is a folder", [&](const fs::path& d) { notAFile(d / "common.cfg", "folder"); }, 1, {notPlain}},
      {"game.cfg is a pipe", [&](const fs::path& d) { notAFile(d / "game.cfg", "pipe"); }, 1, {notPlain}},
      // The arena's failure is not fatal in itself: game.cfg stops there, so no team is loaded.
      {"the arena file is a pipe", [&](const fs::path& d) { notAFile(d / "Glacier.ENV", "pipe"); }, 1,
       {notPlain, "Home team or Away Team not Assigned!"}},
      {"Custom.pal is a device", [&](const fs::path& d) { notAFile(d / "Custom.pal", "device"); }, 1,
       {"Palette definition file not found or corrupt."}},
      {"the options file is a pipe (read as no file)", [&](const fs::path& d) { notAFile(d / "fenwy.ini", "pipe"); },
       0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path root = Install();
    c.breakIt(root / "Data");
    expectedLines = c.lines;
    EXPECT_EQ(RunCopy(root), c.status) << err;
  }
  // The wrong-kind report names the file it came from.
  fs::path root = Install();
  cases[3].breakIt(root / "Data");
  expectedLines = cases[3].lines;
  RunCopy(root);
  EXPECT_NE(err.find("Larkmoor.HTM"), std::string::npos) << err;
}

TEST_F(BrokenDataTest, DamagedButReadableFilesStillPlay) {
  const std::string body = "SetCollisionObject type = DromerBodyBubble component = 0 radius = 2.0 centroid = 0.0 1.0 0.0\n";
  struct Case {
    const char* name;
    std::function<void(const fs::path& data)> damage;
  };
  const Case cases[] = {
      // Each line nests one bubble deeper in the chain before it.
      {"a dromer with 160,000 collision lines",
       [&](const fs::path& d) {
         std::string lines;
         lines.reserve(body.size() * 160000);
         for (int i = 0; i < 160000; ++i) lines += body;
         Replace(d / "Larkmoor.HTM", body, lines);
       }},
      {"a period length past the 32-bit sums",
       [](const fs::path& d) { std::ofstream(d / "fenwy.ini") << "[Options]\r\nPeriodLength=2147483000\r\n"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path root = Install();
    c.damage(root / "Data");
    EXPECT_EQ(RunCopy(root), 0) << err;
    EXPECT_EQ(err, "");
  }
}

// The start reads the controls file Prefs.txt names, from the program's folder whatever the working
// folder; a missing file is said and the run goes on with the fallback.
TEST_F(BrokenDataTest, TheStartReadsTheControlsFileThePreferencesName) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& data)> change;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the joystick file, as the keyboard dialog writes it",
       [](const fs::path& d) { std::ofstream(d / "Prefs.txt", std::ios::trunc) << "Data\\DftStick.cfg"; }, {}},
      {"no preferences file", [](const fs::path& d) { fs::remove(d / "Prefs.txt"); },
       {"Prefs.txt\" is missing or cannot be opened."}},
      {"a file that is not there",
       [](const fs::path& d) { std::ofstream(d / "Prefs.txt", std::ios::trunc) << "Data\\Gone.cfg"; },
       {"Configuration file \"Data\\Gone.cfg\" is missing or cannot be opened."}},
      {"neither it nor the keyboard file",
       [](const fs::path& d) {
         std::ofstream(d / "Prefs.txt", std::ios::trunc) << "Data\\Gone.cfg";
         fs::remove(d / "DftKeybd.cfg");
       },
       {"Configuration file \"Data\\Gone.cfg\" is missing or cannot be opened.",
        "Configuration file \"Data\\DftKeybd.cfg\" is missing or cannot be opened."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path root = Install();
    c.change(root / "Data");
    expectedLines = c.lines;
    EXPECT_EQ(RunCopy(root), 0) << err;
  }
}

// Journeys through the front end of a copy with three-second periods, driven by keys alone.
class JourneyTest : public BrokenDataTest {
 protected:
  // A key pressed at a frame and held for some frames.
  struct Press {
    int frame;
    const char* key;
    int held = 1;
  };
  // Tabs to the n-th focus stop, then Enter; the next press comes `after` frames later.
  static int TabsThenEnter(std::vector<Press>& keys, int frame, int tabs) {
    for (int i = 0; i < tabs; ++i) keys.push_back({frame + 3 * i, "VK_TAB"});
    keys.push_back({frame + 3 * tabs, "VK_RETURN"});
    return frame + 3 * tabs;
  }
  int Play(const fs::path& root, const std::vector<Press>& keys, int frames) {
    std::ofstream script(dir / "input.txt");
    for (const Press& p : keys)
      script << p.frame << " key-down " << p.key << "\n" << p.frame + p.held << " key-up " << p.key << "\n";
    script.close();
    expectedLines = {"Quit: "};
    return RunProgram((root / "zentrik").string(), "ZENTRIK_PLATFORM=headless ZENTRIK_FRAMES=" +
                                                      std::to_string(frames) + " ZENTRIK_INPUT=" +
                                                      (dir / "input.txt").string());
  }
  fs::path InstallShortPeriods() {
    fs::path root = Install();
    std::ofstream(root / "Data" / "fenwy.ini") << "[Options]\nPeriodLength=5000\n";
    for (int slot = 0; slot < 10; ++slot) fs::remove(root / "Data" / ("SAVE0" + std::to_string(slot) + ".BIN"));
    return root;
  }
};

TEST_F(JourneyTest, AnExhibitionPlaysItsThreePeriodsAndTheLobbysQuitEndsWithStatusZero) {
  fs::path root = InstallShortPeriods();
  std::vector<Press> keys = {{20, "VK_RETURN"}};  // the Lobby's lit player door: the Lounge
  TabsThenEnter(keys, 50, 2);                     // the single-player menu
  TabsThenEnter(keys, 90, 2);                     // exhibition: the match set-up
  TabsThenEnter(keys, 130, 4);                    // its OK: the Lounge
  TabsThenEnter(keys, 180, 1);                    // the arena door: the drome exterior
  keys.push_back({210, "VK_RETURN"});             // any key: the match
  // Each period: three seconds to the face-off call, five of play, ten (thirty after the last) of
  // pause, then the jumbotron, whose Enter starts the next period and after the last the Lobby. The
  // computer players may score, and each goal stops the clock for three seconds: the jumbotron waits
  // for Enter, which comes late enough for ten goals a period.
  for (int frame : {1080, 1950, 3180}) keys.push_back({frame, "VK_RETURN"});
  keys.push_back({3230, "VK_ESCAPE"});  // the pause page
  TabsThenEnter(keys, 3260, 2);         // its Quit: the quit box, answered Yes
  // The quit can come only from the Lobby's pause page: a match still running would take the keys.
  EXPECT_EQ(Play(root, keys, 4000), 0) << err;
}

// The leave prompt: Esc in a running match shows it, its Enter leaves for the Lobby, whose own Esc and
// Quit then end the program (a match still running would take those keys and never quit).
TEST_F(JourneyTest, TheLeavePromptsEnterLeavesAMatchForTheLobby) {
  fs::path root = InstallShortPeriods();
  std::vector<Press> keys = {{20, "VK_RETURN"}};
  TabsThenEnter(keys, 50, 2);             // single player
  TabsThenEnter(keys, 90, 2);             // exhibition: the match set-up
  TabsThenEnter(keys, 130, 4);            // its OK: the Lounge
  TabsThenEnter(keys, 180, 1);            // the arena door: the drome exterior
  keys.push_back({210, "VK_RETURN"});     // the match
  keys.push_back({300, "VK_ESCAPE"});     // the leave prompt
  keys.push_back({310, "VK_RETURN"});     // leave: the Lobby
  keys.push_back({360, "VK_ESCAPE"});     // the Lobby's pause page
  TabsThenEnter(keys, 390, 2);            // its Quit
  EXPECT_EQ(Play(root, keys, 600), 0) << err;
}

TEST_F(JourneyTest, AGauntletSavedFromTheEscapeMenuLoadsFromTheLounge) {
  fs::path root = InstallShortPeriods();
  std::vector<Press> keys = {{20, "VK_RETURN"}};
  TabsThenEnter(keys, 50, 2);                    // single player
  TabsThenEnter(keys, 90, 3);                    // tournament: the team viewer
  int f = TabsThenEnter(keys, 130, 4);           // its right arrow: the next side
  keys.push_back({f + 10, "VK_SHIFT", 14});      // held over the three back-tabs
  TabsThenEnter(keys, f + 14, 3);                // back to OK: the Lounge
  TabsThenEnter(keys, 220, 1);                   // the arena door: the gauntlet intro
  keys.push_back({260, "VK_RETURN"});            // its any key: the drome exterior
  keys.push_back({290, "VK_ESCAPE"});            // in a gauntlet: the escape menu
  TabsThenEnter(keys, 320, 1);                   // save: the save/load page
  f = TabsThenEnter(keys, 360, 3);               // slot 1
  f = TabsThenEnter(keys, f + 10, 10);           // save
  f = TabsThenEnter(keys, f + 10, 2);            // OK: the escape menu
  TabsThenEnter(keys, f + 30, 5);                // its Quit
  ASSERT_EQ(Play(root, keys, 700), 0) << err;
  // The first match of the ladder of the side after the first one shown (Larkmoor, catalogue 5).
  const std::string saved = ReadText(root / "Data" / "SAVE00.BIN");
  ASSERT_EQ(saved.size(), 1724u);
  EXPECT_EQ(saved.substr(0, 4), "QVX1");
  const std::string caption = saved.substr(4, saved.find('\0', 4) - 4);
  EXPECT_EQ(caption.rfind("Match 1 ", 0), 0u) << caption;
  EXPECT_NE(caption.find(" VS. "), std::string::npos) << caption;
  EXPECT_EQ(caption.find("Larkmoor"), std::string::npos) << caption;

  // Loaded from the Lounge, the game is a gauntlet again: Esc on the drome exterior opens the escape
  // menu, whose fifth stop is Quit (outside a gauntlet it is the match escape page of four).
  keys = {{20, "VK_RETURN"}};
  TabsThenEnter(keys, 50, 4);          // the Lounge's load entry: the save/load page
  f = TabsThenEnter(keys, 80, 3);      // slot 1
  f = TabsThenEnter(keys, f + 10, 10); // load
  f = TabsThenEnter(keys, f + 10, 1);  // OK: the Lounge
  f = TabsThenEnter(keys, f + 40, 1);  // the arena door: the intro of a ladder at its first step
  keys.push_back({f + 40, "VK_RETURN"});  // the drome exterior
  keys.push_back({f + 70, "VK_ESCAPE"});
  TabsThenEnter(keys, f + 100, 5);
  EXPECT_EQ(Play(root, keys, f + 200), 0) << err;
}
