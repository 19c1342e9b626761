// Widget.h: the front-end widgets: buttons, group buttons, animations, text entries and pictures, each
// drawn from a list of bitmap frames and stepped one frame at a time toward the frame its state asks for.
#pragma once

#include <vector>

#include "platform/win32.h"

class CFrontEndPage;

// One frame of a widget: a region of a bitmap drawn at an offset within the widget.
struct WidgetFrame {
  HBITMAP hBitmap = nullptr;  // null draws nothing
  int nDestX = 0, nDestY = 0;  // within the widget
  int nSrcX = 0, nSrcY = 0;    // within the bitmap
  int nWidth = 0, nHeight = 0;
  bool bShared = false;  // the image cache's: never deleted by the widget
};

// The width and height of an added frame.
struct FrameSize {
  int cx = 0, cy = 0;
};
// A bitmap's width and height; 0 x 0 for none.
FrameSize BitmapSize(HBITMAP bitmap);

class CWidget {
 public:
  enum Kind { kTextEntry = 0, kButton = 1, kGroup0 = 2, kGroup3 = 5, kAnimation = 6, kPicture = 7 };

  CWidget(int kind, int x, int y, int width, int height, int highlighted, int selected, int lastFrame,
          int normalFrame, int highlightedFrame, int selectedFrame, CFrontEndPage* owner, int clickSound);
  CWidget(const CWidget&) = delete;
  CWidget& operator=(const CWidget&) = delete;
  virtual ~CWidget();  // deletes its own frame bitmaps (see ClearFrames)

  // The virtual operations, in slot order; each returns true when it changed a flag (and set dirty).
  virtual bool OnKey(WPARAM key, LPARAM lParam);  // only a text entry takes keys
  virtual bool HitTest(int x, int y) const;       // the rectangle; animations and pictures never
  virtual bool OnHover();
  virtual bool OnPress();
  virtual bool OnRelease();
  virtual bool SkipsFocus() const = 0;
  virtual void Draw(HDC dc, HPALETTE palette, int index) = 0;

  // One step toward the target frame (not virtual); false when disabled or already there.
  bool Animate();

  void SetHighlighted(int on);
  int IsHighlighted() const { return nHighlighted; }
  void SetSelected(int on);
  int IsSelected() const { return nSelected; }
  void SetDisabled(int on);
  int IsDisabled() const { return nDisabled; }
  void SetDirty(int on = 1) { nDirty = on; }
  void SetFrame(int frame);
  void SetNormalFrame(int frame);
  void SetSelectedFrame(int frame);
  void SetHighlightedFrame(int frame);
  int GetKind() const { return nKind; }
  void SetText(const char* text);  // a copy; null clears it
  const char* GetText() const { return pszText; }
  // Deletes the frames' own bitmaps (not the page background's, not shared ones, each bitmap once),
  // empties the list, clears highlighted, selected, dirty and the current frame.
  void ClearFrames();
  // A whole-bitmap frame (0x0 for a null bitmap); refused (0x0) beyond the list's capacity.
  FrameSize AddFrame(HBITMAP bitmap, bool shared);
  FrameSize AddFrameRegion(HBITMAP bitmap, bool shared, int width, int height, int destX, int destY, int srcX,
                           int srcY);
  int GetFrameCount() const { return nFrameCount; }

  int nKind;
  int nX, nY;
  char* pszText = nullptr;  // owned
  int nWidth, nHeight;
  int nLastFrame;
  int nDisabled = 0;
  int nHighlighted;
  int nSelected;
  std::vector<WidgetFrame> aFrames;  // room for nLastFrame + 1
  int nCurrentFrame = 0;
  int nNormalFrame, nHighlightedFrame, nSelectedFrame;
  int nDirty = 1;
  int nFrameCount = 0;
  CFrontEndPage* pOwner;  // not owned
  int nClickSound;        // -1 none
  int nOpenSound = -1, nCloseSound = -1;  // push buttons only

 protected:
  // The base drawing: the current frame, then the text in its state's colour.
  void DrawBase(HDC dc, HPALETTE palette);
};

class CButtonWidget : public CWidget {
 public:
  CButtonWidget(int x, int y, int width, int height, int highlighted, int selected, int lastFrame, int normalFrame,
                int highlightedFrame, int selectedFrame, CFrontEndPage* owner, int openSound, int closeSound,
                int clickSound);
  bool SkipsFocus() const override { return false; }
  void Draw(HDC dc, HPALETTE palette, int index) override;
};

// A button the keyboard focus passes over.
class CMouseButtonWidget : public CWidget {
 public:
  CMouseButtonWidget(int x, int y, int width, int height, int highlighted, int selected, int lastFrame,
                     int normalFrame, int highlightedFrame, int selectedFrame, CFrontEndPage* owner, int clickSound);
  bool SkipsFocus() const override { return true; }
  void Draw(HDC dc, HPALETTE palette, int index) override;
};

// A widget the pointer and the keys pass over: it is never hit, hovered, pressed or focused.
class CInertWidget : public CWidget {
 public:
  using CWidget::CWidget;
  bool HitTest(int, int) const override { return false; }
  bool OnHover() override { return false; }
  bool OnPress() override { return false; }
  bool OnRelease() override { return false; }
  bool SkipsFocus() const override { return true; }
};

// Steps toward its selected frame and tells the page (102, index) when it is there; a looping one then
// starts again from its normal frame. The sound frame, when not -1, plays the sound each time the
// animation steps onto it.
class CAnimWidget : public CInertWidget {
 public:
  CAnimWidget(int x, int y, int width, int height, int highlighted, int selected, int lastFrame, int normalFrame,
              int highlightedFrame, int selectedFrame, CFrontEndPage* owner, int clickSound, int loop);
  void Draw(HDC dc, HPALETTE palette, int index) override;
  void SetFrameSound(int frame, int sound) { nSoundFrame = frame, nFrameSound = sound; }

  int nLoop;
  int nSoundFrame = -1, nFrameSound = -1;
};

// One of a group (types 0-3, kinds 2-5): releasing it selects it and unselects the rest of its kind.
class CGroupButtonWidget : public CWidget {
 public:
  CGroupButtonWidget(int type, int x, int y, int width, int height, int highlighted, int selected, int lastFrame,
                     int normalFrame, int highlightedFrame, int selectedFrame, CFrontEndPage* owner, int clickSound);
  bool OnRelease() override;
  bool SkipsFocus() const override { return false; }
  void Draw(HDC dc, HPALETTE palette, int index) override;
};

class CTextEntryWidget : public CWidget {
 public:
  static constexpr int kDefaultCapacity = 80;
  CTextEntryWidget(int x, int y, int width, int height, int highlighted, int selected, int lastFrame, int normalFrame,
                   int highlightedFrame, int selectedFrame, CFrontEndPage* owner, int clickSound,
                   int capacity = kDefaultCapacity);
  ~CTextEntryWidget() override;
  bool OnKey(WPARAM key, LPARAM lParam) override;  // Backspace and printable characters
  bool OnRelease() override { return false; }
  bool SkipsFocus() const override { return false; }
  void Draw(HDC dc, HPALETTE palette, int index) override;

  int nCaret = 0;
  int nCapacity;
  char* pszBuffer = nullptr;  // owned, nCapacity bytes
};

// A still picture of one frame, 0x0: never hit, never focused.
class CPictureWidget : public CInertWidget {
 public:
  CPictureWidget(int x, int y, int highlighted, int selected, CFrontEndPage* owner, int clickSound);
  void Draw(HDC dc, HPALETTE palette, int index) override;
};
