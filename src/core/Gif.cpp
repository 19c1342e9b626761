// Gif.cpp: the GIF block readers over a run-time stream.
#include "core/Gif.h"

#include <cstdlib>
#include <cstring>

namespace {

// Reads bytes one at a time and remembers whether any read came back empty (end or error), which is
// what decides the block: the stream's flags may be set already from before.
class ByteReader {
 public:
  explicit ByteReader(crt::FILE* stream) : stream_(stream) {}
  // Returns 0 once the stream gives nothing, and the failure flag is never cleared. A caller can
  // therefore read a run of fields and test Failed once, before using any of them.
  std::uint8_t Byte() {
    // Kept as int until the end test, so that a data byte of 0xFF is not taken for end of file.
    int c = crt::getc(stream_);
    if (c == crt::EOF_) {
      failed_ = true;
      return 0;
    }
    return static_cast<std::uint8_t>(c);
  }
  std::uint16_t Word() {
    // The low byte is read in its own statement because the operands of | have no fixed order of
    // evaluation. Bytes 0x34, 0x12 give 0x1234.
    std::uint8_t low = Byte();
    return static_cast<std::uint16_t>(low | Byte() << 8);
  }
  void Bytes(void* out, int n) {
    for (int i = 0; i < n; ++i) static_cast<std::uint8_t*>(out)[i] = Byte();
  }
  void ColorTable(std::uint8_t (*table)[3], std::uint8_t flags) { Bytes(table, 3 * TableEntries(flags)); }
  bool Failed() const { return failed_; }

  // Flags 0x80 give 2 entries and 0x87 give 2 << 7 = 256, the full size of the records' tables, so
  // no flags value can overrun them. Without bit 7 the result is 0 and no table bytes are read.
  static int TableEntries(std::uint8_t flags) { return (flags & 0x80) ? 2 << (flags & 7) : 0; }

 private:
  crt::FILE* stream_;
  bool failed_ = false;
};

enum class ChainResult { Ok, ReadFailed, NoMemory };

// Gathers sub-blocks into one growing malloc buffer until a zero length byte. On Ok the caller
// owns the buffer; on the other results it has been freed and *out stays null.
ChainResult ReadChain(crt::FILE* stream, std::uint8_t** out) {
  *out = nullptr;
  ByteReader in(stream);
  std::size_t used = 0;
  std::size_t capacity = 0;
  std::uint8_t* buffer = nullptr;
  for (;;) {
    const std::uint8_t n = in.Byte();
    if (in.Failed()) break;
    // Room for this block with its length byte, and for the terminator after it.
    if (used + 1 + n + 1 > capacity) {
      // A first block of 255 bytes needs 257 with its length byte and terminator, so 256 is
      // doubled to 512.
      std::size_t grown = capacity ? capacity * 2 : 256;
      while (grown < used + 1 + n + 1) grown *= 2;
      // The result goes to a second pointer because a failed realloc leaves the old buffer
      // allocated, and it still has to be freed.
      auto* bigger = static_cast<std::uint8_t*>(std::realloc(buffer, grown));
      if (!bigger) {
        std::free(buffer);
        return ChainResult::NoMemory;
      }
      buffer = bigger;
      capacity = grown;
    }
    // Length bytes stay in the buffer, as they are what lets a reader walk it: 3, a, b, c, 0 is
    // stored as those same five bytes.
    buffer[used++] = n;
    if (n == 0) {
      *out = buffer;
      return ChainResult::Ok;
    }
    in.Bytes(buffer + used, n);
    if (in.Failed()) break;
    used += n;
  }
  std::free(buffer);
  return ChainResult::ReadFailed;
}

// The sub-blocks of an extension: 0 with the buffer, -1 on a read failure, 1 without memory.
int ReadExtensionChain(crt::FILE* stream, std::uint8_t** out) {
  switch (ReadChain(stream, out)) {
    case ChainResult::Ok: return 0;
    case ChainResult::NoMemory: return 1;
    case ChainResult::ReadFailed: break;
  }
  return -1;
}

}  // namespace

int ReadGifHeader(GifHeader* header, crt::FILE* stream) {
  if (!header || !stream) return -1;
  ByteReader in(stream);
  // Filled locally so that a cut stream leaves the caller's header alone.
  GifHeader read;
  in.Bytes(read.aSignature, 3);
  in.Bytes(read.aVersion, 3);
  read.nScreenWidth = in.Word();
  read.nScreenHeight = in.Word();
  read.nFlags = in.Byte();
  read.nBackground = in.Byte();
  read.nAspectRatio = in.Byte();
  // Tested before the table, so that a header cut short is not followed by up to 768 more reads.
  if (in.Failed()) return -1;
  const int entries = ByteReader::TableEntries(read.nFlags);
  in.ColorTable(read.aColorTable, read.nFlags);
  if (in.Failed()) return -1;

  // Copied field by field, since a whole-struct copy would also overwrite table entries past the
  // count. With 4 entries only the first 12 table bytes change.
  std::memcpy(header->aSignature, read.aSignature, 3);
  std::memcpy(header->aVersion, read.aVersion, 3);
  header->nScreenWidth = read.nScreenWidth;
  header->nScreenHeight = read.nScreenHeight;
  header->nFlags = read.nFlags;
  header->nBackground = read.nBackground;
  header->nAspectRatio = read.nAspectRatio;
  if (entries) std::memcpy(header->aColorTable, read.aColorTable, 3u * entries);
  return entries;
}

int ReadGifImageDescriptor(GifImageDescriptor* descriptor, crt::FILE* stream) {
  if (!descriptor || !stream) return -1;
  ByteReader in(stream);
  GifImageDescriptor read;
  read.nLeft = in.Word();
  read.nTop = in.Word();
  read.nWidth = in.Word();
  read.nHeight = in.Word();
  read.nFlags = in.Byte();
  if (in.Failed()) return -1;
  const int entries = ByteReader::TableEntries(read.nFlags);
  in.ColorTable(read.aColorTable, read.nFlags);
  if (in.Failed()) return -1;
  descriptor->nLeft = read.nLeft;
  descriptor->nTop = read.nTop;
  descriptor->nWidth = read.nWidth;
  descriptor->nHeight = read.nHeight;
  descriptor->nFlags = read.nFlags;
  if (entries) std::memcpy(descriptor->aColorTable, read.aColorTable, 3u * entries);
  // Unlike ReadGifHeader this does not return the entry count; the caller has to work it out from
  // nFlags.
  return 0;
}

int ReadGifGraphicControl(GifGraphicControl* control, crt::FILE* stream) {
  if (!control || !stream) return -1;
  ByteReader in(stream);
  GifGraphicControl read;
  read.nBlockSize = in.Byte();
  read.nFlags = in.Byte();
  read.nDelayTime = in.Word();
  read.nTransparentIndex = in.Byte();
  in.Byte();  // the block terminator, so that the next block starts where the caller reads
  if (in.Failed()) return -1;
  *control = read;
  return 0;
}

int ReadGifPlainText(GifPlainText* text, crt::FILE* stream) {
  if (!text || !stream) return -1;
  ByteReader in(stream);
  GifPlainText read;
  // The size byte is stored but does not steer the reading: the same 12 bytes of fields follow
  // whatever it says.
  read.nBlockSize = in.Byte();
  read.nLeft = in.Word();
  read.nTop = in.Word();
  read.nWidth = in.Word();
  read.nHeight = in.Word();
  read.nCellWidth = in.Byte();
  read.nCellHeight = in.Byte();
  read.nForeground = in.Byte();
  read.nBackground = in.Byte();
  // This must be tested before the chain is read, because ReadChain uses a ByteReader of its own
  // that knows nothing of a failure here.
  if (in.Failed()) return -1;
  int result = ReadExtensionChain(stream, &read.pText);
  // On success the record takes over the new buffer. A pointer it held before is overwritten
  // without being freed, so a caller reusing a record frees that first.
  if (result == 0) *text = read;
  return result;
}

int ReadGifApplication(GifApplication* application, crt::FILE* stream) {
  if (!application || !stream) return -1;
  ByteReader in(stream);
  GifApplication read;
  read.nBlockSize = in.Byte();
  // Both identifier fields are raw bytes with no NUL after them, so compare them by length.
  in.Bytes(read.aIdentifier, 8);
  in.Bytes(read.aAuthentication, 3);
  if (in.Failed()) return -1;
  int result = ReadExtensionChain(stream, &read.pData);
  if (result == 0) *application = read;
  return result;
}

int ReadGifComment(GifComment* comment, crt::FILE* stream) {
  if (!comment || !stream) return -1;
  std::uint8_t* data = nullptr;
  int result = ReadExtensionChain(stream, &data);
  if (result == 0) comment->pData = data;
  return result;
}

// Null covers both a read failure and lack of memory. An empty chain is not null: it gives a
// buffer whose first byte is 0.
std::uint8_t* ReadGifSubBlocks(crt::FILE* stream) {
  if (!stream) return nullptr;
  std::uint8_t* data = nullptr;
  ReadChain(stream, &data);
  return data;
}
