// Grids of the engine's test dialog: growing, locked cells, full values,
// check-box cells, and the script's cell lines.
#include "kit/dialogs/grid.h"

#include <array>
#include <gtest/gtest.h>

#include "engine_dialogs.h"
#include "kit/dialogs/dialog.h"
#include "kit/session/message.h"
#include "scripted.h"

namespace {

// Registers the engine's test dialogs, loads and shows dialog 9000, and enables field-changed
// messages so that the script's cell lines reach the program as messages.
void ShowGrid() {
  RegisterEngineTestDialogs();
  kit::WDialogLoad(9000);
  kit::WDialogShow(-1, -1, 0, 3);
  kit::WMessageEnable(kit::kFieldChanged, 1);
}

// Takes one message and throws it away; each call lets the kit act on the next script line.
void TakeMessage() {
  int type = 0;
  kit::MessageRecord record;
  kit::WMessage(type, record);
}

}  // namespace

// Script lines give row, then column, then value, while the kit's grid calls take column before
// row.
TEST(Grid, GrowsFromTheTemplateBeyondItsRowsAndColumns) {
  ScriptedKit session("cell 9030 16 16 2\ncell 9030 16 7 1\n");
  ShowGrid();
  // The template starts the grid at 10 rows (info 2) and 6 columns (info 1); both grow to 16
  // below.
  EXPECT_EQ(kit::WInfoGrid(9030, 2), 10);
  EXPECT_EQ(kit::WInfoGrid(9030, 1), 6);
  kit::WGridRows(9030, 16);
  kit::WGridColumns(9030, 16);
  EXPECT_EQ(kit::WInfoGrid(9030, 2), 16);
  EXPECT_EQ(kit::WInfoGrid(9030, 1), 16);
  // Columns beyond the template repeat its last column (a list).
  kit::WGridPutCellOption(9030, 12, 16, 2);
  // Each take applies one script line, setting row 16 of columns 16 and 7.
  TakeMessage();
  TakeMessage();
  int option = 0;
  // Column 12, row 16 holds the program's own put of option 2; the two reads after it return the
  // script's choices.
  kit::WGridGetCellOption(9030, 12, 16, option);
  EXPECT_EQ(option, 2);
  kit::WGridGetCellOption(9030, 16, 16, option);
  EXPECT_EQ(option, 2);
  kit::WGridGetCellOption(9030, 7, 16, option);
  EXPECT_EQ(option, 1);
  // The program's put is echoed row first, as "cell 16 12", although the call named column 12
  // first.
  EXPECT_NE(session.transcript().find("dialog 9100 grid 9030 cell 16 12 = 2\n"), std::string::npos);
}

// With three columns left, the script's line for column 4 names a cell the user cannot reach, so
// the session ends with status 4 as any misfitting line does.
TEST(Grid, FewerColumnsHideTheRestFromTheUser) {
  ScriptedKit session("cell 9030 1 4 2.0\n");
  ShowGrid();
  kit::WGridColumns(9030, 3);
  int type = 0;
  kit::MessageRecord record;
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), 4);
}

// Typing into a locked cell, or ticking one, is refused: the cell keeps
// its value and no message comes. Unlocked again, it takes the typing.
TEST(Grid, LockedCellsTakeTheProgramsPutsButNotTheUsersEdits) {
  ScriptedKit session("cell 9030 2 3 7.5\ntypecell 9030 2 3 8.5\ncheck 9030 2 5 1\ncell 9030 1 3 2.5\n"
                      "cell 9030 2 3 9.5\n");
  ShowGrid();
  // State 2 locks column 3 and column 5 of row 2; the program's put of 4.25 into the locked cell
  // still lands.
  kit::WGridStateCell(9030, 3, 2, 2);
  kit::WGridStateCell(9030, 5, 2, 2);
  kit::WGridPutCellReal(9030, 3, 2, 4.25f);
  int type = 0;
  kit::MessageRecord record;
  kit::WMessage(type, record);  // the first message: the cell above, left
  // record.x packs row * 256 + column, so row 1, column 3 gives 259; the three refused lines
  // before it sent no message.
  EXPECT_EQ(record.x, 1 * 256 + 3);
  float value = 0.0f;
  kit::WGridGetCellReal(9030, 3, 2, value);
  EXPECT_EQ(value, 4.25f);
  int ticked = 1;
  kit::WGridGetCellCheckBox(9030, 5, 2, ticked);
  // The refused tick leaves the locked check box unticked.
  EXPECT_EQ(ticked, 0);
  // State 1 unlocks the cell, so the script's 9.5 is taken and reported as 2 * 256 + 3 = 515.
  kit::WGridStateCell(9030, 3, 2, 1);
  kit::WMessage(type, record);
  EXPECT_EQ(record.x, 2 * 256 + 3);
  kit::WGridGetCellReal(9030, 3, 2, value);
  EXPECT_EQ(value, 9.5f);
  const std::string& shown = session.transcript();
  // The three refusals appear in script order, each with the value that was turned away.
  EXPECT_NE(shown.find("dialog 9100 grid 9030 cell 2 3 locked, refused 7.5\n"
                       "dialog 9100 grid 9030 cell 2 3 locked, refused 8.5\n"
                       "dialog 9100 grid 9030 cell 2 5 locked, refused 1\n"),
            std::string::npos)
      << shown;
}

TEST(Grid, NumericCellsKeepTheFullValueUntilTheUserEditsThem) {
  ScriptedKit session("cell 9030 2 4 1.5\n");
  ShowGrid();
  const std::array<double, 3> kmin = {0.123456789, 2.0, 3.987654321};
  // The whole column goes in as three rows; reading it back returns every digit although the cells
  // show only two decimals.
  kit::WGridPutDouble(9030, 4, kmin);  // the column's own F8.2
  std::array<double, 3> back{};
  kit::WGridGetDouble(9030, 4, back);
  EXPECT_EQ(back, kmin);
  std::string shown;
  kit::WGridGetCellString(9030, 4, 1, shown);
  EXPECT_EQ(shown, "0.12");
  // F5.1 rounds only what row 3 shows, to "4.0"; the stored 3.987654321 comes back unchanged
  // afterwards.
  kit::WGridPutCellDouble(9030, 4, 3, 3.987654321, "F5.1");
  kit::WGridGetCellString(9030, 4, 3, shown);
  EXPECT_EQ(shown, "4.0");
  // Applies the script's 1.5 to row 2: only the edited cell loses its full value.
  TakeMessage();
  kit::WGridGetDouble(9030, 4, back);
  EXPECT_EQ(back, (std::array<double, 3>{0.123456789, 1.5, 3.987654321}));
  EXPECT_NE(session.transcript().find("dialog 9100 grid 9030 cell 1 4 = 0.12\n"), std::string::npos);
}

TEST(Grid, CheckBoxCellsReadBackTickedForAnyNonZeroPut) {
  ScriptedKit session("");
  ShowGrid();
  const std::array<int, 4> put = {0, 1, 2, -1};
  // Any non-zero put, 2 and -1 included, reads back as 1.
  kit::WGridPutCheckBox(9030, 5, put);
  std::array<int, 4> back{};
  kit::WGridGetCheckBox(9030, 5, back);
  EXPECT_EQ(back, (std::array<int, 4>{0, 1, 1, 1}));
  kit::WGridPutCellCheckBox(9030, 5, 1, 2);
  int tick = 0;
  kit::WGridGetCellCheckBox(9030, 5, 1, tick);
  EXPECT_EQ(tick, 1);
}

// Each case runs in a fresh session, and only the word "refused" in the transcript tells whether
// the column turned the value away.
TEST(Grid, TypedCellsAreCheckedByTheirColumn) {
  struct Case {
    const char* line;
    bool refused;
  };
  const Case cases[] = {
      {"cell 9030 1 2 100", false}, {"cell 9030 1 2 101", true},  // Count: 0 .. 100
      {"cell 9030 1 2 1.5", true},  {"cell 9030 1 6 2", false},   // Kind: 2 options
      {"cell 9030 1 6 3", true},    {"cell 9030 1 1 any text", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptedKit session(std::string(c.line) + "\n");
    ShowGrid();
    TakeMessage();
    EXPECT_EQ(session.transcript().find("refused") != std::string::npos, c.refused) << session.transcript();
  }
}

TEST(Grid, RangeSetAtRunTimeLimitsAnIntegerColumn) {
  ScriptedKit session("cell 9030 1 2 5\n");
  ShowGrid();
  // Limits column 2 to 1 .. 4, so the script's 5 is refused and the cell stays empty.
  kit::WGridRangeInteger(9030, 2, 1, 4);
  TakeMessage();
  int count = -1;
  kit::WGridGetCellInteger(9030, 2, 1, count);
  EXPECT_EQ(count, 0);  // empty: not a number, read as 0
  // Reading the empty cell sets the number error, and that first query clears it: the second query
  // returns none.
  EXPECT_EQ(kit::InfoError(), kit::kErrorNumber);
  EXPECT_EQ(kit::InfoError(), kit::kErrorNone);
}

TEST(Grid, CurrentCellMovesWithTypingAndWithTheProgram) {
  ScriptedKit session("cell 9030 1 6 1\ncell 9030 10 6 1\n");
  ShowGrid();
  // Info 4 and 5 give the current column and row.
  kit::WGridSetCell(9030, 3, 4);
  EXPECT_EQ(kit::WInfoGrid(9030, 4), 3);
  EXPECT_EQ(kit::WInfoGrid(9030, 5), 4);
  int type = 0;
  kit::MessageRecord record;
  kit::WMessage(type, record);  // the last column: on to the next row
  int column = 0, row = 0;
  // record.y holds the new current cell, which WGridPos splits; an entry in the last column (6) of
  // row 1 moves it to column 1 of row 2.
  kit::WGridPos(record.y, column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 2);
  kit::WMessage(type, record);  // the last cell stays
  // Row 10, column 6 is the last cell of the 10 rows, so the current cell does not move on and x
  // equals y.
  EXPECT_EQ(record.x, record.y);
  EXPECT_EQ(kit::WInfoGrid(9030, 5), 10);
}

TEST(Grid, ClearingTheGridEmptiesValuesButKeepsLocks) {
  ScriptedKit session("");
  ShowGrid();
  kit::WGridPutCellDouble(9030, 4, 1, 2.0);
  kit::WGridStateCell(9030, 4, 1, 2);
  // Clearing also empties the locked cell; labels can still be set afterwards, and the row count
  // stays at the template's 10.
  kit::WDialogClearField(9030);
  std::string text = "x";
  kit::WGridGetCellString(9030, 4, 1, text);
  EXPECT_EQ(text, "");
  kit::WGridLabelRow(9030, 1, "1, N");
  kit::WGridLabelColumn(9030, 1, "2, DW");
  EXPECT_EQ(kit::WInfoGrid(9030, 2), 10);
}

// The grids that only show values: the column numbers and raw files of
// the template reduction and the edges of Plot MuX refuse typing.
TEST(Grid, DisplayOnlyColumnsOfTheTableAreLocked) {
  struct Case { int dialog, grid, row, column; };
  const Case cases[] = {{131, 1018, 1, 1}, {131, 1018, 2, 2}, {131, 1217, 1, 1}, {142, 1231, 1, 2}};
  // Loads and shows each dialog directly, then unloads it so the next case starts from a fresh
  // load.
  for (const Case& c : cases) {
    const std::string cell = std::to_string(c.row) + " " + std::to_string(c.column);
    SCOPED_TRACE(std::to_string(c.grid) + " " + cell);
    ScriptedKit session("cell " + std::to_string(c.grid) + " " + cell + " 7\n");
    kit::WDialogLoad(c.dialog);
    kit::WDialogShow(-1, -1, 0, 3);
    kit::WMessageEnable(kit::kFieldChanged, 1);
    int type = 0;
    kit::MessageRecord record;
    // The display-only cell refuses the script's 7 and sends no message, so the next wait finds
    // the script empty and ends with status 3.
    EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), 3) << "nothing sent";
    EXPECT_NE(session.transcript().find("dialog " + std::to_string(c.dialog) + " grid " + std::to_string(c.grid) + " cell " + cell +
                                           " locked, refused 7\n"),
              std::string::npos)
        << session.transcript();
    kit::WDialogUnload(c.dialog);
  }
}
