// platform.h: starting the platform layer, and the controls that tests and tools use on it.
// Game code never includes this; main.cpp, tests, tools and benchmarks do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/wintypes.h"

class IDirectDrawSurface;
struct DDCAPS;

namespace platform {

enum class Backend { Sdl, Headless };

// Reads the ZENTRIK_* settings, starts the chosen backend and builds the command line that
// GetCommandLineA returns (the program path as typed, then the arguments joined by blanks).
// Returns 0 on success; on a bad setting or a failed sdl start it prints the reason on
// standard error and returns 2 (the process exit status).
int Start(int argc, char** argv);

// Starts the headless backend for a test or a tool, with no settings read from the environment
// except those given here. Safe to call again: it resets all platform state (windows, classes,
// queue, clock, recorded boxes, cursors) and drops the single-instance lock. A bad input script is
// reported on standard error and left out.
struct HeadlessOptions {
  std::string commandLine = "zentrik";
  std::string modulePath;         // GetModuleFileNameA's answer; empty: /proc/self/exe
  int framesToRun = 0;            // ZENTRIK_FRAMES: 0 means no limit
  std::string shotsDir;           // ZENTRIK_SHOTS: empty means none
  int shotEvery = 1;
  std::string inputScript;        // ZENTRIK_INPUT file: empty means none
  unsigned seed = 1;              // ZENTRIK_SEED
  bool quietBoxes = false;        // message boxes are recorded and answered but not written to standard error
  // Tests: the idle step paced to a display refreshing this many times a second, on the headless
  // clock (an empty PeekMessageA moves it on to the next refresh). 0: not paced. The sdl backend
  // always paces to its display.
  int refreshRate = 0;
};
void StartHeadless(const HeadlessOptions& options = {});

// Ends the platform (closes the window backend, releases the lock); run at process exit too.
void Stop();

Backend CurrentBackend();

// The instance handle handed to WinMain.
HINSTANCE ProgramInstance();

// Headless clock.
void AdvanceClock(std::uint32_t ms);
void SetClock(std::uint32_t ms);
constexpr std::uint32_t kHeadlessFrameMs = 55;

// What the headless backend recorded.
struct RecordedBox {
  std::string caption;
  std::string text;
  unsigned type;
  int answer;
};
const std::vector<RecordedBox>& MessageBoxes();
void ClearMessageBoxes();

struct PriorityState {
  DWORD processClass;
  int threadPriority;
};
PriorityState Priorities();

struct CursorState {
  int showCount;
  bool clipped;
  RECT clip;
  bool screenSaverAllowed;
  const char* cursorName;  // IDC_ARROW / IDC_WAIT resource, or null
};
CursorState Cursors();

// WinHelpA calls as the headless backend recorded them: the file asked for, the command, and the
// page that would be opened (empty when none exists).
struct HelpCall {
  std::string file;
  UINT command;
  std::string page;
};
const std::vector<HelpCall>& HelpCalls();
void ClearHelpCalls();

// Frames counted so far (idle steps run while active) and the window pixels as 0x00RRGGBB rows.
int FrameCount();
bool WindowPixels(HWND hwnd, int* width, int* height, std::vector<std::uint32_t>* pixels);
// The GDI objects alive now (stock ones left out), and how many DeleteObject calls were given a
// handle that names nothing: leak and double-delete checks compare two readings.
struct GdiCounts {
  int bitmaps = 0;
  int palettes = 0;
  int unknownDeletes = 0;
};
GdiCounts GdiObjectCounts();
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels);

// Parses one scripted-input line; false with a reason for a bad line. Used by the script reader.
// A blank or comment-only line is good and gives an empty kind. The fields by kind:
// key-down/key-up a = VK; char a = code; mouse-move a = x, b = y; mouse-down/mouse-up a = 0 (L) or
// 1 (R), b = x, c = y; joy-move a = stick, b = x, c = y; joy-down/joy-up a = stick, b = button;
// focus a = 0 or 1.
struct ScriptEvent {
  int frame;
  std::string kind;
  int a = 0, b = 0, c = 0;
};
bool ParseInputLine(const std::string& line, ScriptEvent* out, std::string* error);

// Nested modal loops (dialogs, menus) bracket themselves with these: frames are counted only on
// the top-level loop.
void EnterModalLoop();
void LeaveModalLoop();
int ModalDepth();

// What scripted input did to the joysticks (ids 0..15, buttons 1..32 as bits 0..31); the joystick
// service reads it.
constexpr int kJoystickCount = 16;
struct JoystickState {
  bool touched = false;  // some scripted event named this stick
  int x = 32767;
  int y = 32767;
  DWORD buttons = 0;
};
JoystickState ScriptedJoystick(int stick);

// The display mode: the desktop's is fixed; ChangeDisplaySettingsA records a new one.
struct DisplayMode {
  int width;
  int height;
  int bitsPerPixel;
};
constexpr DisplayMode kDesktopMode{1024, 768, 32};
DisplayMode CurrentDisplayMode();

// DirectDraw in tests and tools. LoseSurfaces loses one surface (with its flip chain) or, given null,
// every surface: Lock, Blt, BltFast, Flip and GetDC then answer DDERR_SURFACELOST until Restore, and
// the pixels are gone. While RefuseRestores is on, Restore fails with DDERR_WRONGMODE.
// SetDirectDrawCaps replaces the capabilities the driver reports (null: the fixed ones).
void LoseSurfaces(IDirectDrawSurface* one = nullptr);
void RefuseRestores(bool refuse);
void SetDirectDrawCaps(const DDCAPS* driver, const DDCAPS* emulation);

// DirectSound in tests and benchmarks. The device plays 16-bit stereo at kAudioRate. Headless, a device
// is there unless SetAudioDevicePresent(false), and then DirectSoundCreate fails with DSERR_NODRIVER.
// StartAudioCapture keeps what the headless device plays from then on: samples left and right in
// turn, frame i heard at startMs + i * 1000 / kAudioRate on the clock; CapturedAudio first catches the
// device up to the clock. LoseSoundBuffers loses every buffer (DSERR_BUFFERLOST until Restore).
// MixAudio mixes the next frames of every playing buffer into out, as the device would, whatever the
// clock says.
constexpr int kAudioRate = 22050;
struct AudioCapture {
  double startMs = 0;
  std::vector<std::int16_t> samples;
};
void SetAudioDevicePresent(bool present);
void StartAudioCapture();
const AudioCapture& CapturedAudio();
void StopAudioCapture();
void LoseSoundBuffers();
void MixAudio(std::int16_t* out, int frames);

// Dialogs in tests. Each DialogBoxParamA takes the next queued script and runs its steps inside its
// modal loop, one whenever the dialog's queue is empty (the first after WM_INITDIALOG), as a person
// would act. A dialog still open after its last step gets the scripted input (ZENTRIK_INPUT) that is
// left, at once; headless, with nothing left, it is closed (WM_CLOSE, which means Cancel).
struct DialogScript {
  DialogScript& SetText(int id, const std::string& text);  // an edit typed over: the text, then EN_CHANGE
  DialogScript& Click(int id);          // check and radio buttons change first, then BN_CLICKED
  DialogScript& Select(int id, int index);  // a list or combo box selection, then its SELCHANGE
  DialogScript& Slide(int id, int pos);     // a track bar moved there: WM_HSCROLL
  DialogScript& Key(int vk);            // pressed and released: to the focused control; Enter, Esc, Tab
  DialogScript& Do(std::function<void(HWND dialog)> step);  // anything else
  std::vector<std::function<void(HWND dialog)>> steps;
};
void QueueDialogScript(DialogScript script);
void ClearDialogScripts();
int OpenDialogCount();

// sdl: what the window shows, dialogs over the picture, as 0x00RRGGBB rows; false on headless or
// before the main window shows.
bool ScreenPixels(int* width, int* height, std::vector<std::uint32_t>* pixels);

}  // namespace platform
