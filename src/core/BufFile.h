// BufFile.h: the file object through which every data file is read and written, with a line reader.
#pragma once

#include <cstdint>

class CRefString;

class CBufFile {
 public:
  static constexpr int kLineChars = 256;
  static constexpr int kMaxPath = 259;
  static constexpr int kReadAhead = 4096;

  CBufFile() = default;
  ~CBufFile();
  CBufFile(const CBufFile&) = delete;
  CBufFile& operator=(const CBufFile&) = delete;

  // Mode 1: read. Mode 2: create (or truncate) for reading and writing. Mode 3: create (keeping what is
  // there) for writing at the end. A read that fails is tried once more on the installation source.
  // A file still open is closed first. Paths longer than kMaxPath are refused.
  bool Open(const char* path, int mode);
  // Origin 1: the beginning, 2: the current position, 3: the end; any other is passed on unchanged.
  // After ReadLine, this and Read, ReadFully, Write and GetFileLength start just after the last line
  // returned (and the line ends dropped behind it), whatever the line reader has read ahead.
  long Seek(long offset, int origin);
  int Read(void* buffer, int n);         // bytes read, 0 at the end, -1 on error or with no file open
  int ReadFully(void* buffer, int n);    // reads on until n bytes came or the file ends or fails; how many came
  int Write(const void* data, int n);    // bytes written, -1 on error or with no file open
  // The next line, without its line end, into out (and the line buffer); lines longer than
  // kLineChars come back in pieces. Line ends (CR, LF, any run of them) are skipped before and
  // after a line, so blank lines never come back and 0 means the end of the file. Reads ahead
  // through a buffer of kReadAhead bytes.
  int ReadLine(CRefString& out);
  // Formats into kLineChars characters (at most kLineChars - 1 of them used) and writes with LF as CR LF.
  int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool Close();
  long GetFileLength();  // of the open file (0 when none is open); the position is kept

  bool IsOpen() const { return hFile != -1; }
  const char* GetLine() const { return szLine; }

 private:
  bool OpenOnce(const char* path, int mode);
  // The next byte the line reader has not taken (read ahead when needed), or -1 at the end or on an error.
  int PeekByte();
  // Gives the bytes read ahead back to the file, so the handle stands where the line reader stopped.
  void DropReadAhead();

  std::int32_t hFile = -1;  // -1: no file (0 is a valid handle when standard input is closed)
  char szLine[kLineChars + 1] = {};
  // Bytes read from the handle that the line reader has not taken yet: [nAheadPos, nAheadLength).
  int nAheadPos = 0;
  int nAheadLength = 0;
  char aReadAhead[kReadAhead];
};

// The length in bytes of the file at path, 0 when it cannot be opened.
long GetFileLength(const char* path);
