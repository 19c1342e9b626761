// InfoBar.h: the on-screen message list of the info bar and the queue of messages waiting to be shown.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/RefString.h"
#include "platform/win32.h"

// One queued message: its text, its kind (the colour: 0 green, 1 cyan, any other red) and how long it
// stays up.
struct InfoBarMessage {
  CRefString Text;
  std::int32_t nKind = 0;
  std::int32_t nDuration = 0;  // ms
};

// The HUD's message panel as the info bar drives it. The shell points these at the one HUD; a call
// left empty does nothing.
struct InfoBarPanel {
  void (*SetMessage)(const char* text, COLORREF colour) = nullptr;
  void (*ShowMessage)() = nullptr;
  void (*HideMessage)() = nullptr;
};
extern InfoBarPanel InfoBarPanelHooks;

class CInfoBarList {
 public:
  static constexpr int kLineChars = 256;    // a list line's characters; the rest of a longer line is dropped
  static constexpr int kMaxPrefixed = 259;  // a prefixed message's characters

  CInfoBarList() = default;
  CInfoBarList(const CInfoBarList&) = delete;
  CInfoBarList& operator=(const CInfoBarList&) = delete;

  // The messages of a list file in the data root: "#" lines are comments and empty lines are
  // skipped (as the plan compiler numbers them); every other line is "description value text",
  // numbered from 0. A file that cannot be opened is fatal.
  bool Load(const char* name);
  int GetCount() const { return static_cast<int>(Messages.size()); }
  const char* GetMessage(int n) const;  // none outside the list
  std::int32_t GetValue(int n) const;   // 0 outside the list

  // Message n of the list; nothing for a number outside it.
  void QueueMessage(int n, int kind, int duration);
  // The prefix (a model's or a team's name) and message n, cut to kMaxPrefixed characters.
  void QueueMessageWithPrefix(const char* prefix, int n, int kind, int duration);
  void QueueText(const char* text, int kind, int duration);
  // Ends the message shown and drops every queued one.
  void ClearQueue();
  // Once per HUD frame, against the scene manager's frame time: the oldest queued message goes up
  // when none is shown; the one shown comes down once its time has passed.
  void Update();

  static COLORREF KindColour(int kind);

  std::vector<CRefString> Messages;
  std::vector<std::int32_t> Values;
  std::uint32_t uShownUntil = 0;  // 0 while nothing is shown

 private:
  void AddLine(const char* text);
};

// The one info-bar list; null before set-up makes it and after shutdown.
extern CInfoBarList* pInfoBarList;
// The messages waiting to be shown, oldest first; one queue for the whole program.
extern std::deque<InfoBarMessage> InfoBarQueue;
