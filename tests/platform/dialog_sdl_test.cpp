// A dialog on the sdl backend when a display is there (skipped otherwise): drawn over the picture.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/test_window.h"
#include "resources/dialogs.h"

namespace {

namespace fs = std::filesystem;
using resources::ControlKind;

// Runs two modal dialogs on the sdl backend and reads the window's pixels back to see where they
// landed. Each test queues a script and calls DialogBoxParamA, which blocks while the dialog plays
// it: the script's Do step copies the screen into locals of the test, then its Escape key ends the
// dialog, so the assertions that follow work on that copy. Proc serves both templates and turns
// Escape into the IDCANCEL result. The fixture registers the templates first, because the tests
// open them by number.
constexpr resources::DialogControl kControls[] = {
    {-1, ControlKind::Static, {6, 6, 120, 8}, "Player &name:", 0},
    {201, ControlKind::Edit, {6, 16, 120, 12}, "Ann", 0},
    {202, ControlKind::CheckBox, {6, 32, 80, 10}, "&Loud", 0},
    {203, ControlKind::ListBox, {6, 46, 120, 40}, "", 0},
    {-1, ControlKind::GroupBox, {134, 4, 100, 40}, "Side", 0},
    {204, ControlKind::RadioButton, {140, 16, 80, 10}, "Home", WS_GROUP},
    {205, ControlKind::RadioButton, {140, 28, 80, 10}, "Away", 0},
    {206, ControlKind::ComboBox, {134, 50, 100, 60}, "", 0},
    {207, ControlKind::TrackBar, {134, 68, 100, 14}, "", 0},
    {IDOK, ControlKind::DefPushButton, {66, 94, 50, 14}, "OK", 0},
    {IDCANCEL, ControlKind::PushButton, {124, 94, 50, 14}, "Cancel", 0},
};
// The template points at kControls and takes its count from the array, so a new row needs no
// second edit. Both are constants with static lifetime, which keeps the pointers valid while the
// template is registered.
constexpr resources::DialogTemplate kDialog{910,      nullptr, "Drawn Dialog", {20, 20, 240, 114}, {8, "MS Sans Serif"},
                                            kControls, static_cast<int>(sizeof kControls / sizeof kControls[0]), 0};

// Wider than a 640-pixel window: 500 dialog units are 750 pixels.
constexpr resources::DialogControl kWideControls[] = {
    {208, ControlKind::Edit, {440, 20, 56, 12}, "", 0},
    {IDCANCEL, ControlKind::PushButton, {8, 80, 50, 14}, "Cancel", 0},
};
constexpr resources::DialogTemplate kWideDialog{
    911, nullptr, "Wide Dialog", {0, 0, 500, 100}, {8, "MS Sans Serif"}, kWideControls,
    static_cast<int>(sizeof kWideControls / sizeof kWideControls[0]), 0};

INT_PTR Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    for (const char* name : {"Red", "Green", "Blue"}) {
      SendDlgItemMessageA(dialog, 203, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      SendDlgItemMessageA(dialog, 206, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    // Selections count from zero: this picks "Green" in the list box, and the next line picks
    // "Blue" in the combo box.
    SendDlgItemMessageA(dialog, 203, LB_SETCURSEL, 1, 0);
    SendDlgItemMessageA(dialog, 206, CB_SETCURSEL, 2, 0);
    SendDlgItemMessageA(dialog, 207, TBM_SETPOS, TRUE, 30);
    CheckDlgButton(dialog, 202, BST_CHECKED);
    // Clears radio buttons 204 to 205 and then checks the last argument, so "Away" is the one
    // shown set.
    CheckRadioButton(dialog, 204, 205, 205);
    return TRUE;
  }
  // The result of the dialog is the id of the button, which is why a test that sends Escape
  // expects IDCANCEL.
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

class platform_DialogSdl : public testwin::PlatformTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    // The skip returns from SetUp, so nothing is started or registered without a display. An empty
    // DISPLAY counts as none.
    if (!display || !*display) GTEST_SKIP() << "no display";
    testwin::PlatformTest::SetUp();
    resources::AddDialogTemplate(&kDialog);
    resources::AddDialogTemplate(&kWideDialog);
  }
  // GoogleTest calls TearDown even after a skip in SetUp, so these removals also run for templates
  // that were never added.
  void TearDown() override {
    resources::RemoveDialogTemplate(&kDialog);
    resources::RemoveDialogTemplate(&kWideDialog);
    platform::ClearDialogScripts();
    ::unsetenv("ZENTRIK_PLATFORM");
    testwin::PlatformTest::TearDown();
  }
};

TEST_F(platform_DialogSdl, TheDialogIsDrawnOverThePictureAndTakesItsKeys) {
  // DISPLAY can be set while the display itself cannot be opened; that is a skip too, not a
  // failure.
  if (!testwin::StartSdl()) GTEST_SKIP() << "the display did not open";

  HWND main = testwin::Make(WS_POPUP, 0, 0, 640, 480);
  ShowWindow(main, SW_SHOW);
  HDC dc = GetDC(main);
  // A black picture is all zero pixels, so any non-zero pixel counted later must come from the
  // dialog.
  PatBlt(dc, 0, 0, 640, 480, BLACKNESS);

  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  RECT dialogRect{};
  platform::DialogScript script;
  script.Do([&](HWND d) {
    GetWindowRect(d, &dialogRect);
    // ImGui lays a new window out over its first frame; the second shows it.
    platform::ScreenPixels(nullptr, nullptr, nullptr);
    // A fatal assertion leaves only this lambda, not the test, so the size is checked again after
    // the dialog before pixels is indexed.
    ASSERT_TRUE(platform::ScreenPixels(&width, &height, &pixels));
    // ZENTRIK_DIALOG_SHOT=FILE keeps the picture for a person to look at.
    if (const char* shot = std::getenv("ZENTRIK_DIALOG_SHOT")) platform::WritePng(shot, width, height, pixels);
  });
  script.Key(VK_ESCAPE);
  platform::QueueDialogScript(script);
  EXPECT_EQ(DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(910), main, Proc, 0), IDCANCEL);

  ASSERT_EQ(width, 640) << "a 640x480 window shows its picture unscaled";
  ASSERT_EQ(height, 480);
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; };
  int inside = 0, outside = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The right and bottom edges are exclusive. The 30 rows above the rectangle also count as
      // the dialog's, so drawing there does not fail the check on the outside.
      bool in = x >= dialogRect.left && x < dialogRect.right && y >= dialogRect.top - 30 && y < dialogRect.bottom;
      (in ? inside : outside) += at(x, y) != 0;
    }
  }
  int area = (dialogRect.right - dialogRect.left) * (dialogRect.bottom - dialogRect.top);
  EXPECT_GT(inside, area / 2) << "the dialog's face covers its rectangle";
  EXPECT_EQ(outside, 0) << "the picture around it is untouched";
  // The edit's white field lies at its template place, under the dialog's caption.
  EXPECT_EQ(at(dialogRect.left + 9 + 150, dialogRect.top + 26 + 8), 0xFFFFFFu);
  ReleaseDC(main, dc);
}

// A dialog wider than the window is drawn smaller, whole: its right-most field stays in sight.
TEST_F(platform_DialogSdl, ADialogWiderThanTheWindowIsDrawnWhole) {
  if (!testwin::StartSdl()) GTEST_SKIP() << "the display did not open";

  HWND main = testwin::Make(WS_POPUP, 0, 0, 640, 480);
  ShowWindow(main, SW_SHOW);
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  platform::DialogScript script;
  script.Do([&](HWND) {
    platform::ScreenPixels(nullptr, nullptr, nullptr);
    ASSERT_TRUE(platform::ScreenPixels(&width, &height, &pixels));
  });
  script.Key(VK_ESCAPE);
  platform::QueueDialogScript(script);
  EXPECT_EQ(DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(911), main, Proc, 0), IDCANCEL);
  ASSERT_EQ(width, 640);
  // At 1.5 pixels a unit the edit spans pixels 660 to 744, which is past the 640-pixel window.
  // Shrunk by 640/750 it spans about 563 to 635, so the columns from 560 on hold it.
  int white = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 560; x < width; ++x) white += pixels[static_cast<std::size_t>(y) * width + x] == 0xFFFFFFu;
  EXPECT_GT(white, 100) << "the edit field at the dialog's right edge is drawn inside the window";
}

}  // namespace
