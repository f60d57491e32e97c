// Whether the file picked in a chooser is the file a command reads.
#include "core/choosers/searched.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "chooser_session.h"
#include "core/choosers/gtfnam.h"
#include "support/work_dir.h"

namespace {

namespace fs = std::filesystem;

// A pick is refused only where another file of its name is read in its
// place: the file itself, a link of it, a pick that is not there and a
// name that reads nothing are taken.
TEST(PickedIsRead, RefusesOnlyAnotherFileReadInItsPlace) {
  enum class Picked { itself, hard_link, other_file, not_there };
  struct Case {
    const char* what;
    Picked picked;
    bool read_there;  // the work folder holds a file of the name
    bool taken;
  };
  const Case cases[] = {
      {"the file read itself", Picked::itself, true, true},
      {"a hard link of the file read", Picked::hard_link, true, true},
      {"another file of the name", Picked::other_file, true, false},
      {"a pick that is not there", Picked::not_there, true, true},
      {"a name that reads nothing", Picked::other_file, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    const fs::path other = fs::path(dirs.work("")).parent_path().parent_path() / "other";
    fs::create_directories(other);
    const std::string read = dirs.work("A.CHI");
    if (c.read_there) TemporaryWorkDir::write(read, "read");
    std::string picked = (other / "A.CHI").string();
    if (c.picked == Picked::itself) picked = read;
    if (c.picked == Picked::hard_link) fs::create_hard_link(read, picked);
    if (c.picked == Picked::other_file) TemporaryWorkDir::write(picked, "picked");
    ChooserSession session(c.taken ? "" : "box ok\n");
    EXPECT_EQ(core::picked_is_read(picked, read), c.taken);
    const std::vector<std::string> boxes =
        c.taken ? std::vector<std::string>{}
                : std::vector<std::string>{error_box_line(picked + " is not read: the file of this name that is read "
                                                          "is " + read + " (the folders are set in File, Directories).")};
    EXPECT_EQ(session.boxes(), boxes);
  }
}

// The chooser of several files answers with the names on its line: one
// typed in a folder that does not hold it is the work folder's file of
// that name, taken with the others.
TEST(PickedIsRead, ANameTypedWhereNoFileHasItIsTheWorkFile) {
  TemporaryWorkDir dirs;
  const fs::path other = fs::path(dirs.work("")).parent_path().parent_path() / "other";
  fs::create_directories(other);
  TemporaryWorkDir::write(dirs.work("A.CHI"), "read");
  TemporaryWorkDir::write((other / "B.CHI").string(), "picked");
  ChooserSession session("file " + (other / "A.CHI").string() + " " + (other / "B.CHI").string() + "\n");
  std::array<core::FileName, 10> names;
  int count = -1, status = -1;
  const std::vector<std::string> chi = {".CHI"};
  core::GTFNMS("Select files with EXAFS data", chi, 10, count, names, status);
  EXPECT_EQ(status, core::kChosen);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(names[0].str(), "A.CHI         ");
  EXPECT_EQ(names[1].str(), "B.CHI         ");
  EXPECT_TRUE(session.boxes().empty()) << session.transcript();
}

}  // namespace
