// CdMusic.cpp: CD music over the MCI CD device, and the effects and music volumes on the mixer.
#include "sound/CdMusic.h"

#include "core/Settings.h"
#include "sound/SoundSystem.h"

// Plays CD tracks through MCI commands and sets two volumes through the Windows mixer. The system
// calls go through the table CdCalls, so changing its entries redirects them. PlayCdTrack opens
// the device when none is open, asks for the number of tracks, lets ChooseCdTrack pick one when
// given -1 and starts it. OpenVolumeLines has to find the mixer lines first; until then setting a
// level fails and reading one gives 0.
const CdMusicCalls kPlatformCdCalls = {
    mciSendCommandA,   mciGetErrorStringA, timeGetTime,           mixerGetNumDevs,         mixerGetDevCapsA, mixerOpen,
    mixerClose,        mixerGetLineInfoA,  mixerGetLineControlsA, mixerGetControlDetailsA, mixerSetControlDetails,
};
// Must stand below kPlatformCdCalls, since globals in one file are set up from top to bottom.
CdMusicCalls CdCalls = kPlatformCdCalls;

// -1 marks an unused slot; a drawn number is 0 or more, so it cannot equal one.
CdTrackHistory CdHistory = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                            0,
                            false,
                            0};
// Defined after the calls they make at program end.
CMixerLine WaveMixerLine;
CMixerLine CdMixerLine;

namespace {

constexpr int kHistoryLength = 20;
constexpr int kTopLevel = 7;

// Levels run from 0 to 7; -2 becomes 0 and 9 becomes 7.
int KeepLevel(int level) { return level < 0 ? 0 : level > kTopLevel ? kTopLevel : level; }

// The type of a bare nullptr cannot be deduced, so calls without parameters name
// MCI_GENERIC_PARMS.
template <typename Params>
MCIERROR Send(MCIDEVICEID device, UINT message, DWORD_PTR flags, Params* params) {
  return CdCalls.SendCommand(device, message, flags, reinterpret_cast<DWORD_PTR>(params));
}

}  // namespace

// Clearing bSeeded makes the next CdRandom take its seed from the clock again.
void ResetCdHistory() {
  for (int& t : CdHistory.anTracks) t = -1;
  CdHistory.nPosition = 0;
  CdHistory.bSeeded = false;
  CdHistory.uSeed = 0;
}

int CdRandom() {
  if (!CdHistory.bSeeded) {
    CdHistory.uSeed = CdCalls.Clock();
    CdHistory.bSeeded = true;
  }
  CdHistory.uSeed = CdHistory.uSeed * 1103515245u + 12345u;
  // Drops the low 16 bits, which repeat soonest in such a generator, and gives 0 to 32767. A seed
  // of 1 becomes 1103527590 and gives 16838.
  return static_cast<int>((CdHistory.uSeed / 65536u) % 32768u);
}

// Returns a number from 0 to count - 1, to which PlayCdTrack adds 1.
int ChooseCdTrack(int count) {
  // Scales by range: for 10 tracks, 16838 gives 168380 / 32768 = 5. The long long keeps the
  // product from overflowing.
  auto draw = [count] { return static_cast<int>(static_cast<long long>(count) * CdRandom() / 32768); };
  int r = draw();
  for (int i = 0; i < count; ++i) {
    if (r != CdHistory.anTracks[(CdHistory.nPosition + i) % kHistoryLength]) break;
    r = draw();  // after count equal draws this one is taken as it comes
  }
  CdHistory.anTracks[CdHistory.nPosition] = r;
  CdHistory.nPosition = (CdHistory.nPosition + 1) % kHistoryLength;
  return r;
}

void CSoundSystem::CloseCd(MCIERROR error) {
  if (error) {
    char text[256];
    CdCalls.ErrorText(error, text, sizeof text);
  }
  if (wCdDevice) Send<MCI_GENERIC_PARMS>(wCdDevice, MCI_CLOSE, 0, nullptr);
  // 0 means no open device, so the next PlayCdTrack opens it anew.
  wCdDevice = 0;
}

void CSoundSystem::PlayCdTrack(int track) {
  if (nCdOff) return;
  StopCd();
  if (!wCdDevice) {
    MCI_OPEN_PARMSA open{};
    open.lpstrDeviceType = "cdaudio";
    if (Send(0, MCI_OPEN, MCI_OPEN_TYPE, &open) != 0) {
      // Once set, later calls return at the top instead of trying the device again.
      nCdOff = 1;
      return;
    }
    wCdDevice = static_cast<std::uint16_t>(open.wDeviceID);
    MCI_SET_PARMS set{};
    // Makes positions carry a track number, as MCI_MAKE_TMSF below builds them.
    set.dwTimeFormat = MCI_FORMAT_TMSF;
    if (MCIERROR error = Send(wCdDevice, MCI_SET, MCI_SET_TIME_FORMAT, &set)) {
      CloseCd(error);
      nCdOff = 1;
      return;
    }
  }
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
  if (MCIERROR error = Send(wCdDevice, MCI_STATUS, MCI_STATUS_ITEM, &status)) {
    // Closes without setting nCdOff, so a later call may try again.
    CloseCd(error);
    return;
  }
  int count = static_cast<int>(status.dwReturn);
  if (track == -1) track = count <= 1 ? 2 : ChooseCdTrack(count) + 1;
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(hWindow);
  play.dwFrom = MCI_MAKE_TMSF(static_cast<DWORD>(track), 0, 0, 0);
  DWORD flags = MCI_FROM | MCI_NOTIFY;
  // Track 3 of 10 plays from 3 to the start of 4. The last track has no next one to stop at, so it
  // runs without MCI_TO.
  if (track != count) {
    play.dwTo = MCI_MAKE_TMSF(static_cast<DWORD>(track + 1), 0, 0, 0);
    flags |= MCI_TO;
  }
  if (MCIERROR error = Send(wCdDevice, MCI_PLAY, flags, &play)) CloseCd(error);
}

void CSoundSystem::StopCd() {
  if (wCdDevice) Send<MCI_GENERIC_PARMS>(wCdDevice, MCI_STOP, 0, nullptr);
}

// Takes the first enabled fader on a line of the given type and keeps that mixer open.
bool CMixerLine::Open(DWORD componentType) {
  Close();
  UINT devices = CdCalls.MixerCount();
  for (UINT device = 0; device < devices; ++device) {
    MIXERCAPSA caps{};
    HMIXER mixer = nullptr;
    if (CdCalls.MixerCaps(device, &caps, sizeof caps) != MMSYSERR_NOERROR ||
        CdCalls.MixerOpen(&mixer, device, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR)
      break;
    auto object = reinterpret_cast<HMIXEROBJ>(mixer);
    for (DWORD d = 0; d < caps.cDestinations; ++d) {
      MIXERLINEA speakers{};
      speakers.cbStruct = sizeof speakers;
      speakers.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
      if (CdCalls.LineInfo(object, &speakers, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) != 0) continue;
      MIXERLINEA line{};
      line.cbStruct = sizeof line;
      line.dwComponentType = componentType;
      if (CdCalls.LineInfo(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) != 0 ||
          line.cControls == 0)
        continue;
      // The line says how many controls it has; a bounded list keeps a bad count from overrunning.
      MIXERCONTROLA controls[16] = {};
      if (line.cControls > 16) continue;
      MIXERLINECONTROLSA list{};
      list.cbStruct = sizeof list;
      list.dwLineID = line.dwLineID;
      list.cControls = line.cControls;
      list.cbmxctrl = sizeof(MIXERCONTROLA);
      list.pamxctrl = controls;
      if (CdCalls.LineControls(object, &list, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL) != 0) continue;
      for (DWORD c = 0; c < line.cControls; ++c) {
        if ((controls[c].dwControlType & MIXERCONTROL_CT_CLASS_MASK) != MIXERCONTROL_CT_CLASS_FADER ||
            (controls[c].fdwControl & MIXERCONTROL_CONTROLF_DISABLED))
          continue;
        // The handle now belongs to this object, and Close releases it.
        hMixer = mixer;
        Line = line;
        Control = controls[c];
        return true;
      }
    }
    CdCalls.MixerClose(mixer);
  }
  return false;
}

void CMixerLine::Close() {
  if (hMixer) CdCalls.MixerClose(hMixer);
  hMixer = nullptr;
}

namespace {

bool Details(const CMixerLine& line, MIXERCONTROLDETAILS_UNSIGNED* value, bool write) {
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = line.Control.dwControlID;
  // One channel value applies to all channels of the control alike.
  details.cChannels = 1;
  details.cbDetails = sizeof *value;
  details.paDetails = value;
  auto object = reinterpret_cast<HMIXEROBJ>(line.hMixer);
  return (write ? CdCalls.SetDetails : CdCalls.GetDetails)(object, &details, MIXER_OBJECTF_HMIXER) == 0;
}

}  // namespace

bool CMixerLine::SetLevel(int level) {
  if (!hMixer) return false;
  MIXERCONTROLDETAILS_UNSIGNED value{};
  if (!Details(*this, &value, false)) return false;
  double low = Control.Bounds.dwMinimum, high = Control.Bounds.dwMaximum;
  // Spreads the level over the control's range and rounds: level 3 on 0 to 65535 gives 28086,
  // which GetLevel turns back into 3.
  double v = low + static_cast<long long>(KeepLevel(level) * (1.0 / 7) * (high - low) + 0.5);
  value.dwValue = static_cast<DWORD>(v < low ? low : v > high ? high : v);
  return Details(*this, &value, true);
}

int CMixerLine::GetLevel() const {
  if (!hMixer) return 0;
  MIXERCONTROLDETAILS_UNSIGNED value{};
  if (!Details(*this, &value, false)) return 0;
  double low = Control.Bounds.dwMinimum, high = Control.Bounds.dwMaximum;
  // An empty range would divide by zero below.
  if (high <= low) return 0;
  return static_cast<int>((value.dwValue - low) / (high - low) * 7 + 0.5);
}

void CSoundSystem::OpenVolumeLines() {
  if (WaveMixerLine.Open(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT) && pSettings)
    WaveMixerLine.SetLevel(pSettings->GetSfxVolume());
  if (CdMixerLine.Open(MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC) && pSettings)
    CdMixerLine.SetLevel(pSettings->GetMusicVolume());
}

void CSoundSystem::SetEffectsVolume(int level) {
  if (nSoundOff) return;
  level = KeepLevel(level);
  // The setting is stored only once the mixer has taken the level.
  if (WaveMixerLine.SetLevel(level) && pSettings) pSettings->SetSfxVolume(level);
}

int CSoundSystem::GetEffectsVolume() const { return nSoundOff ? 0 : WaveMixerLine.GetLevel(); }

void CSoundSystem::SetMusicVolume(int level) {
  if (nCdOff) return;
  level = KeepLevel(level);
  // Needs an open CD device too, so before the first track is played this changes nothing.
  if (wCdDevice && CdMixerLine.SetLevel(level) && pSettings) pSettings->SetMusicVolume(level);
}

int CSoundSystem::GetMusicVolume() const { return CdMixerLine.GetLevel(); }
