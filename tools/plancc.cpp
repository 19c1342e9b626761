// plancc.cpp: the plan compiler on the command line: compiles plan sources into .pbn plan files.
// Usage: plancc [--data DIR] [--out DIR] SOURCE...
//   SOURCE  a plan source (NAME.txt) or a folder, whose *.txt sources are compiled in name order
//   --data  the folder of the symbol files (enumIDs.h, AnimData/AnimAssm.txt, SndFiles.lst,
//           infobtxt.lst); default: the folder above each source's folder
//   --out   where the .pbn files go; default: beside each source
// Every failure is reported on standard error with the compiler's own text; the exit status is 1 when
// any plan failed, 2 for a bad command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/PlanCompiler.h"
#include "core/GameApp.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: plancc [--data DIR] [--out DIR] SOURCE...\n");
  return 2;
}

std::string WithSeparator(std::string folder) {
  if (folder.empty()) folder = ".";
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

// The text without the line break the compiler's texts end with.
std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataFolder, outFolder;
  std::vector<fs::path> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data" || arg == "--out") {
      if (++i >= argc) return Usage();
      (arg == "--data" ? dataFolder : outFolder) = argv[i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      std::error_code ec;
      if (fs::is_directory(arg, ec)) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(arg, ec))
          if (entry.is_regular_file() && entry.path().extension() == ".txt") found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        sources.insert(sources.end(), found.begin(), found.end());
      } else {
        sources.emplace_back(arg);
      }
    }
  }
  if (sources.empty()) return Usage();
  platform::StartHeadless();
  GameApp.AppName = "plancc";  // the caption of any message box the game code shows

  int failed = 0;
  CPlanCompiler compiler;
  std::string loadedFrom;
  for (const fs::path& source : sources) {
    const fs::path folder = source.has_parent_path() ? source.parent_path() : fs::path(".");
    const std::string symbols = WithSeparator(dataFolder.empty() ? (folder / "..").string() : dataFolder);
    if (symbols != loadedFrom) {
      compiler.SetFolders(symbols.c_str(), nullptr, nullptr);
      compiler.LoadSymbols();
      loadedFrom = symbols;
    }
    const std::string out = outFolder.empty() ? folder.string() : outFolder;
    compiler.SetFolders(nullptr, folder.string().c_str(), out.c_str());
    std::string error;
    if (source.extension() != ".txt") {
      error = "Plan file could not be opened.\n";
    } else if (compiler.CompilePlan(source.stem().string().c_str(), &error)) {
      continue;
    }
    ++failed;
    std::fprintf(stderr, "plancc: %s: %s\n", source.string().c_str(), OneLine(error).c_str());
  }
  if (failed) std::fprintf(stderr, "plancc: %d of %zu plans failed\n", failed, sources.size());
  platform::Stop();
  return failed ? 1 : 0;
}
