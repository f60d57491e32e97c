#include "core/choosers/datapath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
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
      if (step != ReplaceStep::kSync || path != to) return 0;
      written_modes.push_back(mode_of(to));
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
    // Written, its content synced, its list given, then its folder synced.
    std::vector<std::pair<ReplaceStep, std::string>> steps = {{ReplaceStep::kWrite, to}, {ReplaceStep::kSync, to}};
    if (lists) steps.push_back({ReplaceStep::kWrite, to});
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
