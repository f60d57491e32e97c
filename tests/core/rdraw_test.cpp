// Raw beamline columns: real files, rows over several lines, the signal
// and monitor rules, and the full-arrays warning.
#include "core/files/rdraw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "core/blocks/eqini.h"
#include "chooser_session.h"
#include "file_helpers.h"
#include "support/captured_console.h"

namespace {

struct Columns {
  explicit Columns(std::size_t n = 4096)
      : energy(n, -1), signal1(n, -1), signal2(n, -1), monitor1(n, -1), monitor2(n, -1) {}
  // Packs the five vectors for read_raw_columns. Every slot starts at -1, so slots the reader
  // leaves alone stay visible.
  core::RawColumns spans() { return {energy, signal1, signal2, monitor1, monitor2}; }
  std::vector<float> energy, signal1, signal2, monitor1, monitor2;
};

// Rows after `n_header` lines that hold `n_columns` numbers, counted with
// the standard library's own number reading. Blank lines are passed over,
// as a row read in free form passes over them (fe.060 has one mid-data).
std::vector<std::vector<double>> rows_of(const std::string& path, int n_header, int n_columns) {
  std::istringstream text(TemporaryWorkDir::read(path));
  std::vector<std::vector<double>> rows;
  int line_number = 0;
  for (std::string line; std::getline(text, line);) {
    // Header lines are skipped by count, whether blank or not.
    if (++line_number <= n_header) continue;
    if (line.find_first_not_of(" \r") == std::string::npos) continue;
    std::istringstream fields(line);
    std::vector<double> row(static_cast<std::size_t>(n_columns));
    for (double& value : row) fields >> value;
    if (!fields) break;
    rows.push_back(row);
  }
  return rows;
}

TEST(Rdraw, ReadsTheRealNslsFiles) {
  struct Case { const char* file; int n_header, n_columns; std::array<int, 8> columns; };
  const Case cases[] = {
      {"raw/cu.012", 12, 4, {1, 3, 2, 2, 0, 2, 2, 0}},
      {"raw/fe.060", 18, 3, {1, 3, 2, 2, 0, 2, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = file_test::realdata(c.file);
    const auto expected = rows_of(path, c.n_header, c.n_columns);
    // Over 400 rows guards against the independent count stopping early.
    ASSERT_GT(expected.size(), 400u);
    Columns out;
    // Transmission: signal 2 is column 2 (I0), monitors from column 2.
    const core::RawRead read = core::read_raw_columns(path, c.n_header, c.columns, c.n_columns, 1, 1, out.spans());
    ASSERT_TRUE(read.status.ok) << read.status.message;
    EXPECT_FALSE(read.arrays_full);
    ASSERT_EQ(read.points, static_cast<int>(expected.size()));
    // Only the first and last rows are checked. signal1 comes from the row's third column and
    // signal2 from its second.
    for (std::size_t i : {std::size_t{0}, expected.size() - 1}) {
      EXPECT_EQ(out.energy[i], static_cast<float>(expected[i][0]));
      EXPECT_EQ(out.signal1[i], static_cast<float>(expected[i][2]));
      EXPECT_EQ(out.signal2[i], static_cast<float>(expected[i][1]));
    }
  }
}

TEST(Rdraw, RowsMaySpanLinesAndExtraNumbersAreDropped) {
  TemporaryWorkDir dirs;
  // Three columns; row 1 over two lines, row 2 with a fourth number that
  // is dropped; then a line of text ends the data.
  TemporaryWorkDir::write(dirs.data("SPLIT.DAT"), "header\n1 2\n3\n4 5 6 99\n7 8 9\nend of data\n10 11 12\n");
  Columns out(8);
  // The file has three columns and one header line, with experiment kind 1 and monitor kind 4.
  const core::RawRead read = core::read_raw_columns(dirs.data("SPLIT.DAT"), 1, {1, 2, 3, 3, 0, 1, 1, 0}, 3, 1, 4, out.spans());
  // Row 1 is 1 2 3 spread over two lines, row 2 is 4 5 6 with 99 dropped, and row 3 is 7 8 9. The
  // text "end of data" stops reading, so 10 11 12 is not taken.
  ASSERT_EQ(read.points, 3);
  EXPECT_EQ(out.energy, (std::vector<float>{1, 4, 7, -1, -1, -1, -1, -1}));
  // Signal 2 comes from column 3, so row 2 gives 6.
  EXPECT_EQ(out.signal2[1], 6.0f);
  EXPECT_EQ(out.monitor1[0], -1.0f) << "monitor kind 4 sets no monitor";
}

TEST(Rdraw, SignalTwoAndMonitorsFollowTheKinds) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.data("K.DAT"), "1 2 3 4 5 6 7\n");
  struct Case { const char* what; int experiment, monitor, n_columns; float signal2, monitor1, monitor2; };
  const Case cases[] = {
      {"transmission", 1, 1, 7, 3, 6, 7},
      {"fluorescence, several sample columns summed", 3, 2, 7, 3 + 4 + 5 + 6, 6, 7},
      {"MuX given", 4, 3, 7, 1, 6, 1},
      {"two columns leave signal 2", 2, 4, 2, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Columns out(4);
    // In the row 1..7 each value equals its column number, so the expected values name the columns
    // read. For example, fluorescence sums columns 3 to 6 into 18, and a two-column file leaves
    // signal 2 and both monitors at -1.
    const core::RawRead read = core::read_raw_columns(dirs.data("K.DAT"), 0, {1, 2, 3, 6, 0, 6, 7, 0},
                                                      c.n_columns, c.experiment, c.monitor, out.spans());
    ASSERT_EQ(read.points, 1);
    EXPECT_EQ(out.signal2[0], c.signal2);
    EXPECT_EQ(out.monitor1[0], c.monitor1);
    EXPECT_EQ(out.monitor2[0], c.monitor2);
  }
}

TEST(Rdraw, KeepsEveryPointUpToTheCapacityAndSaysSo) {
  TemporaryWorkDir dirs;
  // 4095, 4096 and 4100 rows straddle the 4096-slot capacity. The box is expected once the arrays
  // are full, and kPoints stops at 4096.
  for (const int rows : {4095, 4096, 4100}) {
    SCOPED_TRACE(rows);
    std::string text;
    for (int i = 1; i <= rows; ++i) text += std::to_string(i) + " 1\n";
    TemporaryWorkDir::write(dirs.data("FULL.DAT"), text);
    // RDRAW takes no kinds as arguments, so they are set in the shared EQINI block before the
    // call.
    core::EQINI.IPAR[core::ipar::kExperiment] = 4;
    core::EQINI.IPAR[core::ipar::kMonitor] = 4;
    ChooserSession session(rows >= 4096 ? "box ok\n" : "");
    Columns out;
    core::RDRAW("FULL.DAT", 0, {1, 2, 0, 0, 0, 0, 0, 0}, 2, out.spans());
    EXPECT_EQ(core::EQINI.IPAR[core::ipar::kPoints], std::min(rows, 4096));
    // Index 4094 holds row 4095 in every case, which shows that rows up to the capacity are kept.
    EXPECT_EQ(out.energy[4094], 4095.0f);
    if (rows >= 4096) {
      EXPECT_EQ(session.boxes(),
                std::vector<std::string>{error_box_line("Maximum number of datapoints (4096) reached. Proceed with caution!")});
    } else {
      EXPECT_TRUE(session.boxes().empty());
    }
  }
}

TEST(Rdraw, ASampleRangeBeyondTheRowSumsItsFieldsOnly) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.data("K.DAT"), "1 2 3 4\n5 6 7 8\n");
  Columns out(4);
  // The sample range ends at INT32_MAX, yet the sum must stop at the row's last field. For row 2
  // that is columns 3 and 4: 7 + 8 = 15.
  const core::RawRead read = core::read_raw_columns(dirs.data("K.DAT"), 0, {1, 2, 3, INT32_MAX, 0, 0, 0, 0}, 4,
                                                    3, 4, out.spans());
  ASSERT_EQ(read.points, 2);
  EXPECT_EQ(out.signal2[1], 7.0f + 8.0f);
}

TEST(Rdraw, NoRowReadGivesNoPointsAndSaysSo) {
  TemporaryWorkDir dirs;
  // The third line's 8900x is not a number, so no row can be read.
  TemporaryWorkDir::write(dirs.data("TEXT.DAT"), "header\nenergy i0 it\n8900x 1 2\n");
  core::EQINI.IPAR[core::ipar::kExperiment] = 1;
  core::EQINI.IPAR[core::ipar::kMonitor] = 4;
  // kPoints starts at 17 to show that a failed read sets it to 0.
  core::EQINI.IPAR[core::ipar::kPoints] = 17;
  ChooserSession session("box ok\n");
  Columns out(4);
  core::RDRAW("TEXT.DAT", 1, {1, 2, 3, 3, 0, 0, 0, 0}, 3, out.spans());
  EXPECT_EQ(core::EQINI.IPAR[core::ipar::kPoints], 0);
  EXPECT_EQ(session.boxes(), std::vector<std::string>{error_box_line("No data points could be read from TEXT.DAT")});
}

TEST(Rdraw, AMissingFileEndsTheProgram) {
  TemporaryWorkDir dirs;
  CapturedConsole console;
  Columns out(4);
  // A missing data file must end through FatalExit rather than return zero points.
  EXPECT_THROW(core::RDRAW("NONE.DAT", 0, {1, 2, 0, 0, 0, 0, 0, 0}, 2, out.spans()), FatalExit);
}

}  // namespace
