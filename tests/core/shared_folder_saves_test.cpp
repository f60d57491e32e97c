#include "core/choosers/datapath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "kit/session/replace_file.h"
#include "replace_helpers.h"
#include "support/captured_console.h"
#include "support/child_process.h"
#include "support/immutable.h"
#include "support/work_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace save_test;

// Users of the cases below where the suite runs as root: the one who
// saves, another who plants links and owns files, and a third.
const ChildUser kSaver{1001, 1001, {1001, 2000}};
constexpr uid_t kOther = 1002;
const ChildUser kOtherUser{kOther, kOther, {}};

// The uid the saves of the cases run as (the suite's own where it does
// not run as root).
uid_t saver_uid() { return ::geteuid() == 0 ? kSaver.uid : ::geteuid(); }

// A folder `path` made with `mode` (also the bits the file mask drops),
// owned by `owner` where the suite runs as root.
void make_folder(const std::string& path, unsigned mode, uid_t owner) {
  fs::create_directories(path);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// A link at `link` to `to`, owned by `owner` (root makes it and gives it).
void make_link(const std::string& to, const std::string& link, uid_t owner) {
  fs::create_symlink(to, link);
  if (::geteuid() == 0) {
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
  }
}

// In a folder that others may write (its group or everyone, with the
// sticky bit or without), a link is followed only when the saver or root
// made it; another user's link planted there, the folder owner's too, is
// refused by name, to an existing file of the saver's and to one not
// there yet, nothing written either side. A folder only its owner may
// write follows its owner's links. Another user's link needs root to
// make (planted by that user, dropped to, where the folder is open to
// all).
TEST(ReplaceFile, FollowsALinkInASharedFolderOnlyWhereTheSystemWould) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    unsigned folder_mode;
    uid_t link_owner;     // as root; the saver itself otherwise
    uid_t folder_owner;   // as root
    bool to_existing;     // the link names the saver's thesis.txt, else new.txt
    bool followed;
  };
  const uid_t saver = saver_uid();
  const Case cases[] = {
      {"another user's link to an existing file, sticky folder", 01777, kOther, 0, true, false},
      {"another user's link to a file not there, sticky folder", 01777, kOther, 0, false, false},
      {"another user's link to an existing file, open to all", 0777, kOther, 0, true, false},
      {"another user's link to a file not there, open to all", 0777, kOther, 0, false, false},
      {"another user's link to an existing file, group folder", 02775, kOther, 0, true, false},
      {"another user's link to a file not there, group folder", 02775, kOther, 0, false, false},
      {"another user's link, only the group may write", 0770, kOther, 0, true, false},
      {"the folder owner's link, sticky folder", 01777, kOther, kOther, true, false},
      {"the folder owner's link, only the owner may write", 0755, kOther, kOther, true, true},
      {"the saver's own link, open to all", 0777, saver, 0, true, true},
      {"root's link, open to all", 0777, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!root && c.link_owner != saver) {
      std::cerr << "needs root to make another user's link: case left out\n";
      continue;
    }
    TemporaryWorkDir dirs;
    const std::string shared = dirs.work("shared/"), own = dirs.data("own/");
    make_folder(shared, c.folder_mode, c.folder_owner);
    if (root) {
      ASSERT_EQ(::chown(shared.c_str(), static_cast<uid_t>(-1), 2000), 0);  // a group of the saver's
      ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
    }
    make_folder(own, 0700, saver);
    ASSERT_EQ(::chmod(dirs.work("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dirs.data("").c_str(), 0755), 0);
    const std::string target = own + (c.to_existing ? "thesis.txt" : "new.txt");
    if (c.to_existing) {
      TemporaryWorkDir::write(target, "thesis");
      if (root) {
        ASSERT_EQ(::chown(target.c_str(), saver, saver), 0);
      }
    }
    const std::string link = shared + "ZN.REF";
    if (root && c.link_owner != saver && (c.folder_mode & 02) != 0) {
      // Planted by that user itself.
      EXPECT_TRUE(as_ordinary_user([&] { return ::symlink(target.c_str(), link.c_str()) == 0; },
                                   {c.link_owner, c.link_owner, {}}));
    } else {
      make_link(target, link, c.link_owner);
    }
    EXPECT_TRUE(as_ordinary_user(
        [&] {
          int error_number = 0;
          EXPECT_EQ(kit::replace_file(link, core::bytes_of("reference"), error_number), c.followed);
          EXPECT_EQ(error_number, c.followed ? 0 : kit::kForeignLink);
          std::string failed;
          const core::FileReplacement files[] = {{own + "B.JOU", core::bytes_of("B")},
                                                 {link, core::bytes_of("reference")}};
          EXPECT_EQ(kit::replace_files(files, failed, error_number), c.followed);
          EXPECT_EQ(kit::replace_refusal(link), c.followed ? 0 : kit::kForeignLink);
          if (c.followed) return true;
          EXPECT_EQ(failed, link);
          EXPECT_EQ(kit::write_failure_message(link, error_number),
                    link + " leads through another user's link in a shared folder: it is not replaced.");
          return true;
        },
        kSaver));
    EXPECT_TRUE(fs::is_symlink(link));
    if (c.followed) {
      EXPECT_EQ(TemporaryWorkDir::read(target), "reference");
      continue;
    }
    EXPECT_EQ(folder_contents(own),
              (c.to_existing ? std::map<std::string, std::string>{{"thesis.txt", "thesis"}}
                             : std::map<std::string, std::string>{}));
    EXPECT_EQ(folder_contents(shared).size(), 1u);
  }
}

// The saver's own link directly in the system's temporary folder (sticky,
// others may write, owned by another user: root) is followed. The saver
// makes the link itself, so that an ordinary user's run of the suite
// sees this case as root's does.
TEST(ReplaceFile, FollowsTheSaversOwnLinkInTheSystemsTemporaryFolder) {
  const std::string system_temporary = "/tmp/";
  struct stat folder {};
  if (::stat(system_temporary.c_str(), &folder) != 0 || (folder.st_mode & 01002) != 01002 ||
      folder.st_uid == saver_uid())
    GTEST_SKIP() << "/tmp here is not a sticky folder that others may write and another user owns";
  TemporaryWorkDir dirs;
  const std::string own = dirs.data("own/");
  make_folder(own, 0700, saver_uid());
  ASSERT_EQ(::chmod(dirs.data("").c_str(), 0755), 0);
  const std::string target = own + "thesis.txt";
  TemporaryWorkDir::write(target, "thesis");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(target.c_str(), kSaver.uid, kSaver.uid), 0);
  }
  const std::string link = system_temporary + "vorn-own-link-" + std::to_string(::getpid()) + ".ref";
  EXPECT_TRUE(as_ordinary_user(
      [&] {
        if (::symlink(target.c_str(), link.c_str()) != 0) return false;
        int error_number = 0;
        EXPECT_EQ(kit::replace_refusal(link), 0);
        EXPECT_TRUE(kit::replace_file(link, core::bytes_of("reference"), error_number));
        EXPECT_EQ(error_number, 0);
        return true;
      },
      kSaver));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(TemporaryWorkDir::read(target), "reference");
  EXPECT_EQ(folder_contents(own).size(), 1u);
  std::error_code ignored;
  fs::remove(link, ignored);
}

// A link of the saver's own in its own folder that leads to another
// user's link in a shared folder is refused there too: every link on the
// way is looked at.
TEST(ReplaceFile, RefusesAnotherUsersLinkAnywhereOnTheWay) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's link";
  TemporaryWorkDir dirs;
  const std::string shared = dirs.work("shared/"), own = dirs.data("own/");
  make_folder(shared, 01777, 0);
  make_folder(own, 0700, kSaver.uid);
  TemporaryWorkDir::write(own + "thesis.txt", "thesis");
  ASSERT_EQ(::chown((own + "thesis.txt").c_str(), kSaver.uid, kSaver.uid), 0);
  make_link(own + "thesis.txt", shared + "ZN.REF", kOther);
  make_link(shared + "ZN.REF", own + "MINE.REF", kSaver.uid);
  EXPECT_TRUE(as_ordinary_user(
      [&] {
        int error_number = 0;
        EXPECT_FALSE(kit::replace_file(own + "MINE.REF", core::bytes_of("reference"), error_number));
        EXPECT_EQ(error_number, kit::kForeignLink);
        return true;
      },
      kSaver));
  EXPECT_EQ(TemporaryWorkDir::read(own + "thesis.txt"), "thesis");
  EXPECT_EQ(folder_contents(own).size(), 2u);
}

// Another user's file in a folder with the sticky bit cannot be replaced
// by the saver (only by root or the folder's owner): the save is refused
// before anything is written, with that reason, and no second name is
// left that the saver could not remove. Another user's file the saver
// may not read could get no second name among files replaced together:
// refused as such where the folder allows the rest. An immutable file is
// write-protected for every user, refused before a temporary file is
// made. Another user's file needs root to make; the cases of the saver's
// own files run as an ordinary user too.
TEST(ReplaceFiles, RefusesAnotherUsersFileInASharedFolderBeforeWriting) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    unsigned folder_mode;
    uid_t folder_owner;
    uid_t file_owner;
    unsigned file_mode;
    bool immutable;
    int refused_alone;     // by replace_file (0: saved)
    int refused_together;  // by replace_files
    bool by_root = false;  // else by the saver
  };
  const uid_t saver = saver_uid();
  const Case cases[] = {
      {"another user's writable file, sticky folder", 01777, 0, kOther, 0666, false, kit::kForeignFile,
       kit::kForeignFile},
      {"another user's unreadable file, sticky folder", 01777, 0, kOther, 0622, false, kit::kForeignFile,
       kit::kForeignFile},
      {"another user's file, sticky folder only its group may write", 01770, 0, kOther, 0666, false,
       kit::kForeignFile, kit::kForeignFile},
      {"another user's writable file, no sticky bit", 0777, 0, kOther, 0666, false, 0, 0},
      {"another user's unreadable file, no sticky bit", 0777, 0, kOther, 0622, false, 0, kit::kUnreadable},
      {"another user's file, sticky folder of the saver's", 01777, saver, kOther, 0622, false, 0,
       kit::kUnreadable},
      {"the saver's own file, sticky folder", 01777, 0, saver, 0622, false, 0, 0},
      {"the saver's own file it may not read", 0777, 0, saver, 0222, false, 0, 0},
      {"another user's file, sticky folder, saved by root", 01777, saver, kOther, 0622, false, 0, 0, true},
      {"an immutable file of the saver's", 0777, 0, saver, 0666, true, EPERM, EPERM},
  };
  for (const Case& c : cases)
    for (const bool together : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (together ? ", with another file" : ", alone"));
      if (!root && (c.file_owner != saver || c.folder_owner != 0 || c.folder_mode == 01770 || c.immutable)) {
        std::cerr << "needs root to make another user's file or folder, or an immutable file: case left out\n";
        continue;
      }
      TemporaryWorkDir dirs;
      const std::string folder = dirs.work("shared/"), file = folder + "CU.INI", other = folder + "B.JOU";
      make_folder(folder, c.folder_mode, c.folder_owner);
      if (c.folder_mode == 01770) {
        ASSERT_EQ(::chown(folder.c_str(), 0, 2000), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
      }
      ASSERT_EQ(::chmod(dirs.work("").c_str(), 0755), 0);
      TemporaryWorkDir::write(file, "old");
      TemporaryWorkDir::write(other, "old B");
      if (root) {
        ASSERT_EQ(::chown(file.c_str(), c.file_owner, c.file_owner), 0);
        ASSERT_EQ(::chown(other.c_str(), saver, saver), 0);
      }
      ASSERT_EQ(::chmod(file.c_str(), c.file_mode), 0);
      if (c.immutable && !set_immutable(file, true)) {
        std::cerr << "no immutable files here: case left out\n";
        continue;
      }
      const int refused = together ? c.refused_together : c.refused_alone;
      const auto save = [&](const std::function<bool()>& work) {
        return c.by_root ? in_child(work) : as_ordinary_user(work, kSaver);
      };
      EXPECT_TRUE(save(
          [&] {
            FailingSteps recording({});
            int error_number = 0;
            std::string failed;
            const core::FileReplacement files[] = {{other, core::bytes_of("new B")}, {file, core::bytes_of("new")}};
            EXPECT_EQ(together ? kit::replace_files(files, failed, error_number)
                               : kit::replace_file(file, core::bytes_of("new"), error_number),
                      refused == 0);
            EXPECT_EQ(error_number, refused);
            EXPECT_EQ(kit::replace_refusal(file), together ? c.refused_alone : refused);
            if (refused == 0) return true;
            EXPECT_TRUE(recording.taken.empty());
            if (together) {
              EXPECT_EQ(failed, file);
            }
            return true;
          }));
      if (c.immutable) set_immutable(file, false);
      ::chmod(file.c_str(), 0644);  // readable by the test, whoever owns it
      EXPECT_EQ(TemporaryWorkDir::read(file), refused == 0 ? "new" : "old");
      EXPECT_EQ(TemporaryWorkDir::read(other), refused == 0 && together ? "new B" : "old B");
      EXPECT_EQ(folder_contents(folder).size(), 2u);
    }
  const std::string file = "/w/CU.INI";
  EXPECT_EQ(kit::write_failure_message(file, kit::kForeignFile),
            "/w/CU.INI is owned by another user in a shared folder: it is not replaced.");
  EXPECT_EQ(kit::write_failure_message(file, kit::kUnreadable), "/w/CU.INI cannot be read: it is not replaced.");
  EXPECT_EQ(kit::write_failure_message(file, EPERM), "/w/CU.INI is write-protected: it is not replaced.");
}

// Where the saver may give neither the owner nor the group (a saver not
// in the file's group), the file becomes the saver's, in the saver's
// group: that group gets no more than others had, in the permissions and
// in the access list's group entry, while the list's other entries stay
// and the old owner gets one of their own.
// A saver in the file's group keeps the group and the list as they were.
// Checked by who may open the file after: a member of the saver's group,
// a member of the old group, the user the list names. Needs root to make
// another user's file.
TEST(ReplaceFile, GivesTheSaversGroupNoMoreThanOthersHad) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
  {
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("PROBE"), "");
    if (!set_acl(dirs.work("PROBE"), acl_bytes({{1, 6}, {2, 6, 1001}, {4, 6}, {0x10, 6}, {0x20, 0}})))
      GTEST_SKIP() << "no access lists on this file system";
  }
  constexpr int kRead = 4, kReadWrite = 6;
  struct Case {
    const char* what;
    ChildUser saver;
    unsigned short others;  // the others' permissions in the old list
    gid_t group_after;
    unsigned short group_entry_after;
    int group_member_may;  // a member of the group after: -1 none, else R_OK or R_OK | W_OK
  };
  const Case cases[] = {
      {"a saver outside the file's group, others nothing", {1001, 1001, {1001}}, 0, 1001, 0, -1},
      {"a saver outside the file's group, others may read", {1001, 1001, {1001}}, kRead, 1001, kRead, R_OK},
      {"a saver in the file's group", {1001, 1001, {1001, 2000}}, 0, 2000, kReadWrite, R_OK | W_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    const std::string folder = dirs.work("shared/"), file = folder + "CU.INI";
    make_folder(folder, 0777, 0);
    ASSERT_EQ(::chmod(dirs.work("").c_str(), 0755), 0);
    TemporaryWorkDir::write(file, "old");
    ASSERT_EQ(::chown(file.c_str(), 1000, 2000), 0);
    const std::string before = acl_bytes({{1, 6}, {2, 6, 1001}, {2, 6, 1004}, {4, 6}, {0x10, 6}, {0x20, c.others}});
    ASSERT_TRUE(set_acl(file, before));
    EXPECT_TRUE(as_ordinary_user([&] { return kit::replace_file(file, core::bytes_of("new")); }, c.saver));
    struct stat state {};
    ASSERT_EQ(::stat(file.c_str(), &state), 0);
    EXPECT_EQ(state.st_uid, 1001u);
    EXPECT_EQ(state.st_gid, c.group_after);
    EXPECT_EQ(attribute(file, kAclName),
              acl_bytes({{1, 6}, {2, 6, 1000}, {2, 6, 1001}, {2, 6, 1004}, {4, c.group_entry_after}, {0x10, 6},
                         {0x20, c.others}}));
    const auto may = [&](const ChildUser& user, int wanted) {
      return as_ordinary_user([&] { return ::access(file.c_str(), wanted) == 0; }, user);
    };
    const ChildUser member{1003, c.group_after, {c.group_after}};
    EXPECT_EQ(may(member, R_OK), c.group_member_may >= 0);
    EXPECT_EQ(may(member, R_OK | W_OK), c.group_member_may == (R_OK | W_OK));
    EXPECT_TRUE(may({1004, 1004, {}}, R_OK | W_OK));  // named in the list: kept
    EXPECT_TRUE(may({1000, 1000, {}}, R_OK | W_OK));  // the old owner, named in it now
    EXPECT_EQ(TemporaryWorkDir::read(file), "new");
  }
}

// A colleague's save of a file another user owns and shares with them by
// its access list (in a folder open to all, the colleague outside the
// file's group) cannot give the file back to its owner: the owner keeps
// the permissions they had by an entry of the list, every other entry
// the new mask lets through no more than the old mask did. Where that
// entry cannot be given (a file system without access lists, played by
// refusing every list), the save is refused saying why, the old file as
// it was. Checked by who may open the files after.
TEST(ReplaceFiles, AColleaguesSaveLeavesTheOwnerTheirAccess) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
  {
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("PROBE"), "");
    if (!set_acl(dirs.work("PROBE"), acl_bytes({{1, 6}, {2, 6, 1001}, {4, 6}, {0x10, 6}, {0x20, 0}})))
      GTEST_SKIP() << "no access lists on this file system";
  }
  const ChildUser colleague{1001, 1001, {1001}}, owner{1000, 1000, {1000}}, third{1004, 1004, {}};
  struct Case {
    const char* what;
    unsigned mode;
    std::string before, after;
  };
  const Case cases[] = {
      {"the owner may read and write", 0660,
       acl_bytes({{1, 6}, {2, 6, 1001}, {4, 6}, {0x10, 6}, {0x20, 0}}),
       acl_bytes({{1, 6}, {2, 6, 1000}, {2, 6, 1001}, {4, 0}, {0x10, 6}, {0x20, 0}})},
      {"the owner may do more than the old mask let through", 0760,
       acl_bytes({{1, 7}, {2, 6, 1001}, {2, 7, 1004}, {4, 6}, {0x10, 6}, {0x20, 0}}),
       acl_bytes({{1, 7}, {2, 7, 1000}, {2, 6, 1001}, {2, 6, 1004}, {4, 0}, {0x10, 7}, {0x20, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    const std::string folder = dirs.work("shared/");
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dirs.work("").c_str(), 0755), 0);
    const std::string ini = folder + "CU.INI", journal = folder + "CU.JOU";
    for (const std::string& file : {ini, journal}) {
      TemporaryWorkDir::write(file, "old");
      ASSERT_EQ(::chown(file.c_str(), 1000, 2000), 0);
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
      ASSERT_TRUE(set_acl(file, c.before));
    }
    EXPECT_TRUE(as_ordinary_user(
        [&] {
          std::string failed;
          const core::FileReplacement files[] = {{ini, core::bytes_of("new")}, {journal, core::bytes_of("new")}};
          return kit::replace_files(files, failed);
        },
        colleague));
    for (const std::string& file : {ini, journal}) {
      SCOPED_TRACE(file);
      struct stat state {};
      ASSERT_EQ(::stat(file.c_str(), &state), 0);
      EXPECT_EQ(state.st_uid, 1001u);
      EXPECT_EQ(attribute(file, kAclName), c.after);
      EXPECT_EQ(TemporaryWorkDir::read(file), "new");
      EXPECT_TRUE(as_ordinary_user([&] { return ::access(file.c_str(), R_OK | W_OK) == 0; }, owner));
      EXPECT_TRUE(as_ordinary_user([&] { return ::access(file.c_str(), X_OK) != 0; }, third));
    }
  }

  // Where no access list can be given.
  TemporaryWorkDir dirs;
  const std::string folder = dirs.work("shared/"), file = folder + "CU.INI";
  fs::create_directories(folder);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(dirs.work("").c_str(), 0755), 0);
  TemporaryWorkDir::write(file, "old");
  ASSERT_EQ(::chown(file.c_str(), 1000, 2000), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
  ASSERT_TRUE(set_acl(file, cases[0].before));
  EXPECT_TRUE(as_ordinary_user(
      [&] {
        std::set<std::string> made;
        // The first step on a temporary file makes it; every later one
        // there gives it a list.
        core::set_replace_check([&](ReplaceStep step, const std::string& path) {
          return step == ReplaceStep::kWrite && !made.insert(path).second ? EOPNOTSUPP : 0;
        });
        int error_number = 0;
        EXPECT_FALSE(kit::replace_file(file, core::bytes_of("new"), error_number));
        core::set_replace_check({});
        EXPECT_EQ(error_number, kit::kOwnerNotKept);
        EXPECT_EQ(kit::write_failure_message(file, error_number),
                  file + " is another user's file, and they would lose access to it: it is not replaced.");
        return true;
      },
      colleague));
  struct stat state {};
  ASSERT_EQ(::stat(file.c_str(), &state), 0);
  EXPECT_EQ(state.st_uid, 1000u);
  EXPECT_EQ(folder_contents(folder), (std::map<std::string, std::string>{{"CU.INI", "old"}}));
}

// A new file gets what any program's new file gets in its folder (made
// there by open with permissions 0666): the folder's default access list,
// limited by those permissions, in a setgid folder its group, and else
// what the file mask leaves; while it is written it is its owner's alone.
// Compared with such a file made beside it. Where the list cannot be
// given, the new file is its owner's alone. Run as an ordinary user (a
// member of the folder's group where the suite runs as root).
TEST(ReplaceFile, GivesANewFileWhatTheFolderGivesNewFiles) {
  {
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("PROBE"), "");
    if (!set_acl(dirs.work("PROBE"), acl_bytes({{1, 6}, {2, 6, kNobody}, {4, 4}, {0x10, 6}, {0x20, 4}})))
      GTEST_SKIP() << "no access lists on this file system";
  }
  constexpr const char* kDefaultName = "system.posix_acl_default";
  struct Case {
    const char* what;
    std::string folder_list;  // the folder's default list ("" none)
    bool list_refused;        // giving the list fails
    unsigned mode;            // expected, and the reference's
  };
  const Case cases[] = {
      {"a default list of owner, group and others", acl_bytes({{1, 7}, {4, 7}, {0x20, 0}}), false, 0660},
      {"a default list naming a user, with a mask", acl_bytes({{1, 7}, {2, 7, 1003}, {4, 5}, {0x10, 7}, {0x20, 0}}),
       false, 0660},
      {"a default list that gives others all", acl_bytes({{1, 7}, {4, 7}, {0x20, 7}}), false, 0666},
      {"the list cannot be given", acl_bytes({{1, 7}, {2, 7, 1003}, {4, 5}, {0x10, 7}, {0x20, 0}}), true, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    const std::string folder = dirs.work("group/");
    ASSERT_EQ(::chmod(dirs.work("").c_str(), 0777), 0);
    EXPECT_TRUE(as_ordinary_user(
        [&] {
          ::umask(022);
          fs::create_directory(folder);
          gid_t groups[64];
          const int count = ::getgroups(64, groups);
          const gid_t group = count > 0 ? groups[count - 1] : ::getegid();  // 2000 where dropped to
          EXPECT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), group), 0);
          EXPECT_EQ(::chmod(folder.c_str(), 02775), 0);
          EXPECT_EQ(::setxattr(folder.c_str(), kDefaultName, c.folder_list.data(), c.folder_list.size(), 0), 0);
          const std::string reference = folder + "REFERENCE";
          ::close(::open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
          std::vector<unsigned> written_modes;  // of the temporary files when their content is synced
          kit::set_replace_check([&](ReplaceStep step, const std::string& path) {
            if (!matches(path, temporary("CU.???"))) return 0;
            if (step == ReplaceStep::kSync) written_modes.push_back(mode_of(path));
            // The temporary file is there when its list is given.
            return c.list_refused && step == ReplaceStep::kWrite && fs::exists(path) ? EIO : 0;
          });
          EXPECT_TRUE(kit::replace_file(folder + "CU.INI", core::bytes_of("new")));
          const core::FileReplacement files[] = {{folder + "CU.JOU", core::bytes_of("new")},
                                                 {folder + "CU.INI", core::bytes_of("newer")}};
          std::string failed;
          EXPECT_TRUE(kit::replace_files(files, failed));
          kit::set_replace_check({});
          EXPECT_EQ(written_modes, (std::vector<unsigned>{0600, 0600, 0600}));
          struct stat made {}, like {};
          EXPECT_EQ(::stat(reference.c_str(), &like), 0);
          for (const std::string name : {"CU.INI", "CU.JOU"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(::stat((folder + name).c_str(), &made), 0);
            EXPECT_EQ(made.st_gid, group);
            EXPECT_EQ(made.st_mode & 07777, c.mode);
            if (c.list_refused) continue;
            EXPECT_EQ(made.st_mode & 07777, like.st_mode & 07777);
            EXPECT_EQ(attribute(folder + name, kAclName), attribute(reference, kAclName));
          }
          return true;
        },
        kSaver));
  }
}

// A copy made beside a file keeps what the file has: content, owner and
// group (where root gives them), permissions, access list and other
// extended attributes; it is its owner's alone while written, and it and
// its folder reach the disk before the call returns. A name already
// taken, by a file or a link, is left as it was; a failed copy leaves no
// partial file.
TEST(CopyFile, KeepsOwnerPermissionsAndAccessList) {
  const bool root = ::geteuid() == 0;
  TemporaryWorkDir dirs;
  const std::string folder = dirs.work("closed/"), from = folder + "OLD_FLUO.INI";
  fs::create_directory(folder);
  TemporaryWorkDir::write(from, "old format");
  ASSERT_EQ(::chmod(from.c_str(), 0600), 0);
  const bool lists = set_acl(from, acl_bytes({{1, 6}, {2, 4, kNobody}, {4, 0}, {0x10, 4}, {0x20, 0}}));
  if (!lists) std::cerr << "no access lists here: the list is not checked\n";
  ASSERT_EQ(::setxattr(from.c_str(), "user.origin", "beamline", 8, 0), 0);
  if (root) {
    ASSERT_EQ(::chown(from.c_str(), 1234, 2345), 0);
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
  TemporaryWorkDir::write(dirs.data("VICTIM"), "victim");
  struct Case {
    const char* what;
    std::function<void(const std::string& to)> make;  // before the copy
    int error;  // ENOSPC: the disk is full when the copy is synced
  };
  const Case cases[] = {
      {"a new name", [](const std::string&) {}, 0},
      {"a name taken by a file", [](const std::string& to) { TemporaryWorkDir::write(to, "user's"); }, EEXIST},
      {"a name taken by a link", [&](const std::string& to) { fs::create_symlink(dirs.data("VICTIM"), to); }, EEXIST},
      {"the disk full", [](const std::string&) {}, ENOSPC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string to = from + ".before-conversion";
    c.make(to);
    const auto before = links_in(folder);
    std::vector<std::pair<ReplaceStep, std::string>> taken;
    std::vector<unsigned> written_modes;
    int error_number = -1;
    kit::set_replace_check([&](ReplaceStep step, const std::string& path) {
      taken.push_back({step, path});
      if (step != ReplaceStep::kSync || !path.starts_with(to + ".~vorn-")) return 0;
      written_modes.push_back(mode_of(path));
      return c.error == ENOSPC ? ENOSPC : 0;
    });
    EXPECT_EQ(kit::copy_file(from, to, error_number), c.error == 0);
    kit::set_replace_check({});
    EXPECT_EQ(error_number, c.error);
    EXPECT_EQ(TemporaryWorkDir::read(dirs.data("VICTIM")), "victim");
    if (c.error != 0) {
      EXPECT_EQ(links_in(folder), before);
      if (c.error == ENOSPC) {
        EXPECT_FALSE(fs::exists(to));
      }
      fs::remove(to);
      continue;
    }
    EXPECT_EQ(TemporaryWorkDir::read(to), "old format");
    struct stat copy {}, original {};
    ASSERT_EQ(::stat(to.c_str(), &copy), 0);
    ASSERT_EQ(::stat(from.c_str(), &original), 0);
    EXPECT_EQ(copy.st_mode & 07777, original.st_mode & 07777);
    EXPECT_EQ(std::pair(copy.st_uid, copy.st_gid), std::pair(original.st_uid, original.st_gid));
    EXPECT_EQ(attribute(to, kAclName), attribute(from, kAclName));
    EXPECT_EQ(attribute(to, "user.origin"), "beamline");
    // Written under a temporary name, its content synced, its list given,
    // linked to its name, the temporary name removed, then its folder
    // synced.
    ASSERT_FALSE(taken.empty());
    const std::string temporary = taken.front().second;
    EXPECT_TRUE(temporary.starts_with(to + ".~vorn-")) << temporary;
    EXPECT_FALSE(fs::exists(temporary));
    std::vector<std::pair<ReplaceStep, std::string>> steps = {{ReplaceStep::kWrite, temporary},
                                                              {ReplaceStep::kSync, temporary}};
    if (lists) steps.push_back({ReplaceStep::kWrite, temporary});
    steps.push_back({ReplaceStep::kPutInPlace, to});
    steps.push_back({ReplaceStep::kRemove, temporary});
    steps.push_back({ReplaceStep::kSync, fs::path(folder).parent_path().string()});
    EXPECT_EQ(taken, steps);
    EXPECT_EQ(written_modes, std::vector<unsigned>{0600});
    fs::remove(to);
  }
  // The original named through a link is copied; a file not there is not.
  fs::create_symlink(from, dirs.data("LINK.INI"));
  int error_number = 0;
  EXPECT_TRUE(kit::copy_file(dirs.data("LINK.INI"), dirs.data("COPY.INI"), error_number));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.data("COPY.INI")), "old format");
  EXPECT_FALSE(fs::is_symlink(dirs.data("COPY.INI")));
  EXPECT_FALSE(kit::copy_file(dirs.data("NONE.INI"), dirs.data("NONE.COPY"), error_number));
  EXPECT_EQ(error_number, ENOENT);
  EXPECT_FALSE(fs::exists(dirs.data("NONE.COPY")));
}

}  // namespace
