/*
 * Checks that Rdmck groups free-form numbers into rows of four regardless of line breaks and
 * accepts 3.0D0 as 3.0. It also checks that reading stops at the first row it cannot complete or
 * at the vector's size, with the count reported in n_read. A missing file must end through
 * FatalExit.
 */
#include "core/files/rdmck.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "file_helpers.h"
#include "support/captured_console.h"

namespace {

TEST(Rdmck, TakesFourValuesARowWhateverTheLines) {
  TemporaryWorkDir dirs;
  // One value per line as the tables come, then a row on one line, then a
  // broken row.
  TemporaryWorkDir::write(dirs.work("CU.MCK"), "2.0\n-1.5\n0.25\n3.0D0\n4.0 -2.5 0.5 1.0\n5.0 x\n6 6 6 6\n");
  std::vector<std::array<float, 4>> rows(10);
  int n_read = -1;
  // Four single-value lines make row 1. The text in "5.0 x" stops reading, so the row "6 6 6 6" is
  // never reached.
  core::Rdmck("CU.MCK", rows, n_read);
  EXPECT_EQ(n_read, 2);
  EXPECT_EQ(rows[0], (std::array<float, 4>{2.0f, -1.5f, 0.25f, 3.0f}));
  EXPECT_EQ(rows[1], (std::array<float, 4>{4.0f, -2.5f, 0.5f, 1.0f}));

  std::vector<std::array<float, 4>> one(1);
  core::Rdmck("CU.MCK", one, n_read);
  EXPECT_EQ(n_read, 1) << "stops at the capacity";

  TemporaryWorkDir::write(dirs.work("BAD.MCK"), "text\n");
  n_read = 7;
  core::Rdmck("BAD.MCK", rows, n_read);
  EXPECT_EQ(n_read, 7) << "unchanged when no row could be read";

  CapturedConsole console;
  EXPECT_THROW(core::Rdmck("NONE.MCK", rows, n_read), FatalExit);
}

}  // namespace
