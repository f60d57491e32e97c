// The F-test between two models of one data set: residual sums, the F
// values and their probabilities, and the lines of its table.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fit {

// Sums of the squared residuals weighted by k^w, w = 0..3:
// S_w = Σ ((data − model)·k^w)² over the points given (k in 1/Å).
std::array<double, 4> residual_power_sums(std::span<const double> k,
                                          std::span<const double> data,
                                          std::span<const double> model);

// What the F-test needs of one model.
struct FTestModel {
  double nu = 0;    // degrees of freedom, independent points less free parameters
  double eps2 = 0;  // reduced chi-square
  double chi0 = 0;  // chi-square over the points of the model's k range
  std::array<double, 4> sums{};  // S_w, w = 0..3
};

// One row of the table: the figure of each model, their difference, F and
// P in percent (the confidence that model 2 describes the data better).
struct FTestRow {
  double model1 = 0, model2 = 0, decrease = 0, f = 0, p = 0;
};

// The rows in the order of the table.
enum FTestRowIndex { kSumK0, kSumK1, kSumK2, kSumK3, kChi0, kChiNu, kEps0, kEpsNu, kFTestRows };

// Confidence in percent that an F of df1 and df2 degrees of freedom is
// significant: 100·(1 − FPROB). F <= 0 (model 2 no better) or not a number
// gives 0 without asking FPROB, an infinite F 100.
double ftest_probability(double f, double df1, double df2);

// The F-test of model 1 (more degrees of freedom) against model 2. A
// decrease of a sum or chi-square is divided by dnu = |nu1 − nu2| and
// tested with (dnu, nu2) degrees of freedom; the variance ratio
// eps2_1/eps2_2 with (nu1, nu2). A zero denominator gives an infinite or
// undefined F, which the table shows as asterisks.
std::array<FTestRow, kFTestRows> ftest_rows(const FTestModel& model1, const FTestModel& model2);

// The test of two models with equal numbers of free parameters: the ratio
// of the larger to the smaller eps2 with (nu of the larger, nu of the
// smaller) degrees of freedom; `exchanged` when eps2_1 < eps2_2, so that
// model 1 is the one that fits worse.
struct VarianceRatio {
  bool exchanged = false;
  double f = 0, p = 0;
};
VarianceRatio variance_ratio(double eps2_1, double nu1, double eps2_2, double nu2);

// The two heading lines of the table: the column titles, and the model
// names under "Model 1" and "Model 2".
std::array<std::string, 2> ftest_heading_lines(std::string_view name1, std::string_view name2);

// The eight lines of the rows: the label, both figures and the decrease
// as G10.4 from columns 25, 38, 51, F as G8.2 from 65 and P as F5.1 from 74.
std::array<std::string, kFTestRows> ftest_row_lines(const std::array<FTestRow, kFTestRows>& rows);

// The lines of the equal-free-parameter case before the test.
std::array<std::string, 2> equal_free_lines(std::string_view name1, std::string_view name2);

// "The chance that <better> describes <data> better than <worse> is
// larger than P %." with runs of blanks made one.
std::string variance_ratio_line(std::string_view better, std::string_view data_file,
                                std::string_view worse, double p);

}  // namespace fit
