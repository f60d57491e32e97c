// Helpers of the data-file tests: a scratch folder as the program's
// directories, golden files, and reading files back.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/comdir.h"

namespace file_test {

// A fresh folder that serves as the work, reference and data directory
// while the object lives; COMDIR is restored afterwards.
class ScratchDirs {
 public:
  ScratchDirs() : saved_(core::COMDIR) {
    root_ = std::filesystem::temp_directory_path() /
            ("vorn_files_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    std::filesystem::remove_all(root_);
    for (const char* sub : {"work", "ref", "data"}) std::filesystem::create_directories(root_ / sub);
    set(core::COMDIR.WRKDIR, core::COMDIR.LENWRK, work());
    set(core::COMDIR.REFDIR, core::COMDIR.LENREF, ref());
    set(core::COMDIR.DATDIR, core::COMDIR.LENDAT, data());
  }
  ~ScratchDirs() {
    core::COMDIR = saved_;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchDirs(const ScratchDirs&) = delete;
  ScratchDirs& operator=(const ScratchDirs&) = delete;

  // Each ends with the path separator, as the program keeps directories.
  std::string work() const { return (root_ / "work").string() + "/"; }
  std::string ref() const { return (root_ / "ref").string() + "/"; }
  std::string data() const { return (root_ / "data").string() + "/"; }
  std::string root() const { return root_.string() + "/"; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  template <class Text>
  static void set(Text& text, std::int32_t& length, const std::string& value) {
    text = value;
    length = static_cast<std::int32_t>(value.size());
  }
  std::filesystem::path root_;
  core::Comdir saved_;
};

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The lines of one case of a golden fixture: those after "==== <name>" up
// to the next "====" line, each ended by LF.
inline std::string golden(const std::string& fixture, const std::string& name) {
  std::ifstream in(std::string(VORN_FIXTURES_DIR) + "/" + fixture);
  std::string line, text;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.starts_with("==== ")) {
      if (inside) break;
      inside = line == "==== " + name;
      continue;
    }
    if (inside) text += line + "\n";
  }
  EXPECT_FALSE(text.empty()) << "no golden case " << name << " in " << fixture;
  return text;
}

inline std::string realdata(const std::string& relative) {
  return std::string(VORN_REALDATA_DIR) + "/" + relative;
}

}  // namespace file_test
