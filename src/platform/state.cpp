// state.cpp: the platform's one state record, its reset for a fresh start, and the stop at exit.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/cdaudio.h"
#include "platform/crt.h"

namespace platform {
namespace detail {

State& S() {
  // Never destroyed: Stop runs from atexit and other threads may still post while the process ends.
  static State* state = new State;
  return *state;
}

// The main thread is whichever thread last ran ResetState.
bool OnMainThread() { return std::this_thread::get_id() == S().mainThread; }

// Gives 0x10000, 0x10004, 0x10008 and so on; the atomic step keeps two threads from getting the
// same value.
std::uintptr_t NextHandle() {
  static std::atomic<std::uintptr_t> next{0x10000};
  return next.fetch_add(4);
}

// Makes each leading part in turn, as mkdir creates one level only: "a/b/c" tries "a", "a/b" and
// "a/b/c". Folders made before a failure stay, and an empty dir fails at the stat below.
bool CreateFolders(const std::string& dir, std::string* error) {
  std::string path;
  std::size_t i = 0;
  while (i <= dir.size()) {
    std::size_t slash = dir.find('/', i);
    if (slash == std::string::npos) slash = dir.size();
    path = dir.substr(0, slash);
    i = slash + 1;
    if (path.empty()) continue;  // the root of an absolute path
    // EEXIST is also what mkdir gives for a plain file of that name, so the stat after the loop
    // must confirm that the full path is a folder.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
      *error = path + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = dir + ": not a folder";
    return false;
  }
  return true;
}

void ResetState(const HeadlessOptions& options, std::vector<ScriptEvent> script) {
  static bool stopAtExit = false;
  // A reset may happen many times in one process, but Stop is registered with atexit once.
  if (!stopAtExit) {
    std::atexit(Stop);
    stopAtExit = true;
  }

  State& s = S();
  // Timers go first: their threads are joined here, unless the reset comes from a timer's own
  // callback, so they do not post or call back while the state below is replaced.
  StopAllTimers();
  platform::ResetCdAudio();
  // Destroys the old host before the new one is built; the assignment alone would have both alive
  // for a moment.
  s.host.reset();
  s.host = std::make_unique<Host>();
  ReleaseMarker();
  {
    auto lock = Lock();
    ResetGdi();
    s.windows.clear();
    s.classes.clear();
  }
  {
    // Timer threads scan the posted messages under this same mutex before they add a tick.
    std::lock_guard<std::mutex> queue(s.queueMutex);
    s.posted.clear();
    s.quitPending = false;
    s.quitCode = 0;
  }
  // The caller becomes the main thread that OnMainThread compares with.
  s.mainThread = std::this_thread::get_id();
  s.options = options;
  // Zero or a negative interval becomes 1.
  if (s.options.shotEvery < 1) s.options.shotEvery = 1;
  s.commandLine = options.commandLine;
  s.mainWindow = nullptr;
  s.active = false;
  s.inactiveByScript = false;
  s.pictureDirty = false;
  s.frameCount = 0;
  s.frameOpen = false;
  s.frameDueSet = false;
  s.frameDue = s.frameDueMicros = 0;
  s.modalDepth = 0;
  s.clock = 0;
  s.shotFailed = false;
  s.script = std::move(script);
  s.nextEvent = 0;
  std::memset(s.scriptKeyDown, 0, sizeof s.scriptKeyDown);
  s.scriptButtons = 0;
  std::memset(s.keyDown, 0, sizeof s.keyDown);
  std::memset(s.keyToggled, 0, sizeof s.keyToggled);
  s.capsLock = false;
  s.cursorPos = POINT{0, 0};
  for (JoystickState& j : s.joysticks) j = JoystickState{};
  std::memset(s.injectedKeyDown, 0, sizeof s.injectedKeyDown);
  for (JoystickCapture& c : s.joyCaptures) c = JoystickCapture{};
  for (UINT& t : s.joyThresholds) t = 0;
  s.mode = kDesktopMode;
  s.cursors = CursorState{0, false, RECT{}, true, nullptr};
  s.cursor = nullptr;
  s.priorities = PriorityState{NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL};
  s.boxes.clear();
  ClearDialogScripts();
  SetLastError(0);
  crt::srand(options.seed);
  ResetAudio();
}

}  // namespace detail

using namespace detail;

// Neither a bad script nor a missing picture folder prevents the start: each is reported on stderr
// and the run goes on.
void StartHeadless(const HeadlessOptions& options) {
  std::vector<ScriptEvent> script;
  std::string error;
  if (!options.inputScript.empty() && !LoadInputScript(options.inputScript, &script, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    // Drops events read before the error, so a script runs whole or not at all.
    script.clear();
  }
  if (!options.shotsDir.empty() && !CreateFolders(options.shotsDir, &error))
    std::fprintf(stderr, "ZENTRIK_SHOTS: %s\n", error.c_str());
  ResetState(options, std::move(script));
}

// Puts a new Host in place of the old one, since CurrentBackend dereferences the pointer without a
// check. Counters and recorded boxes keep their values and can still be read afterwards.
void Stop() {
  State& s = S();
  StopAllTimers();
  ResetAudio();
  s.host.reset();
  s.host = std::make_unique<Host>();
  ReleaseMarker();
}

Backend CurrentBackend() { return S().host->Kind(); }

// The address of a static byte serves as a handle that is non-null and stays the same for the
// whole run.
HINSTANCE ProgramInstance() {
  static char instance;
  return reinterpret_cast<HINSTANCE>(&instance);
}

int FrameCount() { return S().frameCount; }

void EnterModalLoop() { ++S().modalDepth; }

void LeaveModalLoop() {
  // A leave without a matching enter keeps the depth at 0.
  if (S().modalDepth > 0) --S().modalDepth;
}

int ModalDepth() { return S().modalDepth; }

DisplayMode CurrentDisplayMode() { return S().mode; }

// Refers to the live list, which ClearMessageBoxes and ResetState empty; copy it to keep the
// entries.
const std::vector<RecordedBox>& MessageBoxes() { return S().boxes; }

void ClearMessageBoxes() { S().boxes.clear(); }

PriorityState Priorities() { return S().priorities; }

CursorState Cursors() { return S().cursors; }

}  // namespace platform
