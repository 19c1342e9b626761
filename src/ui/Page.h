// Page.h: the front-end page base: a full-window picture with a palette, a title and up to 256 widgets,
// turning mouse and key messages into widget states and OnControl notifications; and the GDI routines
// and the named-bitmap cache the pages draw with.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32.h"
#include "ui/DIBitmap.h"  // LoadDIBitmap and BlackenWindow
#include "ui/Widget.h"

// Notification codes of CFrontEndPage::OnControl, beside the mouse and key messages themselves.
constexpr UINT kNotifyMove = 512;     // (512, i): the pointer or the focus came over widget i
constexpr UINT kNotifyRelease = 514;  // (514, i): released over widget i, or Enter acted on it
constexpr UINT kNotifyKeyDown = 256;  // (256, 101): after Enter was handled
constexpr UINT kNotifyAnimEnd = 102;  // (102, i): animation widget i reached its target frame
constexpr int kIndexNone = 100;       // (m, 100): after every mouse message other than a move
constexpr int kIndexEnter = 101;

class CFrontEndPage {
 public:
  static constexpr int kMaxWidgets = 256;
  static constexpr DWORD kAnimatePaceMs = 50;

  CFrontEndPage();
  CFrontEndPage(const CFrontEndPage&) = delete;
  CFrontEndPage& operator=(const CFrontEndPage&) = delete;

  // The virtual operations, in slot order.
  virtual bool OnKey(WPARAM key, LPARAM lParam) { return false; }  // the page's own keys first
  virtual ~CFrontEndPage();  // widgets, title, background bitmap and palette
  virtual void OnControl(UINT message, int index) = 0;

  CWidget* AddWidget(CWidget* widget);  // appends and returns it; refused (deleted, null) past 256
  // Virtual so that the window procedure's tests can stand a recorder in for a page.
  virtual int OnMouse(UINT msg, WPARAM flags, LPARAM point);   // 512, 513, 514; returns 1
  virtual int OnKeyDown(UINT msg, WPARAM key, LPARAM lParam);  // acts on WM_KEYDOWN only; returns 1
  void FocusNext();
  void FocusPrevious();
  // The focus to the next widget that can take it, forward (1) or back (-1), wrapping.
  void MoveFocus(int direction);
  void Animate();     // the per-pass step: the widgets' animation, at most once per 50 ms
  void Invalidate();  // the next paint draws only dirty widgets; the paint happens at once
  void SetFullRepaint(int on) { nFullRepaint = on; }
  void SelectInGroup(int kind, int on);
  void ClearSelection(int on);   // every widget whose kind is not 2-6
  void SetAllHighlighted(int on);  // every widget but animations
  bool IsGroupButton(int index) const;
  int FindSelectedWidget() const;  // first selected non-animation, or -1
  HPALETTE GetPalette() const { return hPalette; }
  CWidget* GetWidget(int index) const {
    return index >= 0 && index <= nLastWidget && index < nWidgets ? apWidgets[index] : nullptr;
  }
  int GetWidgetCount() const { return nWidgets; }
  void SetTitle(const char* text, int x, int y);  // a copy; null clears it
  // The page's background and its palette, from the pictures folder. The ones replaced stay alive
  // until the page dies, since frames may still show them; false when the picture cannot be loaded
  // (the page then has no background).
  bool SetBackground(const char* name);
  // Whether the bitmap is, or has been, this page's background: frames never delete those.
  bool IsBackground(HBITMAP bitmap) const;
  // Enter, or a left-button release over no widget: what the pages take as "any key".
  bool IsAnyKey(UINT message, int index) const {
    if (message == kNotifyKeyDown && index == kIndexEnter) return true;
    return message == kNotifyRelease && index == kIndexNone && !nPointerOverWidget;
  }
  int GetReturnState() const { return nReturnState; }
  void SetReturnState(int state) { nReturnState = state; }

  HBITMAP hBackground = nullptr;  // owned
  HPALETTE hPalette = nullptr;    // owned
  std::vector<HGDIOBJ> aRetired;  // backgrounds and palettes replaced by SetBackground, owned
  char* pszTitle = nullptr;       // owned
  int nTitleX = 0, nTitleY = 0;
  CWidget* apWidgets[kMaxWidgets] = {};
  int nWidgets = 0;
  int nLastWidget = -1;  // every loop over the widgets runs from 0 to it
  int nFullRepaint = 1;
  int nInvalidated = 0;
  int nCaptured = -1;
  int nPointerOverWidget = 1;
  DWORD uLastAnimate = 0;
  // Where the pages that go back somewhere go (the hub, options, save/load, team info, information
  // book and armory); the factory sets it right after construction.
  int nReturnState = 0;
};

// The page shown now; none before the front end makes one.
extern CFrontEndPage* CurrentPage;

// Draws the current page (WM_PAINT outside a match): 0 without one, else 1.
int PaintScreen();

// GDI routines of the front end (all on the main window).
HBITMAP LoadPageBitmap(const char* name);
HBITMAP LoadPageBitmapWithPalette(const char* name, HPALETTE* palette);
void BlitBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, HPALETTE palette, int srcX, int srcY);
void DrawPageText(HDC dc, COLORREF colour, int x, int y, const char* text, int length);
HPALETTE SelectPagePalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// The palette of the picture GDI shows now (a splash picture, a page's background), or none: what the
// window procedure realises when the window gains the palette. SelectPagePalette records it.
extern HPALETTE hPicturePalette;
void RequeryPalette();
void InvalidateMainWindow();
int AskYesNo(const char* text, const char* caption);  // IDYES or IDNO
void CenterWindowOnParent(HWND window, HWND parent);

// The size of a picture of the pictures folder loaded only to be measured (0 x 0 when it is missing).
FrameSize MeasurePicture(const char* name);
// A whole-picture frame of the named picture, the cache's when it holds it, else a fresh copy the widget
// owns; an empty frame for no name or a missing picture.
FrameSize AddCachedPicture(CWidget* widget, const char* name);

// The named-bitmap cache: at most 127 pictures that several pages share.
constexpr int kImageCacheSize = 127;
void ResetImageCache();
bool PreloadImage(const char* name);
HBITMAP GetCachedImage(const char* name, bool* shared);  // a fresh copy (not shared) when not cached
bool ReleaseImage(const char* name);
void FreeImageCache();
bool ImageCacheFreed();
int ImageCacheCount();
