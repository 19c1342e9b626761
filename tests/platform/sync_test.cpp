// Critical sections: mutual exclusion between threads, and re-entry by the owning thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/win32.h"

TEST(platform_Sync, ACriticalSectionExcludesOtherThreadsAndLetsItsOwnerReEnter) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  long counter = 0;  // plain: only the lock keeps the increments whole
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&section);
        EnterCriticalSection(&section);  // re-entry by the owner does not block
        ++counter;
        LeaveCriticalSection(&section);
        LeaveCriticalSection(&section);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
  DeleteCriticalSection(&section);
  EXPECT_EQ(section.LockImpl, nullptr);
}
