// dsound.h: the DirectSound service: one output device, a primary buffer and secondary buffers mixed in
// software.
//
// The device plays 16-bit stereo at 22050 Hz. Secondary buffers hold PCM of 8 or 16 bits, mono or
// stereo, at any rate from 100 to 100000 Hz; each is mixed at its own frequency and volume (hundredths
// of a decibel, 0 full to -10000 silence) into the device's stream, sample by sample, and clipped to 16
// bits. On the sdl backend the stream is SDL audio; on the headless backend it follows the virtual
// clock: whenever the clock has moved, the next call catches the device up to it, so a play cursor
// reads where real time would have taken it, and a test can keep what was mixed (platform.h).
// Without an audio device DirectSoundCreate fails with DSERR_NODRIVER.
#pragma once

#include "platform/ddraw.h"  // HRESULT, IUnknown, GUID
#include "platform/mmsystem.h"
#include "platform/wintypes.h"

// Result codes (values ours: nothing stores them).
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_ALREADYINITIALIZED = static_cast<HRESULT>(0x88780082u);
constexpr HRESULT DSERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);

// Cooperative levels. Any level may create secondary buffers; writing the primary buffer is not
// offered (its Lock answers DSERR_PRIOLEVELNEEDED).
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Buffer capabilities. Only the primary flag and the controls change anything: without
// DSBCAPS_CTRLVOLUME (or DSBCAPS_CTRLFREQUENCY) SetVolume (SetFrequency) answers DSERR_CONTROLUNAVAIL.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLDEFAULT = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 100000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

// dwSize is 20 (the record's size where pointers have 32 bits) or sizeof(DSBUFFERDESC).
struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;  // 0 for the primary buffer
  DWORD dwReserved;
  WAVEFORMATEX* lpwfxFormat;  // null for the primary buffer
};
using LPDSBUFFERDESC = DSBUFFERDESC*;
constexpr DWORD kDsBufferDescSize32 = 20;

class IDirectSoundBuffer : public IUnknown {
 public:
  // Bytes from the buffer's start: where the mixer reads next, and where it is safe to write from.
  virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
  virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) = 0;
  virtual HRESULT GetVolume(LONG* volume) = 0;
  virtual HRESULT GetFrequency(DWORD* frequency) = 0;
  virtual HRESULT GetStatus(DWORD* status) = 0;
  // Up to two regions: the second is the part that wraps round to the buffer's start (null and 0 when
  // none). The regions are the caller's until Unlock, which the mixer sees at once.
  virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                       DWORD flags) = 0;
  // From the play cursor on: once to the buffer's end (then the cursor goes back to 0), or looping.
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
  virtual HRESULT SetCurrentPosition(DWORD position) = 0;
  virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;  // primary only; kept, not applied
  virtual HRESULT SetVolume(LONG volume) = 0;
  virtual HRESULT SetFrequency(DWORD frequency) = 0;  // DSBFREQUENCY_ORIGINAL: the format's rate
  virtual HRESULT Stop() = 0;  // the play cursor stays where it is
  virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
  // A lost buffer (platform::LoseSoundBuffers) answers DSERR_BUFFERLOST to Lock and Play until this;
  // its bytes are then silence.
  virtual HRESULT Restore() = 0;
};

class IDirectSound : public IUnknown {
 public:
  virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, IUnknown* outer) = 0;
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD level) = 0;  // DSERR_INVALIDPARAM without a window
};

using LPDIRECTSOUND = IDirectSound*;
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

inline constexpr GUID IID_IDirectSound{0x5A4B0010, 0, 0, {0x5A, 0x4B, 0, 0, 0, 0, 0, 0x10}};
inline constexpr GUID IID_IDirectSoundBuffer{0x5A4B0011, 0, 0, {0x5A, 0x4B, 0, 0, 0, 0, 0, 0x11}};

// guid null: the default device, the only one. DSERR_NODRIVER when there is no audio device.
HRESULT DirectSoundCreate(GUID* guid, IDirectSound** out, IUnknown* outer);
