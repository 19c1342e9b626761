// PlanWords.h: the word encoding of compiled plans, the opcodes and keywords, the decoded instruction
// trees, and the bounded decoder that turns a plan's words into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace planword {

// Word kinds.
constexpr std::uint32_t kNode = 0xABCDEFFFu;   // marker, opcode, argument count, arguments
constexpr std::uint32_t kText = 0xABCDEFFEu;   // marker, one word per character, a 0 word
constexpr std::uint32_t kEndPlan = 0xFFFF0000u;  // the END_PLAN opcode; also ends a .pbn file
constexpr std::uint32_t kResolver = 0xFEDC0000u;
constexpr std::uint32_t kLocalInteractor = 0xDCBA0000u;
constexpr std::uint32_t kLocalReal = 0xEDCB0000u;
constexpr std::uint32_t kKindMask = 0xFFFF0000u;

// Special literal words.
constexpr std::uint32_t kBroadcast = 0xFFFFu;
constexpr std::uint32_t kStraightAhead = 0xABCDABCDu;
constexpr std::uint32_t kTemporarily = 0xABCDABCCu;
constexpr std::uint32_t kMessageData = 0xABCDABCEu;
constexpr std::uint32_t kNoBehaviorChange = 0xABCDABCBu;
constexpr std::uint32_t kPreviousBehavior = 0xABCDABCAu;

// Only the low 15 bits of an argument count word count.
constexpr std::uint32_t kArgCountMask = 0x7FFFu;
// The parameter resolvers a plan may name (0xFEDC0000 + n, n below this).
constexpr int kArgResolvers = 57;
// The message kinds a message interactor may answer: 0 to kMessageKinds - 1.
constexpr int kMessageKinds = 142;

}  // namespace planword

// Opcodes: the group in the upper 16 bits, the variant (an interactor's mode) in the lower.
enum PlanOpcode : std::uint32_t {
  kOpSetCollisionInteractor = 0x30000,
  kOpSetLocCollisionInteractor = 0x30001,
  kOpSetNetCollisionInteractor = 0x30002,
  kOpSetMessageInteractor = 0x50000,
  kOpSetLocMessageInteractor = 0x50001,
  kOpSetNetMessageInteractor = 0x50002,
  kOpSetDebug = 0x60001,
  kOpSetTrace = 0x60002,
  kOpDeclareBehavior = 0x70000,
  kOpChangeToBehavior = 0x70002,
  kOpSetBehaviorParam = 0x70003,
  kOpChangeOfPlan = 0x160000,
  kOpDeclareLocalReals = 0x160001,
  kOpDecideByAmong = 0x170000,
  kOpDecideByWithAmong = 0x170001,
  kOpDoAction = 0x180000,
  kOpSetInteractorParam = 0x180001,
  kOpDoLocalAction = 0x180002,
  kOpDoNetAction = 0x180003,
  kOpAddAgendaItem = 0x1A0001,
  kOpSetTimeoutMsg = 0x1A0002,
  kOpRemoveAgendaItem = 0x1A0003,
  kOpGlobalInteractors = 0x1B0000,
  kOpDataBlock = 0x20000000,
  kOpBlock = 0x40000000,
  kOpEnable = 0x80000000,
  kOpEndPlan = 0xFFFF0000,
};

constexpr std::uint32_t OpcodeGroup(std::uint32_t opcode) { return opcode >> 16; }

// The plan language's keywords with their opcodes, in the compiler's table order.
struct PlanKeyword {
  const char* pName;
  std::uint32_t nOpcode;
};
constexpr int kPlanKeywordCount = 27;
extern const PlanKeyword kPlanKeywords[kPlanKeywordCount];

// The keyword of that name (exact case, or without regard to case), or null.
const PlanKeyword* LookupPlanKeyword(std::string_view name, bool ignoreCase = false);
// The keyword of an opcode, or null for an opcode outside the language.
const char* PlanOpcodeName(std::uint32_t opcode);

// The built-in minimal plan: one SetInPlace behaviour (kind 6) named "x".
constexpr int kDefaultPlanWordCount = 9;
extern const std::uint32_t DefaultPlanWords[kDefaultPlanWordCount];

struct Instruction;

// One argument of a decoded instruction: a literal word, a nested instruction, or a text.
struct PlanArg {
  static constexpr int kTextChars = 31;
  enum class Kind : std::uint8_t { Literal, Node, Text };

  Kind kind = Kind::Literal;
  std::uint32_t nWord = 0;
  std::unique_ptr<Instruction> pNode;
  char szText[kTextChars + 1] = {};
};

struct Instruction {
  std::uint32_t nOpcode = 0;
  std::int16_t nArgCount = 0;
  std::vector<PlanArg> aArgs;  // nArgCount entries
};

// What the decoder asks of the plan's owner; a null entry keeps the word or the text as it is.
struct PlanDecodeHooks {
  void* pContext = nullptr;
  // A resolver word (its number already checked against kArgResolvers): the argument that replaces it.
  std::uint32_t (*ResolveArg)(void* context, std::uint32_t word) = nullptr;
  // For a resolver word that ResolveArg gave back unchanged: true when nothing would evaluate it where
  // it is used, which refuses the plan.
  bool (*IsUnbound)(void* context, std::uint32_t word) = nullptr;
  // The plan index for a CHANGE_OF_PLAN plan name (-1 when the owner has none of that name).
  int (*FindPlan)(void* context, const char* name) = nullptr;
};

struct DecodedPlan {
  std::vector<std::unique_ptr<Instruction>> aInstructions;  // top level, END_PLAN included
  int nLocalInteractors = 0;  // SET_INTERACTOR_PARAM instructions whose first argument is 0
};

// Decodes words[0..count) into top-level instruction trees up to the END_PLAN node. Never reads past
// count, and makes an instruction's argument entries only as their words are read; nesting deeper than
// kMaxPlanDepth, texts without their 0 word, argument counts beyond the words left, unknown resolver
// numbers, message interactors whose first word is no message kind, and words that end before END_PLAN
// all fail with the reason in *error. The plan compiler refuses whatever this refuses. With hooks, a
// resolver word the hooks leave unbound fails too.
constexpr int kMaxPlanDepth = 64;
bool DecodePlanWords(const std::uint32_t* words, std::size_t count, const PlanDecodeHooks* hooks,
                     DecodedPlan* out, std::string* error);
