// A reference from FEFF output.
#include "transform/feffref.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "core/files/numfmt.h"
#include "numeric/pijump.h"

namespace transform {
namespace {

// kPerBohr is the reciprocal of kBohr; together they convert lengths and wave numbers from bohr
// units to Å units.
constexpr double kBohr = 0.529177249;                  // Å per bohr
constexpr double kPerBohr = 1.8897259885789233;        // 1/Å per 1/bohr
constexpr double kTiny = 1.0e-16;                      // below this a modulus counts as 0
constexpr double kNoDamping = 1.0e10;                  // lambda without absorption (bohr)
// l0 pi is added in single precision, as FEFF writes it.
const double kSinglePi = static_cast<double>(static_cast<float>(std::numbers::pi));

}  // namespace

void correct_feff_momentum(int code, std::span<const std::complex<float>> momentum,
                           std::span<const float> energies, double reff, int n_legs,
                           std::span<float> amplitude, std::span<float> phase) {
  // Any other code returns with the amplitude and phase unchanged.
  if (code != 1 && code != 2) return;
  const std::size_t n = amplitude.size();
  assert(phase.size() == n && momentum.size() >= n && energies.size() >= n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::complex<double> c(momentum[i]);
    // Code 2 uses the first point's energy for every point.
    const double e = energies[code == 1 ? i : 0];
    // Expanding c² = (Re c)² − (Im c)² + 2i Re c Im c shows that z = c² − iE.
    const std::complex<double> z(c.real() * c.real() - c.imag() * c.imag(), 2 * c.real() * c.imag() - e);
    const std::complex<double> p = std::sqrt(z);
    const std::complex<double> q = c / p;
    amplitude[i] = static_cast<float>(amplitude[i] * std::abs(q) * std::exp(2 * reff * (c.imag() - p.imag())));
    phase[i] = static_cast<float>(phase[i] + n_legs * std::arg(q));
  }
}

std::vector<FeffColumns> feff_bin_columns(std::span<const float> amplitude, std::span<const float> phase,
                                          std::span<const std::complex<float>> central_phase,
                                          std::span<const std::complex<float>> momentum,
                                          std::span<const float> grid, double reff, int l0) {
  const std::size_t n = grid.size();
  assert(amplitude.size() >= n && phase.size() >= n && central_phase.size() >= n && momentum.size() >= n);
  std::vector<FeffColumns> columns(n);
  // The previous point's phases carry continuity along the path; the first point is taken as it
  // is.
  double previous_psi = 0, previous_d = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::complex<double> chi = std::polar(1.0, static_cast<double>(phase[i])) * static_cast<double>(amplitude[i]);
    const std::complex<double> c(momentum[i]);
    const std::complex<double> delta(central_phase[i]);
    const double x = grid[i];
    // A near-zero Im c gives the undamped lambda, so exp(2 reff / lambda) stays close to 1.
    const double lambda = std::abs(c.imag()) <= kTiny ? kNoDamping : 1 / c.imag();
    const double reduction = std::exp(-2 * delta.imag());
    double d = 2 * delta.real();
    // F_eff divides the damping exp(−2 reff / lambda) and the reduction factor back out of chi.
    const std::complex<double> f = x * chi * reff * reff * std::exp(2 * reff / lambda) / reduction;
    // A chi of near-zero modulus gets phase 0 instead of an arbitrary angle.
    double psi = std::abs(chi) < kTiny ? 0 : std::arg(chi);
    if (i > 0) {
      psi = numeric::PIJUMP(psi, previous_psi);
      d = numeric::PIJUMP(d, previous_d);
    }
    previous_psi = psi;
    previous_d = d;
    // The fourth column is psi minus the second, so their sum is the whole phase psi again, which
    // feff_reference relies on. Lengths are converted to Å and momenta to 1/Å.
    columns[i] = {x * kPerBohr,       d + l0 * kSinglePi, std::abs(f) * kBohr, psi - d - l0 * kSinglePi,
                  reduction,          lambda * kBohr,     c.real() * kPerBohr};
  }
  return columns;
}

std::vector<std::string> feff_bin_path_table(const FeffBin& bin) {
  using core::format_F;
  using core::format_I;
  std::vector<std::string> lines{std::string(74, '-'),
                                 "  pathindex        sig2   amp ratio     N    nlegs  r effective"};
  for (const FeffBinPath& path : bin.paths)
    lines.push_back(format_I(path.index, 8) + std::string(6, ' ') + format_F(0.0, 10, 5) +
                    format_F(path.amplitude_ratio, 10, 3) + format_F(path.degeneracy, 10, 3) +
                    format_I(path.legs(), 6) + format_F(feff_bin_distance(path), 9, 4));
  return lines;
}

std::vector<std::string> feff_bin_header_lines(const FeffBin& bin, const FeffBinPath& path) {
  using core::format_F;
  using core::format_I;
  const int legs = path.legs();
  std::vector<std::string> lines{
      " path" + format_I(path.index, 5) + "  icalc" + format_I(bin.calc_code, 7),
      // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
      std::string(" ").append(format_I(legs, 3)) + format_F(path.degeneracy, 8, 3) +
          format_F(feff_bin_distance(path), 9, 4) + format_F(bin.norman_radius, 10, 4) +
          format_F(bin.edge_energy * bin.energy_to_ev, 11, 5) +
          " nleg, N, reff, rnrmav(bohr), edge",
      std::string(8, ' ') + "x         y         z   pot at#"};
  // A leg indexes `potentials` and `ends`; its potential then indexes `labels` and
  // `atomic_numbers`, and the label is cut or padded to exactly six characters.
  auto atom = [&](int leg) {
    const std::size_t j = static_cast<std::size_t>(leg);
    const int potential = path.potentials[j];
    const std::size_t p = static_cast<std::size_t>(potential);
    std::string line;
    for (double coordinate : path.ends[j]) line += format_F(coordinate * kBohr, 10, 4);
    std::string label = bin.labels[p].substr(0, 6);
    label.resize(6, ' ');
    return line + format_I(potential, 3) + format_I(bin.atomic_numbers[p], 4) + " " + label;
  };
  // The absorbing atom, the end of the last leg, is printed first, followed by the ends of legs 0
  // through legs − 2.
  lines.push_back(atom(legs - 1) + "   absorbing atom");
  for (int leg = 0; leg < legs - 1; ++leg) lines.push_back(atom(leg));
  return lines;
}

double feff_bin_distance(const FeffBinPath& path) { return path.reff * kBohr; }

ReferenceColumns feff_reference(std::span<const FeffColumns> columns, double n, double r, double sigma2,
                                double s02) {
  ReferenceColumns out;
  for (const FeffColumns& c : columns) {
    const double k = c[0];
    // Columns 1 and 3 together give the full phase psi from feff_bin_columns.
    const double phase = c[1] + c[3];
    const double amplitude = s02 * c[4] * c[2] * std::exp(-2 * sigma2 * k * k) * std::exp(-2 * r / c[5]);
    out.k.push_back(k);
    out.amplitude.push_back(amplitude);
    out.phase.push_back(phase);
    // k = 0 gets chi 0, which avoids dividing by zero.
    out.chi.push_back(k == 0 ? 0.0 : n / (k * r * r) * amplitude * std::sin(2 * k * r + phase));
  }
  return out;
}

}  // namespace transform
