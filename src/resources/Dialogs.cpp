// Dialogs.cpp: the program's dialog templates and their lookup by id or name.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/windlg.h"
#include "resources/dialogs.h"
#include "resources/resources.h"

namespace resources {
namespace {

// Dialog 317: the 40 key bindings of the controls file and the choice of the default file.
constexpr DialogControl kConfigureKeyboardControls[] = {
    {-1, ControlKind::Static, {4, 6, 231, 23},
     "Select function from left hand list to see its binding on the right.\nMake selections in the right hand "
     "list to assign functions to new keys.   ",
     SS_CENTER},
    {-1, ControlKind::Static, {9, 36, 62, 8}, "Control_Functions", 0},
    {1008, ControlKind::ComboBox, {9, 46, 84, 83}, "", CBS_DROPDOWNLIST | WS_TABSTOP},
    {1014, ControlKind::CheckBox, {128, 36, 32, 10}, "Ctrl", WS_TABSTOP},
    {1015, ControlKind::CheckBox, {128, 50, 31, 10}, "Shift", WS_TABSTOP},
    {-1, ControlKind::Static, {160, 37, 42, 10}, "Keystrokes", 0},
    {1009, ControlKind::ComboBox, {160, 47, 77, 78}, "", CBS_DROPDOWNLIST | WS_TABSTOP},
    {-1, ControlKind::GroupBox, {9, 67, 224, 62}, "Configurations", 0},
    {1021, ControlKind::RadioButton, {20, 80, 111, 10}, "Standard &Keyboard Interface", WS_GROUP | WS_TABSTOP},
    {1020, ControlKind::RadioButton, {20, 95, 106, 10}, "Standard &Joystick Interface", 0},
    {1050, ControlKind::CheckBox, {141, 82, 67, 10}, "Use as default ", WS_GROUP | WS_TABSTOP},
    {-1, ControlKind::Static, {152, 94, 61, 8}, "when starting up ", 0},
    {-1, ControlKind::Static, {20, 113, 40, 8}, "Custom File:", 0},
    {1052, ControlKind::Edit, {67, 111, 149, 12}, "", ES_READONLY | ES_AUTOHSCROLL},
    {1011, ControlKind::PushButton, {8, 143, 50, 14}, "Save As. . .", WS_TABSTOP},
    {1012, ControlKind::PushButton, {66, 143, 57, 14}, "Load Config. . .", WS_TABSTOP},
    {IDOK, ControlKind::DefPushButton, {131, 143, 50, 14}, "Accept", WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, {189, 143, 49, 14}, "Cancel", WS_TABSTOP},
};
// The name is null, so this template is found only by its id. std::size takes the control count
// from the array, so a row added or removed above needs no second edit here. The final 0 adds no
// window style.
constexpr DialogTemplate kConfigureKeyboard{
    317, nullptr, "Configure Keyboard", {40, 40, 247, 164}, {8, "MS Sans Serif"},
    kConfigureKeyboardControls, static_cast<int>(std::size(kConfigureKeyboardControls)), 0};

// Dialog 318: the physics tuning values; the two gravities are shown only.
constexpr DialogControl kConfigurePhysicsControls[] = {
    {-1, ControlKind::Static, {8, 10, 90, 8}, "Force Increment ", 0},
    {1017, ControlKind::Edit, {100, 8, 60, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},
    {-1, ControlKind::Static, {8, 26, 90, 8}, "Maximum Acceleration", 0},
    {1018, ControlKind::Edit, {100, 24, 60, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},
    {-1, ControlKind::Static, {8, 42, 90, 8}, "Maximum Speed", 0},
    {1019, ControlKind::Edit, {100, 40, 60, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},
    {-1, ControlKind::Static, {8, 58, 90, 8}, "Force Relaxation Factor", 0},
    {1022, ControlKind::Edit, {100, 56, 60, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},
    {-1, ControlKind::Static, {8, 74, 90, 8}, "Stop Force Factor", 0},
    {1023, ControlKind::Edit, {100, 72, 60, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},
    {-1, ControlKind::Static, {8, 90, 90, 8}, "Speed Burst Factor", 0},
    {1024, ControlKind::Edit, {100, 88, 60, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},
    {-1, ControlKind::Static, {172, 10, 90, 8}, "View Steepness Factor", 0},
    {1044, ControlKind::Edit, {264, 8, 60, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},
    {-1, ControlKind::Static, {172, 26, 90, 8}, "Bandwidth", 0},
    {1037, ControlKind::Edit, {264, 24, 60, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},
    {-1, ControlKind::Static, {172, 42, 90, 8}, "Net tracking \"stiffness\"", 0},
    {1041, ControlKind::Edit, {264, 40, 60, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},
    {-1, ControlKind::Static, {172, 58, 90, 8}, "Gliding Gravity", 0},
    {1035, ControlKind::Edit, {264, 56, 60, 12}, "", ES_AUTOHSCROLL | WS_DISABLED},
    {-1, ControlKind::Static, {172, 74, 90, 8}, "Flying Gravity", 0},
    {1036, ControlKind::Edit, {264, 72, 60, 12}, "", ES_AUTOHSCROLL | WS_DISABLED},
    {1038, ControlKind::CheckBox, {172, 90, 70, 10}, "Energy On", WS_TABSTOP},
    {1054, ControlKind::CheckBox, {248, 90, 76, 10}, "Impact View", WS_TABSTOP},
    {1011, ControlKind::PushButton, {8, 112, 56, 14}, "Save As...", WS_TABSTOP},
    {IDOK, ControlKind::DefPushButton, {212, 112, 50, 14}, "OK", WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, {274, 112, 50, 14}, "Cancel", WS_TABSTOP},
};
// The size leaves a margin of 8 units around the controls: the right column ends at 264 + 60 = 324
// of 332, the buttons at 112 + 14 = 126 of 134. A longer row or another line of controls needs a
// larger rectangle.
constexpr DialogTemplate kConfigurePhysics{
    318, nullptr, "Configure Physics", {40, 40, 332, 134}, {8, "MS Sans Serif"},
    kConfigurePhysicsControls, static_cast<int>(std::size(kConfigurePhysicsControls)), 0};

// Dialog 320: one rating of one of the six players.
constexpr DialogControl kRatingsControls[] = {
    {-1, ControlKind::Static, {8, 8, 100, 8}, "Player", 0},
    {1055, ControlKind::ComboBox, {8, 18, 100, 90}, "", CBS_DROPDOWNLIST | WS_TABSTOP},
    {-1, ControlKind::Static, {116, 8, 110, 8}, "Rating Category", 0},
    {1060, ControlKind::ComboBox, {116, 18, 110, 120}, "", CBS_DROPDOWNLIST | WS_TABSTOP},
    {-1, ControlKind::Static, {234, 8, 60, 8}, "Rating Value", 0},
    {1059, ControlKind::Edit, {234, 18, 60, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},
    {IDOK, ControlKind::DefPushButton, {182, 44, 50, 14}, "OK", WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, {244, 44, 50, 14}, "Cancel", WS_TABSTOP},
};
// Control ids need to be unique only within their own dialog: 1055 is the player list here, a
// check box in dialog 321 and the model list in dialog 319. Code that handles a control must
// therefore know which dialog it came from.
constexpr DialogTemplate kRatings{320, nullptr, "Ratings", {40, 40, 302, 66}, {8, "MS Sans Serif"},
                                  kRatingsControls, static_cast<int>(std::size(kRatingsControls)), 0};

// Dialog 321: ten switches, shown only.
constexpr DialogControl kDebugParametersControls[] = {
    {1055, ControlKind::CheckBox, {10, 10, 70, 10}, "&Behaviors", WS_TABSTOP},
    {1058, ControlKind::CheckBox, {10, 24, 70, 10}, "&Frame Rate", WS_TABSTOP},
    {1053, ControlKind::CheckBox, {10, 38, 70, 10}, "&Graphics", WS_TABSTOP},
    {1056, ControlKind::CheckBox, {10, 52, 70, 10}, "Game &Play", WS_TABSTOP},
    {1054, ControlKind::CheckBox, {10, 66, 70, 10}, "&Networking", WS_TABSTOP},
    {1061, ControlKind::CheckBox, {90, 10, 70, 10}, "Text Out &1", WS_TABSTOP},
    {1062, ControlKind::CheckBox, {90, 24, 70, 10}, "Text Out &2", WS_TABSTOP},
    {1057, ControlKind::CheckBox, {90, 38, 70, 10}, "&Single Step", WS_TABSTOP},
    {1063, ControlKind::CheckBox, {90, 52, 70, 10}, "&Animation", WS_TABSTOP},
    {1065, ControlKind::CheckBox, {90, 66, 70, 10}, "Debug F&lag 2", WS_TABSTOP},
    {IDOK, ControlKind::DefPushButton, {50, 86, 50, 14}, "OK", WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, {110, 86, 50, 14}, "Cancel", WS_TABSTOP},
};
// The letters marked by & above are B, F, G, P, N, 1, 2, S, A and L, all different, so each key
// picks one switch. A new caption needs a letter not yet taken.
constexpr DialogTemplate kDebugParameters{
    321, nullptr, "Debug Parameters", {40, 40, 170, 108}, {8, "MS Sans Serif"},
    kDebugParametersControls, static_cast<int>(std::size(kDebugParametersControls)), 0};

// Dialog 462: the players' animations, the main camera and the camera tuning values.
#define ZK_PEEK_PLAYER(row, label)                                                                    \
  {-1, ControlKind::Static, {8, 10 + 16 * (row), 50, 8}, label, 0},                                   \
      {1128 + (row), ControlKind::Edit, {60, 8 + 16 * (row), 90, 12}, "", ES_READONLY | ES_AUTOHSCROLL}, \
      {1134 + (row), ControlKind::Edit, {156, 8 + 16 * (row), 90, 12}, "", ES_READONLY | ES_AUTOHSCROLL}
// One row of three edits whose ids run on from first: 1205 gives 1205, 1206 and 1207, so the next
// free id is 1208, which the Watch Rok box uses. The columns step by 58 units, an edit of 54 and a
// gap of 4. The label sits 2 units lower so that its text lines up with the text in the edits.
#define ZK_PEEK_VECTOR(y, label, first)                                                                 \
  {-1, ControlKind::Static, {8, (y) + 2, 70, 8}, label, 0},                                             \
      {(first), ControlKind::Edit, {80, (y), 54, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},                 \
      {(first) + 1, ControlKind::Edit, {138, (y), 54, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP},            \
      {(first) + 2, ControlKind::Edit, {196, (y), 54, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP}
// A label and one edit, 138 units wide in all (88 + 50). Two fit side by side: from x = 8 the
// first ends at 146, and from x = 150 the second ends at 288, inside the dialog's 294.
#define ZK_PEEK_VALUE(x, y, label, id)                                          \
  {-1, ControlKind::Static, {(x), (y) + 2, 86, 8}, label, 0},                   \
      {(id), ControlKind::Edit, {(x) + 88, (y), 50, 12}, "", ES_AUTOHSCROLL | WS_TABSTOP}
// Each macro line expands to several controls: six player rows of 3, three vectors of 4, six
// values of 2 and the last four lines make 46. The player rows use ids 1128 to 1133 and 1134 to
// 1139, so a seventh row would give 1128 + 6 = 1134, an id already taken by row 0.
constexpr DialogControl kAnimationPeekControls[] = {
    ZK_PEEK_PLAYER(0, "Dromer 0"),
    ZK_PEEK_PLAYER(1, "Dromer 1"),
    ZK_PEEK_PLAYER(2, "Dromer 2"),
    ZK_PEEK_PLAYER(3, "Dromer 3"),
    ZK_PEEK_PLAYER(4, "N Goalie"),
    ZK_PEEK_PLAYER(5, "S Goalie"),
    ZK_PEEK_VECTOR(108, "Camera Position", 1205),
    ZK_PEEK_VECTOR(124, "Camera Offset", 1209),
    ZK_PEEK_VECTOR(140, "Camera Direction", 1214),
    ZK_PEEK_VALUE(8, 162, "Look Height", 1193),
    ZK_PEEK_VALUE(8, 178, "Cam Bungee Length", 1194),
    ZK_PEEK_VALUE(8, 194, "Tracking Height", 1197),
    ZK_PEEK_VALUE(150, 162, "Min Height", 1198),
    ZK_PEEK_VALUE(150, 178, "Steady Cam Buffer Factor", 1199),
    ZK_PEEK_VALUE(150, 194, "SolarWindFactor", 1200),
    {1208, ControlKind::CheckBox, {8, 214, 60, 10}, "Watch Rok", WS_TABSTOP},
    {1195, ControlKind::CheckBox, {72, 214, 80, 10}, "Enable \"Smart Cam\"", WS_TABSTOP},
    {1196, ControlKind::CheckBox, {156, 214, 100, 10}, "Enable Scanning Modes", WS_TABSTOP},
    {IDOK, ControlKind::DefPushButton, {236, 232, 50, 14}, "OK", WS_TABSTOP},
};
#undef ZK_PEEK_PLAYER
#undef ZK_PEEK_VECTOR
#undef ZK_PEEK_VALUE
// The one template here without an IDCANCEL button; OK is its only push button.
constexpr DialogTemplate kAnimationPeek{
    462, nullptr, "Animation Peek", {40, 40, 294, 254}, {8, "MS Sans Serif"},
    kAnimationPeekControls, static_cast<int>(std::size(kAnimationPeekControls)), 0};

// Dialog 319: the plans of the running match's models.
constexpr DialogControl kPlansControls[] = {
    {-1, ControlKind::Static, {8, 8, 130, 8}, "Models", 0},
    {1055, ControlKind::ComboBox, {8, 18, 130, 100}, "", CBS_DROPDOWNLIST | WS_TABSTOP},
    {-1, ControlKind::Static, {148, 8, 130, 8}, "Plans", 0},
    {1056, ControlKind::ComboBox, {148, 18, 130, 100}, "", CBS_DROPDOWNLIST | WS_TABSTOP},
    {-1, ControlKind::Static, {8, 44, 130, 8}, "Behaviors", 0},
    {1071, ControlKind::ComboBox, {8, 54, 130, 100}, "", CBS_DROPDOWNLIST | WS_TABSTOP},
    {-1, ControlKind::Static, {148, 44, 130, 8}, "Messages", 0},
    {1072, ControlKind::ComboBox, {148, 54, 130, 100}, "", CBS_DROPDOWNLIST | WS_TABSTOP},
    {1032, ControlKind::PushButton, {300, 17, 64, 14}, "&Load Plan", WS_TABSTOP},
    {1057, ControlKind::PushButton, {372, 17, 64, 14}, "&Compile", WS_TABSTOP},
    {1058, ControlKind::PushButton, {372, 35, 64, 14}, "Compile &All", WS_TABSTOP},
    {1074, ControlKind::PushButton, {300, 53, 64, 14}, "&Proceed To", WS_TABSTOP},
    {1075, ControlKind::PushButton, {372, 53, 64, 14}, "&Send", WS_TABSTOP},
    {IDOK, ControlKind::DefPushButton, {300, 152, 64, 14}, "OK", WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, {372, 152, 64, 14}, "Cancel", WS_TABSTOP},
};
// The caption is null as well as the name, unlike the other five templates, so code that reads a
// template must allow for both. The position is 0, 0 where the others use 40, 40.
constexpr DialogTemplate kPlans{
    319, nullptr, nullptr, {0, 0, 446, 174}, {8, "MS Sans Serif"}, kPlansControls,
    static_cast<int>(std::size(kPlansControls)), 0};

// The game's dialogs join this table as their procedures are written.
constexpr std::array<const DialogTemplate*, 6> kProgramDialogs{&kConfigureKeyboard, &kConfigurePhysics, &kPlans,
                                                                &kRatings,           &kDebugParameters,  &kAnimationPeek};

// Guards the list behind Added(). It is not recursive, so a function that holds it must not call
// FindDialog, AddDialogTemplate or RemoveDialogTemplate.
std::mutex addedMutex;
// The list is built on the first call, so a template can be added even while other files' globals
// are still being set up. Callers get the list itself, not a copy, and must hold addedMutex for as
// long as they use it.
std::vector<const DialogTemplate*>& Added() {
  // Plain pointers: the list does not own the templates and never deletes them.
  static std::vector<const DialogTemplate*> added;
  return added;
}

// Takes either form of a Windows resource name: a small number packed into the pointer, or a real
// string.
bool Matches(const DialogTemplate* d, const char* idOrName) {
  auto value = reinterpret_cast<std::uintptr_t>(idOrName);
  // This test must come before any read through idOrName. MAKEINTRESOURCEA(317) is the address
  // 317, below 0x10000, and reading text there would crash. An id that differs returns false here
  // and is not tried as a name.
  if (value < 0x10000) return d->id == value;
  // SameResourceName reads both strings, so a template without a name has to be ruled out first.
  // The six program templates have none, so a string can match only an added template.
  return d->name && SameResourceName(d->name, idOrName);
}

}  // namespace

// The lock ends with the call, so the result for an added template is good only while its owner
// keeps that template alive. The program's own templates last as long as the program.
const DialogTemplate* FindDialog(const char* idOrName) {
  // Null would otherwise pass for id 0 and match a template with that id.
  if (!idOrName) return nullptr;
  // This table is constant, so it is read without the lock. As it comes first, an added template
  // with id 317 cannot replace the program's own.
  for (const DialogTemplate* d : kProgramDialogs)
    if (Matches(d, idOrName)) return d;
  // Held until the return, so that no other thread can change the list during the walk.
  std::lock_guard<std::mutex> lock(addedMutex);
  // Front to back, which is newest to oldest.
  for (const DialogTemplate* d : Added())
    if (Matches(d, idOrName)) return d;
  return nullptr;
}

// The pointer is stored as it is, with no check for duplicates: a template added twice is in the
// list twice.
void AddDialogTemplate(const DialogTemplate* dialog) {
  // A null entry would be dereferenced by Matches in a later lookup.
  if (!dialog) return;
  // Inserting can move the whole list to new memory, which would break a lookup running in another
  // thread.
  std::lock_guard<std::mutex> lock(addedMutex);
  // The newest first: of two with one id, the later added is found.
  Added().insert(Added().begin(), dialog);
}

// Goes by the pointer, not by id or name, and takes out each copy of it. A pointer that was not
// added, or null, changes nothing.
void RemoveDialogTemplate(const DialogTemplate* dialog) {
  std::lock_guard<std::mutex> lock(addedMutex);
  // The & matters: without it the erase below would work on a copy.
  auto& added = Added();
  // std::remove moves the kept pointers forward in their order and erase cuts off the rest: with B
  // added between two additions of A, {A, B, A} becomes {B}. Since the order is kept, the newest
  // still comes first.
  added.erase(std::remove(added.begin(), added.end(), dialog), added.end());
}

}  // namespace resources
