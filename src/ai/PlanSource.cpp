// PlanSource.cpp: the plan tokenizer, plan numbers and the compiler's symbol table.
#include "ai/PlanSource.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "ai/PlanWords.h"
#include "core/BufFile.h"
#include "core/GameApp.h"

// Cuts text into tokens, turns number tokens into 32-bit words and gives names their integer
// values. LoadSymbols reads these four files in this order and LoadFromTexts hands each text to
// its own loader, so the order here is fixed. A loader walks its text with a CPlanTokenizer and
// numbers the names by position through Add; LookupSymbol then searches the special names first
// and the loaded ones second. Tokens are views into the text and not copies, so the text must
// outlive them.
const char* const kPlanSymbolFiles[4] = {"enumIDs.h", "AnimData\\Animassm.txt", "Sndfiles.lst", "Infobtxt.lst"};

namespace {

// The comma and the ampersand count as blanks, so "id_A,id_B" gives two tokens.
bool IsSeparator(char c) { return c == '\t' || c == ' ' || c == '&' || c == ','; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool BeginsLikeNumber(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (Upper(c) >= 'A' && Upper(c) <= 'F'); }

// Expects a character that IsHexDigit has accepted; 'b' and 'B' both give 11.
int HexValue(char c) { return c <= '9' ? c - '0' : Upper(c) - 'A' + 10; }

// Decimal digits with an optional sign, up to the first other character (as the run time's atoi).
bool ParseDecimal(std::string_view s, std::uint32_t* value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Held in 64 bits so that a value too large for 32 can be seen. The test after each digit stops
  // the sum long before it could overflow: 4294967295 passes and 4294967296 fails.
  std::int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > 0xFFFFFFFFLL) return false;
  }
  if (negative) {
    // The lowest negative value is -2147483648, stored as 0x80000000; one lower is refused.
    if (v > 0x80000000LL) return false;
    v = -v;
  }
  *value = static_cast<std::uint32_t>(v);
  // Text without digits also succeeds and gives 0, so a lone "-" reads as 0.
  return true;
}

// The longest prefix that reads as a real (as the run time's atof); 0.0 when none does.
bool ParseReal(std::string_view s, std::uint32_t* value) {
  std::size_t i = 0;
  // from_chars takes a minus sign but not a plus sign, so the plus is stepped over here.
  if (i < s.size() && s[i] == '+') ++i;
  float f = 0.0f;
  const char* first = s.data() + i;
  const auto result = std::from_chars(first, s.data() + s.size(), f, std::chars_format::general);
  // A real too large or too small for a float is refused, while text that is no number at all
  // becomes 0.0.
  if (result.ec == std::errc::result_out_of_range) return false;
  if (result.ec != std::errc()) f = 0.0f;
  std::uint32_t bits;
  static_assert(sizeof bits == sizeof f);
  // The word holds the float's bit pattern and not its rounded value: "1.5" gives 0x3FC00000.
  std::memcpy(&bits, &f, sizeof bits);
  *value = bits;
  return true;
}

bool ReadWholeFile(const char* path, std::string* text) {
  constexpr long kMaxSymbolFile = 4L << 20;  // far beyond any symbol file; a bound for a stray one
  CBufFile file;
  if (!file.Open(path, 1)) return false;
  long length = file.GetFileLength();
  // A longer file is cut at this length and not refused.
  if (length > kMaxSymbolFile) length = kMaxSymbolFile;
  text->assign(static_cast<std::size_t>(length), '\0');
  long done = 0;
  while (done < length) {
    const int got = file.Read(text->data() + done, static_cast<int>(length - done));
    // A read that ends early is no failure: the loop stops and the text is trimmed to what
    // arrived.
    if (got <= 0) break;
    done += got;
  }
  text->resize(static_cast<std::size_t>(done));
  return true;
}

}  // namespace

bool CPlanTokenizer::IsCommentAt(std::size_t i) const {
  const char c = pText[i];
  if (c == '#' || c == '(') return true;
  return c == '/' && i + 1 < nLength && (pText[i + 1] == '/' || pText[i + 1] == '*');
}

bool CPlanTokenizer::Skip(bool crossLines) {
  while (nCursor < nLength) {
    const char c = pText[nCursor];
    if (IsSeparator(c)) {
      ++nCursor;
    } else if (IsLineEnd(c)) {
      // The line end is left unread, so later calls of NextTokenOnLine keep failing until SkipLine
      // moves on.
      if (!crossLines) return false;
      ++nCursor;
    } else if (IsCommentAt(nCursor)) {
      while (nCursor < nLength && !IsLineEnd(pText[nCursor])) ++nCursor;
    } else {
      return true;
    }
  }
  return false;
}

// The cursor must stand on a character that Skip has stopped at. That keeps the read within the
// text and the token non-empty, so callers may look at token[0].
std::string_view CPlanTokenizer::ReadToken() {
  const std::size_t start = nCursor;
  if (pText[nCursor] == '}') {
    ++nCursor;
    return {pText + start, 1};
  }
  while (nCursor < nLength) {
    const char c = pText[nCursor];
    // A '{' does not end a token, so "A{id_X" comes out in one piece and LoadEnumIds has to split
    // it.
    if (IsSeparator(c) || IsLineEnd(c) || c == '}' || IsCommentAt(nCursor)) break;
    ++nCursor;
  }
  return {pText + start, nCursor - start};
}

bool CPlanTokenizer::NextToken(std::string_view* token) {
  if (!Skip(true)) return false;
  *token = ReadToken();
  return true;
}

bool CPlanTokenizer::NextTokenOnLine(std::string_view* token) {
  if (!Skip(false)) return false;
  *token = ReadToken();
  return true;
}

void CPlanTokenizer::SkipLine() {
  while (nCursor < nLength && !IsLineEnd(pText[nCursor])) ++nCursor;
  // Takes one line end in the form "\r\n", "\r" or "\n", so a blank line after it still counts as
  // a line of its own.
  if (nCursor < nLength && pText[nCursor] == '\r') ++nCursor;
  if (nCursor < nLength && pText[nCursor] == '\n') ++nCursor;
}

PlanTokenClass ClassifyPlanToken(std::string_view token) {
  if (token.empty()) return PlanTokenClass::Other;
  // Tested before the number class, so "_5_" is a symbol. The prefixes are case-sensitive here.
  if (token.starts_with("id") || token[0] == '_' || token.starts_with("A_") || token.starts_with("AA_"))
    return PlanTokenClass::Symbol;
  // Only the first character decides; whether the rest is a number is left to ParsePlanNumber.
  if (BeginsLikeNumber(token[0])) return PlanTokenClass::Number;
  if (token[0] == '"') return PlanTokenClass::Text;
  return PlanTokenClass::Other;
}

bool ParsePlanNumber(std::string_view token, std::uint32_t* value) {
  static const char kNumberChars[] = "xXABCDEFabcdef0123456789.+-_";
  if (token.empty()) return false;
  // The zero character is refused separately because strchr would find it as the end of the list.
  for (char c : token)
    if (c == '\0' || !std::strchr(kNumberChars, c)) return false;
  // "_12_" is passed on as "12_" and gives 12, as the decimal reader stops at the underscore.
  if (token[0] == '_') return ParseDecimal(token.substr(1), value);
  if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    std::uint64_t v = 0;
    for (std::size_t i = 2; i < token.size() && IsHexDigit(token[i]); ++i) {
      v = v * 16 + static_cast<std::uint64_t>(HexValue(token[i]));
      if (v > 0xFFFFFFFFull) return false;
    }
    *value = static_cast<std::uint32_t>(v);
    return true;
  }
  // The point alone makes a real: "2" gives the integer 2, but "2." gives the bits 0x40000000.
  if (token.find('.') != std::string_view::npos) return ParseReal(token, value);
  return ParseDecimal(token, value);
}

CPlanSymbols::CPlanSymbols() {
  aSpecial = {{"_BROADCAST_", static_cast<std::int32_t>(planword::kBroadcast)},
              {"_STRAIGHTAHEAD_", static_cast<std::int32_t>(planword::kStraightAhead)},
              {"_TEMPORARILY_", static_cast<std::int32_t>(planword::kTemporarily)},
              {"_MESSAGE_DATA_", static_cast<std::int32_t>(planword::kMessageData)},
              {"_NO_BEH_CHANGE_", static_cast<std::int32_t>(planword::kNoBehaviorChange)},
              {"_PREVIOUS_BEH_", static_cast<std::int32_t>(planword::kPreviousBehavior)}};
  // Adds "_0_" to "_50_" with their own numbers; the longest takes five of the eight characters
  // with its closing zero.
  for (int n = 0; n <= 50; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "_%d_", n);
    aSpecial.push_back({name, n});
  }
}

static std::string UpperName(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = Upper(c);
  return key;
}

// The special names are kept, and the count of dropped names is reset by LoadFromTexts instead.
void CPlanSymbols::Clear() {
  aLoaded.clear();
  mLoadedByName.clear();
}

void CPlanSymbols::Drop(std::string_view prefix, std::string_view name, const char* why) {
  // Every drop is counted, but only the first one is described.
  if (nDropped++ > 0) return;
  // A stray token can be very long: enough of it to find it by.
  constexpr std::size_t kShown = 40;
  FirstDropped.assign(prefix).append(name);
  if (FirstDropped.size() > kShown) {
    FirstDropped.resize(kShown);
    FirstDropped += "...";
  }
  pDroppedWhy = why;
}

void CPlanSymbols::Add(std::string_view prefix, std::string_view name, int value) {
  // The prefix counts towards the limit, so a sound's own name has 7 characters fewer to use.
  if (prefix.size() + name.size() > static_cast<std::size_t>(kNameChars))
    return Drop(prefix, name, "name over 35 characters");
  if (aLoaded.size() >= static_cast<std::size_t>(kMaxLoaded)) return Drop(prefix, name, "more than 2099 symbols");
  PlanSymbol symbol;
  symbol.name.reserve(prefix.size() + name.size());
  symbol.name.append(prefix).append(name);
  symbol.value = value;
  // emplace keeps an existing key, so of two names that differ only in case the first one loaded
  // is found. The index is taken before push_back and so is that of the new symbol.
  mLoadedByName.emplace(UpperName(symbol.name), static_cast<int>(aLoaded.size()));
  aLoaded.push_back(std::move(symbol));
}

void CPlanSymbols::LoadEnumIds(std::string_view text) {
  CPlanTokenizer tokens(text.data(), text.size());
  std::string_view token;
  bool inBlock = false;
  int count = 0;
  while (tokens.NextToken(&token)) {
    if (token == "}") {
      inBlock = false;
      continue;
    }
    // A '{' opens a block wherever it stands, also joined to a word ("enum A{", "{id_X,").
    for (;;) {
      const std::size_t brace = token.find('{');
      const std::string_view word = token.substr(0, brace);
      // The count rises even when Add drops the name, so the names after it keep their values. In
      // "enum A{id_X," the word A stands outside a block and is passed over, and id_X gets 0.
      if (inBlock && !word.empty()) Add("", word, count++);
      if (brace == std::string_view::npos) break;
      inBlock = true;
      // Each block numbers its names from 0 again.
      count = 0;
      token.remove_prefix(brace + 1);
    }
  }
}

void CPlanSymbols::LoadAnimAssm(std::string_view text) {
  CPlanTokenizer tokens(text.data(), text.size());
  tokens.SkipLine();  // the header line
  std::string_view token;
  int count = 0;
  while (!tokens.AtEnd()) {
    while (tokens.NextTokenOnLine(&token) && token.starts_with("AA_")) Add("", token, count++);
    // The first token without the AA_ prefix ends the names of its line, but the count runs on
    // over the lines.
    tokens.SkipLine();
  }
}

void CPlanSymbols::LoadSndFiles(std::string_view text) {
  CPlanTokenizer tokens(text.data(), text.size());
  std::string_view token;
  int count = 0;
  while (!tokens.AtEnd()) {
    while (tokens.NextTokenOnLine(&token) && !BeginsLikeNumber(token[0])) Add("id_SND_", token, count++);
    // A token that begins like a number ends the names of its line; the rest of it is skipped.
    tokens.SkipLine();
  }
}

void CPlanSymbols::LoadInfobTxt(std::string_view text) {
  CPlanTokenizer tokens(text.data(), text.size());
  std::string_view token;
  int count = 0;
  while (!tokens.AtEnd()) {
    // Only the first token of a line is a name. A blank or comment line adds nothing and uses up
    // no number.
    if (tokens.NextTokenOnLine(&token)) Add("id_TXT_", token, count++);
    tokens.SkipLine();
  }
}

void CPlanSymbols::LoadFromTexts(std::string_view enumIds, std::string_view animAssm, std::string_view sndFiles,
                                 std::string_view infobTxt) {
  // Loaded names are cleared first, so loading again replaces them. As the first of two equal
  // names wins, an enum id takes precedence over the other three texts.
  Clear();
  nDropped = 0;
  LoadEnumIds(enumIds);
  LoadAnimAssm(animAssm);
  LoadSndFiles(sndFiles);
  LoadInfobTxt(infobTxt);
  if (nDropped > 0)
    PrintMessage(&GameApp, "LoadSymbols: %s (%s), %d symbol%s dropped", pDroppedWhy, FirstDropped.c_str(), nDropped,
                 nDropped == 1 ? "" : "s");
}

void CPlanSymbols::LoadSymbols(const char* dataFolder) {
  std::string texts[4];
  for (int i = 0; i < 4; ++i) {
    // The folder is joined to the file name as it is, so it has to end with its own separator.
    std::string path = dataFolder ? dataFolder : "";
    path += kPlanSymbolFiles[i];
    ReadWholeFile(path.c_str(), &texts[i]);  // a missing file leaves its text empty: no symbols
  }
  LoadFromTexts(texts[0], texts[1], texts[2], texts[3]);
}

PlanSymbol CPlanSymbols::LookupSymbol(std::string_view name) const {
  // Special names must match in case as well, while the loaded names below are compared in
  // capitals.
  for (const PlanSymbol& s : aSpecial)
    if (name == s.name) return s;
  const auto found = mLoadedByName.find(UpperName(name));
  if (found != mLoadedByName.end()) return aLoaded[static_cast<std::size_t>(found->second)];
  // An unknown name gives a default-made symbol and no report.
  return {};
}
