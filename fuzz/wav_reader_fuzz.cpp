// wav_reader_fuzz.cpp: the WAV reader over arbitrary bytes: the input is a sound of the Sounds folder,
// its header read as the sound system reads it (streamed and resident), then its data read through the
// reader in pieces as a stream would.
#include <cstdint>
#include <vector>

#include "core/GameApp.h"
#include "fuzz_support.h"
#include "sound/SoundList.h"
#include "sound/Wave.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("wav_reader_fuzz", ".wav");
  GameApp.SoundsFolder = (fuzz::Folder() / "Sounds").string().c_str();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::NewInput();
  const std::string path = fuzz::WriteFile("Sounds/input.wav", data, size);
  char name[] = "input";
  for (int resident : {0, 1}) {
    CSoundEntry e;
    e.pName = name;
    e.nResident = resident;
    const std::uint32_t made = ReadSoundHeader(&e);
    fuzz::Check(e.nHeaderAttempts >= -1 && e.nHeaderAttempts <= 1, "header attempts out of range");
    fuzz::Check(e.dwDataBytes <= size && e.dwDataOffset <= size - e.dwDataBytes, "data beyond the file");
    fuzz::Check(made == (e.pResident ? e.dwDataBytes : 0), "resident bytes that are not the data");
    if (e.dwDataBytes > 0) fuzz::Check(e.nHeaderAttempts == 0, "usable data on an unusable sound");
    delete[] e.pResident;
    e.pName = nullptr;
  }
  HMMIO file = nullptr;
  WAVEFORMATEX* format = nullptr;
  MMCKINFO riff = {};
  if (WavOpenForRead(path.c_str(), &file, &format, &riff) != 0) {
    fuzz::Check(!file && !format, "a failed open left something open");
    return 0;
  }
  MMCKINFO chunk = {};
  if (WavFindData(file, &chunk, &riff) == 0) {
    std::vector<std::uint8_t> buffer(4096);
    std::uint64_t total = 0;
    for (std::uint32_t piece : {1u, 7u, 4096u, 100u, 4096u}) {
      std::uint32_t read = 0;
      const int error = WavReadData(file, piece, buffer.data(), &chunk, &read);
      fuzz::Check(read <= piece, "read more than asked");
      total += read;
      if (error) break;
    }
    fuzz::Check(total <= size, "read more than the file");
  }
  WavCloseRead(&file, &format);
  return 0;
}
