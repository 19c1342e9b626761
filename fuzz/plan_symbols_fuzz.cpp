// plan_symbols_fuzz.cpp: the plan compiler's symbol table over arbitrary symbol files. The input holds the
// four files in their order (the id header, the animation assemblies, the sound list, the message list),
// separated by form feeds; they are written into a data folder under the shipped names and loaded as the
// compiler loads them. Every word of the input is then looked up.
#include <cstdint>
#include <string>
#include <string_view>

#include "ai/PlanCompiler.h"
#include "ai/PlanSource.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kFiles[4] = {"enumIDs.h", "AnimData/AnimAssm.txt", "SndFiles.lst", "infobtxt.lst"};
constexpr char kSeparator = '\f';
constexpr int kMaxLookups = 400;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == kSeparator; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("plan_symbols_fuzz", ".txt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::NewInput();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (const char* name : kFiles) {
    std::size_t end = start <= input.size() ? input.find(kSeparator, start) : std::string_view::npos;
    if (end == std::string_view::npos) end = input.size();
    const std::string_view part = start < input.size() ? input.substr(start, end - start) : std::string_view();
    fuzz::WriteFile(name, part.data(), part.size());
    start = end + 1;
  }

  CPlanCompiler compiler;
  compiler.SetFolders(fuzz::FolderWithSlash().c_str(), nullptr, nullptr);
  compiler.LoadSymbols();
  const int loaded = compiler.GetSymbols().LoadedCount();
  fuzz::Check(loaded >= 0 && loaded <= CPlanSymbols::kMaxLoaded, "more symbols than the table holds");
  compiler.LoadSymbols();
  fuzz::Check(compiler.GetSymbols().LoadedCount() == loaded, "a second load gives other symbols");

  // The special symbols stand whatever the files define.
  fuzz::Check(compiler.LookupSymbol("_BROADCAST_").value == 0xFFFF, "_BROADCAST_ redefined");
  fuzz::Check(compiler.LookupSymbol("_50_").value == 50, "_50_ redefined");

  int lookups = 0;
  for (std::size_t i = 0; i < input.size() && lookups < kMaxLookups;) {
    while (i < input.size() && IsSpace(input[i])) ++i;
    std::size_t j = i;
    while (j < input.size() && !IsSpace(input[j])) ++j;
    if (j == i) break;
    ++lookups;
    for (std::string_view prefix : {"", "id_SND_", "id_TXT_"}) {
      const std::string name = std::string(prefix) + std::string(input.substr(i, j - i));
      const PlanSymbol symbol = compiler.LookupSymbol(name);
      if (symbol.name.empty()) {
        fuzz::Check(symbol.value == -1, "a symbol not found with a value");
        continue;
      }
      fuzz::Check(fuzz::SameIgnoringCase(symbol.name, name), "another symbol found");
      fuzz::Check(symbol.name.size() <= static_cast<std::size_t>(CPlanSymbols::kNameChars), "a name past its size");
    }
    i = j;
  }
  return 0;
}
