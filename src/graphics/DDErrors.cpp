// DDErrors.cpp: the text of a DirectDraw or Direct3D result code, for messages.
#include <cstddef>

#include "graphics/D3DSetup.h"
#include "graphics/DDraw.h"

namespace {

// Turns a DirectDraw or Direct3D result code into readable text, so that callers such as the lock
// and clear routines can put it straight into a "%s" message. A constant table pairs each code
// with its text, and the lookup walks it from the top, answering with a fixed sentence when no row
// matches. Two compile-time checks guard the table, one on its number of rows and one against a
// code listed twice. Nothing is allocated or changed at run time, so a lookup has no set-up step
// and needs no call before it.
struct ErrorText {
  // Compared as the full 32-bit value, severity and facility bits included; a code cut down to its
  // low bits, as Low12 does for one of the messages, would no longer match its row.
  HRESULT code;
  // Points at a string literal, so the row owns nothing. A row written without its text would
  // still compile and hold null here, because neither compile-time check looks at this field.
  const char* text;
};

// Shared by two rows with different codes, E_OUTOFMEMORY and DDERR_OUTOFVIDEOMEMORY, so the
// message alone doesn't tell which kind of memory ran out. The check for distinct rows compares
// codes only, so a shared text is allowed.
constexpr const char* kOutOfMemoryText = "DirectDraw does not have enough memory to perform the operation.";

// The E_ rows also serve DirectDraw's own names for the same values: DDERR_GENERIC is E_FAIL,
// DDERR_UNSUPPORTED is E_NOTIMPL, DDERR_INVALIDPARAMS is E_INVALIDARG and DDERR_OUTOFMEMORY is
// E_OUTOFMEMORY. The DDERR_GENERIC that DDBlitToPrimary returns without its surfaces therefore
// reads "Generic failure.", and a second row under the DirectDraw name would stop the build. The
// Direct3D rows at the end come from the ZK_D3D_ERRORS list, where #name makes the text the
// constant's own spelling instead of a sentence.
constexpr ErrorText kErrorTexts[] = {
    {DD_OK, "No error."},
    {E_NOTIMPL, "Action not supported."},
    {E_FAIL, "Generic failure."},
    {E_OUTOFMEMORY, kOutOfMemoryText},
    {E_INVALIDARG, "One or more of the parameters passed to the function are not valid."},
    {DDERR_ALREADYINITIALIZED, "This object has already been initialized."},
    {DDERR_CANNOTATTACHSURFACE, "This surface cannot be attached to the surface asked for."},
    {DDERR_CANNOTDETACHSURFACE, "This surface cannot be detached from the surface asked for."},
    {DDERR_CURRENTLYNOTAVAIL, "Support for this operation is not available at the moment."},
    {DDERR_EXCEPTION, "An exception was met while performing the operation."},
    {DDERR_HEIGHTALIGN, "The height of the rectangle given is not a multiple of the alignment the device needs."},
    {DDERR_INCOMPATIBLEPRIMARY, "The primary surface asked for does not match the existing primary surface."},
    {DDERR_INVALIDCAPS, "One or more of the capability bits given are not valid here."},
    {DDERR_INVALIDCLIPLIST, "DirectDraw does not support the clip list given."},
    {DDERR_INVALIDMODE, "DirectDraw does not support the display mode asked for."},
    {DDERR_INVALIDOBJECT, "DirectDraw was handed a pointer to an object that is not a DirectDraw object."},
    {DDERR_INVALIDPIXELFORMAT, "The pixel format given is not valid."},
    {DDERR_INVALIDRECT, "The rectangle given is not valid."},
    {DDERR_LOCKEDSURFACES, "The operation cannot be done while one or more surfaces are locked."},
    {DDERR_NO3D, "There is no 3D hardware present."},
    {DDERR_NOALPHAHW, "There is no alpha-blending hardware present, so the operation cannot be done."},
    {DDERR_NOCLIPLIST, "No clip list is available."},
    {DDERR_NOCOLORCONVHW, "There is no colour-conversion hardware present, so the operation cannot be done."},
    {DDERR_NOCOOPERATIVELEVELSET, "The object was used before its cooperative level was set."},
    {DDERR_NOCOLORKEY, "The surface has no colour key."},
    {DDERR_NOCOLORKEYHW, "There is no hardware support for the colour key asked for."},
    {DDERR_NOEXCLUSIVEMODE, "The operation needs the exclusive cooperative level, which the application does not hold."},
    {DDERR_NOFLIPHW, "There is no hardware support for flipping visible surfaces."},
    {DDERR_NOGDI, "There is no GDI present."},
    {DDERR_NOMIRRORHW, "There is no mirroring hardware present, so the operation cannot be done."},
    {DDERR_NOTFOUND, "The item asked for was not found."},
    {DDERR_NOOVERLAYHW, "There is no overlay hardware present, so the operation cannot be done."},
    {DDERR_NORASTEROPHW, "There is no hardware support for the raster operation asked for."},
    {DDERR_NOROTATIONHW, "There is no rotation hardware present, so the operation cannot be done."},
    {DDERR_NOSTRETCHHW, "There is no hardware support for stretching."},
    {DDERR_NOT4BITCOLOR, "The operation needs a surface with a 4-bit colour palette."},
    {DDERR_NOT4BITCOLORINDEX, "The operation needs a surface with 4-bit colour indices into a colour palette."},
    {DDERR_NOT8BITCOLOR, "The operation needs a surface with an 8-bit colour palette."},
    {DDERR_NOTEXTUREHW, "There is no texture-mapping hardware present, so the operation cannot be done."},
    {DDERR_NOVSYNCHW, "There is no hardware support for waiting on the vertical blank."},
    {DDERR_NOZBUFFERHW, "There is no hardware support for z-buffers."},
    {DDERR_NOZOVERLAYHW, "The hardware cannot order overlay surfaces by z."},
    {DDERR_OUTOFCAPS, "The hardware needed for the operation is already in use."},
    {DDERR_OUTOFVIDEOMEMORY, kOutOfMemoryText},
    {DDERR_OVERLAYCANTCLIP, "The hardware cannot clip overlay surfaces."},
    {DDERR_OVERLAYCOLORKEYONLYONEACTIVE, "Only one colour key can be active on an overlay at a time."},
    {DDERR_PALETTEBUSY, "The palette is locked by another thread."},
    {DDERR_COLORKEYNOTSET, "No source colour key has been set for the operation."},
    {DDERR_SURFACEALREADYATTACHED, "The surface is already attached to the surface it was to be attached to."},
    {DDERR_SURFACEALREADYDEPENDENT, "The surface already depends on the surface it was to be made dependent on."},
    {DDERR_SURFACEBUSY, "The surface is locked by another thread, so access to it is refused."},
    {DDERR_SURFACEISOBSCURED, "Access to the surface is refused because the surface is obscured."},
    {DDERR_SURFACELOST,
     "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface object "
     "representing this surface should have Restore called on it."},
    {DDERR_SURFACENOTATTACHED, "The surface asked for is not attached."},
    {DDERR_TOOBIGHEIGHT, "The height asked for is more than the hardware can create."},
    {DDERR_TOOBIGSIZE, "The size asked for is more than the hardware can create."},
    {DDERR_TOOBIGWIDTH, "The width asked for is more than the hardware can create."},
    {DDERR_UNSUPPORTEDFORMAT, "The pixel format asked for is not supported by DirectDraw."},
    {DDERR_UNSUPPORTEDMASK, "The bit mask in the pixel format asked for is not supported by DirectDraw."},
    {DDERR_VERTICALBLANKINPROGRESS, "A vertical blank is in progress."},
    {DDERR_WASSTILLDRAWING,
     "Informs DirectDraw that the previous Blt which is transfering information to or from this Surface is "
     "incomplete."},
    {DDERR_XALIGN, "The rectangle given was not horizontally aligned on the boundary the device needs."},
    {DDERR_INVALIDDIRECTDRAWGUID, "The GUID given to DirectDrawCreate is not a valid DirectDraw driver identifier."},
    {DDERR_DIRECTDRAWALREADYCREATED, "A DirectDraw object for this driver has already been created in this process."},
    {DDERR_NODIRECTDRAWHW, "The operation cannot be done because there is no hardware support."},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "This process has already created a primary surface."},
    {DDERR_NOEMULATION, "Software emulation is not available."},
    {DDERR_REGIONTOOSMALL, "The region given to the clipper is too small."},
    {DDERR_CLIPPERISUSINGHWND, "A clip list cannot be set on a clipper that is already watching a window."},
    {DDERR_NOCLIPPERATTACHED, "No clipper is attached to the surface."},
    {DDERR_NOHWND, "The clipper has no window, or the cooperative level was set without a window."},
    {DDERR_HWNDSUBCLASSED, "The window is subclassed by another DirectDraw object, so it cannot be used here."},
    {DDERR_HWNDALREADYSET, "The cooperative-level window is already set and cannot be changed while surfaces or "
                           "palettes exist."},
    {DDERR_NOPALETTEATTACHED, "No palette is attached to the surface."},
    {DDERR_NOPALETTEHW, "There is no hardware support for 16- or 256-colour palettes."},
    {DDERR_BLTFASTCANTCLIP, "BltFast cannot be used on a surface that has a clipper attached."},
    {DDERR_NOBLTHW, "There is no blitting hardware present."},
    {DDERR_NODDROPSHW, "There is no hardware support for DirectDraw raster operations."},
    {DDERR_OVERLAYNOTVISIBLE, "The position of a hidden overlay was asked for."},
    {DDERR_NOOVERLAYDEST, "The position of an overlay was asked for before the overlay was shown on a destination."},
    {DDERR_INVALIDPOSITION, "The position given for the overlay is not valid on its destination."},
    {DDERR_NOTAOVERLAYSURFACE, "An overlay operation was asked of a surface that is not an overlay."},
    {DDERR_EXCLUSIVEMODEALREADYSET, "Another application already holds the exclusive cooperative level."},
    {DDERR_NOTFLIPPABLE, "The surface cannot be flipped: it is not the front of a flipping chain."},
    {DDERR_CANTDUPLICATE, "Primary surfaces, 3D surfaces and surfaces attached implicitly cannot be duplicated."},
    {DDERR_NOTLOCKED,
     "Surface was not locked.  An attempt to unlock a surface that was not locked at all, or by this process, has "
     "been attempted."},
    {DDERR_CANTCREATEDC, "Windows cannot create any more device contexts."},
    {DDERR_NODC, "No device context was ever created for this surface."},
    {DDERR_WRONGMODE, "This surface cannot be restored because it was created in a different display mode."},
    {DDERR_IMPLICITLYCREATED, "This surface cannot be restored because it was created implicitly, with its chain."},
    {DDERR_NOTPALETTIZED, "The surface in use is not palette-based."},
#define ZK_D3D_TEXT(name) {name, #name},
    ZK_D3D_ERRORS(ZK_D3D_TEXT)
#undef ZK_D3D_TEXT
};
// Counts the rows written out here together with those the ZK_D3D_ERRORS list expands to. Adding
// or removing a code in either place stops the build until this number is changed too, so a row
// can't drop out unnoticed.
static_assert(sizeof kErrorTexts / sizeof kErrorTexts[0] == 122, "the result-code table has 122 rows");

// Compares every pair of rows while compiling, 122 * 121 / 2 = 7381 comparisons at most, and costs
// nothing at run time. It goes by value, so two different constant names that stand for one number
// count as a duplicate.
constexpr bool CodesDistinct() {
  constexpr std::size_t n = sizeof kErrorTexts / sizeof kErrorTexts[0];
  // The inner loop starts one past i, so a row is never compared with itself and each pair is met
  // once; for the last row it has nothing left to do.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (kErrorTexts[i].code == kErrorTexts[j].code) return false;
  // Reached only when no pair matched.
  return true;
}
// Without this, a second row for a code would be dead text, since the lookup stops at the first
// match. With it, the order of the rows has no effect on the result and they can be regrouped
// freely.
static_assert(CodesDistinct(), "every result code has one row");

}  // namespace

// The result is never null for the rows as they stand and lives as long as the program, so callers
// may keep the pointer but must not free it. Success is looked up like the rest: DD_OK gives "No
// error.".
const char* DDErrorText(HRESULT result) {
  // A plain linear search, at most 122 comparisons, which is cheap enough for building a message.
  // DDERR_SURFACELOST, for example, runs past the rows above it and returns the text that tells
  // the reader to call Restore.
  for (const ErrorText& row : kErrorTexts)
    if (row.code == result) return row.text;
  // Also the answer for success codes other than DD_OK that have no row, such as S_FALSE. The
  // number itself isn't part of the text, so a caller that wants it shown has to print it
  // separately, as LockDrawingSurface does with Low12: 0x887601C2 gives 0x1C2, printed as 450.
  return "Unrecognized error value.";
}
