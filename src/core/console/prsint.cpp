#include "core/console/prsint.h"

#include <cmath>
#include <limits>

namespace core {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The pieces of a number in I- or F-format; `valid` false on any other
// syntax. `fraction` holds the digits after the point.
struct RealParts {
  bool valid = false;
  bool negative = false;
  std::int32_t integer_part = 0;
  std::string_view fraction;
};

// Reads optional sign and digits into a 32-bit magnitude with the sign
// applied; stops at the first non-digit. False on overflow.
bool read_signed_digits(std::string_view text, std::size_t& pos, bool& negative,
                        std::int32_t& value, std::size_t& n_digits) {
  negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = (text[pos] == '-');
    ++pos;
  }
  std::int64_t magnitude = 0;
  const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                      : std::int64_t{std::numeric_limits<std::int32_t>::max()};
  n_digits = 0;
  for (; pos < text.size() && is_digit(text[pos]); ++pos, ++n_digits) {
    magnitude = magnitude * 10 + (text[pos] - '0');
    if (magnitude > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

RealParts split_real(std::string_view text) {
  RealParts parts;
  std::size_t pos = 0, n_digits = 0;
  if (!read_signed_digits(text, pos, parts.negative, parts.integer_part, n_digits)) return parts;
  const std::size_t sign_length = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (pos == text.size()) {
    parts.valid = n_digits > 0;  // empty text or a sign alone
    return parts;
  }
  if (text[pos] != '.') return parts;
  const std::size_t first_fraction = ++pos;
  while (pos < text.size() && is_digit(text[pos])) ++pos;
  if (pos != text.size()) return parts;
  parts.fraction = text.substr(first_fraction);
  parts.valid = text.size() > sign_length;  // "." alone is 0
  return parts;
}

}  // namespace

void PRSINT(std::string_view text, std::int32_t& value, int& status) {
  std::size_t pos = 0, n_digits = 0;
  bool negative = false;
  std::int32_t parsed = 0;
  if (!read_signed_digits(text, pos, negative, parsed, n_digits) || n_digits == 0 ||
      pos != text.size()) {
    status = -1;
    return;
  }
  value = parsed;
  status = 0;
}

void PRSDBL(std::string_view text, double& value, int& status) {
  const RealParts parts = split_real(text);
  if (!parts.valid) {
    status = -1;
    return;
  }
  // Fraction digits from the last to the first: s = (s + digit) / 10, in
  // extended precision, so that "1.23" is the double nearest to 1.23.
  long double fraction = 0.0L;
  for (auto it = parts.fraction.rbegin(); it != parts.fraction.rend(); ++it) {
    fraction = (fraction + (*it - '0')) * 0.1L;
  }
  const long double magnitude = std::fabs(static_cast<long double>(parts.integer_part)) + fraction;
  value = static_cast<double>(parts.negative ? -magnitude : magnitude);
  status = 0;
}

void PRSREA(std::string_view text, float& value, int& status) {
  const RealParts parts = split_real(text);
  if (!parts.valid) {
    status = -1;
    return;
  }
  // F / 10^m with F the fraction digits after its leading zeros; beyond
  // nine significant digits the rest cannot change a single-precision value.
  std::string_view digits = parts.fraction;
  std::size_t leading_zeros = 0;
  while (leading_zeros < digits.size() && digits[leading_zeros] == '0') ++leading_zeros;
  std::size_t m = digits.size();
  std::int64_t f = 0;
  for (std::size_t i = leading_zeros; i < digits.size(); ++i) {
    if (i - leading_zeros == 9) {
      m = i;
      break;
    }
    f = f * 10 + (digits[i] - '0');
  }
  const float magnitude = std::fabs(static_cast<float>(parts.integer_part)) +
                          static_cast<float>(static_cast<double>(f) / std::pow(10.0, static_cast<double>(m)));
  value = parts.negative ? -magnitude : magnitude;
  status = 0;
}

}  // namespace core
