// dialog.cpp: modal dialogs from templates: the dialog and control windows, their messages, the modal loop.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/dialog_impl.h"
#include "platform/winuser.h"

using namespace platform::detail;
using resources::ControlKind;

namespace {

// Builds a modal dialog from a template, pumps its messages until it ends, and answers the result
// inside one DialogBoxParamA call. Each control is an ordinary window whose text and style sit in
// the shared Window record, while its check, list or slider state sits in a map keyed by handle;
// both are read and changed under Lock(). Keys, mouse clicks and scripted steps meet in the
// User... functions, which change that state under the lock and notify the parent after releasing
// it. The program's dialog procedure therefore runs without these functions' lock and may open a
// further dialog, whose loop then runs nested inside the first. Scripts queue up first, and each
// dialog that opens takes the oldest one.
constexpr const char* kDialogClass = "ZentrikDialog";

struct ControlClass {
  const char* name;
  ControlKind kind;  // the kind of a window of this class (buttons look at their style)
};
// RegisterClasses registers each of these names with the same ControlProc, which looks the name up
// here again at WM_CREATE to learn the kind.
constexpr ControlClass kControlClasses[] = {
    {"Button", ControlKind::PushButton},    {"Static", ControlKind::Static},   {"Edit", ControlKind::Edit},
    {"ListBox", ControlKind::ListBox},      {"ComboBox", ControlKind::ComboBox},
    {"msctls_trackbar32", ControlKind::TrackBar},
};

// What a template's kind becomes: its class and the styles the resource compiler would give it.
struct KindInfo {
  ControlKind kind;
  const char* className;
  DWORD style;
};
// Static must stay the first row, because InfoOf falls back to it. Check boxes and radio buttons
// get the auto types, which is what lets UserClick change their check state. Radio buttons get no
// WS_TABSTOP here, so Tab reaches one only if the template adds that style.
constexpr KindInfo kKinds[] = {
    {ControlKind::Static, "Static", SS_LEFT | WS_GROUP},
    {ControlKind::GroupBox, "Button", BS_GROUPBOX},
    {ControlKind::PushButton, "Button", BS_PUSHBUTTON | WS_TABSTOP},
    {ControlKind::DefPushButton, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP},
    {ControlKind::CheckBox, "Button", BS_AUTOCHECKBOX | WS_TABSTOP},
    {ControlKind::RadioButton, "Button", BS_AUTORADIOBUTTON},
    {ControlKind::Edit, "Edit", ES_AUTOHSCROLL | WS_TABSTOP},
    {ControlKind::ListBox, "ListBox", LBS_NOTIFY | WS_TABSTOP},
    {ControlKind::ComboBox, "ComboBox", CBS_DROPDOWNLIST | WS_TABSTOP},
    {ControlKind::TrackBar, "msctls_trackbar32", WS_TABSTOP},
};

const KindInfo& InfoOf(ControlKind kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k;
  // A kind without a row becomes a plain Static, which takes no clicks.
  return kKinds[0];
}

// A map keeps its elements in place when others are added or erased, so a Control pointer stays
// good until that control's own entry goes. Callers hold Lock() while they use one.
std::map<HWND, Control>& Controls() {
  static std::map<HWND, Control> controls;
  return controls;
}

// First in, first out: DialogBoxParamA takes the front script for the dialog it is opening, nested
// dialogs included.
std::deque<platform::DialogScript>& Scripts() {
  static std::deque<platform::DialogScript> scripts;
  return scripts;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// Looks only at the window's own style, not its parent's. DialogBoxParamA depends on this: it
// picks the first tab stop while the dialog itself is still hidden.
bool Usable(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return IsWindow(hwnd) && !(style & WS_DISABLED) && (style & WS_VISIBLE);
}

// The message is sent, not posted, so the parent's handler has run by the time this returns and
// may have changed or destroyed the control. Callers do not touch the control's record afterwards.
void Notify(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (parent) SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID(control)), code),
                           reinterpret_cast<LPARAM>(control));
}

// Copies text into a caller's buffer of size characters (size 0 or less: nothing); the count copied.
LRESULT CopyOut(const std::string& text, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return 0;
  // One place is kept for the terminator: "hello" into a buffer of 4 stores "hel" and answers 3.
  std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

// Button kinds by style.
ControlKind ButtonKind(DWORD style) {
  // The type is a number within the masked bits, not a set of flags, so the whole field is
  // compared.
  switch (style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: return ControlKind::DefPushButton;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: return ControlKind::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return ControlKind::RadioButton;
    case BS_GROUPBOX: return ControlKind::GroupBox;
    default: return ControlKind::PushButton;
  }
}

// Auto buttons change their own check when clicked; the others only notify, and the program sets
// the check with BM_SETCHECK.
bool IsAuto(HWND hwnd) {
  DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
  return type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON;
}

// The controls of a radio button's group: from the nearest WS_GROUP control at or before it up to
// the next one after it, in the dialog's order.
std::vector<HWND> GroupOf(HWND control) {
  HWND dialog = GetParent(control);
  std::vector<HWND> all;
  if (OpenDialog* d = FindOpenDialog(dialog)) all = d->controls;
  auto at = std::find(all.begin(), all.end(), control);
  // A control outside any open dialog forms a group of its own.
  if (at == all.end()) return {control};
  // With controls A, B, C, D, E where A and D have WS_GROUP, asking for C walks back to A and
  // forward to D, giving A, B, C. With no WS_GROUP before it, the group starts at the dialog's
  // first control.
  auto first = at;
  while (first != all.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  // Starts one past the control, so a control that itself has WS_GROUP does not end its own group.
  auto last = at + 1;
  while (last != all.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

// List and combo boxes: one implementation, two sets of message numbers.
struct ListMessages {
  UINT add, insert, remove, reset, setSel, getSel, getText, getTextLen, count, selectString, find, findExact,
      getData, setData;
  WORD selChange;
};
// Filled by position: the order must match the fields of ListMessages. All but the last are UINT,
// so two swapped numbers would still compile.
constexpr ListMessages kListBox{LB_ADDSTRING,  LB_INSERTSTRING, LB_DELETESTRING,   LB_RESETCONTENT, LB_SETCURSEL,
                                LB_GETCURSEL,  LB_GETTEXT,      LB_GETTEXTLEN,     LB_GETCOUNT,     LB_SELECTSTRING,
                                LB_FINDSTRING, LB_FINDSTRINGEXACT, LB_GETITEMDATA, LB_SETITEMDATA,  LBN_SELCHANGE};
constexpr ListMessages kComboBox{CB_ADDSTRING,  CB_INSERTSTRING,    CB_DELETESTRING, CB_RESETCONTENT, CB_SETCURSEL,
                                 CB_GETCURSEL,  CB_GETLBTEXT,       CB_GETLBTEXTLEN, CB_GETCOUNT,     CB_SELECTSTRING,
                                 CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_GETITEMDATA,  CB_SETITEMDATA,  CBN_SELCHANGE};

// A combo box shows its selection as its text.
void SyncComboText(Control& c) {
  if (c.kind != ControlKind::ComboBox) return;
  // With no selection the text becomes empty. The record is written directly, so no notification
  // goes out.
  if (Window* w = FindWindow(c.hwnd))
    w->text = c.selection >= 0 && c.selection < static_cast<int>(c.items.size()) ? c.items[c.selection].text : "";
}

// Searches from the item after start, wrapping round; -1 when none matches.
int FindItem(const Control& c, WPARAM start, const char* text, bool exact) {
  int count = static_cast<int>(c.items.size());
  if (!text || count == 0) return -1;
  // Going through LONG makes both a 64-bit -1 and a plain 0xFFFFFFFF mean -1, which starts the
  // search at the first item.
  int from = static_cast<int>(static_cast<LONG>(start));
  if (from < -1 || from >= count) from = -1;
  // The start item itself is tried last: with 3 items and start 1 the order is 2, 0, 1; with start
  // -1 it is 0, 1, 2.
  for (int k = 1; k <= count; ++k) {
    int i = (from + k) % count;
    std::string_view item = c.items[i].text;
    // An item shorter than the text stays whole and so cannot match it.
    if (!exact) item = item.substr(0, std::strlen(text));  // a prefix will do
    if (SameNoCase(item, text)) return i;
  }
  return -1;
}

// Clears *handled for a number that is not in m, and ControlProc then passes the message to
// DefWindowProcA. Nothing here notifies the parent: a selection set by the program is silent, and
// one made through UserSelect is not.
LRESULT ListMessage(HWND hwnd, const ListMessages& m, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  auto lock = Lock();
  Control* c = FindControl(hwnd);
  if (!c) return LB_ERR;
  int count = static_cast<int>(c->items.size());
  int index = static_cast<int>(static_cast<LONG>(wParam));
  const char* text = reinterpret_cast<const char*>(lParam);
  // The two sort styles are separate flags for separate classes, so each is tested only with its
  // own kind.
  bool sorted = (c->kind == ControlKind::ListBox && (StyleOf(hwnd) & LBS_SORT)) ||
                (c->kind == ControlKind::ComboBox && (StyleOf(hwnd) & CBS_SORT));
  auto insertAt = [&](int at) -> LRESULT {
    c->items.insert(c->items.begin() + at, ListItem{text ? text : "", 0});
    // The selection follows its item: with item 2 selected, an insert at 1 makes it 3. No
    // selection (-1) is below every position and stays. The selected text is unchanged either way,
    // so a combo box needs no SyncComboText here.
    if (c->selection >= at) ++c->selection;
    return at;
  };
  // An if chain, since the numbers come from a table at run time and cannot be case labels.
  if (msg == m.add) {
    int at = count;
    if (sorted) {
      // Before the first item that sorts after it, letter case ignored.
      auto lower = [](std::string v) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char
        // above 0x7F can be.
        for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return v;
      };
      std::string want = lower(text ? text : "");
      // Equal texts go after the ones already there: adding "PEAR" to "apple", "Pear" puts it at
      // 2. Items placed by the insert message may be out of order; the scan still stops at the
      // first larger one.
      at = 0;
      while (at < count && lower(c->items[at].text) <= want) ++at;
    }
    return insertAt(at);
  }
  if (msg == m.insert) {
    // An index of -1 appends, as does an index equal to count. This path ignores the sort style.
    if (index == -1) index = count;
    if (index < 0 || index > count) return LB_ERR;
    return insertAt(index);
  }
  if (msg == m.remove) {
    if (index < 0 || index >= count) return LB_ERR;
    c->items.erase(c->items.begin() + index);
    // Removing the selected item leaves no selection; removing an earlier one moves it down, so
    // selection 3 becomes 2 when item 1 goes.
    if (c->selection == index) c->selection = -1;
    else if (c->selection > index) --c->selection;
    SyncComboText(*c);
    // count was taken before the erase, so this is the number of items left.
    return count - 1;
  }
  if (msg == m.reset) {
    c->items.clear();
    c->selection = -1;
    SyncComboText(*c);
    return LB_OKAY;
  }
  if (msg == m.setSel) {
    // An index outside the list (and -1) leaves no selection.
    bool ok = index >= 0 && index < count;
    c->selection = ok ? index : -1;
    SyncComboText(*c);
    // Clearing the selection with -1 answers LB_ERR as well, so that answer alone does not mean
    // the call went wrong.
    return ok ? index : LB_ERR;
  }
  if (msg == m.getSel) return c->selection;
  if (msg == m.count) return count;
  if (msg == m.getText) {
    if (index < 0 || index >= count || !text) return LB_ERR;
    // Windows' contract: the caller sized the buffer from the text length message.
    const std::string& t = c->items[index].text;
    // The terminator is copied too, but the returned length leaves it out.
    std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
    return static_cast<LRESULT>(t.size());
  }
  if (msg == m.getTextLen) {
    if (index < 0 || index >= count) return LB_ERR;
    return static_cast<LRESULT>(c->items[index].text.size());
  }
  if (msg == m.find || msg == m.findExact) return FindItem(*c, wParam, text, msg == m.findExact);
  // Unlike the two find messages this one also moves the selection. It accepts a prefix, and when
  // nothing matches the old selection stays.
  if (msg == m.selectString) {
    int found = FindItem(*c, wParam, text, false);
    if (found < 0) return LB_ERR;
    c->selection = found;
    SyncComboText(*c);
    return found;
  }
  if (msg == m.getData) {
    if (index < 0 || index >= count) return LB_ERR;
    return c->items[index].data;
  }
  if (msg == m.setData) {
    if (index < 0 || index >= count) return LB_ERR;
    c->items[index].data = lParam;
    return LB_OKAY;
  }
  *handled = false;
  return 0;
}

LRESULT TrackBarMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  auto lock = Lock();
  Control* c = FindControl(hwnd);
  if (!c) return 0;
  // std::clamp needs its low bound not above its high one, and setting the two ends by separate
  // messages can cross them for a while. With min 50 and max 10 the position becomes 50.
  auto clampPos = [c] { c->pos = std::clamp(c->pos, c->rangeMin, std::max(c->rangeMin, c->rangeMax)); };
  switch (msg) {
    case TBM_GETPOS: return c->pos;
    case TBM_GETRANGEMIN: return c->rangeMin;
    case TBM_GETRANGEMAX: return c->rangeMax;
    case TBM_SETPOS:
      c->pos = static_cast<int>(lParam);
      clampPos();
      return 0;
    case TBM_SETRANGE:
      // Each end is a signed 16-bit half of lParam, so 0xFFF6 is -10. Ends beyond 16 bits need the
      // two messages that set one end each.
      c->rangeMin = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      c->rangeMax = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
      clampPos();
      return 0;
    case TBM_SETRANGEMIN:
      c->rangeMin = static_cast<int>(lParam);
      clampPos();
      return 0;
    case TBM_SETRANGEMAX:
      c->rangeMax = static_cast<int>(lParam);
      clampPos();
      return 0;
    // Kept at 1 or more.
    case TBM_SETTICFREQ: c->ticFreq = std::max(1, static_cast<int>(wParam)); return 0;
    default: *handled = false; return 0;
  }
}

// Typed characters into an edit: appended (the caret stays at the end), backspace removes the last.
void TypeChar(HWND edit, int ch) {
  // Set under the lock and acted on after it is released, so the parent's handler can read or
  // change the text freely.
  bool changed = false, full = false;
  {
    auto lock = Lock();
    Control* c = FindControl(edit);
    Window* w = FindWindow(edit);
    // Characters sent to other kinds of control are dropped here, which lets ControlProc pass on
    // each WM_CHAR without looking at the kind.
    if (!c || !w || c->kind != ControlKind::Edit || (w->style & (ES_READONLY | WS_DISABLED))) return;
    if (ch == '\b') {
      if (!w->text.empty()) {
        w->text.pop_back();
        changed = true;
      }
    } else if (ch >= 0x20 && ch != 0x7F) {
      if ((w->style & ES_NUMBER) && !std::isdigit(ch)) return;
      // At the limit the character is dropped and the parent gets EN_MAXTEXT but no EN_CHANGE.
      if (static_cast<int>(w->text.size()) >= c->limit) {
        full = true;
      } else {
        w->text += static_cast<char>(ch);
        changed = true;
      }
    }
  }
  if (full) Notify(edit, EN_MAXTEXT);
  if (changed) Notify(edit, EN_CHANGE);
}

// Serves all control classes. The first block makes, removes or looks up the record, the first
// switch answers the text messages common to all kinds, and the second goes by kind. Whatever is
// left goes to DefWindowProcA.
LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ControlKind kind;
  {
    auto lock = Lock();
    if (msg == WM_CREATE) {
      Window* w = FindWindow(hwnd);
      // Answering -1 to WM_CREATE makes the window's creation fail.
      if (!w) return -1;
      Control c;
      c.hwnd = hwnd;
      for (const ControlClass& k : kControlClasses)
        if (SameNoCase(w->className, k.name)) c.kind = k.kind;
      // The class name only says "Button"; the style tells which sort. This runs once, so changing
      // the type bits later does not change the kind.
      if (c.kind == ControlKind::PushButton) c.kind = ButtonKind(w->style);
      Controls()[hwnd] = c;
      return 0;
    }
    if (msg == WM_DESTROY) {
      Controls().erase(hwnd);
      // Keeps a dialog from sending keys to a window that is gone.
      for (OpenDialog* d : OpenDialogs())
        if (d->focus == hwnd) d->focus = nullptr;
      return 0;
    }
    Control* c = FindControl(hwnd);
    // Covers messages that come before WM_CREATE or after WM_DESTROY, when there is no record.
    if (!c) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Only the kind is carried past the lock. The branches below look the record up again, since
    // it may have gone in between.
    kind = c->kind;
  }

  switch (msg) {
    case WM_SETTEXT: {
      // This relies on SetWindowTextA not sending WM_SETTEXT back to this window, which would
      // recurse without end.
      SetWindowTextA(hwnd, reinterpret_cast<const char*>(lParam));
      // Like a single-line edit: a text set by the program notifies too.
      if (kind == ControlKind::Edit) Notify(hwnd, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto lock = Lock();
      Window* w = FindWindow(hwnd);
      // wParam is the buffer's size with the terminator counted.
      return w ? CopyOut(w->text, reinterpret_cast<char*>(lParam), wParam) : 0;
    }
    case WM_GETTEXTLENGTH: return GetWindowTextLengthA(hwnd);
    case WM_CHAR: TypeChar(hwnd, static_cast<int>(wParam)); return 0;
    default: break;
  }

  bool handled = false;
  LRESULT result = 0;
  switch (kind) {
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
      if (msg == BM_GETCHECK) {
        auto lock = Lock();
        Control* c = FindControl(hwnd);
        return c ? c->check : 0;
      }
      if (msg == BM_SETCHECK) {
        auto lock = Lock();
        Control* c = FindControl(hwnd);
        // Push buttons keep no check. Values 0, 1 and 2 are stored as they are; anything higher,
        // such as 3, counts as checked.
        if (c && (kind == ControlKind::CheckBox || kind == ControlKind::RadioButton))
          c->check = static_cast<UINT>(wParam) <= 2 ? static_cast<UINT>(wParam) : BST_CHECKED;
        return 0;
      }
      if (msg == BM_CLICK) {
        // Follows the same path as a real click, so a disabled or hidden button does nothing and
        // an enabled one moves the focus and notifies.
        UserClick(hwnd);
        return 0;
      }
      break;
    case ControlKind::Edit: {
      auto lock = Lock();
      Control* c = FindControl(hwnd);
      Window* w = FindWindow(hwnd);
      if (!c || !w) return 0;
      if (msg == EM_LIMITTEXT) {
        // Zero means as long as possible, and the cap keeps the cast to int from overflowing. The
        // limit holds for typing and UserSetText; text already there is not cut, nor is text set
        // through WM_SETTEXT.
        c->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
        return 0;
      }
      if (msg == EM_GETLIMITTEXT) return c->limit;
      if (msg == EM_SETREADONLY) {
        w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
        return TRUE;
      }
      break;
    }
    case ControlKind::ListBox: result = ListMessage(hwnd, kListBox, msg, wParam, lParam, &handled); break;
    case ControlKind::ComboBox: result = ListMessage(hwnd, kComboBox, msg, wParam, lParam, &handled); break;
    case ControlKind::TrackBar: result = TrackBarMessage(hwnd, msg, wParam, lParam, &handled); break;
    default: break;
  }
  return handled ? result : DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The program's procedure sees each message first, and a nonzero answer from it ends the handling.
// DialogBoxParamA adds the OpenDialog record only after the controls exist, so messages sent while
// the windows are being created skip the program's procedure.
LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = nullptr;
  {
    auto lock = Lock();
    // Copied out so that the program's code is called without this lock.
    if (OpenDialog* d = FindOpenDialog(hwnd)) proc = d->proc;
  }
  if (proc) {
    INT_PTR r = proc(hwnd, msg, wParam, lParam);
    // The answer to WM_INITDIALOG goes back even when it is 0, because DialogBoxParamA reads it to
    // decide whether to set the first focus.
    if (r || msg == WM_INITDIALOG) return r;
  }
  switch (msg) {
    case WM_CLOSE:
      // A dialog's close button is its Cancel.
      SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
      return 0;
    case DM_GETDEFID: {
      auto lock = Lock();
      OpenDialog* d = FindOpenDialog(hwnd);
      // Low word: the id; high word: the mark that there is one.
      return d ? MAKELPARAM(static_cast<unsigned>(d->defaultId), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
      auto lock = Lock();
      if (OpenDialog* d = FindOpenDialog(hwnd)) d->defaultId = static_cast<int>(wParam);
      return TRUE;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// Runs for every dialog and registers only the classes not yet known.
void RegisterClasses() {
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, kDialogClass, &wc)) {
    wc = WNDCLASSA{};
    wc.lpfnWndProc = DialogProc;
    wc.lpszClassName = kDialogClass;
    RegisterClassA(&wc);
  }
  for (const ControlClass& k : kControlClasses) {
    if (GetClassInfoA(nullptr, k.name, &wc)) continue;
    // Cleared again because wc may still hold the values of the class handled before.
    wc = WNDCLASSA{};
    wc.lpfnWndProc = ControlProc;
    wc.lpszClassName = k.name;
    RegisterClassA(&wc);
  }
}

// Records of windows that went away without being destroyed (a platform restart) are dropped.
void PruneControls() {
  auto lock = Lock();
  for (auto it = Controls().begin(); it != Controls().end();)
    it = FindWindow(it->first) ? std::next(it) : Controls().erase(it);
}

// The dialog font's average character cell in pixels: dialog units are quarters and eighths of it.
void BaseUnits(const resources::DialogTemplate& t, int* x, int* y) {
  // The added 4 rounds to the nearest pixel. 8 points gives a cell of 6 by 13, 10 points one of 8
  // by 16. A size of 0 or less counts as 8.
  int points = t.font.points > 0 ? t.font.points : 8;
  *x = std::max(1, (6 * points + 4) / 8);
  *y = std::max(1, (13 * points + 4) / 8);
}

HWND FirstTabStop(const OpenDialog& d) {
  for (HWND c : d.controls)
    if (Usable(c) && (StyleOf(c) & WS_TABSTOP)) return c;
  // With no usable tab stop the first control is taken whatever its state; null only when the
  // dialog has no controls.
  return d.controls.empty() ? nullptr : d.controls.front();
}

// The stops are gathered anew each time, so a control enabled, disabled or hidden since the last
// Tab is treated by its present state. The caller holds the lock.
void MoveFocus(OpenDialog* d, bool backwards) {
  std::vector<HWND> stops;
  for (HWND c : d->controls)
    if (Usable(c) && (StyleOf(c) & WS_TABSTOP)) stops.push_back(c);
  if (stops.empty()) return;
  auto at = std::find(stops.begin(), stops.end(), d->focus);
  std::size_t i = at == stops.end() ? 0 : static_cast<std::size_t>(at - stops.begin());
  // Going back adds size - 1 instead of subtracting 1, since the index is unsigned: with 3 stops,
  // index 0 goes to (0 + 2) % 3 = 2. If the focus is on no stop, either direction lands on the
  // first.
  if (at != stops.end()) i = backwards ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
  d->focus = stops[i];
}

void PressButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  // A disabled button cannot be pressed; an id with no button still sends its command.
  if (button && (StyleOf(button) & WS_DISABLED)) return;
  // Does not go through UserClick, so the focus stays where it is and a hidden button's command is
  // still sent.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// Searches from the last control back, so where two overlap the later one wins, such as a button
// listed after the group box around it. Right and bottom edges are outside.
HWND ControlAt(const OpenDialog& d, POINT screen) {
  for (auto it = d.controls.rbegin(); it != d.controls.rend(); ++it) {
    RECT r{};
    if (!Usable(*it) || !GetWindowRect(*it, &r)) continue;
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) return *it;
  }
  return nullptr;
}

// Input meant for the dialog: keys go to its focused control (Enter, Esc and Tab as in any dialog),
// mouse clicks to the control under the pointer. False for messages it leaves to their window.
bool DialogInput(OpenDialog* d, MSG& m) {
  HWND main = S().mainWindow;
  // The main window's and the owner's input is taken too, so the program behind does not act on it
  // while the dialog is open. DialogScript::Key relies on this when it posts to the main window.
  bool ours = m.hwnd == main || m.hwnd == d->hwnd || IsSelfOrDescendant(m.hwnd, d->hwnd) ||
              (m.hwnd && m.hwnd == d->owner);
  if (!ours) return false;
  HWND focus;
  ControlKind kind = ControlKind::Static;
  {
    auto lock = Lock();
    focus = d->focus;
    if (Control* c = FindControl(focus)) kind = c->kind;
  }
  bool button = kind == ControlKind::PushButton || kind == ControlKind::DefPushButton ||
                kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      int vk = static_cast<int>(m.wParam & 0xFF);
      if (vk == VK_RETURN) {
        // Only a plain push button takes Enter itself. From any other control, or with no focus,
        // Enter presses the default button.
        if (focus && (kind == ControlKind::PushButton)) {
          UserClick(focus);
        } else {
          PressButton(d->hwnd, d->defaultId);
        }
      } else if (vk == VK_ESCAPE) {
        // Sends the command even if the dialog has no Cancel button.
        PressButton(d->hwnd, IDCANCEL);
      } else if (vk == VK_TAB) {
        auto lock = Lock();
        MoveFocus(d, S().keyDown[VK_SHIFT]);
      } else if (vk == VK_SPACE && button) {
        UserClick(focus);
      } else if ((vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT) &&
                 (kind == ControlKind::ListBox || kind == ControlKind::ComboBox || kind == ControlKind::TrackBar)) {
        int step = vk == VK_UP || vk == VK_LEFT ? -1 : 1;
        if (kind == ControlKind::TrackBar) {
          // Each arrow key is a finished move; UserSlide keeps the new position inside the range.
          UserSlide(focus, static_cast<int>(SendMessageA(focus, TBM_GETPOS, 0, 0)) + step, true);
        } else {
          UINT count = kind == ControlKind::ListBox ? LB_GETCOUNT : CB_GETCOUNT;
          UINT cur = kind == ControlKind::ListBox ? LB_GETCURSEL : CB_GETCURSEL;
          int n = static_cast<int>(SendMessageA(focus, count, 0, 0));
          int at = static_cast<int>(SendMessageA(focus, cur, 0, 0));
          // With nothing selected, any arrow picks item 0. An empty list has no selection either,
          // so clamp is never reached with an upper bound of -1.
          int next = at < 0 ? 0 : std::clamp(at + step, 0, n - 1);
          // At either end next equals at, and the parent is not told.
          if (n > 0 && next != at) UserSelect(focus, next);
        }
      } else {
        // The WM_CHAR this queues comes back through this function on a later pass. Enter, Esc and
        // Tab are handled above and so never become characters.
        TranslateMessage(&m);  // characters for an edit
      }
      return true;
    }
    case WM_CHAR:
      if (focus && kind == ControlKind::Edit) TypeChar(focus, static_cast<int>(m.wParam));
      return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_MOUSEMOVE:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      // Signed, because a point left of or above the receiving window has negative coordinates:
      // 0xFFFF is -1. ControlAt compares screen rectangles, hence the conversion that follows.
      POINT p{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(m.lParam))),
              static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(m.lParam)))};
      ClientToScreen(m.hwnd, &p);
      HWND hit = ControlAt(*d, p);
      if (m.message == WM_LBUTTONDOWN) {
        d->pressed = hit;
        if (hit) UserFocus(hit);
      } else {
        // A click counts only if press and release land on the same control; dragging off it
        // before release cancels it.
        if (hit && hit == d->pressed) UserClick(hit);
        d->pressed = nullptr;
      }
      return true;
    }
    default: return false;
  }
}

// The dialog's message loop: messages first, then the script's next step, then scripted input;
// headless, with nothing left, the dialog is closed as a person would (WM_CLOSE, so Cancel), and
// ended with IDCANCEL if that did not close it. False when WM_QUIT ended it.
bool RunModalLoop(OpenDialog* d) {
  bool headless = S().host->Kind() == platform::Backend::Headless;
  while (!d->ended && IsWindow(d->hwnd)) {
    RunDialogActions();
    // The actions just run may have ended the dialog, and then no further message should be taken.
    if (d->ended) break;
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));  // for the loop that owns it
        return false;
      }
      if (!DialogInput(d, m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      // Marks the picture on every message, but it is drawn only once the queue is empty, so a
      // burst of messages costs one drawing.
      if (!headless) S().pictureDirty = true;
      continue;
    }
    if (d->nextStep < d->steps.size()) {
      // One step per pass, and only with the queue empty, so whatever a step posts is handled
      // before the next step runs.
      d->steps[d->nextStep++](d->hwnd);
      continue;
    }
    // The frame counter stands still in a dialog: the script's next event is the next thing to happen.
    if (DeliverNextScriptEvent()) continue;
    if (headless) {
      // The first idle pass asks politely; if the program's procedure ignores that and the loop
      // falls idle again, the next one ends the dialog by force. A headless run thus cannot hang
      // here.
      if (d->platformCloses++ == 0) {
        PostMessageA(d->hwnd, WM_CLOSE, 0, 0);
      } else {
        d->ended = true;
        d->result = IDCANCEL;
      }
      continue;
    }
    // The flag is cleared before drawing, so a change made during Present marks it again instead
    // of being lost.
    if (S().pictureDirty.exchange(false)) S().host->Present();
    WaitMessage();
  }
  return true;
}

}  // namespace

namespace platform::detail {

// Null for a handle with no control record, null itself included. The result may be used only
// while the lock is held.
Control* FindControl(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto it = Controls().find(hwnd);
  return it == Controls().end() ? nullptr : &it->second;
}

// In order of opening, so the innermost dialog is last. The pointers are not owned:
// DialogBoxParamA owns each record and takes it out before freeing it.
std::vector<OpenDialog*>& OpenDialogs() {
  static std::vector<OpenDialog*> open;
  return open;
}

OpenDialog* FindOpenDialog(HWND hwnd) {
  if (!hwnd) return nullptr;
  for (OpenDialog* d : OpenDialogs())
    if (d->hwnd == hwnd) return d;
  return nullptr;
}

// Only the dialog's own record changes; no focus message is sent.
void UserFocus(HWND control) {
  auto lock = Lock();
  if (OpenDialog* d = FindOpenDialog(GetParent(control))) d->focus = control;
}

void UserClick(HWND control) {
  ControlKind kind;
  std::vector<HWND> clear;
  {
    auto lock = Lock();
    Control* c = FindControl(control);
    if (!c || !Usable(control)) return;
    kind = c->kind;
    if (kind == ControlKind::Static || kind == ControlKind::GroupBox) return;
    if (OpenDialog* d = FindOpenDialog(GetParent(control))) d->focus = control;
    // The check changes before the notification goes out, so a handler that asks for it sees the
    // new state.
    if (IsAuto(control)) {
      if (kind == ControlKind::CheckBox) {
        // Anything but checked becomes checked, so the third state (2) goes to checked, not to
        // unchecked.
        c->check = c->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      } else if (kind == ControlKind::RadioButton) {
        // Push buttons, check boxes and radio buttons of the non-auto type in the same group are
        // left alone.
        for (HWND other : GroupOf(control)) {
          Control* o = FindControl(other);
          if (o && other != control && o->kind == ControlKind::RadioButton && IsAuto(other)) o->check = BST_UNCHECKED;
        }
        c->check = BST_CHECKED;
      }
    }
  }
  if (kind == ControlKind::PushButton || kind == ControlKind::DefPushButton || kind == ControlKind::CheckBox ||
      kind == ControlKind::RadioButton)
    Notify(control, BN_CLICKED);
}

void UserSetText(HWND control, const std::string& text) {
  {
    auto lock = Lock();
    Control* c = FindControl(control);
    Window* w = FindWindow(control);
    if (!c || !w || c->kind != ControlKind::Edit || !Usable(control) || (w->style & ES_READONLY)) return;
    if (OpenDialog* d = FindOpenDialog(GetParent(control))) d->focus = control;
    // Replaces the whole text and cuts it to the limit without EN_MAXTEXT. EN_CHANGE follows even
    // if the text is the same as before.
    w->text = text.substr(0, static_cast<std::size_t>(c->limit));
  }
  Notify(control, EN_CHANGE);
}

void UserSelect(HWND control, int index) {
  WORD code;
  bool notify;
  {
    auto lock = Lock();
    Control* c = FindControl(control);
    if (!c || !Usable(control) || (c->kind != ControlKind::ListBox && c->kind != ControlKind::ComboBox)) return;
    if (OpenDialog* d = FindOpenDialog(GetParent(control))) d->focus = control;
    // An index outside the list clears the selection, and the parent is still told.
    c->selection = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
    SyncComboText(*c);
    code = c->kind == ControlKind::ListBox ? LBN_SELCHANGE : CBN_SELCHANGE;
    // A list box notifies only if it has LBS_NOTIFY, which kKinds gives to those made from
    // templates; a combo box always does.
    notify = c->kind == ControlKind::ComboBox || (StyleOf(control) & LBS_NOTIFY);
  }
  if (notify) Notify(control, code);
}

void UserSlide(HWND control, int pos, bool final) {
  {
    auto lock = Lock();
    Control* c = FindControl(control);
    if (!c || !Usable(control) || c->kind != ControlKind::TrackBar) return;
    if (OpenDialog* d = FindOpenDialog(GetParent(control))) d->focus = control;
    c->pos = std::clamp(pos, c->rangeMin, std::max(c->rangeMin, c->rangeMax));
    // The parent is told the position actually reached, not the one asked for.
    pos = c->pos;
  }
  HWND parent = GetParent(control);
  auto lp = reinterpret_cast<LPARAM>(control);
  // A drag in progress sends only TB_THUMBTRACK; a finished move sends the position and then
  // TB_ENDTRACK. The position travels in 16 bits of wParam, so a handler with a larger or negative
  // range should ask with TBM_GETPOS.
  if (!final) {
    SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, static_cast<unsigned>(pos)), lp);
    return;
  }
  SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, static_cast<unsigned>(pos)), lp);
  SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), lp);
}

}  // namespace platform::detail

namespace platform {

DialogScript& DialogScript::SetText(int id, const std::string& text) {
  // The text is captured by copy and the id looked up when the step runs, since the dialog does
  // not exist yet when the script is written. An id that is not there gives a null handle, and the
  // step does nothing; the same holds for Click, Select and Slide.
  return Do([id, text](HWND dialog) { detail::UserSetText(GetDlgItem(dialog, id), text); });
}

DialogScript& DialogScript::Click(int id) {
  return Do([id](HWND dialog) { detail::UserClick(GetDlgItem(dialog, id)); });
}

DialogScript& DialogScript::Select(int id, int index) {
  return Do([id, index](HWND dialog) { detail::UserSelect(GetDlgItem(dialog, id), index); });
}

DialogScript& DialogScript::Slide(int id, int pos) {
  return Do([id, pos](HWND dialog) { detail::UserSlide(GetDlgItem(dialog, id), pos, true); });
}

DialogScript& DialogScript::Key(int vk) {
  return Do([vk](HWND dialog) {
    // Through the queue, the way a player's key comes: to the main window, which the dialog takes over.
    HWND target = detail::S().mainWindow ? detail::S().mainWindow : dialog;
    PostMessageA(target, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    // The standard key-up lParam: the two top bits for a key that was down and is now released,
    // and a repeat count of 1.
    PostMessageA(target, WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(0xC0000001u));
  });
}

DialogScript& DialogScript::Do(std::function<void(HWND dialog)> step) {
  steps.push_back(std::move(step));
  // Returning the script lets steps be chained; they run in the order added.
  return *this;
}

void QueueDialogScript(DialogScript script) {
  auto lock = detail::Lock();
  Scripts().push_back(std::move(script));
}

void ClearDialogScripts() {
  auto lock = detail::Lock();
  // Drops only the scripts still waiting; an open dialog has already moved its steps into its own
  // record.
  Scripts().clear();
}

int OpenDialogCount() {
  auto lock = detail::Lock();
  return static_cast<int>(detail::OpenDialogs().size());
}

}  // namespace platform

// Returns only when the dialog is over: -1 if the template or its window could not be made, 0 if
// WM_QUIT broke in, otherwise the value given to EndDialog.
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
  const resources::DialogTemplate* t = resources::FindDialog(templateName);
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  RegisterClasses();
  // Skipped while another dialog is open.
  if (OpenDialogs().empty()) PruneControls();

  int bx, by;
  BaseUnits(*t, &bx, &by);
  // Horizontal units are quarters of the cell width, vertical ones eighths of its height: at 8
  // points, 50 units across are 50 * 6 / 4 = 75 pixels.
  auto px = [bx](int units) { return units * bx / 4; };
  auto py = [by](int units) { return units * by / 8; };
  POINT origin{0, 0};
  // The template's position counts from the owner's client area, or from the screen's corner
  // without an owner.
  if (owner) ClientToScreen(owner, &origin);
  // WS_VISIBLE is held back so that the dialog appears only after WM_INITDIALOG has filled it in.
  HWND hwnd = CreateWindowExA(0, kDialogClass, t->caption ? t->caption : "", WS_POPUP | (t->style & ~WS_VISIBLE),
                              origin.x + px(t->rect.x), origin.y + py(t->rect.y), px(t->rect.width),
                              py(t->rect.height), IsWindow(owner) ? owner : nullptr, nullptr, instance, nullptr);
  if (!hwnd) return -1;
  {
    // A dialog is never the program's main window, even when it is the first window.
    auto lock = Lock();
    if (S().mainWindow == hwnd) S().mainWindow = nullptr;
  }

  auto dialog = std::make_unique<OpenDialog>();
  OpenDialog* d = dialog.get();
  d->hwnd = hwnd;
  d->owner = IsWindow(owner) ? owner : nullptr;
  d->proc = proc;
  d->cellHeight = by;
  for (int i = 0; i < t->controlCount; ++i) {
    const resources::DialogControl& c = t->controls[i];
    const KindInfo& info = InfoOf(c.kind);
    // kHidden is the template's own mark and must not reach the window as a style bit; it only
    // decides about WS_VISIBLE.
    DWORD style = WS_CHILD | info.style | (c.style & ~resources::kHidden);
    if (!(c.style & resources::kHidden)) style |= WS_VISIBLE;
    HWND control = CreateWindowExA(0, info.className, c.text ? c.text : "", style, px(c.rect.x), py(c.rect.y),
                                   px(c.rect.width), py(c.rect.height), hwnd,
                                   reinterpret_cast<HMENU>(static_cast<std::intptr_t>(c.id)), instance, nullptr);
    // A control that could not be made is left out and the dialog opens without it.
    if (!control) continue;
    d->controls.push_back(control);
    if (c.kind == ControlKind::DefPushButton) d->defaultId = c.id;
  }
  {
    auto lock = Lock();
    OpenDialogs().push_back(d);
    if (!Scripts().empty()) {
      d->steps = std::move(Scripts().front().steps);
      Scripts().pop_front();
    }
  }

  platform::EnterModalLoop();
  // Remembered so that an owner already disabled, by the program or by an outer dialog, is not
  // enabled at the end.
  bool ownerEnabled = d->owner && IsWindowEnabled(d->owner);
  if (ownerEnabled) EnableWindow(d->owner, FALSE);
  HWND first = FirstTabStop(*d);
  // A nonzero answer asks for the default focus, yet a focus the handler set itself is kept. If
  // the handler already called EndDialog, the dialog is never shown.
  if (SendMessageA(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && !d->ended) {
    auto lock = Lock();
    if (!d->focus) d->focus = first;
  }
  if (!d->ended && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  // A result already given to EndDialog wins over WM_QUIT.
  if (!RunModalLoop(d) && !d->ended) d->result = 0;
  if (ownerEnabled) EnableWindow(d->owner, TRUE);
  platform::LeaveModalLoop();

  // Done while the record is still in OpenDialogs, so DialogProc can pass WM_DESTROY to the
  // program's procedure.
  DestroyWindow(hwnd);
  INT_PTR result = d->result;
  {
    auto lock = Lock();
    auto& open = OpenDialogs();
    open.erase(std::remove(open.begin(), open.end(), d), open.end());
  }
  if (S().host->Kind() != platform::Backend::Headless) {
    S().pictureDirty = true;  // the picture without the dialog
    S().host->CursorChanged();  // the drawing showed the pointer for the dialog
  }
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto lock = Lock();
  OpenDialog* d = FindOpenDialog(dialog);
  if (!d) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only marks the dialog: the window lives on until the caller's handler returns and RunModalLoop
  // sees the flag. A second call replaces the result.
  d->ended = true;
  d->result = result;
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  auto lock = Lock();
  // Direct children only. A window being destroyed is skipped, so its id no longer finds it.
  for (auto& [key, w] : S().windows)
    if (w->parent == dialog && (w->style & WS_CHILD) && w->id == id && !w->destroying) return w->handle;
  return nullptr;
}

int GetDlgCtrlID(HWND control) { return static_cast<int>(GetWindowLongA(control, GWL_ID)); }

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  // A missing control answers 0, which a caller cannot tell from a control's own 0.
  return control ? SendMessageA(control, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  // Goes through WM_SETTEXT, so an edit sends EN_CHANGE before this returns. A handler for that
  // code which sets the same edit again needs a guard against calling itself without end.
  SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Leaves an empty string, not old contents, when the control is missing.
  buffer[0] = '\0';
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  return static_cast<UINT>(SendMessageA(control, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // Room enough for the longest case, "-2147483648", which takes 12 characters with its
  // terminator.
  char text[16];
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else
    std::snprintf(text, sizeof text, "%u", value);
  return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Each early return below thus reports failure, which is how a caller tells a bad text from a
  // real 0.
  if (translated) *translated = FALSE;
  char text[64];
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  // Longer texts are no number we could hold anyway.
  if (SendMessageA(control, WM_GETTEXTLENGTH, 0, 0) >= static_cast<LRESULT>(sizeof text) - 1) return 0;
  GetDlgItemTextA(dialog, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // A sign is taken only for signed reads; for an unsigned one "-5" fails at the digit test below.
  if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  unsigned long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    value = value * 10 + static_cast<unsigned>(*p - '0');
    // Checked at every digit, so value is at most 32 bits wide before the next multiplication and
    // cannot overflow.
    if (value > 0xFFFFFFFFull) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  // Anything but blanks after the digits spoils the whole text: "12a" gives 0 and no translation.
  if (*p) return 0;
  if (isSigned) {
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
    if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull) return 0;
    if (translated) *translated = TRUE;
    // Negated in 64 bits, because 2147483648 does not fit an int before its sign is changed.
    long long v = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    return static_cast<UINT>(static_cast<int>(v));
  }
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  // Sets this one button only: no BN_CLICKED goes out and other radio buttons keep their checks.
  SendMessageA(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(SendMessageA(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  if (firstId > lastId) std::swap(firstId, lastId);
  // Collected under the lock and messaged after it, so no message is sent while the window map is
  // being walked.
  std::vector<std::pair<HWND, int>> buttons;
  {
    auto lock = Lock();
    for (auto& [key, w] : S().windows)
      if (w->parent == dialog && (w->style & WS_CHILD) && w->id >= firstId && w->id <= lastId)
        buttons.emplace_back(w->handle, w->id);
  }
  // A checkId outside the range clears every button in it. Controls in the range that are neither
  // check boxes nor radio buttons are sent the message too, but keep no check from it.
  for (auto& [button, id] : buttons) SendMessageA(button, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

// Answers whether the window was disabled before, not whether the call worked.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled, changed;
  {
    auto lock = Lock();
    Window* w = FindWindow(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // A change is disabled before and enabling now, or enabled before and disabling now, so the
    // two values are equal exactly then. The cast makes any nonzero BOOL count as true.
    changed = wasDisabled == static_cast<bool>(enable);
    w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
  }
  if (changed) SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  auto lock = Lock();
  Window* w = FindWindow(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd) {
  auto lock = Lock();
  HWND previous = nullptr;
  // Later dialogs overwrite earlier ones, so the innermost dialog with a focus gives the answer.
  for (OpenDialog* d : OpenDialogs())
    if (d->focus) previous = d->focus;
  if (!previous) previous = GetFocus();
  if (!hwnd) {
    // Clearing the focus affects the innermost dialog only.
    if (!OpenDialogs().empty()) OpenDialogs().back()->focus = nullptr;
    return previous;
  }
  if (!FindWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (OpenDialog* d = FindOpenDialog(GetParent(hwnd))) d->focus = hwnd;
  return previous;
}
