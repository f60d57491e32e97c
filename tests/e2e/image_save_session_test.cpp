// Whole sessions of Save Plot in a plot dialog: an image that was not
// written is said in a box and the status line says so, never "OK"; the
// status tells the last save, either way.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "support/reduction_inis.h"
#include "support/vorn_session.h"

namespace {

namespace fs = std::filesystem;

TEST(ImageSaveSession, SavePlotOverAWriteProtectedImageIsRefusedThenANewOneSaved) {
  VornSandbox box(VORN_BINARY);
  box.use_own_directories();
  write_reduction_ini(kCopperFoil, box.dir("WORK"));
  const std::string image = box.dir("WORK") + "MUX.PNG";
  write_text_file(image, "old image");
  ASSERT_EQ(::chmod(image.c_str(), 0444), 0);
  // The MuX plot of CU.INI, Save Plot onto the write-protected image,
  // then onto a new one.
  const auto session = box.run("menu 40044\nfile CU.INI\nbox ok\nbutton 40004\nfile MUX.PNG\nbox ok\n"
                               "button 40004\nfile NEW.PNG\nbutton 1\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  const std::string refused = "image: " + image + " not written\nbox: VORN error | " + image +
                              " is write-protected: it is not replaced. -> ok\n";
  const std::size_t at = t.find(refused);
  ASSERT_NE(at, std::string::npos) << t;
  const std::size_t status = t.find("field 1236 = ", at);
  ASSERT_NE(status, std::string::npos) << t;
  EXPECT_EQ(t.substr(status, t.find('\n', status) - status), "field 1236 = Status: the plot was not saved") << t;
  EXPECT_EQ(read_text_file(image), "old image");
  const std::size_t saved = t.find("image: " + box.dir("WORK") + "NEW.PNG\n", status);
  ASSERT_NE(saved, std::string::npos) << t;
  EXPECT_TRUE(read_text_file(box.dir("WORK") + "NEW.PNG").starts_with("\x89PNG\r\n\x1a\n"));
  // The later save that succeeded is the one the status tells.
  const std::size_t after = t.find("field 1236 = ", saved);
  ASSERT_NE(after, std::string::npos) << t;
  EXPECT_EQ(t.substr(after, t.find('\n', after) - after), "field 1236 = Status: the plot was saved") << t;
}

}  // namespace
