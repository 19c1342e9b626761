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

// The channels, the sound list's groups and the mixer lines join here with the sound files: until then
// no sound is resident or playing, and the volumes are only kept.
void CSoundSystem::StopSound(int) {}

bool CSoundSystem::IsPlaying(int) const { return false; }

void CSoundSystem::StopAllSounds() {}

int CSoundSystem::LoadGroup(int) { return 0; }

void CSoundSystem::UnloadGroup(int) {}

namespace {
int ClampLevel(int level) { return level < 0 ? 0 : level > 7 ? 7 : level; }
}  // namespace

void CSoundSystem::SetEffectsVolume(int level) { nEffectsVolume = ClampLevel(level); }

void CSoundSystem::SetMusicVolume(int level) { nMusicVolume = ClampLevel(level); }
