// Ratio and sum ties of the multiple-shell parameters.
#include "fit/model/ratpar.h"

#include <algorithm>

namespace fit {

// Every entry is scanned, and each fault keeps the last entry where it was found; a self tie takes
// precedence over a zero ratio.
RatioCheck check_ratios(const ParameterTies& ties) {
  RatioCheck self, zero;
  for (int w = 1; w <= ties.n_shells; ++w)
    for (int k = 1; k <= kTiedParameters; ++k) {
      const int partner = ties.partner[k - 1][w - 1];
      if (partner == w) self = {RatioFault::self, k, w};
      else if (partner != 0 && ties.ratio[k - 1][w - 1] == 0) zero = {RatioFault::zero, k, w};
    }
  return self.fault != RatioFault::none ? self : zero;
}

// Shells are updated in order within one pass, so a partner with a lower shell number contributes
// its already-updated value, while a higher one contributes its old value.
void apply_ratios(ParameterTies& ties) {
  for (int w = 1; w <= ties.n_shells; ++w)
    for (int k = 1; k <= kTiedParameters; ++k) {
      const int partner = ties.partner[k - 1][w - 1];
      if (partner == 0) continue;
      ties.free[k - 1][w - 1] = 0;
      ties.param[k - 1][w - 1] = ties.param[k - 1][partner - 1] * ties.ratio[k - 1][w - 1];
    }
}

void list_summed_shells(ParameterTies& ties,
                        const std::array<std::array<bool, kTieShells>, kTiedParameters>& ticked) {
  for (int k = 1; k <= kTiedParameters; ++k) {
    auto& list = ties.sum_shells[k - 1];
    list.fill(0);
    for (int s = 1; s <= ties.n_shells; ++s)
      if (ticked[k - 1][s - 1]) list[++list[0]] = s;
  }
}

SumFault check_sum(const ParameterTies& ties, int k) {
  if (ties.sum_value[k - 1] == 0) return SumFault::none;
  const auto& list = ties.sum_shells[k - 1];
  if (list[0] < 2) return SumFault::too_few;
  double largest = 0;
  // largest starts at 0, so negative values never raise it.
  for (int m = 1; m <= list[0]; ++m) largest = std::max(largest, ties.param[k - 1][list[m] - 1]);
  return ties.sum_value[k - 1] < largest ? SumFault::below_components : SumFault::none;
}

void apply_sums(ParameterTies& ties) {
  for (int k = 1; k <= kTiedParameters; ++k) {
    const double total = ties.sum_value[k - 1];
    const auto& list = ties.sum_shells[k - 1];
    if (total == 0 || list[0] == 0) continue;
    auto& values = ties.param[k - 1];
    double sum = 0;
    for (int m = 1; m <= list[0]; ++m) {
      sum += values[list[m] - 1];
      ties.upper[k - 1][list[m] - 1] = total;
    }
    // Each value is scaled by total / sum; for example, values 1 and 3 with total 8 become 2 and
    // 6.
    if (sum != 0)
      for (int m = 1; m <= list[0]; ++m) values[list[m] - 1] *= total / sum;
    // The last listed shell is the one fixed as derived.
    ties.free[k - 1][list[list[0]] - 1] = 0;
  }
}

}  // namespace fit
