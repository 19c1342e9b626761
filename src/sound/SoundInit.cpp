// SoundInit.cpp: starting the sound system for the main window.
#include "sound/DirectSound.h"
#include "sound/SoundList.h"
#include "sound/SoundSystem.h"

// Records the window and main thread, loads the list, starts the device and reads the headers; a
// device that fails turns sound off, but the headers are still read.
void CSoundSystem::Init(HWND window) {
  hWindow = window;
  MainThread = std::this_thread::get_id();
  if (!pSoundList) pSoundList = new CSoundList;
  pSoundList->Load("SndFiles.lst");
  if (!nSoundOff && !CDirectSound::Start(window)) nSoundOff = 1;
  for (int i = 0; i < pSoundList->GetCount(); ++i) {
    if (CSoundEntry* sound = pSoundList->GetEntry(i)) {
      sound->nHeaderAttempts = 0;
      ReadSoundHeader(sound);
    }
  }
  OpenVolumeLines();
}
