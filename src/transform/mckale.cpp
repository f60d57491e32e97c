// A reference from McKale tables.
#include "transform/mckale.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "core/blocks/capacity.h"
#include "core/console/nrmstr.h"
#include "core/files/numfmt.h"
#include "numeric/dintrp.h"
#include "numeric/report.h"
#include "transform/ftgrid.h"

namespace transform {
namespace {

// 1/R is interpolated between these two: R = 3.0 Å gives 1/R ≈ 0.333, about 0.44 of the way from
// the 2.50 Å value to the 4.00 Å value.
constexpr float kInverseR250 = 0.4f;   // 1/R of the 2.50 Å table (1/Å)
constexpr float kInverseR400 = 0.25f;  // 1/R of the 4.00 Å table (1/Å)
// k = sqrt(0.262467 E) with E in eV, so 3.90 sqrt(E) = (3.90/sqrt(0.262467)) k.
constexpr double kVpiPerK = 7.6124992;
// The phase constant: minus l pi of a K edge (l = 1).
constexpr double kPhaseConstant = std::numbers::pi;

}  // namespace

McKaleGrid mckale_grid(double t_first, double t_last) {
  McKaleGrid grid;
  // The first point lies one step above trunc(t_first/dk)·dk: with dk ≈ 0.03835, t_first = 1.0
  // gives trunc(26.08) + 1 = 27, so k ≈ 1.0354.
  grid.first = kGridStep * (std::trunc(t_first / kGridStep) + 1);
  // Counted in double precision: a wide table would overflow an int.
  const double n_points = std::max(0.0, std::trunc((t_last - t_first) / kGridStep));
  grid.cut = n_points > static_cast<double>(core::kMaxPoints);
  grid.n_points = grid.cut ? static_cast<int>(core::kMaxPoints) : static_cast<int>(n_points);
  return grid;
}

// With n_points 0 this is one step below first.
double McKaleGrid::last() const { return first + (n_points - 1) * kGridStep; }

bool ascending_k(std::span<const McKaleRow> table) {
  // A NaN k fails isfinite. Equal or falling neighbours fail !(a < b), so duplicate k values are
  // refused.
  const auto finite = [](const McKaleRow& row) { return std::isfinite(row[0]); };
  return std::all_of(table.begin(), table.end(), finite) &&
         std::adjacent_find(table.begin(), table.end(),
                            [](const McKaleRow& a, const McKaleRow& b) { return !(a[0] < b[0]); }) == table.end();
}

int MCKPOS(std::span<const float> table_k, float k) {
  assert(!table_k.empty());
  // upper_bound counts the values ≤ k, which relies on table_k being ascending.
  const int count = static_cast<int>(std::upper_bound(table_k.begin(), table_k.end(), k) - table_k.begin());
  const float first = table_k.front(), last = table_k.back();
  // The message is only a warning. k equal to the last table value also counts as outside.
  if (k < first || k >= last) {
    numeric::Reporter& report = numeric::reporter();
    report.console_line("");
    report.console_line("Interpolation is not possible !!!");
    std::string line = core::format_D(k, 9, 3) + " is not between minimum (" + core::format_D(first, 9, 3) +
                       ") and " + "maximum (" + core::format_D(last, 9, 3) + ") of X-range.";
    line.resize(static_cast<std::size_t>(core::NRMSTR(line)));
    report.console_line(line);
    report.press_return(0);
  }
  return count;
}

double mean_free_path_factor(const McKaleSettings& settings, double k) {
  const double beyond = static_cast<double>(settings.r) - settings.delta;
  // An exact R = delta returns 1 before lambda or VPI is used as a divisor.
  if (beyond == 0) return 1;
  // Formulas 1 and 2 use the constant lambda. Formulas 3 and 4 give, for example, k = 10, VPI = 4
  // and R − delta = 1 a factor of exp(−8/76.12) ≈ 0.90.
  if (settings.formula <= 2) return std::exp(-2 * beyond / settings.lambda);
  return std::exp(-2 * beyond * settings.vpi / (kVpiPerK * k));
}

McKaleReference mckale_reference(std::span<const McKaleRow> central, std::span<const McKaleRow> table_250,
                                 std::span<const McKaleRow> table_400, const McKaleSettings& settings) {
  // Only rows shared by all three tables can be indexed. Two rows are the least that form an
  // interval.
  const std::size_t rows = std::min({central.size(), table_250.size(), table_400.size()});
  assert(rows >= 2);
  std::vector<float> table_k;
  // The k column comes from the central table alone, so the grid spans its full range.
  for (const McKaleRow& row : central) table_k.push_back(row[0]);
  McKaleReference out;
  out.grid = mckale_grid(table_k.front(), table_k.back());
  const McKaleGrid& grid = out.grid;
  const float inverse_r = 1.0f / settings.r;
  const double r = settings.r;

  for (int i = 0; i < grid.n_points; ++i) {
    const float k = static_cast<float>(grid.first + i * kGridStep);
    // Outside the table the end interval is used.
    const std::size_t upper = std::clamp<std::size_t>(static_cast<std::size_t>(MCKPOS(table_k, k)), 1, rows - 1);
    const float k1 = table_k[upper - 1], k2 = table_k[upper];
    auto in_k = [&](std::span<const McKaleRow> table, int column) {
      const std::size_t c = static_cast<std::size_t>(column);
      return numeric::LININT(k1, k2, k, table[upper - 1][c], table[upper][c]);
    };
    const float central_phase = in_k(central, 1);
    // Columns 2 (amplitude) and 3 (phase) of both backscattering tables are first interpolated in
    // k, then between the two tables in 1/R.
    const float amplitude_b = numeric::LININT(kInverseR250, kInverseR400, inverse_r, in_k(table_250, 2), in_k(table_400, 2));
    const float phase_b = numeric::LININT(kInverseR250, kInverseR400, inverse_r, in_k(table_250, 3), in_k(table_400, 3));

    const double kd = k;
    const double amplitude = static_cast<double>(settings.s02) * std::exp(-2.0 * settings.sigma2 * kd * kd) *
                             mean_free_path_factor(settings, kd) * amplitude_b;
    const double phase = static_cast<double>(central_phase) + phase_b - kPhaseConstant;
    // k = 0 would divide by zero, so chi is set to 0 there.
    const double chi = kd == 0 ? 0.0 : settings.n / (kd * r * r) * amplitude * std::sin(2 * kd * r + phase);
    out.k.push_back(k);
    out.chi.push_back(static_cast<float>(chi));
    out.amplitude.push_back(static_cast<float>(amplitude));
    out.phase.push_back(static_cast<float>(phase));
  }
  return out;
}

std::vector<std::string> mckale_comments(int central_z, int backscatterer_z, const McKaleSettings& settings) {
  using core::format_F;
  using core::format_I;
  std::vector<std::string> lines{
      "Reference for absorber - backscatterer pair with atom numbers: " + format_I(central_z, 2) + " and " +
          format_I(backscatterer_z, 2),
      "So^2 = " + format_F(settings.s02, 5, 2) + ", DW^2 = " + format_F(settings.sigma2, 8, 5) +
          " A^2, First Shell Distance = " + format_F(settings.delta, 6, 3) + " A."};
  // The same formula split as mean_free_path_factor decides which mean-free-path line is written.
  if (settings.formula <= 2) {
    lines.push_back("Constant Mean free path = " + format_F(settings.lambda, 4, 1) + " A.");
  } else {
    lines.push_back("Energy dependent Mean free path, VPI = " + format_F(settings.vpi, 4, 1) + " eV.");
  }
  return lines;
}

}  // namespace transform
