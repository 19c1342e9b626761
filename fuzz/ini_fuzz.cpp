// ini_fuzz.cpp: the private profile calls over arbitrary files: reads, lists, writes and deletes,
// with the values written checked as they are read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/win32.h"

// Runs the profile calls on one file in two stages. The first only reads, pairing ordinary and
// awkward section and key names and checking that each returned length fits the buffer and ends in
// a NUL. The second changes the file and reads each change back, so its steps depend on their
// order: a value is written before it is deleted.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("ini_fuzz", ".ini");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* file = fuzz::WriteInput(data, size);
  static const char* const kSections[] = {"Options", "misc", " Keys ", "", "["};
  static const char* const kKeys[] = {"Difficulty", "PeriodLength", "attack", "", "="};

  char text[64];
  for (const char* section : kSections) {
    for (const char* key : kKeys) {
      GetPrivateProfileIntA(section, key, 7, file);
      DWORD n = GetPrivateProfileStringA(section, key, "default", text, sizeof text, file);
      fuzz::Check(n < sizeof text && text[n] == '\0', "a text past its count");
    }
    DWORD n = GetPrivateProfileStringA(section, nullptr, "", text, sizeof text, file);
    fuzz::Check(n < sizeof text && text[n] == '\0', "a key list past its count");
  }
  // Claims only 5 of the 64 bytes, so a longer section list has to be cut to fit, and the count
  // must stay below 5.
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", text, 5, file);
  fuzz::Check(n < 5 && text[n] == '\0', "a section list past its count");

  // What is written reads back, and what is deleted is gone, whatever else the file holds.
  fuzz::Check(WritePrivateProfileStringA("Options", "Difficulty", "-12x", file), "write failed");
  // The number ends at the x, so "-12x" reads as -12. The names differ in case from those written,
  // as lookup ignores case, and a lost key would show as the default 7.
  fuzz::Check(static_cast<int>(GetPrivateProfileIntA("OPTIONS", "difficulty", 7, file)) == -12, "written value lost");
  fuzz::Check(WritePrivateProfileStringA("Fresh", "Key", "value", file), "write of a new section failed");
  n = GetPrivateProfileStringA("fresh", "key", "", text, sizeof text, file);
  fuzz::Check(std::strcmp(text, "value") == 0, "new section lost");
  fuzz::Check(WritePrivateProfileStringA("Options", "Difficulty", nullptr, file), "delete failed");
  fuzz::Check(GetPrivateProfileIntA("Options", "Difficulty", 7, file) == 7, "deleted key still there");
  fuzz::Check(WritePrivateProfileStringA("misc", nullptr, nullptr, file), "section delete failed");
  // A null key asks for the section's key names. With an empty default, a count of 0 means that
  // none are left.
  fuzz::Check(GetPrivateProfileStringA("Misc", nullptr, "", text, sizeof text, file) == 0, "deleted section still there");
  return 0;
}
