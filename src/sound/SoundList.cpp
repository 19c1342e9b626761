// SoundList.cpp: reading the sound list, choosing a group's sound, and reading a sound's WAV header.
#include "sound/SoundList.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/RefString.h"
#include "sound/Wave.h"

namespace {

// Sound numbers are 16-bit: lines beyond these make no sound.
constexpr int kMaxSounds = 0x7fff;

// Load skips a line whose group is not 0-14, 666 or 777, so these numbers never index the group
// tables out of range unless they are checked against kTabledGroups first.
bool IsKnownGroup(int group) {
  return (group >= 0 && group < CSoundList::kTabledGroups) || group == CSoundList::kLoopGroup ||
         group == CSoundList::kFrontEndGroup;
}

// The product is limited before the cast, which is undefined for a value that does not fit: 1000
// gives 44100, while 100000000 would give 4410000000 and becomes 2147483647.
std::int32_t LengthFigure(std::int32_t longest) {
  const double figure = longest * 44.1;
  if (figure >= 2147483647.0) return 2147483647;
  if (figure <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(figure);
}

}  // namespace

CSoundList::CSoundList() {
  for (int g = 0; g < kTabledGroups; ++g) {
    aFirst[g] = kNoSound;
    aCount[g] = 0;
    aLengthFigure[g] = 0;
  }
}

// Reads the file twice: once to count the lines that are not comments, which sizes the array, and
// once to make the entries. Malformed lines are counted but make no entry, so the count is an
// upper limit and nSoundCount is the number made.
int CSoundList::Load(const char* fileName) {
  Free();
  CRefString path = GameApp.DataRoot + fileName;
  CBufFile file;
  if (!file.Open(path, 1)) {
    ReportError(&GameApp, "Cannot open sound list file %s!\n", static_cast<const char*>(path));
    return 0;
  }
  CRefString line;
  int lines = 0;
  if (file.ReadLine(line) > 0) {
    while (file.ReadLine(line) > 0)
      if (line[0] != '#' && lines < kMaxSounds) ++lines;
  }
  apEntries = new CSoundEntry*[lines > 0 ? lines : 1]();
  file.Seek(0, 1);
  file.ReadLine(line);  // the header: a number and a word, not used

  int made = 0;
  int tabled = -1;  // the group of the stretch being counted
  std::int32_t longest = 0;
  while (made < lines && file.ReadLine(line) > 0) {
    const char* text = line;
    if (text[0] == '#') continue;
    char name[CBufFile::kLineChars + 1];
    int length = 0, group = 0, resident = 0;
    // The length and the group are needed; the resident flag may be left out.
    if (std::sscanf(text, "%256s %d %d %d", name, &length, &group, &resident) < 3 || !IsKnownGroup(group)) continue;
    CSoundEntry* e = new CSoundEntry;
    e->nIndex = made;
    const std::size_t size = std::strlen(name) + 1;
    e->pName = new char[size];
    std::memcpy(e->pName, name, size);
    e->nLength = length;
    e->nGroup = group;
    e->nResident = resident;
    apEntries[made] = e;

    // A new tabled group closes the stretch before it. Lines of groups 0, 0, 3, 3, 3 give group 0
    // first 0 and count 2, and group 3 first 2 and count 3. Only one stretch is kept per group, so
    // its lines must stand together.
    if (group < kTabledGroups && group != tabled) {
      if (tabled >= 0) {
        aCount[tabled] = static_cast<std::int16_t>(made - aFirst[tabled]);
        aLengthFigure[tabled] = LengthFigure(longest);
      }
      aFirst[group] = static_cast<std::int16_t>(made);
      tabled = group;
      longest = 0;
    }
    if (length > longest) longest = length;
    ++made;
  }
  // The last stretch has no following group to close it.
  if (tabled >= 0) {
    aCount[tabled] = static_cast<std::int16_t>(made - aFirst[tabled]);
    aLengthFigure[tabled] = LengthFigure(longest);
  }
  nSoundCount = static_cast<std::int16_t>(made);
  return made;
}

// Leaves the list as the constructor does, so Load can fill it again. No channel may still hold an
// entry, because its Stop writes the entry's state.
void CSoundList::Free() {
  if (apEntries) {
    for (int i = 0; i < nSoundCount; ++i) {
      if (!apEntries[i]) continue;
      delete[] apEntries[i]->pName;
      delete[] apEntries[i]->pResident;
      delete apEntries[i];
    }
    delete[] apEntries;
  }
  apEntries = nullptr;
  nSoundCount = 0;
  for (int g = 0; g < kTabledGroups; ++g) {
    aFirst[g] = kNoSound;
    aCount[g] = 0;
    aLengthFigure[g] = 0;
  }
}

CSoundEntry* CSoundList::NextInGroup(int group) {
  // The turn moves on at every call, even for a group without sounds, so calls for other groups
  // shift the alternation. With first 5 and count 2, even turns give 5 and odd turns 6; with count
  // 1, both give 5.
  const std::uint16_t turn = nGroupTurn++;
  if (group < 0 || group >= kTabledGroups || aFirst[group] == kNoSound) return nullptr;
  int candidate = aFirst[group] + (turn & 1);
  if (candidate - aFirst[group] >= aCount[group]) candidate = aFirst[group];
  return GetEntry(candidate);
}

std::uint32_t ReadSoundHeader(CSoundEntry* sound) {
  // Only a failed opening adds to the attempts, so the second failure brings 2 and ends the
  // retries. The fields are cleared first, so that a failure leaves dwDataBytes at 0, which stops
  // the sound from being started.
  if (!sound || (sound->nHeaderAttempts != 0 && sound->nHeaderAttempts != 1)) return 0;
  sound->nSamplesPerSec = 0;
  sound->nBitsPerSample = 0;
  sound->nChannels = 0;
  sound->dwDataBytes = 0;
  sound->dwDataOffset = 0;
  delete[] sound->pResident;
  sound->pResident = nullptr;

  CRefString path;
  path.FormatPath(GameApp.SoundsFolder, sound->pName, "wav");
  HMMIO file = nullptr;
  WAVEFORMATEX* format = nullptr;
  MMCKINFO riff = {};
  if (WavOpenForRead(path, &file, &format, &riff) != 0) {
    ++sound->nHeaderAttempts;
    return 0;
  }
  std::uint32_t resident = 0;
  MMCKINFO data = {};
  if (format->wFormatTag != WAVE_FORMAT_PCM || format->cbSize != 0) {
    sound->nHeaderAttempts = -1;
  } else {
    sound->nSamplesPerSec = format->nSamplesPerSec;
    sound->nChannels = format->nChannels;
    sound->nBitsPerSample = format->wBitsPerSample;
    if (WavFindData(file, &data, &riff) != 0) {
      sound->nHeaderAttempts = -1;
    } else {
      sound->dwDataBytes = data.cksize;
      sound->dwDataOffset = data.dwDataOffset;
      if (sound->nResident == 1) {
        sound->pResident = new (std::nothrow) std::uint8_t[data.cksize > 0 ? data.cksize : 1];
        std::uint32_t read = 0;
        // Failed memory leaves the attempts as they were, so a later call may try again, while an
        // incomplete read is final.
        if (!sound->pResident) {
          sound->dwDataBytes = 0;
          sound->dwDataOffset = 0;
        } else if (WavReadData(file, sound->dwDataBytes, sound->pResident, &data, &read) != 0 ||
                   read != sound->dwDataBytes) {
          delete[] sound->pResident;
          sound->pResident = nullptr;
          sound->dwDataBytes = 0;
          sound->dwDataOffset = 0;
          sound->nHeaderAttempts = -1;
        } else {
          resident = read;
        }
      }
    }
  }
  WavCloseRead(&file, &format);
  return resident;
}
