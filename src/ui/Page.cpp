// Page.cpp: the front-end page base: mouse and key dispatch, focus, animation pace and painting; and
// the GDI routines the pages draw with.
#include "ui/Page.h"

#include <algorithm>
#include <cstring>

#include "core/GameApp.h"
#include "core/RefString.h"
#include "graphics/DDraw.h"
#include "graphics/Display.h"
#include "sound/SoundSystem.h"
#include "ui/FrontEnd.h"

// Input handlers here change widget states, and Invalidate turns those changes into an immediate
// repaint. OnMouse and OnKeyDown find the widget concerned, let it change itself, and then tell
// the page through OnControl; Animate does the same for timed changes, but without a notification.
// Invalidate sets nInvalidated before it forces the paint, and PaintScreen reads that flag to tell
// the page's own repaints from the system's. PaintScreen draws CurrentPage, whichever page asked.
// Loops over widgets stop at both nLastWidget and nWidgets, so a lowered nLastWidget leaves the
// later widgets out.
HPALETTE hPicturePalette = nullptr;

CFrontEndPage::CFrontEndPage() {
  // Done in the base constructor, so the cache is ready again before a derived page's constructor
  // loads its pictures.
  if (ImageCacheFreed()) ResetImageCache();
  uLastAnimate = timeGetTime();
}

CFrontEndPage::~CFrontEndPage() {
  // The widgets go while hBackground and aRetired still hold their handles, so IsBackground can
  // still answer for their frames; the bitmaps are deleted after them.
  for (int i = 0; i < nWidgets; ++i) delete apWidgets[i];
  delete[] pszTitle;
  // The current pair joins the replaced ones, so that one loop deletes them all.
  aRetired.push_back(hBackground);
  aRetired.push_back(hPalette);
  for (std::size_t i = 0; i < aRetired.size(); ++i) {
    HGDIOBJ object = aRetired[i];
    // Null and repeated handles are skipped: with A, B, A in the list, the third entry finds A
    // before it, and A is deleted once.
    if (!object || std::find(aRetired.begin(), aRetired.begin() + i, object) != aRetired.begin() + i) continue;
    // The global must not keep a deleted palette, since the window procedure realises whatever it
    // holds.
    if (object == hPicturePalette) hPicturePalette = nullptr;
    DeleteObject(object);
  }
}

// Takes ownership even when it refuses: with 256 widgets already held, the new one is deleted, and
// the caller's pointer must not be used again.
CWidget* CFrontEndPage::AddWidget(CWidget* widget) {
  if (!widget) return nullptr;
  if (nWidgets >= kMaxWidgets) {
    delete widget;
    return nullptr;
  }
  apWidgets[nWidgets++] = widget;
  // Each addition brings nLastWidget back to the newest widget, so a page that wants a lower limit
  // sets it after its last addition.
  nLastWidget = nWidgets - 1;
  return widget;
}

bool CFrontEndPage::IsBackground(HBITMAP bitmap) const {
  if (!bitmap) return false;
  return bitmap == hBackground || std::find(aRetired.begin(), aRetired.end(), bitmap) != aRetired.end();
}

bool CFrontEndPage::SetBackground(const char* name) {
  HPALETTE palette = nullptr;
  HBITMAP bitmap = name ? LoadPageBitmapWithPalette(name, &palette) : nullptr;
  // The old handles are retired even when the new picture failed to load; the page then has no
  // background, but frames showing the old one stay valid.
  if (hBackground) aRetired.push_back(hBackground);
  if (hPalette) aRetired.push_back(hPalette);
  hBackground = bitmap;
  hPalette = palette;
  nFullRepaint = 1;
  return bitmap != nullptr;
}

void CFrontEndPage::SetTitle(const char* text, int x, int y) {
  // Copied before the old title is freed, so text may point into the present title.
  char* copy = CopyText(text);
  delete[] pszTitle;
  pszTitle = copy;
  nTitleX = x;
  nTitleY = y;
}

bool CFrontEndPage::IsGroupButton(int index) const {
  CWidget* widget = GetWidget(index);
  return widget && widget->nKind >= CWidget::kGroup0 && widget->nKind <= CWidget::kGroup3;
}

// Sets every widget of the kind alike, so choosing one button of a group means clearing the group
// first. It only marks the widgets dirty; the caller invalidates.
void CFrontEndPage::SelectInGroup(int kind, int on) {
  for (int i = 0; i <= nLastWidget && i < nWidgets; ++i)
    if (CWidget* widget = apWidgets[i]; widget && widget->nKind == kind) {
      widget->nSelected = on ? 1 : 0;
      widget->nDirty = 1;
    }
}

// Group buttons and animations are left alone, so a group keeps its choice when the pointer leaves
// the widgets.
void CFrontEndPage::ClearSelection(int on) {
  for (int i = 0; i <= nLastWidget && i < nWidgets; ++i)
    if (CWidget* widget = apWidgets[i];
        widget && (widget->nKind < CWidget::kGroup0 || widget->nKind > CWidget::kAnimation))
      widget->SetSelected(on);
}

void CFrontEndPage::SetAllHighlighted(int on) {
  for (int i = 0; i <= nLastWidget && i < nWidgets; ++i)
    if (CWidget* widget = apWidgets[i]; widget && widget->nKind != CWidget::kAnimation) widget->SetHighlighted(on);
}

int CFrontEndPage::FindSelectedWidget() const {
  for (int i = 0; i <= nLastWidget && i < nWidgets; ++i)
    if (CWidget* widget = apWidgets[i]; widget && widget->nSelected && widget->nKind != CWidget::kAnimation)
      return i;
  return -1;
}

int CFrontEndPage::OnMouse(UINT msg, WPARAM, LPARAM point) {
  if (msg != WM_MOUSEMOVE && msg != WM_LBUTTONDOWN && msg != WM_LBUTTONUP) {
    OnControl(msg, kIndexNone);
    return 1;
  }
  // The halves are signed: 65531 in the low word means x = -5, a point left of the window, not one
  // far to the right.
  int x = static_cast<short>(LOWORD(point));
  int y = static_cast<short>(HIWORD(point));
  bool changed = false;
  if (msg == WM_LBUTTONUP) {
    if (IsGroupButton(nCaptured) && !apWidgets[nCaptured]->HitTest(x, y)) {
      apWidgets[nCaptured]->SetHighlighted(0);
      changed = true;
    }
    // Cleared before the hit test below, so the pop-up step for a held button applies to moves and
    // presses, not to the release itself.
    nCaptured = -1;
  }
  // Where widgets overlap, the one with the lowest index gets the message.
  int hit = -1;
  for (int i = 0; i <= nLastWidget && i < nWidgets; ++i)
    if (apWidgets[i] && apWidgets[i]->HitTest(x, y)) {
      hit = i;
      break;
    }
  // A held group button pops up while the pointer is off it, wherever it stands in the list.
  if (hit != nCaptured && IsGroupButton(nCaptured) && apWidgets[nCaptured]->nSelected) {
    apWidgets[nCaptured]->nSelected = 0;
    apWidgets[nCaptured]->nDirty = 1;
    changed = true;
  }
  if (changed) Invalidate();
  if (hit >= 0) {
    CWidget* widget = apWidgets[hit];
    if (msg == WM_MOUSEMOVE) {
      // While a widget is held, group buttons do not react to hovering, except that the held one
      // goes down again when the pointer returns to it.
      if (nCaptured < 0 || !IsGroupButton(hit)) {
        if (widget->OnHover()) Invalidate();
      } else if (IsGroupButton(nCaptured) && hit == nCaptured) {
        widget->nSelected = 1;
        widget->nDirty = 1;
        Invalidate();
      }
      OnControl(kNotifyMove, hit);
    } else if (msg == WM_LBUTTONDOWN) {
      nCaptured = hit;
      if (widget->OnPress()) Invalidate();
      if (widget->nClickSound >= 0 && pSoundSystem) pSoundSystem->PlaySound(widget->nClickSound);
    } else {
      if (widget->OnRelease()) Invalidate();
      OnControl(kNotifyRelease, hit);
    }
  }
  // Acts once, on the first message after the pointer has left the widgets, because
  // nPointerOverWidget still holds the previous message's answer. A group button still held keeps
  // its highlight.
  if (nPointerOverWidget && hit < 0) {
    SetAllHighlighted(0);
    ClearSelection(0);
    if (IsGroupButton(nCaptured)) apWidgets[nCaptured]->SetHighlighted(1);
    Invalidate();
  }
  // Must be set before the last OnControl: IsAnyKey reads it there to tell a release over empty
  // ground from one over a widget.
  nPointerOverWidget = hit >= 0;
  if (msg != WM_MOUSEMOVE) OnControl(msg, kIndexNone);
  return 1;
}

int CFrontEndPage::OnKeyDown(UINT msg, WPARAM key, LPARAM lParam) {
  if (msg != WM_KEYDOWN) return 1;
  // A key is offered to the page first, then to the selected widget, and only then used for moving
  // the focus, Enter or Escape.
  if (OnKey(key, lParam)) return 1;
  int selected = FindSelectedWidget();
  if (selected >= 0 && apWidgets[selected]->OnKey(key, lParam)) {
    apWidgets[selected]->nDirty = 1;
    apWidgets[selected]->nDisabled = 0;
    Invalidate();
    return 1;
  }
  switch (key) {
    case VK_TAB:
      if (GetKeyState(VK_SHIFT) < 0)
        FocusPrevious();
      else
        FocusNext();
      Invalidate();
      break;
    case VK_RIGHT:
      FocusNext();
      Invalidate();
      break;
    case VK_LEFT:
      FocusPrevious();
      Invalidate();
      break;
    case VK_RETURN:
      // Enter acts on every highlighted widget that can take the focus, not just the first. The
      // notification after the loop goes out even when there was none, which is how pages see
      // Enter as "any key".
      for (int i = 0; i <= nLastWidget && i < nWidgets; ++i) {
        CWidget* widget = apWidgets[i];
        if (!widget || !widget->nHighlighted || widget->SkipsFocus() || widget->nDisabled) continue;
        if (widget->OnRelease()) Invalidate();
        OnControl(kNotifyRelease, i);
      }
      Invalidate();
      OnControl(kNotifyKeyDown, kIndexEnter);
      break;
    case VK_ESCAPE: HandleFrontEndEscape(); break;
    default: break;
  }
  return 1;
}

namespace {

bool CanTakeFocus(const CWidget* widget) { return widget && !widget->SkipsFocus() && !widget->nDisabled; }

}  // namespace

void CFrontEndPage::FocusNext() { MoveFocus(1); }

void CFrontEndPage::FocusPrevious() { MoveFocus(-1); }

void CFrontEndPage::MoveFocus(int direction) {
  int count = std::min(nLastWidget + 1, nWidgets);
  if (count <= 0) return;
  int current = -1;
  for (int i = 0; i < count && current < 0; ++i)
    if (apWidgets[i] && apWidgets[i]->nHighlighted && CanTakeFocus(apWidgets[i])) current = i;
  int chosen = -1;
  if (current >= 0) {
    SetAllHighlighted(0);
    // The last step comes back to the current widget, so when no other can take the focus it
    // regains the highlight just cleared.
    for (int step = 1; step <= count && chosen < 0; ++step) {
      // The remainder of a negative number is negative in C++, hence the added count: from widget
      // 0 of 5 going back, -1 % 5 is -1, plus 5 gives 4.
      const int next = ((current + direction * step) % count + count) % count;
      if (CanTakeFocus(apWidgets[next])) chosen = next;
    }
  } else {
    // Nothing has the focus: either way the first widget that can take it gets it.
    for (int i = 0; i < count && chosen < 0; ++i)
      if (CanTakeFocus(apWidgets[i])) chosen = i;
  }
  if (chosen < 0) return;
  if (apWidgets[chosen]->OnHover()) Invalidate();
  // The same code as a pointer move, so pages treat focus by key and by mouse alike.
  OnControl(kNotifyMove, chosen);
}

void CFrontEndPage::Animate() {
  // On the multimedia clock: the difference of two readings stays right across its wrap.
  DWORD now = timeGetTime();
  if (now - uLastAnimate < kAnimatePaceMs) return;
  // Set to the present time, not moved on by 50 ms, so a long stall is followed by one step and
  // not by a burst of them.
  uLastAnimate = now;
  bool changed = false;
  for (int i = 0; i <= nLastWidget && i < nWidgets; ++i)
    if (apWidgets[i] && apWidgets[i]->Animate()) changed = true;
  if (changed) Invalidate();
}

void CFrontEndPage::Invalidate() {
  // Set first, because the call below paints before it returns.
  nInvalidated = 1;
  InvalidateMainWindow();
}

int PaintScreen() {
  CFrontEndPage* page = CurrentPage;
  HWND window = GameApp.hMainWnd;
  if (!page) {
    // Validated all the same, so that the paint does not come back.
    if (window) ValidateRgn(window, nullptr);
    return 0;
  }
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  // A paint the system asked for (uncovered, first shown) draws everything.
  if (!page->nInvalidated) page->nFullRepaint = 1;
  page->nInvalidated = 0;
  if (page->nFullRepaint) {
    if (page->hPalette) {
      SelectPagePalette(dc, page->hPalette, FALSE);
      RealizePalette(dc);
    }
    // The front surface is copied to the back one before the flip, so the same picture stays in
    // view when they change places. A lost surface is restored and copied once more.
    if (lpFrontSurface && lpBackSurface) {
      if (lpBackSurface->BltFast(0, 0, lpFrontSurface, nullptr, DDBLTFAST_WAIT) == DDERR_SURFACELOST) {
        DDRestoreSurfaces();
        lpBackSurface->BltFast(0, 0, lpFrontSurface, nullptr, DDBLTFAST_WAIT);
      }
      lpFrontSurface->Flip(nullptr, DDFLIP_WAIT);
    }
    SetSystemUIMode(0);
    if (page->hBackground) {
      BITMAP size{};
      GetObjectA(page->hBackground, sizeof size, &size);
      BlitBitmap(dc, 0, 0, size.bmWidth, size.bmHeight, page->hBackground, page->hPalette, 0, 0);
    }
    page->nFullRepaint = 0;
    if (page->pszTitle)
      DrawPageText(dc, RGB(255, 255, 0), page->nTitleX, page->nTitleY, page->pszTitle,
                   static_cast<int>(std::strlen(page->pszTitle)));
    // The background has just covered the widgets, so each one in use must be drawn again.
    for (int i = 0; i <= page->nLastWidget && i < page->nWidgets; ++i)
      if (page->apWidgets[i]) page->apWidgets[i]->nDirty = 1;
    SavedSystemUIMode = SetSystemUIMode(1);
  }
  for (int i = 0; i <= page->nLastWidget && i < page->nWidgets; ++i)
    if (page->apWidgets[i]) page->apWidgets[i]->Draw(dc, page->hPalette, i);
  EndPaint(window, &paint);
  return 1;
}

HBITMAP LoadPageBitmap(const char* name) { return LoadDIBitmap(name, nullptr); }

FrameSize MeasurePicture(const char* name) {
  HBITMAP bitmap = LoadPageBitmap(name);
  const FrameSize size = BitmapSize(bitmap);
  if (bitmap) DeleteObject(bitmap);
  return size;
}

FrameSize AddCachedPicture(CWidget* widget, const char* name) {
  bool shared = false;
  // shared tells the widget whether the bitmap is the cache's or its own to delete; it stays false
  // when there is no name to look up.
  HBITMAP bitmap = name && *name ? GetCachedImage(name, &shared) : nullptr;
  return widget->AddFrame(bitmap, shared);
}

HBITMAP LoadPageBitmapWithPalette(const char* name, HPALETTE* palette) { return LoadDIBitmap(name, palette); }

void BlitBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, HPALETTE palette, int srcX, int srcY) {
  if (!bitmap) return;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HPALETTE oldPalette = nullptr;
  if (palette) {
    oldPalette = SelectPalette(memory, palette, FALSE);
    RealizePalette(memory);
  }
  BitBlt(dc, x, y, width, height, memory, srcX, srcY, SRCCOPY);
  // The old palette and bitmap go back before the DC is deleted, since a bitmap still selected
  // into a DC cannot be deleted by its owner.
  if (palette) SelectPalette(memory, oldPalette, FALSE);
  SelectObject(memory, oldBitmap);
  DeleteDC(memory);
}

void DrawPageText(HDC dc, COLORREF colour, int x, int y, const char* text, int length) {
  if (!text || length <= 0) return;
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  TextOutA(dc, x, y, text, length);
}

HPALETTE SelectPagePalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
  hPicturePalette = palette;
  return SelectPalette(dc, palette, forceBackground);
}

void RequeryPalette() {
  // Cleared before the message, which is handled before SendMessageA returns, so the handler finds
  // no picture palette.
  hPicturePalette = nullptr;
  if (GameApp.hMainWnd) SendMessageA(GameApp.hMainWnd, WM_QUERYNEWPALETTE, 0, 0);
}

void InvalidateMainWindow() {
  HWND window = GameApp.hMainWnd;
  if (!window) return;
  // FALSE leaves the old picture unerased, which matters when only the dirty widgets are redrawn
  // over it. UpdateWindow then paints at once instead of waiting for the message queue.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

int AskYesNo(const char* text, const char* caption) {
  return MessageBoxA(GameApp.hMainWnd, text, caption, MB_YESNO | MB_ICONQUESTION);
}

void CenterWindowOnParent(HWND window, HWND parent) {
  RECT own{}, over{};
  if (!GetWindowRect(window, &own) || !GetWindowRect(parent, &over)) return;
  int width = own.right - own.left, height = own.bottom - own.top;
  // A window 300 wide over a parent from 100 to 900 starts at 100 + (800 - 300) / 2 = 350.
  int x = over.left + ((over.right - over.left) - width) / 2;
  int y = over.top + ((over.bottom - over.top) - height) / 2;
  HDC screen = GetDC(nullptr);
  int screenWidth = GetDeviceCaps(screen, HORZRES), screenHeight = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  // Right and bottom first, so that a window larger than the screen keeps its top-left corner on it.
  if (x + width > screenWidth) x = screenWidth - width;
  if (y + height > screenHeight) y = screenHeight - height;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
