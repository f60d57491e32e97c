// .INF files of Fourier-filtered EXAFS: layout, default name, reading back.
#include "core/files/dwrinf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/files/drdinf.h"
#include "chooser_session.h"
#include "file_helpers.h"

namespace {

using file_test::golden;

constexpr double kG158Relative = 1e-8;  // G15.8 keeps 8 significant digits

struct Spectrum {
  std::vector<double> k = {2.95, 3.0, 3.05, 3.1, 3.15};
  std::vector<double> chi = {0.25, 0.0123456789, -0.00456, 1.5e-5, -0.75};
  std::vector<double> amp = {0.5, 0.61, 0.72, 0.83, 0.94};
  std::vector<double> phase = {-1.5, -1.25, -1.125, 1.0625, 2.5};
  std::vector<double> sd1 = {0.001, 0.002, 0.003, 0.004, 0.005};
  std::vector<double> sd2 = {0.011, 0.012, 0.013, 0.014, 0.015};
  std::vector<double> sd3 = {0.021, 0.022, 0.023, 0.024, 0.025};
};

// The read-back test shows 3 and 12.5 as the reliable k range and 1.2 and 2.8 as the inverse R
// range; ft_type goes in the sixth place.
core::FilterRanges ranges(int ft_type) {
  return {3.0, 12.5, 2.5, 13.0, 3, ft_type, 1.2, 2.8};
}

TEST(Dwrinf, WritesTheWindowInFourOrSevenColumns) {
  TemporaryWorkDir dirs;
  const Spectrum s;
  // Empty deviation columns give the four-column file; full ones give the seven-column file below.
  const core::FilteredColumns plain{s.k, s.chi, s.amp, s.phase, {}, {}, {}};
  ASSERT_TRUE(core::write_inf_file(dirs.work("A.INF"), "FE1.CHI", "FE1.REF", ranges(0), plain, 1, 3).ok);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.INF")), golden("exafs_files_reference.txt", "inf type 0"));

  const core::FilteredColumns averaged{s.k, s.chi, s.amp, s.phase, s.sd1, s.sd2, s.sd3};
  ASSERT_TRUE(core::write_inf_file(dirs.work("B.INF"), "FE1.CHI", "FE1.REF", ranges(2), averaged, 1, 3).ok);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("B.INF")), golden("exafs_files_reference.txt", "inf type 2"));
}

TEST(Dwrinf, DefaultNameKeepsTheTextUpToTheFirstDotAndTheWholeExtension) {
  const struct { const char* source; const char* name; } cases[] = {
      {"FE1.CHI", "FE1.INF"},
      {"FE1", "FE1.INF"},
      {"A.B.CHI", "A.INF"},
      {".CHI", "UNKNOWN.INF"},
      {"ABCDEFGHI.CHI", "ABCDEFGHI.INF"},   // 13 characters: fills the name
      {"ABCDEFGHIJ.CHI", "ABCDEFGHI.INF"},  // a base one longer is shortened
      {"ABCDEFGHIJKL", "ABCDEFGHI.INF"},
  };
  // The base before the first dot is kept to at most 9 characters, so base plus ".INF" fills at
  // most 13. "ABCDEFGHIJ" has 10 and loses its J, and an empty base becomes UNKNOWN.
  for (const auto& c : cases) EXPECT_EQ(core::inf_default_name(c.source), c.name) << c.source;
}

TEST(Dwrinf, TheCommandWritesTheTransformRangeToTheChosenName) {
  TemporaryWorkDir dirs;
  Spectrum s;
  core::FilterRanges r = ranges(0);
  r.k_min_forward = 3.0;
  // Only 3.0, 3.05 and 3.1 lie in this range with both ends included, which is why the number of
  // points is 3.
  r.k_max_forward = 3.1;
  const core::FilteredColumns averaged{s.k, s.chi, s.amp, s.phase, s.sd1, s.sd2, s.sd3};
  {
    // The scripted chooser cancels, and the empty work directory shows that nothing was written.
    ChooserSession session("file cancel\n");
    core::Dwrinf(averaged, "FE1.CHI", "", r);
    EXPECT_TRUE(std::filesystem::is_empty(dirs.work("")));
  }
  {
    ChooserSession session("file FE1.INF\n");
    core::Dwrinf(averaged, "FE1.CHI", "", r);
    EXPECT_NE(session.transcript().find("chooser: Fourier Filtered EXAFS File |"), std::string::npos);
  }
  std::string text = TemporaryWorkDir::read(dirs.work("FE1.INF"));
  EXPECT_NE(text.find("    3              %Number of points."), std::string::npos);
  // The row for k = 3.05, with sd1 of 0.003 as its fifth column.
  EXPECT_NE(text.find("    3.0500000      -0.45600000E-02   0.72000000       -1.1250000       0.30000000E-02"),
            std::string::npos);
  // Deviations computed are written even where chi's is 0, as it is
  // outside a filtered window; a spectrum without them has four columns.
  s.sd1[0] = s.sd1[1] = s.sd1[2] = 0;
  {
    ChooserSession session("file FE2.INF\n");
    core::Dwrinf({s.k, s.chi, s.amp, s.phase, s.sd1, s.sd2, s.sd3}, "FE1.CHI", "", r);
  }
  text = TemporaryWorkDir::read(dirs.work("FE2.INF"));
  // An sd1 of 0 still prints, followed by sd2 of 0.013, so a zero deviation does not drop its
  // column.
  EXPECT_NE(text.find("    3.0500000      -0.45600000E-02   0.72000000       -1.1250000       0.00000000E+00"
                      "   0.13000000E-01"),
            std::string::npos)
      << text;
  ChooserSession session("file FE3.INF\n");
  core::Dwrinf({s.k, s.chi, s.amp, s.phase, {}, {}, {}}, "FE1.CHI", "", r);
  text = TemporaryWorkDir::read(dirs.work("FE3.INF"));
  // The phase ends the row, trailing blanks included, with no deviation columns after it.
  EXPECT_NE(text.find("    3.0500000      -0.45600000E-02   0.72000000       -1.1250000    \n"), std::string::npos);
}

TEST(Drdinf, ReadsBackBothFormsAndMarksAFileWithoutSpreads) {
  TemporaryWorkDir dirs;
  const Spectrum s;
  // The columns are views: the empty ones must outlive them too.
  const std::vector<double> none;
  for (const bool averaged : {false, true}) {
    SCOPED_TRACE(averaged ? "seven columns" : "four columns");
    const core::FilteredColumns columns{s.k, s.chi, s.amp, s.phase, averaged ? s.sd1 : none,
                                        averaged ? s.sd2 : none, averaged ? s.sd3 : none};
    // A first of 0 and a last of 5 write all five points, as the count read back shows.
    ASSERT_TRUE(core::write_inf_file(dirs.work("R.INF"), "FE1.CHI", "FE1.REF",
                                     ranges(averaged ? 1 : 0), columns, 0, 5).ok);
    // The deviation arrays start at 9, so any slot Drdinf leaves alone stays visible.
    std::vector<double> k(8), chi(8), amp(8), phase(8), sd1(8, 9.0), sd2(8, 9.0), sd3(8, 9.0);
    core::FilterRanges read;
    int n = 0;
    // Drdinf is given the bare name, and it finds the file written into the work directory.
    core::Drdinf("R.INF", {k, chi, amp, phase, sd1, sd2, sd3}, n, read);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(read.k_min_reliable, 3.0);
    EXPECT_EQ(read.k_max_reliable, 12.5);
    EXPECT_EQ(read.r_min_inverse, 1.2);
    EXPECT_EQ(read.r_max_inverse, 2.8);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(chi[i], s.chi[i], std::fabs(s.chi[i]) * kG158Relative);
      EXPECT_NEAR(phase[i], s.phase[i], std::fabs(s.phase[i]) * kG158Relative);
    }
    if (averaged) {
      EXPECT_NEAR(sd3[4], 0.025, 0.025 * kG158Relative);
    } else {
      EXPECT_EQ(sd1[0], 0.0);  // the mark of no spreads
      EXPECT_EQ(sd1[1], 9.0);  // the rest untouched
      EXPECT_EQ(sd3[0], 9.0);
    }
  }
}

TEST(Drdinf, ADamagedHeaderOrDataLineIsNamed) {
  TemporaryWorkDir dirs;
  const Spectrum s;
  const core::FilteredColumns plain{s.k, s.chi, s.amp, s.phase, {}, {}, {}};
  ASSERT_TRUE(core::write_inf_file(dirs.work("D.INF"), "FE1.CHI", "", ranges(0), plain, 0, 5).ok);
  std::string text = TemporaryWorkDir::read(dirs.work("D.INF"));
  const std::string good = text;
  struct Case { const char* what; std::string from, to; const char* line; };
  // The R-range value and a data value of amp are damaged in place; a letter O in place of the
  // digit 0 makes the number unreadable.
  const Case cases[] = {
      {"R range unreadable", "   1.2000000  ", "   one        ", "line 10"},
      {"data value unreadable", "0.61000000", "0.61O00000", "line 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = good;
    const auto at = damaged.find(c.from);
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, c.from.size(), c.to);
    TemporaryWorkDir::write(dirs.work("D.INF"), damaged);
    std::vector<double> a(8), b(8), c2(8), d(8), e(8), f(8), g(8);
    core::FilterRanges read;
    int n = 0;
    // read_inf_file returns its failure as a status whose message names the damaged line.
    const core::FileStatus status = core::read_inf_file(dirs.work("D.INF"), {a, b, c2, d, e, f, g}, n, read);
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find(c.line), std::string::npos) << status.message;
  }
}

}  // namespace
