// AnimWriter.h: an in-memory animation (tracks of translations and Euler triples) and its byte-exact
// .qma file, and a reader of such files for the tools and tests. The writer writes what it is given:
// the key-data size comes from the track's lists unless a test sets its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assetlib/ModelWriter.h"

namespace assetlib {

// Track formats: 1 translations only, 2 one translation and rotations, 3 translation and rotation per key.
enum QmaFormat : std::int32_t { kQmaTranslations = 1, kQmaOneTranslation = 2, kQmaKeyed = 3 };

struct QmaTrack {
  std::int16_t partWord = 0;
  std::int16_t secondWord = 0;
  std::array<char, 3> axes{'x', 'y', 'z'};  // the axis of each Euler angle, first to third
  std::int32_t format = kQmaKeyed;
  std::vector<Vec3> translations;  // written first
  std::vector<Vec3> eulers;        // degrees, in the order of the axes
  std::int32_t dataSize = -1;      // the key-data size written; -1: what the two lists hold
};

struct QmaAnimation {
  std::int32_t fileType = 4;
  std::string name;  // the header's name
  DBVersionNumbers version{1, 1, 0, 0};
  std::int16_t keys = 0;
  std::int16_t headerWord = 0;
  float headerValue = 0.0f;
  std::int16_t headerWord2 = 0;
  std::int16_t lastFrame = 0;
  std::vector<QmaTrack> tracks;  // the track count is their number
};

Bytes QmaFile(const QmaAnimation& animation);

// The key-data size a format needs for K keys (0 for a format that needs none).
std::int32_t QmaNeededDataSize(std::int32_t format, int keys);

// Reads a .qma file back: the header, every track header and its key data, split by the track's
// format (formats 1, 3, 6: K translations first; 2, 4, 5: one translation; 2, 3, 4: K Euler triples
// after them). False, with what is wrong in *error, when the bytes end early or the data hold less
// than the format needs.
bool ReadQma(const Bytes& bytes, QmaAnimation* animation, std::string* error);

}  // namespace assetlib
