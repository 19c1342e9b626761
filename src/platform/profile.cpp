// profile.cpp: private profile (INI) files over POSIX; the whole file is read at every call.
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/crt.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text, std::size_t begin, std::size_t end) {
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string TrimName(const char* name) { return Trim(name, 0, std::strlen(name)); }

using platform::detail::SameNoCase;

bool HasLineBreak(const char* text) { return text && std::strpbrk(text, "\r\n") != nullptr; }

struct Line {
  enum Kind { kOther, kSection, kKey };
  Kind kind = kOther;
  std::string text;   // as it stands in the file, without its line end
  std::string name;   // a section's or a key's name, trimmed
  std::string value;  // a key's value, trimmed, one pair of enclosing quotes taken off
};

using Profile = std::vector<Line>;

// start skips a byte-order mark, which stays in the text so that writing the file keeps it.
Line ParseLine(std::string text, std::size_t start = 0) {
  Line line;
  line.text = std::move(text);
  const std::string& t = line.text;
  while (start < t.size() && IsBlank(t[start])) ++start;
  if (start == t.size() || t[start] == ';') return line;
  if (t[start] == '[') {
    std::size_t close = t.find(']', start + 1);
    line.kind = Line::kSection;
    line.name = Trim(t, start + 1, close == std::string::npos ? t.size() : close);
    return line;
  }
  std::size_t equals = t.find('=', start);
  if (equals == std::string::npos) return line;  // neither key nor section: kept, never matched
  line.kind = Line::kKey;
  line.name = Trim(t, start, equals);
  line.value = Trim(t, equals + 1, t.size());
  const std::string& v = line.value;
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    line.value = v.substr(1, v.size() - 2);
  }
  return line;
}

Profile Parse(const std::string& bytes) {
  Profile profile;
  std::size_t pos = 0;
  std::size_t mark = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // left by an editor
  while (pos < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = bytes.size();
    profile.push_back(ParseLine(bytes.substr(pos, end - pos), pos == 0 ? mark : 0));
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    pos = end + 1;
  }
  return profile;
}

std::string Serialise(const Profile& profile) {
  std::string bytes;
  for (const Line& line : profile) {
    bytes += line.text;
    bytes += "\r\n";
  }
  return bytes;
}

// The lines [begin, end) of the first section named name; false when there is none.
bool FindSection(const Profile& profile, const std::string& name, std::size_t* begin, std::size_t* end) {
  for (std::size_t i = 0; i < profile.size(); ++i) {
    if (profile[i].kind != Line::kSection || !SameNoCase(profile[i].name, name)) continue;
    std::size_t j = i + 1;
    while (j < profile.size() && profile[j].kind != Line::kSection) ++j;
    *begin = i + 1;
    *end = j;
    return true;
  }
  return false;
}

const Line* FindKey(const Profile& profile, const std::string& section, const std::string& key) {
  std::size_t begin, end;
  if (!FindSection(profile, section, &begin, &end)) return nullptr;
  for (std::size_t i = begin; i < end; ++i) {
    if (profile[i].kind == Line::kKey && SameNoCase(profile[i].name, key)) return &profile[i];
  }
  return nullptr;
}

bool HostPath(const char* file, std::string* host) {
  if (!file || !*file) return false;
  *host = platform::detail::HostPath(file);
  return true;
}

enum class ReadResult { kRead, kMissing, kFailed };

// The file's bytes. Only a plain file is read, and its open never waits: a pipe, a device or a folder
// fails (and reads as no file to the getters).
ReadResult ReadWhole(const std::string& host, std::string* bytes) {
  int fd;
  do {
    fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    platform::detail::SetLastErrorFromErrno(errno);
    return errno == ENOENT || errno == ENOTDIR ? ReadResult::kMissing : ReadResult::kFailed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_OPEN_FAILED);
    return ReadResult::kFailed;
  }
  bytes->clear();
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return ReadResult::kFailed;
    }
    if (n == 0) break;
    bytes->append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadResult::kRead;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Replaces the file's contents. The file is never rewritten in place: the new contents go to one
// fixed file beside it ("name.new", emptied first when an interrupted write left one), which then
// takes its place, so a full disk or a kill mid-write leaves the old file whole. When that file
// cannot be made the write fails. An existing file keeps its mode, a link stays a link, and a file
// that may not be written is refused even where its folder would allow replacing it.
bool WriteWhole(const std::string& host, const std::string& bytes) {
  struct stat st;
  const bool exists = ::stat(host.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return false;
  std::string target = host;
  if (exists) {
    if (!S_ISREG(st.st_mode)) return false;
    int probe = ::open(host.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) return false;
    ::close(probe);
    if (char* real = ::realpath(host.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  // A name of this process and write alone: two programs (or two tests) writing the same file at
  // once must not write into one temporary file and rename a mix of both.
  static std::atomic<unsigned> writes{0};
  const std::string temp =
      target + ".new." + std::to_string(::getpid()) + "." + std::to_string(writes.fetch_add(1));
  int fd;
  do {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat made;
  if (::fstat(fd, &made) != 0 || !S_ISREG(made.st_mode)) {
    ::close(fd);  // something else holds the name: not ours to remove
    return false;
  }
  bool ok = (!exists || ::fchmod(fd, st.st_mode & 07777) == 0) && WriteAll(fd, bytes);
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Copies the names, each followed by a NUL, and a final NUL; cut short, the last name is cut and
// followed by two NULs, and the count is size - 2.
DWORD CopyNames(const std::vector<std::string>& names, char* out, DWORD size) {
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  if (list.size() + 1 <= size) {
    std::memcpy(out, list.data(), list.size());
    out[list.size()] = '\0';
    return static_cast<DWORD>(list.empty() ? 0 : list.size());
  }
  if (size < 2) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, list.data(), size - 2);
  out[size - 2] = '\0';
  out[size - 1] = '\0';
  return size - 2;
}

DWORD CopyText(const std::string& text, char* out, DWORD size) {
  std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<DWORD>(n);
}

int ParseLeadingInt(const std::string& text, int fallback) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return fallback;
  long long value = 0;
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* file) {
  std::string host, bytes;
  if (!section || !key || !HostPath(file, &host) || ReadWhole(host, &bytes) != ReadResult::kRead) {
    return static_cast<UINT>(defaultValue);
  }
  Profile profile = Parse(bytes);
  const Line* line = FindKey(profile, TrimName(section), TrimName(key));
  return static_cast<UINT>(line ? ParseLeadingInt(line->value, defaultValue) : defaultValue);
}

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* out,
                               DWORD size, const char* file) {
  if (!out || size == 0) return 0;
  std::string host, bytes;
  bool found = HostPath(file, &host) && ReadWhole(host, &bytes) == ReadResult::kRead;
  Profile profile = found ? Parse(bytes) : Profile();

  if (!section) {
    std::vector<std::string> names;
    for (const Line& line : profile) {
      if (line.kind == Line::kSection) names.push_back(line.name);
    }
    return CopyNames(names, out, size);
  }
  if (!key) {
    std::vector<std::string> names;
    std::size_t begin, end;
    if (FindSection(profile, TrimName(section), &begin, &end)) {
      for (std::size_t i = begin; i < end; ++i) {
        if (profile[i].kind == Line::kKey) names.push_back(profile[i].name);
      }
    }
    return CopyNames(names, out, size);
  }
  const Line* line = FindKey(profile, TrimName(section), TrimName(key));
  return CopyText(line ? line->value : std::string(defaultText ? defaultText : ""), out, size);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* text, const char* file) {
  // A line break would let one value write lines of its own into the file.
  if (!section || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(text)) return FALSE;
  std::string host, bytes;
  if (!HostPath(file, &host)) return FALSE;
  // A file that is there but cannot be read is not replaced by one that holds only this key.
  ReadResult read = ReadWhole(host, &bytes);
  if (read == ReadResult::kFailed) return FALSE;
  Profile profile = read == ReadResult::kRead ? Parse(bytes) : Profile();
  const std::string sectionName = TrimName(section);

  if (!key || !text) {
    // Deleting: every matching section, or every matching key of the matching sections, so that none
    // shows through afterwards. Nothing to delete leaves the file (or its absence) alone.
    const std::string keyName = key ? TrimName(key) : std::string();
    Profile kept;
    bool inSection = false, changed = false;
    for (Line& line : profile) {
      if (line.kind == Line::kSection) inSection = SameNoCase(line.name, sectionName);
      bool drop = inSection && (!key || (line.kind == Line::kKey && SameNoCase(line.name, keyName)));
      if (drop) {
        changed = true;
      } else {
        kept.push_back(std::move(line));
      }
    }
    return !changed || WriteWhole(host, Serialise(kept)) ? TRUE : FALSE;
  }

  const std::string keyName = TrimName(key);
  std::size_t begin, end;
  if (FindSection(profile, sectionName, &begin, &end)) {
    std::size_t insertAt = begin;
    bool replaced = false;
    for (std::size_t i = begin; i < end && !replaced; ++i) {
      if (profile[i].kind != Line::kKey) continue;
      if (SameNoCase(profile[i].name, keyName)) {
        profile[i] = ParseLine(profile[i].name + "=" + text);
        replaced = true;
      }
      insertAt = i + 1;
    }
    if (!replaced) profile.insert(profile.begin() + static_cast<std::ptrdiff_t>(insertAt),
                                  ParseLine(keyName + "=" + text));
  } else {
    if (!profile.empty() && !profile.back().text.empty()) profile.push_back(ParseLine(""));
    profile.push_back(ParseLine("[" + sectionName + "]"));
    profile.push_back(ParseLine(keyName + "=" + text));
  }
  return WriteWhole(host, Serialise(profile)) ? TRUE : FALSE;
}
