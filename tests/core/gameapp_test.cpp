// Tests of the application services: error reporting and exit, the text pool, the data-file copy and
// the small window services.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "graphics/Display.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "resources/dialogs.h"
#include "resources/resources.h"
#include "sound/SoundSystem.h"

namespace {

// The style expected of error reports. The boxes of the data file copy use plain MB_OK instead, so
// comparing types also tells the two paths apart.
constexpr UINT kErrorBoxType = MB_SETFOREGROUND | MB_SYSTEMMODAL | MB_ICONERROR;

int exits = 0;
// Unlike a real exit this returns, so a test can go on after a fatal report and count how often
// quitting was asked for.
void CountExit() { ++exits; }

class CountingSound : public CSoundSystem {
 public:
  void StopCd() override { ++stops; }
  int stops = 0;
};

// Window and exit callback are cleared so that a test starts as if the application had not been
// started, and are put back at the end. String 67 is "Zentrik", the first word of the "Zentrik
// Alert" caption.
class core_GameApp : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxes();
    savedWindow = GameApp.hMainWnd;
    savedExit = GameApp.pExitCallback;
    GameApp.hMainWnd = nullptr;
    GameApp.pExitCallback = nullptr;
    GameApp.AppName.LoadFromTable(67);
    exits = 0;
  }
  void TearDown() override {
    GameApp.hMainWnd = savedWindow;
    GameApp.pExitCallback = savedExit;
    // A test may have set this to a sound object on its own stack, which is gone by now, so the
    // pointer must not outlive the test.
    pSoundSystem = nullptr;
    SetDataSourceLookup(nullptr);
  }

  static const platform::RecordedBox* LastBox() {
    const auto& boxes = platform::MessageBoxes();
    // Calling back() on an empty list is undefined, so no box gives null.
    return boxes.empty() ? nullptr : &boxes.back();
  }

  HWND savedWindow = nullptr;
  void (*savedExit)() = nullptr;
};

using core_GameAppDeathTest = core_GameApp;

TEST_F(core_GameApp, PrintMessageShowsTheErrorBoxAndCarriesOn) {
  PrintMessage(&GameApp, "%d files in %s", 3, "Data");
  ASSERT_EQ(platform::MessageBoxes().size(), 1u);
  EXPECT_EQ(LastBox()->caption, "Zentrik Alert");
  EXPECT_EQ(LastBox()->text, "3 files in Data");
  EXPECT_EQ(LastBox()->type, kErrorBoxType);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(GameApp.TextPool.Scratch.GetLength(), 0);  // empty between messages
}

// Tried with both starting values, since code that simply set the flag to one fixed value would
// pass with that one alone.
TEST_F(core_GameApp, ErrorBoxesPutTheUIModeBack) {
  for (int owned : {0, 1}) {
    SCOPED_TRACE(owned);
    bGameOwnsScreen = owned;
    PrintMessage(&GameApp, "message");
    EXPECT_EQ(bGameOwnsScreen, owned);
    EXPECT_EQ(PausedMessageBox(nullptr, "Really?", "Question", MB_YESNO), IDYES);
    EXPECT_EQ(bGameOwnsScreen, owned);
  }
  EXPECT_EQ(LastBox()->caption, "Question");
  EXPECT_EQ(LastBox()->type, MB_YESNO);
  // The fixture does not save this flag, so the test sets it to 0 for the tests that follow.
  bGameOwnsScreen = 0;
}

TEST_F(core_GameApp, AFatalReportAfterStartQuitsThroughTheExitCallback) {
  CountingSound sound;
  pSoundSystem = &sound;
  // Start runs the function it is given and hands on its result, here 7. The exit callback passed
  // with it is what the fatal reports below end up calling.
  EXPECT_EQ(GameApp.Start(nullptr, [] { return 7; }, CountExit), 7);

  ReportError(&GameApp, "Cannot open %s!", "court.bmp");  // the fake exit callback returns, so does this
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(sound.stops, 1);
  ASSERT_NE(LastBox(), nullptr);
  EXPECT_EQ(LastBox()->text, "Cannot open court.bmp!");
  EXPECT_EQ(LastBox()->type, kErrorBoxType);
  EXPECT_EQ(GameApp.TextPool.Scratch.GetLength(), 0);

  // The text form is a format, and the data come as arguments.
  GameApp.ReportErrorText(CRefString("Missing %s (%d)"), "team.htm", 2);
  EXPECT_EQ(LastBox()->text, "Missing team.htm (2)");
  // The doubled percent sign becomes a single one, which shows that the text is treated as a
  // format even without arguments.
  GameApp.ReportErrorText(CRefString("100%% sure"));
  EXPECT_EQ(LastBox()->text, "100% sure");
  // One exit from ReportError and one from each of the two ReportErrorText calls.
  EXPECT_EQ(exits, 3);

  pSoundSystem = nullptr;
  GameApp.Quit();  // no sound system: only the callback
  EXPECT_EQ(exits, 4);
}

// SetUp has cleared the exit callback, so nothing can take over the exit and the process itself
// ends with status 1. That calls for a death test, which runs the statement in a child process.
TEST_F(core_GameAppDeathTest, AFatalReportBeforeStartEndsTheProcessWithStatusOne) {
  // This style starts the test program afresh for the child instead of continuing from a fork,
  // which matters when other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The box (recorded on standard error by the headless platform) and the plain line both appear.
  EXPECT_EXIT(ReportError(&GameApp, "Bad value %d", 7), ::testing::ExitedWithCode(1), "Zentrik Alert: Bad value 7");
  // The text has to begin a line, so the box's record, where "Zentrik Alert: " comes before it,
  // does not satisfy this pattern. It finds only the plain line.
  EXPECT_EXIT(ReportError(&GameApp, "Bad value %d", 8), ::testing::ExitedWithCode(1), "(^|\n)Bad value 8\n");
}

TEST_F(core_GameAppDeathTest, OutOfMemoryNeverReturns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OnOutOfMemory(64), ::testing::ExitedWithCode(1), "Memory pool empty!");
  // Even when the exit callback returns.
  EXPECT_EXIT(
      {
        GameApp.Start(nullptr, nullptr, CountExit);
        OnOutOfMemory(64);
      },
      ::testing::ExitedWithCode(1), "operator new: Memory pool empty!");
}

TEST_F(core_GameApp, ReportSystemErrorShowsTheSystemTextUnchanged) {
  // The text the system gives for a code, whatever it holds, is what the box shows; 193's holds a
  // '%', which a text used as a format would turn into something else.
  for (DWORD code : {2u, 5u, 87u, 110u, 193u}) {
    SCOPED_TRACE(code);
    char* expected = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the text itself and stores its
    // address through the pointer argument, hence the cast. The text must be released with
    // LocalFree.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code,
                                  LANG_NEUTRAL_DEFAULT, reinterpret_cast<char*>(&expected), 0, nullptr);
    ASSERT_GT(length, 0u) << "the system has a text for it";
    // Makes sure the sample really holds a percent sign; without one this code would not exercise
    // the case the test is about.
    if (code == 193u) {
      EXPECT_NE(std::string(expected).find('%'), std::string::npos) << expected;
    }
    platform::ClearMessageBoxes();
    // Set directly before the report, because the calls above may change the last error
    // themselves.
    SetLastError(code);
    GameApp.ReportSystemError();
    ASSERT_EQ(platform::MessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox()->text, std::string(expected));
    LocalFree(expected);
  }
  // Relies on 193 being the last code in the list, since the box of the final round is still
  // recorded.
  EXPECT_EQ(LastBox()->text, "%1 is not a valid Win32 application.\r\n");
  platform::ClearMessageBoxes();
  SetLastError(0x7FFF0001);  // no text for it: nothing is shown
  GameApp.ReportSystemError();
  EXPECT_TRUE(platform::MessageBoxes().empty());
  EXPECT_EQ(exits, 0);
}

// With two buffers a text stays valid for only one further load. The third load returns the first
// pointer again, now holding "Error", while the second buffer still holds "Alert".
TEST_F(core_GameApp, TextPoolHandsOutBuffersInTurn) {
  CTextPool pool(2);
  char* first = pool.LoadText(nullptr, 67);
  char* second = pool.LoadText(nullptr, 35);
  EXPECT_STREQ(first, "Zentrik");
  EXPECT_STREQ(second, "Alert");
  char* third = pool.LoadText(nullptr, 173);
  EXPECT_EQ(third, first);  // the third text overwrites the first
  EXPECT_STREQ(first, "Error");
  EXPECT_STREQ(second, "Alert");
  EXPECT_STREQ(pool.LoadText(nullptr, 9999), "");  // missing id

  // A copy loads into the current buffer without taking the turn.
  CTextPool copies(2);
  // The copy is a separate array that the caller must release with delete[]. This holds for the
  // empty text of a missing id as well.
  char* copy = copies.LoadTextCopy(nullptr, 67);
  EXPECT_STREQ(copy, "Zentrik");
  // Still the first buffer, so the copy before it did not move the turn on.
  EXPECT_EQ(copies.LoadText(nullptr, 35), copies.apBuffers[0]);
  delete[] copy;
  copy = copies.LoadTextCopy(nullptr, 9999);
  EXPECT_STREQ(copy, "");
  delete[] copy;

  // A size of 0 is raised to two buffers, and the entry after the last buffer is null.
  CTextPool small(0);
  EXPECT_EQ(small.nCount, 2);
  EXPECT_EQ(small.apBuffers[2], nullptr);
}

// A fake installation source: each local path listed maps to its source; others stay as they are.
std::map<std::string, std::string> sources;
// Paths are matched exactly, including case. An unlisted path is returned as it came, which tells
// the copy that there is no other source.
void FakeSource(const char* path, CRefString& out) {
  auto it = sources.find(path);
  std::string result = it == sources.end() ? path : it->second;
  out.Assign(static_cast<int>(result.size()), result.c_str());
}

TEST_F(core_GameApp, CopyDataFileCopiesOnlyFromAnOpenSourceAndReportsFailures) {
  TempFolder folder;
  // 100000 bytes make three full blocks of 32768, together 98304, and a last one of 1696, so both
  // full and partial blocks are copied.
  const std::string big(100000, 'w');  // more than one 32768-byte block
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // made before the copy
    std::vector<std::string> folders;
    std::string local;   // below the folder, or absolute
    std::string source;  // below the folder; empty: the lookup gives the path unchanged
    UINT boxText;        // 0: no box
    UINT boxCaption;
    int exits;
    std::vector<std::pair<std::string, std::string>> after;  // contents after; "-" for no file
  };
  // In "case-only difference" the folders cd and CD both exist, so the names mean two files. In
  // "loose names" both spellings lead to one file, and opening it for writing would empty the
  // source. On Linux /dev/full opens normally but fails writes for lack of space, which gives the
  // disk-full case without filling a disk.
  const Case cases[] = {
      {"unchanged path: nothing opened", {}, {}, "Sounds/a.wav", "", 0, 0, 0, {{"Sounds/a.wav", "-"}}},
      {"case-only difference is copied",
       {{"cd/Wave.wav", big}},
       {"CD"},
       "CD/Wave.wav",
       "cd/Wave.wav",
       0,
       0,
       0,
       {{"CD/Wave.wav", big}, {"cd/Wave.wav", big}}},
      {"loose names of one file: left alone",
       {{"cd/Wave.wav", "source"}},
       {},
       "cd/WAVE.WAV",
       "cd/Wave.wav",
       0,
       0,
       0,
       {{"cd/Wave.wav", "source"}}},
      {"missing source: box, local copy untouched",
       {{"Sounds/b.wav", "old copy"}},
       {},
       "Sounds/b.wav",
       "cd/b.wav",
       171,
       173,
       0,
       {{"Sounds/b.wav", "old copy"}}},
      {"local file not creatable",
       {{"cd/c.wav", "source"}},
       {},
       "NoFolder/c.wav",
       "cd/c.wav",
       172,
       173,
       0,
       {{"cd/c.wav", "source"}, {"NoFolder/c.wav", "-"}}},
      {"short write: disk full, then quit", {{"cd/d.wav", big}}, {}, "/dev/full", "cd/d.wav", 100, 101, 1, {}},
  };
  // Sets the counting exit callback, so the disk-full case comes back here instead of ending the
  // process.
  GameApp.Start(nullptr, nullptr, CountExit);
  SetDataSourceLookup(FakeSource);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from an empty folder, because files left by the previous case could hide a failed
    // copy or make a missing source exist.
    std::filesystem::remove_all(folder.Root());
    std::filesystem::create_directories(folder.Root());
    for (const auto& [path, bytes] : c.files) folder.Write(path, bytes);
    for (const auto& name : c.folders) std::filesystem::create_directories(folder.Root() / name);
    std::string local = c.local[0] == '/' ? c.local : folder.At(c.local);
    sources.clear();
    // The key must be the same string that is passed to CopyDataFile. Without an entry the lookup
    // returns the path unchanged, and nothing is copied.
    if (!c.source.empty()) sources[local] = folder.At(c.source);
    platform::ClearMessageBoxes();
    exits = 0;

    GameApp.CopyDataFile(local.c_str());

    if (c.boxText) {
      ASSERT_EQ(platform::MessageBoxes().size(), 1u);
      EXPECT_EQ(LastBox()->text, resources::FindString(c.boxText));
      EXPECT_EQ(LastBox()->caption, resources::FindString(c.boxCaption));
      EXPECT_EQ(LastBox()->type, MB_OK);
    } else {
      EXPECT_TRUE(platform::MessageBoxes().empty());
    }
    EXPECT_EQ(exits, c.exits);
    for (const auto& [path, bytes] : c.after) {
      SCOPED_TRACE(path);
      if (bytes == "-")
        EXPECT_FALSE(folder.Exists(path));
      else
        EXPECT_EQ(folder.Read(path), bytes);
    }
  }
}

TEST_F(core_GameApp, OnlyTheSoundFoldersAnnouncerWavesHaveAnInstallationSource) {
  const CRefString savedRoot = GameApp.DataRoot, savedSounds = GameApp.SoundsFolder;
  GameApp.DataRoot = "C:\\Game\\Data\\";
  GameApp.SoundsFolder = "C:\\Game\\Data\\Sounds";
  // The matching names differ in case and in the slash before the file name, and still map into
  // Install\Sounds under the data root. "SoundsX" guards against comparing only the beginning of
  // the folder name, and "sub" against accepting deeper folders.
  struct Case {
    const char* path;
    const char* source;  // null: the path itself
  } const cases[] = {
      {"C:\\Game\\Data\\Sounds\\satunCH2.wav", "C:\\Game\\Data\\Install\\Sounds\\satunCH2.wav"},
      {"C:\\Game\\Data\\Sounds\\SATUNws6.WAV", "C:\\Game\\Data\\Install\\Sounds\\SATUNws6.WAV"},
      {"C:\\Game\\Data\\Sounds/satunHT4.wav", "C:\\Game\\Data\\Install\\Sounds\\satunHT4.wav"},
      {"C:\\Game\\Data\\Sounds\\other.wav", nullptr},
      {"C:\\Game\\Data\\Sounds\\satunCH2.txt", nullptr},
      {"C:\\Game\\Data\\Sounds\\sub\\satunCH2.wav", nullptr},
      {"C:\\Game\\Data\\Sounds\\satun.wa", nullptr},
      {"C:\\Game\\Data\\satunCH2.wav", nullptr},
      {"C:\\Game\\Data\\SoundsX\\satunCH2.wav", nullptr},
      {"C:\\Game\\Data\\game.cfg", nullptr},
  };
  for (const Case& c : cases) {
    CRefString source;
    LookupDataSource(c.path, source);
    EXPECT_STREQ(source, c.source ? c.source : c.path) << c.path;
  }
  // Joined to an empty folder name, "\satunCH2.wav" would look like a file directly inside it, so
  // the empty setting needs its own check.
  GameApp.SoundsFolder = "";  // no sound folder yet: nothing has a source
  CRefString source;
  LookupDataSource("\\satunCH2.wav", source);
  EXPECT_STREQ(source, "\\satunCH2.wav");
  // The fixture does not save these two. The checks above are EXPECTs, which carry on after a
  // failure, so these lines are reached either way.
  GameApp.DataRoot = savedRoot;
  GameApp.SoundsFolder = savedSounds;
}

// Only the part after the last dot goes, so "archive.tar.gz" keeps ".tar". A name without a dot
// stays whole, and the last character of an empty path is NUL.
TEST_F(core_GameApp, StripExtensionAndLastChar) {
  struct Case {
    const char* path;
    const char* stripped;
    char last;
  };
  const Case cases[] = {
      {"Models\\dromer.qmm", "Models\\dromer", 'm'},
      {"archive.tar.gz", "archive.tar", 'z'},
      {"noextension", "noextension", 'n'},
      {"", "", '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LastChar(c.path), c.last);
    // StripExtension cuts the text in place and returns the same pointer, so it needs a writable
    // copy and not the literal.
    char buffer[64];
    std::strcpy(buffer, c.path);
    EXPECT_EQ(StripExtension(buffer), buffer);
    EXPECT_STREQ(buffer, c.stripped);
  }
}

LRESULT PlainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(core_GameApp, WindowTextCopyAndCursorClipping) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainWindowProc;
  wc.lpszClassName = "zk core services test";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "Title", WS_OVERLAPPED, 30, 40, 320, 200, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);

  char* text = nullptr;
  // The result counts the terminator: five letters and the NUL make 6. The text is a new array
  // that the caller releases with delete[].
  EXPECT_EQ(GetWindowTextCopy(hwnd, &text), 6);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Title");
  delete[] text;
  SetWindowTextA(hwnd, "");
  // The pointer still holds the address released above. An empty title must set it to null, so
  // that a caller does not use or free the old text again.
  EXPECT_EQ(GetWindowTextCopy(hwnd, &text), 0);
  EXPECT_EQ(text, nullptr);

  // The cursor is confined in screen coordinates while GetClientRect gives client ones starting at
  // 0, 0. Both corners are therefore converted before they are compared.
  ClipCursorToClient(hwnd);
  RECT client{};
  GetClientRect(hwnd, &client);
  POINT topLeft{client.left, client.top};
  POINT bottomRight{client.right, client.bottom};
  ClientToScreen(hwnd, &topLeft);
  ClientToScreen(hwnd, &bottomRight);
  platform::CursorState cursor = platform::Cursors();
  EXPECT_TRUE(cursor.clipped);
  EXPECT_EQ(cursor.clip.left, topLeft.x);
  EXPECT_EQ(cursor.clip.top, topLeft.y);
  EXPECT_EQ(cursor.clip.right, bottomRight.x);
  EXPECT_EQ(cursor.clip.bottom, bottomRight.y);
  // A null window removes the confinement.
  ClipCursorToClient(nullptr);
  EXPECT_FALSE(platform::Cursors().clipped);

  // The window goes before its class, because a class cannot be unregistered while one of its
  // windows exists.
  DestroyWindow(hwnd);
  UnregisterClassA(wc.lpszClassName, nullptr);
}

// A stub shows one box with its own name and then returns; the exit count of 0 at the end shows
// that none of them quits.
TEST_F(core_GameApp, PageManagerStubsSaySo) {
  struct Case {
    void (*stub)();
    const char* text;
  };
  const Case cases[] = {
      {pg_swap, "Executing stub function in PageMngm: pg_swap!"},
      {ClearBuffer, "Executing stub function in PageMngm: ClearBuffer!"},
      {pg_setup, "Executing stub function in PageMngm: pg_setup!"},
  };
  for (const Case& c : cases) {
    platform::ClearMessageBoxes();
    c.stub();
    ASSERT_EQ(platform::MessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox()->text, c.text);
  }
  EXPECT_EQ(exits, 0);
}

// A dialog of its own for PausedDialogBox: one Cancel button.
constexpr resources::DialogControl kPausedControls[] = {
    {IDCANCEL, resources::ControlKind::PushButton, {10, 10, 50, 14}, "Cancel", 0},
};
constexpr resources::DialogTemplate kPausedDialog{950, nullptr, "Paused", {0, 0, 70, 34}, {8, "MS Sans Serif"},
                                                  kPausedControls, 1, 0};
// Set by the dialog procedure when the dialog opens. The value -1 means it never opened, which
// neither 0 nor 1 could show.
int ownsScreenInside = -1;

// Notes the screen mode at the moment the dialog is initialised. It ends with 5, a value that
// cannot be confused with the -1 of a dialog that does not exist.
INT_PTR PausedProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) ownsScreenInside = bGameOwnsScreen;
  if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 5);
  return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

TEST_F(core_GameApp, PausedDialogBoxRunsTheDialogInTheSystemModeAndPutsTheModeBack) {
  resources::AddDialogTemplate(&kPausedDialog);
  for (int owned : {0, 1}) {
    SCOPED_TRACE(owned);
    bGameOwnsScreen = owned;
    ownsScreenInside = -1;
    // Queued beforehand because the dialog call does not return until the dialog ends. The dialog
    // manager turns Escape into a WM_COMMAND with IDCANCEL, which the procedure answers with
    // EndDialog.
    platform::QueueDialogScript(platform::DialogScript().Key(VK_ESCAPE));
    EXPECT_EQ(PausedDialogBox(platform::ProgramInstance(), MAKEINTRESOURCEA(950), nullptr, PausedProc, 0), 5);
    EXPECT_EQ(ownsScreenInside, 0) << "the cursor is the player's while the dialog is open";
    EXPECT_EQ(bGameOwnsScreen, owned);
    // No template has number 951, so no dialog opens and no script is needed. The mode has to be
    // restored on this path too.
    EXPECT_EQ(PausedDialogBox(platform::ProgramInstance(), MAKEINTRESOURCEA(951), nullptr, PausedProc, 0), -1);
    EXPECT_EQ(bGameOwnsScreen, owned) << "also when there is no such dialog";
  }
  // The template and the script queue are shared by the whole process, so both are cleaned up for
  // later tests.
  resources::RemoveDialogTemplate(&kPausedDialog);
  platform::ClearDialogScripts();
  bGameOwnsScreen = 0;
}

}  // namespace
