// animgen.cpp: writes the dromer's animation files (.qma), one per animation of animtable.h, into the
// given folder (the data's AnimData folder, beside AnimAssm.txt which names them).
// Usage: animgen ANIMDATA_FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "animtable.h"
#include "assetlib/AnimWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: animgen ANIMDATA_FOLDER\n");
    return 2;
  }
  std::error_code made;
  std::filesystem::create_directories(argv[1], made);
  if (made) {
    std::fprintf(stderr, "animgen: cannot make %s: %s\n", argv[1], made.message().c_str());
    return 1;
  }
  for (const animtable::AnimDef& def : animtable::Animations()) {
    const std::string path = std::string(argv[1]) + "/" + def.file + ".qma";
    if (!assetlib::WriteFile(path, assetlib::QmaFile(animtable::Build(def)))) {
      std::fprintf(stderr, "animgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
