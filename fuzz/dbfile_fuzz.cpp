// dbfile_fuzz.cpp: the database header readers (both forms), the type table and the version checks,
// and the text line reader over arbitrary files, at a few buffer sizes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/BufFile.h"
#include "core/DBFile.h"
#include "platform/platform.h"

namespace {

std::string path;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "dbfile_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::StartHeadless();
  std::random_device random;
  path = (std::filesystem::temp_directory_path() /
          ("zk-dbfile-fuzz-" + std::to_string(random()) + std::to_string(random()) + ".qma"))
             .string();
  std::atexit([] { std::remove(path.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  CBufFile file;
  Check(file.Open(path.c_str(), 1), "open");
  std::int32_t type = 0;
  char name[kDBNameSize];
  std::memset(name, 'X', sizeof name);
  DBVersion version = {};
  bool ok = ReadDBFileHeader(file, &type, name, &version);
  Check(ok == (size >= 48), "header read");
  if (ok) {
    Check(std::memchr(name, 0, sizeof name) != nullptr, "name without a NUL");
    const char* typeName = DBFileTypeName(type);
    Check((typeName != nullptr) == (type >= 0 && type < kDBFileTypeCount), "type table");
    int order = CompareDBVersion(kAnimationFileVersion, version);
    Check(order >= -1 && order <= 1, "comparison");
    Check(CompareDBVersion(version, version) == 0, "a version equals itself");
  }
  file.Close();

  crt::FILE* stream = crt::fopen(path.c_str(), "rb");
  Check(stream != nullptr, "fopen");
  char streamName[kDBNameSize];
  int items = ReadDBFileHeader(stream, &type, streamName, &version);
  Check(items == (size >= 48 ? 1 : 0), "stream header read");
  if (items == 1) Check(std::strcmp(streamName, name) == 0, "the two readers agree");

  // Text lines from the start, through buffers of a few sizes, with a guard byte after each.
  for (int room : {2, 7, 256}) {
    crt::fseek(stream, 0, crt::SEEK_SET_);
    char buffer[257];
    int lines = 0;
    for (int n; (n = ReadTextLine(stream, buffer, room)) >= 0;) {
      Check(n < room && buffer[n] == '\0', "line length");
      Check(++lines <= static_cast<int>(size) + 1, "more lines than bytes");
    }
  }
  crt::fclose(stream);
  return 0;
}
