// fileio.cpp: files as handles for sequential reading (CreateFileA, SetFilePointer, ReadFile, CloseHandle),
// over the run time's own file handles.
#include <climits>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/backend.h"
#include "platform/crt.h"
#include "platform/winbase.h"

namespace {

// Gives out Win32-style handles for files opened for reading and carries each call over to the run
// time's descriptor behind the handle. CreateFileA enters the pair in one shared map,
// SetFilePointer and ReadFile look it up through DescriptorOf, and CloseHandle takes it out. The
// mutex guards the map alone and is let go before a descriptor is sought, read or closed, so a
// slow read does not hold up work on other files.
struct Files {
  std::mutex mutex;
  std::map<std::uintptr_t, int> open;  // handle -> run-time file handle
};

Files& F() {
  static Files* files = new Files;  // outlives static destruction: handles may be closed at exit
  return *files;
}

int DescriptorOf(HANDLE file) {
  std::lock_guard<std::mutex> lock(F().mutex);
  auto it = F().open.find(reinterpret_cast<std::uintptr_t>(file));
  return it == F().open.end() ? -1 : it->second;
}

}  // namespace

HANDLE CreateFileA(const char* path, DWORD access, DWORD share, void* security, DWORD disposition, DWORD flags,
                   HANDLE templateFile) {
  (void)share;
  (void)security;
  (void)flags;
  // Only plain reading of an existing file is offered; share, security and flags are ignored
  // rather than refused.
  if (!path || access != GENERIC_READ || disposition != OPEN_EXISTING || templateFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int fd = crt::_open(path, crt::_O_RDONLY | crt::_O_BINARY);
  if (fd < 0) return INVALID_HANDLE_VALUE;  // _open set the last error
  std::uintptr_t handle = platform::detail::NextHandle();
  std::lock_guard<std::mutex> lock(F().mutex);
  F().open[handle] = fd;
  return reinterpret_cast<HANDLE>(handle);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
  int fd = DescriptorOf(file);
  if (fd < 0 || method > FILE_END) {
    SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // With a high word the two halves form one 64-bit distance. The low half goes through uint32_t
  // so that its top bit does not spread over the high half: high 0 with low 0x80000000 moves
  // 2147483648 forward, not back.
  std::int64_t move = distanceHigh ? (static_cast<std::int64_t>(*distanceHigh) << 32) |
                                         static_cast<std::uint32_t>(distance)
                                   : distance;
  std::int64_t base = 0;
  if (method == FILE_CURRENT) base = crt::_lseek(fd, 0, crt::SEEK_CUR_);
  if (method == FILE_END) base = crt::_lseek(fd, 0, crt::SEEK_END_);
  std::int64_t target = base + move;
  if (base < 0 || target < 0 || target > LONG_MAX) {
    SetLastError(base < 0 ? ERROR_INVALID_HANDLE : ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  long at = crt::_lseek(fd, static_cast<long>(target), crt::SEEK_SET_);
  if (at < 0) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<std::int64_t>(at) >> 32);
  SetLastError(ERROR_SUCCESS);  // a position whose low word is 0xFFFFFFFF is told apart by this
  return static_cast<DWORD>(static_cast<std::uint64_t>(at) & 0xFFFFFFFFu);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* read, void* overlapped) {
  // Zeroed first, so a failure reports 0 bytes even when some blocks were read before it.
  if (read) *read = 0;
  int fd = DescriptorOf(file);
  if (fd < 0 || overlapped || (!buffer && bytes)) {
    SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  DWORD total = 0;
  while (total < bytes) {  // a plain file gives all it has, but a read is not promised to
    int n = crt::_read(fd, out + total, bytes - total);
    if (n < 0) return FALSE;
    // End of file is no failure: the call returns TRUE with the bytes it has, 0 when it began at
    // the end.
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (read) *read = total;
  return TRUE;
}

BOOL CloseHandle(HANDLE object) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(F().mutex);
    auto it = F().open.find(reinterpret_cast<std::uintptr_t>(object));
    if (it == F().open.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    fd = it->second;
    // Taken out before the descriptor is closed, so that a descriptor number used again cannot be
    // reached through the old handle.
    F().open.erase(it);
  }
  crt::_close(fd);
  return TRUE;
}
