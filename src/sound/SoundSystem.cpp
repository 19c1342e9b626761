// SoundSystem.cpp: the sound system object: its sounds' residence, stops and level words.
#include "sound/SoundSystem.h"

#include <mutex>
#include <new>
#include <vector>

#include "core/GameApp.h"
#include "core/RefString.h"
#include "sound/CdMusic.h"
#include "sound/DirectSound.h"
#include "sound/SoundList.h"

// Finds sounds by index in the list and hands starts and stops to the channel engine. Playing and
// stopping calls made off the main thread go into a locked queue that the service timer empties;
// the other methods here act at once on the calling thread. LoadGroup and UnloadGroup decide
// whether a group's data is played from memory or from its files.
CSoundSystem* pSoundSystem = nullptr;

namespace {

struct QueuedCall {
  CSoundSystem* system;
  int call;
  int argument;
};
std::mutex QueueLock;
std::vector<QueuedCall> Queue;

}  // namespace

bool CSoundSystem::QueuedFromOtherThread(Call call, int argument) {
  // Before Init has recorded the main thread, calls run directly on whatever thread makes them.
  // True means the call was queued and the caller must return without acting.
  if (MainThread == std::thread::id() || std::this_thread::get_id() == MainThread) return false;
  std::lock_guard<std::mutex> lock(QueueLock);
  Queue.push_back({this, static_cast<int>(call), argument});
  return true;
}

void CSoundSystem::RunQueuedCalls() {
  std::vector<QueuedCall> calls;
  {
    std::lock_guard<std::mutex> lock(QueueLock);
    if (Queue.empty()) return;
    // Taking the whole queue at once lets the calls run without the lock, so other threads can
    // queue more meanwhile; those wait for the next timer tick.
    calls.swap(Queue);
  }
  for (const QueuedCall& queued : calls) {
    switch (static_cast<Call>(queued.call)) {
      case Call::PlaySound: queued.system->PlaySound(queued.argument); break;
      case Call::PlayGroup: queued.system->PlayGroup(queued.argument); break;
      case Call::StopSound: queued.system->StopSound(queued.argument); break;
      case Call::StopAll: queued.system->StopAllSounds(); break;
    }
  }
}

CSoundSystem::CSoundSystem() = default;

CSoundSystem::~CSoundSystem() {
  {
    std::lock_guard<std::mutex> lock(QueueLock);
    // Queued calls hold a bare pointer to their system, so they must not outlive it.
    std::erase_if(Queue, [this](const QueuedCall& queued) { return queued.system == this; });
  }
  WaveMixerLine.Close();
  CdMixerLine.Close();
  // The channels stop before the list is deleted, because Stop writes to the entry it held and
  // Fill reads the entry's resident data.
  CDirectSound::Shutdown();
  delete pSoundList;  // frees every resident data block with its entry
  pSoundList = nullptr;
  if (wCdDevice) {
    StopCd();
    CloseCd(0);
  }
}

CSoundEntry* CSoundSystem::GetEntry(int index) const { return pSoundList ? pSoundList->GetEntry(index) : nullptr; }

int CSoundSystem::GetSoundCount() const { return pSoundList ? pSoundList->GetCount() : 0; }

int CSoundSystem::GetSoundGroup(int index) const {
  const CSoundEntry* sound = GetEntry(index);
  return sound ? sound->nGroup : -1;
}

bool CSoundSystem::SetSoundLevels(int index, std::int32_t first, std::int32_t second) {
  CSoundEntry* sound = GetEntry(index);
  if (!sound) return false;
  sound->aLevels[0] = first;
  sound->aLevels[1] = second;
  return true;
}

void CSoundSystem::StopSound(int index) {
  if (QueuedFromOtherThread(Call::StopSound, index)) return;
  if (CSoundEntry* sound = GetEntry(index)) CDirectSound::StopSound(sound);
}

bool CSoundSystem::IsPlaying(int index) const {
  const CSoundEntry* sound = GetEntry(index);
  return sound && sound->nState == 4;
}

void CSoundSystem::StopAllSounds() {
  if (QueuedFromOtherThread(Call::StopAll, 0)) return;
  CDirectSound::StopAll();
}

// The result counts the group's sounds now in memory, including those already there or made
// resident by the header read.
int CSoundSystem::LoadGroup(int group) {
  int resident = 0;
  for (int i = 0; i < GetSoundCount(); ++i) {
    CSoundEntry* sound = GetEntry(i);
    if (!sound || sound->nGroup != group) continue;
    if (sound->dwDataBytes == 0 && (sound->nHeaderAttempts == 0 || sound->nHeaderAttempts == 1))
      ReadSoundHeader(sound);
    if (sound->dwDataBytes == 0) continue;
    if (sound->pResident) {
      ++resident;
      continue;
    }
    CRefString path;
    path.FormatPath(GameApp.SoundsFolder, sound->pName, "wav");
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    auto* data = SetFilePointer(file, static_cast<LONG>(sound->dwDataOffset), nullptr, FILE_BEGIN) ==
                         INVALID_SET_FILE_POINTER
                     ? nullptr
                     : new (std::nothrow) std::uint8_t[sound->dwDataBytes];
    DWORD read = 0;
    // Only a complete read is kept. Otherwise the size goes to 0, so the sound cannot start until
    // its header is read again.
    if (data && ReadFile(file, data, sound->dwDataBytes, &read, nullptr) && read == sound->dwDataBytes) {
      sound->pResident = data;
      ++resident;
    } else {
      delete[] data;
      sound->dwDataBytes = 0;
    }
    CloseHandle(file);
  }
  return resident;
}

// The header values stay, so later plays use the file. A channel streaming from the freed block
// stops at its next Fill, while a whole buffer has its own copy and plays on.
void CSoundSystem::UnloadGroup(int group) {
  for (int i = 0; i < GetSoundCount(); ++i) {
    CSoundEntry* sound = GetEntry(i);
    if (!sound || sound->nGroup != group || !sound->pResident) continue;
    delete[] sound->pResident;
    sound->pResident = nullptr;
  }
}
