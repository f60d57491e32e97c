// Test helper: a sandboxed vorn whose work directory holds CU.INI or
// FE.INI, for whole sessions of the reduction commands.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/startup/rdcfg.h"
#include "support/reduction_inis.h"
#include "support/vorn_session.h"

class ReductionSandbox {
 public:
  explicit ReductionSandbox(const RawSpectrum& spectrum) : sandbox_(VORN_BINARY), spectrum_(spectrum) {
    for (const char* sub : {"DATA", "REF", "WORK"}) std::filesystem::create_directories(sandbox_.root() / sub);
    core::DirectoryEntries entries;
    entries.DATDIR = dir("DATA");
    entries.HLPDIR = sandbox_.program_dir();
    entries.REFDIR = dir("REF");
    entries.WRKDIR = dir("WORK");
    write_text_file(sandbox_.config_path(), core::format_directories_group(entries));
    points_ = write_reduction_ini(spectrum, work(""));
  }

  VornSandbox::Result run(const std::string& script) const { return sandbox_.run(script + "close\n"); }

  std::string dir(const std::string& sub) const { return (sandbox_.root() / sub).string() + "/"; }
  std::string work(const std::string& name) const { return dir("WORK") + name; }
  std::string ini() const { return spectrum_.ini_name; }
  std::string journal() const {
    const std::string name = spectrum_.ini_name;
    return name.substr(0, name.find('.') + 1) + "JOU";
  }
  int points() const { return points_; }

  // The bytes of a file in the work directory ("" when missing).
  std::string bytes(const std::string& name) const {
    std::ifstream in(work(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  VornSandbox sandbox_;
  RawSpectrum spectrum_;
  int points_ = 0;
};

// Script lines that run one reduction command on `ini` (the menu and the
// file chooser).
inline std::string command(int id, const std::string& ini) {
  return "menu " + std::to_string(id) + "\nfile " + ini + "\n";
}
