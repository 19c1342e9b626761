// version.cpp: the version block, laid out as "key\0value\0" pairs behind a 4-byte size.
#include <strings.h>

#include <cstring>
#include <string>

#include "platform/winbase.h"
#include "platform/winver.h"
#include "resources/Version.h"

namespace {

// A query must begin with this text; what follows it is the key.
constexpr const char* kStringTablePrefix = "\\StringFileInfo\\040904e4\\";

// The leading size counts its own four bytes: a single pair "A", "1" takes 4 bytes with its NULs,
// so the size is 8.
std::string Block() {
  std::size_t count = 0;
  const resources::VersionString* strings = resources::VersionStrings(&count);
  std::string pairs;
  for (std::size_t i = 0; i < count; ++i) {
    pairs.append(strings[i].key).push_back('\0');
    pairs.append(strings[i].value).push_back('\0');
  }
  std::uint32_t size = static_cast<std::uint32_t>(pairs.size() + 4);
  std::string block(4, '\0');
  // Stored low byte first, the order VerQueryValueA reads back: size 8 gives 08 00 00 00.
  for (int i = 0; i < 4; ++i) block[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return block + pairs;
}

// Compares the exact text, case included, so another spelling of the same path does not match.
bool IsProgramFile(const char* path) {
  if (!path) return false;
  char own[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, own, MAX_PATH);
  return std::strcmp(path, own) == 0;
}

}  // namespace

// Builds the whole block just to measure it, so the result matches what GetFileVersionInfoA will
// copy.
DWORD GetFileVersionInfoSizeA(const char* path, DWORD* handle) {
  if (handle) *handle = 0;
  if (!IsProgramFile(path)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  return static_cast<DWORD>(Block().size());
}

// A larger buffer is fine; a smaller one is left untouched.
BOOL GetFileVersionInfoA(const char* path, DWORD, DWORD size, void* data) {
  if (!data || !IsProgramFile(path)) return FALSE;
  std::string block = Block();
  if (size < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

// On success *value points into the caller's data, so it lasts only as long as that buffer, and
// *length includes the NUL. On failure neither is changed. Prefix and key are matched without
// case.
BOOL VerQueryValueA(const void* data, const char* query, void** value, UINT* length) {
  if (!data || !query || !value || !length) return FALSE;
  std::size_t prefix = std::strlen(kStringTablePrefix);
  if (strncasecmp(query, kStringTablePrefix, prefix) != 0) return FALSE;
  const char* key = query + prefix;

  const auto* bytes = static_cast<const unsigned char*>(data);
  // The top byte is widened first because shifting a promoted int by 24 could reach its sign bit.
  std::uint32_t size = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  const char* p = reinterpret_cast<const char*>(bytes) + 4;
  const char* end = reinterpret_cast<const char*>(bytes) + size;
  while (p < end) {
    const char* k = p;
    const char* v = k + std::strlen(k) + 1;
    // A key with no value behind it ends the search.
    if (v >= end) break;
    std::size_t valueLength = std::strlen(v);
    if (strcasecmp(k, key) == 0) {
      *value = const_cast<char*>(v);
      *length = static_cast<UINT>(valueLength + 1);
      return TRUE;
    }
    p = v + valueLength + 1;
  }
  return FALSE;
}
