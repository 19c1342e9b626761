// DebugText.h: the diagnostic text overlay: two rings of lines, and stacks of text items to draw.
#pragma once

#include "platform/win32.h"

constexpr int kDebugRingLines = 10;
constexpr int kDebugLineChars = 150;
constexpr int kMaxTextItems = 40;
constexpr int kMaxTextArrays = 15;

struct CDebugRing {
  char aszLines[kDebugRingLines][kDebugLineChars + 1];
  int anLengths[kDebugRingLines];
  int nCount;  // lines shown, at most kDebugRingLines
  int nNext;   // the numbered ring's write position
};

// The numbered ring (AddDebugLine) and the plain one (AddDebugText), their show switches (both start
// off) and the numbered ring's line counter (1 .. 9999).
extern CDebugRing DebugLines;
extern CDebugRing DebugTexts;
extern bool bShowDebugLines;
extern bool bShowDebugTexts;
extern int nDebugLineCounter;

// "%4d: " and the counter, then the text, cut to kDebugLineChars, at the ring's write position.
void AddDebugLine(const char* text, int length);
// The text, cut to kDebugLineChars, in the slot after the last (slot 0 once all are in use).
void AddDebugText(const char* text, int length);

// One piece of text to draw with ExtTextOutA; the text and spacing are the pusher's and must outlive
// the draw.
struct CTextItem {
  const char* pText;
  int nLength;
  int x;
  int y;
  COLORREF crColour;
  UINT uOptions;
  RECT rcClip;
  const int* pSpacing;
};

bool PushTextItem(const CTextItem& item);  // false when the stack is full
const CTextItem* PopTextItem();            // the last pushed, or null; valid until the next push
bool PushTextArray(const CTextItem* items, int count);  // the array is kept by address
bool PopTextArray(const CTextItem** items, int* count);

// Draws the shown rings: numbered lines at x = 10, plain ones at x = 300, line n at y = 20 n + 40.
void DrawDebugLines(HDC dc);
// Pop every item (every array) and draw it, setting the text colour only when it changes.
void DrawTextItems(HDC dc);
void DrawTextArrays(HDC dc);

// Empties both rings and both stacks and sets the counter back (switches untouched).
void ResetDebugText();
