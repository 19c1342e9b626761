// shots.cpp: PNG pictures of what a window shows (ZENTRIK_SHOTS).
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "platform/backend.h"

namespace platform {

// Each pixel is read as 0xRRGGBB, rows top to bottom with no padding; pixels beyond width * height
// are ignored. False means nothing usable was written: a file that was opened but not finished is
// removed again.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Built before setjmp, so a longjmp out of the row loop skips no destructor and the buffer is
  // still freed on return.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  volatile bool ok = false;  // read after a longjmp from libpng
  // libpng reports an error by jumping back here with a nonzero value, which skips the block and
  // goes on to the cleanup with ok still false.
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* p = pixels.data() + static_cast<std::size_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        // The casts keep the low byte after each shift: 0x00123456 becomes 0x12, 0x34, 0x56, and
        // the top byte is dropped.
        row[3 * x] = static_cast<png_byte>(p[x] >> 16);
        row[3 * x + 1] = static_cast<png_byte>(p[x] >> 8);
        row[3 * x + 2] = static_cast<png_byte>(p[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // Buffered bytes may reach the disk only here, so a failed close also counts as a failed
  // picture.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::remove(path.c_str());
  return ok;
}

namespace detail {

void WriteShot(int frame) {
  State& s = S();
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  // A window without pixels yields no picture and does not count as a failure.
  if (!WindowPixels(s.mainWindow, &width, &height, &pixels) || width == 0 || height == 0) return;
  char name[32];
  // Zero padding keeps the names in frame order: frame 42 becomes "/frame-000042.png".
  std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
  std::string path = s.options.shotsDir + name;
  if (!WritePng(path, width, height, pixels) && !s.shotFailed) {
    s.shotFailed = true;  // said once: the run goes on without its pictures
    std::fprintf(stderr, "ZENTRIK_SHOTS: cannot write %s\n", path.c_str());
  }
}

}  // namespace detail
}  // namespace platform
