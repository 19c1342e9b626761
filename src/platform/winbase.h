// winbase.h: process, thread, time, error-code and module services.
#pragma once

#include "platform/wintypes.h"

// Process and thread priorities (best effort: recorded, and never fatal).
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD IDLE_PRIORITY_CLASS = 0x00000040;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x00000080;
constexpr DWORD REALTIME_PRIORITY_CLASS = 0x00000100;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
DWORD GetPriorityClass(HANDLE process);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

[[noreturn]] void ExitProcess(UINT exitCode);
void Sleep(DWORD ms);

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
const char* GetCommandLineA();

// Libraries: a bare file name is looked up in the program's own folder only (no search path, no
// folders in the name); null with ERROR_MOD_NOT_FOUND when it is not there or cannot be loaded.
using FARPROC = void (*)();
HMODULE LoadLibraryA(const char* name);
FARPROC GetProcAddress(HMODULE module, const char* name);  // null with ERROR_PROC_NOT_FOUND
BOOL FreeLibrary(HMODULE module);
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
UINT SetErrorMode(UINT mode);  // the previous mode; recorded only

// Copies at most size - 1 characters of source and a NUL; returns dest (null for a null argument).
char* lstrcpynA(char* dest, const char* source, int size);

DWORD GetLastError();
void SetLastError(DWORD code);

// Error codes (documented values: they show up in reports).
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_OPEN_FAILED = 110;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD LANG_NEUTRAL_DEFAULT = 0x0400;  // MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is really a char** that receives a LocalAlloc'd text.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer,
                     DWORD size, void* arguments);
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
HLOCAL LocalFree(HLOCAL mem);

// Critical sections: a recursive lock, as the network code and the frame share a position's input.
struct CRITICAL_SECTION {
  void* LockImpl;
};
void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

// Multimedia clock: milliseconds since the platform started, wrapping.
DWORD timeGetTime();
constexpr UINT TIMERR_NOERROR = 0;
constexpr UINT TIMERR_NOCANDO = 97;
struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};
UINT timeGetDevCaps(TIMECAPS* caps, UINT size);
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);

// Finding and deleting files. Patterns take '*' and '?' in the last component, matched without case;
// the folder goes through the path mapping. "." and ".." are never reported.
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];
};
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
// INVALID_HANDLE_VALUE when nothing matches (ERROR_FILE_NOT_FOUND) or the folder is missing
// (ERROR_PATH_NOT_FOUND). Matches come in name order.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* out);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* out);  // FALSE with ERROR_NO_MORE_FILES at the end
BOOL FindClose(HANDLE find);
BOOL DeleteFileA(const char* path);
// The attributes of a file or folder; INVALID_FILE_ATTRIBUTES (and the last error) when there is none.
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
DWORD GetFileAttributesA(const char* path);
// Renames a file (within one file system, in one step). The destination must not exist unless
// MOVEFILE_REPLACE_EXISTING is given; then it is replaced whole or not at all.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
BOOL MoveFileExA(const char* from, const char* to, DWORD flags);

// Files as handles, for reading: CreateFileA opens an existing plain file (GENERIC_READ, OPEN_EXISTING;
// other access or dispositions fail with ERROR_INVALID_PARAMETER) through the path mapping.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
// INVALID_HANDLE_VALUE (and the last error) on failure.
HANDLE CreateFileA(const char* path, DWORD access, DWORD share, void* security, DWORD disposition, DWORD flags,
                   HANDLE templateFile);
// The new position's low 32 bits (the high ones in *distanceHigh when given, which also widens the
// move); INVALID_SET_FILE_POINTER with the last error when the handle is bad or the position would be
// negative (ERROR_NEGATIVE_SEEK; the position is then unchanged). A position past the end is allowed.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
// *read: the bytes read, 0 at the end of the file (still TRUE). overlapped must be null.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* read, void* overlapped);
BOOL CloseHandle(HANDLE object);  // FALSE with ERROR_INVALID_HANDLE for a handle that names nothing
