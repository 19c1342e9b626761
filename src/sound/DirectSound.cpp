// DirectSound.cpp: the sound engine's device, channels and service timer.
#include "sound/DirectSound.h"

#include <algorithm>
#include <cstring>

#include "core/GameApp.h"
#include "core/RefString.h"
#include "sound/SoundList.h"
#include "sound/SoundSystem.h"

// Plays sounds on channels that share one DirectSound device. CDirectSound::Play picks an idle
// channel, whose Start creates a buffer, opens the WAV file if the data is not in memory, and
// calls Fill to copy in the first data. From then on a timer drives the channels: SoundTimerProc
// runs calls queued by other threads, then lets each active channel refill its stream or stop once
// its data has been heard. Stop is the one way back to idle, for failures, finished sounds and
// Shutdown alike. A sound entry must outlive any channel that points to it.
IDirectSound* CDirectSound::pDirectSound = nullptr;
IDirectSoundBuffer* CDirectSound::pPrimary = nullptr;
CSoundChannel CDirectSound::aChannels[CDirectSound::kChannels];
UINT_PTR CDirectSound::nTimer = 0;
HWND CDirectSound::hWindow = nullptr;
int SoundServiceCount = 0;

namespace {

constexpr int kSoundPlaying = 4;
constexpr int kSoundStopped = 1;
constexpr int kLoopGroup = 666;
constexpr int kFrontEndGroup = 777;
constexpr int kResidentLoopIndex = 14;

// Raises a busy count for the length of an operation.
class BusyGuard {
 public:
  // A count rather than a flag, because Start holds a guard while the Stop it calls takes another:
  // 1, 2, then back to 1.
  explicit BusyGuard(int& count) : nCount(count) { ++nCount; }
  ~BusyGuard() { --nCount; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  int& nCount;
};

// DirectSound takes hundredths of a decibel from -10000 (silent) to 0 (full), so 500 becomes 0 and
// -12000 becomes -10000.
LONG ClampVolume(std::int32_t level) {
  return std::clamp<std::int32_t>(level, DSBVOLUME_MIN, DSBVOLUME_MAX);
}

}  // namespace

void CSoundChannel::Silence(std::uint8_t* to, DWORD bytes) const {
  // 8-bit PCM is unsigned and rests at 0x80; 16-bit samples are signed and rest at 0.
  std::memset(to, Format.wBitsPerSample == 8 ? 0x80 : 0, bytes);
}

// Resident data needs no seek, since Fill reads it at dwReadPos. A false result makes Fill give up
// the loop.
bool CSoundChannel::Rewind() {
  if (hFile) return SetFilePointer(hFile, static_cast<LONG>(pSound->dwDataOffset), nullptr, FILE_BEGIN) !=
                    INVALID_SET_FILE_POINTER;
  return pSound->pResident != nullptr;
}

DWORD CSoundChannel::ReadStream(void* buffer, DWORD bytes) {
  DWORD read = 0;
  if (!hFile || !ReadFile(hFile, buffer, bytes, &read, nullptr)) return 0;
  return read;
}

int CSoundChannel::Start(IDirectSound* directSound, CSoundEntry* sound, int loop) {
  // While the count is up, Update leaves this channel alone and FindFreeChannel passes it over.
  BusyGuard busy(nBusy);
  Stop();
  if (!directSound || !sound || sound->dwDataBytes == 0) return 0;

  Format = {};
  Format.wFormatTag = WAVE_FORMAT_PCM;
  Format.nChannels = sound->nChannels;
  Format.nSamplesPerSec = sound->nSamplesPerSec;
  Format.wBitsPerSample = sound->nBitsPerSample;
  Format.nBlockAlign = static_cast<WORD>(sound->nBitsPerSample / 8 * sound->nChannels);
  Format.nAvgBytesPerSec = Format.nBlockAlign * sound->nSamplesPerSec;

  const bool resident = sound->pResident != nullptr;
  const bool whole = (resident && sound->nGroup == kFrontEndGroup) ||
                     (resident && sound->nGroup == kLoopGroup && sound->nIndex == kResidentLoopIndex) ||
                     sound->dwDataBytes <= kWholeLimit;
  // Zero means one buffer for all the data. Otherwise 50000 bytes stream through 30720, in halves
  // of 15360, and 200000 bytes stream through 102400 from a file but through 30720 from memory.
  dwStreamSize = whole                                                   ? 0
                 : !resident && sound->dwDataBytes >= kLongStreamBytes ? kLongStreamBytes
                                                                         : kStreamBytes;
  Desc = {};
  Desc.dwSize = kDsBufferDescSize32;
  Desc.dwFlags = DSBCAPS_CTRLVOLUME;
  Desc.dwBufferBytes = whole ? sound->dwDataBytes : dwStreamSize;
  Desc.lpwfxFormat = &Format;
  if (directSound->CreateSoundBuffer(&Desc, &pBuffer, nullptr) != DS_OK) {
    pBuffer = nullptr;
    // The second try gives up volume control, so a sound can still play where a buffer with that
    // control is refused.
    Desc.dwFlags = 0;
    if (directSound->CreateSoundBuffer(&Desc, &pBuffer, nullptr) != DS_OK) {
      pBuffer = nullptr;
      Stop();
      return 0;
    }
  }

  if (!resident) {
    CRefString path;
    path.FormatPath(GameApp.SoundsFolder, sound->pName, "wav");
    hFile = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                        nullptr);
    if (hFile == INVALID_HANDLE_VALUE) hFile = nullptr;
    if (!hFile ||
        SetFilePointer(hFile, static_cast<LONG>(sound->dwDataOffset), nullptr, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER) {
      // pSound is still null here, so Stop frees the buffer and file but leaves the entry's state
      // untouched.
      Stop();
      return 0;
    }
  }

  pSound = sound;
  nLoop = loop;
  nState = kPlaying;
  dwReadPos = 0;
  dwDataLength = sound->dwDataBytes;
  qwWritten = qwPlayed = qwDataEnd = 0;
  dwLastCursor = 0;
  // The playing volume is the sound's second level word, hundredths of a decibel.
  pBuffer->SetVolume(ClampVolume(sound->aLevels[1]));

  bool ok;
  if (dwStreamSize) {
    // Both halves are filled before playing starts, so the first refill is due only when the
    // cursor enters the second half.
    ok = Fill(dwStreamSize / 2, 0) && Fill(dwStreamSize / 2, dwStreamSize / 2);
    dwLastHalf = 0;
    ok = ok && pBuffer->Play(0, 0, DSBPLAY_LOOPING) == DS_OK;
  } else {
    // A looping sound in a whole buffer loops in the buffer itself.
    ok = Fill(dwDataLength, 0) && pBuffer->Play(0, 0, nLoop ? DSBPLAY_LOOPING : 0) == DS_OK;
  }
  if (!ok) {
    Stop();
    return 0;
  }
  return 1;
}

int CSoundChannel::Fill(DWORD bytes, DWORD offset) {
  if (!pBuffer || !pSound || bytes == 0) return 0;
  if (!hFile && !pSound->pResident) return 0;

  void* parts[2] = {nullptr, nullptr};
  DWORD sizes[2] = {0, 0};
  // Starting as lost lets the loop run; a lost buffer is restored and locked once more before the
  // fill fails.
  HRESULT result = DSERR_BUFFERLOST;
  for (int attempt = 0; attempt < 2 && result == DSERR_BUFFERLOST; ++attempt) {
    result = pBuffer->Lock(offset, bytes, &parts[0], &sizes[0], &parts[1], &sizes[1], 0);
    if (result == DSERR_BUFFERLOST) pBuffer->Restore();
  }
  if (result != DS_OK) return 0;

  bool ended = false;  // a short read: the rest of this fill is silence
  for (int i = 0; i < 2; ++i) {
    auto* to = static_cast<std::uint8_t*>(parts[i]);
    DWORD left = parts[i] ? sizes[i] : 0;
    while (left > 0) {
      // Looping data goes on within the same fill, so no silence is written at the join.
      if (!ended && dwReadPos >= dwDataLength && nLoop) {
        if (Rewind()) {
          dwReadPos = 0;
        } else {
          nLoop = 0;
        }
      }
      if (ended || dwReadPos >= dwDataLength) {
        Silence(to, left);
        if (nState != kDataUsed) {
          nState = kDataUsed;
          // Marks where the silence begins, once per sound. With 50000 bytes in halves of 15360,
          // the fourth fill starts at 46080, takes the last 3920 bytes and sets qwDataEnd to
          // 50000.
          qwDataEnd = qwWritten;
        }
        qwWritten += left;
        break;
      }
      const DWORD want = std::min(left, dwDataLength - dwReadPos);
      DWORD got;
      if (hFile) {
        got = ReadStream(to, want);
      } else {
        std::memcpy(to, pSound->pResident + dwReadPos, want);
        got = want;
      }
      dwReadPos += got;
      to += got;
      left -= got;
      qwWritten += got;
      if (got < want) {
        // Ending the loop as well keeps a file that is shorter than its header says from being
        // rewound and read again.
        ended = true;
        nLoop = 0;
        dwReadPos = dwDataLength;
      }
    }
  }
  pBuffer->Unlock(parts[0], sizes[0], parts[1], sizes[1]);
  return 1;
}

void CSoundChannel::Update() {
  if (nBusy != 0 || !pBuffer) return;
  BusyGuard busy(nBusy);
  if (dwStreamSize == 0) {
    DWORD status = 0;
    if (pBuffer->GetStatus(&status) != DS_OK || !(status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING))) Stop();
    return;
  }
  DWORD cursor = 0, write = 0;
  if (pBuffer->GetCurrentPosition(&cursor, &write) != DS_OK || cursor >= dwStreamSize) {
    Stop();
    return;
  }
  // Adding the size keeps the unsigned difference right after a wrap: from 30000 to 1000 in a
  // 30720-byte buffer gives 1720. The count holds only if less than one lap passes between calls.
  qwPlayed += (cursor + dwStreamSize - dwLastCursor) % dwStreamSize;
  dwLastCursor = cursor;
  // The data's last sample has been heard.
  if (nState == kDataUsed && qwPlayed >= qwDataEnd) {
    Stop();
    return;
  }
  const DWORD half = cursor < dwStreamSize / 2 ? 0 : dwStreamSize / 2;
  if (half != dwLastHalf) {
    // The half just left is refilled while the cursor is in the other one. At 176400 bytes a
    // second a half of 15360 bytes lasts about 87 ms, longer than the 54 ms timer period.
    if (!Fill(dwStreamSize / 2, dwLastHalf)) {
      Stop();
      return;
    }
    dwLastHalf = half;
  }
}

void CSoundChannel::Stop() {
  BusyGuard busy(nBusy);
  if (pBuffer) {
    pBuffer->Stop();
    pBuffer->Release();
    pBuffer = nullptr;
  }
  // A sound that still sounds on another channel stays playing.
  if (pSound && !CDirectSound::HeldElsewhere(pSound, this)) pSound->nState = kSoundStopped;
  if (hFile) CloseHandle(hFile);
  hFile = nullptr;
  pSound = nullptr;
  nState = kIdle;
  nLoop = 0;
  dwReadPos = dwDataLength = dwStreamSize = 0;
}

bool CDirectSound::HeldElsewhere(const CSoundEntry* sound, const CSoundChannel* except) {
  for (const CSoundChannel& channel : aChannels)
    if (&channel != except && channel.pSound == sound) return true;
  return false;
}

int CDirectSound::Start(HWND window) {
  hWindow = window;
  if (pDirectSound) return 1;
  const char* failure = nullptr;
  DSBUFFERDESC primary = {};
  primary.dwSize = kDsBufferDescSize32;
  primary.dwFlags = DSBCAPS_PRIMARYBUFFER;
  // A timer without a window calls back through this thread's message loop, so channels are
  // serviced only while the thread dispatches messages.
  if ((nTimer = SetTimer(nullptr, 0, kServicePeriodMs, SoundTimerProc)) == 0 ||
      DirectSoundCreate(nullptr, &pDirectSound, nullptr) != DS_OK) {
    pDirectSound = nullptr;
    failure = "Direct Sound Creation Failed.  Sound will be turned off";
  } else if (pDirectSound->SetCooperativeLevel(window, DSSCL_NORMAL) != DS_OK) {
    failure = "Direct Sound Set Cooperative Level Failed";
  } else if (pDirectSound->CreateSoundBuffer(&primary, &pPrimary, nullptr) != DS_OK &&
             pDirectSound->CreateSoundBuffer(&primary, &pPrimary, nullptr) != DS_OK) {
    pPrimary = nullptr;
    failure = "Cannot create primary Direct Sound buffer";
  }
  if (!failure) return 1;
  PrintMessage(&GameApp, "%s", failure);
  Shutdown();
  return 0;
}

// The timer goes first so that no service call comes during the teardown, and the buffers are
// released before their device.
void CDirectSound::Shutdown() {
  if (nTimer) KillTimer(nullptr, nTimer);
  nTimer = 0;
  StopAll();
  if (pPrimary) {
    pPrimary->Stop();
    pPrimary->Release();
    pPrimary = nullptr;
  }
  if (pDirectSound) pDirectSound->Release();
  pDirectSound = nullptr;
}

CSoundChannel* CDirectSound::FindFreeChannel() {
  for (CSoundChannel& channel : aChannels)
    if (channel.nState == CSoundChannel::kIdle && channel.nBusy == 0) return &channel;
  return nullptr;
}

void CDirectSound::Play(CSoundEntry* sound) {
  if (!pDirectSound || !sound) return;
  CSoundChannel* channel = FindFreeChannel();
  if (!channel) return;  // a ninth sound is dropped
  if (channel->Start(pDirectSound, sound, sound->nGroup == kLoopGroup)) {
    sound->nState = kSoundPlaying;
    sound->dwStartTime = timeGetTime();
  }
}

void CDirectSound::StopSound(CSoundEntry* sound) {
  for (CSoundChannel& channel : aChannels)
    if (channel.pSound && channel.pSound == sound) channel.Stop();
}

void CDirectSound::StopAll() {
  for (CSoundChannel& channel : aChannels)
    if (channel.pSound || channel.pBuffer) channel.Stop();
}

void CDirectSound::UpdateChannels() {
  for (CSoundChannel& channel : aChannels)
    if (channel.nState != CSoundChannel::kIdle) channel.Update();
}

void SoundTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (SoundServiceCount != 0) return;
  ++SoundServiceCount;
  // Queued calls run before the update, so a stop asked for on another thread takes effect before
  // its channel is refilled.
  CSoundSystem::RunQueuedCalls();
  CDirectSound::UpdateChannels();
  --SoundServiceCount;
}
