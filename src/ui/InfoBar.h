// InfoBar.h: the on-screen message list of the info bar and the queue of messages waiting to be shown.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/RefString.h"

// One queued message: its text, its kind (the colour: 0 green, 1 cyan, any other red) and how long it
// stays up.
struct InfoBarMessage {
  CRefString Text;
  std::int32_t nKind = 0;
  std::int32_t nDuration = 0;  // ms
};

class CInfoBarList {
 public:
  static constexpr int kMaxPrefixed = 259;  // a prefixed message's characters

  CInfoBarList() = default;
  CInfoBarList(const CInfoBarList&) = delete;
  CInfoBarList& operator=(const CInfoBarList&) = delete;

  // The messages of a list file in the data root: "#" lines are comments; every other line is
  // "description value text", numbered from 0. False when the file cannot be read.
  bool Load(const char* name);
  int GetCount() const { return static_cast<int>(Messages.size()); }
  const char* GetMessage(int n) const;  // none outside the list
  std::int32_t GetValue(int n) const;   // 0 outside the list

  // Message n of the list; nothing for a number outside it.
  void QueueMessage(int n, int kind, int duration);
  void QueueText(const char* text, int kind, int duration);
  // Ends the message shown and drops every queued one.
  void ClearQueue();

  std::vector<CRefString> Messages;
  std::vector<std::int32_t> Values;
  std::uint32_t uShownUntil = 0;  // 0 while nothing is shown
};

// The one info-bar list; null before set-up makes it and after shutdown.
extern CInfoBarList* pInfoBarList;
// The messages waiting to be shown, oldest first; one queue for the whole program.
extern std::deque<InfoBarMessage> InfoBarQueue;
