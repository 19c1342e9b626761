// help.cpp: WinHelpA: a ".HLP" file's HTML page of the same name, opened with the desktop's opener.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/crt.h"

// WinHelpA answers a help request with the HTML page that stands beside the named help file. On
// the headless host, quit requests and well-formed file requests go into a list that HelpCalls
// shows and ClearHelpCalls empties; on other hosts an existing page goes to xdg-open in a child
// process. WinHelpA holds helpMutex throughout, which covers both that list and the process ids
// shared by Open and Reap.
extern char** environ;

namespace {

std::mutex helpMutex;
std::vector<platform::HelpCall>& Calls() {
  static auto* calls = new std::vector<platform::HelpCall>;
  return *calls;
}
std::vector<pid_t>& Openers() {
  static auto* pids = new std::vector<pid_t>;
  return *pids;
}

bool EndsWithHlp(const std::string& path) {
  // Without this check size() - 4 would wrap round and substr would throw.
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail == ".HLP";
}

// Openers that have finished are reaped, so none is left as a zombie.
void Reap() {
  auto& pids = Openers();
  for (std::size_t i = 0; i < pids.size();) {
    int status;
    // Zero means the child still runs; its own id, or -1 for no such child, drops the entry. The
    // index stays after an erase because the next entry has slid into its place.
    if (::waitpid(pids[i], &status, WNOHANG) != 0)
      pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

// The page goes to the opener as one argument; no shell ever sees it.
void Open(const std::string& page) {
  Reap();
  const char* argv[] = {"xdg-open", page.c_str(), nullptr};
  pid_t pid;
  if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0)
    Openers().push_back(pid);
}

}  // namespace

namespace platform {

const std::vector<HelpCall>& HelpCalls() { return Calls(); }

void ClearHelpCalls() {
  std::lock_guard<std::mutex> lock(helpMutex);
  Calls().clear();
}

}  // namespace platform

BOOL WinHelpA(HWND hwnd, const char* helpFile, UINT command, std::uintptr_t data) {
  std::lock_guard<std::mutex> lock(helpMutex);
  bool headless = platform::detail::S().host->Kind() == platform::Backend::Headless;
  std::string file = helpFile ? helpFile : "";
  if (command == HELP_QUIT) {
    if (headless) Calls().push_back({file, command, std::string()});
    return TRUE;
  }
  if (command != HELP_FORCEFILE || !EndsWithHlp(file)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // DOCS\GAME.HLP becomes DOCS\GAME.html.
  std::string game = file.substr(0, file.size() - 4) + ".html";
  std::string host = platform::detail::HostPath(game.c_str());
  std::string page;
  struct stat st{};
  if (::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) page = host;
  // Recorded before the failure below, so a request whose page is missing is listed too, with an
  // empty page.
  if (headless)
    Calls().push_back({file, command, page});
  else if (!page.empty())
    Open(page);
  if (page.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}
