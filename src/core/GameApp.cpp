// GameApp.cpp: the application object, error reporting, the text pool and the small window services.
#include "core/GameApp.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/Bitmap.h"
#include "core/BufFile.h"

CGameApp GameApp;
std::int32_t LastFrontEndState = 0;

namespace {

constexpr UINT kErrorBoxType = MB_SETFOREGROUND | MB_SYSTEMMODAL | MB_ICONERROR;
constexpr int kFolderCapacity = 260;
constexpr int kCopyBufferSize = 32768;

// String-table ids.
constexpr UINT kAlertText = 35;
constexpr UINT kDiskFullText = 100;
constexpr UINT kDiskFullCaption = 101;
constexpr UINT kCdReadText = 171;
constexpr UINT kDiskWriteText = 172;
constexpr UINT kErrorCaption = 173;

constexpr const char* kOutOfMemoryText = "operator new: Memory pool empty!";

DataSourceLookup dataSourceLookup = nullptr;

}  // namespace

// Text pool.

CTextPool::CTextPool(int count)
    : nIndex(0), apBuffers(nullptr), nCount(static_cast<std::int16_t>(count < 2 ? 2 : count > 0x7FFF ? 0x7FFF : count)) {
  apBuffers = new char*[nCount + 1];
  for (int i = 0; i < nCount; ++i) apBuffers[i] = new char[kBufferSize]();
  apBuffers[nCount] = nullptr;
}

CTextPool::~CTextPool() {
  for (int i = 0; i < nCount; ++i) delete[] apBuffers[i];
  delete[] apBuffers;
}

char* CTextPool::LoadText(HINSTANCE instance, UINT id) {
  if (nIndex >= nCount) nIndex = 0;
  char* buffer = apBuffers[nIndex];
  if (LoadStringA(instance, id, buffer, kBufferSize) <= 0) buffer[0] = '\0';
  ++nIndex;
  return buffer;
}

char* CTextPool::LoadTextCopy(HINSTANCE instance, UINT id) {
  if (nIndex >= nCount) nIndex = 0;
  char* buffer = apBuffers[nIndex];
  int length = LoadStringA(instance, id, buffer, kBufferSize);
  if (length <= 0) {
    length = 0;
    buffer[0] = '\0';
  }
  char* copy = new char[length + 1];
  std::memcpy(copy, buffer, static_cast<std::size_t>(length) + 1);
  return copy;
}

// Application object.

CGameApp::CGameApp() {
  for (CRefString* folder :
       {&DataRoot, &PicturesFolder, &AnimFolder, &ModelsFolder, &PlansFolder, &SoundsFolder, &TexturesFolder})
    folder->Reserve(kFolderCapacity);
}

void CGameApp::ShowErrorBox(HWND owner, const char* text) {
  CRefString caption = AppName + " " + TextPool.LoadText(hInstance, kAlertText);
  MessageBeep(MB_ICONERROR);
  PausedMessageBox(owner ? owner : hMainWnd, text, caption, kErrorBoxType);
}

void CGameApp::FatalErrorBox(HWND owner, const char* text) {
  if (!pExitCallback) {
    // Set-up has not finished: nothing would end the program, so end it here, and say why where a
    // box may not be seen.
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    ShowErrorBox(nullptr, text);
    ExitProcess(1);
  }
  ShowErrorBox(owner, text);
  Quit();
}

void CGameApp::ReportErrorV(HWND owner, const char* format, va_list args) {
  TextPool.Scratch.VFormat(format, args);
  // The box shows a copy: a report made while the box is up formats into the scratch text again.
  CRefString text(TextPool.Scratch);
  TextPool.Scratch.Clear();
  FatalErrorBox(owner, text);
}

void CGameApp::PrintMessageV(HWND owner, const char* format, va_list args) {
  TextPool.Scratch.VFormat(format, args);
  CRefString text(TextPool.Scratch);
  TextPool.Scratch.Clear();
  ShowErrorBox(owner, text);
}

int CGameApp::Start(HWND window, int (*start)(), void (*exit)()) {
  hMainWnd = window;
  pExitCallback = exit;
  return start ? start() : 0;
}

void CGameApp::Quit(int exitStatus) {
  nExitStatus = exitStatus;
  if (pStopMusic) pStopMusic();
  if (pExitCallback) pExitCallback();
}

HBITMAP CGameApp::LoadBitmapHandle(const char* name) {
  BitmapBlock block = LoadPicture(this, name);
  return block ? MakePictureBitmap(this, hWindowDC, block.get(), name) : nullptr;
}

void CGameApp::ReportSystemError() {
  char* text = nullptr;
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, GetLastError(),
                                LANG_NEUTRAL_DEFAULT, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length && text) PrintMessage(this, "%s", text);  // never the text as a format: it may hold '%'
  if (text) LocalFree(text);
}

void CGameApp::CopyDataFile(const char* path) {
  if (!path) return;
  CRefString source;
  LookupDataSource(path, source);
  if (std::strcmp(source, path) == 0) return;
  // Two names of one file (letter case is matched loosely on this side): creating the copy would
  // empty the source.
  char hostSource[1024];
  char hostLocal[1024];
  std::size_t sourceLength = platform::MapPath(source, hostSource, sizeof hostSource);
  if (sourceLength && sourceLength == platform::MapPath(path, hostLocal, sizeof hostLocal) &&
      std::strcmp(hostSource, hostLocal) == 0)
    return;

  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBufferSize]);
  if (!buffer) return;

  // The source first: the local copy is only created (and emptied) when there is something to copy.
  CBufFile in;
  CBufFile out;
  bool sourceOpen = in.Open(source, 1);
  bool localOpen = sourceOpen && out.Open(path, 2);

  if (sourceOpen && localOpen) {
    for (;;) {
      int got = in.Read(buffer.get(), kCopyBufferSize);
      if (got == 0) break;
      if (got < 0) {
        // A source that stops reading part way is the same trouble as one that does not open.
        PausedMessageBox(GetActiveWindow(), TextPool.LoadText(hInstance, kCdReadText),
                         TextPool.LoadText(hInstance, kErrorCaption), MB_OK);
        break;
      }
      if (out.Write(buffer.get(), got) < got) {
        PausedMessageBox(GetActiveWindow(), TextPool.LoadText(hInstance, kDiskFullText),
                         TextPool.LoadText(hInstance, kDiskFullCaption), MB_OK);
        Quit();
        break;
      }
    }
  } else if (!sourceOpen) {
    PausedMessageBox(GetActiveWindow(), TextPool.LoadText(hInstance, kCdReadText),
                     TextPool.LoadText(hInstance, kErrorCaption), MB_OK);
  } else {
    PausedMessageBox(GetActiveWindow(), TextPool.LoadText(hInstance, kDiskWriteText),
                     TextPool.LoadText(hInstance, kErrorCaption), MB_OK);
  }
  in.Close();
  out.Close();
}

// Reporting entry points.

void ReportError(CGameApp* app, const char* format, ...) {
  if (!app) app = &GameApp;
  va_list args;
  va_start(args, format);
  app->ReportErrorV(app->hMainWnd, format, args);
  va_end(args);
}

void PrintMessage(CGameApp* app, const char* format, ...) {
  if (!app) app = &GameApp;
  va_list args;
  va_start(args, format);
  app->PrintMessageV(app->hMainWnd, format, args);
  va_end(args);
}

int OnOutOfMemory(std::size_t) {
  static std::atomic<bool> reporting{false};
  // The report allocates too; when that fails as well, end with what needs no memory.
  if (!reporting.exchange(true)) ReportError(&GameApp, "%s", kOutOfMemoryText);
  std::fprintf(stderr, "%s\n", kOutOfMemoryText);
  ExitProcess(1);
}

// Small services.

char* StripExtension(char* path) {
  if (!path) return path;
  if (char* dot = std::strrchr(path, '.')) *dot = '\0';
  return path;
}

char LastChar(const char* text) {
  if (!text || !*text) return '\0';
  const char* last = text;
  for (const char* p = text; *p;) {
    last = p;
    const char* next = CharNextA(p);
    if (next <= p) break;
    p = next;
  }
  return *last;
}

RECT ClientRectOnScreen(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  MapWindowPoints(hwnd, nullptr, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void ClipCursorToClient(HWND hwnd) {
  if (!hwnd) {
    ClipCursor(nullptr);
    return;
  }
  RECT screen = ClientRectOnScreen(hwnd);
  ClipCursor(&screen);
}

int GetWindowTextCopy(HWND hwnd, char** out) {
  if (out) *out = nullptr;
  int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return length;
  if (out) {
    char* text = new (std::nothrow) char[length + 1];
    if (text) GetWindowTextA(hwnd, text, length + 1);
    *out = text;
  }
  return length + 1;
}

namespace {

// The box or dialog runs with the desktop's own UI (cursor free and shown); the game's mode comes back after.
class SystemUIScope {
 public:
  SystemUIScope() : previous(GameApp.pSystemUIMode ? GameApp.pSystemUIMode(1) : -1) {}
  ~SystemUIScope() {
    if (previous >= 0 && GameApp.pSystemUIMode) GameApp.pSystemUIMode(previous);
  }
  SystemUIScope(const SystemUIScope&) = delete;
  SystemUIScope& operator=(const SystemUIScope&) = delete;

 private:
  int previous;
};

}  // namespace

int PausedMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  SystemUIScope scope;
  return MessageBoxA(owner, text, caption, type);
}

INT_PTR PausedDialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure, LPARAM parameter) {
  SystemUIScope scope;
  return DialogBoxParamA(instance, templateName, owner, procedure, parameter);
}

INT_PTR CloseOnOkOrCancel(HWND dialog, UINT msg, WPARAM wParam) {
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

namespace {

// "satun*.wav" without regard to case, and no folder in it.
bool IsAnnouncerWave(const char* name) {
  const std::size_t n = std::strlen(name);
  if (n < 9 || std::strpbrk(name, "\\/")) return false;
  char head[6] = {}, tail[5] = {};
  std::memcpy(head, name, 5);
  std::memcpy(tail, name + n - 4, 4);
  return SameTextIgnoringCase(head, "satun") && SameTextIgnoringCase(tail, ".wav");
}

}  // namespace

void LookupDataSource(const char* path, CRefString& out) {
  if (dataSourceLookup) {
    dataSourceLookup(path, out);
    return;
  }
  // The announcer waves of the chosen teams are copied into the sound folder from the installation's
  // own folder of them; every other data file is read where it lies.
  const char* sounds = GameApp.SoundsFolder;
  const std::size_t folder = std::strlen(sounds);
  if (path && folder && std::strncmp(path, sounds, folder) == 0 && (path[folder] == '\\' || path[folder] == '/') &&
      IsAnnouncerWave(path + folder + 1)) {
    out.Format("%sInstall\\Sounds\\%s", static_cast<const char*>(GameApp.DataRoot), path + folder + 1);
    return;
  }
  out.Assign(path ? static_cast<int>(std::strlen(path)) : 0, path);
}

DataSourceLookup SetDataSourceLookup(DataSourceLookup lookup) {
  DataSourceLookup previous = dataSourceLookup;
  dataSourceLookup = lookup;
  return previous;
}

// The page manager's entry points were never written; each says so.

void pg_swap() { PrintMessage(&GameApp, "Executing stub function in PageMngm: pg_swap!"); }
void ClearBuffer() { PrintMessage(&GameApp, "Executing stub function in PageMngm: ClearBuffer!"); }
void pg_setup() { PrintMessage(&GameApp, "Executing stub function in PageMngm: pg_setup!"); }
