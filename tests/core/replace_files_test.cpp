#include "core/choosers/datapath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "support/captured_console.h"
#include "support/child_process.h"
#include "support/immutable.h"
#include "support/small_disk.h"
#include "support/work_dir.h"
#include "replace_helpers.h"

namespace {

namespace fs = std::filesystem;
using core::ReplaceStep;
using namespace save_test;


// Three files replaced as one change: A.INI and C.CHI exist (A.INI only
// for its owner), B.JOU is new.
struct ThreeFiles {
  TemporaryWorkDir dirs;
  std::vector<core::FileReplacement> files;
  ThreeFiles() {
    TemporaryWorkDir::write(dirs.work("A.INI"), "old A");
    ::chmod(dirs.work("A.INI").c_str(), 0600);
    TemporaryWorkDir::write(dirs.work("C.CHI"), "old C");
    files = {{dirs.work("A.INI"), core::bytes_of("new A")},
             {dirs.work("B.JOU"), core::bytes_of("new B")},
             {dirs.work("C.CHI"), core::bytes_of("new C")}};
  }
};

// Every order in which the steps can fail leaves each file old or new as
// one change, or an old file under its second name, named in the report,
// and nothing else behind.
TEST(ReplaceFiles, LeavesEveryFileOldOrNewWhateverStepFails) {
  using M = std::map<std::string, std::string>;
  const M all_old = {{"A.INI", "old A"}, {"C.CHI", "old C"}};
  const M all_new = {{"A.INI", "new A"}, {"B.JOU", "new B"}, {"C.CHI", "new C"}};
  struct Case {
    const char* what;
    std::vector<StepFailure> failures;
    bool replaced;
    const char* failed;  // after the work folder; "<kept A>" stands for A's second name
    M after;
  };
  const Case cases[] = {
      {"nothing fails", {}, true, "", all_new},
      {"the disk is full when the last temporary file is written",
       {{ReplaceStep::kWrite, temporary("C.CHI"), 1, ENOSPC}}, false, "C.CHI", all_old},
      {"no hard links, and the copy of the last old file fails",
       {{ReplaceStep::kKeepOld, "", 1, EPERM, true}, {ReplaceStep::kWrite, kept("C.CHI"), 1, ENOSPC}}, false,
       "C.CHI", all_old},
      {"no hard links: the old files are copied", {{ReplaceStep::kKeepOld, "", 1, EPERM, true}}, true, "", all_new},
      {"the copy of an old file is put back",
       {{ReplaceStep::kKeepOld, "", 1, EPERM, true}, {ReplaceStep::kPutInPlace, "C.CHI", 1, EIO}}, false, "C.CHI",
       all_old},
      {"the last rename fails", {{ReplaceStep::kPutInPlace, "C.CHI", 1, EIO}}, false, "C.CHI", all_old},
      {"the disk fills between the renames",
       {{ReplaceStep::kPutInPlace, "B.JOU", 1, ENOSPC},
        {ReplaceStep::kWrite, "", 4, ENOSPC, true},
        {ReplaceStep::kKeepOld, "", 3, ENOSPC, true}},
       false, "B.JOU", all_old},
      {"the second rename fails and so does putting the first file back",
       {{ReplaceStep::kPutInPlace, "B.JOU", 1, EIO}, {ReplaceStep::kPutBack, "A.INI", 1, EIO}}, false,
       "B.JOU, <A> (old content in <kept A>)", {{"A.INI", "new A"}, {kept("A.INI"), "old A"}, {"C.CHI", "old C"}}},
      {"the last rename fails and the new file cannot be removed",
       {{ReplaceStep::kPutInPlace, "C.CHI", 1, EIO}, {ReplaceStep::kRemove, "B.JOU", 1, EIO}}, false,
       "C.CHI, <B>", {{"A.INI", "old A"}, {"B.JOU", "new B"}, {"C.CHI", "old C"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreeFiles three;
    const std::string work = three.dirs.work("");
    std::string expected_failed = c.failed[0] ? work + c.failed : "";
    for (const auto& [mark, name] : {std::pair<std::string, std::string>{"<A>", "A.INI"},
                                     {"<B>", "B.JOU"},
                                     {"<kept A>", kept("A.INI")}}) {
      const std::size_t at = expected_failed.find(mark);
      if (at != std::string::npos) expected_failed.replace(at, mark.size(), work + name);
    }
    std::string failed;
    {
      FailingSteps failing(c.failures);
      EXPECT_EQ(core::replace_files(three.files, failed), c.replaced);
    }
    EXPECT_EQ(without_random_part(failed), expected_failed);
    EXPECT_EQ(folder_contents(work), c.after);
    EXPECT_EQ(mode_of(three.dirs.work("A.INI")), 0600u);
  }
}

// Killed at any step, the old content of every file is on disk under its
// own name or its second name, unless every file is new already; what
// else is left has a temporary name. The next replacement of the same
// files succeeds: it clears the temporary files, keeps every second name
// that is not the file in place itself and says once that it is there.
TEST(ReplaceFiles, KeepsEveryOldContentOnDiskWhenKilledAtAnyStep) {
  std::size_t steps = 0;
  {
    ThreeFiles three;
    FailingSteps counting({});
    std::string failed;
    ASSERT_TRUE(core::replace_files(three.files, failed));
    steps = counting.taken.size();
  }
  // Three writes and their syncs, two second names, three renames, the
  // folder's sync, two removals.
  ASSERT_EQ(steps, 14u);
  for (std::size_t kill = 1; kill <= steps; ++kill) {
    SCOPED_TRACE("killed at step " + std::to_string(kill));
    ThreeFiles three;
    core::set_replace_check([&, n = std::size_t{0}](ReplaceStep, const std::string&) mutable {
      if (++n == kill) throw Killed{};
      return 0;
    });
    std::string failed;
    EXPECT_THROW(core::replace_files(three.files, failed), Killed);
    core::set_replace_check({});
    std::map<std::string, std::string> left = folder_contents(three.dirs.work(""));
    const bool all_new = left["A.INI"] == "new A" && left["B.JOU"] == "new B" && left["C.CHI"] == "new C";
    for (const std::string name : {"A.INI", "C.CHI"}) {
      const std::string old = "old " + name.substr(0, 1);
      EXPECT_TRUE(all_new || left[name] == old || left[kept(name)] == old) << name;
    }
    for (const auto& [name, content] : left) {
      const bool own = name == "A.INI" || name == "B.JOU" || name == "C.CHI";
      EXPECT_TRUE(own || matches(name, temporary("?.???")) || matches(name, kept("?.???"))) << name;
    }
    // A second name that is still the file in place holds nothing else.
    std::set<std::string> itself;
    for (const std::string name : {"A.INI", "C.CHI"})
      if (left.contains(kept(name)) &&
          fs::equivalent(three.dirs.work(name), entry_matching(three.dirs.work(""), kept(name))))
        itself.insert(name);
    CapturedConsole console;
    EXPECT_TRUE(core::replace_files(three.files, failed));
    std::map<std::string, std::string> replaced = {{"A.INI", "new A"}, {"B.JOU", "new B"}, {"C.CHI", "new C"}};
    std::string told;
    for (const std::string name : {"A.INI", "C.CHI"})
      if (left.contains(kept(name)) && !itself.contains(name)) {
        replaced[kept(name)] = left[kept(name)];
        told += "An old content of " + three.dirs.work(name) + " is kept in " +
                without_random_part(entry_matching(three.dirs.work(""), kept(name))) +
                ", left by a save that was stopped.\n";
      }
    EXPECT_EQ(folder_contents(three.dirs.work("")), replaced);
    EXPECT_EQ(without_random_part(console.text()), told);
  }
}

// A replaced file keeps its permissions and owner; a link is followed to
// the file it names, which is replaced in its own folder, and stays a link.
TEST(ReplaceFile, KeepsModeAndOwnerAndFollowsLinks) {
  TemporaryWorkDir dirs;
  const std::string work = dirs.work(""), data = dirs.data("");
  const auto chain = [&](int links, const std::string& last) {
    // L1 -> L2 -> ... -> Ln -> last, each relative to the work folder.
    for (int i = 1; i <= links; ++i)
      // Built with append: GCC 12 warns falsely (-Wstringop-overflow) on "text" + string.
      fs::create_symlink(i == links ? last : std::string("L").append(std::to_string(i + 1)),
                         work + std::string("L").append(std::to_string(i)));
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* asked;   // in the work folder
    std::string target;  // the file that must hold the new bytes
  };
  const Case cases[] = {
      {"a file only for its owner",
       [&] {
         TemporaryWorkDir::write(work + "OWN.CHI", "old");
         ::chmod((work + "OWN.CHI").c_str(), 0600);
       },
       "OWN.CHI", work + "OWN.CHI"},
      {"a link to a file in another folder",
       [&] {
         TemporaryWorkDir::write(data + "FAR.CHI", "old");
         ::chmod((data + "FAR.CHI").c_str(), 0640);
         fs::create_symlink(data + "FAR.CHI", work + "FAR.CHI");
       },
       "FAR.CHI", data + "FAR.CHI"},
      {"a chain of as many links as are followed",
       [&] {
         TemporaryWorkDir::write(work + "END.CHI", "old");
         chain(40, "END.CHI");
       },
       "L1", work + "END.CHI"},
      {"a chain of relative links across folders",
       [&] {
         TemporaryWorkDir::write(dirs.ref("REL.CHI"), "old");
         fs::create_symlink("../data/R2", work + "REL.CHI");
         fs::create_symlink("../ref/REL.CHI", data + "R2");
       },
       "REL.CHI", dirs.ref("REL.CHI")},
      {"a link to nothing: the file it names is made",
       [&] { fs::create_symlink("../data/NEW.CHI", work + "NEW.CHI"); }, "NEW.CHI", data + "NEW.CHI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const bool existed = fs::exists(c.target);
    const unsigned mode = existed ? mode_of(c.target) : 0;
    if (existed && ::geteuid() == 0) {
      ASSERT_EQ(::chown(c.target.c_str(), 1234, 2345), 0);
    }
    FailingSteps recording({});
    int error_number = 0;
    EXPECT_TRUE(core::replace_file(work + c.asked, core::bytes_of("new"), error_number));
    EXPECT_EQ(error_number, 0);
    EXPECT_EQ(TemporaryWorkDir::read(c.target), "new");
    EXPECT_FALSE(fs::is_symlink(c.target));
    if (c.target != work + c.asked) {
      EXPECT_TRUE(fs::is_symlink(work + c.asked));
    }
    // The temporary file was beside the file replaced.
    ASSERT_FALSE(recording.taken.empty());
    const fs::path made(recording.taken.front().second);
    EXPECT_EQ(made.parent_path().lexically_normal(), fs::path(c.target).parent_path().lexically_normal());
    EXPECT_TRUE(matches(made, temporary(fs::path(c.target).filename())));
    struct stat state {};
    ASSERT_EQ(::stat(c.target.c_str(), &state), 0);
    if (existed) {
      EXPECT_EQ(state.st_mode & 07777, mode);
    }
    if (existed && ::geteuid() == 0) {
      EXPECT_EQ(std::pair(state.st_uid, state.st_gid), std::pair(1234u, 2345u));
    }
  }
  // One link more than are followed, and a circle of links: nothing is
  // written, and the links stay as they were.
  for (const auto& [what, make] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"one link too many", [&] {
              fs::remove_all(work);
              fs::create_directories(work);
              TemporaryWorkDir::write(work + "END.CHI", "old");
              chain(41, "END.CHI");
            }},
           {"a circle of links", [&] {
              fs::remove_all(work);
              fs::create_directories(work);
              fs::create_symlink("L2", work + "L1");
              fs::create_symlink("L1", work + "L2");
            }}}) {
    SCOPED_TRACE(what);
    make();
    const std::map<std::string, std::string> before = links_in(work);
    int error_number = 0;
    EXPECT_FALSE(core::replace_file(work + "L1", core::bytes_of("new"), error_number));
    EXPECT_EQ(error_number, ELOOP);
    std::string failed;
    const core::FileReplacement one[] = {{work + "L1", core::bytes_of("new")}};
    EXPECT_FALSE(core::replace_files(one, failed));
    EXPECT_EQ(failed, work + "L1");
    EXPECT_EQ(links_in(work), before);
  }
}

// A link among files replaced together: its file is put back, the link
// stays.
TEST(ReplaceFiles, PutsBackTheFileALinkNames) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.data("RUN.INI"), "old ini");
  fs::create_symlink(dirs.data("RUN.INI"), dirs.work("RUN.INI"));
  TemporaryWorkDir::write(dirs.work("RUN.JOU"), "old jou");
  const core::FileReplacement files[] = {{dirs.work("RUN.INI"), core::bytes_of("new ini")},
                                         {dirs.work("RUN.JOU"), core::bytes_of("new jou")}};
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "the second rename fails" : "both replaced");
    FailingSteps failing(fails ? std::vector<StepFailure>{{ReplaceStep::kPutInPlace, "RUN.JOU", 1, EIO}}
                               : std::vector<StepFailure>{});
    std::string failed;
    EXPECT_EQ(core::replace_files(files, failed), !fails);
    EXPECT_TRUE(fs::is_symlink(dirs.work("RUN.INI")));
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("RUN.INI")), fails ? "old ini" : "new ini");
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("RUN.JOU")), fails ? "old jou" : "new jou");
    EXPECT_EQ(folder_contents(dirs.data("")).size(), 1u);
    EXPECT_EQ(folder_contents(dirs.work("")).size(), 2u);
  }
}

// Only the program's own temporary files whose lock no process holds go
// at the next replacement of their file. A second name may hold the one
// copy of an old content: it stays and the console says so, once. Names
// of other forms (a user's "CU.INI.~123" and "CU.INI.~123.old") stay, and
// so does a live save's temporary file, and an entry of the right name
// that is a link or a folder.
TEST(ReplaceFile, ClearsOnlyItsOwnStoppedTemporaryFiles) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("A.INI"), "old");
  TemporaryWorkDir::write(dirs.data("VICTIM"), "victim");
  const std::string own = "A.INI.~vorn-0123456789ab";
  struct Case {
    std::string name;
    bool stays;
  };
  const Case cases[] = {
      {own, false},
      {"A.INI.~vorn-00000000000f", true},  // locked: a save running now
      {own + ".old", true},
      {"A.INI.~123", true},
      {"A.INI.~123.old", true},
      {"A.INI.~vorn-0123456789AB", true},
      {"A.INI.~vorn-0123456789a", true},
      {"A.INI.~vorn-0123456789abc", true},
      {"A.INI.~vorn-0123456789ag", true},
      {"A.INI.~vorn-0123456789ab.old.old", true},
      {"a.ini.~vorn-0123456789ab", true},
      {"B.INI.~vorn-0123456789ab", true},
      {"A.INI.~vorn-11111111111a", true},  // a link to a file
      {"A.INI.~vorn-22222222222b", true},  // a folder
  };
  for (const Case& c : cases)
    if (c.name.find("11111111111a") != std::string::npos)
      fs::create_symlink(dirs.data("VICTIM"), dirs.work(c.name));
    else if (c.name.find("22222222222b") != std::string::npos)
      fs::create_directory(dirs.work(c.name));
    else
      TemporaryWorkDir::write(dirs.work(c.name), "left");
  const int live = ::open(dirs.work("A.INI.~vorn-00000000000f").c_str(), O_RDWR);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  for (const int save : {1, 2}) {
    SCOPED_TRACE("save " + std::to_string(save));
    CapturedConsole console;
    EXPECT_TRUE(core::replace_file(dirs.work("A.INI"), core::bytes_of("new")));
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.INI")), "new");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(fs::exists(fs::symlink_status(dirs.work(c.name))), c.stays);
    }
    EXPECT_EQ(TemporaryWorkDir::read(dirs.data("VICTIM")), "victim");
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work(own + ".old")), "left");
    EXPECT_EQ(console.text(), save == 1 ? "An old content of " + dirs.work("A.INI") + " is kept in " +
                                              dirs.work(own + ".old") + ", left by a save that was stopped.\n"
                                        : "");
  }
  // Once its writer has stopped, the locked one goes too.
  ::close(live);
  EXPECT_TRUE(core::replace_file(dirs.work("A.INI"), core::bytes_of("newer")));
  EXPECT_FALSE(fs::exists(dirs.work("A.INI.~vorn-00000000000f")));
}

// A second name that is the file in place itself (a save stopped after
// the old file got it, before the new file took its place) holds nothing
// else: the next save removes it without a word. A second name with
// content of its own stays and is told of, even where the content is the
// same.
TEST(ReplaceFile, RemovesASecondNameThatIsTheFileItself) {
  struct Case {
    const char* what;
    std::function<void(const TemporaryWorkDir&, const std::string& kept_name)> make;
    bool stays;
  };
  const Case cases[] = {
      {"a hard link of the file in place",
       [](const TemporaryWorkDir& dirs, const std::string& kept_name) {
         fs::create_hard_link(dirs.work("A.INI"), kept_name);
       },
       false},
      {"a copy with the same content",
       [](const TemporaryWorkDir&, const std::string& kept_name) { TemporaryWorkDir::write(kept_name, "old A"); },
       true},
      {"a hard link of another file",
       [](const TemporaryWorkDir& dirs, const std::string& kept_name) {
         TemporaryWorkDir::write(dirs.data("B.INI"), "old A");
         fs::create_hard_link(dirs.data("B.INI"), kept_name);
       },
       true},
      {"left by a save of two files killed before its renames",
       [](const TemporaryWorkDir& dirs, const std::string&) {
         const core::FileReplacement files[] = {{dirs.work("A.INI"), core::bytes_of("new A")},
                                                {dirs.work("B.JOU"), core::bytes_of("new B")}};
         FailingSteps killed({{ReplaceStep::kPutInPlace, "", 1, kKill}});
         std::string failed;
         EXPECT_THROW(core::replace_files(files, failed), Killed);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("A.INI"), "old A");
    c.make(dirs, dirs.work("A.INI.~vorn-0123456789ab.old"));
    const std::string kept_name = entry_matching(dirs.work(""), kept("A.INI"));
    ASSERT_FALSE(kept_name.empty());
    CapturedConsole console;
    EXPECT_TRUE(core::replace_file(dirs.work("A.INI"), core::bytes_of("newer A")));
    EXPECT_EQ(fs::exists(kept_name), c.stays);
    EXPECT_EQ(console.text(), c.stays ? "An old content of " + dirs.work("A.INI") + " is kept in " + kept_name +
                                            ", left by a save that was stopped.\n"
                                      : "");
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.INI")), "newer A");
  }
}

// A save stopped in a process of another user (one this process could not
// signal): its temporary file stays while that process lives, locked, and
// goes once it has ended. That user, in turn, leaves alone a stopped
// temporary file it may not open. Needs root, to become another user.
// That user's save of A.INI runs in a folder it may not read, so it
// locks a file of its own instead of the folder, and root's save goes on
// meanwhile, as beside a save on a file system without locks.
TEST(ReplaceFile, TellsAnotherUsersLiveSaveFromAStoppedOne) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a save as another user";
  TemporaryWorkDir dirs;
  ASSERT_EQ(::chmod(dirs.work("").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(dirs.data("").c_str(), 0333), 0);
  TemporaryWorkDir::write(dirs.data("A.INI"), "old");
  ::chmod(dirs.data("A.INI").c_str(), 0666);
  // Root's own stopped save of B.INI, for the file only root may open.
  TemporaryWorkDir::write(dirs.work("B.INI"), "old B");
  ::chmod(dirs.work("B.INI").c_str(), 0666);
  TemporaryWorkDir::write(dirs.work("B.INI.~vorn-0123456789ab"), "left");
  ::chmod(dirs.work("B.INI.~vorn-0123456789ab").c_str(), 0600);
  int stopped[2], go_on[2];
  ASSERT_EQ(::pipe(stopped), 0);
  ASSERT_EQ(::pipe(go_on), 0);
  // That user's lock file for the folder it cannot read goes here.
  ASSERT_EQ(::chmod(dirs.ref("").c_str(), 0777), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
    ::setenv("XDG_RUNTIME_DIR", dirs.ref("").c_str(), 1);
    // B.INI first: root's leftover is not this user's to open.
    if (!core::replace_file(dirs.work("B.INI"), core::bytes_of("nobody's B"))) ::_exit(4);
    core::set_replace_check([&](ReplaceStep step, const std::string&) {
      if (step == ReplaceStep::kPutInPlace) {
        char byte = 0;
        (void)!::write(stopped[1], "s", 1);
        (void)!::read(go_on[0], &byte, 1);  // stays here until killed
      }
      return 0;
    });
    core::replace_file(dirs.data("A.INI"), core::bytes_of("nobody's"));
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  char byte = 0;
  ASSERT_EQ(::read(stopped[0], &byte, 1), 1);
  EXPECT_TRUE(fs::exists(dirs.work("B.INI.~vorn-0123456789ab")));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("B.INI")), "nobody's B");
  const std::string theirs = entry_matching(dirs.data(""), temporary("A.INI"));
  ASSERT_FALSE(theirs.empty());
  EXPECT_TRUE(core::replace_file(dirs.data("A.INI"), core::bytes_of("root's")));
  EXPECT_TRUE(fs::exists(theirs));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(core::replace_file(dirs.data("A.INI"), core::bytes_of("root's again")));
  EXPECT_FALSE(fs::exists(theirs));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.data("A.INI")), "root's again");
  for (const int fd : {stopped[0], stopped[1], go_on[0], go_on[1]}) ::close(fd);
}

// Two processes saving the same files at once, one file and two as one
// change: no save fails, no line calls the other's live save stopped,
// each file ends whole as one process wrote it, and nothing is left.
TEST(ReplaceFiles, TwoProcessesSavingTheSameFilesLoseNothing) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("A.INI"), "old");
  TemporaryWorkDir::write(dirs.work("A.JOU"), "old");
  // The content of `file` in save `save` of process `process`: one token
  // repeated, so a file made of two saves shows.
  const auto content = [](int process, const char* file, int save) {
    // Built with append: GCC 12 warns falsely on "text" + string here.
    std::string token = "P", text;
    token.append(std::to_string(process)).append(file).append(std::to_string(save)).append("|");
    while (text.size() < 4000) text += token;
    return text;
  };
  constexpr int kPairs = 40, kSinglesPerPair = 7;
  pid_t children[2];
  for (int process = 0; process < 2; ++process) {
    children[process] = ::fork();
    if (children[process] != 0) continue;
    ::alarm(10);
    kit::set_replace_sync(false);  // what is tested here is not the disk
    int faults = 0;
    numeric::reporter().console_line = [&](const std::string&) { ++faults; };
    for (int pair = 0; pair < kPairs; ++pair) {
      const std::string ini = content(process, "A", pair), jou = content(process, "J", pair);
      const core::FileReplacement both[] = {{dirs.work("A.INI"), core::bytes_of(ini)},
                                            {dirs.work("A.JOU"), core::bytes_of(jou)}};
      std::string failed;
      if (!core::replace_files(both, failed)) ++faults;
      for (int single = 0; single < kSinglesPerPair; ++single)
        if (!core::replace_file(dirs.work("A.INI"), core::bytes_of(content(process, "S", pair * 10 + single))))
          ++faults;
    }
    ::_exit(faults == 0 ? 0 : 1);
  }
  for (const pid_t child : children) {
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const auto whole = [&](const std::string& text, const char* file) {
    const std::size_t bar = text.find('|');
    return bar != std::string::npos && text.starts_with("P") && text.substr(2, 1) == file &&
           text == content(text[1] - '0', file, std::stoi(text.substr(3, bar - 3)));
  };
  const std::map<std::string, std::string> left = folder_contents(dirs.work(""));
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(whole(left.at("A.INI"), "S"));
  EXPECT_TRUE(whole(left.at("A.JOU"), "J"));
}

// A temporary file or second name already taken, by a file, a link or a
// hard link to another file (made just before the program makes its own),
// means another name: nothing is written through it, and it stays as it
// was. Every name taken, up to the most names tried, fails the save with
// the old file intact.
TEST(ReplaceFiles, TakesAnotherNameWhereOneIsTaken) {
  enum class Taken { kFile, kLink, kHardLink };
  struct Case {
    const char* what;
    Taken taken;
    ReplaceStep step;  // whose name is taken first
    bool hard_links;
  };
  const Case cases[] = {
      {"temporary name, a file", Taken::kFile, ReplaceStep::kWrite, true},
      {"temporary name, a link", Taken::kLink, ReplaceStep::kWrite, true},
      {"temporary name, a hard link", Taken::kHardLink, ReplaceStep::kWrite, true},
      {"second name, a file", Taken::kFile, ReplaceStep::kKeepOld, true},
      {"second name, a link", Taken::kLink, ReplaceStep::kKeepOld, true},
      {"second name, a hard link", Taken::kHardLink, ReplaceStep::kKeepOld, true},
      {"copied second name, a link", Taken::kLink, ReplaceStep::kWrite, false},
      {"copied second name, a file", Taken::kFile, ReplaceStep::kWrite, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("A.INI"), "old A");
    TemporaryWorkDir::write(dirs.data("VICTIM"), "victim");
    const std::string pattern = c.step == ReplaceStep::kWrite && c.hard_links ? temporary("A.INI") : kept("A.INI");
    std::string planted;
    std::vector<std::string> names;
    core::set_replace_check([&](ReplaceStep step, const std::string& path) {
      if (step == ReplaceStep::kKeepOld && !c.hard_links) return EPERM;
      if (step != c.step || !matches(path, pattern)) return 0;
      names.push_back(path);
      if (!planted.empty()) return 0;
      planted = path;
      if (c.taken == Taken::kFile) TemporaryWorkDir::write(path, "user's");
      if (c.taken == Taken::kLink) fs::create_symlink(dirs.data("VICTIM"), path);
      if (c.taken == Taken::kHardLink) fs::create_hard_link(dirs.data("VICTIM"), path);
      return 0;
    });
    const core::FileReplacement files[] = {{dirs.work("A.INI"), core::bytes_of("new A")}};
    std::string failed;
    EXPECT_TRUE(core::replace_files(files, failed));
    core::set_replace_check({});
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.INI")), "new A");
    EXPECT_EQ(TemporaryWorkDir::read(dirs.data("VICTIM")), "victim");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(TemporaryWorkDir::read(planted), c.taken == Taken::kFile ? "user's" : "victim");
    EXPECT_EQ(fs::is_symlink(planted), c.taken == Taken::kLink);
    EXPECT_EQ(folder_contents(dirs.work("")).size(), 2u);
  }
  // Every name taken, for the temporary file or for the second name: the
  // save fails at the last name tried, with the old file and the names
  // taken as they were and nothing of its own left; with one name fewer
  // taken it succeeds.
  constexpr int kNamesTried = 16;
  for (const ReplaceStep step : {ReplaceStep::kWrite, ReplaceStep::kKeepOld})
    for (const int taken : {kNamesTried - 1, kNamesTried}) {
      SCOPED_TRACE(std::string(step == ReplaceStep::kWrite ? "temporary" : "second") + " names, " +
                   std::to_string(taken) + " taken");
      TemporaryWorkDir dirs;
      TemporaryWorkDir::write(dirs.work("A.INI"), "old A");
      int tried = 0;
      core::set_replace_check([&](ReplaceStep at, const std::string& path) {
        if (at == step && ++tried <= taken) TemporaryWorkDir::write(path, "user's");
        return 0;
      });
      const core::FileReplacement files[] = {{dirs.work("A.INI"), core::bytes_of("new A")}};
      std::string failed;
      int error_number = 0;
      const bool replaced = step == ReplaceStep::kWrite
                                ? core::replace_file(dirs.work("A.INI"), core::bytes_of("new A"), error_number)
                                : core::replace_files(files, failed, error_number);
      core::set_replace_check({});
      EXPECT_EQ(replaced, taken < kNamesTried);
      EXPECT_EQ(error_number, taken < kNamesTried ? 0 : EEXIST);
      EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.INI")), taken < kNamesTried ? "new A" : "old A");
      const auto entries = fs::directory_iterator(dirs.work(""));
      EXPECT_EQ(std::distance(fs::begin(entries), fs::end(entries)), 1 + taken);
    }
}

// Every content reaches the disk before it is renamed into place, and the
// folder after the renames; until then the temporary file is its owner's
// alone, and it has the old file's permissions when it is put in place.
TEST(ReplaceFiles, MakesEveryContentDurableBeforeItsRename) {
  using Steps = std::vector<std::pair<ReplaceStep, std::string>>;
  const ReplaceStep kWrite = ReplaceStep::kWrite, kSync = ReplaceStep::kSync, kKeepOld = ReplaceStep::kKeepOld,
                    kPutInPlace = ReplaceStep::kPutInPlace, kRemove = ReplaceStep::kRemove;
  struct Case {
    const char* what;
    bool together;    // replace_files of A.INI and B.JOU, else replace_file of A.INI
    bool hard_links;  // else the old file is copied
    Steps steps;      // the names: patterns, "" for the folder
  };
  const Steps two = {{kWrite, temporary("A.INI")}, {kSync, temporary("A.INI")}, {kKeepOld, kept("A.INI")},
                     {kWrite, temporary("B.JOU")}, {kSync, temporary("B.JOU")}, {kPutInPlace, "A.INI"},
                     {kPutInPlace, "B.JOU"},       {kSync, ""},                 {kRemove, kept("A.INI")}};
  // Without hard links the old file's copy is written and synced after
  // its link is refused.
  Steps copied = two;
  copied.insert(copied.begin() + 3, {{kWrite, kept("A.INI")}, {kSync, kept("A.INI")}});
  const Case cases[] = {
      {"one file", false, true,
       {{kWrite, temporary("A.INI")}, {kSync, temporary("A.INI")}, {kPutInPlace, "A.INI"}, {kSync, ""}}},
      {"two files", true, true, two},
      {"two files, the old one copied", true, false, copied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("A.INI"), "old A");
    ::chmod(dirs.work("A.INI").c_str(), 0644);
    Steps taken;
    std::vector<unsigned> modes;  // of the temporary file of A.INI at its sync and its rename
    core::set_replace_check([&](ReplaceStep step, const std::string& path) {
      const bool folder = fs::is_directory(path);
      taken.push_back({step, folder ? "" : fs::path(path).filename().string()});
      if (folder) {
        EXPECT_EQ(fs::path(path), fs::path(dirs.work("")).parent_path());
      }
      if ((step == kSync && matches(path, temporary("A.INI"))))
        modes.push_back(mode_of(path));
      if (step == kPutInPlace && path == dirs.work("A.INI"))
        modes.push_back(mode_of(entry_matching(dirs.work(""), temporary("A.INI"))));
      return step == kKeepOld && !c.hard_links ? EPERM : 0;
    });
    const core::FileReplacement files[] = {{dirs.work("A.INI"), core::bytes_of("new A")},
                                           {dirs.work("B.JOU"), core::bytes_of("new B")}};
    std::string failed;
    EXPECT_TRUE(c.together ? core::replace_files(files, failed)
                           : core::replace_file(dirs.work("A.INI"), core::bytes_of("new A")));
    core::set_replace_check({});
    ASSERT_EQ(taken.size(), c.steps.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i + 1));
      EXPECT_EQ(taken[i].first, c.steps[i].first);
      EXPECT_TRUE(c.steps[i].second.empty() ? taken[i].second.empty() : matches(taken[i].second, c.steps[i].second))
          << taken[i].second;
    }
    EXPECT_EQ(modes, (std::vector<unsigned>{0600, 0644}));
  }
}

// A save that fails once its temporary file is there (its content not
// synced, its rename refused) removes it: the old file alone is left,
// and the error is the step's.
TEST(ReplaceFile, RemovesItsTemporaryFileWhenALaterStepFails) {
  const StepFailure failures[] = {{ReplaceStep::kSync, temporary("A.INI"), 1, EIO},
                                  {ReplaceStep::kPutInPlace, "A.INI", 1, ENOSPC}};
  for (const StepFailure& failure : failures) {
    SCOPED_TRACE(failure.name);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("A.INI"), "old A");
    int error_number = 0;
    {
      FailingSteps failing({failure});
      EXPECT_FALSE(core::replace_file(dirs.work("A.INI"), core::bytes_of("new A"), error_number));
    }
    EXPECT_EQ(error_number, failure.error);
    EXPECT_EQ(folder_contents(dirs.work("")), (std::map<std::string, std::string>{{"A.INI", "old A"}}));
  }
}

// A file that is not a regular file, itself or behind a link (a FIFO, a
// device, a folder), is refused with a line on the console; nothing waits
// on the FIFO, and every file stays as it was.
TEST(ReplaceFiles, RefusesWhatIsNotARegularFile) {
  TemporaryWorkDir dirs;
  ASSERT_EQ(::mkfifo(dirs.data("PIPE").c_str(), 0644), 0);
  fs::create_symlink(dirs.data("PIPE"), dirs.work("PIPE.INI"));
  // A device of its own (what /dev/null is), never the system's: a fault
  // here must not replace the machine's /dev/null. Only root makes one.
  const bool device = ::mknod(dirs.data("NULL").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  ASSERT_TRUE(device || ::geteuid() != 0) << std::strerror(errno);
  fs::create_symlink(dirs.data("NULL"), dirs.work("NULL.INI"));
  fs::create_directory(dirs.work("DIR.INI"));
  TemporaryWorkDir::write(dirs.work("A.JOU"), "old A");
  struct Case {
    const char* asked;
    std::string refused;
    int error;
  };
  const Case cases[] = {
      {"PIPE.INI", dirs.data("PIPE"), EINVAL},
      {"NULL.INI", dirs.data("NULL"), EINVAL},
      {"DIR.INI", dirs.work("DIR.INI"), EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    if (!device && c.refused == dirs.data("NULL")) continue;
    const std::string told = c.refused + " is not a regular file: it is not replaced.\n";
    {
      CapturedConsole console;
      int error_number = 0;
      EXPECT_FALSE(core::replace_file(dirs.work(c.asked), core::bytes_of("new"), error_number));
      EXPECT_EQ(error_number, c.error);
      EXPECT_EQ(console.text(), told);
    }
    CapturedConsole console;
    const core::FileReplacement files[] = {{dirs.work("A.JOU"), core::bytes_of("new A")},
                                           {dirs.work(c.asked), core::bytes_of("new")}};
    std::string failed;
    EXPECT_FALSE(core::replace_files(files, failed));
    EXPECT_EQ(failed, dirs.work(c.asked));
    EXPECT_EQ(console.text(), told);
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.JOU")), "old A");
  }
  struct stat state {};
  ASSERT_EQ(::stat(dirs.data("PIPE").c_str(), &state), 0);
  EXPECT_TRUE(S_ISFIFO(state.st_mode));
  if (device) {
    ASSERT_EQ(::stat(dirs.data("NULL").c_str(), &state), 0);
    EXPECT_TRUE(S_ISCHR(state.st_mode));
  }
  EXPECT_EQ(links_in(dirs.work("")).size(), 4u);
  EXPECT_TRUE(fs::is_symlink(dirs.work("PIPE.INI")));
  // The old file turned into a FIFO after it was looked at, where it is
  // copied for want of hard links: no wait, no copy, the old file kept.
  TemporaryWorkDir::write(dirs.work("B.INI"), "old B");
  core::set_replace_check([&](ReplaceStep step, const std::string&) {
    if (step != ReplaceStep::kKeepOld) return 0;
    fs::rename(dirs.work("B.INI"), dirs.data("B.INI"));
    ::mkfifo(dirs.work("B.INI").c_str(), 0644);
    return EPERM;
  });
  const core::FileReplacement files[] = {{dirs.work("B.INI"), core::bytes_of("new B")}};
  std::string failed;
  EXPECT_FALSE(core::replace_files(files, failed));
  core::set_replace_check({});
  EXPECT_EQ(failed, dirs.work("B.INI"));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.data("B.INI")), "old B");
}

// A rollback puts an old file back, or removes a new one, only while the
// file in place is still the one this replacement put there: when another
// process saved the file meanwhile, its save stays and the old content
// stays under the second name the failure text names.
TEST(ReplaceFiles, RollbackLeavesAnotherProcessesSave) {
  struct Case {
    const char* what;
    const char* saved_meanwhile;  // by another process, before the last rename fails
    const char* failed;
    std::map<std::string, std::string> after;
  };
  const Case cases[] = {
      {"an old file's place", "A.INI", "C.CHI, <A> (old content in <kept A>)",
       {{"A.INI", "theirs"}, {kept("A.INI"), "old A"}, {"C.CHI", "old C"}}},
      {"a new file's place", "B.JOU", "C.CHI", {{"A.INI", "old A"}, {"B.JOU", "theirs"}, {"C.CHI", "old C"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreeFiles three;
    const std::string work = three.dirs.work("");
    core::set_replace_check([&](ReplaceStep step, const std::string& path) {
      if (step != ReplaceStep::kPutInPlace || !matches(path, "C.CHI")) return 0;
      TemporaryWorkDir::write(work + "theirs", "theirs");
      fs::rename(work + "theirs", work + c.saved_meanwhile);
      return EIO;
    });
    std::string failed;
    EXPECT_FALSE(core::replace_files(three.files, failed));
    core::set_replace_check({});
    std::string expected = work + c.failed;
    for (const auto& [mark, name] : {std::pair<std::string, std::string>{"<A>", "A.INI"}, {"<kept A>", kept("A.INI")}})
      if (const std::size_t at = expected.find(mark); at != std::string::npos)
        expected.replace(at, mark.size(), work + name);
    EXPECT_EQ(without_random_part(failed), expected);
    EXPECT_EQ(folder_contents(work), c.after);
  }
}

// A list that names one file twice (in another letter case, through a
// link or a hard link) is refused before anything is touched.
TEST(ReplaceFiles, RefusesAListNamingOneFileTwice) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("A.INI"), "old A");
  fs::create_symlink(dirs.work("A.INI"), dirs.data("LINK.INI"));
  fs::create_hard_link(dirs.work("A.INI"), dirs.data("HARD.INI"));
  struct Case {
    const char* what;
    std::string second;
  };
  const Case cases[] = {
      {"letter case only", dirs.work("a.ini")},
      {"a link", dirs.data("LINK.INI")},
      {"a hard link", dirs.data("HARD.INI")},
      {"a new file twice", dirs.work("NEW.JOU")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first = c.second.ends_with(".JOU") ? dirs.work("new.jou") : dirs.work("A.INI");
    const core::FileReplacement files[] = {{first, core::bytes_of("one")},
                                           {dirs.work("B.CHI"), core::bytes_of("B")},
                                           {c.second, core::bytes_of("two")}};
    CapturedConsole console;
    FailingSteps recording({});
    std::string failed;
    EXPECT_FALSE(core::replace_files(files, failed));
    EXPECT_EQ(failed, c.second);
    EXPECT_EQ(console.text(), first + " and " + c.second + " name one file: none of the files is written.\n");
    EXPECT_TRUE(recording.taken.empty());
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.INI")), "old A");
    EXPECT_EQ(folder_contents(dirs.work("")).size(), 1u);
  }
}

// Set-id and sticky bits stay with the owner: the owner is given before
// the mode (a change of owner clears the set-id bits). A new file gets
// what the file mask allows.
TEST(ReplaceFile, KeepsSetIdAndStickyBitsWithTheOwner) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("RUN.SH"), "old");
  ASSERT_EQ(::chmod(dirs.work("RUN.SH").c_str(), 07755), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(dirs.work("RUN.SH").c_str(), 1234, 2345), 0);
    ASSERT_EQ(::chmod(dirs.work("RUN.SH").c_str(), 07755), 0);
  }
  EXPECT_TRUE(core::replace_file(dirs.work("RUN.SH"), core::bytes_of("new")));
  struct stat state {};
  ASSERT_EQ(::stat(dirs.work("RUN.SH").c_str(), &state), 0);
  if (root) {
    EXPECT_EQ(std::pair(state.st_uid, state.st_gid), std::pair(1234u, 2345u));
    EXPECT_EQ(state.st_mode & 07777, 07755u);
  }
  const mode_t mask = ::umask(027);
  EXPECT_TRUE(core::replace_file(dirs.work("NEW.INI"), core::bytes_of("new")));
  ::umask(mask);
  // The file mask is read once a run: the one in force when it was first
  // needed, which tests share.
  const unsigned made = mode_of(dirs.work("NEW.INI"));
  EXPECT_TRUE(made == (0666 & ~027u) || made == (0666 & ~mask)) << std::oct << made;
}

// A write that fails once the temporary file or the copy of the old file
// is made (here the file size limit) removes it, and the old file stays.
TEST(ReplaceFiles, RemovesAPartlyWrittenFile) {
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "the copy of the old file" : "the temporary file");
    TemporaryWorkDir dirs;
    const std::string big(64 * 1024, 'x');
    TemporaryWorkDir::write(dirs.work("A.INI"), copy ? big : "old");
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      if (copy) core::set_replace_check([](ReplaceStep step, const std::string&) {
        return step == ReplaceStep::kKeepOld ? EPERM : 0;
      });
      const core::FileReplacement files[] = {{dirs.work("A.INI"), core::bytes_of(copy ? "new" : big)}};
      std::string failed;
      ::_exit(core::replace_files(files, failed) ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.INI")), copy ? big : "old");
    EXPECT_EQ(folder_contents(dirs.work("")).size(), 1u);
  }
}

}  // namespace

// Two paths name one file when their names in one folder differ only in
// letter case, or when links or a hard link lead to one file; names that
// differ in anything else, or folders that differ, are two files.
TEST(SameFile, TellsOneFileByNameInAnyCaseOrByLinks) {
  TemporaryWorkDir dirs;
  const std::string work = dirs.work(""), data = dirs.data("");
  TemporaryWorkDir::write(work + "CU.CHI", "chi");
  TemporaryWorkDir::write(data + "CU.CHI", "other");
  fs::create_symlink(work + "CU.CHI", data + "LINK.CHI");
  fs::create_hard_link(work + "CU.CHI", data + "HARD.CHI");
  fs::create_symlink("../work/NEW.INI", data + "TONEW.INI");
  fs::create_symlink(work, data + "workdir");
  struct Case {
    const char* what;
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"one name", work + "CU.CHI", work + "CU.CHI", true},
      {"letter case only, the file exists", work + "CU.CHI", work + "cu.chi", true},
      {"letter case only, neither exists", work + "X.JOU", work + "x.jou", true},
      {"one letter more", work + "X.JOU", work + "X.JOUR", false},
      {"same name in another folder", work + "CU.CHI", data + "CU.CHI", false},
      {"a link to the file", data + "LINK.CHI", work + "cu.chi", true},
      {"a hard link", data + "HARD.CHI", work + "CU.CHI", true},
      {"a link to nothing and the file it would make", data + "TONEW.INI", work + "new.ini", true},
      {"the folder through a link", data + "workdir/NEW.INI", work + "new.ini", true},
      {"a relative name and its folder", work + "./CU.CHI", work + "../work/cu.CHI", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(core::same_file(c.a, c.b), c.same);
    EXPECT_EQ(core::same_file(c.b, c.a), c.same);
  }
}

namespace {

// A file the user may not write is not replaced: the save fails with the
// write-protected message and writes nothing, alone or among others.
// Root may write every file with a write permission for anyone; an
// ordinary user what its permissions or its access list let it write.
TEST(ReplaceFiles, LeavesAWriteProtectedFileAsItIs) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    bool as_root;  // else as an ordinary user (dropped to from root)
    bool theirs;   // the file is root's (made only where the suite runs as root)
    unsigned mode;
    bool acl;  // an access list that lets the ordinary user write
    bool write_protected;
  };
  const Case cases[] = {
      {"root, no write permission", true, false, 0444, false, true},
      {"root, no permission at all", true, false, 0000, false, true},
      {"root, the group's write permission alone", true, false, 0464, false, false},
      {"own file, read-only", false, false, 0444, false, true},
      {"own file, writable by its owner", false, false, 0644, false, false},
      {"another's file, writable by its owner", false, true, 0644, false, true},
      {"another's file, writable by all", false, true, 0646, false, false},
      {"another's file, writable by its access list", false, true, 0644, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if ((c.as_root || c.theirs) && !root) continue;  // an ordinary user cannot make these
    TemporaryWorkDir dirs;
    ASSERT_EQ(::chmod(dirs.work("").c_str(), 0777), 0);
    const std::string file = dirs.work("A.INI");
    const auto make = [&] {
      TemporaryWorkDir::write(file, "old");
      ::chmod(file.c_str(), c.mode);
    };
    if (c.theirs) make();
    if (c.acl && !set_acl(file, acl_bytes({{1, 6}, {2, 6, kNobody}, {4, 4}, {0x10, 6}, {0x20, 4}}))) {
      std::cerr << "no access lists here: case left out\n";
      continue;
    }
    const auto check = [&] {
      if (!c.theirs) make();
      int error_number = 0;
      EXPECT_EQ(core::replace_file(file, core::bytes_of("new"), error_number), !c.write_protected);
      EXPECT_EQ(error_number, c.write_protected ? EPERM : 0);
      if (!c.write_protected) return true;
      EXPECT_EQ(core::write_failure_message(file, error_number), file + " is write-protected: it is not replaced.");
      const core::FileReplacement files[] = {{dirs.work("B.JOU"), core::bytes_of("new B")},
                                             {file, core::bytes_of("new")}};
      std::string failed;
      FailingSteps recording({});
      EXPECT_FALSE(core::replace_files(files, failed, error_number));
      EXPECT_EQ(failed, file);
      EXPECT_EQ(error_number, EPERM);
      EXPECT_TRUE(recording.taken.empty());
      return true;
    };
    EXPECT_TRUE(c.as_root ? check() : as_ordinary_user(check));
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(TemporaryWorkDir::read(file), c.write_protected ? "old" : "new");
    EXPECT_EQ(folder_contents(dirs.work("")).size(), 1u);
  }
}

// The message of a failed save adds the reason where it tells the user
// what to do.
TEST(ReplaceFile, SaysWhyASaveFailed) {
  const std::string file = "/w/CU.INI";
  struct Case {
    int error;
    std::string message;
  };
  const Case cases[] = {
      {ENOSPC, "Error while writing file /w/CU.INI: the disk is full."},
      {EDQUOT, "Error while writing file /w/CU.INI: the disk is full."},
      {EACCES, "Error while writing file /w/CU.INI: the folder cannot be written."},
      {ENAMETOOLONG, "Error while writing file /w/CU.INI: the name is too long."},
      {EROFS, "Error while writing file /w/CU.INI: the disk is read-only."},
      {EPERM, "/w/CU.INI is write-protected: it is not replaced."},
      {EIO, "Error while writing file /w/CU.INI"},
      {ELOOP, "Error while writing file /w/CU.INI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(core::write_failure_message(file, c.error), c.message);
  }
}

// A name that leaves no room for the temporary name's ending (19 bytes,
// and 4 more for the second name of a file replaced with others) is
// refused as too long, and nothing is left; one byte shorter is saved.
TEST(ReplaceFiles, RefusesANameWithNoRoomForItsTemporaryName) {
  struct Case {
    std::size_t length;
    bool together;
    bool saved;
  };
  const Case cases[] = {{236, false, true}, {237, false, false}, {232, true, true}, {233, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.together ? " with another file" : " alone"));
    TemporaryWorkDir dirs;
    const std::string file = dirs.work(std::string(c.length - 4, 'A') + ".INI");
    TemporaryWorkDir::write(file, "old");
    ASSERT_EQ(TemporaryWorkDir::read(file), "old");
    const core::FileReplacement files[] = {{dirs.work("B.JOU"), core::bytes_of("new B")},
                                           {file, core::bytes_of("new")}};
    std::string failed;
    int error_number = 0;
    EXPECT_EQ(c.together ? core::replace_files(files, failed, error_number)
                         : core::replace_file(file, core::bytes_of("new"), error_number),
              c.saved);
    EXPECT_EQ(TemporaryWorkDir::read(file), c.saved ? "new" : "old");
    if (c.saved) continue;
    EXPECT_EQ(error_number, ENAMETOOLONG);
    EXPECT_EQ(core::write_failure_message(file, error_number),
              "Error while writing file " + file + ": the name is too long.");
    EXPECT_EQ(folder_contents(dirs.work("")).size(), 1u);
  }
}

// A full disk and a read-only one (a small file system of its own,
// where mounting is allowed), and a folder the user may not write: the
// save fails with the reason, and the old file stays as it was.
TEST(ReplaceFile, SaysWhenTheDiskIsFullOrReadOnly) {
  TemporaryWorkDir dirs;
  const std::string disk = dirs.data("disk");
  fs::create_directory(disk);
  if (const SmallDisk small(disk, "16k"); small.mounted) {
    const std::string file = disk + "/CU.INI";
    TemporaryWorkDir::write(file, "old");
    int error_number = 0;
    EXPECT_TRUE(core::replace_file(file, core::bytes_of(std::string(8 * 1024, 'n'))));
    EXPECT_FALSE(core::replace_file(file, core::bytes_of(std::string(16 * 1024, 'x')), error_number));
    EXPECT_EQ(core::write_failure_message(file, error_number),
              "Error while writing file " + file + ": the disk is full.");
    EXPECT_EQ(TemporaryWorkDir::read(file), std::string(8 * 1024, 'n'));
    EXPECT_EQ(folder_contents(disk).size(), 1u);
    ASSERT_TRUE(small.make_read_only());
    EXPECT_FALSE(core::replace_file(file, core::bytes_of("new"), error_number));
    EXPECT_EQ(core::write_failure_message(file, error_number),
              "Error while writing file " + file + ": the disk is read-only.");
  } else {
    std::cerr << "no file system of its own (mount refused): full and read-only disks left out\n";
  }
  const std::string folder = dirs.work("shut");
  fs::create_directory(folder);
  TemporaryWorkDir::write(folder + "/CU.INI", "old");
  ::chmod((folder + "/CU.INI").c_str(), 0666);
  ::chmod(folder.c_str(), 0555);
  EXPECT_TRUE(as_ordinary_user([&] {
    int error_number = 0;
    EXPECT_FALSE(core::replace_file(folder + "/CU.INI", core::bytes_of("new"), error_number));
    EXPECT_EQ(core::write_failure_message(folder + "/CU.INI", error_number),
              "Error while writing file " + folder + "/CU.INI: the folder cannot be written.");
    return true;
  }));
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(TemporaryWorkDir::read(folder + "/CU.INI"), "old");
  // Root is refused only by a folder or a file made immutable: the first
  // cannot be written, the second is write-protected (before anything is
  // written).
  if (::geteuid() != 0) return;
  struct Case {
    std::string immutable, message;
  };
  const Case cases[] = {
      {folder, "Error while writing file " + folder + "/CU.INI: the folder cannot be written."},
      {folder + "/CU.INI", folder + "/CU.INI is write-protected: it is not replaced."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.immutable);
    if (!set_immutable(c.immutable, true)) {
      std::cerr << "no immutable files here: case left out\n";
      continue;
    }
    int error_number = 0;
    FailingSteps recording({});
    EXPECT_FALSE(core::replace_file(folder + "/CU.INI", core::bytes_of("new"), error_number));
    set_immutable(c.immutable, false);
    // An immutable file is refused before a temporary file is made.
    EXPECT_EQ(recording.taken.empty(), c.immutable != folder);
    EXPECT_EQ(core::write_failure_message(folder + "/CU.INI", error_number), c.message);
    EXPECT_EQ(TemporaryWorkDir::read(folder + "/CU.INI"), "old");
    EXPECT_EQ(folder_contents(folder).size(), 1u);
  }
}

}  // namespace

namespace {

// Where the user may not give the owner (a save by a member of the file's
// group), the file keeps its group; where not even the group can be
// given, the user's own group gets no more than others had. Needs root to
// make another user's file; the save runs as that other user.
TEST(ReplaceFile, KeepsTheGroupWhereTheOwnerCannotBeGiven) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
  const ChildUser saver{1001, 1001, {2000}};
  struct Case {
    const char* what;
    gid_t group;
    unsigned mode;
    gid_t group_after;
    unsigned mode_after;
  };
  const Case cases[] = {
      {"the user is in the file's group", 2000, 0660, 2000, 0660},
      {"the user is not in the file's group", 3000, 0676, 1001, 0666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    ASSERT_EQ(::chown(dirs.work("").c_str(), 0, 2000), 0);
    ASSERT_EQ(::chmod(dirs.work("").c_str(), 0775), 0);
    const std::string file = dirs.work("CU.INI");
    TemporaryWorkDir::write(file, "old");
    ASSERT_EQ(::chown(file.c_str(), 1000, c.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    EXPECT_TRUE(as_ordinary_user([&] { return core::replace_file(file, core::bytes_of("new")); }, saver));
    struct stat state {};
    ASSERT_EQ(::stat(file.c_str(), &state), 0);
    EXPECT_EQ(state.st_uid, 1001u);
    EXPECT_EQ(state.st_gid, c.group_after);
    EXPECT_EQ(state.st_mode & 07777, c.mode_after);
    EXPECT_EQ(TemporaryWorkDir::read(file), "new");
  }
}

// The new file keeps the old one's access list and extended attributes,
// and no one gains access by a save: the list's mask stays in the group
// permissions, a list the folder would give the new file goes when the
// old file had none, and where the list cannot be given the file is left
// for its owner alone. The saves run as an ordinary user (dropped to from
// root, who then checks who may open the file).
TEST(ReplaceFile, KeepsTheAccessListAndAttributes) {
  const std::string with_user = acl_bytes({{1, 6}, {2, 6, 1002}, {4, 0}, {0x10, 6}, {0x20, 0}});
  const std::string folder_default = acl_bytes({{1, 7}, {2, 7, 1002}, {4, 5}, {0x10, 7}, {0x20, 5}});
  struct Case {
    const char* what;
    bool list;            // the old file has the list `with_user`
    bool folder_list;     // the folder gives new files a list (the old file has none)
    bool list_refused;    // giving the list fails
    unsigned mode_after;  // 0660: the list's mask in the group permissions
    bool other_user_may;  // uid 1002 may read and write the new file
  };
  const Case cases[] = {
      {"a list with an entry for another user", true, false, false, 0660, true},
      {"the list cannot be given", true, false, true, 0600, false},
      {"no list, in a folder that gives one", false, true, false, 0640, false},
  };
  {
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("PROBE"), "");
    if (!set_acl(dirs.work("PROBE"), with_user)) GTEST_SKIP() << "no access lists on this file system";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    const std::string folder = dirs.work("shared"), file = folder + "/CU.INI";
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    EXPECT_TRUE(as_ordinary_user([&] {
      TemporaryWorkDir::write(file, "old");
      ::chmod(file.c_str(), c.list ? 0600 : 0640);
      EXPECT_EQ(::setxattr(file.c_str(), "user.origin", "beamline", 8, 0), 0);
      EXPECT_EQ(::setxattr(file.c_str(), "user.checked", "", 0, 0), 0);
      if (c.list) {
        EXPECT_TRUE(set_acl(file, with_user));
      }
      return true;
    }));
    if (c.folder_list) {
      ASSERT_EQ(::setxattr(folder.c_str(), "system.posix_acl_default", folder_default.data(), folder_default.size(), 0),
                0);
    }
    EXPECT_TRUE(as_ordinary_user([&] {
      const std::string before = attribute(file, kAclName);
      EXPECT_EQ(mode_of(file), c.list ? 0660u : 0640u);
      FailingSteps failing(c.list_refused ? std::vector<StepFailure>{{ReplaceStep::kWrite, temporary("CU.INI"), 2, EIO}}
                                          : std::vector<StepFailure>{});
      EXPECT_TRUE(core::replace_file(file, core::bytes_of("new")));
      EXPECT_EQ(attribute(file, kAclName), c.list_refused ? "" : before);
      EXPECT_EQ(attribute(file, "user.origin"), "beamline");
      EXPECT_EQ(::getxattr(file.c_str(), "user.checked", nullptr, 0), 0);
      EXPECT_EQ(mode_of(file), c.mode_after);
      return true;
    }));
    EXPECT_EQ(TemporaryWorkDir::read(file), "new");
    if (::geteuid() != 0) continue;
    const auto may_open = [&](const ChildUser& user) {
      return as_ordinary_user([&] { return ::access(file.c_str(), R_OK | W_OK) == 0; }, user);
    };
    struct stat state {};
    ASSERT_EQ(::stat(file.c_str(), &state), 0);
    EXPECT_EQ(may_open({1002, 1002, {}}), c.other_user_may);
    EXPECT_FALSE(may_open({1003, state.st_gid, {}}));  // a member of the file's group
  }
}

}  // namespace

namespace {

// The same as the test of another user's save, as an ordinary user (the
// suite dropped to one where it runs as root): another process's live
// save keeps its temporary file until that process ends, and a stopped
// one the user may not open stays.
TEST(ReplaceFile, TellsALiveSaveFromAStoppedOneAsAnOrdinaryUser) {
  TemporaryWorkDir dirs;
  ASSERT_EQ(::chmod(dirs.work("").c_str(), 0777), 0);
  const std::string live = dirs.work("A.INI.~vorn-00000000000f"), closed = dirs.work("A.INI.~vorn-0123456789ab");
  EXPECT_TRUE(as_ordinary_user([&] {
    TemporaryWorkDir::write(dirs.work("A.INI"), "old");
    TemporaryWorkDir::write(closed, "left");
    ::chmod(closed.c_str(), 0);
    int locked[2], go_on[2];
    if (::pipe(locked) != 0 || ::pipe(go_on) != 0) return false;
    const pid_t saver = ::fork();
    if (saver == 0) {  // another process, in the middle of its save
      const int fd = ::open(live.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      char byte = 0;
      (void)!::write(locked[1], "l", 1);
      (void)!::read(go_on[0], &byte, 1);
      ::_exit(0);
    }
    char byte = 0;
    if (saver < 0 || ::read(locked[0], &byte, 1) != 1) return false;
    EXPECT_TRUE(core::replace_file(dirs.work("A.INI"), core::bytes_of("new")));
    EXPECT_TRUE(fs::exists(live));
    (void)!::write(go_on[1], "g", 1);
    ::waitpid(saver, nullptr, 0);
    EXPECT_TRUE(core::replace_file(dirs.work("A.INI"), core::bytes_of("newer")));
    EXPECT_FALSE(fs::exists(live));
    EXPECT_TRUE(fs::exists(closed));
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.INI")), "newer");
    return true;
  }));
}

// A file saved by its owner, an ordinary user, stays the user's, in the
// group it was given (one of the user's other groups) and with its mode.
// Dropped to uid 1001 in groups 1001 and 2000 where the suite runs as
// root; an ordinary user needs a second group of its own.
TEST(ReplaceFile, KeepsOwnerGroupAndModeAsAnOrdinaryUser) {
  TemporaryWorkDir dirs;
  ASSERT_EQ(::chmod(dirs.work("").c_str(), 0777), 0);
  const std::string file = dirs.work("CU.INI");
  EXPECT_TRUE(as_ordinary_user(
      [&] {
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        gid_t other = ::getegid();
        for (int i = 0; i < count; ++i)
          if (groups[i] != ::getegid()) other = groups[i];
        if (other == ::getegid()) std::cerr << "the user has no second group: the group is not checked\n";
        TemporaryWorkDir::write(file, "old");
        EXPECT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), other), 0);
        EXPECT_EQ(::chmod(file.c_str(), 0640), 0);
        EXPECT_TRUE(core::replace_file(file, core::bytes_of("new")));
        struct stat state {};
        EXPECT_EQ(::stat(file.c_str(), &state), 0);
        EXPECT_EQ(state.st_uid, ::geteuid());
        EXPECT_EQ(state.st_gid, other);
        EXPECT_EQ(state.st_mode & 07777, 0640u);
        return true;
      },
      {1001, 1001, {1001, 2000}}));
  EXPECT_EQ(TemporaryWorkDir::read(file), "new");
}

}  // namespace
