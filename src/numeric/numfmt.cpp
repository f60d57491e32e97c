// Number forms of the program's text files, console lines and reports.
//
// Digits come from std::to_chars: exact, correctly rounded and independent
// of the C locale (Qt sets the user's locale at start-up, which would turn
// printf's decimal point into a comma).
#include "numeric/numfmt.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace numeric {
namespace {

std::string asterisks(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

std::string right_justify(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) return asterisks(width);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// Infinity and NaN as the Fortran run-time writes them: "Infinity" or
// "Inf" with its sign, "NaN"; asterisks when even the short form does not fit.
std::string non_finite(double value, int width) {
  if (std::isnan(value)) return width >= 3 ? right_justify("NaN", width) : asterisks(width);
  const std::string sign = value < 0 ? "-" : "";
  const std::string full = sign + "Infinity";
  if (static_cast<int>(full.size()) <= width) return right_justify(full, width);
  const std::string shrt = sign + "Inf";
  return right_justify(shrt, width);
}

// Exponent form with the given letter; see format_E.
std::string exponent_form(double value, int width, int digits, char letter) {
  assert(width > 0 && digits > 0);
  if (!std::isfinite(value)) return non_finite(value, width);
  const double magnitude = std::fabs(value);
  std::string mantissa;
  int exponent = 0;
  if (magnitude == 0) {
    mantissa.assign(static_cast<std::size_t>(digits), '0');
  } else {
    // d.ddd e±x from to_chars, then 0.dddd with the exponent one higher.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, digits - 1);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
      if (text[i] != '.') mantissa += text[i];
    exponent = std::stoi(text.substr(e + 1)) + 1;
  }
  std::string exponent_text;
  const int exponent_magnitude = std::abs(exponent);
  const char exponent_sign = exponent < 0 ? '-' : '+';
  if (exponent_magnitude <= 99) {
    exponent_text = std::string(1, letter) + exponent_sign +
                    static_cast<char>('0' + exponent_magnitude / 10) +
                    static_cast<char>('0' + exponent_magnitude % 10);
  } else if (exponent_magnitude <= 999) {
    exponent_text = std::string(1, exponent_sign) + std::to_string(exponent_magnitude);
  } else {
    return asterisks(width);
  }
  const std::string sign = std::signbit(value) ? "-" : "";
  std::string text = sign + "0." + mantissa + exponent_text;
  if (static_cast<int>(text.size()) > width) text = sign + "." + mantissa + exponent_text;
  return right_justify(text, width);
}

// 10^k: from the table up to 10^22 (each exact in double, as pow gives
// them), beyond by pow. Free-form lines format thousands of numbers.
double power_of_ten(int k) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return k >= 0 && k <= 22 ? kPowers[k] : std::pow(10.0, k);
}

}  // namespace

std::string format_I(long long value, int width) {
  assert(width > 0);
  return right_justify(std::to_string(value), width);
}

std::string format_F(double value, int width, int decimals) {
  assert(width > 0 && decimals >= 0);
  if (!std::isfinite(value)) return non_finite(value, width);
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::fixed, decimals);
  std::string digits(buffer, result.ptr);
  if (decimals == 0) digits += '.';
  const std::string sign = std::signbit(value) ? "-" : "";
  std::string text = sign + digits;
  if (static_cast<int>(text.size()) > width && digits.starts_with("0.") && digits.size() > 2)
    text = sign + digits.substr(1);
  return right_justify(text, width);
}

std::string format_E(double value, int width, int digits) {
  return exponent_form(value, width, digits, 'E');
}

std::string format_D(double value, int width, int digits) {
  return exponent_form(value, width, digits, 'D');
}

std::string format_G(double value, int width, int digits) {
  assert(width > 4 && digits > 0);
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 0.1 && magnitude < power_of_ten(digits)))
    return exponent_form(value, width, digits, 'E');
  // 10^(k-1) <= |x| < 10^k: k digits before the point, d-k after it.
  int k = 0;
  while (magnitude >= power_of_ten(k)) ++k;
  return format_F(value, width - 4, digits - k) + "    ";
}

std::string format_A(std::string_view text, int width) {
  assert(width >= 0);
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  return std::string(w - text.size(), ' ') + std::string(text);
}

std::string free_item(int value) { return format_I(value, 12); }
std::string free_item(float value) { return format_G(value, 15, 7); }
std::string free_item(double value) { return format_G(value, 25, 16); }

std::string free_form_line(std::initializer_list<std::string> items) {
  std::string line;
  for (const std::string& item : items) line += ' ' + item;
  return without_trailing_blanks(std::move(line));
}

std::string without_trailing_blanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace numeric
