// The repair of bad points and jumps, and the correction list after
// points are thrown away.
#include "reduction/steps/repair.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "numeric/reference_cases.h"
#include "support/captured_console.h"

namespace {

// Inputs are single precision and the kernels store single: a few
// rounding steps of the values (about 1) compared.
constexpr double kSingleTolerance = 2e-6;

// Widens nothing: range construction narrows the double reference values to the single precision
// the repair functions take.
std::vector<float> floats(const std::vector<double>& values) { return {values.begin(), values.end()}; }

TEST(RepairValues, EqualNumpysPolynomialThroughTheGoodPoints) {
  int checked = 0;
  // Cases whose label starts with "jump" belong to the JumpFit test below; checked counts the
  // rest, so an unreadable or empty reference file fails at the end instead of passing with
  // nothing compared.
  for (const ReferenceCase& reference : read_reference_cases("repair_reference.txt")) {
    if (reference.label.starts_with("jump")) continue;
    SCOPED_TRACE(reference.label);
    const std::vector<float> x = floats(reference["x"]), y = floats(reference["y"]);
    const reduction::BadRun run{reference.integer("run", 0), reference.integer("run", 1), reference.integer("run", 2),
                                reference.integer("run", 3)};
    CapturedConsole console;
    const bool spline = reference.label.starts_with("spline");
    // Cases labelled "spline…" go through spline_repair; every other case goes through
    // polynomial_repair at the order the case gives.
    const std::vector<float> values =
        spline ? reduction::spline_repair(x, y, run)
               : reduction::polynomial_repair(x, y, run, reference.integer("order")).values;
    ASSERT_EQ(values.size(), reference["values"].size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_TRUE(std::isfinite(values[i]));
      // The tolerance is absolute for values below 1 in magnitude and relative above it: a
      // reference value of 50 allows 1e-4.
      EXPECT_NEAR(values[i], reference["values"][i], kSingleTolerance * std::max(1.0, std::fabs(reference["values"][i])))
          << "bad point " << i;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(RepairValues, OfferedPolynomialOrders) {
  struct Case { int good, highest; };
  // Pairs of good-point count and expected highest order: 5 good points still give order 1, 6 give
  // order 2, and from 10 upward the order stays at 4.
  const Case cases[] = {{2, 1}, {3, 1}, {5, 1}, {6, 2}, {8, 3}, {10, 4}, {30, 4}};
  for (const Case& c : cases) EXPECT_EQ(reduction::highest_repair_order(c.good), c.highest) << c.good;
}

TEST(RepairValues, PolynomialOnCollinearGoodPointsIsSingularButFinite) {
  // Every good point at one energy: the normal matrix of order 2 has rank 1.
  const std::vector<float> x = {1, 1, 1, 2, 3, 3, 3}, y = {1, 1, 1, 5, 2, 2, 2};
  const reduction::PolynomialRepair repair = reduction::polynomial_repair(x, y, {3, 3, 3, 3}, 2);
  // The singular flag must be set, yet the one repaired value must still be a finite number.
  EXPECT_TRUE(repair.singular);
  ASSERT_EQ(repair.values.size(), 1u);
  EXPECT_TRUE(std::isfinite(repair.values[0]));
}

TEST(JumpFit, EqualsNumpysLeastSquaresOfTheThreeParameters) {
  for (const ReferenceCase& reference : read_reference_cases("repair_reference.txt")) {
    if (!reference.label.starts_with("jump")) continue;
    SCOPED_TRACE(reference.label);
    const std::vector<float> x = floats(reference["x"]), y = floats(reference["y"]);
    // Each jump case must fit without the singular flag, and only the fitted height is compared.
    const reduction::JumpFit fit = reduction::jump_fit(x, y, reference.integer("njump"));
    EXPECT_FALSE(fit.singular);
    // Single-precision normal equations of offsets near 1: 1e-4 of the
    // 0.05 step is some 20 rounding steps of the sums.
    EXPECT_NEAR(fit.height, reference["height"][0], 5e-6);
  }
}

// The correction list as slots of the header.
struct List {
  // Fixed arrays of 50 slots; view() hands the arrays and count to the reduction functions, which
  // change count through it.
  std::array<std::int32_t, 50> points{};
  std::array<float, 50> values{};
  std::int32_t count = 0;
  reduction::CorrectionList view() { return {points, values, count}; }
};

TEST(CorrectionList, AppendsUpToItsCapacity) {
  List list;
  // All 50 slots fill, each append returning true; the 51st is refused and leaves count at 50 and
  // the last value at 0.5 * 50 = 25.
  for (int i = 1; i <= 50; ++i) EXPECT_TRUE(reduction::append_correction(list.view(), i, 0.5f * i));
  EXPECT_FALSE(reduction::append_correction(list.view(), 51, 1.0f));
  EXPECT_EQ(list.count, 50);
  EXPECT_EQ(list.points[49], 50);
  EXPECT_EQ(list.values[49], 25.0f);
}

TEST(CorrectionList, RenumbersAfterThrownAwayPoints) {
  // Points 10..12 thrown away (first 10, 3 removed).
  struct Case { const char* what; std::vector<std::int32_t> before, after; };
  // Positive entries are replaced points and other entries are jumps, as the apply lambda below
  // reads them. With first 10 and 3 removed, 13 becomes 10, 300 becomes 297 and -11 becomes -9.
  const Case cases[] = {
      {"replaced points before and after the run", {9, 13, 300}, {9, 10, 297}},
      {"a replaced point of the run loses its entry", {11, 300}, {297}},
      {"every replaced point of the run", {10, 11, 12}, {}},
      {"jumps before the run stay", {0, -5, -9}, {0, -5, -9}},
      {"a jump inside the run moves before it", {-10, -11, -12}, {-9, -9, -9}},
      {"a jump after the run moves down", {-13, -400}, {-10, -397}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    List list;
    // The values 1, 2, 3… only make entries distinct; the test checks points, and zeroed values in
    // freed slots.
    for (std::size_t j = 0; j < c.before.size(); ++j) reduction::append_correction(list.view(), c.before[j], 1.0f + j);
    reduction::renumber_corrections(list.view(), 10, 3);
    ASSERT_EQ(list.count, static_cast<std::int32_t>(c.after.size()));
    for (std::size_t j = 0; j < c.after.size(); ++j) EXPECT_EQ(list.points[j], c.after[j]);
    // Slots freed by dropped entries must be cleared to zero point and zero value.
    for (std::size_t j = c.after.size(); j < c.before.size(); ++j) {
      EXPECT_EQ(list.points[j], 0);
      EXPECT_EQ(list.values[j], 0.0f);
    }
  }
}

TEST(CorrectionList, KeepsTheCorrectedValueOfEveryKeptPoint) {
  // A list over 20 points, applied as the derivation applies it, before and
  // after throwing away points 6..9.
  const auto apply = [](const List& list, std::vector<float> y) {
    // Entries apply in list order: a positive p sets y[p-1], and any other p subtracts its value
    // from index -p to the end, so a later replacement overrides an earlier shift.
    for (int j = 0; j < list.count; ++j) {
      const std::int32_t p = list.points[j];
      if (p > 0) {
        y[p - 1] = list.values[j];
      } else {
        for (std::size_t i = static_cast<std::size_t>(-p); i < y.size(); ++i) y[i] -= list.values[j];
      }
    }
    return y;
  };
  std::vector<float> raw(20);
  for (int i = 0; i < 20; ++i) raw[i] = 0.25f * i;
  List list;
  for (auto [point, value] : std::vector<std::pair<int, float>>{
           {3, 9.0f}, {-7, 1.0f}, {7, 5.0f}, {15, 4.0f}, {-12, 0.5f}, {-4, 2.0f}, {16, 3.0f}})
    reduction::append_correction(list.view(), point, value);
  const std::vector<float> before = apply(list, raw);
  std::vector<float> kept = raw;
  // Points 6..9 (1-based) go and the tail is cleared; resize drops the four cleared slots before
  // renumbering the list.
  reduction::remove_points(kept, 20, 6, 4);
  kept.resize(16);
  reduction::renumber_corrections(list.view(), 6, 4);
  const std::vector<float> after = apply(list, kept);
  // Kept point i (0-based) below 5 is the same point as before; from 5 on it was point i + 4
  // before removal.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i < 5 ? i : i + 4]) << "kept point " << i + 1;
}

TEST(RemovePoints, MovesLaterPointsDownAndClearsTheTail) {
  std::vector<float> column = {1, 2, 3, 4, 5, 6, 7};
  // Of the first 6 values, points 2..4 go: 5 and 6 move down, three slots are cleared, and the 7th
  // value, past the count, stays.
  reduction::remove_points(column, 6, 2, 3);
  EXPECT_EQ(column, (std::vector<float>{1, 5, 6, 0, 0, 0, 7}));
}

}  // namespace
