// Player.h: a network position: what feeds a model from the network, and the input records that wait
// for it.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/LittleEndian.h"
#include "core/Vector.h"
#include "platform/win32.h"

// A received movement or event as it waits in a position's input ring: 58 bytes, laid out field by
// field without gaps, little-endian.
struct NetInputRecord {
  static constexpr int kSize = 58;
  // Offsets of the fields.
  static constexpr int kReserved = 0, kPosition = 1, kTime = 2;
  static constexpr int kCodeA = 6, kValueA = 10, kCodeB = 14, kValueB = 18;
  static constexpr int kModelWord = 22, kPlan = 26, kBehavior = 30;
  static constexpr int kVector1 = 34, kVector2 = 46;
  // A referee record's behaviour block (4 bits per static object) starts where vector 1 does and may
  // run on into vector 2.
  static constexpr int kBehaviorBlock = kVector1, kBehaviorBlockBytes = kSize - kVector1;
  static constexpr std::int32_t kNone = 255;  // plan and behaviour fields: no information

  std::uint8_t aBytes[kSize] = {};

  std::int32_t Get(int offset) const { return ReadLe32(aBytes + offset); }
  void Set(int offset, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) aBytes[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
  }
  Vec3 GetVector(int offset) const {
    return {ReadLeF32(aBytes + offset), ReadLeF32(aBytes + offset + 4), ReadLeF32(aBytes + offset + 8)};
  }
  void SetVector(int offset, const Vec3& v) {
    const float f[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &f[i], sizeof bits);
      Set(offset + 4 * i, static_cast<std::int32_t>(bits));
    }
  }
  // Static object i's 4-bit behaviour number in a referee record; i below 2 x kBehaviorBlockBytes.
  int GetStaticBehavior(int i) const {
    const std::uint8_t b = aBytes[kBehaviorBlock + i / 2];
    return i % 2 == 0 ? (b & 0x0F) : (b >> 4);
  }
  void SetStaticBehavior(int i, int v) {
    std::uint8_t& b = aBytes[kBehaviorBlock + i / 2];
    b = i % 2 == 0 ? static_cast<std::uint8_t>((b & 0xF0) | (v & 0x0F))
                   : static_cast<std::uint8_t>((b & 0x0F) | (v & 0x0F) << 4);
  }
};

class CPlayer {
 public:
  static constexpr int kInputRing = 150;
  static constexpr std::int32_t kNoModel = 102;

  CPlayer() { InitializeCriticalSection(&InputLock); }
  ~CPlayer() { DeleteCriticalSection(&InputLock); }
  CPlayer(const CPlayer&) = delete;
  CPlayer& operator=(const CPlayer&) = delete;

  // The input ring, each operation under the input lock (re-entrant: a caller may hold it already).
  // A full ring drops its oldest record to take the new one.
  void PushInput(const NetInputRecord& record);
  // The oldest record, copied out and removed; false when the ring is empty.
  bool PopInput(NetInputRecord* out);
  void ClearInput();
  int GetInputCount();

  // Held around every access to the rings the network code fills.
  CRITICAL_SECTION InputLock{};
  // The position's flags: another machine runs its model; a person plays it.
  unsigned char bRemote = 0;
  unsigned char bHuman = 0;
  // The object id of the model the position runs: 23 the referee (who speaks for the static objects),
  // 6 the Rok; 102 none.
  std::int32_t nModelId = kNoModel;

 private:
  int nInputCount = 0;
  int nInputHead = 0;
  NetInputRecord aInput[kInputRing];
};
