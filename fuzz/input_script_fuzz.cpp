// input_script_fuzz.cpp: ZENTRIK_INPUT scripts over arbitrary files: the reader that the platform's start
// runs, its refusal checked to name the file and a line of it, every event it takes checked against the
// grammar's ranges, and then the events delivered to a main window as the headless loop delivers them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/backend.h"
#include "platform/win32.h"

namespace {

constexpr const char* kClass = "InputScriptFuzz";

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

void CheckEvent(const platform::ScriptEvent& e) {
  const std::string& k = e.kind;
  fuzz::Check(e.frame >= 0, "a negative frame");
  if (k == "key-down" || k == "key-up") {
    fuzz::Check(InRange(e.a, 1, 255), "a key outside the virtual keys");
  } else if (k == "char") {
    fuzz::Check(InRange(e.a, 0, 255), "a character outside a byte");
  } else if (k == "mouse-move") {
    fuzz::Check(InRange(e.a, -32768, 32767) && InRange(e.b, -32768, 32767), "a mouse position past 16 bits");
  } else if (k == "mouse-down" || k == "mouse-up") {
    fuzz::Check(InRange(e.a, 0, 1), "a mouse button other than L or R");
    fuzz::Check(InRange(e.b, -32768, 32767) && InRange(e.c, -32768, 32767), "a mouse position past 16 bits");
  } else if (k == "joy-move") {
    fuzz::Check(InRange(e.a, 0, platform::kJoystickCount - 1), "a stick outside the sticks");
    fuzz::Check(InRange(e.b, 0, 65535) && InRange(e.c, 0, 65535), "a stick position past 16 bits");
  } else if (k == "joy-down" || k == "joy-up") {
    fuzz::Check(InRange(e.a, 0, platform::kJoystickCount - 1), "a stick outside the sticks");
    fuzz::Check(InRange(e.b, 1, 32), "a stick button outside 1-32");
  } else {
    fuzz::Check(k == "focus" && InRange(e.a, 0, 1), "an event of no kind");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start("input_script_fuzz", ".txt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput(data, size);
  std::vector<platform::ScriptEvent> events;
  std::string error;
  if (!platform::detail::LoadInputScript(path, &events, &error)) {
    // "ZENTRIK_INPUT: FILE:LINE: why", LINE one of the file's.
    const std::string head = "ZENTRIK_INPUT: " + path + ":";
    fuzz::Check(error.compare(0, head.size(), head) == 0, "a refusal that does not name the file");
    const std::size_t lines = static_cast<std::size_t>(std::count(data, data + size, '\n')) + 1;
    const long line = std::strtol(error.c_str() + head.size(), nullptr, 10);
    fuzz::Check(line >= 1 && static_cast<std::size_t>(line) <= lines, "a refusal without a line of the file");
    return 0;
  }
  fuzz::Check(events.size() <= size / 2, "more events than lines can hold");
  for (std::size_t i = 0; i < events.size(); ++i) {
    CheckEvent(events[i]);
    if (i) fuzz::Check(events[i - 1].frame <= events[i].frame, "events out of frame order");
  }

  // Delivered to a main window: those due as the queue is read, the others one by one, as a wait for a
  // message takes them; each message is handled before the next event.
  platform::HeadlessOptions options;
  options.quietBoxes = true;
  options.inputScript = path;
  platform::StartHeadless(options);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, kClass, "fuzz", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  fuzz::Check(window != nullptr, "no main window");
  ShowWindow(window, SW_SHOW);
  const platform::detail::State& state = platform::detail::S();
  fuzz::Check(state.script.size() == events.size(), "the platform read other events");
  MSG msg;
  for (std::size_t step = 0; step <= events.size(); ++step) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (!platform::detail::DeliverNextScriptEvent()) break;
  }
  fuzz::Check(state.nextEvent == events.size(), "events left undelivered");
  for (int stick = 0; stick < platform::kJoystickCount; ++stick) {
    const platform::JoystickState joystick = platform::ScriptedJoystick(stick);
    const bool named = std::any_of(events.begin(), events.end(), [&](const platform::ScriptEvent& e) {
      return e.kind.compare(0, 4, "joy-") == 0 && e.a == stick;
    });
    fuzz::Check(joystick.touched == named, "a stick touched that no event named");
  }
  DestroyWindow(window);
  return 0;
}
