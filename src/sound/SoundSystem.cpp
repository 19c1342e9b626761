// SoundSystem.cpp: the sound system object.
#include "sound/SoundSystem.h"

#include "sound/CdMusic.h"

CSoundSystem* pSoundSystem = nullptr;

CSoundSystem::CSoundSystem() = default;

CSoundSystem::~CSoundSystem() {
  WaveMixerLine.Close();
  CdMixerLine.Close();
  if (wCdDevice) {
    StopCd();
    CloseCd(0);
  }
}

// The channels and the sound list's groups join here with the sound files: until then no sound is
// resident or playing.
void CSoundSystem::StopSound(int) {}

bool CSoundSystem::IsPlaying(int) const { return false; }

void CSoundSystem::StopAllSounds() {}

int CSoundSystem::LoadGroup(int) { return 0; }

void CSoundSystem::UnloadGroup(int) {}
