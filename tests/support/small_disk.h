// Test helper: a small file system of its own, to fill or make
// read-only, where the tests may mount one (they run as root).
#pragma once
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <fstream>
#include <string>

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
  // Makes the mounted disk read-only; false where that is refused.
  bool make_read_only() const {
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  bool mounted = false;

 private:
  std::string folder_;
};
