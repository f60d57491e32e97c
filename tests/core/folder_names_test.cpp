#include "kit/session/folder_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/choosers/datapath.h"
#include "core/choosers/findfile.h"
#include "support/work_dir.h"

namespace {

namespace fs = std::filesystem;

// Swaps the two entries in one step, as another program may.
void exchange(const std::string& first, const std::string& second) {
  ASSERT_EQ(::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE), 0)
      << std::strerror(errno);
}

// The two names of an exchange report each name as gone and as come; the
// kept listings must still hold both names, and drop a name only once it
// is gone from the disk.
TEST(FolderNames, KeepBothNamesOfAnExchangeWithinAndAcrossFolders) {
  struct Case {
    const char* what;
    std::string (TemporaryWorkDir::*second_folder)(const std::string&) const;
  };
  const Case cases[] = {
      {"within one folder", &TemporaryWorkDir::work},
      {"across two folders", &TemporaryWorkDir::data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    const std::string one = dirs.work("one.chi"), two = (dirs.*c.second_folder)("TWO.CHI");
    TemporaryWorkDir::write(one, "first");
    TemporaryWorkDir::write(two, "second");
    // Both folders get a kept listing before the exchange.
    EXPECT_EQ(core::resolve_file_name(dirs.work("ONE.CHI")), one);
    EXPECT_EQ(core::resolve_file_name((dirs.*c.second_folder)("two.chi")), two);

    exchange(one, two);
    const auto both_found = [&] {
      EXPECT_EQ(core::resolve_file_name(dirs.work("ONE.CHI")), one);
      EXPECT_EQ(core::resolve_file_name((dirs.*c.second_folder)("two.chi")), two);
      EXPECT_TRUE(core::file_exists(dirs.work("ONE.CHI")));
      EXPECT_TRUE(core::file_exists((dirs.*c.second_folder)("two.chi")));
    };
    both_found();
    EXPECT_EQ(TemporaryWorkDir::read(one), "second");
    // Other changes in both folders leave the two names as they are.
    TemporaryWorkDir::write(dirs.work("three.chi"), "third");
    TemporaryWorkDir::write((dirs.*c.second_folder)("four.chi"), "fourth");
    fs::remove(dirs.work("three.chi"));
    both_found();
    EXPECT_TRUE(core::file_exists((dirs.*c.second_folder)("FOUR.CHI")));

    // A name gone from the disk is gone from the listing.
    fs::remove(two);
    EXPECT_FALSE(core::file_exists((dirs.*c.second_folder)("two.chi")));
    EXPECT_TRUE(core::file_exists(dirs.work("ONE.CHI")));
  }
}

// True when a descriptor of this process is open on `folder`.
bool holds_descriptor_of(const std::string& folder) {
  std::error_code error;
  const fs::path wanted = fs::canonical(folder, error);
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    const fs::path target = fs::read_symlink(entry.path(), error);
    if (!error && target == wanted) return true;
  }
  return false;
}

// A kept listing holds no descriptor of its folder: a file system mounted
// there can be unmounted while the program runs, and the names are those
// of the folder as it is after. A folder removed and made again is listed
// again. Where this machine does not let the test mount a tmpfs, only the
// descriptors are checked.
TEST(FolderNames, HoldsNoFolderAndListsAFolderGoneAndBackAgain) {
  TemporaryWorkDir dirs;
  const std::string stick = dirs.data("stick");
  fs::create_directory(stick);
  const bool mounted = ::mount("vorn-test", stick.c_str(), "tmpfs", 0, "size=1m") == 0;
  TemporaryWorkDir::write(stick + "/CU.CHI", "on the stick");
  EXPECT_EQ(core::resolve_file_name(stick + "/cu.chi"), stick + "/CU.CHI");
  EXPECT_FALSE(holds_descriptor_of(stick));
  if (mounted) {
    EXPECT_EQ(::umount2(stick.c_str(), 0), 0) << std::strerror(errno);
    EXPECT_EQ(core::resolve_file_name(stick + "/cu.chi"), stick + "/cu.chi");
    EXPECT_FALSE(core::file_exists(stick + "/cu.chi"));
  } else {
    std::printf("tmpfs not mounted (%s): descriptors checked only\n", std::strerror(errno));
  }
  // Gone and made again under the same name, with other entries.
  fs::remove_all(stick);
  fs::create_directory(stick);
  TemporaryWorkDir::write(stick + "/FE.CHI", "back");
  EXPECT_TRUE(core::file_exists(stick + "/fe.chi"));
  EXPECT_FALSE(core::file_exists(stick + "/cu.chi"));
}

// A link to nothing made after the listing was kept is an entry of the
// folder: its name is found in any letter case, though no file is there.
TEST(FolderNames, FindsALinkToNothingMadeAfterTheListing) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("A.CHI"), "a");
  EXPECT_TRUE(core::file_exists(dirs.work("a.chi")));
  fs::create_symlink(dirs.work("NOWHERE"), dirs.work("GONE.CHI"));
  const kit::CaseMatches found = kit::case_insensitive_matches(dirs.work(""), "gone.chi");
  EXPECT_EQ(found.count, 1);
  EXPECT_EQ(found.name, "GONE.CHI");
  EXPECT_EQ(core::resolve_file_name(dirs.work("gone.chi")), dirs.work("GONE.CHI"));
  EXPECT_FALSE(core::file_exists(dirs.work("gone.chi")));
}

}  // namespace

namespace {

// A process started by fork keeps its own listings: the change notices it
// takes in are not lost to its parent, even where the folder's time does
// not tell of the change (changes within one tick of the clock).
TEST(FolderNames, AForkedProcessTakesNoNoticeFromItsParent) {
  TemporaryWorkDir dirs;
  const std::string folder = dirs.work("");
  EXPECT_TRUE(kit::names_starting_with(folder, "X").empty());
  struct stat before {};
  ASSERT_EQ(::stat(folder.c_str(), &before), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    TemporaryWorkDir::write(dirs.work("X1"), "x");
    ::_exit(kit::names_starting_with(folder, "X") == std::vector<std::string>{"X1"} ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  EXPECT_EQ(kit::names_starting_with(folder, "X"), std::vector<std::string>{"X1"});
}

}  // namespace
