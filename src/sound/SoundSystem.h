// SoundSystem.h: the one sound system: the sound list played on the engine's channels, and CD music.
#pragma once

#include <cstdint>
#include <thread>

#include "platform/win32.h"

class CSoundList;
struct CSoundEntry;

// What every caller of the sound system reaches it through.
class CSoundBase {
 public:
  virtual ~CSoundBase() = default;
  virtual void Init(HWND window) = 0;
  virtual void PlayGroup(int group) = 0;
  virtual void PlaySound(int index) = 0;
  virtual void PlayCdTrack(int track) = 0;
  virtual void StopCd() = 0;
};

class CSoundSystem : public CSoundBase {
 public:
  CSoundSystem();
  ~CSoundSystem() override;
  CSoundSystem(const CSoundSystem&) = delete;
  CSoundSystem& operator=(const CSoundSystem&) = delete;
  // Builds the sound list and starts the output for the window; a failure switches sound off.
  void Init(HWND window) override;
  // Plays the next sound of group 0-14; nothing while sound is off or for any other group.
  void PlayGroup(int group) override;
  // Plays sound n on a free channel unless it is playing already (a resident sound outside group 666
  // may sound twice); nothing while sound is off.
  void PlaySound(int index) override;
  // Plays a CD track up to the next one, with MM_MCINOTIFY to the main window at its end; -1 picks one at
  // random. A CD that cannot be opened or set up switches the CD off for the run.
  void PlayCdTrack(int track) override;
  void StopCd() override;
  // Also while sound is off.
  virtual void StopSound(int index);
  virtual bool IsPlaying(int index) const;
  virtual void StopAllSounds();
  // The number of the group's sounds that are resident.
  virtual int LoadGroup(int group);
  // The group's sounds then stream from their files.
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
  virtual int GetSoundCount() const;
  virtual int GetSoundGroup(int index) const;
  virtual bool SetSoundLevels(int index, std::int32_t first, std::int32_t second);

  CSoundList* GetSoundList() const { return pSoundList; }
  // Sounds play from the thread that started the system; a call from any other thread is queued and
  // made on that thread at the engine's next service. Runs what waits (on that thread only).
  static void RunQueuedCalls();

  DWORD dwLoadTime = 0;         // the game-data loader adds the time the object took to build
  std::int16_t nSoundOff = 0;   // 1: sound effects off
  std::int16_t nCdOff = 0;      // 1: CD music off, for the rest of the run
  std::uint16_t wCdDevice = 0;  // the open CD device, 0 when closed
  HWND hWindow = nullptr;       // where the CD's notices go

 protected:
  CSoundEntry* GetEntry(int index) const;
  enum class Call { PlaySound, PlayGroup, StopSound, StopAll };
  // True when the call was queued for the system's own thread.
  bool QueuedFromOtherThread(Call call, int argument);

  // Opens the mixer lines and sets them to the stored volumes.
  void OpenVolumeLines();
  // Closes the CD device after an error (its text is fetched, not shown).
  void CloseCd(MCIERROR error);

  CSoundList* pSoundList = nullptr;  // owned
  std::thread::id MainThread;        // set by Init
};

// The one sound system; null before the game data are loaded and after shutdown.
extern CSoundSystem* pSoundSystem;
