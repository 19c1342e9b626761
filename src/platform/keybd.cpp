// keybd.cpp: synthetic keystrokes into the program's own queue.
#include "platform/backend.h"

using namespace platform::detail;

void keybd_event(BYTE vk, BYTE scan, DWORD flags, std::uintptr_t) {
  State& s = S();
  bool up = (flags & KEYEVENTF_KEYUP) != 0;
  // Bit 30: the key was down before (a repeat); bit 31: released. The state is the synthetic
  // presses' own, so a held real key does not make a synthetic press look like a repeat.
  LPARAM lParam = 1 | (static_cast<LPARAM>(scan) << 16) | ((flags & KEYEVENTF_EXTENDEDKEY) ? (LPARAM{1} << 24) : 0);
  if (up)
    lParam |= static_cast<LPARAM>(0xC0000000u);
  else if (s.injectedKeyDown[vk])
    lParam |= LPARAM{1} << 30;
  s.injectedKeyDown[vk] = !up;
  UINT msg = vk == VK_MENU ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
  PostToMain(msg, vk, lParam);
}
