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
constexpr DialogTemplate kConfigureKeyboard{
    317, nullptr, "Configure Keyboard", {40, 40, 247, 164}, {8, "MS Sans Serif"},
    kConfigureKeyboardControls, static_cast<int>(std::size(kConfigureKeyboardControls)), 0};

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
constexpr DialogTemplate kPlans{
    319, nullptr, nullptr, {0, 0, 446, 174}, {8, "MS Sans Serif"}, kPlansControls,
    static_cast<int>(std::size(kPlansControls)), 0};

// The game's dialogs join this table as their procedures are written.
constexpr std::array<const DialogTemplate*, 2> kProgramDialogs{&kConfigureKeyboard, &kPlans};

std::mutex addedMutex;
std::vector<const DialogTemplate*>& Added() {
  static std::vector<const DialogTemplate*> added;
  return added;
}

bool Matches(const DialogTemplate* d, const char* idOrName) {
  auto value = reinterpret_cast<std::uintptr_t>(idOrName);
  if (value < 0x10000) return d->id == value;
  return d->name && SameResourceName(d->name, idOrName);
}

}  // namespace

const DialogTemplate* FindDialog(const char* idOrName) {
  if (!idOrName) return nullptr;
  for (const DialogTemplate* d : kProgramDialogs)
    if (Matches(d, idOrName)) return d;
  std::lock_guard<std::mutex> lock(addedMutex);
  for (const DialogTemplate* d : Added())
    if (Matches(d, idOrName)) return d;
  return nullptr;
}

void AddDialogTemplate(const DialogTemplate* dialog) {
  if (!dialog) return;
  std::lock_guard<std::mutex> lock(addedMutex);
  // The newest first: of two with one id, the later added is found.
  Added().insert(Added().begin(), dialog);
}

void RemoveDialogTemplate(const DialogTemplate* dialog) {
  std::lock_guard<std::mutex> lock(addedMutex);
  auto& added = Added();
  added.erase(std::remove(added.begin(), added.end(), dialog), added.end());
}

}  // namespace resources
