// Page.cpp: the front-end page base.
#include "ui/Page.h"

#include "core/GameApp.h"

CFrontEndPage::CFrontEndPage() = default;

CFrontEndPage::~CFrontEndPage() {
  for (int i = 0; i < nWidgets; ++i) delete apWidgets[i];
  delete[] pszTitle;
  if (hBackground) DeleteObject(hBackground);
  if (hPalette) DeleteObject(hPalette);
}

// The widgets that take keys and the mouse join here with the pages.
int CFrontEndPage::OnKeyDown(UINT, WPARAM, LPARAM) { return 1; }

int CFrontEndPage::OnMouse(UINT, WPARAM, LPARAM) { return 1; }

int PaintScreen() {
  // The page's palette, background, title and widgets are drawn here once pages have them; the window
  // is validated either way, so the paint does not come back.
  if (GameApp.hMainWnd) ValidateRgn(GameApp.hMainWnd, nullptr);
  return CurrentPage ? 1 : 0;
}
