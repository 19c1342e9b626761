// mmio.cpp: the multimedia file services over POSIX files, read-only, with an optional buffer.
#include "platform/mmio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/backend.h"

// Reads files through a POSIX descriptor, either straight into the caller's memory or by way of a
// buffer the handle owns, and walks RIFF chunks on top of that. The logical position comes from
// Position and is changed by reads and by MoveTo; the descriptor's own offset is never relied on,
// as reads seek first. mmioDescend and mmioAscend use the same position, so they mix freely with
// mmioRead and mmioSeek. A caller may also consume the buffer directly through a copied MMIOINFO,
// handing back pchNext so that the handle catches up.
struct MmioFile {
  int fd = -1;
  LONG length = 0;      // the file's bytes
  MMIOINFO info = {};   // pchBuffer null: unbuffered, and lDiskOffset is the position
};

namespace {

// With a buffer, lDiskOffset is where the last fill ended, not where the reader stands. A buffer
// starting at file offset 8192 with pchNext 100 bytes in gives 8292.
LONG Position(const MmioFile* f) {
  if (!f->info.pchBuffer) return f->info.lDiskOffset;
  return f->info.lBufOffset + static_cast<LONG>(f->info.pchNext - f->info.pchBuffer);
}

// Fills the buffer from position on; false on a read error (the buffer is then empty).
bool FillFrom(MmioFile* f, LONG position) {
  MMIOINFO& in = f->info;
  in.lBufOffset = position;
  // Emptying the buffer before any system call means a failure leaves no stale bytes to read,
  // while Position still answers the requested offset.
  in.pchNext = in.pchEndRead = in.pchBuffer;
  if (::lseek(f->fd, position, SEEK_SET) != position) return false;
  LONG got = 0;
  // read may return less than asked, so it is repeated until the buffer is full or the file ends.
  // At the end of the file this succeeds with an empty buffer, which is how callers tell the end
  // from an error.
  while (got < in.cchBuffer) {
    ssize_t n = ::read(f->fd, in.pchBuffer + got, static_cast<std::size_t>(in.cchBuffer - got));
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<LONG>(n);
  }
  in.pchEndRead = in.pchBuffer + got;
  in.lDiskOffset = position + got;
  return true;
}

// Moves to position without reading; the buffer is kept when position lies inside it.
bool MoveTo(MmioFile* f, LONG position) {
  // The file's length itself is a valid position: the end, where reads return 0.
  if (position < 0 || position > f->length) return false;
  MMIOINFO& in = f->info;
  if (!in.pchBuffer) {
    in.lDiskOffset = position;
    return true;
  }
  // The end of the buffered bytes counts as inside; the next read then finds nothing left and
  // refills from there.
  if (position >= in.lBufOffset && position <= in.lBufOffset + (in.pchEndRead - in.pchBuffer)) {
    in.pchNext = in.pchBuffer + (position - in.lBufOffset);
    return true;
  }
  // An empty buffer placed at the target is enough, as the next mmioRead fills it from Position.
  in.lBufOffset = position;
  in.pchNext = in.pchEndRead = in.pchBuffer;
  return true;
}

// A short read counts as failure, though the position has already moved past the bytes that were
// read.
bool ReadExact(MmioFile* f, void* out, LONG bytes) { return mmioRead(f, static_cast<char*>(out), bytes) == bytes; }

// Puts the first byte lowest, as mmioFOURCC does, so the bytes R, I, F, F compare equal to
// FOURCC_RIFF whatever the host's byte order.
DWORD Le32(const unsigned char* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

HMMIO mmioOpenA(const char* path, MMIOINFO* info, DWORD flags) {
  auto fail = [info](UINT error) -> HMMIO {
    if (info) info->wErrorRet = error;
    return nullptr;
  };
  // MMIO_READ is 0, so this refuses any flag other than MMIO_ALLOCBUF.
  if (!path || (flags & ~MMIO_ALLOCBUF) != MMIO_READ) return fail(MMIOERR_CANNOTOPEN);
  int fd = ::open(platform::detail::HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(MMIOERR_FILENOTFOUND);
  off_t end = ::lseek(fd, 0, SEEK_END);
  // Offsets are kept in a LONG, so a larger file is refused here, as is one that can't seek.
  if (end < 0 || end > 0x7fffffff || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return fail(MMIOERR_CANNOTOPEN);
  }
  MmioFile* f = new (std::nothrow) MmioFile;
  if (!f) {
    ::close(fd);
    return fail(MMIOERR_OUTOFMEMORY);
  }
  f->fd = fd;
  f->length = static_cast<LONG>(end);
  f->info.dwFlags = flags;
  f->info.hmmio = f;
  if (flags & MMIO_ALLOCBUF) {
    LONG size = info && info->cchBuffer > 0 ? info->cchBuffer : MMIO_DEFAULTBUFFER;
    f->info.pchBuffer = new (std::nothrow) char[static_cast<std::size_t>(size)];
    if (!f->info.pchBuffer) {
      ::close(fd);
      delete f;
      return fail(MMIOERR_OUTOFMEMORY);
    }
    f->info.cchBuffer = size;
    // Starts empty at file offset 0, so nothing is read until the first mmioRead or mmioAdvance.
    f->info.pchNext = f->info.pchEndRead = f->info.pchBuffer;
  }
  if (info) info->wErrorRet = 0;
  return f;
}

UINT mmioClose(HMMIO file, UINT flags) {
  if (!file) return MMIOERR_INVALIDFILE;
  ::close(file->fd);
  // The buffer goes with the handle, so pointers copied out by mmioGetInfo end here too.
  delete[] file->info.pchBuffer;
  delete file;
  return 0;
}

LONG mmioRead(HMMIO file, char* buffer, LONG bytes) {
  if (!file || bytes < 0 || (!buffer && bytes > 0)) return -1;
  MMIOINFO& in = file->info;
  if (!in.pchBuffer) {
    // Without a buffer lDiskOffset is the position and moves only after the whole loop succeeds,
    // so a failed read leaves it where it was.
    if (::lseek(file->fd, in.lDiskOffset, SEEK_SET) != in.lDiskOffset) return -1;
    LONG got = 0;
    while (got < bytes) {
      ssize_t n = ::read(file->fd, buffer + got, static_cast<std::size_t>(bytes - got));
      if (n < 0) return -1;
      if (n == 0) break;
      got += static_cast<LONG>(n);
    }
    in.lDiskOffset += got;
    return got;
  }
  LONG got = 0;
  while (got < bytes) {
    // Refills only once the buffer is used up. Reading 10000 bytes from the start with a buffer of
    // 8192 copies 8192, refills at offset 8192 and takes the other 1808.
    if (in.pchNext >= in.pchEndRead) {
      if (!FillFrom(file, Position(file))) return -1;
      if (in.pchNext >= in.pchEndRead) break;
    }
    LONG take = static_cast<LONG>(in.pchEndRead - in.pchNext);
    if (take > bytes - got) take = bytes - got;
    std::memcpy(buffer + got, in.pchNext, static_cast<std::size_t>(take));
    in.pchNext += take;
    got += take;
  }
  return got;
}

LONG mmioSeek(HMMIO file, LONG offset, int origin) {
  if (!file) return -1;
  long long base = 0;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = Position(file); break;
    case SEEK_END: base = file->length; break;
    default: return -1;
  }
  // Added in 64 bits, so a large offset can't wrap around into the valid range. In a file of 100
  // bytes, SEEK_END with -8 gives 92.
  long long target = base + offset;
  if (target < 0 || target > file->length) return -1;
  if (!MoveTo(file, static_cast<LONG>(target))) return -1;
  return static_cast<LONG>(target);
}

UINT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
  if (!file || !chunk) return MMIOERR_CHUNKNOTFOUND;
  // A RIFF parent's dwDataOffset and cksize both count the form type, so their sum is the end of
  // its data.
  const long long limit = parent ? static_cast<long long>(parent->dwDataOffset) + parent->cksize : file->length;
  FOURCC wantId = 0;
  // With a find flag, chunk is input as well: its ckid or fccType says what to look for. Two find
  // flags together are refused.
  switch (flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST)) {
    case 0: break;
    case MMIO_FINDCHUNK: wantId = chunk->ckid; break;
    case MMIO_FINDRIFF: wantId = FOURCC_RIFF; break;
    case MMIO_FINDLIST: wantId = FOURCC_LIST; break;
    default: return MMIOERR_CHUNKNOTFOUND;
  }
  const FOURCC wantType = chunk->fccType;
  for (;;) {
    const LONG at = Position(file);
    // A header that would cross the limit ends the search. The position stays where the search
    // stopped, so a caller that wants to look again must seek back.
    if (at + 8LL > limit) return MMIOERR_CHUNKNOTFOUND;
    unsigned char header[8];
    if (!ReadExact(file, header, 8)) return MMIOERR_CHUNKNOTFOUND;
    MMCKINFO found = {};
    found.ckid = Le32(header);
    found.cksize = Le32(header + 4);
    found.dwDataOffset = static_cast<DWORD>(at + 8);
    const bool form = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
    if (form) {
      unsigned char type[4];
      // The form type is part of the data, so a RIFF or LIST chunk under 4 bytes can't hold one.
      if (found.cksize < 4 || !ReadExact(file, type, 4)) return MMIOERR_CHUNKNOTFOUND;
      found.fccType = Le32(type);
    }
    bool match = wantId == 0 || found.ckid == wantId;
    if (match && (flags & (MMIO_FINDRIFF | MMIO_FINDLIST))) match = found.fccType == wantType;
    if (match) {
      *chunk = found;
      return 0;
    }
    // On to the next chunk: past the data and its pad byte.
    long long next = static_cast<long long>(found.dwDataOffset) + found.cksize + (found.cksize & 1);
    // Unmatched chunks are skipped whole, so the contents of a nested LIST are not searched. Data
    // at 20 with a size of 5 leads on to 26, the pad byte included.
    if (next > limit || next > file->length || !MoveTo(file, static_cast<LONG>(next))) return MMIOERR_CHUNKNOTFOUND;
  }
}

UINT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT flags) {
  if (!file || !chunk) return MMIOERR_CANNOTSEEK;
  // Worked out from the chunk record rather than the current position, so it doesn't matter how
  // much of the data was read.
  long long end = static_cast<long long>(chunk->dwDataOffset) + chunk->cksize + (chunk->cksize & 1);
  // The pad byte of the file's last chunk may be missing.
  if (end == file->length + 1LL) end = file->length;
  if (end > file->length || !MoveTo(file, static_cast<LONG>(end))) return MMIOERR_CANNOTSEEK;
  return 0;
}

// The copy's pointers lead into the handle's own buffer, so the caller reads the same bytes and
// must not free them.
UINT mmioGetInfo(HMMIO file, MMIOINFO* info, UINT flags) {
  if (!file || !info) return MMIOERR_INVALIDFILE;
  *info = file->info;
  return 0;
}

UINT mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT flags) {
  if (!file || !info) return MMIOERR_INVALIDFILE;
  MMIOINFO& in = file->info;
  // Only the read position inside the buffer is the caller's to move.
  if (in.pchBuffer && info->pchNext >= in.pchBuffer && info->pchNext <= in.pchEndRead) in.pchNext = info->pchNext;
  return 0;
}

UINT mmioAdvance(HMMIO file, MMIOINFO* info, UINT flags) {
  if (!file) return MMIOERR_INVALIDFILE;
  MMIOINFO& in = file->info;
  if (!in.pchBuffer) return MMIOERR_UNBUFFERED;
  if (flags != MMIO_READ) return MMIOERR_CANNOTREAD;
  // The caller's pchNext has to be taken over before the fill, which starts at Position. If only
  // 8000 of 8192 bytes were used, the new buffer starts at 8000 and the other 192 come first
  // again.
  if (info) mmioSetInfo(file, info, 0);
  const bool ok = FillFrom(file, Position(file));
  // Copied back even when the fill failed, so the caller sees the emptied buffer and not its old
  // pointers.
  if (info) *info = in;
  return ok ? 0 : MMIOERR_CANNOTREAD;
}
