// Tests of the message queue: order, filters, sending, translation of keys and posts from other threads.
#include <string>
#include <thread>

#include "platform/test_window.h"

namespace {

using platform_Queue = testwin::PlatformTest;

// Empties the queue and returns the message numbers in the order they came. A WM_PAINT comes back
// until its window is validated, so that is done here; the limit ends the loop if messages keep
// coming anyway.
std::vector<UINT> TakeAll(int limit = 20) {
  std::vector<UINT> taken;
  MSG msg;
  for (int i = 0; i < limit && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    taken.push_back(msg.message);
    if (msg.message == WM_PAINT) ValidateRgn(msg.hwnd, nullptr);
  }
  return taken;
}

TEST_F(platform_Queue, PostedMessagesComeFirstThenQuitThenPaint) {
  HWND hwnd = testwin::Make();
  ShowWindow(hwnd, SW_SHOW);  // leaves the window invalid
  // Clears what showing the window left behind, the paint included, so that the messages below are
  // the only ones waiting.
  TakeAll();

  // The three kinds are asked for in the reverse of the order in which they must arrive. Rank
  // decides between the kinds, and time decides only between the two posts.
  InvalidateRect(hwnd, nullptr, FALSE);
  PostQuitMessage(3);
  PostMessageA(hwnd, WM_USER + 1, 0, 0);
  PostMessageA(hwnd, WM_USER + 2, 0, 0);

  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  // The paint stays until the window is validated.
  for (int i = 0; i < 2; ++i) {
    // PM_REMOVE does not take a paint away: it comes from the window's invalid area, not from an
    // entry in the queue.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    EXPECT_EQ(msg.hwnd, hwnd);
  }
  ValidateRect(hwnd, nullptr);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(platform_Queue, AHiddenWindowGetsNoPaintAndAPartialValidationKeepsIt) {
  HWND hwnd = testwin::Make(WS_POPUP, 0, 0, 100, 100);
  InvalidateRect(hwnd, nullptr, FALSE);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "invisible windows are not painted";

  ShowWindow(hwnd, SW_SHOW);
  // Covers a quarter of the 100 by 100 window. The rest is still invalid, from the call made while
  // the window was hidden, so the paint is still due.
  RECT part{0, 0, 50, 50};
  ValidateRect(hwnd, &part);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  PAINTSTRUCT ps;
  // BeginPaint validates the window, which is why no paint follows. Its device context is the same
  // handle that GetDC gives for the window.
  EXPECT_EQ(BeginPaint(hwnd, &ps), GetDC(hwnd));
  EndPaint(hwnd, &ps);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(platform_Queue, GetMessageReturnsZeroForQuitWithTheExitCode) {
  HWND hwnd = testwin::Make();
  PostMessageA(hwnd, WM_USER, 7, 8);
  PostQuitMessage(5);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(msg.lParam, 8);
  // The return value of 0 ends a usual message loop, yet the message is still filled in, so the
  // exit code can be read from wParam.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 5u);
}

TEST_F(platform_Queue, SendMessageCallsTheProcedureAtOnceAndPostWaitsForDispatch) {
  HWND hwnd = testwin::Make();
  // Doubling wParam gives an answer that shows the procedure ran and its result came back: 21
  // gives 42 when sent, and 1 gives 2 when dispatched.
  testwin::hook = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_USER) return static_cast<LRESULT>(wParam * 2);
    return std::nullopt;
  };
  testwin::log.clear();
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 21, 0), 42);
  ASSERT_EQ(testwin::log.size(), 1u);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "a send never goes through the queue";

  PostMessageA(hwnd, WM_USER, 1, 0);
  // The count has not moved: posting queues the message, and the procedure runs at
  // DispatchMessageA.
  EXPECT_EQ(testwin::log.size(), 1u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(DispatchMessageA(&msg), 2);
  EXPECT_EQ(testwin::log.size(), 2u);
}

TEST_F(platform_Queue, MessagesForADestroyedWindowAreNotPostedOrDispatched) {
  HWND hwnd = testwin::Make();
  PostMessageA(hwnd, WM_USER, 0, 0);
  DestroyWindow(hwnd);
  testwin::log.clear();
  EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 0);
  MSG msg;
  // Destroying the window does not take its waiting messages out of the queue. Dispatching one
  // later must find no window and return 0 without calling the procedure.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // posted before the end
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_TRUE(testwin::log.empty());
}

TEST_F(platform_Queue, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage) {
  HWND first = testwin::Make();
  HWND second = testwin::Make();
  HWND child = testwin::Make(WS_CHILD, 0, 0, 10, 10, first);
  struct Posted {
    HWND hwnd;
    UINT msg;
  };
  // The expected message is the earliest post that passes both filters. For the first window and
  // the range from WM_USER + 1, the post to the second window is passed over, and WM_USER + 3 to
  // the child comes ahead of WM_USER + 4. A range of 0 to 0 lets everything through.
  const Posted posted[] = {
      {second, WM_USER + 1}, {nullptr, WM_USER + 2}, {first, WM_KEYDOWN}, {child, WM_USER + 3}, {first, WM_USER + 4},
  };
  struct Case {
    const char* name;
    HWND filter;
    UINT lo, hi;
    UINT expected;  // 0: nothing
  };
  const Case cases[] = {
      {"everything", nullptr, 0, 0, WM_USER + 1},
      {"one window and its children", first, 0, 0, WM_KEYDOWN},
      {"the child only", child, 0, 0, WM_USER + 3},
      {"a range", nullptr, WM_USER + 2, WM_USER + 4, WM_USER + 2},
      {"a window and a range", first, WM_USER + 1, WM_USER + 10, WM_USER + 3},
      {"nothing in range", second, WM_KEYDOWN, WM_KEYDOWN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Posted& p : posted) PostMessageA(p.hwnd, p.msg, 0, 0);
    MSG msg{};
    // Left in place: the same message comes again.
    for (int i = 0; i < 2; ++i) {
      BOOL got = PeekMessageA(&msg, c.filter, c.lo, c.hi, PM_NOREMOVE);
      EXPECT_EQ(got != 0, c.expected != 0);
      if (got) {
        EXPECT_EQ(msg.message, c.expected);
      }
    }
    // All five posts must still be there. Taking them also empties the queue for the next case.
    EXPECT_EQ(TakeAll().size(), std::size(posted)) << "PM_NOREMOVE took nothing";
  }
}

TEST_F(platform_Queue, TranslateMessagePostsTheCharacterOfAKeyNext) {
  HWND hwnd = testwin::Make();
  struct Case {
    const char* name;
    std::vector<int> held;  // keys pressed (and taken from the queue) before
    int vk;
    int expected;  // 0: no WM_CHAR
  };
  const Case cases[] = {
      {"letter", {}, 'A', 'a'},
      {"shifted letter", {VK_SHIFT}, 'A', 'A'},
      {"caps lock", {VK_CAPITAL}, 'Q', 'Q'},
      {"caps lock and shift", {VK_CAPITAL, VK_SHIFT}, 'Q', 'q'},
      {"digit", {}, '1', '1'},
      {"shifted digit", {VK_SHIFT}, '1', '!'},
      {"left shift", {VK_LSHIFT}, VK_OEM_2, '?'},
      {"control letter", {VK_CONTROL}, 'C', 3},
      {"return", {}, VK_RETURN, '\r'},
      {"escape", {}, VK_ESCAPE, 0x1B},
      {"numeric pad", {}, VK_NUMPAD7, '7'},
      {"function key", {}, VK_F1, 0},
      {"arrow", {}, VK_LEFT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts afresh so that held keys and caps lock do not carry over into the next case. The
    // window is made again after it.
    platform::StartHeadless();
    hwnd = testwin::Make();
    for (int k : c.held) PostMessageA(hwnd, WM_KEYDOWN, static_cast<WPARAM>(k), 1);
    for (int k : c.held)
      if (k == VK_CAPITAL) PostMessageA(hwnd, WM_KEYUP, VK_CAPITAL, 0);  // the lock stays on
    // A key counts as held once its message has been taken from the queue, so the posts above have
    // no effect on translation until this runs.
    TakeAll();
    PostMessageA(hwnd, WM_KEYDOWN, static_cast<WPARAM>(c.vk), 1);
    // Posted before the key is translated, so that a WM_CHAR added at the end of the queue would
    // come after it and fail the test.
    PostMessageA(hwnd, WM_KEYUP, static_cast<WPARAM>(c.vk), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // True for each key press in the table, even for the function key and the arrow, which give no
    // character.
    EXPECT_TRUE(TranslateMessage(&msg));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Without a character the message just taken is already the WM_KEYUP. With one, it takes
    // another peek to reach it.
    if (c.expected) {
      EXPECT_EQ(msg.message, WM_CHAR) << "the character comes ahead of what was posted before it";
      EXPECT_EQ(msg.wParam, static_cast<WPARAM>(c.expected));
      EXPECT_EQ(msg.hwnd, hwnd);
      ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    }
    EXPECT_EQ(msg.message, WM_KEYUP);
  }
  MSG other{nullptr, WM_USER, 0, 0, 0, {}};
  EXPECT_FALSE(TranslateMessage(&other));
}

TEST_F(platform_Queue, PostsFromAnotherThreadAllArriveInOrder) {
  HWND hwnd = testwin::Make();
  constexpr int kCount = 2000;
  std::thread poster([hwnd] {
    for (int i = 0; i < kCount; ++i) PostMessageA(hwnd, WM_USER, static_cast<WPARAM>(i), 0);
    // Quit comes last, so if a post were lost the loop below would end and the count would fail,
    // instead of waiting for ever.
    PostQuitMessage(0);
  });
  int next = 0;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    // Other messages, such as a paint, may come in between and do not count.
    if (msg.message != WM_USER) continue;
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(next));
    ++next;
    if (next == kCount) break;
  }
  poster.join();
  EXPECT_EQ(next, kCount);
}

}  // namespace
