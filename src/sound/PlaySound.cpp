// PlaySound.cpp: playing one sound of the sound list.
#include "sound/DirectSound.h"
#include "sound/SoundList.h"
#include "sound/SoundSystem.h"

namespace {
// Starts a sound by list index or by group on a free channel; calls from another thread are queued
// for the service timer instead.
constexpr int kSoundPlaying = 4;
}  // namespace

void CSoundSystem::PlaySound(int index) {
  if (nSoundOff || QueuedFromOtherThread(Call::PlaySound, index)) return;
  CSoundEntry* sound = GetEntry(index);
  if (!sound) return;
  // A sound already playing is started again only when it is resident and outside the loop group;
  // otherwise the request is dropped.
  if (sound->nState == kSoundPlaying && !(sound->pResident && sound->nGroup != CSoundList::kLoopGroup)) return;
  if (sound->dwDataBytes == 0) ReadSoundHeader(sound);
  CDirectSound::Play(sound);
}

void CSoundSystem::PlayGroup(int group) {
  if (nSoundOff || !pSoundList || group < 0 || group >= CSoundList::kTabledGroups) return;
  if (QueuedFromOtherThread(Call::PlayGroup, group)) return;
  CSoundEntry* sound = pSoundList->NextInGroup(group);
  if (!sound) return;
  if (sound->dwDataBytes == 0) ReadSoundHeader(sound);
  CDirectSound::Play(sound);
}
