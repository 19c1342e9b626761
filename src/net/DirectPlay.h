// DirectPlay.h: the network session object; null while no network game exists.
#pragma once

#include <cstdint>

class CDirectPlay {
 public:
  virtual ~CDirectPlay() = default;
  // The per-frame exchange with the peers; false when the session failed.
  virtual bool Update() { return true; }

  // Added (x 0.001 s) to the remote glide's extrapolation; fixed at construction.
  std::int32_t nLeadTime = 4;
};

extern CDirectPlay* pDirectPlay;
