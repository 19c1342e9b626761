// Palette.cpp: the palette manager and the palette effects.
#include "graphics/Palette.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <string>

#include "core/GameApp.h"
#include "core/Gif.h"
#include "graphics/Display.h"

// Keeps a 256-colour table in step across aEntries, the GDI palette hPalette and the frame-buffer
// DIB section's colour table. Colours start from the system palette or from Custom.pal and its
// GIF; BuildPalette makes the GDI palette from them, and fragment files later overwrite single
// entries through SetEntries. AnimateEntries changes hPalette and the DIB table but leaves
// aEntries alone, so during an effect aEntries can differ from the screen. The effects at the end
// reach the manager through pGPalette, reserve a range, animate it and put the saved colours back;
// one constructed while pGPalette is null does nothing.
CGPalette* pGPalette = nullptr;
int bPowerShading = 0;

namespace {

// Palette files hold versions in decimal, but the mismatch messages print them in hexadecimal, so
// 771 appears there as 303 and 770 as 302.
constexpr std::uint16_t kVersion = 771;
constexpr std::uint16_t kOldFragmentVersion = 770;
constexpr float kFrameRate = 18.0f;  // the simulation's nominal frames per second

// The frame-buffer DIB section's colour table as last set.
RGBQUAD DibColors[256];

// A LOGPALETTE of 256 entries: the header word pair takes the place of one entry.
struct LogPalette256 {
  PALETTEENTRY cells[257] = {};
  LOGPALETTE* Head() { return reinterpret_cast<LOGPALETTE*>(cells); }
  PALETTEENTRY* Entries() { return cells + 1; }
  LogPalette256() {
    Head()->palVersion = 0x300;
    Head()->palNumEntries = 256;
  }
};
// The overlay works because the two header WORDs fill exactly one 4-byte entry, which puts
// palPalEntry at cells[1]. With any other layout Entries() would shift all the colours.
static_assert(sizeof(LOGPALETTE) == 2 * sizeof(PALETTEENTRY));

// Whole text files read at once, then scanned the way the files are laid out: numbers and words
// separated by blanks and line ends, "the rest of the line" skipped up to its end.
struct TextScan {
  std::string text;
  std::size_t pos = 0;

  // A read error after some data still fails the load, so half a file is not parsed. An empty file
  // loads, and the first Word or Number then fails.
  bool Load(const char* path) {
    crt::FILE* f = crt::fopen(path, "r");
    if (!f) return false;
    char buffer[4096];
    std::size_t n;
    while ((n = crt::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    bool ok = !crt::ferror(f);
    crt::fclose(f);
    return ok;
  }
  void SkipBlanks() {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  }
  // Stops on the line end, not after it; the next Word or Number skips it as a blank. Two calls in
  // a row therefore skip one line, not two.
  void SkipLine() {
    while (pos < text.size() && text[pos] != '\n') ++pos;
  }
  bool Word(std::string* out) {
    SkipBlanks();
    std::size_t start = pos;
    while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    out->assign(text, start, pos - start);
    return pos > start;
  }
  // false at the end of the text or at something that is not a number
  bool Number(long* out) {
    SkipBlanks();
    std::size_t start = pos;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
    std::size_t digits = pos;
    long value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
      // Digits past the ninth are consumed but dropped, so the value stays at or below 999999999
      // and cannot overflow a 32-bit long: "12345678901" reads as 123456789.
      if (value < 100000000) value = value * 10 + (text[pos] - '0');
      ++pos;
    }
    if (pos == digits) {
      // A sign without digits is handed back, so a failed read consumes nothing but the blanks
      // before it.
      pos = start;
      return false;
    }
    *out = text[start] == '-' ? -value : value;
    return true;
  }
  // Both numbers are read before either is stored, so a failure leaves the two targets unchanged.
  // The casts lose nothing, given the nine-digit limit in Number.
  bool Pair(std::int32_t* a, std::int32_t* b) {
    long x, y;
    if (!Number(&x) || !Number(&y)) return false;
    *a = static_cast<std::int32_t>(x);
    *b = static_cast<std::int32_t>(y);
    return true;
  }
};

}  // namespace

// Defaults come first so that, when Custom.pal cannot be read, the system's colours taken by
// SetDefaults are still in the table.
CGPalette::CGPalette() {
  SetDefaults();
  LoadCustomPal();
}

CGPalette::CGPalette(NoDefinition) { SetDefaults(); }

void CGPalette::SetDefaults() {
  nVersion = kVersion;
  // With a screen device context already there the system's colours are the start.
  if (GameApp.hWindowDC)
    nEntryCount = static_cast<std::int16_t>(GetSystemPaletteEntries(GameApp.hWindowDC, 0, 256, aEntries));
}

// A count other than 1 or 256 is reported, yet the colours that were read stay in aEntries and the
// count is still returned; a caller has to look at the result, not just at the message.
int CGPalette::LoadCustomPal() {
  int n = ReadCustomPal();
  if (n == 0)
    ReportError(&GameApp, "Palette definition file not found or corrupt.");
  else if (n != 1 && n != 256)
    ReportError(&GameApp, "Palette definition file corrupt.");
  return n;
}

// Expects the GIF's name on the first line, version and entry count on the next, then ten lines of
// number pairs. Members are set as they are read, so a failure part way returns 0 but keeps the
// values already stored.
int CGPalette::ReadCustomPal() {
  CRefString path;
  path.Format("%sCustom.pal", static_cast<const char*>(GameApp.DataRoot));
  TextScan scan;
  if (!scan.Load(path)) return 0;
  std::string name;
  if (!scan.Word(&name)) return 0;
  // The name is a file of the data root, never a path elsewhere.
  if (name.find_first_of("/\\:") != std::string::npos || name == "..") return 0;
  BasePaletteFile = name.c_str();
  scan.SkipLine();
  long version, count;
  if (!scan.Number(&version) || !scan.Number(&count)) return 0;
  if (version != kVersion) {
    ReportError(&GameApp, "Palette definition file contains wrong version %3x.\nExpecting %3x.",
                static_cast<unsigned>(version), static_cast<unsigned>(kVersion));
    return 0;
  }
  nVersion = static_cast<std::uint16_t>(version);
  nEntryCount = static_cast<std::int16_t>(count);
  // The order here is the order of the lines in the file. The General family is not among them, so
  // its range is not changed by loading.
  std::int32_t* pairs[10][2] = {
      {&nShadedFirst, &nShadedLast}, {&nRamp8First, &nRamp8Last}, {&nRamp16First, &nRamp16Last},
      {&nRamp8Top, &nRamp16Top},     {&aFamilies[Arenas].first, &aFamilies[Arenas].second},
      {&aFamilies[Objects].first, &aFamilies[Objects].second},
      {&aFamilies[TeamA].first, &aFamilies[TeamA].second},
      {&aFamilies[TeamB].first, &aFamilies[TeamB].second},
      {&aFamilies[TheRok].first, &aFamilies[TheRok].second},
      {&aFamilies[Open].first, &aFamilies[Open].second}};
  for (auto& pair : pairs) {
    // Skipping before each pair drops whatever follows the numbers on the previous line, which
    // lets the file carry remarks there.
    scan.SkipLine();
    if (!scan.Pair(pair[0], pair[1])) return 0;
  }

  CRefString gifPath;
  gifPath.Format("%s%s", static_cast<const char*>(GameApp.DataRoot), name.c_str());
  crt::FILE* gif = crt::fopen(gifPath, "rb");
  if (!gif) return 0;
  GifHeader header{};
  int n = ReadGifHeader(&header, gif);
  crt::fclose(gif);
  // Negative and zero results both become 0, the one failure value LoadCustomPal tests for.
  if (n <= 0) return n < 0 ? 0 : n;
  n = std::min(n, 256);
  for (int i = 0; i < n; ++i)
    aEntries[i] = PALETTEENTRY{header.aColorTable[i][0], header.aColorTable[i][1], header.aColorTable[i][2], 0};
  return n;
}

// Modes other than 3 just free the old palette, black the screen and return null. In mode 3
// BuildPalette stores the handle itself, and the DIB table is synchronised after it because
// SyncDIBColorTable reads from hPalette.
HPALETTE CGPalette::CreatePalette(int mode) {
  if (hPalette) DeleteObject(hPalette);
  hPalette = nullptr;
  BlackOut();
  if (mode == 3) {
    BuildPalette(aEntries, 256);
    if (bGDIDisplay) SyncDIBColorTable(0, 256);
  }
  return hPalette;
}

void CGPalette::BlackOut() {
  if (!hDC) return;
  LogPalette256 black;
  // PC_NOCOLLAPSE asks for a separate system slot per entry. Without it the 256 equal blacks would
  // all be matched to one existing black and the old colours would stay in the hardware palette.
  for (int i = 0; i < 256; ++i) black.Entries()[i] = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
  HPALETTE palette = ::CreatePalette(black.Head());
  if (!palette) return;
  HPALETTE previous = SelectPalette(hDC, palette, FALSE);
  RealizePalette(hDC);
  // The earlier palette goes back in first, so the temporary one is no longer selected when it is
  // deleted.
  if (previous) SelectPalette(hDC, previous, FALSE);
  DeleteObject(palette);
}

// Stores the new handle over hPalette without deleting the old one, so callers free that first, as
// CreatePalette and Realize do. The entries array may be altered, since clashing colours are
// changed in place.
HPALETTE CGPalette::BuildPalette(PALETTEENTRY* entries, int count) {
  count = std::clamp(count, 0, 256);
  LogPalette256 log;
  PALETTEENTRY* out = log.Entries();
  // A PC_RESERVED flag survives the rebuild, so a range held by a running effect can still be
  // animated afterwards. Other flags become PC_NOCOLLAPSE.
  auto flagsOf = [](const PALETTEENTRY& e) { return e.peFlags == PC_RESERVED ? PC_RESERVED : PC_NOCOLLAPSE; };
  if (hDC && GetSystemPaletteUse(hDC) == SYSPAL_NOSTATIC) {
    for (int i = 0; i < count; ++i) out[i] = PALETTEENTRY{entries[i].peRed, entries[i].peGreen, entries[i].peBlue,
                                                           flagsOf(entries[i])};
    for (int i = count; i < 256; ++i) out[i].peFlags = PC_NOCOLLAPSE;
    // In this mode the system keeps just black and white as static colours. They are written last
    // so that they win over whatever the caller had in entries 0 and 255.
    out[255] = PALETTEENTRY{255, 255, 255, 0};
    out[0] = PALETTEENTRY{0, 0, 0, 0};
  } else {
    int statics = hDC ? GetDeviceCaps(hDC, NUMCOLORS) : 0;
    // Half of the static colours sit at each end of the palette. With 20 of them h is 10, and a
    // full table fills entries 10 to 245. NUMCOLORS is -1 on deeper displays; that gives h = 0 and
    // leaves the whole table to the caller.
    int h = std::clamp(statics / 2, 0, 128);
    if (hDC) GetSystemPaletteEntries(hDC, 0, 256, out);
    for (int i = 0; i < h; ++i) out[i].peFlags = 0;
    for (int i = h; i < count - h; ++i) {
      PALETTEENTRY& e = entries[i];
      // The static colours at the top keep their places: a clashing entry moves its blue until it is distinct.
      int step = 1;
      for (int j = 256 - h; j < 256; ++j) {
        if (out[j].peRed == e.peRed && out[j].peGreen == e.peGreen && out[j].peBlue == e.peBlue) {
          if (e.peBlue == 255) step = -1;
          else if (e.peBlue == 0) step = 1;
          e.peBlue = static_cast<BYTE>(e.peBlue + step);
          // A changed blue may now match a static colour already passed, so the scan restarts; the
          // loop's ++j brings j back to 256 - h. The step keeps its direction between passes:
          // white goes to blue 254, then 253 if that is taken too.
          j = 256 - h - 1;
        }
      }
      out[i] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, flagsOf(e)};
    }
    // Fills the gap left by a short table. With count 100 and h 10 the caller's colours end at 89
    // and slots 90 to 245 get these fillers, whose differing blues keep them distinct from each
    // other.
    for (int i = std::max(count - h, h); i <= 255 - h; ++i)
      out[i] = PALETTEENTRY{1, 1, static_cast<BYTE>(i % 256), PC_NOCOLLAPSE};
    for (int i = 256 - h; i < 256; ++i) out[i].peFlags = 0;
  }
  hPalette = ::CreatePalette(log.Head());
  // Reads back what GDI holds, so aEntries also takes in the static colours and the moved blues
  // and matches the palette index by index.
  if (hPalette) GetPaletteEntries(hPalette, 0, 256, aEntries);
  return hPalette;
}

void CGPalette::SelectAndRealize() {
  if (!hDC || !hPalette) return;
  HPALETTE previous = SelectPalette(hDC, hPalette, FALSE);
  // Remembered just when it differs from our own palette; otherwise a second call would replace
  // the palette that was there before us with hPalette.
  if (previous != hPalette) hPrevPalette = previous;
  RealizePalette(hDC);
}

// Rebuilds from aEntries, so colours that were merely animated are lost here. False can also mean
// that realizing changed no system entry; the window is redrawn when at least one did.
bool CGPalette::Realize() {
  if (hPalette) DeleteObject(hPalette);
  hPalette = nullptr;
  BuildPalette(aEntries, 256);
  if (bGDIDisplay) SyncDIBColorTable(0, 256);
  if (!hDC || !hPalette) return false;
  HPALETTE previous = SelectPalette(hDC, hPalette, FALSE);
  if (previous != hPalette) hPrevPalette = previous;
  UINT changed = RealizePalette(hDC);
  if (changed == 0 || changed == GDI_ERROR) return false;
  InvalidateRect(GameApp.hMainWnd, nullptr, FALSE);
  return true;
}

// Returns how many entries were set; a count running past 255 is cut, so first 250 with count 10
// sets 6. An existing palette does not show the change on screen until it is realized, which is
// left to the caller.
int CGPalette::SetEntries(int first, int count, const PALETTEENTRY* entries) {
  if (!entries || first < 0 || first > 255 || count <= 0) return 0;
  count = std::min(count, 256 - first);
  int result;
  if (hPalette) {
    result = static_cast<int>(SetPaletteEntries(hPalette, first, count, entries));
    GetPaletteEntries(hPalette, first, count, aEntries + first);
  } else {
    // No palette yet: the table is what the palette will be built from, so the change must stay there.
    std::copy(entries, entries + count, aEntries + first);
    result = count;
  }
  if (bGDIDisplay) SyncDIBColorTable(first, count);
  return result;
}

// AnimatePalette affects just the entries flagged PC_RESERVED and shows them at once, without
// realizing. That is why the effects reserve their range first.
bool CGPalette::AnimateEntries(int first, int count, const PALETTEENTRY* entries) {
  if (!entries || first < 0 || first > 255 || count <= 0) return false;
  count = std::min(count, 256 - first);
  if (!AnimatePalette(hPalette, first, count, entries)) return false;
  if (bGDIDisplay) SyncDIBColorTable(first, count);
  return true;
}

// Must run after the palette or table has changed, since it copies from there into DibColors and
// on to the DIB section selected in hFrameDC. RGBQUAD stores blue first, hence the swapped order.
int CGPalette::SyncDIBColorTable(int first, int count) {
  if (first < 0 || first > 255 || count <= 0) return 0;
  count = std::min(count, 256 - first);
  PALETTEENTRY colours[256];
  if (hPalette)
    GetPaletteEntries(hPalette, first, count, colours);
  else
    std::copy(aEntries + first, aEntries + first + count, colours);
  for (int i = 0; i < count; ++i)
    DibColors[first + i] = RGBQUAD{colours[i].peBlue, colours[i].peGreen, colours[i].peRed, 0};
  return static_cast<int>(SetDIBColorTable(hFrameDC, first, count, DibColors + first));
}

// Number 1 is the whole Arenas family and 2 to 5 its first four ramps; Objects, TeamA and TeamB
// follow the same pattern from 6, 11 and 16. If Objects starts at 64 and nRamp8Top is 7, n = 9
// gives start 64 + 2 * 8 = 80 and length 8. Unknown numbers give an empty range.
CIntPair CGPalette::GetRange(int n) const {
  // Custom.pal may move a family or size its ramps anywhere: a sub-range's start is worked out wide and
  // kept within 32 bits, so a range pushed past the palette stays past it.
  auto sub = [&](Family f, int k, int length) {
    const std::int64_t start = std::int64_t{aFamilies[f].first} + std::int64_t{k} * length;
    return CIntPair{static_cast<std::int32_t>(std::clamp<std::int64_t>(start, INT32_MIN, INT32_MAX)), length};
  };
  if (n == 1) return aFamilies[Arenas];
  if (n >= 2 && n <= 5) return sub(Arenas, n - 2, nRamp16Top + 1);
  if (n == 6) return aFamilies[Objects];
  if (n >= 7 && n <= 10) return sub(Objects, n - 7, nRamp8Top + 1);
  if (n == 11) return aFamilies[TeamA];
  if (n >= 12 && n <= 15) return sub(TeamA, n - 12, nRamp8Top + 1);
  if (n == 16) return aFamilies[TeamB];
  if (n >= 17 && n <= 20) return sub(TeamB, n - 17, nRamp8Top + 1);
  if (n == 21) return aFamilies[TheRok];
  if (n == 22) return aFamilies[Open];
  if (n == 23) return aFamilies[General];
  return CIntPair{0, 0};
}

int CGPalette::RampLength(int index) const { return index >= nRamp16First && index <= nRamp16Last ? 16 : 8; }

// Kind 0 is the darkest step, 1 the top, 2 a step chosen by intensity. For base 64, length 8 and
// intensity 0.5 the linear form gives 64 + 3 = 67, the power form 64 + 2 - 1 = 65; both give 64 at
// 0 and 71 at 1. Intensity is not clamped, so it must lie in 0 to 1 to stay within the ramp.
std::uint8_t CGPalette::ShadeIndex(int kind, float intensity, int base) const {
  const int length = RampLength(base);
  switch (kind) {
    case 0: return static_cast<std::uint8_t>(base);
    case 1: return static_cast<std::uint8_t>(base + length - 1);
    case 2:
      if (bPowerShading)
        return static_cast<std::uint8_t>(base + static_cast<int>(std::pow(static_cast<float>(length), intensity)) - 1);
      return static_cast<std::uint8_t>(base + static_cast<int>(intensity * static_cast<float>(length - 1)));
    default: return 0;
  }
}

// Within the shaded range index has to be a ramp's base, as the ramp length is simply added: 64
// with length 8 gives entry 71. Other colours belong to no ramp and are returned as they are.
PALETTEENTRY CGPalette::GetRampTop(int index) const {
  if (index < 0 || index > 255) return PALETTEENTRY{};
  if (index >= nShadedFirst && index <= nShadedLast) return aEntries[(index + RampLength(index) - 1) & 0xFF];
  return aEntries[index];
}

// Colours outside the ramps count as bases because each stands alone. Inside, ramps are taken to
// start at multiples of their length, whatever the first index of the range is.
bool CGPalette::IsRampBase(int index) const {
  if (index < nShadedFirst || index > nShadedLast) return true;
  if (index >= nRamp8First && index <= nRamp8Last) return index % 8 == 0;
  if (index >= nRamp16First && index <= nRamp16Last) return index % 16 == 0;
  return true;
}

void CGPalette::MakeRamp(PALETTEENTRY* out, int count, std::uint32_t colour, float scale) {
  if (!out || count <= 0) return;
  const float red = static_cast<float>(colour & 0xFF), green = static_cast<float>((colour >> 8) & 0xFF),
              blue = static_cast<float>((colour >> 16) & 0xFF);
  const BYTE flags = static_cast<BYTE>(colour >> 24);
  // Steps grow by a constant factor from scale up to 1. With scale 0.1 and count 3 the factor is
  // about 3.16, so a red of 200 becomes 20, 63, 200. Scale must be above 0, and a count of 1 is
  // kept out of the division.
  const float q = count > 1 ? std::pow(1.0f / scale, 1.0f / static_cast<float>(count - 1)) : 1.0f;
  float f = count > 1 ? scale : 1.0f;
  for (int i = 0; i < count; ++i) {
    if (i == count - 1) f = 1.0f;  // the last step is the colour itself, whatever the rounding
    out[i] = PALETTEENTRY{static_cast<BYTE>(std::min(255.0f, f * red)), static_cast<BYTE>(std::min(255.0f, f * green)),
                          static_cast<BYTE>(std::min(255.0f, f * blue)), flags};
    f *= q;
  }
}

// Returns 0 for an unreadable file, 1 for a wrong version, otherwise the count from the header,
// which includes skipped entries. Entries are applied one by one, so those before a broken line
// remain changed. Realizing is left to the caller.
int CGPalette::LoadPaletteEntries(const char* name, int teamShift) {
  CRefString path;
  path.FormatPath(GameApp.ModelsFolder, name, "qmp");
  TextScan scan;
  if (!scan.Load(path)) {
    PrintMessage(&GameApp, "CGPalette::LoadPaletteEntries could not open %s!", static_cast<const char*>(path));
    return 0;
  }
  long version, count;
  if (!scan.Number(&version) || !scan.Number(&count)) return 0;
  if (version != nVersion && version != kOldFragmentVersion) {
    PrintMessage(&GameApp, "Palette definition file %s contains wrong version %3x.\nExpecting %3x. Changes will be ignored.",
                 static_cast<const char*>(path), static_cast<unsigned>(version), static_cast<unsigned>(nVersion));
    return 1;
  }
  scan.SkipLine();
  if (count < 0) return 0;
  for (long i = 0; i < count; ++i) {
    long index, red, green, blue;
    if (!scan.Number(&index) || !scan.Number(&red) || !scan.Number(&green) || !scan.Number(&blue)) return 0;
    scan.SkipLine();
    if (index < 0 || index > 255) {
      PrintMessage(&GameApp, "Palette file %s: entry index %ld is outside 0-255 and was skipped.",
                   static_cast<const char*>(path), index);
      continue;
    }
    // Moves home colours to the away range by the length of the TeamA family: with a length of 32,
    // index 165 becomes 197. The mask keeps the result inside the table.
    if (teamShift && index >= nTeamFirst && index <= nTeamLast) index = (index + aFamilies[TeamA].second) & 0xFF;
    PALETTEENTRY entry{static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue), PC_NOCOLLAPSE};
    SetEntries(static_cast<int>(index), 1, &entry);
  }
  return static_cast<int>(count);
}

namespace {

// Text written in one piece; false when the file cannot be made or written.
bool WriteText(const char* path, const CRefString& text) {
  crt::FILE* f = crt::fopen(path, "w");
  if (!f) return false;
  const std::size_t length = static_cast<std::size_t>(text.GetLength());
  bool ok = crt::fwrite(static_cast<const char*>(text), 1, length, f) == length;
  // Closing comes first in the expression so that it happens even after a failed write, and its
  // result counts because buffered text may not reach the disk until then.
  return crt::fclose(f) == 0 && ok;
}

void AppendFormat(CRefString* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(CRefString* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CRefString line;
  line.VFormat(format, args);
  va_end(args);
  text->Append(line.GetLength(), line);
}

}  // namespace

bool CGPalette::SaveCustomPal() {
  CRefString path;
  path.Format("%sCustom.pal", static_cast<const char*>(GameApp.DataRoot));
  CRefString text;
  AppendFormat(&text, "%s\n", static_cast<const char*>(BasePaletteFile));
  AppendFormat(&text, "%03u %03u\n", nVersion, static_cast<unsigned>(nEntryCount));
  AppendFormat(&text, "%03d %3d\n", nShadedFirst, nShadedLast);
  AppendFormat(&text, "%03d %3d\n", nRamp8First, nRamp8Last);
  AppendFormat(&text, "%03d %3d\n", nRamp16First, nRamp16Last);
  AppendFormat(&text, "%03d %3d\n", nRamp8Top, nRamp16Top);
  PALETTEENTRY entries[256];
  int n = std::clamp<int>(nEntryCount, 0, 256);
  // The GDI palette is preferred because it holds animated colours that aEntries does not.
  if (hPalette)
    n = static_cast<int>(GetPaletteEntries(hPalette, 0, n, entries));
  else
    std::copy(aEntries, aEntries + n, entries);
  for (int i = 0; i < n; ++i)
    AppendFormat(&text, "%03d %03d %03d %03d %03d\n", i, entries[i].peRed, entries[i].peGreen, entries[i].peBlue,
                 entries[i].peFlags);
  return WriteText(path, text);
}

// The shift changes the index numbers written, not which entries are read. The layout is the one
// LoadPaletteEntries parses, which skips the remarks after the numbers. Returns the count written,
// or -1 when the file could not be written.
int CGPalette::SavePaletteEntries(const char* file, CIntPair range, int indexShift) {
  CRefString path;
  path.Format("%s%s", static_cast<const char*>(GameApp.DataRoot), file);
  PrintMessage(&GameApp, "Writing %s\t...", static_cast<const char*>(path));
  const int first = std::clamp(range.first, 0, 256);
  const int count = std::clamp(range.second, 0, 256 - first);
  CRefString text;
  AppendFormat(&text, "%03u %03d\t\t\t# Version & NumPaletteEntries\n", nVersion, count);
  for (int i = first; i < first + count; ++i)
    AppendFormat(&text, "%03d %03d %03d %03d\t# Index\tRed Green Blue\n", i + indexShift, aEntries[i].peRed,
                 aEntries[i].peGreen, aEntries[i].peBlue);
  if (!WriteText(path, text)) return -1;
  PrintMessage(&GameApp, " (%d, %d)\t%d entries!", first + indexShift, count, count);
  return count;
}

int CGPalette::SavePaletteFiles() {
  // Indexed by family number, so the names must stay in the order of the Family values.
  static const char* const names[FamilyCount] = {"Arenas.qmp", "Objects.qmp", "TeamA.qmp", "TeamB.qmp",
                                                 "theRok.qmp", "Open.qmp",    "General.qmp"};
  int lines = 0;
  for (int f = 0; f < FamilyCount; ++f) {
    // The away colours are written at the home indices: loading with the team shift moves them back.
    int written = SavePaletteEntries(names[f], aFamilies[f], f == TeamB ? -aFamilies[TeamA].second : 0);
    if (written > 0) lines += written;
  }
  return lines;
}

// Works in place on an uncompressed 8-bit DIB whose colour table and pixels directly follow the
// header. A biClrUsed of 0 stands for a full table of 256.
void CGPalette::ShiftTeamColors(BITMAPINFOHEADER* dib) const {
  if (!dib || dib->biBitCount != 8 || dib->biWidth <= 0 || dib->biHeight == 0) return;
  const DWORD colours = dib->biClrUsed ? std::min<DWORD>(dib->biClrUsed, 256) : 256;
  auto* pixels = reinterpret_cast<std::uint8_t*>(dib) + dib->biSize + colours * sizeof(RGBQUAD);
  // Rows are padded to 4 bytes: a width of 10 takes 12. Top-down and bottom-up images need no
  // separate handling, as each pixel is treated alike.
  const long stride = (dib->biWidth + 3) & ~3L;
  const long rows = dib->biHeight < 0 ? -static_cast<long>(dib->biHeight) : dib->biHeight;
  for (long y = 0; y < rows; ++y)
    for (long x = 0; x < dib->biWidth; ++x) {
      std::uint8_t& p = pixels[y * stride + x];
      if (p >= nTeamFirst && p <= nTeamLast) p = static_cast<std::uint8_t>(p + aFamilies[TeamA].second);
    }
}

// Palette effects.

CPaletteEffect::CPaletteEffect(int first, int count)
    : nFirst(std::clamp(first, 0, 255)),
      nCount(std::clamp(count, 0, 256 - std::clamp(first, 0, 255))),
      nWorkFirst(nFirst),
      nWorkCount(nCount) {
  CGPalette* pal = pGPalette;
  if (!pal || nCount == 0) return;
  pSaved = new PALETTEENTRY[nCount];
  // Falls back on aEntries when there is no GDI palette or it returns fewer entries than asked
  // for.
  auto read = [&](PALETTEENTRY* out) {
    if (!pal->hPalette || GetPaletteEntries(pal->hPalette, nFirst, nCount, out) != static_cast<UINT>(nCount))
      std::copy(pal->aEntries + nFirst, pal->aEntries + nFirst + nCount, out);
  };
  read(pSaved);
  // Any reserved entry means another effect holds part of the range: its animated colours must not be saved.
  for (int i = 0; i < nCount; ++i)
    if (pSaved[i].peFlags == PC_RESERVED) return;
  bActive = 1;
  // The saved copy carries the reserved flag while the effect runs, so SetEntries below marks the
  // range as animatable and a second effect over it will decline to start.
  for (int i = 0; i < nCount; ++i) pSaved[i].peFlags = PC_RESERVED;
  pal->SetEntries(nFirst, nCount, pSaved);
  if (pal->hDC && pal->hPalette) {
    HPALETTE previous = SelectPalette(pal->hDC, pal->hPalette, FALSE);
    if (previous != pal->hPalette) pal->hPrevPalette = previous;
    RealizePalette(pal->hDC);
  }
  pWork = new PALETTEENTRY[nCount];
  // The working colours start equal to the current ones, so animating before FillRamp changes
  // nothing visible.
  read(pWork);
  nPeriodMs = 1000;
  nStartTime = timeGetTime();
  nState = 1;
}

CPaletteEffect::~CPaletteEffect() {
  // Restore is virtual, but this class's own is the one meant here.
  CPaletteEffect::Restore();
  delete[] pSaved;
  delete[] pWork;
}

// The order matters: the saved colours are animated back while the entries are still reserved,
// then the flag is cleared and the palette realized. Clearing bActive first makes a second call,
// such as the destructor's, harmless.
void CPaletteEffect::Restore() {
  if (!bActive) return;
  CGPalette* pal = pGPalette;
  bActive = 0;
  if (!pal) return;
  pal->AnimateEntries(nFirst, nCount, pSaved);
  for (int i = 0; i < nCount; ++i) pSaved[i].peFlags = PC_NOCOLLAPSE;
  pal->SetEntries(nFirst, nCount, pSaved);
  if (pal->hDC && pal->hPalette) {
    HPALETTE previous = SelectPalette(pal->hDC, pal->hPalette, FALSE);
    if (previous != pal->hPalette) pal->hPrevPalette = previous;
    RealizePalette(pal->hDC);
  }
}

int CPaletteEffect::FillRamp(std::uint32_t colour) {
  if (!bActive) return 0;
  // Fills the working copy alone; the ramp, from a tenth of the colour up to the full colour,
  // appears with the next animation step.
  CGPalette::MakeRamp(pWork, nCount, colour, 0.1f);
  return 1;
}

CPaletteFlash::CPaletteFlash(int first, int count) : CPaletteEffect(first, count) {
  nKind = 2;
  nPeriodMs = 500;
}

int CPaletteFlash::Update() {
  const std::uint32_t now = timeGetTime();
  // Unsigned subtraction keeps the elapsed time right when timeGetTime wraps around. Within the
  // period the same colours are applied again and the next state that Apply returns is ignored.
  if (now - nStartTime <= nPeriodMs) {
    Apply(nState);
    return 0;
  }
  nState = Apply(nState);
  nStartTime = now;
  return 1;
}

// State 1 shows the saved colours, 0 the working ones; the result is the opposite state, for use
// once the period ends.
int CPaletteFlash::Apply(int state) {
  if (!bActive || !pGPalette) return state ? 0 : 1;
  if (state) {
    pGPalette->AnimateEntries(nFirst, nCount, pSaved);
    return 0;
  }
  pGPalette->AnimateEntries(nFirst, nCount, pWork);
  return 1;
}

CPaletteFade::CPaletteFade(int first, int count) : CPaletteEffect(first, count) {
  nKind = 3;
  if (pSaved)
    for (int i = 0; i < nCount; ++i) nMaxGreen = std::max(nMaxGreen, pSaved[i].peGreen);
  nPeriodMs = 500;
  ComputeStep();
}

void CPaletteFade::ComputeStep() {
  // Spreads the brightest green over the frames of one period: 200 over 500 ms is 200 / 9, cut to
  // 22 per step. A brightest green of 5 would give 0 and is raised to 1.
  const int step = static_cast<int>(nMaxGreen / (static_cast<float>(nPeriodMs) * 0.001f * kFrameRate));
  // At least one a step, so that a fade of dim colours still reaches its end.
  nGreenStep = static_cast<std::uint8_t>(std::clamp(step, nMaxGreen ? 1 : 0, static_cast<int>(nMaxGreen)));
}

// Advances one step per call, whatever time has passed. When a fade ends the direction turns
// round, and the step is worked out again so that a changed period takes effect.
int CPaletteFade::Update() {
  int result = Apply(nState);
  if (result != nState) {
    ComputeStep();
    nState = result;
  }
  return result;
}

// State 1 lowers green to 0, state 0 raises it to each entry's saved green; red and blue are left
// alone. With step 22 a saved green of 30 returns as 22, then 30. The state flips once all entries
// have arrived.
int CPaletteFade::Apply(int state) {
  if (!bActive || !pGPalette) return state;
  bool over = true;
  for (int i = 0; i < nCount; ++i) {
    BYTE& green = pWork[i].peGreen;
    if (state) {
      green = static_cast<BYTE>(std::max(green - nGreenStep, 0));
      if (green != 0) over = false;
    } else {
      green = static_cast<BYTE>(std::min(green + nGreenStep, static_cast<int>(pSaved[i].peGreen)));
      if (green != pSaved[i].peGreen) over = false;
    }
  }
  pGPalette->AnimateEntries(nFirst, nCount, pWork);
  if (state) return over ? 0 : 1;
  return over ? 1 : 0;
}
