// dsound_sdl.cpp: the sdl backend's audio device: SDL audio pulling the DirectSound mix.
#include <SDL.h>

#include "platform/dsound_sdl.h"

namespace platform::detail {
namespace {

SDL_AudioDeviceID device = 0;
void (*mixer)(std::int16_t*, int) = nullptr;

void Callback(void*, Uint8* stream, int bytes) {
  mixer(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

}  // namespace

bool SdlAudioOpen(int rate, void (*mix)(std::int16_t* out, int frames), std::string* error) {
  if (device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;  // about 23 ms: the play cursors move on in steps of this
  want.callback = Callback;
  mixer = mix;
  SDL_AudioSpec have{};
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
  if (!device) {
    *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void SdlAudioClose() {
  if (!device) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::detail
