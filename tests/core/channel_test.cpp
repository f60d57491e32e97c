// Output channels: the default file of a unit never connected (the
// program's own name in the current directory, appended to, never through
// a link, dropped when it cannot be written) and the files a command
// connects (write-protected ones refused, a new one replacing the old
// whole or not at all).
#include "core/files/channel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/wait.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/choosers/datapath.h"
#include "support/child_process.h"
#include "support/work_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs `body` with the current directory at `folder`, then goes back.
void in_folder(const std::string& folder, const std::function<void()>& body) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  body();
  fs::current_path(previous);
}

TEST(Channel, TheDefaultFileIsTheProgramsOwnAndAppendedTo) {
  TemporaryWorkDir dirs;
  const std::string here = dirs.work("");
  EXPECT_EQ(core::default_channel_name(2), "vorn-channel-2.txt");
  TemporaryWorkDir::write(here + "fort.2", "the user's own file\n");
  TemporaryWorkDir::write(here + "vorn-channel-2.txt", "an earlier run\n");
  in_folder(here, [] {
    core::write_channel_line(2, "File A.REF already exists!");
    core::write_channel_line(2, "");
    core::write_channel_line(7, "unit 7");
  });
  EXPECT_EQ(TemporaryWorkDir::read(here + "fort.2"), "the user's own file\n");
  EXPECT_EQ(TemporaryWorkDir::read(here + "vorn-channel-2.txt"), "an earlier run\nFile A.REF already exists!\n\n");
  EXPECT_EQ(TemporaryWorkDir::read(here + "vorn-channel-7.txt"), "unit 7\n");
}

// What stands at the default name and is not the user's own regular file
// of one name is never written through; the line is dropped without a
// word (no fatal condition, no box) and the command goes on.
TEST(Channel, NothingIsWrittenThroughWhatStandsAtTheDefaultName) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    std::function<void(const std::string& here, const std::string& other)> plant;
    bool needs_root;  // another user's file can only be made by root
  };
  const Case cases[] = {
      {"a symbolic link to a file",
       [](const std::string& here, const std::string& other) { fs::create_symlink(other, here + "vorn-channel-2.txt"); },
       false},
      {"a symbolic link to nothing",
       [](const std::string& here, const std::string& other) {
         fs::create_symlink(other + ".new", here + "vorn-channel-2.txt");
       },
       false},
      {"a hard link",
       [](const std::string& here, const std::string& other) { fs::create_hard_link(other, here + "vorn-channel-2.txt"); },
       false},
      {"a FIFO",
       [](const std::string& here, const std::string&) {
         ASSERT_EQ(::mkfifo((here + "vorn-channel-2.txt").c_str(), 0666), 0);
       },
       false},
      {"a folder", [](const std::string& here, const std::string&) { fs::create_directory(here + "vorn-channel-2.txt"); },
       false},
      {"another user's file",
       [](const std::string& here, const std::string&) {
         const std::string planted = here + "vorn-channel-2.txt";
         TemporaryWorkDir::write(planted, "theirs\n");
         ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
         ASSERT_EQ(::chown(planted.c_str(), kNobody, kNobody), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && !root) continue;
    TemporaryWorkDir dirs;
    const std::string here = dirs.work(""), other = dirs.data("thesis.txt");
    TemporaryWorkDir::write(other, "thesis\n");
    c.plant(here, other);
    in_folder(here, [] { core::write_channel_line(2, "*** File A.REF has been created. ***"); });
    EXPECT_EQ(TemporaryWorkDir::read(other), "thesis\n");
    EXPECT_FALSE(fs::exists(other + ".new"));
    if (c.needs_root) {
      EXPECT_EQ(TemporaryWorkDir::read(here + "vorn-channel-2.txt"), "theirs\n");
    }
  }
}

// A current directory the user may not write: the lines are dropped, the
// run goes on. Made as an ordinary user (root writes any folder).
TEST(Channel, ACurrentDirectoryThatCannotBeWrittenDropsTheLines) {
  TemporaryWorkDir dirs;
  const std::string here = dirs.work("");
  ASSERT_EQ(::chmod(dirs.work("").c_str(), 0555), 0);
  // The child ends in that folder: it never needs the suite's own,
  // which its user may not enter (a checkout in root's home).
  EXPECT_TRUE(as_ordinary_user([&] {
    if (::chdir(here.c_str()) != 0) return false;
    core::write_channel_line(2, "File A.REF already exists!");
    return true;
  }));
  EXPECT_FALSE(fs::exists(here + "vorn-channel-2.txt"));
  ::chmod(here.c_str(), 0755);
}

// A file connected to a unit: appended to, or replaced by an empty one
// first; one the user may not write is refused with EPERM (the
// write-protected message of every save) and keeps its bytes. Root may
// write every file with a write permission for anyone.
TEST(Channel, AConnectedFileHonoursWriteProtection) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    bool as_root;  // else as an ordinary user (dropped to from root)
    unsigned mode;
    bool append;
    int error_number;  // 0: opened
  };
  const Case cases[] = {
      {"root, no write permission, appended", true, 0444, true, EPERM},
      {"root, no write permission, replaced", true, 0444, false, EPERM},
      {"root, the group's write permission alone", true, 0464, true, 0},
      {"own file, read-only, appended", false, 0444, true, EPERM},
      {"own file, read-only, replaced", false, 0444, false, EPERM},
      {"own file, writable, appended", false, 0644, true, 0},
      {"own file, writable, replaced", false, 0644, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.as_root && !root) continue;
    TemporaryWorkDir dirs;
    ASSERT_EQ(::chmod(dirs.work("").c_str(), 0777), 0);
    const std::string log = dirs.work("CU.LOG");
    const auto check = [&] {
      TemporaryWorkDir::write(log, "old log\n");
      ::chmod(log.c_str(), c.mode);
      int error_number = -1;
      EXPECT_EQ(core::open_channel(4, log, c.append, error_number), c.error_number == 0);
      EXPECT_EQ(error_number, c.error_number);
      EXPECT_EQ(core::channel_is_open(4), c.error_number == 0);
      core::write_channel_line(4, "new line");
      core::close_channel(4);
      const std::string expected = c.error_number != 0 ? "old log\n" : c.append ? "old log\nnew line\n" : "new line\n";
      EXPECT_EQ(TemporaryWorkDir::read(log), expected);
      if (c.error_number == EPERM) {
        EXPECT_EQ(core::write_failure_message(log, error_number), log + " is write-protected: it is not replaced.");
      }
      return true;
    };
    EXPECT_TRUE(c.as_root ? check() : as_ordinary_user(check));
  }
}

// A log named through another user's link in a shared folder (sticky,
// open to all, owned by a third user) is refused as a save there is: the
// file the link leads to gets no line.
TEST(Channel, ALogThroughAnotherUsersLinkInASharedFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's link and folder need root";
  TemporaryWorkDir dirs;
  const std::string shared = dirs.work("shared"), target = dirs.data("THESIS.TXT"), log = shared + "/CU.LOG";
  ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chown(shared.c_str(), 1001, 1001), 0);
  TemporaryWorkDir::write(target, "thesis\n");
  for (const bool append : {true, false}) {
    SCOPED_TRACE(append ? "appended" : "replaced");
    ASSERT_EQ(::symlink(target.c_str(), log.c_str()), 0);
    ASSERT_EQ(::lchown(log.c_str(), kNobody, kNobody), 0);
    int error_number = 0;
    EXPECT_FALSE(core::open_channel(4, log, append, error_number));
    EXPECT_EQ(core::write_failure_message(log, error_number),
              log + " leads through another user's link in a shared folder: it is not replaced.");
    EXPECT_FALSE(core::channel_is_open(4));
    EXPECT_EQ(TemporaryWorkDir::read(target), "thesis\n");
    ASSERT_EQ(::unlink(log.c_str()), 0);
  }
}

// The file a log's lines go to is the file looked at: a log swapped, as
// it is opened, for another user's link (in a folder open to all) or for
// another user's file (in a shared folder with the sticky bit) is
// refused, and the saver's own notes get no line; root's log swapped for
// another user's write-protected file is refused as write-protected, that
// file left as it was. The saver is an ordinary user or root; another
// user, waiting for the open, makes the swap.
TEST(Channel, ALogSwappedAsItIsOpenedIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's link and file need root";
  constexpr uid_t kSaver = 1001, kOther = 1002;
  // Where the system itself refuses to open another user's file in a
  // shared folder (protected_regular), that refusal comes first.
  const int foreign_file = TemporaryWorkDir::read("/proc/sys/fs/protected_regular").starts_with("0") ? kit::kForeignFile : EPERM;
  struct Case {
    const char* what;
    unsigned folder_mode;
    bool log_there;  // the saver's own log is there before
    bool to_link;    // swapped for a link to the saver's notes, else for the other user's file
    int refusal;
    uid_t saver = kSaver;
    unsigned swapped_mode = 0666;  // the other user's file put in the log's place
  };
  const Case cases[] = {
      {"a log swapped for a link", 0777, true, true, kit::kForeignLink},
      {"a new log made a link", 0777, false, true, kit::kForeignLink},
      {"a new log made another user's file, sticky folder", 01777, false, false, foreign_file},
      {"root's log swapped for another user's write-protected file", 0777, true, false, EPERM, 0, 0444},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    const std::string shared = dirs.work("shared"), notes = dirs.data("notes.txt"), log = shared + "/FIT.LOG";
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
    ASSERT_EQ(::chmod(dirs.work("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dirs.data("").c_str(), 0755), 0);
    TemporaryWorkDir::write(notes, "notes\n");
    ASSERT_EQ(::chown(notes.c_str(), kSaver, kSaver), 0);
    if (c.log_there) {
      TemporaryWorkDir::write(log, "log\n");
      ASSERT_EQ(::chown(log.c_str(), c.saver, c.saver), 0);
    }
    int ask[2], done[2];
    ASSERT_EQ(::pipe(ask), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t swapper = ::fork();
    if (swapper == 0) {
      char byte = 0;
      const std::string made = shared + "/FIT.NEW";
      bool swapped = ::setgid(kOther) == 0 && ::setuid(kOther) == 0 && ::read(ask[0], &byte, 1) == 1;
      if (swapped && c.to_link) swapped = ::symlink(notes.c_str(), made.c_str()) == 0;
      if (swapped && !c.to_link) {
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        swapped = fd >= 0 && ::fchmod(fd, c.swapped_mode) == 0 && ::close(fd) == 0;
      }
      swapped = swapped && ::rename(made.c_str(), log.c_str()) == 0;
      ::_exit(::write(done[1], &byte, 1) == 1 && swapped ? 0 : 1);
    }
    EXPECT_TRUE(as_ordinary_user(
        [&] {
          int swaps = 0;
          core::set_replace_check([&](core::ReplaceStep step, const std::string& path) {
            char byte = 0;
            if (step == core::ReplaceStep::kAppend && path == log && swaps++ == 0) {
              EXPECT_TRUE(::write(ask[1], &byte, 1) == 1 && ::read(done[0], &byte, 1) == 1);
            }
            return 0;
          });
          int error_number = 0;
          EXPECT_FALSE(core::open_channel(4, log, true, error_number));
          core::set_replace_check({});
          EXPECT_EQ(error_number, c.refusal);
          EXPECT_FALSE(core::channel_is_open(4));
          return true;
        },
        {c.saver, c.saver, {c.saver}}));
    int status = -1;
    EXPECT_EQ(::waitpid(swapper, &status, 0), swapper);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {ask[0], ask[1], done[0], done[1]}) ::close(fd);
    EXPECT_EQ(TemporaryWorkDir::read(notes), "notes\n");
    struct stat state {};
    ASSERT_EQ(::lstat(log.c_str(), &state), 0);
    EXPECT_EQ(state.st_uid, kOther);
    if (!c.to_link) {
      EXPECT_EQ(TemporaryWorkDir::read(log), "");
    }
  }
}

// A new file that cannot be put in place leaves the old one whole; a
// folder or a device is no file to write lines to.
TEST(Channel, ANewFileReplacesTheOldWholeOrNotAtAll) {
  TemporaryWorkDir dirs;
  const std::string log = dirs.work("CU.LOG");
  TemporaryWorkDir::write(log, "old log\n");
  core::set_replace_check([](core::ReplaceStep step, const std::string&) {
    return step == core::ReplaceStep::kPutInPlace ? EIO : 0;
  });
  int error_number = 0;
  EXPECT_FALSE(core::open_channel(4, log, false, error_number));
  core::set_replace_check({});
  EXPECT_EQ(error_number, EIO);
  EXPECT_FALSE(core::channel_is_open(4));
  EXPECT_EQ(TemporaryWorkDir::read(log), "old log\n");

  for (const std::string& no_file : {dirs.work(""), std::string("/dev/null")}) {
    SCOPED_TRACE(no_file);
    EXPECT_FALSE(core::open_channel(4, no_file, true, error_number));
    EXPECT_NE(error_number, 0);
    EXPECT_FALSE(core::channel_is_open(4));
  }
}

}  // namespace
