// Single-shell analysis of a synthetic shell against its synthetic
// reference (tests/fit/fixtures/make_single_shell.py): known N, R, sigma^2,
// C3 and C4 come back, and every fit equals numpy's lstsq on the columns.
#include "fit/analysis/single_shell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "core/files/drdinf.h"
#include "core/files/rdref.h"
#include "support/captured_console.h"

namespace {

const std::string kFixtures = VORN_FIXTURES_DIR;

// One .INF shell: the k, chi, amplitude and phase columns, each cut to the n points the reader
// reports.
struct Shell {
  std::vector<double> k, chi, amplitude, phase;
  int n = 0;
};

Shell read_inf(const std::string& name) {
  Shell s;
  // Each column gets room for 4096 points before the read and is cut back to n afterwards.
  for (auto* v : {&s.k, &s.chi, &s.amplitude, &s.phase}) v->assign(4096, 0.0);
  // The last three columns of the file all go into this one scratch vector and are never read.
  std::vector<double> sd(4096);
  core::FilterRanges ranges;
  EXPECT_TRUE(core::read_inf_file(kFixtures + "/" + name, {s.k, s.chi, s.amplitude, s.phase, sd, sd, sd}, s.n,
                                  ranges)
                  .ok);
  for (auto* v : {&s.k, &s.chi, &s.amplitude, &s.phase}) v->resize(s.n);
  return s;
}

struct Reference {
  Shell columns;
  core::ReferenceHeader header;
  // Packs k, amplitude and phase with the coordination and distance from the header; the chi
  // column is not passed on.
  fit::ShellReference shell() const {
    return {columns.k, columns.amplitude, columns.phase, header.coordination, header.distance};
  }
};

Reference read_reference() {
  Reference r;
  Shell& s = r.columns;
  for (auto* v : {&s.k, &s.chi, &s.amplitude, &s.phase}) v->assign(4096, 0.0);
  EXPECT_TRUE(core::read_ref_file(kFixtures + "/SYNTH.REF", r.header, {s.k, s.chi, s.amplitude, s.phase}, s.n).ok);
  for (auto* v : {&s.k, &s.chi, &s.amplitude, &s.phase}) v->resize(s.n);
  return r;
}

// "e0 E name c..." lines of the fixture, by "E name".
std::map<std::string, std::vector<double>> expected_solutions() {
  std::map<std::string, std::vector<double>> solutions;
  std::ifstream in(kFixtures + "/single_shell_expected.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string tag, e0, name;
    words >> tag;
    if (tag != "e0") continue;
    words >> e0 >> name;
    for (double v; words >> v;) solutions[e0 + " " + name].push_back(v);
  }
  return solutions;
}

// Tolerance is 1e-10 absolute for coefficients up to 1 in size, relative above that; for 250 it is
// 2.5e-8. An ASSERT failure returns from this helper only, not from the test.
void expect_solution(const fit::LinearFit& fit, const std::vector<double>& lstsq) {
  ASSERT_TRUE(fit.done);
  ASSERT_EQ(fit.coefficients.size(), lstsq.size());
  for (std::size_t i = 0; i < lstsq.size(); ++i)
    EXPECT_NEAR(fit.coefficients[i], lstsq[i], 1e-10 * std::max(1.0, std::abs(lstsq[i]))) << "coefficient " << i;
}

TEST(SingleShell, FitsEqualLstsqAndGiveTheShellBackAtItsEdgeShift) {
  CapturedConsole console;
  const Reference ref = read_reference();
  const Shell data = read_inf("SHELL.INF");
  const fit::ReferenceSplines splines = fit::reference_splines(ref.shell());
  const fit::ShellRange range = fit::analysis_range(data.k, 3.5, 13.5);
  EXPECT_EQ(range.first, 300);
  EXPECT_EQ(range.last, 1300);
  const auto lstsq = expected_solutions();
  for (const double e0 : {0.0, 3.0}) {
    SCOPED_TRACE(e0);
    // The fixture writes e0 as an integer, so 0.0 and 3.0 give the prefixes "0 " and "3 ".
    const std::string key = e0 == 0 ? "0 " : "3 ";
    // rows[0] comes from the distance-only phase fit, rows[1] from the distance and C3 fit, and
    // rows[2] from the amplitude fit.
    fit::ShellRows rows{};
    const fit::PhaseFits phase = fit::fit_phase(data.k, data.phase, range, splines, e0, rows);
    const fit::AmplitudeFits amplitude =
        fit::fit_amplitude(data.k, data.amplitude, range, ref.shell(), splines, e0, rows);
    expect_solution(phase.distance, lstsq.at(key + "phase1"));
    expect_solution(phase.distance_c3, lstsq.at(key + "phase2"));
    expect_solution(amplitude.quadratic, lstsq.at(key + "amp2"));
    expect_solution(amplitude.quartic, lstsq.at(key + "amp3"));
    // Fits without a C3 or C4 term leave those fields at zero.
    EXPECT_EQ(rows[0].c3, 0.0);
    EXPECT_EQ(rows[0].c4, 0.0);
    EXPECT_EQ(rows[1].c4, 0.0);
    if (e0 == 3.0) {
      EXPECT_NEAR(rows[1].r, 2.60, 1e-5);
      EXPECT_NEAR(rows[1].c3, 2e-4, 1e-3 * 2e-4);
      // rows[2] takes R and C3 unchanged from rows[1], so exact equality is expected.
      EXPECT_EQ(rows[2].r, rows[1].r);
      EXPECT_EQ(rows[2].c3, rows[1].c3);
      EXPECT_NEAR(rows[2].n, 8.0, 1e-4 * 8.0);
      EXPECT_NEAR(rows[2].sigma2, 0.004, 1e-7);
      EXPECT_NEAR(rows[2].c4, 1e-5, 1e-3 * 1e-5);
    }
  }
  // Nothing may be written to the console during a normal analysis.
  EXPECT_EQ(console.text(), "");
}

TEST(SingleShell, EdgeShiftOfTheReferencesOwnPhaseAtKPrimeIsThreeEv) {
  CapturedConsole console;
  const Reference ref = read_reference();
  const fit::ReferenceSplines splines = fit::reference_splines(ref.shell());
  // EST.INF holds the reference's total phase at k' = sqrt(k^2 + 0.2625 * 3);
  // ESTPI.INF the same less 2 pi, which the estimate adds back first.
  for (const char* name : {"EST.INF", "ESTPI.INF"}) {
    SCOPED_TRACE(name);
    Shell data = read_inf(name);
    const std::vector<double> before = data.phase;
    // The estimate may add whole turns of 2 pi to the data phase in place; turns reports how many
    // were added.
    const fit::EdgeEstimate e = fit::estimate_edge_shift(data.k, data.phase, 8.0, ref.shell(), splines);
    // EST.INF needs no turn; ESTPI.INF, being 2 pi short, needs one.
    EXPECT_EQ(e.turns, std::string(name) == "EST.INF" ? 0 : 1);
    EXPECT_DOUBLE_EQ(data.phase[0], before[0] + 2 * std::numbers::pi * e.turns);
    EXPECT_DOUBLE_EQ(e.data_k, 8.0);
    EXPECT_NEAR(e.e0, 3.0, 0.05);
    EXPECT_NEAR(e.k_check, e.k_estimate, 1e-9) << "k-value for this estimation equals KEST";
    EXPECT_NEAR(e.total_at_estimate, e.data_phase, 1e-4);
  }
}

TEST(SingleShell, TooFewPointsLeaveTheRowsAndBadAmplitudesStayOutOfTheLogFit) {
  CapturedConsole console;
  const Reference ref = read_reference();
  Shell data = read_inf("SHELL.INF");
  const fit::ReferenceSplines splines = fit::reference_splines(ref.shell());
  fit::ShellRows rows{};
  rows[0].r = 9;
  rows[1].c3 = 9;
  // One point: the one-parameter fit runs, the two-parameter one does not.
  const fit::PhaseFits one = fit::fit_phase(data.k, data.phase, {500, 500}, splines, 3.0, rows);
  EXPECT_TRUE(one.distance.done);
  EXPECT_FALSE(one.distance_c3.done);
  // The sentinel 9 stays in rows[1] because the two-parameter fit did not run, while rows[0].r is
  // overwritten.
  EXPECT_EQ(rows[1].c3, 9);
  EXPECT_NE(rows[0].r, 9);

  // Negative and zero amplitudes are left out, the rest still fits the shell.
  data.amplitude[400] = -1;
  data.amplitude[401] = 0;
  // Rows are refitted over the full range first, so the amplitude fit does not start from the
  // one-point results.
  fit::fit_phase(data.k, data.phase, {300, 1300}, splines, 3.0, rows);
  const fit::AmplitudeFits amp = fit::fit_amplitude(data.k, data.amplitude, {300, 1300}, ref.shell(), splines, 3.0, rows);
  // The range 300..1300 holds 1001 points; leaving out the two bad amplitudes gives 999.
  EXPECT_EQ(amp.k.size(), 999u);
  EXPECT_NEAR(rows[2].n, 8.0, 1e-4 * 8.0);
  // rows[0] gets a finite N even though it was fitted with some amplitudes left out.
  EXPECT_TRUE(std::isfinite(rows[0].n));
}

TEST(SingleShell, AReferenceReadAsDataIsItsOwnShell) {
  // Worked example: N 4 and distance 2 turn amplitude 0.5 at k 2 into 0.25 and phase -1 into 7,
  // while the point at k 0 gets amplitude 0.
  const std::vector<double> k = {0.0, 2.0}, amplitude = {0.3, 0.5}, phase = {0.1, -1.0};
  const fit::ShellReference ref{k, amplitude, phase, 4.0, 2.0};
  std::vector<double> a(2), p(2);
  fit::reference_as_data(ref, a, p);
  EXPECT_EQ(a[0], 0.0) << "k = 0 has no amplitude";
  EXPECT_DOUBLE_EQ(a[1], 4.0 * 0.5 / (2.0 * 4.0));
  EXPECT_DOUBLE_EQ(p[1], -1.0 + 8.0);
}

}  // namespace
