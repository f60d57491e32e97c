// Test helper: a sandboxed vorn whose work directory holds CU.INI or
// FE.INI, for whole sessions of the reduction commands, the stored
// measurement read and changed in this process, and a small disk.
#pragma once
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/blocks/comdir.h"
#include "core/blocks/fixtext.h"
#include "core/files/rnwini.h"
#include "core/files/wnwini.h"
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
  void change(const std::function<void(StoredMeasurement&)>& edit) const {
    StoredMeasurement m = load();
    edit(m);
    with_work_dir([&] {
      core::WNWINI(ini(), m.title.str(), m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar, m.xtal);
    });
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

// A tmpfs of `size` mounted on `folder` for the life of the object (the
// tests run as root); `mounted` false where this machine refuses it.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, const std::string& size) : folder_(folder) {
    mounted = ::mount("vorn-test", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Fills the disk with the file FILLER so that `bytes` (whole pages) stay free.
  void leave_free(std::uintmax_t bytes) const {
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(folder_.c_str(), &disk), 0);
    const std::uintmax_t free = std::uintmax_t(disk.f_bavail) * disk.f_frsize;
    ASSERT_GT(free, bytes);
    std::ofstream(folder_ + "FILLER", std::ios::binary) << std::string(free - bytes, 'x');
  }
  bool mounted = false;

 private:
  std::string folder_;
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
