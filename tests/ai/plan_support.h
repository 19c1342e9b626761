// plan_support.h: what the plan tests share: a scratch folder, file writers, word builders and a
// compiler with a small fixture symbol table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ai/PlanCompiler.h"
#include "ai/PlanWords.h"
#include "core/temp_folder.h"

namespace plantest {

// The shared fresh folder, in the forms of path the plan readers take.
class ScratchFolder : public TempFolder {
 public:
  std::string Str() const { return Root().string(); }
  std::string Slash() const { return Root().string() + "/"; }
  void Write(const std::string& relative, std::string_view bytes) const {
    TempFolder::Write(relative, std::string(bytes));
  }
};

// The fixture symbol files: six id blocks, an assembly file with its header line, a sound list with a
// count line and a comment, a message list with '#' lines.
inline constexpr std::string_view kEnumIds =
    "// fixture ids\n"
    "enum Kinds {\n  id_BEH_Glide,\n  id_BEH_SetInPlace\n};\n"
    "enum Messages {\n  id_MSG_Hello, id_MSG_Bye\n};\n"
    "enum Resolvers { id_PRN_Self id_PRN_Partner };\n"
    "enum Params {\n  id_SET_InteractorName\n  id_SET_InteractorArmed\n};\n"
    "enum Actions {\n  id_ACT_Jump\n  id_ACT_Spin\n  id_ACT_Kick\n};\n"
    "enum Deciders {\n  id_DEC_Coin\n};\n";
inline constexpr std::string_view kAnimAssm =
    "AA_Header\tthe first line is never read\n"
    "\tAA_Skate\tskating\n"
    "\t\t\tskate.qma\tall\t0\t5\t1\t1\t1\t1\n"
    "\tAA_Jump\tjump AA_NotThisOne\n";
inline constexpr std::string_view kSndFiles = "2 sounds\n# id_SND_Comment 1 1\nCrowd 100 3\nWhistle 50 4 1\n";
inline constexpr std::string_view kInfobTxt = "# messages\nGoal 0 Goal!\n#Hidden 0 x\nSave 0 Saved\n";

inline void LoadFixtureSymbols(CPlanCompiler& compiler) {
  compiler.GetSymbols().LoadFromTexts(kEnumIds, kAnimAssm, kSndFiles, kInfobTxt);
}

// Words of a text argument as the compiler writes it.
inline std::vector<std::uint32_t> TextWords(std::string_view text) {
  std::vector<std::uint32_t> w{planword::kText};
  for (char c : text) w.push_back(static_cast<unsigned char>(c));
  w.push_back(0);
  return w;
}

// Joins word lists: Join({a, b}, TextWords("x"), {c}).
inline void Append(std::vector<std::uint32_t>&) {}
template <typename... Rest>
void Append(std::vector<std::uint32_t>& out, const std::vector<std::uint32_t>& first, const Rest&... rest) {
  out.insert(out.end(), first.begin(), first.end());
  Append(out, rest...);
}
template <typename... Parts>
std::vector<std::uint32_t> Join(const Parts&... parts) {
  std::vector<std::uint32_t> out;
  Append(out, parts...);
  return out;
}

inline const std::vector<std::uint32_t> kEnd{planword::kNode, planword::kEndPlan};

// A .pbn file's bytes for a count and words, little-endian.
inline std::string PbnBytes(std::int32_t count, const std::vector<std::uint32_t>& words) {
  std::string bytes;
  auto put = [&bytes](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(static_cast<std::uint32_t>(count));
  for (std::uint32_t w : words) put(w);
  return bytes;
}

}  // namespace plantest
