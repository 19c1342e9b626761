// SoundSystem.h: the one sound system (so far only what the shell calls: stopping the CD music).
#pragma once

class CSoundSystem {
 public:
  CSoundSystem();
  virtual ~CSoundSystem();
  virtual void StopCd();

 protected:
  bool bCdOpen = false;  // the CD device is open
};

// The one sound system; null before the game data are loaded and after shutdown.
extern CSoundSystem* pSoundSystem;
