// SoundSystem.cpp: the sound system object.
#include "sound/SoundSystem.h"

CSoundSystem* pSoundSystem = nullptr;

CSoundSystem::CSoundSystem() = default;

CSoundSystem::~CSoundSystem() { StopCd(); }

// The CD music (Data/Music/trackNN.wav) is not built yet: the CD device never opens, so no track plays.
void CSoundSystem::PlayCdTrack(int track) {}

void CSoundSystem::StopCd() {
  if (!bCdOpen) return;
  bCdOpen = false;
}
