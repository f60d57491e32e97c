// chi(k) plots weighted by a power of k.
#include <cmath>
#include <vector>

#include "core/console/fmtint.h"
#include "core/console/nrmstr.h"
#include "plot/mixplo.h"
#include "plot/plcurv.h"

namespace plot {

// Pads to 30 characters either way: kw 0 gives "Chi" and 27 blanks; any other kw gives "Chi * k **
// " with FMTINT(kw), blank-padded to 30 and then passed through NRMSTR.
std::string chi_title(int kw) {
  if (kw == 0) return std::string("Chi") + std::string(27, ' ');
  std::string title = "Chi * k ** " + core::FMTINT(kw);
  title.resize(30, ' ');
  core::NRMSTR(title);
  return title;
}

void CHIPLO(int ncurv, std::span<const int> n_points, std::span<const std::string> names,
            std::span<const double> k, std::span<const double> chi, int kw, double kmin, double kmax,
            std::span<const int> flags) {
  // Ten columns of kCurveColumn values, in the same layout as k and chi (column c starts at c *
  // kCurveColumn). Only the points of flagged curves are copied, so every other value stays 0.
  std::vector<float> k_single(static_cast<std::size_t>(10) * kCurveColumn, 0.0f);
  std::vector<float> chi_single(k_single.size(), 0.0f);
  for (int c = 0; c < ncurv; ++c) {
    if (flags[c] == 0) continue;
    for (int i = 0; i < n_points[c]; ++i) {
      const std::size_t at = static_cast<std::size_t>(c) * kCurveColumn + i;
      k_single[at] = static_cast<float>(k[at]);
      chi_single[at] = static_cast<float>(chi[at]);
    }
  }
  // kmin and kmax are narrowed to float along with the data.
  CHIWPL(ncurv, n_points, names, k_single, chi_single, kw, static_cast<float>(kmin), static_cast<float>(kmax),
         flags);
}

void CHIWPL(int ncurv, std::span<const int> n_points, std::span<const std::string> names,
            std::span<const float> k, std::span<const float> chi, int kw, float kmin, float kmax,
            std::span<const int> flags) {
  std::vector<float> weighted(static_cast<std::size_t>(10) * kCurveColumn, 0.0f);
  for (int c = 0; c < ncurv; ++c) {
    if (flags[c] == 0) continue;
    // With kw 0 the curve is chi itself. Otherwise it is k^kw * chi, for example kw 2, k 3.0 and
    // chi 0.1 give 0.9.
    for (int i = 0; i < n_points[c]; ++i) {
      const std::size_t at = static_cast<std::size_t>(c) * kCurveColumn + i;
      // Single precision, as the curves are drawn.
      weighted[at] = kw == 0 ? chi[at] : std::pow(k[at], static_cast<float>(kw)) * chi[at];
    }
  }
  int status = 0;
  // Hands over the weighted curves with ndim kCurveColumn and no annotations; the status MIXPLO
  // returns is not passed on.
  MIXPLO(k, weighted, kCurveColumn, ncurv, n_points, names, flags, chi_title(kw), "k (1/\xC5)", "Amplitude", kmin,
         kmax, {}, 0, status);
}

}  // namespace plot
