// Fourier Filtering: a window in R back to k space, saved as an .INF file.
#include <array>

#include "core/console/msglin.h"
#include "core/console/optmnu.h"
#include "core/console/rdansw.h"
#include "core/files/dwrinf.h"
#include "numeric/numfmt.h"
#include "plot/ftplo.h"
#include "plot/mixplo.h"
#include "plot/plcurv.h"
#include "transform/foutra.h"
#include "transform/ftf.h"
#include "transform/ftinv.h"
#include "transform/ftopts.h"

namespace transform {
namespace {

// kColumn is the stride between the two side-by-side slots of each plot column.
constexpr std::size_t kColumn = plot::kCurveColumn;  // values between plot columns


// The data and its filtered signal, side by side in plot columns.
struct Filtering {
  // Slot 0 of r, ft, k and chi holds the data, slot 1 the filtered signal; amplitude and phase
  // exist only for the inverse transform and have one slot.
  std::vector<double> r = std::vector<double>(2 * kColumn);
  std::vector<std::complex<double>> ft = std::vector<std::complex<double>>(2 * kColumn);
  std::vector<double> k = std::vector<double>(2 * kColumn), chi = std::vector<double>(2 * kColumn);
  std::vector<double> amplitude = std::vector<double>(kColumn), phase = std::vector<double>(kColumn);
  int nk = 0;
  double rmin = 0, rmax = 0;
};

// Forward transform of column `column` of (k, chi), n points, over
// [kmin, kmax] into column `column` of the transforms.
void transform_column(const TransformInput& input, const CorrectionReference& reference, Filtering& f,
                      int column, std::span<const double> k, std::span<const double> chi, int n, double kmin,
                      double kmax) {
  int n_r = 0;
  // Column 0 starts at offset 0 and column 1 at kColumn; each call writes kRPoints transform
  // values into its slot.
  const std::size_t at = column * kColumn;
  FTF(k, chi, n, kmin, kmax, input.weight, input.kind, reference.amplitude_breaks, reference.amplitude_coef,
      reference.phase_breaks, reference.phase_coef, reference.n, std::span(f.r).subspan(at, kRPoints),
      std::span(f.ft).subspan(at, kRPoints), n_r);
}

const std::array<std::string, 2> legends(const TransformInput& input) {
  return {numeric::without_trailing_blanks(input.name), "Inverse FT"};
}

// The data and the filtered chi, k-weighted, over the transform's range.
void plot_data_and_filtered(const TransformInput& input, Filtering& f) {
  // The data is copied into slot 0 of k and chi, in front of the filtered signal, which FTINV
  // wrote into slot 1 of the same vectors.
  std::copy(input.k.begin(), input.k.begin() + input.n, f.k.begin());
  std::copy(input.chi.begin(), input.chi.begin() + input.n, f.chi.begin());
  // The data curve has `input.n` points, and the filtered curve has the `nk` points from FTINV.
  const std::array<int, 2> n_points = {input.n, f.nk}, flags = {1, 1};
  plot::CHIPLO(2, n_points, legends(input), f.k, f.chi, input.weight, input.kmin, input.kmax, flags);
}

// Both transforms in view 4 over the R window, `kmin`..`kmax` in the keys.
void plot_transforms(const TransformInput& input, const Filtering& f, double kmin, double kmax) {
  const std::array<int, 2> n_r = {kRPoints, kRPoints}, flags = {1, 1};
  const std::array<double, 2> k_lower = {kmin, kmin}, k_upper = {kmax, kmax};
  plot::FTPLO(2, n_r, legends(input), f.r, f.ft, input.weight, k_lower, k_upper, input.kind, input.reference,
              4, f.rmin, f.rmax, flags);
}

}  // namespace

void filter_dialogue(std::span<const std::string> extensions, TransformInput& input,
                     std::span<const std::string> options, const std::function<bool(const FilteredSignal&)>& save) {
  CorrectionReference reference;
  // If reading the input or its reference fails, the dialogue ends without any plot.
  if (!read_transform_input(extensions, input, reference)) return;
  Filtering f;

  // The transform of the data and the R window picked in it.
  const std::span<const double> data_k(input.k), data_chi(input.chi);
  // The data's transform is shown first over R from 0 to 8 Å, so the user can pick the window to
  // filter.
  transform_column(input, reference, f, 0, data_k, data_chi, input.n, input.kmin, input.kmax);
  {
    const std::array<int, 1> n_r = {kRPoints}, flags = {1};
    const std::array<std::string, 1> names = {numeric::without_trailing_blanks(input.name)};
    const std::array<double, 1> kmin = {input.kmin}, kmax = {input.kmax};
    plot::FTPLO(1, n_r, names, f.r, f.ft, input.weight, kmin, kmax, input.kind, input.reference, 4, 0.0, 8.0,
                flags);
  }
  pick_range(f.rmin, f.rmax);
  core::MSGLIN(picked_range_line("Rmin", f.rmin, "Rmax", f.rmax));

  // The filtered signal in the second columns of k and chi.
  const std::span<double> filtered_k = std::span(f.k).subspan(kColumn, kColumn);
  const std::span<double> filtered_chi = std::span(f.chi).subspan(kColumn, kColumn);
  // FTINV back-transforms slot 0 over the picked R window into slot 1 of k and chi, and fills the
  // amplitude and phase; `f.nk` receives their point count.
  FTINV(f.r, std::span(f.ft).first(kRPoints), kRPoints, f.rmin, f.rmax, input.weight, input.kind,
        reference.amplitude_breaks, reference.amplitude_coef, reference.phase_breaks, reference.phase_coef,
        reference.n, input.kmin, input.kmax, filtered_k, filtered_chi, f.amplitude, f.phase, f.nk);
  plot_data_and_filtered(input, f);
  // The filtered signal is transformed again over the same k-range, so its transform can be
  // compared with the data's.
  transform_column(input, reference, f, 1, filtered_k, filtered_chi, f.nk, input.kmin, input.kmax);
  plot_transforms(input, f, input.kmin, input.kmax);
  // The reliability range starts as the forward k-range and changes only through choice 2.
  double reliable_min = input.kmin, reliable_max = input.kmax;

  for (;;) {
    std::int32_t choice = 0;
    int status = 0;
    core::OPTMNU(5, options, 0, -1, "None", status, choice);
    // Escape, or option 5 ("Escape (no saving of data)"), leaves without saving.
    if (status == core::kAnswerEscape || choice == 5) return;
    if (choice == 0) {
      FilteredSignal signal;
      const std::size_t nk = static_cast<std::size_t>(f.nk);
      // The signal's spans point into `f`, so they are valid only during the `save` call.
      signal.k = filtered_k.first(nk);
      signal.chi = filtered_chi.first(nk);
      signal.amplitude = std::span(f.amplitude).first(nk);
      signal.phase = std::span(f.phase).first(nk);
      signal.ranges.k_min_reliable = reliable_min;
      signal.ranges.k_max_reliable = reliable_max;
      signal.ranges.k_min_forward = input.kmin;
      signal.ranges.k_max_forward = input.kmax;
      signal.ranges.k_weight = input.weight;
      signal.ranges.ft_type = input.kind;
      signal.ranges.r_min_inverse = f.rmin;
      signal.ranges.r_max_inverse = f.rmax;
      // A save that returns false keeps the menu open.
      if (save(signal)) return;
      continue;
    }
    if (choice != 2) continue;  // 1, 3 and 4 change nothing
    // A new k-range for the data's transform; it becomes the reliability
    // range of the result.
    plot_data_and_filtered(input, f);
    pick_range(reliable_min, reliable_max);
    core::MSGLIN(picked_range_line("Kmin", reliable_min, "Kmax", reliable_max));
    // The data is transformed again over the new range, while the filtered signal keeps
    // `input.kmin`..`input.kmax`; the saved ranges record both.
    transform_column(input, reference, f, 0, data_k, data_chi, input.n, reliable_min, reliable_max);
    transform_column(input, reference, f, 1, filtered_k, filtered_chi, f.nk, input.kmin, input.kmax);
    plot_transforms(input, f, reliable_min, reliable_max);
  }
}

void FOUFIL() {
  // Being static, `input` keeps the last file and settings from one call of FOUFIL to the next.
  static TransformInput input;
  core::CLRCON();
  core::MSGLIN("     F O U R I E R   F I L T E R I N G");
  core::MSGLIN("     =================================");
  const std::array<std::string, 2> extensions = {".CHI", ".INF"};
  const std::array<std::string, 6> options = {
      " Exit (with saving of data).       ", "*Plot CHI data.                    ",
      " Plot Fourier Transform.           ", "*Change k-range for filtering.     ",
      "*Change R-range for filtering.     ", " Escape (no saving of data).       "};
  // The save callback writes the .INF with Dwrinf and always returns true, so saving ends the
  // dialogue.
  filter_dialogue(extensions, input, options, [&](const FilteredSignal& signal) {
    core::FilteredColumns columns;
    columns.k = signal.k;
    columns.chi = signal.chi;
    columns.amplitude = signal.amplitude;
    columns.phase = signal.phase;
    core::Dwrinf(columns, input.name, input.reference, signal.ranges,
                 transform_inputs_rule(input, "is the file being filtered"));
    return true;
  });
}

}  // namespace transform
