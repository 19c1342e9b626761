// Setup.h: application set-up and shutdown: the single-instance guard, the main window, the data folders,
// the command line, the splash pictures, the global objects and the exit paths.
#pragma once

#include <cstdint>

#include "app/WndProc.h"
#include "platform/win32.h"

// -s: sound effects off (the display switches, -m among them, live with the display layer).
extern int bNoSoundFx;

int RegisterAtomClass(HINSTANCE instance);
int RegisterMainClass(HINSTANCE instance, const char* className);
HWND CreateMainWindow(HINSTANCE instance, const char* className, void* param);
HWND InitApplication(HINSTANCE instance, HINSTANCE previous, int showCommand, const char* commandLine);
void SetUpDataFolders(HINSTANCE instance);
void SetModelFolder(int textureMapping);
void ParseCommandLine(const char* commandLine);
void SplashTimerProc(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);
HPALETTE ShowBitmapInWindow(HWND hwnd, const char* name);  // the picture's palette, or none
void CreateGlobalObjects(HWND hwnd, HINSTANCE instance, HPALETTE palette, HDC dc);
void DestroyGlobalObjects();
int InitApp();
void AppShutdown(HWND hwnd);
void OnFatalExit();

// The splash state. The timer's thread and the main thread share it: the busy flag keeps the
// callback from running twice at once, and the main thread touches the rest only once the timer is
// killed (which waits for a callback in progress).
struct SplashState {
  int nCalls = 0;
  UINT uTimer = 0;                 // 0 when no timer runs
  HPALETTE hPalette = nullptr;     // the palette of the picture shown, or none
  std::uint8_t bBusy = 0;
};
extern SplashState Splash;
void StartSplash(HWND hwnd);  // set-up step 13: the timer, then the first picture
void EndSplash(HWND hwnd);    // set-up steps 20 and 21: the timer stopped, the picture and its palette gone

// What set-up and shutdown call on the rest of the program, grouped by the routine that calls them
// and in the order it does. They point at the game's own; tests put recording fakes in.
struct SetupCalls {
  // InitApplication
  void (*SetUpDataFolders)(HINSTANCE instance);
  void (*ParseCommandLine)(const char* commandLine);
  int (*RegisterMainClass)(HINSTANCE instance, const char* className);
  void (*NewPaletteManager)();
  HWND (*CreateMainWindow)(HINSTANCE instance, const char* className, void* param);
  void (*SetUpMenu)(HWND hwnd);
  int (*Start)(HWND hwnd, int (*start)(), void (*exit)());
  int (*InitDisplay)(HWND hwnd, HDC dc, HPALETTE palette);
  BOOL (*ShowWindow)(HWND hwnd, int showCommand);
  int (*SetSystemUIMode)(int on);
  void (*SetCursor)(const char* cursorId);
  UINT (*timeSetEvent)(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
  UINT (*timeKillEvent)(UINT timerId);
  HPALETTE (*ShowBitmapInWindow)(HWND hwnd, const char* name);
  void (*BlackenWindow)(HWND hwnd);
  void (*CheckGodsInventory)();
  int (*LoadPreferredControls)(HWND hwnd, const char* prefsName);
  void (*CreateGlobalObjects)(HWND hwnd, HINSTANCE instance, HPALETTE palette, HDC dc);
  void (*SetupCameraViewports)();
  void (*ResetRenderEngine)(int resize);
  void (*StartFrameRate)(HWND hwnd, HDC dc);
  // CreateGlobalObjects
  void (*NewModelDatabase)();
  void (*NewSettings)();
  void (*NewSceneman)();
  void (*NewSoundSystem)(HWND hwnd);
  void (*ResetScores)();
  void (*InitArenaRefPoints)();
  void (*NewAnimLibrary)(const char* name);  // the assembly file, below the data folder
  void (*GiveDatabasePalette)(HPALETTE palette);
  void (*NewHud)(int ownPanels, HDC dc);
  bool (*LoadGameConfig)(const char* name);
  void (*StartMatch)();
  void (*NewInfoBarList)(const char* name);
  // DestroyGlobalObjects: each runs only while its object exists, and clears its pointer.
  void (*DeleteInfoBarList)();
  void (*DeleteHud)();
  void (*DeleteAnimLibrary)();
  void (*DeleteSoundSystem)();
  void (*DeleteSceneman)();
  void (*DeleteSettings)();
  void (*DeleteModelDatabase)();
  // AppShutdown
  void (*DeleteJoystickManager)();  // only while it exists
  void (*EndNetworkGame)();         // only while a network game is on
  void (*DestroyGlobalObjects)();
  void (*DeletePaletteManager)();   // only while it exists
  void (*CloseDisplay)();
  void (*FreeEdgeTables)();
  void (*ReleaseCursor)();          // the clip released, the cursor shown
  void (*PostQuitMessage)(int code);
};
extern SetupCalls SetupSteps;
SetupCalls GameSetupCalls();  // the real ones
