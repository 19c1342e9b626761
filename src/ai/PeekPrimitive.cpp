// PeekPrimitive.cpp: the animation peek, opened by a plan.
#include "ai/PeekPrimitive.h"

#include "core/GameApp.h"
#include "world/MatchHooks.h"

void OpenAnimationPeek(Interactor*, const Instruction*, std::int16_t*, int) {
  if (!MatchHooks.RunAnimationPeek) return;
  // The event value is a number from the plan, never a window: the dialog sits over the main window.
  HWND window = GameApp.hMainWnd;
  if (MatchHooks.TogglePause) MatchHooks.TogglePause(window, 0);
  MatchHooks.RunAnimationPeek(window);
  if (MatchHooks.TogglePause) MatchHooks.TogglePause(window, 0);
}
