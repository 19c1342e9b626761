// crt_files.cpp: the run time's low-level file handles over POSIX, game path mapping, and the game's rand.
#include "platform/backend.h"
#include "platform/crt.h"
#include "platform/winbase.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool EntryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to ASCII case; when several do,
// the first by name, so that the answer does not depend on the order the folder lists them.
bool FindWithoutCase(const std::string& folder, const std::string& name, std::string* found) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) matches.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  if (matches.empty()) return false;
  *found = *std::min_element(matches.begin(), matches.end());
  return true;
}

}  // namespace

namespace platform::detail {

std::string HostPath(const char* gamePath) {
  std::string in = gamePath ? gamePath : "";
  std::replace(in.begin(), in.end(), '\\', '/');

  std::string out;
  std::size_t pos = 0;
  if (!in.empty() && in[0] == '/') {
    out.push_back('/');
    pos = 1;
  }
  bool matching = true;  // once a component matches nothing, the rest is kept as written
  while (pos <= in.size()) {
    std::size_t slash = in.find('/', pos);
    std::size_t end = slash == std::string::npos ? in.size() : slash;
    std::string component = in.substr(pos, end - pos);
    if (matching && !component.empty() && component != "." && component != "..") {
      std::string candidate = out + component;
      if (!EntryExists(candidate)) {
        std::string folder = out.empty() ? "." : out;
        std::string found;
        if (FindWithoutCase(folder, component, &found)) {
          component = found;
        } else {
          matching = false;
        }
      }
    }
    out += component;
    if (slash == std::string::npos) break;
    out += '/';
    pos = slash + 1;
  }
  return out;
}

void SetLastErrorFromErrno(int error, DWORD missing) {
  switch (error) {
    case ENOENT: SetLastError(missing); break;
    case ENOTDIR: SetLastError(ERROR_PATH_NOT_FOUND); break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: SetLastError(ERROR_ACCESS_DENIED); break;
    case ENXIO: SetLastError(ERROR_OPEN_FAILED); break;  // a socket, or a pipe with no reader
    default: SetLastError(ERROR_INVALID_PARAMETER); break;
  }
}

}  // namespace platform::detail

using platform::detail::HostPath;

namespace {

int HostFlags(int flags) {
  int host = 0;
  switch (flags & (crt::_O_WRONLY | crt::_O_RDWR)) {
    case crt::_O_WRONLY: host = O_WRONLY; break;
    case crt::_O_RDWR: host = O_RDWR; break;
    default: host = O_RDONLY; break;
  }
  if (flags & crt::_O_APPEND) host |= O_APPEND;
  if (flags & crt::_O_CREAT) host |= O_CREAT;
  if (flags & crt::_O_TRUNC) host |= O_TRUNC;
  if (flags & crt::_O_EXCL) host |= O_EXCL;
  // _O_BINARY and _O_TEXT: there is no text mode here, every file is binary.
  return host | O_CLOEXEC;
}

// A new file is always readable; _S_IWRITE makes it writable (the umask still applies).
mode_t HostMode(int mode) { return (mode & crt::_S_IWRITE) ? 0666 : 0444; }

std::atomic<unsigned> randNext{1};

}  // namespace

namespace crt {

int _open(const char* path, int flags, int mode) {
  if (!path) return -1;
  std::string host = HostPath(path);
  // A read takes only a plain file: a pipe would block the game, a device never ends and a folder
  // reads as an empty file. Not waiting on the open lets the check see what it is.
  const bool reading = (flags & (_O_WRONLY | _O_RDWR)) == 0;
  int fd;
  do {
    fd = ::open(host.c_str(), HostFlags(flags) | (reading ? O_NONBLOCK : 0), HostMode(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // A failed open says why, as the system's own would (ReportSystemError shows it).
    platform::detail::SetLastErrorFromErrno(errno);
    return -1;
  }
  struct stat st;
  if (reading && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    SetLastError(ERROR_OPEN_FAILED);
    return -1;
  }
  return fd;  // O_NONBLOCK changes nothing for a plain file
}

int _read(int fd, void* buffer, unsigned count) {
  if (fd < 0 || (!buffer && count)) return -1;
  if (count > INT_MAX) count = INT_MAX;
  ssize_t n;
  do {
    n = ::read(fd, buffer, count);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : static_cast<int>(n);
}

int _write(int fd, const void* data, unsigned count) {
  if (fd < 0 || (!data && count)) return -1;
  if (count > INT_MAX) count = INT_MAX;
  // A regular file may take less than asked; the run time's _write writes it all or reports how far it got.
  const char* p = static_cast<const char*>(data);
  unsigned done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done ? static_cast<int>(done) : -1;
    done += static_cast<unsigned>(n);
  }
  return static_cast<int>(done);
}

long _lseek(int fd, long offset, int origin) {
  if (fd < 0) return -1;
  int whence;
  switch (origin) {
    case SEEK_SET_: whence = SEEK_SET; break;
    case SEEK_CUR_: whence = SEEK_CUR; break;
    case SEEK_END_: whence = SEEK_END; break;
    default: return -1;
  }
  off_t pos = ::lseek(fd, static_cast<off_t>(offset), whence);
  return pos < 0 ? -1 : static_cast<long>(pos);
}

int _close(int fd) {
  if (fd < 0) return -1;
  // After an interrupted close the descriptor is gone on Linux: never retry it.
  return ::close(fd) == 0 || errno == EINTR ? 0 : -1;
}

int _unlink(const char* path) {
  if (!path) return -1;
  return ::unlink(HostPath(path).c_str()) == 0 ? 0 : -1;
}

int rand() {
  unsigned next = randNext.load(std::memory_order_relaxed);
  unsigned step;
  do {
    step = next * 1103515245u + 12345u;
  } while (!randNext.compare_exchange_weak(next, step, std::memory_order_relaxed));
  return static_cast<int>((step / 65536u) % 32768u);
}

void srand(unsigned seed) { randNext.store(seed, std::memory_order_relaxed); }

time_t time(time_t* out) {
  platform::detail::State& s = platform::detail::S();
  time_t now = s.host->Kind() == platform::Backend::Headless ? kHeadlessEpoch + s.clock.load() / 1000
                                                             : static_cast<time_t>(::time(nullptr));
  if (out) *out = now;
  return now;
}

}  // namespace crt

namespace platform {

std::size_t MapPath(const char* gamePath, char* out, std::size_t size) {
  if (!out || size == 0) return 0;
  std::string host = HostPath(gamePath);
  std::size_t n = std::min(host.size(), size - 1);
  std::memcpy(out, host.data(), n);
  out[n] = '\0';
  return host.size() < size ? host.size() : 0;
}

}  // namespace platform
