// ToolDialogs.h: the developer's tuning dialogs: physics, ratings, debug parameters and the animation peek.
#pragma once

#include "platform/win32.h"
#include "platform/windlg.h"

// Control ids of the dialogs, as their templates give them.
namespace tooldlg {
// Ratings (320).
constexpr int kPlayerList = 1055, kCategoryList = 1060, kRatingValue = 1059;
constexpr int kPlayerCount = 6, kDromerCategoryCount = 63, kGoalieCategoryCount = 16;
extern const char* const PlayerNames[kPlayerCount];
extern const char* const DromerCategoryNames[kDromerCategoryCount];
extern const char* const GoalieCategoryNames[kGoalieCategoryCount];
// Debug Parameters (321): the ten inert switches.
constexpr int kDebugSwitches[10] = {1055, 1058, 1053, 1056, 1054, 1061, 1062, 1057, 1063, 1065};
// Animation Peek (462).
constexpr int kCurrentAnimation = 1128, kPreviousAnimation = 1134;  // + player 0-5
constexpr int kCameraPosition = 1205, kCameraOffset = 1209, kCameraDirection = 1214;  // + axis 0-2
constexpr int kLookHeight = 1193, kBungeeLength = 1194, kTrackingHeight = 1197, kMinHeight = 1198;
constexpr int kSteadyCamFactor = 1199, kSolarWindFactor = 1200;
constexpr int kWatchRok = 1208, kSmartCam = 1195, kScanningModes = 1196;
// Configure Physics (318).
constexpr int kForceIncrement = 1017, kMaxAcceleration = 1018, kMaxSpeed = 1019, kForceRelaxation = 1022;
constexpr int kStopForceFactor = 1023, kSpeedBurstFactor = 1024, kViewSteepness = 1044, kBandwidth = 1037;
constexpr int kNetStiffness = 1041, kGlidingGravity = 1035, kFlyingGravity = 1036;
constexpr int kEnergyOn = 1038, kImpactView = 1054, kSaveAs = 1011;
}  // namespace tooldlg

// The control's text as "%f"; and back like the run time's text-to-float conversion (leading blanks
// skipped, 0.0 when no number starts there). Without the control's text: 0.0 and *success false.
BOOL SetDlgItemFloat(HWND dialog, int id, float value);
float GetDlgItemFloat(HWND dialog, int id, BOOL* success);

// The controls file's save entry of the physics dialog; it saves nothing.
void SaveControlsStub();

// The position and facing ring lengths the steady-cam factor gives at this frame rate (each 1-25).
int SteadyCamPositionRing(float framesPerSecond, float factor);
int SteadyCamFacingRing(float framesPerSecond, float factor);

INT_PTR ConfigurePhysicsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);  // dialog 318
INT_PTR RatingsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);           // dialog 320
INT_PTR DebugParametersDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);   // dialog 321
INT_PTR AnimationPeekDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);     // dialog 462

// Runs the animation peek modally over the window; its result is not used.
void RunAnimationPeek(HWND parent);
