// anim_file_fuzz.cpp: the animation library's file reader over arbitrary .qma files: the database
// header, the animation header and every track, with each key the tracks claim touched afterwards.
// Fatal reports return (fuzz_support.h), so the reader's own way out after one is what runs.
#include <cstdint>
#include <cstring>

#include "core/GameApp.h"
#include "fuzz_support.h"
#include "world/AnimLibrary.h"
#include "world/Animation.h"

namespace {

// The floats and packed entries a track of that format keeps for keys key frames.
void Expected(std::int32_t format, int keys, int* translations, int* rotations) {
  *translations = *rotations = 0;
  switch (format) {
    case 1:
    case 6: *translations = 3 * keys; break;
    case 2:
    case 4: *translations = 3, *rotations = 9 * keys; break;
    case 3: *translations = 3 * keys, *rotations = 9 * keys; break;
    case 5: *translations = 3; break;
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("anim_file_fuzz", ".qma");
  GameApp.AnimFolder = fuzz::Folder().string().c_str();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteInput(data, size);
  CAnimLibrary library;
  CAnimation* anim = library.GetAnimation("input");
  if (!anim) {
    fuzz::Check(library.nAnimations == 0, "a refused file kept");
    return 0;
  }
  fuzz::Check(fuzz::FatalReports() == 0, "an animation kept after a fatal report");
  fuzz::Check(anim->nTracks >= 0 && anim->nTracks <= CAnimation::kMaxTracks, "track count");
  fuzz::Check(anim->nKeys >= 1 && anim->nLastFrame >= 0 && anim->nLastFrame < anim->nKeys, "frames beyond the keys");
  float sum = 0.0f;
  for (int i = 0; i < anim->nTracks; ++i) {
    const CAnimTrack& track = *anim->Track(i);
    fuzz::Check(track.nKeys == anim->nKeys, "track key count");
    int translations, rotations;
    Expected(track.nFormat, track.nKeys, &translations, &rotations);
    fuzz::Check((translations > 0) == track.HasTranslations() && (rotations > 0) == track.HasRotations(),
                "keys of another format");
    for (int k = 0; k < translations; ++k) sum += track.pTranslations[k];
    for (int k = 0; k < rotations; ++k) sum += static_cast<float>(track.pRotations[k]);
  }
  (void)sum;
  fuzz::Check(library.GetAnimation("INPUT and more") == anim, "a second lookup read the file again");
  fuzz::Check(library.nAnimations == 1, "animation count");
  return 0;
}
