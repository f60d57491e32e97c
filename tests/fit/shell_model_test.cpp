/*
 * Checks the shell model against the generator's reference cases. CALCHI writes the chi of each
 * shell into one array, shell s from s * n, fills only rows first to last and notes the first
 * point outside a reference. CALDER writes the derivative columns of one shell's free parameters,
 * which are compared with central differences of CALCHI. A shared ModelCase builds three shells on
 * one smooth table.
 */
#include "fit/engine/shell_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "fit_cases.h"

namespace {

// The model case of the generator: three shells on one smooth reference.
struct ModelCase {
  FitReference ref;
  // Every shell's reference comes from this one table, so any of them can stand for another.
  ShellTables tables = smooth_reference();
  std::vector<double> k = ref("model k");
  std::vector<double> params;
  std::vector<fit::ShellReference> references;
  // params holds eight values per shell, shell s starting at 8s.
  ModelCase() {
    for (int s = 0; s < 3; ++s) {
      const auto& p = ref("model shell", s);
      params.insert(params.end(), p.begin(), p.end());
      references.push_back(tables.reference());
    }
  }
  int n() const { return static_cast<int>(k.size()); }
  // Chi of all three shells over every k, each row n long; -99 marks any value not written.
  std::vector<double> chish(const std::vector<double>& p) const {
    std::vector<double> out(3 * k.size(), -99.0);
    fit::CALCHI(k, references, p, 3, 0, n() - 1, n(), out);
    return out;
  }
};

TEST(Calchi, AgreesWithTheCumulantEquationOfTheGenerator) {
  ModelCase model;
  const std::vector<double> chish = model.chish(model.params);
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    const std::vector<double>& expected = model.ref("model chi", s);
    ASSERT_EQ(expected.size(), model.k.size());
    double largest = 0;
    for (double v : expected) largest = std::max(largest, std::abs(v));
    for (int i = 0; i < model.n(); ++i) {
      // Both sides spline the same file values; what remains is rounding.
      EXPECT_NEAR(chish[s * model.n() + i], expected[i], 1e-10 * largest) << "k " << model.k[i];
    }
  }
  // The first shell has k'^2 < 0 and k' below the table at low k: 0 there.
  EXPECT_EQ(chish[0], 0.0);
}

// Zero shells writes nothing and notes no outside point, and a first row past the last writes
// nothing. Rows 40 to 50 are written, while 39 and 51 keep -99.
TEST(Calchi, WritesOnlyTheRowsOfItsRange) {
  ModelCase model;
  std::vector<double> out(3 * model.k.size(), -99.0);
  const fit::ModelNotes none = fit::CALCHI(model.k, model.references, model.params, 0, 0, 10,
                                           model.n(), out);
  EXPECT_EQ(none.outside, 0);
  fit::CALCHI(model.k, model.references, model.params, 3, 20, 10, model.n(), out);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return v == -99.0; }));
  fit::CALCHI(model.k, model.references, model.params, 3, 40, 50, model.n(), out);
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(out[s * model.n() + 39], -99.0);
    EXPECT_NE(out[s * model.n() + 40], -99.0);
    EXPECT_EQ(out[s * model.n() + 51], -99.0);
  }
}

// Shell 1 falls below the table at low k, so the notes point at shell 0 with k' under 0.5.
TEST(Calchi, NotesTheFirstPointOutsideTheReference) {
  ModelCase model;
  std::vector<double> out(3 * model.k.size());
  const fit::ModelNotes notes =
      fit::CALCHI(model.k, model.references, model.params, 3, 0, model.n() - 1, model.n(), out);
  // Shell 1 (E0 = -12): k' < 0.5 for k up to about 1.84, none for k^2 <= 3.15.
  EXPECT_GT(notes.outside, 0);
  EXPECT_EQ(notes.first_shell, 0);
  EXPECT_LT(notes.first_k_prime, 0.5);
}

// der holds one column of rows values per free parameter, in slot order, column c starting at c *
// rows. Each column is compared with (chi(p + h) - chi(p - h)) / 2h, where h is the step for its
// slot, within 1e-6 of the column's largest value.
TEST(Calder, ColumnsAreTheCentralDifferencesOfCalchi) {
  ModelCase model;
  struct Case {
    const char* what;
    int shell;
    std::array<int, 8> free;
  };
  const Case cases[] = {
      {"all six of shell 2", 1, {0, 0, 1, 1, 1, 1, 1, 1}},
      {"all six of shell 3", 2, {0, 0, 1, 1, 1, 1, 1, 1}},
      {"N, R, E0 of shell 1", 0, {1, 1, 1, 0, 1, 1, 0, 0}},
      {"E0 and C4 alone", 2, {0, 0, 0, 0, 0, 1, 0, 1}},
  };
  const double steps[8] = {0, 0, 1e-4, 1e-6, 1e-6, 1e-4, 1e-7, 1e-8};
  const int first = 45, last = model.n() - 1, rows = last - first + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> der(6 * rows, -99.0);
    const std::span<const double> p(model.params.data() + 8 * c.shell, 8);
    const int columns = fit::CALDER(p, c.free, model.k, model.references[c.shell], first, last,
                                    rows, der);
    EXPECT_EQ(columns, fit::free_model_parameters(c.free));
    int column = 0;
    for (int j = fit::slot::kN; j <= fit::slot::kC4; ++j) {
      if (c.free[j] != 1) continue;
      SCOPED_TRACE(j);
      std::vector<double> up = model.params, down = model.params;
      up[8 * c.shell + j] += steps[j];
      down[8 * c.shell + j] -= steps[j];
      const std::vector<double> hi = model.chish(up), lo = model.chish(down);
      double largest = 0;
      for (int i = first; i <= last; ++i)
        largest = std::max(largest, std::abs(der[column * rows + i - first]));
      for (int i = first; i <= last; ++i) {
        const double numeric =
            (hi[c.shell * model.n() + i] - lo[c.shell * model.n() + i]) / (2 * steps[j]);
        EXPECT_NEAR(der[column * rows + i - first], numeric, 1e-6 * largest) << "k " << model.k[i];
      }
      ++column;
    }
  }
}

// Flags set only at the first two indexes count for no column, so CALDER returns 0 and der keeps
// -99.
TEST(Calder, NothingFreeWritesNothingAndZeroNKeepsItsColumn) {
  ModelCase model;
  std::vector<double> der(2 * model.k.size(), -99.0);
  const std::array<int, 8> none = {1, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(fit::CALDER(std::span(model.params).first(8), none, model.k, model.references[0], 0,
                        model.n() - 1, model.n(), der),
            0);
  EXPECT_TRUE(std::all_of(der.begin(), der.end(), [](double v) { return v == -99.0; }));

  // N = 0 with N free: the N column is A e^D sin(ARG)/(k'R^2), not chi/N.
  std::vector<double> p(model.params.begin() + 8, model.params.begin() + 16);
  std::vector<double> with_one = p;
  p[fit::slot::kN] = 0.0;
  with_one[fit::slot::kN] = 1.0;
  const std::array<int, 8> n_only = {0, 0, 1, 0, 0, 0, 0, 0};
  std::vector<double> chi_one(model.k.size());
  // references[0] here and references[1] in CALDER are built from the same table, so the N column
  // at N = 0 must equal chi at N = 1.
  fit::CALCHI(model.k, std::span(model.references).first(1), with_one, 1, 0, model.n() - 1,
              model.n(), chi_one);
  fit::CALDER(p, n_only, model.k, model.references[1], 0, model.n() - 1, model.n(), der);
  for (int i = 0; i < model.n(); ++i) EXPECT_DOUBLE_EQ(der[i], chi_one[i]);
}

}  // namespace
