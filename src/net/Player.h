// Player.h: a network position: what feeds a model from the network.
#pragma once

#include "platform/win32.h"

class CPlayer {
 public:
  CPlayer() { InitializeCriticalSection(&InputLock); }
  ~CPlayer() { DeleteCriticalSection(&InputLock); }
  CPlayer(const CPlayer&) = delete;
  CPlayer& operator=(const CPlayer&) = delete;

  // Held around every access to the rings the network code fills.
  CRITICAL_SECTION InputLock{};
  // The position's flags: another machine runs its model; a person plays it.
  unsigned char bRemote = 0;
  unsigned char bHuman = 0;
};
