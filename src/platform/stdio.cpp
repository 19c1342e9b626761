// stdio.cpp: the run time's buffered streams (fopen, fread, getc ...) over the low-level file handles.
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/crt.h"

struct crt::FILE_ {
  int fd = -1;
  bool writing = false;
  bool atEnd = false;
  bool failed = false;
  int pushedBack = -1;  // the byte ungetc gave back, or -1
  // Reading: the unread bytes are [pos, len). Writing: [0, len) waits to be written.
  std::size_t pos = 0;
  std::size_t len = 0;
  unsigned char buffer[4096];
};

namespace {

bool ParseMode(const char* mode, bool* writing) {
  if (!mode) return false;
  if (std::strcmp(mode, "r") == 0 || std::strcmp(mode, "rb") == 0) {
    *writing = false;
    return true;
  }
  if (std::strcmp(mode, "w") == 0 || std::strcmp(mode, "wb") == 0) {
    *writing = true;
    return true;
  }
  return false;
}

// Reads what the handle gives into the empty buffer; false at the end or on an error (flags set).
bool Refill(crt::FILE_* f) {
  f->pos = 0;
  f->len = 0;
  int n = crt::_read(f->fd, f->buffer, sizeof f->buffer);
  if (n < 0) {
    f->failed = true;
    return false;
  }
  if (n == 0) {
    f->atEnd = true;
    return false;
  }
  f->len = static_cast<std::size_t>(n);
  return true;
}

bool Flush(crt::FILE_* f) {
  if (!f->writing || f->len == 0) return true;
  std::size_t done = 0;
  while (done < f->len) {
    int n = crt::_write(f->fd, f->buffer + done, static_cast<unsigned>(f->len - done));
    if (n <= 0) {
      // Keep what was not written at the front, so a later flush may try again.
      std::memmove(f->buffer, f->buffer + done, f->len - done);
      f->len -= done;
      f->failed = true;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  f->len = 0;
  return true;
}

// Reading from a write stream or writing to a read stream is an error, as in the run time.
bool CanRead(crt::FILE_* f) {
  if (!f) return false;
  if (f->writing) {
    f->failed = true;
    return false;
  }
  return true;
}

}  // namespace

namespace crt {

FILE* fopen(const char* path, const char* mode) {
  bool writing = false;
  if (!path || !ParseMode(mode, &writing)) return nullptr;
  int flags = writing ? (_O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY) : (_O_RDONLY | _O_BINARY);
  int fd = _open(path, flags, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  FILE_* f = new (std::nothrow) FILE_;
  if (!f) {
    _close(fd);
    return nullptr;
  }
  f->fd = fd;
  f->writing = writing;
  return f;
}

std::size_t fread(void* buffer, std::size_t size, std::size_t count, FILE* f) {
  if (!CanRead(f) || size == 0 || count == 0) return 0;
  if (!buffer || count > SIZE_MAX / size) {
    f->failed = true;
    return 0;
  }
  const std::size_t total = size * count;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  if (f->pushedBack >= 0) {
    out[done++] = static_cast<unsigned char>(f->pushedBack);
    f->pushedBack = -1;
  }
  while (done < total) {
    if (f->pos < f->len) {
      std::size_t n = f->len - f->pos;
      if (n > total - done) n = total - done;
      std::memcpy(out + done, f->buffer + f->pos, n);
      f->pos += n;
      done += n;
      continue;
    }
    std::size_t left = total - done;
    if (left >= sizeof f->buffer) {
      // Large reads go straight to the caller's buffer.
      unsigned chunk = left > 0x40000000u ? 0x40000000u : static_cast<unsigned>(left);
      int n = _read(f->fd, out + done, chunk);
      if (n < 0) {
        f->failed = true;
        break;
      }
      if (n == 0) {
        f->atEnd = true;
        break;
      }
      done += static_cast<std::size_t>(n);
    } else if (!Refill(f)) {
      break;
    }
  }
  return done / size;
}

std::size_t fwrite(const void* data, std::size_t size, std::size_t count, FILE* f) {
  if (!f || size == 0 || count == 0) return 0;
  if (!f->writing || !data || count > SIZE_MAX / size) {
    f->failed = true;
    return 0;
  }
  const std::size_t total = size * count;
  const unsigned char* in = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < total) {
    if (f->len == sizeof f->buffer && !Flush(f)) break;
    std::size_t n = sizeof f->buffer - f->len;
    if (n > total - done) n = total - done;
    std::memcpy(f->buffer + f->len, in + done, n);
    f->len += n;
    done += n;
  }
  return done / size;
}

int fgetc(FILE* f) {
  if (!CanRead(f)) return EOF_;
  if (f->pushedBack >= 0) {
    int c = f->pushedBack;
    f->pushedBack = -1;
    return c;
  }
  if (f->pos == f->len && !Refill(f)) return EOF_;
  return f->buffer[f->pos++];
}

int getc(FILE* f) { return fgetc(f); }

int ungetc(int c, FILE* f) {
  if (!f || f->writing || c == EOF_ || f->pushedBack >= 0) return EOF_;
  f->pushedBack = static_cast<unsigned char>(c);
  f->atEnd = false;
  return f->pushedBack;
}

int fseek(FILE* f, long offset, int origin) {
  if (!f) return -1;
  if (f->writing) {
    if (!Flush(f)) return -1;
  } else if (origin == SEEK_CUR_) {
    // The handle stands after the buffered bytes; the stream's position is before them.
    offset -= static_cast<long>(f->len - f->pos) + (f->pushedBack >= 0 ? 1 : 0);
  }
  if (_lseek(f->fd, offset, origin) < 0) return -1;
  if (!f->writing) f->pos = f->len = 0;
  f->pushedBack = -1;
  f->atEnd = false;
  return 0;
}

long ftell(FILE* f) {
  if (!f) return -1;
  long handle = _lseek(f->fd, 0, SEEK_CUR_);
  if (handle < 0) return -1;
  if (f->writing) return handle + static_cast<long>(f->len);
  return handle - static_cast<long>(f->len - f->pos) - (f->pushedBack >= 0 ? 1 : 0);
}

int feof(FILE* f) { return f && f->atEnd ? 1 : 0; }
int ferror(FILE* f) { return f && f->failed ? 1 : 0; }

void clearerr(FILE* f) {
  if (!f) return;
  f->atEnd = false;
  f->failed = false;
}

int fflush(FILE* f) {
  if (!f) return EOF_;
  return Flush(f) ? 0 : EOF_;
}

int fclose(FILE* f) {
  if (!f) return EOF_;
  bool ok = Flush(f);
  if (_close(f->fd) != 0) ok = false;
  delete f;
  return ok ? 0 : EOF_;
}

}  // namespace crt
