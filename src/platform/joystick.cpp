// joystick.cpp: the multimedia joystick services over the host's sticks, and their capture.
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/mmsystem.h"

using namespace platform::detail;

namespace {

// Answers the joy* calls from stick readings taken through the host, and turns readings into
// window messages for captured sticks. Read is the common way in: it checks the id and asks the
// host, whose version here plays sticks described by the script or the shared state. joySetCapture
// stores a window and a starting reading, PollJoysticks compares later readings with it and posts
// what changed, and joyReleaseCapture or the window's end clears it. Captures and thresholds live
// in the shared State.
constexpr DWORD kMessageButtons = 0xF;  // the messages carry buttons 1 to 4
constexpr UINT kShortestPeriod = 10;     // ms; period 0 asks for it

bool ValidId(UINT id) { return id < static_cast<UINT>(platform::kJoystickCount); }

bool Read(UINT id, JoystickReading* out) {
  if (!ValidId(id)) return false;
  return S().host->ReadJoystick(static_cast<int>(id), out);
}

// Either axis is enough, and the distance must exceed the threshold: with 100 and a last x of
// 1000, 1100 is no move but 1101 is.
bool Moved(const JoystickCapture& c, const JoystickReading& r, UINT threshold) {
  auto beyond = [threshold](int a, int b) { return static_cast<UINT>(a > b ? a - b : b - a) > threshold; };
  return beyond(r.x, c.lastX) || beyond(r.y, c.lastY);
}

LPARAM Position(const JoystickReading& r) {
  return MAKELPARAM(static_cast<unsigned>(r.x), static_cast<unsigned>(r.y));
}

}  // namespace

namespace platform::detail {

// A scripted stick counts as plugged in once its state was touched, or as soon as the script holds
// an event for it whose kind starts with "joy-", even if that event has not played yet.
bool Host::ReadJoystick(int id, JoystickReading* out) {
  State& s = S();
  if (id < 0 || id >= kJoystickCount) return false;
  bool named = s.joysticks[id].touched;
  for (const ScriptEvent& e : s.script)
    if (!named && e.kind.compare(0, 4, "joy-") == 0 && e.a == id) named = true;
  if (!named) return false;
  const JoystickState& j = s.joysticks[id];
  out->x = j.x;
  out->y = j.y;
  out->buttons = j.buttons;
  out->buttonCount = 32;
  char name[32];
  std::snprintf(name, sizeof name, "Scripted stick %d", id);
  out->name = name;
  return true;
}

void PollJoysticks() {
  State& s = S();
  for (int id = 0; id < 2; ++id) {
    JoystickCapture& c = s.joyCaptures[id];
    if (!c.hwnd) continue;
    if (!IsWindow(c.hwnd)) {  // the window's end ends its capture
      c = JoystickCapture{};
      continue;
    }
    JoystickReading r;
    if (!Read(static_cast<UINT>(id), &r)) {
      // Unplugged: whatever is plugged in next is news against a centred stick with nothing down.
      c.lastX = c.lastY = 32767;
      c.lastButtons = 0;
      continue;
    }
    DWORD now = r.buttons & kMessageButtons;
    HWND hwnd = c.hwnd;
    // With buttons 1 and 2 down before (0x3) and 2 and 3 now (0x6), released is 0x1 and pressed is
    // 0x4. The messages then carry 0x106 and 0x406: the change in the high byte, the present state
    // in the low one.
    DWORD released = c.lastButtons & ~now, pressed = now & ~c.lastButtons;
    if (released)
      PostMessageA(hwnd, id == 0 ? MM_JOY1BUTTONUP : MM_JOY2BUTTONUP, (released << 8) | now, Position(r));
    if (pressed)
      PostMessageA(hwnd, id == 0 ? MM_JOY1BUTTONDOWN : MM_JOY2BUTTONDOWN, (pressed << 8) | now, Position(r));
    c.lastButtons = now;
    // The last position moves on only when a message is posted, so slow drift adds up until it
    // passes the threshold. In the timed mode a message goes out each period even from a resting
    // stick.
    bool due = c.changedOnly ? Moved(c, r, s.joyThresholds[id]) : Now() - c.lastMoveTime >= c.period;
    if (due) {
      PostMessageA(hwnd, id == 0 ? MM_JOY1MOVE : MM_JOY2MOVE, now, Position(r));
      c.lastX = r.x, c.lastY = r.y;
      c.lastMoveTime = Now();
    }
  }
}

}  // namespace platform::detail

UINT joyGetNumDevs() { return static_cast<UINT>(platform::kJoystickCount); }

UINT joyGetPosEx(UINT id, JOYINFOEX* info) {
  if (!ValidId(id) || !info || info->dwSize != sizeof(JOYINFOEX)) return JOYERR_PARMS;
  JoystickReading r;
  if (!Read(id, &r)) return JOYERR_UNPLUGGED;
  DWORD flags = info->dwFlags;
  // Fields the flags did not ask for read as zero; the caller's flags are saved above because this
  // wipes them.
  std::memset(info, 0, sizeof *info);
  info->dwSize = sizeof(JOYINFOEX);
  info->dwFlags = flags;
  if (flags & JOY_RETURNX) info->dwXpos = static_cast<DWORD>(r.x);
  if (flags & JOY_RETURNY) info->dwYpos = static_cast<DWORD>(r.y);
  if (flags & JOY_RETURNZ) info->dwZpos = 32767;
  if (flags & JOY_RETURNBUTTONS) {
    info->dwButtons = r.buttons;
    // Each round clears the lowest set bit, so this counts the buttons held: 0x5, 0x4, 0 gives 2.
    for (DWORD b = r.buttons; b; b &= b - 1) ++info->dwButtonNumber;
  }
  if (flags & JOY_RETURNPOV) info->dwPOV = JOY_POVCENTERED;
  return JOYERR_NOERROR;
}

UINT joyGetDevCapsA(UINT_PTR id, JOYCAPSA* caps, UINT size) {
  // The id is compared at its full width before the cast below, which could otherwise cut a huge
  // id down to a valid one.
  if (id >= static_cast<UINT_PTR>(platform::kJoystickCount) || !caps || size != sizeof(JOYCAPSA)) return JOYERR_PARMS;
  JoystickReading r;
  if (!Read(static_cast<UINT>(id), &r)) return JOYERR_UNPLUGGED;
  std::memset(caps, 0, sizeof *caps);
  std::snprintf(caps->szPname, sizeof caps->szPname, "%s", r.name.c_str());
  caps->wXmax = caps->wYmax = caps->wZmax = 65535;
  caps->wRmax = caps->wUmax = caps->wVmax = 65535;
  caps->wNumButtons = caps->wMaxButtons = static_cast<UINT>(r.buttonCount);
  // Matches kShortestPeriod, to which joySetCapture raises shorter periods; change them together.
  caps->wPeriodMin = 10;
  caps->wPeriodMax = 1000;
  caps->wNumAxes = caps->wMaxAxes = 2;
  return JOYERR_NOERROR;
}

UINT joyGetThreshold(UINT id, UINT* threshold) {
  if (!ValidId(id) || !threshold) return JOYERR_PARMS;
  *threshold = S().joyThresholds[id];
  return JOYERR_NOERROR;
}

UINT joySetThreshold(UINT id, UINT threshold) {
  if (!ValidId(id)) return JOYERR_PARMS;
  S().joyThresholds[id] = threshold;
  return JOYERR_NOERROR;
}

// A new capture replaces the one already on that stick. The clock starts here, so the first timed
// move message comes one full period later.
UINT joySetCapture(HWND hwnd, UINT id, UINT period, BOOL changed) {
  if (id > JOYSTICKID2 || !IsWindow(hwnd)) return JOYERR_PARMS;
  JoystickCapture& c = S().joyCaptures[id];
  c = JoystickCapture{};
  c.hwnd = hwnd;
  c.changedOnly = changed != FALSE;
  c.period = period < kShortestPeriod ? kShortestPeriod : period;
  c.lastMoveTime = Now();
  // What the stick shows now is no news; unplugged, it is taken as centred with nothing down.
  JoystickReading r;
  if (Read(id, &r)) c.lastX = r.x, c.lastY = r.y, c.lastButtons = r.buttons & kMessageButtons;
  else c.lastX = c.lastY = 32767;
  return JOYERR_NOERROR;
}

UINT joyReleaseCapture(UINT id) {
  // Releasing a stick that has no capture is an error, also when PollJoysticks has already cleared
  // it because its window was gone.
  if (!ValidId(id) || !S().joyCaptures[id].hwnd) return JOYERR_PARMS;
  S().joyCaptures[id] = JoystickCapture{};
  return JOYERR_NOERROR;
}
