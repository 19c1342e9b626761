// dbfile_fuzz.cpp: the database header readers (both forms), the type table and the version checks,
// and the text line reader over arbitrary files, at a few buffer sizes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/BufFile.h"
#include "core/DBFile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("dbfile_fuzz", ".qma");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = fuzz::WriteInput(data, size);

  CBufFile file;
  fuzz::Check(file.Open(path, 1), "open");
  std::int32_t type = 0;
  char name[kDBNameSize];
  std::memset(name, 'X', sizeof name);
  DBVersion version = {};
  bool ok = ReadDBFileHeader(file, &type, name, &version);
  fuzz::Check(ok == (size >= 48), "header read");
  if (ok) {
    fuzz::Check(std::memchr(name, 0, sizeof name) != nullptr, "name without a NUL");
    const char* typeName = DBFileTypeName(type);
    fuzz::Check((typeName != nullptr) == (type >= 0 && type < kDBFileTypeCount), "type table");
    int order = CompareDBVersion(kAnimationFileVersion, version);
    fuzz::Check(order >= -1 && order <= 1, "comparison");
    fuzz::Check(CompareDBVersion(version, version) == 0, "a version equals itself");
  }
  file.Close();

  crt::FILE* stream = crt::fopen(path, "rb");
  fuzz::Check(stream != nullptr, "fopen");
  char streamName[kDBNameSize];
  int items = ReadDBFileHeader(stream, &type, streamName, &version);
  fuzz::Check(items == (size >= 48 ? 1 : 0), "stream header read");
  if (items == 1) fuzz::Check(std::strcmp(streamName, name) == 0, "the two readers agree");

  // Text lines from the start, through buffers of a few sizes, with a guard byte after each.
  for (int room : {2, 7, 256}) {
    crt::fseek(stream, 0, crt::SEEK_SET_);
    char buffer[257];
    int lines = 0;
    for (int n; (n = ReadTextLine(stream, buffer, room)) >= 0;) {
      fuzz::Check(n < room && buffer[n] == '\0', "line length");
      fuzz::Check(++lines <= static_cast<int>(size) + 1, "more lines than bytes");
    }
  }
  crt::fclose(stream);
  return 0;
}
