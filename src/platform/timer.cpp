// timer.cpp: multimedia timers and window timers, each on a thread of its own, on real or virtual time.
#include <chrono>
#include <condition_variable>
#include <map>

#include "platform/backend.h"
#include "platform/mmsystem.h"

using namespace platform::detail;

namespace {

struct Timer {
  UINT id = 0;
  DWORD period = 0;
  bool periodic = false;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  // Window timers post WM_TIMER instead of calling back.
  bool window = false;
  HWND hwnd = nullptr;
  UINT_PTR eventId = 0;
  TIMERPROC proc = nullptr;

  bool headless = false;
  DWORD due = 0;  // headless: virtual clock value of the next tick
  std::chrono::steady_clock::time_point deadline;
  bool stop = false;
  bool settled = false;  // headless: waiting with nothing due at the current clock
  std::thread thread;
};

struct Timers {
  std::mutex mutex;
  std::condition_variable wake;     // the clock moved, or a timer is told to stop
  std::condition_variable settled;  // a headless timer has nothing more due
  std::map<UINT, std::shared_ptr<Timer>> live;
  UINT nextId = 1;
};

Timers& T() {
  static Timers* timers = new Timers;  // outlives static destruction: Stop runs at exit
  return *timers;
}

// Ids of window timers made without a window: apart from any id a game picks for its windows.
constexpr UINT_PTR kWindowlessIds = 0x8000;

thread_local const Timer* currentTimer = nullptr;

bool IsDue(const Timer& t, DWORD now) { return static_cast<std::int32_t>(now - t.due) >= 0; }

// Window timers: one WM_TIMER waiting per timer is enough; a slow reader must not drown in them.
void PostTick(const Timer& t) {
  State& s = S();
  {
    std::lock_guard<std::mutex> queue(s.queueMutex);
    for (const MSG& m : s.posted)
      if (m.message == WM_TIMER && m.hwnd == t.hwnd && m.wParam == t.eventId) return;
  }
  PostMessageA(t.hwnd, WM_TIMER, t.eventId, reinterpret_cast<LPARAM>(t.proc));
}

void Fire(const Timer& t) {
  if (t.window)
    PostTick(t);
  else
    t.callback(t.id, 0, t.user, 0, 0);
}

void Run(std::shared_ptr<Timer> t) {
  currentTimer = t.get();
  Timers& all = T();
  std::unique_lock<std::mutex> lock(all.mutex);
  while (!t->stop) {
    bool due;
    if (t->headless) {
      due = IsDue(*t, Now());
      if (!due) {
        t->settled = true;
        all.settled.notify_all();
        all.wake.wait(lock);
        continue;
      }
      t->settled = false;
    } else {
      due = all.wake.wait_until(lock, t->deadline) == std::cv_status::timeout ||
            std::chrono::steady_clock::now() >= t->deadline;
      if (!due || t->stop) continue;
    }
    // The next tick is set before the callback runs, so a slow callback does not shift the period.
    t->due += t->period;
    t->deadline += std::chrono::milliseconds(t->period);
    lock.unlock();
    Fire(*t);
    lock.lock();
    if (!t->periodic && !t->stop) {
      // A one-shot timer is gone once it has fired.
      t->stop = true;
      all.live.erase(t->id);
      t->thread.detach();
    }
  }
  t->settled = true;
  all.settled.notify_all();
}

UINT Start(std::shared_ptr<Timer> t, UINT delay) {
  Timers& all = T();
  t->headless = S().host->Kind() == platform::Backend::Headless;
  t->period = delay;
  t->due = Now() + delay;
  t->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
  std::lock_guard<std::mutex> lock(all.mutex);
  do {
    t->id = all.nextId++;
  } while (t->id == 0 || all.live.count(t->id));
  if (t->window && !t->hwnd) t->eventId = kWindowlessIds + t->id;
  all.live.emplace(t->id, t);
  t->thread = std::thread(Run, t);
  return t->id;
}

// Stops one timer; waits for its callback unless this is that callback's own thread.
bool Kill(UINT id) {
  Timers& all = T();
  std::shared_ptr<Timer> t;
  {
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.live.find(id);
    if (it == all.live.end()) return false;
    t = it->second;
    all.live.erase(it);
    t->stop = true;
    all.wake.notify_all();
  }
  if (t->thread.get_id() == std::this_thread::get_id())
    t->thread.detach();
  else if (t->thread.joinable())
    t->thread.join();
  return true;
}

UINT FindWindowTimer(HWND hwnd, UINT_PTR eventId) {
  Timers& all = T();
  std::lock_guard<std::mutex> lock(all.mutex);
  for (auto& [id, t] : all.live)
    if (t->window && t->hwnd == hwnd && t->eventId == eventId) return id;
  return 0;
}

}  // namespace

namespace platform::detail {

void ClockMoved() {
  Timers& all = T();
  std::unique_lock<std::mutex> lock(all.mutex);
  for (auto& [id, t] : all.live) t->settled = false;
  all.wake.notify_all();
  // A callback that moves the clock itself cannot wait for the timers (its own among them).
  if (currentTimer) return;
  all.settled.wait(lock, [&] {
    for (auto& [id, t] : all.live)
      if (t->headless && !t->settled) return false;
    return true;
  });
}

void StopAllTimers() {
  std::vector<UINT> ids;
  {
    std::lock_guard<std::mutex> lock(T().mutex);
    for (auto& [id, t] : T().live) ids.push_back(id);
  }
  for (UINT id : ids) Kill(id);
}

}  // namespace platform::detail

UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (!callback || delay == 0) return 0;
  auto t = std::make_shared<Timer>();
  t->periodic = (flags & TIME_PERIODIC) != 0;
  t->callback = callback;
  t->user = user;
  return Start(std::move(t), delay);
}

UINT timeKillEvent(UINT timerId) { return Kill(timerId) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM; }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR eventId, UINT elapse, TIMERPROC proc) {
  if (hwnd && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!hwnd && !proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
  if (hwnd)
    if (UINT old = FindWindowTimer(hwnd, eventId)) Kill(old);
  auto t = std::make_shared<Timer>();
  t->window = true;
  t->periodic = true;
  t->hwnd = hwnd;
  t->proc = proc;
  t->eventId = eventId;
  UINT id = Start(std::move(t), elapse);
  return hwnd ? eventId : kWindowlessIds + id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR eventId) {
  UINT id = FindWindowTimer(hwnd, eventId);
  if (!id || !Kill(id)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
