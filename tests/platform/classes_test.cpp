// Tests of window classes and of the single-instance marker class, seen from a second process.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/test_window.h"

namespace {

namespace fs = std::filesystem;
using platform_Classes = testwin::PlatformTest;

// Checks how window classes are registered, found and removed, and that the marker class can be
// held by one process at a time. The marker tests point the runtime folder at a private directory,
// where a lock file stands for the marker. The second process is a fork of this one: it starts a
// fresh platform first, then either returns its answer as its exit status or talks to the parent
// through pipes.
constexpr const char* kMarker = "Zentryk Atom String";

WNDCLASSA ClassNamed(const char* name) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = testwin::Proc;
  wc.lpszClassName = name;
  return wc;
}

// Each test gets its own runtime folder, so its lock file is its own.
class platform_Marker : public testwin::PlatformTest {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Unset and empty are different states, so TearDown needs to know which one to bring back.
    hadOld = old != nullptr;
    if (old) oldValue = old;
    dir = fs::temp_directory_path() / ("zentrik-marker-" + std::to_string(::getpid()));
    // An earlier run with the same process id may have left its folder and lock file behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    // The platform starts only after the variable points to the private folder.
    testwin::PlatformTest::SetUp();
  }
  void TearDown() override {
    // The platform shuts down while its folder still exists; the environment and the folder go
    // afterwards.
    testwin::PlatformTest::TearDown();
    if (hadOld)
      ::setenv("XDG_RUNTIME_DIR", oldValue.c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(dir);
  }

  // Runs body in a forked copy of this process on a fresh platform; its result is the exit status.
  static int InChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    // The child leaves through _exit, so it runs neither the remaining tests nor the exit handlers
    // it inherited.
    if (pid == 0) {
      platform::StartHeadless();
      ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 100 means the child did not exit normally; the marker helpers return only 0 or 1, so the two
    // cannot be confused.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  }

  static int MarkerSeen() { return GetClassInfoA(nullptr, kMarker, nullptr) ? 1 : 0; }

  static int RegisterMarker() {
    WNDCLASSA wc = ClassNamed(kMarker);
    return RegisterClassA(&wc) ? 1 : 0;
  }

  fs::path dir;
  bool hadOld = false;
  std::string oldValue;
};

TEST_F(platform_Classes, ClassesRegisterOnceAndGoOnlyWithoutWindows) {
  WNDCLASSA wc = ClassNamed("Some Class");
  wc.lpszMenuName = "AppMenu";
  ATOM atom = RegisterClassA(&wc);
  EXPECT_NE(atom, 0);
  // Class names compare without case, so this counts as a second registration of the same class.
  WNDCLASSA again = ClassNamed("SOME CLASS");
  EXPECT_EQ(RegisterClassA(&again), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  WNDCLASSA found{};
  ASSERT_TRUE(GetClassInfoA(nullptr, "some class", &found));
  // The name comes back as it was registered, not as it was asked for.
  EXPECT_STREQ(found.lpszClassName, "Some Class");
  EXPECT_STREQ(found.lpszMenuName, "AppMenu");
  EXPECT_EQ(found.lpfnWndProc, &testwin::Proc);

  WNDCLASSA noProc = ClassNamed("No Procedure");
  noProc.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClassA(&noProc), 0);

  HWND hwnd = CreateWindowExA(0, "Some Class", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  // A live window keeps its class registered; the same call succeeds once the window is destroyed.
  EXPECT_FALSE(UnregisterClassA("Some Class", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(hwnd);
  EXPECT_TRUE(UnregisterClassA("Some Class", nullptr));
  EXPECT_FALSE(GetClassInfoA(nullptr, "Some Class", &found));
}

TEST_F(platform_Marker, AnotherProcessSeesTheMarkerWhileThisOneHoldsIt) {
  EXPECT_EQ(InChild(MarkerSeen), 0) << "nobody holds it yet";
  ASSERT_EQ(RegisterMarker(), 1);
  EXPECT_TRUE(fs::exists(dir / "zentrik.lock"));
  EXPECT_EQ(MarkerSeen(), 1);

  EXPECT_EQ(InChild(MarkerSeen), 1);
  EXPECT_EQ(InChild(RegisterMarker), 0) << "a second copy cannot take it";
  // The children closed their inherited copy of the descriptor on their fresh start: the lock held.
  EXPECT_EQ(InChild(MarkerSeen), 1);

  platform::StartHeadless();  // a fresh start releases it
  EXPECT_EQ(MarkerSeen(), 0);
  EXPECT_EQ(InChild(RegisterMarker), 1);
}

TEST_F(platform_Marker, ThisProcessCannotRegisterWhileAnotherHoldsIt) {
  // The child writes to ready once it has tried to register, and waits on done before it exits.
  // This keeps the marker held during the parent's checks without any timing assumption.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    platform::StartHeadless();
    char c = RegisterMarker() ? 'y' : 'n';
    (void)::write(ready[1], &c, 1);
    (void)::read(done[0], &c, 1);  // hold it until the parent is through
    ::_exit(0);
  }
  char c = 0;
  // Blocks until the child has answered, so the checks below cannot run before the registration.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  WNDCLASSA info{};
  EXPECT_TRUE(GetClassInfoA(nullptr, kMarker, &info));
  EXPECT_STREQ(info.lpszClassName, kMarker);
  EXPECT_EQ(RegisterMarker(), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  (void)::write(done[1], "x", 1);
  // The child must have ended before the next check, since its lock lasts as long as its process.
  int status = 0;
  ::waitpid(pid, &status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);

  EXPECT_EQ(MarkerSeen(), 0) << "the lock went with its process";
  EXPECT_EQ(RegisterMarker(), 1);
  EXPECT_TRUE(UnregisterClassA(kMarker, nullptr));
  EXPECT_EQ(InChild(RegisterMarker), 1) << "unregistering released it";
}

}  // namespace
