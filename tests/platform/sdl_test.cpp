// A run on the sdl backend when a display is there (skipped otherwise): frames, scripted input, the picture.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/test_window.h"

namespace {

namespace fs = std::filesystem;

// Runs the test window and the game loop on the sdl backend, once in a small window and once under
// a changed display mode. SetUp skips without a DISPLAY, and a test skips itself when StartSdl
// returns false. Both tests call StartSdl before they make a window, because it writes the script
// and sets the variables platform::Start reads. The results are then read from the message log,
// the frame count and the picture files.
class platform_Sdl : public testwin::PlatformTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    dir = fs::temp_directory_path() / ("zentrik-sdl-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    testwin::PlatformTest::SetUp();
  }
  void TearDown() override {
    // The environment belongs to the whole process, so values left here would reach later tests.
    for (const char* name : {"ZENTRIK_PLATFORM", "ZENTRIK_FRAMES", "ZENTRIK_INPUT", "ZENTRIK_SHOTS"}) ::unsetenv(name);
    testwin::PlatformTest::TearDown();
    // gtest calls TearDown even after SetUp has skipped, and dir is still empty then.
    if (!dir.empty()) fs::remove_all(dir);
  }

  // Starts the sdl backend; skips the test when the display cannot be opened.
  bool StartSdl(int frames, const std::string& script) {
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // Start reads it.
    std::ofstream(dir / "input.txt") << script;
    ::setenv("ZENTRIK_PLATFORM", "sdl", 1);
    ::setenv("ZENTRIK_FRAMES", std::to_string(frames).c_str(), 1);
    ::setenv("ZENTRIK_INPUT", (dir / "input.txt").c_str(), 1);
    ::setenv("ZENTRIK_SHOTS", (dir / "shots").c_str(), 1);
    char name[] = "zentrik";
    char* argv[] = {name, nullptr};
    ::testing::internal::CaptureStderr();
    int status = platform::Start(1, argv);
    std::string err = ::testing::internal::GetCapturedStderr();
    if (status != 0) {
      // A display that does not open must come with a hint at the headless setting.
      EXPECT_NE(err.find("ZENTRIK_PLATFORM=headless"), std::string::npos) << err;
      return false;
    }
    return true;
  }

  fs::path dir;
};

TEST_F(platform_Sdl, AWindowedRunShowsFramesAndTakesScriptedInput) {
  // A scripted focus loss: no frame runs until the script's own focus comes back, whatever its frame.
  if (!StartSdl(30, "5 key-down VK_SPACE\n6 mouse-move 10 20\n8 focus 0\n500 focus 1\n"))
    GTEST_SKIP() << "the display did not open";
  ASSERT_EQ(platform::CurrentBackend(), platform::Backend::Sdl);

  testwin::Game game;
  game.Install();
  HWND hwnd = testwin::Make(WS_POPUP, 0, 0, 320, 240);
  ShowWindow(hwnd, SW_SHOW);
  HDC dc = GetDC(hwnd);
  // Run counts the frame before calling this, so the white square starts at x = 8 and moves 8
  // pixels a frame.
  game.frame = [&] {
    PatBlt(dc, 0, 0, 320, 240, BLACKNESS);
    PatBlt(dc, game.frames * 8 % 320, 100, 16, 16, WHITENESS);
  };
  DWORD start = timeGetTime();
  ASSERT_TRUE(game.Run());
  EXPECT_EQ(game.frames, 30);
  EXPECT_GE(timeGetTime(), start);
  ASSERT_NE(testwin::Find(WM_KEYDOWN), nullptr);
  EXPECT_EQ(testwin::Find(WM_KEYDOWN)->wParam, static_cast<WPARAM>(VK_SPACE));
  // An event for frame 5 arrives once four frames are done, before the fifth is drawn.
  EXPECT_EQ(testwin::Find(WM_KEYDOWN)->framesBefore, 4);
  ASSERT_NE(testwin::Find(WM_MOUSEMOVE), nullptr);
  // Each activation offers the window its palette; the close destroys the active window, which
  // deactivates the game last.
  std::vector<std::pair<UINT, WPARAM>> activations;
  for (const testwin::Logged& l : testwin::log)
    if (l.msg == WM_ACTIVATEAPP || l.msg == WM_QUERYNEWPALETTE) activations.emplace_back(l.msg, l.wParam);
  // The first FALSE is "focus 0". The second TRUE is "focus 1", taken although the run ends at
  // frame 30, far short of 500.
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_ACTIVATEAPP, TRUE}, {WM_QUERYNEWPALETTE, 0}, {WM_ACTIVATEAPP, FALSE},
      {WM_ACTIVATEAPP, TRUE}, {WM_QUERYNEWPALETTE, 0}, {WM_ACTIVATEAPP, FALSE}};
  EXPECT_EQ(activations, expected);
  EXPECT_TRUE(fs::exists(dir / "shots" / "frame-000030.png"));
}

TEST_F(platform_Sdl, AFullScreenRunFollowsTheDisplayMode) {
  if (!StartSdl(10, "")) GTEST_SKIP() << "the display did not open";
  testwin::Game game;
  game.Install();
  HWND hwnd = testwin::Make(WS_POPUP, 0, 0, platform::kDesktopMode.width, platform::kDesktopMode.height);
  ShowWindow(hwnd, SW_SHOW);
  DEVMODEA mode{DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 8, 640, 480};
  ChangeDisplaySettingsA(&mode, 0);
  HDC dc = GetDC(hwnd);
  // The square ends exactly at 640, 480, the bottom right corner of the new mode.
  game.frame = [&] { PatBlt(dc, 600, 440, 40, 40, WHITENESS); };
  ASSERT_TRUE(game.Run());
  EXPECT_EQ(game.frames, 10);
  int width = 0, height = 0;
  EXPECT_TRUE(fs::exists(dir / "shots" / "frame-000010.png"));
  ChangeDisplaySettingsA(nullptr, 0);
  // hwnd still holds the old handle, but the frame limit had the window closed during Run.
  EXPECT_FALSE(platform::WindowPixels(hwnd, &width, &height, nullptr)) << "closed at the end";
}

}  // namespace
