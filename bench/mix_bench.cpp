// mix_bench.cpp: the DirectSound mix: one second of the device's stream (22050 stereo frames) with one or
// eight 16-bit stereo 22050 Hz buffers looping at different volumes, and with the CD's music under them
// as in a match (the game's own track01 beside the data).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/win32.h"

namespace {

void MixOneSecond(benchmark::State& state) {
  const bool cd = state.range(1) != 0;
  platform::HeadlessOptions options;
  options.modulePath = ZENTRIK_DATA_DIR "/../zentrik";  // the disc is Data/Music beside the program
  platform::StartHeadless(options);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "MixBench";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "MixBench", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  IDirectSound* ds = nullptr;
  if (DirectSoundCreate(nullptr, &ds, nullptr) != DS_OK || ds->SetCooperativeLevel(window, DSSCL_NORMAL) != DS_OK) {
    state.SkipWithError("no DirectSound");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 22050, 22050 * 4, 4, 16, 0};
  DSBUFFERDESC desc{20, DSBCAPS_CTRLVOLUME, 30720, 0, &f};
  std::vector<IDirectSoundBuffer*> buffers;
  std::uint32_t noise = 12345;
  for (int i = 0; i < count; ++i) {
    IDirectSoundBuffer* b = nullptr;
    ds->CreateSoundBuffer(&desc, &b, nullptr);
    void* p;
    DWORD n;
    b->Lock(0, desc.dwBufferBytes, &p, &n, nullptr, nullptr, 0);
    auto* s = static_cast<std::int16_t*>(p);
    for (DWORD k = 0; k < n / 2; ++k) {
      noise = noise * 1103515245 + 12345;
      s[k] = static_cast<std::int16_t>(noise >> 16);
    }
    b->Unlock(p, n, nullptr, 0);
    b->SetVolume(-300 * i);
    b->Play(0, 0, DSBPLAY_LOOPING);
    buffers.push_back(b);
  }
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = "cdaudio";
  MCI_SET_PARMS tmsf{0, MCI_FORMAT_TMSF, 0};
  MCI_PLAY_PARMS play{0, MCI_MAKE_TMSF(1, 0, 0, 0), MCI_MAKE_TMSF(2, 0, 0, 0)};
  if (cd && (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)) != 0 ||
             mciSendCommandA(open.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&tmsf)) != 0)) {
    state.SkipWithError("no CD tracks in " ZENTRIK_DATA_DIR "/Music");
    return;
  }
  std::vector<std::int16_t> out(2 * platform::kAudioRate);
  for (auto _ : state) {
    if (cd) {
      // Each second from the track's start, so that the play never runs out.
      state.PauseTiming();
      mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_FROM | MCI_TO, reinterpret_cast<DWORD_PTR>(&play));
      state.ResumeTiming();
    }
    platform::MixAudio(out.data(), platform::kAudioRate);
    benchmark::DoNotOptimize(out.data());
  }
  if (cd) mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0);
  state.counters["audio_s"] = benchmark::Counter(static_cast<double>(state.iterations()));
  for (IDirectSoundBuffer* b : buffers) b->Release();
  ds->Release();
  platform::StartHeadless();
}
BENCHMARK(MixOneSecond)
    ->ArgNames({"buffers", "cd"})
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
