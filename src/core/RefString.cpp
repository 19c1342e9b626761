// RefString.cpp: CRefString's buffers, formatting, string-table loading and concatenation.
#include "core/RefString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/GameApp.h"
#include "platform/win32.h"

namespace {

// Keeps a string's characters in one block behind a 12-byte header, with pText at the characters
// so that it serves directly as a C string. The header is found by stepping back from that
// pointer, and the static empty text has the same layout, so its length and capacity read without
// a special case. Reserve, joins and formatting fill a new block before releasing the old one,
// since they may read from it; NewBuffer and PrepareWrite discard the old text instead. Code that
// writes through Reserve's pointer must then call SetLength to bring the stored length into line.
struct RefHeader {
  std::int32_t nRefs;
  std::int32_t nLength;
  std::int32_t nCapacity;
};
static_assert(sizeof(RefHeader) == 12, "the header is three int32");

struct EmptyBlock {
  RefHeader header;
  char text[1];
};
// Padding before text would make HeaderOf, which steps back exactly 12 bytes, read the wrong
// fields.
static_assert(offsetof(EmptyBlock, text) == sizeof(RefHeader), "the text follows the header directly");

// Constant-initialised, so strings built during static construction (GameApp) can point at it.
constinit EmptyBlock emptyBlock = {{-1, 0, 0}, {'\0'}};
constinit char* emptyText = emptyBlock.text;

// The margin of 64 leaves room for the 12 header bytes and the NUL, so the block size also stays
// below INT32_MAX.
constexpr std::int64_t kMaxLength = INT32_MAX - 64;

ResourceTextLoader textLoader = LoadResourceText;

// Valid only for the first character of a block; a pointer into the middle or to a plain C string
// would give a false header.
RefHeader* HeaderOf(const char* text) {
  return reinterpret_cast<RefHeader*>(const_cast<char*>(text) - sizeof(RefHeader));
}

// Compares addresses, not contents: an allocated buffer of length 0 is not the shared text and may
// be written.
bool IsEmptyText(const char* text) { return text == emptyText; }

// A block of one owner for length characters (the caller's to fill) and room for capacity; the room
// past the length is zeroed.
char* AllocBlock(std::int64_t capacity, std::int64_t length) {
  if (capacity > kMaxLength) OnOutOfMemory(static_cast<std::size_t>(capacity));
  auto size = static_cast<std::size_t>(capacity) + sizeof(RefHeader) + 1;
  auto* header = static_cast<RefHeader*>(::operator new(size));  // a failure runs the out-of-memory handler
  header->nRefs = 1;
  header->nLength = static_cast<std::int32_t>(length);
  header->nCapacity = static_cast<std::int32_t>(capacity);
  char* text = reinterpret_cast<char*>(header + 1);
  // The extra byte is the closing NUL. Capacity 8 with length 3 zeroes six bytes, indexes 3 to 8.
  std::memset(text + length, 0, static_cast<std::size_t>(capacity - length) + 1);
  return text;
}

// Leaves the caller's pointer as it was, so each caller must replace pText or be done with it.
void Release(char* text) {
  if (IsEmptyText(text)) return;
  RefHeader* header = HeaderOf(text);
  if (header->nRefs < 0) return;
  if (header->nRefs > 1) {
    --header->nRefs;
    return;
  }
  ::operator delete(header);
}

// Null characters or a negative count become a length of 0, which lets callers pass null straight
// through.
int ClampCount(int n, const char* chars) { return chars && n > 0 ? n : 0; }

}  // namespace

char* const* GetEmptyRefString() { return &emptyText; }

int LoadResourceText(unsigned id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  int n = LoadStringA(GameApp.hInstance, id, buffer, size);
  if (n <= 0) {
    // LoadFromTable finds the length by the first NUL in a buffer it may be reusing; without this
    // the old text would remain.
    buffer[0] = '\0';
    return 0;
  }
  return n;
}

ResourceTextLoader SetResourceTextLoader(ResourceTextLoader loader) {
  ResourceTextLoader previous = textLoader;
  textLoader = loader ? loader : LoadResourceText;
  return previous;
}

CRefString::CRefString() : pText(*GetEmptyRefString()) {}

CRefString::CRefString(const char* text) : pText(*GetEmptyRefString()) {
  // Null must be tested first, because IS_INTRESOURCE also accepts 0. The resource test in turn
  // precedes strlen, which would read the id as an address.
  if (!text) return;
  if (IS_INTRESOURCE(text)) {
    LoadFromTable(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(text)));
    return;
  }
  Assign(static_cast<int>(std::strlen(text)), text);
}

CRefString::CRefString(const CRefString& other) : pText(*GetEmptyRefString()) {
  // Measures up to the first NUL, while copy assignment takes the stored length and so keeps
  // characters after an embedded NUL.
  Assign(static_cast<int>(std::strlen(other.pText)), other.pText);
}

// The block changes owner with its count unchanged; the source then holds the shared text, which
// its destructor leaves alone.
CRefString::CRefString(CRefString&& other) noexcept : pText(other.pText) { other.pText = *GetEmptyRefString(); }

CRefString::~CRefString() { Release(pText); }

CRefString& CRefString::operator=(const CRefString& other) {
  Assign(other.GetLength(), other.pText);
  return *this;
}

CRefString& CRefString::operator=(CRefString&& other) noexcept {
  // Moving a string onto itself would otherwise free the block and then keep pointing at it.
  if (this != &other) {
    Release(pText);
    pText = other.pText;
    other.pText = *GetEmptyRefString();
  }
  return *this;
}

int CRefString::GetLength() const { return HeaderOf(pText)->nLength; }
int CRefString::GetCapacity() const { return HeaderOf(pText)->nCapacity; }
int CRefString::GetRefCount() const { return HeaderOf(pText)->nRefs; }

void CRefString::NewBuffer(int n) {
  Release(pText);
  if (n <= 0) {
    pText = *GetEmptyRefString();
    return;
  }
  pText = AllocBlock(n, n);
  // AllocBlock zeroes only what lies past the length, and here the length is already n.
  std::memset(pText, 0, static_cast<std::size_t>(n));
}

// When the present buffer is good enough, its text and stored length stay, so the caller has to
// set the new length.
void CRefString::PrepareWrite(int n) {
  RefHeader* header = HeaderOf(pText);
  if (header->nRefs > 1 || header->nCapacity < n) {
    Reset();
    NewBuffer(n);
  }
}

void CRefString::Assign(int n, const char* chars) {
  n = ClampCount(n, chars);
  PrepareWrite(n);
  if (IsEmptyText(pText)) return;  // n is 0: nothing to write, and the shared text is never written
  // Source and target may overlap: assigning 3 characters from offset 2 of "abcdef" moves indexes
  // 2-4 to 0-2 and gives "cde".
  std::memmove(pText, chars, static_cast<std::size_t>(n));
  HeaderOf(pText)->nLength = n;
  pText[n] = '\0';
}

void CRefString::JoinInto(int firstLength, const char* first, int secondLength, const char* second) {
  firstLength = ClampCount(firstLength, first);
  secondLength = ClampCount(secondLength, second);
  // Summed in 64 bits so that two long texts reach AllocBlock's limit check instead of overflowing
  // int.
  std::int64_t total = std::int64_t{firstLength} + secondLength;
  if (total == 0) {
    Reset();
    return;
  }
  char* joined = AllocBlock(total, total);
  std::memcpy(joined, first, static_cast<std::size_t>(firstLength));
  std::memcpy(joined + firstLength, second, static_cast<std::size_t>(secondLength));
  Release(pText);  // only now: either text may have come from the old buffer
  pText = joined;
}

void CRefString::Append(int n, const char* chars) {
  n = ClampCount(n, chars);
  if (n == 0) return;
  RefHeader* header = HeaderOf(pText);
  // The shared text has count -1 and would pass the <= 1 test, so it is excluded by name.
  if (!IsEmptyText(pText) && header->nRefs <= 1 && std::int64_t{header->nLength} + n <= header->nCapacity) {
    std::memmove(pText + header->nLength, chars, static_cast<std::size_t>(n));
    header->nLength += n;
    pText[header->nLength] = '\0';
    return;
  }
  JoinInto(header->nLength, pText, n, chars);
}

// Never reduces the room below the present length. With n <= 0 an empty string may return the
// shared text, which must not be written.
char* CRefString::Reserve(int n) {
  RefHeader* header = HeaderOf(pText);
  if (header->nRefs > 1 || header->nCapacity < n) {
    int length = header->nLength;
    char* fresh = AllocBlock(n > length ? n : length, length);
    std::memcpy(fresh, pText, static_cast<std::size_t>(length));
    Release(pText);
    pText = fresh;
  }
  return pText;
}

int CRefString::SetLength(int n) {
  Unshare();
  if (IsEmptyText(pText)) return 0;
  RefHeader* header = HeaderOf(pText);
  if (n == -1) {
    // The search covers the whole capacity, not the stored length, because a caller may just have
    // written beyond that length.
    const void* nul = std::memchr(pText, '\0', static_cast<std::size_t>(header->nCapacity));
    n = nul ? static_cast<int>(static_cast<const char*>(nul) - pText) : header->nCapacity;
  }
  if (n < 0) n = 0;
  if (n > header->nCapacity) n = header->nCapacity;
  header->nLength = n;
  pText[n] = '\0';
  return n;
}

char* CRefString::ReserveWithLength(int n) {
  Reserve(n);
  // A negative n becomes 0 here, since SetLength would take -1 as a request to search for the NUL.
  SetLength(n < 0 ? 0 : n);
  return pText;
}

void CRefString::Shrink() {
  if (IsEmptyText(pText)) return;
  RefHeader* header = HeaderOf(pText);
  if (header->nCapacity == header->nLength) return;
  if (header->nLength == 0) {
    Reset();
    return;
  }
  char* fresh = AllocBlock(header->nLength, header->nLength);
  std::memcpy(fresh, pText, static_cast<std::size_t>(header->nLength));
  Release(pText);
  pText = fresh;
}

void CRefString::Reset() {
  Release(pText);
  pText = *GetEmptyRefString();
}

void CRefString::Clear() {
  // Either way the string ends on the shared text; for a string already there, Assign returns
  // before writing.
  if (HeaderOf(pText)->nRefs < 0)
    Assign(0, "");
  else
    Reset();
}

void CRefString::Unshare() {
  RefHeader* header = HeaderOf(pText);
  if (header->nRefs <= 1) return;
  char* fresh = AllocBlock(header->nLength, header->nLength);
  std::memcpy(fresh, pText, static_cast<std::size_t>(header->nLength));
  Release(pText);
  pText = fresh;
}

bool CRefString::LoadFromTable(unsigned id) {
  int room = 255;
  char* chars = Reserve(room);
  int loaded = textLoader(id, chars, room + 1);
  // A text that fills the room may have been cut: grow and load again until it does not.
  while (loaded == room) {
    // A 300-character text first returns 255, then loads whole with room 511. One of exactly 255
    // is also loaded twice, as it looks the same as a cut one.
    room += 256;
    chars = Reserve(room);
    loaded = textLoader(id, chars, room + 1);
  }
  SetLength(-1);
  return loaded > 0;
}

void CRefString::VFormat(const char* format, va_list args) {
  if (!format) {
    Reset();
    return;
  }
  va_list measure;
  // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the real print.
  va_copy(measure, args);
  int needed = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (needed <= 0) {
    Reset();
    return;
  }
  // A fresh buffer: the format or an argument may be this string's own text.
  char* fresh = AllocBlock(needed, needed);
  std::vsnprintf(fresh, static_cast<std::size_t>(needed) + 1, format, args);
  Release(pText);
  pText = fresh;
}

void CRefString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VFormat(format, args);
  va_end(args);
}

void CRefString::FormatId(unsigned id, ...) {
  CRefString format;
  // An id without text leaves the format empty, and VFormat then resets this string. The compiler
  // cannot match a table text's conversions to the arguments; the caller must.
  format.LoadFromTable(id);
  va_list args;
  va_start(args, id);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  VFormat(format, args);
#pragma GCC diagnostic pop
  va_end(args);
}

void CRefString::FormatPath(const char* folder, const char* name, const char* extension) {
  // A null extension still leaves the dot: name "a" gives "a.".
  if (!name) name = "";
  if (!extension) extension = "";
  if (folder && *folder)
    Format("%s\\%s.%s", folder, name, extension);
  else
    Format("%s.%s", name, extension);
}

CRefString CRefString::ConcatText(const char* text) const {
  CRefString result;
  result.JoinInto(GetLength(), pText, text ? static_cast<int>(std::strlen(text)) : 0, text);
  return result;
}

CRefString ConcatStrings(const CRefString& a, const CRefString& b) {
  CRefString result;
  result.JoinInto(a.GetLength(), a, b.GetLength(), b);
  return result;
}

CRefString operator+(const CRefString& a, const CRefString& b) { return ConcatStrings(a, b); }

CRefString operator+(const CRefString& a, const char* b) { return a.ConcatText(b); }

CRefString operator+(const char* a, const CRefString& b) {
  CRefString result;
  result.JoinInto(a ? static_cast<int>(std::strlen(a)) : 0, a, b.GetLength(), b);
  return result;
}

CRefString operator+(const CRefString& a, char b) {
  CRefString result;
  // &b has no NUL after it, which works because JoinInto goes by the count of 1 alone.
  result.JoinInto(a.GetLength(), a, 1, &b);
  return result;
}

CRefString operator+(char a, const CRefString& b) {
  CRefString result;
  result.JoinInto(1, &a, b.GetLength(), b);
  return result;
}

char* CopyText(const char* text) {
  if (!text) return nullptr;
  std::size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  // The extra byte carries the NUL across.
  std::memcpy(copy, text, length + 1);
  return copy;
}

bool SameTextIgnoringCase(const char* a, const char* b) {
  if (!a || !b) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  // True only if both texts ended together: "ab" against "ABC" stops with NUL against 'C' and is
  // false.
  return *a == *b;
}
