// Tests of the sound system and its channels over the headless audio device and its virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/Setup.h"
#include "assetlib/assetlib.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "platform/platform.h"
#include "platform/test_window.h"
#include "sound/CdMusic.h"
#include "sound/DirectSound.h"
#include "sound/SoundList.h"
#include "sound/SoundSystem.h"

namespace {

using assetlib::Bytes;

// The test sounds are made at the device's own rate, so the mix can be compared with their data
// sample by sample.
constexpr int kRate = platform::kAudioRate;

// 16-bit samples that are never 0, so the first one marks where a sound begins in the mix.
Bytes Pattern16(std::size_t frames, int channels, int seed = 0) {
  Bytes out;
  for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) {
    // The values run from -9999 to 10000, and the one that would be 0 becomes 1. Since 7919 shares
    // no factor with 20000, the pattern repeats only after 20000 samples, which makes a skipped or
    // repeated block visible. Different seeds give the sounds of one test different data.
    const int v = 1 + static_cast<int>((i * 7919 + static_cast<std::size_t>(seed) * 101) % 20000) - 10000;
    const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(v == 0 ? 1 : v));
    out.push_back(static_cast<std::uint8_t>(s & 0xFF));
    out.push_back(static_cast<std::uint8_t>(s >> 8));
  }
  return out;
}

// 8-bit samples that are never the silence value 0x80.
Bytes Pattern8(std::size_t n) {
  Bytes out;
  for (std::size_t i = 0; i < n; ++i) {
    // The values run from 1 to 250 and repeat after 250 bytes; the one that would be silence,
    // 0x80, becomes 0x81.
    auto b = static_cast<std::uint8_t>(1 + (i * 31) % 250);
    out.push_back(b == 0x80 ? 0x81 : b);
  }
  return out;
}

// What the device plays of a sound's data at full volume: left and right of each frame.
std::vector<std::int16_t> AsMixed(const Bytes& data, int channels, int bits) {
  // Mono data is doubled to left and right. An 8-bit byte is unsigned with its middle at 128, so
  // 0x81 becomes 256 and 0x7F becomes -256. Bytes at the end that do not fill a frame are left
  // out.
  std::vector<std::int16_t> out;
  const std::size_t step = static_cast<std::size_t>(bits / 8 * channels);
  for (std::size_t i = 0; i + step <= data.size(); i += step) {
    for (int c = 0; c < 2; ++c) {
      const std::size_t at = i + static_cast<std::size_t>(channels == 2 ? c : 0) * static_cast<std::size_t>(bits / 8);
      out.push_back(bits == 8 ? static_cast<std::int16_t>((data[at] - 128) * 256)
                              : static_cast<std::int16_t>(data[at] | (data[at + 1] << 8)));
    }
  }
  return out;
}

// When the CD's successful ends reached the window, on the clock.
std::vector<double> CdNotices;

LRESULT TestWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only successful ends are noted; a track that is stopped or replaced reports a different code.
  // The time comes from the virtual clock, so it can be compared with the moment a track was
  // started.
  if (msg == MM_MCINOTIFY && wParam == MCI_NOTIFY_SUCCESSFUL) CdNotices.push_back(timeGetTime());
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A window on the platform started for the test.
HWND TestWindow() {
  WNDCLASSA wc{};
  // Several tests start the sound system more than once on the same platform, so the class is
  // registered only when it is not there yet.
  if (!GetClassInfoA(nullptr, "SoundTestWindow", &wc)) {
    wc.lpfnWndProc = TestWindowProc;
    wc.lpszClassName = "SoundTestWindow";
    RegisterClassA(&wc);
  }
  return CreateWindowExA(0, "SoundTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Runs the sound system on a virtual clock that moves only when a test moves it. A test writes its
// WAVE files, calls Start, makes its calls, pumps the clock and then compares the captured mix
// with the data it wrote.
class SoundSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot = GameApp.DataRoot;
    savedSounds = GameApp.SoundsFolder;
    GameApp.DataRoot = (temp.Root().string() + "/").c_str();
    GameApp.SoundsFolder = temp.At("Sounds").c_str();
    // The CD's tracks are Data/Music beside the program.
    platform::HeadlessOptions options;
    // The program's path is given before the platform starts, so that Data/Music is found inside
    // the temporary folder.
    options.modulePath = temp.At("zentrik");
    platform::StartHeadless(options);
    CdNotices.clear();
    platform::SetAudioDevicePresent(true);
    platform::ClearMessageBoxes();
    // A fixed start makes the times repeatable. It is also far from 0, which lets the tests use a
    // stop time of 0 for "has not stopped yet".
    platform::SetClock(100000);
  }
  void TearDown() override {
    // The system goes first, while the device it plays on still exists; then the device is shut
    // down and the platform restarted without this test's path. Tests that delete the system
    // themselves set the pointer to null, so it is not deleted twice.
    delete sound;
    CDirectSound::Shutdown();
    platform::StopAudioCapture();
    platform::SetAudioDevicePresent(true);
    GameApp.DataRoot = savedRoot;
    GameApp.SoundsFolder = savedSounds;
    platform::StartHeadless();
  }

  void PutTrack(int number, const Bytes& data) {
    const Bytes file = assetlib::WaveFile(2, kRate, 16, data);
    // The fixed "track0" allows one-digit numbers only.
    temp.Write("Data/Music/track0" + std::to_string(number) + ".wav", std::string(file.begin(), file.end()));
  }

  void PutWave(const std::string& name, int channels, int bits, const Bytes& data) {
    const Bytes file = assetlib::WaveFile(static_cast<std::uint16_t>(channels), kRate,
                                          static_cast<std::uint16_t>(bits), data);
    temp.Write("Sounds/" + name + ".wav", std::string(file.begin(), file.end()));
  }

  // The sound system over the list text, started on the test window.
  void Start(const std::string& list) {
    temp.Write("SndFiles.lst", list);
    sound = new CSoundSystem;
    sound->Init(TestWindow());
  }

  // Moves the clock on, a millisecond at a time, dispatching the service timer as the message loop does.
  // Calls watch(now) after each step.
  template <typename Watch>
  void Pump(std::uint32_t ms, Watch watch) {
    // Small steps matter: the channels are refilled from timer messages, so one large jump of the
    // clock would let a stream run past its refill. They also give watch the time of a change to
    // the millisecond.
    for (std::uint32_t i = 0; i < ms; ++i) {
      platform::AdvanceClock(1);
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      watch(timeGetTime());
    }
  }
  void Pump(std::uint32_t ms) {
    Pump(ms, [](DWORD) {});
  }

  static int BusyChannels() {
    int n = 0;
    // A channel counts as busy while it holds a sound, so this sees ended sounds only after the
    // service has released them.
    for (const CSoundChannel& channel : CDirectSound::aChannels) n += channel.pSound ? 1 : 0;
    return n;
  }

  // The captured stereo samples from the first one that is not silence.
  static std::vector<std::int16_t> HeardFromFirstSound(std::size_t* firstFrame = nullptr) {
    const std::vector<std::int16_t>& all = platform::CapturedAudio().samples;
    std::size_t i = 0;
    while (i < all.size() && all[i] == 0) ++i;
    // Steps back to the left sample of the frame: a first sound at sample 5, a right one, gives 4,
    // which is frame 2. Without this, left and right would be compared crosswise. In a silent
    // capture the result is empty.
    i &= ~std::size_t{1};
    if (firstFrame) *firstFrame = i / 2;
    return std::vector<std::int16_t>(all.begin() + static_cast<std::ptrdiff_t>(i), all.end());
  }

  TempFolder temp;
  CSoundSystem* sound = nullptr;
  CRefString savedRoot, savedSounds;
};

// Starts a channel directly with hand-made entries. Up to 34816 bytes a sound is held whole; above
// that it streams through 30720 bytes, or through 102400 when it comes from a file and is at least
// that long. Resident front-end sounds and resident loop 14 are held whole even at 50000 bytes.
TEST_F(SoundSystemTest, AChannelTakesAWholeBufferOrAStreamBySizeResidenceAndGroup) {
  struct Case {
    const char* what;
    DWORD bytes;
    bool resident;
    int group, index;
    DWORD bufferBytes, streamSize;
  };
  const Case cases[] = {
      {"at the whole-buffer limit", 34816, false, 3, 5, 34816, 0},
      {"a byte over it streams", 34818, false, 3, 5, 30720, 30720},
      {"long but under the long stream", 102398, false, 3, 5, 30720, 30720},
      {"long from file", 102400, false, 3, 5, 102400, 102400},
      {"long from memory", 102400, true, 3, 5, 30720, 30720},
      {"front end, resident", 50000, true, 777, 5, 50000, 0},
      {"front end, from file", 50000, false, 777, 5, 30720, 30720},
      {"resident loop 14", 50000, true, 666, 14, 50000, 0},
      {"another resident loop", 50000, true, 666, 13, 30720, 30720},
      {"loop 14 from file", 50000, false, 666, 14, 30720, 30720},
      {"a short loop", 200, true, 666, 13, 200, 0},
  };
  ASSERT_EQ(CDirectSound::Start(TestWindow()), 1);
  // 25600 frames of 4 bytes make 102400 bytes, the longest case; the shorter ones take the
  // beginning of it.
  const Bytes data = Pattern16(102400 / 4, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes part(data.begin(), data.begin() + c.bytes);
    PutWave("Table", 2, 16, part);
    std::vector<std::uint8_t> memory(part.begin(), part.end());
    char name[] = "Table";
    CSoundEntry entry;
    entry.pName = name;
    entry.nIndex = c.index;
    entry.nGroup = c.group;
    entry.nSamplesPerSec = kRate;
    entry.nBitsPerSample = 16;
    entry.nChannels = 2;
    entry.dwDataBytes = c.bytes;
    // The data follows 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header.
    entry.dwDataOffset = 44;
    entry.pResident = c.resident ? memory.data() : nullptr;
    CSoundChannel& channel = CDirectSound::aChannels[0];
    ASSERT_EQ(channel.Start(CDirectSound::pDirectSound, &entry, c.group == 666), 1);
    EXPECT_EQ(channel.Desc.dwBufferBytes, c.bufferBytes);
    EXPECT_EQ(channel.dwStreamSize, c.streamSize);
    DWORD status = 0;
    ASSERT_EQ(channel.pBuffer->GetStatus(&status), DS_OK);
    // A stream's buffer loops even for a sound that plays once, because it is refilled as it goes
    // round. A whole buffer loops only for a looping sound.
    EXPECT_EQ((status & DSBSTATUS_LOOPING) != 0, c.streamSize != 0 || c.group == 666) << "loops";
    // The channel must let go of the sound before the next case uses it and before the memory it
    // may be reading is freed.
    channel.Stop();
    entry.pName = nullptr;
    entry.pResident = nullptr;
  }
}

// Every sample the device plays of a sound is the sound's data in order; a stream ends after its last
// sample, at most one service period later, and is playing until then.
TEST_F(SoundSystemTest, StreamsPlayTheirDataInOrderToTheLastSample) {
  struct Case {
    const char* what;
    int channels, bits;
    std::size_t bytes;
    bool resident;
    std::size_t leftInFile;  // when the file is cut short after its header was read: the data it keeps
  };
  const Case cases[] = {
      {"16-bit stereo from file, long stream", 2, 16, 150000, false, 0},
      {"8-bit mono from file", 1, 8, 50001, false, 0},
      {"16-bit mono from memory", 1, 16, 60000, true, 0},
      {"a file that ends early plays silence for the rest", 1, 16, 80000, false, 41000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes data = c.bits == 8 ? Pattern8(c.bytes) : Pattern16(c.bytes / 2 / static_cast<std::size_t>(c.channels), c.channels);
    PutWave("Stream", c.channels, c.bits, data);
    Start(std::string("1 h\nStream 1 3") + (c.resident ? " 1" : "") + "\n");
    ASSERT_EQ(sound->nSoundOff, 0);
    ASSERT_EQ(sound->GetSoundList()->GetEntry(0)->dwDataBytes, data.size());
    const Bytes kept = c.leftInFile ? Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c.leftInFile)) : data;
    // The header was read while the file was complete, so the entry still expects all 80000 bytes
    // when only 41000 are left to read.
    if (c.leftInFile) {
      Bytes file = assetlib::WaveFile(static_cast<std::uint16_t>(c.channels), kRate, static_cast<std::uint16_t>(c.bits), data);
      file.resize(44 + c.leftInFile);
      temp.Write("Sounds/Stream.wav", std::string(file.begin(), file.end()));
    }
    platform::StartAudioCapture();
    // Moves the start of the sound away from the start of the capture, so that its first frame
    // really has to be found.
    Pump(7);
    sound->PlaySound(0);
    ASSERT_TRUE(sound->IsPlaying(0));
    DWORD stoppedAt = 0;
    // Bytes over bytes per second: 150000 bytes of 16-bit stereo at 22050 frames a second come to
    // 1700 ms. The 300 ms added below leave time for the service to notice the end.
    const std::uint32_t lengthMs = static_cast<std::uint32_t>(data.size() * 1000 / (kRate * c.channels * c.bits / 8));
    Pump(lengthMs + 300, [&](DWORD now) {
      if (!stoppedAt && !sound->IsPlaying(0)) stoppedAt = now;
    });
    std::size_t firstFrame = 0;
    const std::vector<std::int16_t> heard = HeardFromFirstSound(&firstFrame);
    const std::vector<std::int16_t> expected = AsMixed(kept, c.channels, c.bits);
    ASSERT_GE(heard.size(), expected.size());
    std::size_t mismatch = 0;
    while (mismatch < expected.size() && heard[mismatch] == expected[mismatch]) ++mismatch;
    EXPECT_EQ(mismatch, expected.size()) << "the first difference, in samples";
    // Anything after the last expected sample must be silence; old data left in a stream's buffer
    // would be heard here.
    for (std::size_t i = expected.size(); i < heard.size(); ++i)
      if (heard[i] != 0) {
        ADD_FAILURE() << "sound after the end at sample " << i;
        break;
      }
    // The end is counted from the first frame heard plus the frames really in the file, two
    // samples to a frame, and turned into clock time. The stop may come up to 1 ms before it
    // because the clock has whole milliseconds.
    const double endMs = platform::CapturedAudio().startMs +
                         static_cast<double>(firstFrame + expected.size() / 2) * 1000.0 / kRate;
    ASSERT_NE(stoppedAt, 0u) << "never stopped";
    EXPECT_GE(stoppedAt, endMs - 1) << "stopped before the last sample";
    EXPECT_LE(stoppedAt, endMs + CDirectSound::kServicePeriodMs + 2);
    EXPECT_EQ(BusyChannels(), 0);
    // Each case rewrites the list and the file, so it needs a new system that reads them again.
    delete sound;
    sound = nullptr;
    platform::StopAudioCapture();
  }
}

// A looping sound wraps exactly, as a stream or in a whole buffer, until it is stopped.
TEST_F(SoundSystemTest, LoopsWrapExactlyUntilStopped) {
  struct Case {
    const char* what;
    std::size_t frames;
    const char* line;
  };
  // At 4 bytes a frame the first loop has 48000 bytes and streams, while the second has 6000 and
  // fits in a whole buffer.
  const Case cases[] = {
      {"a streamed loop from file", 12000, "Loop 1 666\n"},
      {"a short resident loop", 1500, "Loop 1 666 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes data = Pattern16(c.frames, 2);
    PutWave("Loop", 2, 16, data);
    Start(std::string("1 h\n") + c.line);
    platform::StartAudioCapture();
    Pump(3);
    sound->PlaySound(0);
    const std::uint32_t loopMs = static_cast<std::uint32_t>(c.frames * 1000 / kRate);
    // The 20 ms make up for the fraction lost in loopMs and for the start, so that three full
    // rounds are in the capture.
    Pump(loopMs * 3 + 20);
    EXPECT_TRUE(sound->IsPlaying(0));
    sound->StopSound(0);
    EXPECT_FALSE(sound->IsPlaying(0));
    const std::vector<std::int16_t> heard = HeardFromFirstSound();
    const std::vector<std::int16_t> once = AsMixed(data, 2, 16);
    ASSERT_GE(heard.size(), once.size() * 3);
    std::size_t mismatch = 0;
    while (mismatch < once.size() * 3 && heard[mismatch] == once[mismatch % once.size()]) ++mismatch;
    // The data is compared modulo its own length, so a gap, a repeated sample or a skipped one at
    // either wrap stops the count there.
    EXPECT_EQ(mismatch, once.size() * 3) << "the first difference over three rounds, in samples";
    delete sound;
    sound = nullptr;
    platform::StopAudioCapture();
  }
}

// The first Click runs from 0 to 100 ms and the second from 50 to 150. At 120 ms one channel is
// free again, yet the sound must still count as playing because of the other.
TEST_F(SoundSystemTest, EightChannelsDropTheNinthAndAResidentSoundPlaysUntilItsLastChannelEnds) {
  PutWave("Click", 1, 16, Pattern16(2205, 1));  // 100 ms
  PutWave("Hum", 1, 16, Pattern16(2205, 1));
  Start("2 h\nClick 1 2 1\nHum 1 666 1\n");
  sound->PlaySound(0);
  Pump(50);
  sound->PlaySound(0);  // resident, not a loop: a second channel
  EXPECT_EQ(BusyChannels(), 2);
  DWORD stoppedAt = 0;
  Pump(70, [&](DWORD now) {
    if (!stoppedAt && !sound->IsPlaying(0)) stoppedAt = now;
  });
  EXPECT_EQ(BusyChannels(), 1) << "the first has ended";
  EXPECT_EQ(stoppedAt, 0u) << "the second still sounds";
  Pump(200);
  EXPECT_FALSE(sound->IsPlaying(0));

  sound->PlaySound(1);
  sound->PlaySound(1);  // a loop sounds once
  EXPECT_EQ(BusyChannels(), 1);
  // The Hum already holds one channel, so seven of these eight plays find a free one and the last
  // is dropped; nothing that is sounding is cut off for it.
  for (int i = 0; i < 8; ++i) sound->PlaySound(0);
  EXPECT_EQ(BusyChannels(), 8);
  for (const CSoundChannel& channel : CDirectSound::aChannels) EXPECT_NE(channel.pSound, nullptr);
  sound->StopAllSounds();
  EXPECT_EQ(BusyChannels(), 0);
  EXPECT_FALSE(sound->IsPlaying(0));
  EXPECT_FALSE(sound->IsPlaying(1));
}

// nSoundOff is checked when a sound is started, not when one is stopped. Otherwise a loop that was
// running when sound was turned off could not be ended.
TEST_F(SoundSystemTest, WithSoundOffNothingStartsButStopsStillWork) {
  PutWave("Hum", 1, 16, Pattern16(2205, 1));
  PutWave("Tick", 1, 16, Pattern16(2205, 1));
  Start("2 h\nHum 1 666 1\nTick 1 4 1\n");
  sound->PlaySound(0);
  ASSERT_TRUE(sound->IsPlaying(0));
  sound->nSoundOff = 1;
  sound->PlaySound(1);
  sound->PlayGroup(4);
  EXPECT_EQ(BusyChannels(), 1);
  sound->StopSound(0);
  EXPECT_FALSE(sound->IsPlaying(0));
  EXPECT_EQ(BusyChannels(), 0);
  sound->nSoundOff = 0;
  sound->PlayGroup(4);
  EXPECT_TRUE(sound->IsPlaying(1));
  // Numbers outside the table play nothing, and neither do 666 and 777: these mark loops and
  // front-end sounds and cannot be played as groups.
  for (int group : {-1, 15, 666, 777}) sound->PlayGroup(group);
  sound->PlaySound(-1);
  // The list has sounds 0 and 1, so -1 and 2 are just outside it on either side.
  sound->PlaySound(2);
  EXPECT_EQ(BusyChannels(), 1);
}

TEST_F(SoundSystemTest, CallsFromAnotherThreadPlayOnTheMainThreadAtTheNextService) {
  PutWave("Hum", 1, 16, Pattern16(22050, 1));
  PutWave("Tick", 1, 16, Pattern16(22050, 1));
  Start("2 h\nHum 1 666 1\nTick 1 4 1\n");
  // The join makes sure both calls have returned before the channels are looked at. The calls are
  // only noted and are carried out when the service next runs on the main thread, which takes at
  // most one period.
  std::thread([this] {
    sound->PlaySound(0);
    sound->PlayGroup(4);
  }).join();
  EXPECT_EQ(BusyChannels(), 0) << "nothing touched the channels from the other thread";
  Pump(CDirectSound::kServicePeriodMs + 1);
  EXPECT_TRUE(sound->IsPlaying(0));
  EXPECT_TRUE(sound->IsPlaying(1));
  std::thread([this] { sound->StopSound(0); }).join();
  // A stop from another thread waits as well, so the loop is still playing until the service runs.
  EXPECT_TRUE(sound->IsPlaying(0));
  Pump(CDirectSound::kServicePeriodMs + 1);
  EXPECT_FALSE(sound->IsPlaying(0));
  EXPECT_TRUE(sound->IsPlaying(1));
}

TEST_F(SoundSystemTest, WithoutAnAudioDeviceOneMessageAndTheGameRunsSilent) {
  PutWave("Tick", 1, 16, Pattern16(2205, 1));
  platform::SetAudioDevicePresent(false);
  Start("1 h\nTick 1 4 1\n");
  ASSERT_EQ(platform::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::MessageBoxes()[0].text, "Direct Sound Creation Failed.  Sound will be turned off");
  EXPECT_EQ(sound->nSoundOff, 1);
  // Without a device there is no service timer either, so nothing runs on in the background.
  EXPECT_EQ(CDirectSound::nTimer, 0u);
  EXPECT_EQ(sound->GetSoundCount(), 1) << "the list is still read";
  // Clearing the flag does not bring the device back: the plays must still do nothing, without a
  // further start and a further message.
  sound->nSoundOff = 0;  // the menu's "Sound Off" cleared
  sound->PlaySound(0);
  sound->PlayGroup(4);
  Pump(100);
  EXPECT_FALSE(sound->IsPlaying(0));
  EXPECT_EQ(platform::MessageBoxes().size(), 1u) << "no second start is tried";
}

// Menu and Music are above the whole-buffer limit, so the channel's stream size shows which way
// they play: 0 when the group is resident, kStreamBytes when it is read from the file. Sounds of
// other groups must not be touched.
TEST_F(SoundSystemTest, LoadGroupMakesAGroupResidentAndUnloadGroupStreamsItAgain) {
  PutWave("Menu", 1, 16, Pattern16(20000, 1));
  PutWave("Music", 1, 16, Pattern16(30000, 1));
  PutWave("Game", 1, 16, Pattern16(100, 1));
  PutWave("Crowd", 1, 16, Pattern16(30000, 1));
  Start("4 h\nMenu 1 777\nMusic 1 777\nGame 1 2\nCrowd 1 3 1\n");
  EXPECT_EQ(sound->LoadGroup(777), 2);
  EXPECT_NE(sound->GetSoundList()->GetEntry(1)->pResident, nullptr);
  EXPECT_EQ(sound->GetSoundList()->GetEntry(2)->pResident, nullptr);
  sound->PlaySound(1);
  EXPECT_EQ(CDirectSound::aChannels[0].dwStreamSize, 0u) << "a resident front-end sound plays whole";
  sound->StopSound(1);
  sound->UnloadGroup(777);
  EXPECT_EQ(sound->GetSoundList()->GetEntry(1)->pResident, nullptr);
  sound->PlaySound(1);
  EXPECT_EQ(CDirectSound::aChannels[0].dwStreamSize, CSoundChannel::kStreamBytes);
  // The channel streaming Music keeps reading its file; it does not switch to the memory that has
  // just been loaded.
  EXPECT_EQ(sound->LoadGroup(777), 2) << "a group loads again while one of it streams";
  Pump(400);
  EXPECT_TRUE(sound->IsPlaying(1)) << "it goes on from its file";

  // A sound streaming from memory whose group is unloaded ends at its next refill.
  sound->StopAllSounds();
  sound->PlaySound(3);
  ASSERT_EQ(CDirectSound::aChannels[0].dwStreamSize, CSoundChannel::kStreamBytes);
  ASSERT_EQ(CDirectSound::aChannels[0].hFile, nullptr);
  // Crowd streams from the entry's own memory, which a null hFile shows. Unloading takes that
  // memory away, so the channel has to end and must not refill from it.
  sound->UnloadGroup(3);
  Pump(400);
  EXPECT_FALSE(sound->IsPlaying(3));
  EXPECT_EQ(BusyChannels(), 0);
}

// The game-data loader adds the time the sound system took to build, from its construction to the end
// of Init, to the system's own figure. Opening the mixer here takes 37 ms on the clock.
TEST_F(SoundSystemTest, TheLoaderAddsTheSystemsBuildTimeToItsLoadTime) {
  PutWave("Tick", 1, 16, Pattern16(2205, 1));
  temp.Write("SndFiles.lst", "1 h\nTick 1 4 1\n");
  // Stands in for the platform's call, moving the clock by 37 ms and then passing the call on. It
  // is the only thing that moves the clock here, so the load time must be an exact multiple of 37.
  CdCalls.MixerCount = [] {
    platform::AdvanceClock(37);
    return kPlatformCdCalls.MixerCount();
  };
  GameSetupCalls().NewSoundSystem(TestWindow());
  // Put back before the first check, so that a failing check cannot leave the replaced call to
  // later tests.
  CdCalls = kPlatformCdCalls;
  ASSERT_NE(pSoundSystem, nullptr);
  // The fixture takes the system over, and the global pointer is cleared, so that only TearDown
  // deletes it.
  sound = pSoundSystem;
  pSoundSystem = nullptr;
  EXPECT_EQ(sound->GetSoundCount(), 1);
  EXPECT_EQ(sound->dwLoadTime, 2u * 37) << "both mixer lines were opened";
}

// The game's calls, one after another, each found in the mix at its time and volume: the effects, the
// CD's tracks, and both at the volume levels set on the mixer.
TEST_F(SoundSystemTest, TheMixHoldsEachCallAtItsTimeAndVolume) {
  const Bytes shortSound = Pattern16(2205, 2, 1);  // 100 ms
  const Bytes groupSound = Pattern16(2205, 2, 2);
  const Bytes loop = Pattern16(1102, 2, 3);        // 50 ms
  const Bytes stream = Pattern16(22050, 2, 4);     // 1 s
  const Bytes track1 = Pattern16(6615, 2, 5);      // 300 ms
  const Bytes track2 = Pattern16(4410, 2, 6);
  const Bytes track3 = Pattern16(4410, 2, 7);      // 200 ms
  PutWave("Shot", 2, 16, shortSound);
  PutWave("Cheer", 2, 16, groupSound);
  PutWave("Hum", 2, 16, loop);
  PutWave("Speech", 2, 16, stream);
  PutTrack(1, track1);
  PutTrack(2, track2);
  PutTrack(3, track3);
  Start("4 h\nShot 1 1 1\nCheer 1 5 1\nHum 1 666 1\nSpeech 1 6\n");
  platform::StartAudioCapture();
  const double t0 = platform::CapturedAudio().startMs;
  // The fader's share of its range at a level: level / 7 of it, rounded.
  auto fader = [](int level) { return static_cast<int>(level / 7.0 * 65535 + 0.5) / 65535.0; };
  struct Call {
    DWORD at;  // ms after the capture's start
    const char* what;
    std::function<void()> make;
    const Bytes* data;
    DWORD lengthMs;  // heard unbroken for this long
    double gain;
    std::size_t frame = 0;  // the data's frame heard at the call, when it goes on from an earlier one
  };
  // The volume is in hundredths of a decibel, so -3000 is -30 dB, an amplitude factor of about
  // 0.032.
  const double quiet = std::pow(10.0, -3000 / 2000.0);
  const Call calls[] = {
      {10, "a sound at full volume", [&] { sound->PlaySound(0); }, &shortSound, 100, 1},
      {200, "at -30 dB",
       [&] {
         sound->SetSoundLevels(0, 0, -3000);
         sound->PlaySound(0);
       },
       &shortSound, 100, quiet},
      {400, "a group's sound", [&] { sound->PlayGroup(5); }, &groupSound, 100, 1},
      {600, "a loop, stopped after 250 ms", [&] { sound->PlaySound(2); }, &loop, 250, 1},
      {1000, "a stream", [&] { sound->PlaySound(3); }, &stream, 1000, 1},
      {2100, "CD track 1, to track 2", [&] { sound->PlayCdTrack(1); }, &track1, 300, 1},
      {2500, "effects at level 3",
       [&] {
         sound->SetEffectsVolume(3);
         // Takes back the -30 dB set earlier for this sound, so that only the effects level
         // remains to be measured.
         sound->SetSoundLevels(0, 0, 0);
         sound->PlaySound(0);
       },
       &shortSound, 100, fader(3)},
      {2700, "the last track", [&] { sound->PlayCdTrack(3); }, &track3, 100, 1},
      {2800, "music at level 5 from its moment", [&] { sound->SetMusicVolume(5); }, &track3, 100, fader(5), 2205},
  };
  for (const Call& call : calls) {
    // Waits for the time that is left until the call, whatever the earlier calls have used up. The
    // table must therefore be in order of time: a call in the past would make the difference wrap
    // to a huge number.
    Pump(static_cast<std::uint32_t>(t0 + call.at - timeGetTime()));
    call.make();
    // The loop has no end of its own, so it is run for its length and stopped here; the next
    // call's wait becomes shorter by that much.
    if (call.data == &loop) {
      Pump(call.lengthMs);
      sound->StopSound(2);
    }
  }
  Pump(400);
  EXPECT_EQ(sound->GetEffectsVolume(), 3);
  EXPECT_EQ(sound->GetMusicVolume(), 5);
  const std::vector<std::int16_t>& all = platform::CapturedAudio().samples;
  // Turns milliseconds into an index of a left sample, two samples to a frame: 100 ms is frame
  // 2205, sample 4410.
  auto at = [](double ms) { return static_cast<std::size_t>(ms * kRate / 1000) * 2; };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.what);
    // The search begins 22 frames, about 1 ms, before the call and covers 44, so a sound may begin
    // up to 1 ms to either side.
    const std::size_t from = at(call.at) - 2 * 22;
    const std::vector<std::int16_t> expected = AsMixed(*call.data, 2, 16);
    // It begins within a millisecond of its call and keeps its own samples at its volume.
    std::size_t start = from;
    while (!call.frame && start < from + 2 * 44 && all[start] == 0) ++start;
    // Music that is already playing has no silence before it, so its start is taken from the
    // clock: track 3 began at 2700 ms, and at 2800 it has reached frame 2205.
    start = call.frame ? at(call.at) : start & ~std::size_t{1};
    // Leaves out the last 44 frames, about 2 ms, since a sound that starts late would otherwise be
    // compared beyond its end.
    const std::size_t checked = at(call.lengthMs) - 2 * 44;
    std::size_t mismatch = 0;
    while (mismatch < checked &&
           std::abs(all[start + mismatch] - expected[(2 * call.frame + mismatch) % expected.size()] * call.gain) <= 2.0)
      ++mismatch;
    EXPECT_EQ(mismatch, checked) << "the first difference, in samples";
  }
  // A track plays to the next one's start, and its end is told to the window then.
  for (std::size_t i = at(2401); i < at(2499); ++i) ASSERT_EQ(all[i], 0) << "after track 1, at sample " << i;
  // Track 3 lasts 200 ms from 2700, so silence after 2900 also shows that nothing follows the last
  // track.
  for (std::size_t i = at(2901); i < all.size(); ++i) ASSERT_EQ(all[i], 0) << "after the last track, at sample " << i;
  ASSERT_EQ(CdNotices.size(), 2u);
  EXPECT_NEAR(CdNotices[0], t0 + 2400, 1);
  EXPECT_NEAR(CdNotices[1], t0 + 2900, 1);
}

// The same calls on the sdl backend, through SDL's disk driver, which writes what would be heard to a
// file: on real time, so each sound is looked for whole at its volume, in the order of the calls.
class SoundSystemSdlTest : public SoundSystemTest {
 protected:
  // The base class goes first so that the audio device is closed while its variables are still
  // set. Environment variables last for the whole program, so they are removed before the platform
  // is started again for later tests.
  void TearDown() override {
    SoundSystemTest::TearDown();
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) ::unsetenv(name);
    platform::StartHeadless();
  }
  void Wait(int ms) {
    // The SDL device plays in real time, so this waits on the real clock and keeps dispatching
    // messages; without them the streams would not be refilled.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(2);
    }
  }
};

TEST_F(SoundSystemSdlTest, TheCallsAreHeardThroughSdlAudio) {
  const std::string file = temp.At("out.raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  if (!testwin::StartSdl()) GTEST_SKIP() << "no display";
  // The sdl backend's program is this test's: its disc is Data/Music beside it, there for this test only.
  char program[4096];
  const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
  ASSERT_GT(length, 0u);
  std::string path(program, length);
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::filesystem::path disc = std::filesystem::path(path).parent_path() / "Data";
  // The test removes this folder when it ends, so it does not run if one already exists and could
  // hold somebody's data.
  if (std::filesystem::exists(disc)) GTEST_SKIP() << disc << " is there already";
  // A destructor does the removal so that it also happens when a failed assertion leaves the test
  // early. The error code overload keeps a failure from throwing out of it.
  struct RemoveDisc {
    std::filesystem::path folder;
    ~RemoveDisc() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } removeDisc{disc};
  const Bytes shot = Pattern16(2205, 2, 1);
  const Bytes cheer = Pattern16(2205, 2, 2);
  const Bytes hum = Pattern16(1102, 2, 3);
  const Bytes speech = Pattern16(22050, 2, 4);
  const Bytes track1 = Pattern16(6615, 2, 5);  // 300 ms
  const Bytes track2 = Pattern16(4410, 2, 6);  // 200 ms
  PutWave("Shot", 2, 16, shot);
  PutWave("Cheer", 2, 16, cheer);
  PutWave("Hum", 2, 16, hum);
  PutWave("Speech", 2, 16, speech);
  std::filesystem::create_directories(disc / "Music");
  for (const auto& [name, data] : {std::pair{"track01.wav", &track1}, std::pair{"track02.wav", &track2}}) {
    const Bytes wave = assetlib::WaveFile(2, kRate, 16, *data);
    std::ofstream(disc / "Music" / name, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()),
                                                                  static_cast<std::streamsize>(wave.size()));
  }
  temp.Write("SndFiles.lst", "4 h\nShot 1 1 1\nCheer 1 5 1\nHum 1 666 1\nSpeech 1 6\n");
  // The fixture's Start is not used because the window has to come from the sdl backend.
  sound = new CSoundSystem;
  sound->Init(testwin::Make());
  ASSERT_EQ(sound->nSoundOff, 0);
  // Each wait is longer than the sound before it, so the sounds do not overlap in the file: 200 ms
  // for 100 ms effects, 1300 ms for the one-second stream, 450 ms for the 300 ms track.
  sound->PlaySound(0);
  Wait(200);
  sound->SetSoundLevels(0, 0, -3000);
  sound->PlaySound(0);
  Wait(200);
  sound->PlayGroup(5);
  Wait(200);
  sound->PlaySound(2);
  Wait(250);
  sound->StopSound(2);
  sound->PlaySound(3);
  Wait(1300);
  EXPECT_FALSE(sound->IsPlaying(3));
  sound->PlayCdTrack(1);
  ASSERT_NE(sound->wCdDevice, 0);
  Wait(450);
  sound->SetEffectsVolume(3);
  sound->SetSoundLevels(0, 0, 0);
  sound->PlaySound(0);
  Wait(200);
  sound->SetMusicVolume(5);
  sound->PlayCdTrack(2);
  Wait(400);
  delete sound;  // the engine's device closes and the file is complete
  sound = nullptr;

  std::ifstream in(file, std::ios::binary);
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* heard = reinterpret_cast<const std::int16_t*>(raw.data());
  // Two bytes make a sample; an odd sample at the end is dropped so that only whole frames are
  // searched.
  const std::size_t n = raw.size() / 2 & ~std::size_t{1};
  auto fader = [](int level) { return static_cast<int>(level / 7.0 * 65535 + 0.5) / 65535.0; };
  struct Expect {
    const Bytes* data;
    double gain;
    std::size_t samples;  // how much of it must be heard unbroken
  };
  // The table follows the order of the calls. The hum is 2204 samples long, so 8000 take it over
  // several wraps while staying below the 11025 that 250 ms hold, because a real-time stop is not
  // exact. The other sounds are wanted in full.
  const Expect expects[] = {{&shot, 1, 4410},     {&shot, std::pow(10.0, -3000 / 2000.0), 4410},
                            {&cheer, 1, 4410},    {&hum, 1, 8000},
                            {&speech, 1, 44100},  {&track1, 1, 13230},
                            {&shot, fader(3), 4410}, {&track2, fader(5), 8820}};
  std::size_t at = 0;
  for (const Expect& e : expects) {
    SCOPED_TRACE(&e - expects);
    const std::vector<std::int16_t> samples = AsMixed(*e.data, 2, 16);
    // Counts how many samples from this position agree with the sound at its gain, wrapping for
    // the loop. It stops at the end of the capture, so a sound that is cut off there comes out too
    // short.
    auto same = [&](std::size_t from) {
      std::size_t k = 0;
      while (k < e.samples && from + k < n && std::abs(heard[from + k] - samples[k % samples.size()] * e.gain) <= 2.0)
        ++k;
      return k;
    };
    // The first frame from which the sound is heard whole, in the order of the calls.
    while (at < n && same(at) < e.samples) at += 2;
    ASSERT_LT(at, n) << "never heard whole";
    // The next search starts behind this sound. That enforces the order and keeps one stretch of
    // the file from being counted for two calls.
    at += e.samples;
  }
}

}  // namespace
