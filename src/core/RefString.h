// RefString.h: the text string of every path, message and name: characters behind a small header.
#pragma once

#include <cstdarg>

// The characters are preceded by three int32 (reference count, length, capacity) and followed by a NUL.
// The count is 1 for an allocated buffer and -1 for the one shared empty text, which is never written
// nor freed. Copies always take a buffer of their own.
class CRefString {
 public:
  CRefString();
  CRefString(const char* text);  // null: the empty text; a value below 0x10000: that string-table text
  CRefString(const CRefString& other);
  CRefString(CRefString&& other) noexcept;
  ~CRefString();

  CRefString& operator=(const CRefString& other);
  CRefString& operator=(CRefString&& other) noexcept;

  operator const char*() const { return pText; }
  int GetLength() const;
  int GetCapacity() const;
  int GetRefCount() const;

  CRefString ConcatText(const char* text) const;

  // printf-style formatting into the string; the result always fits, whatever the arguments print to.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatId(unsigned id, ...);  // the string-table text of id is the format
  void VFormat(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
  // folder\name.extension, or name.extension when the folder is null or empty.
  void FormatPath(const char* folder, const char* name, const char* extension);
  bool LoadFromTable(unsigned id);

  char* Reserve(int n);         // room for n characters, the text kept; returns the characters
  int SetLength(int n = -1);    // -1: up to the first NUL; never beyond the capacity
  char* ReserveWithLength(int n);
  void Shrink();                // capacity down to the length
  void Reset();                 // release the buffer, become the shared empty text
  void Clear();
  void Assign(int n, const char* chars);  // chars may lie in this string's own buffer
  void Append(int n, const char* chars);  // in place when the capacity allows
  void Unshare();

  // Building blocks. Each releases the buffer it replaces, after copying anything it reads from it.
  void NewBuffer(int n);     // n uninitialised (zeroed) characters, or the empty text for 0
  void PrepareWrite(int n);  // room for n characters; the old text is not kept when a new buffer is made
  void JoinInto(int firstLength, const char* first, int secondLength, const char* second);

 private:
  char* pText;
};

// The address of the pointer to the shared empty text, with which a string is set to empty.
char* const* GetEmptyRefString();

CRefString ConcatStrings(const CRefString& a, const CRefString& b);
CRefString operator+(const CRefString& a, const CRefString& b);
CRefString operator+(const CRefString& a, const char* b);
CRefString operator+(const char* a, const CRefString& b);
CRefString operator+(const CRefString& a, char b);
CRefString operator+(char a, const CRefString& b);

// String-table text id into buffer (size bytes, NUL included); the buffer is emptied when there is none.
// Returns the number of characters.
int LoadResourceText(unsigned id, char* buffer, int size);

// Equal texts when ASCII letters are compared without regard to case; false when either is null.
bool SameTextIgnoringCase(const char* a, const char* b);

// A new[] copy of the text (the caller deletes it with delete[]); null for null.
char* CopyText(const char* text);

// The loader behind CRefString::LoadFromTable (LoadResourceText by default). Tests put one in to reach
// texts longer than the table holds; returns the previous loader. Null restores the default.
using ResourceTextLoader = int (*)(unsigned id, char* buffer, int size);
ResourceTextLoader SetResourceTextLoader(ResourceTextLoader loader);
