// DirectPlay.h: the network session object; null while no network game exists.
#pragma once

class CDirectPlay {
 public:
  virtual ~CDirectPlay() = default;
  // The per-frame exchange with the peers; false when the session failed.
  virtual bool Update() { return true; }
};

extern CDirectPlay* pDirectPlay;
