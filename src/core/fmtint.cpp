/*
 * Formats integers and reals with snprintf into right-justified fields, then strips the leading
 * blanks so callers get the bare text.
 */
#include "core/fmtint.h"

#include <cstdio>

namespace core {
namespace {

std::string strip_leading_blanks(const std::string& field) {
  const std::size_t first = field.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : field.substr(first);
}

}  // namespace

std::string FMTINT(std::int32_t value) {
  char field[32];
  std::snprintf(field, sizeof field, "%12d", value);
  return strip_leading_blanks(field);
}

std::string FMTDBL(double value, int ndec) {
  char field[400];
  std::snprintf(field, sizeof field, "%20.*f", ndec, value);
  std::string text = field;
  // A result wider than 20 characters becomes 20 asterisks; 1e30 with 2 decimals, for example,
  // needs 34.
  if (text.size() > 20) text = std::string(20, '*');
  return strip_leading_blanks(text);
}

std::string FMTREA(float value, int ndec) { return FMTDBL(value, ndec); }

}  // namespace core
