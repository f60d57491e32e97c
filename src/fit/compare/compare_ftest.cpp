/*
 * Computes and formats the numbers of the Compare Models F-test. residual_power_sums and
 * ftest_rows turn two models' residual sums, chi-squares and Eps(nu)^2 into rows of values,
 * decrease, F and probability. variance_ratio covers the case of equal free parameters. The line
 * builders place these numbers in fixed columns with put_at, and print asterisks for values that
 * are not finite.
 */
#include "fit/compare/compare_ftest.h"

#include <cassert>
#include <cmath>

#include "core/console/nrmstr.h"
#include "core/files/numfmt.h"
#include "core/files/textfile.h"
#include "numeric/fprob.h"

namespace fit {

using core::put_at;

// Sum w is the sum of ((data - model) * k^w)^2, because the term is multiplied by k after each
// addition. For example, a residual of 2 at k = 3 adds 4, 36, 324 and 2916. Only the first
// k.size() points count.
std::array<double, 4> residual_power_sums(std::span<const double> k,
                                          std::span<const double> data,
                                          std::span<const double> model) {
  assert(data.size() >= k.size() && model.size() >= k.size());
  std::array<double, 4> sums{};
  for (std::size_t i = 0; i < k.size(); ++i) {
    double term = data[i] - model[i];
    for (double& sum : sums) {
      sum += term * term;
      term *= k[i];
    }
  }
  return sums;
}

double ftest_probability(double f, double df1, double df2) {
  // The result is a percentage. A NaN or non-positive F gives 0, an infinite F gives 100, and any
  // other F gives 100 * (1 - FPROB).
  if (std::isnan(f) || f <= 0) return 0;
  if (std::isinf(f)) return 100;
  return 100 * (1 - numeric::FPROB(f, df1, df2));
}

std::array<FTestRow, kFTestRows> ftest_rows(const FTestModel& model1, const FTestModel& model2) {
  // dnu is the difference in degrees of freedom. Equal nu make it 0, which gives non-finite F
  // values; they print as asterisks with P 100 or 0.
  const double dnu = std::fabs(model1.nu - model2.nu);
  std::array<FTestRow, kFTestRows> rows;
  // A decrease per lost degree of freedom against model 2's variance.
  auto decrease_row = [&](double value1, double value2, double variance2) {
    FTestRow row{value1, value2, value1 - value2, 0, 0};
    // For example, chi0 of 20 at nu 10 against 12 at nu 8 gives dnu 2, a decrease of 8 and a
    // variance of 1.5. F is then (8/2)/1.5 = 2.67, tested on 2 and 8 degrees of freedom.
    row.f = (row.decrease / dnu) / variance2;
    row.p = ftest_probability(row.f, dnu, model2.nu);
    return row;
  };
  for (int w = 0; w < 4; ++w) {
    // Row w compares the k^w-weighted sums, each decrease measured against model 2's sum per
    // degree of freedom.
    rows[kSumK0 + w] = decrease_row(model1.sums[w], model2.sums[w], model2.sums[w] / model2.nu);
  }
  const double chinu1 = model1.chi0 / model1.nu, chinu2 = model2.chi0 / model2.nu;
  rows[kChi0] = decrease_row(model1.chi0, model2.chi0, chinu2);
  // The Chi(nu) row shows the per-degree values but repeats the F and P of the Chi(0) row.
  rows[kChiNu] = {chinu1, chinu2, chinu1 - chinu2, rows[kChi0].f, rows[kChi0].p};
  // Eps(0) is rebuilt as nu * Eps(nu)^2, so its decrease is tested in the same way as the chi
  // rows.
  rows[kEps0] = decrease_row(model1.nu * model1.eps2, model2.nu * model2.eps2, model2.eps2);
  FTestRow& eps = rows[kEpsNu];
  // The Eps(nu) row is a plain variance ratio tested on nu1 and nu2, not a decrease.
  eps = {model1.eps2, model2.eps2, model1.eps2 - model2.eps2, model1.eps2 / model2.eps2, 0};
  eps.p = ftest_probability(eps.f, model1.nu, model2.nu);
  return rows;
}

VarianceRatio variance_ratio(double eps2_1, double nu1, double eps2_2, double nu2) {
  VarianceRatio ratio;
  // The larger variance goes on top so that F is at least 1; exchanged tells the caller to swap
  // the names.
  if (eps2_1 < eps2_2) {
    ratio.exchanged = true;
    std::swap(eps2_1, eps2_2);
    std::swap(nu1, nu2);
  }
  ratio.f = eps2_1 / eps2_2;
  ratio.p = ftest_probability(ratio.f, nu1, nu2);
  return ratio;
}

namespace {

// The G form, or asterisks for a value that is not a finite number (an F
// whose denominator is 0).
std::string general(double value, int width, int digits) {
  // A full width of asterisks keeps the columns aligned.
  if (!std::isfinite(value)) return std::string(static_cast<std::size_t>(width), '*');
  return core::format_G(value, width, digits);
}

std::string trimmed(std::string_view text) {
  return numeric::without_trailing_blanks(std::string(text));
}

}  // namespace

std::array<std::string, 2> ftest_heading_lines(std::string_view name1, std::string_view name2) {
  std::string titles, names;
  put_at(titles, 25, "Model 1");
  put_at(titles, 38, "Model 2");
  put_at(titles, 52, "decrease");
  put_at(titles, 67, "F");
  put_at(titles, 75, "P %");
  put_at(names, 25, trimmed(name1));
  put_at(names, 38, trimmed(name2));
  return {titles, names};
}

std::array<std::string, kFTestRows> ftest_row_lines(const std::array<FTestRow, kFTestRows>& rows) {
  static constexpr const char* kLabels[kFTestRows] = {
      "Sum of Squares (k0): ", "Sum of Squares (k1): ", "Sum of Squares (k2): ",
      "Sum of Squares (k3): ", "Chi(0)Square: ",        "Chi(nu)Square: ",
      "Eps(0)Square: ",        "Eps(nu)Square: "};
  std::array<std::string, kFTestRows> lines;
  for (int r = 0; r < kFTestRows; ++r) {
    std::string& line = lines[r];
    line = kLabels[r];
    // Values are G fields of width 10 with 4 digits, F is a G field of width 8 with 2 digits, and
    // P is a fixed field of 5 with 1 decimal.
    put_at(line, 25, general(rows[r].model1, 10, 4));
    put_at(line, 38, general(rows[r].model2, 10, 4));
    put_at(line, 51, general(rows[r].decrease, 10, 4));
    put_at(line, 65, general(rows[r].f, 8, 2));
    put_at(line, 74, core::format_F(rows[r].p, 5, 1));
  }
  return lines;
}

std::array<std::string, 2> equal_free_lines(std::string_view name1, std::string_view name2) {
  const std::string pair = trimmed(name1) + " and " + trimmed(name2);
  return {pair + " have an equal number of free parameters!",
          pair + " have the same degrees of freedom!"};
}

std::string variance_ratio_line(std::string_view better, std::string_view data_file,
                                std::string_view worse, double p) {
  std::string line = "The chance that " + std::string(better) + " describes " +
                     std::string(data_file) + " better than " + std::string(worse) +
                     " is larger than " + core::format_F(p, 5, 1) + " %.";
  // The line is cut to the length NRMSTR returns for it.
  const int length = core::NRMSTR(line);
  return line.substr(0, static_cast<std::size_t>(length));
}

}  // namespace fit
