// DDSurface.h: a screen element drawn through DirectDraw: one off-screen surface blitted onto the
// shared back buffer at its position.
#pragma once

#include "platform/win32.h"

class CDDSurface {
 public:
  CDDSurface();
  explicit CDDSurface(CDDSurface* parent);
  // Hands the family its shared DirectDraw object, primary and back buffer.
  CDDSurface(LPDIRECTDRAW dd, LPDIRECTDRAWSURFACE front, LPDIRECTDRAWSURFACE back);
  virtual ~CDDSurface();
  CDDSurface(const CDDSurface&) = delete;
  CDDSurface& operator=(const CDDSurface&) = delete;

  // The order of these is the family's: derived classes add theirs after the last.
  virtual int Restore();
  virtual int Create(int width, int height, int transparent, int systemMemory);
  virtual bool Clear();
  virtual bool Fill(int paletteIndex);
  virtual int Draw();
  virtual void Notify(int a, int b, int c);
  virtual void SetVisible(int visible);
  virtual void SetPosition(int x, int y);
  virtual POINT GetPosition();
  virtual void AlignToParent(int left, int top, int right, int bottom);
  virtual void Align(int left, int top, int right, int bottom);
  virtual LPDIRECTDRAWSURFACE GetSurface();
  virtual CDDSurface* GetParent();
  virtual SIZE GetSize();
  virtual DWORD GetForeColor();
  virtual DWORD GetBackColor();
  virtual void SetForeColorRGB(COLORREF colour);
  virtual void SetForeColor(int paletteIndex);
  virtual void SetBackColor(int paletteIndex);
  virtual void SetOrigin(int enabled, int x, int y);
  virtual POINT GetOrigin();
  virtual void* Lock(LONG* pitch);
  virtual HRESULT Unlock();
  virtual int RestoreContents();
  virtual LPDIRECTDRAWSURFACE CreateSurface(int width, int height, int transparent, int systemMemory);

  int GetVisible() const { return bVisible; }
  int GetSystemMemory() const { return bSystemMemory; }
  RECT* GetSourceRect() { return pSrcRect; }  // the part of the surface Draw blits
  HRESULT GetLastResult() const { return hrLast; }

  // A lost surface is restored and locked again at most this many times before the lock fails.
  static constexpr int kLockRetries = 3;

  // Class-wide state.
  static LPDIRECTDRAW SharedDD;
  static LPDIRECTDRAWSURFACE SharedFront;
  static LPDIRECTDRAWSURFACE SharedBack;
  static DWORD DefaultForeColor;  // 251
  static DWORD DefaultBackColor;  // 248
  static long SystemMemoryPixels;
  static long VideoMemoryPixels;
  // The shared DirectDraw object's driver capabilities; false when there is none or it cannot be asked.
  static bool SharedDriverCaps(DDCAPS* caps);

 protected:
  // Releases the own surface and takes its pixels off the memory counters.
  void ReleaseSurface();
  // The rectangle of colour fills on the own surface (null: the whole surface); a copy is kept.
  void SetFillRect(const RECT* rect);
  // The pixel value of colour on the own surface (the palette index itself without a surface, where
  // only 8-bit values can be meant).
  DWORD PixelOf(COLORREF colour);
  // Colour-fills rect (null: the whole surface) with a raw pixel value: on the own surface when the
  // driver has off-screen surfaces, else on the back buffer under the element. A loss restores the
  // contents; the fill is not repeated.
  HRESULT ColourFill(const RECT* rect, DWORD pixel);

  CDDSurface* pParent = nullptr;
  LPDIRECTDRAWSURFACE lpSurface = nullptr;
  DDBLTFX FillFx{};
  DWORD dwSurfaceCaps = 0;
  int nWidth = 0;
  int nHeight = 0;
  int nX = 0;
  int nY = 0;
  RECT* pFillRect = nullptr;
  RECT* pSrcRect = nullptr;
  int bTransparent = 0;
  DWORD dwBltFastFlags = 0;
  int bOriginEnabled = 0;
  int nOriginX = 0;
  int nOriginY = 0;
  int bSystemMemory = 1;
  int bVisible = 1;
  DWORD dwForeColor = 0;
  DWORD dwBackColor = 0;
  DDCOLORKEY ColorKey{};
  HRESULT hrLast = 0;
  // Set while a loss is being repaired: a draw or fill that meets a loss again then gives up instead
  // of restoring once more from inside the restore.
  int bRestoring = 0;

 private:
  void CommonSetUp();
  bool FillWith(DWORD pixel);
};
