// ImageCache.cpp: the named bitmaps that several pages share, loaded once.
#include <string>
#include <vector>

#include "ui/Page.h"

namespace {

// Keeps a table of named bitmaps so that a name used in several places can share one loaded
// handle. ResetImageCache has to run before PreloadImage can fill entries, since a freed table
// refuses them. Lookups search the entries in use and load afresh when the name is not there. The
// table owns its bitmaps: ReleaseImage and FreeImageCache delete them, so a shared handle must not
// be used after either.
struct CachedImage {
  HBITMAP hBitmap = nullptr;
  std::string name;
};

struct ImageCacheTable {
  std::vector<CachedImage> entries;  // kImageCacheSize, the first count in use
  int count = 0;
  bool freed = true;  // no table before the first page, and after FreeImageCache
};

ImageCacheTable& Cache() {
  static ImageCacheTable cache;
  return cache;
}

// ASCII case is ignored and both names must end together: "Jumbo" matches "JUMBO" but not
// "Jumbo2".
bool SameName(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

}  // namespace

void ResetImageCache() {
  FreeImageCache();
  ImageCacheTable& cache = Cache();
  cache.entries.assign(kImageCacheSize, CachedImage{});
  cache.count = 0;
  cache.freed = false;
}

// True means an entry was taken, not that the picture loaded. Names are not checked for
// duplicates; a second entry of the same name stays hidden behind the first.
bool PreloadImage(const char* name) {
  ImageCacheTable& cache = Cache();
  if (!name || cache.freed || cache.count >= kImageCacheSize) return false;
  // A picture that cannot be loaded keeps its entry (null), so that it is reported once only.
  CachedImage& entry = cache.entries[cache.count++];
  entry.hBitmap = LoadDIBitmap(name, nullptr);
  entry.name = name;
  return true;
}

HBITMAP GetCachedImage(const char* name, bool* shared) {
  ImageCacheTable& cache = Cache();
  if (shared) *shared = false;
  if (!name) return nullptr;
  for (int i = 0; i < cache.count; ++i)
    if (SameName(cache.entries[i].name, name)) {
      if (shared) *shared = true;
      // Null with shared set to true is possible, for a name whose preload failed.
      return cache.entries[i].hBitmap;
    }
  // This bitmap is not entered in the table, so with shared false the caller has to delete it.
  return LoadDIBitmap(name, nullptr);
}

bool ReleaseImage(const char* name) {
  ImageCacheTable& cache = Cache();
  if (!name || cache.count <= 0) return false;
  for (int i = 0; i < cache.count; ++i) {
    if (!cache.entries[i].hBitmap || !SameName(cache.entries[i].name, name)) continue;
    DeleteObject(cache.entries[i].hBitmap);
    // Closing the gap keeps the entries in use at 0 to count - 1: releasing entry 1 of 4 moves 2
    // and 3 down, and slot 3 is blanked.
    for (int j = i; j + 1 < cache.count; ++j) cache.entries[j] = std::move(cache.entries[j + 1]);
    cache.entries[cache.count - 1] = CachedImage{};
    --cache.count;
    return true;
  }
  return false;
}

void FreeImageCache() {
  ImageCacheTable& cache = Cache();
  for (int i = 0; i < cache.count; ++i)
    if (cache.entries[i].hBitmap) DeleteObject(cache.entries[i].hBitmap);
  cache.entries.clear();
  cache.entries.shrink_to_fit();
  cache.count = 0;
  cache.freed = true;
}

bool ImageCacheFreed() { return Cache().freed; }

int ImageCacheCount() { return Cache().count; }
