// InfoBar.cpp: the on-screen message list and its queue.
#include "ui/InfoBar.h"

#include <cstdlib>
#include <cstring>

#include "core/BufFile.h"
#include "core/GameApp.h"

CInfoBarList* pInfoBarList = nullptr;
std::deque<InfoBarMessage> InfoBarQueue;

bool CInfoBarList::Load(const char* name) {
  Messages.clear();
  Values.clear();
  CRefString path;
  path.Format("%s%s", static_cast<const char*>(GameApp.DataRoot), name ? name : "");
  CBufFile file;
  if (!name || !file.Open(path, 1)) return false;
  CRefString line;
  while (file.ReadLine(line) > 0) {
    const char* text = line;
    if (text[0] == '#') continue;
    const int number = GetCount();
    CRefString message;
    std::int32_t value = 0;
    const char* first = std::strchr(text, ' ');
    if (!first) {
      message.Format("!EEK empty description on line: %d\n", number);
    } else {
      value = static_cast<std::int32_t>(std::strtol(first + 1, nullptr, 10));
      const char* second = std::strchr(first + 1, ' ');
      if (second) message = second + 1;
      else message.Format("!EEK no string on line: %d\n", number);
    }
    Messages.push_back(message);
    Values.push_back(value);
  }
  file.Close();
  return true;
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

void CInfoBarList::QueueText(const char* text, int kind, int duration) {
  InfoBarQueue.push_back({CRefString(text ? text : ""), kind, duration});
}

void CInfoBarList::ClearQueue() {
  uShownUntil = 0;
  InfoBarQueue.clear();
}
