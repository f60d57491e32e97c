// Shell combinations and curve lists as typed into the grids of the
// Multiple Shell Analysis dialog: parsing, the chi of a combination, its
// short expression text and the curves of one fit plot.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fit {

inline constexpr int kCombinationElements = 10;  // element 0 the data, 1..9 shells
inline constexpr int kCurveFlags = 19;           // flags -9..9 of a plot, [i + 9]
inline constexpr int kMaxPlotCurves = 5;         // curves a fit plot holds

// What a combination text defines. `number` is the combination (1..9,
// "A".."I") to store `entries` in, 0 when the text is invalid; then
// `invalid_rest` is the text from the failing term on, for the message
// "Invalid answer: ...". `shells_above` are the shell numbers above the
// model's shells in term order (up to a failing term), which the user
// must confirm one by one before anything else (a No abandons the entry).
struct ParsedCombination {
  int number = 0;
  std::array<std::int32_t, kCombinationElements> entries{};
  std::string invalid_rest;
  std::vector<int> shells_above;
};

// Parses a combination expression typed into row `number`: blanks are
// dropped, "X:" defines combination X instead, terms are RAW (or a
// prefix), TOTAL (or a prefix: every shell 1..9), a letter A..I (that
// combination's present content, from `combinations`, [k * 10 + i]) or a
// shell number 1..9, each with its sign; the stored entries are the
// signs of the sums. An empty text defines nothing and is not invalid.
ParsedCombination PRSCMB(std::string_view text, int number, int n_shells,
                         std::span<const std::int32_t> combinations);

// The curve flags of a plot from a curve list: "R" the data, "A".."I"
// combinations, "1".."9" shells; other characters are ignored. An empty
// (blank) list leaves `flags` (19, [i + 9]) unchanged and returns false.
bool PRSCRV(std::string_view text, std::span<std::int32_t> flags);

// chi of a combination: coef(0)·raw(j) + Σ coef(i)·shell i (j), i = 1..
// n_shells, over j < n; shell i starts at shells[(i - 1) * ldk].
void CMBCHI(std::span<const std::int32_t> coef, int n_shells, std::span<const double> raw,
            std::span<const double> shells, int ldk, int n, std::span<double> out);

// The short expression text of a combination ("RAW-FIT", "RAW-1Cu+3O"),
// at most 45 characters, cut or blank-padded to `length`. `names` are
// the backscatterers of shells 1..n_shells (blanks dropped).
std::string CMBEXP(std::span<const std::int32_t> coef, int n_shells,
                   std::span<const std::string> names, int length);

// One curve of a fit plot over the model's k points.
struct PlotCurve {
  std::string name;  // at most 16 characters
  std::vector<double> chi;
};

// The curves of one plot from its flags: the data "RAW", the set
// combinations A..I (named by their expression), the set shells 1..
// n_shells (digit and backscatterer), in that order. At most five are
// kept; `left_out` counts the rest.
struct PlotCurves {
  std::vector<PlotCurve> curves;
  int left_out = 0;
};
PlotCurves PLTCRV(std::span<const std::int32_t> flags, std::span<const double> raw,
                  std::span<const double> shells, int ldk, int n_shells, int n,
                  std::span<const std::int32_t> combinations, std::span<const std::string> names);

}  // namespace fit
