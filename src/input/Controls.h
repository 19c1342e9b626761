// Controls.h: the controls files (40 key bindings and the physics tuning values), the preferences file
// that names the one in use, and the Configure Keyboard dialog that edits the bindings.
#pragma once

#include <cstdint>

#include "core/RefString.h"
#include "platform/win32.h"

// One control function's binding.
struct KeyBinding {
  std::uint8_t Flags;         // kBindingBound, kBindingShift, kBindingCtrl
  std::uint8_t Reserved;      // 0
  std::uint16_t KeyCode;      // virtual-key code; 1 and 2 the mouse buttons, 0 none
  std::uint16_t KeyNameIndex; // into KeyNames; stored on its own, so it need not name KeyCode's key
};
static_assert(sizeof(KeyBinding) == 6);

constexpr std::uint8_t kBindingBound = 1;
constexpr std::uint8_t kBindingShift = 4;
constexpr std::uint8_t kBindingCtrl = 8;

constexpr int kControlFunctionCount = 40;
constexpr int kKeyNameCount = 59;

// The bindings in use: all zero until a controls file is read. The bindings live in the controls file
// and the dialog only; match play steers by the options file's bound keys.
extern KeyBinding KeyBindingTable[kControlFunctionCount];
// What the dialog shows when it opens on an empty table.
extern const KeyBinding DefaultKeyBindings[kControlFunctionCount];
extern const char* const ControlFunctionNames[kControlFunctionCount];

struct KeyName {
  const char* text;
  std::uint16_t code;  // the virtual-key code choosing it stores
};
extern const KeyName KeyNames[kKeyNameCount];

// The two default controls files.
constexpr const char* kKeyboardControlsFile = "Data\\DftKeybd.cfg";
constexpr const char* kJoystickControlsFile = "Data\\DftStick.cfg";

// The controls file in use, as written in the preferences file (a relative one lies in the program's
// folder, the one that holds Data\).
extern CRefString ControlsFilePath;
// Where WriteControlsFile saves; nothing in the program sets it.
extern CRefString ControlsSavePath;

// Reads the name of the controls file from the preferences file in the data root and reads that file.
// Nothing missing ends the program: a missing or empty preferences file, or a missing controls file,
// falls back to the keyboard default file, and without that to the built-in bindings and the default
// tuning values, each time with a message. Returns 1.
int LoadPreferredControls(HWND hwnd, const char* prefsName);

// Chooses the joysticks' players for the path and reads the bindings into table and the tuning values
// and camera presets 0-3. A value the file does not hold, a binding out of range or a float that is
// not finite keeps its previous value (bindings out of range with a message). 1; 0 with a message and
// nothing changed when the file does not open.
int ReadControlsFile(HWND hwnd, const char* path, const char* keyboardDefault, KeyBinding* table);

// Writes name as the preferences file's word; false after a message when that fails.
bool WritePrefsFile(HWND hwnd, const char* name);

// Writes table and the tuning values to ControlsSavePath, asking before it overwrites a file; 1 when
// saved, 0 when abandoned or failed (each with its message).
int WriteControlsFile(HWND hwnd, const KeyBinding* table);

// Dialog 317, Configure Keyboard.
INT_PTR ConfigureKeyboardDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Its controls.
enum ConfigureKeyboardControl {
  kIdcFunctionList = 1008,
  kIdcKeyList = 1009,
  kIdcSaveAs = 1011,
  kIdcLoadConfig = 1012,
  kIdcCtrl = 1014,
  kIdcShift = 1015,
  kIdcJoystickFile = 1020,
  kIdcKeyboardFile = 1021,
  kIdcUseAsDefault = 1050,
  kIdcCustomFile = 1052,
};
