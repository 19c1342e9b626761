// StaticObjects.h: the network's list of static objects: the arena's objects present in the match
// that the referee's position speaks for, in ascending id order.
#pragma once

#include <cstdint>

class CStaticObjectList {
 public:
  // The referee record's behaviour block has room for this many 4-bit numbers.
  static constexpr int kMax = 48;

  void Clear() { nCount = 0; }
  bool Add(std::int16_t id) {  // false when the list is full
    if (nCount >= kMax) return false;
    anIds[nCount++] = id;
    return true;
  }
  int GetCount() const { return nCount; }
  std::int16_t GetId(int i) const { return anIds[i]; }

 private:
  std::int16_t anIds[kMax] = {};
  int nCount = 0;
};

// Built by the network set-up once the arena stands; empty outside a network game.
extern CStaticObjectList NetStaticObjects;
