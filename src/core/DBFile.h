// DBFile.h: the 48-byte header of the database files, the animation file opener, and the text line reader.
#pragma once

#include <cstdint>

#include "platform/crt.h"

class CBufFile;
class CAnimLibrary;
class CAnimation;

// In the file the version takes 12 bytes: three int16, two bytes of padding, one int32.
struct DBVersion {
  std::int16_t nMajor;
  std::int16_t nMinor;
  std::int16_t nRelease;
  std::int32_t nBuild;
};

constexpr int kDBFileHeaderSize = 48;
constexpr int kDBNameSize = 32;  // names come back with at most 31 characters and a NUL

// The header as read (little-endian in the file: type at 0, name at 4, version at 36).
struct DBFileHeader {
  std::int32_t nType;
  char szName[kDBNameSize];
  DBVersion version;
};

// File types: 0 "InvalidType", 1 "DB_directory", 2 "ModelFileType", 3 "ComponentFileType",
// 4 "AnimationFileType".
constexpr std::int32_t kDBInvalidType = 0;
constexpr std::int32_t kDBDirectoryType = 1;
constexpr std::int32_t kDBModelFileType = 2;
constexpr std::int32_t kDBComponentFileType = 3;
constexpr std::int32_t kDBAnimationFileType = 4;
constexpr int kDBFileTypeCount = 5;
extern const char* const DBFileTypeNames[kDBFileTypeCount];
// The type's name, or null for a number outside the table.
const char* DBFileTypeName(std::int32_t type);

constexpr DBVersion kModelFileVersion = {1, 7, 0, 0};
constexpr DBVersion kAnimationFileVersion = {1, 1, 0, 0};

// True only when all 48 bytes were read; the outputs are left alone otherwise.
bool ReadDBFileHeader(CBufFile& file, std::int32_t* type, char (&name)[kDBNameSize], DBVersion* version);
// One 48-byte item from a stream: 1 on success, 0 when it was cut short, -1 without a stream.
int ReadDBFileHeader(crt::FILE* stream, std::int32_t* type, char (&name)[kDBNameSize], DBVersion* version);

// -1, 0 or 1. Compared field by field, not as one number: a found version with any field below the
// expected one is earlier, so 2.0.0.0 is "earlier" than 1.7.0.0. Callers rely on that ordering.
std::int16_t CompareDBVersion(const DBVersion& expected, const DBVersion& found);

// Hands an open animation file, its header accepted, to the reader; value is passed through.
using AnimationFileReader = CAnimation* (*)(CBufFile& file, CAnimLibrary* library, int value, const char* name);
// <AnimData>\name.qma: the reader's result, or null after a (non-fatal) message.
CAnimation* OpenAnimationFile(const char* name, CAnimLibrary* library, int value, AnimationFileReader reader);
// True when found matches expected; otherwise a non-fatal message naming the file.
bool CheckAnimationVersion(const char* name, const DBVersion& expected, const DBVersion& found);

// The next line into buffer (NUL-terminated, at most size - 1 characters; the rest of a longer line
// is the next line). CR, LF and the byte 255 each end a line, so CR LF gives an empty line after each
// line. Returns the line's length, or -1 when the line starts at the end of the stream or with the
// byte 255 (or size is below 2).
int ReadTextLine(crt::FILE* stream, char* buffer, int size);
