// tool_support.h: runs a program of the build's tools/ folder through the shell, for the tool tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tooltest {

// The text in single quotes, as one shell word (the paths the tests use hold no quote).
inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The exit status of tools/<tool> run with args (shell words, redirections allowed); -1 when the
// program is not there.
inline int RunTool(const std::string& tool, const std::string& args) {
  const std::filesystem::path program = std::filesystem::path(ZENTRIK_BINARY_DIR) / "tools" / tool;
  if (!std::filesystem::exists(program)) return -1;
  const int status = std::system((Quoted(program.string()) + " " + args).c_str());
  return status >= 256 ? status / 256 : status;  // the shell's status word holds the exit code above 8 bits
}

}  // namespace tooltest
