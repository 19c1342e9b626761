// TeamInfoPage.cpp: the team info page.
#include "ui/TeamInfoPage.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ui/FrontEnd.h"
#include "ui/Pages.h"
#include "ui/TeamArt.h"
#include "world/Gauntlet.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

// Lays out the tabbed reference page and keeps it in step with its buttons. The constructor adds
// widgets in a fixed order, and everything later finds them again by index. A tab or arrow press
// arrives in OnButton, which changes the current tab or that tab's position and then calls Refresh
// to load the matching pictures. The statistics grid is handled apart from Refresh: ShowStatistics
// fills and shows it, and HideStatistics must run when another tab takes over. Picture names come
// from tables indexed by side, and a side outside them leaves its picture empty.
constexpr int kSides = kTeamArtCount;

struct SidePictures {
  const char* pszCardHeader;
  const char* apszSubstitutes[2];
  const char* apszPortraits[3];  // k = 1, 2, 3
  const char* pszArena;
  const char* apszCrests[2];  // upper, lower
};

// The row number is the side's catalogue index, so the rows must stay in the order of
// TeamArtCodes: row 1 is "hou" in both tables.
const SidePictures kSidePictures[kSides] = {
    {"Chiplcd", {"chisub1", "chisub2"}, {"pcchipe", "pcchicb", "pcchihv"}, "Drmlchi", {"crgbchi", "crgachi"}},
    {"Houplcd", {"housub1", "housub2"}, {"pchoujw", "pchoukr", "pchoumg"}, "DrmlHou", {"crgbhou", "crgahou"}},
    {"Jamplcd", {"jamsub1", "jamsub2"}, {"pcjamjx", "pcjamnb", "pcjamhs"}, "DrmlJam", {"crgbjam", "crgajam"}},
    {"Vegplcd", {"vegsub1", "vegsub2"}, {"pcvegjf", "pcvegvo", "pcvegbr"}, "DrmlVeg", {"crgbveg", "crgaveg"}},
    {"Lndplcd", {"lndsub1", "lndsub2"}, {"pclndnm", "pclndmp", "pclnddm"}, "DrmlLnd", {"crgblnd", "crgalnd"}},
    {"Losplcd", {"lossub1", "lossub2"}, {"pclosjv", "pclosam", "pclosde"}, "DrmlLos", {"crgblos", "crgalos"}},
    {"Mosplcd", {"mossub1", "mossub2"}, {"pcmosik", "pcmosas", "pcmosfm"}, "DrmlMos", {"crgbmos", "crgamos"}},
    {"Munplcd", {"munsub1", "munsub2"}, {"pcmunzm", "pcmunkw", "pcmunhb"}, "DrmlMun", {"crgbmun", "crgamun"}},
    {"Nemplcd", {"nemsub1", "nemsub2"}, {"pcnems", "pcnemd", "pcnemg"}, "DrmlNem", {"crgbnem", "crganem"}},
    {"Newplcd", {"newsub1", "newsub2"}, {"pcnewbj", "pcnewjr", "pcnewtg"}, "DrmlNew", {"crgbnew", "crganew"}},
    {"Seaplcd", {"seasub1", "seasub2"}, {"pcseasv", "pcseatk", "pcseatm"}, "DrmlSea", {"crgbsea", "crgasea"}},
    {"Tokplcd", {"toksub1", "toksub2"}, {"pctokht", "pctokhs", "pctokor"}, "DrmlTok", {"crgbtok", "crgatok"}},
    {"Torplcd", {"torsub1", "torsub2"}, {"pctorsk", "pctorjh", "pctorrz"}, "DrmlTor", {"crgbtor", "crgator"}},
    {"Warplcd", {"warsub1", "warsub2"}, {"pcwarvw", "pcwarws", "pcwarjm"}, "DrmlWar", {"crgbwar", "crgawar"}},
};

// Null outside 0-13. A catalogue longer than the table, or side -1 when there is no scene, then
// ends in an empty picture instead of a read past the table.
const SidePictures* SideArt(int side) { return side >= 0 && side < kSides ? &kSidePictures[side] : nullptr; }

// Left edges of the grid's columns: one for each of four players, then the side's total in column
// 4.
constexpr int kCellX[CTeamInfoPage::kColumns] = {245, 309, 382, 447, 510};
// Row r shows statistic 39 + r, so the ten rows cover 39 to 48.
constexpr int kFirstStat = 39;
constexpr int kTimeRow = 5;     // statistic 44, milliseconds
constexpr int kPercentRow = 2;  // statistic 41

// The shared flag goes to the frame together with its bitmap, because only a bitmap that is not
// shared may be deleted by its holder, as PictureSize does. A null name adds no frame.
void AddPicture(CWidget* widget, const char* name) {
  if (!widget || !name) return;
  bool shared = false;
  HBITMAP bitmap = GetCachedImage(name, &shared);
  widget->AddFrame(bitmap, shared);
}

void Show(CWidget* widget) {
  if (!widget) return;
  widget->SetDirty();
  widget->SetDisabled(0);
}

// Clears the dirty mark as well, so that no repaint asked for earlier stays pending on a widget
// that is now disabled.
void Hide(CWidget* widget) {
  if (!widget) return;
  widget->SetDisabled(1);
  widget->SetDirty(0);
}

// The picture's size, or 0 x 0 when it cannot be had.
FrameSize PictureSize(const char* name) {
  bool shared = false;
  HBITMAP bitmap = GetCachedImage(name, &shared);
  FrameSize size;
  BITMAP info{};
  if (bitmap && GetObjectA(bitmap, sizeof info, &info)) size = {info.bmWidth, info.bmHeight};
  // A bitmap that is not shared belongs to this function and would leak here; a shared one is
  // still in use elsewhere.
  if (bitmap && !shared) DeleteObject(bitmap);
  return size;
}

// A statistic truncated toward zero.
std::int32_t TruncateInt(double value) {
  // Converting a double that does not fit the integer type is undefined in C++, so infinities, NaN
  // and values out of range give 0 instead.
  if (!std::isfinite(value) || value >= 2147483647.0 || value <= -2147483648.0) return 0;
  return static_cast<std::int32_t>(value);
}

// A statistic truncated to 16 bits as the screen always showed it: toward zero, then wrapped.
std::int16_t Truncate16(double value) { return static_cast<std::int16_t>(TruncateInt(value)); }

void FormatTime(char* out, int size, std::int16_t secs) {
  // Splits whole seconds into minutes and a rest; a rest below 10 gets its own leading zero. 75
  // gives " 1:15" and 125 gives " 2:05".
  const short minutes = static_cast<short>(secs / 60), rest = static_cast<short>(secs % 60);
  std::snprintf(out, static_cast<std::size_t>(size), rest >= 10 ? "%2hd:%2hd" : "%2hd:0%hd", minutes, rest);
}

}  // namespace

// Indexed by nObjectPosition, so the order of the rows is the order in which the arrows go through
// the objects.
const ArenaObjectPictures ArenaObjectArt[CTeamInfoPage::kObjectCount] = {
    {"objdsta", "Objstar", "strgn01"}, {"objdrok", "Objrok", "rok01"},    {"objdhur", "Objhurd", "hurdl01"},
    {"objdram", "Objramp", "ramp01"},  {"objdtur", "Objturn", "turns01"}, {"objdarm", "Objarm", "armor01"},
    {"objdmin", "Objmine", "mine01"},  {"objdswr", "Objswar", "swarf01"}, {"objdgre", "Objgrnd", "grnrd01"},
    {"objdred", "Objrrnd", "redrd01"}, {"objdkbr", "Objkbr", "kilrk01"},  {"objdkil", "Objkbc", "kilba01"},
    {"objdmul", "Objmult", "multi01"}, {"objdlas", "Objlas", "lzhur01"},
};

// The plain page has no bracket header, so its 50 cells are widgets 31 to 80.
CTeamInfoPage::CTeamInfoPage() : CTeamInfoPage("four", false) {}

// The order of the AddWidget calls is what gives each widget its index, and the class constants
// rely on it. A widget added in between would shift all the later ones.
CTeamInfoPage::CTeamInfoPage(const char* panelCode, bool bracketHeader) {
  nLastWidget = bracketHeader ? 93 : 80;
  // Without a catalogue the count is 0, and the roster and arena arrows then do nothing.
  nTeamCount = pSceneman && pSceneman->pTeamCatalog ? pSceneman->pTeamCatalog->GetCount() : 0;
  nRosterLength = 4 * nTeamCount;

  static const char* const kTabs[] = {"roster", "stats", "Arena", "gamob2"};
  for (int i = 0; i < 4; ++i) {
    SetButtonFrames(kTabRoster + i, kTabs[i]);
    if (CWidget* tab = GetWidget(kTabRoster + i)) tab->SetDisabled(0);
  }

  // The group-2 panel carries this page's own pictures.
  if (CWidget* panel = GetWidget(1)) {
    panel->ClearFrames();
    // Seven frames in this order; the null entry stands for the grey picture, which has no panel
    // code. With the code "four" the names run "2four3", "2four4", "2four5", "2gray6", "2four1",
    // "2four2", "2four3".
    const char* const kSuffixes[] = {"3", "4", "5", nullptr, "1", "2", "3"};
    for (const char* suffix : kSuffixes) {
      char name[16];
      if (suffix)
        std::snprintf(name, sizeof name, "2%s%s", panelCode, suffix);
      else
        std::snprintf(name, sizeof name, "2gray6");
      AddPicture(panel, name);
    }
    panel->SetDisabled(0);
    panel->SetDirty();
    panel->SetSelected(1);
  }
  if (CWidget* panel = GetWidget(3)) panel->SetSelected(1);  // stays disabled until a tab is chosen
  if (CWidget* info = GetWidget(4)) info->SetSelected(1);
  SetButtonFrames(16, "Stleft");
  SetButtonFrames(17, "Strite");
  if (CWidget* picture = GetWidget(kMainPicture)) {
    picture->SetDisabled(0);
    picture->SetDirty();
  }

  // The animation widget needs its size when it is made, before an object is chosen, so one
  // object's first frame is measured for all of them.
  const FrameSize animSize = PictureSize("armor01");
  auto* anim = static_cast<CAnimWidget*>(
      AddWidget(new CAnimWidget(276, 96, animSize.cx, animSize.cy, 0, 0, 14, 0, 14, 14, this, -1, 1)));
  if (anim) {
    // Empty frames hold the places until ShowArenaObject clears them and loads an object's own
    // fifteen.
    for (int i = 0; i < 15; ++i) anim->AddFrame(nullptr, false);
    anim->SetDisabled(1);
  }
  // In index order from kObjectText (24) to kLowerCrest (30): description, title, card header, two
  // substitutes, upper and lower crest. Moving an entry gives its place to another widget.
  static constexpr int kPictureAt[][2] = {{0, 0}, {20, 70}, {42, 6}, {367, 65}, {95, 65}, {225, 62}, {171, 311}};
  for (const auto& at : kPictureAt) {
    if (CWidget* picture = AddWidget(new CPictureWidget(at[0], at[1], 0, 0, this, -1))) {
      picture->AddFrame(nullptr, false);
      picture->SetDisabled(1);
    }
  }
  if (bracketHeader) {
    if (CWidget* header = AddWidget(new CPictureWidget(162, 2, 0, 0, this, -1))) {
      header->AddFrame(nullptr, false);
      header->SetDisabled(1);
    }
  }

  // The statistics of the players on the ice go into the team records before they are shown.
  if (pSceneman) pSceneman->StoreOnIcePlayers();

  // Taken from the running count because the bracket header, when present, moves the cells up by
  // one.
  nCellBase = nWidgets;
  // Rows are the outer loop, so a cell's index is nCellBase + 5 * row + column, which is what
  // GetCell computes. Rows are 21 pixels apart: row 9 lies at 94 + 189 = 283.
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (CWidget* cell = AddWidget(new CPictureWidget(kCellX[c], 94 + 21 * r, 0, 0, this, -1))) {
        cell->SetDirty();
        cell->SetDisabled(1);  // shown with the statistics tab
      }
}

void CTeamInfoPage::OnButton(int index) {
  switch (index) {
    case 4:
      break;  // the page is the info button's already
    case 7:
      OnDone();
      break;
    case kTabRoster:
    case kTabStats:
    case kTabArena:
    case kTabObjects:
      SelectTab(index);
      break;
    case 16:
      StepBack();
      break;
    case 17:
      StepForward();
      break;
    default:
      CDataHubPage::OnButton(index);
      break;
  }
}

// The grid is hidden here because Refresh does not touch it. The arrows and panel 3 are enabled on
// each choice, since they are of no use before the first one.
void CTeamInfoPage::SelectTab(int tab) {
  if (tab != kTabStats) HideStatistics();
  for (int index : {17, 16, 3}) Show(GetWidget(index));
  nCurrentTab = tab;
  Refresh();
  if (tab == kTabStats) ShowStatistics();
}

// Each tab turns its own extras on and the others' off, so nothing of the previous tab stays on
// the screen.
void CTeamInfoPage::Refresh() {
  ShowPagePicture();
  switch (nCurrentTab) {
    case kTabRoster:
      ShowArenaObject(false);
      ShowRosterCard(true);
      break;
    case kTabObjects:
      ShowArenaObject(true);
      ShowRosterCard(false);
      break;
    default:
      ShowArenaObject(false);
      ShowRosterCard(false);
      break;
  }
}

void CTeamInfoPage::ShowPagePicture() {
  CWidget* picture = GetWidget(kMainPicture);
  if (!picture) return;
  picture->ClearFrames();
  switch (nCurrentTab) {
    case kTabRoster: {
      // The position packs side and picture together: 6 is side 1 with k 2, which takes portrait k
      // - 1 = 1, "pchoukr".
      const int k = nRosterPosition % 4;
      if (k == 0) {
        AddPicture(picture, "Pcrost");
      } else if (const SidePictures* art = SideArt(nRosterPosition / 4)) {
        AddPicture(picture, art->apszPortraits[k - 1]);
      }
      break;
    }
    case kTabStats:
      AddPicture(picture, "curgame");
      break;
    case kTabArena:
      if (const SidePictures* art = SideArt(nArenaPosition)) AddPicture(picture, art->pszArena);
      break;
    case kTabObjects:
      AddPicture(picture, "objdes");
      break;
    default:
      break;
  }
  picture->SetDirty();
}

void CTeamInfoPage::ShowRosterCard(bool on) {
  // The card belongs to k 0 only; on a portrait its three widgets must go, or they would lie over
  // the picture.
  if (!on || nRosterPosition % 4 != 0) {
    for (int index : {kCardHeader, kSubstitute1, kSubstitute2}) {
      if (CWidget* widget = GetWidget(index)) widget->SetDisabled(1);
    }
    return;
  }
  const SidePictures* art = SideArt(nRosterPosition / 4);
  const char* names[] = {art ? art->pszCardHeader : nullptr, art ? art->apszSubstitutes[0] : nullptr,
                         art ? art->apszSubstitutes[1] : nullptr};
  // Relies on the card header and the two substitutes having consecutive indexes, 26 to 28.
  for (int i = 0; i < 3; ++i) {
    CWidget* widget = GetWidget(kCardHeader + i);
    if (!widget) continue;
    widget->ClearFrames();
    AddPicture(widget, names[i]);
    Show(widget);
  }
}

void CTeamInfoPage::ShowArenaObject(bool on) {
  CWidget* anim = GetWidget(kObjectAnim);
  CWidget* text = GetWidget(kObjectText);
  CWidget* title = GetWidget(kObjectTitle);
  if (!on) {
    for (CWidget* widget : {anim, text, title})
      if (widget) widget->SetDisabled(1);
    return;
  }
  // A position outside the table gives null: the frames are then cleared and none are loaded.
  const ArenaObjectPictures* art =
      nObjectPosition >= 0 && nObjectPosition < kObjectCount ? &ArenaObjectArt[nObjectPosition] : nullptr;
  if (anim) {
    anim->ClearFrames();
    if (art) {
      // The frames share the first one's name, numbered 01-15 in the last two places.
      char name[16];
      std::snprintf(name, sizeof name, "%s", art->pszFirstFrame);
      const std::size_t length = std::strlen(name);
      for (int frame = 1; frame <= 15 && length >= 2; ++frame) {
        // Overwrites the last two characters in place: "strgn01" has length 7, so the digits go to
        // places 5 and 6, and the size 3 leaves room for the closing null. The length test in the
        // loop keeps the write from starting before the buffer.
        std::snprintf(name + length - 2, 3, "%02d", frame);
        AddPicture(anim, name);
      }
    }
    anim->SetDirty();
    // The new object starts at its first frame, wherever the previous animation had got to.
    anim->SetFrame(0);
    anim->SetHighlighted(1);
    anim->SetSelected(1);
    anim->SetDisabled(0);
  }
  if (text) {
    text->ClearFrames();
    if (art) AddPicture(text, art->pszDescription);
    Show(text);
  }
  if (title) {
    title->ClearFrames();
    if (art) AddPicture(title, art->pszTitle);
    Show(title);
  }
}

void CTeamInfoPage::StepBack() { Step(-1); }
void CTeamInfoPage::StepForward() { Step(1); }

// Moves the current tab's position one place with wrap-around and redraws. Before a tab is chosen
// it does nothing.
void CTeamInfoPage::Step(int direction) {
  const CGauntlet* gauntlet = pSceneman ? pSceneman->pGauntlet.get() : nullptr;
  // The ladder decides which side a step lands on; without one the side is taken as it is.
  auto stepTeam = [&](int team) { return gauntlet ? gauntlet->StepTeam(team, direction) : team; };
  // Wraps by one step only: in a roster of 56 places, 55 forward gives 0 and 0 back gives 55.
  auto wrap = [direction](int position, int length) {
    position += direction;
    if (position < 0) return length - 1;
    return position >= length ? 0 : position;
  };
  switch (nCurrentTab) {
    case kTabRoster:
      // An empty roster would make the backward wrap give -1.
      if (nRosterLength <= 0) break;
      // Example: 7 (side 1, k 3) forward is 8 (side 2, k 0). If the ladder passes over side 2 and
      // answers 3, the position becomes 12, with k kept.
      nRosterPosition = wrap(nRosterPosition, nRosterLength);
      // Hidden sides are passed over in the direction of the step.
      nRosterPosition = 4 * stepTeam(nRosterPosition / 4) + nRosterPosition % 4;
      Refresh();
      break;
    case kTabStats:
      // There are just two sides, so either arrow switches to the other one, whatever the
      // direction.
      bStatsHome = !bStatsHome;
      Refresh();
      ShowStatistics();
      break;
    case kTabArena:
      if (nTeamCount <= 0) break;
      nArenaPosition = stepTeam(wrap(nArenaPosition, nTeamCount));
      Refresh();
      break;
    case kTabObjects:
      nObjectPosition = wrap(nObjectPosition, kObjectCount);
      Refresh();
      break;
    default:
      break;
  }
}

void CTeamInfoPage::ShowStatistics() {
  FillStatistics();
  // Side -1 has no art, so without a scene both crests are shown empty.
  const int side = pSceneman ? (bStatsHome ? pSceneman->nHomeIndex : pSceneman->nAwayIndex) : -1;
  const SidePictures* art = SideArt(side);
  for (int i = 0; i < 2; ++i) {
    CWidget* crest = GetWidget(kUpperCrest + i);
    if (!crest) continue;
    crest->ClearFrames();
    if (art) AddPicture(crest, art->apszCrests[i]);
    Show(crest);
  }
  for (int i = 0; i < kCells; ++i) Show(GetWidget(nCellBase + i));
  SetFullRepaint(1);
  Invalidate();
}

// Writes four player cells and a total for each row. Three kinds of row differ in how the total is
// made: times and plain counts are summed, the percentage is worked out anew.
void CTeamInfoPage::FillStatistics() {
  const CTeam* team = nullptr;
  if (pSceneman) team = bStatsHome ? pSceneman->pHomeTeam.get() : pSceneman->pAwayTeam.get();
  char text[32];
  for (int r = 0; r < kRows; ++r) {
    const int stat = kFirstStat + r;
    // Without a team each statistic reads as 0, so the grid shows zeros instead of old text.
    auto value = [&](int player) { return team ? team->aStats[player].Get(stat) : 0.0f; };
    if (r == kTimeRow) {
      std::int16_t total = 0;
      for (int c = 0; c < 4; ++c) {
        // Milliseconds become whole seconds before they are added, so the total agrees with the
        // times shown: two players at 1900 ms count 1 + 1 = 2 seconds, not 3.
        const std::int16_t secs = Truncate16(value(c) * 0.001);
        total = static_cast<std::int16_t>(total + secs);
        FormatTime(text, sizeof text, secs);
        if (CWidget* cell = GetCell(r, c)) cell->SetText(text);
      }
      FormatTime(text, sizeof text, total);
    } else if (r == kPercentRow) {
      // Sums of statistics 36 and 40 over the four players, the two parts of the side's rate. With
      // 3 and 8 the total reads 37.50%; a second sum below 1 gives 0.00% and avoids a division by
      // zero.
      std::int32_t s36 = 0, s40 = 0;
      for (int c = 0; c < 4; ++c) {
        std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(value(c)));
        if (CWidget* cell = GetCell(r, c)) cell->SetText(text);
        if (team) {
          s36 += TruncateInt(team->aStats[c].Get(36));
          s40 += TruncateInt(team->aStats[c].Get(40));
        }
      }
      // The side's rate is its own, not the mean of the players' rates.
      if (s40 < 1)
        std::snprintf(text, sizeof text, "0.00%%");
      else
        std::snprintf(text, sizeof text, "%.2f%%", 100.0 * s36 / s40);
    } else {
      std::int16_t total = 0;
      for (int c = 0; c < 4; ++c) {
        // Added after truncation, like the times, so that the total matches the numbers in the
        // row.
        const std::int16_t n = Truncate16(value(c));
        total = static_cast<std::int16_t>(total + n);
        std::snprintf(text, sizeof text, "%2hd", n);
        if (CWidget* cell = GetCell(r, c)) cell->SetText(text);
      }
      std::snprintf(text, sizeof text, "%2hd", total);
    }
    // Each branch leaves its total in text, which is written here into the last column.
    if (CWidget* cell = GetCell(r, 4)) cell->SetText(text);
  }
}

void CTeamInfoPage::HideStatistics() {
  for (int index : {kUpperCrest, kLowerCrest}) Hide(GetWidget(index));
  for (int i = 0; i < kCells; ++i) Hide(GetWidget(nCellBase + i));
}

void CTeamInfoPage::OnOtherControl(UINT message, int index) {
  // The animation is put back to its first frame at its end, which makes it loop.
  if (index == kObjectAnim && message == kNotifyAnimEnd) {
    if (CWidget* anim = GetWidget(kObjectAnim)) anim->SetFrame(0);
  }
}

void CTeamInfoPage::OnDone() {
  HideStatistics();
  ReleaseHubArt();
  SetFrontEndState(nReturnState);
}

CFrontEndPage* MakeTeamInfoPage() { return new CTeamInfoPage; }
