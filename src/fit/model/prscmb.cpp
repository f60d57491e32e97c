// Shell combinations, curve lists and the curves of a fit plot.
#include "fit/model/prscmb.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace fit {

namespace {

// Drops blanks and tabs and upper-cases the rest, so " raw - 1 " becomes "RAW-1" and terms match
// whatever their case.
std::string upper_without_blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// True when `term` is the first 1..size characters of `word`.
bool abbreviates(std::string_view term, std::string_view word) {
  return !term.empty() && term.size() <= word.size() && word.substr(0, term.size()) == term;
}

// Gives -1, 0 or 1.
int sign_of(int value) { return (value > 0) - (value < 0); }

}  // namespace

// Splits the expression into signed terms, adds each term's contribution to one sum per element
// and stores only the sign of each sum.
ParsedCombination PRSCMB(std::string_view text, int number, int n_shells,
                         std::span<const std::int32_t> combinations) {
  // Letter terms read combinations[k * 10 + i] for k up to 9, so at least 100 entries are needed.
  assert(combinations.size() >= static_cast<std::size_t>(kCombinationElements * kCombinationElements));
  ParsedCombination parsed;
  std::string expr = upper_without_blanks(text);
  if (expr.empty()) return parsed;
  // An invalid result keeps the shells above n_shells met so far, and its number stays 0.
  auto invalid = [&](std::string rest) {
    ParsedCombination bad;
    bad.invalid_rest = std::move(rest);
    bad.shells_above = parsed.shells_above;
    return bad;
  };
  // "B:1-2" sets number 2 and parses "1-2"; a letter outside A..I makes the whole text invalid.
  if (expr.size() >= 2 && expr[1] == ':') {
    if (expr[0] < 'A' || expr[0] > 'I') return invalid(expr);
    number = expr[0] - 'A' + 1;
    expr.erase(0, 2);
  }
  assert(number >= 1 && number <= 9);
  std::array<int, kCombinationElements> sums{};
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  if (!expr.empty() && expr[0] != '+' && expr[0] != '-') expr = std::string("+").append(expr);
  std::size_t at = 0;
  while (at < expr.size()) {
    const int sign = expr[at] == '-' ? -1 : 1;
    // The next sign ends the term, so "RAW--1" yields an empty term and is invalid.
    std::size_t end = expr.find_first_of("+-", at + 1);
    if (end == std::string::npos) end = expr.size();
    const std::string_view term = std::string_view(expr).substr(at + 1, end - at - 1);
    // Prefixes count: "R" and "RA" are RAW, and "T" or "TOT" is TOTAL.
    if (abbreviates(term, "RAW")) {
      sums[0] += sign;
    } else if (abbreviates(term, "TOTAL")) {
      // TOTAL adds to all nine shells, whatever n_shells is.
      for (int i = 1; i < kCombinationElements; ++i) sums[i] += sign;
    } else if (term.size() == 1 && term[0] >= 'A' && term[0] <= 'I') {
      const int k = term[0] - 'A' + 1;
      // Adds that combination's stored entries times the sign; for example, "-A" with A = (1, -1,
      // 0, ...) adds (-1, +1, 0, ...).
      for (int i = 0; i < kCombinationElements; ++i) sums[i] += sign * combinations[k * 10 + i];
    } else if (!term.empty() && std::all_of(term.begin(), term.end(),
                                            [](char c) { return c >= '0' && c <= '9'; }) &&
               term.size() <= 9) {
      const int shell = std::stoi(std::string(term));
      if (shell < 1 || shell > 9) return invalid(expr.substr(at));
      // Such shells are still added to the sums; they are only recorded for confirmation.
      if (shell > n_shells) parsed.shells_above.push_back(shell);
      sums[shell] += sign;
    } else {
      return invalid(expr.substr(at));
    }
    at = end;
  }
  parsed.number = number;
  // For example, "RAW+A" with A's raw entry 1 gives sums[0] = 2 and entry 1, and "1-1" gives sum 0
  // and entry 0.
  for (int i = 0; i < kCombinationElements; ++i) parsed.entries[i] = sign_of(sums[i]);
  return parsed;
}

// The flag layout is flags[9] for R, A..I at flags[8] down to flags[0], and shells 1..9 at
// flags[10]..flags[18]; for example, "AR3" sets flags[8], flags[9] and flags[12].
bool PRSCRV(std::string_view text, std::span<std::int32_t> flags) {
  assert(flags.size() >= static_cast<std::size_t>(kCurveFlags));
  const std::string list = upper_without_blanks(text);
  if (list.empty()) return false;
  // Cleared only once the list is known to be nonblank.
  std::fill(flags.begin(), flags.begin() + kCurveFlags, 0);
  for (char c : list) {
    if (c == 'R') flags[9] = 1;
    else if (c >= 'A' && c <= 'I') flags[9 - (c - 'A' + 1)] = 1;
    else if (c >= '1' && c <= '9') flags[9 + (c - '0')] = 1;
  }
  return true;
}

void CMBCHI(std::span<const std::int32_t> coef, int n_shells, std::span<const double> raw,
            std::span<const double> shells, int ldk, int n, std::span<double> out) {
  assert(out.size() >= static_cast<std::size_t>(n) && raw.size() >= static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    double value = coef[0] == 0 ? 0.0 : coef[0] * raw[j];
    for (int i = 1; i <= n_shells; ++i)
      if (coef[i] != 0) value += coef[i] * shells[static_cast<std::size_t>(i - 1) * ldk + j];
    out[j] = value;
  }
}

std::string CMBEXP(std::span<const std::int32_t> coef, int n_shells,
                   std::span<const std::string> names, int length) {
  std::string text;
  // The combination is compact when every shell 1..n_shells has the same nonzero coefficient; its
  // shells are then written as FIT, so (1, -1, -1) with two shells gives "RAW-FIT".
  bool compact = n_shells >= 1;
  for (int i = 1; i <= n_shells && compact; ++i) compact = coef[i] != 0 && coef[i] == coef[1];
  if (compact) {
    if (coef[0] == 1) text = "RAW";
    if (coef[0] == -1) text = "-RAW";
    // Without a raw term and with coefficient +1, the text is just "FIT".
    if (coef[1] == -1) text += "-FIT";
    else text += text.empty() ? "FIT" : "+FIT";
  } else {
    if (coef[0] == 1) text = "RAW";
    if (coef[0] == -1) text = "-RAW";
    // Each nonzero shell is written as its digit followed by its name without blanks; (1, -1, 0,
    // 1) with names Cu and O gives "RAW-1Cu+3O".
    for (int i = 1; i <= n_shells; ++i) {
      if (coef[i] == 0) continue;
      if (coef[i] < 0) text += '-';
      else if (!text.empty()) text += '+';
      text += static_cast<char>('0' + i);
      for (char c : names[i - 1])
        if (c != ' ') text += c;
    }
  }
  // Capped at 45 before padding, and a smaller `length` cuts further.
  text.resize(std::min<std::size_t>(text.size(), 45));
  text.resize(static_cast<std::size_t>(length), ' ');
  return text;
}

PlotCurves PLTCRV(std::span<const std::int32_t> flags, std::span<const double> raw,
                  std::span<const double> shells, int ldk, int n_shells, int n,
                  std::span<const std::int32_t> combinations, std::span<const std::string> names) {
  PlotCurves plot;
  // Curves past the fifth are only counted in left_out, and kept names are cut to 16 characters.
  auto add = [&](std::string name, std::vector<double> chi) {
    if (static_cast<int>(plot.curves.size()) == kMaxPlotCurves) {
      ++plot.left_out;
      return;
    }
    name.resize(std::min<std::size_t>(name.size(), 16));
    plot.curves.push_back({std::move(name), std::move(chi)});
  };
  // Curves are added as RAW first, then combinations 1..9 (flags[8] down to flags[0]), then
  // shells, so later ones are the first to be left out.
  if (flags[9] != 0) add("RAW", std::vector<double>(raw.begin(), raw.begin() + n));
  for (int c = 1; c <= 9; ++c) {
    if (flags[9 - c] == 0) continue;
    const auto coef = combinations.subspan(static_cast<std::size_t>(c) * 10, 10);
    std::vector<double> chi(static_cast<std::size_t>(n));
    CMBCHI(coef, n_shells, raw, shells, ldk, n, chi);
    // The expression is taken at its 45-character cap, then its padding blanks are trimmed.
    std::string name = CMBEXP(coef, n_shells, names, 45);
    name.erase(name.find_last_not_of(' ') + 1);
    add(std::move(name), std::move(chi));
  }
  // Flags of shells above n_shells are ignored.
  for (int i = 1; i <= n_shells; ++i) {
    if (flags[9 + i] == 0) continue;
    const auto first = shells.begin() + static_cast<std::ptrdiff_t>(i - 1) * ldk;
    std::string name(1, static_cast<char>('0' + i));
    name += names[i - 1];
    name.erase(name.find_last_not_of(' ') + 1);
    add(std::move(name), std::vector<double>(first, first + n));
  }
  return plot;
}

}  // namespace fit
