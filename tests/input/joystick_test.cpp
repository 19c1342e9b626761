// Tests of the joystick manager over the headless backend's scripted sticks (range 0-65535): its
// records, the stick and buttons as bound keys in a match, the front end's keystrokes outside one,
// the gamepad mapping and the choice of sticks and players.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/WndProc.h"
#include "core/GameApp.h"
#include "core/Settings.h"
#include "core/temp_folder.h"
#include "input/JoystickManager.h"
#include "input/KeyboardController.h"
#include "platform/platform.h"
#include "world/Sceneman.h"

namespace {

using V = std::vector<std::string>;

// The key slots' names (slot 4 SpeedBurst, 5 Attack).
const char* const kSlotNames[8] = {"Forward", "Stop", "RotateLeft", "RotateRight", "SpeedBurst", "Attack", "Shoot", "Pass"};

// Runs the manager against scripted sticks and looks at both of its outputs: the held-key bits of
// a keyboard controller in a match, and the keystrokes in the message queue outside one. The
// globals it changes are saved in SetUp, while the stick indices and the button mapping return to
// fixed defaults.
class input_Joystick : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = Saved{GameApp.FrontEndState, GameApp.DataRoot, pSettings, pSceneman, pJoystickManager};
    GameApp.DataRoot = ZENTRIK_DATA_DIR "/";  // the scene manager reads the team catalogue
    scene = std::make_unique<Sceneman>();
    // The root moves to the temporary folder only after the scene manager has been built from the
    // real data. From here on the options file a test writes is the one that is found.
    GameApp.DataRoot = CRefString((folder.Root().string() + "\\").c_str());
    // Gives each of the controller's eight slots the key bound to it, in slot order. Without this
    // a stick's key would match no slot and HeldKeys would stay 0.
    for (int s = 0; s < 8; ++s)
      keyboard.pCurrentSet->anKeyCodes[s] = static_cast<std::uint16_t>(GetBoundKeys()[KeySlotOrder[s]]);
    Start(2);
  }
  void TearDown() override {
    if (pJoystickManager) pJoystickManager->Release();
    manager.reset();
    GameApp.FrontEndState = saved.frontEndState;
    GameApp.DataRoot = saved.dataRoot;
    pSettings = saved.settings;
    pSceneman = saved.sceneman;
    pJoystickManager = saved.manager;
    ActiveKeyboard = nullptr;
    ResetGlobals();
    platform::StartHeadless();
  }

  // Buttons 1 to 4 return to Attack, SpeedBurst, Shoot and Pass. Clearing the read flag matters as
  // well, because the mapping is read from the options just once while it is set.
  static void ResetGlobals() {
    Player1JoystickIndex = Player2JoystickIndex = HomePlayerSlot = AwayPlayerSlot = -1;
    GamepadMapping[0] = kKeyAttack, GamepadMapping[1] = kKeySpeedBurst;
    GamepadMapping[2] = kKeyShoot, GamepadMapping[3] = kKeyPass;
    bGamepadMappingRead = false;
  }

  // A fresh platform whose script names the first `sticks` sticks, the main window and the manager
  // it makes (none without sticks).
  void Start(int sticks) {
    // The old manager lets go of its sticks and is destroyed before the platform it captured them
    // from is replaced.
    if (pJoystickManager) pJoystickManager->Release();
    manager.reset();
    pJoystickManager = nullptr;
    ResetGlobals();
    std::string script;
    for (int i = 0; i < sticks; ++i) script += "100000 joy-move " + std::to_string(i) + " 32767 32767\n";
    folder.Write("input.txt", script);
    platform::HeadlessOptions options;
    options.inputScript = folder.At("input.txt");
    platform::StartHeadless(options);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;  // the window procedure under test is called directly
    wc.lpszClassName = "JoystickTestWindow";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, "JoystickTestWindow", "test", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    manager = std::make_unique<CJoystickManager>(hwnd, 1);
    // With no sticks the global stays null, though the manager object still exists for the test to
    // look at.
    if (manager->nJoystickCount > 0) pJoystickManager = manager.get();
  }

  // The controller is made active in both modes, so a test outside a match can prove that the
  // stick left it alone.
  void InMatch(bool on) {
    GameApp.FrontEndState = on ? kFrontEndInMatch : 3;
    scene->nRunState = 1;
    pSceneman = on ? scene.get() : nullptr;
    ActiveKeyboard = &keyboard;
  }

  // Calls the window procedure directly, without going through the queue, so the keystrokes Typed
  // finds there are the ones the handling produced. The position is packed as x in the low word
  // and y in the high word, and 32767 is the middle of the range.
  void Send(UINT msg, WPARAM buttons, int x = 32767, int y = 32767) {
    MainWndProc(hwnd, msg, buttons, MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
  }

  V Held() const {
    V out;
    for (int s = 0; s < 8; ++s)
      if (keyboard.HeldKeys & (1u << s)) out.push_back(kSlotNames[s]);
    return out;
  }

  // The keystrokes waiting in the queue, taken: "+Tab", "-Tab", "+Alt" (a system key) and so on.
  static V Typed() {
    V out;
    MSG msg;
    // Empties the whole queue, other messages included, so each call starts from nothing. Only key
    // messages are recorded.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      if (!down && msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP) continue;
      std::string name;
      switch (msg.wParam) {
        case VK_TAB: name = "Tab"; break;
        case VK_RETURN: name = "Enter"; break;
        case VK_CANCEL: name = "Cancel"; break;
        case VK_SHIFT: name = "Shift"; break;
        // Alt has to arrive as a system key. Sent as a plain key it gets a different name, which
        // makes the comparison fail with a readable reason.
        case VK_MENU: name = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP ? "Alt" : "Alt as a plain key"; break;
        default: name = std::string(1, static_cast<char>(msg.wParam));
      }
      out.push_back((down ? "+" : "-") + name);
    }
    return out;
  }

  struct Saved {
    std::int32_t frontEndState;
    CRefString dataRoot;
    CSettings* settings;
    Sceneman* sceneman;
    CJoystickManager* manager;
  } saved{};
  TempFolder folder;
  HWND hwnd = nullptr;
  std::unique_ptr<CJoystickManager> manager;
  CKeyboardController keyboard;
  std::unique_ptr<Sceneman> scene;
};

TEST_F(input_Joystick, RecordsTakeTheAnsweringSticksWithTheDeadZoneOfShiftTenBeforeAnyCapture) {
  joySetThreshold(1, 77);
  Start(3);  // a fresh platform: the threshold set before is gone
  ASSERT_EQ(manager->nJoystickCount, 3);
  EXPECT_EQ(manager->nDeviceCount, 16);
  EXPECT_EQ(manager->bEnabled, 1);
  EXPECT_EQ(manager->hOwner, hwnd);
  // Centres and dead zone are in shifted units: the middle 32768 shifted right by 10 is 32, and
  // the dead zone is half of that, 16. They are set before any capture, while the threshold is
  // still 0.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const JoystickRecord& r = manager->pRecords[i];
    EXPECT_EQ(r.nId, i);
    EXPECT_EQ(r.nThreshold, 0) << "the driver's own threshold";
    EXPECT_EQ(r.nThresholdShift, 10);
    EXPECT_EQ(r.nXCentre, 32);
    EXPECT_EQ(r.nYCentre, 32);
    EXPECT_EQ(r.nDeadZone, 16);
    EXPECT_EQ(r.Caps.wXmax, 65535u);
  }

  // Capture takes shift 10 through the driver; another shift moves centres and dead zone.
  manager->Capture(0, hwnd);
  UINT threshold = 0;
  joyGetThreshold(0, &threshold);
  EXPECT_EQ(threshold, 1024u);
  EXPECT_EQ(manager->pRecords[0].nThreshold, 1024);
  // Shift 8 means a threshold of 1 << 8 = 256 and a centre of 32768 >> 8 = 128, with 64 for the
  // dead zone. Threshold, centres and dead zone have to change together, or positions would be
  // compared in the wrong units.
  manager->SetThreshold(1, 8);
  EXPECT_EQ(manager->pRecords[1].nThreshold, 256);
  EXPECT_EQ(manager->pRecords[1].nXCentre, 128);
  EXPECT_EQ(manager->pRecords[1].nDeadZone, 64);
  // A threshold the driver refuses leaves the record as it was.
  manager->SetThreshold(16, 4);
  EXPECT_EQ(manager->pRecords[2].nDeadZone, 16);

  // A manager that is not enabled captures nothing.
  CJoystickManager idle(hwnd, 0);
  idle.Capture(1, hwnd);
  // The platform answers JOYERR_PARMS when releasing a stick that nobody captured, so this shows
  // that Capture did nothing.
  EXPECT_EQ(joyReleaseCapture(1), JOYERR_PARMS);
  idle.Release();
}

TEST_F(input_Joystick, StickMovesPressAndReleaseTheAxisKeysOfEachStickOnItsOwn) {
  ChooseJoystickPlayers(1);  // two sticks, players 0 and 1
  InMatch(true);
  struct Step {
    const char* what;
    UINT msg;
    int x, y;
    V held;
  };
  // The steps build on each other, as both sticks share one set of held keys. With shift 10, x
  // 10000 becomes 9, still left of the dead zone around 32, and 30000 becomes 29, inside it. Each
  // stick releases only the key it pressed last on that axis, so moving one leaves the other's
  // keys down.
  const Step steps[] = {
      {"centred", MM_JOY1MOVE, 32767, 32767, {}},
      {"left", MM_JOY1MOVE, 0, 32767, {"RotateLeft"}},
      {"still left", MM_JOY1MOVE, 10000, 32767, {"RotateLeft"}},
      {"back in the dead zone releases", MM_JOY1MOVE, 30000, 32767, {}},
      {"left again", MM_JOY1MOVE, 0, 32767, {"RotateLeft"}},
      {"straight to the right without the dead zone", MM_JOY1MOVE, 65535, 32767, {"RotateRight"}},
      {"forward is the smaller y", MM_JOY1MOVE, 65535, 0, {"RotateRight", "Forward"}},
      {"straight back", MM_JOY1MOVE, 65535, 65535, {"Stop", "RotateRight"}},
      {"the second stick left", MM_JOY2MOVE, 0, 32767, {"Stop", "RotateLeft", "RotateRight"}},
      {"the first stick's x centred releases its own key", MM_JOY1MOVE, 32767, 65535, {"Stop", "RotateLeft"}},
      {"the second stick's y did not move: the first's Stop stays", MM_JOY2MOVE, 32767, 32767, {"Stop"}},
      {"the first stick centred", MM_JOY1MOVE, 32767, 32767, {}},
  };
  for (const Step& s : steps) {
    Send(s.msg, 0, s.x, s.y);
    V held = Held();
    // Held lists names in slot order, while the steps name them in whatever order reads best, so
    // the expected names are sorted into slot order first.
    EXPECT_EQ(held, [&] {
      V sorted;  // in slot order
      for (const char* name : kSlotNames)
        for (const std::string& h : s.held)
          if (h == name) sorted.push_back(h);
      return sorted;
    }()) << s.what;
  }
  EXPECT_TRUE(Typed().empty()) << "a match's stick types nothing";
}

TEST_F(input_Joystick, WithoutAKeyboardControllerTheStickStillKeepsItsLastKey) {
  Start(1);
  ChooseJoystickPlayers(0);
  InMatch(true);
  // Has to follow InMatch, which sets the controller. The record must still remember the key and
  // the position.
  ActiveKeyboard = nullptr;
  Send(MM_JOY1MOVE, 0, 0, 32767);
  EXPECT_EQ(manager->pRecords[0].nLastXKey, GetBoundKeys()[kKeyRotateLeft]);
  EXPECT_EQ(manager->pRecords[0].Previous.dwXpos, 0u);
  Send(MM_JOY1BUTTONDOWN, 0x101);
  EXPECT_TRUE(Typed().empty()) << "in a match a button types nothing, controller or not";
}

TEST_F(input_Joystick, FrontEndButtonWordsTypeTheirKeys) {
  Start(1);
  ChooseJoystickPlayers(0);
  InMatch(false);
  struct Press {
    bool down;
    WPARAM word;
  };
  struct Case {
    const char* what;
    std::vector<Press> presses;
    V typed;
  };
  // In a button word the low digit holds the buttons that are down and the next one the button
  // that changed: 0x40C is button 3 changing while 3 and 4 are down. In the case with two plain
  // buttons, 0x203 and 0x102 match no word with a key, so only the first press and the last
  // release are typed.
  const Case cases[] = {
      {"button 1 tabs to the next control", {{true, 0x101}, {false, 0x100}}, {"+Tab", "-Tab"}},
      {"button 4 tabs back", {{true, 0x808}, {false, 0x800}}, {"+Shift", "+Tab", "-Tab", "-Shift"}},
      {"button 2 is Enter", {{true, 0x202}, {false, 0x200}}, {"+Enter", "-Enter"}},
      {"button 3 is Cancel", {{true, 0x404}, {false, 0x400}}, {"+Cancel", "-Cancel"}},
      {"button 3 while 4 is held types Q; 4 let go first sends nothing",
       {{true, 0x808}, {true, 0x40C}, {false, 0x804}, {false, 0x400}},
       {"+Shift", "+Tab", "+Q", "-Q"}},
      {"button 1 while 3 is held is Alt, a system key and nothing more",
       {{true, 0x404}, {true, 0x105}, {false, 0x401}, {false, 0x100}},
       {"+Cancel", "+Alt", "-Alt"}},
      {"a release while another button is held sends no key-up",
       {{true, 0x101}, {true, 0x203}, {false, 0x102}, {false, 0x200}},
       {"+Tab", "-Enter"}},
      {"other words do nothing", {{true, 0x1010}, {false, 0x1000}, {true, 0x303}}, {}},
  };
  for (const Case& c : cases) {
    // Forgets the buttons of the previous case, so a case never starts with one remembered as
    // held.
    manager->nLastButtons = 0;
    for (const Press& p : c.presses) Send(p.down ? MM_JOY1BUTTONDOWN : MM_JOY1BUTTONUP, p.word);
    EXPECT_EQ(Typed(), c.typed) << c.what;
  }
  EXPECT_EQ(keyboard.HeldKeys, 0u) << "outside a match the controller is left alone";
}

TEST_F(input_Joystick, MatchButtonsPressTheBoundKeysOfTheGamepadMapping) {
  Start(1);
  ChooseJoystickPlayers(0);
  InMatch(true);
  struct Case {
    const char* what;
    const char* gamepad;  // the options file's section, none when null
    V held[4];            // with each button down alone
  };
  // The entry's name picks the button by its default action, and its number picks the new action
  // from 1 Attack to 4 Pass. So Shoot=4 makes button 3 pass and Pass=1 makes button 4 attack,
  // while 0 and 5 lie outside and leave buttons 1 and 2 without a key.
  const Case cases[] = {
      {"defaults", nullptr, {{"Attack"}, {"SpeedBurst"}, {"Shoot"}, {"Pass"}}},
      {"0 and 5 leave a button unmapped", "[Gamepad]\r\nAttack=0\r\nSpeed=5\r\nShoot=4\r\nPass=1\r\n",
       {{}, {}, {"Pass"}, {"Attack"}}},
  };
  for (const Case& c : cases) {
    folder.Write("fenwy.ini", c.gamepad ? c.gamepad : "");
    CSettings settings;
    pSettings = &settings;
    // Lets the first button message of this case read the options again, otherwise the mapping of
    // the case before would stay.
    bGamepadMappingRead = false;
    for (int b = 0; b < 4; ++b) {
      SCOPED_TRACE(b);
      // Shifting both constants by b builds the word for one button: for b = 2 it is 0x400 | 0x4.
      // The release carries the change bit alone, as nothing is down any more.
      WPARAM change = JOY_BUTTON1CHG << b;
      Send(MM_JOY1BUTTONDOWN, change | (JOY_BUTTON1 << b));
      EXPECT_EQ(Held(), c.held[b]) << c.what;
      Send(MM_JOY1BUTTONUP, change);
      EXPECT_EQ(keyboard.HeldKeys, 0u) << c.what;
    }
    // The settings object ends with this pass of the loop, so the global must not keep pointing at
    // it.
    pSettings = nullptr;
  }

  // The mapping is fixed after its first read.
  folder.Write("fenwy.ini", "[Gamepad]\r\nAttack=3\r\n");
  CSettings settings;
  pSettings = &settings;
  Send(MM_JOY1BUTTONDOWN, 0x101);
  EXPECT_EQ(Held(), V{}) << "button 1 stays unmapped";
  EXPECT_TRUE(Typed().empty());
  pSettings = nullptr;
}

TEST_F(input_Joystick, ChoosingPlayersCapturesTheSticksTheControlsFileNeeds) {
  struct Case {
    int sticks;
    int notKeyboardDefault;
    int player1, player2, home, away;
    std::vector<UINT> captured;
  };
  // With the keyboard default, player 1 gets index 1 and only stick 0 is captured, however many
  // there are. With any other file player 1 takes stick 0, and a second stick goes to player 2. A
  // third stick is given to nobody, and without sticks only the home slot is set.
  const Case cases[] = {
      {0, 0, -1, -1, 0, -1, {}}, {0, 1, -1, -1, 0, -1, {}},    {1, 0, 1, -1, 0, 1, {0}},
      {1, 1, 0, -1, 0, 1, {0}},  {2, 0, 1, -1, 0, 1, {0}},     {2, 1, 0, 1, 0, 1, {0, 1}},
      {3, 1, 0, 1, 0, 1, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sticks << " sticks, not keyboard default " << c.notKeyboardDefault);
    Start(c.sticks);
    EXPECT_EQ(pJoystickManager != nullptr, c.sticks > 0);
    ChooseJoystickPlayers(c.notKeyboardDefault);
    EXPECT_EQ(Player1JoystickIndex, c.player1);
    EXPECT_EQ(Player2JoystickIndex, c.player2);
    EXPECT_EQ(HomePlayerSlot, c.home);
    EXPECT_EQ(AwayPlayerSlot, c.away);
    EXPECT_EQ(bTwoPlayerMode, 0);
    std::vector<UINT> captured;
    // Releasing succeeds only for a stick that was captured, so the result serves as the test. It
    // also undoes the capture, which means this can be asked just once per case.
    for (UINT id = 0; id < 2; ++id)
      if (joyReleaseCapture(id) == JOYERR_NOERROR) captured.push_back(id);
    EXPECT_EQ(captured, c.captured);
  }
}

}  // namespace
