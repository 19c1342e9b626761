// mci.cpp: the CD audio device over the track files beside the program, and the mixer's two gains.
#include "platform/mci.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/cdaudio.h"
#include "platform/dsound_sdl.h"

using namespace platform::detail;

namespace {

// One track file: where its samples are and where it lies on the disc.
struct Track {
  std::string path;
  int rate = 0;
  int channels = 0;
  int bits = 0;
  // Byte offset of the first sample from the start of the file; LoadTrack seeks straight to it.
  long dataOffset = 0;
  std::uint32_t dataBytes = 0;  // whole frames, within the file
  // Sum of the lengths of the tracks before this one, so tracks lie on the disc without gaps.
  DWORD startMs = 0;
  DWORD lengthMs = 0;
};

// State shared by the device commands, the timer callback, the mixer calls and the mix, which each
// lock mutex before using it. Helpers that take a Cd& expect the lock to be held already and must
// not take it again, since std::mutex is not recursive.
struct Cd {
  std::mutex mutex;
  MCIDEVICEID open = 0;  // the open device's id, 0 when closed
  // Kept through a close and a reset, so a reopened device gets a new id and the old one is
  // refused.
  MCIDEVICEID lastId = 0;
  DWORD format = MCI_FORMAT_MILLISECONDS;
  std::vector<Track> tracks;
  DWORD discMs = 0;

  // The play, on the platform's clock.
  bool playing = false;
  // Disc positions in milliseconds. The mix treats toMs as exclusive: a frame at toMs is not
  // played.
  DWORD fromMs = 0, toMs = 0;
  DWORD startClock = 0;
  DWORD stoppedAt = 0;  // the position while not playing
  HWND notify = nullptr;  // waiting for the play's end
  // Number of the current play, handed to its timer. EndPlay and ResetCdAudio raise it, so a
  // callback from an earlier play finds a different number and does nothing.
  unsigned generation = 0;
  UINT timer = 0;  // marks the play's end on the clock

  // What the output has mixed of the play so far.
  bool mixing = false;
  // Disc position of the next frame to mix. It advances by frames mixed, not by the clock, so the
  // output may still be finishing a play that the clock has already ended.
  double mixMs = 0;
  // 0-based index into tracks, -1 for none. It is also set when the file could not be read.
  int loadedTrack = -1;
  std::vector<std::int16_t> samples;  // the loaded track, interleaved

  // The mixer: line 0 wave-out, line 1 compact disc.
  DWORD volume[2] = {65535, 65535};
  // Held apart from the volume, so unmuting brings back the fader's old value.
  bool muted[2] = {false, false};
  std::set<HMIXER> handles;
};

// Never destroyed: the game's mixer lines close their handles as the program ends, after function
// statics are gone.
Cd& C() {
  static Cd* cd = new Cd;
  return *cd;
}

// Builds the value byte by byte, so neither alignment nor the host's byte order matters: 10 B1 02
// 00 gives 0x0002B110, which is 176400.
std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// A PCM track (8 or 16 bits, mono or stereo): false for anything else or a damaged file. A data chunk
// longer than the file keeps what the file holds.
bool ReadTrackHeader(const std::string& path, Track* track) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = false, haveFormat = false;
  unsigned char head[12];
  // The real size is needed below to limit a data chunk that claims more than the file holds.
  std::fseek(f, 0, SEEK_END);
  long fileSize = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(head, 1, 12, f) == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
    unsigned char chunk[8];
    // Walks the chunks until the data chunk. Running out of chunks first leaves ok false.
    while (std::fread(chunk, 1, 8, f) == 8) {
      std::uint32_t size = Le32(chunk + 4);
      long body = std::ftell(f);
      // A longer format chunk is accepted: its first 16 bytes are read, and the seek at the loop's
      // end, counted from body, skips the rest.
      if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
        unsigned char fmt[16];
        if (std::fread(fmt, 1, 16, f) != 16) break;
        track->channels = Le16(fmt + 2);
        track->rate = static_cast<int>(Le32(fmt + 4));
        track->bits = Le16(fmt + 14);
        // Format tag 1 is plain PCM. These checks also guarantee a frame of at least one byte and
        // a rate above zero, which the divisions below rely on.
        haveFormat = Le16(fmt) == 1 && (track->channels == 1 || track->channels == 2) &&
                     (track->bits == 8 || track->bits == 16) && track->rate > 0 && track->rate <= 192000;
        if (!haveFormat) break;
      } else if (std::memcmp(chunk, "data", 4) == 0) {
        // The frame size comes from the format chunk, so samples that precede it cannot be
        // measured.
        if (!haveFormat) break;
        std::uint32_t frame = static_cast<std::uint32_t>(track->channels * track->bits / 8);
        std::uint32_t room = static_cast<std::uint32_t>(std::max(0L, fileSize - body));
        track->dataOffset = body;
        // Cut to what the file holds, then down to whole frames: 1003 bytes at 4 bytes a frame
        // become 1000.
        track->dataBytes = std::min(size, room) / frame * frame;
        std::uint64_t frames = track->dataBytes / frame;
        // Rounded up so a last part of a millisecond still counts: 44101 frames at 44100 Hz give
        // 1001 ms. The 64-bit product matters, as frames * 1000 passes 32 bits after about 97
        // seconds at that rate.
        track->lengthMs = static_cast<DWORD>((frames * 1000 + static_cast<std::uint64_t>(track->rate) - 1) /
                                             static_cast<std::uint64_t>(track->rate));
        ok = true;
        break;
      }
      // RIFF pads chunks to an even length: a chunk of 5 bytes is followed by one pad byte, so the
      // next header is 6 bytes on.
      if (std::fseek(f, body + static_cast<long>(size) + (size & 1), SEEK_SET) != 0) break;
    }
  }
  std::fclose(f);
  track->path = path;
  return ok;
}

// The loaded track's samples as 16-bit, channels kept; an unreadable file leaves it silent.
void LoadTrack(Cd& cd, int index) {
  // Set before the file is read, so a failed load is not tried again for every frame. The samples
  // stay empty and MixCdAudio passes over them.
  cd.loadedTrack = index;
  cd.samples.clear();
  const Track& t = cd.tracks[static_cast<std::size_t>(index)];
  std::FILE* f = std::fopen(t.path.c_str(), "rb");
  if (!f) return;
  std::vector<unsigned char> bytes(t.dataBytes);
  // A short read counts as a failure: the track is silent as a whole rather than played in part.
  bool ok = std::fseek(f, t.dataOffset, SEEK_SET) == 0 && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  if (!ok) return;
  if (t.bits == 8) {
    cd.samples.resize(bytes.size());
    // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    for (std::size_t i = 0; i < bytes.size(); ++i) cd.samples[i] = static_cast<std::int16_t>((bytes[i] - 128) * 256);
  } else {
    cd.samples.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < cd.samples.size(); ++i) cd.samples[i] = static_cast<std::int16_t>(Le16(&bytes[i * 2]));
  }
}

// The disc: Data/Music beside the program, track01.wav onwards to the first missing or unreadable one.
std::vector<Track> ScanDisc() {
  char program[4096];
  DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
  // A failed call or a path that may have been cut short falls back to the current directory.
  std::string folder = n == 0 || n >= sizeof program - 1 ? std::string(".\\") : std::string(program, n);
  std::size_t slash = folder.find_last_of("\\/");
  // The separator is kept so the track's name can be appended directly.
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  std::vector<Track> tracks;
  DWORD start = 0;
  // Track numbers stop at 99, the largest the two-digit file names are meant for.
  for (int number = 1; number <= 99; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "Data\\Music\\track%02d.wav", number);
    Track t;
    if (!ReadTrackHeader(HostPath((folder + name).c_str()), &t)) break;
    // Tracks of 1000, 2500 and 800 ms start at 0, 1000 and 3500.
    t.startMs = start;
    start += t.lengthMs;
    tracks.push_back(t);
  }
  return tracks;
}

// Works the position out from the clock instead of storing it as it moves. A play from 5000 to
// 8000 stands at 6000 after one second and stays at 8000 once three have passed, even if PlayEnded
// has not run yet. The unsigned subtraction keeps the elapsed time right when the clock wraps.
DWORD PositionNow(const Cd& cd) {
  if (!cd.playing) return cd.stoppedAt;
  DWORD run = Now() - cd.startClock;
  return run >= cd.toMs - cd.fromMs ? cd.toMs : cd.fromMs + run;
}

// The track holding disc position ms (the last one at the disc's end); 0-based.
int TrackAt(const Cd& cd, double ms) {
  // The last track starting at or before ms wins. With starts 0, 1000 and 3500, 999.5 gives 0 and
  // 1000 gives 1. No tracks also give 0, so a caller that indexes with the result needs a disc.
  int index = 0;
  for (std::size_t i = 0; i < cd.tracks.size(); ++i)
    if (cd.tracks[i].startMs <= ms) index = static_cast<int>(i);
  return index;
}

// A position in the device's time format as disc milliseconds; false when it is not on the disc.
bool ToDiscMs(const Cd& cd, DWORD value, DWORD* ms) {
  DWORD m = 0;
  switch (cd.format) {
    case MCI_FORMAT_MILLISECONDS: m = value; break;
    case MCI_FORMAT_MSF:
      // The minute is in the low byte, then the second, then the frame, 75 to a second. 2:03 and
      // 30 frames is 120000 + 3000 + 400 = 123400 ms.
      m = (value & 0xFF) * 60000 + ((value >> 8) & 0xFF) * 1000 + ((value >> 16) & 0xFF) * 1000 / 75;
      break;
    default: {  // TMSF
      DWORD t = MCI_TMSF_TRACK(value);
      // Track numbers count from 1, so this check must come before the index t - 1.
      if (t < 1 || t > cd.tracks.size()) return false;
      m = cd.tracks[t - 1].startMs + MCI_TMSF_MINUTE(value) * 60000 + MCI_TMSF_SECOND(value) * 1000 +
          MCI_TMSF_FRAME(value) * 1000 / 75;
    }
  }
  // The disc's very end is accepted, so a play may name it as its to. On false *ms is left as it
  // was.
  if (m > cd.discMs) return false;
  *ms = m;
  return true;
}

// Minute, second and frame from the low byte up, the frame rounded down: 123400 ms gives 2, 3 and
// 30. Converting back can therefore land slightly earlier, as 999 ms becomes 74 frames, which is
// 986 ms.
DWORD Msf(DWORD ms) { return (ms / 60000) | (((ms / 1000) % 60) << 8) | ((ms % 1000 * 75 / 1000) << 16); }

// A position in the time format (TMSF relative to the track holding it).
DWORD FromDiscMs(const Cd& cd, DWORD ms) {
  if (cd.format == MCI_FORMAT_MILLISECONDS) return ms;
  if (cd.format == MCI_FORMAT_MSF) return Msf(ms);
  if (cd.tracks.empty()) return 0;
  int t = TrackAt(cd, ms);
  // The track goes in the low byte and the time within it moves up one byte. With track 2 starting
  // at 1000, position 2200 gives track 2, 0 minutes, 1 second, 15 frames.
  return static_cast<DWORD>(t + 1) | (Msf(ms - cd.tracks[static_cast<std::size_t>(t)].startMs) << 8);
}

// A length in the time format: milliseconds, or MSF for the two frame formats.
DWORD LengthIn(const Cd& cd, DWORD ms) { return cd.format == MCI_FORMAT_MILLISECONDS ? ms : Msf(ms); }

// Work put off until the lock is released. A non-zero timer means a timer to stop; otherwise it is
// a message to post to hwnd.
struct Notice {
  HWND hwnd = nullptr;
  WPARAM code = 0;
  MCIDEVICEID device = 0;
  UINT timer = 0;  // to stop once the device is unlocked (its callback takes the lock)
};

// Ends the play in progress at where it is now; a notify waiting for it gets code.
void EndPlay(Cd& cd, WPARAM code, std::vector<Notice>* notices) {
  if (cd.timer) notices->push_back({nullptr, 0, 0, cd.timer});
  cd.timer = 0;
  if (cd.playing) {
    // Must come before playing is cleared, because PositionNow returns the old stoppedAt once
    // nothing plays.
    cd.stoppedAt = PositionNow(cd);
    cd.playing = false;
  }
  cd.mixing = false;
  // A timer callback that is already waiting for the lock sees the new number and returns without
  // ending a later play.
  ++cd.generation;
  // The message carries the device id, so a close has to call this before it sets open to 0.
  if (cd.notify) notices->push_back({cd.notify, code, cd.open});
  cd.notify = nullptr;
}

// Call with the lock released. Notices go out in the order they were added, so a superseded play
// is reported before a new play that finishes at once.
void Post(const std::vector<Notice>& notices) {
  for (const Notice& n : notices) {
    if (n.timer)
      timeKillEvent(n.timer);
    else
      PostMessageA(n.hwnd, MM_MCINOTIFY, n.code, static_cast<LPARAM>(n.device));
  }
}

// Timer callback for the end of a play on the clock. It leaves mixing alone: the output may still
// have the tail to mix, and MixCdAudio stops by itself at toMs.
void PlayEnded(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  Cd& cd = C();
  std::vector<Notice> notices;
  {
    std::lock_guard<std::mutex> lock(cd.mutex);
    // Both checks are needed: the play may have been stopped, or replaced by another, before this
    // callback got the lock.
    if (!cd.playing || cd.generation != static_cast<unsigned>(user)) return;
    cd.playing = false;
    cd.stoppedAt = cd.toMs;
    // The one-shot timer has fired, so a later EndPlay has nothing to stop.
    cd.timer = 0;
    if (cd.notify) notices.push_back({cd.notify, MCI_NOTIFY_SUCCESSFUL, cd.open});
    cd.notify = nullptr;
  }
  Post(notices);
}

// Nothing in cd changes until every check has passed and the disc has been read, so a failed open
// leaves the closed state as it was.
MCIERROR Open(Cd& cd, DWORD_PTR flags, MCI_OPEN_PARMSA* p) {
  if (!(flags & MCI_OPEN_TYPE) || !p->lpstrDeviceType) return MCIERR_MISSING_PARAMETER;
  if (!SameNoCase(p->lpstrDeviceType, "cdaudio")) return MCIERR_INVALID_DEVICE_NAME;
  if (cd.open) return MCIERR_DEVICE_OPEN;
  // The folder is read at each open, so changed track files are noticed after a close and a new
  // open. Holding at least one track from here on lets back() and TrackAt's result be used while
  // the device is open.
  std::vector<Track> tracks = ScanDisc();
  if (tracks.empty()) return MCIERR_DEVICE_NOT_READY;
  cd.tracks = std::move(tracks);
  cd.discMs = cd.tracks.back().startMs + cd.tracks.back().lengthMs;
  // Skips 0 when the counter wraps, as an open of 0 means closed.
  cd.lastId = cd.lastId + 1 == 0 ? 1 : cd.lastId + 1;
  cd.open = cd.lastId;
  cd.format = MCI_FORMAT_MILLISECONDS;
  cd.playing = cd.mixing = false;
  cd.stoppedAt = 0;
  cd.loadedTrack = -1;
  cd.samples.clear();
  p->wDeviceID = cd.open;
  return 0;
}

MCIERROR Status(Cd& cd, DWORD_PTR flags, MCI_STATUS_PARMS* p) {
  if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
  bool byTrack = (flags & MCI_TRACK) != 0;
  if (byTrack && (p->dwTrack < 1 || p->dwTrack > cd.tracks.size())) return MCIERR_OUTOFRANGE;
  // Null means the question is about the whole disc; length and position below choose by it.
  const Track* track = byTrack ? &cd.tracks[p->dwTrack - 1] : nullptr;
  switch (p->dwItem) {
    case MCI_STATUS_NUMBER_OF_TRACKS: p->dwReturn = cd.tracks.size(); return 0;
    case MCI_STATUS_MODE:
      // The position is checked as well, so the mode turns to stopped as soon as the clock reaches
      // the end, even before the timer callback has run.
      p->dwReturn = cd.playing && PositionNow(cd) < cd.toMs ? MCI_MODE_PLAY : MCI_MODE_STOP;
      return 0;
    case MCI_STATUS_LENGTH: p->dwReturn = LengthIn(cd, track ? track->lengthMs : cd.discMs); return 0;
    // With MCI_TRACK this is where the track starts, not where the play is.
    case MCI_STATUS_POSITION: p->dwReturn = FromDiscMs(cd, track ? track->startMs : PositionNow(cd)); return 0;
    case MCI_STATUS_CURRENT_TRACK: p->dwReturn = static_cast<DWORD_PTR>(TrackAt(cd, PositionNow(cd)) + 1); return 0;
    default: return MCIERR_OUTOFRANGE;
  }
}

// Checks all parameters before touching the current play, so a refused command lets that play go
// on.
MCIERROR Play(Cd& cd, DWORD_PTR flags, MCI_PLAY_PARMS* p, std::vector<Notice>* notices) {
  if (flags & MCI_WAIT) return MCIERR_FLAGS_NOT_COMPATIBLE;  // plays never block the caller
  if ((flags & (MCI_FROM | MCI_TO | MCI_NOTIFY)) && !p) return MCIERR_NULL_PARAMETER_BLOCK;
  // Without MCI_FROM the play continues from the current or last stopped position; without MCI_TO
  // it runs to the disc's end.
  DWORD from = PositionNow(cd), to = cd.discMs;
  if ((flags & MCI_FROM) && !ToDiscMs(cd, p->dwFrom, &from)) return MCIERR_OUTOFRANGE;
  if ((flags & MCI_TO) && !ToDiscMs(cd, p->dwTo, &to)) return MCIERR_OUTOFRANGE;
  if (to < from) return MCIERR_OUTOFRANGE;
  EndPlay(cd, MCI_NOTIFY_SUPERSEDED, notices);
  cd.fromMs = from;
  cd.toMs = to;
  cd.startClock = Now();
  // A play with from equal to to has no length: it starts no timer and no mixing, and reports
  // success at once below.
  cd.playing = to > from;
  cd.stoppedAt = to > from ? from : to;
  cd.mixing = cd.playing;
  // The mix starts at the same disc position as the clock and then keeps its own count.
  cd.mixMs = from;
  HWND hwnd = (flags & MCI_NOTIFY) ? reinterpret_cast<HWND>(p->dwCallback) : nullptr;
  if (!cd.playing) {
    if (hwnd) notices->push_back({hwnd, MCI_NOTIFY_SUCCESSFUL, cd.open});
    return 0;
  }
  // Set after EndPlay, which hands the previous window its notice and clears this field.
  cd.notify = hwnd;
  // The end is marked on the clock whether or not anyone waits for it (the mode turns to stopped).
  cd.timer = timeSetEvent(to - from, 1, PlayEnded, cd.generation, TIME_ONESHOT);
  return 0;
}

struct ErrorText {
  MCIERROR code;
  const char* text;
};
// Searched from the front by mciGetErrorStringA; a code without an entry here is answered with
// FALSE.
const ErrorText kErrorTexts[] = {
    {MCIERR_INVALID_DEVICE_ID, "Invalid MCI device ID. Use the ID returned when opening the MCI device."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The device does not know this command."},
    {MCIERR_HARDWARE, "The device is not working. Make sure it is on and connected."},
    {MCIERR_INVALID_DEVICE_NAME, "There is no such device, or it is not installed."},
    {MCIERR_DEVICE_OPEN, "The device is open already."},
    {MCIERR_MISSING_PARAMETER, "The command needs a parameter that is missing."},
    {MCIERR_DEVICE_NOT_READY, "The device is not ready: there is no disc in the drive."},
    {MCIERR_OUTOFRANGE, "The value is out of range."},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "The flags cannot be used together."},
    {MCIERR_BAD_TIME_FORMAT, "The device does not know this time format."},
    {MCIERR_NULL_PARAMETER_BLOCK, "The command has no parameter block."},
};

}  // namespace

// Runs one command under the lock and sends the collected notices after it. The early returns
// inside the locked block come before any notice is added, so none is lost.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  Cd& cd = C();
  // What the output played before this command is mixed with the CD as it was (outside the CD's lock:
  // the mix takes the output's lock first, then the CD's).
  if (message == MCI_PLAY || message == MCI_STOP || message == MCI_CLOSE) platform::detail::CatchUpAudio();
  std::vector<Notice> notices;
  MCIERROR error = 0;
  {
    std::lock_guard<std::mutex> lock(cd.mutex);
    if (message == MCI_OPEN) {
      if (!params) return MCIERR_NULL_PARAMETER_BLOCK;
      // The device argument is not looked at for an open, since the id is only handed out here.
      error = Open(cd, flags, reinterpret_cast<MCI_OPEN_PARMSA*>(params));
    } else if (message != MCI_CLOSE && message != MCI_PLAY && message != MCI_STOP && message != MCI_SET &&
               message != MCI_STATUS) {
      return MCIERR_UNRECOGNIZED_COMMAND;
    } else if (!cd.open || device != cd.open) {
      return MCIERR_INVALID_DEVICE_ID;
    } else if (message == MCI_PLAY) {
      error = Play(cd, flags, reinterpret_cast<MCI_PLAY_PARMS*>(params), &notices);
    } else if (message == MCI_STOP) {
      // With MCI_NOTIFY a stop can send two messages: aborted for the waiting play, then success
      // for the stop itself.
      EndPlay(cd, MCI_NOTIFY_ABORTED, &notices);
    } else if (message == MCI_CLOSE) {
      // Goes first because the aborted notice needs the id that the next line clears.
      EndPlay(cd, MCI_NOTIFY_ABORTED, &notices);
      cd.open = 0;
      cd.tracks.clear();
      cd.loadedTrack = -1;
      cd.samples.clear();
    } else if (!params) {
      return MCIERR_NULL_PARAMETER_BLOCK;
    } else if (message == MCI_SET) {
      auto* p = reinterpret_cast<MCI_SET_PARMS*>(params);
      if (!(flags & MCI_SET_TIME_FORMAT)) return MCIERR_MISSING_PARAMETER;
      if (p->dwTimeFormat != MCI_FORMAT_MILLISECONDS && p->dwTimeFormat != MCI_FORMAT_MSF &&
          p->dwTimeFormat != MCI_FORMAT_TMSF)
        return MCIERR_BAD_TIME_FORMAT;
      // Positions are stored in milliseconds, so a change of format affects only how values are
      // read and reported, not a running play.
      cd.format = p->dwTimeFormat;
    } else {
      error = Status(cd, flags, reinterpret_cast<MCI_STATUS_PARMS*>(params));
    }
    // Commands other than a play notify at once that they are done.
    if (!error && message != MCI_PLAY && (flags & MCI_NOTIFY) && params) {
      // Each parameter block begins with dwCallback, so the generic structure can read it for any
      // command.
      HWND hwnd = reinterpret_cast<HWND>(reinterpret_cast<MCI_GENERIC_PARMS*>(params)->dwCallback);
      // After a close cd.open is already 0, so the caller's id is used; after an open only cd.open
      // holds the new id.
      notices.push_back({hwnd, MCI_NOTIFY_SUCCESSFUL, message == MCI_OPEN ? cd.open : device});
    }
  }
  Post(notices);
  return error;
}

BOOL mciGetErrorStringA(MCIERROR error, char* text, UINT length) {
  for (const ErrorText& e : kErrorTexts) {
    if (e.code != error) continue;
    if (text && length > 0) {
      // Leaves room for the terminating zero: a length of 5 copies four characters.
      std::size_t n = std::min<std::size_t>(std::strlen(e.text), length - 1);
      std::memcpy(text, e.text, n);
      text[n] = '\0';
    }
    return TRUE;
  }
  if (text && length > 0) text[0] = '\0';
  return FALSE;
}

// The mixer.
namespace {

// Line ids. A source's index into volume and muted is its line id minus kWaveLine.
constexpr DWORD kSpeakersLine = 0;
constexpr DWORD kWaveLine = 1;
constexpr DWORD kCdLine = 2;
// Control ids: 1 + 2 * source + (0 fader, 1 mute).
constexpr DWORD kFirstControl = 1;
// Two sources with two controls each: 1 is the wave volume, 2 the wave mute, 3 the CD volume and 4
// the CD mute.
constexpr DWORD kControlCount = 4;

// Names are cut to fit, as the fixed fields of the structures ask.
void Name(char* to, std::size_t size, const char* text) {
  // size must be at least 1. "CD Audio Volume" with its zero exactly fills the 16 bytes of a short
  // name.
  std::size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(to, text, n);
  to[n] = '\0';
}

void FillLine(DWORD lineId, MIXERLINEA* line) {
  // Saved because the memset clears the caller's whole structure, and cbStruct must survive it.
  DWORD size = line->cbStruct;
  std::memset(line, 0, sizeof *line);
  line->cbStruct = size;
  line->dwLineID = lineId;
  line->fdwLine = MIXERLINE_LINEF_ACTIVE;
  line->cChannels = 2;
  line->Target.wMid = 1;
  line->Target.wPid = 1;
  Name(line->Target.szPname, sizeof line->Target.szPname, "Zentrik Mixer");
  if (lineId == kSpeakersLine) {
    line->dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    // The two source lines. cControls stays 0 here, in step with mixerGetLineControlsA, which has
    // no controls for this line.
    line->cConnections = 2;
    Name(line->szShortName, sizeof line->szShortName, "Speakers");
    Name(line->szName, sizeof line->szName, "Speakers");
    return;
  }
  line->fdwLine |= MIXERLINE_LINEF_SOURCE;
  line->dwSource = lineId - kWaveLine;
  line->cControls = 2;
  bool wave = lineId == kWaveLine;
  line->dwComponentType = wave ? MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT : MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
  Name(line->szShortName, sizeof line->szShortName, wave ? "Wave" : "CD Audio");
  Name(line->szName, sizeof line->szName, wave ? "Wave Out" : "CD Audio");
}

void FillControl(DWORD id, MIXERCONTROLA* control) {
  std::memset(control, 0, sizeof *control);
  control->cbStruct = sizeof *control;
  control->dwControlID = id;
  control->fdwControl = MIXERCONTROL_CONTROLF_UNIFORM;
  // Odd ids are faders and even ones mutes. Id 3 gives 2 % 2 = 0, a fader, and 2 / 2 = 1, the CD.
  bool fader = (id - kFirstControl) % 2 == 0;
  const char* line = (id - kFirstControl) / 2 == 0 ? "Wave" : "CD Audio";
  char name[64];
  std::snprintf(name, sizeof name, "%s %s", line, fader ? "Volume" : "Mute");
  Name(control->szShortName, sizeof control->szShortName, name);
  Name(control->szName, sizeof control->szName, name);
  control->dwControlType = fader ? MIXERCONTROL_CONTROLTYPE_VOLUME : MIXERCONTROL_CONTROLTYPE_MUTE;
  control->Bounds.dwMinimum = 0;
  control->Bounds.dwMaximum = fader ? 65535 : 1;
  control->Metrics.cSteps = fader ? 65536 : 0;
}

// The object a call names: device 0 or an open handle.
MMRESULT CheckObject(Cd& cd, HMIXEROBJ object, DWORD flags) {
  // The top four bits say what object is: a handle from mixerOpen or a device number.
  if ((flags & 0xF0000000) == MIXER_OBJECTF_HMIXER)
    return cd.handles.count(object) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
  if ((flags & 0xF0000000) != MIXER_OBJECTF_MIXER) return MMSYSERR_INVALFLAG;
  // Here the pointer's value is itself the device number, and 0 is the single device.
  return reinterpret_cast<std::uintptr_t>(object) == 0 ? MMSYSERR_NOERROR : MMSYSERR_BADDEVICEID;
}

MMRESULT CheckDetails(MIXERCONTROLDETAILS* d) {
  if (!d || d->cbStruct != sizeof *d || !d->paDetails) return MMSYSERR_INVALPARAM;
  // Keeps (id - kFirstControl) / 2 at 0 or 1, which the get and set calls use as an array index
  // without a further check.
  if (d->dwControlID < kFirstControl || d->dwControlID >= kFirstControl + kControlCount) return MIXERR_INVALCONTROL;
  if (d->cChannels < 1 || d->cChannels > 2 || d->cMultipleItems != 0 || d->cbDetails != sizeof(DWORD))
    return MMSYSERR_INVALPARAM;
  return MMSYSERR_NOERROR;
}

}  // namespace

UINT mixerGetNumDevs() { return 1; }

MMRESULT mixerGetDevCapsA(UINT_PTR device, MIXERCAPSA* caps, UINT size) {
  if (device != 0) return MMSYSERR_BADDEVICEID;
  if (!caps || size < sizeof *caps) return MMSYSERR_INVALPARAM;
  std::memset(caps, 0, sizeof *caps);
  caps->wMid = 1;
  caps->wPid = 1;
  caps->vDriverVersion = 0x0100;
  Name(caps->szPname, sizeof caps->szPname, "Zentrik Mixer");
  caps->cDestinations = 1;
  return MMSYSERR_NOERROR;
}

MMRESULT mixerOpen(HMIXER* mixer, UINT device, DWORD_PTR, DWORD_PTR, DWORD flags) {
  if (!mixer) return MMSYSERR_INVALPARAM;
  if (flags != MIXER_OBJECTF_MIXER) return MMSYSERR_INVALFLAG;
  if (device != 0) return MMSYSERR_BADDEVICEID;
  Cd& cd = C();
  std::lock_guard<std::mutex> lock(cd.mutex);
  *mixer = reinterpret_cast<HMIXER>(NextHandle());
  // Remembered so CheckObject accepts the handle until mixerClose or a reset removes it.
  cd.handles.insert(*mixer);
  return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER mixer) {
  Cd& cd = C();
  std::lock_guard<std::mutex> lock(cd.mutex);
  // erase returns how many entries it removed, so closing a handle twice gives
  // MMSYSERR_INVALHANDLE. Volumes and mutes are not touched by a close.
  return cd.handles.erase(mixer) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT mixerGetLineInfoA(HMIXEROBJ object, MIXERLINEA* line, DWORD flags) {
  Cd& cd = C();
  std::lock_guard<std::mutex> lock(cd.mutex);
  if (MMRESULT r = CheckObject(cd, object, flags)) return r;
  if (!line || line->cbStruct != sizeof *line) return MMSYSERR_INVALPARAM;
  DWORD id = 0;
  // The low four bits choose which field of line is the question; the object kind in the top bits
  // has been checked above.
  switch (flags & 0x0000000F) {
    case MIXER_GETLINEINFOF_DESTINATION:
      if (line->dwDestination != 0) return MIXERR_INVALLINE;
      id = kSpeakersLine;
      break;
    case MIXER_GETLINEINFOF_SOURCE:
      if (line->dwDestination != 0 || line->dwSource > 1) return MIXERR_INVALLINE;
      id = kWaveLine + line->dwSource;
      break;
    case MIXER_GETLINEINFOF_LINEID:
      if (line->dwLineID > kCdLine) return MIXERR_INVALLINE;
      id = line->dwLineID;
      break;
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
      if (line->dwComponentType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS)
        id = kSpeakersLine;
      else if (line->dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT)
        id = kWaveLine;
      else if (line->dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC)
        id = kCdLine;
      else
        return MIXERR_INVALLINE;
      break;
    default: return MMSYSERR_INVALFLAG;
  }
  // FillLine wipes the structure, so the id had to be worked out from the caller's fields before
  // this.
  FillLine(id, line);
  return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineControlsA(HMIXEROBJ object, MIXERLINECONTROLSA* controls, DWORD flags) {
  Cd& cd = C();
  std::lock_guard<std::mutex> lock(cd.mutex);
  if (MMRESULT r = CheckObject(cd, object, flags)) return r;
  if (!controls || controls->cbStruct != sizeof *controls || controls->cbmxctrl != sizeof(MIXERCONTROLA) ||
      !controls->pamxctrl)
    return MMSYSERR_INVALPARAM;
  switch (flags & 0x0000000F) {
    case MIXER_GETLINECONTROLSF_ALL: {
      if (controls->dwLineID > kCdLine) return MIXERR_INVALLINE;
      DWORD count = controls->dwLineID == kSpeakersLine ? 0 : 2;
      // The count must match exactly, as it states how large the caller's array is. The speakers
      // line has no controls and is refused here too.
      if (controls->cControls != count || count == 0) return MMSYSERR_INVALPARAM;
      DWORD first = kFirstControl + 2 * (controls->dwLineID - kWaveLine);
      for (DWORD i = 0; i < count; ++i) FillControl(first + i, &controls->pamxctrl[i]);
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYID: {
      // Copied out first: dwControlID shares its storage with dwControlType.
      DWORD id = controls->dwControlID;
      if (id < kFirstControl || id >= kFirstControl + kControlCount) return MIXERR_INVALCONTROL;
      // Reports the owning line back to the caller: id 4 gives 1 + 3 / 2 = 2, the CD line.
      controls->dwLineID = kWaveLine + (id - kFirstControl) / 2;
      FillControl(id, controls->pamxctrl);
      return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYTYPE: {
      if (controls->dwLineID != kWaveLine && controls->dwLineID != kCdLine) return MIXERR_INVALLINE;
      DWORD first = kFirstControl + 2 * (controls->dwLineID - kWaveLine);
      if (controls->dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME)
        FillControl(first, controls->pamxctrl);
      else if (controls->dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE)
        FillControl(first + 1, controls->pamxctrl);
      else
        return MIXERR_INVALCONTROL;
      return MMSYSERR_NOERROR;
    }
    default: return MMSYSERR_INVALFLAG;
  }
}

MMRESULT mixerGetControlDetailsA(HMIXEROBJ object, MIXERCONTROLDETAILS* details, DWORD flags) {
  Cd& cd = C();
  std::lock_guard<std::mutex> lock(cd.mutex);
  if (MMRESULT r = CheckObject(cd, object, flags)) return r;
  if ((flags & 0x0000000F) != MIXER_GETCONTROLDETAILSF_VALUE) return MMSYSERR_INVALFLAG;
  if (MMRESULT r = CheckDetails(details)) return r;
  DWORD line = (details->dwControlID - kFirstControl) / 2;
  bool fader = (details->dwControlID - kFirstControl) % 2 == 0;
  auto* values = static_cast<DWORD*>(details->paDetails);
  // There is one value per line, so a caller asking for two channels gets it twice.
  for (DWORD c = 0; c < details->cChannels; ++c) values[c] = fader ? cd.volume[line] : (cd.muted[line] ? 1 : 0);
  return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ object, MIXERCONTROLDETAILS* details, DWORD flags) {
  Cd& cd = C();
  // Brings the output up to now with the old gain, so the change is not applied to sound already
  // due. It must run before the CD's lock is taken, because the mix locks the output first.
  platform::detail::CatchUpAudio();
  DWORD line = 0;
  int gain = 0;
  {
    std::lock_guard<std::mutex> lock(cd.mutex);
    if (MMRESULT r = CheckObject(cd, object, flags)) return r;
    if ((flags & 0x0000000F) != MIXER_SETCONTROLDETAILSF_VALUE) return MMSYSERR_INVALFLAG;
    if (MMRESULT r = CheckDetails(details)) return r;
    line = (details->dwControlID - kFirstControl) / 2;
    bool fader = (details->dwControlID - kFirstControl) % 2 == 0;
    // The controls are uniform: the first channel's value sets both.
    DWORD value = static_cast<const DWORD*>(details->paDetails)[0];
    // Refused before anything is stored, which keeps the volume within 0..65535 for the gain
    // calculations.
    if (fader && value > 65535) return MIXERR_INVALVALUE;
    if (fader)
      cd.volume[line] = value;
    else
      cd.muted[line] = value != 0;
    // Fixed point with 65536 as full gain: 65535 gives 65536 and 32768 gives 32768. The product
    // needs 64 bits, since 65535 * 65536 does not fit a signed 32-bit int. The CD line needs no
    // such push, as MixCdAudio reads its own volume for each block.
    gain = cd.muted[line] ? 0 : static_cast<int>((static_cast<std::int64_t>(cd.volume[line]) * 65536) / 65535);
  }
  // The wave-out fader scales the sound buffers in the output's mix (outside the CD's lock: the mix
  // takes the output's lock first, then the CD's).
  if (line == 0) platform::detail::SetAudioLineGain(platform::detail::AudioLine::WaveOut, gain);
  return MMSYSERR_NOERROR;
}

namespace platform {

// Adds the CD's sound to what is already in stereo, two values a frame, without clamping the sum.
// It goes by mixMs rather than the clock, so the caller decides how far the play has been heard.
void MixCdAudio(std::int32_t* stereo, int frames, int rate) {
  Cd& cd = C();
  std::lock_guard<std::mutex> lock(cd.mutex);
  if (!cd.mixing || rate <= 0 || !stereo) return;
  float gain = cd.muted[1] ? 0.0f : static_cast<float>(cd.volume[1]) / 65535.0f;
  // Each frame's time from the block's start, not added up frame by frame: a sum drifts below the
  // frame it means and a track at the output's own rate would repeat and skip frames.
  const double base = cd.mixMs, step = 1000.0 / rate;
  // Advanced for the whole block up front, so frames skipped below still take up their time.
  cd.mixMs = base + frames * step;
  for (int k = 0; k < frames; ++k) {
    const double ms = base + k * step;
    // Ends the output's side of the play; the rest of the block keeps what it held before.
    if (ms >= cd.toMs) {
      cd.mixing = false;
      return;
    }
    int index = TrackAt(cd, ms);
    // Reads the whole track file under the lock, at the first frame that falls in another track.
    if (index != cd.loadedTrack) LoadTrack(cd, index);
    const Track& t = cd.tracks[static_cast<std::size_t>(index)];
    // The small addition stops a rounding error from losing a frame: a product of 2.9999999999
    // meant as 3 would otherwise be cut to 2.
    std::size_t frame = static_cast<std::size_t>((ms - t.startMs) * t.rate / 1000.0 + 1e-6);
    std::size_t at = frame * static_cast<std::size_t>(t.channels);
    // Leaves the frame silent when the track failed to load, or when the rounded-up length reaches
    // slightly past its last sample.
    if (at + static_cast<std::size_t>(t.channels) > cd.samples.size()) continue;
    // For a mono track channels - 1 is 0, so both sides take the same sample.
    std::int16_t left = cd.samples[at], right = cd.samples[at + static_cast<std::size_t>(t.channels) - 1];
    stereo[2 * k] += static_cast<std::int32_t>(std::lround(left * gain));
    stereo[2 * k + 1] += static_cast<std::int32_t>(std::lround(right * gain));
  }
}

// The wave line's gain from 0 to 1, with a mute counting as 0.
float WaveOutGain() {
  Cd& cd = C();
  std::lock_guard<std::mutex> lock(cd.mutex);
  return cd.muted[0] ? 0.0f : static_cast<float>(cd.volume[0]) / 65535.0f;
}

float CdAudioGain() {
  Cd& cd = C();
  std::lock_guard<std::mutex> lock(cd.mutex);
  return cd.muted[1] ? 0.0f : static_cast<float>(cd.volume[1]) / 65535.0f;
}

// Closes the device and restores the mixer's defaults without sending notices, so a window waiting
// for a play's end hears nothing. Fields left alone, such as discMs, format and stoppedAt, are set
// again by Open.
void ResetCdAudio() {
  Cd& cd = C();
  std::lock_guard<std::mutex> lock(cd.mutex);
  // Makes a timer callback that is still on its way return without effect.
  ++cd.generation;
  cd.timer = 0;  // the platform's reset stops every timer
  cd.open = 0;
  cd.playing = cd.mixing = false;
  cd.notify = nullptr;
  cd.tracks.clear();
  cd.loadedTrack = -1;
  cd.samples.clear();
  cd.volume[0] = cd.volume[1] = 65535;
  cd.muted[0] = cd.muted[1] = false;
  cd.handles.clear();
}

}  // namespace platform
