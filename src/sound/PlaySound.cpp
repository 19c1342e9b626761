// PlaySound.cpp: playing one sound of the sound list.
#include "sound/SoundSystem.h"

// The sound list and its channels come with the sound output; until then no sound is loaded to play.
void CSoundSystem::PlaySound(int index) {
  if (nSoundOff) return;
}

// The groups come with the sound list.
void CSoundSystem::PlayGroup(int group) {
  if (nSoundOff) return;
}
