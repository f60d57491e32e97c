// Whole sessions of the reduction of a real spectrum to chi(k): the Cu
// foil against the same spectrum reduced by an independent program, the
// Fe foil, the rescale of the edge, and what leaves the files untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/files/datcal.h"
#include "core/files/drdchi.h"
#include "reduction/reduction_session.h"
#include "transform/ftf.h"
#include "transform/ftgrid.h"

namespace {

// PreEdge, Edge Position, Background with Refine, Normalize by the edge
// jump at 50 eV and Calculate EXAFS, each accepted as offered.
std::string reduce_to_chi(const std::string& ini) {
  const std::string chi = ini.substr(0, ini.find('.') + 1) + "CHI";
  return command(40016, ini) + "key 13\nline 0\nline\n" +  // PreEdge: leave the plot, satisfied
         command(40017, ini) + "key 13\nline 0\nline\n" +  // Edge Position
         command(40019, ini) + "button 1036\nbutton 1035\n" +  // Background: Refine, Ready
         command(40005, ini) + "line 1\nkey 13\nline 0\nline\n" +  // Normalize by edge jump
         command(40001, ini) + "key 13\nfile " + chi + "\nline\n";  // Calculate EXAFS
}

struct Curve {
  std::vector<double> k, chi;
};

Curve read_chi(const std::string& path) {
  Curve c;
  c.k.resize(4096);
  c.chi.resize(4096);
  std::vector<double> sigma(4096);
  int n = 0;
  EXPECT_TRUE(core::read_chi_file(path, c.k, c.chi, sigma, n).ok) << path;
  c.k.resize(static_cast<std::size_t>(n));
  c.chi.resize(static_cast<std::size_t>(n));
  return c;
}

// cu10k.chi: "#" header lines, then k and chi.
Curve read_uwxafs_chi(const std::string& path) {
  std::ifstream in(path);
  Curve c;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double k = 0, chi = 0;
    if (fields >> k >> chi) {
      c.k.push_back(k);
      c.chi.push_back(chi);
    }
  }
  return c;
}

// Zero crossings of chi in [lo, hi] by linear interpolation.
std::vector<double> zero_crossings(const Curve& c, double lo, double hi) {
  std::vector<double> zeros;
  for (std::size_t i = 0; i + 1 < c.k.size(); ++i)
    if (c.k[i] >= lo && c.k[i] <= hi && c.chi[i] * c.chi[i + 1] < 0)
      zeros.push_back(c.k[i] - c.chi[i] * (c.k[i + 1] - c.k[i]) / (c.chi[i + 1] - c.chi[i]));
  return zeros;
}

double rms_of_k_chi(const Curve& c, double lo, double hi) {
  double sum = 0;
  int n = 0;
  for (std::size_t i = 0; i < c.k.size(); ++i)
    if (c.k[i] >= lo && c.k[i] < hi) {
      sum += c.k[i] * c.k[i] * c.chi[i] * c.chi[i];
      ++n;
    }
  return std::sqrt(sum / n);
}

// R (Å) of the largest |FT| of chi with k-weight 2 over k 3-14.
double transform_peak(const Curve& c) {
  std::vector<double> sines(transform::kSineTableSize), r(transform::kRPoints);
  transform::build_sine_table(sines);
  std::vector<std::complex<double>> work(transform::kGridPoints), ft(transform::kRPoints);
  transform::forward_transform(c.k, c.chi, 3.0, 14.0, 2, transform::kNoCorrection, {}, work, sines, r, ft);
  const auto peak = std::max_element(ft.begin(), ft.end(),
                                     [](auto a, auto b) { return std::abs(a) < std::abs(b); });
  return r[static_cast<std::size_t>(peak - ft.begin())];
}

bool has_line(const std::string& text, const std::string& line) {
  return text.find(line + "\n") != std::string::npos;
}

TEST(ReductionSession, CopperFoilReducesToTheChiOfAnIndependentProgram) {
  ReductionSandbox sandbox(kCopperFoil);
  const auto session = sandbox.run(reduce_to_chi("CU.INI"));
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  // The pre-edge interval and the background defaults as offered.
  EXPECT_TRUE(has_line(t, "console: Interval for calculation of PreEdge:   8786.2 -   8949.0 eV.")) << t;
  for (const char* field : {"dialog 201 field 2001 = 19.822", "dialog 201 field 2002 = 2384.9",
                            "dialog 201 field 2003 = 0.3500", "dialog 201 field 2004 = 0.075"})
    EXPECT_TRUE(has_line(t, field)) << field;
  EXPECT_TRUE(has_line(t, "console:    Edge energy      :      8977.580 eV."));

  const StoredMeasurement m = sandbox.load();
  EXPECT_EQ(m.ipar[6], 4);
  EXPECT_NEAR(m.rpar[9], 8977.58, 0.005);  // E0: scipy's knot of largest slope
  EXPECT_NEAR(m.rpar[17], 2.257, 0.05 * 2.257);  // the independent program's edge step
  // Normalised MuX averages 1 over 20-80 eV above the edge.
  std::vector<float> x(4096), y(4096);
  core::DATCAL(m.energy, m.signal1, m.signal2, std::span<const std::int32_t, 64>(m.ipar.data(), 64),
               std::span<const float, 96>(m.rpar.data(), 96), 3, 4, x, y);
  double sum = 0;
  int count = 0;
  for (int i = 0; i < sandbox.points(); ++i)
    if (x[i] >= 20.0f && x[i] <= 80.0f) {
      sum += y[i];
      ++count;
    }
  EXPECT_NEAR(sum / count, 1.0, 0.05);

  const Curve ours = read_chi(sandbox.work("CU.CHI"));
  EXPECT_EQ(static_cast<int>(ours.k.size()), m.ipar[9]);
  // The reference on our E0: its k^2 = our k^2 + 0.262467 (E0 - 8982.61).
  Curve reference;
  const Curve cu10k = read_uwxafs_chi(std::string(VORN_REALDATA_DIR) + "/chi/cu10k.chi");
  for (std::size_t i = 0; i < cu10k.k.size(); ++i) {
    const double k2 = cu10k.k[i] * cu10k.k[i] - 0.262467 * (m.rpar[9] - 8982.61);
    if (k2 <= 0) continue;
    reference.k.push_back(std::sqrt(k2));
    reference.chi.push_back(cu10k.chi[i]);
  }
  const std::vector<double> our_zeros = zero_crossings(ours, 3, 14), ref_zeros = zero_crossings(reference, 3, 14);
  ASSERT_FALSE(our_zeros.empty());
  std::vector<double> distances;
  for (double z : ref_zeros) {
    double nearest = 1e9;
    for (double o : our_zeros) nearest = std::min(nearest, std::fabs(o - z));
    distances.push_back(nearest);
  }
  EXPECT_EQ(ref_zeros.size(), 22u);
  EXPECT_GE(std::count_if(distances.begin(), distances.end(), [](double d) { return d < 0.05; }), 18);
  std::nth_element(distances.begin(), distances.begin() + distances.size() / 2, distances.end());
  EXPECT_LE(distances[distances.size() / 2], 0.02);
  for (auto [lo, hi] : {std::pair{3.0, 6.0}, {6.0, 10.0}, {10.0, 14.0}}) {
    SCOPED_TRACE(lo);
    EXPECT_NEAR(rms_of_k_chi(ours, lo, hi) / rms_of_k_chi(reference, lo, hi), 1.0, 0.15);
  }
  EXPECT_NEAR(transform_peak(cu10k), 2.24, 0.011);
  EXPECT_NEAR(transform_peak(ours), transform_peak(cu10k), 0.1);

  const std::string journal = sandbox.bytes("CU.JOU");
  for (const char* line : {" PreEdge was approximated by a modified Victoreen.  \n",
                           " Interval for calculation of PreEdge:   8786.2 -   8949.0 eV.\n",
                           " No point added to calculation interval.\n",
                           "   InflectionPoint  :      8977.580 eV.\n", "   Edge energy      :      8977.580 eV.\n",
                           "   Energy axis shift:         0.000 eV.\n",
                           "   EVKMIN=  19.82   K-MIN=  2.2809   EVKMAX=2384.89   K-MAX= 25.0191\n",
                           "    NORMALISATION BY EDGE JUMP\n", "    FILE CU.CHI CREATED\n"})
    EXPECT_NE(journal.find(line), std::string::npos) << line << journal;
  for (const char* heading : {"\n PREEDGE   ", "\n InnerPotential Determination   ", "\n BACKGROUND   ",
                              "\n NORMALISATION   ", "\n CREATE CHI   "})
    EXPECT_NE(journal.find(heading), std::string::npos) << heading << journal;
}

TEST(ReductionSession, IronFoilReducesToItsFirstShell) {
  ReductionSandbox sandbox(kIronFoil);
  const auto session = sandbox.run(reduce_to_chi("FE.INI"));
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const StoredMeasurement m = sandbox.load();
  EXPECT_NEAR(m.rpar[9], 7105.0, 0.005);  // scipy's knot; the file's scale reads 7 eV low
  const Curve ours = read_chi(sandbox.work("FE.CHI"));
  EXPECT_EQ(static_cast<int>(ours.k.size()), m.ipar[9]);
  const double peak = transform_peak(ours);
  EXPECT_GE(peak, 2.1);
  EXPECT_LE(peak, 2.35);
}

}  // namespace
