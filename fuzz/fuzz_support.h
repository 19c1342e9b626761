// fuzz_support.h: what every fuzz target shares: the headless platform with quiet message boxes, fatal
// reports that return to the reader, a temporary folder for the files each input is written to, and a
// check that aborts with the target's name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "core/GameApp.h"
#include "platform/platform.h"

namespace fuzz {

struct State {
  std::string target;
  std::filesystem::path folder;
  std::string input;
  int fatalReports = 0;
};

inline State& S() {
  static State state;
  return state;
}

// The designed response to bad input: the report ends the program there, here it returns to the reader,
// which takes its own way out (the readers are built for that), and the count says it happened.
inline void CountFatalReport() { ++S().fatalReports; }

// The fatal reports of the current input.
inline int FatalReports() { return S().fatalReports; }

inline const std::filesystem::path& Folder() { return S().folder; }
// The folder as the game's folders are written: with its separator at the end.
inline std::string FolderWithSlash() { return S().folder.string() + "/"; }

// Starts the platform and the application object and makes the target's own folder (removed at exit);
// run from LLVMFuzzerInitialize. Message boxes are only recorded: a reader that reports every bad line
// would write its messages for every input.
inline void Start(const char* target, const char* extension) {
  platform::HeadlessOptions options;
  options.quietBoxes = true;
  platform::StartHeadless(options);
  GameApp.Start(nullptr, nullptr, CountFatalReport);
  State& s = S();
  s.target = target;
  std::random_device random;
  s.folder = std::filesystem::temp_directory_path() /
             ("zk-" + s.target + "-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(s.folder);
  s.input = (s.folder / ("input" + std::string(extension))).string();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(S().folder, ignored);
  });
}

// Forgets what the last input left: its recorded boxes and its fatal reports.
inline void NewInput() {
  platform::ClearMessageBoxes();
  S().fatalReports = 0;
}

// Writes bytes to a file of the target's folder (name relative to it) and returns its path.
inline std::string WriteFile(const std::string& name, const void* data, std::size_t size) {
  const std::filesystem::path path = S().folder / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path.string();
}

// Starts a new input and writes it to the input file; returns its path.
inline const char* WriteInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  std::ofstream out(S().input, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return S().input.c_str();
}

inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s: %s\n", S().target.c_str(), what);
  std::abort();
}

// The two words are the same but for the case of their ASCII letters.
inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace fuzz
