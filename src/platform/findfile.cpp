// findfile.cpp: find-first/next over a folder with '*' and '?' patterns, file attributes, deleting and
// renaming files.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/crt.h"

namespace {

// Lists folders in the manner of the Win32 find calls, and queries, deletes and renames single
// files, with paths going through HostPath and failures turned into Win32 error codes.
// FindFirstFileA reads the whole folder at once, keeps the matching names sorted in a Search and
// returns its address as the handle; FindNextFileA steps through that list, so files created later
// do not show up. A search is live while it is in the shared set, which searchesMutex guards, and
// it stays there until FindClose, even after its last name.
struct Search {
  std::string folder;  // host path, ending in '/'
  std::vector<std::string> names;
  std::size_t next = 0;
};

std::mutex searchesMutex;
std::set<Search*>& Searches() {
  static auto* searches = new std::set<Search*>;
  return *searches;
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// '*' any run, '?' one character, the rest without case.
bool Matches(const char* pattern, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern && (*pattern == '?' || Lower(*pattern) == Lower(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      // A mismatch goes back to the latest star and lets it take one character more. With "*ab"
      // and "aab", the b fails against the second a, so the star takes the first a and the rest
      // matches. Earlier stars never need another try.
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // The name is used up, so what is left of the pattern may only have been stars: "a?" does not
  // match "a".
  return *pattern == '\0';
}

FILETIME ToFileTime(const struct timespec& t) {
  // 100 ns steps since 1601.
  std::uint64_t v = (static_cast<std::uint64_t>(t.tv_sec) + 11644473600ULL) * 10000000ULL +
                    static_cast<std::uint64_t>(t.tv_nsec) / 100;
  // The 64-bit count is split into low and high halves; the Unix epoch itself gives
  // 116444736000000000.
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

void Fill(const Search& s, const std::string& name, WIN32_FIND_DATAA* out) {
  std::memset(out, 0, sizeof *out);
  struct stat st{};
  // A file that vanished after the folder was read still gets its record: the name is filled in
  // and the other fields stay zero.
  if (::stat((s.folder + name).c_str(), &st) == 0) {
    out->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (::access((s.folder + name).c_str(), W_OK) != 0) out->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    // A size of 5 GiB, 0x140000000, becomes high 1 and low 0x40000000.
    out->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    out->nFileSizeLow = static_cast<DWORD>(size);
    out->ftLastWriteTime = ToFileTime(st.st_mtim);
    out->ftLastAccessTime = ToFileTime(st.st_atim);
    // stat gives no creation time, so the last write stands in for it.
    out->ftCreationTime = out->ftLastWriteTime;
  }
  std::size_t n = std::min(name.size(), sizeof out->cFileName - 1);
  std::memcpy(out->cFileName, name.data(), n);
  out->cFileName[n] = '\0';
}

Search* Take(HANDLE find) {
  auto* s = static_cast<Search*>(find);
  // The handle is only compared as an address until the set confirms it, so a closed or made-up
  // handle is never followed.
  std::lock_guard<std::mutex> lock(searchesMutex);
  return Searches().count(s) ? s : nullptr;
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* out) {
  if (!pattern || !*pattern || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string game = pattern;
  std::size_t cut = game.find_last_of("\\/");
  std::string folderPart = cut == std::string::npos ? std::string() : game.substr(0, cut);
  // Only the part before the last separator is translated to a host path; the rest stays a
  // pattern. "saves\*.sav" splits into "saves" and "*.sav", and "\*" has an empty folder part,
  // which means the root.
  std::string namePart = cut == std::string::npos ? game : game.substr(cut + 1);
  if (namePart == "*.*") namePart = "*";  // the old spelling of "everything", dots or not

  auto search = std::make_unique<Search>();
  if (cut == std::string::npos) {
    search->folder = "./";
  } else if (folderPart.empty()) {
    search->folder = "/";
  } else {
    search->folder = platform::detail::HostPath(folderPart.c_str()) + '/';
  }
  DIR* dir = ::opendir(search->folder.c_str());
  if (!dir) {
    platform::detail::SetLastErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  while (dirent* e = ::readdir(dir)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    if (std::strlen(e->d_name) >= MAX_PATH) continue;  // a name the record cannot hold
    if (Matches(namePart.c_str(), e->d_name)) search->names.emplace_back(e->d_name);
  }
  ::closedir(dir);
  if (search->names.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir promises no order; sorting makes the results the same from run to run.
  std::sort(search->names.begin(), search->names.end());
  Fill(*search, search->names[search->next++], out);
  // Ownership passes to the handle here. The earlier returns leave it with the unique_ptr, which
  // frees the search.
  Search* raw = search.release();
  std::lock_guard<std::mutex> lock(searchesMutex);
  Searches().insert(raw);
  return raw;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* out) {
  Search* s = Take(find);
  if (!s || !out) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Running out does not end the search: the handle stays valid, and further calls give the same
  // error until FindClose.
  if (s->next >= s->names.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  Fill(*s, s->names[s->next++], out);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  auto* s = static_cast<Search*>(find);
  {
    std::lock_guard<std::mutex> lock(searchesMutex);
    // The erase is also the test: of two closes of one handle only one finds it, so the search is
    // deleted once.
    if (!Searches().erase(s)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  delete s;
  return TRUE;
}

DWORD GetFileAttributesA(const char* path) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string host = platform::detail::HostPath(path);
  struct stat st{};
  if (::stat(host.c_str(), &st) != 0) {
    platform::detail::SetLastErrorFromErrno(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  if (::access(host.c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

BOOL DeleteFileA(const char* path) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string host = platform::detail::HostPath(path);
  struct stat st{};
  if (::stat(host.c_str(), &st) != 0) {
    platform::detail::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  // Folders are refused before unlink is tried, so the caller gets one fixed error for them.
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(host.c_str()) != 0) {
    platform::detail::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileExA(const char* from, const char* to, DWORD flags) {
  // Flags other than the replace flag are refused rather than ignored, since the caller would
  // count on their effect.
  if (!from || !*from || !to || !*to || (flags & ~MOVEFILE_REPLACE_EXISTING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string source = platform::detail::HostPath(from);
  const std::string target = platform::detail::HostPath(to);
  struct stat st{};
  if (::stat(source.c_str(), &st) != 0) {
    platform::detail::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // rename(2) replaces the target in one step; without the flag the target must not exist, which the
  // system checks in the same step.
  const int moved = (flags & MOVEFILE_REPLACE_EXISTING)
                        ? ::rename(source.c_str(), target.c_str())
                        : ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (moved != 0) {
    // These two cases get codes of their own here; the other failures go through the general errno
    // translation.
    if (errno == EEXIST) SetLastError(ERROR_ALREADY_EXISTS);
    else if (errno == EXDEV) SetLastError(ERROR_NOT_SAME_DEVICE);
    else platform::detail::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}
