// Player.cpp: a network position's input ring.
#include "net/Player.h"

// Keeps records in arrival order in a circular array, where nInputHead marks the oldest and
// nInputCount fixes the next free place: head 149 with 2 waiting writes at index 1.
void CPlayer::PushInput(const NetInputRecord& record) {
  EnterCriticalSection(&InputLock);
  if (nInputCount == kInputRing) {
    nInputHead = (nInputHead + 1) % kInputRing;
    --nInputCount;
  }
  aInput[(nInputHead + nInputCount) % kInputRing] = record;
  ++nInputCount;
  LeaveCriticalSection(&InputLock);
}

bool CPlayer::PopInput(NetInputRecord* out) {
  EnterCriticalSection(&InputLock);
  const bool taken = nInputCount > 0;
  if (taken) {
    // A null out discards the oldest record.
    if (out) *out = aInput[nInputHead];
    nInputHead = (nInputHead + 1) % kInputRing;
    --nInputCount;
  }
  LeaveCriticalSection(&InputLock);
  return taken;
}

void CPlayer::ClearInput() {
  EnterCriticalSection(&InputLock);
  nInputCount = nInputHead = 0;
  LeaveCriticalSection(&InputLock);
}

int CPlayer::GetInputCount() {
  EnterCriticalSection(&InputLock);
  // Only a snapshot: the count may change once the lock is released.
  const int n = nInputCount;
  LeaveCriticalSection(&InputLock);
  return n;
}
