// Tests of the keyboard controller: its key events with the clock moved by hand and a recorder for the
// commands it sends itself, the bindings over an options file, and a running match's keys and stick.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ai/Interactor.h"
#include "app/WndProc.h"
#include "core/GameApp.h"
#include "core/Settings.h"
#include "core/temp_folder.h"
#include "input/JoystickManager.h"
#include "input/KeyboardController.h"
#include "platform/platform.h"
#include "support/match_fixture.h"
#include "world/Sceneman.h"

namespace {

using Commands = std::vector<int>;

// Stands in for the controller's plan: every command (event 67) that reaches it, with its sender.
class CommandRecorder : public MsgInteractor {
 public:
  CommandRecorder() { nMessageId = CKeyboardController::kCommandEvent; }
  void Fire(int value, int*, int sender) override {
    commands.push_back(value);
    senders.push_back(sender);
  }
  Commands commands;
  std::vector<int> senders;
};

enum Slot { kForward, kStop, kRotateLeft, kRotateRight, kSpeedBurst, kAttack, kShoot, kPass };
const std::int32_t kDefaults[kBoundKeyCount] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'S', 'D', VK_SPACE, 'C', 'F', 'E'};
int SlotCode(int slot) { return kDefaults[KeySlotOrder[slot]]; }

constexpr std::uint32_t kStart = 20000;  // far from the controller's construction

class input_KeyboardController : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = {GameApp.DataRoot, pSceneman, ActiveKeyboard};
    for (int i = 0; i < kBoundKeyCount; ++i) savedKeys[i] = BoundKeys[i];
    GameApp.DataRoot = CRefString((folder.Root().string() + "\\").c_str());
    pSceneman = nullptr;  // the held check reads the clock itself
    Fresh();
  }
  void TearDown() override {
    keyboard.reset();
    GameApp.DataRoot = saved.dataRoot;
    pSceneman = saved.scene;
    ActiveKeyboard = saved.keyboard;
    for (int i = 0; i < kBoundKeyCount; ++i) BoundKeys[i] = savedKeys[i];
  }

  // A new controller on the default bindings, with the recorder as its plan, made at `at`.
  void Fresh(std::uint32_t at = 1000) {
    keyboard.reset();
    platform::SetClock(at);
    keyboard = std::make_unique<CKeyboardController>();
    keyboard->SaveKeyBindings(kDefaults, kBoundKeyCount);
    recorder = std::make_unique<CommandRecorder>();
    ASSERT_GT(keyboard->AddInteractor(recorder.get()), 0);
  }
  int Down(std::uint32_t at, int slot) {
    platform::SetClock(kStart + at);
    return keyboard->OnKeyDown(SlotCode(slot));
  }
  int Up(std::uint32_t at, int slot) {
    platform::SetClock(kStart + at);
    return keyboard->OnKeyUp(SlotCode(slot));
  }
  void Check(std::uint32_t at) {
    platform::SetClock(kStart + at);
    keyboard->CheckHeldKeys();
  }

  struct Saved {
    CRefString dataRoot;
    Sceneman* scene;
    CKeyboardController* keyboard;
  } saved{};
  std::int32_t savedKeys[kBoundKeyCount] = {};
  TempFolder folder;
  std::unique_ptr<CKeyboardController> keyboard;
  std::unique_ptr<CommandRecorder> recorder;
};

TEST_F(input_KeyboardController, TimedPressesAndReleasesSendTheirCommands) {
  enum Op { D, U, H };  // key down, key up, the frame's held check
  struct Step {
    Op op;
    std::uint32_t at;
    int slot;
    int result;  // of a down or up
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Commands expected;
    std::int64_t held = -1;  // HeldKeys at the end, when checked
  };
  const Case cases[] = {
      {"auto-repeat acts once", {{D, 0, kAttack, 1}, {D, 30, kAttack, 0}, {D, 60, kAttack, 0}}, {11}},
      {"a plain Forward sends nothing", {{D, 0, kForward, 0}, {U, 400, kForward, 0}}, {}},
      {"double-tap Forward", {{D, 0, kForward, 0}, {U, 100, kForward, 0}, {D, 200, kForward, 1}}, {9}},
      {"a slow second tap is no double", {{D, 0, kForward, 0}, {U, 100, kForward, 0}, {D, 400, kForward, 0}}, {}},
      {"a long first press is no double", {{D, 0, kForward, 0}, {U, 300, kForward, 0}, {D, 350, kForward, 0}}, {}},
      {"Stop held past the window fires once",
       {{D, 0, kStop, 0}, {H, 0, 0, 0}, {H, 250, 0, 0}, {H, 251, 0, 0}, {H, 600, 0, 0}, {U, 700, kStop, 0}},
       {8}},
      {"Stop released early fires nothing", {{D, 0, kStop, 0}, {H, 100, 0, 0}, {U, 200, kStop, 0}, {H, 300, 0, 0}}, {}},
      {"RotateLeft let go quickly while Stop is held",
       {{D, 0, kStop, 0}, {D, 10, kRotateLeft, 0}, {U, 100, kRotateLeft, 1}}, {8}},
      {"RotateRight let go after long while Stop is held",
       {{D, 0, kStop, 0}, {D, 10, kRotateRight, 0}, {U, 300, kRotateRight, 1}}, {8}},
      {"RotateLeft let go with Attack held too", {{D, 0, kStop, 0}, {D, 5, kAttack, 1}, {D, 10, kRotateLeft, 1},
                                                  {U, 100, kRotateLeft, 0}}, {11, 13}},
      {"Attack held, then RotateLeft", {{D, 0, kAttack, 1}, {D, 50, kRotateLeft, 1}}, {11, 13}},
      {"Attack tapped", {{D, 0, kAttack, 1}, {U, 100, kAttack, 1}}, {11, 12}},
      {"SpeedBurst press and release", {{D, 0, kSpeedBurst, 1}, {U, 100, kSpeedBurst, 1}}, {20, 21}},
      {"SpeedBurst released whatever is held",
       {{D, 0, kSpeedBurst, 1}, {D, 10, kShoot, 1}, {D, 20, kStop, 0}, {U, 400, kSpeedBurst, 1}}, {20, 22, 21}},
      {"SpeedBurst pressed with Stop held", {{D, 0, kStop, 0}, {D, 10, kSpeedBurst, 0}}, {}},
      {"Pass with Shoot held", {{D, 0, kShoot, 1}, {D, 10, kPass, 0}}, {22}},
      {"a release with no press", {{U, 0, kSpeedBurst, 0}, {U, 10, kShoot, 0}, {U, 20, kForward, 0}}, {}},
      {"a second release changes nothing", {{D, 0, kShoot, 1}, {U, 50, kShoot, 1}, {U, 60, kShoot, 0}}, {22, 23}, 0},
      {"a press and release in one millisecond", {{D, 0, kSpeedBurst, 1}, {U, 0, kSpeedBurst, 1}}, {20, 21}, 0},
      {"a second press and release in that millisecond",
       {{D, 0, kShoot, 1}, {U, 0, kShoot, 1}, {D, 0, kShoot, 1}, {U, 0, kShoot, 1}}, {22, 23, 22, 23}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (const Step& s : c.steps) {
      if (s.op == H)
        Check(s.at);
      else
        EXPECT_EQ(s.op == D ? Down(s.at, s.slot) : Up(s.at, s.slot), s.result) << "at " << s.at;
    }
    EXPECT_EQ(recorder->commands, c.expected);
    if (c.held >= 0) {
      EXPECT_EQ(keyboard->HeldKeys, static_cast<std::uint32_t>(c.held));
    }
    for (int sender : recorder->senders) EXPECT_EQ(sender, CKeyboardController::kObjectId);
  }
}

// Each row of the table fires in the state its reading names and not once one slot that must be up is held.
TEST_F(input_KeyboardController, EveryEventFiresInItsStateAndNotWithAnUpSlotHeld) {
  for (int row = 0; row < kKeyEvents; ++row) {
    const KeyEvent& e = KeyEventTable[row];
    const int own = KeyEventBucket(e.EventWord) - 1;
    const std::uint32_t kind = e.EventWord & KeyEvent::kKindBits;
    const bool release = (e.EventWord & KeyEvent::kRelease) != 0;
    const bool doublePress = !release && kind != KeyEvent::kHold && (e.EventWord & KeyEvent::kDoubleBits);
    const std::uint32_t ignore = e.CompareMask;  // as stored, the ignore mask
    int flip = -1;
    for (int s = 0; s < 8 && flip < 0; ++s)
      if (s != own && !(ignore & (1u << s)) && !(e.RequiredHeld & (1u << s))) flip = s;
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1 && flip < 0) continue;  // every other slot is ignored
      SCOPED_TRACE(testing::Message() << "row " << row + 1 << (pass ? " with an up slot held" : ""));
      Fresh();
      std::uint32_t t = 0;
      for (int s = 0; s < 8; ++s)
        if (s != own && (e.RequiredHeld & (1u << s))) Down(t += 10, s);
      if (pass == 1) Down(t += 10, flip);
      t += 10;
      if (release) {
        Down(t, own);
        recorder->commands.clear();
        Up(t + (kind == KeyEvent::kQuickRelease ? 100 : 300), own);
      } else if (doublePress) {
        Down(t, own);
        Up(t + 50, own);
        recorder->commands.clear();
        Down(t + 100, own);
      } else if (kind == KeyEvent::kHold) {
        recorder->commands.clear();
        Down(t, own);
        Check(t + 251);
      } else {
        recorder->commands.clear();
        Down(t, own);
      }
      const Commands& got = recorder->commands;
      const bool fired = std::find(got.begin(), got.end(), e.Command) != got.end();
      EXPECT_EQ(fired, pass == 0) << "command " << e.Command;
    }
  }
}

TEST_F(input_KeyboardController, AFirstPressSoonAfterConstructionIsNoDoublePress) {
  Fresh(kStart);
  EXPECT_EQ(Down(100, kForward), 0);
  EXPECT_EQ(Up(150, kForward), 0);
  EXPECT_EQ(Down(600, kStop), 0);
  EXPECT_EQ(recorder->commands, Commands{});
  EXPECT_EQ(keyboard->HeldKeys, 1u << kStop) << "every key starts up";
}

// The held check goes by the frame's clock, read before the keys of the frame arrive.
TEST_F(input_KeyboardController, AHoldCountsFromTheFramesClock) {
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";  // the scene manager reads the team catalogue
  Sceneman scene;
  GameApp.DataRoot = CRefString((folder.Root().string() + "\\").c_str());
  pSceneman = &scene;
  scene.Timing.uNow = kStart;
  Down(10, kStop);  // pressed after the frame began
  keyboard->CheckHeldKeys();
  EXPECT_EQ(recorder->commands, Commands{}) << "not held at all yet";
  scene.Timing.uNow = kStart + 260;
  keyboard->CheckHeldKeys();
  EXPECT_EQ(recorder->commands, Commands{}) << "250 ms after the press, not yet past the window";
  platform::SetClock(kStart + 500);  // the frame's time counts, not the clock's
  scene.Timing.uNow = kStart + 261;
  keyboard->CheckHeldKeys();
  EXPECT_EQ(recorder->commands, Commands{8});
  pSceneman = nullptr;
}

TEST_F(input_KeyboardController, TwoSlotsOnOneCodeOnlyTheFirstReacts) {
  std::int32_t codes[kBoundKeyCount];
  for (int i = 0; i < kBoundKeyCount; ++i) codes[i] = kDefaults[i];
  codes[1] = codes[0];  // Stop on Forward's key
  keyboard->SaveKeyBindings(codes, kBoundKeyCount);
  EXPECT_EQ(keyboard->OnKeyDown(VK_UP), 0);
  EXPECT_EQ(keyboard->HeldKeys, 1u << kForward);
  EXPECT_EQ(keyboard->OnKeyDown(VK_DOWN), -1) << "no slot keeps the old code";
  EXPECT_EQ(keyboard->OnKeyUp(VK_DOWN), -1);
  EXPECT_EQ(keyboard->OnKeyDown('F'), -1) << "QuickShot is a game key";
  EXPECT_EQ(keyboard->OnKeyDown('E'), -1) << "Jump is a game key";
}

TEST_F(input_KeyboardController, TheOptionsFilesKeysReachTheSlotsAndAreWrittenBack) {
  keyboard.reset();
  folder.Write("fenwy.ini", "[Keys]\r\nSpeedBurst=88\r\nAttack=90\r\nForward=1\r\n");
  for (int i = 0; i < kBoundKeyCount; ++i) BoundKeys[i] = kDefaults[i];
  const std::array<std::int32_t, kBoundKeyCount> read = LoadKeyBindings();
  EXPECT_EQ(read[0], 1);
  EXPECT_EQ(read[4], 'Z');
  EXPECT_EQ(read[5], 'X');
  EXPECT_EQ(read[9], 'E') << "a missing key keeps the current code";
  EXPECT_EQ(BoundKeys[4], 'S') << "reading changes no binding";

  keyboard = std::make_unique<CKeyboardController>();
  recorder = std::make_unique<CommandRecorder>();
  keyboard->AddInteractor(recorder.get());
  EXPECT_EQ(keyboard->KeyCount(), 8);
  EXPECT_EQ(keyboard->KeyCode(4), 'X') << "slot 4 is SpeedBurst";
  EXPECT_EQ(keyboard->KeyCode(5), 'Z') << "slot 5 is Attack";
  EXPECT_EQ(keyboard->KeyCode(0), 1) << "the left mouse button";
  EXPECT_EQ(keyboard->KeyCode(8), -1);
  EXPECT_EQ(BoundKeys[4], 'Z');
  EXPECT_EQ(BoundKeys[5], 'X');
  for (int i = 0; i < kBoundKeyCount; ++i)
    EXPECT_NE(folder.Read("fenwy.ini").find(std::string(BoundKeyNames[i]) + "="), std::string::npos)
        << BoundKeyNames[i] << " written back";
  EXPECT_EQ(ReadSettingInt("Keys", "Jump", 0), 'E');

  // The mouse button acts like a key; a held Attack acts again through RepeatKey, an up slot not.
  platform::SetClock(kStart);
  EXPECT_EQ(keyboard->OnKeyDown(1), 0);
  EXPECT_EQ(keyboard->HeldKeys, 1u << kForward);
  EXPECT_EQ(keyboard->RepeatKey(kAttack), -1) << "up";
  EXPECT_EQ(keyboard->OnKeyDown('Z'), 1);
  platform::SetClock(kStart + 400);
  EXPECT_EQ(keyboard->RepeatKey(kAttack), 1) << "held: pressed anew";
  EXPECT_EQ(keyboard->RepeatKey(8), -1) << "past the key count";
  EXPECT_EQ(recorder->commands, (Commands{11, 11}));

  // Saving clears the held keys and writes all ten.
  std::int32_t codes[kBoundKeyCount];
  for (int i = 0; i < kBoundKeyCount; ++i) codes[i] = kDefaults[i];
  codes[5] = 'Q';
  keyboard->SaveKeyBindings(codes, kBoundKeyCount);
  EXPECT_EQ(keyboard->HeldKeys, 0u);
  EXPECT_EQ(keyboard->KeyCode(4), 'Q');
  EXPECT_EQ(ReadSettingInt("Keys", "SpeedBurst", 0), 'Q');
  EXPECT_EQ(ReadSettingInt("Keys", "Forward", 0), VK_UP);
}

// The shipped match with scripted keys and a scripted stick through the window procedure, as the
// shell's loop hands them over between frames.
TEST(input_KeyboardControllerInAMatch, ScriptedKeysAndAStickReachItsPlanAsCommands) {
  TempFolder folder;
  folder.Write("input.txt",
               "2 key-down S\n"  // Attack
               "3 key-down VK_LEFT\n"
               "4 key-up VK_LEFT\n"
               "5 key-up S\n"
               "10 joy-move 0 0 32767\n"  // the stick left: RotateLeft, too late for a double press
               "13 joy-down 0 2\n"  // button 2: SpeedBurst
               "14 joy-up 0 2\n"
               "17 joy-move 0 32767 32767\n"
               "20 key-down VK_DOWN\n"  // Stop, held: the controller's plan checks the holds
               "30 key-up VK_DOWN\n"
               "100000 joy-move 0 32767 32767\n");  // names the stick from the start
  platform::HeadlessOptions options;
  options.inputScript = folder.At("input.txt");
  platform::StartHeadless(options);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;  // the game's window procedure is called as the loop would
  wc.lpszClassName = "KeyboardMatchWindow";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "KeyboardMatchWindow", "test", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr,
                              nullptr);
  ShowWindow(hwnd, SW_SHOW);  // active: the loop's empty takes start the frames the script counts
  const std::int32_t savedState = GameApp.FrontEndState;
  const std::int32_t savedKeys[kBoundKeyCount] = {BoundKeys[0], BoundKeys[1], BoundKeys[2], BoundKeys[3], BoundKeys[4],
                                                  BoundKeys[5], BoundKeys[6], BoundKeys[7], BoundKeys[8], BoundKeys[9]};

  CommandRecorder recorder;  // outlives the match's controller
  std::vector<std::uint32_t> held;
  {
    MatchFixture match;
    ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
    auto* keyboard = dynamic_cast<CKeyboardController*>(match.Model(CKeyboardController::kObjectId));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(ActiveKeyboard, keyboard);
    // The default keys, kept out of the shipped data's options file.
    const CRefString dataRoot = GameApp.DataRoot;
    GameApp.DataRoot = CRefString((folder.Root().string() + "\\").c_str());
    keyboard->SaveKeyBindings(kDefaults, kBoundKeyCount);
    GameApp.DataRoot = dataRoot;
    ASSERT_GT(keyboard->AddInteractor(&recorder), 0);

    CJoystickManager sticks(hwnd, 1);
    ASSERT_EQ(sticks.nJoystickCount, 1);
    pJoystickManager = &sticks;
    ChooseJoystickPlayers(0);
    GameApp.FrontEndState = kFrontEndInMatch;
    for (int frame = 0; frame < 34; ++frame) {
      if (frame >= 18) platform::AdvanceClock(platform::kHeadlessFrameMs);  // time for Stop's hold only
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        const bool input = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP ||
                           (msg.message >= MM_JOY1MOVE && msg.message <= MM_JOY2BUTTONUP);
        if (input)
          MainWndProc(hwnd, msg.message, msg.wParam, msg.lParam);
        else
          DispatchMessageA(&msg);
      }
      match.scene.Frame();
      held.push_back(keyboard->HeldKeys);
    }
    sticks.Release();
    pJoystickManager = nullptr;
    GameApp.FrontEndState = savedState;
  }
  EXPECT_EQ(ActiveKeyboard, nullptr) << "gone with the match";
  for (int i = 0; i < kBoundKeyCount; ++i) BoundKeys[i] = savedKeys[i];
  Player1JoystickIndex = Player2JoystickIndex = HomePlayerSlot = AwayPlayerSlot = -1;
  DestroyWindow(hwnd);
  platform::StartHeadless();

  // Attack, RotateLeft with it, Attack's quick release; the stick's button 2 pressed and released;
  // Stop held past its window, through the held-key check the plan put on the agenda.
  EXPECT_EQ(recorder.commands, (Commands{11, 13, 12, 20, 21, 8}));
  for (int sender : recorder.senders) EXPECT_EQ(sender, CKeyboardController::kObjectId);
  ASSERT_EQ(held.size(), 34u);
  const std::uint32_t attack = 1u << kAttack, left = 1u << kRotateLeft, burst = 1u << kSpeedBurst;
  // The frames after the script's frame (the frame's input comes before it).
  const std::vector<std::pair<int, std::uint32_t>> expected = {
      {1, attack}, {2, attack | left}, {3, attack}, {4, 0}, {9, left}, {12, left | burst}, {13, left}, {16, 0}};
  for (const auto& [frame, keys] : expected) EXPECT_EQ(held[frame], keys) << "frame " << frame;
}

}  // namespace
