/*
 * Builds the fixed-width Fortran fields used in output lines. integer_field and general_field
 * right-justify into a width or fill it with asterisks, and free_form picks their widths per type.
 * free_form_line joins items and cuts trailing blanks.
 */
#include "numeric/fortran_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace numeric {
namespace {

std::string right_justified(std::string text, int width) {
  // Text wider than the field gives a field of asterisks, as Fortran does.
  if (static_cast<int>(text.size()) > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string integer_field(int value, int width) {
  return right_justified(std::to_string(value), width);
}

std::string general_field(double value, int width, int digits) {
  if (std::isnan(value)) return right_justified("NaN", width);
  if (std::isinf(value)) return right_justified(value < 0 ? "-Infinity" : "Infinity", width);
  char buffer[512];
  int decimal_exponent = 1;  // k with 10^(k-1) <= |value| < 10^k after rounding
  if (value != 0.0) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, std::fabs(value));
    // The exponent is read after rounding to `digits`: 9.9996 with 4 digits prints as 1.000e+01,
    // so k = 2.
    decimal_exponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
  }
  if (decimal_exponent >= 0 && decimal_exponent <= digits) {
    // With 12.5 as G15.7, k = 2 gives "%.5f", "12.50000", right-justified in 11 columns.
    std::snprintf(buffer, sizeof buffer, "%#.*f", digits - decimal_exponent, value);
    std::string field = buffer;
    if (static_cast<int>(field.size()) > width - 4) {
      // Fortran may drop the zero before the decimal point.
      const std::size_t zero = field.find("0.");
      if (zero <= 1) field.erase(zero, 1);
    }
    // The four blanks stand where the exponent would be.
    return right_justified(field, width - 4) + "    ";
  }
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, std::fabs(value));
  std::string mantissa(1, buffer[0]);
  // The mantissa digits with the point dropped: "1.234e+05" gives "1234".
  if (digits > 1) mantissa += std::string(buffer + 2, digits - 1);
  const int magnitude = std::abs(decimal_exponent);
  const char sign_of_exponent = decimal_exponent < 0 ? '-' : '+';
  if (magnitude <= 99)
    std::snprintf(buffer, sizeof buffer, "E%c%02d", sign_of_exponent, magnitude);
  else if (magnitude <= 999)
    std::snprintf(buffer, sizeof buffer, "%c%03d", sign_of_exponent, magnitude);
  else
    return std::string(width, '*');
  const std::string sign = value < 0 ? "-" : "";
  std::string field = sign + "0." + mantissa + buffer;
  if (static_cast<int>(field.size()) > width) field = sign + "." + mantissa + buffer;
  return right_justified(field, width);
}

std::string free_form(int value) { return integer_field(value, 12); }

std::string free_form(float value) { return general_field(value, 15, 7); }

std::string free_form(double value) { return general_field(value, 25, 16); }

std::string free_form_line(std::initializer_list<std::string> items) {
  std::string line;
  for (const std::string& item : items) line += ' ' + item;
  return without_trailing_blanks(std::move(line));
}

std::string without_trailing_blanks(std::string text) {
  // An all-blank text comes back empty, because npos + 1 is 0.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace numeric
