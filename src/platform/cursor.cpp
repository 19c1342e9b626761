// cursor.cpp: cursor shapes, the show count, clipping and the screen-saver switch.
#include "platform/backend.h"

using namespace platform::detail;

namespace {

// The two system cursors: each handle is the address of its own tag.
const char kArrowTag = 0;
// A separate object from kArrowTag, so its address differs although both hold 0; the two handles
// can never compare equal.
const char kWaitTag = 0;

HCURSOR Handle(const char& tag) { return reinterpret_cast<HCURSOR>(const_cast<char*>(&tag)); }

// Gives null for any other handle, which is how SetCursor tells the two known shapes from the
// rest.
const char* NameOf(HCURSOR cursor) {
  if (cursor == Handle(kArrowTag)) return IDC_ARROW;
  if (cursor == Handle(kWaitTag)) return IDC_WAIT;
  return nullptr;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) {
  // The names are compared as pointers, not as text, so a string spelling a cursor's name does not
  // match.
  if (name == IDC_ARROW) return Handle(kArrowTag);
  if (name == IDC_WAIT) return Handle(kWaitTag);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  State& s = S();
  HCURSOR previous = s.cursor;
  // An unknown handle is stored as null, the same as passing null, so cursorName below becomes
  // null too.
  s.cursor = NameOf(cursor) ? cursor : nullptr;
  s.cursors.cursorName = NameOf(s.cursor);
  if (previous != s.cursor) s.host->CursorChanged();
  return previous;
}

int ShowCursor(BOOL show) {
  State& s = S();
  // The count is not clamped: two hides take it down by 2 and need two shows to undo.
  s.cursors.showCount += show ? 1 : -1;
  s.host->CursorChanged();
  return s.cursors.showCount;
}

BOOL ClipCursor(const RECT* rect) {
  State& s = S();
  s.cursors.clipped = rect != nullptr;
  // A null rectangle lifts the clip and clears the stored one.
  s.cursors.clip = rect ? *rect : RECT{};
  s.host->CursorChanged();
  return TRUE;
}

BOOL GetClipCursor(RECT* out) {
  if (!out) return FALSE;
  // With no clip set, the answer is the whole display at its current mode.
  const State& s = S();
  *out = s.cursors.clipped ? s.cursors.clip : RECT{0, 0, s.mode.width, s.mode.height};
  return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT param, void* pvParam, UINT winIni) {
  State& s = S();
  switch (action) {
    case SPI_SETSCREENSAVEACTIVE:
      s.cursors.screenSaverAllowed = param != 0;
      s.host->ScreenSaverChanged(param != 0);
      return TRUE;
    case SPI_GETSCREENSAVEACTIVE:
      if (!pvParam) return FALSE;
      *static_cast<BOOL*>(pvParam) = s.cursors.screenSaverAllowed ? TRUE : FALSE;
      return TRUE;
    case SPI_GETWORKAREA:
      if (!pvParam) return FALSE;
      *static_cast<RECT*>(pvParam) = RECT{0, 0, s.mode.width, s.mode.height};
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}
