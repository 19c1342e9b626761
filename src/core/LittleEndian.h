// LittleEndian.h: reading and writing the little-endian fields of file records in their bytes.
#pragma once

#include <cstdint>
#include <cstring>

// Assembles values byte by byte, lowest address first, so neither the host's byte order nor the
// alignment of p matters; signed and float forms reuse the unsigned ones.
inline std::uint16_t ReadLeU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The casts come before the shifts because a promoted int could overflow at << 24. Bytes 78 56 34
// 12 give 0x12345678.
inline std::uint32_t ReadLeU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Bytes FE FF read as 65534 and become -2.
inline std::int16_t ReadLe16(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadLeU16(p)); }
inline std::int32_t ReadLe32(const std::uint8_t* p) { return static_cast<std::int32_t>(ReadLeU32(p)); }
inline float ReadLeF32(const std::uint8_t* p) {
  const std::uint32_t bits = ReadLeU32(p);
  float f;
  // Copies the bit pattern, where a cast would convert the number: 0x3F800000 becomes 1.0f.
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// And writing them.
inline void WriteLeU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void WriteLe32(std::uint8_t* p, std::int32_t v) { WriteLeU32(p, static_cast<std::uint32_t>(v)); }
inline void WriteLeF32(std::uint8_t* p, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  WriteLeU32(p, bits);
}
