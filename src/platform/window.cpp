// window.cpp: windows: creation and destruction, geometry, long values, text, painting flags, menus, display modes.
#include <algorithm>
#include <cstring>

#include "platform/backend.h"

using namespace platform::detail;

namespace {

// Keeps the table of windows and carries out the Win32-style calls that create, place, show, paint
// and destroy them. A call looks its handle up with FindWindow under Lock(), changes the Window
// record, and copies out what it needs. Messages and host notifications go out after that lock is
// released, so a window procedure can call back in and even destroy the window. The first
// top-level window created becomes the main window; its showing, title and destruction are
// reported to the host. Positions are relative to the parent for child windows and to the screen
// for top-level ones.
constexpr int kMaxWindowSize = 16384;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// The desktop: a window of its own that is never in the table.
HWND DesktopHandle() { return reinterpret_cast<HWND>(std::uintptr_t{0x100}); }

std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

// A WS_CHILD window without a parent counts as top-level, and so does a window that has a parent
// but lacks WS_CHILD. The latter keeps screen coordinates, so its parent's origin must not be
// added to its own.
bool IsTopLevel(const Window* w) { return !(w->style & WS_CHILD) || !w->parent; }

RECT ScreenRect() { return RECT{0, 0, S().mode.width, S().mode.height}; }

RECT ScreenRectOf(Window* w) {
  POINT origin = ClientOrigin(w);
  return RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left), origin.y + (w->rect.bottom - w->rect.top)};
}

// A new position and size; the picture follows the size. True when the size changed.
bool Place(Window* w, int x, int y, int width, int height) {
  // Out-of-range sizes are clamped, not refused: -5 becomes 0 and 20000 becomes 16384. The upper
  // limit also lets width and height each fit the 16-bit halves of a WM_SIZE parameter.
  width = std::clamp(width, 0, kMaxWindowSize);
  height = std::clamp(height, 0, kMaxWindowSize);
  bool resized = width != w->rect.right - w->rect.left || height != w->rect.bottom - w->rect.top;
  // The comparison above needs the old rectangle, so it is overwritten only after resized is
  // known, and before the picture calls below.
  w->rect = RECT{x, y, x + width, y + height};
  if (IsTopLevel(w)) {
    if (resized) ResizePicture(w, width, height);
    PictureChanged(w);  // a move can make the window cover the screen, or stop covering it
  }
  return resized;
}

// The first show sends the size; for the main window it also activates the application.
// Only ShowWindow counts as the first show (size, activation); SWP_SHOWWINDOW just makes a window
// visible, so a style change made before the game shows its window does not activate it early.
BOOL Show(HWND hwnd, bool visible, bool firstShowCounts = true) {
  State& s = S();
  bool wasVisible, first, isMain;
  int width, height;
  {
    auto lock = Lock();
    Window* w = FindWindow(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // The old visibility is kept because it is the return value, and because the host is told only
    // when the main window's visibility really changes.
    wasVisible = w->visible;
    w->visible = visible;
    first = visible && firstShowCounts && !w->shownOnce;
    // Set under the lock and before any message goes out, so a nested show from the WM_SIZE
    // handler does not count as the first one again.
    if (first) w->shownOnce = true;
    if (first) w->invalid = w->erase = true;
    isMain = hwnd == s.mainWindow;
    width = w->rect.right - w->rect.left;
    height = w->rect.bottom - w->rect.top;
  }
  if (isMain && visible != wasVisible) s.host->MainWindowShown(visible);
  if (first) {
    // Uses the size copied under the lock, since the Window record may not be touched here. Width
    // goes in the low word and height in the high word: 640 by 480 gives 0x01E00280.
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<unsigned>(width), static_cast<unsigned>(height)));
    if (isMain) {
      s.active = false;  // the first show activates, whatever came before
      SetActive(true);
    }
  }
  return wasVisible ? TRUE : FALSE;
}

void SendSize(HWND hwnd) {
  RECT r{};
  // The client rectangle starts at 0,0, so its right and bottom are the width and height. It is
  // read afresh rather than passed in, so the message carries the size after clamping.
  GetClientRect(hwnd, &r);
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<unsigned>(r.right), static_cast<unsigned>(r.bottom)));
}

}  // namespace

namespace platform::detail {

// Takes no lock itself. The pointer is good only until the window is erased from the table, so
// code that sends a message must look the handle up again afterwards.
Window* FindWindow(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto it = S().windows.find(Key(hwnd));
  return it == S().windows.end() ? nullptr : it->second.get();
}

// Climbs the parent links to the first top-level window. The result is null for a null argument or
// when a parent on the way is no longer in the table.
Window* TopLevelOf(Window* w) {
  while (w && !IsTopLevel(w)) w = FindWindow(w->parent);
  return w;
}

// Adds up the offsets of the parents recursively. A child at 10,20 in a top-level window at 100,50
// has its origin at 110,70. Windows have no frame here, so the client origin is the window's own
// corner.
POINT ClientOrigin(const Window* w) {
  POINT p{w->rect.left, w->rect.top};
  if (!IsTopLevel(w)) {
    if (const Window* parent = FindWindow(w->parent)) {
      POINT o = ClientOrigin(parent);
      p.x += o.x;
      p.y += o.y;
    }
  }
  return p;
}

bool CoversScreen(const Window* w) {
  const DisplayMode& m = S().mode;
  // The window may be larger than the screen but must leave no edge free. In an 800 by 600 mode
  // the rectangle 0,0,800,600 covers it, while 1,0,801,600 does not because its left edge is above
  // 0.
  return IsTopLevel(w) && w->rect.left <= 0 && w->rect.top <= 0 && w->rect.right >= m.width &&
         w->rect.bottom >= m.height;
}

LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    auto lock = Lock();
    if (Window* w = FindWindow(hwnd)) proc = w->proc;
  }
  // The procedure runs without the lock taken above; only its pointer was copied. An unknown
  // window or a missing procedure answers 0.
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Returns the first visible window in table order that needs painting, limited to filter and its
// descendants when filter is given. The flag is not cleared here, so the same window is found
// again until it is painted or validated.
HWND FindInvalidWindow(HWND filter) {
  for (auto& [key, w] : S().windows) {
    if (!w->invalid || !w->visible || w->destroying) continue;
    if (filter && !IsSelfOrDescendant(w->handle, filter)) continue;
    return w->handle;
  }
  return nullptr;
}

bool IsSelfOrDescendant(HWND hwnd, HWND ancestor) {
  // The limit of 64 steps ends the climb even if parent links formed a loop. It also stops at a
  // top-level window, so a window that has a parent but no WS_CHILD is not its descendant.
  for (int depth = 0; hwnd && depth < 64; ++depth) {
    if (hwnd == ancestor) return true;
    Window* w = FindWindow(hwnd);
    if (!w || IsTopLevel(w)) return false;
    hwnd = w->parent;
  }
  return false;
}

}  // namespace platform::detail

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  State& s = S();
  HWND hwnd;
  CREATESTRUCTA cs{};
  std::string classNameCopy, titleCopy;
  {
    auto lock = Lock();
    const WindowClass* c = FindClass(className);
    if (!c) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // Only a child needs a living parent. For other windows an unknown parent is quietly stored as
    // null further down.
    if ((style & WS_CHILD) && !FindWindow(parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    auto w = std::make_unique<Window>();
    hwnd = reinterpret_cast<HWND>(NextHandle());
    w->handle = hwnd;
    w->className = c->name;
    w->proc = c->wc.lpfnWndProc;
    w->text = title ? title : "";
    // Visibility lives in w->visible alone; GetWindowLongA adds WS_VISIBLE back when the style is
    // read. The window starts hidden and is shown after WM_CREATE.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->parent = FindWindow(parent) ? parent : nullptr;
    // For a child the menu argument carries its numeric id instead of a menu. Otherwise an
    // explicit menu wins over the one named by the class.
    if (style & WS_CHILD)
      w->id = static_cast<LONG>(reinterpret_cast<std::intptr_t>(menu));
    else if (menu)
      w->menu = menu;
    else if (!c->menuName.empty())
      w->menu = LoadMenuA(instance, c->menuName.c_str());  // the class's menu, the window's own copy
    // A default x also replaces whatever y was passed, and a default width likewise replaces the
    // height, giving 640 by 480.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = kDefaultWidth;
      height = kDefaultHeight;
    }
    // w is empty after the move into the table, so the raw pointer is taken first. It stays valid
    // because the table owns the Window through a pointer.
    Window* raw = w.get();
    s.windows.emplace(Key(hwnd), std::move(w));
    Place(raw, x, y, width, height);
    raw->dc = CreateWindowDc(hwnd);
    if (!s.mainWindow && IsTopLevel(raw)) s.mainWindow = hwnd;
    // The strings that cs points to are local copies, so they outlive a handler that changes the
    // title or destroys the window during WM_CREATE.
    classNameCopy = raw->className;
    titleCopy = raw->text;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = raw->parent;
    cs.cy = raw->rect.bottom - raw->rect.top;
    cs.cx = raw->rect.right - raw->rect.left;
    cs.y = y;
    cs.x = x;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = titleCopy.c_str();
    cs.lpszClass = classNameCopy.c_str();
    cs.dwExStyle = exStyle;
  }
  // A reply of -1 cancels the creation. DestroyWindow leaves s.mainWindow as it is, so the handle
  // is cleared here and a later top-level window can become the main one.
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    auto lock = Lock();
    if (s.mainWindow == hwnd) s.mainWindow = nullptr;
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;  // destroyed during its own creation
  if (style & WS_VISIBLE) Show(hwnd, true);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  State& s = S();
  std::vector<HWND> children;
  bool isMain;
  {
    auto lock = Lock();
    Window* w = FindWindow(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // A second call for the same window, for example from its own WM_DESTROY handler, succeeds at
    // once instead of recursing.
    if (w->destroying) return TRUE;
    w->destroying = true;
    isMain = hwnd == s.mainWindow;
    // Handles are collected first because destroying a child erases it from the table, which must
    // not happen during this loop. Every window naming this one as parent is included, with or
    // without WS_CHILD.
    for (auto& [key, other] : s.windows)
      if (other->parent == hwnd) children.push_back(other->handle);
  }
  // Destroying the active main window deactivates the program first, while the window is still whole.
  if (isMain) SetActive(false);
  // The parent hears WM_DESTROY before its children do, and leaves the table only after they have
  // been destroyed.
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  for (HWND child : children) DestroyWindow(child);

  bool wasMain;
  {
    auto lock = Lock();
    // The lock was released while messages ran, so the earlier pointer cannot be reused and the
    // handle is looked up again.
    Window* w = FindWindow(hwnd);
    if (!w) return TRUE;
    DeleteWindowDc(w->dc);
    // The window owns the menu attached at this moment, including one given through SetMenu.
    if (w->menu) DestroyMenu(w->menu);
    wasMain = hwnd == s.mainWindow;
    s.windows.erase(Key(hwnd));
    if (wasMain) {
      s.active = false;
      s.pictureDirty = false;
    }
  }
  if (wasMain) s.host->MainWindowShown(false);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  if (hwnd == DesktopHandle()) return TRUE;
  auto lock = Lock();
  return FindWindow(hwnd) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int cmd) { return Show(hwnd, cmd != SW_HIDE); }

// Sends WM_PAINT directly to the window before returning. A hidden or already valid window gets no
// message, yet the call still returns TRUE.
BOOL UpdateWindow(HWND hwnd) {
  bool paint;
  {
    auto lock = Lock();
    Window* w = FindWindow(hwnd);
    if (!w) return FALSE;
    paint = w->invalid && w->visible;
  }
  if (paint) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT:
      // Clears the paint flag, or FindInvalidWindow would keep returning a window whose procedure
      // leaves painting to the default.
      ValidateRgn(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased without drawing, so BeginPaint reports that no erasing is
      // left to do.
      return 1;
    default:
      return 0;
  }
}

namespace {

// A window's rectangle by rule; the desktop's is the screen in both.
template <typename Rule>
BOOL WindowRectBy(HWND hwnd, RECT* out, Rule rule) {
  if (!out) return FALSE;
  if (hwnd == DesktopHandle()) {
    *out = ScreenRect();
    return TRUE;
  }
  auto lock = Lock();
  Window* w = FindWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *out = rule(w);
  return TRUE;
}

}  // namespace

BOOL GetClientRect(HWND hwnd, RECT* out) {
  return WindowRectBy(hwnd, out, [](Window* w) {
    return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  });
}

BOOL GetWindowRect(HWND hwnd, RECT* out) {
  return WindowRectBy(hwnd, out, [](Window* w) { return ScreenRectOf(w); });
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  {
    auto lock = Lock();
    Window* w = FindWindow(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    Place(w, x, y, width, height);
    if (repaint) w->invalid = w->erase = true;
  }
  // Sent even when only the position changed, unlike SetWindowPos, which sends the size only when
  // it differs.
  SendSize(hwnd);
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  bool resized;
  {
    auto lock = Lock();
    Window* w = FindWindow(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (flags & SWP_NOMOVE) {
      x = w->rect.left;
      y = w->rect.top;
    }
    // Filling in the current size makes Place see no change, so no WM_SIZE follows for a pure
    // move.
    if (flags & SWP_NOSIZE) {
      cx = w->rect.right - w->rect.left;
      cy = w->rect.bottom - w->rect.top;
    }
    resized = Place(w, x, y, cx, cy);
  }
  if (resized) SendSize(hwnd);
  if (flags & SWP_SHOWWINDOW) Show(hwnd, true, false);
  return TRUE;
}

LONG GetWindowLongA(HWND hwnd, int index) {
  auto lock = Lock();
  Window* w = FindWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_ID: return w->id;
    case GWL_USERDATA: return w->userData;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  auto lock = Lock();
  Window* w = FindWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Read before the switch overwrites it. This locks again while the lock is held, so Lock() has
  // to allow nesting. For an unknown index it also sets ERROR_INVALID_PARAMETER, which is why the
  // default case below just returns 0.
  LONG old = GetWindowLongA(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      // Visibility is ShowWindow's business; the parent link stays as created.
      w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
      break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWL_ID: w->id = value; break;
    case GWL_USERDATA: w->userData = value; break;
    default: return 0;
  }
  return old;
}

HWND GetParent(HWND hwnd) {
  auto lock = Lock();
  Window* w = FindWindow(hwnd);
  return w ? w->parent : nullptr;
}

HWND GetDesktopWindow() { return DesktopHandle(); }

// Activation belongs to the program as a whole, so while it is active the answer is the main
// window, whichever window asks.
HWND GetActiveWindow() { return S().active ? S().mainWindow : nullptr; }

HWND GetFocus() { return S().active ? S().mainWindow : nullptr; }

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return S().mode.width;
    case SM_CYSCREEN: return S().mode.height;
    default: return 0;
  }
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  {
    auto lock = Lock();
    // Null and the desktop both mean screen coordinates, whose origin stays 0,0.
    if (from && from != DesktopHandle()) {
      Window* w = FindWindow(from);
      if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      a = ClientOrigin(w);
    }
    if (to && to != DesktopHandle()) {
      Window* w = FindWindow(to);
      if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      b = ClientOrigin(w);
    }
  }
  // The shift is the difference of the two origins. From a window at 110,70 to the screen, the
  // point 5,5 becomes 115,75.
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Packs the shift with dx in the low word and dy in the high word, so 110,70 returns 0x0046006E.
  // A negative shift keeps its low 16 bits: -10 becomes 0xFFF6.
  return static_cast<int>(static_cast<DWORD>(LOWORD(static_cast<DWORD>(dx))) |
                          (static_cast<DWORD>(LOWORD(static_cast<DWORD>(dy))) << 16));
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  // Checked beforehand because MapWindowPoints returns 0 both for a failure and for a zero shift,
  // and would take a null window as the screen.
  if (!point || !IsWindow(hwnd)) return FALSE;
  MapWindowPoints(hwnd, nullptr, point, 1);
  return TRUE;
}

int GetWindowTextLengthA(HWND hwnd) {
  auto lock = Lock();
  Window* w = FindWindow(hwnd);
  return w ? static_cast<int>(w->text.size()) : 0;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  auto lock = Lock();
  Window* w = FindWindow(hwnd);
  if (!w) {
    buffer[0] = '\0';
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // One byte is reserved for the terminator. "Hello" into a buffer of 4 copies "Hel" and returns
  // 3.
  std::size_t n = std::min(w->text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, w->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  std::string title;
  bool isMain;
  {
    auto lock = Lock();
    Window* w = FindWindow(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    w->text = text ? text : "";
    title = w->text;
    isMain = hwnd == S().mainWindow;
  }
  if (isMain) S().host->TitleChanged(title);
  return TRUE;
}

// The update region is one flag per window: any invalidation marks the whole window.
BOOL ValidateRgn(HWND hwnd, HRGN region) {
  auto lock = Lock();
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  w->invalid = w->erase = false;
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  auto lock = Lock();
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  // Only a rectangle over the whole client area leaves nothing to paint.
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  // For a 640 by 480 window, 0,0,640,480 clears the flags, while 0,0,640,479 leaves the whole
  // window still to be painted.
  if (!rect || (rect->left <= 0 && rect->top <= 0 && rect->right >= width && rect->bottom >= height))
    w->invalid = w->erase = false;
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  auto lock = Lock();
  if (!hwnd) {
    for (auto& [key, w] : S().windows) {
      w->invalid = true;
      w->erase = w->erase || erase;
    }
    return TRUE;
  }
  Window* w = FindWindow(hwnd);
  if (!w) return FALSE;
  w->invalid = true;
  // An erase request sticks: a later call with erase FALSE does not cancel it before the window is
  // painted or validated.
  w->erase = w->erase || erase;
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  HDC dc;
  bool erase;
  RECT client{};
  {
    auto lock = Lock();
    Window* w = FindWindow(hwnd);
    if (!w) return nullptr;
    dc = w->dc;
    erase = w->erase;
    // Cleared before WM_ERASEBKGND is sent, so an invalidation made by that handler survives and
    // leads to another paint.
    w->invalid = w->erase = false;
    client = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  }
  // With no erase pending the background counts as erased. A zero reply from the handler sets the
  // erase field of ps, leaving that work to the painter.
  BOOL erased = erase ? static_cast<BOOL>(SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) : TRUE;
  if (ps) *ps = PAINTSTRUCT{dc, erased ? FALSE : TRUE, client};
  return dc;
}

// BeginPaint has already cleared the flags, so only the handle is checked here.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) { return IsWindow(hwnd); }

HMENU GetMenu(HWND hwnd) {
  auto lock = Lock();
  Window* w = FindWindow(hwnd);
  return w ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  auto lock = Lock();
  Window* w = FindWindow(hwnd);
  if (!w || !IsTopLevel(w)) return FALSE;
  // The previous menu is only detached, not destroyed. Children are refused above because their
  // menu argument served as an id.
  w->menu = menu;
  return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  // A null mode, or one with no fields flagged, goes back to the desktop mode.
  platform::DisplayMode next = platform::kDesktopMode;
  if (mode && mode->dmFields) {
    // Fields not flagged keep their current values: in a 640 by 480, 8-bit mode, flagging only the
    // depth as 16 gives 640 by 480 at 16 bits.
    next = S().mode;
    if (mode->dmFields & DM_PELSWIDTH) next.width = static_cast<int>(mode->dmPelsWidth);
    if (mode->dmFields & DM_PELSHEIGHT) next.height = static_cast<int>(mode->dmPelsHeight);
    if (mode->dmFields & DM_BITSPERPEL) next.bitsPerPixel = static_cast<int>(mode->dmBitsPerPel);
    // A mode no screen has is refused rather than recorded.
    bool depthOk = next.bitsPerPixel == 8 || next.bitsPerPixel == 16 || next.bitsPerPixel == 24 ||
                   next.bitsPerPixel == 32;
    if (!depthOk || next.width < 1 || next.width > kMaxWindowSize || next.height < 1 ||
        next.height > kMaxWindowSize)
      return DISP_CHANGE_BADMODE;
  }
  auto lock = Lock();
  S().mode = next;
  // What the main window shows depends on the mode when it covers the screen.
  if (Window* w = FindWindow(S().mainWindow)) PictureChanged(w);
  return DISP_CHANGE_SUCCESSFUL;
}
