// CdMusic.h: the CD music's track history and generator, the mixer lines for the two volumes, and the
// multimedia calls they make (tests put fakes in their place).
#pragma once

#include <cstdint>

#include "platform/win32.h"

struct CdMusicCalls {
  MCIERROR (*SendCommand)(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);
  BOOL (*ErrorText)(MCIERROR error, char* text, UINT length);
  DWORD (*Clock)();
  UINT (*MixerCount)();
  MMRESULT (*MixerCaps)(UINT_PTR device, MIXERCAPSA* caps, UINT size);
  MMRESULT (*MixerOpen)(HMIXER* mixer, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
  MMRESULT (*MixerClose)(HMIXER mixer);
  MMRESULT (*LineInfo)(HMIXEROBJ object, MIXERLINEA* line, DWORD flags);
  MMRESULT (*LineControls)(HMIXEROBJ object, MIXERLINECONTROLSA* controls, DWORD flags);
  MMRESULT (*GetDetails)(HMIXEROBJ object, MIXERCONTROLDETAILS* details, DWORD flags);
  MMRESULT (*SetDetails)(HMIXEROBJ object, MIXERCONTROLDETAILS* details, DWORD flags);
};
// The platform's own calls unless a test replaced them.
extern CdMusicCalls CdCalls;
extern const CdMusicCalls kPlatformCdCalls;

// The random track's choice, shared by the process: a ring of the last 20 tracks drawn (0-based, -1
// none yet) and a generator of its own, so that choosing music never moves the game's rand().
struct CdTrackHistory {
  int anTracks[20];
  int nPosition;
  bool bSeeded;         // seeded from the multimedia clock at the first draw
  std::uint32_t uSeed;
};
extern CdTrackHistory CdHistory;
void ResetCdHistory();
// 0..15 bits, the run-time generator's formula on the history's own seed.
int CdRandom();
// A random track 0..count-1, avoiding the ring's entries as the draws go on; moves the ring on.
int ChooseCdTrack(int count);

// A source line of the mixer with the fader that sets it.
class CMixerLine {
 public:
  ~CMixerLine() { Close(); }
  // 0x1008 wave-out or 0x1005 compact disc: the first fader, not disabled, of that line on a speakers
  // destination. False (closed) when there is none.
  bool Open(DWORD componentType);
  void Close();
  // Levels 0-7 (others are kept within) onto the fader's range; false when it did not take it.
  bool SetLevel(int level);
  int GetLevel() const;  // 0 when closed
  bool IsOpen() const { return hMixer != nullptr; }

  HMIXER hMixer = nullptr;
  MIXERLINEA Line{};
  MIXERCONTROLA Control{};
};
extern CMixerLine WaveMixerLine;
extern CMixerLine CdMixerLine;
