// FrontEnd.h: the front-end state machine, its pages and its remembered state.
#pragma once

#include <cstdint>

#include "core/GameApp.h"  // the state word, kFrontEndInMatch and LastFrontEndState
#include "platform/win32.h"

int FrontEndFrame();
// Stores the new state (it takes effect at the next idle step); returns the previous one.
int SetFrontEndState(int state);

// A front-end page: the window procedure hands it keys and the mouse outside a match.
class CFrontEndPage {
 public:
  virtual ~CFrontEndPage() = default;
  virtual int OnKeyDown(UINT msg, WPARAM key, LPARAM lParam);  // acts on WM_KEYDOWN only; 1
  virtual int OnMouse(UINT msg, WPARAM flags, LPARAM point);
  void SetFullRepaint(int on) { bFullRepaint = on; }

  int bFullRepaint = 0;
};

// The page shown now; none before the front end makes one.
extern CFrontEndPage* CurrentPage;

// Paints the current page (WM_PAINT outside a match).
void PaintScreen();
