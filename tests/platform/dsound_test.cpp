// Tests of the DirectSound service: buffers mixed into the headless device on the virtual clock, and the
// sdl backend's SDL audio (written to a file by SDL's disk driver).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dsound_sdl.h"
#include "platform/test_window.h"

namespace {

namespace fs = std::filesystem;

// Plays DirectSound buffers and compares the samples and cursors that result with values worked
// out in the tests. On the headless device time passes only when a test moves the clock, so 20 ms
// are exactly 441 stereo frames at 22050 Hz; a capture has to start before the clock moves to hold
// them. The first fixture owns the DirectSound object and the buffers its Make creates. The sdl
// tests run in real time instead, and one checks the file that SDL's disk driver writes.
WAVEFORMATEX Pcm(int bits, int channels, int rate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<WORD>(channels);
  f.nSamplesPerSec = static_cast<DWORD>(rate);
  f.wBitsPerSample = static_cast<WORD>(bits);
  f.nBlockAlign = static_cast<WORD>(bits / 8 * channels);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  return f;
}

// The 16-bit value an 8-bit or 16-bit sample is mixed as.
int Widened(int bits, int sample) { return bits == 8 ? (sample - 128) * 256 : sample; }

class platform_DSound : public testwin::PlatformTest {
 protected:
  void SetUp() override {
    testwin::PlatformTest::SetUp();
    window = testwin::Make();
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    // Needed before any buffer: without a cooperative level CreateSoundBuffer answers
    // DSERR_INVALIDCALL.
    ASSERT_EQ(ds->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
  }
  void TearDown() override {
    // Buffers go before the object that made them. ds can be null here if a test gave it up and
    // stopped before making another.
    for (IDirectSoundBuffer* b : buffers) b->Release();
    if (ds) ds->Release();
    testwin::PlatformTest::TearDown();
  }

  // A secondary buffer holding the given samples (bytes for 8 bits, 16-bit values otherwise).
  IDirectSoundBuffer* Make(int bits, int channels, int rate, const std::vector<int>& samples,
                           DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY) {
    WAVEFORMATEX f = Pcm(bits, channels, rate);
    // 20 is one of the two record sizes accepted; the creation test below covers the other. The
    // buffer's size is in bytes, so a 16-bit sample counts twice.
    DSBUFFERDESC desc{20, flags, static_cast<DWORD>(samples.size() * (bits / 8)), 0, &f};
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    if (!b) return nullptr;
    // From here on TearDown releases the buffer, also when the test stops early.
    buffers.push_back(b);
    void* p1;
    void* p2;
    DWORD n1, n2;
    // The lock starts at 0 and covers the whole buffer, so it cannot wrap and p1 holds all of it.
    EXPECT_EQ(b->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    auto* bytes = static_cast<std::uint8_t*>(p1);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (bits == 8) {
        bytes[i] = static_cast<std::uint8_t>(samples[i]);
      } else {
        // The low byte comes first, as PCM data is laid out.
        bytes[2 * i] = static_cast<std::uint8_t>(samples[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>((samples[i] >> 8) & 0xFF);
      }
    }
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    return b;
  }

  // In bytes from the start of the buffer, not in frames.
  DWORD PlayCursor(IDirectSoundBuffer* b) {
    DWORD play = 0, write = 0;
    EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    return play;
  }

  HWND window = nullptr;
  IDirectSound* ds = nullptr;
  // TearDown releases each entry once, so a test that releases a buffer itself has to take it out
  // of here first.
  std::vector<IDirectSoundBuffer*> buffers;
};

TEST_F(platform_DSound, BuffersOfEveryFormatMixAtTheirVolumesIntoTheDevice) {
  // Each buffer: a short pattern of frames, looping; what the device must play, frame by frame.
  struct Case {
    const char* name;
    int bits, channels, rate;
    std::vector<int> samples;  // interleaved
    // In hundredths of a decibel, 0 being full volume: -600 is 6 dB down.
    LONG volume;
    DWORD frequency;  // 0: the format's
  };
  const Case cases[] = {
      {"16-bit mono, full volume", 16, 1, 22050, {1000, -2000, 3000}, 0, 0},
      {"16-bit stereo at -6 dB", 16, 2, 22050, {8000, -8000, 20000, 4}, -600, 0},
      {"8-bit mono", 8, 1, 22050, {0x80, 0xFF, 0x00, 0x90}, 0, 0},
      {"8-bit stereo at -20 dB", 8, 2, 22050, {0x10, 0xF0, 0xC0, 0x40}, -2000, 0},
      {"16-bit mono at 11025 Hz: each frame twice", 16, 1, 11025, {500, -500, 700}, 0, 0},
      {"16-bit mono at 44100 Hz: every other frame", 16, 1, 44100, {1, 2, 3, 4, 5, 6}, 0, 0},
      {"a frequency set above the format's", 16, 1, 11025, {10, 20, 30, 40}, 0, 22050},
      {"silence at -100 dB", 16, 1, 22050, {30000, -30000}, DSBVOLUME_MIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirectSoundBuffer* b = Make(c.bits, c.channels, c.rate, c.samples);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
    if (c.frequency) {
      ASSERT_EQ(b->SetFrequency(c.frequency), DS_OK);
    }
    // Started before Play and before the clock moves, so the first sample captured is the buffer's
    // first frame.
    platform::StartAudioCapture();
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    platform::AdvanceClock(20);
    ASSERT_EQ(b->Stop(), DS_OK);
    // A copy, because the capture is stopped on the next line.
    const std::vector<std::int16_t> out = platform::CapturedAudio().samples;
    platform::StopAudioCapture();
    ASSERT_EQ(out.size(), 2u * 441);  // 20 ms at 22050 Hz
    // Hundredths of a decibel to a factor: -600 gives 10^-0.3, about 0.501. DSBVOLUME_MIN is taken
    // as true silence, not as the tiny factor the formula would give.
    const double gain = c.volume <= DSBVOLUME_MIN ? 0.0 : std::pow(10.0, c.volume / 2000.0);
    const double rate = c.frequency ? c.frequency : c.rate;
    const std::size_t frames = c.samples.size() / c.channels;
    for (std::size_t i = 0; i < 441; ++i) {
      // The mixer takes the frame at or before the position and does not interpolate. A buffer at
      // 11025 Hz moves half a frame per device frame and plays 0, 0, 1, 1; one at 44100 Hz plays
      // 0, 2, 4.
      std::size_t frame = static_cast<std::size_t>(i * rate / platform::kAudioRate) % frames;
      int left = Widened(c.bits, c.samples[frame * c.channels]);
      // The last channel of the frame: the second one in stereo, and the same sample as left in
      // mono.
      int right = Widened(c.bits, c.samples[frame * c.channels + c.channels - 1]);
      // A tolerance of one leaves room for the rounding of the scaled sample.
      ASSERT_NEAR(out[2 * i], left * gain, 1.0) << "frame " << i;
      ASSERT_NEAR(out[2 * i + 1], right * gain, 1.0) << "frame " << i;
    }
    // Taken out of the list before the release, so TearDown does not release it again. With the
    // buffer gone, the next case plays alone.
    buffers.pop_back();
    b->Release();
  }
}

TEST_F(platform_DSound, TwoBuffersAddUpAndClipAtSixteenBits) {
  IDirectSoundBuffer* a = Make(16, 1, 22050, std::vector<int>(64, 12000));
  IDirectSoundBuffer* b = Make(16, 1, 22050, std::vector<int>(64, 3000));
  // Stereo, so the 64 values are 32 frames with 30000 in both channels.
  IDirectSoundBuffer* loud = Make(16, 2, 22050, std::vector<int>(64, 30000));
  ASSERT_EQ(b->SetVolume(-3000), DS_OK);  // 30 dB down: 3000 -> 94
  platform::StartAudioCapture();
  ASSERT_EQ(a->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  platform::AdvanceClock(20);
  // Joins after 441 frames, so frame 440 is the last without it and frame 441 the first with it.
  ASSERT_EQ(loud->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  platform::AdvanceClock(20);
  const std::vector<std::int16_t>& out = platform::CapturedAudio().samples;
  ASSERT_EQ(out.size(), 2u * 882);
  EXPECT_EQ(out[0], 12000 + 94);
  EXPECT_EQ(out[2 * 440], 12000 + 94);   // the last frame before the third buffer
  // 12000 + 94 + 30000 = 42094 is above the 16-bit maximum. Kept to 16 bits without a limit it
  // would come out negative.
  EXPECT_EQ(out[2 * 441 + 1], 32767);    // with it: clipped, not wrapped round
}

TEST_F(platform_DSound, TheMixersLineGainsScaleTheirOwnBuffersOnly) {
  using platform::detail::AudioLine;
  IDirectSoundBuffer* effect = Make(16, 1, 22050, std::vector<int>(64, 20000));
  IDirectSoundBuffer* track = Make(16, 1, 22050, std::vector<int>(64, 10000));
  // Only the track is moved to the Cd line; the effect stays on WaveOut, where a buffer starts.
  platform::detail::SetBufferLine(track, AudioLine::Cd);
  ASSERT_EQ(effect->SetVolume(-600), DS_OK);  // the buffer's own volume stays under the line's
  ASSERT_EQ(effect->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(track->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  struct Case {
    int waveOut, cd;
  };
  // 65536 is full gain. The last row goes past both ends to show the clamp: 99999 counts as 65536
  // and -5 as 0.
  const Case cases[] = {{65536, 65536}, {32768, 65536}, {65536, 16384}, {0, 65536}, {65536, 0}, {99999, -5}};
  const double own = std::pow(10.0, -600 / 2000.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wave out " << c.waveOut << ", cd " << c.cd);
    platform::detail::SetAudioLineGain(AudioLine::WaveOut, c.waveOut);
    platform::detail::SetAudioLineGain(AudioLine::Cd, c.cd);
    const int waveOut = std::clamp(c.waveOut, 0, 65536);
    const int cd = std::clamp(c.cd, 0, 65536);
    EXPECT_EQ(platform::detail::AudioLineGain(AudioLine::WaveOut), waveOut);
    // A new capture for each case, so out[0] is the first frame mixed with the new gains. Both
    // buffers hold a constant, so it does not matter how far they have played.
    platform::StartAudioCapture();
    platform::AdvanceClock(20);
    const std::vector<std::int16_t>& out = platform::CapturedAudio().samples;
    ASSERT_FALSE(out.empty());
    // The two volumes multiply. In the second row the effect gives 20000 * 0.501 * 0.5, about
    // 5012, and the track its full 10000, so about 15012.
    EXPECT_NEAR(out[0], 20000 * own * waveOut / 65536 + 10000.0 * cd / 65536, 2.0);
  }
  platform::StartHeadless();
  EXPECT_EQ(platform::detail::AudioLineGain(AudioLine::Cd), 65536) << "a fresh start sets the lines back to full";
}

TEST_F(platform_DSound, ALoopingBufferWrapsExactlyAndAOnceBufferEndsInSilence) {
  std::vector<int> ramp(1000);
  // No value occurs twice in the ramp, so a wrap that is one frame off cannot pass unseen.
  for (int i = 0; i < 1000; ++i) ramp[i] = i * 7 - 3500;
  IDirectSoundBuffer* looping = Make(16, 1, 22050, ramp);
  platform::StartAudioCapture();
  ASSERT_EQ(looping->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  platform::AdvanceClock(150);  // 3307 frames: three wraps and a bit
  std::vector<std::int16_t> out = platform::CapturedAudio().samples;
  ASSERT_EQ(out.size(), 2u * 3307);
  for (std::size_t i = 0; i < 3307; ++i) ASSERT_EQ(out[2 * i], ramp[i % 1000]) << "frame " << i;
  DWORD status = 0;
  ASSERT_EQ(looping->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  // 3307 frames into a loop of 1000 leave the cursor at frame 307, two bytes each.
  EXPECT_EQ(PlayCursor(looping), 307u * 2);
  // Silenced so that it does not mix into the capture of the second buffer.
  looping->Stop();

  IDirectSoundBuffer* once = Make(8, 1, 22050, std::vector<int>(300, 0xC0));
  platform::StartAudioCapture();
  ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
  ASSERT_EQ(once->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING);
  platform::AdvanceClock(20);  // 441 frames
  out = platform::CapturedAudio().samples;
  ASSERT_EQ(out.size(), 2u * 441);
  // 0xC0 is 64 above the 8-bit middle of 0x80, so it is mixed as 64 * 256 = 16384. The 141 frames
  // after the buffer's end have to be zero.
  for (std::size_t i = 0; i < 441; ++i) ASSERT_EQ(out[2 * i], i < 300 ? 0x40 * 256 : 0) << "frame " << i;
  ASSERT_EQ(once->GetStatus(&status), DS_OK);
  // A buffer played once clears its playing state at its end, and the cursor goes back to the
  // start.
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(PlayCursor(once), 0u);
}

// A stream: a looping buffer whose halves a window-less 54 ms timer refills, through the message loop,
// once the play cursor has left them. What the device plays must be the stream itself, without a gap.
struct Stream {
  // Borrowed: the fixture made the buffer and releases it.
  IDirectSoundBuffer* buffer = nullptr;
  DWORD half = 0;      // bytes
  DWORD lastHalf = 0;  // the half the cursor was in at the last service
  int next = 0;        // the next frame of the stream to put in
  // Runs from -15000 to 14999, which fits 16 bits. It repeats every 30000 frames, and the buffer
  // holds 15360, so a half that was not refilled in time plays values that do not match.
  static int Sample(int frame) { return frame % 30000 - 15000; }
  // Writes the next stretch of the stream into one half and moves next on, so calls have to come
  // in the order in which the halves will play.
  void Fill(DWORD offset) {
    void* p1;
    void* p2;
    DWORD n1, n2;
    ASSERT_EQ(buffer->Lock(offset, half, &p1, &n1, &p2, &n2, 0), DS_OK);
    auto* s = static_cast<std::int16_t*>(p1);
    for (DWORD i = 0; i < n1 / 2; ++i) s[i] = static_cast<std::int16_t>(Sample(next++));
    ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
  }
};
// A timer procedure gets no pointer of the caller's, so Service finds the stream here. Set while
// the test runs and cleared at its end.
Stream* stream = nullptr;

void Service(HWND, UINT, UINT_PTR, DWORD) {
  DWORD play = 0;
  ASSERT_EQ(stream->buffer->GetCurrentPosition(&play, nullptr), DS_OK);
  DWORD current = play < stream->half ? 0 : stream->half;
  // The cursor is still in the same half, so there is nothing to refill yet.
  if (current == stream->lastHalf) return;
  // Fills the half just left, never the one being played. The next chance comes when the cursor
  // crosses again. One half lasts 7680 frames, about 348 ms, so a 54 ms timer cannot miss a whole
  // one.
  stream->Fill(stream->lastHalf);
  stream->lastHalf = current;
}

TEST_F(platform_DSound, AStreamRefilledHalfByHalfFromTheTimerPlaysWithoutAGap) {
  Stream s;
  stream = &s;
  // 15360 samples of 16 bits are 30720 bytes, so each half is 15360 bytes or 7680 frames.
  s.buffer = Make(16, 1, 22050, std::vector<int>(15360, 0));
  s.half = 15360;
  // Both halves are filled before playing starts. The cursor begins in the first, which matches
  // the initial lastHalf of 0.
  s.Fill(0);
  s.Fill(s.half);
  // With no window the timer gets an id of its own, and Service runs when DispatchMessageA handles
  // the timer message. Without the loop below nothing would be refilled.
  UINT_PTR timer = SetTimer(nullptr, 0, 54, Service);
  ASSERT_NE(timer, 0u);
  platform::StartAudioCapture();
  ASSERT_EQ(s.buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  for (int frame = 0; frame < 60; ++frame) {  // 3.3 s in the game's frames
    platform::AdvanceClock(platform::kHeadlessFrameMs);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  // Stopped before s goes out of scope, because Service reaches it through the global pointer.
  KillTimer(nullptr, timer);
  const std::vector<std::int16_t>& out = platform::CapturedAudio().samples;
  // 3.3 s at 22050 frames a second.
  ASSERT_EQ(out.size(), 2u * 72765);
  for (int i = 0; i < 72765; ++i) ASSERT_EQ(out[2 * i], Stream::Sample(i)) << "frame " << i;
  EXPECT_GT(s.next, 72765) << "the stream stays ahead of the cursor";
  stream = nullptr;
}

TEST_F(platform_DSound, ThePlayCursorFollowsTheClock) {
  struct Case {
    const char* name;
    int bits, channels, rate;
    DWORD bytes;
    std::vector<std::pair<DWORD, DWORD>> steps;  // clock move (ms), play cursor after it
  };
  const Case cases[] = {
      // 2205 device frames in 100 ms; the buffer's 7680 frames wrap after 348.3 ms.
      {"16-bit stereo 22050 Hz, 30720 bytes", 16, 2, 22050, 30720,
       {{0, 0}, {1, 88}, {99, 8820}, {200, 26460}, {100, (6615 + 2205 - 7680) * 4}}},
      // Half a frame of its own per device frame.
      {"8-bit mono 11025 Hz", 8, 1, 11025, 4000, {{100, 1102}, {100, 2205}, {300, 5512 % 4000}}},
      {"16-bit mono 44100 Hz", 16, 1, 44100, 8820, {{50, 4408}, {50, 0}, {25, 2204}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts at clock zero on a restarted platform, so the cut fractions of a frame do
    // not depend on the cases before.
    platform::SetClock(0);
    Restart();
    window = testwin::Make();
    // The object from before the restart is replaced; the new one stays in ds for Make and
    // TearDown.
    ds->Release();
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ASSERT_EQ(ds->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
    IDirectSoundBuffer* b = Make(c.bits, c.channels, c.rate, std::vector<int>(c.bytes / (c.bits / 8), 0));
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD moved = 0;
    for (auto [ms, cursor] : c.steps) {
      platform::AdvanceClock(ms);
      moved += ms;
      // Only whole device frames count: 1 ms is 22.05 frames, so 22 frames of 4 bytes give 88. The
      // fraction is not lost, though, as 99 ms later the cursor stands at 2205 * 4 = 8820.
      EXPECT_EQ(PlayCursor(b), cursor) << "at " << moved << " ms";
    }
    // Stopped, the cursor stays; played again, it goes on from there.
    DWORD at = PlayCursor(b);
    ASSERT_EQ(b->Stop(), DS_OK);
    platform::AdvanceClock(500);
    // The clock has moved 500 ms with the buffer stopped, and the cursor must not have followed.
    EXPECT_EQ(PlayCursor(b), at);
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    EXPECT_EQ(PlayCursor(b), 0u);
  }
}

TEST_F(platform_DSound, AClockSetBackPlaysNothingUntilItHasMovedOnAgain) {
  IDirectSoundBuffer* b = Make(16, 1, 22050, std::vector<int>(22050, 1));
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  platform::AdvanceClock(100);
  const DWORD at = PlayCursor(b);
  EXPECT_EQ(at, 2205u * 2);
  // 60 ms back: the cursor must neither move back nor take the difference for a long step forward.
  platform::SetClock(40);
  EXPECT_EQ(PlayCursor(b), at);
  platform::StartAudioCapture();
  platform::AdvanceClock(20);
  // The clock now reads 60, still below the earlier 100, yet 20 ms of sound are played: time
  // counts from the value set, not from the highest one reached.
  EXPECT_EQ(platform::CapturedAudio().samples.size(), 2u * 441);
  EXPECT_EQ(PlayCursor(b), (2205u + 441) * 2);
}

TEST_F(platform_DSound, LockGivesTwoRegionsRoundTheEndAndUnlockIsHeard) {
  IDirectSoundBuffer* b = Make(16, 1, 22050, std::vector<int>(100, 0));
  void* p1;
  void* p2;
  DWORD n1, n2;
  // The buffer is 200 bytes, so 80 bytes from 160 on are 40 up to its end and 40 more from its
  // start.
  ASSERT_EQ(b->Lock(160, 80, &p1, &n1, &p2, &n2, 0), DS_OK);
  ASSERT_EQ(n1, 40u);
  ASSERT_EQ(n2, 40u);
  void* q1;
  DWORD m1;
  EXPECT_EQ(b->Lock(0, 2, &q1, &m1, nullptr, nullptr, 0), DSERR_INVALIDCALL) << "one lock at a time";
  auto put = [](void* p, DWORD n, int value) {
    auto* s = static_cast<std::int16_t*>(p);
    for (DWORD i = 0; i < n / 2; ++i) s[i] = static_cast<std::int16_t>(value);
  };
  // The first region is the end of the buffer, frames 80 to 99, and the second its start, frames 0
  // to 19. That is why 222 is heard before 111.
  put(p1, n1, 111);
  put(p2, n2, 222);
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  platform::StartAudioCapture();
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  platform::AdvanceClock(5);  // 110 frames: the whole buffer, then silence
  const std::vector<std::int16_t>& out = platform::CapturedAudio().samples;
  ASSERT_EQ(out.size(), 2u * 110);
  for (int i = 0; i < 110; ++i) {
    int expected = i < 20 ? 222 : i < 80 ? 0 : i < 100 ? 111 : 0;
    ASSERT_EQ(out[2 * i], expected) << "frame " << i;
  }

  // Bad locks: past the end, nothing, a wrap with no second region to take it, the primary buffer.
  EXPECT_EQ(b->Lock(200, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  // One byte more than the buffer holds.
  EXPECT_EQ(b->Lock(0, 201, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  // 180 + 40 runs past 200, and without pointers for a second region the rest has nowhere to go.
  EXPECT_EQ(b->Lock(180, 40, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  // With this flag the byte count is ignored, so the 0 that was refused above is accepted here.
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  EXPECT_EQ(n1, 200u);
  EXPECT_EQ(n2, 0u);
  EXPECT_EQ(p2, nullptr);
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DSERR_INVALIDPARAM) << "not locked";
}

TEST_F(platform_DSound, ALostBufferRefusesLockAndPlayUntilRestoredToSilence) {
  IDirectSoundBuffer* b = Make(8, 1, 22050, std::vector<int>(50, 0xF0));
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  platform::LoseSoundBuffers();
  DWORD status = 0;
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  // The lost state replaces the others: the buffer no longer counts as playing or looping.
  EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
  void* p1;
  DWORD n1;
  EXPECT_EQ(b->Lock(0, 10, &p1, &n1, nullptr, nullptr, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
  // Restore gives back the memory but not the sound. The 0xF0 samples are gone, and a program has
  // to fill the buffer again and call Play again.
  ASSERT_EQ(b->Restore(), DS_OK);
  platform::StartAudioCapture();
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  platform::AdvanceClock(10);
  for (std::int16_t s : platform::CapturedAudio().samples) ASSERT_EQ(s, 0);
}

TEST_F(platform_DSound, CreationChecksTheDescriptionAndTheControlsAsked) {
  struct Case {
    const char* name;
    DWORD size, flags, bytes;
    WAVEFORMATEX format;
    bool withFormat;
    HRESULT expected;
  };
  WAVEFORMATEX good = Pcm(16, 2, 22050);
  WAVEFORMATEX adpcm = good;
  adpcm.wFormatTag = 2;
  WAVEFORMATEX badAlign = good;
  // 16-bit stereo needs 4 bytes a frame, so a block align of 2 contradicts the other fields.
  badAlign.nBlockAlign = 2;
  WAVEFORMATEX bits12 = Pcm(12, 1, 22050);
  WAVEFORMATEX slow = Pcm(8, 1, 50);
  const Case cases[] = {
      {"PCM of size 20", 20, DSBCAPS_CTRLVOLUME, 4096, good, true, DS_OK},
      {"PCM of the record's own size", sizeof(DSBUFFERDESC), 0, 4096, good, true, DS_OK},
      {"primary", 20, DSBCAPS_PRIMARYBUFFER, 0, good, false, DS_OK},
      {"primary with bytes", 20, DSBCAPS_PRIMARYBUFFER, 4096, good, false, DSERR_INVALIDPARAM},
      {"a wrong record size", 16, 0, 4096, good, true, DSERR_INVALIDPARAM},
      {"no format", 20, 0, 4096, good, false, DSERR_INVALIDPARAM},
      {"not PCM", 20, 0, 4096, adpcm, true, DSERR_BADFORMAT},
      {"a block align that does not fit", 20, 0, 4096, badAlign, true, DSERR_BADFORMAT},
      {"12 bits", 20, 0, 4096, bits12, true, DSERR_BADFORMAT},
      {"50 Hz", 20, 0, 4096, slow, true, DSERR_BADFORMAT},
      {"too small", 20, 0, 2, good, true, DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the description takes a pointer to a format that can be changed and the case
    // is const.
    WAVEFORMATEX f = c.format;
    DSBUFFERDESC desc{c.size, c.flags, c.bytes, 0, c.withFormat ? &f : nullptr};
    // Not null on purpose: the check below then shows that a failed creation sets the pointer to
    // null.
    IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), c.expected);
    EXPECT_EQ(b != nullptr, c.expected == DS_OK);
    if (b) b->Release();
  }

  // Without the volume control asked for, the volume cannot change; with it, it reads back.
  IDirectSoundBuffer* plain = Make(16, 1, 22050, std::vector<int>(8, 0), 0);
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetFrequency(11025), DSERR_CONTROLUNAVAIL);
  IDirectSoundBuffer* controlled = Make(16, 1, 22050, std::vector<int>(8, 0));
  // One step past each end of the allowed range, which runs from -10000 to 0. There is no gain
  // above full volume.
  EXPECT_EQ(controlled->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(controlled->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(controlled->SetFrequency(99), DSERR_INVALIDPARAM);
  ASSERT_EQ(controlled->SetVolume(-2500), DS_OK);
  LONG volume = 0;
  ASSERT_EQ(controlled->GetVolume(&volume), DS_OK);
  EXPECT_EQ(volume, -2500);
  // Stands for the format's own rate, so reading it back gives 22050 and not the constant.
  ASSERT_EQ(controlled->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  DWORD frequency = 0;
  ASSERT_EQ(controlled->GetFrequency(&frequency), DS_OK);
  EXPECT_EQ(frequency, 22050u);

  // A buffer before the cooperative level is set.
  IDirectSound* fresh = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &fresh, nullptr), DS_OK);
  WAVEFORMATEX f = good;
  DSBUFFERDESC desc{20, 0, 4096, 0, &f};
  IDirectSoundBuffer* b = nullptr;
  EXPECT_EQ(fresh->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDCALL);
  EXPECT_EQ(fresh->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
  fresh->Release();
}

TEST_F(platform_DSound, WithoutADeviceCreationFailsCleanly) {
  ds->Release();
  // Cleared so that TearDown does not release the same object again if an assertion stops the test
  // before the last line.
  ds = nullptr;
  platform::SetAudioDevicePresent(false);
  // Not null, so the check after the call proves that the failure cleared it.
  IDirectSound* none = reinterpret_cast<IDirectSound*>(1);
  EXPECT_EQ(DirectSoundCreate(nullptr, &none, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(none, nullptr);
  // An arbitrary device id. The device is present again for this call, so the refusal is due to
  // the id alone.
  GUID other{1, 2, 3, {}};
  platform::SetAudioDevicePresent(true);
  EXPECT_EQ(DirectSoundCreate(&other, &none, nullptr), DSERR_NODRIVER) << "only the default device";
  // Creation works again once the device is back, and TearDown has an object to release.
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
}

// The sdl backend's audio, through SDL's disk driver, which writes the device's stream to a file.
class platform_DSoundSdl : public ::testing::Test {
 protected:
  // The variables go first, so the headless start and later tests do not see them. The headless
  // start then moves the process off the sdl backend.
  void TearDown() override {
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) ::unsetenv(name);
    platform::StartHeadless();
    if (!dir.empty()) fs::remove_all(dir);
  }
  // Empty until a test creates it. TearDown removes it only when it is set, since the second test
  // makes no directory.
  fs::path dir;
};

TEST_F(platform_DSoundSdl, TheMixIsWhatSdlAudioPlays) {
  dir = fs::temp_directory_path() / ("zentrik-dsound-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "out.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  // The audio variables are set before this, because SDL reads them when it opens its audio.
  if (!testwin::StartSdl()) GTEST_SKIP() << "no display";
  HWND window = testwin::Make();
  IDirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  ASSERT_EQ(ds->SetCooperativeLevel(window, DSSCL_NORMAL), DS_OK);
  // Two looping buffers: a 16-bit one at full volume and an 8-bit one 30 dB down.
  WAVEFORMATEX f16 = Pcm(16, 1, 22050);
  WAVEFORMATEX f8 = Pcm(8, 1, 22050);
  // Both buffers hold 100 frames: 200 bytes at 16 bits, 100 bytes at 8.
  DSBUFFERDESC d16{20, DSBCAPS_CTRLVOLUME, 200, 0, &f16};
  DSBUFFERDESC d8{20, DSBCAPS_CTRLVOLUME, 100, 0, &f8};
  IDirectSoundBuffer* a = nullptr;
  IDirectSoundBuffer* b = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&d16, &a, nullptr), DS_OK);
  ASSERT_EQ(ds->CreateSoundBuffer(&d8, &b, nullptr), DS_OK);
  void* p;
  DWORD n;
  ASSERT_EQ(a->Lock(0, 200, &p, &n, nullptr, nullptr, 0), DS_OK);
  // A ramp from -5000 to 4900 in steps of 100, so each of the 100 frames can be told from the
  // others.
  for (int i = 0; i < 100; ++i) static_cast<std::int16_t*>(p)[i] = static_cast<std::int16_t>(i * 100 - 5000);
  ASSERT_EQ(a->Unlock(p, n, nullptr, 0), DS_OK);
  ASSERT_EQ(b->Lock(0, 100, &p, &n, nullptr, nullptr, 0), DS_OK);
  for (int i = 0; i < 100; ++i) static_cast<std::uint8_t*>(p)[i] = 0xFF;  // 32512, 30 dB down: 1027
  ASSERT_EQ(b->Unlock(p, n, nullptr, 0), DS_OK);
  ASSERT_EQ(b->SetVolume(-3000), DS_OK);
  // The constant one first: SDL may take a block between the two, but never within one.
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // Starts while the first buffer may already be heard, so the file can open with silence, then a
  // constant 1027, before the sum begins.
  ASSERT_EQ(a->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // Real time, unlike the tests above: SDL takes its blocks at its own pace, and 300 ms are about
  // 6615 frames.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  DWORD status = 0;
  ASSERT_EQ(a->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  a->Release();
  b->Release();
  ds->Release();  // the last object: the device closes and the file is complete

  std::ifstream in(file, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(raw.size(), 4u * 2048) << "the device took blocks while the buffers played";
  const auto* s = reinterpret_cast<const std::int16_t*>(raw.data());
  // A frame is two 16-bit samples, 4 bytes.
  const std::size_t frames = raw.size() / 4;
  // Silence and the quiet buffer alone until the ramp starts; from there on the two buffers' sum, the
  // ramp and 1027, in both channels.
  std::size_t i = 0;
  while (i < frames && (s[2 * i] == 0 || s[2 * i] == 1027) && s[2 * i] == s[2 * i + 1]) ++i;
  std::size_t checked = 0;
  // The loop above stops at the ramp's first frame, because -5000 + 1027 = -3973 is neither
  // silence nor 1027. From there each frame to the end of the file has to match, so a gap or a
  // repeated block fails.
  for (; i < frames; ++i) {
    // Counts from the ramp's first frame, not from the start of the file, and wraps every 100
    // frames as the buffer does.
    int ramp = static_cast<int>(checked % 100) * 100 - 5000;
    ASSERT_EQ(s[2 * i], ramp + 1027) << "frame " << i;
    ASSERT_EQ(s[2 * i + 1], ramp + 1027) << "frame " << i;
    ++checked;
  }
  // Guards against a pass without proof: with too few ramp frames in the file the loop above would
  // have checked almost nothing.
  EXPECT_GE(checked, 2048u);
}

TEST_F(platform_DSoundSdl, WithoutAnSdlAudioDeviceCreationFailsCleanly) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  if (!testwin::StartSdl()) GTEST_SKIP() << "no display";
  IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
  // SDL finds no driver of the name set above and so opens no device, which has to give the same
  // answer as a missing headless device.
  EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(ds, nullptr);
}

}  // namespace
