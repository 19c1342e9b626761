// dsound_sdl.h: the sdl backend's audio device under the DirectSound service (dsound_sdl.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace platform::detail {

// Opens the default SDL audio device for 16-bit stereo at the given rate; from then on mix is called on
// SDL's audio thread for every block the device takes. False with the reason when there is no device.
bool SdlAudioOpen(int rate, void (*mix)(std::int16_t* out, int frames), std::string* error);
// Waits for a block in progress, so mix is never called after it returns.
void SdlAudioClose();

}  // namespace platform::detail
