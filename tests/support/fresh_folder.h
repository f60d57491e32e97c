// Test helper: a folder of the test's own under the system's temporary
// folder, made fresh under a name no other run has and removed with
// everything in it at the end.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// Makes a new folder "<prefix>XXXXXX" (six random characters) under the
// temporary folder, open to all for reading, as a test folder made by
// the user would be (children that drop to another user read inside it);
// throws where none can be made.
inline std::filesystem::path make_fresh_folder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), pattern);
  ::chmod(pattern.c_str(), 0755);
  return pattern;
}

class FreshFolder {
 public:
  explicit FreshFolder(const std::string& prefix = "vorn-test-") : path_(make_fresh_folder(prefix)) {}
  ~FreshFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};
