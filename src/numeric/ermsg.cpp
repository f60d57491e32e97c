#include "numeric/ermsg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numeric/report.h"

namespace numeric {
namespace {

// Added to every report's level; the program never changes it.
constexpr int kLevelOffset = 0;

// Effective level of the report being written, kept between its pieces so
// that the value lines of a suppressed report are suppressed too.
int current_level = 0;

const std::string kDollarRule(72, '$');

void write_line(const std::string& line) { reporter().standard_output(line); }

std::string right_justified(std::string text, int width) {
  if (static_cast<int>(text.size()) > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

// Fortran Iw: right-justified, asterisks when it does not fit.
std::string integer_field(int value, int width) {
  return right_justified(std::to_string(value), width);
}

// Fortran Gw.d as gfortran writes it: the fixed form F(w-4).(d-k) and four
// blanks when the value rounded to d digits lies in [0.1, 10^d) (or is 0),
// else the exponent form 0.dddE+ee (0.ddd+eee beyond two exponent digits).
std::string general_field(double value, int width, int digits) {
  if (std::isnan(value)) return right_justified("NaN", width);
  if (std::isinf(value)) return right_justified(value < 0 ? "-Infinity" : "Infinity", width);
  char buffer[512];
  int decimal_exponent = 1;  // k with 10^(k-1) <= |value| < 10^k after rounding
  if (value != 0.0) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, std::fabs(value));
    decimal_exponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
  }
  std::string field;
  if (decimal_exponent >= 0 && decimal_exponent <= digits) {
    std::snprintf(buffer, sizeof buffer, "%#.*f", digits - decimal_exponent, value);
    field = buffer;
    if (static_cast<int>(field.size()) > width - 4) {
      // Fortran may drop the zero before the decimal point.
      const std::size_t zero = field.find("0.");
      if (zero <= 1) field.erase(zero, 1);
    }
    return right_justified(field, width - 4) + "    ";
  }
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, std::fabs(value));
  std::string mantissa_digits(1, buffer[0]);
  if (digits > 1) mantissa_digits += std::string(buffer + 2, digits - 1);
  const int exponent = decimal_exponent;
  const int magnitude = std::abs(exponent);
  std::string exponent_part;
  if (magnitude <= 99) {
    std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', magnitude);
    exponent_part = buffer;
  } else if (magnitude <= 999) {
    std::snprintf(buffer, sizeof buffer, "%c%03d", exponent < 0 ? '-' : '+', magnitude);
    exponent_part = buffer;
  } else {
    return std::string(width, '*');
  }
  const std::string sign = value < 0 ? "-" : "";
  field = sign + "0." + mantissa_digits + exponent_part;
  if (static_cast<int>(field.size()) > width) field = sign + "." + mantissa_digits + exponent_part;
  return right_justified(field, width);
}

bool suppressed() { return current_level < -1; }

void finish_if_last(char flag) {
  if (flag == '.') ERFIN();
}

void value_line(std::string_view label, const std::string& value, char flag) {
  if (suppressed()) {
    finish_if_last(flag);
    return;
  }
  write_line("   " + std::string(label) + " = " + value);
  finish_if_last(flag);
}

}  // namespace

void ERMSG(std::string_view name, int error_number, int level, std::string_view message,
           char flag) {
  current_level = level + kLevelOffset;
  if (suppressed()) {
    finish_if_last(flag);
    return;
  }
  write_line("0" + kDollarRule);
  write_line(" SUBPROGRAM " + std::string(name) + " REPORTS ERROR NO. " +
             integer_field(error_number, 4));
  write_line(" " + std::string(message));
  finish_if_last(flag);
}

void ERMOR(std::string_view text, char flag) {
  if (suppressed()) {
    finish_if_last(flag);
    return;
  }
  write_line(" " + std::string(text));
  finish_if_last(flag);
}

void IERV1(std::string_view label, int value, char flag) {
  value_line(label, integer_field(value, 5), flag);
}

void DERV1(std::string_view label, double value, char flag) {
  value_line(label, general_field(value, 25, 18), flag);
}

void SERV1(std::string_view label, float value, char flag) {
  value_line(label, general_field(value, 16, 7), flag);
}

void IERM1(std::string_view name, int error_number, int level, std::string_view message,
           std::string_view label, int value, char flag) {
  ERMSG(name, error_number, level, message, ',');
  IERV1(label, value, flag);
}

void DERM1(std::string_view name, int error_number, int level, std::string_view message,
           std::string_view label, double value, char flag) {
  ERMSG(name, error_number, level, message, ',');
  DERV1(label, value, flag);
}

void SERM1(std::string_view name, int error_number, int level, std::string_view message,
           std::string_view label, float value, char flag) {
  ERMSG(name, error_number, level, message, ',');
  SERV1(label, value, flag);
}

void ERFIN() {
  if (suppressed()) return;
  write_line(" " + kDollarRule);
  write_line(" ");
  if (current_level >= 2) fatal_exit("");
}

}  // namespace numeric
