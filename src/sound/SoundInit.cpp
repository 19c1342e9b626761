// SoundInit.cpp: starting the sound system for the main window.
#include "sound/SoundSystem.h"

// The sound list, the output, the mixer lines and the volumes come with the sound system itself;
// until then starting it changes nothing.
void CSoundSystem::Init(HWND window) {}
