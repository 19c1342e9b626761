// Setup.cpp: application set-up and shutdown.
#include "core/Setup.h"

#include <cstring>
#include <new>

#include "core/GameApp.h"
#include "core/Shell.h"
#include "graphics/Display.h"
#include "sound/SoundSystem.h"
#include "ui/Hud.h"
#include "world/Sceneman.h"

// Brings the program up and takes it down. InitApplication runs its steps in a fixed order,
// because later ones read what earlier ones set: AppName names the window class, and bFullScreen,
// which a switch may change, decides the window's size. Its result is the main window, or null
// when the class or the window cannot be made. AppShutdown is the orderly end, which deletes the
// global objects and posts the quit message, while OnFatalExit ends the process on the spot.
int bShadedDrome = 0;
int bNoSoundFx = 0;

namespace {

constexpr const char* kAtomClassName = "Zentryk Atom String";
constexpr UINT kClassStyle = CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_OWNDC;

// If OnOutOfMemory returns, operator new retries the allocation and calls this again on failure.
void NewHandler() { OnOutOfMemory(0); }

}  // namespace

// Returns 0 only from the call that registers the class. A class already present, a failed
// registration and every later call give 1.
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
  // Win32 takes a system colour index plus one in place of a brush; the offset keeps index 0 apart
  // from a null brush.
  atomClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  atomClass.lpszClassName = kAtomClassName;
  // Another instance that started at the same moment may win the registration: that one runs.
  if (!RegisterClassA(&atomClass)) return 1;
  return 0;
}

int RegisterMainClass(HINSTANCE instance, const char* className) {
  WNDCLASSA wc;
  if (BOOL found = GetClassInfoA(instance, className, &wc)) return found;

  // Zeroing leaves the background brush null, so the system does not erase the window and painting
  // is left to the window procedure.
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
  // In a window the desktop's size is only an upper limit: 1920 x 1080 gives 640 x 480, borders
  // included.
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

  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  // Cuts after the last backslash and keeps it: C:\Game\app.exe becomes C:\Game\, and DataRoot
  // C:\Game\Data\.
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
  const char* root = GameApp.DataRoot;
  GameApp.ModelsFolder.Format(textureMapping ? "%sModels\\Mdltxt" : "%sModels\\Mdlshd", root);
}

// Reading starts at the first space, so a line without one sets nothing. Switches may touch, as in
// "-f-m". An unknown letter ends the reading, but a lone '-' before a blank is skipped.
void ParseCommandLine(const char* commandLine) {
  if (!commandLine) return;
  const char* p = std::strchr(commandLine, ' ');
  if (!p) return;

  auto isSeparator = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == 'x'; };
  auto isBlank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
  static bool gdiRemembered = false;
  static int rememberedGDI = 0;

  while (isSeparator(*p)) ++p;
  while (*p == '-') {
    char letter = p[1];
    bool known = true;
    switch (letter) {
      case 'd': bD3DEmulation = 1; break;
      case 'e':
        // The first -e remembers the setting and each one takes its opposite, so a repeated -e
        // does not toggle back.
        if (!gdiRemembered) {
          rememberedGDI = bGDIDisplay;
          gdiRemembered = true;
        }
        bGDIDisplay = rememberedGDI == 0 ? 1 : 0;
        // Switches act in order: a -w after this brings the window back, a -w before it is
        // overridden.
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
    if (known) {
      ++p;
      while (isSeparator(*p)) ++p;
    } else if (isBlank(*p)) {
      while (isSeparator(*p)) ++p;
    }
  }
}

HWND InitApplication(HINSTANCE instance, HINSTANCE previous, int showCommand, const char* commandLine) {
  std::set_new_handler(NewHandler);
  SetUpDataFolders(instance);
  ParseCommandLine(commandLine);

  const char* className = GameApp.AppName;
  if (!previous && !RegisterMainClass(instance, className)) return nullptr;

  HWND hwnd = CreateMainWindow(instance, className, nullptr);
  if (!hwnd) return nullptr;
  GameApp.hMainMenu = GetMenu(hwnd);

  GameApp.Start(hwnd, InitApp, OnFatalExit);
  GameApp.savedUIMode = InitDisplay(hwnd, GameApp.hWindowDC, GameApp.hPalette);

  ShowWindow(hwnd, showCommand);
  SetSystemUIMode(1);
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));

  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  SetSystemUIMode(0);
  return hwnd;
}

int InitApp() {
  if (!GameApp.hMainWnd) {
    ReportError(&GameApp, "InitApp - Null window handle.");
    return 0;
  }
  return 1;
}

void AppShutdown(HWND hwnd) {
  delete pHud;
  pHud = nullptr;
  delete pSoundSystem;
  pSoundSystem = nullptr;
  delete pSceneman;
  pSceneman = nullptr;

  CloseDisplay();
  ClipCursorToClient(nullptr);
  // ShowCursor changes a counter and the pointer shows from 0 up, so a count of -3 takes three
  // calls.
  while (ShowCursor(TRUE) < 0) {
  }
  PostQuitMessage(0);
}

void OnFatalExit() {
  RegisterAtomClass(nullptr);
  // DestroyWindow delivers WM_DESTROY before it returns, so the window procedure still handles it
  // before the process ends.
  if (GameApp.hMainWnd && IsWindow(GameApp.hMainWnd)) DestroyWindow(GameApp.hMainWnd);
  // A fatal report is a failure: the process says so in its exit status.
  ExitProcess(1);
}
