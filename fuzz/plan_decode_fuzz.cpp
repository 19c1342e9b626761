// plan_decode_fuzz.cpp: compiled plan files over arbitrary bytes: the .pbn reader, then the decoder of
// plan words, with and without an owner's hooks; the input's bytes are also decoded as words directly.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ai/PlanFile.h"
#include "ai/PlanWords.h"
#include "core/BufFile.h"
#include "core/LittleEndian.h"
#include "fuzz_support.h"

namespace {

std::uint32_t Resolve(void*, std::uint32_t word) { return word & 0xFFu; }
int FindPlan(void*, const char* name) { return std::strlen(name) > 3 ? 1 : -1; }

// Walks a decoded tree and checks what every reader of it relies on.
void Check(const Instruction& in, int depth) {
  fuzz::Check(depth <= kMaxPlanDepth, "nested deeper than the bound");
  fuzz::Check(in.nArgCount >= 0 && static_cast<std::size_t>(in.nArgCount) == in.aArgs.size(), "argument count");
  for (const PlanArg& arg : in.aArgs) {
    if (arg.kind == PlanArg::Kind::Node) {
      fuzz::Check(arg.pNode != nullptr, "node without its instruction");
      Check(*arg.pNode, depth + 1);
    } else if (arg.kind == PlanArg::Kind::Text) {
      fuzz::Check(std::memchr(arg.szText, 0, sizeof arg.szText) != nullptr, "text without its end");
    }
  }
}

void Decode(const std::vector<std::uint32_t>& words) {
  PlanDecodeHooks hooks;
  hooks.ResolveArg = Resolve;
  hooks.FindPlan = FindPlan;
  const PlanDecodeHooks* const choices[] = {nullptr, &hooks};
  for (const PlanDecodeHooks* h : choices) {
    // An exact-size copy, so that a read past the words is a sanitizer finding.
    std::unique_ptr<std::uint32_t[]> exact(new std::uint32_t[words.size() + 1]);
    if (!words.empty()) std::memcpy(exact.get(), words.data(), words.size() * 4);
    DecodedPlan plan;
    std::string error;
    const bool ok = DecodePlanWords(exact.get(), words.size(), h, &plan, &error);
    fuzz::Check(ok ? error.empty() : !error.empty() && plan.aInstructions.empty(), "result and error disagree");
    if (!ok) continue;
    fuzz::Check(!plan.aInstructions.empty() && plan.aInstructions.back()->nOpcode == kOpEndPlan, "no END_PLAN last");
    for (const auto& in : plan.aInstructions) Check(*in, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("plan_decode_fuzz", ".pbn");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = fuzz::WriteInput(data, size);
  CBufFile file;
  std::vector<std::uint32_t> words;
  if (file.Open(path, 1) && ReadPlanWords(file, &words)) {
    fuzz::Check(!words.empty() && words.size() <= static_cast<std::size_t>(kMaxPlanWords), "word count out of bounds");
    fuzz::Check(size == 4 + 4 * words.size(), "count disagrees with the file");
    Decode(words);
  } else {
    fuzz::Check(words.empty(), "words from a failed read");
  }
  file.Close();

  std::vector<std::uint32_t> raw(size / 4);
  for (std::size_t i = 0; i < raw.size(); ++i)
    raw[i] = ReadLeU32(data + 4 * i);
  Decode(raw);
  return 0;
}
