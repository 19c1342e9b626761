// script.cpp: scripted input (ZENTRIK_INPUT): the line parser, the file reader and delivery before frames.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/backend.h"

namespace platform {
namespace detail {
namespace {

// One entry of the table that ParseKey searches last, after the single characters and the plain
// numbers.
struct KeyName {
  const char* name;
  int vk;
};
// Turns each entry of ZK_VIRTUAL_KEYS into a {name, value} pair, with the entry's own token as the
// text. A key added to that list can then be named in a script with no change here.
#define ZK_KEY_NAME(name, value) {#name, value},
constexpr KeyName kKeyNames[] = {ZK_VIRTUAL_KEYS(ZK_KEY_NAME)};
#undef ZK_KEY_NAME

// Takes digits with an optional leading minus and nothing else: no plus sign, no blanks, and not
// "-" alone. The limit of 12 characters keeps value far from overflowing a long long. lo and hi
// must themselves fit an int, as the result is narrowed to one. *out is written only on success.
bool ParseInt(const std::string& text, long long lo, long long hi, int* out) {
  if (text.empty() || text.size() > 12) return false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  if (text[0] == '-') value = -value;
  if (value < lo || value > hi) return false;
  *out = static_cast<int>(value);
  return true;
}

// A virtual key: a single letter or digit is that key ('a' and 'A' are 65, '5' is 53); a longer
// number is the code itself; else a VK_ name.
bool ParseKey(const std::string& text, int* vk) {
  // This test comes before the numeric one, so "8" is the digit key 56 and not code 8. Code 8 has
  // to be written "08", which is too long for this branch and goes to ParseInt.
  if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0]))) {
    *vk = std::toupper(static_cast<unsigned char>(text[0]));
    return true;
  }
  if (ParseInt(text, 1, 255, vk)) return true;
  for (const KeyName& k : kKeyNames) {
    if (SameNoCase(text, k.name)) {
      *vk = k.vk;
      return true;
    }
  }
  return false;
}

// A character: one non-blank character is itself; a longer number is the code (e.g. 32 for a blank).
bool ParseChar(const std::string& text, int* code) {
  // As with keys, a lone digit is the character itself: "5" gives 53, while "05" gives code 5.
  if (text.size() == 1) {
    *code = static_cast<unsigned char>(text[0]);
    return true;
  }
  return ParseInt(text, 1, 255, code);
}

// One kind of event. args counts the values after the event name; ParseInputLine checks it before
// it indexes the words, so it must match what the branch for that kind reads. A new row also needs
// a branch in ParseInputLine and in Deliver, since Deliver counts a kind it has no branch for as
// delivered and does nothing.
struct Grammar {
  const char* kind;
  const char* usage;
  int args;
};
constexpr Grammar kGrammar[] = {
    {"key-down", "key-down VK", 1},
    {"key-up", "key-up VK", 1},
    {"char", "char C", 1},
    {"mouse-move", "mouse-move X Y", 2},
    {"mouse-down", "mouse-down L|R X Y", 3},
    {"mouse-up", "mouse-up L|R X Y", 3},
    {"joy-move", "joy-move STICK X Y", 3},
    {"joy-down", "joy-down STICK BUTTON", 2},
    {"joy-up", "joy-up STICK BUTTON", 2},
    {"focus", "focus 0|1", 1},
};

// Builds the lParam from the script's own record of held keys. vk indexes that record, which is
// why ParseKey limits numeric codes to 1 to 255.
void PostScriptKey(UINT msg, int vk) {
  State& s = S();
  LPARAM lParam;
  if (msg == WM_KEYDOWN) {
    // Bit 30: the key was down already, as with auto-repeat.
    lParam = 1 | (s.scriptKeyDown[vk] ? (LPARAM{1} << 30) : 0);
    // Set only after bit 30 was worked out from the old value: a first key-down sends 1, a second
    // one without a key-up between them sends 0x40000001.
    s.scriptKeyDown[vk] = true;
  } else {
    // A release has bits 30 and 31 set and a repeat count of 1, even when the script never pressed
    // the key.
    lParam = static_cast<LPARAM>(0xC0000001u);
    s.scriptKeyDown[vk] = false;
  }
  PostToMain(msg, static_cast<WPARAM>(vk), lParam);
}

// x and y are client coordinates. The message carries them as they are, while the stored cursor
// position is in screen coordinates, hence the added client origin. MAKELPARAM keeps 16 bits of
// each, so -1 travels as 0xFFFF.
void PostScriptMouse(UINT msg, int x, int y) {
  State& s = S();
  {
    auto lock = Lock();
    if (Window* w = FindWindow(s.mainWindow)) {
      POINT origin = ClientOrigin(w);
      s.cursorPos = POINT{origin.x + x, origin.y + y};
    }
  }
  PostToMain(msg, s.scriptButtons, MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
}

// Delivers one event; false when it has to wait (an activation change waits for the queue to empty,
// so that it comes after the input queued before it, unless forced).
bool Deliver(const ScriptEvent& e, bool force) {
  State& s = S();
  const std::string& k = e.kind;
  if (k == "focus") {
    // Nothing has been changed at this point, so the caller can offer the same event again later.
    if (!force && !QueueEmpty()) return false;
    SetActive(e.a != 0);
    // Remembers that the script took the focus away; a real focus change in the SDL window clears
    // this again.
    s.inactiveByScript = e.a == 0;
  } else if (k == "key-down") {
    PostScriptKey(WM_KEYDOWN, e.a);
  } else if (k == "key-up") {
    PostScriptKey(WM_KEYUP, e.a);
  } else if (k == "char") {
    PostToMain(WM_CHAR, static_cast<WPARAM>(e.a), 1);
  } else if (k == "mouse-move") {
    PostScriptMouse(WM_MOUSEMOVE, e.a, e.b);
  } else if (k == "mouse-down" || k == "mouse-up") {
    bool down = k == "mouse-down";
    WPARAM flag = e.a == 0 ? MK_LBUTTON : MK_RBUTTON;
    // Updated before the message is posted, so a press includes its own button and a release does
    // not. Left down, right down, left up send 1, 3 and 2 as the button flags.
    s.scriptButtons = down ? (s.scriptButtons | flag) : (s.scriptButtons & ~flag);
    UINT msg = e.a == 0 ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    PostScriptMouse(msg, e.b, e.c);
  } else if (k == "joy-move") {
    // Stick events change the stored state and post nothing themselves; the PollJoysticks call
    // below follows up on them. The parser has already checked that e.a is a valid index.
    JoystickState& j = s.joysticks[e.a];
    j.touched = true;
    j.x = e.b;
    j.y = e.c;
  } else if (k == "joy-down" || k == "joy-up") {
    JoystickState& j = s.joysticks[e.a];
    j.touched = true;
    // Buttons count from 1, bits from 0: button 1 is bit 0 and button 32 is bit 31. The parser's
    // range of 1 to 32 keeps the shift inside the DWORD.
    DWORD bit = DWORD{1} << (e.b - 1);
    j.buttons = k == "joy-down" ? (j.buttons | bit) : (j.buttons & ~bit);
  }
  // A captured stick tells at once, so its messages keep their place among the other input.
  if (k.compare(0, 4, "joy-") == 0) PollJoysticks();
  return true;
}

}  // namespace

// Reads the whole script and stops at the first bad line, with path and line number in *error.
// After a failure *events may hold the lines read before it, so use it only when the result is
// true.
bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error) {
  struct stat st;
  std::ifstream in;
  // A directory is refused here, because on some systems it can be opened as a stream and fails
  // only when read.
  if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    *error = "ZENTRIK_INPUT: " + path + ": cannot read the file";
    return false;
  }
  events->clear();
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in an error matches the one an editor
    // shows.
    ++number;
    // The file is opened in binary mode, so lines ending in CR LF still carry their CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ScriptEvent e;
    std::string why;
    if (!ParseInputLine(line, &e, &why)) {
      *error = "ZENTRIK_INPUT: " + path + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    // A blank or comment line parses well but leaves the kind empty; it is not an event.
    if (!e.kind.empty()) events->push_back(e);
  }
  // getline stops in the same way at the end of the file and on a read error; only bad() tells
  // them apart.
  if (in.bad()) {
    *error = "ZENTRIK_INPUT: " + path + ": cannot read the file";
    return false;
  }
  // Delivered by frame; events of one frame keep the file's order.
  std::stable_sort(events->begin(), events->end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

// Delivers what is due before the next frame: with frameCount at 0, the events of frames 0 and 1.
// Relies on the script being sorted by frame.
void QueueDueScriptEvents() {
  State& s = S();
  // Events that fall due before there is a main window are not lost: the test is "at or before",
  // so they go out on a later call.
  if (!s.mainWindow) return;
  while (s.nextEvent < s.script.size() && s.script[s.nextEvent].frame <= s.frameCount + 1) {
    // An event that has to wait also holds back those after it, which keeps the order; nextEvent
    // still points at it for the next call.
    if (!Deliver(s.script[s.nextEvent], false)) return;
    ++s.nextEvent;
  }
}

// Delivers one event whatever its frame number. False means there is no window to take it or the
// script is used up.
bool DeliverNextScriptEvent() {
  State& s = S();
  if (!IsWindow(s.mainWindow) || s.nextEvent >= s.script.size()) return false;
  // Forced: a filtered wait may leave messages it does not take in the queue for good.
  Deliver(s.script[s.nextEvent], true);
  ++s.nextEvent;
  return true;
}

}  // namespace detail

// Parses "FRAME EVENT VALUES...", so "120 mouse-down L 10 20" gives frame 120, a 0, b 10, c 20. A
// line without words is a success with an empty kind, which LoadInputScript skips.
bool ParseInputLine(const std::string& line, ScriptEvent* out, std::string* error) {
  using namespace detail;
  // A '#' starts a comment even inside a value, so the character itself has to be given by its
  // code: "5 char 35".
  std::string text = line.substr(0, line.find('#'));
  std::istringstream words(text);
  std::vector<std::string> w;
  for (std::string word; words >> word;) w.push_back(word);

  *out = ScriptEvent{};
  out->frame = 0;
  if (w.empty()) return true;

  if (!ParseInt(w[0], 0, 0x7FFFFFFF, &out->frame)) {
    *error = "bad frame number '" + w[0] + "'";
    return false;
  }
  if (w.size() < 2) {
    *error = "no event after the frame number";
    return false;
  }
  const Grammar* g = nullptr;
  for (const Grammar& candidate : kGrammar)
    if (w[1] == candidate.kind) g = &candidate;
  if (!g) {
    *error = "unknown event '" + w[1] + "'";
    return false;
  }
  // Past this check the branches below may index w[2] onwards without testing the size again.
  if (static_cast<int>(w.size()) - 2 != g->args) {
    *error = std::string(static_cast<int>(w.size()) - 2 < g->args ? "too few" : "too many") +
             " values: expected FRAME " + g->usage;
    return false;
  }

  const std::string kind = g->kind;
  // Always returns false, so a branch can set the message and fail in one statement.
  auto bad = [&](const std::string& what, const std::string& value) {
    *error = "bad " + what + " '" + value + "' in " + kind;
    return false;
  };
  // Value i of an event is word 2 + i and goes to fields[i]. Loops that start at 1 leave a alone,
  // as it already holds the button or the stick.
  int* fields[] = {&out->a, &out->b, &out->c};
  if (kind == "key-down" || kind == "key-up") {
    if (!ParseKey(w[2], &out->a)) return bad("key", w[2]);
  } else if (kind == "char") {
    if (!ParseChar(w[2], &out->a)) return bad("character", w[2]);
  } else if (kind == "mouse-move") {
    // The limits are those of a signed 16-bit number, since the coordinates end up as the two
    // halves of an LPARAM.
    for (int i = 0; i < 2; ++i)
      if (!ParseInt(w[2 + i], -32768, 32767, fields[i])) return bad("coordinate", w[2 + i]);
  } else if (kind == "mouse-down" || kind == "mouse-up") {
    if (w[2] == "L" || w[2] == "l") {
      out->a = 0;
    } else if (w[2] == "R" || w[2] == "r") {
      out->a = 1;
    } else {
      return bad("button (L or R)", w[2]);
    }
    for (int i = 1; i < 3; ++i)
      if (!ParseInt(w[2 + i], -32768, 32767, fields[i])) return bad("coordinate", w[2 + i]);
  } else if (kind == "joy-move" || kind == "joy-down" || kind == "joy-up") {
    if (!ParseInt(w[2], 0, kJoystickCount - 1, &out->a)) return bad("stick (0-15)", w[2]);
    if (kind == "joy-move") {
      for (int i = 1; i < 3; ++i)
        if (!ParseInt(w[2 + i], 0, 65535, fields[i])) return bad("position (0-65535)", w[2 + i]);
    } else if (!ParseInt(w[3], 1, 32, &out->b)) {
      return bad("button (1-32)", w[3]);
    }
  } else if (kind == "focus") {
    if (w[2] != "0" && w[2] != "1") return bad("focus (0 or 1)", w[2]);
    out->a = w[2] == "1";
  }
  // Set last, so an event that failed to parse never has a kind.
  out->kind = kind;
  return true;
}

// Returns a copy of the state that Deliver keeps up to date; an index out of range gives a default
// state instead of reading past the array.
JoystickState ScriptedJoystick(int stick) {
  if (stick < 0 || stick >= kJoystickCount) return JoystickState{};
  return detail::S().joysticks[stick];
}

}  // namespace platform
