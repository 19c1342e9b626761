// assembly_file_fuzz.cpp: the assembly file reader over arbitrary AnimAssm.txt files, with the shipped
// symbol files for the trigger messages and without resolving (so no input loads animation files). The
// input is also parsed as unbounded lines, past the line reader's 256 characters. Fatal reports return
// (fuzz_support.h), so the reader's own way out after one is what runs.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/GameApp.h"
#include "fuzz_support.h"
#include "world/AnimLibrary.h"
#include "world/Animation.h"
#include "world/AssemblyFile.h"

namespace {

bool Ended(const char* text, std::size_t size) { return std::memchr(text, '\0', size) != nullptr; }

// Everything the library and the controller follow.
void Walk(const CAnimLibrary& library, const CAssemblyFile& file) {
  fuzz::Check(file.nAssemblies >= 0 && file.nAssemblies <= CAssemblyFile::kMaxAssemblies, "assembly count");
  fuzz::Check(file.pCompiler == nullptr, "the compiler outlived the read");
  for (int i = 0; i < file.nAssemblies; ++i) {
    const CAnimAssembly* a = file.apAssemblies[i];
    fuzz::Check(a != nullptr, "a null assembly in the list");
    fuzz::Check(Ended(a->szName, sizeof a->szName), "assembly name NUL");
    const int first = library.FindAssemblyIndex(a->szName);
    fuzz::Check(first >= 0 && first <= i, "assembly not found by its name");
    fuzz::Check(a->nSegments >= 0 && a->nSegments <= CAnimAssembly::kMaxSegments, "segment count");
    fuzz::Check(a->nTriggers >= 0 && a->nTriggers <= CAnimAssembly::kMaxTriggers, "trigger count");
    for (int s = 0; s < a->nSegments; ++s) {
      const CAnimSegment* g = a->apSegments[s];
      fuzz::Check(g != nullptr && Ended(g->szFile, sizeof g->szFile) && g->szFile[0] != '\0', "segment file name");
      fuzz::Check(!std::strchr(g->szFile, '/') && !std::strchr(g->szFile, '\\') && !std::strstr(g->szFile, ".."),
                  "a file name leaving the animation folder");
      fuzz::Check(g->fSlowFps <= g->fStandardFps || g->fSlowFps != g->fSlowFps || g->fStandardFps != g->fStandardFps,
                  "slow above standard");
      fuzz::Check(g->pAnimation == nullptr, "an animation without resolving");
    }
    for (int t = 0; t < a->nTriggers; ++t) {
      const CAnimTrigger* g = a->apTriggers[t];
      fuzz::Check(g != nullptr && Ended(g->szKeyword, sizeof g->szKeyword) && g->szKeyword[0] != '\0', "keyword");
      fuzz::Check(g->nFrame != -1, "a trigger at frame -1");
      fuzz::Check(g->nAction >= 0, "a trigger sending kind -1");
      fuzz::Check((g->pSync != nullptr) == (g->nAction == CAnimTrigger::kSync), "sync data of another action");
      if (g->pSync) fuzz::Check(g->pSync->pName && std::strlen(g->pSync->pName) <= 19, "sync name");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("assembly_file_fuzz", ".txt");
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";  // the shipped symbol files
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = fuzz::WriteInput(data, size);
  {
    CAnimLibrary library;
    library.pAssemblyFile->Read(path, &library, false);
    Walk(library, *library.pAssemblyFile);
  }
  {
    // Whole lines, however long, straight to the line parser.
    CAnimLibrary library;
    CAssemblyFile& file = *library.pAssemblyFile;
    CAssemblyParseState state;
    state.AssemblyMark.LoadFromTable(32);
    state.MessagePrefix.LoadFromTable(66);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= input.size()) {
      std::size_t end = input.find_first_of("\r\n", start);
      if (end == std::string::npos) end = input.size();
      const std::string line = input.substr(start, end - start);
      fuzz::Check(file.ParseLine(line.c_str(), state), "ParseLine gave false");
      start = end + 1;
    }
    Walk(library, file);
  }
  return 0;
}
