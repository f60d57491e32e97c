// The curve list of a plot as text and back.
#include "fit/model/crvstr.h"

#include <array>
#include <algorithm>
#include <cassert>

namespace fit {

// Converts between a plot's curve flags and its curve string. CRVSTR reads the flag span offset by
// n_combinations. CRVFLG parses a string into a local array offset by kShells, and writes that
// array into the model only after every character has been accepted.
std::string CRVSTR(std::span<const std::int32_t> flags, int n_combinations, int n_shells,
                   int shells_shown) {
  assert(static_cast<int>(flags.size()) == n_combinations + n_shells + 1);
  auto flag = [&](int i) { return flags[static_cast<std::size_t>(n_combinations + i)]; };
  std::string text;
  if (flag(0) != 0) text += 'R';
  for (int i = 1; i <= n_combinations; ++i)
    if (flag(-i) != 0) text += static_cast<char>('A' + i - 1);
  for (int i = 1; i <= std::min(shells_shown, n_shells); ++i)
    if (flag(i) != 0) text += static_cast<char>('0' + i);
  return text;
}

std::string curve_string(const Fitmod& model, int plot) {
  return CRVSTR(std::span(model.CURVES[plot]), kCombinations, kShells, model.NSHELL);
}

bool CRVFLG(std::string_view text, Fitmod& model, int plot) {
  if (text.empty()) return true;
  std::array<std::int32_t, 2 * kShells + 1> work{};
  for (char c : text) {
    if (c == 'R')
      work[kShells] = 1;
    else if (c >= 'A' && c <= 'I')
      work[static_cast<std::size_t>(kShells - (c - 'A' + 1))] = 1;
    else if (c >= '1' && c <= '9')
      work[static_cast<std::size_t>(kShells + (c - '0'))] = 1;
    else
      return false;
  }
  // A rejected character returns earlier, so the model's flags stay unchanged.
  for (int i = -kShells; i <= kShells; ++i) model.curves(i, plot) = work[static_cast<std::size_t>(i + kShells)];
  return true;
}

}  // namespace fit
