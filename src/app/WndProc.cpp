// WndProc.cpp: the main window's procedure and the menu commands.
#include "app/WndProc.h"

#include <initializer_list>

#include "app/RenderMenu.h"
#include "app/Setup.h"
#include "app/Shell.h"
#include "core/GameApp.h"
#include "core/Settings.h"
#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "graphics/Palette.h"
#include "input/Controls.h"
#include "input/JoystickManager.h"
#include "input/KeyboardController.h"
#include "input/MatchKeys.h"
#include "resources/Menu.h"
#include "sound/SoundSystem.h"
#include "ui/FrontEnd.h"
#include "ui/ToolDialogs.h"
#include "world/Model.h"
#include "world/Sceneman.h"

using namespace resources;

// Takes the main window's messages and turns them into input for the match or the front-end page,
// palette work, painting, shutdown and menu commands. MainWndProc picks the handler; the handlers
// choose their target from GameApp.FrontEndState, CurrentPage and MatchRunning. Many calls to the
// rest of the game go through the WndCalls table, so they can be replaced without changing the
// routing. WM_CREATE sets up the window's device context and joystick manager, and WM_DESTROY runs
// AppShutdown.
int bHelpOpen = 0;

namespace {

constexpr WPARAM kMciNotifySuccessful = 1;
constexpr int kMainCamera = 9;
constexpr int kCameraViewMessage = 30;

CRefString HelpPath() { return GameApp.DataRoot + "HELP.HLP"; }

bool InMatch() { return GameApp.FrontEndState == kFrontEndInMatch; }

// A mouse button goes by its own code (1 left, 2 right) whatever else is held: the flags word would
// make Ctrl+click arrive as Tab, and at the release it no longer holds the button.
int KeyCode(UINT msg, WPARAM wParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return VK_RBUTTON;
    default: return static_cast<int>(wParam);  // the whole virtual-key code: some keys are above 127
  }
}

// In a running match a key is offered in turn to the game keys, the keyboard controller and the
// match keys, and the first taker ends the search; -1 from the controller means it had no use for
// the key. Outside a match the current page gets the input, except F1, which opens help.
void OnPress(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  int key = KeyCode(msg, wParam);
  if (MatchRunning()) {
    if (WndCalls.HandleGameKey(key)) return;
    if (WndCalls.KeyboardKeyDown(key) != -1) return;
    WndCalls.HandleMatchKey(hwnd, key);
    return;
  }
  if (!InMatch() && CurrentPage) {
    if (msg != WM_KEYDOWN)
      CurrentPage->OnMouse(msg, wParam, lParam);
    else if (key == VK_F1)
      ShowHelp(hwnd);
    else
      CurrentPage->OnKeyDown(msg, wParam, lParam);
    return;
  }
  // A paused match, or no page: only the keys that quit, leave or resume.
  if (key == 'Q' || key == VK_ESCAPE || key == VK_PAUSE) WndCalls.HandleMatchKey(hwnd, key);
}

LRESULT OnRelease(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (MatchRunning()) {
    WndCalls.KeyboardKeyUp(KeyCode(msg, wParam));
    return 0;
  }
  // Key releases are not passed to the page. Mouse releases go to it and then on to
  // DefWindowProcA, which makes WM_CONTEXTMENU out of a right-button release.
  if (!InMatch() && msg != WM_KEYUP && CurrentPage) CurrentPage->OnMouse(msg, wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// WM_QUERYNEWPALETTE (foreground) and another application's WM_PALETTECHANGED (background).
LRESULT RealizePalettes(HWND hwnd, bool foreground) {
  // A picture on show takes precedence over the game palette. The old palette is selected back
  // before the device context is released, so the context does not go back holding the picture's
  // palette.
  if (hPicturePalette) {
    HDC dc = GetDC(hwnd);
    HPALETTE previous = SelectPalette(dc, hPicturePalette, foreground ? FALSE : TRUE);
    UINT changed = RealizePalette(dc);
    SelectPalette(dc, previous, TRUE);
    ReleaseDC(hwnd, dc);
    // The count of changed entries is the answer to Windows; a failure is reported as 0, meaning
    // nothing was realized.
    return changed == GDI_ERROR ? 0 : static_cast<LRESULT>(changed);
  }
  return WndCalls.RealizeGamePalette() ? 1 : 0;
}

void OnCdTrackEnd(WPARAM code) {
  // A notice that playing was aborted, superseded or failed carries another code and starts no new
  // track.
  if (code != kMciNotifySuccessful || !pSoundSystem) return;
  if (MatchRunning())
    pSoundSystem->PlayCdTrack(-1);
  else if (pSettings && pSettings->nInstallLevel != 0)
    pSoundSystem->PlayCdTrack(10);
}

void Joystick(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!pJoystickManager) return;  // they come only from captured joysticks; a stray one is dropped
  bool first = msg == MM_JOY1MOVE || msg == MM_JOY1BUTTONDOWN || msg == MM_JOY1BUTTONUP;
  int player = first ? Player1JoystickIndex : Player2JoystickIndex;
  // Both coordinates are unsigned 16-bit values packed in lParam: 0x80004000 gives x = 16384 and y
  // = 32768.
  int x = LOWORD(static_cast<std::uintptr_t>(lParam)), y = HIWORD(static_cast<std::uintptr_t>(lParam));
  if (msg == MM_JOY1MOVE || msg == MM_JOY2MOVE)
    pJoystickManager->OnMove(player, wParam, x, y);
  else if (msg == MM_JOY1BUTTONDOWN || msg == MM_JOY2BUTTONDOWN)
    pJoystickManager->OnButtonDown(player, wParam, x, y);
  else
    pJoystickManager->OnButtonUp(player, wParam, x, y);
}

void Check(int id, bool on) { CheckMenuItem(GameApp.hMainMenu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); }

// CheckMenuItem returns the earlier state, or -1 when the item does not exist. As -1 has every bit
// set, it would pass for checked without the first test.
bool WasChecked(DWORD previous) { return previous != static_cast<DWORD>(-1) && (previous & MF_CHECKED); }

// Resizes the window, keeping its corner; the checks move only when that worked.
void Resolution(HWND hwnd, int id, int width, int height) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  if (!WndCalls.MoveWindow(hwnd, r.left, r.top, width, height, TRUE)) return;
  // One pass checks the chosen item and clears the other two, so the three behave as a radio
  // group.
  for (int item : {IDM_RES640, IDM_RES480, IDM_RES320}) Check(item, item == id);
}

}  // namespace

// The entries that use game objects test the pointers at each call, since those objects come and
// go while the table stays. With no active keyboard the key entries return -1, which lets OnPress
// go on to the match keys.
MainWndCalls GameWndCalls() {
  return {
      HandleGameKey,
      [](int key) { return ActiveKeyboard ? ActiveKeyboard->OnKeyDown(key) : -1; },
      [](int key) { return ActiveKeyboard ? ActiveKeyboard->OnKeyUp(key) : -1; },
      HandleMatchKey,
      PaintScreen,
      [] { return pGPalette && pGPalette->Realize(); },
      MoveWindow,
      [](int kind, int value) {
        if (CModel* camera = pSceneman ? pSceneman->GetModel(kMainCamera) : nullptr) camera->PostMessage2(kind, value);
      },
      [](int id) { return pSceneman && pSceneman->Activate(id); },
      [](int id) { return pSceneman && pSceneman->Deactivate(id); },
      [] {
        if (pSceneman) pSceneman->RestartPlay();
      },
      [](HWND owner, int id, DLGPROC proc) {
        return DialogBoxParamA(GameApp.hInstance, MAKEINTRESOURCEA(static_cast<unsigned>(id)), owner, proc, 0);
      },
      ShowAboutBox,
      ShowPlansDialog,
      TextureMenuCommand,
  };
}

MainWndCalls WndCalls = GameWndCalls();

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: MainWndCreate(hwnd); return 0;
    case WM_DESTROY:
      // Help is told to quit while the window handle is still valid, since WinHelp knows its
      // client by that handle.
      if (bHelpOpen) WinHelpA(hwnd, HelpPath(), HELP_QUIT, 0);
      AppShutdown(hwnd);
      // From here on MainWndActivateApp ignores activation changes, so a late one does not reach
      // for objects that shutdown has deleted.
      bDestroyed = 1;
      return 0;
    case WM_SIZE: MainWndSize(hwnd); return 0;
    case WM_ACTIVATE:
      if (CurrentPage) CurrentPage->SetFullRepaint(1);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: MainWndPaint(hwnd); return 0;
    // Claiming the background is erased stops Windows from filling it before each paint, which
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ACTIVATEAPP: MainWndActivateApp(hwnd, static_cast<int>(wParam)); return 0;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: OnPress(hwnd, msg, wParam, lParam); return 0;
    case WM_KEYUP:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: return OnRelease(hwnd, msg, wParam, lParam);
    case WM_MOUSEMOVE:
      if (CurrentPage && !InMatch()) CurrentPage->OnMouse(msg, wParam, lParam);
      return 0;
    case WM_COMMAND:
      MainWndCommand(hwnd, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_PALETTECHANGED: {
      HWND changer = reinterpret_cast<HWND>(wParam);
      // A palette change made by this window or a direct child is not answered by realizing again,
      // as that could set off another WM_PALETTECHANGED and go round in a loop.
      if (changer == hwnd || (changer && GetParent(changer) == hwnd)) return DefWindowProcA(hwnd, msg, wParam, lParam);
      return RealizePalettes(hwnd, false);
    }
    case WM_QUERYNEWPALETTE: return RealizePalettes(hwnd, true);
    case MM_JOY1MOVE:
    case MM_JOY2MOVE:
    case MM_JOY1BUTTONDOWN:
    case MM_JOY2BUTTONDOWN:
    case MM_JOY1BUTTONUP:
    case MM_JOY2BUTTONUP: Joystick(msg, wParam, lParam); return 0;
    case MM_MCINOTIFY: OnCdTrackEnd(wParam); return DefWindowProcA(hwnd, msg, wParam, lParam);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// Runs inside the window's creation. The palette manager must exist by then to get the device
// context, and it gets it before it creates the palette.
int MainWndCreate(HWND hwnd) {
  GameApp.hWindowDC = GetDC(hwnd);
  if (pGPalette) {
    pGPalette->hDC = GameApp.hWindowDC;
    GameApp.hPalette = pGPalette->CreatePalette(3);
  }
  pJoystickManager = new CJoystickManager(hwnd, 1);
  // With no joystick found the manager is dropped at once, so a null pointer is how the other code
  // knows there is none.
  if (pJoystickManager->nJoystickCount == 0) {
    pJoystickManager->Release();
    delete pJoystickManager;
    pJoystickManager = nullptr;
  }
  return 1;
}

void MainWndPaint(HWND hwnd) {
  if (CurrentPage && !InMatch()) {
    WndCalls.PaintScreen();
    return;
  }
  // There is no BeginPaint here, so the area must be validated by hand or Windows would keep
  // sending WM_PAINT. The match is drawn only after set-up has succeeded and while the game owns
  // the screen.
  ValidateRgn(hwnd, nullptr);
  if (bStarted && InMatch() && bGameOwnsScreen) GameFrame();
}

void MainWndSize(HWND hwnd) {
  if (bFullScreen) {
    SetScreenRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return;
  }
  // In a window the screen rectangle is the client area in screen coordinates; full screen uses
  // the whole display instead.
  RECT screen = ClientRectOnScreen(hwnd);
  SetScreenRect(screen.left, screen.top, screen.right, screen.bottom);
}

void ShowHelp(HWND hwnd) {
  // The flag is set only when help really opened; WM_DESTROY uses it to decide whether to close
  // the viewer.
  if (WinHelpA(hwnd, HelpPath(), HELP_FORCEFILE, 0)) bHelpOpen = 1;
}

void MainWndCommand(HWND hwnd, int id, HWND control, int code) {
  HMENU menu = GameApp.hMainMenu;
  switch (id) {
    case IDM_ABOUT: WndCalls.ShowAboutBox(GameApp.hInstance, hwnd); break;
    case IDM_EXIT:
      if (pSoundSystem) pSoundSystem->StopCd();
      // Posted, so this command returns before the window closes. WM_CLOSE then falls to
      // DefWindowProcA, which destroys the window and so brings WM_DESTROY.
      PostMessageA(hwnd, WM_CLOSE, 0, 0);
      break;
    case IDM_FRAMERATE:
      FrameRate.bEnabled = FrameRate.bEnabled ? 0 : 1;
      Check(IDM_FRAMERATE, FrameRate.bEnabled);
      // Counts and start time begin afresh at each switch, so time spent with the counter off does
      // not enter the figures.
      FrameRate.ClearCounts();
      FrameRate.uStartTime = timeGetTime();
      break;
    // These are outer sizes, as MoveWindow expects, frame and menu included: 648 is 640 + 8 and
    // 526 is 480 + 46. The two smaller sizes add the same 8 and 46 to 480 by 360 and 320 by 240.
    case IDM_RES640: Resolution(hwnd, id, 648, 526); break;
    case IDM_RES480: Resolution(hwnd, id, 488, 406); break;
    case IDM_RES320: Resolution(hwnd, id, 328, 286); break;
    case IDM_BIRDSEYE:
      // CheckMenuItem sets the check and reports the old one in a single call, so choosing the
      // view already checked posts no second camera message.
      if (!WasChecked(CheckMenuItem(menu, IDM_BIRDSEYE, MF_BYCOMMAND | MF_CHECKED)))
        WndCalls.PostCameraMessage(kCameraViewMessage, 0);
      Check(122, false);  // not in the menu: changes nothing
      Check(IDM_OVERSHOULDER, false);
      break;
    case IDM_OVERSHOULDER:
      // The second call runs only if this item was unchecked, and it clears the bird's-eye check
      // as it tests it. The camera is told only when the view changes over from bird's-eye.
      if (!WasChecked(CheckMenuItem(menu, IDM_OVERSHOULDER, MF_BYCOMMAND | MF_CHECKED)) &&
          WasChecked(CheckMenuItem(menu, IDM_BIRDSEYE, MF_BYCOMMAND | MF_UNCHECKED)))
        WndCalls.PostCameraMessage(kCameraViewMessage, 2);
      break;
    case IDM_KEYBOARD: WndCalls.RunDialog(hwnd, 317, ConfigureKeyboardDialogProc); break;
    case IDM_SOUNDOFF:
      if (pSoundSystem) {
        pSoundSystem->nSoundOff = pSoundSystem->nSoundOff == 0 ? 1 : 0;
        Check(IDM_SOUNDOFF, pSoundSystem->nSoundOff == 1);
      }
      break;
    case IDM_PHYSICS: WndCalls.RunDialog(hwnd, 318, ConfigurePhysicsDialogProc); break;
    case 122:
    case 159:
    case IDM_MIDIOFF: break;
    case IDM_NEWGAME: WndCalls.RestartPlay(); break;
    case IDM_GOALIES:
      // The check mark itself holds the state: the item is checked first, and if it already was,
      // this choice means off, so the check is cleared and models 4 and 5 are deactivated.
      if (!WasChecked(CheckMenuItem(menu, IDM_GOALIES, MF_BYCOMMAND | MF_CHECKED))) {
        WndCalls.Activate(4);
        WndCalls.Activate(5);
      } else {
        Check(IDM_GOALIES, false);
        WndCalls.Deactivate(4);
        WndCalls.Deactivate(5);
      }
      break;
    case IDM_DEBUG: WndCalls.RunDialog(hwnd, 321, DebugParametersDialogProc); break;
    case IDM_PLANS: WndCalls.ShowPlansDialog(GameApp.hInstance, hwnd); break;
    case IDM_DRAGOFF:
      bDragOff = bDragOff ? 0 : 1;
      Check(IDM_DRAGOFF, bDragOff);
      break;
    case IDM_RATINGS: WndCalls.RunDialog(hwnd, 320, RatingsDialogProc); break;
    case IDM_TEXTURE:
    case IDM_BILINEAR:
    case IDM_PERSPECTIVE: WndCalls.TextureMenuCommand(menu, id); break;
    case IDM_HUDART:
      bShowHudArt = bShowHudArt ? 0 : 1;
      Check(IDM_HUDART, bShowHudArt);
      break;
    default:
      // The original wParam is put together again, with the id in the low word and the
      // notification code in the high word.
      DefWindowProcA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), static_cast<unsigned>(code)),
                     reinterpret_cast<LPARAM>(control));
      break;
  }
}
