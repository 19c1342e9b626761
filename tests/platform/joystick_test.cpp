// Tests of the joystick services: the scripted sticks of the headless backend, capture and its
// messages, synthetic keystrokes, and SDL's virtual stick on the sdl backend.
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/WndProc.h"
#include "core/temp_folder.h"
#include "input/JoystickManager.h"
#include "platform/test_window.h"

namespace {

namespace fs = std::filesystem;

// Joystick calls are driven by a scripted or virtual stick, and the messages that reach the window
// are compared with expected lists. StartGame writes the script, restarts the headless backend
// with it and shows a window. A test then sets its captures and either runs the game loop for the
// given frames or empties the queue itself. The messages end up in testwin::log, which
// JoystickMessages narrows to those of the sticks. The SDL fixture puts a virtual stick through
// the same calls and has to plug it in before the platform starts.
class platform_Joystick : public testwin::PlatformTest {
 protected:

  HWND StartGame(int frames, const std::string& script) {
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before Restart is given its path.
    std::ofstream(dir / "input.txt") << script;
    platform::HeadlessOptions options;
    options.framesToRun = frames;
    options.inputScript = (dir / "input.txt").string();
    Restart(options);
    game.Install();
    HWND hwnd = testwin::Make(WS_POPUP, 0, 0, 64, 48);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
  }

  TempFolder folder;  // the test's own files, gone with it
  // Members are initialised in the order they are declared, so folder must stay above this
  // reference.
  const fs::path& dir = folder.Root();
  testwin::Game game;
};

// One logged joystick message, with the position unpacked from lParam. The comparison includes
// framesBefore, so a message that comes in the wrong frame fails too.
struct JoyMessage {
  UINT msg;
  WPARAM wParam;
  int x, y;
  int framesBefore;
  bool operator==(const JoyMessage&) const = default;
};

// Lets GoogleTest print a readable list when a comparison fails. Hex stays set on a stream, so it
// is switched back before the coordinates.
std::ostream& operator<<(std::ostream& out, const JoyMessage& m) {
  return out << "{" << std::hex << m.msg << " " << m.wParam << std::dec << " " << m.x << "," << m.y << " @"
             << m.framesBefore << "}";
}

// The move messages and the button messages form two separate runs of numbers, with other messages
// between them.
bool IsJoystickMessage(UINT msg) { return (msg >= MM_JOY1MOVE && msg <= MM_JOY2MOVE) || (msg >= MM_JOY1BUTTONDOWN && msg <= MM_JOY2BUTTONUP); }

std::vector<JoyMessage> JoystickMessages() {
  std::vector<JoyMessage> out;
  // The log's order is kept. The two halves of lParam are taken as unsigned words, so 40000 stays
  // 40000 and does not turn negative.
  for (const testwin::Logged& l : testwin::log)
    if (IsJoystickMessage(l.msg))
      out.push_back(JoyMessage{l.msg, l.wParam, LOWORD(static_cast<std::uintptr_t>(l.lParam)),
                               HIWORD(static_cast<std::uintptr_t>(l.lParam)), l.framesBefore});
  return out;
}

TEST_F(platform_Joystick, TheScriptsSticksAnswerWithTheirFullRangeAndOthersAreUnplugged) {
  // No frames are run, so the move in the script is never played. Naming stick 1 is enough to have
  // it plugged in.
  StartGame(0, "5 joy-move 1 100 200\n");
  EXPECT_EQ(joyGetNumDevs(), 16u);

  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL | JOY_RETURNCENTERED | JOY_USEDEADZONE;
  ASSERT_EQ(joyGetPosEx(1, &info), JOYERR_NOERROR) << "named by the script, before its event comes";
  // The centre of a range from 0 to 65535, rounded down.
  EXPECT_EQ(info.dwXpos, 32767u);
  EXPECT_EQ(info.dwYpos, 32767u);
  EXPECT_EQ(info.dwButtons, 0u);
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
  // The valid ids are 0 to 15. An id beyond them is a bad parameter, while a valid id without a
  // stick is unplugged.
  EXPECT_EQ(joyGetPosEx(16, &info), JOYERR_PARMS);
  // JOYINFOEX is 13 fields of four bytes, 52 in all, so 48 is a wrong size and is refused even for
  // a stick that is present.
  info.dwSize = 48;
  EXPECT_EQ(joyGetPosEx(1, &info), JOYERR_PARMS);

  JOYCAPS caps{};
  ASSERT_EQ(joyGetDevCaps(1, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(caps.wXmin, 0u);
  EXPECT_EQ(caps.wXmax, 65535u);
  EXPECT_EQ(caps.wYmin, 0u);
  EXPECT_EQ(caps.wYmax, 65535u);
  EXPECT_EQ(joyGetDevCaps(1, &caps, sizeof caps - 1), JOYERR_PARMS);
  EXPECT_EQ(joyGetDevCaps(0, &caps, sizeof caps), JOYERR_UNPLUGGED);

  // Starting from 99 shows that the call wrote the default of 0.
  UINT threshold = 99;
  EXPECT_EQ(joyGetThreshold(1, &threshold), JOYERR_NOERROR);
  EXPECT_EQ(threshold, 0u);
  EXPECT_EQ(joySetThreshold(1, 1024), JOYERR_NOERROR);
  EXPECT_EQ(joyGetThreshold(1, &threshold), JOYERR_NOERROR);
  EXPECT_EQ(threshold, 1024u);
  EXPECT_EQ(joySetThreshold(16, 1), JOYERR_PARMS);
}

TEST_F(platform_Joystick, CapturedSticksPostTheirChangesInTheScriptsOrder) {
  HWND hwnd = StartGame(6,
                        "1 joy-move 0 40000 32767\n"
                        "1 joy-move 0 40100 32767\n"  // within the threshold
                        "2 joy-down 0 1\n"
                        "2 key-down VK_SPACE\n"
                        "2 joy-down 0 3\n"
                        "3 joy-up 0 1\n"
                        "3 joy-move 1 0 65535\n"
                        "3 joy-down 1 5\n"  // beyond the four buttons the messages tell of
                        "4 joy-down 2 1\n"  // not captured
                        "5 joy-down 1 2\n"  // after the release
                        "5 joy-move 0 40000 32767\n");
  ASSERT_EQ(joySetCapture(hwnd, 0, 0, TRUE), JOYERR_NOERROR);
  // The second move in the script changes x by only 100, less than 1024, and so posts nothing. The
  // stick's position still follows it, which is why the button messages carry 40100.
  ASSERT_EQ(joySetThreshold(0, 1024), JOYERR_NOERROR);
  ASSERT_EQ(joySetCapture(hwnd, 1, 0, TRUE), JOYERR_NOERROR);
  EXPECT_EQ(joySetCapture(hwnd, 2, 0, TRUE), JOYERR_PARMS) << "only two sticks have messages";
  EXPECT_EQ(joySetCapture(reinterpret_cast<HWND>(0x1234), 0, 0, TRUE), JOYERR_PARMS);
  game.frame = [&] {
    // Stick 1 is released before its button event of frame 5, so that event gives no message. The
    // second release fails because nothing is captured any more.
    if (game.frames == 4) {
      EXPECT_EQ(joyReleaseCapture(1), JOYERR_NOERROR);
      EXPECT_EQ(joyReleaseCapture(1), JOYERR_PARMS);
    }
  };
  ASSERT_TRUE(game.Run());

  // The low byte of wParam holds the buttons that are down and the high byte the one that changed.
  // Button 3 pressed while 1 is held gives 0x400 + 0x4 + 0x1 = 0x405, and letting go of 1 then
  // gives 0x100 + 0x4 = 0x104. Events of script frame 1 have no frame before them, so framesBefore
  // is one less than the script's number.
  const std::vector<JoyMessage> expected = {
      {MM_JOY1MOVE, 0, 40000, 32767, 0},
      {MM_JOY1BUTTONDOWN, 0x101, 40100, 32767, 1},
      {MM_JOY1BUTTONDOWN, 0x405, 40100, 32767, 1},
      {MM_JOY1BUTTONUP, 0x104, 40100, 32767, 2},
      {MM_JOY2MOVE, 0, 0, 65535, 2},
      // The last move is back where the last posted one was: nothing.
  };
  EXPECT_EQ(JoystickMessages(), expected);
  // The key pressed between the two button presses arrives between their messages.
  std::vector<UINT> order;
  for (const testwin::Logged& l : testwin::log)
    if (l.msg == WM_KEYDOWN || l.msg == MM_JOY1BUTTONDOWN) order.push_back(l.msg);
  EXPECT_EQ(order, (std::vector<UINT>{MM_JOY1BUTTONDOWN, WM_KEYDOWN, MM_JOY1BUTTONDOWN}));
}

TEST_F(platform_Joystick, WithoutChangedOnlyAMoveComesEveryPeriodAndADestroyedWindowEndsTheCapture) {
  // The headless clock moves 55 ms a frame: a period of 10 gives one move a frame, and the queue
  // still empties so that frames run.
  HWND hwnd = StartGame(4, "1 joy-move 0 10 20\n");
  ASSERT_EQ(joySetCapture(hwnd, 0, 0, FALSE), JOYERR_NOERROR);
  ASSERT_TRUE(game.Run());
  std::vector<JoyMessage> moves = JoystickMessages();
  // Four frames give about one move each. The range leaves room for one more or less at the start
  // and the end.
  ASSERT_GE(moves.size(), 3u);
  ASSERT_LE(moves.size(), 5u);
  // The frame is copied from the message itself, so only the kind, the buttons and the position
  // are compared.
  EXPECT_EQ(moves.back(), (JoyMessage{MM_JOY1MOVE, 0, 10, 20, moves.back().framesBefore}));

  // The capture dies with its window; capturing again for a live one works.
  testwin::log.clear();
  HWND other = testwin::Make(WS_POPUP);
  DestroyWindow(hwnd);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(joyReleaseCapture(0), JOYERR_PARMS) << "released with the window";
  EXPECT_EQ(joySetCapture(other, 0, 0, TRUE), JOYERR_NOERROR);
}

TEST_F(platform_Joystick, SyntheticKeystrokesComeThroughTheQueueAsTyped) {
  HWND hwnd = StartGame(0, "");
  keybd_event(VK_SHIFT, 0, 0, 0);
  keybd_event('Q', 0, 0, 0);
  keybd_event('Q', 0, 0, 0);
  keybd_event('Q', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // WM_CHAR is not sent by keybd_event. It is made here from a key press and comes through the
    // queue behind it.
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  struct Expected {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  // The low word is the repeat count, bit 30 says the key was already down and bit 31 that it is
  // being released. A release is thus 0xC0000001, and the second press of Q without a release
  // between is 0x40000001.
  const LPARAM up = static_cast<LPARAM>(0xC0000001u), repeat = 1 | (LPARAM{1} << 30);
  const Expected expected[] = {
      {WM_KEYDOWN, VK_SHIFT, 1}, {WM_KEYDOWN, 'Q', 1},         {WM_CHAR, 'Q', 1},
      {WM_KEYDOWN, 'Q', repeat}, {WM_CHAR, 'Q', repeat},       {WM_KEYUP, 'Q', up},
      {WM_KEYUP, VK_SHIFT, up},  {WM_SYSKEYDOWN, VK_MENU, 1}, {WM_SYSKEYUP, VK_MENU, up},
  };
  std::vector<testwin::Logged> keys;
  for (const testwin::Logged& l : testwin::log)
    if (l.msg >= WM_KEYDOWN && l.msg <= WM_SYSKEYUP) keys.push_back(l);
  // The loop indexes expected by the number of logged messages, so a different count has to stop
  // the test here.
  ASSERT_EQ(keys.size(), std::size(expected));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(keys[i].hwnd, hwnd);
    EXPECT_EQ(keys[i].msg, expected[i].msg);
    EXPECT_EQ(keys[i].wParam, expected[i].wParam);
    EXPECT_EQ(keys[i].lParam, expected[i].lParam);
  }

  // Taken from the queue, a synthetic press counts as the key's state.
  keybd_event(VK_SHIFT, 0, 0, 0);
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // The high bit says the key is down. The low bit is the toggle state and is left out of the
  // check.
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
}

TEST_F(platform_Joystick, ScriptedStickEventsReachTheJoystickManagerThroughTheGamesWindowProcedure) {
  // Outside a match the manager types the front end's keys: button 2 down and up is Enter.
  HWND hwnd = StartGame(4, "2 joy-down 0 2\n2 joy-move 0 0 32767\n3 joy-up 0 2\n");
  CJoystickManager manager(hwnd, 1);
  ASSERT_EQ(manager.nJoystickCount, 1) << "the script's one stick";
  EXPECT_EQ(manager.pRecords[0].nId, 0);
  // The global is about to point at an object on this stack frame, so the old value is kept and
  // put back before an assertion can leave the test.
  CJoystickManager* saved = pJoystickManager;
  pJoystickManager = &manager;
  ChooseJoystickPlayers(0);
  // Joystick messages go through the game's own window procedure and its result is returned. The
  // few others needed to keep the loop going are handled here: without ValidateRgn, for one,
  // WM_PAINT would keep coming.
  testwin::hook = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (IsJoystickMessage(msg)) return MainWndProc(hwnd, msg, wParam, lParam);
    if (msg == WM_ACTIVATEAPP) game.active = wParam != 0;
    if (msg == WM_DESTROY) PostQuitMessage(0);
    if (msg == WM_PAINT) ValidateRgn(hwnd, nullptr);
    return std::nullopt;
  };
  bool ended = game.Run();
  pJoystickManager = saved;
  manager.Release();
  ASSERT_TRUE(ended);

  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const testwin::Logged& l : testwin::log)
    if (IsJoystickMessage(l.msg) || l.msg == WM_KEYDOWN || l.msg == WM_KEYUP) seen.emplace_back(l.msg, l.wParam);
  // Button 2 is bit 0x2, so pressing it gives 0x202 and letting go 0x200. Enter follows the move
  // because the manager types it while handling the button message, when the move of the same
  // frame is already in the queue.
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {MM_JOY1BUTTONDOWN, 0x202}, {MM_JOY1MOVE, 0x2},        {WM_KEYDOWN, VK_RETURN},
      {MM_JOY1BUTTONUP, 0x200},   {WM_KEYUP, VK_RETURN},
  };
  EXPECT_EQ(seen, expected);
}

// The sdl backend with SDL's own virtual stick, plugged in before the main window is made.
class platform_SdlJoystick : public testwin::PlatformTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    testwin::PlatformTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    joystickInit = true;
  }
  // This also runs after a skip or a failed SetUp, so the stick, the index and the subsystem are
  // given back only if they were taken. The environment variables are removed so that later tests
  // do not start on this backend.
  void TearDown() override {
    if (stick) SDL_JoystickClose(stick);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    for (const char* name : {"ZENTRIK_PLATFORM", "ZENTRIK_FRAMES"}) ::unsetenv(name);
    testwin::PlatformTest::TearDown();
    // SDL counts the starts of a subsystem. This one matches the call in SetUp and comes last,
    // after the platform has let go of its own.
    if (joystickInit) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  // Attaches a stick with two axes, four buttons and no hat, and opens it so that its state can be
  // set. A failed ASSERT leaves only this helper and not the test that called it.
  void Plug() {
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
  }
  // The stick is closed before it is detached. Both members are reset so that TearDown does not
  // free them again and Plug can be called once more.
  void Unplug() {
    SDL_JoystickClose(stick);
    stick = nullptr;
    SDL_JoystickDetachVirtual(index);
    index = -1;
  }

  // Pumps the queue until a message of that kind came (or a second passed); its wParam and lParam.
  bool Await(UINT wanted, WPARAM* wParam, LPARAM* lParam) {
    // A hundred looks 10 ms apart make up the second. The search stops at the first match, so
    // messages behind it stay in the queue for the next call.
    for (int i = 0; i < 100; ++i) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
        if (msg.message == wanted) {
          *wParam = msg.wParam;
          *lParam = msg.lParam;
          return true;
        }
      }
      SDL_Delay(10);
    }
    return false;
  }

  // Gives SDL time to report changes where no particular message is awaited: 20 rounds take about
  // 100 ms.
  void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      SDL_Delay(5);
    }
  }

  bool joystickInit = false;
  int index = -1;
  SDL_Joystick* stick = nullptr;
};

TEST_F(platform_SdlJoystick, AVirtualStickIsFoundSendsMessagesAndComesBackAfterUnplugging) {
  Plug();
  ::setenv("ZENTRIK_PLATFORM", "sdl", 1);
  ::setenv("ZENTRIK_FRAMES", "1", 1);
  char name[] = "zentrik";
  char* argv[] = {name, nullptr};
  ::testing::internal::CaptureStderr();
  int status = platform::Start(1, argv);
  ::testing::internal::GetCapturedStderr();
  if (status != 0) GTEST_SKIP() << "the display did not open";
  ASSERT_EQ(platform::CurrentBackend(), platform::Backend::Sdl);

  HWND hwnd = testwin::Make(WS_POPUP, 0, 0, 64, 48);
  CJoystickManager manager(hwnd, 1);
  EXPECT_EQ(manager.nJoystickCount, 1) << "the stick is found as the window is made";
  ASSERT_EQ(joySetCapture(hwnd, 0, 0, TRUE), JOYERR_NOERROR);

  WPARAM wParam = 0;
  LPARAM lParam = 0;
  SDL_JoystickSetVirtualButton(stick, 0, 1);
  ASSERT_TRUE(Await(MM_JOY1BUTTONDOWN, &wParam, &lParam));
  // SDL counts buttons from 0, so its button 0 is bit 0x1 here, both changed and held.
  EXPECT_EQ(wParam, 0x101u);
  SDL_JoystickSetVirtualAxis(stick, 0, SDL_JOYSTICK_AXIS_MIN);
  SDL_JoystickSetVirtualAxis(stick, 1, SDL_JOYSTICK_AXIS_MAX);
  ASSERT_TRUE(Await(MM_JOY1MOVE, &wParam, &lParam));
  Pump(5);  // the second axis may come a look later
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL;
  ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  // SDL's axes run from -32768 to 32767 and are shifted to 0 to 65535, so the two ends of the
  // range must come out exactly.
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 65535u);
  EXPECT_EQ(info.dwButtons, 1u);
  SDL_JoystickSetVirtualButton(stick, 0, 0);
  ASSERT_TRUE(Await(MM_JOY1BUTTONUP, &wParam, &lParam));
  EXPECT_EQ(wParam, 0x100u);

  Unplug();
  Pump(20);
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
  JOYCAPS caps{};
  EXPECT_EQ(joyGetDevCaps(0, &caps, sizeof caps), JOYERR_UNPLUGGED);
  // Cleared only after the removal has been noticed, so that anything posted up to then is not
  // counted against the silence.
  testwin::log.clear();
  Pump(5);
  EXPECT_TRUE(JoystickMessages().empty()) << "an unplugged stick is silent";

  Plug();
  SDL_JoystickSetVirtualButton(stick, 1, 1);
  ASSERT_TRUE(Await(MM_JOY1BUTTONDOWN, &wParam, &lParam)) << "the capture goes on at the same id";
  // The mask drops bits 4 to 7 and keeps the changed button and the four that can be held. SDL's
  // button 1 is bit 0x2, which gives 0x202.
  EXPECT_EQ(wParam & 0xFF0Fu, 0x202u);
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  manager.Release();
  DestroyWindow(hwnd);
}

}  // namespace
