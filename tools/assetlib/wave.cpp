// wave.cpp: RIFF WAVE files of PCM samples.
#include "assetlib/assetlib.h"

#include <cmath>

namespace assetlib {

Bytes RiffChunk(const std::string& id, const Bytes& data) {
  Bytes out;
  PutText(out, id);
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // The pad byte is not counted in this chunk's size: 5 data bytes store size 5 but take 14 bytes
  // with the header. An enclosing chunk does count it, as it lies inside that chunk's data.
  if (data.size() & 1) out.push_back(0);
  return out;
}

Bytes FormatChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& tail) {
  Bytes format;
  // Bytes per frame over all channels: 16 bits and 2 channels give 4, and at 44100 Hz that makes
  // 176400 bytes per second.
  const std::uint16_t align = static_cast<std::uint16_t>(bits / 8 * channels);
  PutU16(format, tag);
  PutU16(format, channels);
  PutU32(format, rate);
  PutU32(format, rate * align);
  PutU16(format, align);
  PutU16(format, bits);
  format.insert(format.end(), tail.begin(), tail.end());
  return RiffChunk("fmt ", format);
}

Bytes WaveFile(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& data) {
  Bytes body;
  PutText(body, "WAVE");
  Bytes fmt = FormatChunk(1, channels, rate, bits);  // PCM
  Bytes samples = RiffChunk("data", data);
  body.insert(body.end(), fmt.begin(), fmt.end());
  body.insert(body.end(), samples.begin(), samples.end());
  // The RIFF size covers "WAVE", the 24-byte format chunk and the padded data chunk: 4 + 24 + 14 =
  // 42 for 5 data bytes.
  return RiffChunk("RIFF", body);
}

Bytes Pcm16(const std::vector<std::int16_t>& samples) {
  Bytes out;
  out.reserve(samples.size() * 2);
  for (std::int16_t sample : samples) PutI16(out, sample);
  return out;
}

Resonator::Resonator(double frequency, double bandwidth, double rate) {
  constexpr double kPi = 3.14159265358979323846;
  // The pole radius: a wider bandwidth makes it smaller, so the ringing dies away faster.
  const double r = std::exp(-kPi * bandwidth / rate);
  b = 2 * r * std::cos(2 * kPi * frequency / rate);
  c = -r * r;
  // Needs b and c first. With a constant input the output settles at a / (1 - b - c) times it,
  // which this makes 1.
  a = 1 - b - c;
}

}  // namespace assetlib
