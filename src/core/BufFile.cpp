// BufFile.cpp: CBufFile over the run time's low-level file handles.
#include "core/BufFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/GameApp.h"
#include "core/RefString.h"
#include "platform/win32.h"

namespace {

// Line reading goes through a read-ahead buffer while the other transfers use the handle directly,
// so the handle can stand past what the caller has consumed. Seek, Read and Write therefore first
// move it back over the unread bytes. ReadLine peeks at one byte at a time and advances the buffer
// index itself, which lets it stop on a byte without taking it.
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

CBufFile::~CBufFile() {
  if (hFile != -1) Close();
}

// Expects hFile to be -1 already: an open handle would be overwritten without being closed.
bool CBufFile::OpenOnce(const char* path, int mode) {
  nAheadPos = nAheadLength = 0;
  if (std::strlen(path) > static_cast<std::size_t>(kMaxPath)) return false;
  switch (mode) {
    case 1:
      hFile = crt::_open(path, crt::_O_BINARY | crt::_O_RDONLY);
      break;
    case 2:
      hFile = crt::_open(path, crt::_O_BINARY | crt::_O_RDWR | crt::_O_CREAT | crt::_O_TRUNC, crt::_S_IWRITE);
      break;
    case 3:
      hFile = crt::_open(path, crt::_O_BINARY | crt::_O_WRONLY | crt::_O_CREAT, crt::_S_IWRITE);
      // Moves to the end once, not before each write, so a later Seek can put writes over existing
      // data.
      if (hFile != -1) crt::_lseek(hFile, 0, crt::SEEK_END_);
      break;
    default:
      hFile = -1;
      break;
  }
  return hFile != -1;
}

bool CBufFile::Open(const char* path, int mode) {
  if (hFile != -1) Close();
  if (!path) return false;
  if (OpenOnce(path, mode)) return true;
  // Only reads fall back to the installation source: a create there would write over its data.
  if (mode != 1) return false;
  CRefString source;
  LookupDataSource(path, source);
  // An unchanged path offers no second place to look, so the failed open is not repeated.
  if (std::strcmp(source, path) == 0) return false;
  return OpenOnce(source, mode);
}

void CBufFile::DropReadAhead() {
  const int unread = nAheadLength - nAheadPos;
  nAheadPos = nAheadLength = 0;
  // With 4096 bytes buffered and 100 taken, the handle moves back 3996 bytes, to just after the
  // last byte taken.
  if (unread > 0) crt::_lseek(hFile, -static_cast<long>(unread), crt::SEEK_CUR_);
}

int CBufFile::PeekByte() {
  if (nAheadPos == nAheadLength) {
    nAheadPos = nAheadLength = 0;
    const int got = crt::_read(hFile, aReadAhead, sizeof aReadAhead);
    if (got <= 0) return -1;
    nAheadLength = got;
  }
  // Unsigned, so that a data byte of 255 is not mistaken for the -1 of the end.
  return static_cast<unsigned char>(aReadAhead[nAheadPos]);
}

long CBufFile::Seek(long offset, int origin) {
  if (hFile == -1) return -1;
  DropReadAhead();
  switch (origin) {
    case 1: origin = crt::SEEK_SET_; break;
    case 2: origin = crt::SEEK_CUR_; break;
    case 3: origin = crt::SEEK_END_; break;
    default: break;
  }
  return crt::_lseek(hFile, offset, origin);
}

int CBufFile::Read(void* buffer, int n) {
  if (hFile == -1 || n < 0) return -1;
  DropReadAhead();
  return crt::_read(hFile, buffer, static_cast<unsigned>(n));
}

int CBufFile::ReadFully(void* buffer, int n) {
  int done = 0;
  while (done < n) {
    int got = Read(static_cast<std::uint8_t*>(buffer) + done, n - done);
    // A failure after some bytes shows only as a short count, not as -1.
    if (got <= 0) break;
    done += got;
  }
  return done;
}

int CBufFile::Write(const void* data, int n) {
  if (hFile == -1 || n < 0) return -1;
  DropReadAhead();
  return crt::_write(hFile, data, static_cast<unsigned>(n));
}

int CBufFile::ReadLine(CRefString& out) {
  std::memset(szLine, 0, sizeof szLine);
  out.Reset();
  if (hFile == -1) return 0;

  // Line ends before the line: a file that starts with one, or the end of a line cut at kLineChars.
  // Returning 0 here would read as the end of the file.
  int c;
  while ((c = PeekByte()) >= 0 && IsLineEnd(static_cast<char>(c))) ++nAheadPos;
  if (c < 0) return 0;

  int count = 0;
  // A 300-character line comes back as 256 characters, then 44.
  while (count < kLineChars && (c = PeekByte()) >= 0 && !IsLineEnd(static_cast<char>(c))) {
    szLine[count++] = static_cast<char>(c);
    ++nAheadPos;
  }
  // Drop the whole run of line ends; the first other character stays for the next line.
  if (count < kLineChars)
    while ((c = PeekByte()) >= 0 && IsLineEnd(static_cast<char>(c))) ++nAheadPos;
  szLine[count] = '\0';
  out.Assign(count, szLine);
  return count;
}

int CBufFile::Printf(const char* format, ...) {
  char text[kLineChars];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return -1;
  // vsnprintf returns the untruncated length: 300 becomes 255, the characters text really holds.
  if (n > kLineChars - 1) n = kLineChars - 1;

  // Room for the worst case: 255 line feeds become 510 bytes.
  char expanded[2 * kLineChars];
  int length = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] == '\n') expanded[length++] = '\r';
    expanded[length++] = text[i];
  }
  return Write(expanded, length);
}

bool CBufFile::Close() {
  nAheadPos = nAheadLength = 0;
  if (hFile == -1) return false;
  int result = crt::_close(hFile);
  // Forgotten even when closing fails, so the destructor does not close the same handle twice.
  hFile = -1;
  return result == 0;
}

long CBufFile::GetFileLength() {
  if (hFile == -1) return 0;
  long position = crt::_lseek(hFile, 0, crt::SEEK_CUR_);
  long length = crt::_lseek(hFile, 0, crt::SEEK_END_);
  // Restores the handle's own position, so bytes already read ahead stay valid.
  if (position >= 0) crt::_lseek(hFile, position, crt::SEEK_SET_);
  return length < 0 ? 0 : length;
}

long GetFileLength(const char* path) {
  CBufFile file;
  if (!file.Open(path, 1)) return 0;
  return file.GetFileLength();
}
