// classes.cpp: window classes, and the single-instance marker class held as a lock file.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"

using namespace platform::detail;

namespace {

constexpr const char* kMarkerClass = "Zentryk Atom String";

bool IsMarker(const char* name) { return SameNoCase(kMarkerClass, name); }

std::string LockPath() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) return std::string(dir) + "/zentrik.lock";
  return "/tmp/zentrik-" + std::to_string(::getuid()) + ".lock";
}

// Opens the lock file and takes the lock: the descriptor, -1 when another process holds it, or
// -2 when the file cannot be opened at all.
int TakeLock() {
  int fd = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -2;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool HeldElsewhere() {
  int fd = TakeLock();
  if (fd >= 0) ::close(fd);  // closing the only descriptor drops the lock again
  return fd == -1;
}

bool ValidName(const char* name) { return name && !IS_INTRESOURCE(name) && *name; }

}  // namespace

namespace platform::detail {

WindowClass* FindClass(const char* name) {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (WindowClass& c : S().classes)
    if (SameNoCase(c.name, name)) return &c;
  return nullptr;
}

void ReleaseMarker() {
  State& s = S();
  // Only close: a forked child shares the descriptor, and LOCK_UN would drop the parent's lock too.
  if (s.markerFd >= 0) ::close(s.markerFd);
  s.markerFd = -1;
}

}  // namespace platform::detail

BOOL GetClassInfoA(HINSTANCE instance, const char* className, WNDCLASSA* out) {
  if (!ValidName(className)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    auto lock = Lock();
    if (WindowClass* c = FindClass(className)) {
      if (out) *out = c->wc;
      return TRUE;
    }
  }
  if (IsMarker(className) && HeldElsewhere()) {
    // Another copy of the program has it; only the name is known here.
    if (out) {
      std::memset(out, 0, sizeof *out);
      out->lpszClassName = kMarkerClass;
    }
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !ValidName(wc->lpszClassName) || !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State& s = S();
  auto lock = Lock();
  if (FindClass(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  if (IsMarker(wc->lpszClassName)) {
    int fd = TakeLock();
    if (fd == -1) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
    // Without a usable lock file no other copy can be seen either: this one runs alone.
    if (fd >= 0) s.markerFd = fd;
  }
  WindowClass c;
  c.name = wc->lpszClassName;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c.menuName = wc->lpszMenuName;
  c.wc = *wc;
  c.atom = s.nextAtom++;
  if (s.nextAtom == 0) s.nextAtom = 0xC000;
  WindowClass& kept = s.classes.emplace_back(std::move(c));
  // The record points at our own copies of the names, not the caller's.
  kept.wc.lpszClassName = kept.name.c_str();
  if (!kept.menuName.empty()) kept.wc.lpszMenuName = kept.menuName.c_str();
  return kept.atom;
}

BOOL UnregisterClassA(const char* className, HINSTANCE instance) {
  if (!ValidName(className)) return FALSE;
  State& s = S();
  auto lock = Lock();
  WindowClass* c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (auto& [key, w] : s.windows) {
    if (SameNoCase(w->className, className)) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  }
  if (IsMarker(className)) ReleaseMarker();
  s.classes.remove_if([c](const WindowClass& k) { return &k == c; });
  return TRUE;
}
