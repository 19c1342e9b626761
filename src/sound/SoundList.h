// SoundList.h: the sound list (SndFiles.lst): every sound's number, group, residence and WAV header.
#pragma once

#include <cstdint>

#include "platform/win32.h"

struct CSoundEntry {
  std::int32_t nIndex = 0;
  char* pName = nullptr;  // owned
  std::int32_t nReserved = 0;
  std::int32_t nLength = 0;
  std::int32_t nGroup = 0;
  std::int32_t aLevels[2] = {0, 0};  // written by the plans; the second is the playing volume
  DWORD dwStartTime = 0;
  std::int32_t nState = 2;  // 2 loaded, 4 playing, 1 stopped
  std::int32_t nReserved2 = 0;
  DWORD nSamplesPerSec = 0;
  WORD nBitsPerSample = 0;
  WORD nChannels = 0;
  DWORD dwDataBytes = 0;   // 0 while the header is unread or unusable
  DWORD dwDataOffset = 0;  // of the data chunk's first byte
  std::uint8_t* pResident = nullptr;  // the whole data, owned (new[]), or none
  std::int32_t nResident = 0;
  // 0 or 1 while the header may still be read, 2 after two failed openings, -1 when not usable PCM.
  std::int32_t nHeaderAttempts = 0;
};

class CSoundList {
 public:
  static constexpr int kTabledGroups = 15;
  static constexpr int kLoopGroup = 666;
  static constexpr int kFrontEndGroup = 777;
  static constexpr std::int16_t kNoSound = -9999;

  CSoundList();
  ~CSoundList() { Free(); }
  CSoundList(const CSoundList&) = delete;
  CSoundList& operator=(const CSoundList&) = delete;

  // Reads the data root's list file; a missing list ends the program. The number of sounds made.
  int Load(const char* fileName);
  // Frees every entry (its name and resident data too).
  void Free();
  // A group 0-14 plays its first and second sound in turn; none for an empty or unknown group.
  CSoundEntry* NextInGroup(int group);

  int GetCount() const { return nSoundCount; }
  CSoundEntry* GetEntry(int index) const {
    return index >= 0 && index < nSoundCount ? apEntries[index] : nullptr;
  }
  std::int16_t GetFirst(int group) const { return aFirst[group]; }
  std::int16_t GetGroupCount(int group) const { return aCount[group]; }
  std::int32_t GetLengthFigure(int group) const { return aLengthFigure[group]; }

 private:
  std::int32_t aReserved[2] = {0, 0};
  std::int16_t aFirst[kTabledGroups];
  std::int16_t aCount[kTabledGroups];
  std::int32_t aLengthFigure[kTabledGroups];
  std::int16_t nSoundCount = 0;
  CSoundEntry** apEntries = nullptr;
  std::uint16_t nGroupTurn = 0;  // shared by every group
};

// Reads the sound's WAV header (Sounds folder, its name, .wav), and its data when it is resident.
// Returns the bytes made resident, 0 otherwise.
std::uint32_t ReadSoundHeader(CSoundEntry* sound);
