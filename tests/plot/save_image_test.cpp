// Saving the plot window's drawing (Save Graph): an image that was not
// written is said in a box with its reason and the old file stays.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "plot/plevnt.h"
#include "plot_session.h"
#include "support/work_dir.h"

namespace {

TEST(SaveGraph, AnImageNotWrittenIsSaidInABoxAndTheOldFileStays) {
  TemporaryWorkDir dirs;
  const std::string protected_image = dirs.work("OLD.BMP");
  TemporaryWorkDir::write(protected_image, "old image");
  ASSERT_EQ(::chmod(protected_image.c_str(), 0444), 0);
  struct Case {
    const char* what;
    std::string answer;  // the chooser's answer
    std::string box;     // "" when no box is shown
  };
  const Case cases[] = {
      {"written", dirs.work("NEW.BMP"), ""},
      {"write-protected", protected_image, protected_image + " is write-protected: it is not replaced."},
      {"no such folder", dirs.work("none/PLOT.BMP"), "Error while writing file " + dirs.work("none/PLOT.BMP")},
      {"cancelled", "cancel", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlotSession session("menu 40004\nfile " + c.answer + "\n" + (c.box.empty() ? "" : "box ok\n") + "key 13\n");
    kit::IGrSelect(kit::kTargetWindow, 0);
    int code = -1;
    plot::PLEVNT(code);
    EXPECT_EQ(code, plot::kLeavePlot);
    const std::string transcript = session.transcript();
    if (c.box.empty()) {
      EXPECT_EQ(transcript.find("box:"), std::string::npos) << transcript;
    } else {
      EXPECT_NE(transcript.find("image: " + c.answer + " not written\nbox: VORN error | " + c.box + " -> ok\n"),
                std::string::npos)
          << transcript;
    }
  }
  EXPECT_EQ(TemporaryWorkDir::read(protected_image), "old image");
  EXPECT_TRUE(TemporaryWorkDir::read(dirs.work("NEW.BMP")).starts_with("BM"));
}

}  // namespace
