// Compare Models' figures and lines against the synthetic data set of
// tests/fit/fixtures/compare/make_compare.py: F values and their
// probabilities from numpy and scipy, table lines from gfortran.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "core/files/drdchi.h"
#include "core/files/rdref.h"
#include "fit/compare/compare_ftest.h"
#include "fit/compare/compare_model.h"
#include "fit/compare/compare_table.h"
#include "fit/engine/fit_statistics.h"
#include "numeric/csakm.h"
#include "numeric/dgami.h"
#include "numeric/pntrng.h"
#include "support/captured_console.h"

namespace {

// Every fixture this file reads comes from the compare subdirectory of the directory the build
// passes in as VORN_FIXTURES_DIR.
const std::string kCompareFixtures = std::string(VORN_FIXTURES_DIR) + "/compare";

// Sums and statistics in double: only rounding separates us from numpy.
constexpr double kRelative = 1e-9;
// FPROB works in single precision; P is in percent.
constexpr double kPercent = 1e-4;

// One "model" line of compare_expected.txt; nu() gives the degrees of freedom as nall minus nfree,
// so 40 points with 4 free parameters give 36.
struct ExpectedModel {
  std::string name;
  int first = 0, last = 0, nfree = 0;
  double nall = 0, eps2 = 0, q = 0, chi0 = 0;
  std::array<double, 4> sums{};
  double nu() const { return nall - nfree; }
};

// Model figures are keyed by model number, and F-test rows and variance ratios by the pair of
// model numbers they compare.
struct Expected {
  std::map<int, ExpectedModel> models;
  std::map<std::pair<int, int>, std::vector<std::array<double, 4>>> ftests;  // a, b, F, P
  std::map<std::pair<int, int>, std::array<double, 2>> ratios;               // F, P
};

// The fixture is parsed once, on the first call, into a function-local static that every later
// call shares. Lines that start with any other word are skipped, and a missing file leaves all
// three maps empty.
const Expected& expected() {
  static const Expected figures = [] {
    Expected e;
    std::ifstream in(kCompareFixtures + "/compare_expected.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string kind;
      s >> kind;
      if (kind == "model") {
        int m;
        ExpectedModel model;
        s >> m >> model.name >> model.first >> model.last >> model.nall >> model.nfree >>
            model.eps2 >> model.q >> model.chi0;
        // The four residual sums follow chi0 on the line, in order of weight 0 to 3.
        for (double& v : model.sums) s >> v;
        e.models[m] = model;
      } else if (kind == "ftest") {
        int m1, m2, row;
        std::array<double, 4> v;
        // The row number is read only to move past it; the order of the lines alone decides the
        // order of the rows.
        s >> m1 >> m2 >> row >> v[0] >> v[1] >> v[2] >> v[3];
        e.ftests[{m1, m2}].push_back(v);
      } else if (kind == "ratio") {
        int m1, m2;
        std::array<double, 2> v;
        s >> m1 >> m2 >> v[0] >> v[1];
        e.ratios[{m1, m2}] = v;
      }
    }
    return e;
  }();
  return figures;
}

// The aggregate order is nu, eps2, chi0, then the sums, so the degrees of freedom are computed
// here and not read.
fit::FTestModel ftest_model(const ExpectedModel& m) {
  return {m.nu(), m.eps2, m.chi0, m.sums};
}

// Each line is stored without its newline, and a missing file gives an empty vector.
std::vector<std::string> fixture_lines(const std::string& name) {
  std::ifstream in(kCompareFixtures + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A reference as the fit reads it: amplitude and phase splines of the table.
struct SplineReference {
  std::vector<double> amp_breaks, amp_coef, pha_breaks, pha_coef;
  // The reference is read into buffers of 4096 points, and k, amplitude and phase are trimmed to
  // the n points read before DCSAKM fits break points and four coefficients per point to each
  // curve.
  explicit SplineReference(const std::string& name) {
    std::vector<double> k(4096), chi(4096), amp(4096), pha(4096);
    core::ReferenceHeader header;
    int n = 0;
    // EXPECT rather than ASSERT: a failed read is reported and construction goes on with whatever
    // n was set.
    EXPECT_TRUE(core::read_ref_file(kCompareFixtures + "/" + name, header, {k, chi, amp, pha}, n).ok);
    for (auto* v : {&k, &amp, &pha}) v->resize(n);
    amp_breaks.resize(n), pha_breaks.resize(n), amp_coef.resize(4 * n), pha_coef.resize(4 * n);
    numeric::DCSAKM(k, amp, amp_breaks, amp_coef);
    numeric::DCSAKM(k, pha, pha_breaks, pha_coef);
  }
  fit::ShellReference shell() const { return {amp_breaks, amp_coef, pha_breaks, pha_coef}; }
};

// The five models must be the ones make_compare.py used, because every figure is checked against
// its numbers to a relative 1e-9.
TEST(CompareModel, FiguresOfEachModelAgreeWithNumpy) {
  numeric::DGAMTL(0, 0, 0, 0);  // as at start-up
  std::vector<double> k(4096), chi(4096), sd(4096);
  int n = 0;
  ASSERT_TRUE(core::read_chi_file(kCompareFixtures + "/CMPSYN.CHI", k, chi, sd, n).ok);
  // The buffers keep only the n points read, so later sizes and ranges follow the data file.
  for (auto* v : {&k, &chi, &sd}) v->resize(n);
  const SplineReference a("CMPA.REF"), b("CMPB.REF");
  // The models as make_compare.py writes them: N, delta sigma^2, R per shell.
  struct Shell { const SplineReference* ref; double n, ds2, r; };
  struct Model { double kmin, kmax, rmin, rmax; std::vector<Shell> shells; };
  // Models 1 to 3 share the k and R windows and add or move the second shell, model 4 moves the
  // first shell's R by 0.003, and model 5 narrows both windows.
  const Shell first{&a, 12.0, 0.003, 2.55}, second{&b, 1.5, 0.006, 3.61};
  const Model models[] = {
      {3, 14, 1, 3.5, {first}},
      {3, 14, 1, 3.5, {first, second}},
      {3, 14, 1, 3.5, {first, {&b, 4.0, 0.006, 3.30}}},
      {3, 14, 1, 3.5, {{&a, 12.0, 0.003, 2.553}}},
      {4, 12, 1.5, 3.0, {first}},
  };
  for (int m = 1; m <= 5; ++m) {
    SCOPED_TRACE(testing::Message() << "model " << m);
    const Model& model = models[m - 1];
    const ExpectedModel& want = expected().models.at(m);
    std::vector<fit::ShellReference> refs;
    std::vector<double> params;
    for (const Shell& s : model.shells) {
      refs.push_back(s.ref->shell());
      // Each shell adds eight values: N in the second and third places, Δσ² fourth, R fifth, and
      // the rest zero.
      params.insert(params.end(), {0, s.n, s.n, s.ds2, s.r, 0, 0, 0});
    }
    const int shells = static_cast<int>(model.shells.size());
    fit::CompareSlot slot{model.kmin, model.kmax, model.rmin, model.rmax, 0, 0, 0, 0, 0, ""};
    // Four free parameters per shell, so one shell gives 4 and two shells give 8.
    slot.nfree = 4 * shells;
    slot.nshell = shells;
    const numeric::PointRange range = numeric::PNTRNG(k, slot.kmin, slot.kmax, 1);
    // modelled starts at 1.0 so the two checks below show that model_chi wrote zeros just outside
    // the k range. This needs the data to have points beyond both ends of the range.
    std::vector<double> chish(k.size() * shells), modelled(k.size(), 1.0);
    fit::model_chi(k, refs, params, shells, range.first, range.last, chish, modelled);
    EXPECT_EQ(modelled[range.first - 1], 0.0);
    EXPECT_EQ(modelled[range.last + 1], 0.0);

    // Computing the figures must not write anything to the console.
    CapturedConsole console;
    const fit::ModelFigures got = fit::chi_model_figures(slot, k, chi, sd, modelled);
    EXPECT_TRUE(console.console_lines.empty()) << console.text();
    EXPECT_EQ(got.first, want.first);
    EXPECT_EQ(got.last, want.last);
    // Every tolerance is relative to the value numpy gives.
    EXPECT_NEAR(got.nall, want.nall, kRelative * want.nall);
    EXPECT_NEAR(got.eps2, want.eps2, kRelative * want.eps2);
    EXPECT_NEAR(got.q, want.q, kRelative * want.q);
    EXPECT_NEAR(got.ftest.chi0, want.chi0, kRelative * want.chi0);
    EXPECT_NEAR(got.ftest.nu, want.nu(), kRelative * want.nu());
    for (int w = 0; w < 4; ++w) {
      EXPECT_NEAR(got.ftest.sums[w], want.sums[w], kRelative * want.sums[w]) << "w " << w;
    }
  }
}

TEST(CompareFTest, RowsAgreeWithScipyOnMoreAndWorseShells) {
  // Guards against a missing or short fixture: with no models, the loop below would check nothing.
  ASSERT_EQ(expected().models.size(), 5u);
  // Each pair in the fixture is compared row by row, with the rows in the order the fixture lists
  // them.
  for (const auto& [pair, rows] : expected().ftests) {
    SCOPED_TRACE(testing::Message() << "models " << pair.first << " and " << pair.second);
    CapturedConsole console;
    const auto got = fit::ftest_rows(ftest_model(expected().models.at(pair.first)),
                                     ftest_model(expected().models.at(pair.second)));
    ASSERT_EQ(rows.size(), got.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE(testing::Message() << "row " << r);
      EXPECT_NEAR(got[r].model1, rows[r][0], kRelative * std::fabs(rows[r][0]));
      EXPECT_NEAR(got[r].model2, rows[r][1], kRelative * std::fabs(rows[r][1]));
      // The fixture has no decrease column, so it is taken as the difference of the first two
      // columns.
      EXPECT_NEAR(got[r].decrease, rows[r][0] - rows[r][1],
                  kRelative * std::fabs(rows[r][0] - rows[r][1]));
      EXPECT_NEAR(got[r].f, rows[r][2], kRelative * std::fabs(rows[r][2]));
      EXPECT_NEAR(got[r].p, rows[r][3], kPercent);
    }
    // A worse model 2 gives P 0 without FPROB's error lines or pause.
    EXPECT_EQ(console.console_lines.size(), 0u);
    EXPECT_EQ(console.pauses.size(), 0u);
  }
}

// Whichever model of the pair has the larger eps2 goes first. With a.eps2 of 2 and b.eps2 of 3,
// the pair is exchanged, and the expected F and P are those of the exchanged order.
TEST(CompareFTest, VarianceRatioPutsTheWorseModelFirst) {
  for (const auto& [pair, want] : expected().ratios) {
    SCOPED_TRACE(testing::Message() << "models " << pair.first << " and " << pair.second);
    const ExpectedModel& a = expected().models.at(pair.first);
    const ExpectedModel& b = expected().models.at(pair.second);
    const fit::VarianceRatio ratio = fit::variance_ratio(a.eps2, a.nu(), b.eps2, b.nu());
    EXPECT_EQ(ratio.exchanged, a.eps2 < b.eps2);
    EXPECT_NEAR(ratio.f, want[0], kRelative * want[0]);
    EXPECT_NEAR(ratio.p, want[1], kPercent);
  }
}

// A negative, zero or NaN F gives a probability of 0, and an infinite F gives 100, without any
// console output.
TEST(CompareFTest, ProbabilityOfNoImprovementIsZeroAndOfAPerfectFitHundred) {
  CapturedConsole console;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(fit::ftest_probability(-2.5, 4, 11.5), 0.0);
  EXPECT_EQ(fit::ftest_probability(0.0, 4, 11.5), 0.0);
  EXPECT_EQ(fit::ftest_probability(nan, 4, 11.5), 0.0);
  EXPECT_EQ(fit::ftest_probability(inf, 4, 11.5), 100.0);
  EXPECT_TRUE(console.console_lines.empty());

  // Model 2 without residual: F divides by 0 and shows asterisks.
  fit::FTestModel one{15.5, 2.0, 30.0, {1, 2, 3, 4}}, perfect{11.5, 0.0, 0.0, {0, 0, 0, 0}};
  const auto rows = fit::ftest_rows(one, perfect);
  const auto lines = fit::ftest_row_lines(rows);
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    // The F field takes the eight columns from 64, and must show asterisks instead of the text of
    // an infinity or NaN.
    EXPECT_EQ(line.substr(64, 8), "********");
    EXPECT_EQ(line.find("inf"), std::string::npos);
    EXPECT_EQ(line.find("nan"), std::string::npos);
  }
}

// Each sum adds (residual·k^w)² over the points. Here the residuals are 1 and 0.5, so w=1 gives 1
// + (0.5·2)² = 2 and w=3 gives 1 + (0.5·8)² = 17.
TEST(CompareFTest, ResidualSumsWeightByPowersOfK) {
  const std::array k{1.0, 2.0}, data{1.0, 1.0}, model{0.0, 0.5};
  const auto sums = fit::residual_power_sums(k, data, model);
  EXPECT_EQ(sums, (std::array{1.25, 2.0, 5.0, 17.0}));
}

TEST(CompareLines, TableAndFTestLinesMatchGfortranForms) {
  const std::vector<std::string> want = fixture_lines("compare_lines.txt");
  // One data line, five model-table lines, and sixteen F-test lines for the two pairs.
  ASSERT_EQ(want.size(), 1u + 5u + 16u);
  std::vector<std::string> got;
  fit::CompareSlot slot0{2.0, 16.0, 1.0, 6.0, 46.563384065730695, 0, 0, 0, 0, ""};
  got.push_back(fit::modtab_data_line("CMPSYN.CHI", slot0));
  // These windows and shell counts repeat the five models of the first test, indexed by model
  // number minus one.
  const double kmin[] = {3, 3, 3, 3, 4}, kmax[] = {14, 14, 14, 14, 12};
  const double rmin[] = {1, 1, 1, 1, 1.5}, rmax[] = {3.5, 3.5, 3.5, 3.5, 3};
  const int shells[] = {1, 2, 2, 1, 1};
  // The map iterates in ascending key order, so the table lines come out for models 1 to 5 in
  // turn.
  for (const auto& [m, model] : expected().models) {
    fit::CompareSlot slot{kmin[m - 1], kmax[m - 1], rmin[m - 1], rmax[m - 1], model.nall,
                          model.eps2,  model.q,     shells[m - 1], model.nfree, model.name};
    got.push_back(fit::modtab_model_line(m, slot));
  }
  for (const auto& pair : {std::pair{1, 2}, std::pair{1, 3}}) {
    const auto rows = fit::ftest_rows(ftest_model(expected().models.at(pair.first)),
                                      ftest_model(expected().models.at(pair.second)));
    for (const std::string& line : fit::ftest_row_lines(rows)) got.push_back(line);
  }
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    std::string line = got[i];
    // Trailing blanks are dropped because the fixture lines have none; a line of only blanks
    // becomes empty, since npos + 1 wraps to 0.
    line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(line, want[i]) << "line " << i;
  }
}

// A model without degrees of freedom has no eps2 and no Q: the table says
// so in words, where a number would read as a perfect fit.
TEST(CompareLines, AnUndefinedFigureIsWrittenAsTheWord) {
  // nall 4 with nfree 4 leaves no degrees of freedom, and both eps2 and Q carry kUndefinedFigure.
  fit::CompareSlot slot{3, 14, 1, 3.5, 4.0, fit::kUndefinedFigure, fit::kUndefinedFigure, 2, 4, "TIGHT.FIN"};
  EXPECT_EQ(fit::modtab_model_line(1, slot),
            " 1  TIGHT.FIN      2   3.00  14.00   1.00  3.50      4    4.0  undefined  undefined");
}

// A model name of the full 13 characters a model file name has shows
// whole; the shell count and the rest keep their columns.
TEST(CompareLines, AModelNameOfThirteenCharactersShowsWhole) {
  // Only the first 34 characters are compared, which cover the name, the shell count and kmin. A
  // 13-character name fills the gap before the count without moving it.
  const struct {
    const char* name;
    int shells;
    const char* line;
  } cases[] = {
      {"ABCDEFGH.FIN", 9, " 1  ABCDEFGH.FIN   9   3.00  14.00"},
      {"ABCDEFGHI.FIN", 9, " 1  ABCDEFGHI.FIN  9   3.00  14.00"},
      {"ABCDEFGHI.FIN", 0, " 1  ABCDEFGHI.FIN  0   3.00  14.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fit::CompareSlot slot{3, 14, 1, 3.5, 4.0, 1.0, 0.5, c.shells, 4, c.name};
    EXPECT_EQ(fit::modtab_model_line(1, slot).substr(0, 34), c.line);
  }
}

TEST(CompareLines, HeadingsMessagesAndStamp) {
  // Blanks padding the names stay in their columns in the second heading line.
  const auto heading = fit::ftest_heading_lines("ONE.FIN      ", "TWO.FIN");
  EXPECT_EQ(heading[0],
            "                        Model 1      Model 2       decrease       F       P %");
  EXPECT_EQ(heading[1], "                        ONE.FIN      TWO.FIN");
  // Here the names appear trimmed of their trailing blanks inside the sentences.
  const auto equal = fit::equal_free_lines("ONE.FIN  ", "SHIFT.FIN");
  EXPECT_EQ(equal[0], "ONE.FIN and SHIFT.FIN have an equal number of free parameters!");
  EXPECT_EQ(equal[1], "ONE.FIN and SHIFT.FIN have the same degrees of freedom!");
  // The trailing blanks of all three names are trimmed, and the percentage is written with one
  // decimal, so 55.44264 reads as 55.4.
  EXPECT_EQ(fit::variance_ratio_line("ONE.FIN      ", "CMPSYN.CHI   ", "SHIFT.FIN    ", 55.44264),
            "The chance that ONE.FIN describes CMPSYN.CHI better than SHIFT.FIN is larger "
            "than 55.4 %.");
  // The stamp is a blank line, a rule of 59 equals signs, then the date as month/day/two-digit
  // year and the zero-padded time, followed by one blank.
  const auto stamp = fit::log_stamp_lines({2026, 12, 14, 9, 5, 7});
  EXPECT_EQ(stamp[0], "");
  EXPECT_EQ(stamp[1], std::string(59, '='));
  EXPECT_EQ(stamp[2], "Date: 12/14/26 Time: 09:05:07 ");
}

}  // namespace
