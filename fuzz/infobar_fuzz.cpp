// infobar_fuzz.cpp: the info bar's message list over arbitrary text, loaded as set-up loads infobtxt.lst,
// every message queued as the match code queues them (numbers past both ends too), and, for a list written
// the way the shipped one is, its numbering compared with the plan symbols that name the messages.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ai/PlanSource.h"
#include "core/GameApp.h"
#include "fuzz_support.h"
#include "ui/InfoBar.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsWordChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// The description words of a list whose every line is a '#' comment or begins with a word of letters,
// digits and underscores, in printable characters and lines of at most 255: both readers agree on the
// lines of such a list. False for any other list.
bool DescriptionWords(std::string_view text, std::vector<std::string_view>* words) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    if (line.size() > 255) return false;
    for (char c : line)
      if (c < 0x20 || c > 0x7E) return false;
    if (line[0] == '#') continue;
    if (!IsLetter(line[0])) return false;
    std::size_t n = 0;
    while (n < line.size() && IsWordChar(line[n])) ++n;
    if (n < line.size() && line[n] != ' ') return false;
    words->push_back(line.substr(0, n));
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("infobar_fuzz", ".lst");
  GameApp.DataRoot = fuzz::FolderWithSlash().c_str();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::NewInput();
  fuzz::WriteFile("infobtxt.lst", data, size);

  CInfoBarList list;
  fuzz::Check(list.Load("infobtxt.lst"), "the list file not read");
  const int count = list.GetCount();
  fuzz::Check(count >= 0 && static_cast<std::size_t>(count) == list.Values.size(), "texts and values disagree");
  fuzz::Check(static_cast<std::size_t>(count) <= size, "more messages than bytes");
  InfoBarQueue.clear();
  for (int n = -1; n <= count; ++n) {
    const bool inside = n >= 0 && n < count;
    fuzz::Check((list.GetMessage(n) != nullptr) == inside, "a message outside the list, or none inside it");
    if (!inside) fuzz::Check(list.GetValue(n) == 0, "a value outside the list");
    const std::size_t before = InfoBarQueue.size();
    list.QueueMessage(n, n & 3, 1500);
    fuzz::Check(InfoBarQueue.size() == before + (inside ? 1 : 0), "queued outside the list");
  }
  list.ClearQueue();
  fuzz::Check(InfoBarQueue.empty() && list.uShownUntil == 0, "the queue not cleared");

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> words;
  if (!DescriptionWords(text, &words)) return 0;
  fuzz::Check(words.size() == static_cast<std::size_t>(count), "the list counts other lines than its words");
  CPlanSymbols symbols;
  symbols.LoadFromTexts("", "", "", text);
  for (std::size_t i = 0; i < words.size() && i < static_cast<std::size_t>(CPlanSymbols::kMaxLoaded); ++i) {
    const std::string name = "id_TXT_" + std::string(words[i]);
    if (name.size() > static_cast<std::size_t>(CPlanSymbols::kNameChars)) continue;
    std::size_t first = 0;
    while (!fuzz::SameIgnoringCase(words[first], words[i])) ++first;  // a name's first line is the one it names
    fuzz::Check(symbols.LookupSymbol(name).value == static_cast<std::int32_t>(first),
                "a plan's message symbol numbers another message");
  }
  return 0;
}
