#include "core/choosers/datapath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_process.h"
#include "support/work_dir.h"

namespace {

namespace fs = std::filesystem;
using core::ReplaceStep;
using core::SaveLock;

// True when another holder has the save lock of `folder`: a lock of our
// own on a descriptor of its own is refused.
bool locked_elsewhere(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return refused;
}

// True when a byte comes through `fd` within `milliseconds`.
bool arrives_within(int fd, int milliseconds) {
  pollfd wanted{fd, POLLIN, 0};
  return ::poll(&wanted, 1, milliseconds) == 1;
}

// A save lock holds the folders where the files really are: a link is
// followed to its file's folder, a link to nothing to the folder of the
// file it would make. It holds them while it lives, and no others.
TEST(SaveLock, HoldsTheFoldersWhereTheFilesAre) {
  TemporaryWorkDir dirs;
  const std::string work = dirs.work(""), data = dirs.data(""), ref = dirs.ref("");
  TemporaryWorkDir::write(data + "A.INI", "a");
  fs::create_symlink(data + "A.INI", work + "LINK.INI");
  fs::create_symlink("../ref/NEW.INI", work + "TONEW.INI");
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::vector<bool> locked;  // work, data, ref
  };
  const Case cases[] = {
      {"a file", {work + "A.INI"}, {true, false, false}},
      {"a link to a file in another folder", {work + "LINK.INI"}, {false, true, false}},
      {"a link to nothing", {work + "TONEW.INI"}, {false, false, true}},
      {"files in two folders", {ref + "B.REF", work + "C.CHI"}, {true, false, true}},
      {"one folder named twice", {data + "A.INI", data + "B.INI"}, {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      const SaveLock lock(c.paths);
      EXPECT_EQ(locked_elsewhere(work), c.locked[0]);
      EXPECT_EQ(locked_elsewhere(data), c.locked[1]);
      EXPECT_EQ(locked_elsewhere(ref), c.locked[2]);
    }
    for (const std::string& folder : {work, data, ref}) EXPECT_FALSE(locked_elsewhere(folder)) << folder;
  }
}

// Taken again in one process, the lock is shared, not waited for: the
// folder stays held until the last holder goes.
TEST(SaveLock, IsTakenAgainInOneProcess) {
  TemporaryWorkDir dirs;
  const std::string work = dirs.work("");
  EXPECT_TRUE(in_child([&] {
    bool held = true;
    {
      const SaveLock outer(work + "A.INI");
      {
        const std::vector<std::string> both = {work + "B.JOU", work + "A.INI"};
        const SaveLock inner(both);
        held = held && locked_elsewhere(work);
      }
      held = held && locked_elsewhere(work);
    }
    return held && !locked_elsewhere(work);
  }));
}

// Another process waits while this one holds the lock of a folder, also
// when it reaches the folder by a link; it goes on once the lock is let
// go. A child started while the lock is held does not share it.
TEST(SaveLock, KeepsAnotherProcessWaiting) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.data("A.INI"), "a");
  fs::create_symlink(dirs.data("A.INI"), dirs.work("LINK.INI"));
  for (const std::string& theirs : {dirs.data("B.INI"), dirs.work("LINK.INI")}) {
    SCOPED_TRACE(theirs);
    int got[2];
    ASSERT_EQ(::pipe(got), 0);
    pid_t child = -1;
    {
      const SaveLock mine(dirs.data("A.INI"));
      child = ::fork();
      if (child == 0) {
        ::alarm(5);
        const SaveLock lock(theirs);
        (void)!::write(got[1], "g", 1);
        ::_exit(0);
      }
      ASSERT_GT(child, 0);
      EXPECT_FALSE(arrives_within(got[0], 200));
    }
    EXPECT_TRUE(arrives_within(got[0], 5000));
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(got[0]);
    ::close(got[1]);
  }
}

// Two processes that lock the same two folders, named in opposite orders,
// never wait on each other in a circle.
TEST(SaveLock, TakesSeveralFoldersInOneOrder) {
  TemporaryWorkDir dirs;
  const std::vector<std::string> one = {dirs.work("A.INI"), dirs.data("B.INI")};
  const std::vector<std::string> other = {dirs.data("B.INI"), dirs.work("A.INI")};
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(4);
    for (int i = 0; i < 2000; ++i) const SaveLock lock(other);
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  const bool done = in_child(
      [&] {
        for (int i = 0; i < 2000; ++i) const SaveLock lock(one);
        return true;
      },
      4);
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(done);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A folder the user may not read cannot be locked: it is passed over, the
// other folders are locked, and the save in it goes on. Run as an
// ordinary user (dropped to one where the suite runs as root: root reads
// every folder).
TEST(SaveLock, PassesOverAFolderItCannotOpen) {
  TemporaryWorkDir dirs;
  const std::string closed = dirs.work("closed");
  fs::create_directory(closed);
  ASSERT_EQ(::chmod(closed.c_str(), 0333), 0);
  EXPECT_TRUE(as_ordinary_user([&] {
    const std::vector<std::string> paths = {closed + "/A.INI", dirs.data("B.INI")};
    bool held = false;
    {
      const SaveLock lock(paths);
      held = locked_elsewhere(dirs.data(""));
    }
    return held && core::replace_file(closed + "/A.INI", core::bytes_of("new"));
  }));
  ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
  EXPECT_EQ(TemporaryWorkDir::read(closed + "/A.INI"), "new");
}

// Every step of a save is taken with the folders of its files locked (a
// link's file in its own folder).
TEST(SaveLock, IsHeldByEverySave) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.data("A.INI"), "old");
  fs::create_symlink(dirs.data("A.INI"), dirs.work("LINK.INI"));
  TemporaryWorkDir::write(dirs.ref("B.REF"), "old");
  const std::string work = dirs.work(""), data = dirs.data(""), ref = dirs.ref("");
  struct Case {
    const char* what;
    std::function<bool()> save;
    std::vector<std::string> locked;
  };
  const core::FileReplacement two[] = {{dirs.work("LINK.INI"), core::bytes_of("new")},
                                       {dirs.ref("B.REF"), core::bytes_of("new")}};
  const Case cases[] = {
      {"one file", [&] { return core::replace_file(dirs.work("C.CHI"), core::bytes_of("new")); }, {work}},
      {"one file through a link", [&] { return core::replace_file(dirs.work("LINK.INI"), core::bytes_of("new")); },
       {data}},
      {"two files in two folders",
       [&] {
         std::string failed;
         return core::replace_files(two, failed);
       },
       {data, ref}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int steps = 0, unlocked = 0;
    core::set_replace_check([&](ReplaceStep, const std::string&) {
      ++steps;
      for (const std::string& folder : c.locked)
        if (!locked_elsewhere(folder)) ++unlocked;
      return 0;
    });
    EXPECT_TRUE(c.save());
    core::set_replace_check({});
    EXPECT_GT(steps, 0);
    EXPECT_EQ(unlocked, 0);
    for (const std::string& folder : {work, data, ref}) EXPECT_FALSE(locked_elsewhere(folder)) << folder;
  }
}

}  // namespace
