// x and y arrays of a measurement from its header: the reduction steps it
// has reached, its calibration and its point corrections.
#include "core/files/datcal.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/blocks/eqini.h"
#include "support/captured_console.h"

namespace {

using core::EQINI;
namespace ipar = core::ipar;
namespace rpar = core::rpar;

// The arrays hold 10 points but the header says 8, so slots 8 and 9 show whether DATCAL writes
// past the measurement.
constexpr int kPoints = 8;

// A transmission measurement of 8 points, 9000 to 9070 eV, MuX 0.1 i + 1,
// without monitor, normalised (step 4) with a polynomial pre-edge
// c E (c = 1e-5), E0 = 9030 and an edge jump of 2. Arrays hold 10 points,
// so that what lies beyond the measurement shows.
struct Measurement {
  // x and y start at -7 so that untouched slots stay visible. y copies x, which works because x is
  // declared before y.
  std::vector<float> e, s1, s2, x = std::vector<float>(10, -7.0f), y = x;
  Measurement() {
    EQINI = core::Eqini{};
    for (int i = 0; i < 10; ++i) {
      e.push_back(9000.0f + 10.0f * i);
      // s1 is the exponential of mux(i) and s2 is 1, so the MuX expected from this transmission
      // data is mux(i).
      s1.push_back(std::exp(1.0f + 0.1f * i));
      s2.push_back(1.0f);
    }
    EQINI.IPAR[ipar::kExperiment] = ipar::kTransmission;
    EQINI.IPAR[ipar::kMonitor] = ipar::kMonitorNone;
    EQINI.IPAR[ipar::kPoints] = kPoints;
    EQINI.IPAR[ipar::kStep] = ipar::kStepNormalised;
    EQINI.IPAR[ipar::kPreEdgeKind] = 2;
    EQINI.RPAR[rpar::kDSpacing] = 3.1356f;
    EQINI.RPAR[rpar::kPreEdgeC] = 1e-5f;
    EQINI.RPAR[rpar::kEdgeEnergy] = 9030.0f;
    EQINI.RPAR[rpar::kEdgeJump] = 2.0f;
  }
  // Resets the global header so the next test does not inherit this one's step, monitor or
  // corrections.
  ~Measurement() { EQINI = core::Eqini{}; }
  // This overload reads the header from EQINI; the other overload takes the caller's arrays.
  void derive(int xkind, int ykind) { core::DATCAL(e, s1, s2, xkind, ykind, x, y); }
  // The count sits in its own IPAR slot, the point numbers in the IPAR slots after it, and the
  // values in RPAR from kFirstCorrection on, one pair per entry.
  void correct(std::vector<std::pair<int, float>> corrections) {
    EQINI.IPAR[ipar::kCorrectionCount] = static_cast<std::int32_t>(corrections.size());
    for (std::size_t j = 0; j < corrections.size(); ++j) {
      EQINI.IPAR[ipar::kCorrectionCount + 1 + j] = corrections[j].first;
      EQINI.RPAR[rpar::kFirstCorrection + j] = corrections[j].second;
    }
  }
  static float mux(int i) { return 1.0f + 0.1f * i; }
  float pre_edge_subtracted(int i) const { return mux(i) - 1e-5f * e[i]; }
};

TEST(Datcal, DerivesEachKindOfXAndY) {
  struct Case { const char* what; int xkind, ykind; float (*x)(int), (*y)(int); };
  // Kinds of x are 1 stored energy, 2 calibrated energy and 3 E - E0. Kinds of y are 1 MuX, 2
  // pre-edge subtracted, 3 corrected and 4 normalised. At point 3, x kind 3 is 9030 - 9030 = 0 and
  // y kind 4 is (1.3 - 0.0903) / 2 = 0.60485.
  const Case cases[] = {
      {"stored energy, MuX", 1, 1, [](int i) { return 9000.0f + 10 * i; }, &Measurement::mux},
      {"calibrated energy without monitor is the stored one", 2, 2,
       [](int i) { return 9000.0f + 10 * i; },
       [](int i) { return Measurement::mux(i) - 1e-5f * (9000.0f + 10 * i); }},
      {"E - E0, corrected MuX (no corrections)", 3, 3, [](int i) { return -30.0f + 10 * i; },
       [](int i) { return Measurement::mux(i) - 1e-5f * (9000.0f + 10 * i); }},
      {"normalised by the edge jump", 1, 4, [](int i) { return 9000.0f + 10 * i; },
       [](int i) { return (Measurement::mux(i) - 1e-5f * (9000.0f + 10 * i)) / 2.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Measurement m;
    CapturedConsole console;
    m.derive(c.xkind, c.ykind);
    for (int i = 0; i < kPoints; ++i) {
      // The x tolerance is wider because floats near 9000 eV are only good to about 1e-3.
      EXPECT_NEAR(m.x[i], c.x(i), 2e-3f) << i;
      EXPECT_NEAR(m.y[i], c.y(i), 2e-6f) << i;
    }
    EXPECT_EQ(m.x[kPoints], -7.0f);  // beyond IPAR(6): untouched
    EXPECT_EQ(m.y[kPoints], -7.0f);
    EXPECT_TRUE(console.boxes.empty());
  }
}

TEST(Datcal, KindsBeyondTheReductionStepShowOneBoxAndGiveZeros) {
  struct Case {
    const char* what;
    int step, xkind, ykind;
    std::string box;
    bool x_zero, y_zero, y_is_mux;
    float jump = 2.0f;
  };
  // A missing step gives one box and zeros, except a pre-edge asked for before its step, which
  // falls back to MuX. At step 0 with x kind 3 and y kind 4, both arrays fail but only the first
  // box shows. Step 4 with an edge jump of 0 still counts as not enough, so nothing is divided by
  // zero.
  const Case cases[] = {
      {"pre-edge before the pre-edge step gives MuX", 0, 1, 2,
       "DATCAL: Not enough information to calculate PreEdge.", false, false, true},
      {"E - E0 before the edge step", 1, 3, 2, "DATCAL: Not enough information to calculate E - E0",
       true, false, false},
      {"normalised before normalisation", 3, 1, 4,
       "DATCAL: Not enough information to calculate normalized MuX.", false, true, false},
      {"only the first of several boxes", 0, 3, 4,
       "DATCAL: Not enough information to calculate E - E0", true, true, false},
      {"normalised by the background alone: no edge jump to divide by", 4, 1, 4,
       "DATCAL: Not enough information to calculate normalized MuX.", false, true, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Measurement m;
    EQINI.IPAR[ipar::kStep] = c.step;
    EQINI.RPAR[rpar::kEdgeJump] = c.jump;
    CapturedConsole console;
    m.derive(c.xkind, c.ykind);
    EXPECT_EQ(console.boxes, std::vector<std::string>{c.box});
    if (c.x_zero) {
      EXPECT_EQ(m.x[3], 0.0f);
    }
    if (c.y_zero) {
      EXPECT_EQ(m.y[3], 0.0f);
    }
    if (c.y_is_mux) {
      EXPECT_NEAR(m.y[3], Measurement::mux(3), 1e-6f);
    }
  }
}

TEST(Datcal, AppliesPointCorrectionsInTheOrderStored) {
  struct Case { const char* what; std::vector<std::pair<int, float>> corrections; std::vector<float> change; };
  // A point of 0 or -n is a step: its value is subtracted from every point after n, counting from
  // 1. A positive n replaces point n, at index n - 1. Corrections run in stored order, so a
  // replacement of 5 followed by a step of 1 leaves 4, while the reverse order leaves 5. Points
  // past 8 and INT32_MIN change nothing.
  const Case cases[] = {
      {"point 0: step before the first point", {{0, 0.5f}}, {-0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f}},
      {"-5: step after point 5", {{-5, 0.5f}}, {0, 0, 0, 0, 0, -0.5f, -0.5f, -0.5f}},
      {"7 replaces point 7 only", {{7, 3.0f}}, {0, 0, 0, 0, 0, 0, 3.0f, 0}},
      {"a replacement after a step is not shifted", {{-2, 1.0f}, {3, 5.0f}}, {0, 0, 5.0f, -1, -1, -1, -1, -1}},
      {"a replacement before a step is", {{3, 5.0f}, {-2, 1.0f}}, {0, 0, 4.0f, -1, -1, -1, -1, -1}},
      {"a point beyond the measurement is ignored", {{9, 5.0f}}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"a step after the most negative int is beyond it", {{INT32_MIN, 5.0f}}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Measurement m;
    m.correct(c.corrections);
    m.derive(1, 3);
    for (int i = 0; i < kPoints; ++i) {
      // A replaced point carries the stored value; the others are shifted.
      const bool replaced = c.change[i] > 1.0f;
      const float expected = replaced ? c.change[i] : m.pre_edge_subtracted(i) + c.change[i];
      EXPECT_NEAR(m.y[i], expected, 2e-6f) << i;
    }
  }
}

TEST(Datcal, AppliesNoMoreThanFiftyCorrections) {
  Measurement m;
  m.correct(std::vector<std::pair<int, float>>(50, {0, 0.01f}));
  // A 51st entry just past the slots of the corrections must not count.
  EQINI.IPAR[ipar::kCorrectionCount] = 60;
  // The 51st pair would be a step of 100 at point 0. If it were read, every point would move by
  // 100, far outside the tolerance.
  EQINI.IPAR[ipar::kCorrectionCount + 51] = 0;
  EQINI.RPAR[rpar::kFirstCorrection + 50] = 100.0f;
  m.derive(1, 3);
  // Fifty steps of 0.01 at point 0 sum to -0.5 on every point.
  for (int i = 0; i < kPoints; ++i) EXPECT_NEAR(m.y[i], m.pre_edge_subtracted(i) - 0.5f, 2e-5f);
}

TEST(Datcal, MonitorCalibrationMovesTheAxisAndThePreEdgeFollowsIt) {
  // The monitor's edge was moved from 9010 to 9014 eV; the edge step then
  // shifted the axis by 1.5 eV more and put E0 at 9020 eV.
  Measurement m;
  EQINI.IPAR[ipar::kMonitor] = ipar::kMonitorTransmission;
  EQINI.RPAR[rpar::kMonitorEdge] = 9010.0f;
  EQINI.RPAR[rpar::kCalibrationShift] = 4.0f;
  EQINI.RPAR[rpar::kEdgeEnergy] = 9020.0f;
  EQINI.RPAR[rpar::kEdgeShift] = 1.5f;
  EQINI.RPAR[rpar::kPreEdgeC] = 1e-4f;
  m.derive(2, 2);
  // The monitor's edge itself moves by exactly the calibration shift of 4 eV.
  EXPECT_NEAR(m.x[1], 9014.0f, 2e-3f);  // the point at 9010 eV
  EXPECT_GT(m.x[7] - m.e[7], 4.0f);     // higher energies move further
  for (int i = 0; i < kPoints; ++i)     // pre-edge curve on the calibrated axis
    EXPECT_NEAR(m.y[i], Measurement::mux(i) - 1e-4f * m.x[i], 2e-6f) << i;
  m.derive(3, 1);
  // E - E0 on the calibrated axis also adds the edge shift: 9014 + 1.5 - 9020 = -4.5 eV.
  EXPECT_NEAR(m.x[1], 9010.0f + 4.0f + 1.5f - 9020.0f, 2e-3f);
}

// An old file converted without its journal has kind of experiment 0.
TEST(Datcal, AnUnknownKindOfExperimentGivesMuXZeroNotTheArraysOldValues) {
  Measurement m;
  EQINI.IPAR[ipar::kExperiment] = 0;
  m.derive(1, 1);
  // Zeros inside the 8 points and -7 beyond them, so there are neither stale values nor writes
  // past the end.
  for (int i = 0; i < kPoints; ++i) EXPECT_EQ(m.y[i], 0.0f) << i;
  EXPECT_EQ(m.y[kPoints], -7.0f);
}

TEST(Datcal, TakesTheHeaderFromTheCallersArrays) {
  Measurement m;
  std::array<std::int32_t, 64> ipar{};
  std::array<float, 96> rpar{};
  // The header goes into the caller's arrays and EQINI is then cleared, so correct results can
  // only come from these copies.
  std::copy(std::begin(EQINI.IPAR), std::end(EQINI.IPAR), ipar.begin());
  std::copy(std::begin(EQINI.RPAR), std::end(EQINI.RPAR), rpar.begin());
  EQINI = core::Eqini{};  // EQINI itself is not read
  // With 3 points only indices 0 to 2 are written, so y[3] keeps its -7.
  ipar[ipar::kPoints] = 3;
  core::DATCAL(m.e, m.s1, m.s2, ipar, rpar, 3, 4, m.x, m.y);
  EXPECT_NEAR(m.x[0], -30.0f, 2e-3f);
  // y kind 4 at point 2 is (1.2 - 1e-5 · 9020) / 2 = 0.5549.
  EXPECT_NEAR(m.y[2], m.pre_edge_subtracted(2) / 2.0f, 2e-6f);
  EXPECT_EQ(m.y[3], -7.0f);
}

}  // namespace
