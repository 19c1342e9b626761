// Tests of windows: creation and its message, the first show, closing and destroying, geometry, long values,
// display modes.
#include <cstring>
#include <string>

#include "platform/test_window.h"

namespace {

using platform_Window = testwin::PlatformTest;

// Registers its own class, then creates a window from a lower-case spelling of the name and
// compares the record that WM_CREATE carries with the arguments of the call. An unregistered class
// must give null and set the last error.
TEST_F(platform_Window, CreationSendsWmCreateWithTheCreationRecord) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = testwin::Proc;
  wc.lpszClassName = "CreateRecordWindow";
  ASSERT_NE(RegisterClassA(&wc), 0);
  struct Seen {
    bool called = false;
    CREATESTRUCTA cs{};
    std::string name, cls;
  } seen;
  testwin::hook = [&seen](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg != WM_CREATE) return std::nullopt;
    seen.called = true;
    seen.cs = *reinterpret_cast<CREATESTRUCTA*>(lParam);
    // The strings are copied while WM_CREATE is being handled, because the record's pointers need
    // not stay valid once creation returns.
    seen.name = seen.cs.lpszName;
    seen.cls = seen.cs.lpszClass;
    // Zero lets the creation go on; -1 would cancel it, as the next test shows.
    return 0;
  };
  int param = 0;
  HWND hwnd = CreateWindowExA(0, "createrecordwindow", "Title", WS_BORDER, 10, 20, 300, 200, nullptr, nullptr,
                              platform::ProgramInstance(), &param);
  ASSERT_NE(hwnd, nullptr) << "class names match without case";
  ASSERT_TRUE(seen.called);
  EXPECT_EQ(seen.cs.lpCreateParams, &param);
  EXPECT_EQ(seen.cs.x, 10);
  EXPECT_EQ(seen.cs.y, 20);
  EXPECT_EQ(seen.cs.cx, 300);
  EXPECT_EQ(seen.cs.cy, 200);
  EXPECT_EQ(seen.name, "Title");
  // The record carries the name as it was registered, not the lower-case spelling passed to the
  // call.
  EXPECT_EQ(seen.cls, "CreateRecordWindow");
  EXPECT_EQ(testwin::Messages(), std::vector<UINT>{WM_CREATE}) << "nothing else before the first show";

  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

// A -1 from WM_CREATE makes the creation return null after WM_DESTROY has been sent. The handle is
// taken from the log, since the caller never receives one.
TEST_F(platform_Window, ACreationRefusedByWmCreateDestroysTheWindow) {
  testwin::hook = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_EQ(testwin::Make(), nullptr);
  ASSERT_EQ(testwin::log.size(), 2u);
  EXPECT_EQ(testwin::log[1].msg, WM_DESTROY);
  EXPECT_FALSE(IsWindow(testwin::log[0].hwnd));

  // The next window is the main one: the refused one never was.
  testwin::hook = nullptr;
  // The hook is cleared first, or this creation would be refused too. Only the main window becomes
  // active when shown, so the active window tells which one holds that role.
  HWND hwnd = testwin::Make();
  testwin::log.clear();
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), hwnd);
}

// The window created first is the main one. Both start hidden, so each ShowWindow below on a
// hidden window is a first show, and the log is cleared between steps to keep their messages
// apart.
TEST_F(platform_Window, TheFirstShowOfTheMainWindowSizesAndActivatesIt) {
  HWND main = testwin::Make(WS_POPUP, 0, 0, 640, 480);
  HWND other = testwin::Make(WS_POPUP, 0, 0, 200, 100);
  testwin::log.clear();
  EXPECT_EQ(GetActiveWindow(), nullptr);

  EXPECT_FALSE(ShowWindow(main, SW_SHOWDEFAULT)) << "it was hidden";
  // The size comes before the activation messages, and the log indexes below rely on this order.
  ASSERT_EQ(testwin::Messages(), (std::vector<UINT>{WM_SIZE, WM_ACTIVATEAPP, WM_ACTIVATE, WM_QUERYNEWPALETTE}));
  EXPECT_EQ(testwin::log[0].wParam, SIZE_RESTORED);
  EXPECT_EQ(testwin::log[0].lParam, MAKELPARAM(640, 480));
  EXPECT_EQ(testwin::log[1].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(testwin::log[2].wParam, WA_ACTIVE);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), main);
  MSG msg;
  // PM_NOREMOVE only looks at the queue, so the paint request stays pending.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_PAINT) << "shown invalid";

  testwin::log.clear();
  EXPECT_TRUE(ShowWindow(main, SW_SHOW));
  EXPECT_TRUE(testwin::log.empty()) << "only the first show sends";

  ShowWindow(other, SW_SHOW);
  EXPECT_EQ(testwin::Messages(), std::vector<UINT>{WM_SIZE}) << "only the main window activates the program";
  EXPECT_EQ(testwin::log[0].lParam, MAKELPARAM(200, 100));
  EXPECT_NE(GetWindowLongA(other, GWL_STYLE) & static_cast<LONG>(WS_VISIBLE), 0);
}

// WM_CLOSE goes through the queue and reaches the default handling by dispatch. One close must end
// both windows, after which their handles are no longer valid and a second destroy fails.
TEST_F(platform_Window, DefaultHandlingOfCloseDestroysTheWindowAndItsChildren) {
  HWND parent = testwin::Make();
  HWND child = testwin::Make(WS_CHILD, 5, 5, 10, 10, parent);
  testwin::log.clear();
  PostMessageA(parent, WM_CLOSE, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&msg);
  EXPECT_EQ(testwin::Messages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_DESTROY}));
  EXPECT_EQ(testwin::log[1].hwnd, parent) << "the parent hears first";
  EXPECT_EQ(testwin::log[2].hwnd, child);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(DestroyWindow(parent));

  // The default handling answers these without a window: 1 for the background erase, 0 for a
  // message it has no answer for.
  EXPECT_EQ(DefWindowProcA(nullptr, WM_ERASEBKGND, 0, 0), 1);
  EXPECT_EQ(DefWindowProcA(nullptr, WM_USER, 0, 0), 0);
}

TEST_F(platform_Window, DestroyingTheActiveMainWindowDeactivatesTheProgramFirst) {
  struct Case {
    const char* name;
    bool show;          // the main window shown (so active) first
    bool destroyOther;  // destroy another top-level window instead of the main one
    std::vector<UINT> expected;
    bool activeAfter;
  };
  const Case cases[] = {
      {"the active main window", true, false, {WM_ACTIVATE, WM_ACTIVATEAPP, WM_DESTROY}, false},
      {"a main window never activated", false, false, {WM_DESTROY}, false},
      {"another window while the main one is active", true, true, {WM_DESTROY}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts afresh, so that the window made next is again the first and therefore the
    // main one.
    Restart();
    HWND main = testwin::Make();
    HWND other = testwin::Make();
    if (c.show) ShowWindow(main, SW_SHOW);
    testwin::log.clear();
    ASSERT_TRUE(DestroyWindow(c.destroyOther ? other : main));
    EXPECT_EQ(testwin::Messages(), c.expected);
    // Only the first case expects three messages; there the two deactivation messages must carry
    // the inactive and false values before WM_DESTROY arrives.
    if (c.expected.size() == 3) {
      EXPECT_EQ(testwin::log[0].wParam, static_cast<WPARAM>(WA_INACTIVE));
      EXPECT_EQ(testwin::log[1].wParam, static_cast<WPARAM>(FALSE));
    }
    EXPECT_EQ(GetActiveWindow() != nullptr, c.activeAfter);
  }
}

// A child's position counts from its parent: 100 + 10 gives left 110, 50 + 20 gives top 70, and
// its size of 40 by 30 puts the right edge at 150 and the bottom at 100.
TEST_F(platform_Window, GeometryOfWindowsAndChildrenInScreenAndClientTerms) {
  HWND top = testwin::Make(WS_POPUP, 100, 50, 300, 200);
  HWND child = testwin::Make(WS_CHILD, 10, 20, 40, 30, top);
  EXPECT_EQ(GetParent(child), top);

  RECT r{};
  ASSERT_TRUE(GetWindowRect(child, &r));
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 70);
  EXPECT_EQ(r.right, 150);
  EXPECT_EQ(r.bottom, 100);
  // In client terms right and bottom are simply the width and height, without the screen offset.
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 30);

  POINT p{1, 2};
  // The child's screen origin (110, 70) is added to the point (1, 2).
  ASSERT_TRUE(ClientToScreen(child, &p));
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 72);
  POINT pts[2] = {{0, 0}, {5, 5}};
  // Going from parent to child subtracts the child's offset (10, 20), so (0, 0) becomes (-10, -20)
  // and (5, 5) becomes (-5, -15). The result packs the same shift, x in the low word and y in the
  // high word.
  int offset = MapWindowPoints(top, child, pts, 2);
  EXPECT_EQ(pts[0].x, -10);
  EXPECT_EQ(pts[1].y, -15);
  EXPECT_EQ(LOWORD(static_cast<DWORD>(offset)), static_cast<WORD>(-10));
  EXPECT_EQ(HIWORD(static_cast<DWORD>(offset)), static_cast<WORD>(-20));

  testwin::log.clear();
  ASSERT_TRUE(MoveWindow(top, 0, 0, 320, 240, TRUE));
  ASSERT_EQ(testwin::Messages(), std::vector<UINT>{WM_SIZE});
  EXPECT_EQ(testwin::log[0].lParam, MAKELPARAM(320, 240));
  int width = 0, height = 0;
  ASSERT_TRUE(platform::WindowPixels(top, &width, &height, nullptr));
  EXPECT_EQ(width, 320) << "the picture follows the size";
  EXPECT_EQ(height, 240);

  testwin::log.clear();
  // SWP_NOSIZE makes the 1 by 1 size ignored: the width stays 320, so the right edge is 7 + 320 =
  // 327.
  SetWindowPos(top, nullptr, 7, 8, 1, 1, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(testwin::log.empty()) << "a move alone sends no size";
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 7);
  EXPECT_EQ(r.right, 327);
  // SWP_NOMOVE makes the position 0, 0 ignored: left stays 7 and the right edge becomes 7 + 640 =
  // 647.
  SetWindowPos(top, nullptr, 0, 0, 640, 480, SWP_NOMOVE);
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 7);
  EXPECT_EQ(r.right, 647);
}

// Each SetWindowLongA returns the value it replaces, which is 0 for user data and an id not set
// before.
TEST_F(platform_Window, WindowLongsAndText) {
  HWND hwnd = testwin::Make(WS_BORDER);
  EXPECT_EQ(SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP)), static_cast<LONG>(WS_BORDER));
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_STYLE), static_cast<LONG>(WS_POPUP));
  EXPECT_EQ(SetWindowLongA(hwnd, GWL_USERDATA, 1234), 0);
  EXPECT_EQ(SetWindowLongA(hwnd, GWL_USERDATA, 5), 1234);
  EXPECT_EQ(SetWindowLongA(hwnd, GWL_ID, 9), 0);
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_ID), 9);

  SetWindowTextA(hwnd, "Zentrik");
  EXPECT_EQ(GetWindowTextLengthA(hwnd), 7);
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // The size of 4 includes the terminating null, so three characters fit and the return value
  // counts only those.
  EXPECT_EQ(GetWindowTextA(hwnd, buffer, 4), 3);
  EXPECT_STREQ(buffer, "Zen");
  EXPECT_EQ(buffer[4], 'x') << "nothing written past the size";

  // An arbitrary handle value that the test only stores and reads back.
  HMENU menu = reinterpret_cast<HMENU>(std::uintptr_t{0x42});
  EXPECT_EQ(GetMenu(hwnd), nullptr);
  SetMenu(hwnd, menu);
  EXPECT_EQ(GetMenu(hwnd), menu);
}

// The rows depend on their order, since each starts from the mode the one before left. The
// depth-only row keeps 640x480 from the first row, and the refused modes must leave the desktop
// mode set by the null row.
TEST_F(platform_Window, DisplayModesAreRecordedAndShownByTheScreenQueries) {
  struct Case {
    const char* name;
    bool null;
    DWORD fields, bits, width, height;
    LONG result;
    platform::DisplayMode after;
  };
  const DWORD all = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  const Case cases[] = {
      {"game mode", false, all, 8, 640, 480, DISP_CHANGE_SUCCESSFUL, {640, 480, 8}},
      {"only the depth", false, DM_BITSPERPEL, 16, 0, 0, DISP_CHANGE_SUCCESSFUL, {640, 480, 16}},
      {"no fields: the desktop", false, 0, 8, 320, 200, DISP_CHANGE_SUCCESSFUL, platform::kDesktopMode},
      {"back to 640x480", false, all, 8, 640, 480, DISP_CHANGE_SUCCESSFUL, {640, 480, 8}},
      {"null: the desktop", true, 0, 0, 0, 0, DISP_CHANGE_SUCCESSFUL, platform::kDesktopMode},
      {"no such depth", false, all, 7, 640, 480, DISP_CHANGE_BADMODE, platform::kDesktopMode},
      {"no width", false, all, 8, 0, 480, DISP_CHANGE_BADMODE, platform::kDesktopMode},
  };
  // Taken once before the loop, so the same device context has to report each new mode.
  HDC screen = GetDC(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fields say which members count: with none set, the 320x200 in that row is ignored and
    // the desktop mode returns.
    DEVMODEA mode{c.fields, c.bits, c.width, c.height};
    EXPECT_EQ(ChangeDisplaySettingsA(c.null ? nullptr : &mode, 0), c.result);
    platform::DisplayMode now = platform::CurrentDisplayMode();
    EXPECT_EQ(now.width, c.after.width);
    EXPECT_EQ(now.height, c.after.height);
    EXPECT_EQ(now.bitsPerPixel, c.after.bitsPerPixel);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.after.width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.after.height);
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right, c.after.width);
    EXPECT_EQ(desktop.bottom, c.after.height);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), c.after.bitsPerPixel);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), c.after.width);
    // Only 8 bits per pixel has a palette, of 256 entries; at 16 bits both the capability flag and
    // the palette size must be 0.
    bool palette = c.after.bitsPerPixel == 8;
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, palette ? RC_PALETTE : 0);
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), palette ? 256 : 0);
  }
}

}  // namespace
