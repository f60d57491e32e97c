// Saves by an ordinary user (a child dropped to one where the suite runs
// as root): what root's own saves never reach.
#include "core/choosers/datapath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "support/child_process.h"
#include "support/small_disk.h"
#include "support/work_dir.h"

namespace {

namespace fs = std::filesystem;

unsigned mode_of(const std::string& path) {
  struct stat state {};
  ::stat(path.c_str(), &state);
  return state.st_mode & 07777;
}

// On a read-only disk an ordinary user who may write the file by its
// permissions is told that the disk is read-only, not that the file is
// write-protected, and the file stays. Root mounts the disk (a small file
// system of its own) and makes it read-only; the save runs as the user.
TEST(OrdinaryUserSave, IsToldTheDiskIsReadOnly) {
  TemporaryWorkDir dirs;
  const std::string disk = dirs.data("disk");
  fs::create_directory(disk);
  const SmallDisk small(disk, "16k");
  if (!small.mounted) GTEST_SKIP() << "no file system of its own here (mounting needs root)";
  ASSERT_EQ(::chmod(disk.c_str(), 0777), 0);
  const std::string file = disk + "/CU.INI";
  TemporaryWorkDir::write(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  ASSERT_TRUE(small.make_read_only());
  EXPECT_TRUE(as_ordinary_user([&] {
    const int refused = ::access(file.c_str(), W_OK) == 0 ? 0 : errno;
    EXPECT_EQ(refused, EROFS) << "the user may write the file but for the disk";
    int error_number = 0;
    EXPECT_FALSE(core::replace_file(file, core::bytes_of("new"), error_number));
    EXPECT_EQ(error_number, EROFS);
    EXPECT_EQ(core::write_failure_message(file, error_number),
              "Error while writing file " + file + ": the disk is read-only.");
    return true;
  }));
  EXPECT_EQ(TemporaryWorkDir::read(file), "old");
}

// An ordinary user's own file with the set-user-id and set-group-id bits,
// in the user's own group, keeps both through a save: the owner given
// back to the new file (which by itself clears them for an ordinary
// user) comes before the mode.
TEST(OrdinaryUserSave, KeepsTheSetIdBitsOfItsOwnFile) {
  TemporaryWorkDir dirs;
  ASSERT_EQ(::chmod(dirs.work("").c_str(), 0777), 0);
  const std::string file = dirs.work("RUN.SH");
  EXPECT_TRUE(as_ordinary_user([&] {
    TemporaryWorkDir::write(file, "old");
    EXPECT_EQ(::chmod(file.c_str(), 06755), 0);
    EXPECT_EQ(mode_of(file), 06755u) << "the case as the user can make it";
    EXPECT_TRUE(core::replace_file(file, core::bytes_of("new")));
    struct stat state {};
    EXPECT_EQ(::stat(file.c_str(), &state), 0);
    EXPECT_EQ(state.st_uid, ::geteuid());
    EXPECT_EQ(state.st_gid, ::getegid());
    EXPECT_EQ(state.st_mode & 07777, 06755u);
    return true;
  }));
  EXPECT_EQ(TemporaryWorkDir::read(file), "new");
}

}  // namespace
