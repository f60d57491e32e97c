// Reference - Experimental on the Cu foil at 10 K: the first shell filtered
// and turned into a reference, checked against FEFF's first Cu-Cu path.
#include "transform/refexp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/files/wrchi.h"
#include "reference_session.h"
#include "transform_cases.h"

namespace {

TEST(Refexp, KnownShellIsTakenOutOfAmplitudeAndPhase) {
  const std::vector<double> k = {2.0, 5.0}, amplitude = {0.5, 0.2}, phase = {1.0, -3.0};
  // N 4 and R 2: R^2/N = 1, so the amplitude is multiplied by k; 2kR = 4k.
  const transform::ExperimentalReference four = transform::experimental_reference(k, amplitude, phase, 4, 2);
  EXPECT_EQ(four.amplitude, (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(four.phase, (std::vector<double>{1.0 - 8.0, -3.0 - 20.0}));
  const std::vector<double> zero_first = {0.0, 0.2};
  const transform::ExperimentalReference twelve = transform::experimental_reference(k, zero_first, phase, 12, 2.5);
  EXPECT_EQ(twelve.amplitude[0], 0.0) << "a zero filtered amplitude stays 0";
  EXPECT_DOUBLE_EQ(twelve.amplitude[1], 5.0 * 0.2 * 6.25 / 12);
}

// Graphics x of a value on a plot whose axis runs from lo to hi over the
// frame from 0.1 to 0.8 of the drawing.
std::string click_at(double value, double lo, double hi) {
  return "click " + std::to_string(0.1 + 0.7 * (value - lo) / (hi - lo)) + " 0.5\n";
}

TEST(Refexp, CopperFirstShellGivesFeffsPhaseAndAPlausibleSigmaAndSo2) {
  ReferenceSandbox sandbox;
  const ChiColumns data = cu10k();
  ASSERT_TRUE(core::write_chi_file(sandbox.work("CU10K.CHI"), "CU10K.CHI", data.k, data.chi, {}, {}).ok);
  // Weight 2, no correction, k 3-14, R window 1.7-2.9 Å; in the menu first
  // the choices that change nothing, then Exit; N 0 is asked again, escape
  // at R goes back to the menu; then N 12, R 0 asked again, R 2.5527 and
  // two comment lines.
  const std::string script =
      "menu 40023\nfile CU10K.CHI\nline 2\nline 0\nkey 13\n" + click_at(14.0, 0.0, 24.95) +
      click_at(3.0, 0.0, 24.95) + "key 13\n" + click_at(2.9, 0.0, 8.0) + click_at(1.7, 0.0, 8.0) +
      "key 13\nkey 13\n"
      "line 1\nline 4\nline\nline 0\nline 12\nline \\ESCAPE\n"
      "line\nline 12\nline 0\nline 2.5527\nline Cu foil, 10 K\nline first shell\nline\nfile CU10K.REF\nclose\n";
  const auto session = sandbox.run(script);
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_NE(t.find("console:      R E F E R E N C E   F R O M   E X P E R I M E N T A L   D A T A\n"
                   "console:      ===============================================================\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("console:      0.  Exit (with saving of reference data).\n"), std::string::npos) << t;
  EXPECT_NE(t.find("console:      5.  Escape (no saving of data).\n"), std::string::npos) << t;
  EXPECT_NE(t.find("prompt: Enter coordination number: \nentered: 0\n"
                   "console: The coordination number must be above 0.\n"
                   "prompt: Enter coordination number: \n"),
            std::string::npos)
      << "N = 0 is asked again, with the reason\n" << t;
  EXPECT_NE(t.find("prompt: Enter absorber-scatterer distance (Angstrom): \nentered: 0\n"
                   "console: The distance must be above 0.\n"
                   "prompt: Enter absorber-scatterer distance (Angstrom): \nentered: 2.5527\n"),
            std::string::npos)
      << "R = 0 is asked again, with the reason\n" << t;
  EXPECT_NE(t.find("console: You can enter up to four comment lines.\nprompt:  Line 1: \n"), std::string::npos) << t;

  const RefFile ref = read_ref(sandbox.ref("CU10K.REF"));
  EXPECT_EQ(ref.lines[0], " CU10K.CHI         %Source file.");
  EXPECT_EQ(ref.lines[3], "   12.0            %Coordination number.");
  EXPECT_EQ(ref.lines[4], "   2.553           %Absorber-scatterer distance (Angstrom).");
  EXPECT_EQ(ref.lines[9], "    2              %k weight factor.");
  EXPECT_EQ(ref.lines[14], " Cu foil, 10 K");
  EXPECT_EQ(ref.lines[15], " first shell");

  // Against FEFF: the phase within 0.4 rad, and ln(A/A_feff) = ln S0^2 -
  // 2 sigma^2 k^2 fitted by a line in k^2.
  const ReferenceTables feff = feffcu01();
  constexpr double kPhaseTolerance = 0.4;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int n = 0;
  for (const auto& p : ref.points) {
    if (p[0] < 4.5 || p[0] > 12.5) continue;
    std::size_t j = 1;
    while (feff.k[j] < p[0]) ++j;
    const double t_k = (p[0] - feff.k[j - 1]) / (feff.k[j] - feff.k[j - 1]);
    const double feff_phase = feff.phase[j - 1] + t_k * (feff.phase[j] - feff.phase[j - 1]);
    const double feff_amplitude = feff.amplitude[j - 1] + t_k * (feff.amplitude[j] - feff.amplitude[j - 1]);
    EXPECT_NEAR(p[3], feff_phase, kPhaseTolerance) << "k = " << p[0];
    const double x = p[0] * p[0], y = std::log(p[2] / feff_amplitude);
    sx += x, sy += y, sxx += x * x, sxy += x * y, ++n;
  }
  ASSERT_GT(n, 100);
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double intercept = (sy - slope * sx) / n;
  const double s02 = std::exp(intercept), sigma2 = -slope / 2;
  EXPECT_GE(s02, 0.8);
  EXPECT_LE(s02, 1.0);
  EXPECT_GE(sigma2, 0.0025);
  EXPECT_LE(sigma2, 0.0040);
}

// The reference is never written over the standard it is made of: a
// reference name that links to it is refused and asked again.
TEST(Refexp, AReferenceOntoItsStandardIsRefused) {
  ReferenceSandbox sandbox;
  const ChiColumns data = cu10k();
  ASSERT_TRUE(core::write_chi_file(sandbox.work("CU10K.CHI"), "CU10K.CHI", data.k, data.chi, {}, {}).ok);
  const std::string before = read_text_file(sandbox.work("CU10K.CHI"));
  std::filesystem::create_symlink(sandbox.work("CU10K.CHI"), sandbox.ref("LINK.REF"));
  const std::string script =
      "menu 40023\nfile CU10K.CHI\nline 2\nline 0\nkey 13\n" + click_at(14.0, 0.0, 24.95) +
      click_at(3.0, 0.0, 24.95) + "key 13\n" + click_at(2.9, 0.0, 8.0) + click_at(1.7, 0.0, 8.0) +
      "key 13\nkey 13\nline 0\nline 12\nline 2.5527\nline\nfile LINK.REF\nbox ok\nfile CU10K.REF\nclose\n";
  const auto session = sandbox.run(script);
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_NE(session.transcript.find("box: VORN error | LINK.REF is the measured standard being filtered (one file "
                                    "through a link); choose another name -> ok\n"),
            std::string::npos)
      << session.transcript;
  EXPECT_EQ(read_text_file(sandbox.work("CU10K.CHI")), before);
  EXPECT_FALSE(read_ref(sandbox.ref("CU10K.REF")).points.empty());
}

}  // namespace
