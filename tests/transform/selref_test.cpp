// The reference chooser of the background step: which file it reads.
#include "transform/selref.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/chooser_session.h"
#include "support/work_dir.h"

namespace {

namespace fs = std::filesystem;

// With no reference of its name in the work folder, the one in the
// reference folder is read: a reference picked in another folder beside
// it is refused naming both, and the chooser opens again in the folder
// picked in, where the next name is looked for.
TEST(Selref, AReferencePickedElsewhereBesideOneInTheReferenceFolderIsRefused) {
  TemporaryWorkDir dirs;
  const fs::path other = fs::path(dirs.work("")).parent_path().parent_path() / "other";
  fs::create_directories(other);
  TemporaryWorkDir::write(dirs.ref("CU.REF"), "read");
  TemporaryWorkDir::write((other / "CU.REF").string(), "picked");
  TemporaryWorkDir::write((other / "NI.REF").string(), "picked");
  ChooserSession session("file " + (other / "CU.REF").string() + "\nbox ok\nfile NI.REF\n");
  std::string name = "A.RE         ";
  transform::SELREF(name);
  EXPECT_EQ(name, "NI.REF       ");
  EXPECT_EQ(session.boxes(), std::vector<std::string>{error_box_line(
                                 (other / "CU.REF").string() + " is not read: the file of this name that is read is " +
                                 dirs.ref("CU.REF") + " (the folders are set in File, Directories).")});
  EXPECT_NE(session.transcript().find("chooser: Select reference for correction | VORN reference|*.REF| -> " +
                                      (other / "NI.REF").string() + "\n"),
            std::string::npos)
      << session.transcript();
}

}  // namespace
