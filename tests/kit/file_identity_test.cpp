#include "kit/session/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "support/child_process.h"
#include "support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The program names a file in upper case ("FE.INI"); on disk it may be
// spelt in any case. For each spelling on disk of a measurement and of a
// second name of it, the upper-case names are one file through a hard
// link and a symbolic link, and two files where they are two.
TEST(OneFile, TellsTheFileOnDiskWhateverTheCaseOfItsName) {
  struct Spelling {
    const char* what;
    const char *measurement, *second;  // as on disk, for FE.INI and FEX.INI
  };
  const Spelling spellings[] = {
      {"lower case", "fe.ini", "fex.ini"},
      {"upper case", "FE.INI", "FEX.INI"},
      {"mixed case", "fe.INI", "Fex.Ini"},
  };
  for (const Spelling& spelling : spellings) {
    SCOPED_TRACE(spelling.what);
    const FreshFolder root;
    const fs::path work = root.path() / "work", other = root.path() / "other";
    fs::create_directories(work);
    fs::create_directories(other);
    const std::string fe = (work / "FE.INI").string(), fex = (work / "FEX.INI").string();
    struct Case {
      const char* what;
      void (*make)(const fs::path& measurement, const fs::path& second);
      bool same;
    };
    const Case cases[] = {
        {"a hard link", [](const fs::path& m, const fs::path& s) { fs::create_hard_link(m, s); }, true},
        {"a symbolic link", [](const fs::path& m, const fs::path& s) { fs::create_symlink(m.filename(), s); }, true},
        {"a copy", [](const fs::path& m, const fs::path& s) { fs::copy_file(m, s); }, false},
        {"no second file", [](const fs::path&, const fs::path&) {}, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      fs::remove_all(work);
      fs::create_directories(work);
      write(work / spelling.measurement, "measurement");
      c.make(work / spelling.measurement, work / spelling.second);
      EXPECT_EQ(kit::one_file(fe, fex), c.same);
      EXPECT_EQ(kit::one_file(fex, fe), c.same);
      EXPECT_TRUE(kit::one_file(fe, (work / spelling.measurement).string()));
      // Through a link to the folder and by a name in yet another case.
      fs::create_directory_symlink(work, other / "linked");
      EXPECT_EQ(kit::one_file((other / "linked" / "fex.ini").string(), fe), c.same);
      fs::remove(other / "linked");
    }
  }
}

// Names that reach no file are one only where writing one would make the
// file that the other reaches: in one folder, alike in any case; never one
// with a file that is there, nor two names that can reach nothing.
TEST(OneFile, TellsNamesThatReachNoFileByTheEntryTheyWouldMake) {
  const FreshFolder root;
  const fs::path work = root.path() / "work";
  fs::create_directories(work / "sub");
  // Two files whose names differ in case only: two files, and a third
  // spelling of them stands for neither (no one match in any case).
  write(work / "cu.chi", "one");
  write(work / "CU.CHI", "two");
  fs::create_symlink("sub/New.Chi", work / "TONEW.CHI");
  fs::create_symlink("LOOP.CHI", work / "LOOP.CHI");
  // A link followed as the system follows it: to "old.chi", never to
  // OLD.CHI beside it, which writing through the link leaves alone.
  write(work / "sub" / "OLD.CHI", "old");
  fs::create_symlink("sub/old.chi", work / "TOOLD.CHI");
  const auto at = [&](const char* name) { return (work / name).string(); };
  struct Case {
    const char* what;
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"two files named alike in any case", at("cu.chi"), at("CU.CHI"), false},
      {"a spelling of neither and one of them", at("Cu.chi"), at("cu.chi"), false},
      {"two new names alike in any case", at("NEW.CHI"), at("new.chi"), true},
      {"two new names", at("NEW.CHI"), at("NEW2.CHI"), false},
      {"a new name in another folder", at("NEW.CHI"), at("sub/NEW.CHI"), false},
      {"a link to nothing and the file it would make", at("TONEW.CHI"), at("sub/NEW.CHI"), true},
      {"a link to a file's name in other letters", at("TOOLD.CHI"), at("sub/OLD.CHI"), false},
      {"a name in a folder that is not there", at("none/NEW.CHI"), at("none/NEW.CHI"), false},
      {"a circle of links", at("LOOP.CHI"), at("LOOP.CHI"), false},
      {"no name", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kit::one_file(c.a, c.b), c.same);
    EXPECT_EQ(kit::one_file(c.b, c.a), c.same);
  }
}

// A folder that cannot be searched tells nothing about the names in it:
// they are one with no other.
TEST(OneFile, TellsNothingInAFolderThatCannotBeSearched) {
  const FreshFolder root;
  const fs::path closed = root.path() / "closed";
  fs::create_directories(closed);
  write(closed / "FE.INI", "measurement");
  ::chmod(closed.c_str(), 0);
  const std::string fe = (closed / "FE.INI").string();
  EXPECT_TRUE(as_ordinary_user([&] { return !kit::one_file(fe, fe); }));
  ::chmod(closed.c_str(), 0755);
}

}  // namespace

namespace {

// Links to a name not there are followed as far as the system follows
// them: a chain of 40 reaches the entry it would make, one of 41 reaches
// nothing (a circle of links, to the system).
TEST(OneFile, FollowsAsManyLinksAsTheSystemAndNoMore) {
  const FreshFolder root;
  const fs::path work = root.path() / "work";
  fs::create_directories(work);
  // Link i leads to link i − 1, link 1 to NEW.CHI, which is not there.
  fs::create_symlink("NEW.CHI", work / "L1");
  for (int i = 2; i <= 41; ++i) fs::create_symlink("L" + std::to_string(i - 1), work / ("L" + std::to_string(i)));
  const std::string written = (work / "new.chi").string();
  EXPECT_TRUE(kit::one_file((work / "L40").string(), written));
  EXPECT_FALSE(kit::one_file((work / "L41").string(), written));
  EXPECT_FALSE(kit::one_file((work / "L41").string(), (work / "L41").string()));
}

// Files are told by their file system as well as their number on it: the
// roots of the process and system folders, both numbered 1 on two file
// systems, are two.
TEST(OneFile, TellsFilesOfOneNumberOnTwoFileSystemsApart) {
  struct stat proc {}, sys {};
  if (::stat("/proc", &proc) != 0 || ::stat("/sys", &sys) != 0 || proc.st_ino != sys.st_ino ||
      proc.st_dev == sys.st_dev)
    GTEST_SKIP() << "no two file systems whose roots share a number here";
  EXPECT_FALSE(kit::one_file("/proc", "/sys"));
  EXPECT_TRUE(kit::one_file("/proc", "/proc/self/.."));
}

}  // namespace
