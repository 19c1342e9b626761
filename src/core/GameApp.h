// GameApp.h: the application object: data folders, handles, the text pool, error reporting and exit.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "core/RefString.h"
#include "platform/win32.h"

// String-table buffers handed out in turn, and the scratch text messages are formatted into.
class CTextPool {
 public:
  static constexpr int kBufferSize = 256;

  explicit CTextPool(int count);
  ~CTextPool();
  CTextPool(const CTextPool&) = delete;
  CTextPool& operator=(const CTextPool&) = delete;

  // The text stays valid until the pool has handed out count further texts; a missing id is "".
  char* LoadText(HINSTANCE instance, UINT id);
  // A copy on the heap (free it with delete[]); the pool's turn does not advance.
  char* LoadTextCopy(HINSTANCE instance, UINT id);

  std::int16_t nIndex;
  char** apBuffers;  // count buffers and a null after them
  std::int16_t nCount;
  CRefString Scratch;
};

class CGameApp {
 public:
  CGameApp();

  CRefString DataRoot, PicturesFolder, AnimFolder, ModelsFolder, PlansFolder, SoundsFolder, TexturesFolder;
  float LightAngles[3] = {0.0f, 0.0f, 0.0f};
  int nFramesPerSecond = 0;
  HWND hMainWnd = nullptr;
  HINSTANCE hInstance = nullptr;
  HPALETTE hPalette = nullptr;
  HDC hWindowDC = nullptr;
  HMENU hMainMenu = nullptr;
  std::int32_t FrontEndState = 3;
  std::uint8_t bActive = 0;
  std::int16_t savedRunState = 1;
  std::int32_t savedUIMode = 1;
  CRefString AppName;
  CTextPool TextPool{2};
  void (*pExitCallback)() = nullptr;
  // The display and the sound system lie above the application object: the shell installs these at
  // set-up. Until then a box leaves the display as it is and the exit has no music to stop.
  int (*pSystemUIMode)(int on) = nullptr;  // the display's system-UI switch; the previous state
  void (*pStopMusic)() = nullptr;

  // Fatal: the box, then Quit. Before Start (no exit callback) the text also goes to standard error and
  // the process ends with status 1; after it, the exit callback ends it (and if that returns, so does this).
  void ReportErrorV(HWND owner, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
  void PrintMessageV(HWND owner, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
  // The text is the format: callers pass data only as the arguments that follow it.
  template <typename... Args>
  void ReportErrorText(const CRefString& format, Args... args);

  void ShowErrorBox(HWND owner, const char* text);
  void FatalErrorBox(HWND owner, const char* text);

  int Start(HWND window, int (*start)(), void (*exit)());
  // Stops the music and runs the exit callback, which ends the process with the status given: 1 (a
  // failure) unless the player's own quit asks for 0.
  void Quit(int exitStatus = 1);
  int nExitStatus = 1;  // the last Quit's

  void ReportSystemError();  // the system's text for the last error, shown as it is
  // A picture of the pictures folder as a device-dependent bitmap for the window's device context;
  // none (after a message) when it cannot be read or made.
  HBITMAP LoadBitmapHandle(const char* name);
  void CopyDataFile(const char* path);
};

extern CGameApp GameApp;

// The front-end state word is GameApp.FrontEndState; while it is this, a match is played and the match
// frame runs in place of the front end's step.
constexpr std::int32_t kFrontEndInMatch = 15;
// The state the front end last acted on. The shell, the period clock and the About box write it too.
extern std::int32_t LastFrontEndState;

void ReportError(CGameApp* app, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintMessage(CGameApp* app, const char* format, ...) __attribute__((format(printf, 2, 3)));

template <typename... Args>
void CGameApp::ReportErrorText(const CRefString& format, Args... args) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  ReportError(this, static_cast<const char*>(format), args...);
#pragma GCC diagnostic pop
}

// The allocator's failure handler (set-up installs it through std::set_new_handler). It reports fatally
// and never returns: a handler that returned would make operator new try again for ever.
[[noreturn]] int OnOutOfMemory(std::size_t size);

char* StripExtension(char* path);  // cuts at the last '.'; returns path
char LastChar(const char* text);   // the last character, multi-byte characters counting as one

RECT ClientRectOnScreen(HWND hwnd);  // the client area in screen coordinates
void ClipCursorToClient(HWND hwnd);  // null releases the cursor
int GetWindowTextCopy(HWND hwnd, char** out);  // length + 1, *out from new[]; or the length when 0 or less
int PausedMessageBox(HWND owner, const char* text, const char* caption, UINT type);
// A modal dialog in the system UI mode (cursor free and shown); its EndDialog value, -1 without the template.
INT_PTR PausedDialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure, LPARAM parameter);
// The behaviour every dialog has before its controls are built: initialised, closed by OK or Cancel.
INT_PTR CloseOnOkOrCancel(HWND dialog, UINT msg, WPARAM wParam);

// Where a data file lies on the installation source: a "satun*.wav" announcer wave of the sounds folder
// lies in the data root's Install\Sounds folder; any other file is its own source (out is the path).
void LookupDataSource(const char* path, CRefString& out);
// Tests put a fake installation source behind LookupDataSource; returns the previous lookup.
// Null restores the default.
using DataSourceLookup = void (*)(const char* path, CRefString& out);
DataSourceLookup SetDataSourceLookup(DataSourceLookup lookup);

// The page manager's entry points: each only shows a message that it is a stub.
void pg_swap();
void ClearBuffer();
void pg_setup();
