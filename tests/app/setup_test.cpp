// Tests of application set-up and shutdown: the orders of the steps, the splash sequence on the
// headless timer and the palette query at its end, the splash pictures in the window, and the fatal
// exit's clean-up of wave copies and of the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "core/Bitmap.h"
#include "core/GameApp.h"
#include "core/Settings.h"
#include "core/temp_folder.h"
#include "graphics/Display.h"
#include "graphics/Hud.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Palette.h"
#include "input/JoystickManager.h"
#include "net/NetGlobals.h"
#include "platform/platform.h"
#include "sound/SoundSystem.h"
#include "ui/FrontEnd.h"
#include "ui/InfoBar.h"
#include "world/AnimLibrary.h"
#include "world/Sceneman.h"

namespace {

// A 640x480 pop-up of a class of its own with the given procedure (the class is registered once).
HWND TopLevelWindow(const char* className, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  // A second call with the same class name fails and leaves the first registration in place. The
  // result is therefore ignored, and the procedure given first stays in force for that name.
  RegisterClassA(&wc);
  return CreateWindowExA(0, className, "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
}

std::mutex gMutex;  // the splash fakes run on the timer's thread
std::vector<std::string> gCalls;
SetupCalls gReal;  // the game's own, for fakes that pass a call on

void Note(const std::string& text) {
  std::lock_guard<std::mutex> lock(gMutex);
  gCalls.push_back(text);
}

// Returns a copy taken under the lock, so a test compares a fixed snapshot even if the timer's
// thread adds a note meanwhile.
std::vector<std::string> Calls() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gCalls;
}

// An arbitrary non-null value with no window behind it. Tests compare it or pass it on; a test
// that needs messages or pixels makes a real window with TopLevelWindow.
HWND const kFakeWindow = reinterpret_cast<HWND>(0x5e7);
// The 77 turns up again as "timeKillEvent 77" in the expected calls, which shows that the id given
// at the start of the splash is the one killed at its end.
UINT gTimerAnswer = 77;  // what the fake timeSetEvent gives

// Each fake palette carries its own number, so that a handle whose memory a later palette reused
// is not taken for the first one.
int gPalettesMade = 0;

// Makes a one-entry palette whose red byte is the running number, which PaletteAlive reads back.
// The number is cut to a BYTE there but compared as an int, so it identifies a palette only up to
// 255.
HPALETTE NewPalette() {
  ++gPalettesMade;
  LOGPALETTE logical{0x300, 1, {{static_cast<BYTE>(gPalettesMade), 2, 3, 0}}};
  return CreatePalette(&logical);
}

struct Made {
  HPALETTE handle;
  int number;
};
// Pairs the splash's present handle with the latest number, which is right only if no other
// palette was made since. Call it straight after a picture is shown.
Made Current() { return {Splash.hPalette, gPalettesMade}; }

// A deleted handle gives no entries. If palette 4 is deleted and palette 5 gets the same handle,
// the entry reads 5, not 4, and palette 4 still counts as gone.
bool PaletteAlive(Made made) {
  PALETTEENTRY entry{};
  return GetPaletteEntries(made.handle, 0, 1, &entry) == 1 && entry.peRed == made.number;
}

class core_Setup : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    gReal = GameSetupCalls();
    // Each test starts from the game's own steps and replaces only those it names, so whatever a
    // Record function leaves alone really runs.
    SetupSteps = gReal;
    Splash = SplashState{};
    gTimerAnswer = 77;
    savedRoot_ = GameApp.DataRoot;
  }
  void TearDown() override {
    GameApp.DataRoot = savedRoot_;  // some tests name a root of their own
    // The timer goes first, since a tick could still use the splash state cleared below. The call
    // is direct because the entry in SetupSteps may still be a fake that only notes it.
    if (Splash.uTimer) timeKillEvent(Splash.uTimer);
    if (Splash.hPalette) DeleteObject(Splash.hPalette);
    Splash = SplashState{};
    // This is the same handle as Splash.hPalette while a picture is up, so it is cleared here and
    // not deleted a second time.
    hPicturePalette = nullptr;
    SetupSteps = GameSetupCalls();
    // These flags are plain globals that single tests change; left set, they would alter the
    // output path or the sound in later tests.
    bGDIDisplay = 0;
    bDirect3D = 0;
    bNoSoundFx = 0;
  }

 private:
  CRefString savedRoot_;
};

// Every call InitApplication makes, recorded and answered without side effects.
void RecordInitApplication() {
  SetupCalls& c = SetupSteps;
  c.SetUpDataFolders = [](HINSTANCE) { Note("SetUpDataFolders"); };
  c.ParseCommandLine = [](const char* line) { Note(std::string("ParseCommandLine ") + line); };
  c.RegisterMainClass = [](HINSTANCE, const char*) {
    Note("RegisterMainClass");
    return 1;
  };
  c.NewPaletteManager = [] { Note("NewPaletteManager"); };
  c.CreateMainWindow = [](HINSTANCE, const char*, void*) {
    Note("CreateMainWindow");
    return kFakeWindow;
  };
  c.SetUpMenu = [](HWND) { Note("SetUpMenu"); };
  // Notes whether the exit callback is OnFatalExit itself, so handing over another function
  // changes the recorded text and fails the order test.
  c.Start = [](HWND, int (*)(), void (*exit)()) {
    Note(exit == OnFatalExit ? "Start OnFatalExit" : "Start");
    return 1;
  };
  // The 5 must reappear in GameApp.savedUIMode. The fake SetSystemUIMode answers 0, so the two
  // results cannot be mistaken for each other.
  c.InitDisplay = [](HWND, HDC, HPALETTE) {
    Note("InitDisplay");
    return 5;
  };
  c.ShowWindow = [](HWND, int show) {
    Note("ShowWindow " + std::to_string(show));
    return TRUE;
  };
  c.SetSystemUIMode = [](int on) {
    Note("SetSystemUIMode " + std::to_string(on));
    return 0;
  };
  // Comparing pointers is enough here: IDC_WAIT is a small integer cast to a pointer, not a text.
  // Any other id is noted as the arrow.
  c.SetCursor = [](const char* id) { Note(id == IDC_WAIT ? "SetCursor wait" : "SetCursor arrow"); };
  // Puts every argument that matters into the note except the user data. Nothing is really
  // started, so no tick comes and a recorded set-up shows just the first picture.
  c.timeSetEvent = [](UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR, UINT flags) {
    Note("timeSetEvent " + std::to_string(delay) + " " + std::to_string(resolution) +
         (flags == TIME_PERIODIC ? " periodic" : "") + (callback == SplashTimerProc ? " splash" : ""));
    return gTimerAnswer;
  };
  c.timeKillEvent = [](UINT id) {
    Note("timeKillEvent " + std::to_string(id));
    return TIMERR_NOERROR;
  };
  // Gives back a real palette, so that the end of the splash has something to delete and blackens
  // the window.
  c.ShowBitmapInWindow = [](HWND, const char* name) {
    Note(std::string("Show ") + name);
    return NewPalette();
  };
  c.BlackenWindow = [](HWND) { Note("BlackenWindow"); };
  c.CheckGodsInventory = [] { Note("CheckGodsInventory"); };
  c.LoadPreferredControls = [](HWND, const char* name) {
    Note(std::string("LoadPreferredControls ") + name);
    return 1;
  };
  c.CreateGlobalObjects = [](HWND, HINSTANCE, HPALETTE, HDC) { Note("CreateGlobalObjects"); };
  c.SetupCameraViewports = [] { Note("SetupCameraViewports"); };
  c.ResetRenderEngine = [](int resize) { Note("ResetRenderEngine " + std::to_string(resize)); };
  c.StartFrameRate = [](HWND, HDC) { Note("StartFrameRate"); };
}

TEST_F(core_Setup, InitApplicationRunsItsStepsInOrder) {
  RecordInitApplication();
  HWND hwnd = InitApplication(nullptr, nullptr, SW_SHOWNORMAL, "zentrik -w");
  EXPECT_EQ(hwnd, kFakeWindow);
  EXPECT_EQ(GameApp.savedUIMode, 5);
  EXPECT_EQ(hPicturePalette, nullptr);
  EXPECT_EQ(Splash.hPalette, nullptr);
  EXPECT_EQ(Splash.uTimer, 0u);
  // The loading steps lie between the first picture and the end of the splash. The timer is set
  // before that picture and killed before the window is blackened, so no tick can paint a further
  // picture afterwards. Wait cursor and UI mode 1 are likewise undone at the end.
  const std::vector<std::string> expected = {
      "SetUpDataFolders",
      "ParseCommandLine zentrik -w",
      "RegisterMainClass",
      "NewPaletteManager",
      "CreateMainWindow",
      "SetUpMenu",
      "Start OnFatalExit",
      "InitDisplay",
      "ShowWindow " + std::to_string(SW_SHOWNORMAL),
      "SetSystemUIMode 1",
      "SetCursor wait",
      "timeSetEvent 3000 500 periodic splash",
      "Show SPLASHQD",
      "CheckGodsInventory",
      "LoadPreferredControls Prefs.txt",
      "CreateGlobalObjects",
      "SetupCameraViewports",
      "ResetRenderEngine 1",
      "StartFrameRate",
      "timeKillEvent 77",
      "BlackenWindow",
      "SetCursor arrow",
      "SetSystemUIMode 0",
  };
  EXPECT_EQ(Calls(), expected);
}

TEST_F(core_Setup, TheSoundSwitchTurnsSoundEffectsOffAtTheEndOfSetUp) {
  RecordInitApplication();
  // The real parser is put back because the switch is what is tested; all the other steps stay
  // recorded.
  SetupSteps.ParseCommandLine = gReal.ParseCommandLine;
  // Stands in for the object that CreateGlobalObjects would make, since the fake of that step
  // makes none. It is a local, so pSoundSystem must be set back before the test returns.
  CSoundSystem sound;
  CSoundSystem* const saved = pSoundSystem;
  struct Case {
    const char* line;
    // The expected nSoundOff: 1 wherever -s appears, before or after -w, and 0 without it.
    int soundOff;
  } const cases[] = {{"zentrik -w", 0}, {"zentrik -w -s", 1}, {"zentrik -s -w", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Cleared for each case, or a -s from an earlier line would carry over and hide a switch that
    // was not read.
    bNoSoundFx = 0;
    sound.nSoundOff = 0;
    pSoundSystem = &sound;
    EXPECT_EQ(InitApplication(nullptr, nullptr, SW_SHOWNORMAL, c.line), kFakeWindow);
    EXPECT_EQ(sound.nSoundOff, c.soundOff);
  }
  pSoundSystem = saved;
  // The fixture does not restore this flag, and the real parser has just read lines with -w, so it
  // is set to 1 for the tests that follow.
  bFullScreen = 1;
}

TEST_F(core_Setup, TheDataFoldersLieInDataBesideTheProgram) {
  // The order here must match that of the expected paths below, as the two lists are compared
  // position by position.
  CRefString* const folders[] = {&GameApp.DataRoot,  &GameApp.PicturesFolder, &GameApp.AnimFolder,
                                 &GameApp.ModelsFolder, &GameApp.PlansFolder, &GameApp.SoundsFolder,
                                 &GameApp.TexturesFolder};
  std::vector<std::string> saved;
  for (CRefString* folder : folders) saved.emplace_back(static_cast<const char*>(*folder));
  platform::HeadlessOptions options;
  options.modulePath = "/games/zentrik/zentrik";
  platform::StartHeadless(options);
  SetUpDataFolders(nullptr);
  // From "/games/zentrik/zentrik" the program's name is dropped, the slashes turn into backslashes
  // and "Data\" is added. The root keeps its closing backslash; the folders below it have none.
  const std::vector<std::string> expected = {
      "\\games\\zentrik\\Data\\",         "\\games\\zentrik\\Data\\assets8",
      "\\games\\zentrik\\Data\\AnimData", "\\games\\zentrik\\Data\\Models\\Mdlshd",
      "\\games\\zentrik\\Data\\Plans",    "\\games\\zentrik\\Data\\Sounds",
      "\\games\\zentrik\\Data\\Textures",
  };
  std::vector<std::string> made;
  for (CRefString* folder : folders) made.emplace_back(static_cast<const char*>(*folder));
  EXPECT_EQ(made, expected);
  // Starts the headless platform again with its defaults, so that the made-up module path does not
  // reach later tests.
  platform::StartHeadless();
  // The fixture saves only DataRoot, so the other six folders have to be put back here.
  for (std::size_t i = 0; i < saved.size(); ++i) *folders[i] = CRefString(saved[i].c_str());
}

TEST_F(core_Setup, InitApplicationStopsWhenTheClassCannotBeRegistered) {
  RecordInitApplication();
  SetupSteps.RegisterMainClass = [](HINSTANCE, const char*) {
    Note("RegisterMainClass");
    return 0;
  };
  EXPECT_EQ(InitApplication(nullptr, nullptr, SW_SHOWNORMAL, "zentrik"), nullptr);
  // As the last note, it shows that nothing ran after the failure: no palette manager, no window
  // and no splash.
  EXPECT_EQ(Calls().back(), "RegisterMainClass");
  // With a previous instance the class is not registered again.
  gCalls.clear();
  // Any non-null previous instance will do. The failing fake is still in place but is never
  // reached, so this call goes on through the later steps.
  InitApplication(nullptr, reinterpret_cast<HINSTANCE>(1), SW_SHOWNORMAL, "zentrik");
  for (const std::string& call : Calls()) EXPECT_NE(call, "RegisterMainClass");
}

void RecordCreateGlobalObjects() {
  SetupCalls& c = SetupSteps;
  c.NewModelDatabase = [] { Note("ModelDatabase"); };
  c.NewSettings = [] { Note("Settings"); };
  c.NewSceneman = [] { Note("Sceneman"); };
  c.NewSoundSystem = [](HWND) { Note("SoundSystem"); };
  c.ResetScores = [] { Note("ResetScores"); };
  c.InitArenaRefPoints = [] { Note("InitArenaRefPoints"); };
  c.NewAnimLibrary = [](const char* path) { Note(std::string("AnimLibrary ") + path); };
  c.GiveDatabasePalette = [](HPALETTE) { Note("DatabasePalette"); };
  // Records the two arguments that vary with the output path: the panels flag, and whether a
  // device context was handed over at all.
  c.NewHud = [](int ownPanels, HDC dc) { Note("Hud " + std::to_string(ownPanels) + (dc ? " dc" : " none")); };
  c.LoadGameConfig = [](const char* name) {
    Note(std::string("LoadGameConfig ") + name);
    return true;
  };
  c.StartMatch = [] { Note("StartMatch"); };
  c.NewInfoBarList = [](const char* name) { Note(std::string("InfoBarList ") + name); };
}

TEST_F(core_Setup, CreateGlobalObjectsMakesThemInOrderWithTheHudForTheOutputPath) {
  RecordCreateGlobalObjects();
  // A root unlike any real one. The expected AnimLibrary path and the two file names do not
  // contain it, so those names are passed on without the root.
  GameApp.DataRoot.Format("C:\\Game\\Data\\");
  struct Case {
    int gdi, direct3D;
    const char* hud;
  } const cases[] = {
      {1, 0, "Hud 1 dc"},
      {1, 1, "Hud 1 dc"},
      {0, 0, "Hud 1 none"},
      {0, 1, "Hud 0 dc"},
  };
  HDC dc = reinterpret_cast<HDC>(0xdc);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.hud);
    gCalls.clear();
    bGDIDisplay = k.gdi;
    bDirect3D = k.direct3D;
    CreateGlobalObjects(kFakeWindow, nullptr, nullptr, dc);
    const std::vector<std::string> expected = {
        "ModelDatabase", "Settings",           "Sceneman",
        "SoundSystem",   "ResetScores",        "InitArenaRefPoints",
        "AnimLibrary animdata\\AnimAssm.txt",
        "DatabasePalette", k.hud,              "LoadGameConfig game.cfg",
        "StartMatch",    "InfoBarList infobtxt.lst",
    };
    EXPECT_EQ(Calls(), expected);
  }
}

// Every destroy step recorded, then done by the game's own.
void RecordShutdown() {
  // Each note is made before the real deletion. A name missing from the list therefore means that
  // the step was not called at all, not that it was called and found nothing to delete.
  SetupCalls& c = SetupSteps;
  c.DeleteInfoBarList = [] { Note("InfoBarList"), gReal.DeleteInfoBarList(); };
  c.DeleteHud = [] { Note("Hud"), gReal.DeleteHud(); };
  c.DeleteAnimLibrary = [] { Note("AnimLibrary"), gReal.DeleteAnimLibrary(); };
  c.DeleteSoundSystem = [] { Note("SoundSystem"), gReal.DeleteSoundSystem(); };
  c.DeleteSceneman = [] { Note("Sceneman"), gReal.DeleteSceneman(); };
  c.DeleteSettings = [] { Note("Settings"), gReal.DeleteSettings(); };
  c.DeleteModelDatabase = [] { Note("ModelDatabase"), gReal.DeleteModelDatabase(); };
  c.DeleteJoystickManager = [] { Note("JoystickManager"), gReal.DeleteJoystickManager(); };
  c.EndNetworkGame = [] { Note("EndNetworkGame"), gReal.EndNetworkGame(); };
  // The brackets mark where this step begins and ends, so the list shows which deletions happen
  // inside it and which AppShutdown makes itself.
  c.DestroyGlobalObjects = [] { Note("["), DestroyGlobalObjects(), Note("]"); };
  c.DeletePaletteManager = [] { Note("PaletteManager"), gReal.DeletePaletteManager(); };
  c.CloseDisplay = [] { Note("CloseDisplay"), gReal.CloseDisplay(); };
  c.FreeEdgeTables = [] { Note("FreeEdgeTables"), gReal.FreeEdgeTables(); };
  c.ReleaseCursor = [] { Note("ReleaseCursor"), gReal.ReleaseCursor(); };
  // Only noted: a real quit message would stay in this thread's queue and could end a message loop
  // in a later test.
  c.PostQuitMessage = [](int code) { Note("PostQuitMessage " + std::to_string(code)); };
}

TEST_F(core_Setup, ShutdownUndoesSetUpInReverseAndSkipsWhatIsAbsent) {
  RecordShutdown();
  struct Case {
    const char* name;
    bool all;  // every object present, a joystick and a network game; else only some
  } const cases[] = {{"all present", true}, {"some absent", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    gCalls.clear();
    // These objects pass to the shutdown, which deletes them and clears the pointers; the test
    // must not delete them again.
    pModelDatabase = new CModelDatabase;
    pSettings = k.all ? new CSettings : nullptr;
    pSceneman = new Sceneman;
    pSoundSystem = k.all ? new CSoundSystem : nullptr;
    pAnimLibrary = new CAnimLibrary;
    pHud = nullptr;
    gReal.NewHud(1, nullptr);
    if (!k.all) {
      delete pHud;
      pHud = nullptr;
    }
    pInfoBarList = k.all ? new CInfoBarList : nullptr;
    pJoystickManager = k.all ? new CJoystickManager(nullptr, 1) : nullptr;
    pGPalette = k.all ? new CGPalette(CGPalette::NoDefinition{}) : nullptr;
    NetworkGameOn = k.all ? 1 : 0;
    // Set-up ends with the same call, so the shutdown has the render engine's state to release as
    // it would in the game.
    ResetRenderEngine(1);

    AppShutdown(kFakeWindow);

    // Inside the brackets the order is the reverse of the one in CreateGlobalObjects: the info
    // bars, made last, go first and the model database goes last. The joystick and the network
    // game end before all of these. The four steps from CloseDisplay on run in both cases, as they
    // depend on no object.
    std::vector<std::string> expected;
    if (k.all)
      expected = {"JoystickManager", "EndNetworkGame", "[", "InfoBarList", "Hud", "AnimLibrary", "SoundSystem",
                  "Sceneman", "Settings", "ModelDatabase", "]", "PaletteManager", "CloseDisplay", "FreeEdgeTables",
                  "ReleaseCursor", "PostQuitMessage 0"};
    else
      expected = {"[", "AnimLibrary", "Sceneman", "ModelDatabase", "]", "CloseDisplay", "FreeEdgeTables",
                  "ReleaseCursor", "PostQuitMessage 0"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_FALSE(pInfoBarList || pHud || pAnimLibrary || pSoundSystem || pSceneman || pSettings || pModelDatabase);
    EXPECT_FALSE(pJoystickManager || pGPalette);
    EXPECT_EQ(NetworkGameOn, 0);
    EXPECT_EQ(left_stack, nullptr);
    EXPECT_EQ(right_stack, nullptr);
    // Windows shows the cursor while its display count is zero or more, so this checks that the
    // player gets a visible cursor back, and the next line that it can move freely.
    EXPECT_GE(platform::Cursors().showCount, 0);
    EXPECT_FALSE(platform::Cursors().clipped);
  }
}

// The splash on the headless timer: the pictures shown and the windows blackened, in order.
void RecordSplash() {
  // Only the drawing is faked. The timer steps stay the game's own and run on the headless clock,
  // which moves when a test calls AdvanceClock.
  SetupSteps.ShowBitmapInWindow = [](HWND, const char* name) {
    Note(name);
    return NewPalette();
  };
  SetupSteps.BlackenWindow = [](HWND) { Note("black"); };
}

TEST_F(core_Setup, AFastLoadShowsOnlyTheFirstPicture) {
  RecordSplash();
  StartSplash(kFakeWindow);
  ASSERT_NE(Splash.uTimer, 0u);
  Made first = Current();
  EXPECT_EQ(hPicturePalette, first.handle);
  // The period is 3000 ms, so at 2999 ms the first picture is still the only one.
  platform::AdvanceClock(2999);  // not yet the first tick
  EndSplash(kFakeWindow);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"SPLASHQD", "black"}));
  EXPECT_EQ(Splash.uTimer, 0u);
  EXPECT_EQ(hPicturePalette, nullptr);
  EXPECT_FALSE(PaletteAlive(first));
  platform::AdvanceClock(10000);  // the timer is gone
  // A timer still running would have ticked at 3000, 6000 and 9000 ms of this wait and added
  // notes.
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(core_Setup, ASlowLoadShowsThePicturesOneTickApartAndStopsAfterTheLogo) {
  RecordSplash();
  StartSplash(kFakeWindow);
  // Each entry is taken right after its picture appears, as Current needs, so index 0 is SPLASHQD,
  // 1 is SPLASHMK and 2 is ZKLOGO.
  std::vector<Made> palettes = {Current()};
  for (int tick = 0; tick < 2; ++tick) {
    platform::AdvanceClock(3000);
    palettes.push_back(Current());
  }
  // The start counts as call 1, and the ticks at 3000 and 6000 ms as calls 2 and 3. This step
  // reaches 9000 ms, where a timer still running would make a fourth.
  platform::AdvanceClock(3000);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"SPLASHQD", "black", "SPLASHMK", "black", "ZKLOGO"}));
  EXPECT_EQ(Splash.uTimer, 0u);  // the logo's call stopped the timer: the third tick never came
  EXPECT_EQ(Splash.nCalls, 3);
  // Each picture's palette replaced the one before it, which was deleted.
  EXPECT_FALSE(PaletteAlive(palettes[0]));
  EXPECT_FALSE(PaletteAlive(palettes[1]));
  EXPECT_TRUE(PaletteAlive(palettes[2]));
  EXPECT_EQ(hPicturePalette, palettes[2].handle);
  // The timer is already gone here, but the logo's palette is not: the end of the splash still has
  // to delete it and blacken the window.
  EndSplash(kFakeWindow);
  EXPECT_FALSE(PaletteAlive(palettes[2]));
  EXPECT_EQ(Calls().back(), "black");
}

TEST_F(core_Setup, WithoutATimerTheLogoShowsAtOnce) {
  RecordSplash();
  // Zero is how timeSetEvent reports failure. With no ticks to bring the later pictures, the
  // splash goes straight to the logo.
  SetupSteps.timeSetEvent = [](UINT, UINT, LPTIMECALLBACK, DWORD_PTR, UINT) -> UINT { return 0; };
  StartSplash(kFakeWindow);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"ZKLOGO"}));
  EXPECT_EQ(Splash.uTimer, 0u);
  EndSplash(kFakeWindow);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"ZKLOGO", "black"}));
}

// A window that notes the palette query and whether a splash palette was still about then.
LRESULT QueryProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The two texts tell the order apart: a plain "query" means that both palette handles were
  // cleared before the window was asked, so it cannot pick up the splash's colours again.
  if (msg == WM_QUERYNEWPALETTE) Note(hPicturePalette || Splash.hPalette ? "query over a splash palette" : "query");
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(core_Setup, TheSplashEndAsksTheWindowForItsOwnPaletteAgain) {
  // The query is a window message, so a real window is needed here; kFakeWindow could not receive
  // it.
  HWND hwnd = TopLevelWindow("core_SetupQuery", QueryProc);
  ASSERT_NE(hwnd, nullptr);
  struct Case {
    const char* name;
    bool pictureShown;
    std::vector<std::string> end;  // what the end of the splash does
  } const cases[] = {
      {"after a picture", true, {"black", "query"}},
      {"after a picture that could not be shown", false, {"query"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gCalls.clear();
    SetupSteps.BlackenWindow = [](HWND) { Note("black"); };
    // The second lambda names its return type because a bare nullptr would make it return
    // std::nullptr_t, and the two branches would then have no common function pointer type.
    SetupSteps.ShowBitmapInWindow = c.pictureShown ? [](HWND, const char*) { return NewPalette(); }
                                                   : [](HWND, const char*) -> HPALETTE { return nullptr; };
    StartSplash(hwnd);
    // This fake notes no name, so an empty list shows that the start neither blackens the window
    // nor sends the query.
    ASSERT_TRUE(Calls().empty());
    EndSplash(hwnd);
    // Blackening depends on a picture having been shown, while the query is sent in both cases.
    EXPECT_EQ(Calls(), c.end);
  }
  DestroyWindow(hwnd);
}

TEST_F(core_Setup, TheBusyFlagRefusesACallWhileOneRuns) {
  SetupSteps.BlackenWindow = [](HWND) { Note("black"); };
  // Calls the timer procedure from inside the drawing step, while the outer call still holds the
  // busy flag. Were the inner call let through, it would show the next picture from within this
  // one.
  SetupSteps.ShowBitmapInWindow = [](HWND hwnd, const char* name) {
    Note(name);
    // A tick that arrives while a picture is being shown.
    SplashTimerProc(Splash.uTimer, 0, reinterpret_cast<DWORD_PTR>(hwnd), 0, 0);
    return NewPalette();
  };
  StartSplash(kFakeWindow);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"SPLASHQD"}));
  // The refused tick is dropped, not queued: it adds nothing to the count, so the next real tick
  // brings the second picture, not the third.
  EXPECT_EQ(Splash.nCalls, 1);
  EXPECT_EQ(Splash.bBusy, 0);
  platform::AdvanceClock(3000);  // and the next one goes through
  EXPECT_EQ(Calls(), (std::vector<std::string>{"SPLASHQD", "black", "SPLASHMK"}));
  EndSplash(kFakeWindow);
}

// The splash pictures the build made, shown in a real window.
LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

class core_SplashPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = TopLevelWindow("core_SplashPicture", PlainProc);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    savedWindow = GameApp.hMainWnd;
    savedDC = GameApp.hWindowDC;
    GameApp.hMainWnd = hwnd;
    GameApp.hWindowDC = GetDC(hwnd);
    GameApp.PicturesFolder.Format("%s/assets8", ZENTRIK_DATA_DIR);
    // The tests count message boxes from zero, so those left by earlier tests must go.
    platform::ClearMessageBoxes();
  }
  void TearDown() override {
    GameApp.hMainWnd = savedWindow;
    GameApp.hWindowDC = savedDC;
    DestroyWindow(hwnd);
  }
  HWND hwnd = nullptr;
  HWND savedWindow = nullptr;
  HDC savedDC = nullptr;
};

// The colour of the picture file at (x, y), as the window should show it.
std::uint32_t FileColour(BITMAPINFOHEADER* block, int x, int y) {
  const RGBQUAD* table = BitmapColorTable(block);
  // A positive height means the rows are stored bottom up: in a picture 480 high, y = 0 is stored
  // row 479 and y = 479 is row 0. A negative height means top down, where y is the row itself.
  int row = block->biHeight > 0 ? block->biHeight - 1 - y : y;
  // Rows are stepped by their stored length, which is padded to four bytes and so can exceed the
  // width.
  std::uint8_t index = BitmapPixels(block)[static_cast<std::size_t>(row) * BitmapRowBytes(block->biWidth, 8) + x];
  return (std::uint32_t{table[index].rgbRed} << 16) | (std::uint32_t{table[index].rgbGreen} << 8) | table[index].rgbBlue;
}

TEST_F(core_SplashPicture, EachPictureFillsTheWindowWithItsOwnColoursAndPalette) {
  std::vector<std::uint32_t> previous;
  for (const char* name : {"SPLASHQD", "SPLASHMK", "ZKLOGO"}) {
    SCOPED_TRACE(name);
    // The file is read here a second time, apart from ShowBitmapInWindow, to give the reference
    // for sizes and colours.
    BitmapBlock file = LoadBitmapFile((std::string(ZENTRIK_DATA_DIR) + "/assets8/" + name + ".bmp").c_str());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->biWidth, 640);
    EXPECT_EQ(file->biHeight, 480);
    EXPECT_EQ(file->biBitCount, 8);

    HPALETTE palette = ShowBitmapInWindow(hwnd, name);
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), BitmapColorCount(*file));
    // The last of the 256 entries is compared, so a colour table copied only in part does not
    // pass.
    EXPECT_EQ(entries[255].peRed, BitmapColorTable(file.get())[255].rgbRed);

    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(platform::WindowPixels(hwnd, &width, &height, &pixels));
    // These stop the test on failure because the index y * 640 + x below is valid only for a
    // window of this size.
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    // Opposite corners reveal a picture that is upside down, shifted or too small; the other
    // points sample its inside.
    for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {320, 262}, {320, 80}, {100, 300}})
      EXPECT_EQ(pixels[static_cast<std::size_t>(y) * 640 + x], FileColour(file.get(), x, y)) << x << "," << y;
    EXPECT_NE(pixels, previous);  // a picture of its own
    previous = pixels;
    // ShowBitmapInWindow leaves the palette to its caller, who has to delete it.
    DeleteObject(palette);
  }
  EXPECT_TRUE(platform::MessageBoxes().empty());
}

TEST_F(core_SplashPicture, AMissingPictureShowsNothingAndSaysSo) {
  EXPECT_EQ(ShowBitmapInWindow(hwnd, "NOSUCH"), nullptr);
  ASSERT_EQ(platform::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::MessageBoxes()[0].text, "Cannot open NOSUCH!");
  // The second way to load a picture reports a missing one too, so the count of boxes goes from
  // one to two.
  EXPECT_EQ(GameApp.LoadBitmapHandle("NOSUCH"), nullptr);
  EXPECT_EQ(platform::MessageBoxes().size(), 2u);

  HBITMAP logo = GameApp.LoadBitmapHandle("ZKLOGO");
  ASSERT_NE(logo, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObjectA(logo, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 640);
  EXPECT_EQ(info.bmHeight, 480);
  EXPECT_TRUE(DeleteObject(logo));
}

// The fatal exit deletes the teams' announcer copies unless the game is installed in full, and ends
// the main window, whose destruction runs the shutdown.
class core_SetupDeathTest : public ::testing::Test {};

LRESULT SayDestroyedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Written to stderr because EXPECT_EXIT matches that output of the child process; a note in
  // gCalls would be lost with the child.
  if (msg == WM_DESTROY) std::fprintf(stderr, "main window destroyed\n");
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(core_SetupDeathTest, AFatalExitDestroysTheMainWindow) {
  // In the fast style the child is forked from this point, so it has the window and the globals
  // set up below.
  GTEST_FLAG_SET(death_test_style, "fast");
  HWND hwnd = TopLevelWindow("core_SetupFatal", SayDestroyedProc);
  ASSERT_NE(hwnd, nullptr);
  HWND savedWindow = GameApp.hMainWnd;
  CSettings* savedSettings = pSettings;
  GameApp.hMainWnd = hwnd;
  pSettings = nullptr;
  EXPECT_EXIT(OnFatalExit(), ::testing::ExitedWithCode(1), "main window destroyed");
  pSettings = savedSettings;
  GameApp.hMainWnd = savedWindow;
  // Only the child destroyed its copy of the window; the parent's is still there and must be
  // destroyed here.
  DestroyWindow(hwnd);
}

TEST_F(core_SetupDeathTest, AFatalExitDeletesTheAnnouncerCopiesBelowInstallLevelTwo) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must work on this test's folder
  struct Case {
    int installLevel;
    bool copiesKept;
  } const cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.installLevel);
    TempFolder folder;
    // Two announcer copies in different letter case, to show that case does not matter, and one
    // other wave that must stay at every level.
    for (const char* name : {"satun1.wav", "SATUN2.WAV", "other.wav"}) folder.Write(std::string("Sounds/") + name, "RIFF");
    GameApp.SoundsFolder.Format("%s", folder.At("Sounds").c_str());
    HWND savedWindow = GameApp.hMainWnd;
    // Without a main window only the clean-up of the files is under test.
    GameApp.hMainWnd = nullptr;
    CSettings settings;
    settings.nInstallLevel = k.installLevel;
    CSettings* savedSettings = pSettings;
    pSettings = &settings;
    // The empty pattern accepts any output; the exit code and the files left on disk, which child
    // and parent share, carry the result.
    EXPECT_EXIT(OnFatalExit(), ::testing::ExitedWithCode(1), "");
    pSettings = savedSettings;
    GameApp.hMainWnd = savedWindow;
    EXPECT_EQ(folder.Exists("Sounds/satun1.wav"), k.copiesKept);
    EXPECT_EQ(folder.Exists("Sounds/SATUN2.WAV"), k.copiesKept);
    EXPECT_TRUE(folder.Exists("Sounds/other.wav"));
  }
}

TEST_F(core_SetupDeathTest, ThePlayersQuitEndsWithStatusZeroAndAFatalReportWithOne) {
  GTEST_FLAG_SET(death_test_style, "fast");
  HWND hwnd = TopLevelWindow("core_SetupQuit", SayDestroyedProc);
  ASSERT_NE(hwnd, nullptr);
  HWND savedWindow = GameApp.hMainWnd;
  CSettings* savedSettings = pSettings;
  pSettings = nullptr;
  // The quit box answered Yes (the headless default) through the front end's own calls.
  EXPECT_EXIT(
      {
        GameApp.Start(hwnd, nullptr, OnFatalExit);
        FrontEndSteps = GameFrontEndCalls();
        GameApp.FrontEndState = 22;
        LastFrontEndState = 19;
        FrontEndFrame();
      },
      ::testing::ExitedWithCode(0), "main window destroyed");
  // Each EXPECT_EXIT forks its own child, so the window destroyed in the first is still whole for
  // this one. Both exits destroy the window and differ in the status alone. ReportError must not
  // return, or the check fails.
  EXPECT_EXIT(
      {
        GameApp.Start(hwnd, nullptr, OnFatalExit);
        ReportError(&GameApp, "Broken %s", "file");
      },
      ::testing::ExitedWithCode(1), "main window destroyed");
  pSettings = savedSettings;
  GameApp.hMainWnd = savedWindow;
  DestroyWindow(hwnd);
}

}  // namespace
