// winuser.h: windows, classes, the message queue, input messages, message boxes, cursors and the string table.
#pragma once

#include "platform/wintypes.h"

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;
constexpr UINT WM_USER = 0x0400;

// Joystick and CD notifications.
constexpr UINT MM_JOY1MOVE = 0x03A0;
constexpr UINT MM_JOY2MOVE = 0x03A1;
constexpr UINT MM_JOY1BUTTONDOWN = 0x03B5;
constexpr UINT MM_JOY2BUTTONDOWN = 0x03B6;
constexpr UINT MM_JOY1BUTTONUP = 0x03B7;
constexpr UINT MM_JOY2BUTTONUP = 0x03B8;
constexpr UINT MM_MCINOTIFY = 0x03B9;

// Mouse-button flags in wParam of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;

// Virtual-key codes: their values are stored in the options file, so they keep the documented ones.
// X(name, value): the names are also what scripted input accepts.
#define ZK_VIRTUAL_KEYS(X)                                                                      \
  X(VK_LBUTTON, 0x01) X(VK_RBUTTON, 0x02) X(VK_CANCEL, 0x03) X(VK_MBUTTON, 0x04)                \
  X(VK_BACK, 0x08) X(VK_TAB, 0x09) X(VK_CLEAR, 0x0C) X(VK_RETURN, 0x0D) X(VK_SHIFT, 0x10)       \
  X(VK_CONTROL, 0x11) X(VK_MENU, 0x12) X(VK_PAUSE, 0x13) X(VK_CAPITAL, 0x14) X(VK_ESCAPE, 0x1B) \
  X(VK_SPACE, 0x20) X(VK_PRIOR, 0x21) X(VK_NEXT, 0x22) X(VK_END, 0x23) X(VK_HOME, 0x24)         \
  X(VK_LEFT, 0x25) X(VK_UP, 0x26) X(VK_RIGHT, 0x27) X(VK_DOWN, 0x28) X(VK_SELECT, 0x29)         \
  X(VK_PRINT, 0x2A) X(VK_SNAPSHOT, 0x2C) X(VK_INSERT, 0x2D) X(VK_DELETE, 0x2E) X(VK_HELP, 0x2F) \
  X(VK_LWIN, 0x5B) X(VK_RWIN, 0x5C) X(VK_APPS, 0x5D) X(VK_NUMPAD0, 0x60) X(VK_NUMPAD1, 0x61)   \
  X(VK_NUMPAD2, 0x62) X(VK_NUMPAD3, 0x63) X(VK_NUMPAD4, 0x64) X(VK_NUMPAD5, 0x65)               \
  X(VK_NUMPAD6, 0x66) X(VK_NUMPAD7, 0x67) X(VK_NUMPAD8, 0x68) X(VK_NUMPAD9, 0x69)               \
  X(VK_MULTIPLY, 0x6A) X(VK_ADD, 0x6B) X(VK_SEPARATOR, 0x6C) X(VK_SUBTRACT, 0x6D)               \
  X(VK_DECIMAL, 0x6E) X(VK_DIVIDE, 0x6F) X(VK_F1, 0x70) X(VK_F2, 0x71) X(VK_F3, 0x72)           \
  X(VK_F4, 0x73) X(VK_F5, 0x74) X(VK_F6, 0x75) X(VK_F7, 0x76) X(VK_F8, 0x77) X(VK_F9, 0x78)     \
  X(VK_F10, 0x79) X(VK_F11, 0x7A) X(VK_F12, 0x7B) X(VK_NUMLOCK, 0x90) X(VK_SCROLL, 0x91)        \
  X(VK_LSHIFT, 0xA0) X(VK_RSHIFT, 0xA1) X(VK_LCONTROL, 0xA2) X(VK_RCONTROL, 0xA3)               \
  X(VK_LMENU, 0xA4) X(VK_RMENU, 0xA5) X(VK_OEM_1, 0xBA) X(VK_OEM_PLUS, 0xBB)                    \
  X(VK_OEM_COMMA, 0xBC) X(VK_OEM_MINUS, 0xBD) X(VK_OEM_PERIOD, 0xBE) X(VK_OEM_2, 0xBF)          \
  X(VK_OEM_3, 0xC0) X(VK_OEM_4, 0xDB) X(VK_OEM_5, 0xDC) X(VK_OEM_6, 0xDD) X(VK_OEM_7, 0xDE)

#define ZK_VK_CONSTANT(name, value) constexpr int name = value;
ZK_VIRTUAL_KEYS(ZK_VK_CONSTANT)
#undef ZK_VK_CONSTANT

// Window class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr int COLOR_WINDOW = 5;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_ID = -12;
constexpr int GWL_USERDATA = -21;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;

// WM_ACTIVATE states.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// GetSystemMetrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Message boxes.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Cursors: LoadCursorA(nullptr, IDC_...) with these resource ids.
inline const char* const IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const char* const IDC_WAIT = MAKEINTRESOURCEA(32514);

// SystemParametersInfoA.
constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
constexpr UINT SPI_SETSCREENSAVEACTIVE = 0x0011;
constexpr UINT SPI_GETWORKAREA = 0x0030;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};

struct CREATESTRUCTA {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  const char* lpszName;
  const char* lpszClass;
  DWORD dwExStyle;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

// Classes. The class "Zentryk Atom String" is the single-instance marker: it exists for every
// process on the machine while one process has registered it.
BOOL GetClassInfoA(HINSTANCE instance, const char* className, WNDCLASSA* out);
ATOM RegisterClassA(const WNDCLASSA* wc);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);

// Windows.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL UpdateWindow(HWND hwnd);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GetClientRect(HWND hwnd, RECT* out);
BOOL GetWindowRect(HWND hwnd, RECT* out);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
HWND GetParent(HWND hwnd);
HWND GetDesktopWindow();
HWND GetActiveWindow();
HWND GetFocus();
int GetSystemMetrics(int index);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL ClientToScreen(HWND hwnd, POINT* point);
int GetWindowTextLengthA(HWND hwnd);
int GetWindowTextA(HWND hwnd, char* buffer, int size);
BOOL SetWindowTextA(HWND hwnd, const char* text);

// Painting.
BOOL ValidateRgn(HWND hwnd, HRGN region);  // a null region validates the whole window
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// The message queue.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
// The key as the messages taken from the queue so far left it: bit 15 set while down, bit 0 the
// toggle (Caps Lock's state; for other keys it flips on each press). Left and right Shift, Control
// and Alt count for VK_SHIFT, VK_CONTROL and VK_MENU as well.
SHORT GetKeyState(int vk);
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exitCode);

// Menus: a state model (items, checks, greys); the menu bar is never drawn. A window of a class that
// names a menu gets its own copy of that menu, destroyed with the window.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU CreateMenu();
HMENU CreatePopupMenu();
// With MF_POPUP, item is the popup's HMENU (which the menu then owns); else the command id.
BOOL AppendMenuA(HMENU menu, UINT flags, std::uintptr_t item, const char* text);
HMENU LoadMenuA(HINSTANCE instance, const char* name);  // from the menu tables of src/resources
BOOL DestroyMenu(HMENU menu);  // its popups too
// MF_BYCOMMAND searches the popups as well. Both return the previous state, or (DWORD)-1 / -1 when
// there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // MF_* flags, or (UINT)-1
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // (UINT)-1 for a popup or a missing position
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags);

// Help. With HELP_FORCEFILE and a ".HLP" path, the file of the same name with ".html" in the same
// folder is opened with the desktop's opener (headless: the call is only recorded); TRUE when that
// file exists. HELP_QUIT: TRUE.
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_FORCEFILE = 0x0009;
BOOL WinHelpA(HWND hwnd, const char* helpFile, UINT command, std::uintptr_t data);

// Message boxes and sounds.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
BOOL MessageBeep(UINT type);

// Cursors and the screen saver.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor);
int ShowCursor(BOOL show);
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* out);
BOOL SystemParametersInfoA(UINT action, UINT param, void* pvParam, UINT winIni);

// Display settings (recorded, never switched).
struct DEVMODEA {
  DWORD dmFields;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
};
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_RESTART = 1;  // never answered here: the mode changes without a restart
constexpr LONG DISP_CHANGE_BADMODE = -2;
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

// Strings.
int LoadStringA(HINSTANCE instance, UINT id, char* buffer, int size);
char* CharNextA(const char* p);

// Synthetic keystrokes: a key-down (or with KEYEVENTF_KEYUP a key-up) of the virtual key posted to
// the main window, as if typed; Alt (VK_MENU) comes as WM_SYSKEYDOWN/WM_SYSKEYUP. Only this program
// sees them. Nothing happens before the main window exists.
constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
void keybd_event(BYTE vk, BYTE scan, DWORD flags, std::uintptr_t extraInfo);
