// LittleEndian.h: reading the little-endian fields of file records from their bytes.
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint16_t ReadLeU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

inline std::uint32_t ReadLeU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::int16_t ReadLe16(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadLeU16(p)); }
inline std::int32_t ReadLe32(const std::uint8_t* p) { return static_cast<std::int32_t>(ReadLeU32(p)); }
inline float ReadLeF32(const std::uint8_t* p) {
  const std::uint32_t bits = ReadLeU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
