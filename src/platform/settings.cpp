// settings.cpp: platform::Start: the ZENTRIK_* settings, the command line and the chosen backend.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"

namespace platform {
namespace {

// A decimal number that fits below limit, nothing else (no sign, no blanks).
bool ParseCount(const char* text, unsigned long long limit, unsigned long long* out) {
  // Both a null pointer and an empty text are refused, so a folder setting that ends in its colon
  // is an error.
  if (!text || !*text) return false;
  unsigned long long value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<unsigned>(*p - '0');
    // Tested after every digit, so value is never above limit when it is multiplied again; with
    // limits of up to 32 bits it cannot overflow. For 4294967295, the text "4294967296" fails at
    // its last digit.
    if (value > limit) return false;
  }
  *out = value;
  return true;
}

// The values here apply when a variable is unset or empty: without ZENTRIK_PLATFORM the backend is
// SDL.
struct Settings {
  Backend backend = Backend::Sdl;
  HeadlessOptions options;
};

// Reads the variables in turn and stops at the first bad one, with its name in *error. Those
// before it have been stored by then, so *settings is of use only when the result is true.
bool ReadSettings(Settings* settings, std::string* error) {
  const char* value = std::getenv("ZENTRIK_PLATFORM");
  if (value && *value) {
    if (std::strcmp(value, "sdl") == 0) {
      settings->backend = Backend::Sdl;
    } else if (std::strcmp(value, "headless") == 0) {
      settings->backend = Backend::Headless;
    } else {
      *error = std::string("ZENTRIK_PLATFORM: unknown backend '") + value + "' (use sdl or headless)";
      return false;
    }
  }

  unsigned long long number = 0;
  if ((value = std::getenv("ZENTRIK_FRAMES")) && *value) {
    if (!ParseCount(value, 0x7FFFFFFF, &number) || number == 0) {
      *error = std::string("ZENTRIK_FRAMES: not a frame count (1 or more): '") + value + "'";
      return false;
    }
    settings->options.framesToRun = static_cast<int>(number);
  }

  if ((value = std::getenv("ZENTRIK_SHOTS")) && *value) {
    std::string dir = value;
    // DIR:K, what follows the last colon being the frame step; without a colon the whole text is the folder.
    std::size_t colon = dir.rfind(':');
    // "shots:10" means the folder "shots" and step 10. A folder with a colon in its name needs a
    // step as well: "a:b" fails because "b" is no number, while "a:b:5" gives "a:b" and 5.
    if (colon != std::string::npos) {
      if (!ParseCount(dir.c_str() + colon + 1, 0x7FFFFFFF, &number) || number == 0) {
        *error = std::string("ZENTRIK_SHOTS: after the last ':' comes the frame step, a whole number of 1 or more: '") +
                 value + "'";
        return false;
      }
      settings->options.shotEvery = static_cast<int>(number);
      dir.resize(colon);
    }
    // Reached with a text such as ":5", where nothing is left before the colon.
    if (dir.empty()) {
      *error = "ZENTRIK_SHOTS: no folder given";
      return false;
    }
    std::string why;
    // The folder is made while the settings are read, so a path that cannot be used stops the
    // start and not a later frame.
    if (!detail::CreateFolders(dir, &why)) {
      *error = "ZENTRIK_SHOTS: cannot create " + why;
      return false;
    }
    settings->options.shotsDir = dir;
  }

  // Only the path is kept here; Start loads and checks the script.
  if ((value = std::getenv("ZENTRIK_INPUT")) && *value) settings->options.inputScript = value;

  if ((value = std::getenv("ZENTRIK_SEED")) && *value) {
    // Unlike the frame count and the step, 0 is a valid seed.
    if (!ParseCount(value, 0xFFFFFFFFull, &number)) {
      *error = std::string("ZENTRIK_SEED: not a seed (0 to 4294967295): '") + value + "'";
      return false;
    }
    settings->options.seed = static_cast<unsigned>(number);
  }
  return true;
}

}  // namespace

// Returns 0 when ready, or 2 after printing the reason to stderr. Settings and script are checked
// before any state is reset or a window opened.
int Start(int argc, char** argv) {
  Settings settings;
  std::string error;
  if (!ReadSettings(&settings, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }

  std::vector<ScriptEvent> script;
  if (!settings.options.inputScript.empty() &&
      !detail::LoadInputScript(settings.options.inputScript, &script, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }

  // The program path as typed, then every argument after one blank.
  std::string commandLine = argc > 0 && argv && argv[0] ? argv[0] : "zentrik";
  // No quotes are added, so an argument that contains a blank looks like two in the result. A null
  // argument adds only its blank.
  for (int i = 1; i < argc; ++i) {
    commandLine += ' ';
    if (argv[i]) commandLine += argv[i];
  }
  settings.options.commandLine = commandLine;

  // Takes over the script, so the local one must not be used afterwards. It comes before the host
  // is made and stored in that state.
  detail::ResetState(settings.options, std::move(script));
  if (settings.backend == Backend::Sdl) {
    std::unique_ptr<detail::Host> host = detail::MakeSdlHost(&error);
    if (!host) {
      std::fprintf(stderr,
                   "Zentrik: cannot open a window: %s. Without a display, run with ZENTRIK_PLATFORM=headless "
                   "ZENTRIK_FRAMES=N (the game closes after N frames; without a limit it runs until stopped).\n",
                   error.c_str());
      // The state has been set up by now, so this error path has to stop the platform; the earlier
      // ones return without doing so.
      Stop();
      return 2;
    }
    detail::S().host = std::move(host);
  }
  return 0;
}

}  // namespace platform
