// DebugText.cpp: the diagnostic line rings and the text item stacks.
#include "core/DebugText.h"

#include <cstdio>
#include <cstring>

// Keeps two fixed rings of short text lines and two bounded stacks of draw requests in global
// state, and paints them through a device context. Adding and pushing only store. Drawing the
// rings leaves them as they are, so their lines show again on the next draw, while drawing the
// stacks empties them, so items have to be pushed again for each frame. Stack entries come out
// last pushed first.
CDebugRing DebugLines = {};
CDebugRing DebugTexts = {};
bool bShowDebugLines = false;
bool bShowDebugTexts = false;
int nDebugLineCounter = 0;

namespace {

CTextItem textItems[kMaxTextItems];
int nTextItems = 0;

struct TextArray {
  const CTextItem* pItems;
  int nCount;
};
TextArray textArrays[kMaxTextArrays];
int nTextArrays = 0;

// The characters of text that count: at most length, and none past a NUL.
int UsableLength(const char* text, int length) {
  if (!text || length <= 0) return 0;
  // The search is bounded by length, so text needs no terminator when length is exact.
  const void* nul = std::memchr(text, '\0', static_cast<std::size_t>(length));
  return nul ? static_cast<int>(static_cast<const char*>(nul) - text) : length;
}

}  // namespace

void AddDebugLine(const char* text, int length) {
  if (++nDebugLineCounter > 9999) nDebugLineCounter = 1;
  int slot = DebugLines.nNext;
  char* line = DebugLines.aszLines[slot];
  int prefix = std::snprintf(line, kDebugLineChars + 1, "%4d: ", nDebugLineCounter);
  // With the counter at 1 to 9999 the prefix is 6 characters, leaving 144: a 200-character text is
  // cut to 144 and the NUL lands at index 150, the last byte of the slot.
  int room = kDebugLineChars - prefix;
  int n = UsableLength(text, length);
  if (n > room) n = room;
  // The empty string stands in for null because memcpy needs a valid pointer even for zero bytes.
  std::memcpy(line + prefix, text ? text : "", static_cast<std::size_t>(n));
  line[prefix + n] = '\0';
  DebugLines.anLengths[slot] = prefix + n;
  DebugLines.nNext = slot == kDebugRingLines - 1 ? 0 : slot + 1;
  if (DebugLines.nCount < kDebugRingLines) ++DebugLines.nCount;
}

void AddDebugText(const char* text, int length) {
  // Here nCount is also the write position and nNext is not used. After ten lines the next goes to
  // slot 0 and the count drops to 1, so the other nine are no longer drawn.
  int slot = DebugTexts.nCount == kDebugRingLines ? 0 : DebugTexts.nCount;
  int n = UsableLength(text, length);
  if (n > kDebugLineChars) n = kDebugLineChars;
  std::memcpy(DebugTexts.aszLines[slot], text ? text : "", static_cast<std::size_t>(n));
  DebugTexts.aszLines[slot][n] = '\0';
  DebugTexts.anLengths[slot] = n;
  DebugTexts.nCount = slot + 1;
}

bool PushTextItem(const CTextItem& item) {
  if (nTextItems >= kMaxTextItems) return false;
  textItems[nTextItems++] = item;
  return true;
}

// Popping only lowers the count; the item stays in its slot until a push overwrites it.
const CTextItem* PopTextItem() { return nTextItems > 0 ? &textItems[--nTextItems] : nullptr; }

bool PushTextArray(const CTextItem* items, int count) {
  if (nTextArrays >= kMaxTextArrays) return false;
  textArrays[nTextArrays++] = {items, count};
  return true;
}

bool PopTextArray(const CTextItem** items, int* count) {
  if (nTextArrays <= 0) return false;
  const TextArray& top = textArrays[--nTextArrays];
  if (items) *items = top.pItems;
  if (count) *count = top.nCount;
  return true;
}

namespace {

void DrawRing(HDC dc, const CDebugRing& ring, int x) {
  // Lines appear in slot order, not by age: once the numbered ring has wrapped, the newest line
  // can stand above older ones.
  for (int n = 1; n <= ring.nCount && n <= kDebugRingLines; ++n)
    ExtTextOutA(dc, x, 20 * n + 40, 0, nullptr, ring.aszLines[n - 1], static_cast<UINT>(ring.anLengths[n - 1]),
                nullptr);
}

// The colour last set, so that runs of one colour set it once.
struct InkTracker {
  bool set = false;
  COLORREF colour = 0;
};

void DrawItem(HDC dc, const CTextItem& item, InkTracker* ink) {
  // The set flag covers a first item whose colour is 0, which would otherwise match the tracker's
  // initial value and never be selected.
  if (!ink->set || item.crColour != ink->colour) {
    SetTextColor(dc, GetNearestColor(dc, item.crColour));
    ink->set = true;
    ink->colour = item.crColour;
  }
  // A negative length would become a huge unsigned count, so it is drawn as 0 characters.
  ExtTextOutA(dc, item.x, item.y, item.uOptions, &item.rcClip, item.pText,
              static_cast<UINT>(item.nLength > 0 ? item.nLength : 0), item.pSpacing);
}

}  // namespace

void DrawDebugLines(HDC dc) {
  if (bShowDebugLines) DrawRing(dc, DebugLines, 10);
  if (bShowDebugTexts) DrawRing(dc, DebugTexts, 300);
}

void DrawTextItems(HDC dc) {
  InkTracker ink;
  while (const CTextItem* item = PopTextItem()) DrawItem(dc, *item, &ink);
}

void DrawTextArrays(HDC dc) {
  InkTracker ink;
  const CTextItem* items = nullptr;
  int count = 0;
  // Arrays come last pushed first, but the items within one are drawn in index order. A null array
  // is skipped.
  while (PopTextArray(&items, &count))
    for (int i = 0; items && i < count; ++i) DrawItem(dc, items[i], &ink);
}

void ResetDebugText() {
  DebugLines = {};
  DebugTexts = {};
  nDebugLineCounter = 0;
  nTextItems = 0;
  nTextArrays = 0;
}
