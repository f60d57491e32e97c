#include "core/choosers/folder_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>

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

}  // namespace
