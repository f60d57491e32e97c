// Test helper: whole sessions of the Reference commands in a sandbox with
// its own work, reference and data folders, and the .REF files they write.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/startup/rdcfg.h"
#include "support/vorn_session.h"

class ReferenceSandbox : public VornSandbox {
 public:
  ReferenceSandbox() : VornSandbox(VORN_BINARY) {
    for (const char* sub : {"DATA", "REF", "WORK"}) std::filesystem::create_directories(root() / sub);
    core::DirectoryEntries entries;
    entries.DATDIR = folder("DATA");
    entries.HLPDIR = program_dir();
    entries.REFDIR = folder("REF");
    entries.WRKDIR = folder("WORK");
    write_text_file(config_path(), core::format_directories_group(entries));
  }

  // A folder of the sandbox with its trailing "/".
  std::string folder(const std::string& sub) const { return (root() / sub).string() + "/"; }
  std::string work(const std::string& name) const { return folder("WORK") + name; }
  std::string ref(const std::string& name) const { return folder("REF") + name; }

  // Copies a file of the shared real-data folder into the work folder as `name`.
  void copy_realdata(const std::string& relative, const std::string& name) const {
    std::filesystem::copy_file(std::string(VORN_REALDATA_DIR) + "/" + relative, work(name),
                               std::filesystem::copy_options::overwrite_existing);
  }
};

// The lines of a text file.
inline std::vector<std::string> file_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(read_text_file(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A .REF file as the program's readers take it: its header lines and its
// points (k, chi, amplitude, phase).
struct RefFile {
  std::vector<std::string> lines;
  std::vector<std::array<double, 4>> points;
};

inline RefFile read_ref(const std::string& path) {
  RefFile ref;
  ref.lines = file_lines(path);
  if (ref.lines.size() < 3) {
    ADD_FAILURE() << "no reference file " << path;
    return ref;
  }
  const std::size_t start = std::stoul(ref.lines[1]), count = std::stoul(ref.lines[2]);
  for (std::size_t i = start - 1; i < start - 1 + count && i < ref.lines.size(); ++i) {
    std::istringstream row(ref.lines[i]);
    std::array<double, 4> p{};
    row >> p[0] >> p[1] >> p[2] >> p[3];
    ref.points.push_back(p);
  }
  EXPECT_EQ(ref.points.size(), count) << path;
  return ref;
}
