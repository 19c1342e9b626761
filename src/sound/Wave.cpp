// Wave.cpp: reading RIFF WAVE files: the form, the format chunk and the data.
#include "sound/Wave.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Walks a RIFF WAVE file with the mmio functions and hands out its format record and sample bytes.
// A caller opens the file, finds the data chunk, reads it in pieces and closes it, in that order.
// Between the calls, the file position and the data chunk's remaining size carry the state.
WORD Le16(const std::uint8_t* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD Le32(const std::uint8_t* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

// One allocation holds the record and the extra bytes, so block + 1 addresses the extras: with 32
// of them, 18 + 32 = 50 bytes. Null when memory runs out.
WAVEFORMATEX* NewFormat(WORD extra) {
  void* block = ::operator new(sizeof(WAVEFORMATEX) + extra, std::nothrow);
  return static_cast<WAVEFORMATEX*>(block);
}

void FreeFormat(WAVEFORMATEX* format) { ::operator delete(format); }

}  // namespace

int WavOpenForRead(const char* path, HMMIO* file, WAVEFORMATEX** format, MMCKINFO* riff) {
  *file = nullptr;
  *format = nullptr;
  // WavReadData copies straight out of the mmio buffer, so the file needs MMIO_ALLOCBUF.
  HMMIO f = mmioOpenA(path, nullptr, MMIO_ALLOCBUF | MMIO_READ);
  if (!f) return kWavCannotOpen;
  WAVEFORMATEX* block = nullptr;
  // Captures block by reference, so each later exit frees whatever is allocated by then, null
  // included.
  auto fail = [&](int error) {
    FreeFormat(block);
    mmioClose(f, 0);
    return error;
  };
  if (int error = mmioDescend(f, riff, nullptr, 0)) return fail(error);
  if (riff->ckid != FOURCC_RIFF || riff->fccType != mmioFOURCC('W', 'A', 'V', 'E')) return fail(kWavNotWave);
  MMCKINFO chunk = {};
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(f, &chunk, riff, MMIO_FINDCHUNK) != 0) return fail(kWavNotWave);
  if (chunk.cksize < 16) return fail(kWavNotWave);
  std::uint8_t pcm[16];
  if (mmioRead(f, reinterpret_cast<char*>(pcm), 16) != 16) return fail(kWavCannotRead);
  const WORD tag = Le16(pcm);
  WORD extra = 0;
  if (tag != WAVE_FORMAT_PCM) {
    std::uint8_t count[2];
    if (mmioRead(f, reinterpret_cast<char*>(count), 2) != 2) return fail(kWavCannotRead);
    extra = Le16(count);
  }
  block = NewFormat(extra);
  if (!block) return fail(kWavOutOfMemory);
  block->wFormatTag = tag;
  block->nChannels = Le16(pcm + 2);
  block->nSamplesPerSec = Le32(pcm + 4);
  block->nAvgBytesPerSec = Le32(pcm + 8);
  block->nBlockAlign = Le16(pcm + 12);
  block->wBitsPerSample = Le16(pcm + 14);
  block->cbSize = extra;
  if (extra > 0 && mmioRead(f, reinterpret_cast<char*>(block + 1), extra) != extra) return fail(kWavNotWave);
  if (int error = mmioAscend(f, &chunk, 0)) return fail(error);
  *file = f;
  *format = block;
  return 0;
}

// Searches from the first chunk, just past the form type: with RIFF at offset 0, dwDataOffset is 8
// and the search starts at 12. A second call therefore rewinds to the start of the data.
int WavFindData(HMMIO file, MMCKINFO* data, const MMCKINFO* riff) {
  // A file whose chunks cannot be walked is damaged, not fatal: the caller marks the sound unusable.
  if (mmioSeek(file, static_cast<LONG>(riff->dwDataOffset + 4), SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
  data->ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (int error = mmioDescend(file, data, riff, MMIO_FINDCHUNK)) return error;
  // The descent leaves the position on the first data byte. With here 44 and end 1044, a size of
  // 1000 passes and 1001 is refused.
  const LONG here = mmioSeek(file, 0, SEEK_CUR);
  const LONG end = mmioSeek(file, 0, SEEK_END);
  if (here < 0 || end < 0 || mmioSeek(file, here, SEEK_SET) != here) return MMIOERR_CANNOTSEEK;
  if (data->cksize > static_cast<DWORD>(end - here)) return kWavDataEnded;
  return 0;
}

int WavReadData(HMMIO file, std::uint32_t bytes, std::uint8_t* buffer, MMCKINFO* data, std::uint32_t* read) {
  *read = 0;
  MMIOINFO info;
  if (int error = mmioGetInfo(file, &info, 0)) return error;
  if (bytes > data->cksize) bytes = data->cksize;
  int result = 0;
  std::uint32_t n = 0;
  for (; n < bytes; ++n) {
    if (info.pchNext == info.pchEndRead) {
      if (int error = mmioAdvance(file, &info, MMIO_READ)) {
        result = error;
        break;
      }
      if (info.pchNext == info.pchEndRead) {
        result = kWavDataEnded;
        break;
      }
    }
    buffer[n] = static_cast<std::uint8_t>(*info.pchNext++);
  }
  // The loop moved pchNext in a local copy; unless it is handed back, the next read starts at the
  // old position. An earlier error keeps priority.
  if (int error = mmioSetInfo(file, &info, 0); error && result == 0) result = error;
  // Counts down across calls: a chunk of 1000 read in blocks of 400 yields 400, 400, 200, then 0
  // with no error.
  data->cksize -= n;
  *read = n;
  return result;
}

int WavCloseRead(HMMIO* file, WAVEFORMATEX** format) {
  FreeFormat(*format);
  *format = nullptr;
  if (*file) mmioClose(*file, 0);
  *file = nullptr;
  return 0;
}
