// plan_compile_fuzz.cpp: the plan compiler over arbitrary source text: both passes, with a symbol table
// loaded from small symbol files of each kind; whatever compiles must decode.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ai/PlanCompiler.h"
#include "ai/PlanWords.h"
#include "fuzz_support.h"

namespace {

CPlanCompiler* Compiler() {
  static CPlanCompiler* compiler = [] {
    auto* c = new CPlanCompiler;
    // Sources named by CHANGE_OF_PLAN are looked for in a folder that holds none.
    const std::string none = (fuzz::Folder() / "none").string();
    c->SetFolders(nullptr, none.c_str(), none.c_str());
    c->GetSymbols().LoadFromTexts(
        "enum { id_BEH_Glide id_BEH_MonitorKeyboard id_BEH_SetInPlace }\n"
        "enum { id_MSG_Hello id_MSG_Restart }\n"
        "enum { id_PRN_Self id_PRN_Partner id_PRN_RokHolder }\n"
        "enum { id_SET_InteractorName id_SET_InteractorArmed }\n"
        "enum { id_ACT_Jump id_ACT_Spin }\n"
        "enum { id_DEC_Coin id_DEC_Dice }\n",
        "header\n\tAA_Skate\tskating\n\tAA_Jump\tjumping\n", "2 sounds\nCrowd 100 3\nWhistle 50 4 1\n",
        "Goal 0 Goal!\nSave 0 Saved\n");
    return c;
  }();
  return compiler;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("plan_compile_fuzz", ".txt");
  Compiler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::NewInput();
  CPlanCompiler& compiler = *Compiler();
  bool parsed = false;
  try {
    compiler.SetSource(reinterpret_cast<const char*>(data), size);
    parsed = compiler.Parse();
  } catch (const CPlanError& e) {
    fuzz::Check(!e.text.empty(), "an error without its text");
    fuzz::Check(size <= CPlanCompiler::kMaxSourceChars || e.text.find("too large") != std::string::npos,
                "an oversize source not refused as such");
  }
  fuzz::Check(compiler.GetBehaviorNames().size() <= CPlanCompiler::kMaxBehaviors, "behaviour table overrun");
  fuzz::Check(compiler.GetLocalRealNames().size() <= CPlanCompiler::kMaxLocalReals, "local real table overrun");
  fuzz::Check(compiler.GetInteractorNames().size() <= CPlanCompiler::kMaxInteractors, "interactor table overrun");
  fuzz::Check(compiler.GetMessageIds().size() <= CPlanCompiler::kMessageRows, "message rows overrun");
  for (const auto& row : compiler.GetMessageIds())
    fuzz::Check(row.size() <= CPlanCompiler::kMessagesPerRow, "message row overrun");
  if (!parsed) return 0;

  const std::vector<std::uint32_t>& words = compiler.GetWords();
  fuzz::Check(words.size() >= 2 && words.size() <= CPlanCompiler::kMaxWords, "word count out of bounds");
  // The end word comes last and nowhere before it, so a written file is never cut short.
  fuzz::Check(words.back() == planword::kEndPlan && words[words.size() - 2] == planword::kNode, "no END_PLAN last");
  for (std::size_t i = 0; i + 1 < words.size(); ++i) fuzz::Check(words[i] != planword::kEndPlan, "an early end word");
  // What compiles must load.
  DecodedPlan plan;
  std::string error;
  fuzz::Check(DecodePlanWords(words.data(), words.size(), nullptr, &plan, &error), "compiled words the game refuses");
  return 0;
}
