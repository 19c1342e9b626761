// Tests of the CD music (track choice, the device's errors) over a fake MCI and clock, of the mixer lines'
// level mapping over a fake mixer, of the volumes kept in the options, and of a track's end on the
// platform's own CD device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameApp.h"
#include "core/Settings.h"
#include "core/temp_folder.h"
#include "platform/cdaudio.h"
#include "platform/platform.h"
#include "platform/test_window.h"
#include "sound/CdMusic.h"
#include "sound/SoundSystem.h"

namespace {

// The fake MCI: every command it was sent, and the error each command answers.
struct Command {
  UINT message;
  DWORD_PTR flags;
  MCIDEVICEID device;
  // Filled in for MCI_PLAY only; for the other commands these and the callback stay 0.
  DWORD from = 0, to = 0;
  DWORD_PTR callback = 0;
};
struct FakeMci {
  std::vector<Command> sent;
  int tracks = 12;
  MCIERROR openError = 0, setError = 0, statusError = 0, playError = 0;
  DWORD clock = 4321;
  int errorTexts = 0;
  // The id that an open hands out. It is not 0, because a wCdDevice of 0 stands for a closed
  // device.
  MCIDEVICEID next = 7;
};
// The replaced calls are plain functions with no place for a context, so they reach the running
// test's fake through this pointer. It is null outside a test.
FakeMci* gMci = nullptr;

MCIERROR FakeSend(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  Command c{message, flags, device};
  MCIERROR error = 0;
  switch (message) {
    case MCI_OPEN:
      error = gMci->openError;
      if (!error) reinterpret_cast<MCI_OPEN_PARMSA*>(params)->wDeviceID = gMci->next;
      break;
    case MCI_SET: error = gMci->setError; break;
    case MCI_STATUS:
      error = gMci->statusError;
      // The number of tracks is the answer to whichever status item is asked for.
      if (!error) reinterpret_cast<MCI_STATUS_PARMS*>(params)->dwReturn = static_cast<DWORD_PTR>(gMci->tracks);
      break;
    case MCI_PLAY: {
      auto* p = reinterpret_cast<MCI_PLAY_PARMS*>(params);
      c.from = p->dwFrom, c.to = p->dwTo, c.callback = p->dwCallback;
      // The range check after this overrides the case's own error. On a one-track disc a play from
      // track 2 fails even though playError is 0; the end track counts only when MCI_TO is set.
      error = gMci->playError;
      // As a real disc: no track past the last one.
      if (MCI_TMSF_TRACK(p->dwFrom) > static_cast<DWORD>(gMci->tracks) ||
          ((flags & MCI_TO) && MCI_TMSF_TRACK(p->dwTo) > static_cast<DWORD>(gMci->tracks)))
        error = MCIERR_OUTOFRANGE;
      break;
    }
    default: break;
  }
  // Logged after the answer is made, so that a play carries its range, and logged when it fails
  // too: the tests read the order of failed commands from this list.
  gMci->sent.push_back(c);
  return error;
}
BOOL FakeErrorText(MCIERROR, char* text, UINT) {
  // Counting the look-ups lets a test tell which errors were turned into text. The text itself is
  // left empty.
  ++gMci->errorTexts;
  text[0] = '\0';
  return TRUE;
}
DWORD FakeClock() { return gMci->clock; }

// The fake mixer: one device, a speakers destination, and a wave-out and a CD line with the controls a
// case gives them.
struct FakeLine {
  DWORD type;
  std::vector<MIXERCONTROLA> controls;
};
struct FakeMixer {
  std::vector<FakeLine> lines;
  // The fakes use at(), so a control id beyond the end of this list throws instead of reading
  // stray memory. SetUp makes room for ids 0 to 7.
  std::vector<DWORD> values;  // by control id
  int open = 0;
};
FakeMixer* gMixer = nullptr;
// The fake's own address serves as the handle, which keeps it from being null while a test runs.
HMIXER FakeHandle() { return reinterpret_cast<HMIXER>(gMixer); }

MIXERCONTROLA Control(DWORD id, DWORD type, DWORD low, DWORD high, DWORD flags = 0) {
  MIXERCONTROLA c{};
  c.cbStruct = sizeof c;
  c.dwControlID = id;
  c.dwControlType = type;
  c.fdwControl = flags;
  c.Bounds.dwMinimum = low;
  c.Bounds.dwMaximum = high;
  return c;
}

UINT FakeCount() { return 1; }
MMRESULT FakeCaps(UINT_PTR, MIXERCAPSA* caps, UINT) {
  *caps = MIXERCAPSA{};
  caps->cDestinations = 1;
  return 0;
}
MMRESULT FakeOpen(HMIXER* mixer, UINT, DWORD_PTR, DWORD_PTR, DWORD) {
  ++gMixer->open;
  *mixer = FakeHandle();
  return 0;
}
MMRESULT FakeClose(HMIXER) {
  --gMixer->open;
  return 0;
}
MMRESULT FakeLineInfo(HMIXEROBJ, MIXERLINEA* line, DWORD) {
  // The speakers destination exists but nothing is filled in for it. Only source lines are looked
  // up in the list.
  if (line->dwComponentType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS) return 0;
  for (std::size_t i = 0; i < gMixer->lines.size(); ++i) {
    if (gMixer->lines[i].type != line->dwComponentType) continue;
    // The line id is the index into the list, and FakeLineControls uses it as such. cControls
    // tells the caller how much room the list of controls needs.
    line->dwLineID = static_cast<DWORD>(i);
    line->cControls = static_cast<DWORD>(gMixer->lines[i].controls.size());
    return 0;
  }
  return MIXERR_INVALLINE;
}
MMRESULT FakeLineControls(HMIXEROBJ, MIXERLINECONTROLSA* list, DWORD) {
  const FakeLine& line = gMixer->lines[list->dwLineID];
  // Copies all the line's controls, so the caller's array must hold at least the cControls
  // reported with the line.
  for (std::size_t i = 0; i < line.controls.size(); ++i) list->pamxctrl[i] = line.controls[i];
  return 0;
}
MMRESULT FakeGet(HMIXEROBJ, MIXERCONTROLDETAILS* d, DWORD) {
  static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(d->paDetails)->dwValue = gMixer->values.at(d->dwControlID);
  return 0;
}
MMRESULT FakeSet(HMIXEROBJ, MIXERCONTROLDETAILS* d, DWORD) {
  gMixer->values.at(d->dwControlID) = static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(d->paDetails)->dwValue;
  return 0;
}

constexpr DWORD kWaveFader = 1, kCdFader = 3;

// A sound system whose CD window is the test's, with the track history and options of its own.
class sound_CdMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartHeadless();
    gMci = &mci;
    gMixer = &mixer;
    // The whole table is replaced at once, after gMci and gMixer are set, since a call through it
    // would use those pointers straight away.
    CdCalls = CdMusicCalls{FakeSend, FakeErrorText, FakeClock, FakeCount, FakeCaps, FakeOpen,
                           FakeClose, FakeLineInfo, FakeLineControls, FakeGet, FakeSet};
    mixer.lines = {
        {MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT,
         {Control(kWaveFader, MIXERCONTROL_CONTROLTYPE_VOLUME, 0, 65535),
          Control(2, MIXERCONTROL_CONTROLTYPE_MUTE, 0, 1)}},
        {MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC,
         {Control(kCdFader, MIXERCONTROL_CONTROLTYPE_VOLUME, 0, 65535),
          Control(4, MIXERCONTROL_CONTROLTYPE_MUTE, 0, 1)}},
    };
    mixer.values.assign(8, 65535);
    // The history is global and outlasts a test. Without the reset the draws would go on from the
    // test before and not match Draws.
    ResetCdHistory();
    // The data root and the settings pointer are globals as well; they are kept here and put back
    // in TearDown, so that nothing goes on pointing at this fixture's members.
    savedRoot = GameApp.DataRoot;
    savedSettings = pSettings;
    GameApp.DataRoot = CRefString((folder.Root().string() + "\\").c_str());
    folder.Write("SndFiles.lst", "0 sounds\n");  // Init reads the sound list
    pSettings = &settings;
    // Only a value to recognise in the play command's callback; it is not a window and gets no
    // messages.
    sound.hWindow = reinterpret_cast<HWND>(0x55);
  }
  void TearDown() override {
    sound.wCdDevice = 0;  // the fake device needs no closing
    // The mixer lines are globals that may still hold fake handles. They must be closed while the
    // fake calls are installed and gMixer is set, because FakeClose counts through it.
    WaveMixerLine.Close();
    CdMixerLine.Close();
    CdCalls = kPlatformCdCalls;
    ResetCdHistory();
    GameApp.DataRoot = savedRoot;
    pSettings = savedSettings;
    gMci = nullptr;
    gMixer = nullptr;
  }

  std::vector<UINT> Messages() const {
    std::vector<UINT> out;
    for (const Command& c : mci.sent) out.push_back(c.message);
    return out;
  }
  // Searches from the newest command back. The pointer leads into mci.sent, so the next command
  // sent or a clear makes it invalid.
  const Command* LastPlay() const {
    for (auto it = mci.sent.rbegin(); it != mci.sent.rend(); ++it)
      if (it->message == MCI_PLAY) return &*it;
    return nullptr;
  }
  // The draws the history's own generator makes after seeding from the fake clock, 0..count-1.
  std::vector<int> Draws(int count, int n) const {
    std::vector<int> out;
    std::uint32_t seed = mci.clock;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      out.push_back(static_cast<int>(static_cast<long long>(count) * ((seed / 65536u) % 32768u) / 32768));
    }
    return out;
  }

  FakeMci mci;
  FakeMixer mixer;
  TempFolder folder;
  CSettings settings;
  CRefString savedRoot;
  CSettings* savedSettings = nullptr;
  CSoundSystem sound;
};

TEST_F(sound_CdMusic, ARandomTrackAvoidsTheHistoryEntriesItIsComparedWith) {
  const int kTracks = 12;
  // Sixteen draws are enough for the longest case, which uses twelve equal ones and plays the
  // thirteenth.
  std::vector<int> d = Draws(kTracks, 16);
  struct Case {
    const char* what;
    int position;
    std::vector<std::pair<int, int>> entries;  // (ring offset from the position, draw index it equals)
    int taken;                                 // the draw index played
  };
  const Case cases[] = {
      {"an empty history takes the first draw", 0, {}, 0},
      {"a first draw equal to the entry at the position is redrawn", 5, {{0, 0}}, 1},
      {"each redraw is compared with the next entry", 5, {{0, 0}, {1, 1}}, 2},
      {"the entries wrap at 20", 19, {{0, 0}, {1, 1}, {2, 2}}, 3},
      {"after as many equal draws as tracks the next is taken unchecked", 3,
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}}, 12},
  };
  for (const Case& c : cases) {
    // The reset also makes the generator seed itself again from the unchanged clock, so each case
    // sees the same draws from d[0] on.
    ResetCdHistory();
    CdHistory.nPosition = c.position;
    // Puts chosen draws where they will be compared. With position 19 the offsets 0, 1 and 2 are
    // entries 19, 0 and 1; they equal the first three draws, so the fourth is played.
    for (auto [offset, draw] : c.entries)
      CdHistory.anTracks[(c.position + offset) % 20] = d[static_cast<std::size_t>(draw)];
    mci.sent.clear();
    // A track of -1 asks for a random one.
    sound.PlayCdTrack(-1);
    const Command* play = LastPlay();
    ASSERT_NE(play, nullptr) << c.what;
    // Draws and the history count from 0, tracks on the disc from 1.
    int track = d[static_cast<std::size_t>(c.taken)] + 1;
    EXPECT_EQ(MCI_TMSF_TRACK(play->from), static_cast<DWORD>(track)) << c.what;
    EXPECT_EQ(CdHistory.anTracks[c.position], track - 1) << c.what << ": stored at the position";
    EXPECT_EQ(CdHistory.nPosition, (c.position + 1) % 20) << c.what;
  }
}

TEST_F(sound_CdMusic, TheGeneratorIsSeededOnceAndLeavesTheGamesRandAlone) {
  std::vector<int> d = Draws(12, 3);
  // Takes the number the game's generator gives after this seed, then seeds it again. If choosing
  // a track drew from it even once, the later rand() would give a different number.
  crt::srand(99);
  int expected = crt::rand();
  crt::srand(99);
  sound.PlayCdTrack(-1);
  mci.clock += 1000;  // a later clock must not reseed it
  sound.PlayCdTrack(-1);
  EXPECT_EQ(crt::rand(), expected) << "choosing a track does not touch the game's generator";
  EXPECT_EQ(CdHistory.anTracks[0], d[0]);
  // A fresh seed from the later clock would start another sequence, and the second entry would not
  // be d[1].
  EXPECT_EQ(CdHistory.anTracks[1], d[1]) << "the second choice goes on with the same sequence";
}

TEST_F(sound_CdMusic, EachTrackPlaysToTheNextAndTheLastToTheEndOfTheDisc) {
  struct Case {
    const char* what;
    int tracks, track;
    DWORD flags, from, to;
    bool openAfter;
  };
  // Without MCI_TO a play runs to the end of the disc, which the last track needs since no track
  // follows it. On discs with one track or none the play from track 2 lies past the last track, so
  // the fake refuses it and the device is closed.
  const Case cases[] = {
      {"a track up to the next", 12, 4, MCI_FROM | MCI_TO | MCI_NOTIFY, MCI_MAKE_TMSF(4, 0, 0, 0),
       MCI_MAKE_TMSF(5, 0, 0, 0), true},
      {"the last track from its start only", 12, 12, MCI_FROM | MCI_NOTIFY, MCI_MAKE_TMSF(12, 0, 0, 0), 0, true},
      {"a one-track disc plays track 2, which fails and closes", 1, -1, MCI_FROM | MCI_TO | MCI_NOTIFY,
       MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 0), false},
      {"no tracks: the same", 0, -1, MCI_FROM | MCI_TO | MCI_NOTIFY, MCI_MAKE_TMSF(2, 0, 0, 0),
       MCI_MAKE_TMSF(3, 0, 0, 0), false},
  };
  for (const Case& c : cases) {
    // Makes each case open the device anew, so that it starts alike whether the case before ended
    // open or closed.
    sound.wCdDevice = 0;
    mci.sent.clear();
    mci.tracks = c.tracks;
    sound.PlayCdTrack(c.track);
    const Command* play = LastPlay();
    ASSERT_NE(play, nullptr) << c.what;
    EXPECT_EQ(play->flags, c.flags) << c.what;
    EXPECT_EQ(play->from, c.from) << c.what;
    EXPECT_EQ(play->to, c.to) << c.what;
    EXPECT_EQ(play->callback, reinterpret_cast<DWORD_PTR>(sound.hWindow)) << c.what;
    EXPECT_EQ(sound.wCdDevice != 0, c.openAfter) << c.what;
    // A play that fails only closes the device. The CD is not turned off, and a later call may try
    // again.
    EXPECT_EQ(sound.nCdOff, 0) << c.what;
    EXPECT_EQ(Messages().back(), c.openAfter ? MCI_PLAY : MCI_CLOSE) << c.what;
  }
}

TEST_F(sound_CdMusic, ErrorsCloseTheDeviceAndAFailedSetUpTurnsTheCdOff) {
  struct Case {
    const char* what;
    // Points to the error field of the fake that this case sets, so one loop can break each
    // command in turn.
    MCIERROR FakeMci::*fault;
    std::vector<UINT> sent;
    bool cdOff;
  };
  const Case cases[] = {
      {"the open fails", &FakeMci::openError, {MCI_OPEN}, true},
      {"the time format fails", &FakeMci::setError, {MCI_OPEN, MCI_SET, MCI_CLOSE}, true},
      {"the track count fails", &FakeMci::statusError, {MCI_OPEN, MCI_SET, MCI_STATUS, MCI_CLOSE}, false},
      {"the play fails", &FakeMci::playError, {MCI_OPEN, MCI_SET, MCI_STATUS, MCI_PLAY, MCI_CLOSE}, false},
  };
  for (const Case& c : cases) {
    // A new fake clears the log, the count of error texts and the fault of the case before.
    mci = FakeMci{};
    sound.nCdOff = 0;
    sound.wCdDevice = 0;
    mci.*c.fault = MCIERR_HARDWARE;
    sound.PlayCdTrack(3);
    EXPECT_EQ(Messages(), c.sent) << c.what;
    EXPECT_EQ(sound.nCdOff, c.cdOff ? 1 : 0) << c.what;
    EXPECT_EQ(sound.wCdDevice, 0) << c.what << ": closed";
    // A failed open is given up without asking for the error's text; the three later failures ask
    // for it once each.
    EXPECT_EQ(mci.errorTexts, c.cdOff && c.fault == &FakeMci::openError ? 0 : 1) << c.what;
    // Once the fault is gone: CD off stays off for good, an error only closed the device.
    mci.*c.fault = 0;
    mci.sent.clear();
    // The same call with the fault gone separates the two outcomes: a CD turned off sends nothing
    // at all, while a device that was only closed is opened again and plays.
    sound.PlayCdTrack(3);
    EXPECT_EQ(LastPlay() != nullptr, !c.cdOff) << c.what;
    if (c.cdOff) {
      EXPECT_TRUE(mci.sent.empty()) << c.what;
    }
  }
}

TEST_F(sound_CdMusic, StopGoesToAnOpenDeviceOnly) {
  sound.StopCd();
  EXPECT_TRUE(mci.sent.empty());
  sound.PlayCdTrack(2);
  sound.PlayCdTrack(5);
  // The first play opens the device and sets the time format. The second finds it open, so it
  // sends a stop in place of those two, but still asks for the number of tracks again.
  EXPECT_EQ(Messages(), (std::vector<UINT>{MCI_OPEN, MCI_SET, MCI_STATUS, MCI_PLAY, MCI_STOP, MCI_STATUS, MCI_PLAY}))
      << "the open device is stopped first and kept";
  mci.sent.clear();
  sound.StopCd();
  EXPECT_EQ(Messages(), std::vector<UINT>{MCI_STOP});
  for (const Command& c : mci.sent) EXPECT_EQ(c.device, mci.next);
}

TEST_F(sound_CdMusic, LevelsMapOntoTheFadersRange) {
  struct Range {
    DWORD low, high;
    // A level becomes low + level * (high - low) / 7, rounded to the nearest, after it is kept
    // within 0..7. Level 5 of 65535 is 46810.7 and gives 46811; level 2 of 100..355 is 100 + 72.9
    // and gives 173.
    std::vector<DWORD> values;  // for levels -1..9
  };
  const Range ranges[] = {
      {0, 65535, {0, 0, 9362, 18724, 28086, 37449, 46811, 56173, 65535, 65535, 65535}},
      {100, 355, {100, 100, 136, 173, 209, 246, 282, 319, 355, 355, 355}},
  };
  for (const Range& r : ranges) {
    mixer.lines[0].controls[0] = Control(kWaveFader, MIXERCONTROL_CONTROLTYPE_VOLUME, r.low, r.high);
    ASSERT_TRUE(WaveMixerLine.Open(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT));
    for (int level = -1; level <= 9; ++level) {
      ASSERT_TRUE(WaveMixerLine.SetLevel(level));
      EXPECT_EQ(mixer.values[kWaveFader], r.values[static_cast<std::size_t>(level + 1)])
          << r.high << " level " << level;
      // Reading must undo the rounding: each level set comes back as itself, and -1, 8 and 9 come
      // back as the nearest end.
      EXPECT_EQ(WaveMixerLine.GetLevel(), std::clamp(level, 0, 7)) << r.high << " level " << level;
    }
  }
  WaveMixerLine.Close();
  // The line was opened twice and closed once, so a count of 0 shows that the second Open gave
  // back the first handle.
  EXPECT_EQ(mixer.open, 0);
  // A closed line refuses a level and reads 0.
  EXPECT_FALSE(WaveMixerLine.SetLevel(3));
  EXPECT_EQ(WaveMixerLine.GetLevel(), 0);
}

TEST_F(sound_CdMusic, TheLineTakesItsFirstEnabledFader) {
  struct Case {
    const char* what;
    std::vector<MIXERCONTROLA> controls;
    bool opens;
    DWORD control;
  };
  const Case cases[] = {
      {"mute, then fader",
       {Control(4, MIXERCONTROL_CONTROLTYPE_MUTE, 0, 1), Control(3, MIXERCONTROL_CONTROLTYPE_VOLUME, 0, 65535)},
       true, 3},
      {"a disabled fader is passed over",
       {Control(5, MIXERCONTROL_CONTROLTYPE_VOLUME, 0, 65535, MIXERCONTROL_CONTROLF_DISABLED),
        Control(3, MIXERCONTROL_CONTROLTYPE_VOLUME, 0, 65535)},
       true, 3},
      {"mute only", {Control(4, MIXERCONTROL_CONTROLTYPE_MUTE, 0, 1)}, false, 0},
      {"no controls", {}, false, 0},
  };
  for (const Case& c : cases) {
    mixer.lines[1].controls = c.controls;
    EXPECT_EQ(CdMixerLine.Open(MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC), c.opens) << c.what;
    EXPECT_EQ(mixer.open, c.opens ? 1 : 0) << c.what << ": a failed search keeps no handle";
    if (c.opens) {
      EXPECT_EQ(CdMixerLine.Control.dwControlID, c.control) << c.what;
    }
    if (!c.opens) {
      // The CD is opened first, since a closed CD would refuse the volume by itself and the
      // missing line would not be what is tested.
      sound.PlayCdTrack(2);
      sound.SetMusicVolume(3);
      EXPECT_EQ(sound.GetMusicVolume(), 0) << c.what << ": a closed line reads 0";
    }
    CdMixerLine.Close();
  }
}

TEST_F(sound_CdMusic, VolumesAreStoredOnlyWhenTheLineTakesThem) {
  sound.Init(sound.hWindow);
  ASSERT_TRUE(WaveMixerLine.IsOpen() && CdMixerLine.IsOpen());
  EXPECT_EQ(sound.GetEffectsVolume(), 7) << "the stored defaults set at start";
  // The faders start at 65535, which reads as 7, so a 4 here shows that Init wrote the stored
  // level to the CD line.
  EXPECT_EQ(sound.GetMusicVolume(), 4);

  // The CD mixer line is open by now but no track was played, so the CD device is closed. That
  // alone is enough for the new level to be refused.
  sound.SetMusicVolume(2);
  EXPECT_EQ(settings.GetMusicVolume(), 4) << "nothing stored while the CD is closed";
  EXPECT_EQ(sound.GetMusicVolume(), 4);
  sound.PlayCdTrack(3);
  sound.SetMusicVolume(9);
  EXPECT_EQ(settings.GetMusicVolume(), 7) << "kept within 0-7 and stored";
  EXPECT_EQ(sound.GetMusicVolume(), 7);

  sound.SetEffectsVolume(-3);
  EXPECT_EQ(settings.GetSfxVolume(), 0);
  EXPECT_EQ(sound.GetEffectsVolume(), 0);
  sound.SetEffectsVolume(5);
  EXPECT_EQ(settings.GetSfxVolume(), 5);

  sound.nSoundOff = 1;
  sound.SetEffectsVolume(2);
  EXPECT_EQ(settings.GetSfxVolume(), 5) << "nothing while sound is off";
  // 46811 is level 5, set before sound went off: neither the stored level nor the fader moved.
  EXPECT_EQ(mixer.values[kWaveFader], 46811u);
  EXPECT_EQ(sound.GetEffectsVolume(), 0) << "the effects read 0 while sound is off";
  sound.nSoundOff = 0;

  sound.nCdOff = 1;
  sound.SetMusicVolume(1);
  EXPECT_EQ(settings.GetMusicVolume(), 7) << "nothing while the CD is off";
  // Unlike the effects, the music volume is still read from its fader when its device is off, so
  // it gives 7 and not 0.
  EXPECT_EQ(sound.GetMusicVolume(), 7);

  // A new start puts the stored levels on the faders.
  mixer.values.assign(8, 65535);
  sound.nCdOff = 0;
  // The stored levels are now 5 and 7. Since 7 is also what the refilled fader shows, the music
  // needs the second start below, with a stored 1, to prove that it is written.
  sound.Init(sound.hWindow);
  EXPECT_EQ(mixer.values[kWaveFader], 46811u);
  EXPECT_EQ(mixer.values[kCdFader], 65535u);
  // Goes to the settings directly and leaves the fader alone, so only Init can bring the 1 to the
  // line.
  settings.SetMusicVolume(1);
  sound.Init(sound.hWindow);
  EXPECT_EQ(mixer.values[kCdFader], 9362u);
  // Init ran three times here; if it did not close the lines first, six handles would be open.
  EXPECT_EQ(mixer.open, 2) << "one handle per line, closed before reopening";
}

// The sound system on the platform's own CD device: a track's end reaches the window, and the volumes
// scale the output.
TEST_F(sound_CdMusic, ATracksEndIsNotifiedToTheWindow) {
  CdCalls = kPlatformCdCalls;
  TempFolder disc;
  for (int t = 1; t <= 3; ++t) {
    // A 44-byte header, then 1000 frames a second of two bytes each. Unsigned 8-bit samples rest
    // at 128, so 0xC0, which is 192, lies 64 above and becomes 64 * 256 = 16384 in 16 bits, the
    // level measured below.
    std::vector<char> wav(44 + 2 * 1000 * t, static_cast<char>(0xC0));  // t seconds of 1000 Hz 8-bit stereo, 16384
    auto put32 = [&](int at, std::uint32_t v) { std::memcpy(&wav[static_cast<std::size_t>(at)], &v, 4); };
    auto put16 = [&](int at, std::uint16_t v) { std::memcpy(&wav[static_cast<std::size_t>(at)], &v, 2); };
    std::memcpy(&wav[0], "RIFF", 4);
    // The RIFF size leaves out its own 8-byte head, and the data size further down leaves out the
    // 44 bytes of header.
    put32(4, static_cast<std::uint32_t>(wav.size() - 8));
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 1000);
    // Bytes a second: 1000 frames of 2 channels with 1 byte each. It has to agree with the rate,
    // the channels and the sample size around it.
    put32(28, 2000);
    put16(32, 2);
    put16(34, 8);
    std::memcpy(&wav[36], "data", 4);
    put32(40, static_cast<std::uint32_t>(wav.size() - 44));
    disc.Write("Data/Music/track0" + std::to_string(t) + ".wav", std::string(wav.begin(), wav.end()));
  }
  platform::HeadlessOptions options;
  // The module path is set inside the temporary folder, next to Data/Music, so the three files
  // written above are the disc's tracks.
  options.modulePath = disc.At("zentrik");
  platform::StartHeadless(options);
  testwin::log.clear();
  // A notice is posted to a window, so the fixture's made-up handle is replaced by a real one
  // before the play passes it on.
  sound.hWindow = testwin::Make();
  sound.PlayCdTrack(2);
  ASSERT_NE(sound.wCdDevice, 0);
  // Empties the message queue, so each call gives only the notices since the last one. Other
  // messages are taken out and dropped.
  auto notices = [] {
    std::vector<WPARAM> codes;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == MM_MCINOTIFY) codes.push_back(msg.wParam);
    return codes;
  };
  // Track 2 is 2 seconds long: nothing may arrive after 1999 ms, and the one millisecond after
  // that brings the notice.
  platform::AdvanceClock(1999);
  EXPECT_TRUE(notices().empty());
  platform::AdvanceClock(1);
  EXPECT_EQ(notices(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
  sound.PlayCdTrack(3);
  platform::AdvanceClock(3000);
  EXPECT_EQ(notices(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL}) << "the last track to the end of the disc";
  sound.PlayCdTrack(1);
  sound.StopCd();
  // Well past the track's single second, so a success notice from a track still running would show
  // up beside the aborted one.
  platform::AdvanceClock(5000);
  EXPECT_EQ(notices(), std::vector<WPARAM>{MCI_NOTIFY_ABORTED}) << "a stopped track never reports its end";

  // The two volumes scale what the output mixes by their faders' values.
  sound.Init(sound.hWindow);
  const DWORD kFader[] = {0, 9362, 18724, 28086, 37449, 46811, 56173, 65535};
  for (int level = 0; level <= 7; ++level) {
    // The track is started again for each level: the volume is taken only while the CD is open,
    // and the mix needs a playing track.
    sound.PlayCdTrack(3);
    sound.SetMusicVolume(level);
    std::int32_t stereo[2] = {0, 0};
    platform::MixCdAudio(stereo, 1, 1000);
    // At level 4 the sample is 16384 * 37449 / 65535, about 9362. One unit either way is allowed
    // for rounding.
    EXPECT_NEAR(stereo[0], 16384.0 * kFader[level] / 65535, 1) << "music level " << level;
    sound.SetEffectsVolume(level);
    EXPECT_FLOAT_EQ(platform::WaveOutGain(), static_cast<float>(kFader[level]) / 65535) << "effects level " << level;
  }
  // This device is a real one, so it is stopped and closed by its id. wCdDevice is then cleared so
  // that the sound system sends nothing more to it.
  MCIDEVICEID device = sound.wCdDevice;
  sound.StopCd();
  mciSendCommandA(device, MCI_CLOSE, 0, 0);
  sound.wCdDevice = 0;
  // Starts the platform again with default options, so that later tests do not look for music in
  // this test's temporary folder.
  platform::StartHeadless();
}

}  // namespace
