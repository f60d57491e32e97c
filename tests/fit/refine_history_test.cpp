/*
 * Checks that a shift moves each fit one place older, the newest at index 0, and how the log name
 * comes from a data file name.
 */
#include "fit/shells/refine_history.h"

#include <gtest/gtest.h>

namespace {

TEST(RefineHistory, ShiftDropsTheOldestFit) {
  fit::FigureHistory history{};
  for (int fit_number = 1; fit_number <= 5; ++fit_number) {
    fit::shift_history(history);
    for (auto& figure : history) figure[0] = fit_number;
  }
  // Five fits in four places: fit 1 has been dropped.
  for (const auto& figure : history) EXPECT_EQ(figure, (std::array<double, 4>{5, 4, 3, 2}));
}

TEST(RefineHistory, LogNameFromTheDataFile) {
  EXPECT_EQ(fit::default_log_name("SAMPLE.CHI"), "SAMPLE.LOG");
  EXPECT_EQ(fit::default_log_name("CU10K.CHI    "), "CU10K.LOG");
  EXPECT_EQ(fit::default_log_name("NODOT"), "LOG");
  EXPECT_EQ(fit::default_log_name("A.B.C"), "A.LOG");
}

}  // namespace
