// Ratio and sum ties of the parameters N, delta-sigma², R and E0 of a
// multiple-shell model: the checks of the Parameter Ratios and Sum of
// Parameters dialogs and what their entries do to the model.
#pragma once
#include <array>

namespace fit {

inline constexpr int kTiedParameters = 4;  // N, delta-sigma², R, E0: k = 1..4, j = k + 2
inline constexpr int kTieShells = 9;

// The tied parameters of shells 1..n_shells, [k - 1][w - 1]. The sum of
// parameter k lists sum_shells[k - 1][1..count] with the count in [0].
struct ParameterTies {
  int n_shells = 0;
  std::array<std::array<double, kTieShells>, kTiedParameters> param{}, upper{}, ratio{};
  std::array<std::array<int, kTieShells>, kTiedParameters> free{}, partner{};
  std::array<double, kTiedParameters> sum_value{};
  std::array<std::array<int, kTieShells + 1>, kTiedParameters> sum_shells{};
};

// The first reason to show the ratio grid again: a parameter tied to its
// own shell ("It is not possible to ratio a parameter with itself."),
// else a tie with ratio 0 ("Ratio can not be zero."). `k` and `shell`
// are the last such entry, where the cursor goes.
enum class RatioFault { none, self, zero };
struct RatioCheck {
  RatioFault fault = RatioFault::none;
  int k = 0, shell = 0;
};
RatioCheck check_ratios(const ParameterTies& ties);

// Applies the ratio ties in shell order: a tied parameter is fixed at
// its partner's present value times the ratio.
void apply_ratios(ParameterTies& ties);

// Rebuilds the list of shells of each sum from the ticked boxes
// ticked[k - 1][s - 1], in shell order whatever order they were ticked.
void list_summed_shells(ParameterTies& ties,
                        const std::array<std::array<bool, kTieShells>, kTiedParameters>& ticked);

// Why sum k (1..4) cannot be taken as it is: fewer than two shells ("A
// sum needs at least two components!"), or a total below the largest
// listed value (from 0 upwards), which the user may confirm. A total of
// 0 is no sum and always passes.
enum class SumFault { none, too_few, below_components };
SumFault check_sum(const ParameterTies& ties, int k);

// Applies the sums with a nonzero total: each listed value's upper limit
// becomes the total, the values are scaled to add up to it (left as they
// are when they add up to 0) and the last listed shell's parameter is
// the derived one, no longer free.
void apply_sums(ParameterTies& ties);

}  // namespace fit
