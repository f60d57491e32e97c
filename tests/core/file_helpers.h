// Helpers of the data-file tests: golden files, real data files, and
// and the folder around the test directories.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/work_dir.h"

namespace file_test {

// The folder that holds the work, data and reference folders.
inline std::string root_of(const TemporaryWorkDir& dirs) {
  return std::filesystem::path(dirs.work("")).parent_path().parent_path().string() + "/";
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
