// Test helper: a fresh temporary folder used as the program's work,
// data and reference directory, removed afterwards.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "core/blocks/comdir.h"
#include "support/fresh_folder.h"

// Points the program's work, data and reference directories at three fresh subfolders. On
// destruction it restores COMDIR and deletes the whole folder tree.
class TemporaryWorkDir {
 public:
  // saved_ is taken in the initializer, before set() changes COMDIR.
  TemporaryWorkDir() : saved_(core::COMDIR) {
    root_ = make_fresh_folder("vorn-test-");
    for (const char* sub : {"work", "data", "ref"}) std::filesystem::create_directories(root_ / sub);
    set(core::COMDIR.WRKDIR, core::COMDIR.LENWRK, "work");
    set(core::COMDIR.DATDIR, core::COMDIR.LENDAT, "data");
    set(core::COMDIR.REFDIR, core::COMDIR.LENREF, "ref");
  }
  ~TemporaryWorkDir() {
    // COMDIR is restored first; errors from the removal are ignored, so destruction never throws.
    core::COMDIR = saved_;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TemporaryWorkDir(const TemporaryWorkDir&) = delete;
  TemporaryWorkDir& operator=(const TemporaryWorkDir&) = delete;

  // Path of `name` in the work, data or reference folder.
  std::string work(const std::string& name) const { return (root_ / "work" / name).string(); }
  std::string data(const std::string& name) const { return (root_ / "data" / name).string(); }
  std::string ref(const std::string& name) const { return (root_ / "ref" / name).string(); }

  // Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

 private:
  // Stores the path with a trailing "/" and its length in the paired field. For a 20-character
  // root and "work", the path is 26 characters ("/" + "work" + "/" adds 6) and length becomes 26.
  void set(core::FixedText<255>& dir, std::int32_t& length, const char* sub) {
    const std::string path = (root_ / sub).string() + "/";
    dir = path;
    length = static_cast<std::int32_t>(path.size());
  }
  std::filesystem::path root_;
  core::Comdir saved_;
};
