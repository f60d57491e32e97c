// Energy axis of an import: conversion to eV, ordering, and merging of
// points measured at one energy.
#include "reduction/import/raweng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using reduction::MergeAnswer;
using reduction::MergeResult;

// Used as a relative bound: the allowed error is the expected energy times this, about 0.018 eV at
// 8979.5 eV, so it widens with the energy.
constexpr double kSingleRelative = 2e-6;  // a few single-precision steps

TEST(RawEnergies, ConvertEachUnitToElectronVolts) {
  const float d = 3.13501f;  // Si(111), Å
  // E = hc / (2 d sin theta), in double precision.
  const auto bragg = [d](double theta_deg) {
    // The angle is turned from degrees to radians here, and the whole reference stays in double
    // while the kernel works in float, which the relative tolerance allows for.
    return 12398.4678 / (2.0 * d * std::sin(theta_deg * std::numbers::pi / 180.0));
  };
  struct Case {
    const char* what;
    int unit;
    bool always_millidegrees;
    float reading;
    double energy;
  };
  // The millidegree reading 12500 is 12.5 degrees, so it must give the same energy as the degree
  // case. The last case names unit 1 (eV kept), yet with always_millidegrees set, 13008.54 is
  // still read as 13.00854 degrees.
  const Case cases[] = {
      {"eV kept", 1, false, 8979.5f, 8979.5},
      {"keV", 2, false, 11.05f, 11050.0},
      {"degrees", 3, false, 12.5f, bragg(12.5)},
      {"millidegrees", 4, false, 12500.0f, bragg(12.5)},
      {"Daresbury millidegrees whatever the unit", 1, true, 13008.54f, bragg(13.00854)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> x = {c.reading};
    reduction::convert_raw_energies(x, c.unit, d, c.always_millidegrees);
    EXPECT_NEAR(x[0], c.energy, c.energy * kSingleRelative);
  }
}

// Energies and the seven columns of a few points; column c of point i
// starts as 10 c + i so that moves are visible.
struct Points {
  std::vector<float> energy;
  std::vector<std::vector<float>> y;
  // Column c of point i holds 10 c + i, so column 0 holds each point's first index and column 6
  // that index plus 60.
  explicit Points(std::vector<float> e) : energy(std::move(e)), y(7, std::vector<float>(energy.size())) {
    for (std::size_t c = 0; c < 7; ++c)
      for (std::size_t i = 0; i < energy.size(); ++i) y[c][i] = 10.0f * c + i;
  }
  // The tests read their results back from y after passing these columns, so the kernels' moves
  // must land in y.
  reduction::ImportColumns columns() {
    reduction::ImportColumns out;
    for (std::size_t c = 0; c < 7; ++c) out[c] = y[c];
    return out;
  }
};

TEST(RawEnergies, SortKeepsTheOrderOfEqualEnergiesAndMovesTheColumns) {
  Points p({3.0f, 1.0f, 2.0f, 1.0f, 3.0f});
  // The sort is stable. Points 1 and 3 share 1 eV and keep their order, as do points 0 and 4 at 3
  // eV, giving column 0 = {1, 3, 2, 0, 4}.
  reduction::sort_by_energy(p.energy, p.columns(), 5);
  EXPECT_EQ(p.energy, (std::vector<float>{1, 1, 2, 3, 3}));
  EXPECT_EQ(p.y[0], (std::vector<float>{1, 3, 2, 0, 4}));
  EXPECT_EQ(p.y[6], (std::vector<float>{61, 63, 62, 60, 64}));
}

TEST(RawEnergies, MergesEachRunAsTheUserAnswers) {
  struct Case {
    const char* what;
    std::vector<float> energy;
    std::vector<MergeAnswer> answers;
    MergeResult::Status status;
    int n_points;
    std::vector<std::int32_t> notes;
    std::vector<float> column0;  // column 1 after merging
  };
  // A value-initialised answer averages the run; stop carries kStop.
  const MergeAnswer average{}, stop{MergeAnswer::kStop};
  // Notes hold one entry per removed point: the one-based number of the point the run became. For
  // {1, 2, 2, 2, 3}, values 1, 2 and 3 of column 0 average to 2 at point 2, so the notes are {2,
  // 2}. Keeping 5 of a run of two takes its last point, value 2.
  const Case cases[] = {
      {"no equal energies", {1, 2, 3}, {}, MergeResult::kDone, 3, {}, {0, 1, 2}},
      {"three at one energy averaged", {1, 2, 2, 2, 3}, {average}, MergeResult::kDone, 3, {2, 2}, {0, 2, 4}},
      {"keep the first", {1, 1, 2}, {{MergeAnswer::kKeep, 1}}, MergeResult::kDone, 2, {1}, {0, 2}},
      {"keep the second", {1, 1, 2}, {{MergeAnswer::kKeep, 2}}, MergeResult::kDone, 2, {1}, {1, 2}},
      {"keep beyond the run takes its last", {5, 7, 7}, {{MergeAnswer::kKeep, 5}}, MergeResult::kDone, 2, {2},
       {0, 2}},
      {"two runs numbered as they end up", {1, 1, 2, 3, 3, 3}, {average, average}, MergeResult::kDone, 3,
       {1, 3, 3}, {0.5f, 2, 4}},
      {"stop", {1, 1, 2, 2}, {average, stop}, MergeResult::kStopped, 0, {1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Points p(c.energy);
    std::size_t asked = 0;
    std::vector<std::pair<float, int>> questions;
    const MergeResult result = reduction::merge_equal_energies(
        p.energy, p.columns(), static_cast<int>(c.energy.size()), [&](float energy, int run) {
          questions.emplace_back(energy, run);
          // Answers come in listed order. at() throws if the kernel asks more often than the case
          // lists, and the count check below catches asking less.
          return c.answers.at(asked++);
        });
    EXPECT_EQ(asked, c.answers.size());
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.notes, c.notes);
    if (c.status != MergeResult::kDone) continue;
    EXPECT_EQ(result.n_points, c.n_points);
    // Column 6 started 60 above column 0 and averaging keeps that offset, so the loop that follows
    // finds any column left behind.
    EXPECT_EQ(std::vector<float>(p.y[0].begin(), p.y[0].begin() + result.n_points), c.column0);
    // Every column moves with the energy.
    for (int i = 0; i < result.n_points; ++i) EXPECT_EQ(p.y[6][i], 60.0f + p.y[0][i]) << i;
  }
}

TEST(RawEnergies, MoreThan128MergedPointsEndAfterTheRun) {
  // 140 points at 1 eV and then one at 2 eV make one run longer than 128.
  Points p(std::vector<float>(140, 1.0f));
  p.energy.push_back(2.0f);
  for (auto& column : p.y) column.push_back(0.0f);
  int asked = 0;
  const MergeResult result = reduction::merge_equal_energies(p.energy, p.columns(), 141, [&](float energy, int run) {
    ++asked;
    EXPECT_EQ(energy, 1.0f);
    // The run argument is the run's length, here all 140 points.
    EXPECT_EQ(run, 140);
    return MergeAnswer{};
  });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(result.status, MergeResult::kTooMany);
  // The run of 140 collapses to one point, so there are 139 notes even though the status reports
  // too many.
  EXPECT_EQ(result.notes.size(), 139u);
}

}  // namespace
