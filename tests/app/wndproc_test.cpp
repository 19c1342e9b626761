// Tests of the main window procedure: input routing, menu commands, CD track end and palettes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "app/Shell.h"
#include "app/WndProc.h"
#include "core/GameApp.h"
#include "core/Settings.h"
#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "input/KeyboardController.h"
#include "platform/platform.h"
#include "resources/Menu.h"
#include "sound/SoundSystem.h"
#include "ui/FrontEnd.h"
#include "world/Sceneman.h"

namespace {

using namespace resources;

// The running test's list of calls. Note writes through it unchecked, so the fakes may run only
// between SetUp and TearDown.
std::vector<std::string>* gCalls = nullptr;
int gGameTakes = 0;      // what the fake HandleGameKey answers
// -1 means the key is not bound, and it goes on to the match keys. 0 is a bound key that sent
// nothing and 1 one that did; both end the routing.
int gKeyboardTakes = -1;  // what the fake keyboard controller answers
// The fake resize's answer; FALSE plays a window that could not be resized.
BOOL gMoveWorks = TRUE;
// The fake palette step's answer, which becomes the result of the palette messages.
bool gPaletteChanges = true;

void Note(const std::string& text) { gCalls->push_back(text); }

// Filled in by position, so the order must follow the members of MainWndCalls. The three key
// handlers have the same signature, and only their labels would show a swap.
MainWndCalls Recorders() {
  return {
      [](int key) {
        Note("game " + std::to_string(key));
        return gGameTakes;
      },
      [](int key) {
        Note("kbdown " + std::to_string(key));
        return gKeyboardTakes;
      },
      [](int key) {
        Note("kbup " + std::to_string(key));
        return gKeyboardTakes;
      },
      [](HWND, int key) { Note("match " + std::to_string(key)); },
      [] {
        Note("paint");
        return 1;
      },
      [] {
        Note("palette");
        return gPaletteChanges;
      },
      [](HWND, int, int, int width, int height, BOOL) {
        // Notes the size alone; the position and the repaint flag are not checked by any test.
        Note("move " + std::to_string(width) + "x" + std::to_string(height));
        return gMoveWorks;
      },
      [](int kind, int value) { Note("camera " + std::to_string(kind) + " " + std::to_string(value)); },
      [](int id) {
        Note("activate " + std::to_string(id));
        return true;
      },
      [](int id) {
        Note("deactivate " + std::to_string(id));
        return true;
      },
      [] { Note("restart"); },
      [](HWND, int id, DLGPROC) -> INT_PTR {
        // Answers at once, so no modal dialog waits for input during a test.
        Note("dialog " + std::to_string(id));
        return IDOK;
      },
      [](HINSTANCE, HWND) { Note("about"); },
      [](HINSTANCE, HWND) { Note("plans"); },
      [](HMENU, int id) {
        Note("texture " + std::to_string(id));
        return 0;
      },
  };
}

// Stands in for a front-end page and writes the message in decimal: 256 is WM_KEYDOWN, 512
// WM_MOUSEMOVE, 513 WM_LBUTTONDOWN and 517 WM_RBUTTONUP.
class RecordingPage : public CFrontEndPage {
 public:
  int OnKeyDown(UINT msg, WPARAM key, LPARAM) override {
    Note("page key " + std::to_string(msg) + " " + std::to_string(key));
    return 1;
  }
  int OnMouse(UINT msg, WPARAM flags, LPARAM) override {
    Note("page mouse " + std::to_string(msg) + " " + std::to_string(flags));
    return 1;
  }
  void OnControl(UINT, int) override {}
};

// Records the CD calls instead of playing, with the track number as it was asked for, so a random
// track shows as "cd -1".
class RecordingSound : public CSoundSystem {
 public:
  void PlayCdTrack(int track) override { Note("cd " + std::to_string(track)); }
  void StopCd() override { Note("stop cd"); }
};

constexpr WPARAM kShift = 0x0004;    // MK_SHIFT
constexpr WPARAM kControl = 0x0008;  // MK_CONTROL

class WndProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartHeadless();
    platform::ClearHelpCalls();
    gCalls = &calls;
    gGameTakes = 0;
    gKeyboardTakes = -1;
    gMoveWorks = TRUE;
    gPaletteChanges = true;
    // Replaces every call at once; a test that wants a real one puts that member back itself, and
    // TearDown restores the whole set.
    WndCalls = Recorders();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;  // the procedure under test is called directly
    wc.lpszClassName = "WndProcTestWindow";
    RegisterClassA(&wc);
    // PaintAndSize depends on this position and size: left 10, top 20, right 10 + 300 = 310,
    // bottom 20 + 200 = 220.
    hwnd = CreateWindowExA(0, "WndProcTestWindow", "test", WS_BORDER, 10, 20, 300, 200, nullptr, nullptr, nullptr,
                           nullptr);
    // The check states start as the menu resource defines them, and rows with an empty "before"
    // list rely on that: over the shoulder and goalies start checked.
    GameApp.hMainMenu = LoadMenuA(nullptr, "AppMenu");
    // Tests change these four globals freely; TearDown writes the saved values back.
    saved = Saved{GameApp.FrontEndState, bFullScreen, bShowHudArt, FrameRate.bEnabled};
  }
  void TearDown() override {
    WndCalls = GameWndCalls();
    // SetUp does not touch SetupSteps, but the help test replaces its members, so they are put
    // back here for every test.
    SetupSteps = GameSetupCalls();
    bDestroyed = 0;
    DestroyMenu(GameApp.hMainMenu);
    GameApp.hMainMenu = nullptr;
    GameApp.FrontEndState = saved.frontEndState;
    bFullScreen = saved.fullScreen;
    bShowHudArt = saved.hudArt;
    FrameRate.bEnabled = saved.frameRate;
    bDragOff = 0;
    bHelpOpen = 0;
    hPicturePalette = nullptr;
    // The scene manager, page, keyboard, sound system and settings belong to the fixture or to a
    // test's own scope, so their pointers are cleared and nothing is deleted.
    pSceneman = nullptr;
    CurrentPage = nullptr;
    ActiveKeyboard = nullptr;
    pSoundSystem = nullptr;
    pSettings = nullptr;
    gCalls = nullptr;
  }

  // The front-end state and the scene manager's run state (0: no scene manager).
  void SetState(int frontEnd, int runState, bool page) {
    GameApp.FrontEndState = frontEnd;
    // The object is a member of the fixture and is reused from call to call. For 0 only the null
    // pointer below matters, as that is how the procedure sees that there is no scene manager.
    scene.nRunState = static_cast<std::uint16_t>(runState);
    pSceneman = runState ? &scene : nullptr;
    CurrentPage = page ? &pageObject : nullptr;
  }

  // Sends one message straight to the procedure under test and returns a copy of what it called.
  // Help calls are recorded by the platform layer, so the new ones are counted and added at the
  // end as "help". Their place among the other calls is therefore not known.
  std::vector<std::string> Send(UINT msg, WPARAM wParam, LPARAM lParam = 0, LRESULT* result = nullptr) {
    calls.clear();
    std::size_t help = platform::HelpCalls().size();
    LRESULT r = MainWndProc(hwnd, msg, wParam, lParam);
    if (result) *result = r;
    for (std::size_t i = help; i < platform::HelpCalls().size(); ++i) Note("help");
    return calls;
  }

  // GetMenuState answers -1 for an id the menu does not have, and in that value the MF_CHECKED bit
  // is set. A missing item would thus read as checked, so pass only ids that exist.
  UINT State(int id) { return GetMenuState(GameApp.hMainMenu, static_cast<UINT>(id), MF_BYCOMMAND); }

  // The types match the globals they hold, because the brace initialisation in SetUp does not
  // allow narrowing.
  struct Saved {
    std::int32_t frontEndState;
    int fullScreen;
    std::uint8_t hudArt;
    std::uint8_t frameRate;
  } saved{};
  std::vector<std::string> calls;
  HWND hwnd = nullptr;
  Sceneman scene;
  RecordingPage pageObject;
};

using V = std::vector<std::string>;

TEST_F(WndProcTest, PressesAndReleasesGoWhereTheStateSays) {
  struct Case {
    const char* name;
    int frontEnd, runState;
    bool page;
    UINT msg;
    WPARAM wParam;
    int gameTakes, keyboardTakes;
    V expected;
  };
  // A running match offers a press to the game keys, then the keyboard controller, then the match
  // keys, and stops at the first that takes it. While paused only Q, Esc and Pause pass, straight
  // to the match keys. Button codes come from the message, not from the flags: Ctrl+left has flags
  // 1 | 8 = 9, which as a key code would be Tab, yet it must arrive as 1. A page gets the same
  // flags whole, as 9.
  const Case cases[] = {
      {"game key takes it", 15, 1, false, WM_KEYDOWN, 'A', 1, -1, {"game 65"}},
      {"the controller takes it", 15, 1, false, WM_KEYDOWN, 'A', 0, 1, {"game 65", "kbdown 65"}},
      {"a bound key that sent nothing is still taken", 15, 1, false, WM_KEYDOWN, 'A', 0, 0, {"game 65", "kbdown 65"}},
      {"nobody else: the match keys", 15, 1, false, WM_KEYDOWN, VK_TAB, 0, -1, {"game 9", "kbdown 9", "match 9"}},
      {"codes above 127 stay whole", 15, 1, false, WM_KEYDOWN, VK_OEM_PLUS, 1, -1, {"game 187"}},
      {"left button is code 1", 15, 1, false, WM_LBUTTONDOWN, MK_LBUTTON, 0, -1, {"game 1", "kbdown 1", "match 1"}},
      {"Ctrl+left is still 1, not Tab", 15, 1, false, WM_LBUTTONDOWN, MK_LBUTTON | kControl, 0, -1,
       {"game 1", "kbdown 1", "match 1"}},
      {"Shift+right is 2", 15, 1, false, WM_RBUTTONDOWN, MK_RBUTTON | kShift, 0, 0, {"game 2", "kbdown 2"}},
      {"F1 in a match is a game key", 15, 1, true, WM_KEYDOWN, VK_F1, 0, -1, {"game 112", "kbdown 112", "match 112"}},
      {"paused: other keys dropped", 15, 2, false, WM_KEYDOWN, 'A', 0, -1, {}},
      {"paused: Q", 15, 2, false, WM_KEYDOWN, 'Q', 0, -1, {"match 81"}},
      {"paused: Esc", 15, 2, true, WM_KEYDOWN, VK_ESCAPE, 0, -1, {"match 27"}},
      {"paused: Pause", 15, 2, false, WM_KEYDOWN, VK_PAUSE, 0, -1, {"match 19"}},
      {"paused: buttons dropped", 15, 2, false, WM_LBUTTONDOWN, MK_LBUTTON, 0, -1, {}},
      {"match state without a scene manager", 15, 0, false, WM_KEYDOWN, VK_PAUSE, 0, -1, {"match 19"}},
      {"page: F1 opens help", 3, 1, true, WM_KEYDOWN, VK_F1, 0, -1, {"help"}},
      {"page: other keys", 3, 0, true, WM_KEYDOWN, 'A', 0, -1, {"page key 256 65"}},
      {"page: the mouse with its flags", 3, 0, true, WM_LBUTTONDOWN, MK_LBUTTON | kControl, 0, -1,
       {"page mouse 513 9"}},
      {"no page: F1 does nothing", 3, 0, false, WM_KEYDOWN, VK_F1, 0, -1, {}},
      {"no page: Q", 3, 0, false, WM_KEYDOWN, 'Q', 0, -1, {"match 81"}},
      {"running: key up", 15, 1, false, WM_KEYUP, 'A', 0, -1, {"kbup 65"}},
      {"running: left up is code 1 whatever the flags", 15, 1, false, WM_LBUTTONUP, kControl, 0, -1, {"kbup 1"}},
      {"running: right up is code 2", 15, 1, false, WM_RBUTTONUP, 0, 0, -1, {"kbup 2"}},
      {"paused: releases go nowhere", 15, 2, true, WM_KEYUP, 'A', 0, -1, {}},
      {"page: key ups are not passed", 3, 0, true, WM_KEYUP, 'A', 0, -1, {}},
      {"page: button up", 3, 0, true, WM_RBUTTONUP, 0, 0, -1, {"page mouse 517 0"}},
      {"page: moves", 3, 0, true, WM_MOUSEMOVE, MK_LBUTTON, 0, -1, {"page mouse 512 1"}},
      {"match: moves go nowhere", 15, 1, true, WM_MOUSEMOVE, 0, 0, -1, {}},
  };
  for (const Case& c : cases) {
    SetState(c.frontEnd, c.runState, c.page);
    gGameTakes = c.gameTakes;
    gKeyboardTakes = c.keyboardTakes;
    // Starts at a value no row expects, so the 0 must have come from the procedure.
    LRESULT result = -1;
    EXPECT_EQ(Send(c.msg, c.wParam, 0, &result), c.expected) << c.name;
    EXPECT_EQ(result, 0) << c.name;
  }
}

TEST_F(WndProcTest, WithoutAKeyboardControllerKeysGoOnToTheMatchKeys) {
  // Only the two keyboard calls become the real ones; the game and match handlers stay fakes, so
  // the log still shows where a key went on to.
  WndCalls.KeyboardKeyDown = GameWndCalls().KeyboardKeyDown;
  WndCalls.KeyboardKeyUp = GameWndCalls().KeyboardKeyUp;
  SetState(15, 1, false);
  EXPECT_EQ(Send(WM_KEYDOWN, 'A'), (V{"game 65", "match 65"}));
  EXPECT_EQ(Send(WM_KEYUP, 'A'), V{});

  CKeyboardController keyboard;
  // Binds the left mouse button as the only key of the current set, so that a button message can
  // be followed through the real controller.
  keyboard.pCurrentSet->nKeyCount = 1;
  keyboard.pCurrentSet->anKeyCodes[0] = VK_LBUTTON;
  ActiveKeyboard = &keyboard;
  EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON | kControl), (V{"game 1"})) << "bound: taken by the controller";
  EXPECT_EQ(keyboard.HeldKeys, 1u);
  // The flags hold only Ctrl, as a release no longer carries its own button's bit. A code taken
  // from the flags would miss the binding and leave the button held.
  Send(WM_LBUTTONUP, kControl);
  EXPECT_EQ(keyboard.HeldKeys, 0u) << "the release reaches the bound button, so it is not left held";
}

TEST_F(WndProcTest, HelpIsOpenedFromTheDataRootAndClosedWithTheWindow) {
  // The window's end runs the shutdown: here it only says so.
  SetupSteps.DestroyGlobalObjects = [] { Note("shutdown"); };
  SetupSteps.CloseDisplay = [] {};
  SetupSteps.FreeEdgeTables = [] {};
  SetupSteps.ReleaseCursor = [] {};
  // The real call would leave a WM_QUIT in the thread's queue for later tests.
  SetupSteps.PostQuitMessage = [](int) {};
  CRefString root = GameApp.DataRoot;
  struct Case {
    const char* name;
    const char* dataRoot;
    int open;  // bHelpOpen after F1
  } const cases[] = {
      {"no page beside it: not open, so not closed", "X:\\game\\Data\\", 0},
      {"the shipped page: open, and closed with the window", ZENTRIK_DATA_DIR "\\", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ClearHelpCalls();
    // The row before has ended its window and left bDestroyed at 1, so both flags start again from
    // 0.
    bHelpOpen = 0;
    bDestroyed = 0;
    SetState(3, 0, true);
    GameApp.DataRoot = c.dataRoot;
    const std::string file = std::string(c.dataRoot) + "HELP.HLP";
    Send(WM_KEYDOWN, VK_F1);
    // An assertion that stops the test, because the next lines index into the list.
    ASSERT_EQ(platform::HelpCalls().size(), 1u);
    EXPECT_EQ(platform::HelpCalls()[0].file, file);
    EXPECT_EQ(platform::HelpCalls()[0].command, HELP_FORCEFILE);
    EXPECT_EQ(bHelpOpen, c.open);

    // Only the first entry is compared: when help was open, Send adds a "help" for the closing
    // call at the end.
    EXPECT_EQ(Send(WM_DESTROY, 0).front(), "shutdown");
    EXPECT_EQ(bDestroyed, 1);
    // One call if help never opened, 1 + 1 = 2 if it did; the second must be HELP_QUIT for the
    // same file.
    ASSERT_EQ(platform::HelpCalls().size(), 1u + c.open);
    if (c.open) {
      EXPECT_EQ(platform::HelpCalls()[1].file, file);
      EXPECT_EQ(platform::HelpCalls()[1].command, HELP_QUIT);
    }
  }
  GameApp.DataRoot = root;
}

TEST_F(WndProcTest, MenuCommandsOverTheCheckStates) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> before;  // check states set first
    int id;
    V expected;
    std::vector<std::pair<int, bool>> after;
  };
  // Over the shoulder sends its camera message only if birds eye was checked; with neither checked
  // it just sets its own check. Of the three sizes exactly one stays checked. The window is 8
  // wider than the item's number and 46 higher than three quarters of it: for 480 that is 488 and
  // 360 + 46 = 406.
  const Case cases[] = {
      {"birds eye from over the shoulder", {}, IDM_BIRDSEYE, {"camera 30 0"},
       {{IDM_BIRDSEYE, true}, {IDM_OVERSHOULDER, false}}},
      {"birds eye again sends nothing", {{IDM_BIRDSEYE, true}, {IDM_OVERSHOULDER, false}}, IDM_BIRDSEYE, {},
       {{IDM_BIRDSEYE, true}, {IDM_OVERSHOULDER, false}}},
      {"over the shoulder again sends nothing", {}, IDM_OVERSHOULDER, {},
       {{IDM_OVERSHOULDER, true}, {IDM_BIRDSEYE, false}}},
      {"over the shoulder from birds eye", {{IDM_BIRDSEYE, true}, {IDM_OVERSHOULDER, false}}, IDM_OVERSHOULDER,
       {"camera 30 2"}, {{IDM_OVERSHOULDER, true}, {IDM_BIRDSEYE, false}}},
      {"over the shoulder with neither checked", {{IDM_OVERSHOULDER, false}}, IDM_OVERSHOULDER, {},
       {{IDM_OVERSHOULDER, true}, {IDM_BIRDSEYE, false}}},
      {"goalies out", {}, IDM_GOALIES, {"deactivate 4", "deactivate 5"}, {{IDM_GOALIES, false}}},
      {"goalies back", {{IDM_GOALIES, false}}, IDM_GOALIES, {"activate 4", "activate 5"}, {{IDM_GOALIES, true}}},
      {"new game", {}, IDM_NEWGAME, {"restart"}, {}},
      {"texture", {}, IDM_TEXTURE, {"texture 142"}, {}},
      {"bilinear", {}, IDM_BILINEAR, {"texture 156"}, {}},
      {"perspective", {}, IDM_PERSPECTIVE, {"texture 157"}, {}},
      {"about", {}, IDM_ABOUT, {"about"}, {}},
      {"plans", {}, IDM_PLANS, {"plans"}, {}},
      {"keyboard", {}, IDM_KEYBOARD, {"dialog 317"}, {}},
      {"physics", {}, IDM_PHYSICS, {"dialog 318"}, {}},
      {"ratings", {}, IDM_RATINGS, {"dialog 320"}, {}},
      {"debug", {}, IDM_DEBUG, {"dialog 321"}, {}},
      {"480", {}, IDM_RES480, {"move 488x406"}, {{IDM_RES480, true}, {IDM_RES640, false}, {IDM_RES320, false}}},
      {"320", {}, IDM_RES320, {"move 328x286"}, {{IDM_RES320, true}, {IDM_RES640, false}, {IDM_RES480, false}}},
      {"640", {{IDM_RES640, false}, {IDM_RES320, true}}, IDM_RES640, {"move 648x526"},
       {{IDM_RES640, true}, {IDM_RES480, false}, {IDM_RES320, false}}},
  };
  for (const Case& c : cases) {
    // A fresh menu for each row, so that checks do not carry over. The new handle must be stored
    // in GameApp.hMainMenu, where the procedure looks for it and TearDown destroys it.
    DestroyMenu(GameApp.hMainMenu);
    GameApp.hMainMenu = LoadMenuA(nullptr, "AppMenu");
    // Sets the checks directly instead of sending commands, so the starting state does not depend
    // on the code under test.
    for (auto [id, on] : c.before) CheckMenuItem(GameApp.hMainMenu, id, on ? MF_CHECKED : MF_UNCHECKED);
    EXPECT_EQ(Send(WM_COMMAND, static_cast<WPARAM>(c.id)), c.expected) << c.name;
    // Masked to the one bit and compared with the flag's own value, as GetMenuState returns other
    // state bits as well.
    for (auto [id, on] : c.after) EXPECT_EQ(State(id) & MF_CHECKED, on ? MF_CHECKED : 0u) << c.name << ": " << id;
  }
}

// Every item's state, for commands that must change none.
std::vector<UINT> Snapshot(HMENU menu) {
  std::vector<UINT> out;
  // Ids the menu lacks read the same before and after, so they do not disturb the comparison.
  for (UINT id = 0; id < 300; ++id) out.push_back(GetMenuState(menu, id, MF_BYCOMMAND));
  return out;
}

TEST_F(WndProcTest, CommandsThatChangeNothing) {
  std::vector<UINT> before = Snapshot(GameApp.hMainMenu);
  // Sent as commands like any other id; neither a recorded call nor a changed menu state may
  // result.
  for (int id : {104, 105, 138, 140, 155, 122, 159, 204, 999}) {
    EXPECT_EQ(Send(WM_COMMAND, static_cast<WPARAM>(id)), V{}) << id;
    EXPECT_EQ(Snapshot(GameApp.hMainMenu), before) << id;
  }
  // The resize is still tried, and so is noted, but the checks move only after it has worked.
  gMoveWorks = FALSE;
  EXPECT_EQ(Send(WM_COMMAND, IDM_RES480), V{"move 488x406"});
  EXPECT_EQ(Snapshot(GameApp.hMainMenu), before) << "a failed resize leaves the checks";
}

TEST_F(WndProcTest, Toggles) {
  // The flags have different types and one lives in a local object, so each is read through a
  // function that gives an int.
  struct Toggle {
    int id;
    std::function<int()> value;
  };
  RecordingSound sound;
  pSoundSystem = &sound;
  bDragOff = 0;
  bShowHudArt = 1;
  FrameRate.bEnabled = 0;
  const Toggle toggles[] = {
      {IDM_SOUNDOFF, [&] { return static_cast<int>(sound.nSoundOff); }},
      {IDM_DRAGOFF, [] { return static_cast<int>(bDragOff); }},
      {IDM_HUDART, [] { return static_cast<int>(bShowHudArt); }},
      {IDM_FRAMERATE, [] { return static_cast<int>(FrameRate.bEnabled); }},
  };
  for (const Toggle& t : toggles) {
    // Two rounds switch each flag both ways and leave it where it began. The HUD art starts at 1
    // and so goes off first.
    for (int round = 0; round < 2; ++round) {
      int was = t.value();
      Send(WM_COMMAND, static_cast<WPARAM>(t.id));
      EXPECT_EQ(t.value(), was ? 0 : 1) << t.id;
      EXPECT_EQ(State(t.id) & MF_CHECKED, t.value() ? MF_CHECKED : 0u) << t.id << ": checked while on";
    }
  }
  // The two rounds left the frame rate off, so this command turns it on. That must start a new
  // measurement: the count goes from 40 to 0 and the start time is taken from the clock, 1234.
  FrameRate.nFrames = 40;
  platform::SetClock(1234);
  Send(WM_COMMAND, IDM_FRAMERATE);
  EXPECT_EQ(FrameRate.nFrames, 0);
  EXPECT_EQ(FrameRate.uStartTime, 1234u);

  // Without a sound system there is no flag to switch, so the check must not change either.
  pSoundSystem = nullptr;
  std::vector<UINT> before = Snapshot(GameApp.hMainMenu);
  Send(WM_COMMAND, IDM_SOUNDOFF);
  EXPECT_EQ(Snapshot(GameApp.hMainMenu), before) << "no sound system: nothing";
}

TEST_F(WndProcTest, ExitStopsTheMusicAndClosesTheWindow) {
  RecordingSound sound;
  pSoundSystem = &sound;
  EXPECT_EQ(Send(WM_COMMAND, IDM_EXIT), V{"stop cd"});
  // The close is posted, not sent, so it is looked for in the queue. The filter lets only WM_CLOSE
  // through, and since the message is taken out and never dispatched, the window stays.
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(WndProcTest, CdTrackEnd) {
  struct Case {
    const char* name;
    WPARAM code;
    bool sound;
    int frontEnd, runState;
    int installLevel;  // -1: no options object
    V expected;
  };
  // Only code 1, a track played to its end, can start another. In a running match that is a random
  // track even at install level 0. Paused or in the front end, levels 1 and 2 give track 10, while
  // level 0 or no options object gives silence.
  const Case cases[] = {
      {"aborted", 2, true, 15, 1, 1, {}},
      {"no sound system", 1, false, 15, 1, 1, {}},
      {"running match: a random track", 1, true, 15, 1, 0, {"cd -1"}},
      {"paused match: the install level decides", 1, true, 15, 2, 1, {"cd 10"}},
      {"front end, install level 2", 1, true, 3, 1, 2, {"cd 10"}},
      {"front end, install level 0", 1, true, 3, 0, 0, {}},
      {"front end, no options object", 1, true, 3, 0, -1, {}},
  };
  for (const Case& c : cases) {
    RecordingSound sound;
    CSettings settings;
    // For -1 the value is never read through pSettings, which stays null in that row.
    settings.nInstallLevel = c.installLevel;
    pSoundSystem = c.sound ? &sound : nullptr;
    pSettings = c.installLevel >= 0 ? &settings : nullptr;
    SetState(c.frontEnd, c.runState, false);
    EXPECT_EQ(Send(MM_MCINOTIFY, c.code), c.expected) << c.name;
    // Both objects end with this pass of the loop, so the pointers must not outlive them.
    pSoundSystem = nullptr;
    pSettings = nullptr;
  }
}

TEST_F(WndProcTest, PaletteMessages) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "WndProcChild";
  RegisterClassA(&wc);
  // One window below the main window and one unrelated to it, since the procedure treats a palette
  // change by its sender.
  HWND child = CreateWindowExA(0, "WndProcChild", "", WS_CHILD, 0, 0, 10, 10, hwnd, nullptr, nullptr, nullptr);
  HWND other = CreateWindowExA(0, "WndProcChild", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  LRESULT result = -1;
  // Realising a palette in answer to one's own change would send the message again without end, so
  // changes from this window or its children are ignored.
  EXPECT_EQ(Send(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(hwnd)), V{}) << "from this window";
  EXPECT_EQ(Send(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(child)), V{}) << "from a child";
  EXPECT_EQ(Send(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(other), 0, &result), V{"palette"});
  EXPECT_EQ(result, 1);
  gPaletteChanges = false;
  EXPECT_EQ(Send(WM_QUERYNEWPALETTE, 0, 0, &result), V{"palette"});
  EXPECT_EQ(result, 0);
  // A picture's palette comes before the game's: realised in the foreground it changes the system
  // palette; in the background (another application's change) it changes nothing.
  LOGPALETTE picture{0x300, 1, {{200, 10, 20, 0}}};
  hPicturePalette = CreatePalette(&picture);
  ASSERT_NE(hPicturePalette, nullptr);
  // The game's palette step is not called, and its fake would still answer false, so the positive
  // result comes from the picture's palette.
  EXPECT_EQ(Send(WM_QUERYNEWPALETTE, 0, 0, &result), V{});
  EXPECT_GT(result, 0);
  EXPECT_EQ(Send(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(other), 0, &result), V{});
  EXPECT_EQ(result, 0);
  // The test made this palette and must delete it; TearDown only clears the handle.
  DeleteObject(hPicturePalette);
  hPicturePalette = nullptr;
}

TEST_F(WndProcTest, PaintAndSize) {
  SetState(3, 0, true);
  EXPECT_EQ(Send(WM_PAINT, 0), V{"paint"}) << "a page paints itself";
  SetState(15, 1, true);
  EXPECT_EQ(Send(WM_PAINT, 0), V{}) << "in a match the frame is the picture";
  LRESULT erase = 0;
  // The answer 1 tells Windows the background is done, so it does not clear the window before the
  // picture is drawn.
  Send(WM_ERASEBKGND, 0, 0, &erase);
  EXPECT_EQ(erase, 1);

  bFullScreen = 1;
  // The message carries no size (lParam is 0), so the rectangle must come from elsewhere: the
  // desktop in full screen, the window's own position in a window.
  Send(WM_SIZE, 0);
  EXPECT_EQ(ScreenRect.right, platform::kDesktopMode.width);
  EXPECT_EQ(ScreenRect.bottom, platform::kDesktopMode.height);
  bFullScreen = 0;
  Send(WM_SIZE, 0);
  EXPECT_EQ(ScreenRect.left, 10);
  EXPECT_EQ(ScreenRect.top, 20);
  EXPECT_EQ(ScreenRect.right, 310);
  EXPECT_EQ(ScreenRect.bottom, 220);
}

}  // namespace
