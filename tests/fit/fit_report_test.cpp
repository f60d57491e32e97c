/*
 * Tests the exact text the fit report writes: solver messages, limit and residual-check lines,
 * fit-range checks, log heads and result figures, recognition of a log by its first two lines, and
 * the deviation, parameter and cross-correlation tables. Nearly every test compares whole strings
 * or line widths, so any change of spacing, precision or exponent letter in the formatters fails
 * here. The helpers `rule` and `one_shell` build inputs that later tests share. `one_shell` gives
 * one shell with four free parameters, which the table tests extend with free cumulants or more
 * shells.
 */
#include "fit/engine/fit_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fit/compare/compare_table.h"

namespace {

using Lines = std::vector<std::string>;

// Only codes 4 to 8 have a message; the codes around them (-1 to 3 and 9) give an empty string.
// Code 4 is checked only on its first 30 characters.
TEST(FitReport, SolverMessagesOnlyForCodesFourToEight) {
  EXPECT_EQ(fit::lmdrv_message(5), "Number of calls to FCN has reached or exceeded MAXFEV.");
  EXPECT_EQ(fit::lmdrv_message(4).substr(0, 30), "The cosine of the angle betwee");
  for (int info : {-1, 0, 1, 2, 3, 9}) EXPECT_EQ(fit::lmdrv_message(info), "") << info;
  for (int info = 4; info <= 8; ++info) EXPECT_NE(fit::lmdrv_message(info), "") << info;
}

TEST(FitReport, LimitHitsAndResidualChecks) {
  // A hit holds a zero-based shell, a slot and whether the upper limit was reached. Shell 0 prints
  // as "Shell 1" and shell 2 as "Shell 3"; false gives "lower limit" and true gives "upper limit".
  const std::vector<fit::LimitHit> hits = {{0, fit::slot::kN, false}, {2, fit::slot::kE0, true}};
  EXPECT_EQ(fit::limit_report_lines(hits),
            (Lines{"Shell 1", "   Coordination number equal to lower limit", "Shell 3",
                   "   InnerPotential correction equal to upper limit"}));
  // The free-count check reads only the first two counts (NFIT 5, FREE 4) and ignores the point
  // counts passed as 0.
  EXPECT_EQ(fit::residual_check_lines(fit::ResidualCheck::free_count, 5, 4, 0, 0),
            (Lines{"Number of fitparameters does not correspond to number of .TRUE. values in "
                   "FREE array.",
                   " NFIT:   5 FREE:   4"}));
  // The point-count check reads only the last two counts (fit 200, data 221).
  EXPECT_EQ(fit::residual_check_lines(fit::ResidualCheck::point_count, 0, 0, 200, 221),
            (Lines{"Number of points in fit and data are not equal.", " FIT :  200 DATA :  221"}));
  // With the ok kind, no lines are written even when counts are passed.
  EXPECT_TRUE(fit::residual_check_lines(fit::ResidualCheck::ok, 1, 1, 1, 1).empty());
}

TEST(FitReport, RangeCheckListsEveryFailure) {
  struct Case {
    const char* what;
    fit::RangeCheckInput input;
    Lines lines;
  };
  // The first six inputs are Kmin, Kmax, the first and last reliable data points, and RELmin and
  // RELmax. Each failing check adds a message line and a value line, in the order data range,
  // reference range, counts, errors, E0.
  const Case cases[] = {
      {"inside", {3, 14, 0.05, 16, 1.9, 20, {-10, -15}, 0, 0, 0, {}, {}}, {}},
      {"below the data and the references",
       {2.5, 14, 2.6, 16, 2.7, 20, {0}, 0, 0, 0, {}, {}},
       {"Minimum value of fit range less than first reliable point of input file!!!",
        "  Kmin:  2.50  , first point:  2.60",
        "Minimum value of fit range less than minimum value of combined reliability range for "
        "references!!!",
        "  Kmin:  2.50  , RELmin:  2.70"}},
      {"above both",
       {3, 17, 0.05, 16, 1.9, 15.5, {}, 0, 0, 0, {}, {}},
       {"Maximum value of fit range larger than last reliable point of input file!!!",
        "  Kmax: 17.00  , last point: 16.00",
        "Maximum value of fit range larger than maximum value of combined reliability range for "
        "references!!!",
        "  Kmax: 17.00  , RELmax: 15.50"}},
      {"counts and errors",
       {3, 14, 0.05, 16, 1.9, 20, {}, 3, 4, 4.0, {3.0, 3.05, 3.1}, {0.1, 0.0, -1.0}},
       {"Number of fit points less than number of free parameters!!!",
        "  Points:     3  , free parameters:   4",
        "Number of free parameters not less than number of independent points!!!",
        "  Free parameters:   4  , independent points:   4.00",
        "Data error not positive in fit range!!!", "  at:  3.05  , error:  0.000E+00"}},
      {"an E0 limit that removes kmin",
       {3, 14, 0.05, 16, 1.9, 20, {-10, -40}, 0, 0, 0, {}, {}},
       {"Shell    2, E0 shift : lower limit may cause crash during fit."}},
  };
  // SCOPED_TRACE names the case, so a failure shows which input broke.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fit::range_check_lines(c.input), c.lines);
  }
}

// The head frames the announcement between a blank line and a rule of 61 "=". The count is written
// into the sentence, and the head ends with a single-blank line.
TEST(FitReport, LogHeadAndResults) {
  EXPECT_EQ(fit::fit_log_head(12, "12/14/26", "19:30:05"),
            (Lines{"", " " + std::string(61, '='), "   Date: 12/14/26    Time: 19:30:05 ", "",
                   " A fit with 12 free parameters will be done.", " "}));
  // With zero free parameters, the announcement speaks of a calculation instead of a fit.
  EXPECT_EQ(fit::fit_announcement(0), "A calculation with the following parameters will be done.");
  fit::FitOutcome outcome;
  outcome.good = 4.78562, outcome.vark0 = 0.014032, outcome.varkw = 0.101369;
  outcome.varftm = 0.000194, outcome.varfti = 0.000268;
  // The first argument appears as "k2-weighed" in the header. The FT Im column holds varfti and
  // the Magnitude column holds varftm, the reverse of their field order. The goodness is rounded
  // to four decimals, so 4.78562 becomes 4.7856.
  EXPECT_EQ(fit::results_figures(2, outcome),
            (Lines{"",
                   " FitGoodness:  Variances: CHI k0-weighed  CHI k2-weighed  FT Im part  FT Magnitude",
                   "     4.7856                  0.014032       0.101369       0.000268    0.000194"}));
  // No degrees of freedom: the goodness is written as the word.
  outcome.good = fit::kUndefinedFigure;
  // The sentinel goodness prints as "undefined"; the other columns keep their places.
  EXPECT_EQ(fit::results_figures(2, outcome)[2],
            "  undefined                  0.014032       0.101369       0.000268    0.000194");
  // The Errors or Correlations head uses a 59-character rule and single blanks around Date and
  // Time, unlike the fit head.
  EXPECT_EQ(fit::report_block_head("12/14/26", "19:30:05"),
            (Lines{" ", " " + std::string(59, '='), " Date: 12/14/26 Time: 19:30:05 ", " "}));
}

// A blank and `n` "=", as the logs' rules stand in their files.
std::string rule(std::size_t n) { return std::string(" ").append(n, '='); }

// The program's logs begin as their first block does: a fit, an Errors or
// Correlations block, or a Compare Models stamp (written with a blank in
// front); anything else is not a log.
TEST(FitReport, ALogIsKnownByTheLinesItBeginsWith) {
  // The three real kinds of log beginning are built by the writers themselves, so this test
  // follows any change to their layout.
  const Lines fit_head = fit::fit_log_head(2, "12/14/26", "19:30:05");
  const Lines block_head = fit::report_block_head("12/14/26", "19:30:05");
  const auto compare_stamp = fit::log_stamp_lines(core::ClockTime{});
  struct Case {
    const char* what;
    std::string first, second;
    bool log;
  };
  // Lines with a trailing CR are accepted. Rules of 59 and 61 "=" behind one blank are accepted,
  // as are Compare Models stamps behind a blank. A 58-character rule, a missing blank, text after
  // the rule or a non-blank first line are refused.
  const Case cases[] = {
      {"a fit", fit_head[0], fit_head[1], true},
      {"an Errors block", block_head[0], block_head[1], true},
      {"Compare Models", " " + compare_stamp[0], " " + compare_stamp[1], true},
      {"written with CR LF", "\r", rule(61).append("\r"), true},
      {"a rule one short", "", rule(58), false},
      {"a rule without its blank", "", rule(61).substr(1), false},
      {"text after the rule", "", rule(61).append(" x"), false},
      {"a first line that is not blank", " NiO", rule(61), false},
      {"a .CHI file", " CMPSYN.CHI        %Source file.", "    5              %Start of data.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fit::begins_as_log(c.first, c.second), c.log);
  }
}

// The param row is in slot order: Lambda, N-cor, N, Delta-sigma, R, Eo, C3, C4, as the parameter
// table heads them. Only slots 2 to 5 are free, giving the labels N, DW, R and Eo in the
// correlation table.
fit::ShellModel one_shell() {
  fit::ShellModel model;
  model.n_shells = 1;
  model.param[0] = {0, 11.5, 11.07, 0.0035, 2.546, -0.73, 0, 0};
  model.free[0] = {0, 0, 1, 1, 1, 1, 0, 0};
  return model;
}

TEST(FitReport, DeviationTableColumns) {
  fit::ShellModel model = one_shell();
  std::array<fit::ShellModel::Row, fit::kMaxShells> sd{};
  sd[0] = {0, 0.07, 0.07, 0.000056, 0.00048, 0.077, 0, 0};
  const std::vector<std::string> names = {"Cu"};
  const Lines lines = fit::deviation_table_lines(model, names, sd);
  // Two header lines of widths 122 and 123 come before the row, so the table has three lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 122u);
  EXPECT_EQ(lines[1].size(), 123u);
  EXPECT_EQ(lines[2],
            "   Cu    11.50  0.07  11.07  0.07   0.00350  0.00006  2.546  0.000    -0.73  0.08   "
            "0.000E+00            0.000E+00");
  // Free cumulants: deviations right behind the values, C4 twelve columns
  // after the C3 value.
  model.param[0][fit::slot::kC3] = 0.0002, model.param[0][fit::slot::kC4] = 0.00005;
  model.free[0][fit::slot::kC3] = model.free[0][fit::slot::kC4] = 1;
  sd[0][fit::slot::kC3] = 0.00001, sd[0][fit::slot::kC4] = 0.000002;
  const std::string row = fit::deviation_table_lines(model, names, sd)[2];
  EXPECT_EQ(row.substr(82), "  0.200E-03 0.10E-04   0.500E-04 0.20E-05");
}

// The field is the value right-aligned in width 8 with 2 decimals, followed by "*" when free and a
// blank when fixed.
TEST(FitReport, ParameterTableStarsTheFreeParameters) {
  EXPECT_EQ(fit::parameter_field(1.5, 8, 2, true), "   1.50*");
  EXPECT_EQ(fit::parameter_field(1.5, 8, 2, false), "   1.50 ");
  fit::ShellModel model = one_shell();
  const std::vector<std::string> names = {"Cu"}, files = {"CUFEFF.REF"};
  const Lines lines = fit::parameter_table_lines(model, names, files);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 129u);
  EXPECT_EQ(lines[0].substr(0, 60), " Shell  Backsc    Ref.file     Lambda  N-cor    N     Delta-");
  // Cumulants are written with a D exponent here but with an E exponent in the deviation table.
  EXPECT_EQ(lines[2],
            "   1    Cu      CUFEFF.REF      0.00  11.50   11.07*   0.00350*  2.546*   -0.73*   "
            "0.000D+00   0.000D+00");
  // Free cumulants: the C3 star behind its value, C4 three columns after
  // the C3 value.
  model.param[0][fit::slot::kC3] = 0.0002, model.param[0][fit::slot::kC4] = -0.00005;
  model.free[0][fit::slot::kC3] = model.free[0][fit::slot::kC4] = 1;
  EXPECT_EQ(fit::parameter_table_lines(model, names, files)[2].substr(81),
            "  0.200D-03* -0.500D-04*");
}

TEST(FitReport, CrossCorrelationsInBlocksOfNine) {
  fit::ShellModel model = one_shell();
  // The matrix is 16 by 16 and stored column by column (index j*16+i). Off-diagonal entries are
  // 0.001*(i+1)*(j+1), so entry (0,1) prints as 0.002.
  std::array<double, 256> cor{};
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) cor[j * 16 + i] = i == j ? 1.0 : 0.001 * (i + 1) * (j + 1);
  // A single parameter has no cross terms, so no lines at all are written, not even the title.
  EXPECT_TRUE(fit::cross_correlation_lines(model, 1, cor).empty()) << "one parameter: nothing";

  // Four free parameters give the title, one header line and four rows, six lines in all.
  const Lines four = fit::cross_correlation_lines(model, 4, cor);
  ASSERT_EQ(four.size(), 6u);
  EXPECT_EQ(four[0], " CrossCorrelations:");
  EXPECT_EQ(four[1], "         1 N     1 DW    1 R     1 Eo" + std::string(44, ' '));
  EXPECT_EQ(four[2], " 1 N     1.000   0.002   0.003   0.004" + std::string(43, ' '));

  // Ten free parameters over three shells: two blocks, the second header
  // with one label at column 8 and every row with one value.
  model.n_shells = 3;
  model.free[1] = {0, 0, 1, 1, 1, 1, 0, 0};
  model.free[2] = {0, 0, 1, 1, 0, 0, 0, 0};
  const Lines ten = fit::cross_correlation_lines(model, 10, cor);
  ASSERT_EQ(ten.size(), 1u + 2 * 11);
  EXPECT_EQ(ten[12], std::string(8, ' ') + " 3 DW" + std::string(68, ' '));
  // The row for parameter 1 against parameter 10 is 0.001*1*10 = 0.010.
  EXPECT_EQ(ten[13], " 1 N     0.010" + std::string(67, ' '));
  EXPECT_EQ(ten[22], " 3 DW    1.000" + std::string(67, ' '));
  // Every line except the title is padded to 81 characters, however many columns its block has.
  for (const std::string& line : ten)
    if (line != " CrossCorrelations:") {
      EXPECT_EQ(line.size(), 81u);
    }
}

}  // namespace
