// Tests of the message loop's idle step, the match frame's order and the activation rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Setup.h"
#include "app/Shell.h"
#include "core/GameApp.h"
#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "graphics/Hud.h"
#include "input/MatchKeys.h"
#include "platform/platform.h"
#include "ui/FrontEnd.h"
#include "world/Sceneman.h"

namespace {

// The fake steps are lambdas without captures, so they reach the running test's log through this
// pointer. SetUp aims it at the fixture's log and TearDown clears it.
std::vector<std::string>* gLog = nullptr;
// What the fake GetPaintSurfaceDC step answers; null plays a surface that gives no DC.
HDC gPaintDC = nullptr;

// Drops the step when no fixture is set up, so a frame step run outside a test does not write
// through a null pointer.
void Log(const char* step) {
  if (gLog) gLog->push_back(step);
}

// The steps are filled in by position, so the order here must follow the member order of
// GameFrameSteps. Several lambdas share a signature, and two of them swapped would still compile
// but log the wrong name. BeginScene and EndScene answer true and PresentFrame answers 1, which
// gives a frame in which nothing fails.
GameFrameSteps RecordingSteps() {
  return {
      [] { Log("BeginScene"); return true; },
      [] { Log("SceneFrame"); },
      [] { Log("EndScene"); return true; },
      [] { Log("PresentFrame"); return 1; },
      [] { Log("LockPaintSurface"); },
      [] { Log("UnlockPaintSurface"); },
      [] { Log("GetPaintSurfaceDC"); return gPaintDC; },
      [](HDC) { Log("ReleasePaintSurfaceDC"); },
  };
}

class RecordingHud : public CHud {
 public:
  void Draw(int full) override { Log(full ? "Draw(1)" : "Draw(0)"); }
  // Logs only whether there is a DC, because the handle the tests pass is a made-up number.
  void DrawText(int full, HDC dc) override { Log(dc ? "DrawText(dc)" : "DrawText(none)"); }
};

class ShellTest : public ::testing::Test {
 protected:
  // Puts every global the tests read into a known state. Table tests also call it by hand at the
  // start of each row, so it must stay callable more than once per test.
  void SetUp() override {
    platform::StartHeadless();
    gLog = &log;
    gPaintDC = nullptr;
    FrameSteps = RecordingSteps();
    FrameRate.Reset();
    FrameRate.bEnabled = 0;
    GameApp.bActive = 0;
    GameApp.FrontEndState = 3;
    GameApp.savedRunState = 1;
    GameApp.savedUIMode = 1;
    GameApp.hMainWnd = nullptr;
    LastFrontEndState = 0;
    KeyPauseFlag = 0;
    bStarted = 0;
    bDestroyed = 0;
    bShowHudArt = 1;
    bFullScreen = 0;
    bGDIDisplay = 1;
    bDirect3D = 0;
    bGameOwnsScreen = 1;
    pHud = nullptr;
    // Only clears the pointer; the delete is in TearDown. A test that calls SetUp again must have
    // run TearDown first if it made a Sceneman.
    pSceneman = nullptr;
  }
  // Can run twice in a row, at the end of a table row and then again from gtest. Each deleted
  // pointer is set to null, so the second run deletes nothing.
  void TearDown() override {
    delete CurrentPage;  // the front end's step builds the page of its state
    CurrentPage = nullptr;
    delete pSceneman;
    pSceneman = nullptr;
    // The HUD is a local object of the test, so it is let go here and not deleted.
    pHud = nullptr;
    FrameSteps = DisplayFrameSteps();
    gLog = nullptr;
  }

  // A window on the game's own procedure, as set-up makes it.
  HWND MakeWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainWndProc;
    wc.lpszClassName = "ShellTestWindow";
    // The result is not checked: the class name stays registered for the process, so a later call
    // finds it taken and the window is made from the first registration.
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "ShellTestWindow", "test", WS_BORDER, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                nullptr);
    GameApp.hMainWnd = hwnd;
    return hwnd;
  }

  std::vector<std::string> log;
};

TEST_F(ShellTest, GameFrameRunsItsStepsInOrderOnEachOutputPath) {
  struct Case {
    const char* name;
    int direct3D;
    int gdi;
    bool hud;
    bool paintDC;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> scene = {"BeginScene", "SceneFrame", "EndScene"};
  // Puts the steps of one output path between the fixed start and end of a frame: with({}) gives
  // BeginScene, SceneFrame, EndScene, PresentFrame.
  auto with = [&](std::vector<std::string> middle) {
    std::vector<std::string> all = scene;
    all.insert(all.end(), middle.begin(), middle.end());
    all.push_back("PresentFrame");
    return all;
  };
  // With both flags 0 the HUD art is drawn under the surface lock and the text afterwards through
  // a DC. Without a DC neither DrawText nor the release may follow. Direct3D and GDI take no lock
  // and pass no DC to DrawText.
  const Case cases[] = {
      {"software DirectDraw", 0, 0, true, true,
       with({"LockPaintSurface", "Draw(1)", "UnlockPaintSurface", "GetPaintSurfaceDC", "DrawText(dc)",
             "ReleasePaintSurfaceDC"})},
      {"software DirectDraw, no paint DC", 0, 0, true, false,
       with({"LockPaintSurface", "Draw(1)", "UnlockPaintSurface", "GetPaintSurfaceDC"})},
      {"Direct3D", 1, 0, true, true, with({"Draw(1)", "DrawText(none)"})},
      {"GDI", 0, 1, true, true, with({"Draw(1)", "DrawText(none)"})},
      {"no HUD", 0, 0, false, true, with({})},
  };
  RecordingHud hud;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    bDirect3D = c.direct3D;
    bGDIDisplay = c.gdi;
    pHud = c.hud ? &hud : nullptr;
    // The number is never used as a real handle: the fakes test it for null or ignore it.
    gPaintDC = c.paintDC ? reinterpret_cast<HDC>(0x1234) : nullptr;
    // The count runs on from row to row, so the return value is checked against the count before
    // the call. The counter is off here, which shows that frames are counted all the same.
    int before = FrameRate.nFrames;
    EXPECT_EQ(GameFrame(), before + 1);
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(ShellTest, GameFrameAccountsSceneAndFrameTimeWhileTheCounterIsOn) {
  FrameRate.bEnabled = 1;
  // The clock moves only inside these two steps, so the times are exact: 20 for the scene, and 20
  // + 5 = 25 for the frame, which includes the scene.
  FrameSteps.SceneFrame = [] { platform::AdvanceClock(20); };
  FrameSteps.PresentFrame = [] {
    platform::AdvanceClock(5);
    return 1;
  };
  GameFrame();
  EXPECT_EQ(FrameRate.nStartReads, 1);
  EXPECT_EQ(FrameRate.nOtherReads, 2);
  EXPECT_DOUBLE_EQ(FrameRate.dSceneTime, 20.0);
  EXPECT_DOUBLE_EQ(FrameRate.dFrameTime, 25.0);
}

TEST_F(ShellTest, RunFrameChoosesTheMatchOrTheFrontEndAndDoesNothingWhileInactive) {
  HWND hwnd = MakeWindow();

  GameApp.bActive = 0;
  EXPECT_EQ(RunFrame(hwnd), 1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(FrameRate.nFrames, 0);
  EXPECT_EQ(FrameRate.nOtherReads, 0);  // no tick either

  // State 3 runs the front end: no frame step is logged, but LastFrontEndState follows and the
  // tick reads the clock once.
  GameApp.bActive = 1;
  GameApp.FrontEndState = 3;
  EXPECT_EQ(RunFrame(hwnd), 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(LastFrontEndState, 3);
  EXPECT_EQ(FrameRate.nOtherReads, 1);

  // State 15 runs the match. nFrames is 1 after both active calls, so the front end's step above
  // added no frame.
  GameApp.FrontEndState = 15;
  LastFrontEndState = 3;
  EXPECT_EQ(RunFrame(hwnd), 0);
  EXPECT_EQ(log.front(), "BeginScene");
  EXPECT_EQ(LastFrontEndState, 15);
  EXPECT_EQ(FrameRate.nFrames, 1);
}

// Activation and deactivation of the application against the pause state of a match.
TEST_F(ShellTest, ActivationPausesAndResumesByTheRules) {
  struct Case {
    const char* name;
    int active;       // the WM_ACTIVATEAPP value
    int keyPause;     // paused with the Pause key
    int scene;        // 0 none, else the run state before
    int savedRun;     // savedRunState before
    int runAfter;     // run state afterwards (0: no scene manager)
    int savedAfter;   // savedRunState afterwards
    int framesRun;    // GameFrame calls
    DWORD priority;   // process priority class afterwards
  };
  // Run state 1 is running and 2 is paused. Deactivation saves the state it finds, so a match that
  // was already paused (saved 2) stays paused on return, while one paused by deactivation (saved
  // 1) runs again. With the Pause key the saved state stays 1 and KeyPauseFlag keeps the match
  // paused. A return that leaves no running match draws one frame.
  const Case cases[] = {
      {"deactivate a running match", 0, 0, 1, 1, 2, 1, 0, IDLE_PRIORITY_CLASS},
      {"deactivate a paused match", 0, 0, 2, 1, 2, 2, 0, IDLE_PRIORITY_CLASS},
      {"deactivate with the Pause key held", 0, 1, 2, 1, 2, 1, 0, IDLE_PRIORITY_CLASS},
      {"deactivate without a scene manager", 0, 0, 0, 1, 0, 1, 0, IDLE_PRIORITY_CLASS},
      {"reactivate a match paused by deactivation", 1, 0, 2, 1, 1, 1, 0, HIGH_PRIORITY_CLASS},
      {"reactivate a key-paused match", 1, 1, 2, 1, 2, 1, 1, NORMAL_PRIORITY_CLASS},
      {"reactivate a match that was paused before", 1, 0, 2, 2, 2, 2, 1, NORMAL_PRIORITY_CLASS},
      {"reactivate a running match", 1, 0, 1, 2, 1, 2, 0, NORMAL_PRIORITY_CLASS},
      {"reactivate without a scene manager: only the repaint", 1, 0, 0, 1, 0, 1, 1, NORMAL_PRIORITY_CLASS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row changes the globals, and gtest's own SetUp covers only the first row.
    SetUp();
    HWND hwnd = MakeWindow();
    bStarted = 1;
    GameApp.FrontEndState = 15;
    // Starts from the opposite value, because a repeated activation value is ignored.
    GameApp.bActive = c.active ? 0 : 1;
    KeyPauseFlag = c.keyPause;
    GameApp.savedRunState = static_cast<std::int16_t>(c.savedRun);
    if (c.scene) {
      pSceneman = new Sceneman;
      pSceneman->nRunState = static_cast<std::uint16_t>(c.scene);
    }
    // Gives every row the same starting class, so HIGH or IDLE afterwards can only come from the
    // call under test.
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    int frames = FrameRate.nFrames;

    MainWndActivateApp(hwnd, c.active);

    EXPECT_EQ(GameApp.bActive, c.active);
    EXPECT_EQ(pSceneman ? pSceneman->GetRunState() : 0, c.runAfter);
    EXPECT_EQ(GameApp.savedRunState, c.savedAfter);
    EXPECT_EQ(FrameRate.nFrames - frames, c.framesRun);
    EXPECT_EQ(platform::Priorities().processClass, c.priority);
    if (!c.active) {
      EXPECT_EQ(bGameOwnsScreen, 0) << "the desktop gets the screen back";
    }
    TearDown();
  }
}

// On the GDI path in full screen the game's mode comes with activation and the desktop's with
// deactivation; a window never switches it.
TEST_F(ShellTest, InFullScreenActivationSwitchesTheDisplayModeBothWays) {
  struct Case {
    const char* name;
    int fullScreen;
    platform::DisplayMode whileActive;
  } const cases[] = {
      {"full screen", 1, {640, 480, 8}},
      {"a window", 0, platform::kDesktopMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Must come after SetUp, which clears the flag. SetUp also leaves bGDIDisplay at 1, and that
    // selects the GDI path.
    bFullScreen = c.fullScreen;
    HWND hwnd = MakeWindow();
    MainWndActivateApp(hwnd, 1);
    platform::DisplayMode mode = platform::CurrentDisplayMode();
    EXPECT_EQ(mode.width, c.whileActive.width);
    EXPECT_EQ(mode.height, c.whileActive.height);
    EXPECT_EQ(mode.bitsPerPixel, c.whileActive.bitsPerPixel);
    MainWndActivateApp(hwnd, 0);
    mode = platform::CurrentDisplayMode();
    EXPECT_EQ(mode.width, platform::kDesktopMode.width);
    EXPECT_EQ(mode.height, platform::kDesktopMode.height);
    EXPECT_EQ(mode.bitsPerPixel, platform::kDesktopMode.bitsPerPixel);
    TearDown();
  }
}

TEST_F(ShellTest, ActivationIgnoresRepeatsAndAnythingAfterDestroy) {
  HWND hwnd = MakeWindow();
  pSceneman = new Sceneman;
  pSceneman->nRunState = 1;
  GameApp.bActive = 1;

  MainWndActivateApp(hwnd, 1);  // same value: nothing
  EXPECT_EQ(pSceneman->GetRunState(), 1);

  // From here even a changed value is ignored: bActive stays 1 and the running match is not
  // paused.
  bDestroyed = 1;
  MainWndActivateApp(hwnd, 0);
  EXPECT_EQ(GameApp.bActive, 1);
  EXPECT_EQ(pSceneman->GetRunState(), 1);
}

TEST_F(ShellTest, TogglePauseFlipsTheRunStateAndRemembersTheUIMode) {
  HWND hwnd = MakeWindow();
  EXPECT_EQ(TogglePause(hwnd, 0), 1) << "without a scene manager";

  pSceneman = new Sceneman;
  pSceneman->nRunState = 1;
  // Set again so that the expected pauseUIMode does not depend on the call made without a scene
  // manager.
  bGameOwnsScreen = 1;
  EXPECT_EQ(TogglePause(hwnd, 0), 2);
  EXPECT_EQ(bGameOwnsScreen, 0);
  EXPECT_EQ(pauseUIMode, 0) << "the game owned the screen when it paused";
  EXPECT_EQ(TogglePause(hwnd, 0), 1);
  EXPECT_EQ(bGameOwnsScreen, 1) << "the screen goes back to the game";
}

TEST(CommandLine, OptionsSetTheirFlagsInOrder) {
  struct Case {
    const char* line;
    int fullScreen, gdi, d3dDisabled, d3dEmulation, tripleBuffer, shaded, noSound;
  };
  // Text before the first option is skipped, but after an option an unknown letter or other text
  // ends the reading: in "-q -w" the -w has no effect, and in "-dx" the x is not read, while
  // "-d-x" reads both. Order counts between -e and -x: -e turns GDI on, and -x turns it off and
  // allows Direct3D, so "-x -e" ends with GDI 1 and "-e -x" with 0.
  const Case cases[] = {
      {"zentrik", 1, 0, 1, 0, 1, 0, 0},
      {"zentrik -w", 0, 0, 1, 0, 1, 0, 0},
      {"zentrik -e", 1, 1, 1, 0, 1, 0, 0},
      {"zentrik -e -w", 0, 1, 1, 0, 1, 0, 0},
      {"zentrik -x -e", 1, 1, 0, 0, 1, 0, 0},
      {"zentrik -e -x", 1, 0, 0, 0, 1, 0, 0},
      {"zentrik -e -e", 1, 1, 1, 0, 1, 0, 0},
      {"zentrik -dx", 1, 0, 1, 1, 1, 0, 0},
      {"zentrik -d-x", 1, 0, 0, 1, 1, 0, 0},
      {"zentrik -q -w", 1, 0, 1, 0, 1, 0, 0},
      {"zentrik --w", 0, 0, 1, 0, 1, 0, 0},
      {"zentrik x\r\n-t -m -s", 1, 0, 1, 0, 0, 1, 1},
      {"zentrik -w junk -s", 0, 0, 1, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Parsing changes only the flags of the options it meets, so every row starts from the
    // defaults, which are also the first row's expected values.
    bFullScreen = 1, bGDIDisplay = 0, b3DDisabled = 1, bD3DEmulation = 0, bAllowTripleBuffer = 1;
    bShadedDrome = 0, bNoSoundFx = 0;
    ParseCommandLine(c.line);
    EXPECT_EQ(bFullScreen, c.fullScreen);
    EXPECT_EQ(bGDIDisplay, c.gdi);
    EXPECT_EQ(b3DDisabled, c.d3dDisabled);
    EXPECT_EQ(bD3DEmulation, c.d3dEmulation);
    EXPECT_EQ(bAllowTripleBuffer, c.tripleBuffer);
    EXPECT_EQ(bShadedDrome, c.shaded);
    EXPECT_EQ(bNoSoundFx, c.noSound);
  }
  // There is no fixture to restore the flags for later tests. bShadedDrome and bNoSoundFx are
  // already 0 after the last row.
  bFullScreen = 1, bGDIDisplay = 0, b3DDisabled = 1, bD3DEmulation = 0, bAllowTripleBuffer = 1;
}

}  // namespace
