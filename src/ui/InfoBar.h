// InfoBar.h: the on-screen message list of the info bar (so far its loading).
#pragma once

#include <vector>

#include "core/RefString.h"

class CInfoBarList {
 public:
  CInfoBarList() = default;
  ~CInfoBarList();
  CInfoBarList(const CInfoBarList&) = delete;
  CInfoBarList& operator=(const CInfoBarList&) = delete;

  // The messages of a list file in the data root, one a line; false when the file cannot be read.
  bool Load(const char* name);
  int GetCount() const { return static_cast<int>(Messages.size()); }
  const char* GetMessage(int n) const;  // none outside the list

  std::vector<CRefString> Messages;
};

// The one info-bar list; null before set-up makes it and after shutdown.
extern CInfoBarList* pInfoBarList;
