// SoundInit.cpp: starting the sound system for the main window.
#include "sound/SoundSystem.h"

// The sound list and the output come with the sound system itself; until then starting it keeps the
// window and sets the volumes.
void CSoundSystem::Init(HWND window) {
  hWindow = window;
  OpenVolumeLines();
}
