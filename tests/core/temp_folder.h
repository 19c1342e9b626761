// temp_folder.h: a fresh folder per test for the file tests of the core, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// Owns a folder on disk for as long as the object lives.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    // Two random numbers make a clash between tests running at once very unlikely.
    root_ = std::filesystem::temp_directory_path() /
            ("zk-core-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(root_);
  }
  ~TempFolder() {
    // With an error code remove_all reports failure without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // A copy would remove the folder while the first object still used it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::string At(const std::string& relative) const { return (root_ / relative).string(); }

  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps "\r\n" as given; existing content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    // A file that cannot be opened reads as empty text.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(root_ / relative); }

 private:
  std::filesystem::path root_;
};
