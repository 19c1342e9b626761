// Controls.cpp: the controls files, the preferences file and the Configure Keyboard dialog.
#include "input/Controls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/GameApp.h"
#include "input/JoystickManager.h"
#include "input/PhysicsTuning.h"
#include "platform/crt.h"

// Loads key bindings, physics tuning and camera presets from a text file, writes them back in the
// same layout, and lets a dialog edit them. Loading tries the preferred file, then the keyboard
// default, then built-in values. A read goes through a scanner that leaves unmatched text for the
// next form, so the order of the forms is the file format. The dialog changes the live bindings at
// once and keeps a snapshot: Cancel copies it back, while OK merely drops it.
KeyBinding KeyBindingTable[kControlFunctionCount] = {};

// A row holds the flags, the reserved byte, the key code and the position in KeyNames; its own
// position is the function's number. The first row, {1, 0, 38, 0}, binds function 0 to code 38,
// shown as KeyNames[0], "Up Arrow". An unmapped function still has flag 1, with code 0 and name
// 58, "UnMapped".
const KeyBinding DefaultKeyBindings[kControlFunctionCount] = {
    {1, 0, 38, 0},  {1, 0, 40, 1},  {1, 0, 37, 2},  {1, 0, 39, 3},  {5, 0, 37, 2},  {5, 0, 39, 3},
    {5, 0, 38, 0},  {1, 0, 13, 4},  {1, 0, 32, 7},  {9, 0, 37, 2},  {9, 0, 39, 3},  {9, 0, 38, 0},
    {1, 0, 0, 58},  {1, 0, 0, 58},  {1, 0, 0, 58},  {1, 0, 0, 58},  {1, 0, 81, 36}, {1, 0, 88, 42},
    {5, 0, 88, 42}, {1, 0, 89, 43}, {5, 0, 89, 43}, {1, 0, 90, 44}, {5, 0, 90, 44}, {1, 0, 9, 6},
    {1, 0, 65, 22}, {1, 0, 27, 5},  {1, 0, 2, 9},   {1, 0, 69, 26}, {1, 0, 70, 27}, {1, 0, 113, 11},
    {1, 0, 115, 13}, {1, 0, 118, 16}, {1, 0, 119, 17}, {1, 0, 13, 4}, {1, 0, 32, 7}, {1, 0, 67, 24},
    {1, 0, 79, 32}, {5, 0, 13, 4},  {1, 0, 66, 23}, {5, 0, 66, 23},
};

// Same order as the binding tables. The dialog takes a position in its function list as the
// function's number, so the list has to keep this order and a reordered name would edit another
// function's binding.
const char* const ControlFunctionNames[kControlFunctionCount] = {
    "Accelerate/Forward", "Decelerate/Backwards", "Turn Left", "Turn Right", "Spin 180 Left",
    "Spin 180 Right", "Spin 180 to Forward", "Shoot Rok", "Test", "Look Left",
    "Look Right", "Look Forward", "GamePad A", "GamePad B", "GamePad C",
    "GamePad D", "Pause Game", "Move Eye Left", "Move Eye Right", "Move Eye Back",
    "Move Eye Forward", "Move Eye Down", "Move Eye Up", "Swap Views", "Force Attach",
    "Quit Game", "Pass Rok", "Swap Watched Obj", "Swap Tracked Obj", "Speed Burst",
    "Kick/Punch", "Zoom In", "Zoom Out", "Control Teammate", "Alternate Shoot",
    "Alternate Pass", "Engage Opponent", "Become Goalie", "Shorten Cam Bungee", "Lengthen Cam Bungee",
};

// k, l and u to w are not offered.
const KeyName KeyNames[kKeyNameCount] = {
    {"Up Arrow", 38}, {"Down Arrow", 40}, {"Left Arrow", 37}, {"Right Arrow", 39}, {"Enter Key", 13},
    {"Esc Key", 27}, {"Tab Key", 9}, {"Space Bar", 32}, {"Left Mouse Button", 1}, {"Right Mouse Button", 2},
    {"F1", 112}, {"F2", 113}, {"F3", 114}, {"F4", 115}, {"F5", 116}, {"F6", 117},
    {"F7", 118}, {"F8", 119}, {"F9", 120}, {"F10", 121}, {"F11", 122}, {"F12", 123},
    {"a", 65}, {"b", 66}, {"c", 67}, {"d", 68}, {"e", 69}, {"f", 70}, {"g", 71}, {"h", 72}, {"i", 73}, {"j", 74},
    {"m", 77}, {"n", 78}, {"o", 79}, {"p", 80}, {"q", 81}, {"r", 82}, {"s", 83}, {"t", 84},
    {"x", 88}, {"y", 89}, {"z", 90},
    {"NUMPAD 0", 96}, {"NUMPAD 1", 97}, {"NUMPAD 2", 98}, {"NUMPAD 3", 99}, {"NUMPAD 4", 100},
    {"NUMPAD 5", 101}, {"NUMPAD 6", 102}, {"NUMPAD 7", 103}, {"NUMPAD 8", 104}, {"NUMPAD 9", 105},
    {"Decimal Point", 110}, {"Plus", 107}, {"Minus", 109}, {"*", 106}, {"/", 111}, {"UnMapped", 0},
};

// The file the current bindings are attributed to. The dialog compares it with the two default
// names to pick a radio button, and OK can write it to the preferences file.
CRefString ControlsFilePath = kKeyboardControlsFile;
CRefString ControlsSavePath;

namespace {

constexpr int kPrefsWordRoom = 259;

// Folds the letters A to Z and leaves other characters alone. The last comparison needs both texts
// to end together, so "key" does not match "keys".
bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The program's folder: the data root's parent, with its separator.
std::string ProgramFolder() {
  // Trailing separators go first, or the search below would find the root's own end instead of its
  // parent: "C:\Game\Data\" becomes "C:\Game\Data" and then "C:\Game\". A root without a separator
  // gives an empty folder, which leaves the path relative to the working folder.
  std::string root = static_cast<const char*>(GameApp.DataRoot);
  while (!root.empty() && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  std::size_t cut = root.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : root.substr(0, cut + 1);
}

// A relative path lies in the program's folder, so that a run from another working folder finds it.
std::string ResolveControlsPath(const char* path) {
  // A leading separator or a drive colon marks a path to be used as it is. Testing path[0] before
  // path[1] keeps an empty path from being read beyond its terminator.
  if (path[0] == '\\' || path[0] == '/' || (path[0] && path[1] == ':')) return path;
  return ProgramFolder() + path;
}

// The whole file, or false when it does not open.
bool ReadWholeFile(const char* path, std::string* text) {
  // Binary mode keeps carriage returns in the text; IsBlank counts them as blanks, so both kinds
  // of line ending parse alike.
  crt::FILE* file = crt::fopen(path, "rb");
  if (!file) return false;
  char buffer[4096];
  std::size_t got;
  while ((got = crt::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, got);
  crt::fclose(file);
  return true;
}

// Reads as the run time's scanf reads: a blank in a form takes any run of blanks and line breaks, a
// failed conversion or literal ends that form and leaves the text there for the next one.
class CFormScanner {
 public:
  // Keeps a pointer into the caller's text, which must end in a null character and outlive the
  // scanner.
  explicit CFormScanner(const char* text) : p(text) {}
  void Blanks() {
    while (IsBlank(*p)) ++p;
  }
  // Moves on only after the whole word has matched, and skips no blanks itself, so callers call
  // Blanks first where the form allows them. The end of the text counts as a mismatch.
  bool Literal(const char* word) {
    const char* q = p;
    for (; *word; ++word, ++q)
      if (*q != *word) return false;
    p = q;
    return true;
  }
  // Skipped blanks stay skipped even when no number follows; the value is then left untouched. A
  // number too large for the type comes back as the type's limit, which the callers' range checks
  // then refuse.
  bool Int(long long* value) {
    Blanks();
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    if (end == p) return false;
    p = end;
    *value = v;
    return true;
  }
  // strtof also accepts "inf" and "nan", and returns infinity on overflow, so a true result does
  // not mean a usable number. Callers store through SetFinite for that reason.
  bool Float(float* value) {
    Blanks();
    char* end = nullptr;
    float v = std::strtof(p, &end);
    if (end == p) return false;
    p = end;
    *value = v;
    return true;
  }

 private:
  const char* p;
};

// A value that is not finite leaves the target's earlier value in place.
void SetFinite(float* target, float value) {
  if (std::isfinite(value)) *target = value;
}

// One binding record, " %d %d %d: ". The numbers read are stored as scanf stores them unless one is out
// of range: then the record keeps its previous value. False when that happened.
bool ReadBinding(CFormScanner& scan, KeyBinding* record) {
  // Entries from position read onwards are unset, hence the tests on read before each use below.
  // The text is consumed whether or not the numbers are in range, so a refused record does not
  // shift the ones after it.
  long long value[3];
  int read = 0;
  while (read < 3 && scan.Int(&value[read])) {
    ++read;
    if (read < 3) scan.Blanks();
  }
  // The colon is taken only after three numbers, as scanf would do. A record cut short leaves it
  // in place for the next form.
  if (read == 3 && scan.Literal(":")) scan.Blanks();
  // The three range checks come before the first store, so a refused record is left whole and not
  // half updated. This one turns down negative flags and bits outside the three known ones.
  if (read > 0 && (value[0] < 0 || (value[0] & ~static_cast<long long>(kBindingBound | kBindingShift | kBindingCtrl))))
    return false;
  if (read > 1 && (value[1] < 0 || value[1] > 255)) return false;
  if (read > 2 && (value[2] < 0 || value[2] >= kKeyNameCount)) return false;
  // A record with fewer than three numbers stores those it has and still counts as read. With
  // none, as after the end of a short file, the binding keeps its earlier value.
  if (read > 0) record->Flags = static_cast<std::uint8_t>(value[0]), record->Reserved = 0;
  if (read > 1) record->KeyCode = static_cast<std::uint16_t>(value[1]);
  if (read > 2) record->KeyNameIndex = static_cast<std::uint16_t>(value[2]);
  return true;
}

// Reads the forms of a controls file in order, each from where the last one stopped.
void ParseControls(const char* path, const char* text, KeyBinding* table) {
  CFormScanner scan(text);
  std::vector<int> outOfRange;
  for (int i = 0; i < kControlFunctionCount; ++i) {
    scan.Blanks();
    if (!ReadBinding(scan, &table[i])) outOfRange.push_back(i);
  }

  // The order of the targets is the order of the numbers in the file, and WriteControlsFile must
  // print them in the same order. The first failed number ends the group and leaves the remaining
  // targets as they were.
  float* first[] = {&PhysicsTuning.ForceIncrement, &PhysicsTuning.MaxAcceleration, &PhysicsTuning.MaxSpeed,
                    &PhysicsTuning.ForceRelaxation};
  for (float* target : first) {
    float v;
    if (!scan.Float(&v)) break;
    SetFinite(target, v);
  }

  scan.Blanks();
  // The tagged block is optional. Without the tag the scanner stays where it is, and the camera
  // presets are read from that point.
  if (scan.Literal("@v02")) {
    long long impact;
    if (scan.Int(&impact)) {
      if (impact >= INT32_MIN && impact <= INT32_MAX) PhysicsTuning.ImpactView = static_cast<std::int32_t>(impact);
      float* second[] = {&PhysicsTuning.Bandwidth, &PhysicsTuning.NetStiffness, &PhysicsTuning.StopForceFactor,
                         &PhysicsTuning.SpeedBurstFactor, &PhysicsTuning.ViewSteepness};
      // The closing colon belongs to the form only when its five numbers were read; after a
      // failure the scanner stays at the text that stopped it.
      bool all = true;
      for (float* target : second) {
        float v;
        if (!scan.Float(&v)) {
          all = false;
          break;
        }
        SetFinite(target, v);
      }
      if (all) {
        scan.Blanks();
        scan.Literal(":");
      }
    }
  }

  // A preset that breaks off keeps the axes already stored, and the next one starts at the text
  // that failed. At the end of a short file the remaining presets therefore stay unchanged.
  for (int preset = 0; preset < kCameraPresetsInFile; ++preset) {
    bool all = true;
    for (int axis = 0; axis < 3 && all; ++axis) {
      float v;
      all = scan.Float(&v);
      if (all) SetFinite(&CameraPresets[preset][static_cast<std::size_t>(axis)], v);
    }
    if (all) {
      scan.Blanks();
      scan.Literal(":");
    }
  }

  if (outOfRange.empty()) return;
  std::string records;
  // Joins the function numbers for one message: 3 and 7 become "3, 7", followed by "are", while a
  // single number gets "is".
  for (int i : outOfRange) records += (records.empty() ? "" : ", ") + std::to_string(i);
  PrintMessage(&GameApp, "Controls file \"%s\": binding %s out of range, kept as before.", path,
               (records + (outOfRange.size() > 1 ? " are" : " is")).c_str());
}

// The preferences file's word, or empty after a message.
std::string ReadPrefsWord(const char* path) {
  std::string text;
  if (!ReadWholeFile(path, &text)) {
    PrintMessage(&GameApp, "Preferences file \"%s\" is missing or cannot be opened.", path);
    return {};
  }
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && !IsBlank(text[end]) && text[end] != '\0') ++end;
  // A word longer than the room is no name of a file we could have written.
  if (end == start || end - start > kPrefsWordRoom) {
    PrintMessage(&GameApp, "Zero bytes read from %s!", path);
    return {};
  }
  return text.substr(start, end - start);
}

}  // namespace

// The file is read completely before anything changes, so a missing file returns 0 with the table,
// the tuning and the joystick choice untouched. Only the bindings go to the given table; tuning
// and presets go to the globals. Records out of range are reported but still give 1.
int ReadControlsFile(HWND hwnd, const char* path, const char* keyboardDefault, KeyBinding* table) {
  if (!path || !table) return 0;
  std::string text;
  if (!ReadWholeFile(ResolveControlsPath(path).c_str(), &text)) {
    PrintMessage(&GameApp, "Configuration file \"%s\" is missing or cannot be opened.", path);
    return 0;
  }
  // A file other than the keyboard default turns the joystick choice on, and that includes a
  // custom file.
  ChooseJoystickPlayers(!SameName(path, keyboardDefault ? keyboardDefault : kKeyboardControlsFile));
  ParseControls(path, text.c_str(), table);
  return 1;
}

// Returns 1 on every path, since the built-in values stand in when no file can be read.
// ControlsFilePath is set before each attempt and ends up naming the keyboard file when the
// preferred one fails.
int LoadPreferredControls(HWND hwnd, const char* prefsName) {
  CRefString prefsPath = GameApp.DataRoot + prefsName;
  std::string name = ReadPrefsWord(prefsPath);
  if (name.empty()) name = kKeyboardControlsFile;
  ControlsFilePath = name.c_str();
  if (ReadControlsFile(hwnd, ControlsFilePath, kKeyboardControlsFile, KeyBindingTable)) return 1;
  ControlsFilePath = kKeyboardControlsFile;
  // The keyboard file is not tried again when it was the preferred one and has just failed, which
  // also avoids a second message.
  if (!SameName(name.c_str(), kKeyboardControlsFile) &&
      ReadControlsFile(hwnd, ControlsFilePath, kKeyboardControlsFile, KeyBindingTable))
    return 1;
  // Nothing to read: the built-in bindings and the default tuning, the sticks as for the keyboard file.
  std::memcpy(KeyBindingTable, DefaultKeyBindings, sizeof KeyBindingTable);
  // EnergyOn is not part of the controls file, so it is carried across the reset of the tuning to
  // its defaults.
  const std::uint8_t energyOn = PhysicsTuning.EnergyOn;
  PhysicsTuning = PhysicsTuningValues{};
  PhysicsTuning.EnergyOn = energyOn;
  for (int i = 0; i < kCameraPresetsInFile; ++i) CameraPresets[i] = Vec3{0.0f, 0.0f, 0.0f};
  ChooseJoystickPlayers(0);
  return 1;
}

// Opening the file empties it first. A null or empty name therefore leaves an empty file and
// returns false, and the next LoadPreferredControls finds no word there and takes the keyboard
// file.
bool WritePrefsFile(HWND hwnd, const char* name) {
  CRefString path = GameApp.DataRoot + "Prefs.txt";
  crt::FILE* file = crt::fopen(path, "wb");
  if (!file) {
    GameApp.ReportSystemError();
    return false;
  }
  const std::size_t length = name ? std::strlen(name) : 0;
  const std::size_t written = length ? crt::fwrite(name, 1, length, file) : 0;
  // Buffered data may reach the disk only when the file is closed, so a failed close counts as a
  // failed write.
  const bool closed = crt::fclose(file) == 0;
  if (written == 0) {
    PrintMessage(&GameApp, "Zero bytes written to Preferences!");
    return false;
  }
  if (written != length || !closed) {
    GameApp.ReportSystemError();
    return false;
  }
  return true;
}

// Asks before replacing an existing file; a refusal returns 0, the same as a failure. The text is
// built in memory first and written in one call.
int WriteControlsFile(HWND hwnd, const KeyBinding* table) {
  const char* path = ControlsSavePath;
  if (crt::FILE* existing = crt::fopen(path, "rb")) {
    crt::fclose(existing);
    CRefString question;
    question.Format("File \"%s\" already exists!\n\nAre you sure you want to overwrite it?", path);
    if (MessageBoxA(hwnd, question, GameApp.AppName, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return 0;
  }
  crt::FILE* file = crt::fopen(path, "wb");
  if (!file) {
    PrintMessage(&GameApp, "Could not create file %s!", path);
    return 0;
  }
  std::string text;
  char line[256];
  for (int i = 0; i < kControlFunctionCount; ++i) {
    // Must match what ReadBinding expects, colon included. The default for function 4, {5, 0, 37,
    // 2}, is written as " 5 37 2: ".
    std::snprintf(line, sizeof line, " %d %d %d: ", table[i].Flags | (table[i].Reserved << 8), table[i].KeyCode,
                  table[i].KeyNameIndex);
    text += line;
  }
  const PhysicsTuningValues& t = PhysicsTuning;
  // %f keeps six decimals, so a value read back can differ slightly from the one in memory, and
  // one below 0.0000005 comes back as 0.
  std::snprintf(line, sizeof line, " %f %f %f  %f ", static_cast<double>(t.ForceIncrement),
                static_cast<double>(t.MaxAcceleration), static_cast<double>(t.MaxSpeed),
                static_cast<double>(t.ForceRelaxation));
  text += line;
  // ParseControls reads the next six values only after this exact tag.
  text += " @v02 ";
  std::snprintf(line, sizeof line, " %d %f  %f %f %f %f :", t.ImpactView, static_cast<double>(t.Bandwidth),
                static_cast<double>(t.NetStiffness), static_cast<double>(t.StopForceFactor),
                static_cast<double>(t.SpeedBurstFactor), static_cast<double>(t.ViewSteepness));
  text += line;
  for (int i = 0; i < kCameraPresetsInFile; ++i) {
    std::snprintf(line, sizeof line, " %f %f %f :", static_cast<double>(CameraPresets[i].x),
                  static_cast<double>(CameraPresets[i].y), static_cast<double>(CameraPresets[i].z));
    text += line;
  }
  const bool written = crt::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The close stands first in the condition so that the file is closed even when the write has
  // failed.
  if (crt::fclose(file) != 0 || !written) {
    PrintMessage(&GameApp, "Error writing file.");
    return 0;
  }
  PrintMessage(&GameApp, "FileSaved: %s!", path);
  return 1;
}

namespace {

// Which radio button is lit; for kCustomFile neither is.
enum ConfigurationKind : std::int16_t { kCustomFile = 0, kKeyboardDefault = 1, kJoystickDefault = 2 };

// What the open dialog keeps: what Cancel puts back, and which file the radio buttons show.
struct KeyboardDialogRecord {
  HWND dialog;
  KeyBinding saved[kControlFunctionCount];
  PhysicsTuningValues savedTuning;
  Vec3 savedPresets[kCameraPresetsInFile];
  CRefString savedPath;
  bool fileRead;  // a radio button read a file: Cancel redoes the sticks' choice
  std::int16_t kind;
  // Copies owned by the record and released in FreeRecord. Both are null until InitKeyboardDialog
  // fills them.
  char* keyboardFile;
  char* joystickFile;
};

// Owns the record of the open dialog, null when there is none. One record exists at a time, and
// messages are matched to it by the dialog's handle.
KeyboardDialogRecord* OpenRecord = nullptr;

// Returns null when memory runs out; otherwise the caller releases the copy with delete[].
char* CopyText(const char* text) {
  char* copy = new (std::nothrow) char[std::strlen(text) + 1];
  if (copy) std::strcpy(copy, text);
  return copy;
}

// Accepts null and a partly filled record, so the failure path of InitKeyboardDialog can use it
// too. Clearing OpenRecord keeps a later WM_DESTROY from releasing the same record twice.
void FreeRecord(KeyboardDialogRecord* record) {
  if (!record) return;
  delete[] record->keyboardFile;
  delete[] record->joystickFile;
  if (OpenRecord == record) OpenRecord = nullptr;
  delete record;
}

// With nothing selected the list answers with a negative value, which becomes -1 here. Callers
// must test for it before indexing the table.
int SelectedFunction(HWND dialog) {
  auto at = SendDlgItemMessageA(dialog, kIdcFunctionList, CB_GETCURSEL, 0, 0);
  return at >= 0 && at < kControlFunctionCount ? static_cast<int>(at) : -1;
}

// The key list and the two boxes show the function's binding. Both boxes, on opening too: a box left
// clear would drop its flag from the next key chosen.
void ShowBinding(HWND dialog, int function) {
  // Setting the selection and the boxes from code sends no change or click notification, so
  // showing a binding does not turn the configuration into a custom one.
  const KeyBinding& b = KeyBindingTable[function];
  SendDlgItemMessageA(dialog, kIdcKeyList, CB_SETCURSEL, b.KeyNameIndex < kKeyNameCount ? b.KeyNameIndex : 0, 0);
  CheckDlgButton(dialog, kIdcCtrl, (b.Flags & kBindingCtrl) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kIdcShift, (b.Flags & kBindingShift) ? BST_CHECKED : BST_UNCHECKED);
}

void SelectFirstFunction(HWND dialog) {
  SendDlgItemMessageA(dialog, kIdcFunctionList, CB_SETCURSEL, 0, 0);
  ShowBinding(dialog, 0);
}

void ShowKind(HWND dialog, std::int16_t kind) {
  CheckDlgButton(dialog, kIdcKeyboardFile, kind == kKeyboardDefault ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kIdcJoystickFile, kind == kJoystickDefault ? BST_CHECKED : BST_UNCHECKED);
}

// Changes the kind and the buttons but not ControlsFilePath, which still names the file the
// bindings came from.
void BecomeCustom(KeyboardDialogRecord* record) {
  record->kind = kCustomFile;
  ShowKind(record->dialog, kCustomFile);
}

// Adds half the difference in size to the parent's corner: a parent from 100 to 900 and a dialog
// 300 wide give x = 100 + (800 - 300) / 2 = 350. A dialog without a parent stays where it is.
void CentreOnParent(HWND dialog) {
  HWND parent = GetParent(dialog);
  RECT own{}, over{};
  if (!parent || !GetWindowRect(dialog, &own) || !GetWindowRect(parent, &over)) return;
  const int x = over.left + ((over.right - over.left) - (own.right - own.left)) / 2;
  const int y = over.top + ((over.bottom - over.top) - (own.bottom - own.top)) / 2;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

INT_PTR InitKeyboardDialog(HWND dialog) {
  FreeRecord(OpenRecord);
  // The braces zero the record, so a failed allocation leaves null pointers that FreeRecord can
  // delete.
  auto* record = new (std::nothrow) KeyboardDialogRecord{};
  if (record) {
    record->keyboardFile = CopyText(kKeyboardControlsFile);
    record->joystickFile = CopyText(kJoystickControlsFile);
  }
  if (!record || !record->keyboardFile || !record->joystickFile) {
    FreeRecord(record);
    PrintMessage(&GameApp, "%s", GameApp.TextPool.LoadText(GameApp.hInstance, 36));
    EndDialog(dialog, -1);
    return TRUE;
  }
  record->dialog = dialog;
  OpenRecord = record;

  // Every default row has a flag set, so a first row with flags 0 is taken for a table not filled
  // yet. The defaults must go in before the snapshot, or Cancel would put the empty table back.
  if (KeyBindingTable[0].Flags == 0) std::memcpy(KeyBindingTable, DefaultKeyBindings, sizeof KeyBindingTable);
  std::memcpy(record->saved, KeyBindingTable, sizeof record->saved);
  record->savedTuning = PhysicsTuning;
  for (int i = 0; i < kCameraPresetsInFile; ++i) record->savedPresets[i] = CameraPresets[i];
  record->savedPath = ControlsFilePath;

  for (const char* name : ControlFunctionNames)
    SendDlgItemMessageA(dialog, kIdcFunctionList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  for (const KeyName& key : KeyNames)
    SendDlgItemMessageA(dialog, kIdcKeyList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.text));
  // Follows the filling of both lists, because a selection cannot be set in an empty one.
  SelectFirstFunction(dialog);

  if (SameName(ControlsFilePath, record->keyboardFile))
    record->kind = kKeyboardDefault;
  else if (SameName(ControlsFilePath, record->joystickFile))
    record->kind = kJoystickDefault;
  else
    record->kind = kCustomFile;
  ShowKind(dialog, record->kind);
  if (record->kind == kCustomFile) SetDlgItemTextA(dialog, kIdcCustomFile, ControlsFilePath);

  CentreOnParent(dialog);
  return TRUE;
}

// A default file chosen by its radio button. A file that cannot be read leaves the bindings, the path
// and the buttons as they were.
void ChooseDefaultFile(KeyboardDialogRecord* record, const char* file, std::int16_t kind) {
  HWND dialog = record->dialog;
  // The click has already moved the radio button, so on failure ShowKind moves it back to the kind
  // still in force.
  if (!ReadControlsFile(dialog, file, record->keyboardFile, KeyBindingTable)) {
    ShowKind(dialog, record->kind);
    return;
  }
  record->fileRead = true;
  // The lists still show the old binding after a read, so the first function is selected again to
  // show the new table.
  SelectFirstFunction(dialog);
  record->kind = kind;
  ControlsFilePath = file;
  SetDlgItemTextA(dialog, kIdcCustomFile, "");
}

void OnKeyboardDialogCommand(KeyboardDialogRecord* record, int id, int code) {
  HWND dialog = record->dialog;
  switch (id) {
    case kIdcFunctionList: {
      if (code != CBN_SELCHANGE) return;
      int function = SelectedFunction(dialog);
      if (function >= 0) ShowBinding(dialog, function);
      return;
    }
    case kIdcKeyList: {
      if (code != CBN_SELCHANGE) return;
      int function = SelectedFunction(dialog);
      auto key = SendDlgItemMessageA(dialog, kIdcKeyList, CB_GETCURSEL, 0, 0);
      if (function < 0 || key < 0 || key >= kKeyNameCount) return;
      KeyBinding& b = KeyBindingTable[function];
      // Starts the flags afresh and rebuilds them from the two boxes, so the new key takes the
      // modifiers shown on screen and nothing from the old binding.
      b.Flags = kBindingBound;
      if (IsDlgButtonChecked(dialog, kIdcCtrl) == BST_CHECKED) b.Flags |= kBindingCtrl;
      if (IsDlgButtonChecked(dialog, kIdcShift) == BST_CHECKED) b.Flags |= kBindingShift;
      b.Reserved = 0;
      b.KeyCode = KeyNames[key].code;
      b.KeyNameIndex = static_cast<std::uint16_t>(key);
      BecomeCustom(record);
      return;
    }
    case kIdcCtrl:
    case kIdcShift: {
      if (code != BN_CLICKED) return;
      int function = SelectedFunction(dialog);
      if (function < 0) return;
      // One branch serves both boxes: the control's id picks the bit, and the other flags and the
      // key code stay as they are.
      const std::uint8_t flag = id == kIdcCtrl ? kBindingCtrl : kBindingShift;
      KeyBinding& b = KeyBindingTable[function];
      if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
        b.Flags |= flag;
      else
        b.Flags &= static_cast<std::uint8_t>(~flag);
      BecomeCustom(record);
      return;
    }
    case kIdcJoystickFile:
      // The checked test lets the file be read only when the click has left this button selected.
      if (code == BN_CLICKED && IsDlgButtonChecked(dialog, id) == BST_CHECKED)
        ChooseDefaultFile(record, record->joystickFile, kJoystickDefault);
      return;
    case kIdcKeyboardFile:
      if (code == BN_CLICKED && IsDlgButtonChecked(dialog, id) == BST_CHECKED)
        ChooseDefaultFile(record, record->keyboardFile, kKeyboardDefault);
      return;
    case kIdcSaveAs:
      if (code == BN_CLICKED) SetDlgItemTextA(dialog, kIdcCustomFile, ControlsFilePath);
      return;
    case kIdcLoadConfig:
      if (code != BN_CLICKED) return;
      BecomeCustom(record);
      SetDlgItemTextA(dialog, kIdcCustomFile, ControlsFilePath);
      SelectFirstFunction(dialog);
      return;
    case IDOK:
      if (code != BN_CLICKED) return;
      // A preferences file that could not be written keeps the dialog open, so the player knows.
      if (IsDlgButtonChecked(dialog, kIdcUseAsDefault) == BST_CHECKED && !WritePrefsFile(dialog, ControlsFilePath))
        return;
      // The edits are already in the live table, so accepting them needs no copying. The record
      // goes before EndDialog, and the WM_DESTROY that follows finds none.
      FreeRecord(record);
      EndDialog(dialog, 1);
      return;
    case IDCANCEL: {
      if (code != BN_CLICKED) return;
      std::memcpy(KeyBindingTable, record->saved, sizeof KeyBindingTable);
      PhysicsTuning = record->savedTuning;
      for (int i = 0; i < kCameraPresetsInFile; ++i) CameraPresets[i] = record->savedPresets[i];
      ControlsFilePath = record->savedPath;
      // Uses the path restored just above, and needs keyboardFile, so it must run before
      // FreeRecord. Without a file read the joystick choice was not changed and is left alone.
      if (record->fileRead) ChooseJoystickPlayers(!SameName(ControlsFilePath, record->keyboardFile));
      FreeRecord(record);
      EndDialog(dialog, 0);
      return;
    }
    default: return;
  }
}

}  // namespace

INT_PTR ConfigureKeyboardDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: return InitKeyboardDialog(dialog);
    case WM_DESTROY:
      // Ended some other way than its buttons (the program quitting): nothing to put back, nothing left over.
      if (OpenRecord && OpenRecord->dialog == dialog) FreeRecord(OpenRecord);
      return FALSE;
    case WM_COMMAND:
      // Controls can send notifications before the record exists or after it is released; these
      // are ignored, as is a command for another dialog's handle.
      if (OpenRecord && OpenRecord->dialog == dialog) OnKeyboardDialogCommand(OpenRecord, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    default: return FALSE;
  }
}
