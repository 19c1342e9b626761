// cdaudio.h: what the audio output takes from the CD device and the mixer (platform and tests only).
// The output mixes the sound buffers scaled by WaveOutGain, then adds the CD's play with MixCdAudio.
#pragma once

#include <cstdint>

namespace platform {

// Adds the next frames of the CD's play, resampled to rate Hz and scaled by the mixer's compact-disc
// line, to stereo (left and right interleaved, 16-bit sample scale; the caller clips). Each call goes
// on from where the last one stopped; nothing is added while the CD is not playing, nor past the end
// of the play.
void MixCdAudio(std::int32_t* stereo, int frames, int rate);

// The wave-out line's gain, 0 (muted or at the bottom) to 1 (the fader at its top).
float WaveOutGain();
float CdAudioGain();

// Back to a closed device and the mixer's starting levels (every fader at its top, nothing muted).
void ResetCdAudio();

}  // namespace platform
