// fuzz_support.h: what every file-reader fuzz target shares: the headless platform, one temporary file that
// each input is written to, and a check that aborts with the target's name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/platform.h"

namespace fuzz {

inline std::string& TargetName() {
  static std::string name;
  return name;
}

inline std::string& InputPath() {
  static std::string path;
  return path;
}

// Starts the platform and picks the input file (removed at exit); run from LLVMFuzzerInitialize.
inline void Start(const char* target, const char* extension) {
  platform::StartHeadless();
  TargetName() = target;
  std::random_device random;
  InputPath() = (std::filesystem::temp_directory_path() /
                 ("zk-" + std::string(target) + "-" + std::to_string(random()) + std::to_string(random()) + extension))
                    .string();
  std::atexit([] { std::remove(InputPath().c_str()); });
}

// Writes one input to the file and returns its path.
inline const char* WriteInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return InputPath().c_str();
}

inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s: %s\n", TargetName().c_str(), what);
  std::abort();
}

}  // namespace fuzz
