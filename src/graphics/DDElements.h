// DDElements.h: the DirectDraw screen elements: a line of text, a picture with an optional caption,
// bar gauges drawn by colour fills over a picture, a framed bar that uncovers a fill picture, a meter
// with a moving indicator and a picture of several frames.
#pragma once

#include "core/RefString.h"
#include "graphics/DDSurface.h"

// A line of text in a GDI font, drawn yellow on white (transparent) or grey.
class CDDText : public CDDSurface {
 public:
  using CDDSurface::CDDSurface;
  ~CDDText() override;

  using CDDSurface::Create;
  int Create(const char* face, int height, const char* text, int transparent, int systemMemory);
  // 18 pixels high on views wider than 320, else 12.
  int CreateScaled(const char* face, const char* text, int transparent, int systemMemory);
  SIZE RenderText(int transparent);
  int RestoreContents() override;
  // Replaces the text (none: keeps it), draws it again and blits the element; 0 while invisible or
  // without a surface.
  int SetText(const char* text);

  const char* GetText() const { return Text; }

 protected:
  CRefString Text;
  HFONT hFont = nullptr;
  UINT uOptions = ETO_OPAQUE;
  UINT uTextAlign = 0;

 private:
  HRESULT GetSurfaceDC(HDC* dc);
};

// A picture from the pictures folder, with an optional caption centred under it.
class CDDBitMap : public CDDSurface {
 public:
  using CDDSurface::CDDSurface;
  ~CDDBitMap() override;

  int Restore() override;
  int Draw() override;
  void SetPosition(int x, int y) override;
  void SetOrigin(int enabled, int x, int y) override;
  int RestoreContents() override;
  // Copies the bitmap into the surface (a transparent element takes its top-left pixel as colour key)
  // and deletes the bitmap.
  virtual int RestoreBitMap(HBITMAP bitmap);

  using CDDSurface::Create;
  int Load(const char* name, int transparent, int systemMemory);
  int Create(HBITMAP bitmap, int transparent, int systemMemory);
  // Another picture, unless it is the one shown (names compared without regard to case).
  int ChangeBitMap(const char* name, int transparent);
  int CreateCaption(const char* face, int height, const char* text, int transparent);

  CDDText* GetCaption() const { return pCaption; }
  const char* GetFileName() const { return pFileName ? static_cast<const char*>(*pFileName) : nullptr; }

 protected:
  // Shared by the bars drawn over a picture: pixels per unit along the bar inside the origin's inset,
  // and the whole bar area (right edge or top moved out to the inset) filled with a raw pixel value.
  float BarPixelsPerUnit(int horizontal, int maximum) const;
  bool FillWholeBar(RECT* bar, int horizontal, DWORD pixel);
  // Memory for a bar's picture: a transparent one in system memory only with hardware colour keys.
  int GaugeMemory(int transparent) const;

  RECT InnerRect{};
  CDDText* pCaption = nullptr;
  CRefString* pFileName = nullptr;
};

// A bar drawn by colour fills over its picture, from the inset edge up to the fill end.
class CDDBarGauge : public CDDBitMap {
 public:
  CDDBarGauge();
  explicit CDDBarGauge(CDDSurface* parent);
  CDDBarGauge(LPDIRECTDRAW dd, LPDIRECTDRAWSURFACE front, LPDIRECTDRAWSURFACE back);

  // The bar's fill with a raw pixel value over the whole bar area.
  bool Fill(int pixel) override;
  bool FillBar(DWORD pixel);
  void SetForeColor(int pixel) override;  // a raw pixel value
  void SetOrigin(int enabled, int x, int y) override;
  int RestoreContents() override;
  virtual void DrawFill();

  using CDDBitMap::Create;
  int Create(const char* name, int transparent);
  // 1 when the value was cut to the gauge's range.
  int SetValue(int value);
  void Invalidate() { bRedrawAll = 1; }

  int GetValue() const { return nCurrent; }
  int GetFillEnd() const { return nFillEnd; }
  int IsHorizontal() const { return bHorizontal; }

 protected:
  // Whether the driver has off-screen surfaces (fills then land on the own surface).
  bool OwnSurfaceFills() const { return (dwSurfaceCaps & DDSCAPS_OFFSCREENPLAIN) != 0; }

  int nMinimum = 0;
  int nMaximum = 100;
  float fPixelsPerUnit = 0.0f;
  int nCurrent = 0;
  int nPending = 0;
  int nStep = 1;
  int nFillEnd = 2;
  int bHorizontal = 1;
  RECT BarRect{};
  int bRedrawAll = 0;

 private:
  void GaugeDefaults();
};

// The energy bars: a staircase of segments rising to the right. A vertical one is filled plainly
// from the bottom up to the fill end.
class CDDDamageBar : public CDDBarGauge {
 public:
  using CDDBarGauge::CDDBarGauge;

  void DrawFill() override;
  using CDDBarGauge::Create;
  int Create(const char* name, int segments, int transparent, int systemMemory);

 protected:
  int nSegments = 0;
  int nSegmentPitch = 15;
  int nSegmentGrowth = 1;
  int nBaseHeight = 2;
};

// A frame picture "fr<name>" over a fill picture "<name>01" that is uncovered from the left.
class CDDFramedBar : public CDDBitMap {
 public:
  CDDFramedBar();
  explicit CDDFramedBar(CDDSurface* parent);
  CDDFramedBar(LPDIRECTDRAW dd, LPDIRECTDRAWSURFACE front, LPDIRECTDRAWSURFACE back);
  ~CDDFramedBar() override;

  bool Fill(int pixel) override;
  bool FillBar(DWORD pixel);
  void SetPosition(int x, int y) override;
  void SetForeColor(int pixel) override;
  void SetOrigin(int enabled, int x, int y) override;
  int RestoreContents() override;

  using CDDBitMap::Create;
  int Create(const char* name, int value, int transparent);
  // Shows the first width columns of the fill under the frame; the visible flag.
  int SetValue(int width);

  CDDBitMap* GetFillBitMap() const { return pFill; }

 protected:
  int nMinimum = 0;
  int nMaximum = 99;
  float fPixelsPerUnit = 0.0f;
  int nCurrent = 0;
  int nPending = 0;
  int nStep = 1;
  int nFillEnd = 2;
  int bHorizontal = 1;
  RECT BarRect{};
  int bRedrawAll = 0;
  CDDBitMap* pFill = nullptr;

 private:
  void BarDefaults();
};

// A picture with an indicator picture that moves along it with the value (0 to 100).
class CDDMeter : public CDDBitMap {
 public:
  CDDMeter();
  explicit CDDMeter(CDDSurface* parent);
  CDDMeter(LPDIRECTDRAW dd, LPDIRECTDRAWSURFACE front, LPDIRECTDRAWSURFACE back);
  ~CDDMeter() override;

  void SetPosition(int x, int y) override;
  void SetForeColor(int pixel) override;
  void SetOrigin(int enabled, int x, int y) override;
  int RestoreContents() override;

  using CDDBitMap::Create;
  int Create(const char* name, const char* indicatorName, int transparent, int systemMemory);
  // 1 when the value was cut to 0..100.
  int SetValue(int value);

  CDDBitMap* GetIndicator() const { return pIndicator; }

 protected:
  CDDBitMap* pIndicator = nullptr;
  int nMinimum = 0;
  int nMaximum = 100;
  POINT HotSpot{};
  float fPixelsPerUnit = 0.0f;
  int nCurrent = 0;
  int nStep = 1;
  POINT IndicatorPos{};
  int bHorizontal = 1;

 private:
  void MeterDefaults();
  void PlaceIndicator();
};

// A picture of several frames "<name>01", "<name>02" ..., one shown at a time.
class CDDAnimBitMap : public CDDBitMap {
 public:
  static constexpr int kMaxFrames = 99;
  // The back buffer is unlocked at most this many times before a frame is blitted onto it.
  static constexpr int kMaxUnlocks = 16;

  using CDDBitMap::CDDBitMap;
  ~CDDAnimBitMap() override;

  int RestoreContents() override;

  using CDDBitMap::Create;
  int Create(const char* name, int count, int transparent);
  // Blits frame n (1 = the first) onto the back buffer at dest.
  int ShowFrame(int n, RECT* dest);

  int GetFrameCount() const { return nFrameCount; }

 protected:
  CDDBitMap** apFrames = nullptr;
  unsigned char nFrameCount = 0;
  unsigned char nCurrentFrame = 0;
};
