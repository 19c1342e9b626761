// DBFile.cpp: database file header readers, the version comparison, the animation file opener, text lines.
#include "core/DBFile.h"

#include <cstring>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "core/LittleEndian.h"
#include "core/RefString.h"
#include "platform/win32.h"

const char* const DBFileTypeNames[kDBFileTypeCount] = {
    "InvalidType", "DB_directory", "ModelFileType", "ComponentFileType", "AnimationFileType",
};

namespace {

void DecodeHeader(const std::uint8_t (&raw)[kDBFileHeaderSize], std::int32_t* type, char (&name)[kDBNameSize],
                  DBVersion* version) {
  if (type) *type = static_cast<std::int32_t>(ReadLeU32(raw));
  // The name field need not hold a NUL: lstrcpynA stops after 31 of its 32 bytes.
  char field[kDBNameSize];
  std::memcpy(field, raw + 4, kDBNameSize);
  lstrcpynA(name, field, kDBNameSize);
  if (version) {
    version->nMajor = static_cast<std::int16_t>(ReadLeU16(raw + 36));
    version->nMinor = static_cast<std::int16_t>(ReadLeU16(raw + 38));
    version->nRelease = static_cast<std::int16_t>(ReadLeU16(raw + 40));
    version->nBuild = static_cast<std::int32_t>(ReadLeU32(raw + 44));  // 42-43: padding
  }
}

}  // namespace

const char* DBFileTypeName(std::int32_t type) {
  return type >= 0 && type < kDBFileTypeCount ? DBFileTypeNames[type] : nullptr;
}

bool ReadDBFileHeader(CBufFile& file, std::int32_t* type, char (&name)[kDBNameSize], DBVersion* version) {
  std::uint8_t raw[kDBFileHeaderSize];
  if (file.ReadFully(raw, kDBFileHeaderSize) != kDBFileHeaderSize) return false;
  DecodeHeader(raw, type, name, version);
  return true;
}

int ReadDBFileHeader(crt::FILE* stream, std::int32_t* type, char (&name)[kDBNameSize], DBVersion* version) {
  if (!stream) return -1;
  std::uint8_t raw[kDBFileHeaderSize];
  int items = static_cast<int>(crt::fread(raw, kDBFileHeaderSize, 1, stream));
  if (items == 1) DecodeHeader(raw, type, name, version);
  return items;
}

std::int16_t CompareDBVersion(const DBVersion& expected, const DBVersion& found) {
  // Field by field, as the files have always been judged: any smaller field makes the file earlier.
  if (found.nMajor < expected.nMajor || found.nMinor < expected.nMinor) return -1;
  if (found.nRelease < expected.nRelease) return -1;
  if (found.nBuild < expected.nBuild) return -1;
  if (found.nMajor > expected.nMajor || found.nMinor > expected.nMinor || found.nRelease > expected.nRelease ||
      found.nBuild > expected.nBuild) {
    return 1;
  }
  return 0;
}

bool CheckAnimationVersion(const char* name, const DBVersion& expected, const DBVersion& found) {
  switch (CompareDBVersion(expected, found)) {
    case 0:
      return true;
    case -1:
      // "ealier" is the message as the game has always shown it.
      PrintMessage(&GameApp, "Animation file %s version is ealier than the version expected for the game.",
                   name ? name : "");
      return false;
    default:
      PrintMessage(&GameApp, "Animation file %s version is greater than the version expected for the game.",
                   name ? name : "");
      return false;
  }
}

CAnimation* OpenAnimationFile(const char* name, CAnimLibrary* library, int value, AnimationFileReader reader) {
  CRefString path;
  path.FormatPath(GameApp.AnimFolder, name ? name : "", "qma");
  CBufFile file;
  if (!file.Open(path, 1)) {
    PrintMessage(&GameApp, "Animation file %s could not be opened!", static_cast<const char*>(path));
    return nullptr;
  }
  std::int32_t type = 0;
  char headerName[kDBNameSize] = {};
  DBVersion version = {};
  if (!ReadDBFileHeader(file, &type, headerName, &version)) {
    PrintMessage(&GameApp, "Error reading Animation file header!");
    return nullptr;
  }
  CAnimation* result = nullptr;
  if (type == kDBAnimationFileType) {
    if (CheckAnimationVersion(headerName, kAnimationFileVersion, version) && reader) {
      result = reader(file, library, value, name);
    }
  } else if (const char* found = DBFileTypeName(type)) {
    PrintMessage(&GameApp, "Error: %s expected - %s encountered!", DBFileTypeNames[kDBAnimationFileType], found);
  } else {
    PrintMessage(&GameApp, "Error: %s expected - file type %d encountered!", DBFileTypeNames[kDBAnimationFileType],
                 static_cast<int>(type));
  }
  file.Close();
  return result;
}

int ReadTextLine(crt::FILE* stream, char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
  if (!stream || !buffer || size < 2) return -1;
  int count = 0;
  for (;;) {
    // The end of the stream reads as the byte 255, and a data byte 255 ends a line just the same:
    // at the start of a line it ends the list. Callers rely on that.
    const auto byte = static_cast<unsigned char>(crt::getc(stream));
    if (byte == '\n' || byte == '\r' || byte == 0xFF) {
      buffer[count] = '\0';
      return byte == 0xFF && count == 0 ? -1 : count;
    }
    // One byte per character: a lead-byte step could pass the room that was counted.
    buffer[count++] = static_cast<char>(byte);
    if (count == size - 1) {
      buffer[count] = '\0';
      return count;
    }
  }
}
