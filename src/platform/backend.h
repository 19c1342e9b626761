// backend.h: the platform layer's private state, shared by its files, and the host window system under it.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/winbase.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

// A bitmap: a DIB section (8-bit with its colour table, 16-bit 5-6-5, 32-bit 0x00RRGGBB) or a memory
// device context's stock 1x1 bitmap.
struct GdiBitmap {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;
  int stride = 0;  // bytes per row, a multiple of 4
  bool topDown = true;
  std::vector<std::uint8_t> bits;
  RGBQUAD colors[256] = {};
  int colorCount = 0;
  HDC selectedInto = nullptr;
  HDC stockOf = nullptr;  // the memory device context this default bitmap belongs to
};

namespace platform::detail {

// One look at a joystick: axes 0..65535, bit n of buttons for button n + 1.
struct JoystickReading {
  int x = 32767;
  int y = 32767;
  DWORD buttons = 0;
  int buttonCount = 4;
  std::string name;
};

// A joystick id's capture and threshold (mmsystem.h).
struct JoystickCapture {
  HWND hwnd = nullptr;  // none: not captured
  bool changedOnly = true;
  UINT period = 10;  // ms between the moves posted without a change
  DWORD lastMoveTime = 0;
  // What was last posted (or found at capture).
  bool seen = false;  // last* hold what was last posted or found at capture
  int lastX = 0;
  int lastY = 0;
  DWORD lastButtons = 0;
};

// The window system the platform runs on. This base is the headless one: it owns no screen and
// every hook does nothing. The sdl backend overrides it (sdl.cpp). All calls come from the main thread
// except Wake.
class Host {
 public:
  virtual ~Host() = default;
  virtual Backend Kind() const { return Backend::Headless; }
  virtual std::uint32_t Ticks() { return 0; }
  virtual void Delay(DWORD ms) {}
  // Turns pending host events into messages.
  virtual void Pump() {}
  // Blocks until a host event arrives or Wake is called, at most timeoutMs.
  virtual void Wait(int timeoutMs) {}
  // Any thread: makes a Wait in progress return.
  virtual void Wake() {}
  // How often the display shows a new picture, in Hz; 0: it sets no pace (headless).
  virtual int RefreshRate() { return 0; }
  // Shows the main window's picture.
  virtual void Present() {}
  virtual void MainWindowShown(bool visible) {}
  virtual void TitleChanged(const std::string& title) {}
  // False when the host could not show the box; *answer is the button id otherwise.
  virtual bool MessageBox(const char* text, const char* caption, UINT type, int* answer) { return false; }
  virtual void CursorChanged() {}
  virtual void ScreenSaverChanged(bool allowed) {}
  // The stick at a joystick id now; false when nothing is there. This base reads the input script's
  // sticks (joystick.cpp).
  virtual bool ReadJoystick(int id, JoystickReading* out);
};
std::unique_ptr<Host> MakeSdlHost(std::string* error);

struct WindowClass {
  std::string name;
  std::string menuName;
  WNDCLASSA wc;  // lpszClassName points at name
  ATOM atom;
};

struct Window {
  HWND handle = nullptr;
  std::string className;
  WNDPROC proc = nullptr;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG id = 0;
  LONG userData = 0;
  HWND parent = nullptr;
  HMENU menu = nullptr;
  RECT rect{};  // top-level: screen coordinates; child: the parent's client coordinates
  bool visible = false;
  bool shownOnce = false;
  bool invalid = false;
  bool erase = false;
  bool destroying = false;
  HDC dc = nullptr;  // the window's own device context
  // Top-level windows only: what the client area shows, 0x00RRGGBB rows.
  int pictureWidth = 0;
  int pictureHeight = 0;
  std::vector<std::uint32_t> picture;
};

struct State {
  // Windows, classes and GDI objects: the splash timer's thread draws too. Never held while a
  // window procedure runs.
  std::recursive_mutex mutex;
  std::unique_ptr<Host> host = std::make_unique<Host>();
  std::thread::id mainThread;
  HeadlessOptions options;
  std::string commandLine;

  // Classes and the single-instance marker.
  std::list<WindowClass> classes;  // stable: GetClassInfoA hands out pointers into it
  ATOM nextAtom = 0xC000;
  int markerFd = -1;

  // Windows.
  std::map<std::uintptr_t, std::unique_ptr<Window>> windows;
  HWND mainWindow = nullptr;
  bool active = false;  // the last WM_ACTIVATEAPP sent to the main window said TRUE
  bool inactiveByScript = false;  // a scripted focus loss, not the player's, made it inactive
  std::atomic<bool> pictureDirty{false};

  // The queue.
  std::mutex queueMutex;
  std::deque<MSG> posted;
  bool quitPending = false;
  int quitCode = 0;

  // Frames and the clock.
  int frameCount = 0;
  bool frameOpen = false;
  bool frameDueSet = false;  // the idle step's pace: it runs again at frameDue ms and frameDueMicros
  std::uint32_t frameDue = 0;
  std::uint32_t frameDueMicros = 0;
  int modalDepth = 0;
  std::atomic<std::uint32_t> clock{0};
  bool shotFailed = false;

  // Input.
  std::vector<ScriptEvent> script;
  std::size_t nextEvent = 0;
  bool scriptKeyDown[256] = {};
  WPARAM scriptButtons = 0;
  bool keyDown[256] = {};
  bool keyToggled[256] = {};  // flips on each fresh press
  bool capsLock = false;
  POINT cursorPos{};
  JoystickState joysticks[kJoystickCount];
  bool injectedKeyDown[256] = {};  // keybd_event's own keys
  JoystickCapture joyCaptures[kJoystickCount];
  UINT joyThresholds[kJoystickCount] = {};

  DisplayMode mode = kDesktopMode;
  CursorState cursors{};
  HCURSOR cursor = nullptr;
  PriorityState priorities{NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL};
  std::vector<RecordedBox> boxes;
};

State& S();
// Names (classes, sections, keys, control kinds) match with ASCII letters folded, whatever the locale.
inline bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}
inline std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock<std::recursive_mutex>(S().mutex); }
bool OnMainThread();

// Handles that are plain numbers: never reused within a process.
std::uintptr_t NextHandle();

// state.cpp
void ResetState(const HeadlessOptions& options, std::vector<ScriptEvent> script);
bool CreateFolders(const std::string& dir, std::string* error);

// script.cpp
bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error);
void QueueDueScriptEvents();
bool DeliverNextScriptEvent();  // false when none is left

// queue.cpp
void EndFrameIfOpen();
void SetActive(bool active);
bool QueueEmpty();
void PostToMain(UINT msg, WPARAM wParam, LPARAM lParam);
// Posts what the captured joysticks did since the last look (joystick.cpp).
void PollJoysticks();

// window.cpp (callers hold the lock)
Window* FindWindow(HWND hwnd);
Window* TopLevelOf(Window* w);
POINT ClientOrigin(const Window* w);  // screen position of the client area's corner
bool CoversScreen(const Window* w);
LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
HWND FindInvalidWindow(HWND filter);
bool IsSelfOrDescendant(HWND hwnd, HWND ancestor);

// classes.cpp
void ReleaseMarker();
WindowClass* FindClass(const char* name);  // caller holds the lock; null for none, an atom or null

// gdi.cpp (callers hold the lock)
HDC CreateWindowDc(HWND hwnd);
void DeleteWindowDc(HDC dc);
void ResizePicture(Window* w, int width, int height);
void PictureChanged(Window* topLevel);
void ResetGdi();
// What the window shows (see WindowPixels), without a copy.
struct PictureView {
  const std::uint32_t* pixels = nullptr;
  int pitch = 0;  // pixels from one row to the next
  int width = 0;
  int height = 0;
  int left = 0;  // where the view starts in the window's client area
  int top = 0;
};
bool PictureOf(HWND hwnd, PictureView* view);  // caller holds the lock while using the view

// Where a device context draws, for text: device (x, y) is at row y + offY, column x + offX.
struct DrawSurface {
  std::uint8_t* bits = nullptr;
  int stride = 0;
  int rows = 0;
  bool bottomUp = false;
  int offX = 0, offY = 0;
  RECT clip{};  // drawable part, device coordinates
  int bpp = 32;
  const RGBQUAD* colors = nullptr;
  int colorCount = 0;
  Window* window = nullptr;  // the top-level window whose picture it is, if any
};
// Pixels hold 0x00RRGGBB; these convert to and from it. A 5-6-5 pixel widens each channel by
// repeating its top bits.
inline std::uint32_t FromColorRef(COLORREF c) {
  return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}
inline std::uint32_t FromEntry(const PALETTEENTRY& e) {
  return (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
}
inline std::uint32_t From565(std::uint32_t v) {
  std::uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}
inline std::uint16_t To565(std::uint32_t rgb) {
  return static_cast<std::uint16_t>((((rgb >> 19) & 31) << 11) | (((rgb >> 10) & 63) << 5) | ((rgb >> 3) & 31));
}
// A DIBINDEX colour names an entry of the target's colour table rather than a colour.
inline bool IsDibIndex(COLORREF c) { return (c >> 16) == 0x10FF; }
// gdi_pixel.cpp: the table entry nearest to c (least squared distance; the first of equals), 0 for none.
int NearestIndex(const RGBQUAD* colors, int count, COLORREF c);

bool IsDc(HDC dc);
bool DrawSurfaceOf(HDC dc, DrawSurface* out);  // false: nothing to draw on
bool SelectedPaletteOf(HDC dc, std::vector<PALETTEENTRY>* entries);  // false: the default palette
// The system palette (what foreground realisations and palette animation fill) as 0x00RRGGBB.
void SystemPaletteColours(std::uint32_t* out);

// ddraw.cpp: the system palette changed; an 8-bit primary without a palette of its own shows through
// it, so the screen shows the change at once (main thread only).
void SystemPaletteChanged();

// gdi_text.cpp (callers hold the lock): fonts as GDI objects, and each device context's text state.
// gdi_draw.cpp (callers hold the lock): pens and brushes as GDI objects.
bool IsPenOrBrush(HGDIOBJ object);
HGDIOBJ SelectPenOrBrush(HDC dc, HGDIOBJ object);  // the previous one (none: the default)
BOOL DeletePenOrBrush(HGDIOBJ object);
bool IsFont(HGDIOBJ object);
HGDIOBJ SelectFont(HDC dc, HGDIOBJ font);  // the previous font, null on failure
BOOL DeleteFont(HGDIOBJ font);
void ForgetTextState(HDC dc);
void ResetText();

// msgbox.cpp: a box type's buttons left to right (at most 3) and its default answer.
int BoxButtons(UINT type, int* ids);
int BoxDefault(UINT type);

// crt_files.cpp: the host path of a game path (see MapPath), and the last error for a failed file call
// (missing: what ENOENT means to the caller).
std::string HostPath(const char* gamePath);
void SetLastErrorFromErrno(int error, DWORD missing = ERROR_FILE_NOT_FOUND);

// shots.cpp
void WriteShot(int frame);

// dsound.cpp: closes the audio device and silences every buffer; a headless device follows the new
// clock from 0.
void ResetAudio();

// kernel.cpp
DWORD Now();

// timer.cpp: the headless clock moved (every mover calls this): due timers run before it returns.
void ClockMoved();
void StopAllTimers();

// dialog_sdl.cpp: the sdl backend draws the open dialogs over the picture (shown at x, y, w, h of the
// SDL window) and gives them its input while they are open.
bool DialogSdlEvent(const void* sdlEvent);  // true when a dialog took the event
void DialogSdlDraw(void* sdlWindow, void* sdlRenderer, int x, int y, int w, int h, const PictureView& view);
void DialogSdlShutdown();

}  // namespace platform::detail
