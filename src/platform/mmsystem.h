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

// Joysticks (ids 0..15). The sdl backend serves SDL's joysticks and game controllers: a device takes
// the lowest free id when it is plugged in and leaves it when unplugged, so an unplugged id answers
// JOYERR_UNPLUGGED until a device is plugged in again. On the headless backend a stick answers when
// the input script names it; its position and buttons follow the script's joy-* events. Positions run
// 0..65535 on both axes.
constexpr UINT MMSYSERR_NOERROR = 0;
constexpr UINT JOYERR_NOERROR = 0;
constexpr UINT JOYERR_PARMS = 165;
constexpr UINT JOYERR_NOCANDO = 166;
constexpr UINT JOYERR_UNPLUGGED = 167;
constexpr UINT JOYSTICKID1 = 0;
constexpr UINT JOYSTICKID2 = 1;

constexpr DWORD JOY_BUTTON1 = 0x0001;
constexpr DWORD JOY_BUTTON2 = 0x0002;
constexpr DWORD JOY_BUTTON3 = 0x0004;
constexpr DWORD JOY_BUTTON4 = 0x0008;
constexpr DWORD JOY_BUTTON1CHG = 0x0100;
constexpr DWORD JOY_BUTTON2CHG = 0x0200;
constexpr DWORD JOY_BUTTON3CHG = 0x0400;
constexpr DWORD JOY_BUTTON4CHG = 0x0800;

constexpr DWORD JOY_RETURNX = 0x0001;
constexpr DWORD JOY_RETURNY = 0x0002;
constexpr DWORD JOY_RETURNZ = 0x0004;
constexpr DWORD JOY_RETURNR = 0x0008;
constexpr DWORD JOY_RETURNU = 0x0010;
constexpr DWORD JOY_RETURNV = 0x0020;
constexpr DWORD JOY_RETURNPOV = 0x0040;
constexpr DWORD JOY_RETURNBUTTONS = 0x0080;
constexpr DWORD JOY_RETURNALL = 0x00FF;
constexpr DWORD JOY_RETURNCENTERED = 0x0400;
constexpr DWORD JOY_USEDEADZONE = 0x0800;
constexpr DWORD JOY_POVCENTERED = 0xFFFF;

struct JOYINFOEX {  // 52 bytes
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;  // how many buttons are down
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52);

struct JOYCAPSA {  // 404 bytes
  WORD wMid;
  WORD wPid;
  char szPname[32];
  UINT wXmin;
  UINT wXmax;
  UINT wYmin;
  UINT wYmax;
  UINT wZmin;
  UINT wZmax;
  UINT wNumButtons;
  UINT wPeriodMin;
  UINT wPeriodMax;
  UINT wRmin;
  UINT wRmax;
  UINT wUmin;
  UINT wUmax;
  UINT wVmin;
  UINT wVmax;
  UINT wCaps;
  UINT wMaxAxes;
  UINT wNumAxes;
  UINT wMaxButtons;
  char szRegKey[32];
  char szOEMVxD[260];
};
using JOYCAPS = JOYCAPSA;
static_assert(sizeof(JOYCAPSA) == 404);

// How many ids the driver serves (16), answering or not.
UINT joyGetNumDevs();
// JOYERR_PARMS for a bad id or a dwSize other than 52; JOYERR_UNPLUGGED when nothing is at the id.
UINT joyGetPosEx(UINT id, JOYINFOEX* info);
UINT joyGetDevCapsA(UINT_PTR id, JOYCAPSA* caps, UINT size);  // size must be 404
inline UINT joyGetDevCaps(UINT_PTR id, JOYCAPSA* caps, UINT size) { return joyGetDevCapsA(id, caps, size); }
// The distance either axis must move before a captured stick posts a move (0 at start).
UINT joyGetThreshold(UINT id, UINT* threshold);
UINT joySetThreshold(UINT id, UINT threshold);
// Captures JOYSTICKID1 or JOYSTICKID2 for the window: from then on the stick's changes arrive as
// MM_JOY1* (id 0) or MM_JOY2* (id 1) messages, a move with wParam the buttons down (JOY_BUTTON1..4)
// and lParam the position (x low word, y high word), a button change with wParam the changed buttons'
// JOY_BUTTONnCHG bits and the buttons now down. The platform looks at every pass over the host's
// events and at every scripted joystick event. With changed true a move is posted when an axis moved
// beyond the threshold since the last one; with changed false one is posted every period
// milliseconds (at least 10; 0 asks for that) on the platform's clock. Capturing an id again moves the
// capture to the new window. An id may be captured while unplugged: its messages start when a stick
// is plugged in there. JOYERR_PARMS for another id or a window that does not exist.
UINT joySetCapture(HWND hwnd, UINT id, UINT period, BOOL changed);
UINT joyReleaseCapture(UINT id);  // JOYERR_PARMS when the id is not captured

// Wave formats (documented layout: the format chunk of a WAV file holds it).
constexpr WORD WAVE_FORMAT_PCM = 1;
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
using LPWAVEFORMATEX = WAVEFORMATEX*;
