// Tests of the CD audio device over track files, its end-of-play notices and sound, and the mixer.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cdaudio.h"
#include "platform/dsound.h"
#include "platform/test_window.h"

namespace {

namespace fs = std::filesystem;

// A 16-bit PCM file whose every sample is value + its index (so a test can tell which it hears).
void WriteTrack(const fs::path& path, int rate, int channels, int frames, int value) {
  // Samples are interleaved, one per channel for each frame, and the second channel lies 100 above
  // the first. Frame 3 of a stereo track with value 20000 is therefore 20003, 20103. Callers must
  // keep value, frame count and channel offset together below 32768, or the cast would change the
  // sample and the expected numbers would no longer hold.
  std::vector<std::int16_t> samples;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<std::int16_t>(value + i + c * 100));
  // These write the number's bytes as they lie in memory, so the header is right on a
  // little-endian host, which is the order RIFF uses.
  auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::ofstream o(path, std::ios::binary);
  o.write("RIFF", 4);
  // The RIFF size counts what follows its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36, then come the samples.
  u32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  // The format chunk's body is 16 bytes long: the six fields up to the bits per sample. The 1 that
  // follows is the tag for plain PCM.
  u32(o, 16);
  u16(o, 1);
  u16(o, static_cast<std::uint16_t>(channels));
  u32(o, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame. The stereo track at 1000 Hz gives 4000 and 4.
  u32(o, static_cast<std::uint32_t>(rate * channels * 2));
  u16(o, static_cast<std::uint16_t>(channels * 2));
  u16(o, 16);
  o.write("data", 4);
  u32(o, bytes);
  o.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class platform_Mci : public testwin::PlatformTest {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run side by side out of each other's files, and the
    // removal clears what an earlier run with the same id may have left.
    dir = fs::temp_directory_path() / ("zentrik-mci-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Data" / "Music");
    // Three tracks at 1000 Hz, so a frame is a millisecond: 2 s, 3 s and 1.5 s.
    WriteTrack(dir / "Data" / "Music" / "track01.wav", 1000, 1, 2000, 1000);
    WriteTrack(dir / "Data" / "Music" / "track02.wav", 1000, 1, 3000, 10000);
    WriteTrack(dir / "Data" / "Music" / "track03.wav", 1000, 2, 1500, 20000);
    // Not on the disc: track04 is missing.
    WriteTrack(dir / "Data" / "Music" / "track05.wav", 1000, 1, 100, 0);
    Start();
  }
  void TearDown() override {
    // The base class goes first, so the track files are still there while it shuts down.
    testwin::PlatformTest::TearDown();
    fs::remove_all(dir);
  }
  void Start() {
    platform::HeadlessOptions options;
    // The module path points into the temporary directory, so the tracks written under Data/Music
    // there lie beside the program.
    options.modulePath = (dir / "zentrik").string();
    Restart(options);
    // The window must be made after the restart, since Play passes it as the receiver of the
    // notices and Notices compares it with each message.
    window = testwin::Make();
  }

  MCIDEVICEID OpenCd() {
    MCI_OPEN_PARMSA open{};
    open.lpstrDeviceType = "cdaudio";
    // The open call uses device 0 because there is no id yet; the new one comes back in the
    // parameter block. These checks are EXPECT and not ASSERT because a fatal assertion cannot be
    // used in a function that returns a value.
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), 0u);
    MCI_SET_PARMS set{};
    // The positions in these tests are built with MCI_MAKE_TMSF (track, minute, second, frame), so
    // the device must be told to read them in that format before the first play.
    set.dwTimeFormat = MCI_FORMAT_TMSF;
    EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)), 0u);
    return open.wDeviceID;
  }
  MCIERROR Play(MCIDEVICEID id, DWORD flags, DWORD from, DWORD to) {
    // The fields are the window to notify, the start and the end. The flags decide whether the
    // start and the end count at all, so a row without MCI_TO can pass 0 there.
    MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(window), from, to};
    return mciSendCommandA(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
  }
  DWORD Status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS status{};
    status.dwItem = item;
    EXPECT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)), 0u);
    return static_cast<DWORD>(status.dwReturn);
  }
  // The CD line's two controls on an open mixer, in the line's order (its fader, then its mute).
  static void CdControls(HMIXEROBJ object, MIXERCONTROLA (&controls)[2]) {
    MIXERLINEA cd{};
    cd.cbStruct = sizeof cd;
    cd.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
    ASSERT_EQ(mixerGetLineInfoA(object, &cd, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE),
              MMSYSERR_NOERROR);
    // The caller's array holds two controls, so the count must be checked before it is passed on
    // as the number to fill.
    ASSERT_EQ(cd.cControls, 2u);
    MIXERLINECONTROLSA list{};
    list.cbStruct = sizeof list;
    list.dwLineID = cd.dwLineID;
    list.cControls = cd.cControls;
    // The size of one array element, which tells the call how far apart the entries lie.
    list.cbmxctrl = sizeof(MIXERCONTROLA);
    list.pamxctrl = controls;
    ASSERT_EQ(mixerGetLineControlsA(object, &list, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL),
              MMSYSERR_NOERROR);
  }
  // The MM_MCINOTIFY codes that have arrived, in order.
  std::vector<WPARAM> Notices(MCIDEVICEID id) {
    std::vector<WPARAM> codes;
    MSG msg;
    // This empties the whole queue and drops messages of other kinds. Each call therefore answers
    // only what has come since the one before, which is how the tests check that a notice arrives
    // once.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != MM_MCINOTIFY) continue;
      EXPECT_EQ(msg.hwnd, window);
      EXPECT_EQ(msg.lParam, static_cast<LPARAM>(id));
      codes.push_back(msg.wParam);
    }
    return codes;
  }
  // What the output hears of the CD over `frames` frames at rate Hz (left channel).
  std::vector<std::int32_t> Mix(int frames, int rate = 1000) {
    // Two sums per frame, starting at zero, so a stretch where the CD is silent reads as zeros.
    // Each call continues where the last one stopped, without the clock being moved.
    std::vector<std::int32_t> stereo(static_cast<std::size_t>(frames) * 2, 0);
    platform::MixCdAudio(stereo.data(), frames, rate);
    std::vector<std::int32_t> left;
    for (int i = 0; i < frames; ++i) left.push_back(stereo[static_cast<std::size_t>(2 * i)]);
    return left;
  }

  fs::path dir;
  HWND window = nullptr;
};

TEST_F(platform_Mci, TheDiscIsTheContiguousTrackFiles) {
  struct Case {
    const char* what;
    std::vector<const char*> remove;
    const char* type;
    MCIERROR error;
    DWORD tracks;
  };
  const Case cases[] = {
      {"track01 to the first gap", {}, "cdaudio", 0, 3},
      {"the type in capitals", {}, "CDAudio", 0, 3},
      {"no track01: no disc", {"track01.wav"}, "cdaudio", MCIERR_DEVICE_NOT_READY, 0},
      {"a gap after track01", {"track02.wav"}, "cdaudio", 0, 1},
      {"another device", {}, "waveaudio", MCIERR_INVALID_DEVICE_NAME, 0},
  };
  for (const Case& c : cases) {
    // Each row needs a full set of files again after the previous one removed some, so the loop
    // runs the fixture's steps itself, inside the pair that the test framework runs around the
    // whole test.
    SetUp();
    // The files go after the start but before the open, so the rows also show that the disc is
    // looked up when the device is opened.
    for (const char* name : c.remove) fs::remove(dir / "Data" / "Music" / name);
    MCI_OPEN_PARMSA open{};
    open.lpstrDeviceType = c.type;
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), c.error) << c.what;
    if (c.error == 0) {
      EXPECT_NE(open.wDeviceID, 0u) << c.what;
      // track05 exists in each row but is not counted, because counting stops at the missing
      // track04. Without track02 only track01 is left, although track03 is still there.
      EXPECT_EQ(Status(open.wDeviceID, MCI_STATUS_NUMBER_OF_TRACKS), c.tracks) << c.what;
      // There is one CD device, and a second open fails while the first is still in force.
      EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), MCIERR_DEVICE_OPEN)
          << c.what;
      EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0), 0u) << c.what;
      // Closing ends the id, so even a stop with it is refused.
      EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_STOP, 0, 0), MCIERR_INVALID_DEVICE_ID) << c.what << ": closed";
    }
    TearDown();
  }
}

TEST_F(platform_Mci, APlayNotifiesItsEndOnTheClock) {
  struct Case {
    const char* what;
    DWORD flags, from, to;
    // The tracks last 2000, 3000 and 1500 ms. From track 1 to the end of the disc is their sum,
    // 6500; from one second into track 1 up to track 2 it is 2000 - 1000 = 1000.
    DWORD lengthMs;  // from the play's start to its notice
    // A play up to track 3 stops at that track's start, so track 3 is then the current one. At the
    // end of the disc the last track stays current, and the number does not go on to 4.
    DWORD trackAtEnd;
  };
  const Case cases[] = {
      {"a track up to the next", MCI_FROM | MCI_TO | MCI_NOTIFY, MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 0),
       3000, 3},
      {"the last track to the end of the disc", MCI_FROM | MCI_NOTIFY, MCI_MAKE_TMSF(3, 0, 0, 0), 0, 1500, 3},
      {"the first track on to the end", MCI_FROM | MCI_NOTIFY, MCI_MAKE_TMSF(1, 0, 0, 0), 0, 6500, 3},
      {"from a second into track 1", MCI_FROM | MCI_TO | MCI_NOTIFY, MCI_MAKE_TMSF(1, 0, 1, 0),
       MCI_MAKE_TMSF(2, 0, 0, 0), 1000, 2},
  };
  for (const Case& c : cases) {
    // A restart for each row gives a fresh clock, window and message queue, so nothing is left
    // from the row before.
    Start();
    MCIDEVICEID id = OpenCd();
    ASSERT_EQ(Play(id, c.flags, c.from, c.to), 0u) << c.what;
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY) << c.what;
    // Stopping one millisecond short and then taking the last one pins the notice to its exact
    // time.
    platform::AdvanceClock(c.lengthMs - 1);
    EXPECT_TRUE(Notices(id).empty()) << c.what << ": not before its end";
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY) << c.what;
    platform::AdvanceClock(1);
    EXPECT_EQ(Notices(id), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL}) << c.what;
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP) << c.what;
    EXPECT_EQ(Status(id, MCI_STATUS_CURRENT_TRACK), c.trackAtEnd) << c.what;
    // This is longer than the whole disc of 6500 ms, so a repeated or looping play would show
    // itself.
    platform::AdvanceClock(10000);
    EXPECT_TRUE(Notices(id).empty()) << c.what << ": once";
  }
}

TEST_F(platform_Mci, PositionsOffTheDiscAreOutOfRange) {
  MCIDEVICEID id = OpenCd();
  struct Case {
    const char* what;
    DWORD flags, from, to;
  };
  // The last track is 3, and naming track 4 as the end is refused even though it would mean the
  // end of the disc; leaving out MCI_TO is the way to play that far. Track numbers begin at 1.
  // Track 3 lasts 1.5 s, so a start two seconds into it lies off the disc.
  const Case cases[] = {
      {"to the track after the last", MCI_FROM | MCI_TO, MCI_MAKE_TMSF(3, 0, 0, 0), MCI_MAKE_TMSF(4, 0, 0, 0)},
      {"from track 0", MCI_FROM, MCI_MAKE_TMSF(0, 0, 0, 0), 0},
      {"to before from", MCI_FROM | MCI_TO, MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(1, 0, 0, 0)},
      {"past the end of the last track", MCI_FROM, MCI_MAKE_TMSF(3, 0, 2, 0), 0},
  };
  // The notify flag is added to show that a refused play leaves no notice behind, besides not
  // starting.
  for (const Case& c : cases) EXPECT_EQ(Play(id, c.flags | MCI_NOTIFY, c.from, c.to), MCIERR_OUTOFRANGE) << c.what;
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_TRUE(Notices(id).empty());
}

TEST_F(platform_Mci, StopAndANewPlayEndTheWaitingNotice) {
  MCIDEVICEID id = OpenCd();
  ASSERT_EQ(Play(id, MCI_FROM | MCI_TO | MCI_NOTIFY, MCI_MAKE_TMSF(1, 0, 0, 0), MCI_MAKE_TMSF(2, 0, 0, 0)), 0u);
  platform::AdvanceClock(500);
  // The first play is 500 ms into its 2000. The new one takes its place, and the old notice comes
  // at once, without the clock moving.
  ASSERT_EQ(Play(id, MCI_FROM | MCI_TO | MCI_NOTIFY, MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 0)), 0u);
  EXPECT_EQ(Notices(id), std::vector<WPARAM>{MCI_NOTIFY_SUPERSEDED});
  // The clock is now 2500 ms past the first play's start, beyond its end at 2000. The second play
  // began at 500 and lasts 3000, so it is still running when the stop below comes.
  platform::AdvanceClock(2000);  // past where the first play would have ended
  EXPECT_TRUE(Notices(id).empty()) << "the superseded play's end is not reported";
  ASSERT_EQ(mciSendCommandA(id, MCI_STOP, 0, 0), 0u);
  EXPECT_EQ(Notices(id), std::vector<WPARAM>{MCI_NOTIFY_ABORTED});
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  // The second play would have ended 1000 ms after the stop, well inside this step.
  platform::AdvanceClock(5000);
  EXPECT_TRUE(Notices(id).empty()) << "a stopped play never ends successfully";
  EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
}

TEST_F(platform_Mci, TheOutputHearsThePlayedRangeAtTheCdLinesGain) {
  MCIDEVICEID id = OpenCd();
  EXPECT_TRUE(Mix(10).at(0) == 0) << "nothing before a play";
  ASSERT_EQ(Play(id, MCI_FROM | MCI_TO, MCI_MAKE_TMSF(1, 0, 1, 0), MCI_MAKE_TMSF(3, 0, 0, 0)), 0u);
  // Track 1 from its second second, then the whole of track 2, then nothing.
  std::vector<std::int32_t> heard = Mix(1000);
  // Track 1 starts at 1000 and climbs by one per frame. One second in, at 1000 Hz, is frame 1000,
  // so the first sample heard is 2000.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(heard[static_cast<std::size_t>(i)], 1000 + 1000 + i) << i;
  // The next call must go straight on into track 2 with no gap and no repeated frame; its first
  // sample is 10000.
  heard = Mix(3000);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(heard[static_cast<std::size_t>(i)], 10000 + i) << i;
  heard = Mix(100);
  for (std::int32_t s : heard) ASSERT_EQ(s, 0) << "past the play's end";

  // At twice the track's rate each sample is heard twice; the stereo track keeps its two channels.
  ASSERT_EQ(Play(id, MCI_FROM, MCI_MAKE_TMSF(3, 0, 0, 0), 0), 0u);
  std::vector<std::int32_t> stereo(8, 0);
  // Four output frames at 2000 Hz last 2 ms, which is two frames of the 1000 Hz track, so each
  // pair of left and right comes twice.
  platform::MixCdAudio(stereo.data(), 4, 2000);
  EXPECT_EQ(stereo, (std::vector<std::int32_t>{20000, 20100, 20000, 20100, 20001, 20101, 20001, 20101}));

  // The fader scales, the mute silences; the wave-out line is a gain of its own.
  HMIXER mixer = nullptr;
  ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_NOERROR);
  auto object = reinterpret_cast<HMIXEROBJ>(mixer);
  // Sets one control of the open mixer to one value. A channel count of 1 makes that value hold
  // for the line as a whole, so left and right need no separate numbers.
  auto set = [&](DWORD control, DWORD value) {
    MIXERCONTROLDETAILS_UNSIGNED v{value};
    MIXERCONTROLDETAILS d{};
    d.cbStruct = sizeof d;
    d.dwControlID = control;
    d.cChannels = 1;
    d.cbDetails = sizeof v;
    d.paDetails = &v;
    return mixerSetControlDetails(object, &d, MIXER_OBJECTF_HMIXER);
  };
  MIXERCONTROLA controls[2];
  // A fatal assertion inside the helper only leaves the helper. The wrapper stops this test too,
  // before it uses controls that were not filled in.
  ASSERT_NO_FATAL_FAILURE(CdControls(object, controls));
  ASSERT_EQ(controls[0].dwControlType, MIXERCONTROL_CONTROLTYPE_VOLUME);
  ASSERT_EQ(controls[1].dwControlType, MIXERCONTROL_CONTROLTYPE_MUTE);
  ASSERT_EQ(set(controls[0].dwControlID, 32768), MMSYSERR_NOERROR);
  // The play starts afresh, so the next sample is track 2's first, 10000, and the fader makes it
  // 10000 * 32768 / 65535, about 5000.
  ASSERT_EQ(Play(id, MCI_FROM, MCI_MAKE_TMSF(2, 0, 0, 0), 0), 0u);
  EXPECT_NEAR(Mix(1).at(0), 10000 * 32768 / 65535, 1);
  ASSERT_EQ(set(controls[1].dwControlID, 1), MMSYSERR_NOERROR);
  // The play is still going and its next sample would be about 5000 at this fader, so the zero
  // comes from the mute.
  EXPECT_EQ(Mix(1).at(0), 0);
  EXPECT_FLOAT_EQ(platform::WaveOutGain(), 1.0f);
  EXPECT_EQ(mixerClose(mixer), MMSYSERR_NOERROR);
}

// The output's device plays the CD under the sound buffers, and the wave-out fader scales the buffers
// in that mix.
TEST_F(platform_Mci, TheDeviceMixesTheCdUnderTheSoundsAtTheWaveOutFader) {
  IDirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  ASSERT_EQ(ds->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
  // One channel of 16-bit samples at 22050 Hz: 2 bytes per frame and 44100 per second.
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  DSBUFFERDESC desc{20, DSBCAPS_CTRLVOLUME, 256, 0, &format};
  IDirectSoundBuffer* effect = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &effect, nullptr), DS_OK);
  void* p1;
  void* p2;
  DWORD n1, n2;
  ASSERT_EQ(effect->Lock(0, 256, &p1, &n1, &p2, &n2, 0), DS_OK);
  // The buffer holds 128 equal samples, so it makes no difference which of them the output is at
  // when a capture begins.
  for (DWORD i = 0; i < n1 / 2; ++i) static_cast<std::int16_t*>(p1)[i] = 8000;
  ASSERT_EQ(effect->Unlock(p1, n1, p2, n2), DS_OK);
  // 128 samples at 22050 Hz last under 6 ms. The looping keeps the sound going through both
  // captures of 5 ms.
  ASSERT_EQ(effect->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

  MCIDEVICEID id = OpenCd();
  ASSERT_EQ(Play(id, MCI_FROM, MCI_MAKE_TMSF(2, 0, 0, 0), 0), 0u);
  platform::StartAudioCapture();
  platform::AdvanceClock(5);
  ASSERT_FALSE(platform::CapturedAudio().samples.empty());
  EXPECT_NEAR(platform::CapturedAudio().samples[0], 8000 + 10000, 2) << "the sound over track 2's first sample";

  HMIXER mixer = nullptr;
  ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_NOERROR);
  // The mixer calls take either a device number or an open handle in the same argument. The cast,
  // together with MIXER_OBJECTF_HMIXER, says that this is a handle.
  auto object = reinterpret_cast<HMIXEROBJ>(mixer);
  MIXERLINEA wave{};
  wave.cbStruct = sizeof wave;
  wave.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
  ASSERT_EQ(mixerGetLineInfoA(object, &wave, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE),
            MMSYSERR_NOERROR);
  MIXERCONTROLA controls[2];
  MIXERLINECONTROLSA list{};
  list.cbStruct = sizeof list;
  list.dwLineID = wave.dwLineID;
  list.cControls = wave.cControls;
  list.cbmxctrl = sizeof(MIXERCONTROLA);
  list.pamxctrl = controls;
  ASSERT_EQ(mixerGetLineControlsA(object, &list, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL), MMSYSERR_NOERROR);
  MIXERCONTROLDETAILS_UNSIGNED half{32768};
  MIXERCONTROLDETAILS d{};
  d.cbStruct = sizeof d;
  // The first control of the line is its fader, as on the CD line.
  d.dwControlID = controls[0].dwControlID;
  d.cChannels = 1;
  d.cbDetails = sizeof half;
  d.paDetails = &half;
  ASSERT_EQ(mixerSetControlDetails(object, &d, MIXER_OBJECTF_HMIXER), MMSYSERR_NOERROR);
  // Starting the capture again makes sample 0 the first one after the fader's change.
  platform::StartAudioCapture();
  platform::AdvanceClock(5);
  ASSERT_FALSE(platform::CapturedAudio().samples.empty());
  // Track 2 is 5 ms on by now: its sample 10005.
  EXPECT_NEAR(platform::CapturedAudio().samples[0], 4000 + 10005, 3) << "the sound at half, the CD as it was";
  platform::StopAudioCapture();
  EXPECT_EQ(mixerClose(mixer), MMSYSERR_NOERROR);
  // The buffer is released before the device that created it.
  effect->Release();
  ds->Release();
}

// The output hears a play from the moment it is asked for, not from the output's last catch-up, and a
// track at the output's own rate frame for frame; a volume change holds from its own moment too.
TEST_F(platform_Mci, APlayIsHeardFromItsMomentFrameForFrame) {
  // The file is rewritten at the output's rate, so no frame is repeated or skipped and each output
  // frame can be compared with one track frame. Its samples run from 1000 to 23049, which still
  // fits 16 bits.
  WriteTrack(dir / "Data" / "Music" / "track01.wav", 22050, 1, 22050, 1000);
  Start();
  IDirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  ASSERT_EQ(ds->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
  MCIDEVICEID id = OpenCd();
  platform::StartAudioCapture();
  // The play begins 37 ms into the capture with the output not asked for anything in between. A
  // start counted from an earlier moment would put sound into the silent frames checked below. No
  // sound buffer exists here, so the capture holds the CD alone.
  platform::AdvanceClock(37);
  ASSERT_EQ(Play(id, MCI_FROM, MCI_MAKE_TMSF(1, 0, 0, 0), 0), 0u);
  platform::AdvanceClock(100);
  HMIXER mixer = nullptr;
  ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_NOERROR);
  MIXERCONTROLDETAILS_UNSIGNED half{32768};
  MIXERCONTROLDETAILS d{};
  d.cbStruct = sizeof d;
  d.dwControlID = 0;
  d.cChannels = 1;
  d.cbDetails = sizeof half;
  d.paDetails = &half;
  auto object = reinterpret_cast<HMIXEROBJ>(mixer);
  MIXERCONTROLA controls[2];
  ASSERT_NO_FATAL_FAILURE(CdControls(object, controls));
  d.dwControlID = controls[0].dwControlID;
  ASSERT_EQ(mixerSetControlDetails(object, &d, MIXER_OBJECTF_HMIXER), MMSYSERR_NOERROR);
  platform::AdvanceClock(50);
  const std::vector<std::int16_t>& heard = platform::CapturedAudio().samples;
  // Milliseconds become frames, rounded down: 37 ms is frame 815 and 137 ms, the fader's change,
  // is frame 3020.
  const std::size_t start = 37 * 22050 / 1000, change = 137 * 22050 / 1000;
  // Captured frames are stereo, hence the doubling. The last frame checked is 4019, and the 187 ms
  // captured make about 4123 frames.
  ASSERT_GE(heard.size(), 2 * (change + 1000));
  for (std::size_t i = 0; i < start; ++i) ASSERT_EQ(heard[2 * i], 0) << "before the play, frame " << i;
  for (std::size_t i = start; i < change; ++i)
    ASSERT_EQ(heard[2 * i], static_cast<std::int16_t>(1000 + i - start)) << "frame " << i;
  // The track goes on without a jump while its level drops: frame 3020 is the track's sample 1000
  // + 3020 - 815 = 3205, heard as about 1603.
  for (std::size_t i = change; i < change + 1000; ++i)
    ASSERT_NEAR(heard[2 * i], (1000.0 + i - start) * 32768 / 65535, 1) << "at half, frame " << i;
  platform::StopAudioCapture();
  EXPECT_EQ(mixerClose(mixer), MMSYSERR_NOERROR);
  ds->Release();
}

TEST_F(platform_Mci, ErrorTextsFitTheirBuffer) {
  char text[128];
  EXPECT_TRUE(mciGetErrorStringA(MCIERR_DEVICE_NOT_READY, text, sizeof text));
  EXPECT_STRNE(text, "");
  char small[6];
  EXPECT_TRUE(mciGetErrorStringA(MCIERR_OUTOFRANGE, small, sizeof small));
  // Six bytes take five letters and the terminator. The call still succeeds with the cut text,
  // where FormatMessageA would have failed.
  EXPECT_STREQ(small, "The v");
  // Code 0 means no error, so it has no text, like an unknown code. The buffer still held the
  // first message, so the empty text below proves that a failure clears it.
  EXPECT_FALSE(mciGetErrorStringA(0, text, sizeof text));
  EXPECT_FALSE(mciGetErrorStringA(12345, text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(mciSendCommandA(0, MCI_PLAY, 0, 0), MCIERR_INVALID_DEVICE_ID) << "no device open";
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, 0), MCIERR_NULL_PARAMETER_BLOCK);
}

TEST_F(platform_Mci, TheMixerHasOneSpeakersDestinationWithTwoFadedSources) {
  ASSERT_EQ(mixerGetNumDevs(), 1u);
  MIXERCAPSA caps{};
  ASSERT_EQ(mixerGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.cDestinations, 1u);
  // There is one device, so 0 is the only valid number.
  EXPECT_EQ(mixerGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  HMIXER mixer = nullptr;
  ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER), MMSYSERR_NOERROR);
  auto object = reinterpret_cast<HMIXEROBJ>(mixer);

  MIXERLINEA speakers{};
  speakers.cbStruct = sizeof speakers;
  speakers.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
  ASSERT_EQ(mixerGetLineInfoA(object, &speakers, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE),
            MMSYSERR_NOERROR);
  EXPECT_EQ(speakers.cConnections, 2u);
  MIXERLINEA other{};
  other.cbStruct = sizeof other;
  other.dwComponentType = 0x1003;  // a line this mixer does not have
  EXPECT_EQ(mixerGetLineInfoA(object, &other, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE),
            MIXERR_INVALLINE);

  struct Case {
    DWORD type;
    // Pairs each source line with the function that reads its gain, so the loop can check that a
    // fader moves the gain of its own line.
    float (*gain)();
  };
  for (const Case& c : {Case{MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, platform::WaveOutGain},
                        Case{MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, platform::CdAudioGain}}) {
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    line.dwComponentType = c.type;
    ASSERT_EQ(mixerGetLineInfoA(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE),
              MMSYSERR_NOERROR);
    EXPECT_EQ(line.dwComponentType, c.type);
    ASSERT_EQ(line.cControls, 2u);
    std::vector<MIXERCONTROLA> controls(line.cControls);
    MIXERLINECONTROLSA list{};
    list.cbStruct = sizeof list;
    list.dwLineID = line.dwLineID;
    list.cControls = line.cControls;
    list.cbmxctrl = sizeof(MIXERCONTROLA);
    list.pamxctrl = controls.data();
    ASSERT_EQ(mixerGetLineControlsA(object, &list, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL),
              MMSYSERR_NOERROR);
    const MIXERCONTROLA& fader = controls[0];
    EXPECT_EQ(fader.dwControlType & MIXERCONTROL_CT_CLASS_MASK, MIXERCONTROL_CT_CLASS_FADER);
    EXPECT_EQ(fader.fdwControl & MIXERCONTROL_CONTROLF_DISABLED, 0u);
    EXPECT_EQ(fader.Bounds.dwMinimum, 0u);
    EXPECT_EQ(fader.Bounds.dwMaximum, 65535u);

    MIXERCONTROLDETAILS_UNSIGNED value{};
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = fader.dwControlID;
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    ASSERT_EQ(mixerGetControlDetailsA(object, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_NOERROR);
    EXPECT_EQ(value.dwValue, 65535u) << "at the top to start with";
    // 13107 is 65535 / 5, so the gain read below must be 0.2.
    value.dwValue = 13107;
    ASSERT_EQ(mixerSetControlDetails(object, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_NOERROR);
    // Clearing the value first makes sure the number checked next came from the mixer.
    value.dwValue = 0;
    ASSERT_EQ(mixerGetControlDetailsA(object, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_NOERROR);
    EXPECT_EQ(value.dwValue, 13107u);
    EXPECT_FLOAT_EQ(c.gain(), 0.2f);
    // One above the fader's stated maximum is refused and not brought down to it.
    value.dwValue = 65536;
    EXPECT_EQ(mixerSetControlDetails(object, &details, MIXER_OBJECTF_HMIXER), MIXERR_INVALVALUE);
  }
  EXPECT_EQ(mixerClose(mixer), MMSYSERR_NOERROR);
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  EXPECT_EQ(mixerGetLineInfoA(object, &line, MIXER_OBJECTF_HMIXER), MMSYSERR_INVALHANDLE) << "a closed handle";
  EXPECT_EQ(mixerClose(mixer), MMSYSERR_INVALHANDLE);
  // Both faders were left at 13107, so only the restart can have put the gain back to 1.
  Start();
  EXPECT_FLOAT_EQ(platform::WaveOutGain(), 1.0f) << "a new start puts the faders back";
}

}  // namespace
