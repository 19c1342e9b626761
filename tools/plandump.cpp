// plandump.cpp: prints compiled plan files (.pbn) as their words and as decoded instructions.
// Usage: plandump FILE.pbn...   Exit status 1 when a file cannot be read or decoded, 2 without files.
#include <cstdio>
#include <string>
#include <vector>

#include "ai/PlanFile.h"
#include "ai/PlanWords.h"
#include "core/BufFile.h"
#include "platform/platform.h"

namespace {

// What a literal word means where plans use it; empty for a plain number.
std::string WordNote(std::uint32_t w) {
  char text[48] = "";
  // Whole-word matches come first and return at once, so these special words never reach the
  // masked test below, which looks at only part of the word.
  switch (w) {
    case planword::kBroadcast: return "_BROADCAST_";
    case planword::kStraightAhead: return "_STRAIGHTAHEAD_";
    case planword::kTemporarily: return "_TEMPORARILY_";
    case planword::kMessageData: return "_MESSAGE_DATA_";
    case planword::kNoBehaviorChange: return "_NO_BEH_CHANGE_";
    case planword::kPreviousBehavior: return "_PREVIOUS_BEH_";
    default: break;
  }
  // The low 16 bits carry the index and the masked bits the kind. For a kind not listed, text
  // stays empty, which tells PrintInstruction to print a plain number.
  const std::uint32_t n = w & 0xFFFFu;
  switch (w & planword::kKindMask) {
    case planword::kResolver: std::snprintf(text, sizeof text, "resolver %u", n); break;
    case planword::kLocalInteractor: std::snprintf(text, sizeof text, "local interactor %u", n); break;
    case planword::kLocalReal: std::snprintf(text, sizeof text, "local real %u", n); break;
    default: break;
  }
  return text;
}

// Labels each word from its own value and the word before it, without decoding, so it also works
// on words that DecodePlanWords rejects. The notes are therefore hints.
void PrintWords(const std::vector<std::uint32_t>& words) {
  std::printf("words:\n");
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::uint32_t w = words[i];
    std::string note;
    if (w == planword::kNode) {
      note = "node";
    } else if (w == planword::kText) {
      note = "text";
    } else if (i > 0 && words[i - 1] == planword::kNode) {
      // Only the word right after a node marker is looked up as an opcode. The marker tests above
      // win, so a marker in that position is still noted as a marker.
      const char* name = PlanOpcodeName(w);
      note = name ? name : "unknown opcode";
    } else if (w >= 0x20 && w < 0x7F) {
      // Printable ASCII only: 0x41 is noted as 'A', even where the plan means the number 65.
      note = std::string("'") + static_cast<char>(w) + "'";
    }
    std::printf("%6zu  %08X  %u%s%s\n", i, static_cast<unsigned>(w), static_cast<unsigned>(w), note.empty() ? "" : "  ",
                note.c_str());
  }
}

// Prints the instruction, then its arguments one level deeper, recursing for nested ones. At depth
// 1 the name is indented 2 spaces and its arguments 4. A Node argument must have a non-null pNode.
void PrintInstruction(const Instruction& in, int depth) {
  const char* name = PlanOpcodeName(in.nOpcode);
  if (name)
    std::printf("%*s%s (%d)\n", depth * 2, "", name, in.nArgCount);
  else
    std::printf("%*sopcode 0x%X (%d)\n", depth * 2, "", static_cast<unsigned>(in.nOpcode), in.nArgCount);
  for (const PlanArg& arg : in.aArgs) {
    switch (arg.kind) {
      case PlanArg::Kind::Node: PrintInstruction(*arg.pNode, depth + 1); break;
      case PlanArg::Kind::Text: std::printf("%*s\"%s\"\n", depth * 2 + 2, "", arg.szText); break;
      case PlanArg::Kind::Literal: {
        const std::string note = WordNote(arg.nWord);
        // Plain numbers print signed here, so 0xFFFFFFFF shows as -1, while PrintWords shows it as
        // 4294967295.
        if (note.empty())
          std::printf("%*s%d\n", depth * 2 + 2, "", static_cast<int>(arg.nWord));
        else
          std::printf("%*s0x%08X  %s\n", depth * 2 + 2, "", static_cast<unsigned>(arg.nWord), note.c_str());
        break;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: plandump FILE.pbn...\n");
    return 2;
  }
  platform::StartHeadless();
  // Stays 1 once any file fails; the remaining files are still dumped.
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<std::uint32_t> words;
    CBufFile file;
    if (!file.Open(argv[i], 1)) {
      std::fprintf(stderr, "plandump: %s: cannot open\n", argv[i]);
      status = 1;
      continue;
    }
    if (!ReadPlanWords(file, &words)) {
      std::fprintf(stderr, "plandump: %s: not a plan file\n", argv[i]);
      status = 1;
      continue;
    }
    std::printf("%s: %zu words\n", argv[i], words.size());
    // Printed before decoding, so a file that fails to decode still shows its raw words.
    PrintWords(words);
    DecodedPlan plan;
    std::string error;
    if (!DecodePlanWords(words.data(), words.size(), nullptr, &plan, &error)) {
      std::fprintf(stderr, "plandump: %s: %s", argv[i], error.c_str());
      status = 1;
      continue;
    }
    std::printf("instructions:\n");
    for (const auto& in : plan.aInstructions) PrintInstruction(*in, 1);
  }
  platform::Stop();
  return status;
}
