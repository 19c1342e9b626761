// SoundSystem.cpp: the sound system object.
#include "sound/SoundSystem.h"

CSoundSystem* pSoundSystem = nullptr;

CSoundSystem::CSoundSystem() = default;

CSoundSystem::~CSoundSystem() { StopCd(); }

void CSoundSystem::StopCd() {
  if (!bCdOpen) return;
  bCdOpen = false;
}
