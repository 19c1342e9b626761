// Tests of the controls files, the preferences file and the Configure Keyboard dialog, over the
// headless platform with one scripted stick (so the sticks' choice shows in the player's stick index).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "input/Controls.h"
#include "input/JoystickManager.h"
#include "input/PhysicsTuning.h"
#include "platform/platform.h"

namespace {

using V = std::vector<std::string>;

// Player 1's stick after the choice: 0 for a file other than the keyboard default, 1 for that one.
constexpr int kStickForJoystickFile = 0, kStickForKeyboardFile = 1;

// Reads a file from the source tree's data folder. Binary mode keeps its CR LF pairs as they are,
// so the copy a test writes has the same bytes. A file that cannot be opened gives an empty
// string, not an error, so a wrong name shows up only in later checks.
std::string ShippedFile(const char* name) {
  std::ifstream in(std::string(ZENTRIK_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The code under test works on process-wide state: the data root, the binding table, the tuning,
// the camera presets, the two paths and the manager pointer. SetUp copies each of them before
// changing it and TearDown puts the copies back, so tests don't depend on their order. A test that
// touches another global has to add it to both.
class input_Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot = GameApp.DataRoot;
    std::memcpy(savedTable, KeyBindingTable, sizeof savedTable);
    savedTuning = PhysicsTuning;
    std::memcpy(savedPresets, CameraPresets, sizeof savedPresets);
    savedPath = ControlsFilePath;
    savedSave = ControlsSavePath;

    // Naming stick 0 in the script is what gives the platform a stick. The file has to be written
    // before StartHeadless, which is handed only its path.
    folder.Write("input.txt", "100000 joy-move 0 32767 32767\n");
    platform::HeadlessOptions options;
    options.inputScript = folder.At("input.txt");
    options.quietBoxes = true;
    platform::StartHeadless(options);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ControlsTestWindow";
    RegisterClassA(&wc);
    owner = CreateWindowExA(0, "ControlsTestWindow", "test", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                            nullptr);
    ShowWindow(owner, SW_SHOW);
    savedManager = pJoystickManager;
    manager = std::make_unique<CJoystickManager>(owner, 1);
    // The global pointer stays null when no stick answered, so code that tests the pointer sees a
    // machine without joysticks. The fixture owns the manager either way.
    pJoystickManager = manager->nJoystickCount > 0 ? manager.get() : nullptr;
    Player1JoystickIndex = -1;

    // The program's folder is the temporary one; its data root is Data inside it.
    folder.Write("Data/DftKeybd.cfg", ShippedFile("DftKeybd.cfg"));
    folder.Write("Data/DftStick.cfg", ShippedFile("DftStick.cfg"));
    // Names such as "Data\DftKeybd.cfg" start from the folder above the data root, while
    // "Prefs.txt" starts from the data root itself. With the root set to Data inside the temporary
    // folder, both kinds land in the same Data folder.
    GameApp.DataRoot = CRefString((folder.Root().string() + "/Data\\").c_str());
    // The table, tuning and presets start from known values, so whatever a test finds there later
    // was put there by the call it made.
    std::memset(KeyBindingTable, 0, sizeof KeyBindingTable);
    PhysicsTuning = PhysicsTuningValues{};
    std::memset(CameraPresets, 0, sizeof CameraPresets);
    ControlsFilePath = kKeyboardControlsFile;
    platform::ClearMessageBoxes();
  }
  void TearDown() override {
    platform::ClearDialogScripts();
    // Release works on the manager object, so it comes before the reset that destroys it. The
    // pointer is null when there was no stick, hence the test.
    if (pJoystickManager) pJoystickManager->Release();
    manager.reset();
    pJoystickManager = savedManager;
    // The stick and slot indices are not saved in SetUp. They go back to -1, the value for no
    // stick or player chosen.
    Player1JoystickIndex = Player2JoystickIndex = HomePlayerSlot = AwayPlayerSlot = -1;
    GameApp.DataRoot = savedRoot;
    std::memcpy(KeyBindingTable, savedTable, sizeof savedTable);
    PhysicsTuning = savedTuning;
    std::memcpy(CameraPresets, savedPresets, sizeof savedPresets);
    ControlsFilePath = savedPath;
    ControlsSavePath = savedSave;
    // Starting the platform again drops this test's stick script, which lives in a temporary
    // folder that is about to go.
    platform::StartHeadless();
  }

  // Hands over the texts of the boxes shown since the last call and empties the platform's list.
  // Each check therefore sees only its own boxes, and a bare call with the result ignored throws
  // away boxes the test doesn't care about.
  static V Boxes() {
    V out;
    for (const auto& box : platform::MessageBoxes()) out.push_back(box.text);
    platform::ClearMessageBoxes();
    return out;
  }

  // A controls file in the data folder, read by its relative name.
  int ReadFile(const std::string& text, const char* name = "Data\\Test.cfg") {
    // The file name is what follows the last backslash, so "Data\Test.cfg" is written as
    // Data/Test.cfg. The name passed in must contain a backslash, since strrchr gives null without
    // one.
    folder.Write(std::string("Data/") + (std::strrchr(name, '\\') + 1), text);
    return ReadControlsFile(owner, name, kKeyboardControlsFile, KeyBindingTable);
  }

  // DialogBoxParamA returns only when the dialog has ended, so the script that drives it has to be
  // queued first, and each script must end with a click that closes the dialog. The result is 1
  // after an accepted OK and 0 after Cancel.
  INT_PTR RunDialog(platform::DialogScript script) {
    platform::QueueDialogScript(std::move(script));
    return DialogBoxParamA(platform::ProgramInstance(), MAKEINTRESOURCEA(317), owner, ConfigureKeyboardDialogProc, 0);
  }

  TempFolder folder;
  HWND owner = nullptr;
  std::unique_ptr<CJoystickManager> manager;

 private:
  CRefString savedRoot, savedPath, savedSave;
  KeyBinding savedTable[kControlFunctionCount];
  PhysicsTuningValues savedTuning;
  Vec3 savedPresets[kCameraPresetCount];
  CJoystickManager* savedManager = nullptr;
};

// Compares the reserved byte as well, so a value that spilled over from the flags would make two
// records differ. The fields come in the order flags, reserved, key code, key-name index, as in
// the braces used throughout the tests.
bool operator==(const KeyBinding& a, const KeyBinding& b) {
  return a.Flags == b.Flags && a.Reserved == b.Reserved && a.KeyCode == b.KeyCode && a.KeyNameIndex == b.KeyNameIndex;
}

// Adds no separator of its own, so the record text must bring its blanks and colon.
std::string Records(int count, const char* record) {
  std::string out;
  for (int i = 0; i < count; ++i) out += record;
  return out;
}

// Every float of the tuning and the presets, the energy flag left out (not in the file).
std::vector<float> Floats() {
  const PhysicsTuningValues& t = PhysicsTuning;
  // The order is that of the file: four values, then the six of the @v02 group, then three for
  // each of the four presets, 22 in all. ImpactView is an integer and is cast so that it fits the
  // list, where it has index 4. The expected lists in the tests rely on these positions.
  std::vector<float> out = {t.ForceIncrement,   t.MaxAcceleration, t.MaxSpeed,      t.ForceRelaxation,
                            static_cast<float>(t.ImpactView),   t.Bandwidth, t.NetStiffness, t.StopForceFactor,
                            t.SpeedBurstFactor, t.ViewSteepness};
  for (int i = 0; i < kCameraPresetsInFile; ++i)
    for (std::size_t a = 0; a < 3; ++a) out.push_back(CameraPresets[i][a]);
  return out;
}

void SeedFloats(float value) {
  PhysicsTuning.ForceIncrement = PhysicsTuning.MaxAcceleration = PhysicsTuning.MaxSpeed = value;
  PhysicsTuning.ForceRelaxation = PhysicsTuning.Bandwidth = PhysicsTuning.NetStiffness = value;
  PhysicsTuning.StopForceFactor = PhysicsTuning.SpeedBurstFactor = PhysicsTuning.ViewSteepness = value;
  PhysicsTuning.ImpactView = static_cast<std::int32_t>(value);
  for (int i = 0; i < kCameraPresetsInFile; ++i) CameraPresets[i] = Vec3{value, value, value};
}

// Ties the data files in the source tree to the tables in the code. Changing a default binding in
// only one of the two places makes this fail.
TEST_F(input_Controls, TheShippedFilesHoldTheBuiltInBindingsAndTheDefaultTuning) {
  ASSERT_EQ(ReadControlsFile(owner, kKeyboardControlsFile, kKeyboardControlsFile, KeyBindingTable), 1);
  for (int i = 0; i < kControlFunctionCount; ++i) EXPECT_TRUE(KeyBindingTable[i] == DefaultKeyBindings[i]) << i;
  // Index 4 is ImpactView, off by default, and the 2 at index 9 is ViewSteepness. The twelve zeros
  // after it are the four camera presets.
  EXPECT_EQ(Floats(), (std::vector<float>{1, 1, 1, 1, 0, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Player1JoystickIndex, kStickForKeyboardFile);
  // The joystick file differs in the sticks' buttons and the propulsion.
  ASSERT_EQ(ReadControlsFile(owner, kJoystickControlsFile, kKeyboardControlsFile, KeyBindingTable), 1);
  // Record 12 is one that tells the two shipped files apart: its key code is 13 from the joystick
  // file and 0 from the keyboard one. Later tests use it, with the 1.25 below, to see which file
  // was read.
  EXPECT_EQ(KeyBindingTable[12].KeyCode, 13);
  EXPECT_EQ(PhysicsTuning.ForceIncrement, 1.25f);
  EXPECT_EQ(Player1JoystickIndex, kStickForJoystickFile);
  EXPECT_EQ(Boxes(), V{});
}

// Reads well-formed files in different layouts. A record is three numbers and a colon, so " 13 65
// 22: " becomes flags 13, key code 65 and key-name index 22. The reserved byte has no number of
// its own and must come out as 0.
TEST_F(input_Controls, ControlsFilesAreReadFormByForm) {
  const std::string records = Records(40, " 13 65 22: ");
  const std::string full = records + " 1.5 2.5 3.5  4.5  @v02  1 5.5  6.5 7.5 8.5 9.5 : 1 2 3 : 4 5 6 : 7 8 9 : 10 11 12 :";
  struct Case {
    const char* name;
    std::string text;
    std::vector<float> floats;  // seeded with 0.25 before the read
  };
  const Case cases[] = {
      {"a full file", full, {1.5f, 2.5f, 3.5f, 4.5f, 1, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      // Without the marker its group stays, and the presets that follow it are still read.
      {"no @v02 group", records + " 1.5 2.5 3.5 4.5  1 2 3 : 4 5 6 : 7 8 9 : 10 11 12 :",
       {1.5f, 2.5f, 3.5f, 4.5f, 0, .25f, .25f, .25f, .25f, .25f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"tabs, CR LF and no blanks by the colons",
       Records(40, "\t13\r\n65\t22:") + "\r\n1.5\t2.5\r\n3.5 4.5@v02\n1\n5.5 6.5 7.5 8.5 9.5:1 2 3:4 5 6:7 8 9:10 11 12:\r\n",
       {1.5f, 2.5f, 3.5f, 4.5f, 1, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"the file ends after the first group", records + " 1.5 2.5 3.5 4.5",
       {1.5f, 2.5f, 3.5f, 4.5f, 0, .25f, .25f, .25f, .25f, .25f, .25f, .25f, .25f, .25f, .25f, .25f, .25f, .25f,
        .25f, .25f, .25f, .25f}},
  };
  // The table and the floats are seeded again for each case, because the read leaves alone what a
  // file does not contain and values from the case before would pass for this one's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(KeyBindingTable, 0, sizeof KeyBindingTable);
    SeedFloats(0.25f);
    ASSERT_EQ(ReadFile(c.text), 1);
    for (int i = 0; i < kControlFunctionCount; ++i) EXPECT_TRUE(KeyBindingTable[i] == (KeyBinding{13, 0, 65, 22})) << i;
    EXPECT_EQ(Floats(), c.floats);
    EXPECT_EQ(Boxes(), V{});
  }
}

TEST_F(input_Controls, WrittenControlsReadBackTheSame) {
  // The values stay inside what the reader accepts: with 40 records the key code reaches at most
  // 39 * 6 = 234, below the refused 256, and the index at most 39, below the refused 59. Records
  // alternate between flags 0 and 13, so neighbours differ in each written number.
  for (int i = 0; i < kControlFunctionCount; ++i)
    KeyBindingTable[i] = KeyBinding{static_cast<std::uint8_t>(i % 2 ? 13 : 0), 0, static_cast<std::uint16_t>(i * 6),
                                    static_cast<std::uint16_t>(i)};
  // These fractions are sums of powers of two, so they are exact as floats and short in decimal.
  // That lets the test compare with plain equality after the trip through text.
  PhysicsTuning = PhysicsTuningValues{1.125f, 2.25f, 0.5f, 3.0f, 1, 4.5f, 0.75f, 6.0f, 7.25f, 8.5f, 0};
  // The second coordinate covers negative numbers: 0, -1.25, -2.5 and -3.75. For the first preset
  // the product is minus zero, which compares equal to zero whichever sign is read back.
  for (int i = 0; i < kCameraPresetsInFile; ++i) CameraPresets[i] = Vec3{i + 0.5f, -1.25f * i, 100.0f};
  const std::vector<float> floats = Floats();
  KeyBinding written[kControlFunctionCount];
  std::memcpy(written, KeyBindingTable, sizeof written);

  // The destination is taken from this global and not from an argument, so it must be set before
  // each write.
  ControlsSavePath = CRefString(folder.At("Saved.cfg").c_str());
  ASSERT_EQ(WriteControlsFile(owner, KeyBindingTable), 1);
  EXPECT_EQ(Boxes(), V{"FileSaved: " + folder.At("Saved.cfg") + "!"});
  // Shows the exact layout: record 0 is " 0 0 0: " with 8 characters, record 1 is " 13 6 1: " with
  // 9, and 5 more reach into record 2, which makes 22. Each record brings a blank on both sides,
  // hence the double blanks.
  EXPECT_EQ(folder.Read("Saved.cfg").substr(0, 22), " 0 0 0:  13 6 1:  0 12");

  // Wiping the table and seeding the floats makes sure that matching values can only have come
  // from the saved file.
  std::memset(KeyBindingTable, 0, sizeof KeyBindingTable);
  SeedFloats(0.25f);
  ASSERT_EQ(ReadControlsFile(owner, ControlsSavePath, kKeyboardControlsFile, KeyBindingTable), 1);
  for (int i = 0; i < kControlFunctionCount; ++i) EXPECT_TRUE(KeyBindingTable[i] == written[i]) << i;
  EXPECT_EQ(Floats(), floats);

  // Over a file that exists it asks first (the headless box answers OK).
  folder.Write("Saved.cfg", "old");
  EXPECT_EQ(WriteControlsFile(owner, KeyBindingTable), 1);
  EXPECT_EQ(Boxes(), (V{"File \"" + folder.At("Saved.cfg") + "\" already exists!\n\nAre you sure you want to overwrite it?",
                        "FileSaved: " + folder.At("Saved.cfg") + "!"}));
  EXPECT_NE(folder.Read("Saved.cfg"), "old");

  // The folder does not exist, so the file cannot be created. The result is then 0 with a single
  // box, and no question about overwriting comes first.
  ControlsSavePath = CRefString(folder.At("no such folder/Saved.cfg").c_str());
  EXPECT_EQ(WriteControlsFile(owner, KeyBindingTable), 0);
  EXPECT_EQ(Boxes(), V{"Could not create file " + folder.At("no such folder/Saved.cfg") + "!"});
}

// A bad number costs only its own record or float, and the rest of the file is still read. Refused
// records are named together in one box, while bad floats and a file that ends early are passed
// over without a box.
TEST_F(input_Controls, DamagedControlsFilesKeepWhatTheyCannotGiveAndSayWhichRecord) {
  const std::string tail = " 1.5 2.5 3.5 4.5 @v02 1 5.5 6.5 7.5 8.5 9.5 : 1 2 3 : 4 5 6 : 7 8 9 : 10 11 12 :";
  const std::vector<float> all = {1.5f, 2.5f, 3.5f, 4.5f, 1, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // What the floats look like when nothing was read: the 0.25 seed everywhere except index 4, the
  // integer ImpactView, which is 0.
  std::vector<float> none(22, 0.25f);
  none[4] = 0;
  // Builds a complete file in which the record at the given index is replaced and all others are "
  // 5 66 23: ". The tail of valid floats shows that reading goes on in step after the damaged
  // record.
  auto withRecord = [&](int index, const char* record) {
    std::string text;
    for (int i = 0; i < kControlFunctionCount; ++i) text += i == index ? record : " 5 66 23: ";
    return text + tail;
  };
  const std::string message3 = "Controls file \"Data\\Test.cfg\": binding 3 is out of range, kept as before.";
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> kept;  // records that keep the seeded value
    std::vector<float> floats;
    V boxes;
  };
  // Flags 5 and 13 are accepted while 2 and 16 are not, so only the bits 1, 4 and 8 may be set,
  // and 13 is all three. 257 is 256 + 1: its low byte alone would be valid, but the part that
  // would reach the reserved byte gets it refused. One bad number rejects the whole record, even
  // when the other two are fine.
  const Case cases[] = {
      {"flags 2", withRecord(3, " 2 66 23: "), {3}, all, {message3}},
      {"flags 16", withRecord(3, " 16 66 23: "), {3}, all, {message3}},
      {"a reserved byte", withRecord(3, " 257 66 23: "), {3}, all, {message3}},
      {"negative flags", withRecord(3, " -1 66 23: "), {3}, all, {message3}},
      {"key code 256", withRecord(3, " 1 256 23: "), {3}, all, {message3}},
      {"key-name index 59", withRecord(3, " 1 66 59: "), {3}, all, {message3}},
      {"a huge number", withRecord(3, " 1 66 99999999999999999999: "), {3}, all, {message3}},
      {"two records in one message",
       [&] {
         // The first match for the 10-character standard record is record 0, so this file has two
         // bad records, 0 and 3. They must be listed in ascending order in one message, with "are"
         // in place of "is".
         std::string t = withRecord(3, " 1 66 -2: ");
         return t.replace(t.find(" 5 66 23: "), 10, " 1 999 0: ");
       }(),
       {0, 3}, all, {"Controls file \"Data\\Test.cfg\": binding 0, 3 are out of range, kept as before."}},
      {"flags 13 are in range", withRecord(3, " 13 66 23: "), {}, all, {}},
      {"floats that are not finite",
       Records(40, " 5 66 23: ") + " nan 2.5 inf 4.5 @v02 1 -inf 6.5 7.5 8.5 1e999 : nan 2 3 : 4 5 6 : 7 8 9 : 10 11 12 :",
       {}, {.25f, 2.5f, .25f, 4.5f, 1, .25f, 6.5f, 7.5f, 8.5f, .25f, .25f, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
      {"words where numbers should be", "Zentrik controls\n" + tail, {}, none, {}},
      {"an empty file", "", {}, none, {}},
      {"cut off inside a record", Records(5, " 5 66 23: ") + " 5 66", {}, none, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The seed is a valid record that appears in none of the files, so a kept record can't be
    // mistaken for one that was read.
    for (KeyBinding& b : KeyBindingTable) b = KeyBinding{1, 0, 7, 7};
    SeedFloats(0.25f);
    PhysicsTuning.ImpactView = 0;
    // The result is 1 for every case, even the empty file. Damage shows in the values and the box,
    // not in the result.
    ASSERT_EQ(ReadFile(c.text), 1);
    // Reading stops at the first word that is not a number, so the valid floats behind the words
    // are not picked up either and the whole table stays as seeded.
    if (std::string(c.name) == "words where numbers should be" || std::string(c.name) == "an empty file") {
      for (const KeyBinding& b : KeyBindingTable) EXPECT_TRUE(b == (KeyBinding{1, 0, 7, 7}));
    } else if (std::string(c.name) == "cut off inside a record") {
      // The file ends after the second number of record 5. Records 0 to 4 are complete, record 5
      // takes the flags 5 and the key code 66 but keeps its seeded index 7, and the rest stay
      // untouched. A record cut short is thus filled number by number, unlike one out of range,
      // which is kept whole.
      for (int i = 0; i < kControlFunctionCount; ++i)
        EXPECT_TRUE(KeyBindingTable[i] == (i < 5 ? KeyBinding{5, 0, 66, 23} : i == 5 ? KeyBinding{5, 0, 66, 7}
                                                                                    : KeyBinding{1, 0, 7, 7}))
            << i;
    } else {
      for (int i = 0; i < kControlFunctionCount; ++i) {
        bool kept = std::find(c.kept.begin(), c.kept.end(), i) != c.kept.end();
        KeyBinding expected = kept ? KeyBinding{1, 0, 7, 7} : KeyBinding{5, 0, 66, 23};
        if (!kept && i == 3 && std::string(c.name) == "flags 13 are in range") expected.Flags = 13;
        EXPECT_TRUE(KeyBindingTable[i] == expected) << i;
      }
    }
    EXPECT_EQ(Floats(), c.floats);
    EXPECT_EQ(Boxes(), c.boxes);
  }
}

// Follows the start from the preferences file to the controls file it names, with the keyboard
// default as the fallback at each failure. The path in use, the stick, the tuning and the bindings
// must agree with the file that was finally read.
TEST_F(input_Controls, TheStartReadsTheFileThePreferencesName) {
  // With 260 characters the word leaves no room for a terminating null in a path of Windows'
  // MAX_PATH length. It is treated like an empty file, not cut short.
  const std::string longWord(260, 'x');
  struct Case {
    const char* name;
    std::function<void(TempFolder&)> prepare;
    // Null skips the check, for the case whose full path depends on the temporary folder.
    const char* path;            // ControlsFilePath afterwards
    int stick;                   // player 1's stick
    float forceIncrement;        // 1.25 from the joystick file, 1 from the keyboard one or the defaults
    std::uint16_t firstPadCode;  // record 12's key code: 13 from the joystick file, 0 otherwise
    V boxes;
  };
  const std::string prefs = "Data\\Prefs.txt";
  // The message repeats the data root exactly as stored, with its mixed separators, so the
  // expected text is built from the global and not from the folder's path.
  const std::string prefsPath = [&] { return std::string(GameApp.DataRoot) + "Prefs.txt"; }();
  const Case cases[] = {
      {"no preferences file", [](TempFolder&) {}, "Data\\DftKeybd.cfg", kStickForKeyboardFile, 1.0f, 0,
       {"Preferences file \"" + prefsPath + "\" is missing or cannot be opened."}},
      {"an empty one", [](TempFolder& f) { f.Write("Data/Prefs.txt", " \r\n"); }, "Data\\DftKeybd.cfg",
       kStickForKeyboardFile, 1.0f, 0, {"Zero bytes read from " + prefsPath + "!"}},
      {"a word too long", [&](TempFolder& f) { f.Write("Data/Prefs.txt", longWord); }, "Data\\DftKeybd.cfg",
       kStickForKeyboardFile, 1.0f, 0, {"Zero bytes read from " + prefsPath + "!"}},
      {"the joystick file in other letters", [](TempFolder& f) { f.Write("Data/Prefs.txt", "data\\DFTSTICK.cfg\r\n"); },
       "data\\DFTSTICK.cfg", kStickForJoystickFile, 1.25f, 13, {}},
      {"the keyboard file in other letters", [](TempFolder& f) { f.Write("Data/Prefs.txt", "DATA\\dftkeybd.CFG"); },
       "DATA\\dftkeybd.CFG", kStickForKeyboardFile, 1.0f, 0, {}},
      {"a file by its full path",
       [](TempFolder& f) {
         // A copy of the joystick file under another name and outside Data. Its stick index shows
         // that any file other than the keyboard default counts as a joystick setup.
         f.Write("Custom/Mine.cfg", ShippedFile("DftStick.cfg"));
         f.Write("Data/Prefs.txt", f.At("Custom/Mine.cfg"));
       },
       nullptr, kStickForJoystickFile, 1.25f, 13, {}},
      {"a missing file", [](TempFolder& f) { f.Write("Data/Prefs.txt", "Data\\Gone.cfg"); }, "Data\\DftKeybd.cfg",
       kStickForKeyboardFile, 1.0f, 0, {"Configuration file \"Data\\Gone.cfg\" is missing or cannot be opened."}},
      {"a missing file and no keyboard file",
       [](TempFolder& f) {
         f.Write("Data/Prefs.txt", "Data\\Gone.cfg");
         // With the fallback gone too, both names are reported. The bindings and the tuning then
         // come from the built-in defaults, and the path still becomes the keyboard file's.
         std::filesystem::remove(f.Root() / "Data" / "DftKeybd.cfg");
       },
       "Data\\DftKeybd.cfg", kStickForKeyboardFile, 1.0f, 0,
       {"Configuration file \"Data\\Gone.cfg\" is missing or cannot be opened.",
        "Configuration file \"Data\\DftKeybd.cfg\" is missing or cannot be opened."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder.Root() / "Data" / "Prefs.txt");
    // Written anew each time because a case may delete it. Both this and the removal of the
    // preferences come before prepare, which sets up the case on top of them.
    folder.Write("Data/DftKeybd.cfg", ShippedFile("DftKeybd.cfg"));
    c.prepare(folder);
    std::memset(KeyBindingTable, 0, sizeof KeyBindingTable);
    // 9 is in neither shipped file nor in the defaults, so an expected 1 proves that the value was
    // really set and not just left over.
    PhysicsTuning.ForceIncrement = 9.0f;
    Player1JoystickIndex = -1;
    ControlsFilePath = "unset";
    // The result is 1 in every case, even with both files missing, since the built-in bindings are
    // there to fall back on.
    EXPECT_EQ(LoadPreferredControls(owner, "Prefs.txt"), 1);
    if (c.path) {
      EXPECT_STREQ(ControlsFilePath, c.path);
    }
    EXPECT_EQ(Player1JoystickIndex, c.stick);
    EXPECT_EQ(PhysicsTuning.ForceIncrement, c.forceIncrement);
    EXPECT_TRUE(KeyBindingTable[0] == DefaultKeyBindings[0]);
    EXPECT_EQ(KeyBindingTable[12].KeyCode, c.firstPadCode);
    EXPECT_EQ(Boxes(), c.boxes);
  }
}

// The dialog's radio buttons and the edit, read inside it.
struct DialogView {
  // None of these starting values can come from the dialog: a button's state is 0, 1 or 2, and a
  // combo box without a selection gives -1. A view that was never filled therefore can't pass a
  // check.
  UINT keyboard = 9, joystick = 9, ctrl = 9, shift = 9;
  int function = -2, key = -2;
  std::string edit;
};
// Has to run inside a script step, while the window exists. After RunDialog the handle is no
// longer valid, so tests copy what they need into a view.
DialogView Look(HWND d) {
  DialogView v;
  v.keyboard = IsDlgButtonChecked(d, kIdcKeyboardFile);
  v.joystick = IsDlgButtonChecked(d, kIdcJoystickFile);
  v.ctrl = IsDlgButtonChecked(d, kIdcCtrl);
  v.shift = IsDlgButtonChecked(d, kIdcShift);
  v.function = static_cast<int>(SendDlgItemMessageA(d, kIdcFunctionList, CB_GETCURSEL, 0, 0));
  v.key = static_cast<int>(SendDlgItemMessageA(d, kIdcKeyList, CB_GETCURSEL, 0, 0));
  char text[300] = {};
  GetDlgItemTextA(d, kIdcCustomFile, text, sizeof text);
  v.edit = text;
  return v;
}

TEST_F(input_Controls, TheDialogOpensOnTheBindingsInUseOrTheBuiltInOnes) {
  // An empty table shows the built-in bindings, and Cancel leaves them there.
  DialogView seen;
  int count = 0;
  platform::DialogScript script;
  script.Do([&](HWND d) {
    seen = Look(d);
    count = static_cast<int>(SendDlgItemMessageA(d, kIdcKeyList, CB_GETCOUNT, 0, 0));
  }).Select(kIdcFunctionList, 9).Do([&](HWND d) { seen = Look(d); }).Click(IDCANCEL);
  EXPECT_EQ(RunDialog(std::move(script)), 0);
  EXPECT_EQ(count, kKeyNameCount);
  // The view was overwritten by the second look, so these checks are about function 9 and not the
  // one selected at opening. The key list is indexed by key-name index, which makes 2 the left
  // arrow.
  EXPECT_EQ(seen.function, 9);  // Look Left: Ctrl and the left arrow
  EXPECT_EQ(seen.key, 2);
  EXPECT_EQ(seen.ctrl, BST_CHECKED);
  EXPECT_EQ(seen.shift, BST_UNCHECKED);
  EXPECT_EQ(seen.keyboard, BST_CHECKED);
  for (int i = 0; i < kControlFunctionCount; ++i) EXPECT_TRUE(KeyBindingTable[i] == DefaultKeyBindings[i]) << i;

  // A custom file shows in the edit, neither radio button checked; a first record with Ctrl and Shift
  // shows both, so that choosing a key keeps them.
  ControlsFilePath = "Data\\Mine.cfg";
  // 13 is 1 + 4 + 8. The bindings below show that 4 stands for Shift, as in flags 5, and 8 for
  // Ctrl, as in flags 9.
  KeyBindingTable[0].Flags = 13;
  platform::DialogScript custom;
  custom.Do([&](HWND d) { seen = Look(d); }).Select(kIdcKeyList, 22).Click(IDOK);
  EXPECT_EQ(RunDialog(std::move(custom)), 1);
  EXPECT_EQ(seen.ctrl, BST_CHECKED);
  EXPECT_EQ(seen.shift, BST_CHECKED);
  EXPECT_TRUE(KeyBindingTable[0] == (KeyBinding{13, 0, 65, 22}));
  EXPECT_EQ(seen.edit, "Data\\Mine.cfg");
  EXPECT_EQ(seen.keyboard, BST_UNCHECKED);
  EXPECT_EQ(seen.joystick, BST_UNCHECKED);
}

TEST_F(input_Controls, ChoosingAKeyRebindsTheFunctionAndLeavesTheDefaultFiles) {
  // There is no preferences file here, so the keyboard default is loaded and a box reports the
  // missing file. The next line discards that box.
  ASSERT_EQ(LoadPreferredControls(owner, "Prefs.txt"), 1);
  Boxes();
  DialogView afterCtrl, afterKey;
  platform::DialogScript script;
  script.Select(kIdcFunctionList, 7)  // Shoot Rok: Enter
      .Click(kIdcCtrl)
      .Do([&](HWND d) { afterCtrl = Look(d); })
      .Select(kIdcKeyList, 9)  // the right mouse button
      .Do([&](HWND d) { afterKey = Look(d); })
      .Select(kIdcFunctionList, 4)  // Spin 180 Left: Shift, the left arrow
      .Click(kIdcShift)             // Shift off
      .Click(kIdcJoystickFile)      // back to a default file ...
      .Select(kIdcFunctionList, 7)
      .Click(kIdcCtrl)              // ... and off it again
      .Click(IDOK);
  EXPECT_EQ(RunDialog(std::move(script)), 1);
  // Any edit clears both radio buttons, since the bindings no longer match a default file. The
  // path itself stays, as the check on ControlsFilePath further down shows.
  EXPECT_EQ(afterCtrl.keyboard, BST_UNCHECKED);
  EXPECT_EQ(afterCtrl.joystick, BST_UNCHECKED);
  EXPECT_EQ(afterKey.keyboard, BST_UNCHECKED);
  EXPECT_EQ(afterKey.joystick, BST_UNCHECKED);
  EXPECT_EQ(afterKey.ctrl, BST_CHECKED);
  // The joystick file's record 7 (Enter) with Ctrl on; the edits made before it are gone with its read.
  EXPECT_TRUE(KeyBindingTable[7] == (KeyBinding{9, 0, 13, 4}));
  // Shift was switched off for this function earlier in the script, yet flags 5 are back: clicking
  // the radio button read the whole table again.
  EXPECT_TRUE(KeyBindingTable[4] == (KeyBinding{5, 0, 37, 2}));
  EXPECT_STREQ(ControlsFilePath, kJoystickControlsFile);
  EXPECT_FALSE(folder.Exists("Data/Prefs.txt"));  // "Use as default" was not ticked

  // Ctrl ticked before the key: the key comes with flags 9.
  platform::DialogScript rebind;
  rebind.Select(kIdcFunctionList, 0).Click(kIdcCtrl).Select(kIdcKeyList, 9).Click(IDOK);
  EXPECT_EQ(RunDialog(std::move(rebind)), 1);
  // Flags 9 are 1 + 8 for Ctrl, and 2 is the virtual-key code of the right mouse button, the entry
  // at index 9 in the list.
  EXPECT_TRUE(KeyBindingTable[0] == (KeyBinding{9, 0, 2, 9}));
  EXPECT_EQ(Boxes(), V{});
}

TEST_F(input_Controls, ARadioButtonReadsItsFileAndCancelPutsEverythingBack) {
  ASSERT_EQ(LoadPreferredControls(owner, "Prefs.txt"), 1);
  Boxes();
  KeyBindingTable[0] = KeyBinding{9, 0, 65, 22};  // an edit from an earlier visit
  KeyBinding before[kControlFunctionCount];
  std::memcpy(before, KeyBindingTable, sizeof before);
  // These two values differ from what the files give, so a Cancel that merely read the keyboard
  // file again would not pass.
  PhysicsTuning.MaxSpeed = 0.5f;
  CameraPresets[2] = Vec3{1, 2, 3};
  const std::vector<float> floatsBefore = Floats();
  ASSERT_EQ(Player1JoystickIndex, kStickForKeyboardFile);

  DialogView inside;
  PhysicsTuningValues tuningInside;
  CRefString pathInside;
  int stickInside = -1;
  platform::DialogScript script;
  script.Click(kIdcLoadConfig)  // loads nothing: a custom file in the edit
      .Click(kIdcJoystickFile)
      .Do([&](HWND d) {
        inside = Look(d);
        // The globals are copied while the dialog is open, because Cancel has already put the old
        // values back by the time RunDialog returns.
        tuningInside = PhysicsTuning;
        pathInside = ControlsFilePath;
        stickInside = Player1JoystickIndex;
      })
      .Click(IDCANCEL);
  EXPECT_EQ(RunDialog(std::move(script)), 0);
  EXPECT_EQ(inside.joystick, BST_CHECKED);
  EXPECT_EQ(inside.keyboard, BST_UNCHECKED);
  EXPECT_EQ(inside.edit, "");
  EXPECT_EQ(inside.function, 0);
  EXPECT_EQ(tuningInside.ForceIncrement, 1.25f);
  // The 0.5 set above is replaced by the joystick file's 1, so clicking the button takes over the
  // file's tuning and not just its bindings.
  EXPECT_EQ(tuningInside.MaxSpeed, 1.0f);
  EXPECT_STREQ(pathInside, kJoystickControlsFile);
  EXPECT_EQ(stickInside, kStickForJoystickFile);

  for (int i = 0; i < kControlFunctionCount; ++i) EXPECT_TRUE(KeyBindingTable[i] == before[i]) << i;
  EXPECT_EQ(Floats(), floatsBefore);
  EXPECT_STREQ(ControlsFilePath, kKeyboardControlsFile);
  EXPECT_EQ(Player1JoystickIndex, kStickForKeyboardFile);
  EXPECT_EQ(Boxes(), V{});
}

TEST_F(input_Controls, AMissingDefaultFileLeavesTheDialogAsItWas) {
  ASSERT_EQ(LoadPreferredControls(owner, "Prefs.txt"), 1);
  Boxes();
  std::filesystem::remove(folder.Root() / "Data" / "DftStick.cfg");
  DialogView inside;
  platform::DialogScript script;
  // The file is read when the radio button is clicked. As that fails, the button goes back to the
  // keyboard file and the selected function stays 3. OK still closes the dialog with the bindings
  // unchanged.
  script.Select(kIdcFunctionList, 3).Click(kIdcJoystickFile).Do([&](HWND d) { inside = Look(d); }).Click(IDOK);
  EXPECT_EQ(RunDialog(std::move(script)), 1);
  EXPECT_EQ(inside.keyboard, BST_CHECKED);
  EXPECT_EQ(inside.joystick, BST_UNCHECKED);
  EXPECT_EQ(inside.function, 3);
  EXPECT_STREQ(ControlsFilePath, kKeyboardControlsFile);
  for (int i = 0; i < kControlFunctionCount; ++i) EXPECT_TRUE(KeyBindingTable[i] == DefaultKeyBindings[i]) << i;
  EXPECT_EQ(Boxes(), V{"Configuration file \"Data\\DftStick.cfg\" is missing or cannot be opened."});
}

TEST_F(input_Controls, AcceptWithUseAsDefaultWritesThePreferencesTheNextStartReads) {
  ASSERT_EQ(LoadPreferredControls(owner, "Prefs.txt"), 1);
  Boxes();
  platform::DialogScript script;
  script.Click(kIdcJoystickFile).Click(kIdcUseAsDefault).Click(IDOK);
  EXPECT_EQ(RunDialog(std::move(script)), 1);
  // The file holds the bare path, without a line end. LoadPreferredControls takes it back in that
  // form below.
  EXPECT_EQ(folder.Read("Data/Prefs.txt"), "Data\\DftStick.cfg");

  // The next start.
  std::memset(KeyBindingTable, 0, sizeof KeyBindingTable);
  // Clears what the dialog left in the globals, so that the checks after the load can only be met
  // by reading the preferences and the file they name.
  PhysicsTuning = PhysicsTuningValues{};
  ControlsFilePath = kKeyboardControlsFile;
  Player1JoystickIndex = -1;
  ASSERT_EQ(LoadPreferredControls(owner, "Prefs.txt"), 1);
  EXPECT_STREQ(ControlsFilePath, kJoystickControlsFile);
  EXPECT_EQ(PhysicsTuning.ForceIncrement, 1.25f);
  EXPECT_EQ(Player1JoystickIndex, kStickForJoystickFile);

  // An edit leaves the radio buttons, and the unchanged path is what gets written.
  platform::DialogScript edit;
  edit.Select(kIdcKeyList, 20).Click(kIdcUseAsDefault).Click(IDOK);
  EXPECT_EQ(RunDialog(std::move(edit)), 1);
  EXPECT_EQ(folder.Read("Data/Prefs.txt"), "Data\\DftStick.cfg");
  EXPECT_EQ(Boxes(), V{});
}

TEST_F(input_Controls, APreferencesFileThatCannotBeWrittenKeepsTheDialogOpen) {
  ASSERT_EQ(LoadPreferredControls(owner, "Prefs.txt"), 1);
  // A folder can't be opened as a file for writing, which makes the save fail. It is created after
  // the load, so the load still meets a missing file and not this folder.
  std::filesystem::create_directories(folder.Root() / "Data" / "Prefs.txt");  // a folder in its place
  Boxes();
  int openAfterAccept = -1;
  V boxesAfterAccept;
  platform::DialogScript script;
  script.Click(kIdcUseAsDefault)
      .Click(IDOK)
      .Do([&](HWND) {
        // This step comes after the OK click and before Cancel, so it sees whether the dialog
        // survived. The boxes must be taken here to tie them to the failed save.
        openAfterAccept = platform::OpenDialogCount();
        boxesAfterAccept = Boxes();
      })
      .Click(IDCANCEL);
  EXPECT_EQ(RunDialog(std::move(script)), 0);
  EXPECT_EQ(openAfterAccept, 1);
  EXPECT_EQ(boxesAfterAccept.size(), 1u);

  // With nothing to write, the same.
  std::filesystem::remove(folder.Root() / "Data" / "Prefs.txt");
  EXPECT_FALSE(WritePrefsFile(owner, ""));
  EXPECT_EQ(Boxes(), V{"Zero bytes written to Preferences!"});
  EXPECT_TRUE(WritePrefsFile(owner, "Data\\DftKeybd.cfg"));
  EXPECT_EQ(folder.Read("Data/Prefs.txt"), "Data\\DftKeybd.cfg");
}

}  // namespace
