// FrontEnd.cpp: the front end's idle step, and the pages' base.
#include "ui/FrontEnd.h"

#include "core/GameApp.h"

CFrontEndPage* CurrentPage = nullptr;

int FrontEndFrame() {
  // No pages exist yet: a changed state has nothing to build, so it is only taken as acted on.
  LastFrontEndState = GameApp.FrontEndState;
  return 1;
}

int SetFrontEndState(int state) {
  int previous = GameApp.FrontEndState;
  GameApp.FrontEndState = state;
  return previous;
}

// The widgets that take keys and the mouse join here with the pages.
int CFrontEndPage::OnKeyDown(UINT msg, WPARAM key, LPARAM lParam) { return 1; }

int CFrontEndPage::OnMouse(UINT msg, WPARAM flags, LPARAM point) { return 1; }

void PaintScreen() {
  // The page's palette, background, title and widgets are drawn here once pages have them; the window
  // is validated either way, so the paint does not come back.
  if (GameApp.hMainWnd) ValidateRgn(GameApp.hMainWnd, nullptr);
}
