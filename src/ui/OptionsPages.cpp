// OptionsPages.cpp: the options page and the key-operations page.
#include "ui/OptionsPages.h"

#include <cstdio>

#include "core/GameApp.h"
#include "core/RefString.h"
#include "input/KeyboardController.h"
#include "sound/SoundSystem.h"
#include "ui/FrontEnd.h"
#include "ui/Pages.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"

// Kept outside the page so that the edits outlive it while the player visits the key operations or
// the pause page.
OptionsEditState OptionsEdit;
// The codes being edited, in row order and not in binding order. They reach the real bindings only
// on OK.
std::int32_t KeyEditCodes[CKeyOperationsPage::kRows] = {};
// Forward, Stop, RotateLeft, RotateRight, Jump, Attack, SpeedBurst, Pass, Shoot, QuickShot.
const int KeyRowBinding[CKeyOperationsPage::kRows] = {0, 1, 2, 3, 9, 4, 5, 7, 6, 8};

namespace {

// Milliseconds: 3, 5 and 7 times 60000, in the order of the pictures perleng3, perleng5 and
// perleng7.
constexpr int kPeriodLengths[3] = {180000, 300000, 420000};
constexpr int kMaxVolume = 7;
constexpr int kJoystickHelpText = 166, kJoystickHelpMoreText = 169;

// The index counts from 1; 0 means a length that is not in the table. ShowValue then leaves that
// length as it is until the player steps the row.
int PeriodIndexOf(int length) {
  for (int i = 0; i < 3; ++i)
    if (kPeriodLengths[i] == length) return i + 1;
  return 0;
}

// Steps value by direction within 0..last, going round at either end.
int Wrap(int value, int direction, int last) {
  // With last 2, a step on from 2 gives 0 and a step back from 0 gives 2.
  value += direction;
  if (value < 0) return last;
  return value > last ? 0 : value;
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// Frames normal, highlighted, selected; the widget takes the size of the first.
void AddThreeFrames(CWidget* widget, const char* normal, const char* highlighted, const char* selected) {
  FrameSize size = AddCachedPicture(widget, normal);
  AddCachedPicture(widget, highlighted);
  AddCachedPicture(widget, selected);
  // The callers create their buttons with size 0, so the size has to be set here, once the first
  // picture is known.
  widget->nWidth = size.cx;
  widget->nHeight = size.cy;
}

void AddButton(CFrontEndPage* page, int x, int y, const char* name, int clickSound) {
  // The name "cuskey" gives "cuskeyr" and "cuskeyd". A name longer than 30 characters would lose
  // its suffix in these buffers.
  char highlighted[32], selected[32];
  std::snprintf(highlighted, sizeof highlighted, "%sr", name);
  std::snprintf(selected, sizeof selected, "%sd", name);
  if (CWidget* button = page->AddWidget(new CButtonWidget(x, y, 0, 0, 0, 0, 2, 0, 1, 2, page, -1, -1, clickSound)))
    AddThreeFrames(button, name, highlighted, selected);
}

// The row's value picture for the value being edited.
void ValuePictureName(int row, char* name, int size) {
  // Values count from 0 and picture names from 1, hence the + 1 below: volume 7 shows opbar8. The
  // clamps keep a value out of range from naming a picture outside the set.
  const std::int32_t* edit = OptionsEdit.anEdit;
  switch (row) {
    case kOptionAttackMode:
      std::snprintf(name, size, "attack%d", Clamp(edit[row], 0, 1) + 1);
      break;
    case kOptionTeammateMode:
      std::snprintf(name, size, "teamb%d", Clamp(edit[row], 0, 1) + 1);
      break;
    case kOptionPeriodLength: {
      // Index 0, a length not in the table, shows the same picture as the shortest period.
      static const char* const kNames[4] = {"perleng3", "perleng3", "perleng5", "perleng7"};
      std::snprintf(name, size, "%s", kNames[Clamp(OptionsEdit.nPeriodIndex, 0, 3)]);
      break;
    }
    case kOptionMusicVolume:
    case kOptionEffectsVolume:
      std::snprintf(name, size, "opbar%d", Clamp(edit[row], 0, kMaxVolume) + 1);
      break;
    case kOptionBrutality:
      std::snprintf(name, size, "brutal%d", Clamp(edit[row], 0, 1) + 1);
      break;
    default:
      std::snprintf(name, size, "diffic%d", Clamp(edit[row], 0, 2) + 1);
      break;
  }
}

void TakeCurrentSettings() {
  std::int32_t* edit = OptionsEdit.anEdit;
  // Without a scene manager or sound system the matching rows keep the values they had.
  if (pSceneman) {
    edit[kOptionAttackMode] = pSceneman->GetAttackMode();
    edit[kOptionTeammateMode] = pSceneman->GetTeammateMode();
    edit[kOptionPeriodLength] = pSceneman->GetPeriodLength();
    edit[kOptionBrutality] = pSceneman->GetBrutality();
    edit[kOptionDifficulty] = pSceneman->GetDifficulty();
  }
  if (pSoundSystem) {
    edit[kOptionEffectsVolume] = pSoundSystem->GetEffectsVolume();
    edit[kOptionMusicVolume] = pSoundSystem->GetMusicVolume();
  }
  OptionsEdit.nPeriodIndex = PeriodIndexOf(edit[kOptionPeriodLength]);
  // The copy is taken after all rows are read; Cancel puts the volumes back from it.
  for (int row = 0; row < kOptionRows; ++row) OptionsEdit.anSaved[row] = edit[row];
}

}  // namespace

// Options page.

COptionsPage::COptionsPage(int returnState) {
  // Stored first because the difficulty check at the end reads nReturnState.
  SetReturnState(returnState);
  // From the Lobby and the escape pages the settings are read afresh; back from the key operations or
  // the pause page the edits go on.
  if (LastFrontEndState == 3 || LastFrontEndState == 18 || LastFrontEndState == 20) TakeCurrentSettings();

  for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 19, 20, 21})
    if (CWidget* widget = GetWidget(i)) widget->SetDisabled(1);
  if (CWidget* game = GetWidget(2)) {
    game->SetDisabled(0);
    game->SetSelected(1);
  }
  SetButtonFrames(kOk, "Okay");
  SetButtonFrames(kCancel, "Cancl");

  // From here the order of adding matters: panel, two buttons, one value picture a row, then a
  // left and a right arrow for each row. The index constants and the arithmetic in OnOtherControl
  // depend on it.
  if (CWidget* panel = AddWidget(new CAnimWidget(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, this, -1, 0)))
    AddCachedPicture(panel, "Optbkgd");
  AddButton(this, 44, 55, "cuskey", -1);
  AddButton(this, 44, 87, "opjoy", -1);
  for (int row = 0; row < kOptionRows; ++row) {
    AddWidget(new CPictureWidget(344, 124 + 32 * row, 0, 0, this, -1));
    // ShowValue finds the picture by its index, so the widget must have been added already.
    ShowValue(row);
  }
  for (int row = 0; row < kOptionRows; ++row) {
    const int y = 124 + 32 * row;
    if (CWidget* left = AddWidget(new CButtonWidget(323, y, 0, 0, 0, 0, 2, 0, 1, 2, this, -1, -1, 289)))
      AddThreeFrames(left, "oparlt1", "oparlt3", "oparlt2");
    if (CWidget* right = AddWidget(new CButtonWidget(536, y, 0, 0, 0, 0, 2, 0, 1, 2, this, -1, -1, 289)))
      AddThreeFrames(right, "oparrt1", "oparrt3", "oparrt2");
  }
  nLastWidget = nWidgets - 1;

  // Difficulty is fixed while a tournament runs, unless the page belongs to the Lobby.
  const bool lobby = LastFrontEndState == 3 || nReturnState == 3;
  if (!lobby && pSceneman && pSceneman->pGauntlet && pSceneman->pGauntlet->GetProgress() != 0)
    for (int arrow : {LeftArrow(kOptionDifficulty), RightArrow(kOptionDifficulty)})
      if (CWidget* widget = GetWidget(arrow)) widget->SetDisabled(1);
}

void COptionsPage::ShowValue(int row) {
  CWidget* picture = GetWidget(kFirstValue + row);
  if (!picture) return;
  // The period row is stepped by its index, and this is where the index becomes the length that OK
  // hands to the scene manager.
  if (row == kOptionPeriodLength && OptionsEdit.nPeriodIndex >= 1 && OptionsEdit.nPeriodIndex <= 3)
    OptionsEdit.anEdit[row] = kPeriodLengths[OptionsEdit.nPeriodIndex - 1];
  char name[16];
  ValuePictureName(row, name, sizeof name);
  picture->ClearFrames();
  AddCachedPicture(picture, name);
  picture->SetDirty();
}

void COptionsPage::StepRow(int row, int direction) {
  // A reference, so each case changes the shared edit state directly.
  std::int32_t& value = OptionsEdit.anEdit[row];
  switch (row) {
    case kOptionAttackMode:
    case kOptionTeammateMode:
      // With two values both arrows do the same, so the direction is ignored.
      value = value ? 0 : 1;
      break;
    case kOptionPeriodLength:
      // The index is moved to 0-2 for Wrap and back again: forward from 3 gives 1. From the
      // unknown index 0, forward gives 1 and back gives 3.
      OptionsEdit.nPeriodIndex = Wrap(OptionsEdit.nPeriodIndex - 1, direction, 2) + 1;
      break;
    case kOptionMusicVolume:
      // Volumes stop at their ends, where the other rows go round.
      value = Clamp(value + direction, 0, kMaxVolume);
      if (pSoundSystem) {
        // The volume takes effect at once, while the player is still choosing. It is read back so
        // that the row shows the level the sound system really holds.
        pSoundSystem->SetMusicVolume(value);
        value = pSoundSystem->GetMusicVolume();
      }
      break;
    case kOptionEffectsVolume:
      value = Clamp(value + direction, 0, kMaxVolume);
      if (pSoundSystem) {
        pSoundSystem->SetEffectsVolume(value);
        value = pSoundSystem->GetEffectsVolume();
      }
      break;
    case kOptionBrutality:
      value = Wrap(value, direction, 1);
      break;
    default:
      value = Wrap(value, direction, 2);
      break;
  }
  ShowValue(row);
  Invalidate();
}

void COptionsPage::OnButton(int index) {
  const std::int32_t* edit = OptionsEdit.anEdit;
  if (index == kOk) {
    // Volumes are missing here because StepRow has already applied them.
    if (pSceneman) {
      pSceneman->SetAttackMode(edit[kOptionAttackMode]);
      pSceneman->SetTeammateMode(edit[kOptionTeammateMode]);
      pSceneman->SetPeriodLength(edit[kOptionPeriodLength]);
      pSceneman->SetBrutality(edit[kOptionBrutality]);
      pSceneman->SetDifficulty(edit[kOptionDifficulty]);
    }
    SetFrontEndState(nReturnState);
  } else if (index == kCancel) {
    // Only the volumes need undoing: the other edits have not left OptionsEdit, and the next fresh
    // reading overwrites them.
    if (pSoundSystem) {
      pSoundSystem->SetEffectsVolume(OptionsEdit.anSaved[kOptionEffectsVolume]);
      pSoundSystem->SetMusicVolume(OptionsEdit.anSaved[kOptionMusicVolume]);
    }
    SetFrontEndState(nReturnState);
  } else {
    CDataScreenPage::OnButton(index);
  }
}

void COptionsPage::OnOtherControl(UINT message, int index) {
  if (message != kNotifyRelease) return;
  if (index == kCustomKeys) {
    SetFrontEndState(25);
  } else if (index == kJoystickHelp) {
    CRefString text(GameApp.TextPool.LoadText(GameApp.hInstance, kJoystickHelpText));
    text = text + GameApp.TextPool.LoadText(GameApp.hInstance, kJoystickHelpMoreText);
    PausedMessageBox(GameApp.hMainWnd, text, GameApp.AppName, MB_OK);
  } else if (index >= kFirstArrow && index < kFirstArrow + 2 * kOptionRows) {
    // Left and right arrows alternate, so half the offset is the row and the remainder the side:
    // offset 5 is row 2, right arrow, one step on.
    const int row = (index - kFirstArrow) / 2;
    StepRow(row, (index - kFirstArrow) % 2 ? 1 : -1);
  }
}

// From states 19 and 25 the page keeps the return state it had before, or its buttons would lead
// back to the page just left. From elsewhere it returns to where it was opened.
CFrontEndPage* MakeOptionsPage() {
  // The return state the factory gives the page, which its construction needs already.
  const int returnState =
      LastFrontEndState == 19 || LastFrontEndState == 25 ? OptionsReturnState : LastFrontEndState;
  return new COptionsPage(returnState);
}

// Key-operations page.

namespace {

struct KeyPicture {
  int nCode;
  const char* pName;
};

// Virtual-key codes with their pictures; letters have the code of their capital. The table also
// decides which keys can be bound, since OnKey refuses a code that is not in it.
const KeyPicture kKeyPictures[] = {
    {'A', "keya"},     {'B', "keyb"},      {'C', "keyc"},      {'D', "keyd"},      {'E', "keye"},
    {'F', "keyf"},     {'G', "keyg"},      {'H', "keyh"},      {'I', "keyi"},      {'J', "keyj"},
    {'K', "keyk"},     {'L', "keyl"},      {'M', "keym"},      {'N', "keyn"},      {'O', "keyo"},
    {'P', "keyp"},     {'Q', "keyq"},      {'R', "keyr"},      {'S', "keys"},      {'T', "keyt"},
    {'U', "keyu"},     {'V', "keyv"},      {'W', "keyw"},      {'X', "keyx"},      {'Y', "keyy"},
    {'Z', "keyz"},     {37, "keyarlt"},    {39, "keyarrt"},    {38, "keyarup"},    {40, "keyardn"},
    {33, "keypgup"},   {34, "keypgdn"},    {32, "keyspac"},    {16, "keyshif"},    {9, "keytab"},
    {13, "keyentr"},   {36, "keyhome"},    {35, "keyend"},     {8, "keyback"},     {17, "keyctrl"},
    {45, "keyins"},    {46, "keydel"},     {106, "keyastr"},   {111, "keyfrsl"},   {220, "keybasl"},
    {186, "keysemi"},  {190, "keyperi"},   {219, "keylbrk"},   {221, "keyrbrk"},
};

// Shown while a row waits for its key, and for a bound code that has no picture.
constexpr const char* kWaitingSign = "key-";

struct OperationButton {
  const char* pName;
  int nX, nY;
};

// The first kRows entries follow the order of KeyEditCodes, so a button's widget index is also its
// row. OK and Cancel must stay behind them.
const OperationButton kOperations[CKeyOperationsPage::kRows + 2] = {
    {"OPFRWD", 122, 113}, {"OPSTOP", 173, 152}, {"ROTALT", 75, 190},  {"ROTART", 56, 228},
    {"OPJUMP", 52, 264},  {"ATTACK", 389, 114}, {"BURST", 388, 152},  {"OPPASS", 386, 188},
    {"OPPSHOT", 386, 226}, {"OPQSHOT", 386, 264}, {"OPOKAY", 170, 305}, {"OPCANC", 344, 305},
};

// Rows 0 to 4 form the left column and rows 5 to 9 the right one.
const int kKeyPictureX[CKeyOperationsPage::kRows] = {261, 261, 261, 261, 262, 330, 330, 330, 330, 330};
const int kKeyPictureY[CKeyOperationsPage::kRows] = {112, 150, 188, 226, 264, 112, 150, 188, 226, 264};

// Unlike KeyPictureName this never returns null, so the result can go straight to a picture
// widget.
const char* ShownKeyName(int code) {
  const char* name = KeyPictureName(code);
  return name ? name : kWaitingSign;
}

}  // namespace

const char* KeyPictureName(int code) {
  for (const KeyPicture& key : kKeyPictures)
    if (key.nCode == code) return key.pName;
  return nullptr;
}

CKeyOperationsPage::CKeyOperationsPage() {
  const std::int32_t* bound = GetBoundKeys();
  // KeyRowBinding turns a row into its place among the bindings: row 4, Jump, reads binding 9.
  for (int row = 0; row < kRows; ++row) KeyEditCodes[row] = bound[KeyRowBinding[row]];

  SetBackground("KEYOPS");
  for (const OperationButton& op : kOperations) {
    char highlighted[32], selected[32];
    std::snprintf(highlighted, sizeof highlighted, "%sR", op.pName);
    std::snprintf(selected, sizeof selected, "%sD", op.pName);
    if (CWidget* button = AddWidget(new CGroupButtonWidget(2, op.nX, op.nY, 0, 0, 0, 0, 2, 0, 1, 2, this, -1)))
      AddThreeFrames(button, op.pName, highlighted, selected);
  }
  // Added after all the buttons, because ShowKey finds a row's picture at kFirstKeyPicture + row.
  for (int row = 0; row < kRows; ++row)
    if (CWidget* picture = AddWidget(new CPictureWidget(kKeyPictureX[row], kKeyPictureY[row], 0, 0, this, -1)))
      AddCachedPicture(picture, ShownKeyName(KeyEditCodes[row]));
  nLastWidget = nWidgets - 1;
}

void CKeyOperationsPage::ShowKey(int row, const char* name) {
  CWidget* picture = GetWidget(kFirstKeyPicture + row);
  if (!picture) return;
  picture->ClearFrames();
  AddCachedPicture(picture, name);
  picture->SetDirty();
}

bool CKeyOperationsPage::OnKey(WPARAM key, LPARAM) {
  const int row = FindSelectedWidget();
  // With no button selected, or with OK or Cancel selected, the key is reported as not handled.
  if (row < 0 || row >= kRows) return false;
  const int code = static_cast<int>(key);
  // Tab and Escape give up the choice: they skip the assignment, and the code below shows the old
  // key again.
  if (code != VK_TAB && code != VK_ESCAPE) {
    bool taken = false;
    // The row itself is left out of the comparison, so pressing the key it already has is
    // accepted.
    for (int other = 0; other < kRows; ++other)
      if (other != row && KeyEditCodes[other] == code) taken = true;
    if (taken || !KeyPictureName(code)) {
      if (pSoundSystem) pSoundSystem->PlaySound(kRejectSound);
      // The row stays selected and goes on waiting, so the player can try another key at once.
      return true;
    }
    KeyEditCodes[row] = code;
  }
  ShowKey(row, ShownKeyName(KeyEditCodes[row]));
  if (nWaiting == row) nWaiting = -1;
  if (CWidget* button = GetWidget(row)) {
    // Without this the row would stay selected and the next key pressed would change it again.
    button->SetSelected(0);
    button->SetDirty();
  }
  Invalidate();
  return true;
}

void CKeyOperationsPage::OnControl(UINT message, int index) {
  if (message != kNotifyRelease) return;
  if (index >= 0 && index < kRows) {
    // Another row was still waiting: its unchanged key replaces the waiting sign, so that only one
    // row shows the sign.
    if (nWaiting >= 0 && nWaiting != index) ShowKey(nWaiting, ShownKeyName(KeyEditCodes[nWaiting]));
    ShowKey(index, kWaitingSign);
    nWaiting = index;
    Invalidate();
  } else if (index == kOk) {
    std::int32_t codes[kBoundKeyCount];
    // Starts from the present bindings, so that a binding without a row on this page keeps its
    // code.
    for (int i = 0; i < kBoundKeyCount; ++i) codes[i] = GetBoundKeys()[i];
    // The reverse of the constructor's mapping: row 4 is written to binding 9.
    for (int row = 0; row < kRows; ++row) codes[KeyRowBinding[row]] = KeyEditCodes[row];
    // The bindings are the player's whether or not a match has built a keyboard controller yet.
    if (ActiveKeyboard)
      ActiveKeyboard->SaveKeyBindings(codes, kBoundKeyCount);
    else
      StoreBoundKeys(codes, kBoundKeyCount);
    SetFrontEndState(12);
  } else if (index == kCancel) {
    // Nothing needs undoing, since the constructor fills KeyEditCodes afresh from the bindings on
    // the next visit.
    SetFrontEndState(12);
  }
}

CFrontEndPage* MakeKeyOperationsPage() { return new CKeyOperationsPage; }
