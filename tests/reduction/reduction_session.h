// Test helper: a sandboxed vorn whose work directory holds CU.INI or
// FE.INI, for whole sessions of the reduction commands, the stored
// measurement read and changed in this process, and a small disk.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/blocks/comdir.h"
#include "core/blocks/fixtext.h"
#include "core/files/inilayout.h"
#include "core/files/rnwini.h"
#include "core/files/wnwini.h"
#include "support/small_disk.h"
#include "support/reduction_inis.h"
#include "support/vorn_session.h"

// A measurement as stored: title, columns and header.
struct StoredMeasurement {
  core::FixedText<14> title;
  std::vector<float> energy = std::vector<float>(4096), signal1 = energy, signal2 = energy, signal3 = energy;
  std::vector<std::int32_t> ipar = std::vector<std::int32_t>(64);
  std::vector<float> rpar = std::vector<float>(96);
  core::FixedText<4> xtal;
};

class ReductionSandbox {
 public:
  explicit ReductionSandbox(const RawSpectrum& spectrum) : sandbox_(VORN_BINARY), spectrum_(spectrum) {
    sandbox_.use_own_directories();
    points_ = write_reduction_ini(spectrum, work(""));
  }

  // One session of `script`, then the program is closed.
  VornSandbox::Result run(const std::string& script) const { return sandbox_.run(script + "close\n"); }
  // Sessions that hang are ended after `seconds` (status 124), not 20 s.
  void end_sessions_after(int seconds) { sandbox_.session_seconds = seconds; }

  std::string dir(const std::string& sub) const { return sandbox_.dir(sub); }
  std::string work(const std::string& name) const { return dir("WORK") + name; }
  std::string ini() const { return spectrum_.ini_name; }
  std::string journal() const { return ini().substr(0, ini().find('.') + 1) + "JOU"; }
  int points() const { return points_; }

  // The bytes of a file in the work directory ("" when missing).
  std::string bytes(const std::string& name) const {
    std::ifstream in(work(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The measurement as stored now, and a change of it written back.
  StoredMeasurement load() const {
    StoredMeasurement m;
    with_work_dir([&] {
      core::RNWINI(ini(), m.title, m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar, m.xtal);
    });
    return m;
  }
  // The bytes are written as they are: a change may damage the file in a
  // way the program's own writer refuses (a number that is not finite).
  void change(const std::function<void(StoredMeasurement&)>& edit) const {
    StoredMeasurement m = load();
    edit(m);
    const std::vector<unsigned char> bytes =
        core::encode_ini(m.title.str(), m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar, m.xtal.str());
    std::ofstream out(work(ini()), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  void with_work_dir(const std::function<void()>& body) const {
    const core::Comdir saved = core::COMDIR;
    core::COMDIR.WRKDIR = dir("WORK");
    core::COMDIR.LENWRK = static_cast<std::int32_t>(dir("WORK").size());
    body();
    core::COMDIR = saved;
  }

  VornSandbox sandbox_;
  RawSpectrum spectrum_;
  int points_ = 0;
};

// Leftovers of a replacement in the work folder: temporary files and
// second names.
inline int replacement_leftovers(const std::string& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    count += entry.path().filename().string().find(".~vorn-") != std::string::npos;
  return count;
}

// Script lines that run reduction command `id` on `ini` (the menu and the
// file chooser).
inline std::string command(int id, const std::string& ini) {
  return "menu " + std::to_string(id) + "\nfile " + ini + "\n";
}
