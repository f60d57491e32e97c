/*
 * Builds the default and message texts for numbers by formatting into a fixed-width field and then
 * cutting its leading blanks.
 */
#include "core/console/fmtint.h"

#include "core/files/numfmt.h"

namespace core {
namespace {

std::string strip_leading_blanks(const std::string& field) {
  const std::size_t first = field.find_first_not_of(' ');
  // A field without any non-blank character gives an empty string.
  return first == std::string::npos ? std::string() : field.substr(first);
}

}  // namespace

std::string FMTINT(std::int32_t value) { return strip_leading_blanks(format_I(value, 12)); }

std::string FMTDBL(double value, int ndec) {
  return strip_leading_blanks(format_F(value, 20, ndec));
}

// The float is widened to double, so it is formatted with the same 20-character field and rounding
// as FMTDBL.
std::string FMTREA(float value, int ndec) { return FMTDBL(value, ndec); }

}  // namespace core
