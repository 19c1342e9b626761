// Palette.h: the palette manager (the game's 256-colour logical palette, its shade ramps and numbered
// colour ranges) and the palette effects that animate one range.
#pragma once

#include <cstdint>

#include "core/IntPair.h"
#include "core/RefString.h"
#include "platform/win32.h"

class CGPalette {
 public:
  CGPalette();  // the defaults, then Custom.pal (fatal when it is missing or wrong)
  struct NoDefinition {};
  explicit CGPalette(NoDefinition);  // the defaults only, Custom.pal not read

  int LoadCustomPal();  // ReadCustomPal with its failures reported as fatal
  int ReadCustomPal();  // colours taken from the base GIF; 0 on a missing or unreadable file
  HPALETTE CreatePalette(int mode);  // the game palette for the device context in hDC; mode 3 is the one used
  void BlackOut();
  HPALETTE BuildPalette(PALETTEENTRY* entries, int count);
  bool Realize();  // true when colours changed
  int SetEntries(int first, int count, const PALETTEENTRY* entries);
  bool AnimateEntries(int first, int count, const PALETTEENTRY* entries);
  int SyncDIBColorTable(int first, int count);

  CIntPair GetRange(int n) const;  // (first index, count); (0, 0) for an unknown number
  std::uint8_t ShadeIndex(int kind, float intensity, int base) const;
  PALETTEENTRY GetRampTop(int index) const;
  bool IsRampBase(int index) const;
  int RampLength(int index) const;  // 16 in the 16-step range, else 8
  // colour: red in the low byte, then green, blue and the flags byte.
  static void MakeRamp(PALETTEENTRY* out, int count, std::uint32_t colour, float scale);
  int LoadPaletteEntries(const char* name, int teamShift);  // a .qmp fragment of the model folder

  // Writers for authoring the palette data (the game itself never calls them).
  bool SaveCustomPal();  // Custom.pal in the data root, with every entry listed
  int SavePaletteEntries(const char* file, CIntPair range, int indexShift);  // lines written, -1 on failure
  int SavePaletteFiles();  // the seven family fragments in the data root; the lines written
  // Moves the team-range pixels of a packed 8-bit DIB (header, colour table, rows) to the away colours.
  void ShiftTeamColors(BITMAPINFOHEADER* dib) const;

  enum Family { Arenas, Objects, TeamA, TeamB, TheRok, Open, General, FamilyCount };

  std::uint16_t nVersion = 771;
  std::int16_t nEntryCount = 0;
  PALETTEENTRY aEntries[256] = {};
  HPALETTE hPalette = nullptr;
  HPALETTE hPrevPalette = nullptr;
  CRefString BasePaletteFile;
  std::int32_t nShadedFirst = 32, nShadedLast = 239;
  std::int32_t nRamp8First = 128, nRamp8Last = 239;
  std::int32_t nRamp16First = 32, nRamp16Last = 127;
  std::int32_t nRamp8Top = 7, nRamp16Top = 15;
  CIntPair aFamilies[FamilyCount] = {{32, 64}, {96, 32}, {128, 32}, {160, 32}, {192, 8}, {200, 8}, {208, 16}};
  std::int32_t nTeamFirst = 128, nTeamLast = 159;
  HDC hDC = nullptr;  // where the palette is selected and realised

 private:
  void SetDefaults();
  void SelectAndRealize();
};

// The one palette manager; null before set-up makes it and after shutdown.
extern CGPalette* pGPalette;
// Set while the arena is relit: kind 2 shading then follows a power of the ramp length.
extern int bPowerShading;

// One numbered range animated through palette animation. The range is taken over by marking it
// PC_RESERVED; a range any entry of which another effect holds already gives an inactive effect.
class CPaletteEffect {
 public:
  CPaletteEffect(int first, int count);
  virtual ~CPaletteEffect();
  CPaletteEffect(const CPaletteEffect&) = delete;
  CPaletteEffect& operator=(const CPaletteEffect&) = delete;

  virtual int MakeRamp(std::uint32_t colour) = 0;  // 0 when inactive: the caller deletes the effect
  virtual int Update() = 0;
  virtual void Restore();
  virtual int Apply(int state) = 0;

  std::int32_t nKind = 0;
  std::int32_t nFirst, nCount;
  PALETTEENTRY* pSaved = nullptr;
  std::int32_t nWorkFirst, nWorkCount;
  PALETTEENTRY* pWork = nullptr;
  std::uint32_t nPeriodMs = 1000;
  std::uint32_t nStartTime = 0;
  std::int32_t nState = 1;
  std::int32_t bActive = 0;

 protected:
  int FillRamp(std::uint32_t colour);
};

// Alternates each period between the range's own colours and a ramp of one colour.
class CPaletteFlash : public CPaletteEffect {
 public:
  CPaletteFlash(int first, int count);
  int MakeRamp(std::uint32_t colour) override { return FillRamp(colour); }
  int Update() override;
  int Apply(int state) override;
};

// Pulls the green of the ramp down to nothing and back up to the range's own green (state 1 down, 0 up).
class CPaletteFade : public CPaletteEffect {
 public:
  CPaletteFade(int first, int count);
  int MakeRamp(std::uint32_t colour) override { return FillRamp(colour); }
  int Update() override;
  int Apply(int state) override;

  std::uint8_t nMaxGreen = 0;
  std::uint8_t nGreenStep = 0;

 private:
  void ComputeStep();
};
