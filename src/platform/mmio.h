// mmio.h: the multimedia file services: buffered reading of RIFF files by chunks, and the WAVE
// format records. Files are opened for reading only.
#pragma once

#include "platform/mmsystem.h"  // WAVEFORMATEX
#include "platform/wintypes.h"

using FOURCC = DWORD;
struct MmioFile;
using HMMIO = MmioFile*;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
         (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
// mmioDescend: what to look for (none: the chunk at the current position).
constexpr UINT MMIO_FINDCHUNK = 0x0010;  // the ckid
constexpr UINT MMIO_FINDRIFF = 0x0020;   // a "RIFF" chunk of form fccType
constexpr UINT MMIO_FINDLIST = 0x0040;   // a "LIST" chunk of form fccType

constexpr UINT MMIOERR_FILENOTFOUND = 257;
constexpr UINT MMIOERR_OUTOFMEMORY = 258;
constexpr UINT MMIOERR_CANNOTOPEN = 259;
constexpr UINT MMIOERR_CANNOTREAD = 261;
constexpr UINT MMIOERR_CANNOTSEEK = 263;
constexpr UINT MMIOERR_CHUNKNOTFOUND = 265;
constexpr UINT MMIOERR_UNBUFFERED = 266;
constexpr UINT MMIOERR_INVALIDFILE = 272;

// The default buffer of MMIO_ALLOCBUF (cchBuffer 0).
constexpr LONG MMIO_DEFAULTBUFFER = 8192;

// The buffer state a caller reads directly: bytes [pchNext, pchEndRead) are the next ones of the file.
// lBufOffset is the file offset of pchBuffer[0].
struct MMIOINFO {
  DWORD dwFlags;
  UINT wErrorRet;   // mmioOpenA's failure reason
  LONG cchBuffer;   // in: the buffer size for MMIO_ALLOCBUF (0: the default)
  char* pchBuffer;
  char* pchNext;
  char* pchEndRead;
  char* pchEndWrite;
  LONG lBufOffset;
  LONG lDiskOffset;
  HMMIO hmmio;
};

struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;      // the data's bytes (for RIFF and LIST the form type included)
  FOURCC fccType;    // RIFF and LIST: the form type
  DWORD dwDataOffset;  // file offset of the data (for RIFF and LIST: of the form type)
  DWORD dwFlags;
};

// info (may be null) gives the buffer size and receives the error; null on failure. Only MMIO_READ
// (with or without MMIO_ALLOCBUF) is served; other modes fail with MMIOERR_CANNOTOPEN.
HMMIO mmioOpenA(const char* path, MMIOINFO* info, DWORD flags);
UINT mmioClose(HMMIO file, UINT flags);
// Bytes read (0 at the end), -1 on an error.
LONG mmioRead(HMMIO file, char* buffer, LONG bytes);
// origin SEEK_SET, SEEK_CUR or SEEK_END; the new position, or -1 for a position outside the file.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Reads the chunk header at the current position (searching onward with a FIND flag, inside parent
// when given) and stands at the chunk's data (after the form type for RIFF and LIST).
// MMIOERR_CHUNKNOTFOUND when the file or parent ends first.
UINT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags);
// Moves past the end of the chunk (and its pad byte).
UINT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT flags);
// Direct buffer access: copy the state out, read from pchNext on, refill with mmioAdvance (which
// takes info's pchNext as the position reached; a buffer left empty means the end of the file), and
// hand the state back with mmioSetInfo before any other call. MMIOERR_UNBUFFERED without a buffer.
UINT mmioGetInfo(HMMIO file, MMIOINFO* info, UINT flags);
UINT mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT flags);
UINT mmioAdvance(HMMIO file, MMIOINFO* info, UINT flags);

// WAVE format records (WAVEFORMATEX with the multimedia timers).
struct WAVEFORMAT {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
};
struct PCMWAVEFORMAT {
  WAVEFORMAT wf;
  WORD wBitsPerSample;
};
