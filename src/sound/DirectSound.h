// DirectSound.h: the sound engine: eight channels on one DirectSound device, serviced by a 54 ms timer.
#pragma once

#include <cstdint>

#include "platform/win32.h"

struct CSoundEntry;

// One channel plays one sound: from a buffer that holds all of it, or from a looping stream buffer
// refilled half by half from memory or from the sound's WAV file.
class CSoundChannel {
 public:
  // A sound this long or shorter always gets a whole buffer.
  static constexpr DWORD kWholeLimit = 34816;
  static constexpr DWORD kStreamBytes = 30720;
  static constexpr DWORD kLongStreamBytes = 102400;
  static constexpr int kIdle = 0, kPlaying = 1, kDataUsed = 2;

  CSoundChannel() = default;
  ~CSoundChannel() { Stop(); }
  CSoundChannel(const CSoundChannel&) = delete;
  CSoundChannel& operator=(const CSoundChannel&) = delete;

  // Stops what the channel held and plays the sound; 1, or 0 when it cannot start.
  int Start(IDirectSound* directSound, CSoundEntry* sound, int loop);
  void Stop();
  // From the service timer: stops a finished sound, refills the half the play cursor left.
  void Update();
  // Copies the next n bytes of the sound into the buffer at offset; 1, or 0 when the buffer fails.
  int Fill(DWORD bytes, DWORD offset);
  // Reads from the open file; the bytes read.
  DWORD ReadStream(void* buffer, DWORD bytes);

  CSoundEntry* pSound = nullptr;
  int nState = kIdle;
  IDirectSoundBuffer* pBuffer = nullptr;
  DSBUFFERDESC Desc = {};
  WAVEFORMATEX Format = {};
  HANDLE hFile = nullptr;
  int nLoop = 0;
  DWORD dwReadPos = 0;
  DWORD dwDataLength = 0;
  DWORD dwStreamSize = 0;  // 0: the whole sound is in the buffer
  DWORD dwLastHalf = 0;
  int nBusy = 0;
  // Stream bytes put into the buffer and consumed by the play cursor since the start, and where the data
  // ended in that count (valid once the state is kDataUsed): the channel stops once the cursor passed it,
  // so the sound's tail is heard.
  std::uint64_t qwWritten = 0;
  std::uint64_t qwPlayed = 0;
  std::uint64_t qwDataEnd = 0;
  DWORD dwLastCursor = 0;

 private:
  void Silence(std::uint8_t* to, DWORD bytes) const;
  bool Rewind();
};

// The one engine; it lives for the whole run and is started by the sound system.
class CDirectSound {
 public:
  static constexpr int kChannels = 8;
  static constexpr UINT kServicePeriodMs = 54;

  // 1, or 0 after showing why (the engine is then shut down).
  static int Start(HWND window);
  static void Shutdown();
  // On the first free channel; with none free the sound is dropped.
  static void Play(CSoundEntry* sound);
  static void StopSound(CSoundEntry* sound);
  static void StopAll();
  static CSoundChannel* FindFreeChannel();
  static void UpdateChannels();
  // True while another channel than `except` holds the sound.
  static bool HeldElsewhere(const CSoundEntry* sound, const CSoundChannel* except);

  static IDirectSound* pDirectSound;
  static IDirectSoundBuffer* pPrimary;
  static CSoundChannel aChannels[kChannels];
  static UINT_PTR nTimer;
  static HWND hWindow;
};

// Keeps the service timer's callback from running inside itself.
extern int SoundServiceCount;
void SoundTimerProc(HWND hwnd, UINT msg, UINT_PTR eventId, DWORD time);
