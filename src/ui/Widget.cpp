// Widget.cpp: the front-end widgets' flags, frames, animation step and drawing.
#include "ui/Widget.h"

#include <algorithm>
#include <cstring>

#include "core/RefString.h"
#include "sound/SoundSystem.h"
#include "ui/Page.h"

namespace {

// Keeps each widget's state flags and steps its current frame toward the one those flags ask for.
// Input handlers and setters change the flags and mark the widget dirty; Animate then moves the
// frame by one and marks it dirty again; Draw paints through DrawBase, which clears the mark, so
// an unchanged widget costs no redraw. Frames are added before they can be drawn, in slots whose
// number is fixed at construction. The owning page is called back to clear other widgets' flags,
// to recognise its background bitmap and to learn that an animation has ended.
void PlayWidgetSound(int sound) {
  // A negative number stands for no sound, and a null sound system makes every widget silent.
  if (sound >= 0 && pSoundSystem) pSoundSystem->PlaySound(sound);
}

constexpr COLORREF kSelectedText = RGB(255, 0, 0);
constexpr COLORREF kHighlightedText = RGB(255, 255, 255);
constexpr COLORREF kNormalText = RGB(255, 255, 0);

}  // namespace

// The frame list is sized once: a lastFrame of 4 gives five empty slots, and a negative one gives
// none. nFrameCount, not the vector's size, tells how many are filled.
CWidget::CWidget(int kind, int x, int y, int width, int height, int highlighted, int selected, int lastFrame,
                 int normalFrame, int highlightedFrame, int selectedFrame, CFrontEndPage* owner, int clickSound)
    : nKind(kind),
      nX(x),
      nY(y),
      nWidth(width),
      nHeight(height),
      nLastFrame(lastFrame),
      nHighlighted(highlighted),
      nSelected(selected),
      aFrames(static_cast<std::size_t>(std::max(lastFrame + 1, 0))),
      nNormalFrame(normalFrame),
      nHighlightedFrame(highlightedFrame),
      nSelectedFrame(selectedFrame),
      pOwner(owner),
      nClickSound(clickSound) {}

// ClearFrames asks the owner about its background, so a non-null owner must still be alive here.
CWidget::~CWidget() {
  ClearFrames();
  delete[] pszText;
}

bool CWidget::OnKey(WPARAM, LPARAM) { return false; }

// The right and bottom edges are outside: with nX 10 and nWidth 20, x hits from 10 to 29.
bool CWidget::HitTest(int x, int y) const {
  return !nDisabled && x >= nX && x < nX + nWidth && y >= nY && y < nY + nHeight;
}

bool CWidget::OnHover() {
  if (nDisabled || nHighlighted) return false;
  // The page-wide clearing comes before this widget's own flag is set, or it could wipe that flag
  // too.
  if (pOwner) pOwner->SetAllHighlighted(0);
  nHighlighted = 1;
  nDirty = 1;
  return true;
}

bool CWidget::OnPress() {
  if (nSelected) return false;
  nSelected = 1;
  nDirty = 1;
  return true;
}

// Reports a change only if a press came first, so a button released without one returns false.
bool CWidget::OnRelease() {
  if (!nSelected) return false;
  nSelected = 0;
  nDirty = 1;
  return true;
}

bool CWidget::Animate() {
  if (nDisabled) return false;
  // Only a button with at least four frames counts as a door, the kind with opening and closing
  // sounds.
  bool door = nKind == kButton && nFrameCount > 3;
  int target = nNormalFrame;
  if (nHighlighted) {
    target = nHighlightedFrame;
    // The frame is tested before it moves: with normal frame 0, the opening sound starts on the
    // call that finds frame 1 and steps on from it.
    if (door && nOpenSound >= 0 && nCurrentFrame == nNormalFrame + 1) PlayWidgetSound(nOpenSound);
  }
  // Tested last, so selected wins over highlighted.
  if (nSelected) target = nSelectedFrame;
  // With normal frame 0 and selected frame 4, the way back plays the closing sound on the call
  // that finds frame 3, not on the one that leaves 4.
  if (door && nCloseSound >= 0 && target == nNormalFrame && nCurrentFrame == nSelectedFrame - 1)
    PlayWidgetSound(nCloseSound);
  if (nCurrentFrame == target) return false;
  // Moves one frame either way, so a change of state halfway simply turns the animation round from
  // where it is.
  nCurrentFrame += nCurrentFrame < target ? 1 : -1;
  nDirty = 1;
  if (nKind == kAnimation)
    if (auto* animation = dynamic_cast<CAnimWidget*>(this))
      if (animation->nSoundFrame >= 0 && nCurrentFrame == animation->nSoundFrame)
        PlayWidgetSound(animation->nFrameSound);
  return true;
}

void CWidget::SetHighlighted(int on) {
  // Reduced to 0 or 1 so that the comparison sees any two non-zero values as equal and doesn't ask
  // for a needless redraw.
  on = on ? 1 : 0;
  if (nHighlighted != on) nHighlighted = on, nDirty = 1;
}

void CWidget::SetSelected(int on) {
  on = on ? 1 : 0;
  if (nSelected != on) nSelected = on, nDirty = 1;
}

void CWidget::SetDisabled(int on) {
  on = on ? 1 : 0;
  if (nDisabled != on) nDisabled = on, nDirty = 1;
}

// The frame isn't checked against the list; DrawBase does that. The next Animate carries on from
// here toward the target.
void CWidget::SetFrame(int frame) {
  if (nCurrentFrame != frame) nCurrentFrame = frame, nDirty = 1;
}

// These three only move the target and leave the dirty flag alone; the change shows once Animate
// steps toward it.
void CWidget::SetNormalFrame(int frame) { nNormalFrame = frame; }
void CWidget::SetSelectedFrame(int frame) { nSelectedFrame = frame; }
void CWidget::SetHighlightedFrame(int frame) { nHighlightedFrame = frame; }

void CWidget::SetText(const char* text) {
  // Copied before the old text is freed, so a caller may pass this widget's own GetText().
  char* copy = CopyText(text);
  delete[] pszText;
  pszText = copy;
  nDirty = 1;
}

void CWidget::ClearFrames() {
  for (int i = 0; i < nFrameCount; ++i) {
    HBITMAP bitmap = aFrames[i].hBitmap;
    if (!bitmap || aFrames[i].bShared) continue;
    if (pOwner && pOwner->IsBackground(bitmap)) continue;
    bool earlier = false;  // one bitmap may stand in several frames: it goes once
    // Handles stay in the list until the loop is over, so a bitmap already deleted is still
    // recognised by its value.
    for (int j = 0; j < i && !earlier; ++j) earlier = aFrames[j].hBitmap == bitmap && !aFrames[j].bShared;
    if (!earlier) DeleteObject(bitmap);
  }
  // Blanks the slots but keeps their number, so the list can be filled again up to the same
  // capacity.
  std::fill(aFrames.begin(), aFrames.end(), WidgetFrame{});
  nFrameCount = 0;
  nHighlighted = 0;
  nSelected = 0;
  // Adding frames doesn't set this again: after a refill, a setter, a step of Animate or SetDirty
  // must do so before Draw paints.
  nDirty = 0;
  nCurrentFrame = 0;
}

FrameSize BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {};
  return {static_cast<int>(info.bmWidth), static_cast<int>(info.bmHeight)};
}

FrameSize CWidget::AddFrame(HBITMAP bitmap, bool shared) {
  BITMAP info{};
  // A failed query counts as 0 x 0, though the frame is still added.
  if (bitmap && !GetObjectA(bitmap, sizeof info, &info)) info = BITMAP{};
  return AddFrameRegion(bitmap, shared, info.bmWidth, info.bmHeight, 0, 0, 0, 0);
}

FrameSize CWidget::AddFrameRegion(HBITMAP bitmap, bool shared, int width, int height, int destX, int destY,
                                  int srcX, int srcY) {
  if (nFrameCount >= static_cast<int>(aFrames.size())) return FrameSize{};
  // A null bitmap still takes a slot, which keeps the numbers of the frames after it in place.
  if (!bitmap) width = height = 0;
  aFrames[nFrameCount++] = WidgetFrame{bitmap, destX, destY, srcX, srcY, width, height, shared};
  return FrameSize{width, height};
}

void CWidget::DrawBase(HDC dc, HPALETTE palette) {
  // Covers an empty list as well as a frame number set out of range.
  if (nCurrentFrame >= 0 && nCurrentFrame < nFrameCount) {
    const WidgetFrame& frame = aFrames[nCurrentFrame];
    if (frame.hBitmap)
      BlitBitmap(dc, nX + frame.nDestX, nY + frame.nDestY, frame.nWidth, frame.nHeight, frame.hBitmap, palette,
                 frame.nSrcX, frame.nSrcY);
  }
  nDirty = 0;
  // Pictures and text entries show their text at all times, the other kinds only while
  // highlighted.
  if (pszText && (nHighlighted || nKind == kPicture || nKind == kTextEntry)) {
    COLORREF colour = nSelected ? kSelectedText : nHighlighted ? kHighlightedText : kNormalText;
    DrawPageText(dc, colour, nX, nY, pszText, static_cast<int>(std::strlen(pszText)));
  }
}

CButtonWidget::CButtonWidget(int x, int y, int width, int height, int highlighted, int selected, int lastFrame,
                             int normalFrame, int highlightedFrame, int selectedFrame, CFrontEndPage* owner,
                             int openSound, int closeSound, int clickSound)
    : CWidget(kButton, x, y, width, height, highlighted, selected, lastFrame, normalFrame, highlightedFrame,
              selectedFrame, owner, clickSound) {
  // Set after the base constructor, which leaves both at -1; Animate reads them.
  nOpenSound = openSound;
  nCloseSound = closeSound;
}

void CButtonWidget::Draw(HDC dc, HPALETTE palette, int) {
  // Leaving early keeps the dirty flag, so a disabled widget's pending redraw waits until it is
  // enabled.
  if (nDisabled || !nDirty) return;
  DrawBase(dc, palette);
}

// Shares the push button's kind but leaves both door sounds at -1, so Animate moves it silently.
CMouseButtonWidget::CMouseButtonWidget(int x, int y, int width, int height, int highlighted, int selected,
                                       int lastFrame, int normalFrame, int highlightedFrame, int selectedFrame,
                                       CFrontEndPage* owner, int clickSound)
    : CWidget(kButton, x, y, width, height, highlighted, selected, lastFrame, normalFrame, highlightedFrame,
              selectedFrame, owner, clickSound) {}

void CMouseButtonWidget::Draw(HDC dc, HPALETTE palette, int) {
  if (nDisabled || !nDirty) return;
  DrawBase(dc, palette);
}

CAnimWidget::CAnimWidget(int x, int y, int width, int height, int highlighted, int selected, int lastFrame,
                         int normalFrame, int highlightedFrame, int selectedFrame, CFrontEndPage* owner,
                         int clickSound, int loop)
    : CInertWidget(kAnimation, x, y, width, height, highlighted, selected, lastFrame, normalFrame, highlightedFrame,
                   selectedFrame, owner, clickSound),
      nLoop(loop) {}

void CAnimWidget::Draw(HDC dc, HPALETTE palette, int index) {
  if (nDisabled || !nDirty) return;
  DrawBase(dc, palette);
  // The end is reported when the selected frame is drawn, not when it is reached. Animate then
  // stays put without marking it dirty, so the page hears once unless something else forces a
  // redraw.
  if (nCurrentFrame != nSelectedFrame) return;
  // Rewound before the page is told, so the page finds a looping animation already restarted. With
  // normal frame 0, the next step goes to 1.
  if (nLoop) nCurrentFrame = nNormalFrame;
  if (pOwner) pOwner->OnControl(kNotifyAnimEnd, index);
}

// The type is clamped to the four groups: 2 gives kind 4, and 7 gives kind 5.
CGroupButtonWidget::CGroupButtonWidget(int type, int x, int y, int width, int height, int highlighted, int selected,
                                       int lastFrame, int normalFrame, int highlightedFrame, int selectedFrame,
                                       CFrontEndPage* owner, int clickSound)
    : CWidget(kGroup0 + std::clamp(type, 0, kGroup3 - kGroup0), x, y, width, height, highlighted, selected,
              lastFrame, normalFrame, highlightedFrame, selectedFrame, owner, clickSound) {}

bool CGroupButtonWidget::OnRelease() {
  // The whole group is cleared first and this button set afterwards. No earlier press is needed,
  // and releasing the selected button again leaves it selected.
  if (pOwner) pOwner->SelectInGroup(nKind, 0);
  nSelected = 1;
  nDirty = 1;
  return true;
}

void CGroupButtonWidget::Draw(HDC dc, HPALETTE palette, int) {
  if (nDisabled || !nDirty) return;
  DrawBase(dc, palette);
}

// At least one byte is allocated and all are zeroed, so the buffer starts as a valid empty string.
CTextEntryWidget::CTextEntryWidget(int x, int y, int width, int height, int highlighted, int selected,
                                   int lastFrame, int normalFrame, int highlightedFrame, int selectedFrame,
                                   CFrontEndPage* owner, int clickSound, int capacity)
    : CWidget(kTextEntry, x, y, width, height, highlighted, selected, lastFrame, normalFrame, highlightedFrame,
              selectedFrame, owner, clickSound),
      nCapacity(std::max(capacity, 1)),
      pszBuffer(new char[static_cast<std::size_t>(std::max(capacity, 1))]()) {}

// Frees only the typing buffer; the displayed copy in pszText goes with the base destructor.
CTextEntryWidget::~CTextEntryWidget() { delete[] pszBuffer; }

// Keys are virtual-key codes, which equal the ASCII digits and capitals, so letters are entered in
// upper case.
bool CTextEntryWidget::OnKey(WPARAM key, LPARAM) {
  int length = static_cast<int>(std::strlen(pszBuffer));
  if (key == VK_BACK) {
    if (length > 0) pszBuffer[length - 1] = '\0';
  } else if (key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    // The keys that are their own characters; the others in that range (arrows, Home, Delete, the
    // keypad, the function keys) would type punctuation.
    if (length >= nCapacity - 1) return false;
    // One byte is kept for the terminator: a capacity of 4 takes three characters and refuses the
    // fourth.
    pszBuffer[length] = static_cast<char>(key);
    pszBuffer[length + 1] = '\0';
  } else {
    return false;
  }
  // The caret always follows the last character. Backspace in an empty entry also gets here and
  // returns true.
  nCaret = static_cast<int>(std::strlen(pszBuffer));
  // Drawing uses pszText, not the buffer, so each edit is copied there, which also marks the
  // widget dirty.
  SetText(pszBuffer);
  return true;
}

void CTextEntryWidget::Draw(HDC dc, HPALETTE palette, int) {
  if (nDisabled || !nDirty) return;
  DrawBase(dc, palette);
}

// With lastFrame 0 there is one slot, and all three target frames are 0, so Animate has nowhere to
// go from frame 0 in any state.
CPictureWidget::CPictureWidget(int x, int y, int highlighted, int selected, CFrontEndPage* owner, int clickSound)
    : CInertWidget(kPicture, x, y, 0, 0, highlighted, selected, 0, 0, 0, 0, owner, clickSound) {}

void CPictureWidget::Draw(HDC dc, HPALETTE palette, int) {
  if (nDisabled || !nDirty) return;
  DrawBase(dc, palette);
}
