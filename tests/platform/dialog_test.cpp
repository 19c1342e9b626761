// Tests of modal dialogs: templates, the controls and their messages, the modal loop and its input.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/test_window.h"
#include "resources/dialogs.h"

namespace {

using resources::ControlKind;

// Drives modal dialogs on the headless backend and compares what their procedure saw with what a
// Windows program would expect. A test queues a script, or feeds an input file, and
// DialogBoxParamA blocks until the dialog has ended. Meanwhile TestProc fills the controls, logs
// their notifications and, when OK is pressed, copies their state into the global seen, because
// the controls are gone once the call returns. The result tells the ways out apart: 42 for OK,
// IDCANCEL for Cancel, Escape or a close. The fixture resets seen and owner before each test.
constexpr int kEdit = 101, kCheck = 102, kList = 103, kCombo = 104, kRadioOne = 105, kRadioTwo = 106,
              kTrack = 107, kRadioOther = 108;

// The order of the rows matters. It is the tab order, so the edit is the first control to take the
// focus and OK and Cancel follow the track bar. WS_GROUP starts a new radio group: kRadioOne and
// kRadioTwo share one, kRadioOther opens its own, and the flag on kTrack ends that.
constexpr resources::DialogControl kControls[] = {
    {-1, ControlKind::Static, {4, 4, 100, 8}, "Name:", 0},
    {kEdit, ControlKind::Edit, {4, 14, 100, 12}, "", 0},
    {kCheck, ControlKind::CheckBox, {4, 30, 60, 10}, "&Loud", 0},
    {kList, ControlKind::ListBox, {4, 44, 100, 40}, "", 0},
    {kCombo, ControlKind::ComboBox, {110, 14, 80, 60}, "", 0},
    {-1, ControlKind::GroupBox, {108, 26, 86, 28}, "Mode", 0},
    {kRadioOne, ControlKind::RadioButton, {112, 34, 36, 10}, "One", WS_GROUP},
    {kRadioTwo, ControlKind::RadioButton, {150, 34, 36, 10}, "Two", 0},
    {kRadioOther, ControlKind::RadioButton, {112, 44, 60, 10}, "Other group", WS_GROUP},
    {kTrack, ControlKind::TrackBar, {110, 58, 80, 12}, "", WS_GROUP},
    {IDOK, ControlKind::DefPushButton, {40, 90, 50, 14}, "OK", 0},
    {IDCANCEL, ControlKind::PushButton, {100, 90, 50, 14}, "Cancel", 0},
};
constexpr resources::DialogTemplate kTestDialog{
    900, "TestDialog", "Test Dialog", {10, 10, 200, 110}, {8, "MS Sans Serif"},
    kControls, static_cast<int>(sizeof kControls / sizeof kControls[0]), 0};

// What the test dialog's procedure saw and read back when OK was pressed.
struct Seen {
  std::vector<std::pair<int, int>> commands;  // (control id, notification)
  std::vector<int> scrolls;                   // WM_HSCROLL positions
  int initFocusId = 0;
  LPARAM initParam = 0;
  // Starts as true, the opposite of what the tests expect, so a WM_INITDIALOG that never arrives
  // shows up as a failure.
  bool ownerEnabledInside = true;
  int modalDepthInside = 0;
  int framesAtInit = -1;
  std::string text;
  UINT checked = 0;
  // A list with no selection answers -1, so -2 means that the OK branch never read it.
  // comboSelection works the same way.
  int selection = -2;
  LPARAM selectionData = 0;
  int comboSelection = -2;
  std::string comboText;
  int trackPos = -1;
  // In the order kRadioOne, kRadioTwo, kRadioOther.
  UINT radios[3] = {};
};
// Global because a dialog procedure is a plain function and cannot capture a test's locals.
Seen seen;
// Null until MakeOwner runs; Run passes it on as it stands, so a test that wants an owned dialog
// calls MakeOwner first.
HWND owner = nullptr;

INT_PTR TestProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      // In WM_INITDIALOG wParam is the control about to get the focus, and returning TRUE below
      // lets the dialog put it there.
      seen.initFocusId = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
      seen.initParam = lParam;
      // Without an owner this records true, the same as for an owner left enabled.
      seen.ownerEnabledInside = !owner || IsWindowEnabled(owner);
      seen.modalDepthInside = platform::ModalDepth();
      seen.framesAtInit = platform::FrameCount();
      for (const char* name : {"red", "green", "blue"}) {
        // LB_ADDSTRING answers with the new item's index, so the three items carry the data 1000,
        // 1001 and 1002. Reading 1002 back proves that the data belongs to item 2.
        auto at = SendDlgItemMessageA(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendDlgItemMessageA(dialog, kList, LB_SETITEMDATA, static_cast<WPARAM>(at), 1000 + at);
        SendDlgItemMessageA(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      }
      SendDlgItemMessageA(dialog, kCombo, CB_SETCURSEL, 0, 0);
      // The low word is the minimum and the high word the maximum: positions run from 0 to 50.
      SendDlgItemMessageA(dialog, kTrack, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));
      // The range stops at kRadioTwo, so kRadioOther stays unchecked and can show that clicks in
      // the first group leave it alone.
      CheckRadioButton(dialog, kRadioOne, kRadioTwo, kRadioOne);
      return TRUE;
    }
    // The high word carries the position. The notification that ends a move carries 0 there, so
    // one slide logs two entries.
    case WM_HSCROLL: seen.scrolls.push_back(HIWORD(wParam)); return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      // Logged before it is acted on, so the press that ends the dialog is in the list as well.
      seen.commands.emplace_back(id, code);
      // lParam must name the control even when the command came from a key: Escape has to arrive
      // looking like a click on Cancel.
      EXPECT_EQ(reinterpret_cast<HWND>(lParam), GetDlgItem(dialog, id));
      // All values are read before EndDialog, while the controls still exist.
      if (id == IDOK && code == BN_CLICKED) {
        char text[64];
        GetDlgItemTextA(dialog, kEdit, text, sizeof text);
        seen.text = text;
        seen.checked = IsDlgButtonChecked(dialog, kCheck);
        seen.selection = static_cast<int>(SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0));
        seen.selectionData = SendDlgItemMessageA(dialog, kList, LB_GETITEMDATA, static_cast<WPARAM>(seen.selection), 0);
        seen.comboSelection = static_cast<int>(SendDlgItemMessageA(dialog, kCombo, CB_GETCURSEL, 0, 0));
        GetDlgItemTextA(dialog, kCombo, text, sizeof text);
        seen.comboText = text;
        seen.trackPos = static_cast<int>(SendDlgItemMessageA(dialog, kTrack, TBM_GETPOS, 0, 0));
        seen.radios[0] = IsDlgButtonChecked(dialog, kRadioOne);
        seen.radios[1] = IsDlgButtonChecked(dialog, kRadioTwo);
        seen.radios[2] = IsDlgButtonChecked(dialog, kRadioOther);
        // 42 differs from IDOK, IDCANCEL, the 0 of a quit and the -1 of a missing template, so it
        // can only come from this branch.
        EndDialog(dialog, 42);
      } else if (id == IDCANCEL && code == BN_CLICKED) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

class platform_Dialog : public testwin::PlatformTest {
 protected:
  void SetUp() override {
    testwin::PlatformTest::SetUp();
    resources::AddDialogTemplate(&kTestDialog);
    seen = Seen{};
    owner = nullptr;
  }
  void TearDown() override {
    // A test that ends early can leave a script queued, and the next dialog to open would play it.
    platform::ClearDialogScripts();
    resources::RemoveDialogTemplate(&kTestDialog);
    owner = nullptr;
    testwin::PlatformTest::TearDown();
  }
  HWND MakeOwner() {
    owner = testwin::Make(WS_POPUP, 0, 0, 640, 480);
    ShowWindow(owner, SW_SHOW);
    return owner;
  }
  // The script is queued before the dialog opens, because DialogBoxParamA does not return until
  // the dialog has ended.
  INT_PTR Run(platform::DialogScript script, LPARAM param = 0) {
    platform::QueueDialogScript(std::move(script));
    return DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(900), owner, TestProc, param);
  }
};

TEST_F(platform_Dialog, ADialogRunsEndToEndAndReturnsTheEndDialogValue) {
  MakeOwner();
  HWND dialogSeen = nullptr;
  platform::DialogScript script;
  // Keeps the window handle so that the test can ask after the call whether the window still
  // exists.
  script.Do([&](HWND d) { dialogSeen = d; })
      .SetText(kEdit, "Ann")
      .Click(kCheck)
      .Select(kList, 2)
      .Select(kCombo, 1)
      .Slide(kTrack, 80)  // beyond the range: kept at its end
      .Click(kRadioTwo)
      .Click(IDOK);
  EXPECT_EQ(Run(script, 1234), 42);

  EXPECT_EQ(seen.initParam, 1234);
  EXPECT_EQ(seen.initFocusId, kEdit) << "WM_INITDIALOG names the first control that takes the focus";
  EXPECT_FALSE(seen.ownerEnabledInside) << "the owner is disabled while the dialog runs";
  EXPECT_TRUE(IsWindowEnabled(owner)) << "and enabled again after it";
  EXPECT_EQ(seen.modalDepthInside, 1);
  EXPECT_EQ(platform::ModalDepth(), 0);
  EXPECT_FALSE(IsWindow(dialogSeen)) << "the dialog is destroyed when it ends";

  EXPECT_EQ(seen.text, "Ann");
  EXPECT_EQ(seen.checked, BST_CHECKED);
  EXPECT_EQ(seen.selection, 2);
  EXPECT_EQ(seen.selectionData, 1002);
  EXPECT_EQ(seen.comboSelection, 1);
  EXPECT_EQ(seen.comboText, "green") << "a drop-down list's text is its selection";
  EXPECT_EQ(seen.trackPos, 50);
  // The slide to 80 is cut to 50, the maximum TestProc set.
  EXPECT_EQ(seen.scrolls, (std::vector<int>{50, 0})) << "the position, then the end of the move";
  EXPECT_EQ(seen.radios[0], BST_UNCHECKED) << "a radio button clears the others of its group";
  EXPECT_EQ(seen.radios[1], BST_CHECKED);
  EXPECT_EQ(seen.radios[2], BST_UNCHECKED);
  // The track bar is missing here because it reports through WM_HSCROLL. The selections and checks
  // TestProc makes itself in WM_INITDIALOG add no entries either; only the script's input does.
  std::vector<std::pair<int, int>> expected{{kEdit, EN_CHANGE},    {kCheck, BN_CLICKED},     {kList, LBN_SELCHANGE},
                                            {kCombo, CBN_SELCHANGE}, {kRadioTwo, BN_CLICKED}, {IDOK, BN_CLICKED}};
  EXPECT_EQ(seen.commands, expected);
}

TEST_F(platform_Dialog, TheFirstTabStopHasTheFocusAndTheDialogIsPlacedOverItsOwner) {
  MakeOwner();
  // Moves the owner off the screen's origin, so a dialog placed relative to the screen instead of
  // its owner would fail the position checks.
  MoveWindow(owner, 100, 50, 640, 480, FALSE);
  RECT dialogRect{}, editRect{};
  HWND focusAtStart = nullptr;
  platform::DialogScript script;
  script.Do([&](HWND d) {
    GetWindowRect(d, &dialogRect);
    GetWindowRect(GetDlgItem(d, kEdit), &editRect);
    // SetFocus returns the window that had the focus before, so one call both reveals the initial
    // focus and moves it to OK for the Enter key.
    focusAtStart = SetFocus(GetDlgItem(d, IDOK));
    EXPECT_EQ(GetDlgCtrlID(focusAtStart), kEdit);
    EXPECT_EQ(GetParent(d), owner);
  });
  script.Key(VK_RETURN);  // the focused OK button
  EXPECT_EQ(Run(script), 42);
  // 8-point dialog units: a quarter of 6 and an eighth of 13 pixels.
  EXPECT_EQ(dialogRect.left, 100 + 15);
  // Fractions are cut, not rounded: 10 units down are 10 * 13 / 8 = 16.25, so 16 pixels.
  EXPECT_EQ(dialogRect.top, 50 + 16);
  EXPECT_EQ(dialogRect.right - dialogRect.left, 300);
  // 110 * 13 / 8 = 178.75 gives 178; rounding would give 179.
  EXPECT_EQ(dialogRect.bottom - dialogRect.top, 178);
  EXPECT_EQ(editRect.left, dialogRect.left + 6);
  // 14 * 13 / 8 = 22.75 gives 22. The offset counts from the top of the window rectangle, with no
  // caption height added.
  EXPECT_EQ(editRect.top, dialogRect.top + 22);
}

// Keys and closes, each from a fresh dialog: what ends it and with which value.
TEST_F(platform_Dialog, KeysAndClosesEndTheDialogAsInAnyDialog) {
  // One row is one dialog: the steps to play, the value it must return and the exact list of
  // commands, in order.
  struct Case {
    const char* name;
    std::function<void(platform::DialogScript&)> steps;
    INT_PTR result;
    std::vector<std::pair<int, int>> commands;
  };
  const Case cases[] = {
      {"Esc is Cancel", [](platform::DialogScript& s) { s.Key(VK_ESCAPE); }, IDCANCEL, {{IDCANCEL, BN_CLICKED}}},
      {"Enter in an edit presses the default button", [](platform::DialogScript& s) { s.Key(VK_RETURN); }, 42,
       {{IDOK, BN_CLICKED}}},
      {"Tab moves the focus on; Enter on a push button presses it",
       [](platform::DialogScript& s) {
         // From the track bar the first Tab reaches OK and the second Cancel. Enter then presses
         // the focused push button, not the default one.
         s.Do([](HWND d) { SetFocus(GetDlgItem(d, kTrack)); }).Key(VK_TAB).Key(VK_TAB).Key(VK_RETURN);
       },
       IDCANCEL, {{IDCANCEL, BN_CLICKED}}},
      {"Space on a check box clicks it",
       [](platform::DialogScript& s) {
         // Space toggles the check box, while Enter on it goes to the default button, so OK comes
         // second in the list.
         s.Do([](HWND d) { SetFocus(GetDlgItem(d, kCheck)); }).Key(VK_SPACE).Key(VK_RETURN);
       },
       42, {{kCheck, BN_CLICKED}, {IDOK, BN_CLICKED}}},
      {"Down in a list box selects the next item",
       [](platform::DialogScript& s) {
         // The list starts with no selection, so the first Down selects item 0 and the second item
         // 1.
         s.Do([](HWND d) { SetFocus(GetDlgItem(d, kList)); }).Key(VK_DOWN).Key(VK_DOWN).Key(VK_RETURN);
       },
       42, {{kList, LBN_SELCHANGE}, {kList, LBN_SELCHANGE}, {IDOK, BN_CLICKED}}},
      {"WM_CLOSE is Cancel", [](platform::DialogScript& s) { s.Do([](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }); },
       IDCANCEL, {{IDCANCEL, BN_CLICKED}}},
      {"a disabled default button is not pressed",
       [](platform::DialogScript& s) {
         // Neither Enter nor a direct click gets through to the disabled OK, so neither logs a
         // command, and Escape is needed to end the dialog.
         s.Do([](HWND d) { EnableWindow(GetDlgItem(d, IDOK), FALSE); }).Key(VK_RETURN).Click(IDOK).Key(VK_ESCAPE);
       },
       IDCANCEL, {{IDCANCEL, BN_CLICKED}}},
      {"headless, with nothing left to do, the dialog is closed", [](platform::DialogScript&) {}, IDCANCEL,
       {{IDCANCEL, BN_CLICKED}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    MakeOwner();
    // SetUp runs once for the whole test, so each case has to clear the record of the one before.
    seen = Seen{};
    platform::DialogScript script;
    c.steps(script);
    EXPECT_EQ(Run(script), c.result);
    EXPECT_EQ(seen.commands, c.commands);
    // The first command tells the cases apart. Each row that ends with 42 lists at least the OK
    // press, so front() has an element to return.
    if (c.result == 42 && c.commands.front().first == kList) {
      EXPECT_EQ(seen.selection, 1);
    }
    if (c.result == 42 && c.commands.front().first == kCheck) {
      EXPECT_EQ(seen.checked, 1u);
    }
  }
}

// The text goes "a", "ab", "a", "ac", "acd": five changes. The E would be a fourth character, so
// it brings EN_MAXTEXT in place of EN_CHANGE, and the F typed after the edit turns read-only
// brings neither.
TEST_F(platform_Dialog, TypedKeysEditTheFocusedEditWithinItsLimit) {
  MakeOwner();
  std::vector<std::string> texts;
  platform::DialogScript script;
  script.Do([](HWND d) { SendDlgItemMessageA(d, kEdit, EM_LIMITTEXT, 3, 0); })
      .Key('A')
      .Key('B')
      .Key(VK_BACK)
      .Key('C')
      .Key('D')
      .Key('E')  // one beyond the limit
      .Do([&](HWND d) {
        char text[16];
        GetDlgItemTextA(d, kEdit, text, sizeof text);
        texts.push_back(text);
        // Only typing is blocked: the Enter after it still presses the default button.
        SendDlgItemMessageA(d, kEdit, EM_SETREADONLY, TRUE, 0);
      })
      .Key('F')
      .Key(VK_RETURN);
  EXPECT_EQ(Run(script), 42);
  EXPECT_EQ(texts, std::vector<std::string>{"acd"}) << "lower case: no shift held";
  EXPECT_EQ(seen.text, "acd") << "a read-only edit takes no keys";
  int changes = 0, full = 0;
  for (auto [id, code] : seen.commands) {
    changes += id == kEdit && code == EN_CHANGE;
    full += id == kEdit && code == EN_MAXTEXT;
  }
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(full, 1);
}

TEST_F(platform_Dialog, ScriptedInputReachesTheDialogKeysAndMouse) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  auto dir = std::filesystem::temp_directory_path() / ("zentrik-dialog-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The OK button lies at (40, 90) dialog units in a dialog at (10, 10): 75 x 162 client pixels of
  // the main window, 75 by 22 pixels large.
  std::ofstream(dir / "input.txt") << "1 char h\n1 char i\n1 mouse-down L 80 170\n1 mouse-up L 80 170\n";
  platform::HeadlessOptions options;
  options.inputScript = (dir / "input.txt").string();
  // The input file is written before this restart, whose options name it.
  Restart(options);
  MakeOwner();
  // No dialog script is queued: the file's two characters go to the edit, which has the focus from
  // the start. The mouse goes down and up at (80, 170), inside the OK button's pixels 75 to 149
  // across and 162 to 183 down, which makes a click.
  EXPECT_EQ(DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(900), owner, TestProc, 0), 42);
  EXPECT_EQ(seen.text, "hi");
  std::filesystem::remove_all(dir);
}

TEST_F(platform_Dialog, AMissingTemplateGivesMinusOneAndNoWindow) {
  MakeOwner();
  // The size of the message log before the failed calls. An unchanged size shows that no message
  // reached the owner, such as the ones for being disabled and enabled again.
  std::size_t windowsBefore = testwin::log.size();
  EXPECT_EQ(DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(901), owner, TestProc, 0), -1);
  // Read straight after the first failure, before the next call can set an error of its own.
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(DialogBoxParamA(platform::ProgramInstance(), "NoSuchDialog", owner, TestProc, 0), -1);
  EXPECT_EQ(testwin::log.size(), windowsBefore) << "the owner heard nothing";
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(platform::ModalDepth(), 0);
  EXPECT_EQ(seen.initParam, 0);

  // By name, letter case ignored.
  platform::QueueDialogScript(platform::DialogScript().Key(VK_ESCAPE));
  EXPECT_EQ(DialogBoxParamA(platform::ProgramInstance(), "TESTDIALOG", owner, TestProc, 0), IDCANCEL);
}

TEST_F(platform_Dialog, TheNestedModalLoopCountsNoFrames) {
  platform::HeadlessOptions options;
  options.framesToRun = 6;
  Restart(options);
  testwin::Game game;
  game.Install();
  // A copy of the hook in place after Install. The hook set below handles only kOpenDialog and
  // passes the rest on to this one, so the game goes on working.
  auto gameHook = testwin::hook;
  int framesAfter = -1;
  INT_PTR result = 0;
  constexpr UINT kOpenDialog = WM_USER + 7;
  testwin::hook = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg == kOpenDialog) {
      platform::DialogScript script;
      // Each round moves the clock 100 ms, half a second in all. That is time enough for game
      // frames, so a nested loop that counted them would be caught.
      for (int i = 0; i < 5; ++i) script.Do([](HWND) { platform::AdvanceClock(100); }).Key('X');
      script.Key(VK_RETURN);
      platform::QueueDialogScript(script);
      result = DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(900), hwnd, TestProc, 0);
      // Read as soon as the dialog has returned and before the outer loop goes on, so it can
      // differ from framesAtInit only through frames run inside the dialog.
      framesAfter = platform::FrameCount();
      return 0;
    }
    return gameHook(hwnd, msg, wParam, lParam);
  };
  owner = testwin::Make();
  ShowWindow(owner, SW_SHOW);
  game.frame = [&] {
    // Posted rather than sent, so the dialog opens from the message loop and not from within the
    // frame. Three frames are counted by then, and the remaining three run after it closes.
    if (game.frames == 3) PostMessageA(owner, kOpenDialog, 0, 0);
  };
  ASSERT_TRUE(game.Run());
  EXPECT_EQ(result, 42);
  EXPECT_EQ(seen.text, "xxxxx");
  EXPECT_EQ(seen.framesAtInit, 3);
  EXPECT_EQ(framesAfter, 3) << "no frame ran while the dialog was open";
  EXPECT_EQ(game.frames, 6);
  EXPECT_EQ(platform::FrameCount(), 6);
}

TEST_F(platform_Dialog, AQuitWhileOpenEndsTheDialogAndReachesTheOuterLoop) {
  MakeOwner();
  platform::DialogScript script;
  // The dialog's loop takes the quit message, ends the dialog with 0 and has to post it again.
  // Otherwise the program's outer loop would never learn that it should stop.
  script.Do([](HWND) { PostQuitMessage(3); });
  EXPECT_EQ(Run(script), 0);
  MSG m{};
  // The quit must still be in the queue with its exit code of 3.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

// Ends the dialog while it is still being set up: the 7 must be kept and returned although the
// modal loop never ran.
INT_PTR EndsAtOnce(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) EndDialog(dialog, 7);
  return FALSE;
}

TEST_F(platform_Dialog, EndDialogDuringInitialisationEndsBeforeTheLoop) {
  MakeOwner();
  EXPECT_EQ(DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(900), owner, EndsAtOnce, 0), 7);
  // The owner is an ordinary window, so EndDialog has to refuse it.
  EXPECT_FALSE(EndDialog(owner, 1)) << "only a dialog can be ended";
}

// List and combo boxes answer the same messages under their own numbers.
TEST_F(platform_Dialog, ListAndComboBoxesKeepTheirItems) {
  // Holds the message numbers of one kind of control, so the same checks run on both. LB_ERR and
  // CB_ERR are both -1, which lets the checks name LB_ERR for either.
  struct Set {
    const char* name;
    int id;
    UINT add, insert, remove, reset, setSel, getSel, getText, getTextLen, count, find, findExact, getData, setData;
  };
  const Set sets[] = {
      {"list box", kList, LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_SETCURSEL, LB_GETCURSEL,
       LB_GETTEXT, LB_GETTEXTLEN, LB_GETCOUNT, LB_FINDSTRING, LB_FINDSTRINGEXACT, LB_GETITEMDATA, LB_SETITEMDATA},
      {"combo box", kCombo, CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_SETCURSEL,
       CB_GETCURSEL, CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_GETCOUNT, CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_GETITEMDATA,
       CB_SETITEMDATA},
  };
  MakeOwner();
  for (const Set& m : sets) {
    SCOPED_TRACE(m.name);
    platform::DialogScript script;
    script.Do([&m](HWND d) {
      auto send = [d, &m](UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendDlgItemMessageA(d, m.id, msg, w, l); };
      auto text = [](const char* t) { return reinterpret_cast<LPARAM>(t); };
      // TestProc has already put in three items and selected one in the combo box; the reset has
      // to remove both the items and the selection.
      send(m.reset);
      EXPECT_EQ(send(m.count), 0);
      EXPECT_EQ(send(m.getSel), -1);
      EXPECT_EQ(send(m.add, 0, text("Alpha")), 0);
      EXPECT_EQ(send(m.add, 0, text("Gamma")), 1);
      // The list is now Alpha, beta, Gamma. Gamma was appended at 1 and moves up to 2.
      EXPECT_EQ(send(m.insert, 1, text("beta")), 1);
      EXPECT_EQ(send(m.insert, static_cast<WPARAM>(-1), text("Delta")), 3) << "-1 inserts at the end";
      // Four items allow insertion at 0 to 4; 9 is refused and, as the next check shows, adds
      // nothing.
      EXPECT_EQ(send(m.insert, 9, text("x")), LB_ERR);
      EXPECT_EQ(send(m.count), 4);
      EXPECT_EQ(send(m.setSel, 2), 2);
      // Removing Alpha leaves beta, Gamma, Delta. Gamma was selected at 2 and is now at 1, so the
      // stored selection has to move down with it.
      EXPECT_EQ(send(m.remove, 0), 3) << "the count left";
      EXPECT_EQ(send(m.getSel), 1) << "the selection follows its item";
      EXPECT_EQ(send(m.getTextLen, 1), 5);
      char buffer[16] = {};
      // The answer is the length without the terminating zero, the same as the text length asked
      // for before.
      EXPECT_EQ(send(m.getText, 1, reinterpret_cast<LPARAM>(buffer)), 5);
      EXPECT_STREQ(buffer, "Gamma");
      EXPECT_EQ(send(m.getText, 7, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
      // The search starts after the given index, so -1 starts it at the first item.
      EXPECT_EQ(send(m.find, static_cast<WPARAM>(-1), text("BE")), 0) << "a prefix, case ignored";
      // Starting after item 0 finds no match to the end, so the search comes back to item 0
      // itself.
      EXPECT_EQ(send(m.find, 0, text("BE")), 0) << "the search wraps round";
      EXPECT_EQ(send(m.find, static_cast<WPARAM>(-1), text("Gam")), 1);
      // An exact search does not take a prefix, but it ignores case too, as the next line shows.
      EXPECT_EQ(send(m.findExact, static_cast<WPARAM>(-1), text("Gam")), LB_ERR);
      EXPECT_EQ(send(m.findExact, static_cast<WPARAM>(-1), text("delta")), 2);
      EXPECT_EQ(send(m.setData, 2, 77), LB_OKAY);
      EXPECT_EQ(send(m.getData, 2), 77);
      EXPECT_EQ(send(m.getData, 3), LB_ERR);
      // The failed call still has an effect: it clears the selection.
      EXPECT_EQ(send(m.setSel, 5), LB_ERR);
      EXPECT_EQ(send(m.getSel), -1) << "an index outside the list leaves no selection";
      EXPECT_EQ(send(m.remove, 3), LB_ERR);
      send(m.reset);
      EXPECT_EQ(send(m.count), 0);
    });
    script.Key(VK_ESCAPE);
    EXPECT_EQ(Run(script), IDCANCEL);
  }
}

TEST_F(platform_Dialog, TextsNumbersChecksAndTrackBars) {
  MakeOwner();
  struct IntCase {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  // The whole text must be one number in range. Blanks around it are allowed, but a sign in an
  // unsigned read, letters after the digits or an empty text fail with 0. The last rows stand on
  // the limits: 4294967295 fits an unsigned read and one more does not, and a signed read takes
  // -2147483648 but not 2147483648.
  const IntCase ints[] = {
      {"42", FALSE, 42, TRUE},          {"  -7 ", TRUE, static_cast<UINT>(-7), TRUE},
      {"-7", FALSE, 0, FALSE},          {"12abc", TRUE, 0, FALSE},
      {"", TRUE, 0, FALSE},             {"4294967295", FALSE, 4294967295u, TRUE},
      {"4294967296", FALSE, 0, FALSE},  {"2147483648", TRUE, 0, FALSE},
      {"-2147483648", TRUE, 0x80000000u, TRUE},
  };
  platform::DialogScript script;
  script.Do([&](HWND d) {
    for (const IntCase& c : ints) {
      SCOPED_TRACE(c.text);
      SetDlgItemTextA(d, kEdit, c.text);
      // Neither TRUE nor FALSE, so the check below also fails if the call leaves the flag
      // untouched.
      BOOL translated = 2;
      EXPECT_EQ(GetDlgItemInt(d, kEdit, &translated, c.isSigned), c.value);
      EXPECT_EQ(translated, c.translated);
    }
    SetDlgItemInt(d, kEdit, static_cast<UINT>(-5), TRUE);
    char text[8];
    // A buffer of three bytes has room for exactly "-5" and its terminating zero.
    EXPECT_EQ(GetDlgItemTextA(d, kEdit, text, 3), 2u);
    EXPECT_STREQ(text, "-5");
    // The same bits read as unsigned are 4294967291, ten digits. The eight-byte buffer below
    // therefore gets seven of them and the zero.
    SetDlgItemInt(d, kEdit, static_cast<UINT>(-5), FALSE);
    EXPECT_EQ(SendDlgItemMessageA(d, kEdit, WM_GETTEXTLENGTH, 0, 0), 10);
    EXPECT_EQ(GetDlgItemTextA(d, kEdit, text, sizeof text), 7u) << "cut to the buffer";
    EXPECT_FALSE(SetDlgItemTextA(d, 999, "x"));

    EXPECT_TRUE(CheckDlgButton(d, kCheck, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(d, kCheck), BST_CHECKED);
    // Works on the id range 105 to 108 and not on groups, so it clears kRadioOne although
    // kRadioOther is in another group. The track bar's id 107 also lies in that range.
    CheckRadioButton(d, kRadioOne, kRadioOther, kRadioOther);
    EXPECT_EQ(IsDlgButtonChecked(d, kRadioOne), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, kRadioOther), BST_CHECKED);

    // Narrows the range from the 0 to 50 set by TestProc, so the position 5 below is brought up to
    // the new minimum of 10.
    SendDlgItemMessageA(d, kTrack, TBM_SETRANGE, TRUE, MAKELPARAM(10, 20));
    SendDlgItemMessageA(d, kTrack, TBM_SETPOS, TRUE, 5);
    EXPECT_EQ(SendDlgItemMessageA(d, kTrack, TBM_GETPOS, 0, 0), 10) << "kept in its range";
    SendDlgItemMessageA(d, kTrack, TBM_SETPOS, TRUE, 15);
    SendDlgItemMessageA(d, kTrack, TBM_SETTICFREQ, 5, 0);
    EXPECT_EQ(SendDlgItemMessageA(d, kTrack, TBM_GETPOS, 0, 0), 15);
    EXPECT_EQ(SendDlgItemMessageA(d, kTrack, TBM_GETRANGEMAX, 0, 0), 20);

    HWND edit = GetDlgItem(d, kEdit);
    // EnableWindow returns whether the window was disabled before the call, not whether the call
    // worked, so FALSE is right for the first one.
    EXPECT_FALSE(EnableWindow(edit, FALSE)) << "it was enabled";
    EXPECT_FALSE(IsWindowEnabled(edit));
    EXPECT_TRUE(EnableWindow(edit, FALSE)) << "it was disabled";
  });
  // These steps run after the checks above. The text is ignored because the edit is now disabled,
  // and the click toggles the check box that the program had checked.
  script.SetText(kEdit, "typed into a disabled edit").Click(kCheck).Click(IDOK);
  EXPECT_EQ(Run(script), 42);
  EXPECT_EQ(seen.text, "4294967291") << "a disabled edit takes nothing";
  EXPECT_EQ(seen.checked, BST_UNCHECKED) << "the click cleared the program's check";
  EXPECT_EQ(seen.trackPos, 15);
  // The program's own text change notifies too, like a single-line edit's.
  int changes = 0;
  for (auto [id, code] : seen.commands) changes += id == kEdit && code == EN_CHANGE;
  // The nine rows of ints set the text once each and the two SetDlgItemInt calls once more, 11 in
  // all. The write to the missing control 999 and the script's text for the disabled edit add
  // none.
  EXPECT_EQ(changes, static_cast<int>(sizeof ints / sizeof ints[0]) + 2);
}

}  // namespace
