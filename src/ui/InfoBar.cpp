// InfoBar.cpp: the on-screen message list and its queue.
#include "ui/InfoBar.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/BufFile.h"
#include "core/GameApp.h"
#include "world/Sceneman.h"

// Turns a text file into a numbered message list and shows chosen messages one at a time on the
// HUD's message panel. Load fills the texts and values in step, so one number indexes both. The
// queueing calls append a text with its kind and duration to the shared queue, and Update moves
// the front of that queue to the panel through the hooks. uShownUntil is the whole display state:
// zero means that the panel is free, otherwise it is the time the message runs to.
CInfoBarList* pInfoBarList = nullptr;
std::deque<InfoBarMessage> InfoBarQueue;
InfoBarPanel InfoBarPanelHooks;

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The whole file: the list is read in one go so that a line longer than a list line can be cut
// without its rest turning into entries of its own.
bool ReadWhole(CBufFile& file, std::string* text) {
  char chunk[CBufFile::kReadAhead];
  int got;
  while ((got = file.Read(chunk, sizeof chunk)) > 0) text->append(chunk, static_cast<std::size_t>(got));
  // A count below zero ends the loop as well, and only this test tells it from the end of the
  // file. Load still turns the text read so far into entries, then returns false.
  return got == 0;
}

}  // namespace

bool CInfoBarList::Load(const char* name) {
  Messages.clear();
  Values.clear();
  CRefString path;
  path.Format("%s%s", static_cast<const char*>(GameApp.DataRoot), name ? name : "");
  CBufFile file;
  if (!name || !file.Open(path, 1)) {
    ReportError(&GameApp, "ERROR OPENING INFOBAR LIST FILE ");
    return false;
  }
  std::string text;
  const bool read = ReadWhole(file, &text);
  file.Close();
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    // Empty lines and the CR of a CR LF end carry no entry; the compiler's numbering skips them too.
    if (end > i) {
      const std::size_t length = end - i < static_cast<std::size_t>(kLineChars) ? end - i : kLineChars;
      AddLine(std::string(text, i, length).c_str());
    }
    // Steps over one end character only. After a CR the next round starts on the LF, finds a line
    // of length zero and adds nothing.
    i = end + 1;
  }
  return read;
}

void CInfoBarList::AddLine(const char* text) {
  if (text[0] == '#') return;
  // The index this line is about to get. Malformed lines are stored with a placeholder text rather
  // than dropped, because a missing entry would shift the number of every later message.
  const int number = GetCount();
  CRefString message;
  std::int32_t value = 0;
  const char* first = std::strchr(text, ' ');
  if (!first) {
    message.Format("!EEK empty description on line: %d\n", number);
  } else {
    // "GOAL 5 Blue scores" gives value 5 and text "Blue scores". Fields are split at single
    // spaces: with two spaces after GOAL the value is still 5, but the text becomes "5 Blue
    // scores".
    value = static_cast<std::int32_t>(std::strtol(first + 1, nullptr, 10));
    const char* second = std::strchr(first + 1, ' ');
    if (second) message = second + 1;
    else message.Format("!EEK no string on line: %d\n", number);
  }
  Messages.push_back(message);
  Values.push_back(value);
}

const char* CInfoBarList::GetMessage(int n) const {
  return n >= 0 && n < GetCount() ? static_cast<const char*>(Messages[static_cast<std::size_t>(n)]) : nullptr;
}

std::int32_t CInfoBarList::GetValue(int n) const {
  return n >= 0 && n < static_cast<int>(Values.size()) ? Values[static_cast<std::size_t>(n)] : 0;
}

void CInfoBarList::QueueMessage(int n, int kind, int duration) {
  const char* text = GetMessage(n);
  if (text) QueueText(text, kind, duration);
}

void CInfoBarList::QueueMessageWithPrefix(const char* prefix, int n, int kind, int duration) {
  const char* text = GetMessage(n);
  if (!text) return;
  std::string joined = prefix ? prefix : "";
  joined += text;
  if (joined.size() > static_cast<std::size_t>(kMaxPrefixed)) joined.resize(kMaxPrefixed);
  QueueText(joined.c_str(), kind, duration);
}

void CInfoBarList::QueueText(const char* text, int kind, int duration) {
  InfoBarQueue.push_back({CRefString(text ? text : ""), kind, duration});
}

void CInfoBarList::ClearQueue() {
  if (InfoBarPanelHooks.HideMessage) InfoBarPanelHooks.HideMessage();
  // Zero lets the next Update show a newly queued message at once instead of waiting out the old
  // one's time.
  uShownUntil = 0;
  InfoBarQueue.clear();
}

COLORREF CInfoBarList::KindColour(int kind) {
  if (kind == 0) return RGB(0, 255, 0);
  if (kind == 1) return RGB(0, 255, 255);
  return RGB(255, 0, 0);
}

void CInfoBarList::Update() {
  if (!pSceneman) return;
  const std::uint32_t now = pSceneman->Timing.uNow;
  const InfoBarPanel& panel = InfoBarPanelHooks;
  if (uShownUntil == 0) {
    if (InfoBarQueue.empty()) {
      // Runs on every idle Update, so the hook has to bear repeated calls with nothing on show.
      if (panel.HideMessage) panel.HideMessage();
      return;
    }
    const InfoBarMessage& next = InfoBarQueue.front();
    // At time 1000 a duration of 3000 gives 4000. The message stays up at 4000 itself and comes
    // down on the first Update with a later time; the next one goes up on the Update after that.
    uShownUntil = now + static_cast<std::uint32_t>(next.nDuration);
    if (panel.ShowMessage) panel.ShowMessage();
    if (panel.SetMessage) panel.SetMessage(next.Text, KindColour(next.nKind));
    // The pop comes last because next refers to the front element and would dangle after it.
    InfoBarQueue.pop_front();
  } else if (uShownUntil < now) {
    if (panel.HideMessage) panel.HideMessage();
    uShownUntil = 0;
  }
}
