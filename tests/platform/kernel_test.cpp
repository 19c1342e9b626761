// Tests of the kernel-side services: string table loads, the module path, error texts, clock, cursors, priorities.
#include <cstring>
#include <string>

#include "platform/test_window.h"

namespace {

using platform_Kernel = testwin::PlatformTest;

// Each row starts from a buffer full of 'x', so a missing terminator or a write past the size
// shows up. Row three traces the rule: the size is 7, so six letters of "Zentrik" and the
// terminator fill bytes 0 to 6, the result is 6, and byte 7 is still 'x'.
TEST_F(platform_Kernel, LoadStringCopiesAtMostSizeLessOneAndEndsTheText) {
  struct Case {
    UINT id;
    int size;
    const char* text;
    int result;
  };
  const Case cases[] = {
      {67, 64, "Zentrik", 7},
      {67, 8, "Zentrik", 7},
      {67, 7, "Zentri", 6},
      {67, 1, "", 0},
      {35, 64, "Alert", 5},
      {9999, 64, "", 0},  // missing: an empty text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " into " + std::to_string(c.size));
    char buffer[80];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadStringA(platform::ProgramInstance(), c.id, buffer, c.size), c.result);
    EXPECT_STREQ(buffer, c.text);
    // The largest size in the table is 64, so this index stays inside the 80 bytes.
    EXPECT_EQ(buffer[c.size], 'x') << "nothing past the size";
  }
  char untouched[4] = "abc";
  // A size of 0 leaves no room even for the terminator, so the buffer must keep its old text.
  EXPECT_EQ(LoadStringA(nullptr, 67, untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
}

TEST_F(platform_Kernel, TheModulePathUsesBackslashesAndIsCutToTheBuffer) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::strlen(path), n);
  EXPECT_EQ(path[0], '\\');
  EXPECT_EQ(std::strchr(path, '/'), nullptr);
  // No module path has been set yet in this test, so this is the running test program's own name.
  // The search includes the backslash, to match a whole path component's start.
  EXPECT_NE(std::string(path).rfind("\\test_platform"), std::string::npos) << path;

  platform::HeadlessOptions options;
  options.modulePath = "/opt/game/zentrik";
  Restart(options);
  // The result leaves out the terminator: 4 for "\opt", 5 for "\game" and 8 for "\zentrik" make
  // 17.
  EXPECT_EQ(GetModuleFileNameA(nullptr, path, MAX_PATH), 17u);
  EXPECT_STREQ(path, "\\opt\\game\\zentrik");

  std::memset(path, 'x', sizeof path);
  // With room for 5, four characters and the terminator are stored, yet the result is 5 and not 4.
  // A caller tells a cut path by a result equal to the size it passed.
  EXPECT_EQ(GetModuleFileNameA(nullptr, path, 5), 5u) << "a cut path answers the size";
  EXPECT_STREQ(path, "\\opt");
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(platform_Kernel, TheCommandLineAndTheCharacterStep) {
  platform::HeadlessOptions options;
  options.commandLine = "zentrik -w -s";
  Restart(options);
  EXPECT_STREQ(GetCommandLineA(), "zentrik -w -s");
  const char* text = "ab";
  EXPECT_EQ(CharNextA(text), text + 1);
  EXPECT_EQ(CharNextA(text + 2), text + 2) << "the end stays the end";
}

TEST_F(platform_Kernel, SystemErrorTextsComeInALocalBuffer) {
  char* text = nullptr;
  // With the allocate flag the buffer argument is really the address of a pointer that receives
  // the text, hence the cast. The caller then owns that memory and gives it back with LocalFree,
  // which answers null on success.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_FILE_NOT_FOUND,
                           LANG_NEUTRAL_DEFAULT, reinterpret_cast<char*>(&text), 0, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::strlen(text), n);
  EXPECT_GT(n, 2u);
  EXPECT_EQ(LocalFree(text), nullptr);

  char small[8];
  // Unlike the module path, a message that does not fit is refused whole and not cut.
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, small, sizeof small, nullptr),
            0u)
      << "too small for the text";
  // The old pointer was freed above. Clearing it also lets the last check show that an unknown
  // code hands out no buffer.
  text = nullptr;
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, 0xDEAD, 0,
                           reinterpret_cast<char*>(&text), 0, nullptr),
            0u);
  EXPECT_EQ(text, nullptr);
}

TEST_F(platform_Kernel, TheHeadlessClockMovesOnlyWhenTold) {
  EXPECT_EQ(timeGetTime(), 0u);
  // Sleep moves the headless clock by its argument, so tests can count on exact times.
  Sleep(30);
  EXPECT_EQ(timeGetTime(), 30u);
  platform::AdvanceClock(12);
  EXPECT_EQ(timeGetTime(), 42u);
  // 0xFFFFFFF0 + 0x20 is 0x100000010, and the low 32 bits that remain are 0x10.
  platform::SetClock(0xFFFFFFF0u);
  platform::AdvanceClock(0x20);
  EXPECT_EQ(timeGetTime(), 0x10u) << "the clock wraps";

  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(caps.wPeriodMax, 1000u);
  // A size of 1 is smaller than the structure, so the call is refused.
  EXPECT_EQ(timeGetDevCaps(&caps, 1), TIMERR_NOCANDO);
  // The values sit on both sides of each bound of the 1 to 1000 range.
  for (UINT period : {0u, 1u, 1000u, 1001u}) {
    UINT expected = period >= 1 && period <= 1000 ? TIMERR_NOERROR : TIMERR_NOCANDO;
    EXPECT_EQ(timeBeginPeriod(period), expected) << period;
    EXPECT_EQ(timeEndPeriod(period), expected) << period;
  }
}

TEST_F(platform_Kernel, CursorCountClipAndScreenSaverAreKept) {
  platform::CursorState start = platform::Cursors();
  EXPECT_EQ(start.showCount, 0);
  EXPECT_FALSE(start.clipped);
  EXPECT_TRUE(start.screenSaverAllowed);
  EXPECT_EQ(start.cursorName, nullptr);

  // ShowCursor answers the count after its change, so the first hide from 0 gives -1.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(platform::Cursors().showCount, -1);

  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  EXPECT_NE(arrow, wait);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  // SetCursor answers the handle it replaces, which is null for the first one.
  EXPECT_EQ(SetCursor(wait), nullptr);
  EXPECT_EQ(platform::Cursors().cursorName, IDC_WAIT);
  EXPECT_EQ(SetCursor(arrow), wait);
  EXPECT_EQ(platform::Cursors().cursorName, IDC_ARROW);

  RECT clip{10, 20, 650, 500}, got{};
  ClipCursor(&clip);
  ASSERT_TRUE(GetClipCursor(&got));
  EXPECT_TRUE(platform::Cursors().clipped);
  EXPECT_EQ(got.right, 650);
  ClipCursor(nullptr);
  GetClipCursor(&got);
  EXPECT_FALSE(platform::Cursors().clipped);
  EXPECT_EQ(got.right, platform::kDesktopMode.width) << "unclipped is the whole screen";

  // It starts as TRUE, so reading FALSE below proves that the query wrote to it.
  BOOL allowed = TRUE;
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &allowed, 0));
  EXPECT_FALSE(allowed);
  EXPECT_FALSE(platform::Cursors().screenSaverAllowed);
}

TEST_F(platform_Kernel, PrioritiesAreRecordedAndAFreshStartForgetsThem) {
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), NORMAL_PRIORITY_CLASS);
  EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
  EXPECT_EQ(platform::Priorities().processClass, HIGH_PRIORITY_CLASS);
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ABOVE_NORMAL);
  Restart();
  EXPECT_EQ(platform::Priorities().processClass, NORMAL_PRIORITY_CLASS);
  EXPECT_EQ(platform::Priorities().threadPriority, THREAD_PRIORITY_NORMAL);
}

}  // namespace
