// dsound.cpp: the DirectSound service: buffers, their software mix, and the device that plays it (SDL audio,
// or the headless clock).
#include "platform/dsound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/cdaudio.h"
#include "platform/dsound_sdl.h"

using namespace platform::detail;

namespace {

constexpr int kRate = platform::kAudioRate;
// At 22050 Hz this is 2205 frames of 4 bytes, so 8820 bytes. It only sets the range of the primary
// buffer's cursors, which has no bytes of its own.
constexpr DWORD kPrimaryBytes = kRate / 10 * 4;  // the primary buffer: 100 ms of the device's stream
constexpr int kBlockFrames = 1024;               // the headless device mixes in blocks of at most this

class SoundBuffer;

// Everything the mix reads; the sdl device's thread mixes under the mutex.
struct Engine {
  std::mutex mutex;
  // Not owned. CreateSoundBuffer adds a buffer once its bytes are allocated, and its last Release
  // takes it out under the mutex. Primary buffers are never listed.
  std::vector<SoundBuffer*> buffers;  // secondary buffers alive
  // Reaching 0 closes the device, even while buffers are still alive.
  int objects = 0;                    // DirectSound objects alive
  bool open = false;
  bool sdl = false;
  bool devicePresent = true;  // headless: whether a device is there to open
  // Scratch for MixFrames, kept between blocks to reuse its memory.
  std::vector<std::int32_t> sums;
  // Headless: the clock the device follows, from its opening.
  std::uint32_t openClock = 0;
  // The clock as CatchUp last saw it, so each catch-up adds only the difference.
  std::uint32_t lastClock = 0;
  // Sum of the clock's forward moves only, so it never falls while the device is open.
  std::uint64_t elapsedMs = 0;
  // Device frames mixed since the opening. It gives the primary play cursor, and headless it tells
  // CatchUp how far behind the clock the mix is.
  std::uint64_t mixedFrames = 0;
  bool capturing = false;
  platform::AudioCapture capture;
  // Indexed by AudioLine; 65536 leaves a sound unchanged. Kept within 0 to 65536 by
  // SetAudioLineGain, which the arithmetic in Mix relies on.
  int lineGains[2] = {65536, 65536};
};

Engine& E() {
  static Engine* engine = new Engine;  // outlives static destruction: Stop runs at exit
  return *engine;
}

// The derived fields must agree with the basic ones, because cursors and frame counts are computed
// with nBlockAlign. For 16-bit stereo at 22050 Hz that means a block of 4 and 88200 bytes a
// second.
bool ValidFormat(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
         f.nSamplesPerSec <= DSBFREQUENCY_MAX && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
         f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

// Hundredths of a decibel as a gain in 1/65536ths; full volume is exactly 65536, so an unscaled sound
// passes through unchanged.
int GainOf(LONG volume) {
  if (volume <= DSBVOLUME_MIN) return 0;
  if (volume >= DSBVOLUME_MAX) return 65536;
  // 2000 hundredths are 20 dB, a factor of ten in amplitude: -2000 gives 65536 * 0.1, rounded to
  // 6554.
  return static_cast<int>(std::lround(65536.0 * std::pow(10.0, volume / 2000.0)));
}

class SoundBuffer : public IDirectSoundBuffer {
 public:
  SoundBuffer(bool primary, DWORD flags, const WAVEFORMATEX& format) : primary_(primary), flags_(flags), format_(format) {
    SetRate(format.nSamplesPerSec);
  }

  // Called with the engine's mutex held. Adds n frames of this buffer into sums (stereo pairs).
  void MixInto(std::int32_t* sums, int n, const int* lineGains) {
    if (!playing_ || lost_ || primary_) return;
    // Both gains can be 65536, whose product does not fit in 32 bits, hence the 64-bit step. Two
    // halves, 32768 and 32768, give 16384, a quarter.
    const int gain = static_cast<int>((static_cast<std::int64_t>(gain_) * lineGains[line_]) >> 16);
    // The format is chosen once per block, so the per-frame loop in Mix has no format tests left
    // at run time.
    if (format_.wBitsPerSample == 16)
      format_.nChannels == 2 ? Mix<16, 2>(sums, n, gain) : Mix<16, 1>(sums, n, gain);
    else
      format_.nChannels == 2 ? Mix<8, 2>(sums, n, gain) : Mix<8, 1>(sums, n, gain);
  }

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IDirectSoundBuffer)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirectSoundBuffer*>(this);
    return S_OK;
  }
  ULONG AddRef() override {
    std::lock_guard<std::mutex> lock(E().mutex);
    return ++refs_;
  }
  ULONG Release() override {
    {
      // The count and the list change under one lock, so the device's thread cannot pick up a
      // buffer that is about to be deleted. The delete itself needs no lock, as the mix can no
      // longer reach the buffer.
      std::lock_guard<std::mutex> lock(E().mutex);
      if (--refs_ > 0) return refs_;
      auto& list = E().buffers;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    delete this;
    return 0;
  }

  // IDirectSoundBuffer
  HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override {
    std::lock_guard<std::mutex> lock(E().mutex);
    // On the headless device the cursor moves only when something is mixed, so the mix is brought
    // up to the clock before the position is read.
    CatchUp();
    DWORD play, write;
    if (primary_) {
      play = static_cast<DWORD>(E().mixedFrames * 4 % kPrimaryBytes);
      write = (play + kPrimaryBytes / 10) % kPrimaryBytes;
    } else {
      // Mix notices the end only at the next frame it needs, so the cursor can rest at or past the
      // end between blocks. Without this the caller could get an offset outside the buffer.
      Wrap();
      play = static_cast<DWORD>(pos_ >> 16) * format_.nBlockAlign;
      // The mixer reads ahead of the cursor by less than 10 ms: writing from here on is heard.
      DWORD lead = playing_ ? (format_.nSamplesPerSec / 100 + 1) * format_.nBlockAlign : 0;
      write = (play + lead) % Size();
    }
    if (playCursor) *playCursor = play;
    if (writeCursor) *writeCursor = write;
    return DS_OK;
  }
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override {
    // A smaller size gets a truncated copy. With a null format nothing is copied and written
    // receives the full size needed.
    DWORD n = std::min<DWORD>(size, sizeof(WAVEFORMATEX));
    if (format) std::memcpy(format, &format_, n);
    if (written) *written = format ? n : sizeof(WAVEFORMATEX);
    return format || written ? DS_OK : DSERR_INVALIDPARAM;
  }
  HRESULT GetVolume(LONG* volume) override {
    if (!volume) return DSERR_INVALIDPARAM;
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    *volume = volume_;
    return DS_OK;
  }
  HRESULT GetFrequency(DWORD* frequency) override {
    if (!frequency) return DSERR_INVALIDPARAM;
    if (!(flags_ & DSBCAPS_CTRLFREQUENCY) || primary_) return DSERR_CONTROLUNAVAIL;
    *frequency = rate_;
    return DS_OK;
  }
  HRESULT GetStatus(DWORD* status) override {
    if (!status) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(E().mutex);
    // A sound that has run out by now must report that it stopped, and only mixing up to the clock
    // clears playing_.
    CatchUp();
    *status = (playing_ ? DSBSTATUS_PLAYING : 0) | (playing_ && looping_ ? DSBSTATUS_LOOPING : 0) |
              (lost_ ? DSBSTATUS_BUFFERLOST : 0);
    return DS_OK;
  }
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
               DWORD flags) override {
    if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
    *part1 = nullptr;
    *bytes1 = 0;
    if (part2) *part2 = nullptr;
    if (bytes2) *bytes2 = 0;
    if (primary_) return DSERR_PRIOLEVELNEEDED;
    // This must come before the lock below: GetCurrentPosition takes the same mutex, which is not
    // recursive.
    if (flags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
    std::lock_guard<std::mutex> lock(E().mutex);
    CatchUp();
    if (lost_) return DSERR_BUFFERLOST;
    if (locked_) return DSERR_INVALIDCALL;  // one lock at a time
    const DWORD size = Size();
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
    // An entire-buffer lock still honours offset, so with a nonzero offset it comes back as two
    // regions.
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // The part up to the buffer's end, then the part that wraps. With 1000 bytes, an offset of 900
    // and a request for 200, first is 100 and second is 100, copied from offset 0.
    DWORD first = std::min(bytes, size - offset);
    DWORD second = bytes - first;
    if (second && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
    // The caller writes into a copy, so the device's thread never reads bytes while they change.
    stage_.assign(data_.begin() + offset, data_.begin() + offset + first);
    // Both regions lie one after the other in stage_, which Unlock uses to check the second
    // pointer. The pointers stay valid because locked_ refuses another Lock until then.
    stage_.insert(stage_.end(), data_.begin(), data_.begin() + second);
    lockOffset_ = offset;
    lockFirst_ = first;
    locked_ = true;
    *part1 = stage_.data();
    *bytes1 = first;
    if (second) {
      *part2 = stage_.data() + first;
      *bytes2 = second;
    }
    return DS_OK;
  }
  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    std::lock_guard<std::mutex> lock(E().mutex);
    // Each call that changes what is heard first mixes up to now with the old state. Otherwise the
    // headless device would apply the change to time already past, here starting the sound before
    // Play was called.
    CatchUp();
    if (lost_) return DSERR_BUFFERLOST;
    playing_ = true;
    looping_ = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
  }
  HRESULT SetCurrentPosition(DWORD position) override {
    if (primary_) return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> lock(E().mutex);
    CatchUp();
    if (position >= Size()) return DSERR_INVALIDPARAM;
    // Rounded down to a whole frame, with no fraction: byte 7 of a 16-bit stereo buffer becomes
    // frame 1, which starts at byte 4.
    pos_ = static_cast<std::uint64_t>(position / format_.nBlockAlign) << 16;
    return DS_OK;
  }
  HRESULT SetFormat(const WAVEFORMATEX* format) override {
    if (!primary_) return DSERR_INVALIDCALL;
    if (!format || !ValidFormat(*format)) return DSERR_BADFORMAT;
    return DS_OK;  // the device's stream keeps its own format; what is mixed into it is converted
  }
  HRESULT SetVolume(LONG volume) override {
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(E().mutex);
    CatchUp();
    // volume_ is kept for GetVolume, while the mix uses only gain_, so the two must change
    // together.
    volume_ = volume;
    gain_ = GainOf(volume);
    return DS_OK;
  }
  HRESULT SetFrequency(DWORD frequency) override {
    if (!(flags_ & DSBCAPS_CTRLFREQUENCY) || primary_) return DSERR_CONTROLUNAVAIL;
    if (frequency == DSBFREQUENCY_ORIGINAL) frequency = format_.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(E().mutex);
    CatchUp();
    // Only the step changes; the cursor keeps its place and the sound goes on from there at the
    // new speed.
    SetRate(frequency);
    return DS_OK;
  }
  HRESULT Stop() override {
    std::lock_guard<std::mutex> lock(E().mutex);
    CatchUp();
    playing_ = false;
    return DS_OK;
  }
  HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override {
    std::lock_guard<std::mutex> lock(E().mutex);
    CatchUp();
    // The pointers must be the ones Lock gave, and the byte counts may be smaller but not larger.
    // A refused call leaves the buffer locked.
    if (!locked_ || part1 != stage_.data() || bytes1 > lockFirst_ ||
        (part2 && (part2 != stage_.data() + lockFirst_ || bytes2 > stage_.size() - lockFirst_)))
      return DSERR_INVALIDPARAM;
    locked_ = false;
    if (lost_) return DS_OK;  // lost while locked: what was written is gone with the rest
    // Only the bytes the caller reports are copied back; the rest of a region keeps its old
    // contents. The first region goes to the locked offset, the second to the buffer's start.
    std::memcpy(data_.data() + lockOffset_, stage_.data(), bytes1);
    if (part2 && bytes2) std::memcpy(data_.data(), stage_.data() + lockFirst_, bytes2);
    return DS_OK;
  }
  HRESULT Restore() override {
    std::lock_guard<std::mutex> lock(E().mutex);
    if (!lost_) return DS_OK;
    // Playback does not resume by itself: Lose cleared playing_, so the caller must refill the
    // buffer and call Play again. The cursor is left where it was.
    lost_ = false;
    std::fill(data_.begin(), data_.end(), Silence());
    return DS_OK;
  }

  // Engine side (mutex held, except Allocate: the buffer is not in the engine's list yet).
  static void CatchUp();
  bool Allocate(DWORD bytes) {
    try {
      data_.assign(bytes, Silence());
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  void Lose() {
    lost_ = true;
    playing_ = false;
  }
  void Halt() { playing_ = false; }
  void SetLine(int line) { line_ = line; }
  bool Primary() const { return primary_; }

 private:
  // Private, so that a buffer is destroyed only through Release, which also takes it off the
  // engine's list.
  ~SoundBuffer() override = default;

  DWORD Size() const { return primary_ ? kPrimaryBytes : static_cast<DWORD>(data_.size()); }
  // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit PCM is signed, so its silence is
  // zero bytes.
  std::uint8_t Silence() const { return format_.wBitsPerSample == 8 ? 0x80 : 0; }
  // A trailing partial frame is not counted and so never played: 10 bytes of 4-byte frames make 2
  // frames.
  std::uint64_t Frames() const { return data_.size() / format_.nBlockAlign; }
  void SetRate(DWORD rate) {
    rate_ = rate;
    // A rate of 11025 gives 32768, half a frame, so each frame is used twice; 44100 gives 131072
    // and every other frame is skipped.
    step_ = (static_cast<std::uint64_t>(rate) << 16) / kRate;
  }
  void Wrap() {
    std::uint64_t end = Frames() << 16;
    if (end && pos_ >= end) pos_ %= end;
  }

  template <int Bits, int Channels>
  void Mix(std::int32_t* sums, int n, const int gain) {
    // In 64 bits, since the largest buffer has far more frames than 16 whole bits could hold.
    const std::uint64_t end = Frames() << 16;
    const std::uint8_t* bytes = data_.data();
    for (int i = 0; i < n; ++i) {
      if (pos_ >= end) {
        if (!looping_) {  // played once: the cursor goes back to the start
          playing_ = false;
          pos_ = 0;
          return;
        }
        // The overshoot is kept, so a loop does not drift: in a loop of 100 frames, a cursor at
        // 100.5 goes on at 0.5. The size check in CreateSoundBuffer guarantees at least one frame,
        // so end is not zero.
        pos_ %= end;
      }
      // The fraction is dropped: the frame at or before the cursor is used, without interpolation.
      const std::uint8_t* frame = bytes + (pos_ >> 16) * (Bits / 8) * Channels;
      int left, right;
      if constexpr (Bits == 16) {
        left = static_cast<std::int16_t>(frame[0] | (frame[1] << 8));
        right = Channels == 2 ? static_cast<std::int16_t>(frame[2] | (frame[3] << 8)) : left;
      } else {
        // Moves unsigned 8-bit samples to the signed 16-bit range: 128 becomes 0, 0 becomes -32768
        // and 255 becomes 32512.
        left = (frame[0] - 128) * 256;
        right = Channels == 2 ? (frame[1] - 128) * 256 : left;
      }
      // Fits in 32 bits only because gain is at most 65536: the extreme, -32768 * 65536, is
      // exactly the lowest 32-bit value. Mono sounds go equally to both sides.
      sums[2 * i] += (left * gain) >> 16;
      sums[2 * i + 1] += (right * gain) >> 16;
      pos_ += step_;
    }
  }

  ULONG refs_ = 1;
  const bool primary_;
  const DWORD flags_;
  const WAVEFORMATEX format_;
  std::vector<std::uint8_t> data_;
  LONG volume_ = 0;
  int gain_ = 65536;
  DWORD rate_ = 0;
  std::uint64_t step_ = 0;  // frames of this buffer per device frame, in 1/65536ths
  std::uint64_t pos_ = 0;   // the play cursor in frames, in 1/65536ths
  bool playing_ = false;
  bool looping_ = false;
  bool lost_ = false;
  bool locked_ = false;
  int line_ = 0;  // AudioLine
  std::vector<std::uint8_t> stage_;
  DWORD lockOffset_ = 0;
  DWORD lockFirst_ = 0;
};

// Mutex held: n frames of every playing buffer, summed and clipped into out.
void MixFrames(Engine& e, std::int16_t* out, int n) {
  e.sums.assign(static_cast<std::size_t>(n) * 2, 0);
  // Mixing also moves each buffer's cursor, so every block mixed is playback used up.
  for (SoundBuffer* b : e.buffers) b->MixInto(e.sums.data(), n, e.lineGains);
  // The CD's play, scaled by the mixer's compact-disc line.
  platform::MixCdAudio(e.sums.data(), n, kRate);
  // Clipped only after everything is added, so sounds may pass the limit on the way: 30000 + 10000
  // - 15000 comes out as 25000.
  for (int i = 0; i < 2 * n; ++i) out[i] = static_cast<std::int16_t>(std::clamp(e.sums[i], -32768, 32767));
}

// The callback given to SdlAudioOpen. On the sdl backend it drives the mix, and CatchUp does
// nothing.
void SdlMix(std::int16_t* out, int frames) {
  Engine& e = E();
  std::lock_guard<std::mutex> lock(e.mutex);
  MixFrames(e, out, frames);
  e.mixedFrames += static_cast<std::uint64_t>(frames);
}

// The headless device plays what the clock says has passed since it opened (mutex held).
void SoundBuffer::CatchUp() {
  Engine& e = E();
  if (!e.open || e.sdl) return;
  std::uint32_t now = S().clock.load();
  // A test may set the clock back: the device does not play backwards, it waits.
  const auto moved = static_cast<std::int32_t>(now - e.lastClock);
  if (moved > 0) e.elapsedMs += static_cast<std::uint32_t>(moved);
  // Updated after a backward move too, so time counts again from the new, earlier reading.
  e.lastClock = now;
  // Taken from the total time, not per call, so rounding does not add up. At 22050 Hz, 1 ms is 22
  // whole frames; a thousand such steps would give 22000, while the total gives 22050.
  const std::uint64_t target = e.elapsedMs * kRate / 1000;
  std::int16_t block[2 * kBlockFrames];
  while (e.mixedFrames < target) {
    int n = static_cast<int>(std::min<std::uint64_t>(target - e.mixedFrames, kBlockFrames));
    MixFrames(e, block, n);
    if (e.capturing) e.capture.samples.insert(e.capture.samples.end(), block, block + 2 * n);
    e.mixedFrames += static_cast<std::uint64_t>(n);
  }
}

// Mutex not held: the sdl device's thread takes it.
void CloseDevice() {
  Engine& e = E();
  bool sdl;
  {
    std::lock_guard<std::mutex> lock(e.mutex);
    if (!e.open) return;
    // Mixes the last stretch while the device still counts as open, so that a running capture
    // receives it.
    SoundBuffer::CatchUp();
    sdl = e.sdl;
    e.open = false;
    e.sdl = false;
    e.capturing = false;
  }
  // Called with the mutex released and the flags already cleared, so a second CloseDevice returns
  // early.
  if (sdl) SdlAudioClose();
}

class DirectSound : public IDirectSound {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IDirectSound)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirectSound*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    if (--refs_ > 0) return refs_;
    bool last;
    {
      std::lock_guard<std::mutex> lock(E().mutex);
      last = --E().objects == 0;
    }
    // Outside the block above, because CloseDevice takes the mutex itself.
    if (last) CloseDevice();
    delete this;
    return 0;
  }

  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, IUnknown* outer) override {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (!desc || (desc->dwSize != kDsBufferDescSize32 && desc->dwSize != sizeof(DSBUFFERDESC)))
      return DSERR_INVALIDPARAM;
    if (level_ == 0) return DSERR_INVALIDCALL;  // no cooperative level set yet
    // A primary buffer takes its format from the device, so the caller may give neither size nor
    // format. Volume is the only control it keeps.
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
      if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
      WAVEFORMATEX device{WAVE_FORMAT_PCM, 2, static_cast<DWORD>(kRate), static_cast<DWORD>(kRate) * 4, 4, 16, 0};
      *out = new SoundBuffer(true, desc->dwFlags & DSBCAPS_CTRLVOLUME, device);
      return DS_OK;
    }
    if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    if (!ValidFormat(*desc->lpwfxFormat)) return DSERR_BADFORMAT;
    if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
        desc->dwBufferBytes < desc->lpwfxFormat->nBlockAlign)
      return DSERR_INVALIDPARAM;
    auto* buffer = new SoundBuffer(false, desc->dwFlags, *desc->lpwfxFormat);
    if (!buffer->Allocate(desc->dwBufferBytes)) {
      // The buffer starts with one reference, so this deletes it; it is not in the list yet, and
      // the removal finds nothing.
      buffer->Release();
      return DSERR_OUTOFMEMORY;
    }
    std::lock_guard<std::mutex> lock(E().mutex);
    E().buffers.push_back(buffer);
    *out = buffer;
    return DS_OK;
  }

  HRESULT SetCooperativeLevel(HWND hwnd, DWORD level) override {
    if (!hwnd || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    // Only zero or nonzero matters afterwards: CreateSoundBuffer refuses to work until some level
    // is set.
    level_ = level;
    return DS_OK;
  }

 private:
  ~DirectSound() override = default;
  ULONG refs_ = 1;
  DWORD level_ = 0;
};

}  // namespace

HRESULT DirectSoundCreate(GUID* guid, IDirectSound** out, IUnknown* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  if (guid) return DSERR_NODRIVER;  // only the default device exists
  Engine& e = E();
  const bool sdl = S().host->Kind() == platform::Backend::Sdl;
  {
    std::lock_guard<std::mutex> lock(e.mutex);
    if (!e.open && !sdl) {
      if (!e.devicePresent) return DSERR_NODRIVER;
      e.open = true;
      // The headless device starts at the current clock reading, so time before the opening is not
      // played.
      e.openClock = e.lastClock = S().clock.load();
      e.elapsedMs = e.mixedFrames = 0;
    }
  }
  if (!e.open && sdl) {
    std::string error;
    // Opened without holding the mutex, which SdlMix takes on the device's thread.
    if (!SdlAudioOpen(kRate, SdlMix, &error)) return DSERR_NODRIVER;
    std::lock_guard<std::mutex> lock(e.mutex);
    e.open = e.sdl = true;
    e.mixedFrames = 0;
  }
  std::lock_guard<std::mutex> lock(e.mutex);
  ++e.objects;
  *out = new DirectSound;
  return DS_OK;
}

namespace platform::detail {

void SetAudioLineGain(AudioLine line, int gain) {
  std::lock_guard<std::mutex> lock(E().mutex);
  SoundBuffer::CatchUp();
  // Clamped so that a line can only attenuate, which keeps the products in Mix within 32 bits.
  E().lineGains[static_cast<int>(line)] = std::clamp(gain, 0, 65536);
}

void CatchUpAudio() {
  std::lock_guard<std::mutex> lock(E().mutex);
  SoundBuffer::CatchUp();
}

int AudioLineGain(AudioLine line) {
  std::lock_guard<std::mutex> lock(E().mutex);
  return E().lineGains[static_cast<int>(line)];
}

void SetBufferLine(IDirectSoundBuffer* buffer, AudioLine line) {
  std::lock_guard<std::mutex> lock(E().mutex);
  SoundBuffer::CatchUp();
  // A pointer that is not in the list, such as a primary buffer, matches nothing and is ignored.
  for (SoundBuffer* b : E().buffers)
    if (static_cast<IDirectSoundBuffer*>(b) == buffer) b->SetLine(static_cast<int>(line));
}

void ResetAudio() {
  CloseDevice();
  Engine& e = E();
  std::lock_guard<std::mutex> lock(e.mutex);
  // Buffers survive a reset with their bytes, cursor and volume, but no longer play.
  for (SoundBuffer* b : e.buffers) b->Halt();
  e.devicePresent = true;
  e.capture = AudioCapture{};
  e.lineGains[0] = e.lineGains[1] = 65536;
  // DirectSound objects still alive from before the reset keep a device on the new clock.
  if (e.objects > 0 && S().host->Kind() == Backend::Headless) {
    e.open = true;
    e.openClock = e.lastClock = S().clock.load();
    e.elapsedMs = e.mixedFrames = 0;
  }
}

}  // namespace platform::detail

namespace platform {

// Checked only when DirectSoundCreate opens the headless device; one already open goes on, and
// ResetAudio sets it back to true.
void SetAudioDevicePresent(bool present) {
  std::lock_guard<std::mutex> lock(E().mutex);
  E().devicePresent = present;
}

void StartAudioCapture() {
  Engine& e = E();
  std::lock_guard<std::mutex> lock(e.mutex);
  // Sound due before this call is mixed first, so it stays out of the new capture.
  SoundBuffer::CatchUp();
  e.capturing = e.open && !e.sdl;
  e.capture = AudioCapture{};
  // The clock time of the first captured frame: with an opening at 500 ms and 2205 frames mixed at
  // 22050 Hz, it is 600 ms.
  e.capture.startMs = e.openClock + static_cast<double>(e.mixedFrames) * 1000.0 / kRate;
}

const AudioCapture& CapturedAudio() {
  std::lock_guard<std::mutex> lock(E().mutex);
  SoundBuffer::CatchUp();
  // The engine's own record, not a copy: later catch-ups extend it while capturing, and a new
  // capture or a reset empties it.
  return E().capture;
}

void StopAudioCapture() {
  std::lock_guard<std::mutex> lock(E().mutex);
  // Records up to the present before capturing ends. The samples remain readable through
  // CapturedAudio.
  SoundBuffer::CatchUp();
  E().capturing = false;
}

void LoseSoundBuffers() {
  std::lock_guard<std::mutex> lock(E().mutex);
  SoundBuffer::CatchUp();
  for (SoundBuffer* b : E().buffers) b->Lose();
}

// Moves the buffers' cursors like any mix, but leaves mixedFrames alone and adds nothing to a
// capture.
void MixAudio(std::int16_t* out, int frames) {
  std::lock_guard<std::mutex> lock(E().mutex);
  MixFrames(E(), out, frames);
}

}  // namespace platform
