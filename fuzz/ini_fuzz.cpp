// ini_fuzz.cpp: the private profile calls over arbitrary files: reads, lists, writes and deletes,
// with the values written checked as they are read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/platform.h"
#include "platform/win32.h"

namespace {

std::string path;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "ini_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::StartHeadless();
  std::random_device random;
  path = (std::filesystem::temp_directory_path() /
          ("zk-ini-fuzz-" + std::to_string(random()) + std::to_string(random()) + ".ini"))
             .string();
  std::atexit([] { std::remove(path.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const char* file = path.c_str();
  static const char* const kSections[] = {"Options", "misc", " Keys ", "", "["};
  static const char* const kKeys[] = {"Difficulty", "PeriodLength", "attack", "", "="};

  char text[64];
  for (const char* section : kSections) {
    for (const char* key : kKeys) {
      GetPrivateProfileIntA(section, key, 7, file);
      DWORD n = GetPrivateProfileStringA(section, key, "default", text, sizeof text, file);
      Check(n < sizeof text && text[n] == '\0', "a text past its count");
    }
    DWORD n = GetPrivateProfileStringA(section, nullptr, "", text, sizeof text, file);
    Check(n < sizeof text && text[n] == '\0', "a key list past its count");
  }
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", text, 5, file);
  Check(n < 5 && text[n] == '\0', "a section list past its count");

  // What is written reads back, and what is deleted is gone, whatever else the file holds.
  Check(WritePrivateProfileStringA("Options", "Difficulty", "-12x", file), "write failed");
  Check(static_cast<int>(GetPrivateProfileIntA("OPTIONS", "difficulty", 7, file)) == -12, "written value lost");
  Check(WritePrivateProfileStringA("Fresh", "Key", "value", file), "write of a new section failed");
  n = GetPrivateProfileStringA("fresh", "key", "", text, sizeof text, file);
  Check(std::strcmp(text, "value") == 0, "new section lost");
  Check(WritePrivateProfileStringA("Options", "Difficulty", nullptr, file), "delete failed");
  Check(GetPrivateProfileIntA("Options", "Difficulty", 7, file) == 7, "deleted key still there");
  Check(WritePrivateProfileStringA("misc", nullptr, nullptr, file), "section delete failed");
  Check(GetPrivateProfileStringA("Misc", nullptr, "", text, sizeof text, file) == 0, "deleted section still there");
  return 0;
}
