// ToolDialogs.cpp: the tuning dialogs. Each edits the live values of the running game: ratings of the
// six players, the physics tuning, the main camera and the camera tuning.
#include "ui/ToolDialogs.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/GameApp.h"
#include "input/PhysicsTuning.h"
#include "processes/CameraTracks.h"
#include "ui/Page.h"
#include "world/AnimController.h"
#include "world/Animation.h"
#include "world/Camera.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"

namespace tooldlg {

// Runs the modal tuning dialogs over the game's live values. On opening, each tuning dialog copies
// the values into its controls; the physics and animation dialogs write them back only on OK, so
// their Cancel has nothing to undo. The ratings dialog writes while it is open, at each change of
// category, and therefore keeps a record of first values that Cancel restores. Number fields go
// through one pair of helpers, SetDlgItemFloat and GetDlgItemFloat, which fix the text format and
// what an unreadable field means.
const char* const PlayerNames[kPlayerCount] = {
    "RAM (Dr 0)", "ROM (Dr 1)", "Snake Eyes (Dr 2)", "Crash Bug (Dr 3)", "Tempura (N Goalie)", "Ace High (S Goalie)",
};

// The place of a name in the list is used directly as the rating's index, so the order must match
// that of the ratings and an entry cannot be moved alone.
const char* const DromerCategoryNames[kDromerCategoryCount] = {
    "WeightClass",       "Stamina",           "Checking",          "Balance",
    "Speed",             "ShotPower",         "ShotAccuracy",      "PassAccuracy",
    "OffensiveAbility",  "LongShotEnable",    "Immunity",          "LongPassEnable",
    "MultiPointSpread",  "RokHandling",       "ArmoryRange",       "Damage",
    "Gender",            "Speedburst0a",      "Speedburst0b",      "Speedburst1a",
    "Speedburst1b",      "Speedburst2a",      "Speedburst2b",      "Speedburst3a",
    "Speedburst3b",      "Speedburst4a",      "Speedburst4b",      "Bungee0",
    "Bungee1",           "Bungee2",           "Pass0",             "Pass1",
    "Pass2",             "WinCloseFreeRok",   "LoseCloseFreeRok",  "WinFarFreeRok",
    "LoseFarFreeRok",    "WinOffWingJob",     "LoseOffWingJob",    "Multiplier0",
    "Multiplier1",       "Turnstile0",        "Turnstile1",        "Killball0",
    "Killball1",         "Randomize0",        "Randomize1",        "Fighting0",
    "Fighting1",         "Fighting2",         "Fighting3",         "Fighting4",
    "FlyingRepetoire",   "HalfpipeRepetoire", "CarryRokThrowDist", "WinCarryRokRegroupDist",
    "LoseCarryRokRegroupDist", "WinAggressionOnOthers", "LoseAggressionOnOthers", "SubOutDamage",
    "SubInDamage",       "MultiplierRange",   "MinSubIn",
};

// These are places in the same ratings storage under other names: index 8 is "OffensiveAbility"
// for the first four players and "SaveRight" for a goalie.
const char* const GoalieCategoryNames[kGoalieCategoryCount] = {
    "WeightClass", "Strength",     "ReactionTime", "Balance",  "Speed",          "PassAccuracy",
    "Intelligence", "UnderPressure", "SaveRight",  "SaveLeft", "SaveHigh",       "SaveLow",
    "ShieldBlocking", "CatchingAbility", "Aggression", "Overall",
};

}  // namespace tooldlg

using namespace tooldlg;

namespace {

// Stands in for the frame rate when there is no scene or its measured rate is not above 0.
constexpr float kDefaultFramesPerSecond = 18.0f;
// Players 4 and 5 are the goalies and get the goalie list.
constexpr int kGoalieFirst = 4;

// The run time's text-to-float conversion: leading blanks skipped, 0.0 when no number starts there.
// True when a number was read.
bool ParseFloat(const char* text, float* out) {
  *out = 0.0f;
  if (!text) return false;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // strtod leaves end at the start of the text when it finds no number. Text after a number is
  // ignored: "12abc" reads as 12.
  if (end == text) return false;
  *out = static_cast<float>(value);
  return true;
}

// The number the control's text starts with; false (out untouched) when it holds none.
bool ReadNumberField(HWND dialog, int id, float* out) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return false;
  char* text = nullptr;
  GetWindowTextCopy(control, &text);
  float value = 0.0f;
  const bool read = ParseFloat(text, &value);
  // The copy belongs to the caller, also when no number was read; deleting a null pointer does
  // nothing.
  delete[] text;
  if (read) *out = value;
  return read;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// -1 (CB_ERR) when nothing is selected, so callers must test before they use it as an index.
int Selection(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0)); }

void CentreOverParent(HWND dialog) {
  if (HWND parent = GetParent(dialog)) CenterWindowOnParent(dialog, parent);
}

// The id is filled in even when the result is false. Enter and Escape arrive as IDOK and IDCANCEL
// with the same code as a click.
bool IsCommand(WPARAM wParam, int* id) {
  *id = LOWORD(wParam);
  return HIWORD(wParam) == BN_CLICKED;
}

// ---- Ratings -------------------------------------------------------------------------------------

// The dialog's state. A rating the dialog overwrites keeps its first value here, so that Cancel can
// put every change back, the ones written by a change of category among them.
struct RatingsRecord {
  HWND dialog = nullptr;
  // Player and category name the pair whose value the field shows, which can lag behind the two
  // lists until the category handler has run.
  std::int16_t player = 0;
  std::int32_t category = 0;
  float value = 0.0f;
  // Meaningful only where the matching entry of written is true; the zeros elsewhere are not
  // ratings.
  float original[kPlayerCount][kDromerRatingCount] = {};
  bool written[kPlayerCount][kDromerRatingCount] = {};
};
// Owned here and null while no ratings dialog is open. The dialog procedure compares the window
// handle before it uses the record.
RatingsRecord* OpenRatings = nullptr;

// Null for an index outside the six players, for a missing scene or model and for a model without
// ratings. A selection of -1 can therefore be passed in.
CRatings* RatingsOf(int player) {
  if (!pSceneman || player < 0 || player >= kPlayerCount) return nullptr;
  CModel* model = pSceneman->GetModel(player);
  return model ? model->GetRatings() : nullptr;
}

void WriteRating(RatingsRecord* record, int player, int category, float value) {
  CRatings* ratings = RatingsOf(player);
  if (!ratings || category < 0 || category >= kDromerRatingCount) return;
  // Only the first write saves the old value. If 50 becomes 60 and then 70, the record still holds
  // 50, and that is what Cancel puts back.
  if (!record->written[player][category]) {
    record->original[player][category] = ratings->Get(category);
    record->written[player][category] = true;
  }
  ratings->Set(category, value);
}

void ShowRating(HWND dialog, int player, int category) {
  CRatings* ratings = RatingsOf(player);
  SetDlgItemFloat(dialog, kRatingValue, ratings ? ratings->Get(category) : 0.0f);
}

void FillCategories(HWND dialog, bool goalie) {
  // Emptying the list also drops its selection, so the caller has to set one afterwards.
  SendDlgItemMessageA(dialog, kCategoryList, CB_RESETCONTENT, 0, 0);
  const char* const* names = goalie ? GoalieCategoryNames : DromerCategoryNames;
  const int count = goalie ? kGoalieCategoryCount : kDromerCategoryCount;
  for (int i = 0; i < count; ++i)
    SendDlgItemMessageA(dialog, kCategoryList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
}

void CloseRatings(RatingsRecord* record, INT_PTR result) {
  // The handle is copied out first because the record is gone by the time EndDialog needs it.
  HWND dialog = record->dialog;
  // Cleared before the delete, so that WM_DESTROY, which follows EndDialog, finds no record and
  // does not free it a second time.
  if (OpenRatings == record) OpenRatings = nullptr;
  delete record;
  EndDialog(dialog, result);
}

INT_PTR InitRatings(HWND dialog) {
  // Drops a record left from an earlier dialog, so there is never more than one.
  delete OpenRatings;
  OpenRatings = nullptr;
  auto* record = new (std::nothrow) RatingsRecord{};
  if (!record) {
    PrintMessage(&GameApp, "%s", GameApp.TextPool.LoadText(GameApp.hInstance, 36));
    // The dialog cannot work without its record; it ends at once with -1, which differs from the 1
    // of OK and the 0 of Cancel.
    EndDialog(dialog, -1);
    return TRUE;
  }
  record->dialog = dialog;
  FillCategories(dialog, false);
  // Setting a selection by message sends no CBN_SELCHANGE, so filling the lists cannot trigger a
  // write. Selection 0 in both lists matches the new record's player 0 and category 0.
  SendDlgItemMessageA(dialog, kCategoryList, CB_SETCURSEL, 0, 0);
  OpenRatings = record;
  for (const char* name : PlayerNames)
    SendDlgItemMessageA(dialog, kPlayerList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  SendDlgItemMessageA(dialog, kPlayerList, CB_SETCURSEL, 0, 0);
  ShowRating(dialog, 0, 0);
  CentreOverParent(dialog);
  return TRUE;
}

// Takes the notification code as well as the id, since the two lists react to a changed selection
// and the buttons to a click.
void OnRatingsCommand(RatingsRecord* record, int id, int code) {
  HWND dialog = record->dialog;
  switch (id) {
    case kPlayerList: {
      if (code != CBN_SELCHANGE) return;
      // The category list of the new player's kind; an index the goalie list lacks leaves no selection.
      const int kept = Selection(dialog, kCategoryList);
      FillCategories(dialog, Selection(dialog, kPlayerList) >= kGoalieFirst);
      // Category 20 kept while changing to a goalie lies beyond the 16 goalie names; the list then
      // has no selection and Selection gives -1.
      SendDlgItemMessageA(dialog, kCategoryList, CB_SETCURSEL, static_cast<WPARAM>(kept), 0);
      return;
    }
    case kCategoryList: {
      if (code != CBN_SELCHANGE) return;
      // What the field shows belongs to the pair shown so far: it goes back there first.
      record->value = GetDlgItemFloat(dialog, kRatingValue, nullptr);
      // Must come before the record takes the new pair, or the old value would be written to the
      // wrong rating.
      WriteRating(record, record->player, record->category, record->value);
      record->player = static_cast<std::int16_t>(Selection(dialog, kPlayerList));
      record->category = Selection(dialog, kCategoryList);
      ShowRating(dialog, record->player, record->category);
      return;
    }
    case IDOK: {
      if (code != BN_CLICKED) return;
      const float value = GetDlgItemFloat(dialog, kRatingValue, nullptr);
      const int player = Selection(dialog, kPlayerList), category = Selection(dialog, kCategoryList);
      // Without a selection in either list there is no rating to write to, and the dialog just
      // closes.
      if (player >= 0 && category >= 0) WriteRating(record, player, category, value);
      CloseRatings(record, 1);
      return;
    }
    case IDCANCEL: {
      if (code != BN_CLICKED) return;
      // Walks all pairs, not just the one shown, because changes of category may have written
      // several ratings of several players.
      for (int p = 0; p < kPlayerCount; ++p)
        for (int c = 0; c < kDromerRatingCount; ++c)
          if (record->written[p][c])
            if (CRatings* ratings = RatingsOf(p)) ratings->Set(c, record->original[p][c]);
      CloseRatings(record, 0);
      return;
    }
    default: return;
  }
}

// ---- Animation Peek ------------------------------------------------------------------------------

Camera* MainCamera() {
  // Null when there is no scene, or when the model in that place is not a Camera.
  return pSceneman ? dynamic_cast<Camera*>(pSceneman->GetModel(Sceneman::kMainCamera)) : nullptr;
}

// Needs three consecutive control ids: x at first, y and z at the next two.
void SetVectorFields(HWND dialog, int first, const Vec3& v) {
  for (int axis = 0; axis < 3; ++axis) SetDlgItemFloat(dialog, first + axis, v[static_cast<std::size_t>(axis)]);
}

void GetVectorFields(HWND dialog, int first, Vec3& v) {
  for (int axis = 0; axis < 3; ++axis)
    v[static_cast<std::size_t>(axis)] = GetDlgItemFloat(dialog, first + axis, nullptr);
}

// An empty string clears the control, where a null name would have nothing to copy.
const char* AssemblyName(const CAnimAssembly* assembly) { return assembly ? assembly->szName : ""; }

// Shows each player's current and previous animation, then the camera and its tuning. The
// animation names are for reading only; ApplyAnimationPeek does not take them back.
INT_PTR InitAnimationPeek(HWND dialog) {
  for (int player = 0; player < kPlayerCount; ++player) {
    CModel* model = pSceneman ? pSceneman->GetModel(player) : nullptr;
    auto* controller = model ? dynamic_cast<CAnimController*>(model->pAnimController) : nullptr;
    // Both name columns use consecutive ids, one for each player in scene order.
    SetDlgItemTextA(dialog, kCurrentAnimation + player, controller ? AssemblyName(controller->pAssembly) : "");
    SetDlgItemTextA(dialog, kPreviousAnimation + player, controller ? AssemblyName(controller->pPrevAssembly) : "");
  }
  if (Camera* camera = MainCamera()) {
    if (CSurfaceMotion* motion = camera->GetMotion()) {
      SetVectorFields(dialog, kCameraPosition, motion->vPosition);
      SetVectorFields(dialog, kCameraDirection, motion->vFacing);
    }
    SetVectorFields(dialog, kCameraOffset, *camera->pEyeOffset);
    SetDlgItemFloat(dialog, kBungeeLength, camera->BungeeLength);
  }
  SetDlgItemFloat(dialog, kLookHeight, LookHeight);
  SetDlgItemFloat(dialog, kTrackingHeight, TrackingHeight);
  SetDlgItemFloat(dialog, kMinHeight, MinHeight);
  SetDlgItemFloat(dialog, kSteadyCamFactor, SteadyCamBufferFactor);
  SetDlgItemFloat(dialog, kSolarWindFactor, SolarWindFactor);
  Check(dialog, kWatchRok, WatchRok != 0);
  Check(dialog, kSmartCam, SmartCam != 0);
  Check(dialog, kScanningModes, ScanningModes != 0);
  CentreOverParent(dialog);
  return TRUE;
}

// The stored factor as the field showed it: a factor the field cannot hold exactly reads back changed
// even when nobody touched it.
float AsShown(float value) {
  char text[64];
  // Must be the format SetDlgItemFloat uses, or an untouched field would look changed. With its
  // six decimals 0.1234567 is shown as 0.123457.
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  float shown = 0.0f;
  ParseFloat(text, &shown);
  return shown;
}

// Copies the fields into the live camera and tuning values. Without a camera the tuning values are
// still stored, and only the camera's own fields and buffers are passed over.
void ApplyAnimationPeek(HWND dialog) {
  Camera* camera = MainCamera();
  if (camera) {
    if (CSurfaceMotion* motion = camera->GetMotion()) {
      GetVectorFields(dialog, kCameraPosition, motion->vPosition);
      GetVectorFields(dialog, kCameraDirection, motion->vFacing);
    }
    GetVectorFields(dialog, kCameraOffset, *camera->pEyeOffset);
    camera->BungeeLength = GetDlgItemFloat(dialog, kBungeeLength, nullptr);
  }
  WatchRok = Checked(dialog, kWatchRok) ? 1 : 0;
  LookHeight = GetDlgItemFloat(dialog, kLookHeight, nullptr);
  TrackingHeight = GetDlgItemFloat(dialog, kTrackingHeight, nullptr);
  MinHeight = GetDlgItemFloat(dialog, kMinHeight, nullptr);
  SolarWindFactor = GetDlgItemFloat(dialog, kSolarWindFactor, nullptr);
  const float factor = GetDlgItemFloat(dialog, kSteadyCamFactor, nullptr);
  // Compares with the shown form, not the stored one, so that pressing OK on an untouched field
  // leaves both the exact factor and the camera's buffers alone. The test has to come before the
  // new factor is stored.
  if (factor != AsShown(SteadyCamBufferFactor)) {
    SteadyCamBufferFactor = factor;
    if (camera) {
      const float fps = pSceneman && pSceneman->Timing.fFrameRate > 0.0f ? pSceneman->Timing.fFrameRate
                                                                          : kDefaultFramesPerSecond;
      // Both ring lengths depend on the factor, so they are resized together, with the same frame
      // rate.
      camera->ResizePositionBuffer(SteadyCamPositionRing(fps, factor));
      camera->ResizeFacingBuffer(SteadyCamFacingRing(fps, factor));
    }
  }
  SmartCam = Checked(dialog, kSmartCam) ? 1 : 0;
  ScanningModes = Checked(dialog, kScanningModes) ? 1 : 0;
}

// Keeps the length between 1 and kRingCapacity and drops the fraction. The limits are tested on
// the double, before the conversion, because a value too large for int would make the cast
// undefined.
int RingLength(double entries) {
  // Written so that a factor that is no number gives the shortest ring, not an undefined conversion.
  if (!(entries >= 1.0)) return 1;
  if (entries >= static_cast<double>(Camera::kRingCapacity)) return Camera::kRingCapacity;
  return static_cast<int>(entries);
}

// ---- Configure Physics ---------------------------------------------------------------------------

struct PhysicsField {
  int id;
  // A pointer to member, so that one loop can reach each value by name in the live PhysicsTuning
  // object.
  float PhysicsTuningValues::*value;
};
// InitPhysics and ApplyPhysics both walk this table, so a new number field needs one row here and
// is then both shown and read back.
constexpr PhysicsField kPhysicsFields[] = {
    {kForceIncrement, &PhysicsTuningValues::ForceIncrement},
    {kMaxAcceleration, &PhysicsTuningValues::MaxAcceleration},
    {kMaxSpeed, &PhysicsTuningValues::MaxSpeed},
    {kForceRelaxation, &PhysicsTuningValues::ForceRelaxation},
    {kStopForceFactor, &PhysicsTuningValues::StopForceFactor},
    {kSpeedBurstFactor, &PhysicsTuningValues::SpeedBurstFactor},
    {kViewSteepness, &PhysicsTuningValues::ViewSteepness},
    {kBandwidth, &PhysicsTuningValues::Bandwidth},
    {kNetStiffness, &PhysicsTuningValues::NetStiffness},
};

INT_PTR InitPhysics(HWND dialog) {
  for (const PhysicsField& field : kPhysicsFields) SetDlgItemFloat(dialog, field.id, PhysicsTuning.*field.value);
  Check(dialog, kEnergyOn, PhysicsTuning.EnergyOn != 0);
  Check(dialog, kImpactView, PhysicsTuning.ImpactView != 0);
  CentreOverParent(dialog);
  return TRUE;
}

void ApplyPhysics(HWND dialog) {
  // A field left without a number keeps its value: a maximum speed of 0 would stop all skating.
  for (const PhysicsField& field : kPhysicsFields) ReadNumberField(dialog, field.id, &(PhysicsTuning.*field.value));
  PhysicsTuning.EnergyOn = Checked(dialog, kEnergyOn) ? 1 : 0;
  PhysicsTuning.ImpactView = Checked(dialog, kImpactView) ? 1 : 0;
}

}  // namespace

BOOL SetDlgItemFloat(HWND dialog, int id, float value) {
  char text[64];
  // Fixed notation with six decimals. The largest float has 39 digits before the point, so with
  // sign, point and decimals it still fits in the 64 characters.
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return SetDlgItemTextA(dialog, id, text);
}

// A field that holds no number gives 0 and still counts as success. Success is FALSE only when the
// control is missing or its text could not be copied.
float GetDlgItemFloat(HWND dialog, int id, BOOL* success) {
  if (success) *success = FALSE;
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0.0f;
  char* text = nullptr;
  const int length = GetWindowTextCopy(control, &text);
  if (length > 0 && !text) return 0.0f;  // the copy could not be made
  float value = 0.0f;
  // An empty field can leave text null, which ParseFloat accepts and turns into 0.
  ParseFloat(text, &value);
  delete[] text;
  if (success) *success = TRUE;
  return value;
}

void SaveControlsStub() {}

// Half a frame count per unit of factor: at 18 frames a second and factor 1.5 the product is 13.5,
// which gives 13 entries if the capacity allows.
int SteadyCamPositionRing(float framesPerSecond, float factor) {
  return RingLength(static_cast<double>(framesPerSecond) * factor * 0.5);
}

// Uses 0.4 in place of 0.5, so the facing ring is never longer than the position ring: the same 18
// and 1.5 give 10.8, hence 10.
int SteadyCamFacingRing(float framesPerSecond, float factor) {
  return RingLength(static_cast<double>(framesPerSecond) * factor * 0.4);
}

INT_PTR ConfigurePhysicsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return InitPhysics(dialog);
  if (msg != WM_COMMAND) return FALSE;
  int id = 0;
  // Other notifications, such as a text change in a field, carry another code and end here as
  // handled.
  if (!IsCommand(wParam, &id)) return TRUE;
  switch (id) {
    case IDOK:
      // The fields are read while the dialog still has its controls, so this comes before
      // EndDialog.
      ApplyPhysics(dialog);
      EndDialog(dialog, 1);
      break;
    case IDCANCEL: EndDialog(dialog, 0); break;
    case kSaveAs: SaveControlsStub(); break;
    default: break;
  }
  return TRUE;
}

INT_PTR RatingsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: return InitRatings(dialog);
    case WM_DESTROY:
      // Ended some other way than its buttons (the program quitting): the record goes with it.
      if (OpenRatings && OpenRatings->dialog == dialog) {
        delete OpenRatings;
        OpenRatings = nullptr;
      }
      return FALSE;
    case WM_COMMAND:
      // The handle test keeps commands from reaching a record that belongs to another dialog.
      // After OK or Cancel the record is gone, so nothing here may touch it once the call returns.
      if (OpenRatings && OpenRatings->dialog == dialog) OnRatingsCommand(OpenRatings, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    default: return FALSE;
  }
}

INT_PTR DebugParametersDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  // The switches are shown only: nothing sets them and nothing reads them.
  if (msg == WM_INITDIALOG) {
    CentreOverParent(dialog);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = 0;
  // The id is set inside IsCommand, so that call has to stand first in the condition.
  if (IsCommand(wParam, &id) && (id == IDOK || id == IDCANCEL)) EndDialog(dialog, id == IDOK ? 1 : 0);
  return TRUE;
}

INT_PTR AnimationPeekDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return InitAnimationPeek(dialog);
  if (msg != WM_COMMAND) return FALSE;
  int id = 0;
  if (!IsCommand(wParam, &id)) return TRUE;
  if (id == IDOK) {
    // Nothing has been written to the game before this point, which is why Cancel only closes the
    // dialog.
    ApplyAnimationPeek(dialog);
    EndDialog(dialog, 1);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, 0);
  }
  return TRUE;
}

void RunAnimationPeek(HWND parent) {
  // Modal: the call returns only after the dialog has ended, and its result is not used, since OK
  // has already applied the values.
  DialogBoxParamA(GameApp.hInstance, MAKEINTRESOURCEA(462), parent, AnimationPeekDialogProc, 0);
}
