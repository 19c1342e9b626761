// lzss.cpp: the LZSS stream of the QVX1 pictures: an item builder and a greedy hash-chain encoder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assetlib/assetlib.h"

namespace assetlib {

namespace {

constexpr unsigned kMaxDistance = 4095;
constexpr unsigned kMinLength = 3;
constexpr unsigned kMaxLength = 255;

[[noreturn]] void Misuse(const char* what) {
  std::fprintf(stderr, "assetlib: %s\n", what);
  std::abort();
}

}  // namespace

// Must run before the item's own bytes are appended, because every 16th call first reserves a new
// flag word. The counter starts at 16, so the first item opens a group.
void LzssStream::Item(bool reference) {
  if (itemsInGroup_ == 16) {
    // Kept as an index because out_ may reallocate as it grows.
    flagAt_ = out_.size();
    PutU16(out_, 0);
    itemsInGroup_ = 0;
  }
  // Items 0-7 use the low flag byte and 8-15 the high one: item 10 sets bit 2 of the second byte.
  if (reference) out_[flagAt_ + itemsInGroup_ / 8] |= static_cast<std::uint8_t>(1u << (itemsInGroup_ % 8));
  ++itemsInGroup_;
}

LzssStream& LzssStream::Literal(std::uint8_t byte) {
  Item(false);
  PutU8(out_, byte);
  return *this;
}

LzssStream& LzssStream::Token(std::uint16_t token, int extra) {
  Item(true);
  PutU16(out_, token);
  if (extra >= 0) PutU8(out_, static_cast<std::uint8_t>(extra));
  return *this;
}

LzssStream& LzssStream::Copy(unsigned distance, unsigned length) {
  if (distance > kMaxDistance) Misuse("LZSS distance above 4095");
  if (length < kMinLength || length > kMaxLength) Misuse("LZSS length outside 3-255");
  const auto high = static_cast<std::uint16_t>(distance << 4);
  // Lengths 3-17 fit the code as 0-14. Longer ones use code 15 and a byte of length - 18: distance
  // 100 with length 20 gives token 0x064F and extra byte 2.
  if (length <= 17) return Token(static_cast<std::uint16_t>(high | (length - 3)));
  return Token(static_cast<std::uint16_t>(high | 15), static_cast<int>(length - 18));
}

LzssStream& LzssStream::NoOp() { return Token(15, 254); }

LzssStream& LzssStream::End(std::uint8_t extra) {
  // Extra bytes up to 237 mean lengths up to 255, and 254 is the no-op, so neither can end a
  // stream.
  if (extra <= 237 || extra == 254) Misuse("LZSS end byte must be 238-253 or 255");
  return Token(15, extra);
}

Bytes LzssEncode(const Bytes& data, const LzssOptions& options) {
  const std::size_t n = data.size();
  constexpr int kHashBits = 15;
  // head holds the latest position for each hash and prev links each position to the one before it
  // with the same hash; -1 ends a chain.
  std::vector<int> head(1u << kHashBits, -1);
  std::vector<int> prev(n, -1);
  auto hash = [&](std::size_t i) {
    return ((static_cast<unsigned>(data[i]) << 10) ^ (static_cast<unsigned>(data[i + 1]) << 5) ^ data[i + 2]) &
           ((1u << kHashBits) - 1);
  };
  auto insert = [&](std::size_t i) {
    // The hash reads three bytes, so the last two positions cannot start a chain entry.
    if (i + 2 >= n) return;
    unsigned h = hash(i);
    prev[i] = head[h];
    head[h] = static_cast<int>(i);
  };

  LzssStream stream;
  std::size_t items = 0;
  std::size_t i = 0;
  while (i < n) {
    std::size_t bestLength = 0;
    std::size_t bestDistance = 0;
    if (i + 2 < n) {
      const std::size_t limit = std::min<std::size_t>(kMaxLength, n - i);
      int steps = 0;
      // Different byte triples can share a hash. That costs only effort, since the bytes are
      // compared below and a match under three becomes a literal.
      for (int candidate = head[hash(i)]; candidate >= 0 && steps < options.chainLimit;
           candidate = prev[candidate], ++steps) {
        const std::size_t distance = i - static_cast<std::size_t>(candidate);
        // Chains run from newest to oldest, so distances only grow and no later candidate can be
        // in range.
        if (distance > kMaxDistance) break;
        // The source may run into the bytes being matched: the decoder copies byte by byte.
        std::size_t length = 0;
        while (length < limit && data[candidate + length] == data[i + length]) ++length;
        // Strictly longer, so among equal lengths the nearest match stays.
        if (length > bestLength) {
          bestLength = length;
          bestDistance = distance;
          if (length == limit) break;
        }
      }
    }
    if (bestLength >= kMinLength) {
      stream.Copy(static_cast<unsigned>(bestDistance), static_cast<unsigned>(bestLength));
      // Positions inside the match are entered too, so later matches can start there. Entering
      // them only after coding keeps every distance at least 1.
      for (std::size_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      stream.Literal(data[i]);
      insert(i);
      ++i;
    }
    if (options.noOpEvery > 0 && ++items % static_cast<std::size_t>(options.noOpEvery) == 0) stream.NoOp();
  }
  // Empty data gives just the end token: with end byte 255 the stream is 01 00 0F 00 FF. An end
  // byte that End refuses aborts the program.
  stream.End(options.endByte);
  return stream.Data();
}

Bytes Qvx1File(const Bytes& block, const LzssOptions& options) {
  Bytes out;
  PutText(out, "QVX1");
  PutI32(out, static_cast<std::int32_t>(block.size()));
  Bytes stream = LzssEncode(block, options);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

}  // namespace assetlib
