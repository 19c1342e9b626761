// InfoBar.cpp: the on-screen message list.
#include "ui/InfoBar.h"

#include "core/BufFile.h"
#include "core/GameApp.h"

CInfoBarList* pInfoBarList = nullptr;

CInfoBarList::~CInfoBarList() { Messages.clear(); }

bool CInfoBarList::Load(const char* name) {
  Messages.clear();
  CRefString path;
  path.Format("%s%s", static_cast<const char*>(GameApp.DataRoot), name ? name : "");
  CBufFile file;
  if (!name || !file.Open(path, 1)) return false;
  CRefString line;
  while (file.ReadLine(line) > 0) Messages.push_back(line);
  file.Close();
  return true;
}

const char* CInfoBarList::GetMessage(int n) const {
  return n >= 0 && n < GetCount() ? static_cast<const char*>(Messages[static_cast<std::size_t>(n)]) : nullptr;
}
