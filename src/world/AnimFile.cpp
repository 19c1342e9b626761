// AnimFile.cpp: what the animation data own and free. The readers of the animation and assembly
// files fill these objects.
#include <cstdio>

#include "world/Animation.h"

CAnimTrack::~CAnimTrack() {
  delete[] pRotations;
  delete[] pTranslations;
}

CAnimation::~CAnimation() {
  delete[] pTracks;
  delete[] pName;
}

CAnimAssembly::CAnimAssembly(const char* name, const char* description) {
  (void)description;  // not kept
  std::snprintf(szName, sizeof szName, "%s", name ? name : "");
}

CAnimAssembly::~CAnimAssembly() {
  for (int i = 0; i < nTriggers && i < kMaxTriggers; ++i) {
    if (CAnimTrigger* t = apTriggers[i]) {
      if (t->pSync) delete[] t->pSync->pName;
      delete t->pSync;
      delete t;
    }
  }
  for (int i = 0; i < nSegments && i < kMaxSegments; ++i) delete apSegments[i];
  delete[] pDescription;
}
