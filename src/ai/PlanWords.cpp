// PlanWords.cpp: the keyword table, the default plan and the decoder of plan words.
#include "ai/PlanWords.h"

#include <cstdio>
#include <cstring>

// Turns a plan's flat 32-bit words into instruction trees and translates between keywords and
// opcodes by searching one table. DecodePlanWords empties the result and runs a Decoder, in which
// DecodeArg looks at the next word and hands over to DecodeNode or DecodeText; DecodeNode calls
// DecodeArg again for its arguments. They all share one cursor that only moves forward and is
// checked against the word count before a read. The first failure travels back up as false, and
// the caller then gets an error text and an empty result, not a partial plan.
const PlanKeyword kPlanKeywords[kPlanKeywordCount] = {
    {"SET_COLLISION_INTERACTOR", kOpSetCollisionInteractor},
    {"SET_MESSAGE_INTERACTOR", kOpSetMessageInteractor},
    {"SET_LOC_COLLISION_INTERACTOR", kOpSetLocCollisionInteractor},
    {"SET_NET_COLLISION_INTERACTOR", kOpSetNetCollisionInteractor},
    {"SET_LOC_MESSAGE_INTERACTOR", kOpSetLocMessageInteractor},
    {"SET_NET_MESSAGE_INTERACTOR", kOpSetNetMessageInteractor},
    {"ADD_AGENDA_ITEM", kOpAddAgendaItem},
    {"REMOVE_AGENDA_ITEM", kOpRemoveAgendaItem},
    {"SET_TIMEOUTMSG", kOpSetTimeoutMsg},
    {"GLOBAL_INTERACTORS", kOpGlobalInteractors},
    {"CHANGE_OF_PLAN", kOpChangeOfPlan},
    {"CHANGE_TO_BEHAVIOR", kOpChangeToBehavior},
    {"DECLARE_BEHAVIOR", kOpDeclareBehavior},
    {"DECLARE_LOCAL_REALS", kOpDeclareLocalReals},
    {"SET_BEHAVIOR_PARAM", kOpSetBehaviorParam},
    {"SET_INTERACTOR_PARAM", kOpSetInteractorParam},
    {"DO_ACTION", kOpDoAction},
    {"DO_LOCAL_ACTION", kOpDoLocalAction},
    {"DO_NET_ACTION", kOpDoNetAction},
    {"DECIDE_BY_AMONG", kOpDecideByAmong},
    {"DECIDE_BY_WITH_AMONG", kOpDecideByWithAmong},
    {"SET_DEBUG", kOpSetDebug},
    {"SET_TRACE", kOpSetTrace},
    {"Enable", kOpEnable},
    {"Block", kOpBlock},
    {"DataBlock", kOpDataBlock},
    {"END_PLAN", kOpEndPlan},
};

// The argument count 2 covers the literal 6 and the text, which itself takes three words: marker,
// 'x' and the closing 0. The END_PLAN node is only a marker and an opcode, without a count word,
// which brings the total to 9.
const std::uint32_t DefaultPlanWords[kDefaultPlanWordCount] = {
    planword::kNode, kOpDeclareBehavior, 2, 6, planword::kText, 'x', 0, planword::kNode, planword::kEndPlan};

namespace {

// Lengths are compared first, so a prefix of a keyword does not match. Only the letters a to z are
// folded, whatever the locale.
bool SameName(std::string_view a, const char* b, bool ignoreCase) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (ignoreCase) {
      if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
      if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    }
    if (x != y) return false;
  }
  return true;
}

// Good for one Run: the cursor is not reset. The words, the hooks and the result belong to the
// caller and must outlive the decoder.
class Decoder {
 public:
  Decoder(const std::uint32_t* words, std::size_t count, const PlanDecodeHooks* hooks, DecodedPlan* out)
      : pWords(words), nCount(count), pHooks(hooks), pOut(out) {}

  bool Run() {
    for (;;) {
      // Running out of words is an error here, because only a top-level END_PLAN finishes a plan.
      // Words after it are not read.
      if (nAt >= nCount) return Fail("Plan words end before END_PLAN\n");
      PlanArg top;
      if (!DecodeArg(&top, false, 0)) return Fail(nullptr);
      // A literal or a text at top level has no pNode, so it must be refused before the next line
      // reads the opcode.
      if (top.kind != PlanArg::Kind::Node) return Fail("ERROR: No Instruction returned from DecodeArg at Top Level\n");
      // Taken before the move below, which leaves top.pNode null.
      const bool end = top.pNode->nOpcode == kOpEndPlan;
      pOut->aInstructions.push_back(std::move(top.pNode));
      if (end) return true;
    }
  }

  std::string Error;

 private:
  // The innermost reason wins: a later call does not replace it, and Run passes null to hand on
  // what DecodeArg reported.
  bool Fail(const char* text) {
    if (text && Error.empty()) Error = text;
    return false;
  }

  // One word sequence into *arg; false (with Error set) when the words do not hold one.
  bool DecodeArg(PlanArg* arg, bool planName, int depth) {
    if (nAt >= nCount) return Fail("Plan words end inside an instruction\n");
    const std::uint32_t word = pWords[nAt++];
    if (word == planword::kNode) return DecodeNode(arg, depth);
    if (word == planword::kText) return DecodeText(arg, planName);
    // Other special words, such as local reals, stay plain literals. For example 0xFEDC0005 names
    // resolver 5, while 0xFEDC0039 names 57 and is refused.
    if ((word & planword::kKindMask) == planword::kResolver) {
      const std::uint32_t n = word & 0xFFFFu;
      if (n >= static_cast<std::uint32_t>(planword::kArgResolvers)) {
        char text[64];
        std::snprintf(text, sizeof text, "Bad resolver number %u in plan\n", static_cast<unsigned>(n));
        return Fail(text);
      }
      arg->nWord = pHooks && pHooks->ResolveArg ? pHooks->ResolveArg(pHooks->pContext, word) : word;
      // An unchanged word means that it is to be evaluated when used, so the owner is asked
      // whether anything can do that. Without hooks the word is kept as it is.
      if (arg->nWord == word && pHooks && pHooks->IsUnbound && pHooks->IsUnbound(pHooks->pContext, word)) {
        char text[64];
        std::snprintf(text, sizeof text, "Resolver %u has no value in plan\n", static_cast<unsigned>(n));
        return Fail(text);
      }
    } else {
      arg->nWord = word;
    }
    arg->kind = PlanArg::Kind::Literal;
    return true;
  }

  bool DecodeNode(PlanArg* arg, int depth) {
    // Bounds the recursion between DecodeArg and DecodeNode. Top-level nodes have depth 0, so 64
    // levels pass and the 65th fails.
    if (depth >= kMaxPlanDepth) return Fail("Plan instructions nested too deeply\n");
    if (nAt >= nCount) return Fail("Plan words end inside an instruction\n");
    auto node = std::make_unique<Instruction>();
    node->nOpcode = pWords[nAt++];
    // END_PLAN carries no count, so reading one would run into whatever follows it.
    if (node->nOpcode != kOpEndPlan) {
      if (nAt >= nCount) return Fail("Plan words end inside an instruction\n");
      // The mask also keeps the count within the signed 16-bit nArgCount.
      const std::uint32_t args = pWords[nAt++] & planword::kArgCountMask;
      // Every argument takes at least one word: a count beyond the words left is corrupt.
      if (args > nCount - nAt) return Fail("Plan instruction has more arguments than words\n");
      // Must come before the argument loop, since it peeks at the first argument without moving
      // the cursor.
      if (OpcodeGroup(node->nOpcode) == 0x5 && !CheckMessageId(args)) return false;
      const bool planNames = node->nOpcode == kOpChangeOfPlan;
      // The count comes from the file: an entry is made only when its argument is read, so that
      // counts the words do not bear out never size an allocation.
      for (std::uint32_t i = 0; i < args; ++i)
        if (!DecodeArg(&node->aArgs.emplace_back(), planNames, depth + 1)) return false;
      node->nArgCount = static_cast<std::int16_t>(args);
      // Tested after decoding, so a resolver word that a hook replaced by 0 counts too. Nested
      // instructions are counted as well, not just top-level ones.
      if (node->nOpcode == kOpSetInteractorParam && args > 0 && node->aArgs[0].kind == PlanArg::Kind::Literal &&
          node->aArgs[0].nWord == 0)
        ++pOut->nLocalInteractors;
    }
    arg->kind = PlanArg::Kind::Node;
    arg->pNode = std::move(node);
    return true;
  }

  // A message interactor's first word, still unread, must be a message kind: one that is not would be
  // refused by the model at every activation.
  bool CheckMessageId(std::uint32_t args) {
    // Without arguments there is no word to peek at; kNode leads to the refusal below.
    const std::uint32_t word = args > 0 ? pWords[nAt] : planword::kNode;
    if (word == planword::kNode || word == planword::kText)
      return Fail("Message interactor without a message id in plan\n");
    // The comparison is unsigned, so 141 is the last id accepted and resolver or other marker
    // words are refused as well.
    if (word >= static_cast<std::uint32_t>(planword::kMessageKinds)) {
      char text[64];
      std::snprintf(text, sizeof text, "Message id %d outside 0-%d in plan\n", static_cast<int>(word),
                    planword::kMessageKinds - 1);
      return Fail(text);
    }
    return true;
  }

  bool DecodeText(PlanArg* arg, bool planName) {
    int n = 0;
    for (;;) {
      if (nAt >= nCount) return Fail("Plan text without its end\n");
      const std::uint32_t c = pWords[nAt++];
      if (c == 0) break;
      // Characters past the field's room are read over, not stored.
      if (n < PlanArg::kTextChars) arg->szText[n++] = static_cast<char>(c & 0xFFu);
    }
    // n is at most 31 here, the last element of szText, so a text of 40 characters keeps its first
    // 31 and still ends properly.
    arg->szText[n] = '\0';
    // Only a direct text argument of CHANGE_OF_PLAN becomes an index. An unknown name does not
    // fail: its -1 is stored as 0xFFFFFFFF.
    if (planName && pHooks && pHooks->FindPlan) {
      arg->kind = PlanArg::Kind::Literal;
      arg->nWord = static_cast<std::uint32_t>(pHooks->FindPlan(pHooks->pContext, arg->szText));
      return true;
    }
    arg->kind = PlanArg::Kind::Text;
    return true;
  }

  const std::uint32_t* pWords;
  std::size_t nCount;
  std::size_t nAt = 0;
  const PlanDecodeHooks* pHooks;
  DecodedPlan* pOut;
};

}  // namespace

const PlanKeyword* LookupPlanKeyword(std::string_view name, bool ignoreCase) {
  for (const PlanKeyword& k : kPlanKeywords)
    if (SameName(name, k.pName, ignoreCase)) return &k;
  return nullptr;
}

const char* PlanOpcodeName(std::uint32_t opcode) {
  for (const PlanKeyword& k : kPlanKeywords)
    if (k.nOpcode == opcode) return k.pName;
  return nullptr;
}

bool DecodePlanWords(const std::uint32_t* words, std::size_t count, const PlanDecodeHooks* hooks,
                     DecodedPlan* out, std::string* error) {
  out->aInstructions.clear();
  out->nLocalInteractors = 0;
  // Null words count as zero words, so they fail with the ordinary message about a missing
  // END_PLAN.
  Decoder decoder(words, words ? count : 0, hooks, out);
  if (decoder.Run()) return true;
  // Drops the instructions that were decoded before the failure, along with their count.
  out->aInstructions.clear();
  out->nLocalInteractors = 0;
  if (error) *error = decoder.Error;
  return false;
}
