/*
 * Tests ties between the parameters of shells: a ratio to a partner shell, and a fixed total over
 * a list of shells. Parameter k sits at index k - 1 in every row, with N as 1 and E0 as 4, and
 * shells are 0-based in param and free but 1-based in partner and the sum lists. check_ratios or
 * check_sum is run before apply_ratios or apply_sums, which change param, free and upper in place.
 */
#include "fit/model/ratpar.h"

#include <gtest/gtest.h>

namespace {

constexpr int kN = 1, kE0 = 4;

// All shells start free, with N values of 3, 4 and 5 and E0 values of 2, -1 and 0.5.
fit::ParameterTies three_shells() {
  fit::ParameterTies ties;
  ties.n_shells = 3;
  ties.param[kN - 1] = {3, 4, 5};
  ties.param[kE0 - 1] = {2, -1, 0.5};
  for (auto& row : ties.free) row = {1, 1, 1};
  return ties;
}

TEST(Ratpar, RefusesSelfTiesThenZeroRatiosAtTheLastEntry) {
  fit::ParameterTies ties = three_shells();
  ties.partner[kE0 - 1][1] = 1;  // E0(2) = 0 * E0(1): zero
  ties.partner[kN - 1][2] = 3;   // N(3) follows itself
  ties.ratio[kN - 1][2] = 1;
  fit::RatioCheck check = fit::check_ratios(ties);
  // With both a self tie and a zero ratio present, the self tie is reported first, with its
  // parameter number and 1-based shell.
  EXPECT_EQ(check.fault, fit::RatioFault::self);
  EXPECT_EQ(check.k, kN);
  EXPECT_EQ(check.shell, 3);
  ties.partner[kN - 1][2] = 0;
  check = fit::check_ratios(ties);
  EXPECT_EQ(check.fault, fit::RatioFault::zero);
  EXPECT_EQ(check.k, kE0);
  EXPECT_EQ(check.shell, 2);
  ties.partner[kE0 - 1][1] = 0;  // shell 0: no tie, ratio 0 allowed
  EXPECT_EQ(fit::check_ratios(ties).fault, fit::RatioFault::none);
}

TEST(Ratpar, RatioFixesTheTiedParameterAtItsPartnersValue) {
  fit::ParameterTies ties = three_shells();
  ties.partner[kE0 - 1][1] = 1;
  ties.ratio[kE0 - 1][1] = 1.0;
  fit::apply_ratios(ties);
  // Ratio 1 copies E0(1) = 2 into shell 2 and fixes it; the partner stays free.
  EXPECT_EQ(ties.param[kE0 - 1][1], 2.0);
  EXPECT_EQ(ties.free[kE0 - 1][1], 0);
  EXPECT_EQ(ties.free[kE0 - 1][0], 1);
}

TEST(Sumpar, ScalesListedValuesAndFixesTheLastShell) {
  struct Case {
    double total;
    double first, second;
  };
  const Case cases[] = {{8, 3, 5}, {10, 3.75, 6.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    fit::ParameterTies ties = three_shells();
    ties.param[kN - 1] = {3, 4, 5};
    ties.sum_value[kN - 1] = c.total;
    std::array<std::array<bool, fit::kTieShells>, fit::kTiedParameters> ticked{};
    ticked[kN - 1][2] = true;  // ticked 3 first, then 1: the list is in shell order
    ticked[kN - 1][0] = true;
    fit::list_summed_shells(ties, ticked);
    // The list starts with its count (2), then the ticked shells in shell order, whatever order
    // they were ticked in.
    EXPECT_EQ(ties.sum_shells[kN - 1][0], 2);
    EXPECT_EQ(ties.sum_shells[kN - 1][1], 1);
    EXPECT_EQ(ties.sum_shells[kN - 1][2], 3);
    EXPECT_EQ(fit::check_sum(ties, kN), fit::SumFault::none);
    fit::apply_sums(ties);
    // The listed values sum to 3 + 5 = 8; a total of 10 scales them by 1.25, while a total of 8
    // leaves them unchanged; shell 2 is not listed and is untouched.
    EXPECT_DOUBLE_EQ(ties.param[kN - 1][0], c.first);
    EXPECT_DOUBLE_EQ(ties.param[kN - 1][2], c.second);
    EXPECT_EQ(ties.param[kN - 1][1], 4.0);
    // Each listed shell gets the total as its upper limit, and only the last listed shell is
    // fixed.
    EXPECT_EQ(ties.upper[kN - 1][0], c.total);
    EXPECT_EQ(ties.upper[kN - 1][2], c.total);
    EXPECT_EQ(ties.upper[kN - 1][1], 0.0);
    EXPECT_EQ(ties.free[kN - 1][0], 1);
    EXPECT_EQ(ties.free[kN - 1][2], 0);
  }
}

TEST(Sumpar, ChecksAndTheUnscaledZeroSum) {
  fit::ParameterTies ties = three_shells();
  ties.sum_value[kN - 1] = 17;
  ties.sum_shells[kN - 1] = {1, 2};
  // A count of 1 lists a single shell, too few for a sum.
  EXPECT_EQ(fit::check_sum(ties, kN), fit::SumFault::too_few);
  ties.sum_value[kN - 1] = 0;  // total 0: no sum, nothing applied
  EXPECT_EQ(fit::check_sum(ties, kN), fit::SumFault::none);
  ties.sum_shells[kN - 1] = {2, 1, 3};
  ties.sum_value[kN - 1] = 4;  // below the 5 of shell 3
  // The listed shells 1 and 3 have N values of 3 and 5, and the total 4 is below shell 3's value.
  EXPECT_EQ(fit::check_sum(ties, kN), fit::SumFault::below_components);
  ties.sum_value[kE0 - 1] = -1;  // below 0: always asks
  ties.sum_shells[kE0 - 1] = {2, 2, 3};
  ties.param[kE0 - 1] = {0, -2, -3};
  EXPECT_EQ(fit::check_sum(ties, kE0), fit::SumFault::below_components);

  ties.param[kE0 - 1] = {0, 1, -1};  // adds up to 0: left unscaled
  // Shells 2 and 3 add up to 1 + (-1) = 0, so no scale factor exists; the last shell still gets
  // the total -1 as its upper limit and is fixed.
  fit::apply_sums(ties);
  EXPECT_EQ(ties.param[kE0 - 1][1], 1.0);
  EXPECT_EQ(ties.param[kE0 - 1][2], -1.0);
  EXPECT_EQ(ties.upper[kE0 - 1][2], -1.0);
  EXPECT_EQ(ties.free[kE0 - 1][2], 0);
}

}  // namespace
