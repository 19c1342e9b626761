// Setup.cpp: application set-up and shutdown.
#include "app/Setup.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ai/ArenaRefPoints.h"
#include "app/Hooks.h"
#include "app/Shell.h"
#include "core/GameApp.h"
#include "core/Settings.h"
#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "graphics/Lights.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Palette.h"
#include "graphics/ScenePass.h"
#include "input/Controls.h"
#include "input/JoystickManager.h"
#include "net/NetGame.h"
#include "net/NetGlobals.h"
#include "resources/Menu.h"
#include "sound/SoundSystem.h"
#include "ui/DIBitmap.h"
#include "ui/HudKinds.h"
#include "ui/InfoBar.h"
#include "world/AnimLibrary.h"
#include "world/Sceneman.h"

// Brings the application up and takes it down. InitApplication runs the steps in a fixed order:
// hooks, data folders, command line, window, display, then the global objects behind a splash
// screen. AppShutdown and DestroyGlobalObjects undo them. Many steps are called through the
// SetupSteps table, which GameSetupCalls fills with the real functions, so a step can be exchanged
// without touching the sequence. The objects are shared through global pointers that are set on
// creation and nulled on deletion, and the tests for null depend on that. The splash pictures
// change on a multimedia timer's thread while loading goes on.
int bNoSoundFx = 0;

namespace {

constexpr const char* kAtomClassName = "Zentryk Atom String";
constexpr UINT kClassStyle = CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_OWNDC;

constexpr DWORD kModulePathRoom = 4096;
constexpr UINT kSplashDelay = 3000;
constexpr UINT kSplashResolution = 500;

// Adapts the out-of-memory report to the signature std::set_new_handler demands, which has no
// parameters.
void NewHandler() { OnOutOfMemory(0); }

void SetUpMenu(HWND hwnd);

}  // namespace

// Answers 0 only for the call that really registers the class. It gives 1 when the class already
// exists, when registration fails, and on every later call, because handled stays set.
int RegisterAtomClass(HINSTANCE instance) {
  static WNDCLASSA atomClass;
  static bool handled = false;

  BOOL exists = GetClassInfoA(instance, kAtomClassName, &atomClass);
  if (handled) return 1;
  handled = true;
  if (exists) return 1;

  std::memset(&atomClass, 0, sizeof atomClass);
  atomClass.style = kClassStyle;
  atomClass.lpfnWndProc = MainWndProc;
  atomClass.hInstance = instance;
  // Win32 takes a system colour index plus one in place of a brush handle.
  atomClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  atomClass.lpszClassName = kAtomClassName;
  // Another instance that started at the same moment may win the registration: that one runs.
  if (!RegisterClassA(&atomClass)) return 1;
  return 0;
}

int RegisterMainClass(HINSTANCE instance, const char* className) {
  WNDCLASSA wc;
  // A class that is already registered counts as success, so the result is non-zero whenever the
  // class can be used.
  if (BOOL found = GetClassInfoA(instance, className, &wc)) return found;

  std::memset(&wc, 0, sizeof wc);
  wc.style = kClassStyle;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.lpszMenuName = "AppMenu";
  wc.lpszClassName = className;
  return RegisterClassA(&wc) != 0;
}

HWND CreateMainWindow(HINSTANCE instance, const char* className, void* param) {
  RECT rect{};
  GetWindowRect(GetDesktopWindow(), &rect);
  // Windowed, the size is capped at 640 by 480, borders included: a 1920 by 1080 desktop gives 640
  // by 480, and a smaller desktop keeps its own size. The style lacks WS_VISIBLE, so nothing
  // appears until ShowWindow.
  if (!bFullScreen) {
    if (rect.right > 640) rect.right = 640;
    if (rect.bottom > 480) rect.bottom = 480;
  }
  return CreateWindowExA(0, className, className, WS_BORDER, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, nullptr, nullptr, instance, param);
}

void SetUpDataFolders(HINSTANCE instance) {
  GameApp.hInstance = instance;
  GameApp.AppName.LoadFromTable(67);

  // Room for long paths: a path cut short would give a data root that does not exist.
  char path[kModulePathRoom] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path that does not fit is cut and the full buffer size returned, so a length of 4095 or more
  // is refused.
  if (length >= sizeof path - 1)
    ReportError(&GameApp, "SetUpDataFolders: program path too long (%lu)", static_cast<unsigned long>(length));
  // Ends the string after the last backslash: C:\Games\app.exe becomes C:\Games\, and the data
  // root C:\Games\Data\.
  if (char* slash = std::strrchr(path, '\\')) slash[1] = '\0';

  GameApp.DataRoot.Format("%sData\\", path);
  const char* root = GameApp.DataRoot;
  GameApp.PicturesFolder.Format("%sassets8", root);
  GameApp.AnimFolder.Format("%sAnimData", root);
  SetModelFolder(bDirect3D);
  GameApp.PlansFolder.Format("%sPlans", root);
  GameApp.SoundsFolder.Format("%sSounds", root);
  GameApp.TexturesFolder.Format("%sTextures", root);
}

void SetModelFolder(int textureMapping) {
  // DataRoot must be set before this is called. InitTextureMenu calls it again with what the
  // display can draw.
  const char* root = GameApp.DataRoot;
  GameApp.ModelsFolder.Format(textureMapping ? "%sModels\\Mdltxt" : "%sModels\\Mdlshd", root);
}

void ParseCommandLine(const char* commandLine) {
  if (!commandLine) return;
  // The text up to the first space is taken as the program's name, so a line without a space has
  // no switches.
  const char* p = std::strchr(commandLine, ' ');
  if (!p) return;

  auto isSeparator = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == 'x'; };
  auto isBlank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
  static bool gdiRemembered = false;
  static int rememberedGDI = 0;

  while (isSeparator(*p)) ++p;
  // Switches are read left to right and a later one overrides an earlier: "-f -w" ends windowed.
  // Reading stops at the first item that does not begin with a dash.
  while (*p == '-') {
    char letter = p[1];
    bool known = true;
    switch (letter) {
      case 'd': bD3DEmulation = 1; break;
      case 'e':
        // The value from before the first 'e' is kept, so a repeated switch gives the same result
        // instead of toggling back.
        if (!gdiRemembered) {
          rememberedGDI = bGDIDisplay;
          gdiRemembered = true;
        }
        bGDIDisplay = rememberedGDI == 0 ? 1 : 0;
        // GDI display brings full screen with it; a later 'w' can still take that back.
        if (bGDIDisplay) bFullScreen = 1;
        break;
      case 'f': bFullScreen = 1; break;
      case 'm': bShadedDrome = 1; break;
      case 's': bNoSoundFx = 1; break;
      case 't': bAllowTripleBuffer = 0; break;
      case 'w': bFullScreen = 0; break;
      case 'x':
        b3DDisabled = 0;
        bGDIDisplay = 0;
        break;
      default: known = false; break;
    }
    ++p;  // past the '-'
    // After an unknown letter just the dash is passed, so the letter itself ends the loop: in "-q
    // -s" the 's' is not reached. A lone dash followed by a blank is skipped.
    if (known) {
      ++p;
      while (isSeparator(*p)) ++p;
    } else if (isBlank(*p)) {
      while (isSeparator(*p)) ++p;
    }
  }
}

namespace {

// Step 7: the menu's starting state.
void SetUpMenu(HWND hwnd) {
  // The handle is kept in GameApp because later menu changes go through it, such as the texture
  // command in the hooks.
  GameApp.hMainMenu = GetMenu(hwnd);
  CheckMenuItem(GameApp.hMainMenu, resources::IDM_RES640, MF_BYCOMMAND | MF_CHECKED);
  if (!pJoystickManager) EnableMenuItem(GameApp.hMainMenu, resources::IDM_TWOPLAYER, MF_BYCOMMAND | MF_GRAYED);
  EnableMenuItem(GameApp.hMainMenu, resources::IDM_MIDIOFF, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

}  // namespace

SplashState Splash;
// The sequences read this table when they run, so an entry replaced beforehand takes effect
// without other changes.
SetupCalls SetupSteps = GameSetupCalls();

HWND InitApplication(HINSTANCE instance, HINSTANCE previous, int showCommand, const char* commandLine) {
  const SetupCalls& c = SetupSteps;
  // First of all, since later steps may already call through the hooks.
  InstallHooks();
  std::set_new_handler(NewHandler);
  c.SetUpDataFolders(instance);
  // Must precede the window and the global objects: CreateMainWindow reads bFullScreen, and
  // CreateGlobalObjects picks the HUD by bGDIDisplay.
  c.ParseCommandLine(commandLine);

  const char* className = GameApp.AppName;
  if (!previous && !c.RegisterMainClass(instance, className)) return nullptr;
  c.NewPaletteManager();

  HWND hwnd = c.CreateMainWindow(instance, className, nullptr);
  if (!hwnd) return nullptr;  // nothing could run without it
  c.SetUpMenu(hwnd);
  // InitApp is handed over as the start routine and OnFatalExit as the exit routine; InitApp
  // checks that the main window handle is set.
  c.Start(hwnd, InitApp, OnFatalExit);
  GameApp.savedUIMode = c.InitDisplay(hwnd, GameApp.hWindowDC, GameApp.hPalette);

  c.ShowWindow(hwnd, showCommand);
  c.SetSystemUIMode(1);
  c.SetCursor(IDC_WAIT);
  // The window has to be visible by now, as the first picture is drawn into it at once.
  StartSplash(hwnd);

  c.CheckGodsInventory();
  c.LoadPreferredControls(hwnd, "Prefs.txt");
  c.CreateGlobalObjects(hwnd, instance, GameApp.hPalette, hFrameDC);
  c.SetupCameraViewports();
  c.ResetRenderEngine(bDirect3D ? 0 : 1);
  c.StartFrameRate(hwnd, hFrameDC);

  EndSplash(hwnd);
  c.SetCursor(IDC_ARROW);
  c.SetSystemUIMode(0);
  // The switch was read long before the sound system existed, so it can be applied only here.
  if (bNoSoundFx && pSoundSystem) pSoundSystem->nSoundOff = 1;
  return hwnd;
}

void StartSplash(HWND hwnd) {
  Splash.nCalls = 0;
  // The timer id must be stored before the direct call below, because SplashTimerProc reads it.
  // With a timer the pictures come at about 0, 3 and 6 seconds; if none could be made the id is 0
  // and ZKLOGO is shown straight away as the last.
  Splash.uTimer = SetupSteps.timeSetEvent(kSplashDelay, kSplashResolution, SplashTimerProc,
                                          reinterpret_cast<DWORD_PTR>(hwnd), TIME_PERIODIC);
  SplashTimerProc(Splash.uTimer, 0, reinterpret_cast<DWORD_PTR>(hwnd), 0, 0);
}

void EndSplash(HWND hwnd) {
  // Killing waits for a callback in progress, so nothing below races the timer's thread.
  if (Splash.uTimer) {
    // The timer is still running when loading finished before the third picture; otherwise the
    // last call has already cleared the id.
    SetupSteps.timeKillEvent(Splash.uTimer);
    Splash.uTimer = 0;
  }
  if (Splash.hPalette) SetupSteps.BlackenWindow(hwnd);
  // The global is cleared before the palette is deleted, so it does not keep a dead handle.
  hPicturePalette = nullptr;
  if (Splash.hPalette) {
    DeleteObject(Splash.hPalette);
    Splash.hPalette = nullptr;
  }
  // Each picture realised its own palette after the activation realised the game's: the game's comes back.
  SendMessageA(hwnd, WM_QUERYNEWPALETTE, 0, 0);
}

void SplashTimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  static std::atomic<bool> busy{false};
  // A tick that comes while a picture is still being drawn is dropped and not counted, so no
  // picture of the sequence is skipped.
  if (busy.exchange(true)) return;
  Splash.bBusy = 1;
  ++Splash.nCalls;
  HWND hwnd = reinterpret_cast<HWND>(user);
  if (Splash.hPalette) SetupSteps.BlackenWindow(hwnd);

  const char* name = "ZKLOGO";
  bool last = true;
  if (Splash.uTimer && Splash.nCalls == 1) {
    name = "SPLASHQD";
    last = false;
  } else if (Splash.uTimer && Splash.nCalls == 2) {
    name = "SPLASHMK";
    last = false;
  }
  HPALETTE shown = SetupSteps.ShowBitmapInWindow(hwnd, name);
  // The window's palette changes before the old one goes, and the old one goes: each picture used to
  // leave its palette behind.
  HPALETTE old = Splash.hPalette;
  Splash.hPalette = shown;
  hPicturePalette = shown;
  // The comparison guards against deleting the palette that has just been stored.
  if (old && old != shown) DeleteObject(old);
  if (last && Splash.uTimer) {
    // From the callback itself the kill does not wait for it (it would wait for ever).
    SetupSteps.timeKillEvent(Splash.uTimer);
    Splash.uTimer = 0;
  }
  Splash.bBusy = 0;
  busy.store(false);
}

// The caller owns the returned palette and has to delete it; the bitmap is freed here. A null
// result means there was no picture, or a picture without a palette.
HPALETTE ShowBitmapInWindow(HWND hwnd, const char* name) {
  HPALETTE palette = nullptr;
  HBITMAP bitmap = LoadDIBitmap(name, &palette);
  if (!bitmap) {
    // Nothing is shown: a palette without its picture is not kept either.
    if (palette) DeleteObject(palette);
    return nullptr;
  }
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  HDC dc = GetDC(hwnd);
  if (palette) {
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  HDC memory = CreateCompatibleDC(dc);
  // The memory context gets the same palette as the window, so the copy does not remap the
  // picture's colours.
  if (palette) {
    SelectPalette(memory, palette, FALSE);
    RealizePalette(memory);
  }
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  // The bitmap has to leave the memory context before it can be deleted.
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(hwnd, dc);
  DeleteObject(bitmap);
  return palette;
}

// The order carries dependencies: ResetScores, LoadGameConfig and StartMatch act on the scene
// manager, and the palette goes to the model database, so both objects come before them. The arena
// points and the animation library are ready before the configuration is loaded, and the match
// starts only after that.
void CreateGlobalObjects(HWND hwnd, HINSTANCE instance, HPALETTE palette, HDC dc) {
  const SetupCalls& c = SetupSteps;
  c.NewModelDatabase();
  c.NewSettings();
  c.NewSceneman();
  c.NewSoundSystem(hwnd);
  c.ResetScores();
  c.InitArenaRefPoints();
  c.NewAnimLibrary("animdata\\AnimAssm.txt");
  c.GiveDatabasePalette(palette);
  // GDI display gives the HUD its own panels and the context, Direct3D the context without panels,
  // and the remaining case panels without a context.
  if (bGDIDisplay)
    c.NewHud(1, dc);
  else if (!bDirect3D)
    c.NewHud(1, nullptr);
  else
    c.NewHud(0, dc);
  c.LoadGameConfig("game.cfg");
  c.StartMatch();
  c.NewInfoBarList("infobtxt.lst");
}

void DestroyGlobalObjects() {
  const SetupCalls& c = SetupSteps;
  // The table's delete entries use their pointers untested, so the tests belong here. As each
  // entry nulls its pointer, a second call finds nothing to do, and a start that broke off midway
  // can still be cleaned up.
  if (pInfoBarList) c.DeleteInfoBarList();
  if (pHud) c.DeleteHud();
  if (pAnimLibrary) c.DeleteAnimLibrary();
  if (pSoundSystem) c.DeleteSoundSystem();
  if (pSceneman) c.DeleteSceneman();
  if (pSettings) c.DeleteSettings();
  if (pModelDatabase) c.DeleteModelDatabase();
}

// Reports failure with 0, the start routine's way of refusing, when there is no main window.
int InitApp() {
  if (!GameApp.hMainWnd) {
    ReportError(&GameApp, "InitApp - Null window handle.");
    return 0;
  }
  InitLightDirections();
  return 1;
}

// The network game ends while the scene still exists, and the palette manager goes after the
// objects that were given the palette. The quit message is posted last, once everything is
// released.
void AppShutdown(HWND hwnd) {
  const SetupCalls& c = SetupSteps;
  if (pJoystickManager) c.DeleteJoystickManager();
  if (NetworkGameOn) c.EndNetworkGame();
  c.DestroyGlobalObjects();
  if (pGPalette) c.DeletePaletteManager();
  c.CloseDisplay();
  c.FreeEdgeTables();
  c.ReleaseCursor();
  c.PostQuitMessage(0);
}

void OnFatalExit() {
  // A fatal report made while the window is being destroyed comes back here: end at once.
  static std::atomic<bool> exiting{false};
  if (exiting.exchange(true)) ExitProcess(1);

  // Below install level 2 the sound files matching satun*.wav are deleted from the sounds folder
  // on the way out.
  if (pSettings && pSettings->nInstallLevel < 2) {
    const char* sounds = GameApp.SoundsFolder;
    CRefString pattern;
    pattern.Format("%s\\satun*.wav", sounds);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    // FindFirstFile already delivers the first match, so the loop deletes before it asks for the
    // next.
    if (find != INVALID_HANDLE_VALUE) {
      do {
        CRefString path;
        path.Format("%s\\%s", sounds, found.cFileName);
        DeleteFileA(path);
      } while (FindNextFileA(find, &found));
      FindClose(find);
    }
  }
  RegisterAtomClass(nullptr);
  if (GameApp.hMainWnd && IsWindow(GameApp.hMainWnd) && !DestroyWindow(GameApp.hMainWnd)) {
    // The error code is read at once, before another call can change it; a code of 0 still leaves
    // with status 1, so the failure shows.
    DWORD code = GetLastError();
    std::exit(code ? static_cast<int>(code) : 1);
  }
  // A fatal report is a failure and the process says so in its exit status; the player's own quit is not.
  ExitProcess(static_cast<UINT>(GameApp.nExitStatus));
}

// The entries are matched to SetupCalls by position alone. Many share one signature, so two
// swapped entries would compile and run the wrong step; a new member needs its entry at the same
// place.
SetupCalls GameSetupCalls() {
  return {
      SetUpDataFolders,
      ParseCommandLine,
      RegisterMainClass,
      [] { pGPalette = new CGPalette; },
      CreateMainWindow,
      SetUpMenu,
      [](HWND hwnd, int (*start)(), void (*exit)()) { return GameApp.Start(hwnd, start, exit); },
      InitDisplay,
      ShowWindow,
      SetSystemUIMode,
      [](const char* cursorId) { SetCursor(LoadCursorA(nullptr, cursorId)); },
      timeSetEvent,
      timeKillEvent,
      ShowBitmapInWindow,
      BlackenWindow,
      CheckGodsInventory,
      LoadPreferredControls,
      CreateGlobalObjects,
      SetupCameraViewports,
      [](int resize) { ResetRenderEngine(resize); },
      [](HWND hwnd, HDC dc) { FrameRate.Start(hwnd, dc); },
      // CreateGlobalObjects
      [] { pModelDatabase = new CModelDatabase; },
      [] { pSettings = new CSettings; },
      [] { pSceneman = new Sceneman; },
      [](HWND hwnd) {
        // The time for making and initialising the sound system is added to its own load time, so
        // the object must exist before the sum is stored.
        const DWORD start = timeGetTime();
        pSoundSystem = new CSoundSystem;
        pSoundSystem->Init(hwnd);
        pSoundSystem->dwLoadTime += timeGetTime() - start;
      },
      [] {
        if (pSceneman) pSceneman->ResetScores();
      },
      InitArenaRefPoints,
      [](const char* name) {
        pAnimLibrary = new CAnimLibrary;
        pAnimLibrary->LoadAssemblies(name);
      },
      [](HPALETTE palette) {
        if (pModelDatabase) pModelDatabase->SetPalette(palette);
      },
      [](int ownPanels, HDC dc) { pHud = CreateHud(ownPanels, dc); },
      [](const char* name) { return pSceneman && pSceneman->LoadGameConfig(name); },
      [] {
        if (pSceneman) pSceneman->StartMatch();
      },
      [](const char* name) {
        pInfoBarList = new CInfoBarList;
        pInfoBarList->Load(name);
      },
      // DestroyGlobalObjects
      [] {
        delete pInfoBarList;
        pInfoBarList = nullptr;
      },
      [] {
        delete pHud;
        pHud = nullptr;
      },
      [] {
        // Release comes before the delete, the same order MatchData keeps.
        pAnimLibrary->Release();
        delete pAnimLibrary;
        pAnimLibrary = nullptr;
      },
      [] {
        delete pSoundSystem;
        pSoundSystem = nullptr;
      },
      [] {
        // Destroy runs while pSceneman is still set, so code it reaches can use the global.
        pSceneman->Destroy();
        delete pSceneman;
        pSceneman = nullptr;
      },
      [] {
        delete pSettings;
        pSettings = nullptr;
      },
      [] {
        pModelDatabase->FreeAll();
        delete pModelDatabase;
        pModelDatabase = nullptr;
      },
      // AppShutdown
      [] {
        pJoystickManager->Release();
        delete pJoystickManager;
        pJoystickManager = nullptr;
      },
      EndNetworkGame,
      DestroyGlobalObjects,
      [] {
        // The palette handle is deleted before the manager that holds it, and GameApp's handle is
        // cleared along with them.
        if (pGPalette->hPalette) DeleteObject(pGPalette->hPalette);
        delete pGPalette;
        pGPalette = nullptr;
        GameApp.hPalette = nullptr;
      },
      CloseDisplay,
      FreeEdgeStacks,
      [] {
        ClipCursorToClient(nullptr);
        // ShowCursor moves a counter and returns its new value, and the cursor shows from 0
        // upward. From -3 the loop calls it three times, getting -2, -1 and 0.
        while (ShowCursor(TRUE) < 0) {
        }
      },
      PostQuitMessage,
  };
}
