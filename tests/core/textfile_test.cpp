/*
 * Checks that write_text_file replaces a file whole with newline-ended lines. When the directory
 * is missing, it must fail with a message naming the path and leave no extra file behind. put_at
 * and header_line place text by column, as the tab-form headers need.
 */
#include "core/files/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "file_helpers.h"

namespace {


TEST(Textfile, ReplacesAFileWholeOrLeavesItAlone) {
  TemporaryWorkDir dirs;
  const std::string path = dirs.work("KEEP.CHI");
  TemporaryWorkDir::write(path, "old\n");
  ASSERT_TRUE(core::write_text_file(path, {"a", "b"}).ok);
  EXPECT_EQ(TemporaryWorkDir::read(path), "a\nb\n");

  const core::FileStatus failed = core::write_text_file(dirs.work("NODIR/X.CHI"), {"a"});
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.message.find("NODIR/X.CHI"), std::string::npos) << failed.message;
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dirs.work(""))) ++entries;
  // The directory must hold only KEEP.CHI after the failed write.
  EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

TEST(Textfile, PutAtWritesOverAndPadsLikeTheTabForm) {
  std::string line = " ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Columns count from 1. Column 20 of this line holds S, so "%x" covers S and T.
  core::put_at(line, 20, "%x");
  EXPECT_EQ(line, " ABCDEFGHIJKLMNOPQR%xUVWXYZ");
  EXPECT_EQ(core::header_line("7", "%Start of data."), " 7                 %Start of data.");
}

}  // namespace
