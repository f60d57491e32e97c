#include "core/choosers/datapath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/session/replace_file.h"
#include "support/captured_console.h"
#include "support/child_process.h"
#include "support/folder_holder.h"
#include "support/work_dir.h"

namespace {

namespace fs = std::filesystem;
using core::ReplaceStep;
using core::SaveLock;

// True when another holder has the save lock of `folder` (or of a lock
// file): a lock of our own on a descriptor of its own is refused.
bool locked_elsewhere(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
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

// Runs `work` as an ordinary user (see as_ordinary_user) whose own lock
// files go to `runtime` (as XDG_RUNTIME_DIR; unset where empty), in a
// child that waits up to `seconds`.
bool with_lock_place(const std::string& runtime, const std::function<bool()>& work, unsigned seconds = 5) {
  return in_child(
      [&] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
          return false;
        if (runtime.empty())
          ::unsetenv("XDG_RUNTIME_DIR");
        else
          ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        return work();
      },
      seconds);
}

// A folder the user may write but not read cannot be locked itself: it is
// locked by a file of the user's own named after the folder's identity,
// in a folder of the user's alone ("$XDG_RUNTIME_DIR/vorn-save-locks",
// else "$TMPDIR/vorn-save-locks-<uid>"), and the other folders as ever;
// nothing is added to the user's folder. Run as an ordinary user (root
// reads every folder).
TEST(SaveLock, LocksAFolderItCannotReadByAFileOfItsOwn) {
  for (const bool runtime : {true, false}) {
    SCOPED_TRACE(runtime ? "XDG_RUNTIME_DIR" : "TMPDIR");
    TemporaryWorkDir dirs;
    const std::string closed = dirs.work("closed"), place = dirs.ref("");
    fs::create_directory(closed);
    ASSERT_EQ(::chmod(closed.c_str(), 0333), 0);
    ASSERT_EQ(::chmod(place.c_str(), 0777), 0);
    struct stat state {};
    ASSERT_EQ(::stat(closed.c_str(), &state), 0);
    char name[48];
    std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(state.st_dev),
                  static_cast<unsigned long long>(state.st_ino));
    EXPECT_TRUE(with_lock_place(runtime ? place : "", [&] {
      if (!runtime) ::setenv("TMPDIR", place.c_str(), 1);
      const std::string own =
          place + (runtime ? "vorn-save-locks/" : "vorn-save-locks-" + std::to_string(::geteuid()) + "/") + name;
      const std::vector<std::string> paths = {closed + "/A.INI", dirs.data("B.INI")};
      bool held = false;
      {
        const SaveLock lock(paths);
        held = lock.held() && locked_elsewhere(dirs.data("")) && locked_elsewhere(own);
      }
      struct stat folder {};
      EXPECT_EQ(::stat(fs::path(own).parent_path().c_str(), &folder), 0);
      EXPECT_EQ(folder.st_mode & 0777, 0700u);
      return held && !locked_elsewhere(own) && core::replace_file(closed + "/A.INI", core::bytes_of("new"));
    }));
    ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
    EXPECT_EQ(TemporaryWorkDir::read(closed + "/A.INI"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(closed), fs::directory_iterator()), 1);
  }
}

// Where the user's own lock file cannot be had (its folder is not the
// user's alone, or cannot be made), a folder the user cannot read is not
// locked: the console says so once for that folder, and the saves go on.
TEST(SaveLock, SaysOnceWhereAFolderCannotBeLocked) {
  struct Case {
    const char* what;
    std::function<void(const std::string& runtime)> make;  // as the user
    bool locked;
  };
  const Case cases[] = {
      {"the place is the user's alone",
       [](const std::string& runtime) {
         fs::create_directory(runtime + "/vorn-save-locks");
         ::chmod((runtime + "/vorn-save-locks").c_str(), 0700);
       },
       true},
      {"others may enter the place",
       [](const std::string& runtime) {
         fs::create_directory(runtime + "/vorn-save-locks");
         ::chmod((runtime + "/vorn-save-locks").c_str(), 0710);
       },
       false},
      {"the place is a link to a folder of the user's",
       [](const std::string& runtime) {
         fs::create_directory(runtime + "/elsewhere");
         ::chmod((runtime + "/elsewhere").c_str(), 0700);
         fs::create_symlink(runtime + "/elsewhere", runtime + "/vorn-save-locks");
       },
       false},
      {"the place is a file", [](const std::string& runtime) { TemporaryWorkDir::write(runtime + "/vorn-save-locks", ""); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    const std::string closed = dirs.work("closed"), runtime = dirs.ref("runtime");
    fs::create_directory(closed);
    fs::create_directory(runtime);
    ASSERT_EQ(::chmod(closed.c_str(), 0333), 0);
    ASSERT_EQ(::chmod(runtime.c_str(), 0777), 0);
    EXPECT_TRUE(with_lock_place(runtime, [&] {
      c.make(runtime);
      CapturedConsole console;
      for (int save = 0; save < 2; ++save) EXPECT_TRUE(core::replace_file(closed + "/A.INI", core::bytes_of("new")));
      EXPECT_EQ(console.text(), c.locked ? "" : closed + " cannot be read: saves there are not kept apart from other programs' saves.\n");
      return true;
    }));
  }
}

// On a file system without locks (every lock call fails with ENOLCK)
// the saves go on, unlocked and whole: the console says so once for the
// folder, and no save is given up as busy.
TEST(SaveLock, SaysOnceWhereAFolderHasNoLocks) {
  TemporaryWorkDir dirs;
  const std::string work = dirs.work("");
  CapturedConsole console;
  kit::set_save_lock_failure(ENOLCK);
  bool saved = true, held = false;
  for (int save = 0; save < 2; ++save)
    saved = core::replace_file(work + "A.INI", core::bytes_of("save " + std::to_string(save))) && saved;
  {
    const SaveLock lock(work + "B.INI");
    held = lock.held();
  }
  kit::set_save_lock_failure(0);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(held);
  EXPECT_EQ(TemporaryWorkDir::read(work + "A.INI"), "save 1");
  EXPECT_EQ(console.text(), fs::canonical(work).string() +
                                " cannot be locked: saves there are not kept apart from other programs' saves.\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1);
}

// Two processes each add `lines` lines to `journal`, one save each, under
// the save lock from the read to the write: true when both ended well.
bool two_writers_lengthen(const std::string& journal, int lines) {
  kit::set_replace_sync(false);  // what is tested here is not the disk
  pid_t writers[2];
  for (int writer = 0; writer < 2; ++writer) {
    writers[writer] = ::fork();
    if (writers[writer] != 0) continue;
    for (int line = 0; line < lines; ++line) {
      const SaveLock lock(journal);
      const std::string text = TemporaryWorkDir::read(journal) + std::to_string(writer) + " " + std::to_string(line) + "\n";
      if (!core::replace_file(journal, core::bytes_of(text))) ::_exit(1);
    }
    ::_exit(0);
  }
  bool done = true;
  for (const pid_t writer : writers) {
    int status = -1;
    done = done && writer > 0 && ::waitpid(writer, &status, 0) == writer && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }
  return done;
}

// Two processes that each lengthen one journal many times, each holding
// the save lock from the read to the write, lose no line: in a folder
// they may read, and in one they may only write (locked by their own
// lock file). Run as an ordinary user.
TEST(SaveLock, TwoProcessesLengtheningOneJournalLoseNothing) {
  constexpr int kLines = 150;
  for (const unsigned mode : {0700u, 0300u}) {
    SCOPED_TRACE(mode);
    TemporaryWorkDir dirs;
    const std::string folder = dirs.work("jou"), runtime = dirs.ref("");
    ASSERT_EQ(::chmod(dirs.work("").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(runtime.c_str(), 0777), 0);
    const std::string journal = folder + "/CU.JOU";
    EXPECT_TRUE(with_lock_place(runtime, [&] {
      fs::create_directory(folder);
      ::chmod(folder.c_str(), mode);
      return two_writers_lengthen(journal, kLines);
    }, 20));
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    std::set<std::string> lines;
    std::istringstream text(TemporaryWorkDir::read(journal));
    for (std::string line; std::getline(text, line);) lines.insert(line);
    EXPECT_EQ(lines.size(), 2u * kLines);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
}

// A folder named through a link and ".." is the folder the system finds
// there: "home/proj/../shared" with "proj" a link to "real/proj" is
// "real/shared", not the "home/shared" the name reads as. The lock holds
// that folder, where the temporary files go, and two processes that
// lengthen one journal named so lose no line.
TEST(SaveLock, HoldsTheFolderTheSystemFindsThroughALinkAndParent) {
  constexpr int kLines = 150;
  TemporaryWorkDir dirs;
  const std::string real = dirs.data("real/"), home = dirs.work("home/");
  fs::create_directories(real + "proj");
  fs::create_directories(real + "shared");
  fs::create_directories(home + "shared");
  fs::create_directory_symlink(real + "proj", home + "proj");
  const std::string journal = home + "proj/../shared/CU.JOU";
  {
    const SaveLock lock(journal);
    EXPECT_TRUE(locked_elsewhere(real + "shared"));
    EXPECT_FALSE(locked_elsewhere(home + "shared"));
  }
  EXPECT_TRUE(in_child([&] {
    return two_writers_lengthen(journal, kLines);
  }, 20));
  std::set<std::string> lines;
  std::istringstream text(TemporaryWorkDir::read(real + "shared/CU.JOU"));
  for (std::string line; std::getline(text, line);) lines.insert(line);
  EXPECT_EQ(lines.size(), 2u * kLines);
  EXPECT_TRUE(fs::is_empty(home + "shared"));
}

// Another program (one that only reads the folder may take its lock) holds
// a folder's lock: a save waits, says after about a second that another
// program is saving there, and gives up at the bound with its reason,
// nothing of it written; a save under a lock already given up gives up
// at once. A holder that lets go in time lets the save through without a
// word.
TEST(SaveLock, SaysWhenAnotherProgramHoldsTheFolderAndGivesUp) {
  struct Case {
    const char* what;
    int bound_ms;
    int held_ms;  // how long the holder keeps the lock; -1 past the bound
    bool told;
    bool saved;
  };
  const Case cases[] = {
      {"given up before a second", 400, -1, false, false},
      {"given up after a second", 1500, -1, true, false},
      {"let go in time", 3000, 200, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    const std::string folder = dirs.work(""), file = dirs.work("CU.INI");
    TemporaryWorkDir::write(file, "old");
    const std::string absolute_folder = fs::path(folder).parent_path().string();
    int holding[2];
    ASSERT_EQ(::pipe(holding), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
      ::alarm(10);
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || ::flock(fd, LOCK_SH) != 0) ::_exit(1);
      (void)!::write(holding[1], "h", 1);
      ::usleep(static_cast<useconds_t>(c.held_ms < 0 ? 5000000 : c.held_ms * 1000));
      ::_exit(0);
    }
    ASSERT_GT(holder, 0);
    char byte = 0;
    ASSERT_EQ(::read(holding[0], &byte, 1), 1);
    kit::set_save_lock_bound(std::chrono::milliseconds(c.bound_ms));
    {
      CapturedConsole console;
      // A console that saves what it shows (a log) is not kept waiting by
      // the save that speaks.
      numeric::reporter().console_line = [&, shown = numeric::reporter().console_line](const std::string& line) {
        shown(line);
        core::replace_file(dirs.data("SHOWN.TXT"), core::bytes_of(line));
      };
      int error_number = 0;
      EXPECT_EQ(core::replace_file(file, core::bytes_of("new"), error_number), c.saved);
      EXPECT_EQ(error_number, c.saved ? 0 : kit::kFolderBusy);
      const std::string notice = "Another program is saving in " + absolute_folder + "; waiting...\n";
      EXPECT_EQ(console.text(), c.told ? notice : "");
      if (!c.saved) {
        EXPECT_EQ(core::write_failure_message(file, error_number),
                  "Error while writing file " + file + ": another program is still saving in its folder, so nothing is written.");
        // Under a lock given up (after a wait of its own), a save gives up
        // at once, without a word.
        const SaveLock outer(file);
        EXPECT_FALSE(outer.held());
        EXPECT_EQ(outer.busy_path(), file);
        CapturedConsole inner_console;
        const core::FileReplacement files[] = {{dirs.data("B.JOU"), core::bytes_of("B")},
                                               {file, core::bytes_of("new")}};
        std::string failed;
        EXPECT_FALSE(core::replace_files(files, failed, error_number));
        EXPECT_EQ(failed, file);
        EXPECT_EQ(error_number, kit::kFolderBusy);
        EXPECT_FALSE(kit::copy_file(file, dirs.data("COPY.INI"), error_number));
        EXPECT_EQ(error_number, kit::kFolderBusy);
        EXPECT_EQ(inner_console.text(), "");
      }
    }
    kit::set_save_lock_bound({});
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(holding[0]);
    ::close(holding[1]);
    EXPECT_EQ(TemporaryWorkDir::read(file), c.saved ? "new" : "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(dirs.data("B.JOU")));
    EXPECT_FALSE(fs::exists(dirs.data("COPY.INI")));
    EXPECT_EQ(TemporaryWorkDir::read(dirs.data("SHOWN.TXT")), c.told ? "Another program is saving in " + absolute_folder + "; waiting..." : "");
  }
}

// With the bound the program runs with (a test's bound taken back), a
// holder that keeps the folder three seconds is waited for: the save
// says so once and is written when the holder lets go.
TEST(SaveLock, WaitsSecondsForAHolderWithTheProgramsBound) {
  TemporaryWorkDir dirs;
  const std::string file = dirs.work("CU.INI");
  TemporaryWorkDir::write(file, "old");
  kit::set_save_lock_bound(std::chrono::milliseconds(400));
  kit::set_save_lock_bound({});
  const FolderHolder holder(dirs.work(""), 3000);
  ASSERT_TRUE(holder.holding);
  CapturedConsole console;
  const auto started = std::chrono::steady_clock::now();
  int error_number = 0;
  EXPECT_TRUE(core::replace_file(file, core::bytes_of("new"), error_number)) << error_number;
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
  EXPECT_EQ(console.text(), "Another program is saving in " + fs::path(dirs.work("")).parent_path().string() +
                                "; waiting...\n");
  EXPECT_EQ(TemporaryWorkDir::read(file), "new");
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
