// mmsystem.h: multimedia timers (callbacks on a thread of their own) and window timers (WM_TIMER).
#pragma once

#include "platform/wintypes.h"

using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;

// Multimedia timers. The callback runs on the timer's own thread, never on the caller's.
// On the sdl backend timers follow real time; on the headless backend they follow the virtual clock:
// whatever moves the clock (a frame's end, AdvanceClock, SetClock, Sleep) runs every callback that came
// due, on the timers' threads, before it returns, so a test sees exactly which ticks happened.
using LPTIMECALLBACK = void (*)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);
constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr UINT MMSYSERR_INVALPARAM = 11;

// Returns the timer id, or 0 when the timer cannot be made (no callback, a delay of 0).
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Stops the timer and waits for a callback in progress, except when called from that callback.
// TIMERR_NOERROR, or MMSYSERR_INVALPARAM for an id that is not running (a one-shot that fired is gone).
UINT timeKillEvent(UINT timerId);

// Window timers: WM_TIMER (wParam the event id, lParam the TIMERPROC) is posted to the window each
// period; at most one waits in the queue per timer. With a TIMERPROC, DispatchMessageA calls it in
// place of the window procedure. Same clock rules as above.
using TIMERPROC = void (*)(HWND hwnd, UINT msg, UINT_PTR eventId, DWORD time);
constexpr UINT USER_TIMER_MINIMUM = 10;
// With a window: the event id (a timer with the same window and id is replaced); without: a new id.
// 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR eventId, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR eventId);
