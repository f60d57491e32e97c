// A reference from McKale tables: central-atom phase shifts and the
// backscattering amplitude and phase tabulated at 2.50 Å and 4.00 Å,
// interpolated in k and in 1/R, with a mean-free-path term.
#pragma once
#include <array>
#include <span>
#include <string>
#include <vector>

namespace transform {

inline constexpr int kMcKaleRows = 50;  // k points of a McKale table file

// One row of a McKale table: k (1/Å), central-atom phase shift,
// backscattering amplitude, backscattering phase.
using McKaleRow = std::array<float, 4>;

// The k points of a reference from a table running from t_first to t_last:
// the transform grid's step dk = 50 pi/4096, the first point the next grid
// point above t_first, trunc((t_last - t_first)/dk) points but at most
// the 4096 a reference holds (`cut` when the table reaches beyond them).
struct McKaleGrid {
  double first = 0;
  int n_points = 0;
  bool cut = false;
  double last() const;  // k of the last point
};
McKaleGrid mckale_grid(double t_first, double t_last);

// True when the k values of `table` are finite and rise strictly from row
// to row, as the interpolation in k needs.
bool ascending_k(std::span<const McKaleRow> table);

// The number of table k values at or below `k`. Outside t_first <= k <
// t_last it says on the console that interpolation is not possible and
// waits for RETURN; the count is still returned.
int MCKPOS(std::span<const float> table_k, float k);

// What the user chose: the mean-free-path formula (1 constant lambda,
// 2 constant lambda beyond delta, 3 energy-dependent VPI, 4 VPI beyond
// delta), its values, and the shell (R in Å, N, sigma^2 in Å^2, S0^2).
struct McKaleSettings {
  int formula = 1;
  float delta = 0;   // first-shell distance (Å)
  float lambda = 0;  // mean free path (Å), formulas 1 and 2
  float vpi = 0;     // imaginary potential (eV), formulas 3 and 4
  float r = 0, n = 0, sigma2 = 0, s02 = 0;
};

// The mean-free-path factor at k (1/Å): exp(-2(R - delta)/lambda), or
// exp(-2(R - delta) VPI/(7.6124992 k)) for the energy-dependent forms;
// 1 when R = delta.
double mean_free_path_factor(const McKaleSettings& settings, double k);

struct McKaleReference {
  McKaleGrid grid;
  std::vector<float> k, chi, amplitude, phase;
};

// The reference on the grid of the central table: the central phase shift
// 2 delta_c(k) of `central`, the backscattering amplitude A_b(k) and phase
// phi_b(k) of the tables for 2.50 and 4.00 Å interpolated linearly in k
// and then in 1/R; amplitude = S0^2 exp(-2 sigma^2 k^2) M A_b,
// phase = 2 delta_c + phi_b - pi, chi = N/(k R^2) amplitude sin(2kR + phase).
// Each table holds at least two rows on the same strictly ascending k
// values.
McKaleReference mckale_reference(std::span<const McKaleRow> central, std::span<const McKaleRow> table_250,
                                 std::span<const McKaleRow> table_400, const McKaleSettings& settings);

// The three comment lines of a McKale reference.
std::vector<std::string> mckale_comments(int central_z, int backscatterer_z, const McKaleSettings& settings);

}  // namespace transform
