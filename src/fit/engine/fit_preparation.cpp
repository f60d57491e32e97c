// Preparation of a fit.
#include "fit/engine/fit_preparation.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/console/askint.h"
#include "core/console/msglin.h"
#include "core/console/nrmstr.h"
#include "fit/model/ask_until.h"
#include "fit/engine/fit_engine.h"
#include "numeric/pntrng.h"

namespace fit {

// The extension runs from just after the first dot to the first blank or the end, upper-cased, so
// "run.chi" and "RUN.Chi  " both give chi, while "a.b.chi" yields "B.CHI" and falls to other.
DataKind data_kind(std::string_view file_name) {
  const std::size_t dot = file_name.find('.');
  if (dot == std::string_view::npos) return DataKind::other;
  std::string extension;
  for (char c : file_name.substr(dot + 1)) {
    if (c == ' ') break;
    extension += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (extension == "CHI" || extension == "CAL") return DataKind::chi;
  if (extension == "INF") return DataKind::filtered;
  if (extension == "FT") return DataKind::transform;
  return DataKind::other;
}

int fit_type_for(int fit_type, DataKind kind) {
  const bool transform_data = kind == DataKind::transform;
  if (fit_type < 0) return transform_data ? kTransformInK : kChiInK;
  return transform_data ? kTransformInR : kChiInR;
}

double data_error_value(double answer, DataKind kind) {
  // 0.7071067811865475 is 1/√2, so an answer of 0.02 for transform data gives 0.01414 to each
  // part.
  return kind == DataKind::transform ? answer * 0.7071067811865475 : answer;
}

bool ask_data_error(std::span<double> errors, DataKind kind) {
  double answer = 0.0;
  // Each residual is divided by the error: only a positive one weighs it.
  if (!ask_until_accepted("Enter a value for the error in your data: ", [&](int& status) {
        core::GETDBL(answer, status);
        // The negated test rejects NaN as well as zero and negative answers, and marks the answer
        // invalid so it is not taken.
        if (status == core::kAnswerAccepted && !(answer > 0.0)) {
          core::MSGLIN(" The error in your data must be larger than 0.");
          status = core::kAnswerInvalid;
        }
      }))
    return false;
  // Reached only after an accepted answer; every entry of errors gets the same value.
  std::fill(errors.begin(), errors.end(), data_error_value(answer, kind));
  return true;
}

KRange reference_reliable_range(std::span<const double> low, std::span<const double> high,
                                int n_shells, int correction_kind,
                                std::span<const double> e0_lower, double kmin) {
  // Indices 0 to n_shells of low and high are read, so both spans need n_shells + 1 entries; index
  // 0 counts only when a correction is in use.
  KRange range{low[1], high[1]};
  if (correction_kind >= 1) {
    range.low = std::max(range.low, low[0]);
    range.high = std::min(range.high, high[0]);
  }
  for (int w = 2; w <= n_shells; ++w) {
    range.low = std::max(range.low, low[w]);
    range.high = std::min(range.high, high[w]);
  }
  for (int w = 0; w < n_shells && w < static_cast<int>(e0_lower.size()); ++w) {
    // k² that the lowest allowed E0 removes.
    const double removed = -kE0ToK2 * e0_lower[w];
    // Only a negative lower E0 limit gives a positive k²; it raises low when that k² lies above
    // low² but below kmin², e.g. removed 2.6, kmin 2 and low 1 give low ≈ 1.61.
    if (removed < kmin * kmin && range.low * range.low < removed) range.low = std::sqrt(removed);
  }
  return range;
}

IndexRanges fit_index_ranges(std::span<const double> k, std::span<const double> r, double kmin,
                             double kmax, KRange reliable, double rmin, double rmax) {
  IndexRanges ranges;
  // Mode 1 selects the points of the k and R fit ranges and mode 2 those of the reliable range;
  // each first/last pair is copied unchanged into the result.
  const numeric::PointRange fit_k = numeric::PNTRNG(k, kmin, kmax, 1);
  const numeric::PointRange reliable_k = numeric::PNTRNG(k, reliable.low, reliable.high, 2);
  const numeric::PointRange fit_r = numeric::PNTRNG(r, rmin, rmax, 1);
  ranges.ik1 = fit_k.first, ranges.ik2 = fit_k.last;
  ranges.ikr1 = reliable_k.first, ranges.ikr2 = reliable_k.last;
  ranges.ir1 = fit_r.first, ranges.ir2 = fit_r.last;
  return ranges;
}

void ERRLST(int& ok, std::string text) {
  // The heading appears only while ok is still 1, so a run of calls prints it once; ok must start
  // at 1 for it to appear.
  if (ok == 1) {
    core::MSGLIN("");
    core::MSGLIN("E R R O R");
    core::MSGLIN("=========");
    core::MSGLIN("Before entering the fit routine, you must do something about the following:");
  }
  const int length = core::NRMSTR(text);
  core::MSGLIN("");
  // NRMSTR normalises the text in place and returns its length; clamping at 0 keeps a negative
  // length from becoming a huge size_t, which would print the whole text.
  core::MSGLIN(text.substr(0, static_cast<std::size_t>(std::max(0, length))));
  ok = 0;
}

}  // namespace fit
