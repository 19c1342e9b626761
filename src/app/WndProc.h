// WndProc.h: the main window's procedure: input routing, palettes, notifications and the menu commands.
#pragma once

#include <cstdint>

#include "platform/win32.h"
#include "ui/Page.h"  // hPicturePalette
#include "platform/windlg.h"

extern int bHelpOpen;             // the help file was opened: close it with the window

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
int MainWndCreate(HWND hwnd);
void MainWndPaint(HWND hwnd);
void MainWndSize(HWND hwnd);
void ShowHelp(HWND hwnd);
void MainWndCommand(HWND hwnd, int id, HWND control, int code);

// The services the window procedure hands events to. They point at the game's own; tests put recording
// fakes in to check the routing.
struct MainWndCalls {
  int (*HandleGameKey)(int key);    // non-zero: taken
  int (*KeyboardKeyDown)(int key);  // on the active keyboard controller; -1: not bound, or none
  int (*KeyboardKeyUp)(int key);
  void (*HandleMatchKey)(HWND hwnd, int key);
  int (*PaintScreen)();
  bool (*RealizeGamePalette)();  // false: no palette manager, or no colour changed
  BOOL (*MoveWindow)(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
  void (*PostCameraMessage)(int kind, int value);  // to the main camera, object 9
  bool (*Activate)(int id);
  bool (*Deactivate)(int id);
  void (*RestartPlay)();
  INT_PTR (*RunDialog)(HWND owner, int id, DLGPROC proc);  // modal, parameter 0
  void (*ShowAboutBox)(HINSTANCE instance, HWND owner);
  void (*ShowPlansDialog)(HINSTANCE instance, HWND owner);
  int (*TextureMenuCommand)(HMENU menu, int id);
};
extern MainWndCalls WndCalls;
MainWndCalls GameWndCalls();  // the real ones
