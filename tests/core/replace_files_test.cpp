#include "core/choosers/datapath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/work_dir.h"

namespace {

namespace fs = std::filesystem;
using core::ReplaceStep;

// Stands for the program being killed at a step: the step is not taken,
// and nothing after it.
struct Killed {};
constexpr int kKill = -1;

// One step to fail: the n-th time (from 1) that `step` is taken on the
// file named `name` (any file when empty) and, with `and_later`, every
// time after; with the error number `error`, or killed there.
struct StepFailure {
  ReplaceStep step;
  std::string name;
  int nth;
  int error;
  bool and_later = false;
};

// Fails the given steps of every replacement while it lives, and records
// each step taken with its path.
class FailingSteps {
 public:
  explicit FailingSteps(std::vector<StepFailure> failures) {
    core::set_replace_check([this, failures, seen = std::vector<int>(failures.size())](
                                ReplaceStep step, const std::string& path) mutable {
      taken.push_back({step, path});
      for (std::size_t i = 0; i < failures.size(); ++i) {
        const StepFailure& f = failures[i];
        if (f.step != step || !(f.name.empty() || fs::path(path).filename() == f.name)) continue;
        const int nth = ++seen[i];
        if (nth < f.nth || (nth > f.nth && !f.and_later)) continue;
        if (f.error == kKill) throw Killed{};
        return f.error;
      }
      return 0;
    });
  }
  ~FailingSteps() { core::set_replace_check({}); }
  FailingSteps(const FailingSteps&) = delete;
  FailingSteps& operator=(const FailingSteps&) = delete;

  std::vector<std::pair<ReplaceStep, std::string>> taken;
};

std::string suffix() { return ".~" + std::to_string(::getpid()); }
// The temporary file and the second name of the old file of `name`.
std::string temporary(const std::string& name) { return name + suffix(); }
std::string kept(const std::string& name) { return name + suffix() + ".old"; }

// The names and contents of the files in `folder`.
std::map<std::string, std::string> folder_contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder))
    contents[entry.path().filename().string()] = TemporaryWorkDir::read(entry.path().string());
  return contents;
}

// The names in `folder`, each with the text of its link (empty for a
// file).
std::map<std::string, std::string> links_in(const std::string& folder) {
  std::map<std::string, std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names[entry.path().filename().string()] =
        fs::is_symlink(entry.path()) ? fs::read_symlink(entry.path()).string() : "";
  return names;
}

unsigned mode_of(const std::string& path) {
  struct stat state {};
  ::stat(path.c_str(), &state);
  return state.st_mode & 07777;
}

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
    EXPECT_EQ(failed, expected_failed);
    EXPECT_EQ(folder_contents(work), c.after);
    EXPECT_EQ(mode_of(three.dirs.work("A.INI")), 0600u);
  }
}

// Killed at any step, the old content of every file is on disk under its
// own name or its second name, unless every file is new already; what
// else is left has a temporary name. The next replacement of the same
// files succeeds and leaves nothing else.
TEST(ReplaceFiles, KeepsEveryOldContentOnDiskWhenKilledAtAnyStep) {
  std::size_t steps = 0;
  {
    ThreeFiles three;
    FailingSteps counting({});
    std::string failed;
    ASSERT_TRUE(core::replace_files(three.files, failed));
    steps = counting.taken.size();
  }
  // Three writes, two second names (each after clearing the name), three
  // renames, two removals.
  ASSERT_EQ(steps, 12u);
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
    for (const auto& [name, content] : folder_contents(three.dirs.work(""))) {
      const bool own = name == "A.INI" || name == "B.JOU" || name == "C.CHI";
      EXPECT_TRUE(own || name.ends_with(suffix()) || name.ends_with(suffix() + ".old")) << name;
    }
    EXPECT_TRUE(core::replace_files(three.files, failed));
    const std::map<std::string, std::string> replaced = {{"A.INI", "new A"}, {"B.JOU", "new B"}, {"C.CHI", "new C"}};
    EXPECT_EQ(folder_contents(three.dirs.work("")), replaced);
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
      fs::create_symlink(i == links ? last : "L" + std::to_string(i + 1), work + "L" + std::to_string(i));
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
    EXPECT_EQ(fs::path(recording.taken.front().second).lexically_normal(),
              fs::path(c.target + suffix()).lexically_normal());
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

// What replacements stopped with their process left beside a file goes
// at its next replacement; names of running processes and names of other
// forms stay.
TEST(ReplaceFile, ClearsWhatStoppedReplacementsLeftBesideTheFile) {
  TemporaryWorkDir dirs;
  // The number of a process that has ended.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string ended = std::to_string(child);
  TemporaryWorkDir::write(dirs.work("A.INI"), "old");
  struct Case {
    std::string name;
    bool stays;
  };
  const Case cases[] = {
      {"A.INI.~" + ended, false},         {"A.INI.~" + ended + ".old", false},
      {"A.INI.~1", true},                 {"A.INI.~1.old", true},  // process 1 runs
      {"A.INI.~0", true},                 {"A.INI.~backup", true},
      {"A.INI.~" + ended + "x", true},    {"B.INI.~" + ended, true},
      {"a.ini.~" + ended, true},
  };
  for (const Case& c : cases) TemporaryWorkDir::write(dirs.work(c.name), "left");
  EXPECT_TRUE(core::replace_file(dirs.work("A.INI"), core::bytes_of("new")));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.INI")), "new");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(dirs.work(c.name)), c.stays);
  }
}

}  // namespace
