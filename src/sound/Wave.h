// Wave.h: reading RIFF WAVE files through the multimedia file services.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// Results of the WAV operations; other non-zero values are the multimedia file functions' own.
constexpr int kWavOutOfMemory = 0xE000;
constexpr int kWavCannotOpen = 0xE100;
constexpr int kWavNotWave = 0xE101;     // not a WAVE file, or a bad format chunk
constexpr int kWavCannotRead = 0xE102;
constexpr int kWavDataEnded = 0xE103;   // the data ended early
constexpr int kWavCannotWrite = 0xE104;

// Opens path, checks the RIFF WAVE form and reads the format chunk into a block of its own (the
// record, then the extra bytes for formats other than PCM), leaving the file inside the RIFF chunk.
// On failure nothing is left open or allocated.
int WavOpenForRead(const char* path, HMMIO* file, WAVEFORMATEX** format, MMCKINFO* riff);
// Finds the "data" chunk inside riff; a chunk that claims more bytes than the file holds is refused.
int WavFindData(HMMIO file, MMCKINFO* data, const MMCKINFO* riff);
// Reads at most the bytes left in the data chunk (data->cksize is reduced by what was read).
int WavReadData(HMMIO file, std::uint32_t bytes, std::uint8_t* buffer, MMCKINFO* data, std::uint32_t* read);
// Frees the format block and closes the file; both are cleared.
int WavCloseRead(HMMIO* file, WAVEFORMATEX** format);
