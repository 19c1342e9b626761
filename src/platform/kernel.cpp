// kernel.cpp: process and thread services, the clock, error codes and texts, module path, string table.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "resources/resources.h"

using namespace platform::detail;

namespace platform::detail {

// Provides the Win32 process, library, error-text, memory and string calls on top of Linux and the
// C library. Time has two sources: the headless host uses a counter that moves by AdvanceClock,
// SetClock and Sleep, while other hosts supply their own ticks and real delays. Calls that fail
// mostly leave a code through SetLastError, which FormatMessageA can turn into text if its table
// knows the code. LoadLibraryA builds on GetModuleFileNameA to find the program's folder.
DWORD Now() {
  State& s = S();
  return s.host->Kind() == Backend::Headless ? s.clock.load() : s.host->Ticks();
}

}  // namespace platform::detail

namespace platform {

void AdvanceClock(std::uint32_t ms) {
  // The new time is stored first, so that whatever ClockMoved sets off already sees it.
  S().clock += ms;
  ClockMoved();
}

void SetClock(std::uint32_t ms) {
  S().clock = ms;
  ClockMoved();
}

}  // namespace platform

namespace {

// One code per thread, so a failure on one thread cannot overwrite the code another is about to
// read.
thread_local DWORD lastError = 0;

// The pseudo-handles: they only ever mean "the caller's own".
HANDLE ProcessHandle() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }
HANDLE ThreadHandle() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2)); }

struct ErrorText {
  DWORD code;
  const char* text;
};
// FormatMessageA searches this by code; a code without a row makes it fail. Each text ends in a
// line break, which counts towards the returned length.
constexpr ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, "The operation succeeded.\r\n"},
    {ERROR_FILE_NOT_FOUND, "The file was not found.\r\n"},
    {ERROR_PATH_NOT_FOUND, "The path was not found.\r\n"},
    {ERROR_ACCESS_DENIED, "Access to the file or folder was refused.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is not valid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory for this operation.\r\n"},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid.\r\n"},
    {ERROR_OPEN_FAILED, "The file cannot be opened: it is a folder or a device, not a plain file.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer given is too small.\r\n"},
    // Inserts such as %1 are not filled in: the text comes back as the system keeps it.
    {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application.\r\n"},
    {ERROR_INVALID_WINDOW_HANDLE, "The window handle is not valid.\r\n"},
    {ERROR_CANNOT_FIND_WND_CLASS, "The window class was not found.\r\n"},
    {ERROR_CLASS_ALREADY_EXISTS, "The window class is registered already.\r\n"},
    {ERROR_CLASS_DOES_NOT_EXIST, "The window class does not exist.\r\n"},
    {ERROR_CLASS_HAS_WINDOWS, "The window class still has windows.\r\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The resource was not found.\r\n"},
};

}  // namespace

HANDLE GetCurrentProcess() { return ProcessHandle(); }

HANDLE GetCurrentThread() { return ThreadHandle(); }

// Recorded only: a niceness raised on Linux cannot be lowered again without privilege.
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass) {
  // The handle is not looked at: one stored value answers for whatever process is passed.
  S().priorities.processClass = priorityClass;
  return TRUE;
}

DWORD GetPriorityClass(HANDLE process) { return S().priorities.processClass; }

BOOL SetThreadPriority(HANDLE thread, int priority) {
  S().priorities.threadPriority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE thread) { return S().priorities.threadPriority; }

void ExitProcess(UINT exitCode) {
  // Stop comes before std::exit, which begins destroying static objects. A parent process sees
  // only the low 8 bits of the code, so 256 arrives as 0.
  platform::Stop();
  std::fflush(nullptr);
  std::exit(static_cast<int>(exitCode));
}

void Sleep(DWORD ms) {
  State& s = S();
  // Headless sleep takes no real time: it moves the clock on by ms and returns.
  if (s.host->Kind() == platform::Backend::Headless) {
    s.clock += ms;
    ClockMoved();
  } else
    s.host->Delay(ms);
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string path = S().options.modulePath;
  if (path.empty()) {
    char host[4096];
    // readlink adds no terminator and cuts a long path without an error, so the returned count
    // sets the string's length.
    ssize_t n = ::readlink("/proc/self/exe", host, sizeof host - 1);
    if (n < 0) {
      buffer[0] = '\0';
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    path.assign(host, static_cast<std::size_t>(n));
  }
  // Backslashes, so that the game's own cutting at the last '\' finds the program folder.
  for (char& c : path)
    if (c == '/') c = '\\';
  // One byte is kept for the terminator. A size of 8 holds a path of 7 characters whole and
  // returns 7; a path of 8 is cut to 7 characters and returns 8, the sign of truncation.
  std::size_t n = path.size() < size ? path.size() : size - 1;
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  if (n < path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return static_cast<DWORD>(n);
}

const char* GetCommandLineA() { return S().commandLine.c_str(); }

namespace {
UINT errorMode = 0;
}  // namespace

HMODULE LoadLibraryA(const char* name) {
  // Only a plain file name, and only beside the program: nothing is taken from a search path.
  if (!name || !*name || std::strpbrk(name, "/\\:") || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  char program[4096];
  DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
  // 4096 means GetModuleFileNameA cut the path, and 4095 may mean that readlink did. Either could
  // name the wrong folder, so both are refused.
  if (n == 0 || n >= sizeof program - 1) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::string path(program, n);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::size_t slash = path.rfind('/');
  path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + name;
  struct stat info {};
  // stat follows symbolic links, so a link to a plain file passes, while a folder or device is
  // refused before dlopen.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // RTLD_NOW resolves every symbol here, so a library with a missing function fails to load
  // instead of failing at a later call. RTLD_LOCAL keeps its symbols from satisfying libraries
  // loaded afterwards.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HMODULE>(library);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  void* symbol = module && name ? ::dlsym(module, name) : nullptr;
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  // dlclose drops one reference; a library loaded twice stays until it has been freed twice.
  if (!module || ::dlclose(module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

UINT SetErrorMode(UINT mode) {
  UINT previous = errorMode;
  errorMode = mode;
  return previous;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer, DWORD size,
                     void* arguments) {
  const char* text = nullptr;
  if (flags & FORMAT_MESSAGE_FROM_SYSTEM)
    for (const ErrorText& e : kErrorTexts)
      if (e.code == messageId) text = e.text;
  if (!text || !buffer) {
    SetLastError(text ? ERROR_INVALID_PARAMETER : ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  std::size_t length = std::strlen(text);
  // With this flag buffer is really the address of a char*, which receives a new block that the
  // caller must release with LocalFree; size is not looked at.
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    char* copy = static_cast<char*>(LocalAlloc(LMEM_FIXED, length + 1));
    if (!copy) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::memcpy(copy, text, length + 1);
    *reinterpret_cast<char**>(buffer) = copy;
    return static_cast<DWORD>(length);
  }
  // The terminator needs room too: a text of 26 characters fails with a size of 26 and fits in 27.
  // Nothing is cut short or partly written.
  if (size <= length) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text, length + 1);
  return static_cast<DWORD>(length);
}

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) {
  // malloc(0) may return null, which a caller would take for lack of memory.
  if (bytes == 0) bytes = 1;
  return (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes) : std::malloc(bytes);
}

// Takes only null or a block from LocalAlloc, whose memory comes from the C heap. The null result
// means success.
HLOCAL LocalFree(HLOCAL mem) {
  std::free(mem);
  return nullptr;
}

DWORD timeGetTime() { return Now(); }

UINT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000;
  return TIMERR_NOERROR;
}

// Only checks the range that timeGetDevCaps reports; no timer setting changes, so a begin without
// its end leaves nothing behind.
UINT timeBeginPeriod(UINT period) { return period >= 1 && period <= 1000 ? TIMERR_NOERROR : TIMERR_NOCANDO; }

UINT timeEndPeriod(UINT period) { return period >= 1 && period <= 1000 ? TIMERR_NOERROR : TIMERR_NOCANDO; }

int LoadStringA(HINSTANCE instance, UINT id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const char* text = resources::FindString(id);
  if (!text) {
    buffer[0] = '\0';
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  std::size_t n = std::strlen(text);
  // A long text is cut, not refused: a size of 5 yields 4 characters and returns 4.
  if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Steps one byte, and stays put on the terminator so that a loop cannot run past the end.
char* CharNextA(const char* p) {
  if (!p) return nullptr;
  return const_cast<char*>(*p ? p + 1 : p);
}

// size counts the terminator: 4 copies "abc" from "abcdef", and 1 gives an empty string. At zero
// or below, dest is left untouched, so it may lack a terminator.
char* lstrcpynA(char* dest, const char* source, int size) {
  if (!dest || !source) return nullptr;
  if (size <= 0) return dest;
  int n = 0;
  while (n < size - 1 && source[n]) {
    dest[n] = source[n];
    ++n;
  }
  dest[n] = '\0';
  return dest;
}
