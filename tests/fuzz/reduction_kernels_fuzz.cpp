// The reduction's kernels on columns as files give them: the pre-edge fit
// and the edge search, the background's defaults, range and spline, the
// averaging of measurements, EXAFS files and transforms, and the
// conversion of a FEFF chi.dat into a .CHI file.
//
// Inputs are float32 numbers (harness.h, float_values) with parameter
// bytes at their end, as each entry says. Every kernel runs as its
// command calls it, after the checks that command makes itself; the
// checks here are the promises of the kernels' headers.
#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <span>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/files/drdchi.h"
#include "core/files/textfile.h"
#include "harness.h"
#include "numeric/calmux.h"
#include "numeric/csakm.h"
#include "numeric/edgspl.h"
#include "numeric/sc2fit.h"
#include "reduction/average/average.h"
#include "reduction/import/feffchi.h"
#include "reduction/steps/background.h"
#include "reduction/steps/edge.h"
#include "reduction/steps/preedge.h"

namespace {

constexpr std::size_t kColumn = core::kMaxPoints;

float float_at(const fuzz::Split& split, std::size_t offset) {
  return std::bit_cast<float>(split.int32_at(offset));
}

bool all_finite(std::span<const float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

void expect_fit(const reduction::PreEdgeFit& fit, std::size_t n, bool added) {
  if (fit.empty_interval) {
    fuzz::expect(fit.rows == 0, "PREFIT fitted rows of an empty interval");
    return;
  }
  fuzz::expect(fit.rows >= 1 && static_cast<std::size_t>(fit.rows) <= n + (added ? 1 : 0),
               "PREFIT fitted " + std::to_string(fit.rows) + " rows of " + std::to_string(n) + " points");
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Whether `spline` is what SC2FIT gives on its own for the slopes of (x, y).
bool fitted_afresh(std::span<const float> x, std::span<const float> y, const reduction::KnotSlopes& spline) {
  const std::vector<float> knots = reduction::slope_knots(x);
  const int rows = std::max<int>(4096, static_cast<int>(knots.size()) + 4);
  std::vector<float> work(static_cast<std::size_t>(rows) * 5), values(knots.size()), slopes(knots.size());
  float sigfac = 0.0f;
  const float unit_deviation[] = {-1.0f};
  const int status = numeric::SC2FIT(x, y, unit_deviation, knots, work, rows, values, slopes, sigfac);
  return status == spline.status && same_bits(values, spline.values) && same_bits(slopes, spline.slopes);
}

}  // namespace

// Input: (E, MuX) pairs, then 12 parameter bytes: a start and an end of
// the interval (float32, as a click gives them), the kind (1 + byte % 2)
// and whether a point is added (byte % 2; the added point is the
// interval's start at MuX 0).
VORN_FUZZ_ENTRY(preedge) {
  const fuzz::Split split = fuzz::split_parameters(input, 12);
  const fuzz::Curve c = fuzz::curves_of(fuzz::float_values(split.file, 2 * kColumn), 1).front();
  const std::size_t n = c.x.size();
  const float start = float_at(split, 0), end = float_at(split, 4);
  const int kind = 1 + split.parameters[8] % 2;
  const bool added = split.parameters[9] % 2 != 0;
  fuzz::run_kernel([&] {
    // As PreEdge: eight points at least, every energy a number.
    if (n >= static_cast<std::size_t>(reduction::kMinReductionPoints) && all_finite(c.x)) {
      const reduction::PreEdgeStart first = reduction::pre_edge_start(c.x, c.y);
      fuzz::expect(first.steepest_knot >= 1 && static_cast<std::size_t>(first.steepest_knot) <= n - 2,
                   "steepest knot outside the knot list");
      fuzz::expect(first.minimum_point >= 1 && first.minimum_point <= first.steepest_knot,
                   "pre-edge minimum outside its search");
      const reduction::PreEdgeFit fit =
          reduction::PREFIT(c.x, c.y, first.start, first.end, false, 0.0f, 0.0f, first.kind);
      expect_fit(fit, n, false);
      // The edge step on MuX minus that pre-edge: the whole knot list.
      std::vector<float> difference(n), curve(n);
      numeric::PRESUB(c.x, c.y, first.kind, fit.c, fit.d, difference, curve);
      const reduction::KnotSlopes spline = reduction::knot_slopes(c.x, difference);
      // On the energies of the start values, whose fit it makes again.
      fuzz::expect(fitted_afresh(c.x, difference, spline),
                   "the edge step's slopes differ from a fit computed afresh");
      const reduction::EdgeSearch edge = reduction::edge_search(spline, 1, static_cast<int>(n));
      fuzz::expect(edge.knot >= 1 && static_cast<std::size_t>(edge.knot) <= spline.knots.size(),
                   "edge knot outside the knot list");
      numeric::EDGSPL(c.x, difference);
    }
    // A clicked or stored interval, as PreEdge and the template reduction
    // fit it: any numbers at all.
    expect_fit(reduction::PREFIT(c.x, c.y, start, end, added, start, 0.0f, kind), n, added);
  });
}

// Input: (E - E0, MuX minus pre-edge) pairs, then 20 parameter bytes:
// E0, EVKMIN, EVKMAX, SM and WE (float32).
VORN_FUZZ_ENTRY(background) {
  const fuzz::Split split = fuzz::split_parameters(input, 20);
  const fuzz::Curve c = fuzz::curves_of(fuzz::float_values(split.file, 2 * kColumn), 1).front();
  const int n = static_cast<int>(c.x.size());
  const float e0 = float_at(split, 0), evkmin = float_at(split, 4), evkmax = float_at(split, 8);
  const float sm = float_at(split, 12), we = float_at(split, 16);
  fuzz::run_kernel([&] {
    if (n >= reduction::kMinReductionPoints) {
      const reduction::BackgroundSettings defaults = reduction::background_defaults(c.x, c.y, e0, evkmin);
      fuzz::expect(defaults.first >= 1 && defaults.count >= 1 && defaults.first + defaults.count - 1 <= n,
                   "default background range outside the points");
    }
    const reduction::BackgroundRange range = reduction::background_range(c.x, evkmin, evkmax);
    fuzz::expect(range.count >= 0, "negative background point count");
    fuzz::expect(range.count == 0 || (range.first >= 1 && range.first + range.count - 1 <= n),
                 "background range outside the points");
    if (range.count < reduction::kMinBackgroundPoints) return;  // the command refuses it
    const std::size_t count = static_cast<std::size_t>(range.count);
    const auto x = std::span<const float>(c.x).subspan(range.first - 1, count);
    const auto yn = std::span<const float>(c.y).subspan(range.first - 1, count);
    std::vector<float> k(count), chi(count), bg(count), bg1(count), bg2(count), energies(count);
    const int error = reduction::BCKSPL(x, yn, k, chi, bg, bg1, bg2, sm, we);
    if (error >= reduction::kBackgroundFailure) return;
    reduction::background_nodes(bg2);
    reduction::edge_jump(k, bg, 1.0f, evkmax, energies);
    reduction::normalised_chi(chi, bg, 1 + split.parameters[0] % 2, 1.0f, 1.0f);
    // The automatic refinement refits up to a hundred times: short ranges.
    if (count <= 256) {
      const reduction::Refinement refined = reduction::refine_smoothing(x, yn, sm, we);
      fuzz::expect(refined.rows.size() <= static_cast<std::size_t>(reduction::kMaxRefineFits),
                   "refinement beyond its fits");
      // The background after Refine takes what Refine left; the next one
      // is computed afresh: the two must agree to the bit.
      std::vector<float> again_k(count), again_chi(count), again_bg(count), again_bg1(count), again_bg2(count);
      const int after = reduction::BCKSPL(x, yn, k, chi, bg, bg1, bg2, refined.sm, we);
      const int fresh =
          reduction::BCKSPL(x, yn, again_k, again_chi, again_bg, again_bg1, again_bg2, refined.sm, we);
      const auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
      };
      fuzz::expect(after == fresh && (after >= reduction::kBackgroundFailure ||
                                      (same(k, again_k) && same(chi, again_chi) && same(bg, again_bg) &&
                                       same(bg1, again_bg1) && same(bg2, again_bg2))),
                   "the background after Refine differs from the one computed afresh");
    }
  });
}

// Input: (E, MuX) pairs dealt into 1 + byte % 4 measurements, then 4
// parameter bytes: that count and the reference measurement.
VORN_FUZZ_ENTRY(average_mux) {
  const fuzz::Split split = fuzz::split_parameters(input, 4);
  std::vector<fuzz::Curve> curves =
      fuzz::curves_of(fuzz::float_values(split.file, 2 * kColumn), 1 + split.parameters[0] % 4);
  if (curves.front().x.empty()) return;
  fuzz::run_kernel([&] {
    std::vector<std::vector<float>> breaks, coef;
    std::vector<reduction::MuxSpline> splines;
    for (const fuzz::Curve& c : curves) {
      breaks.emplace_back(c.x.size());
      coef.emplace_back(4 * c.x.size());
      numeric::CSAKM(c.x, c.y, breaks.back(), coef.back());
    }
    for (std::size_t i = 0; i < curves.size(); ++i) splines.push_back({breaks[i], coef[i]});
    // The grid meets every spline, one-point ones too: they cover nothing.
    const std::vector<float>& grid = curves.front().x;
    std::vector<float> averaged(grid.size());
    reduction::average_on_grid(grid, splines, averaged);
    // As Average: a file of fewer than two points is skipped.
    std::vector<float> edges;
    std::vector<std::span<float>> lifted;
    for (std::size_t i = 0; i < curves.size(); ++i) {
      if (curves[i].x.size() < 2) continue;
      const std::size_t edge = reduction::edge_point(splines[i]);
      fuzz::expect(edge + 1 < curves[i].x.size(), "edge point beyond the curve");
      edges.push_back(curves[i].x[edge]);
      lifted.emplace_back(curves[i].y);
    }
    if (edges.empty()) return;
    reduction::align_vertically(lifted);
    std::vector<float> shifts(edges.size(), 0.0f);
    reduction::align_to_reference(shifts, edges, split.parameters[1] % edges.size());
  });
}

// Input: (k, chi) pairs dealt into 2 + byte % 3 EXAFS files, then 4
// parameter bytes: that count and whether the files are filtered ones
// (byte % 2; amplitude and phase then follow chi and k).
VORN_FUZZ_ENTRY(average_exafs) {
  const fuzz::Split split = fuzz::split_parameters(input, 4);
  const std::vector<fuzz::Curve> curves =
      fuzz::curves_of(fuzz::float_values(split.file, 2 * kColumn), 2 + split.parameters[0] % 3);
  const bool filtered = split.parameters[1] % 2 != 0;
  std::vector<std::vector<double>> k, chi;
  for (const fuzz::Curve& c : curves) {
    k.emplace_back(c.x.begin(), c.x.end());
    chi.emplace_back(c.y.begin(), c.y.end());
  }
  std::vector<reduction::ExafsCurve> files;
  for (std::size_t i = 0; i < curves.size(); ++i)
    files.push_back({k[i], chi[i], filtered ? std::span<const double>(chi[i]) : std::span<const double>(),
                     filtered ? std::span<const double>(k[i]) : std::span<const double>()});
  fuzz::run_kernel([&] {
    // The grid runs over the file that starts lowest and the one that
    // ends highest, as read.
    auto starts_lower = [](const reduction::ExafsCurve& a, const reduction::ExafsCurve& b) {
      return !a.k.empty() && (b.k.empty() || a.k.front() < b.k.front());
    };
    auto ends_lower = [](const reduction::ExafsCurve& a, const reduction::ExafsCurve& b) {
      return a.k.empty() || (!b.k.empty() && a.k.back() < b.k.back());
    };
    const auto a = std::min_element(files.begin(), files.end(), starts_lower);
    const auto b = std::max_element(files.begin(), files.end(), ends_lower);
    const std::vector<double> grid = reduction::exafs_grid(*a, *b, kColumn);
    fuzz::expect(grid.size() <= kColumn, "EXAFS grid beyond the capacity");
    const reduction::ExafsAverage average = reduction::average_exafs(grid, files);
    fuzz::expect(average.n_points <= grid.size(), "more points averaged than the grid holds");
  });
}

// Input: (real, imaginary) pairs dealt into 2 + byte % 3 transforms, then
// 4 parameter bytes: that count. The shortest gives the points averaged.
VORN_FUZZ_ENTRY(average_ft) {
  const fuzz::Split split = fuzz::split_parameters(input, 4);
  const std::vector<fuzz::Curve> curves =
      fuzz::curves_of(fuzz::float_values(split.file, 2 * kColumn), 2 + split.parameters[0] % 3);
  std::vector<std::vector<std::complex<double>>> values;
  std::size_t n = kColumn;
  for (const fuzz::Curve& c : curves) {
    values.emplace_back();
    for (std::size_t i = 0; i < c.x.size(); ++i) values.back().emplace_back(c.x[i], c.y[i]);
    n = std::min(n, c.x.size());
  }
  std::vector<std::span<const std::complex<double>>> transforms;
  for (const auto& v : values) transforms.emplace_back(std::span(v).first(n));
  std::vector<std::complex<double>> mean(n), spread(n);
  fuzz::run_kernel([&] { reduction::average_transforms(transforms, mean, spread); });
}

// Input: a FEFF chi.dat. What Convert writes must read back with the .CHI
// reader, every point of it.
VORN_FUZZ_ENTRY(feff_convert) {
  fuzz::write_file(fuzz::work_file("CHI.DAT"), input);
  std::vector<std::string> lines;
  if (!core::read_text_file(fuzz::work_file("CHI.DAT"), lines).ok) return;
  const reduction::FeffChiConversion converted = reduction::convert_feff_chi(lines, "CHI.CHI");
  if (!converted.ok) return;
  fuzz::expect(converted.points >= 1, "a conversion without points");
  const std::string path = fuzz::work_file("CHI.CHI");
  fuzz::expect(core::write_text_file(path, converted.lines).ok, "cannot write the .CHI");
  std::vector<double> k(kColumn), chi(kColumn), sigma(kColumn);
  int n = -1;
  const core::FileStatus read = core::read_chi_file(path, k, chi, sigma, n);
  fuzz::expect(read.ok, "the converted file does not read back: " + read.message);
  fuzz::expect(n == std::min(converted.points, static_cast<int>(kColumn)),
               "the converted file reads back " + std::to_string(n) + " of " + std::to_string(converted.points) +
                   " points");
}
