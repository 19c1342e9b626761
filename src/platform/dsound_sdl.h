// dsound_sdl.h: the sdl backend's audio device under the DirectSound service (dsound_sdl.cpp), and the
// mixer's software gains over the DirectSound mix (dsound.cpp).
#pragma once

#include <cstdint>
#include <string>

class IDirectSoundBuffer;

namespace platform::detail {

// The mixer's source lines: every buffer is on the wave-out line unless put on the CD line (the
// tracks the CD audio plays). A line's gain, in 1/65536ths (65536 leaves it as it is), scales all its
// buffers on top of their own volumes, from the moment it is set.
enum class AudioLine { WaveOut, Cd };
void SetAudioLineGain(AudioLine line, int gain);
int AudioLineGain(AudioLine line);
void SetBufferLine(IDirectSoundBuffer* buffer, AudioLine line);
// The headless device plays up to the clock: called before the CD's play or its volume changes, so
// that the change is heard from its own moment on and not from the device's last catch-up.
void CatchUpAudio();

// Opens the default SDL audio device for 16-bit stereo at the given rate; from then on mix is called on
// SDL's audio thread for every block the device takes. False with the reason when there is no device.
bool SdlAudioOpen(int rate, void (*mix)(std::int16_t* out, int frames), std::string* error);
// Waits for a block in progress, so mix is never called after it returns.
void SdlAudioClose();

}  // namespace platform::detail
