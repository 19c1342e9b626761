// bytes.cpp: little-endian appenders, file output and the database file header.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "assetlib/assetlib.h"

namespace assetlib {

void PutU8(Bytes& out, std::uint8_t v) { out.push_back(v); }

void PutU16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(Bytes& out, std::uint32_t v) {
  // Shifting the value gives the same bytes on any host: 0x12345678 becomes 78 56 34 12.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

// The cast to unsigned keeps the two's-complement bits, so -1 is written as FF FF.
void PutI16(Bytes& out, std::int16_t v) { PutU16(out, static_cast<std::uint16_t>(v)); }
void PutI32(Bytes& out, std::int32_t v) { PutU32(out, static_cast<std::uint32_t>(v)); }

void PutText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The flush pushes buffered bytes out while the result can still be reported. An error in the
  // destructor's own flush would go unnoticed.
  return static_cast<bool>(file.flush());
}

bool WriteMadeFile(const char* tool, const std::string& path, const Bytes& bytes) {
  // The folder error needs no check of its own: if the folder is missing, WriteFile fails and the
  // message below is printed.
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent, and there is no folder to make.
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  if (WriteFile(path, bytes)) return true;
  std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
  return false;
}

Bytes Join(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes DBFileHeaderBytes(std::int32_t type, const std::string& name, DBVersionNumbers version) {
  Bytes out;
  PutI32(out, type);
  // A name of 32 or more characters fills the field with no NUL behind it.
  for (std::size_t i = 0; i < 32; ++i) PutU8(out, i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
  PutI16(out, version.major);
  PutI16(out, version.minor);
  PutI16(out, version.release);
  // The fields so far take 4 + 32 + 6 = 42 bytes. These two bring the build number to offset 44, a
  // multiple of four.
  PutU16(out, 0);
  PutI32(out, version.build);
  return out;
}

}  // namespace assetlib
