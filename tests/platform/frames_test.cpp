// Tests of frames as the platform sees them: counting, the clock, the frame limit, shots and scripted input.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/temp_folder.h"
#include "platform/crt.h"
#include "platform/test_window.h"

namespace {

namespace fs = std::filesystem;

class platform_Frames : public testwin::PlatformTest {
 protected:

  std::string Script(const std::string& text) {
    fs::path path = dir / "input.txt";
    std::ofstream(path) << text;
    return path.string();
  }

  // Starts with the options, makes and shows the main window with the game's procedure.
  HWND StartGame(const platform::HeadlessOptions& options) {
    Restart(options);
    game.Install();
    HWND hwnd = testwin::Make(WS_POPUP, 0, 0, 64, 48);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
  }

  TempFolder folder;  // the test's own files, gone with it
  const fs::path& dir = folder.Root();
  testwin::Game game;
};

// Width and height from a PNG's header (big-endian, after the signature and the chunk head).
bool PngSize(const fs::path& path, int* width, int* height) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  *width = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
  *height = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
  return true;
}

TEST_F(platform_Frames, AFrameEndsAtTheNextLookAtTheQueueAndMovesTheClock) {
  HWND hwnd = StartGame({});
  MSG msg;
  // The first paint; the empty take after it starts the first frame.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(platform::FrameCount(), 0);
  EXPECT_EQ(timeGetTime(), 0u) << "time inside a frame is the frame's start";

  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // ends it, starts the next
  EXPECT_EQ(platform::FrameCount(), 1);
  EXPECT_EQ(timeGetTime(), platform::kHeadlessFrameMs);
  PostMessageA(hwnd, WM_USER, 0, 0);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));  // ends the second, and starts none
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(platform::FrameCount(), 2);
  EXPECT_EQ(timeGetTime(), 2 * platform::kHeadlessFrameMs);

  struct Case {
    const char* name;
    HWND filter;
    UINT lo, hi, remove;
  };
  const Case notFrames[] = {
      {"looking without taking", nullptr, 0, 0, PM_NOREMOVE},
      {"a filter on the window", GetActiveWindow(), 0, 0, PM_REMOVE},
      {"a filter on the range", nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE},
  };
  for (const Case& c : notFrames) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(PeekMessageA(&msg, c.filter, c.lo, c.hi, c.remove));
    EXPECT_FALSE(PeekMessageA(&msg, c.filter, c.lo, c.hi, c.remove));
    EXPECT_EQ(platform::FrameCount(), 2);
  }

  platform::EnterModalLoop();
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(platform::FrameCount(), 2) << "a nested loop runs no frames";
  platform::LeaveModalLoop();
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(platform::FrameCount(), 3);
}

TEST_F(platform_Frames, TheFrameLimitClosesTheMainWindowAndShotsAreTakenEveryKth) {
  platform::HeadlessOptions options;
  options.framesToRun = 5;
  options.shotsDir = dir.string();
  options.shotEvery = 2;
  std::vector<DWORD> times;
  HWND hwnd = StartGame(options);
  HDC dc = GetDC(hwnd);
  game.frame = [&] {
    times.push_back(timeGetTime());
    PatBlt(dc, 0, 0, game.frames, 1, WHITENESS);  // frame n whitens n pixels of the first row
  };
  ASSERT_TRUE(game.Run());
  EXPECT_EQ(game.frames, 5);
  EXPECT_EQ(platform::FrameCount(), 5);
  EXPECT_EQ(times, (std::vector<DWORD>{0, 55, 110, 165, 220}));
  EXPECT_EQ(testwin::Find(WM_CLOSE)->framesBefore, 5);
  EXPECT_FALSE(IsWindow(hwnd));

  for (int frame = 1; frame <= 6; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    SCOPED_TRACE(name);
    bool expected = frame % 2 == 0 && frame <= 5;
    EXPECT_EQ(fs::exists(dir / name), expected);
    int width = 0, height = 0;
    if (expected) {
      ASSERT_TRUE(PngSize(dir / name, &width, &height));
      EXPECT_EQ(width, 64);
      EXPECT_EQ(height, 48);
    }
  }
}

TEST_F(platform_Frames, TheIdleStepWaitsForTheNextRefreshOfTheDisplay) {
  // Each headless frame takes 55 ms of the clock; an empty take moves it on to the next refresh.
  struct Case {
    int refreshRate;
    std::vector<DWORD> frameTimes;
  } const cases[] = {
      {0, {0, 55, 110, 165}},     // not paced
      {10, {0, 100, 200, 300}},   // one frame each refresh
      {7, {0, 142, 285, 428}},    // refreshes that fall between milliseconds do not drift
      {40, {0, 55, 110, 165}},    // frames slower than the display are not held back further
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refreshRate);
    platform::HeadlessOptions options;
    options.framesToRun = 4;
    options.refreshRate = c.refreshRate;
    game.frames = 0;
    StartGame(options);
    std::vector<DWORD> times;
    game.frame = [&] { times.push_back(timeGetTime()); };
    ASSERT_TRUE(game.Run());
    EXPECT_EQ(times, c.frameTimes);
  }

  // What arrives while the frame waits for its refresh comes first.
  platform::HeadlessOptions options;
  options.refreshRate = 10;
  HWND hwnd = StartGame(options);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);  // starts the first frame
  auto post = [](UINT, UINT, DWORD_PTR window, DWORD_PTR, DWORD_PTR) {
    PostMessageA(reinterpret_cast<HWND>(window), WM_USER, 0, 0);
  };
  UINT timer = timeSetEvent(70, 1, post, reinterpret_cast<DWORD_PTR>(hwnd), TIME_ONESHOT);
  ASSERT_NE(timer, 0u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(platform::FrameCount(), 1) << "the second frame has not started";
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(timeGetTime(), 100u) << "it starts at its refresh";
}

TEST_F(platform_Frames, ScriptedEventsArriveBeforeTheirFrameInOrder) {
  platform::HeadlessOptions options;
  options.framesToRun = 4;
  options.inputScript = Script(
      "# out of order on purpose\n"
      "3 char z\n"
      "1 key-down A\n"
      "3 mouse-down L 5 6\n"
      "0 mouse-move 1 2\n"
      "2 key-up A\n"
      "3 mouse-up L 7 8\n"
      "2 joy-move 1 100 200\n"
      "2 joy-down 1 3\n");
  StartGame(options);
  ASSERT_TRUE(game.Run());
  EXPECT_EQ(game.frames, 4);

  struct Expected {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    int framesBefore;
  };
  const Expected expected[] = {
      {WM_MOUSEMOVE, 0, MAKELPARAM(1, 2), 0},
      {WM_KEYDOWN, 'A', 1, 0},
      {WM_CHAR, 'a', 1, 0},  // from TranslateMessage
      {WM_KEYUP, 'A', static_cast<LPARAM>(0xC0000001u), 1},
      {WM_CHAR, 'z', 1, 2},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6), 2},
      {WM_LBUTTONUP, 0, MAKELPARAM(7, 8), 2},
  };
  std::vector<testwin::Logged> input;
  for (const testwin::Logged& l : testwin::log)
    if (l.msg >= WM_KEYDOWN && l.msg <= WM_RBUTTONUP) input.push_back(l);
  ASSERT_EQ(input.size(), std::size(expected));
  for (std::size_t i = 0; i < input.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(input[i].msg, expected[i].msg);
    EXPECT_EQ(input[i].wParam, expected[i].wParam);
    EXPECT_EQ(input[i].lParam, expected[i].lParam);
    EXPECT_EQ(input[i].framesBefore, expected[i].framesBefore);
  }

  platform::JoystickState stick = platform::ScriptedJoystick(1);
  EXPECT_TRUE(stick.touched);
  EXPECT_EQ(stick.x, 100);
  EXPECT_EQ(stick.y, 200);
  EXPECT_EQ(stick.buttons, 0x4u) << "button 3";
  EXPECT_FALSE(platform::ScriptedJoystick(0).touched);
}

TEST_F(platform_Frames, FocusLossStopsFramesAndAWaitBringsTheNextEventAtOnce) {
  platform::HeadlessOptions options;
  options.framesToRun = 4;
  options.inputScript = Script("2 key-down B\n2 focus 0\n90 key-down C\n91 focus 1\n200 key-down D\n");
  StartGame(options);
  ASSERT_TRUE(game.Run());
  EXPECT_EQ(game.frames, 4);

  // The key queued with the focus loss still comes first. While inactive each wait brings the next
  // event whatever its frame; once active again, frame numbers count again (D's frame never comes).
  // Each activation offers the window its palette. The close destroys the active window, which
  // deactivates the game last.
  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const testwin::Logged& l : testwin::log)
    if (l.msg == WM_ACTIVATEAPP || l.msg == WM_KEYDOWN || l.msg == WM_QUERYNEWPALETTE) seen.emplace_back(l.msg, l.wParam);
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_ACTIVATEAPP, TRUE}, {WM_QUERYNEWPALETTE, 0}, {WM_KEYDOWN, 'B'},       {WM_ACTIVATEAPP, FALSE},
      {WM_KEYDOWN, 'C'},      {WM_ACTIVATEAPP, TRUE},  {WM_QUERYNEWPALETTE, 0}, {WM_ACTIVATEAPP, FALSE}};
  EXPECT_EQ(seen, expected);
  const testwin::Logged* close = testwin::Find(WM_CLOSE);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->framesBefore, 4);
}

TEST_F(platform_Frames, AHeadlessWaitWithNothingLeftClosesTheMainWindow) {
  platform::HeadlessOptions options;
  options.inputScript = Script("1 focus 0\n");
  StartGame(options);
  ASSERT_TRUE(game.Run()) << "the run ended";
  EXPECT_EQ(game.frames, 0);
  EXPECT_NE(testwin::Find(WM_CLOSE), nullptr);
}

TEST_F(platform_Frames, AFilteredHeadlessWaitEndsEvenWithUntakenMessages) {
  platform::HeadlessOptions options;
  options.inputScript = Script("50 focus 0\n");
  HWND hwnd = StartGame(options);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  PostMessageA(hwnd, WM_KEYDOWN, 'K', 1);  // never taken by the filter below

  // The focus change comes although a key waits; then a close the filter does not take; then the end.
  EXPECT_EQ(GetMessageA(&msg, nullptr, WM_USER, WM_USER), FALSE);
  EXPECT_FALSE(game.active);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
}

TEST_F(platform_Frames, AWaitWithMessagesPendingReturnsAtOnce) {
  HWND hwnd = StartGame({});
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  PostMessageA(hwnd, WM_USER, 0, 0);
  WaitMessage();
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "no close was added";

  // Without a main window a headless wait ends the loop another way.
  DestroyWindow(hwnd);
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
}

}  // namespace

namespace {

// What GetKeyState tells the window procedure of Shift and Control while it handles each Tab.
struct TabSeen {
  bool shift;
  bool control;
};

}  // namespace

TEST_F(platform_Frames, GetKeyStateFollowsScriptedAndPostedKeys) {
  platform::HeadlessOptions options;
  options.framesToRun = 5;
  options.inputScript = Script(
      "0 key-down VK_TAB\n"
      "1 key-down VK_SHIFT\n"
      "1 key-down VK_TAB\n"
      "2 key-up VK_SHIFT\n"
      "2 key-down VK_RCONTROL\n"
      "2 key-down VK_TAB\n"
      "3 key-up VK_RCONTROL\n"
      "3 key-down VK_TAB\n");
  HWND hwnd = StartGame(options);
  std::vector<TabSeen> seen;
  auto inner = testwin::hook;
  testwin::hook = [&](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg == WM_KEYDOWN && wParam == VK_TAB)
      seen.push_back({GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0});
    return inner(h, msg, wParam, lParam);
  };
  // A key the program posts itself counts as well: the left Shift holds VK_SHIFT down.
  PostMessageA(hwnd, WM_KEYDOWN, VK_LSHIFT, 1);
  PostMessageA(hwnd, WM_KEYDOWN, VK_TAB, 1);
  PostMessageA(hwnd, WM_KEYUP, VK_LSHIFT, static_cast<LPARAM>(0xC0000001u));
  ASSERT_TRUE(game.Run());
  ASSERT_EQ(seen.size(), 5u);
  const TabSeen expected[] = {{true, false}, {false, false}, {true, false}, {false, true}, {false, false}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].shift, expected[i].shift);
    EXPECT_EQ(seen[i].control, expected[i].control);
  }
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_RCONTROL) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(256), 0);
}

TEST_F(platform_Frames, TheHeadlessTimeFollowsTheVirtualClock) {
  platform::SetClock(0);
  EXPECT_EQ(crt::time(nullptr), crt::kHeadlessEpoch);
  platform::AdvanceClock(1999);
  crt::time_t stored = 0;
  EXPECT_EQ(crt::time(&stored), crt::kHeadlessEpoch + 1);
  EXPECT_EQ(stored, crt::kHeadlessEpoch + 1);
  platform::AdvanceClock(60000);
  EXPECT_EQ(crt::time(nullptr), crt::kHeadlessEpoch + 61);
}
