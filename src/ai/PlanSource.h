// PlanSource.h: the plan source language: the tokenizer, token classes, numbers, and the symbol table
// with the names loaded from the id header and the animation, sound and message lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Cuts a source text into tokens. Separators: tab, blank, '&' and ','; a token also ends at CR, LF, '}'
// or a comment; '}' is a token of its own; "//", "/*", "(" and "#" start a comment to the end of the line.
class CPlanTokenizer {
 public:
  CPlanTokenizer(const char* text, std::size_t length) : pText(text), nLength(length) {}

  // The next token (a view into the text), or false at the end of the text.
  bool NextToken(std::string_view* token);
  // Past the end of the current line (CR, LF or CR LF).
  void SkipLine();
  // Like NextToken, but never past the end of the current line; false there (the cursor then stands
  // on the line end).
  bool NextTokenOnLine(std::string_view* token);
  bool AtEnd() const { return nCursor >= nLength; }
  std::size_t Cursor() const { return nCursor; }

 private:
  bool IsCommentAt(std::size_t i) const;
  bool Skip(bool crossLines);
  std::string_view ReadToken();

  const char* pText;
  std::size_t nLength;
  std::size_t nCursor = 0;
};

enum class PlanTokenClass { Symbol, Number, Text, Other };
// Symbol: begins with "id", "_", "A_" or "AA_". Number: begins with a digit, '+', '-' or '.'.
// Text: begins with a double quote. Other: keywords and everything ignored.
PlanTokenClass ClassifyPlanToken(std::string_view token);

// A number token's value: _n_, 0x hexadecimal, a real with '.' (its bits), else a decimal integer up to
// the first other character. False for a token with a character outside "xXABCDEFabcdef0123456789.+-_"
// or a value that does not fit in 32 bits.
bool ParsePlanNumber(std::string_view token, std::uint32_t* value);

struct PlanSymbol {
  std::string name;  // empty when not found
  std::int32_t value = -1;
};

class CPlanSymbols {
 public:
  static constexpr int kMaxLoaded = 2099;
  static constexpr int kNameChars = 35;

  CPlanSymbols();

  // Fills the loaded part from the four symbol files in the data folder (a path ending with a
  // separator, or empty for the current folder); a file that cannot be opened adds nothing.
  void LoadSymbols(const char* dataFolder);
  // The symbol files' texts, in their order: the id header, the assembly file, the sound list, the
  // message list. Tests and fuzzers load from memory through this. Symbols that do not fit (past
  // kMaxLoaded, or a name over kNameChars) are dropped, and one message names the first of them and
  // how many were dropped.
  void LoadFromTexts(std::string_view enumIds, std::string_view animAssm, std::string_view sndFiles,
                     std::string_view infobTxt);
  void Clear();  // drops the loaded symbols, keeps the special ones

  // Special symbols first (exact case), then loaded ones (without regard to case).
  PlanSymbol LookupSymbol(std::string_view name) const;
  int LoadedCount() const { return static_cast<int>(aLoaded.size()); }

 private:
  // Adds a loaded symbol; names over kNameChars take their number but are not kept.
  void Add(std::string_view prefix, std::string_view name, int value);
  void Drop(std::string_view prefix, std::string_view name, const char* why);
  void LoadEnumIds(std::string_view text);
  void LoadAnimAssm(std::string_view text);
  void LoadSndFiles(std::string_view text);
  void LoadInfobTxt(std::string_view text);

  std::vector<PlanSymbol> aSpecial;
  std::vector<PlanSymbol> aLoaded;
  std::unordered_map<std::string, int> mLoadedByName;  // upper-case name -> first entry of that name
  // What the current load dropped: how many, the first of them and why.
  int nDropped = 0;
  std::string FirstDropped;
  const char* pDroppedWhy = nullptr;
};

// The symbol files, relative to the data folder.
extern const char* const kPlanSymbolFiles[4];
