// IntPair.h: two int32, an x and y or a width and height, used by the screen elements.
#pragma once

#include <cstdint>

struct CIntPair {
  std::int32_t first;
  std::int32_t second;

  void Clear() { first = second = 0; }
  void Set(std::int32_t a, std::int32_t b) {
    first = a;
    second = b;
  }
  // Adds a to first and b to second; returns a.
  std::int32_t Add(std::int32_t a, std::int32_t b) {
    first += a;
    second += b;
    return a;
  }
  // Both shrink by n, each stopping at 0; returns first - n as it would be without the stop.
  std::int32_t ShrinkBy(std::int32_t n) {
    std::int32_t result = first - n;
    first = first > n ? first - n : 0;
    second = second > n ? second - n : 0;
    return result;
  }
};
