// queue.cpp: the message queue (post, send, peek, get, wait, quit), frame counting and activation.
#include <cstdio>

#include "platform/backend.h"
#include "platform/mmsystem.h"

using namespace platform::detail;

namespace {

bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
  if (filter && !IsSelfOrDescendant(m.hwnd, filter)) return false;
  return (lo == 0 && hi == 0) || (m.message >= lo && m.message <= hi);
}

bool PaintAllowed(UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi); }

MSG Make(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return MSG{hwnd, msg, wParam, lParam, Now(), S().cursorPos};
}

// The key state seen by TranslateMessage: updated as key messages are taken from the queue.
void TrackKeys(const MSG& m) {
  if (m.message != WM_KEYDOWN && m.message != WM_KEYUP && m.message != WM_SYSKEYDOWN && m.message != WM_SYSKEYUP)
    return;
  State& s = S();
  int vk = static_cast<int>(m.wParam & 0xFF);
  bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  if (down && vk == VK_CAPITAL && !s.keyDown[vk]) s.capsLock = !s.capsLock;
  auto set = [&](int key) {
    if (down && !s.keyDown[key]) s.keyToggled[key] = !s.keyToggled[key];
    s.keyDown[key] = down;
  };
  set(vk);
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) set(VK_SHIFT);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) set(VK_CONTROL);
  if (vk == VK_LMENU || vk == VK_RMENU) set(VK_MENU);
}

// Host events in, and a picture changed outside a frame (another thread's drawing) out.
void ServiceHost() {
  State& s = S();
  s.host->Pump();
  if (OnMainThread()) PollJoysticks();
  if (s.pictureDirty && !s.frameOpen && OnMainThread()) {
    s.pictureDirty = false;
    s.host->Present();
  }
}

bool HasMessageFor(HWND filter, UINT lo, UINT hi) {
  State& s = S();
  {
    auto lock = Lock();
    std::lock_guard<std::mutex> queue(s.queueMutex);
    if (s.quitPending) return true;
    for (const MSG& m : s.posted)
      if (Matches(m, filter, lo, hi)) return true;
  }
  auto lock = Lock();
  return PaintAllowed(lo, hi) && FindInvalidWindow(filter) != nullptr;
}

// Takes (or looks at) the first message the filters let through: posted ones, then WM_QUIT, then a paint.
bool TakeMessage(MSG* out, HWND filter, UINT lo, UINT hi, UINT remove) {
  State& s = S();
  MSG m{};
  bool found = false;
  {
    auto lock = Lock();  // the filter looks at window parents
    std::lock_guard<std::mutex> queue(s.queueMutex);
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
      if (Matches(*it, filter, lo, hi)) {
        m = *it;
        if (remove & PM_REMOVE) s.posted.erase(it);
        found = true;
        break;
      }
    }
    // WM_QUIT comes once nothing posted waits, whatever the filter.
    if (!found && s.quitPending) {
      m = Make(nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0);
      if (remove & PM_REMOVE) s.quitPending = false;
      found = true;
    }
  }
  if (found) {
    if (remove & PM_REMOVE) TrackKeys(m);
  } else if (PaintAllowed(lo, hi)) {
    auto lock = Lock();
    if (HWND w = FindInvalidWindow(filter)) {
      m = Make(w, WM_PAINT, 0, 0);
      found = true;
    }
  }
  if (found && out) *out = m;
  return found;
}

// The idle step runs at most once a display refresh, so that an idle screen does not spin a core:
// after a frame, the next may start only when the next refresh is due. Only the idle step waits;
// nothing else (a flip, a blit) is held to the display's pace.
int RefreshRate() {
  State& s = S();
  return s.host->Kind() == platform::Backend::Headless ? s.options.refreshRate : s.host->RefreshRate();
}

// Milliseconds until the next frame is due; 0 or less when it may start now.
int MsUntilFrameDue() {
  State& s = S();
  int rate = RefreshRate();
  if (rate <= 0 || !s.frameDueSet) return 0;
  int left = static_cast<int>(static_cast<std::int32_t>(s.frameDue - Now()));
  if (left > 1000 / rate + 1) {
    s.frameDueSet = false;  // the clock was set back: start the pace afresh
    return 0;
  }
  return left;
}

void FrameStarts() {
  State& s = S();
  int rate = RefreshRate();
  if (rate <= 0) {
    s.frameDueSet = false;
    return;
  }
  const std::uint32_t now = Now();
  const std::uint32_t periodMicros = 1000000u / static_cast<std::uint32_t>(rate);
  auto step = [&] {
    s.frameDueMicros += periodMicros;
    s.frameDue += s.frameDueMicros / 1000;
    s.frameDueMicros %= 1000;
  };
  if (s.frameDueSet) step();
  // A first frame, or frames slower than the display: the pace starts again from this one.
  if (!s.frameDueSet || static_cast<std::int32_t>(s.frameDue - now) <= 0) {
    s.frameDue = now;
    s.frameDueMicros = 0;
    step();
  }
  s.frameDueSet = true;
}

void WaitForFrameDue(int ms) {
  State& s = S();
  if (s.host->Kind() == platform::Backend::Headless) {
    s.clock += static_cast<std::uint32_t>(ms);
    ClockMoved();
  } else {
    s.host->Wait(ms);  // returns early when an event or a post arrives
  }
}

BOOL Peek(MSG* out, HWND filter, UINT lo, UINT hi, UINT remove, bool mayStartFrame) {
  State& s = S();
  EndFrameIfOpen();
  for (;;) {
    ServiceHost();
    QueueDueScriptEvents();
    if (TakeMessage(out, filter, lo, hi, remove)) return TRUE;
    // An empty unfiltered take on the top-level loop while active: the idle step (one frame) runs next,
    // once its refresh is due. What arrives meanwhile comes first.
    if (!mayStartFrame || !(remove & PM_REMOVE) || s.modalDepth != 0 || filter || lo != 0 || hi != 0 || !s.active)
      return FALSE;
    int wait = MsUntilFrameDue();
    if (wait <= 0) break;
    WaitForFrameDue(wait);
  }
  FrameStarts();
  s.frameOpen = true;
  return FALSE;
}

void Wait(HWND filter, UINT lo, UINT hi) {
  State& s = S();
  EndFrameIfOpen();
  ServiceHost();
  QueueDueScriptEvents();
  if (HasMessageFor(filter, lo, hi)) return;

  if (s.host->Kind() == platform::Backend::Headless) {
    // Nothing will ever arrive on its own: the next scripted event comes at once, and with none
    // left the main window is closed, so a headless run never hangs.
    if (DeliverNextScriptEvent()) return;
    // A close already waiting that this wait's filter does not take: end the loop itself.
    bool closeWaiting = false;
    {
      std::lock_guard<std::mutex> queue(s.queueMutex);
      for (const MSG& m : s.posted) closeWaiting = closeWaiting || (m.hwnd == s.mainWindow && m.message == WM_CLOSE);
    }
    if (closeWaiting || !s.mainWindow || !PostMessageA(s.mainWindow, WM_CLOSE, 0, 0)) PostQuitMessage(0);
    return;
  }
  // The script made the game inactive, so no frame will bring its next event: it comes now. A
  // player's focus loss waits for the player.
  if (!s.active && s.inactiveByScript && DeliverNextScriptEvent()) return;
  while (!HasMessageFor(filter, lo, hi)) {
    s.host->Wait(100);
    ServiceHost();
    QueueDueScriptEvents();
  }
}

// The character a key gives on a US keyboard, or 0.
int CharForKey(int vk, bool shift, bool caps, bool control) {
  if (vk >= 'A' && vk <= 'Z') {
    if (control) return vk - 'A' + 1;
    return (shift != caps) ? vk : vk - 'A' + 'a';
  }
  if (control) return 0;
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  struct Key {
    int vk;
    char plain;
    char shifted;
  };
  static constexpr Key kKeys[] = {
      {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},   {VK_BACK, '\b', '\b'},      {VK_TAB, '\t', '\t'},
      {VK_ESCAPE, 0x1B, 0x1B},   {VK_MULTIPLY, '*', '*'},   {VK_ADD, '+', '+'},         {VK_SUBTRACT, '-', '-'},
      {VK_DECIMAL, '.', '.'},    {VK_DIVIDE, '/', '/'},     {VK_OEM_1, ';', ':'},       {VK_OEM_PLUS, '=', '+'},
      {VK_OEM_COMMA, ',', '<'},  {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'},  {VK_OEM_2, '/', '?'},
      {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},      {VK_OEM_6, ']', '}'},
      {VK_OEM_7, '\'', '"'},
  };
  for (const Key& k : kKeys)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  return 0;
}

}  // namespace

namespace platform::detail {

void EndFrameIfOpen() {
  State& s = S();
  if (!s.frameOpen) return;
  s.frameOpen = false;
  ++s.frameCount;
  if (s.host->Kind() == Backend::Headless) {
    s.clock += kHeadlessFrameMs;
    ClockMoved();
  }
  if (!s.options.shotsDir.empty() && s.frameCount % s.options.shotEvery == 0) WriteShot(s.frameCount);
  if (s.options.framesToRun > 0 && s.frameCount == s.options.framesToRun && s.mainWindow)
    PostMessageA(s.mainWindow, WM_CLOSE, 0, 0);
  if (s.pictureDirty.exchange(false)) s.host->Present();
}

void SetActive(bool active) {
  State& s = S();
  HWND main = s.mainWindow;
  if (!main || s.active == active) return;
  s.active = active;
  if (active) {
    SendMessageA(main, WM_ACTIVATEAPP, TRUE, 0);
    SendMessageA(main, WM_ACTIVATE, WA_ACTIVE, 0);
    // The window about to take the focus gets its chance to realise its palette.
    SendMessageA(main, WM_QUERYNEWPALETTE, 0, 0);
  } else {
    SendMessageA(main, WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageA(main, WM_ACTIVATEAPP, FALSE, 0);
  }
}

bool QueueEmpty() {
  std::lock_guard<std::mutex> queue(S().queueMutex);
  return S().posted.empty();
}

void PostToMain(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (S().mainWindow) PostMessageA(S().mainWindow, msg, wParam, lParam);
}

}  // namespace platform::detail

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  {
    auto lock = Lock();
    if (hwnd && !FindWindow(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    std::lock_guard<std::mutex> queue(s.queueMutex);
    s.posted.push_back(Make(hwnd, msg, wParam, lParam));
  }
  if (!OnMainThread()) s.host->Wake();
  return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return CallWindow(hwnd, msg, wParam, lParam); }

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  return Peek(msg, hwnd, filterMin, filterMax, remove, true);
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  MSG m{};
  while (!Peek(&m, hwnd, filterMin, filterMax, PM_REMOVE, false)) Wait(hwnd, filterMin, filterMax);
  if (msg) *msg = m;
  return m.message != WM_QUIT;
}

BOOL WaitMessage() {
  Wait(nullptr, 0, 0);
  return TRUE;
}

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  State& s = S();
  bool toggled = vk == VK_CAPITAL ? s.capsLock : s.keyToggled[vk];
  return static_cast<SHORT>((s.keyDown[vk] ? 0x8000 : 0) | (toggled ? 1 : 0));
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP) return TRUE;
  if (msg->message != WM_KEYDOWN) return FALSE;
  State& s = S();
  int ch = CharForKey(static_cast<int>(msg->wParam & 0xFF), s.keyDown[VK_SHIFT], s.capsLock, s.keyDown[VK_CONTROL]);
  if (ch) {
    // The character is the next message taken, ahead of anything posted before it.
    std::lock_guard<std::mutex> queue(s.queueMutex);
    s.posted.push_front(Make(msg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), msg->lParam));
  }
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg && msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!msg || !msg->hwnd) return 0;
  return CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
  State& s = S();
  {
    std::lock_guard<std::mutex> queue(s.queueMutex);
    s.quitPending = true;
    s.quitCode = exitCode;
  }
  if (!OnMainThread()) s.host->Wake();
}
