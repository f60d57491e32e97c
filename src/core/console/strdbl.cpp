// Converting a text to a number.
#include "core/console/strdbl.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/console/lentrm.h"
#include "core/files/numfmt.h"

namespace core {
namespace {

constexpr std::size_t kFieldWidth = 40;  // the number is read from at most this many characters
constexpr double kIntegerTolerance = 0.1;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_exponent_letter(char c) { return c == 'd' || c == 'e' || c == 'D' || c == 'E'; }

}  // namespace

bool NUMSYN(std::string_view text) {
  // Checks up to LENTRM but at least one character of a non-empty text; an empty text has nothing
  // to fail and passes.
  const std::size_t used = std::max<std::size_t>(static_cast<std::size_t>(LENTRM(text)),
                                                 text.empty() ? 0 : 1);
  int letters = 0, points = 0;
  for (const char c : text.substr(0, used)) {
    if (is_exponent_letter(c)) {
      ++letters;
    } else if (c == '.') {
      ++points;
    } else if (!is_digit(c) && c != ' ' && c != ',' && c != '+' && c != '-') {
      return false;
    }
  }
  // Signs, commas and blanks may stand anywhere here; STRDBL checks where they stand.
  return letters <= 1 && points <= 1;
}

void STRDBL(std::string_view text, double& value, int& status) {
  // Status stays -99 unless the syntax check passes; `value` is written only on success.
  status = -99;
  if (!NUMSYN(text)) return;
  status = 0;
  // The field without its blanks, ended by a comma.
  std::string field;
  // Only the first 40 characters count, and blanks inside them are dropped, so "1 2.5" reads as
  // 12.5.
  for (const char c : text.substr(0, kFieldWidth)) {
    if (c == ',') break;
    if (c != ' ' && c != '\t') field += c;
  }
  std::size_t i = 0;
  std::string normal;
  // Builds the mantissa from an optional sign, integer digits and an optional point with a
  // fraction, counting the digits of both parts.
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) normal += field[i++];
  std::size_t digits = 0;
  while (i < field.size() && is_digit(field[i])) normal += field[i++], ++digits;
  if (i < field.size() && field[i] == '.') {
    normal += field[i++];
    while (i < field.size() && is_digit(field[i])) normal += field[i++], ++digits;
  }
  std::string exponent;
  // What follows the mantissa must be an exponent with at least one digit and nothing after it. So
  // "1.5-3" reads as 1.5e-3, while "1.5+-2" gives -98.
  if (i < field.size()) {
    if (is_exponent_letter(field[i])) ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) exponent += field[i++];
    std::size_t exponent_digits = 0;
    while (i < field.size() && is_digit(field[i])) exponent += field[i++], ++exponent_digits;
    if (exponent_digits == 0 || i != field.size()) {
      status = -98;
      return;
    }
  }
  // A field without digits ("", "+", ".", "e5") reads as 0.
  if (digits == 0) {
    value = 0;
    return;
  }
  // The exponent is re-attached with 'e', so "2D3" and "2+3" become "2e3" and "2e+3".
  if (!exponent.empty()) normal += "e" + exponent;
  double read = 0;
  if (read_free(normal, read) != FreeStatus::ok) {
    status = -98;
    return;
  }
  value = read;
}

void STRREA(std::string_view text, float& value, int& status) {
  double number = 0;
  STRDBL(text, number, status);
  // Only on success is `value` overwritten.
  if (status == 0) value = static_cast<float>(number);
}

void STRINT(std::string_view text, std::int32_t& value, int& status) {
  double number = 0;
  STRDBL(text, number, status);
  if (status != 0) return;
  // For example, 2.95 truncates to 2 and gives status 1, while -3.05 gives -3 and status 0.
  const double truncated = std::trunc(number);
  if (truncated < std::numeric_limits<std::int32_t>::min() ||
      truncated > std::numeric_limits<std::int32_t>::max()) {
    status = -98;
    return;
  }
  value = static_cast<std::int32_t>(truncated);
  if (std::fabs(truncated - number) > kIntegerTolerance) status = 1;
}

}  // namespace core
