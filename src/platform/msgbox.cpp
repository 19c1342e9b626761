// msgbox.cpp: message boxes: the host's own box when it has one, else one line on standard error.
#include <cstdio>
#include <string>

#include "platform/backend.h"

namespace platform::detail {

namespace {

struct BoxKind {
  UINT type;
  int count;
  int ids[3];
};
constexpr BoxKind kBoxKinds[] = {
    {MB_OK, 1, {IDOK}},
    {MB_OKCANCEL, 2, {IDOK, IDCANCEL}},
    {MB_YESNOCANCEL, 3, {IDYES, IDNO, IDCANCEL}},
    {MB_YESNO, 2, {IDYES, IDNO}},
    {MB_RETRYCANCEL, 2, {IDRETRY, IDCANCEL}},
};

}  // namespace

// The buttons of a box type, left to right; an unknown type is an OK box.
int BoxButtons(UINT type, int* ids) {
  const BoxKind* kind = &kBoxKinds[0];
  for (const BoxKind& k : kBoxKinds)
    if (k.type == (type & MB_TYPEMASK)) kind = &k;
  for (int i = 0; i < kind->count; ++i) ids[i] = kind->ids[i];
  return kind->count;
}

int BoxDefault(UINT type) {
  int ids[3];
  int count = BoxButtons(type, ids);
  int which = (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
  return ids[which < count ? which : 0];
}

// One line, never waiting: each line break of the text becomes " / ".
void WriteBoxLine(const std::string& caption, const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      line += " / ";
    } else {
      line += text[i];
    }
  }
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), line.c_str());
  std::fflush(stderr);
}

}  // namespace platform::detail

using namespace platform::detail;

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  State& s = S();
  std::string body = text ? text : "";
  std::string title = caption ? caption : "Error";
  int answer = 0;
  if (!s.host->MessageBox(body.c_str(), title.c_str(), type, &answer)) {
    if (!s.options.quietBoxes) WriteBoxLine(title, body);
    answer = BoxDefault(type);
  }
  auto lock = Lock();
  s.boxes.push_back(platform::RecordedBox{title, body, type, answer});
  return answer;
}

BOOL MessageBeep(UINT type) { return TRUE; }
