// dialogs.h: dialog templates: a caption, a rectangle in dialog units and a table of controls.
#pragma once

#include <cstdint>

namespace resources {

enum class ControlKind {
  Static,         // text, left-aligned unless its style says centre or right
  GroupBox,       // a labelled frame around other controls
  PushButton,
  DefPushButton,  // the button Enter presses
  CheckBox,       // checks itself when clicked
  RadioButton,    // checks itself and clears the others of its group when clicked
  Edit,           // one line of text
  ListBox,        // tells its dialog of selection changes only with LBS_NOTIFY (templates get it)
  ComboBox,       // a drop-down list
  TrackBar,       // a horizontal slider
};

// In a control's style: it starts hidden (WS_POPUP's bit, which means nothing for a control).
constexpr std::uint32_t kHidden = 0x80000000u;

// Dialog units: x in quarters, y in eighths of the dialog font's average character cell.
struct DialogRect {
  int x, y, width, height;
};

struct DialogControl {
  int id;  // -1 for labels nobody addresses
  ControlKind kind;
  DialogRect rect;
  const char* text;
  std::uint32_t style;  // WS_*, BS_*, ES_*, SS_*, LBS_*, CBS_* flags added to the kind's own
};

struct DialogFont {
  int points;
  const char* face;
};

struct DialogTemplate {
  unsigned id;       // found by MAKEINTRESOURCEA(id) ...
  const char* name;  // ... or by this name (case ignored); may be null
  const char* caption;
  DialogRect rect;
  DialogFont font;  // points 0: 8-point
  const DialogControl* controls;
  int controlCount;
  std::uint32_t style;  // WS_* flags of the dialog window itself
};

// The template of an id (a MAKEINTRESOURCEA value) or a name, or null. The program's own table is
// searched first, then the templates added with AddDialogTemplate.
const DialogTemplate* FindDialog(const char* idOrName);

// Tests and tools add templates of their own (the pointer must stay valid until removed).
void AddDialogTemplate(const DialogTemplate* dialog);
void RemoveDialogTemplate(const DialogTemplate* dialog);

}  // namespace resources
