// Tests of multimedia and window timers on the headless virtual clock.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/test_window.h"

namespace {

using platform_Timer = testwin::PlatformTest;

// Drives timers by moving the headless clock, either with platform::AdvanceClock or by running
// frames. Timers from timeSetEvent call back on a thread other than the test's, where Record notes
// the time and thread in a Ticks. Timers from SetTimer arrive as WM_TIMER messages that the test
// takes from the queue. AdvanceClock returns after the callbacks that came due, so results can be
// read right behind it. A Ticks lives on the test's stack, so no callback may run once the test
// has ended.
struct Ticks {
  std::mutex mutex;
  std::vector<DWORD> at;  // the clock at each callback
  std::vector<std::thread::id> threads;
  UINT killSelfId = 0;
  // Signals between Slow and the test thread, atomic because neither side takes the mutex for
  // them.
  std::atomic<bool> inCallback{false};
  std::atomic<bool> release{false};
};

// The user value is the address of the Ticks to fill. killSelfId stays 0 in tests that do not use
// it, and 0 is what timeSetEvent returns for failure, so it matches no timer.
void Record(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* t = reinterpret_cast<Ticks*>(user);
  std::lock_guard<std::mutex> lock(t->mutex);
  t->at.push_back(timeGetTime());
  t->threads.push_back(std::this_thread::get_id());
  if (t->killSelfId == id) timeKillEvent(id);  // from its own callback: must not wait for itself
}

TEST_F(platform_Timer, TicksFollowTheVirtualClockOnTheTimersOwnThread) {
  struct Case {
    const char* name;
    UINT flags;
    std::vector<DWORD> steps;  // clock moves, each run to completion
    std::vector<DWORD> expected;
  };
  // The delay is 3000. In the first case the clock stands at 2999, 3000, 5999 and 6000, which
  // gives ticks at 3000 and 6000. In the long jump the clock is already at 9000 when the three
  // callbacks run, so all of them read 9000.
  const Case cases[] = {
      {"periodic: one tick per period passed", TIME_PERIODIC, {2999, 1, 2999, 1}, {3000, 6000}},
      {"periodic: a long jump gives every tick it passed", TIME_PERIODIC, {9000}, {9000, 9000, 9000}},
      {"one-shot fires once", TIME_ONESHOT, {3000, 3000, 3000}, {3000}},
      {"nothing before the delay", TIME_PERIODIC, {2999}, {}},
  };
  for (const Case& c : cases) {
    // Puts the clock back to 0, as the expected times are absolute.
    platform::StartHeadless();
    Ticks ticks;
    UINT id = timeSetEvent(3000, 500, Record, reinterpret_cast<DWORD_PTR>(&ticks), c.flags);
    ASSERT_NE(id, 0u) << c.name;
    for (DWORD step : c.steps) platform::AdvanceClock(step);
    EXPECT_EQ(ticks.at, c.expected) << c.name;
    for (std::thread::id thread : ticks.threads) EXPECT_NE(thread, std::this_thread::get_id()) << c.name;
    UINT killed = timeKillEvent(id);
    EXPECT_EQ(killed, c.flags == TIME_ONESHOT ? MMSYSERR_INVALPARAM : TIMERR_NOERROR)
        << c.name << ": a fired one-shot is gone";
  }
}

TEST_F(platform_Timer, FramesMoveTheClockForTimers) {
  Ticks ticks;
  UINT id = timeSetEvent(110, 10, Record, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  HWND hwnd = testwin::Make();
  ShowWindow(hwnd, SW_SHOW);
  MSG msg;
  int frames = 0;
  while (frames < 4) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ++frames;  // an idle step: one frame
    else DispatchMessageA(&msg);
  }
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // ends the fourth frame
  // Frames alone moved the clock here. Two ticks mean that four frames took it to 220 or more, but
  // not to 330.
  EXPECT_EQ(ticks.at, (std::vector<DWORD>{110, 220}));
  timeKillEvent(id);
}

TEST_F(platform_Timer, RefusedTimersAndUnknownIds) {
  Ticks ticks;
  EXPECT_EQ(timeSetEvent(0, 0, Record, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(100, 0, nullptr, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeKillEvent(12345), MMSYSERR_INVALPARAM);
  UINT id = timeSetEvent(100, 0, Record, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM) << "killed twice";
  platform::AdvanceClock(1000);
  EXPECT_TRUE(ticks.at.empty()) << "a killed timer never ticks";
}

TEST_F(platform_Timer, KillFromItsOwnCallbackDoesNotWaitForItself) {
  Ticks ticks;
  // The id is stored before the clock moves, so the callback finds it set.
  ticks.killSelfId = timeSetEvent(100, 0, Record, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  // Five periods come due in this one move, but the first callback kills the timer, so one tick is
  // noted.
  platform::AdvanceClock(500);
  EXPECT_EQ(ticks.at, (std::vector<DWORD>{500})) << "the kill stopped the ticks still due";
  EXPECT_EQ(timeKillEvent(ticks.killSelfId), MMSYSERR_INVALPARAM);
}

// Stays in the callback until released and then 20 ms longer, to give the kill time to start
// meanwhile. inCallback is cleared last, so finding it still true after the kill means the kill
// did not wait.
void Slow(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* t = reinterpret_cast<Ticks*>(user);
  t->inCallback = true;
  while (!t->release) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  t->inCallback = false;
}

TEST_F(platform_Timer, KillWaitsForACallbackInProgress) {
  Ticks ticks;
  UINT id = timeSetEvent(100, 0, Slow, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  // The clock is moved from another thread, so the callback is running while this one kills it.
  std::thread mover([] { platform::AdvanceClock(100); });
  while (!ticks.inCallback) std::this_thread::yield();
  // Has to come before the kill: the kill waits for the callback and the callback waits for this,
  // so the other order would hang.
  ticks.release = true;
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_FALSE(ticks.inCallback) << "the kill returned while the callback still ran";
  mover.join();
}

// A timer procedure gets no user pointer, so the ids go into this shared list, which the test
// empties first. It needs no lock, since DispatchMessageA runs the procedure on the test's own
// thread.
std::vector<UINT_PTR> procTicks;
void TimerProc(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER) procTicks.push_back(id);
}

TEST_F(platform_Timer, WindowTimersPostOneWmTimerAtATime) {
  HWND hwnd = testwin::Make();
  ASSERT_EQ(SetTimer(hwnd, 7, 50, nullptr), 7u);
  platform::AdvanceClock(500);  // ten periods while nobody reads the queue
  MSG msg;
  int timers = 0;
  while (PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    ++timers;
    EXPECT_EQ(msg.wParam, 7u);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(timers, 1) << "WM_TIMER does not pile up";
  ASSERT_NE(testwin::Find(WM_TIMER), nullptr) << "dispatched to the window procedure";

  ASSERT_EQ(SetTimer(hwnd, 7, 1000, nullptr), 7u) << "the same id replaces the timer";
  // Ten of the old 50 ms periods but only half of the new one, so an empty queue shows the
  // replacement.
  platform::AdvanceClock(500);
  EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(KillTimer(hwnd, 7));
  EXPECT_FALSE(KillTimer(hwnd, 7));
  platform::AdvanceClock(5000);
  EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(platform_Timer, TimerWithoutAWindowRunsItsProcThroughDispatch) {
  procTicks.clear();
  EXPECT_EQ(SetTimer(nullptr, 0, 100, nullptr), 0u) << "no window and no procedure";
  // Without a window SetTimer chooses the id, so the returned value is the one the procedure
  // receives and KillTimer needs.
  UINT_PTR id = SetTimer(nullptr, 0, 100, TimerProc);
  ASSERT_NE(id, 0u);
  platform::AdvanceClock(100);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  DispatchMessageA(&msg);
  EXPECT_EQ(procTicks, (std::vector<UINT_PTR>{id}));
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(platform_Timer, ARestartStopsEveryTimer) {
  Ticks ticks;
  // The id is dropped on purpose, as the restart alone must stop the timer. If it survived, the
  // 1000 ms below would bring ten ticks.
  timeSetEvent(100, 0, Record, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  platform::StartHeadless();
  platform::AdvanceClock(1000);
  EXPECT_TRUE(ticks.at.empty());
}

}  // namespace
