// The curve list of a plot as text ("RB3": the data, combination B, shell
// 3) and back.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fit/model/fitmod.h"

namespace fit {

// The text of the curve flags `flags`, indexed -n_combinations..n_shells
// (flags[n_combinations + i] is flag i): "R" when flag 0 is set, then the
// letter "A" + i - 1 for each set flag -i (i = 1..n_combinations), then
// the digit i for each set flag i up to `shells_shown` (the model's
// NSHELL: flags of shells beyond it are not shown). Callers pass 9 and 9.
std::string CRVSTR(std::span<const std::int32_t> flags, int n_combinations, int n_shells,
                   int shells_shown);

// CRVSTR of plot `plot` (0..8) of `model`, shells up to its NSHELL.
std::string curve_string(const Fitmod& model, int plot);

// Sets the curve flags of plot `plot` from a curve string as CRVSTR
// writes it: "R" the data, "A".."I" the combinations, "1".."9" the shells
// (also beyond NSHELL). False for any other character: the flags stay as
// they were. An empty string leaves them too.
bool CRVFLG(std::string_view text, Fitmod& model, int plot);

}  // namespace fit
