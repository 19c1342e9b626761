// Tests of the tuning dialogs and the plan primitive that opens the animation peek, driven headless by
// scripted messages over a small scene (real dromers 0-5 and the main camera).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ai/PeekPrimitive.h"
#include "app/WndProc.h"
#include "core/GameApp.h"
#include "input/PhysicsTuning.h"
#include "platform/platform.h"
#include "processes/CameraTracks.h"
#include "resources/Menu.h"
#include "platform/test_window.h"
#include "support/fake_scene.h"
#include "ui/ToolDialogs.h"
#include "world/AnimController.h"
#include "world/Animation.h"
#include "world/Camera.h"
#include "world/MatchHooks.h"

namespace {

using namespace tooldlg;

// Reads at most 255 characters. The buffer starts zeroed, so a call that writes nothing gives an
// empty string.
std::string Text(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

int Count(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0)); }
// A combo box with no selection answers CB_ERR, which is -1. The ratings test relies on that for a
// category the goalie does not have.
int Selected(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0)); }

// CB_GETLBTEXT takes no buffer size, so the item's text must fit in 255 characters plus the
// terminator.
std::string Item(HWND dialog, int id, int index) {
  char text[256] = {};
  SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

// The dialogs write straight into globals (tuning values, camera switches, the main window
// handle), so the fixture copies these before a test and puts them back after it. Each test builds
// a script, hands it to Run and then checks the dialog's result, what the script saw while the
// dialog was open, and the globals or the scene.
class ui_ToolDialogs : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    // The copies are taken before the test can open a dialog; TearDown restores them by position,
    // so the order in both lists has to stay the same.
    savedTuning = PhysicsTuning;
    saved = {LookHeight, TrackingHeight, MinHeight, SolarWindFactor, SteadyCamBufferFactor};
    savedFlags = {SmartCam, WatchRok, ScanningModes};
    savedMain = GameApp.hMainWnd;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ToolDialogsTestWindow";
    // TearDown leaves the class registered, so later tests register the same name again; the
    // result is not checked for that reason.
    RegisterClassA(&wc);
    owner = CreateWindowExA(0, "ToolDialogsTestWindow", "test", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                            nullptr);
    ShowWindow(owner, SW_SHOW);
    // The menu and peek tests compare a dialog's parent with this window, so the global has to
    // name it before they run.
    GameApp.hMainWnd = owner;
    camera = new Camera(Sceneman::kMainCamera, nullptr);
    scene.RegisterModel(Sceneman::kMainCamera, camera);
    // Each rating starts as a hundred times the dromer's id plus the rating's index, so a value
    // tells where it came from: 207 is dromer 2, rating 7.
    for (int id = 0; id < 6; ++id)
      for (int r = 0; r < kDromerRatingCount; ++r) D(id)->GetRatings()->Set(r, static_cast<float>(id * 100 + r));
  }
  void TearDown() override {
    // A test that stopped early may leave a script queued, which would otherwise drive the first
    // dialog of the next test.
    platform::ClearDialogScripts();
    DestroyWindow(owner);
    GameApp.hMainWnd = savedMain;
    PhysicsTuning = savedTuning;
    // The indices follow the order of the list built in SetUp: 0 to 2 are the heights, 3 the wind
    // factor and 4 the buffer factor.
    LookHeight = saved[0], TrackingHeight = saved[1], MinHeight = saved[2];
    SolarWindFactor = saved[3], SteadyCamBufferFactor = saved[4];
    SmartCam = savedFlags[0], WatchRok = savedFlags[1], ScanningModes = savedFlags[2];
    FakeSceneTest::TearDown();
  }

  // DialogBoxParamA does not return until the dialog ends, so the script has to be queued first
  // and has to close the dialog itself. The result is the dialog's own: in these tests 1 after OK,
  // 0 after Cancel or Esc.
  INT_PTR Run(unsigned id, DLGPROC proc, platform::DialogScript script) {
    platform::QueueDialogScript(std::move(script));
    return DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(id), owner, proc, 0);
  }
  float Rating(int player, int index) { return D(player)->GetRatings()->Get(index); }

  HWND owner = nullptr;
  Camera* camera = nullptr;

 private:
  PhysicsTuningValues savedTuning;
  // A plain list addressed by index; a tuning global added to it needs a line in both SetUp and
  // TearDown.
  std::vector<float> saved;
  std::vector<std::uint8_t> savedFlags;
  HWND savedMain = nullptr;
};

// The reader skips leading blanks, takes the longest number it finds and ignores the rest, so
// "1,5" stops at the comma and gives 1. Text without a number gives 0.
TEST_F(ui_ToolDialogs, FloatFieldsShowWithSixDecimalsAndReadLikeTheRunTimesConversion) {
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {
      {"  1.5x", 1.5f}, {"abc", 0.0f}, {"", 0.0f}, {"-2.25e1", -22.5f}, {"\t7", 7.0f}, {"1,5", 1.0f},
  };
  std::vector<std::string> shown;
  platform::DialogScript script;
  script.Do([&](HWND d) {
    for (const Case& c : cases) {
      SetDlgItemTextA(d, kForceIncrement, c.text);
      BOOL ok = FALSE;
      EXPECT_FLOAT_EQ(GetDlgItemFloat(d, kForceIncrement, &ok), c.value) << '"' << c.text << '"';
      // The flag says that the control exists, not that its text is a number: "abc" and the empty
      // text give 0 with the flag set.
      EXPECT_TRUE(ok) << '"' << c.text << '"';
    }
    // Starts as TRUE so that the check below proves the call cleared it.
    BOOL ok = TRUE;
    EXPECT_EQ(GetDlgItemFloat(d, 4321, &ok), 0.0f);  // no such control
    EXPECT_FALSE(ok);
    // The flag pointer is optional, even when the control is missing.
    EXPECT_EQ(GetDlgItemFloat(d, 4321, nullptr), 0.0f);
    for (float v : {1.5f, -0.25f, 0.0f}) {
      SetDlgItemFloat(d, kMaxSpeed, v);
      shown.push_back(Text(d, kMaxSpeed));
    }
  }).Click(IDCANCEL);
  // The script ends in Cancel, so the odd texts typed above do not reach the tuning.
  EXPECT_EQ(Run(318, ConfigurePhysicsDialogProc, std::move(script)), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"1.500000", "-0.250000", "0.000000"}));
}

// Players 0 to 3 have the 63 dromer categories, 4 and 5 the 16 goalie ones. Changing the player
// refills the category list and keeps the selected index where the new list has it: 3 survives the
// move to player 4, while 40 is beyond a goalie's 16 and leaves nothing selected.
TEST_F(ui_ToolDialogs, RatingsListTheCategoriesOfThePlayersKind) {
  struct Seen {
    // The category starts at -2 because -1 is a real answer, meaning no selection.
    int players = 0, categories = 0, category = -2;
    std::string first, last, value;
  };
  auto look = [](HWND d) {
    Seen s;
    s.players = Count(d, kPlayerList);
    s.categories = Count(d, kCategoryList);
    s.category = Selected(d, kCategoryList);
    s.first = Item(d, kCategoryList, 0);
    s.last = Item(d, kCategoryList, Count(d, kCategoryList) - 1);
    s.value = Text(d, kRatingValue);
    return s;
  };
  std::vector<Seen> seen;
  std::string player4;
  platform::DialogScript script;
  script.Do([&](HWND d) {
          seen.push_back(look(d));
          player4 = Item(d, kPlayerList, 4);
        })
      .Select(kCategoryList, 3)
      .Select(kPlayerList, 4)  // a goalie keeps category 3
      .Do([&](HWND d) { seen.push_back(look(d)); })
      .Select(kPlayerList, 1)  // a dromer again
      .Select(kCategoryList, 40)
      .Select(kPlayerList, 5)  // no goalie category 40
      .Do([&](HWND d) { seen.push_back(look(d)); })
      .SetText(kRatingValue, "77")
      .Click(IDOK);
  EXPECT_EQ(Run(320, RatingsDialogProc, std::move(script)), 1);
  // Must stop the test on failure, since the checks below index the three snapshots.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(player4, "Tempura (N Goalie)");
  EXPECT_EQ(seen[0].players, 6);
  EXPECT_EQ(seen[0].categories, 63);
  EXPECT_EQ(seen[0].category, 0);
  EXPECT_EQ(seen[0].first, "WeightClass");
  EXPECT_EQ(seen[0].last, "MinSubIn");
  EXPECT_EQ(seen[0].value, "0.000000");  // dromer 0's rating 0
  EXPECT_EQ(seen[1].categories, 16);
  EXPECT_EQ(seen[1].category, 3);
  EXPECT_EQ(seen[1].last, "Overall");
  // Selecting category 3 showed dromer 0's rating 3. Moving to player 4 does not refresh the
  // field, which would read 403.000000 if it did.
  EXPECT_EQ(seen[1].value, "3.000000");  // the field stays on what it showed
  EXPECT_EQ(seen[2].categories, 16);
  // With no category selected, the 77 typed afterwards has no rating to go to when OK is clicked.
  EXPECT_EQ(seen[2].category, -1);
  // OK without a category stores nothing: every rating of the goalie as it was.
  for (int r = 0; r < kDromerRatingCount; ++r) EXPECT_EQ(Rating(5, r), 500.0f + r) << r;
}

TEST_F(ui_ToolDialogs, ChangingTheCategoryWritesTheFieldBackToThePairShownBefore) {
  // Shown: dromer 0's Speed. The field is edited, the player changed, then the category: the edit goes
  // to dromer 0's Speed, not to the new player; OK then stores the field in the pair selected.
  std::string shownAfter;
  platform::DialogScript script;
  script.Select(kCategoryList, id_RAT_Speed)
      .SetText(kRatingValue, "9.5")
      .Select(kPlayerList, 2)
      .Select(kCategoryList, 7)
      .Do([&](HWND d) { shownAfter = Text(d, kRatingValue); })
      .SetText(kRatingValue, "  12.25")
      .Click(IDOK);
  EXPECT_EQ(Run(320, RatingsDialogProc, std::move(script)), 1);
  EXPECT_EQ(Rating(0, id_RAT_Speed), 9.5f);
  // Still the start value, 2 * 100 + 4, which shows that picking player 2 did not redirect the
  // edit made for dromer 0.
  EXPECT_EQ(Rating(2, id_RAT_Speed), 204.0f);
  // The category change first stores the old field and then loads the new pair, here dromer 2's
  // rating 7.
  EXPECT_EQ(shownAfter, "207.000000");
  // OK stores the pending field as well, without a category change, and the leading blanks are
  // skipped.
  EXPECT_EQ(Rating(2, 7), 12.25f);
}

// Speed is written twice, going from 4 to 9.5 to 2, and Damage once. Cancel has to return to the
// values from before the dialog, so restoring just the latest overwritten value would leave Speed
// at 9.5.
TEST_F(ui_ToolDialogs, CancelPutsBackEveryRatingTheDialogWrote) {
  platform::DialogScript script;
  script.Select(kCategoryList, id_RAT_Speed)
      .SetText(kRatingValue, "9.5")
      .Select(kCategoryList, id_RAT_Damage)  // 9.5 into Speed
      .SetText(kRatingValue, "1")
      .Select(kCategoryList, id_RAT_Speed)  // 1 into Damage, Speed shown again (9.5)
      .SetText(kRatingValue, "2")
      .Select(kCategoryList, id_RAT_Speed)  // 2 into Speed
      .Click(IDCANCEL);
  EXPECT_EQ(Run(320, RatingsDialogProc, std::move(script)), 0);
  // Checks the whole set, so a write that landed on a wrong index would show up too.
  for (int r = 0; r < kDromerRatingCount; ++r) EXPECT_EQ(Rating(0, r), static_cast<float>(r)) << r;

  // Esc is Cancel too.
  platform::DialogScript esc;
  // The dialog opens on dromer 0, category 0, so moving to category 1 writes the 3 into rating 0
  // before Esc takes it back.
  esc.SetText(kRatingValue, "3").Select(kCategoryList, 1).Key(VK_ESCAPE);
  EXPECT_EQ(Run(320, RatingsDialogProc, std::move(esc)), 0);
  EXPECT_EQ(Rating(0, 0), 0.0f);
}

TEST_F(ui_ToolDialogs, PhysicsShowsTheTuningAndOkStoresIt) {
  // Starts from the default values so that the texts and the kept values expected below do not
  // depend on an earlier test. Two fields are then moved off their defaults to show that the
  // dialog reads the live tuning.
  PhysicsTuning = PhysicsTuningValues{};
  PhysicsTuning.MaxSpeed = 1.25f;
  PhysicsTuning.ImpactView = 1;
  std::vector<std::string> shown;
  // Neither 9 is a button state, so a snapshot that did not run fails the comparison.
  UINT energy = 9, impact = 9;
  bool gravitiesDisabled = false;
  platform::DialogScript script;
  script.Do([&](HWND d) {
          for (int id : {kForceIncrement, kMaxSpeed, kViewSteepness, kGlidingGravity, kFlyingGravity})
            shown.push_back(Text(d, id));
          energy = IsDlgButtonChecked(d, kEnergyOn);
          impact = IsDlgButtonChecked(d, kImpactView);
          gravitiesDisabled = !IsWindowEnabled(GetDlgItem(d, kGlidingGravity)) &&
                              !IsWindowEnabled(GetDlgItem(d, kFlyingGravity));
        })
      .SetText(kForceIncrement, "3.5")
      .SetText(kNetStiffness, "0.75")
      .SetText(kBandwidth, "")       // emptied: keeps its value
      .SetText(kMaxSpeed, "fast")    // no number: keeps its value
      .Click(kSaveAs)                // saves nothing, the dialog stays
      .Click(kEnergyOn)
      .Click(kImpactView)
      .Click(IDOK);
  EXPECT_EQ(Run(318, ConfigurePhysicsDialogProc, std::move(script)), 1);
  // The two gravity fields are disabled and show no text.
  EXPECT_EQ(shown, (std::vector<std::string>{"1.000000", "1.250000", "2.000000", "", ""}));
  EXPECT_EQ(energy, BST_CHECKED);
  EXPECT_EQ(impact, BST_CHECKED);
  EXPECT_TRUE(gravitiesDisabled);
  EXPECT_EQ(PhysicsTuning.ForceIncrement, 3.5f);
  EXPECT_EQ(PhysicsTuning.NetStiffness, 0.75f);
  // GetDlgItemFloat reads an empty text as 0 and still reports success, so the dialog needs its
  // own test for a missing number. Without one, Bandwidth and MaxSpeed would become 0 here.
  EXPECT_EQ(PhysicsTuning.Bandwidth, 1.0f);
  EXPECT_EQ(PhysicsTuning.MaxSpeed, 1.25f);
  // Both boxes started checked, and one click on each turns them off.
  EXPECT_EQ(PhysicsTuning.EnergyOn, 0);
  EXPECT_EQ(PhysicsTuning.ImpactView, 0);
}

TEST_F(ui_ToolDialogs, PhysicsCancelChangesNothing) {
  PhysicsTuning = PhysicsTuningValues{};
  // Key 0 stands for clicking the Cancel button, so both ways out get the same edits and the same
  // checks.
  for (int key : {0, VK_ESCAPE}) {
    platform::DialogScript script;
    script.SetText(kMaxAcceleration, "8").SetText(kStopForceFactor, "").Click(kEnergyOn);
    if (key)
      script.Key(key);
    else
      script.Click(IDCANCEL);
    EXPECT_EQ(Run(318, ConfigurePhysicsDialogProc, std::move(script)), 0);
    // These are the default values set at the top: neither the typed 8 nor the emptied field got
    // through.
    EXPECT_EQ(PhysicsTuning.MaxAcceleration, 1.0f);
    EXPECT_EQ(PhysicsTuning.StopForceFactor, 1.0f);
    EXPECT_EQ(PhysicsTuning.EnergyOn, 1);
  }
}

// The first pass clicks every switch and leaves by OK. The second pass finds them unchecked again,
// so the clicks were not kept even then.
TEST_F(ui_ToolDialogs, DebugParametersOpenAndCloseWithNothingSetOrRead) {
  for (int button : {IDOK, IDCANCEL}) {
    std::vector<UINT> checks;
    platform::DialogScript script;
    script.Do([&](HWND d) {
      for (int id : kDebugSwitches) checks.push_back(IsDlgButtonChecked(d, id));
    });
    for (int id : kDebugSwitches) script.Click(id);
    script.Click(button);
    EXPECT_EQ(Run(321, DebugParametersDialogProc, std::move(script)), button == IDOK ? 1 : 0);
    // There are ten switches, and the snapshot is taken before the script clicks them.
    EXPECT_EQ(checks, std::vector<UINT>(10, BST_UNCHECKED));
    EXPECT_EQ(platform::OpenDialogCount(), 0);
  }
}

// The expected lengths fit half of rate times factor for positions and two fifths for facings, cut
// to whole numbers: 18 * 2 gives 18 and 14.4, so 14. Results are held between 1 and 25: a factor
// of 10 would give 90 and 72 and is cut to 25, while 0.05 and -1 are raised to 1.
TEST_F(ui_ToolDialogs, SteadyCamRingsFollowTheFactorAtTheFrameRate) {
  struct Case {
    float fps, factor;
    int position, facing;
  };
  // The last case matters because comparisons with NaN are false, so a careless clamp could let it
  // through into a ring length.
  const Case cases[] = {
      {18.0f, 2.0f, 18, 14}, {18.0f, 0.05f, 1, 1}, {18.0f, 10.0f, 25, 25}, {18.0f, -1.0f, 1, 1},
      {30.0f, 1.0f, 15, 12}, {18.0f, std::numeric_limits<float>::quiet_NaN(), 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SteadyCamPositionRing(c.fps, c.factor), c.position) << c.fps << " " << c.factor;
    EXPECT_EQ(SteadyCamFacingRing(c.fps, c.factor), c.facing) << c.fps << " " << c.factor;
  }
}

// OK recomputes the rings when the factor was edited and leaves them alone otherwise. The stored
// 0.12345678 is shown as 0.123457, so comparing the number read back with the stored one would see
// a change where nobody typed anything.
TEST_F(ui_ToolDialogs, ThePeekResizesTheRingsOnlyForAChangedFactor) {
  scene.Timing.fFrameRate = 18.0f;
  struct Case {
    const char* name;
    float stored;
    const char* typed;  // null: the field left as shown
    int position, facing;
  };
  const Case cases[] = {
      {"2.0 at 18 fps", 0.9f, "2.0", 18, 14},
      {"0.05", 0.9f, "0.05", 1, 1},
      {"unchanged", 0.9f, nullptr, 3, 3},
      {"unchanged, not exact in six decimals", 0.12345678f, nullptr, 3, 3},
  };
  for (const Case& c : cases) {
    SteadyCamBufferFactor = c.stored;
    // A length of 3 is a marker: none of the factors used here gives it at 18 frames per second,
    // so finding 3 afterwards means no resize took place.
    camera->ResizePositionBuffer(3);
    camera->ResizeFacingBuffer(3);
    platform::DialogScript script;
    if (c.typed) script.SetText(kSteadyCamFactor, c.typed);
    script.Click(IDOK);
    EXPECT_EQ(Run(462, AnimationPeekDialogProc, std::move(script)), 1) << c.name;
    EXPECT_EQ(camera->PositionRingLength, c.position) << c.name;
    EXPECT_EQ(camera->FacingRingLength, c.facing) << c.name;
    if (c.typed) {
      EXPECT_EQ(SteadyCamBufferFactor, std::strtof(c.typed, nullptr)) << c.name;
    } else {
      // The exact stored value has to survive, not the one rounded to six decimals.
      EXPECT_EQ(SteadyCamBufferFactor, c.stored) << c.name;
    }
  }
}

TEST_F(ui_ToolDialogs, ThePeekShowsTheAnimationsTheCameraAndTheTuning) {
  // These live on the stack while the controller keeps plain pointers to them, so the last line of
  // the test clears both pointers before they go out of scope and before TearDown runs.
  CAnimAssembly skate("AA_Skate_Std", ""), limp("AA_LimpSkate", "");
  auto* controller = dynamic_cast<CAnimController*>(M(2)->pAnimController);
  ASSERT_NE(controller, nullptr);
  controller->pAssembly = &limp;
  controller->pPrevAssembly = &skate;
  camera->GetMotion()->vPosition = {1.0f, 2.0f, 3.0f};
  camera->GetMotion()->vFacing = {0.0f, 1.0f, 0.0f};
  *camera->pEyeOffset = {0.5f, -4.0f, 2.5f};
  camera->BungeeLength = 12.0f;
  LookHeight = 2.0f;
  TrackingHeight = 0.5f;
  MinHeight = 1.0f;
  SolarWindFactor = 30.0f;
  WatchRok = 1;
  SmartCam = 0;
  ScanningModes = 1;

  std::vector<std::string> names, camera1, tuning;
  std::vector<UINT> flags;
  platform::DialogScript script;
  script.Do([&](HWND d) {
    // The six fields of each kind have consecutive ids, one per player, joined here as
    // current/previous. Players without an assembly give a bare slash.
    for (int p = 0; p < 6; ++p) names.push_back(Text(d, kCurrentAnimation + p) + "/" + Text(d, kPreviousAnimation + p));
    // Vector fields also have consecutive ids: the base is x, then y and z.
    for (int id : {kCameraPosition, kCameraPosition + 2, kCameraOffset + 1, kCameraDirection + 1, kBungeeLength})
      camera1.push_back(Text(d, id));
    for (int id : {kLookHeight, kTrackingHeight, kMinHeight, kSteadyCamFactor, kSolarWindFactor})
      tuning.push_back(Text(d, id));
    for (int id : {kWatchRok, kSmartCam, kScanningModes}) flags.push_back(IsDlgButtonChecked(d, id));
  })
      .SetText(kCameraPosition + 1, "-7")
      .SetText(kCameraOffset + 2, "4")
      .SetText(kCameraDirection, "1")
      .SetText(kCameraDirection + 1, "0")
      .SetText(kBungeeLength, "20")
      .SetText(kLookHeight, "3")
      .SetText(kTrackingHeight, "0.25")
      .SetText(kMinHeight, "1.5")
      .SetText(kSolarWindFactor, "10")
      .Click(kWatchRok)
      .Click(kSmartCam)
      .Click(kScanningModes)
      .Click(IDOK);
  EXPECT_EQ(Run(462, AnimationPeekDialogProc, std::move(script)), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"/", "/", "AA_LimpSkate/AA_Skate_Std", "/", "/", "/"}));
  EXPECT_EQ(camera1, (std::vector<std::string>{"1.000000", "3.000000", "-4.000000", "1.000000", "12.000000"}));
  // The 0.900000 is not set by this test; it is the factor's value on entry, and the script leaves
  // that field alone.
  EXPECT_EQ(tuning, (std::vector<std::string>{"2.000000", "0.500000", "1.000000", "0.900000", "30.000000"}));
  EXPECT_EQ(flags, (std::vector<UINT>{BST_CHECKED, BST_UNCHECKED, BST_CHECKED}));
  const Vec3& at = camera->GetMotion()->vPosition;
  const Vec3& facing = camera->GetMotion()->vFacing;
  // One component was edited; x and z come back as they were.
  EXPECT_EQ((std::vector<float>{at.x, at.y, at.z}), (std::vector<float>{1.0f, -7.0f, 3.0f}));
  // The typed direction is already of length one, so the result is the same whether or not the
  // dialog normalizes it.
  EXPECT_EQ((std::vector<float>{facing.x, facing.y, facing.z}), (std::vector<float>{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(camera->pEyeOffset->z, 4.0f);
  EXPECT_EQ(camera->BungeeLength, 20.0f);
  EXPECT_EQ((std::vector<float>{LookHeight, TrackingHeight, MinHeight, SolarWindFactor}),
            (std::vector<float>{3.0f, 0.25f, 1.5f, 10.0f}));
  // One click each inverts the 1, 0, 1 set up above.
  EXPECT_EQ((std::vector<int>{WatchRok, SmartCam, ScanningModes}), (std::vector<int>{0, 1, 0}));
  controller->pAssembly = controller->pPrevAssembly = nullptr;
}

// A buffer factor is typed as well, because storing it would also resize the camera's rings.
TEST_F(ui_ToolDialogs, ThePeeksEscapeStoresNothing) {
  camera->BungeeLength = 12.0f;
  LookHeight = 2.0f;
  WatchRok = 1;
  platform::DialogScript script;
  script.SetText(kBungeeLength, "99").SetText(kLookHeight, "99").SetText(kSteadyCamFactor, "2").Click(kWatchRok);
  script.Key(VK_ESCAPE);
  // Read before the dialog runs; the script so far is just built, not played.
  const int ring = camera->PositionRingLength;
  EXPECT_EQ(Run(462, AnimationPeekDialogProc, std::move(script)), 0);
  EXPECT_EQ(camera->BungeeLength, 12.0f);
  EXPECT_EQ(LookHeight, 2.0f);
  EXPECT_EQ(WatchRok, 1);
  EXPECT_EQ(camera->PositionRingLength, ring);
}

TEST_F(ui_ToolDialogs, TheMenuCommandsOpenTheirDialogsOverTheMainWindow) {
  const MainWndCalls savedCalls = WndCalls;
  // Installs the game's own handlers, so the command travels the real way from the window
  // procedure to the dialog.
  WndCalls = GameWndCalls();
  PhysicsTuning = PhysicsTuningValues{};
  struct Case {
    int command;
    std::string caption;
  };
  const Case cases[] = {
      {resources::IDM_PHYSICS, "Configure Physics"},
      {resources::IDM_RATINGS, "Ratings"},
      {resources::IDM_DEBUG, "Debug Parameters"},
  };
  for (const Case& c : cases) {
    std::string caption;
    HWND parent = nullptr;
    platform::DialogScript script;
    script.Do([&](HWND d) {
      char text[64] = {};
      GetWindowTextA(d, text, sizeof text);
      caption = text;
      parent = GetParent(d);
    });
    // An edit followed by OK proves that the dialog behind the caption is connected to its data.
    // The debug dialog has nothing to store.
    if (c.command == resources::IDM_PHYSICS) script.SetText(kMaxSpeed, "1.75");
    if (c.command == resources::IDM_RATINGS) script.SetText(kRatingValue, "8.5");
    script.Click(IDOK);
    platform::QueueDialogScript(std::move(script));
    // The dialog is modal, so this call returns after the script has closed it and filled in the
    // caption and the parent.
    MainWndProc(owner, WM_COMMAND, static_cast<WPARAM>(c.command), 0);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(parent, owner) << c.caption;
    EXPECT_EQ(platform::OpenDialogCount(), 0) << c.caption;
  }
  WndCalls = savedCalls;
  EXPECT_EQ(PhysicsTuning.MaxSpeed, 1.75f);
  // The ratings dialog opens on dromer 0, category 0, which is where the 8.5 goes.
  EXPECT_EQ(Rating(0, 0), 8.5f);
}

// What the primitive asks of the shell, in order, and over which window.
std::vector<std::string> PeekCalls;

TEST_F(ui_ToolDialogs, ThePeekPrimitivePausesAroundTheDialogOverTheMainWindow) {
  const MatchCalls savedHooks = MatchHooks;
  PeekCalls.clear();
  MatchHooks.TogglePause = [](HWND w, int) -> std::int16_t {
    PeekCalls.push_back(w == GameApp.hMainWnd ? "pause main" : "pause other");
    return 0;
  };
  MatchHooks.RunAnimationPeek = [](HWND w) { PeekCalls.push_back(w == GameApp.hMainWnd ? "peek main" : "peek other"); };
  std::int16_t choice = 0;
  // The last argument must not be taken for the owner window: the calls below name the main window
  // although this value differs from it.
  OpenAnimationPeek(&context, nullptr, &choice, 0x7fff1234);  // a value that is no window
  // The same toggle is used on both sides of the dialog, once to stop the match and once to let it
  // run on.
  EXPECT_EQ(PeekCalls, (std::vector<std::string>{"pause main", "peek main", "pause main"}));

  // The shell's own hook runs dialog 462 over the main window.
  MatchHooks = savedHooks;
  // With no pause hook the peek still has to open, so the primitive must cope with an empty one.
  MatchHooks.TogglePause = nullptr;
  HWND parent = nullptr;
  std::string caption;
  platform::DialogScript script;
  script.Do([&](HWND d) {
    parent = GetParent(d);
    char text[64] = {};
    GetWindowTextA(d, text, sizeof text);
    caption = text;
  }).Click(IDOK);
  platform::QueueDialogScript(std::move(script));
  OpenAnimationPeek(&context, nullptr, &choice, 42);
  MatchHooks = savedHooks;
  EXPECT_EQ(parent, owner);
  EXPECT_EQ(caption, "Animation Peek");
  EXPECT_EQ(platform::OpenDialogCount(), 0);
}

// Under a display the four dialogs are drawn on the sdl backend, each over the window and centred on
// it. ZENTRIK_DIALOG_SHOT=DIR keeps a picture of each for a person to look at.
TEST(ui_ToolDialogsSdl, EachDialogIsDrawnCentredOverTheWindow) {
  // The test needs a real display and is skipped, not failed, where there is none.
  if (!testwin::StartSdl()) GTEST_SKIP() << "no display, or it did not open";
  HWND main = testwin::Make(WS_POPUP, 0, 0, 640, 480);
  ShowWindow(main, SW_SHOW);
  HDC dc = GetDC(main);
  // A black window makes any non-black pixel inside the dialog's rectangle count as drawn by the
  // dialog.
  PatBlt(dc, 0, 0, 640, 480, BLACKNESS);
  struct Case {
    unsigned id;
    DLGPROC proc;
    const char* file;
  };
  const Case cases[] = {
      {318, ConfigurePhysicsDialogProc, "physics.png"},
      {320, RatingsDialogProc, "ratings.png"},
      {321, DebugParametersDialogProc, "debug.png"},
      {462, AnimationPeekDialogProc, "peek.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    RECT rect{};
    platform::DialogScript script;
    script.Do([&](HWND d) {
      GetWindowRect(d, &rect);
      platform::ScreenPixels(nullptr, nullptr, nullptr);  // the first frame lays the window out
      // A failed assertion in this lambda leaves the lambda, not the test. The width then stays 0
      // and the check after the dialog stops the test.
      ASSERT_TRUE(platform::ScreenPixels(&width, &height, &pixels));
      if (const char* dir = std::getenv("ZENTRIK_DIALOG_SHOT"))
        platform::WritePng(std::string(dir) + "/" + c.file, width, height, pixels);
    });
    // Esc closes each of the four with 0, so the run leaves tuning and ratings as they were.
    script.Key(VK_ESCAPE);
    platform::QueueDialogScript(std::move(script));
    EXPECT_EQ(DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(c.id), main, c.proc, 0), 0);
    // Guards the pixel loop, which takes 640 as the length of a row.
    ASSERT_EQ(width, 640);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // One pixel of slack covers the rounding when the space left over is odd.
    EXPECT_LE(std::abs(rect.left - (640 - w) / 2), 1);
    EXPECT_LE(std::abs(rect.top - (480 - h) / 2), 1);
    int lit = 0;
    // The bounds are cut to the 640 by 480 screen so that a misplaced dialog fails a check and
    // does not read outside the picture.
    for (int y = std::max(0, static_cast<int>(rect.top)); y < std::min(480, static_cast<int>(rect.bottom)); ++y)
      for (int x = std::max(0, static_cast<int>(rect.left)); x < std::min(640, static_cast<int>(rect.right)); ++x)
        lit += pixels[static_cast<std::size_t>(y) * 640 + x] != 0;
    // Text and dark edges may be black, so more than half of the area is enough.
    EXPECT_GT(lit, w * h / 2) << "the dialog's face covers its rectangle";
  }
  ReleaseDC(main, dc);
  DestroyWindow(main);
  // Returns to the headless backend, which the scripted tests in this file run on.
  platform::StartHeadless();
}

}  // namespace
