// MatchHooks.h: what the match code reaches in the layers above it: the info bar's queue, the HUD's
// score texts, the shell's pause and match frame, and the animation peek dialog. (The HUD's own
// operations are called through its interface, graphics/Hud.h.) The shell installs them at set-up;
// until then each is null and the match goes on without it.
#pragma once

#include <cstdint>

#include "platform/win32.h"

inline constexpr int kBlueSide = 5;  // the sides as the score display names them
inline constexpr int kRedSide = 4;

struct MatchCalls {
  // The info bar: false when there is no message list (nothing was cleared, nothing can be queued).
  bool (*ClearInfoBar)();
  void (*QueueInfoBarMessage)(int n, int kind, int duration);  // message n of infobtxt.lst
  void (*QueueInfoBarText)(const char* text, int kind, int duration);
  // The score texts: a side scored (5 blue, 4 red), or only its text is written again.
  void (*SetScoreText)(int side);
  void (*RefreshScoreText)(int side);
  std::int16_t (*TogglePause)(HWND hwnd, int makePopup);
  int (*GameFrame)();
  // The developer's animation peek dialog, run modally over the window.
  void (*RunAnimationPeek)(HWND parent);
  // The info bar's message list: its count (0 without a list), the value of a message within it, and
  // a message queued after a prefix (a model's or a team's name).
  int (*InfoBarMessageCount)();
  std::int32_t (*InfoBarMessageValue)(int n);
  void (*QueueInfoBarPrefixed)(const char* prefix, int n, int kind, int duration);
};
extern MatchCalls MatchHooks;
