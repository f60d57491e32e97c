// Number forms of the program's text files, console lines and reports.
//
// Digits come from std::to_chars: exact, correctly rounded and independent
// of the C locale (Qt sets the user's locale at start-up, which would turn
// printf's decimal point into a comma).
#include "numeric/numfmt.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace numeric {
namespace {

// Every form is built in a buffer of its width and copied into its string
// once: free-form trace lines format numbers by the thousand, and a field
// of up to 15 characters then needs no allocation at all.
constexpr int kMaxDigits = 400;  // room for any double in fixed point

// `size` characters of `text` right-justified in the `width` characters
// at `out`; asterisks when they do not fit.
void put_right(char* out, int width, const char* text, int size) {
  if (size > width) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return;
  }
  std::memset(out, ' ', static_cast<std::size_t>(width - size));
  std::memcpy(out + (width - size), text, static_cast<std::size_t>(size));
}

// An integer right-justified in `width` characters (Iw).
void put_integer(char* out, int width, long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  put_right(out, width, buffer, static_cast<int>(result.ptr - buffer));
}

// Infinity and NaN as the Fortran run-time writes them: "Infinity" or
// "Inf" with its sign, "NaN"; asterisks when even the short form does not fit.
void put_non_finite(char* out, double value, int width) {
  if (std::isnan(value)) {
    put_right(out, width, "NaN", width >= 3 ? 3 : width + 1);
    return;
  }
  const bool negative = value < 0;
  const char* full = negative ? "-Infinity" : "Infinity";
  const int full_size = negative ? 9 : 8;
  if (full_size <= width)
    put_right(out, width, full, full_size);
  else
    put_right(out, width, negative ? "-Inf" : "Inf", negative ? 4 : 3);
}

// Exponent form with the given letter; see format_E.
void put_exponent_form(char* out, double value, int width, int digits, char letter) {
  assert(width > 0 && digits > 0);
  if (!std::isfinite(value)) return put_non_finite(out, value, width);
  const double magnitude = std::fabs(value);
  // sign, "0.", the mantissa's digits, the exponent
  std::string mantissa_space;
  char local[64];
  char* text = local;
  if (digits + 10 > static_cast<int>(sizeof local)) {
    mantissa_space.resize(static_cast<std::size_t>(digits) + 10);
    text = mantissa_space.data();
  }
  int size = 0;
  if (std::signbit(value)) text[size++] = '-';
  const int point = size;
  text[size++] = '0';
  text[size++] = '.';
  int exponent = 0;
  if (magnitude == 0) {
    std::memset(text + size, '0', static_cast<std::size_t>(digits));
    size += digits;
  } else {
    // d.ddd e±x from to_chars, then 0.dddd with the exponent one higher.
    char buffer[kMaxDigits];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, digits - 1);
    if (result.ec != std::errc()) {  // more digits than any field holds
      std::memset(out, '*', static_cast<std::size_t>(width));
      return;
    }
    const char* e = std::find(buffer, result.ptr, 'e');
    for (const char* c = buffer; c != e; ++c)
      if (*c != '.') text[size++] = *c;
    const bool exponent_negative = e[1] == '-';
    for (const char* c = e + 2; c != result.ptr; ++c) exponent = 10 * exponent + (*c - '0');
    exponent = (exponent_negative ? -exponent : exponent) + 1;
  }
  const int exponent_magnitude = std::abs(exponent);
  const char exponent_sign = exponent < 0 ? '-' : '+';
  if (exponent_magnitude <= 99) {
    text[size++] = letter;
    text[size++] = exponent_sign;
    text[size++] = static_cast<char>('0' + exponent_magnitude / 10);
    text[size++] = static_cast<char>('0' + exponent_magnitude % 10);
  } else if (exponent_magnitude <= 999) {
    text[size++] = exponent_sign;
    text[size++] = static_cast<char>('0' + exponent_magnitude / 100);
    text[size++] = static_cast<char>('0' + exponent_magnitude / 10 % 10);
    text[size++] = static_cast<char>('0' + exponent_magnitude % 10);
  } else {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return;
  }
  if (size > width) {  // without the leading 0
    std::memmove(text + point, text + point + 1, static_cast<std::size_t>(size - point - 1));
    --size;
  }
  put_right(out, width, text, size);
}

// Fixed point; see format_F.
void put_fixed_form(char* out, double value, int width, int decimals) {
  assert(width > 0 && decimals >= 0);
  if (!std::isfinite(value)) return put_non_finite(out, value, width);
  char buffer[kMaxDigits + 2];
  char* const digits = buffer + 1;  // buffer[0] is room for the sign
  const auto result = std::to_chars(digits, buffer + kMaxDigits, std::fabs(value),
                                    std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) {  // longer than any field
    std::memset(out, '*', static_cast<std::size_t>(width));
    return;
  }
  char* end = result.ptr;
  if (decimals == 0) *end++ = '.';
  int digit_count = static_cast<int>(end - digits);
  char* text = digits;
  const bool negative = std::signbit(value);
  if (negative) *--text = '-';
  int size = digit_count + (negative ? 1 : 0);
  if (size > width && digit_count > 2 && digits[0] == '0' && digits[1] == '.') {
    // Without the leading 0.
    digits[0] = '-';
    text = negative ? digits : digits + 1;
    --size;
  }
  put_right(out, width, text, size);
}

// 10^k: from the table up to 10^22 (each exact in double, as pow gives
// them), beyond by pow.
double power_of_ten(int k) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return k >= 0 && k <= 22 ? kPowers[k] : std::pow(10.0, k);
}

// k with 10^(k-1) <= magnitude < 10^k, for magnitude >= 0.1: the digits
// before the point.
int digits_before_point(double magnitude) {
  int k = 0;
  while (magnitude >= power_of_ten(k)) ++k;
  return k;
}

void put_general_form(char* out, double value, int width, int digits) {
  assert(width > 4 && digits > 0);
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 0.1 && magnitude < power_of_ten(digits)))
    return put_exponent_form(out, value, width, digits, 'E');
  put_fixed_form(out, value, width - 4, digits - digits_before_point(magnitude));
  std::memset(out + width - 4, ' ', 4);
}

// G15.7 of a single-precision value between 0.1 and 10^7 by integer
// arithmetic: |x| = m 2^e exactly, with m below 2^24, so m 10^d 2^e
// rounded to an integer (ties to even, on the exact value, as to_chars
// rounds) gives the d decimals of F11.d with no loss. Trace lines write
// these by the thousand. False, with nothing written, for other values.
bool put_single_general(char* out, float value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (!(magnitude >= 0.1 && magnitude < 1e7)) return false;
  const int decimals = 7 - digits_before_point(magnitude);
  // magnitude = mantissa 2^exponent exactly, from the bits of the value
  // (a normal number in this range).
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint64_t mantissa = (bits & 0x7fffffu) | 0x800000u;
  const int exponent = static_cast<int>((bits >> 23) & 0xffu) - 150;
  static constexpr std::uint64_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  const std::uint64_t scaled = mantissa * kTens[decimals];  // below 2^48
  std::uint64_t units;
  if (exponent >= 0) {
    units = scaled << exponent;  // |x| < 10^7: at most 2^24 · 2^0 here
  } else {
    const int shift = -exponent;  // at most 28 for |x| >= 0.1
    units = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (units & 1) != 0)) ++units;
  }
  // The digits of units (below 10^8 + 1, two at a time from the right)
  // with the point `decimals` from the right; one leading 0 when there is
  // no integer part.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[12];
  char* first = digits + sizeof digits;  // digits grow leftwards
  auto rest = static_cast<std::uint32_t>(units);
  while (rest >= 100) {
    const std::uint32_t pair = rest % 100;
    rest /= 100;
    *--first = kPairs[2 * pair + 1];
    *--first = kPairs[2 * pair];
  }
  if (rest >= 10) {
    *--first = kPairs[2 * rest + 1];
    *--first = kPairs[2 * rest];
  } else {
    *--first = static_cast<char>('0' + rest);
  }
  while (digits + sizeof digits - first <= decimals) *--first = '0';
  const int count = static_cast<int>(digits + sizeof digits - first);
  char text[16];
  int size = 0;
  if (std::signbit(value)) text[size++] = '-';
  std::memcpy(text + size, first, static_cast<std::size_t>(count - decimals));
  size += count - decimals;
  text[size++] = '.';
  std::memcpy(text + size, first + (count - decimals), static_cast<std::size_t>(decimals));
  size += decimals;
  put_right(out, 11, text, size);  // at most 10 characters: it fits
  std::memset(out + 11, ' ', 4);
  return true;
}

// A field of `width` characters filled by `put`.
template <typename Put>
std::string field(int width, Put put) {
  std::string text(static_cast<std::size_t>(width), ' ');
  put(text.data());
  return text;
}

}  // namespace

std::string format_I(long long value, int width) {
  assert(width > 0);
  return field(width, [&](char* out) { put_integer(out, width, value); });
}

std::string format_F(double value, int width, int decimals) {
  return field(width, [&](char* out) { put_fixed_form(out, value, width, decimals); });
}

std::string format_E(double value, int width, int digits) {
  return field(width, [&](char* out) { put_exponent_form(out, value, width, digits, 'E'); });
}

std::string format_D(double value, int width, int digits) {
  return field(width, [&](char* out) { put_exponent_form(out, value, width, digits, 'D'); });
}

std::string format_G(double value, int width, int digits) {
  return field(width, [&](char* out) { put_general_form(out, value, width, digits); });
}

std::string format_A(std::string_view text, int width) {
  assert(width >= 0);
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  return std::string(w - text.size(), ' ') + std::string(text);
}

void put_free_item(char* out, int value) { put_integer(out, kFreeIntegerWidth, value); }
void put_free_item(char* out, float value) {
  if (!put_single_general(out, value)) put_general_form(out, value, kFreeSingleWidth, 7);
}
std::string free_item(int value) {
  return field(kFreeIntegerWidth, [&](char* out) { put_free_item(out, value); });
}
std::string free_item(float value) {
  return field(kFreeSingleWidth, [&](char* out) { put_free_item(out, value); });
}
std::string free_item(double value) { return format_G(value, 25, 16); }

std::string free_form_line(std::initializer_list<std::string_view> items) {
  std::size_t size = 0;
  for (std::string_view item : items) size += 1 + item.size();
  std::string line;
  line.reserve(size);
  for (std::string_view item : items) {
    line += ' ';
    line += item;
  }
  return without_trailing_blanks(std::move(line));
}

std::string without_trailing_blanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace numeric
