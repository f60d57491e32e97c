// Ticking items of a list in dialog 122, answered through the kit's script.
#include "core/console/sellst.h"

#include <gtest/gtest.h>

#include "chooser_session.h"

namespace {

// Builds n names, row i holding FILEi.CHI: Names(3) gives FILE1.CHI, FILE2.CHI, FILE3.CHI, the
// names the grid's second column is expected to show.
std::vector<std::string> Names(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back("FILE" + std::to_string(i) + ".CHI");
  return names;
}

}  // namespace

// With no items, the script only presses button 1, and the transcript shows that dialog 122 is
// still shown and then unloaded.
TEST(Sellst, EmptyListConfirmedGivesStatusZero) {
  ChooserSession session("button 1\n");
  std::vector<std::string> names;
  std::vector<int> ticks;
  int status = -1;
  core::SELLST(0, names, "Select files to plot", ticks, status);
  EXPECT_EQ(status, core::kSelectionConfirmed);
  EXPECT_EQ(session.transcript(), "dialog 122: shown\ndialog 122: unloaded\n");
}

TEST(Sellst, TwelveItemsAreAllShownAndTheUsersTicksReturned) {
  // The script ticks row 12 and unticks row 1 of grid 1162 before button 1. The tick passed in on
  // row 1 is first drawn as cell 1 1 = 1, and the result holds only the twelfth tick.
  ChooserSession session("check 1162 12 1 1\ncheck 1162 1 1 0\nbutton 1\n");
  const std::vector<std::string> names = Names(12);
  std::vector<int> ticks(12, 0);
  ticks[0] = 1;
  int status = -1;
  core::SELLST(12, names, "Select files to plot", ticks, status);
  EXPECT_EQ(status, core::kSelectionConfirmed);
  std::vector<int> expected(12, 0);
  expected[11] = 1;
  EXPECT_EQ(ticks, expected);
  const std::string shown = session.transcript();
  EXPECT_NE(shown.find("dialog 122 grid 1162 cell 1 1 = 1\n"), std::string::npos);
  EXPECT_NE(shown.find("dialog 122 grid 1162 cell 12 2 = FILE12.CHI\n"), std::string::npos);
}

TEST(Sellst, CancelOrClosingLeavesTheTicks) {
  // Button 2 and closing the dialog both count as cancel: the tick the script made on row 2 is
  // dropped, and the ticks stay {1, 0, 1}.
  for (const char* leave : {"button 2\n", "close\n"}) {
    SCOPED_TRACE(leave);
    ChooserSession session(std::string("check 1162 2 1 1\n") + leave);
    const std::vector<std::string> names = Names(3);
    std::vector<int> ticks = {1, 0, 1};
    int status = -1;
    core::SELLST(3, names, "", ticks, status);
    EXPECT_EQ(status, core::kSelectionCancelled);
    EXPECT_EQ(ticks, (std::vector<int>{1, 0, 1}));
  }
}

TEST(Sellst, NamesAreShownOnly) {
  // Typing into a name cell (row 1, column 2) must be refused because the cell is locked; here the
  // names come as 14-character fixed texts through a span.
  ChooserSession session("cell 1162 1 2 OTHER.CHI\nbutton 1\n");
  const std::vector<core::FixedText<14>> names = {core::FixedText<14>("A.CHI")};
  std::vector<int> ticks = {0};
  int status = -1;
  core::SELLST(1, std::span<const core::FixedText<14>>(names), "", ticks, status);
  EXPECT_NE(session.transcript().find("dialog 122 grid 1162 cell 1 2 locked, refused OTHER.CHI\n"), std::string::npos)
      << session.transcript();
}
