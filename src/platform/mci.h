// mci.h: the CD audio device (MCI "cdaudio") and the sound card's mixer.
//
// The disc is the folder Data/Music beside the program: track01.wav, track02.wav, ... up to the first
// number with no file (so a disc with no track01.wav is no disc). Tracks lie end to end on the disc
// in that order. Playing follows the platform's clock (the headless one in tests): the device reports
// the end of a play to the notify window as MM_MCINOTIFY (wParam the result, lParam the device id).
//
// The mixer is one device with one destination, the speakers, and two source lines on it, wave-out and
// compact disc, each with a volume fader (0..65535) and a mute switch. They are software gains on the
// mixed output: wave-out scales what the sound buffers play, compact disc scales the CD tracks.
#pragma once

#include "platform/mmsystem.h"

// MCI.
using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;

// Flags of every command.
constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;
constexpr DWORD MCI_TRACK = 0x00000010;
// MCI_OPEN.
constexpr DWORD MCI_OPEN_SHAREABLE = 0x00000100;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
// MCI_SET.
constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;
constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
constexpr DWORD MCI_FORMAT_MSF = 2;
constexpr DWORD MCI_FORMAT_TMSF = 10;
// MCI_STATUS.
constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
constexpr DWORD MCI_STATUS_LENGTH = 0x00000001;
constexpr DWORD MCI_STATUS_POSITION = 0x00000002;
constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 0x00000003;
constexpr DWORD MCI_STATUS_MODE = 0x00000004;
constexpr DWORD MCI_STATUS_CURRENT_TRACK = 0x00000008;
constexpr DWORD MCI_MODE_STOP = 525;
constexpr DWORD MCI_MODE_PLAY = 526;

// MM_MCINOTIFY's wParam.
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

// Errors (0: none).
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_DEVICE_OPEN = 265;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = 276;
constexpr MCIERROR MCIERR_OUTOFRANGE = 282;
constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = 284;
constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = 293;
constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = 297;
constexpr MCIERROR MCIERR_HARDWARE = 262;

// Tracks-minutes-seconds-frames (75 frames a second) in one word, the track in the low byte.
constexpr DWORD MCI_MAKE_TMSF(DWORD t, DWORD m, DWORD s, DWORD f) {
  return (t & 0xFF) | ((m & 0xFF) << 8) | ((s & 0xFF) << 16) | ((f & 0xFF) << 24);
}
constexpr DWORD MCI_TMSF_TRACK(DWORD tmsf) { return tmsf & 0xFF; }
constexpr DWORD MCI_TMSF_MINUTE(DWORD tmsf) { return (tmsf >> 8) & 0xFF; }
constexpr DWORD MCI_TMSF_SECOND(DWORD tmsf) { return (tmsf >> 16) & 0xFF; }
constexpr DWORD MCI_TMSF_FRAME(DWORD tmsf) { return (tmsf >> 24) & 0xFF; }

struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback;  // the notify window (HWND) with MCI_NOTIFY
};
struct MCI_OPEN_PARMSA {
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;  // out
  const char* lpstrDeviceType;
  const char* lpstrElementName;
  const char* lpstrAlias;
};
struct MCI_SET_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
};
struct MCI_STATUS_PARMS {
  DWORD_PTR dwCallback;
  DWORD_PTR dwReturn;  // out
  DWORD dwItem;
  DWORD dwTrack;  // with MCI_TRACK
};
struct MCI_PLAY_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
};

// The device answers OPEN (type "cdaudio"; MCIERR_DEVICE_NOT_READY with no disc, MCIERR_DEVICE_OPEN
// while it is open already), SET (time format milliseconds, MSF or TMSF), STATUS (number of tracks,
// mode, length of the disc or of a track, position), PLAY (from, to, in the time format; a position past
// the disc or a to before the from is MCIERR_OUTOFRANGE), STOP and CLOSE. A new PLAY, a STOP or a
// CLOSE ends a play waiting to notify: it then notifies MCI_NOTIFY_SUPERSEDED (a new PLAY) or
// MCI_NOTIFY_ABORTED. A play whose notify window is gone notifies nobody.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);
inline MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  return mciSendCommandA(device, message, flags, params);
}
// The error's text, cut to fit length (with its terminating zero); FALSE for a code that is no error.
BOOL mciGetErrorStringA(MCIERROR error, char* text, UINT length);

// The mixer.
struct HMIXER__ {
  int unused;
};
using HMIXER = HMIXER__*;
using HMIXEROBJ = HMIXER__*;
using MMRESULT = UINT;
using MMVERSION = UINT;

constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MIXERR_INVALLINE = 1024;
constexpr MMRESULT MIXERR_INVALCONTROL = 1025;
constexpr MMRESULT MIXERR_INVALVALUE = 1026;

// How mixerGetLineInfoA, mixerGetLineControlsA and the details calls name their object: the device
// number (the default) or an open handle.
constexpr DWORD MIXER_OBJECTF_MIXER = 0x00000000;
constexpr DWORD MIXER_OBJECTF_HMIXER = 0x80000000;

constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0x00000000;
constexpr DWORD MIXER_GETLINEINFOF_SOURCE = 0x00000001;
constexpr DWORD MIXER_GETLINEINFOF_LINEID = 0x00000002;
constexpr DWORD MIXER_GETLINEINFOF_COMPONENTTYPE = 0x00000003;
constexpr DWORD MIXER_GETLINECONTROLSF_ALL = 0x00000000;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYID = 0x00000001;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYTYPE = 0x00000002;
constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0x00000000;
constexpr DWORD MIXER_SETCONTROLDETAILSF_VALUE = 0x00000000;

constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_SPEAKERS = 0x00000004;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC = 0x00001005;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT = 0x00001008;
constexpr DWORD MIXERLINE_LINEF_ACTIVE = 0x00000001;
constexpr DWORD MIXERLINE_LINEF_SOURCE = 0x80000000;

constexpr DWORD MIXERCONTROL_CT_CLASS_MASK = 0xF0000000;
constexpr DWORD MIXERCONTROL_CT_CLASS_FADER = 0x50000000;
constexpr DWORD MIXERCONTROL_CT_CLASS_SWITCH = 0x20000000;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUTE = 0x20010002;
constexpr DWORD MIXERCONTROL_CONTROLF_UNIFORM = 0x00000001;
constexpr DWORD MIXERCONTROL_CONTROLF_DISABLED = 0x80000000;

struct MIXERCAPSA {
  WORD wMid;
  WORD wPid;
  MMVERSION vDriverVersion;
  char szPname[32];
  DWORD fdwSupport;
  DWORD cDestinations;
};

struct MIXERLINEA {
  DWORD cbStruct;  // in: sizeof (MIXERLINEA)
  DWORD dwDestination;
  DWORD dwSource;
  DWORD dwLineID;
  DWORD fdwLine;
  DWORD_PTR dwUser;
  DWORD dwComponentType;
  DWORD cChannels;
  DWORD cConnections;
  DWORD cControls;
  char szShortName[16];
  char szName[64];
  struct {
    DWORD dwType;
    DWORD dwDeviceID;
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    char szPname[32];
  } Target;
};

struct MIXERCONTROLA {
  DWORD cbStruct;
  DWORD dwControlID;
  DWORD dwControlType;
  DWORD fdwControl;
  DWORD cMultipleItems;
  char szShortName[16];
  char szName[64];
  union {
    struct {
      LONG lMinimum;
      LONG lMaximum;
    };
    struct {
      DWORD dwMinimum;
      DWORD dwMaximum;
    };
    DWORD dwReserved[6];
  } Bounds;
  union {
    DWORD cSteps;
    DWORD cbCustomData;
    DWORD dwReserved[6];
  } Metrics;
};

struct MIXERLINECONTROLSA {
  DWORD cbStruct;  // in: sizeof (MIXERLINECONTROLSA)
  DWORD dwLineID;
  union {
    DWORD dwControlID;
    DWORD dwControlType;
  };
  DWORD cControls;  // ALL: the line's control count
  DWORD cbmxctrl;   // sizeof (MIXERCONTROLA)
  MIXERCONTROLA* pamxctrl;
};

struct MIXERCONTROLDETAILS {
  DWORD cbStruct;  // in: sizeof (MIXERCONTROLDETAILS)
  DWORD dwControlID;
  DWORD cChannels;  // 1: one value for all channels
  union {
    HWND hwndOwner;
    DWORD cMultipleItems;
  };
  DWORD cbDetails;  // sizeof (MIXERCONTROLDETAILS_UNSIGNED)
  void* paDetails;
};
struct MIXERCONTROLDETAILS_UNSIGNED {
  DWORD dwValue;
};
struct MIXERCONTROLDETAILS_BOOLEAN {
  LONG fValue;
};

UINT mixerGetNumDevs();
MMRESULT mixerGetDevCapsA(UINT_PTR device, MIXERCAPSA* caps, UINT size);
// callback and instance are not used (no callbacks are made); flags 0 or MIXER_OBJECTF_MIXER.
MMRESULT mixerOpen(HMIXER* mixer, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT mixerClose(HMIXER mixer);
MMRESULT mixerGetLineInfoA(HMIXEROBJ object, MIXERLINEA* line, DWORD flags);
MMRESULT mixerGetLineControlsA(HMIXEROBJ object, MIXERLINECONTROLSA* controls, DWORD flags);
MMRESULT mixerGetControlDetailsA(HMIXEROBJ object, MIXERCONTROLDETAILS* details, DWORD flags);
MMRESULT mixerSetControlDetails(HMIXEROBJ object, MIXERCONTROLDETAILS* details, DWORD flags);
