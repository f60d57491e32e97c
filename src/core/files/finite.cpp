// The last guard of the writers of numbers.
#include "core/files/finite.h"

#include <algorithm>
#include <cmath>

#include "core/files/numfmt.h"

namespace core {
// Formats in G15.8, then trims blanks at both ends. A text with no non-blank character comes back
// as it is, since find_first_not_of then gives npos.
std::string number_text(double value) {
  const std::string text = format_G(value, 15, 8);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? text : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {

bool finite(double value) { return std::isfinite(value); }

}  // namespace

// Header values are checked first, in their order, so a bad header value is named even when a
// column also holds one.
std::string not_finite_refusal(std::string_view file, const WrittenNumbers& numbers) {
  const std::string start = std::string(file) + " not written: ";
  const std::string end = ". A file holds only finite numbers.";
  for (const WrittenValues& value : numbers.header) {
    const auto bad = std::find_if_not(value.values.begin(), value.values.end(), finite);
    if (bad != value.values.end()) return start + std::string(value.name) + " is " + number_text(*bad) + end;
  }
  if (numbers.columns.empty()) return {};
  const WrittenValues& x = numbers.columns.front();
  // Point by point, so that the message names the first point of all.
  for (std::size_t i = 0; i < x.values.size(); ++i) {
    for (const WrittenValues& column : numbers.columns) {
      if (i >= column.values.size() || finite(column.values[i])) continue;
      const std::string where = " (point " + std::to_string(i + 1) + " of " + std::to_string(x.values.size()) + ")";
      // The abscissa is named only for another column, and only when it is finite there.
      const std::string at = &column != &x && finite(x.values[i]) ? " at " + std::string(x.name) + " = " + number_text(x.values[i])
                                                                  : std::string();
      return start + std::string(column.name) + " is " + number_text(column.values[i]) + at + where + end;
    }
  }
  return {};
}

}  // namespace core
