// SoundSystem.h: the one sound system (so far what the shell and the window procedure call on it).
#pragma once

#include <cstdint>

#include "platform/win32.h"

class CSoundSystem {
 public:
  CSoundSystem();
  virtual ~CSoundSystem();
  // Builds the sound list and starts the output for the window; a failure switches sound off.
  virtual void Init(HWND window);
  // Plays the next sound of group 0-14; nothing while sound is off or for any other group.
  virtual void PlayGroup(int group);
  // Plays sound n on a free channel unless it is playing already; nothing while sound is off.
  virtual void PlaySound(int index);
  // Plays a CD track up to the next one, with MM_MCINOTIFY to the main window at its end; -1 picks one at
  // random. A CD that cannot be opened or set up switches the CD off for the run.
  virtual void PlayCdTrack(int track);
  virtual void StopCd();
  virtual void StopSound(int index);
  virtual bool IsPlaying(int index) const;
  virtual void StopAllSounds();
  // The number of the group's sounds that are resident.
  virtual int LoadGroup(int group);
  virtual void UnloadGroup(int group);
  // Levels 0-7 on the mixer's wave-out and CD lines; out-of-range levels are kept within. A level the
  // line takes is stored in the options (the music's only while the CD is open). Nothing while sound
  // (effects) or the CD (music) is off; the effects read 0 while sound is off.
  virtual void SetEffectsVolume(int level);
  virtual int GetEffectsVolume() const;
  virtual void SetMusicVolume(int level);
  virtual int GetMusicVolume() const;
  // The sound list: its length, the group of sound n (-1 outside the list; 666 loops) and the two
  // level words of sound n that the plans write (false, nothing written, outside the list).
  virtual int GetSoundCount() const { return 0; }
  virtual int GetSoundGroup(int index) const { return -1; }
  virtual bool SetSoundLevels(int index, std::int32_t first, std::int32_t second) { return false; }

  std::int16_t nSoundOff = 0;   // 1: sound effects off
  std::int16_t nCdOff = 0;      // 1: CD music off, for the rest of the run
  std::uint16_t wCdDevice = 0;  // the open CD device, 0 when closed
  HWND hWindow = nullptr;       // where the CD's notices go

 protected:
  // Opens the mixer lines and sets them to the stored volumes.
  void OpenVolumeLines();
  // Closes the CD device after an error (its text is fetched, not shown).
  void CloseCd(MCIERROR error);
};

// The one sound system; null before the game data are loaded and after shutdown.
extern CSoundSystem* pSoundSystem;
