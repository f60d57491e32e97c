// Number forms of the program's text files, console lines and reports.
//
// Digits come from std::to_chars: exact, correctly rounded and independent
// of the C locale (Qt sets the user's locale at start-up, which would turn
// printf's decimal point into a comma). Free-form items of single-precision
// values in the usual range, which trace lines write by the thousand, come
// from integer arithmetic that gives the same digits.
#include "numeric/numfmt.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

// Free-form items are also made eight at a time with AVX2, chosen when the
// program runs.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VORN_ITEMS_AVX2 1
#endif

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

// The eight decimal digits of value < 10^8, leading zeros kept, as the
// bytes of a word in memory order (the first digit first), each digit's
// value 0-9 rather than its character: the word is split into two halves
// of four digits, each half into two pairs, each pair into two digits,
// all lanes at once. A lane's product never reaches the next lane.
std::uint64_t eight_digit_values(std::uint32_t value) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t lanes = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  std::uint64_t high = ((lanes * 10486) >> 20) & 0x0000007f0000007fu;  // lane / 100, lane < 10^4
  lanes = high | ((lanes - high * 100) << 16);
  high = ((lanes * 103) >> 10) & 0x000f000f000f000fu;  // lane / 10, lane < 100
  return high | ((lanes - high * 10) << 8);
}
constexpr std::uint64_t kZeros = 0x3030303030303030u, kBlanks = 0x2020202020202020u;

// An integer right-justified in `width` characters (Iw).
void put_integer(char* out, int width, long long value) {
  if (value >= 0 && value < 100000000 && width >= 8) {  // indices and counts
    const std::uint64_t values = eight_digit_values(static_cast<std::uint32_t>(value));
    const int zeros = std::countr_zero(values | (std::uint64_t{1} << 63)) / 8;  // leading
    const std::uint64_t blanked = (std::uint64_t{1} << (8 * zeros)) - 1;
    const std::uint64_t digits = ((values + kZeros) & ~blanked) | (kBlanks & blanked);
    std::memset(out, ' ', static_cast<std::size_t>(width - 8));
    std::memcpy(out + width - 8, &digits, 8);
    return;
  }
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

void put_general_form(char* out, double value, int width, int digits) {
  assert(width > 4 && digits > 0);
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 0.1 && magnitude < power_of_ten(digits)))
    return put_exponent_form(out, value, width, digits, 'E');
  // 10^(k-1) <= |x| < 10^k: k digits before the point, d-k after it.
  int k = 0;
  while (magnitude >= power_of_ten(k)) ++k;
  put_fixed_form(out, value, width - 4, digits - k);
  std::memset(out + width - 4, ' ', 4);
}

// The powers of ten below 10^7 in single precision, where the digits
// before the point of a free-form item change.
constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f};

// Digits before the point of a single-precision magnitude in [0.1, 10^7),
// found from its binary exponent: within one binade the count rises at
// most once, at a power of ten, so each binade keeps its count at the
// bottom and the bits of that power (all ones when none lies inside).
struct Binade {
  std::uint32_t below, step;
};
constexpr std::uint32_t kFirstBinade = 123;  // 0.1 = 1.6 2^-4
constexpr auto kDigitsBeforePoint = [] {
  std::array<Binade, 151 - kFirstBinade> table{};
  for (std::uint32_t e = kFirstBinade; e <= 150; ++e) {
    Binade binade{0, 0xffffffffu};
    for (float power : kPowersOfTen) {
      const auto bits = std::bit_cast<std::uint32_t>(power);
      if (bits <= e << 23)
        ++binade.below;
      else if (bits < (e + 1) << 23)
        binade.step = bits;
    }
    table[e - kFirstBinade] = binade;
  }
  return table;
}();

// G15.7 of a single-precision value between 0.1 and 10^7 by integer
// arithmetic: |x| = m 2^-s exactly, with m below 2^24, so m 10^d 2^-s
// rounded to an integer (ties to even, on the exact value, as to_chars
// rounds) gives the d decimals of F11.d with no loss. Trace lines write
// these by the thousand, so the field is put together in two words.
// False, with nothing written, for other values.
bool put_single_general(char* out, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t magnitude = bits & 0x7fffffffu;  // ordered as the magnitudes are
  if (magnitude < std::bit_cast<std::uint32_t>(0.1f) || magnitude >= std::bit_cast<std::uint32_t>(1e7f))
    return false;
  const Binade& binade = kDigitsBeforePoint[(magnitude >> 23) - kFirstBinade];
  const std::uint32_t before_point = binade.below + (magnitude >= binade.step ? 1 : 0);
  const std::uint32_t decimals = 7 - before_point;
  static constexpr std::uint64_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  const std::uint64_t mantissa = (bits & 0x7fffffu) | 0x800000u;
  const std::uint32_t shift = 150 - (magnitude >> 23);  // 0 to 27
  // Twice the scaled value keeps the bit of one half below the units;
  // the bits below that decide between a tie and more than half.
  const std::uint64_t twice = (mantissa * kTens[decimals]) << 1;  // below 2^49
  const std::uint64_t halves = twice >> shift;
  const std::uint64_t beyond_half = (twice & ((std::uint64_t{1} << shift) - 1)) != 0 ? 1 : 0;
  std::uint64_t units = halves >> 1;
  units += halves & (beyond_half | units) & 1;  // at most 10^7: eight digits
  const std::uint64_t digits = eight_digit_values(static_cast<std::uint32_t>(units)) + kZeros;
  // The field: two blanks, the integer digits and the point in the 8
  // characters from out + 2, the decimals up to out + 11, four blanks.
  // Seven significant digits in eight leave one leading zero, a blank,
  // unless rounding reached 10^7 or the integer part is 0 (kept).
  const std::uint32_t whole = 8 - decimals;  // integer digits with the leading zero, 1 to 8
  const std::uint32_t zeros = before_point != 0 && units < 10000000 ? 1 : 0;
  const std::uint64_t blanked = 0xff & (0 - std::uint64_t{zeros});
  const std::uint64_t first = (digits & ~blanked) | (kBlanks & blanked);  // out + 2
  // From out + 3: the digits one place on up to the point, then the
  // decimals where the first word left them.
  const std::uint64_t before = (std::uint64_t{1} << (8 * (whole - 1))) - 1;
  const std::uint64_t second = ((digits >> 8) & before) | (std::uint64_t{'.'} << (8 * (whole - 1))) |
                               (digits & ~((before << 8) | 0xff));
  std::memcpy(out, &kBlanks, 8);
  std::memcpy(out + 7, &kBlanks, 8);
  std::memcpy(out + 2, &first, 8);
  std::memcpy(out + 3, &second, 8);
  if (bits >> 31) out[1 + zeros] = '-';
  return true;
}

#ifdef VORN_ITEMS_AVX2
#define VORN_AVX2 __attribute__((target("avx2")))

// Four digits of each 32-bit lane (below 10^4) as its four characters in
// memory order: two pairs, then two digits of each pair.
VORN_AVX2 inline __m256i four_digits(__m256i value) {
  const __m256i hundreds = _mm256_srli_epi32(_mm256_mullo_epi32(value, _mm256_set1_epi32(10486)), 20);
  const __m256i pairs = _mm256_or_si256(
      hundreds, _mm256_slli_epi32(_mm256_sub_epi32(value, _mm256_mullo_epi32(hundreds, _mm256_set1_epi32(100))), 16));
  const __m256i tens = _mm256_srli_epi16(_mm256_mullo_epi16(pairs, _mm256_set1_epi16(103)), 10);
  const __m256i digits = _mm256_or_si256(
      tens, _mm256_slli_epi16(_mm256_sub_epi16(pairs, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10))), 8));
  return _mm256_add_epi8(digits, _mm256_set1_epi8('0'));
}

// The rounded units of four products m 10^d with their shifts s.
VORN_AVX2 inline __m256i rounded_units(__m256i product, __m256i shift) {
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i twice = _mm256_slli_epi64(product, 1);
  const __m256i halves = _mm256_srlv_epi64(twice, shift);
  const __m256i below_half = _mm256_sub_epi64(_mm256_sllv_epi64(one, shift), one);
  const __m256i exact = _mm256_cmpeq_epi64(_mm256_and_si256(twice, below_half), _mm256_setzero_si256());
  const __m256i units = _mm256_srli_epi64(halves, 1);
  const __m256i round_up = _mm256_and_si256(halves, _mm256_or_si256(_mm256_andnot_si256(exact, one), units));
  return _mm256_add_epi64(units, _mm256_and_si256(round_up, one));
}

// The fields of four values from their eight digits, the place of the
// point 8 (w - 1), the leading character, the place of a sign and a mask
// of the negative ones (all 64-bit lanes); to `low` and `high`, which
// take two fields each (the values of lanes 0 and 1, and of 2 and 3).
VORN_AVX2 inline void store_fields(__m256i digits, __m256i point, __m256i lead, __m256i sign, __m256i negative,
                                   char* low, char* high) {
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i before = _mm256_sub_epi64(_mm256_sllv_epi64(one, point), one);
  const __m256i second = _mm256_or_si256(
      _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi64(digits, 8), before),
                      _mm256_sllv_epi64(_mm256_set1_epi64x('.'), point)),
      _mm256_andnot_si256(_mm256_or_si256(_mm256_slli_epi64(before, 8), _mm256_set1_epi64x(0xff)), digits));
  // Characters 0-7: two blanks, the leading character, five of `second`;
  // 8-15: its last three and five blanks.
  __m256i first_word = _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi64x(0x2020), _mm256_slli_epi64(lead, 16)),
                                       _mm256_slli_epi64(second, 24));
  const __m256i second_word =
      _mm256_or_si256(_mm256_srli_epi64(second, 40), _mm256_set1_epi64x(static_cast<long long>(0x2020202020ull << 24)));
  const __m256i signed_word =
      _mm256_or_si256(_mm256_andnot_si256(_mm256_sllv_epi64(_mm256_set1_epi64x(0xff), sign), first_word),
                      _mm256_sllv_epi64(_mm256_set1_epi64x('-'), sign));
  first_word = _mm256_blendv_epi8(first_word, signed_word, negative);
  const __m256i even = _mm256_unpacklo_epi64(first_word, second_word);
  const __m256i odd = _mm256_unpackhi_epi64(first_word, second_word);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(low), _mm256_permute2x128_si256(even, odd, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(high), _mm256_permute2x128_si256(even, odd, 0x31));
}

// put_single_general for eight values at once in AVX2 registers, with the
// same arithmetic: the digits before the point by comparing the bits with
// those of the powers of ten (eight lookups in the binade table would cost
// more), m 10^d 2^-s rounded to even in 64-bit lanes
// (the even and the odd values apart), the eight digits from the first
// four and the last four, and the field as two words, 16 characters
// from `fields` per value. Returns a bit per value outside [0.1, 10^7)
// in magnitude, whose field holds nothing useful.
VORN_AVX2 inline unsigned put_eight_general(char* fields, const float* values) {
  const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
  const __m256i magnitude = _mm256_and_si256(bits, _mm256_set1_epi32(0x7fffffff));
  const __m256i outside = _mm256_or_si256(
      _mm256_cmpgt_epi32(_mm256_set1_epi32(std::bit_cast<std::int32_t>(0.1f)), magnitude),
      _mm256_cmpgt_epi32(magnitude, _mm256_set1_epi32(std::bit_cast<std::int32_t>(1e7f) - 1)));
  __m256i before_point = _mm256_setzero_si256();
  for (const float power : kPowersOfTen)
    before_point = _mm256_sub_epi32(
        before_point, _mm256_cmpgt_epi32(magnitude, _mm256_set1_epi32(std::bit_cast<std::int32_t>(power) - 1)));
  const __m256i decimals = _mm256_sub_epi32(_mm256_set1_epi32(7), before_point);
  const __m256i tens = _mm256_permutevar8x32_epi32(
      _mm256_setr_epi32(1, 10, 100, 1000, 10000, 100000, 1000000, 10000000), decimals);
  const __m256i mantissa =
      _mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x7fffff)), _mm256_set1_epi32(0x800000));
  const __m256i shift = _mm256_sub_epi32(_mm256_set1_epi32(150), _mm256_srli_epi32(magnitude, 23));
  const __m256i even_units = rounded_units(_mm256_mul_epu32(mantissa, tens),
                                           _mm256_and_si256(shift, _mm256_set1_epi64x(0xffffffff)));
  const __m256i odd_units = rounded_units(
      _mm256_mul_epu32(_mm256_srli_epi64(mantissa, 32), _mm256_srli_epi64(tens, 32)), _mm256_srli_epi64(shift, 32));
  const __m256i units = _mm256_blend_epi32(even_units, _mm256_slli_epi64(odd_units, 32), 0xaa);  // up to 10^7
  // units / 10^4 exactly: a quotient of at most 1000 is never within the
  // rounding of single precision of the next integer.
  const __m256i upper = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(units), _mm256_set1_ps(1e-4f)));
  const __m256i lower = _mm256_sub_epi32(units, _mm256_mullo_epi32(upper, _mm256_set1_epi32(10000)));
  const __m256i first_digits = four_digits(upper), last_digits = four_digits(lower);
  const __m256i zeros = _mm256_and_si256(_mm256_cmpgt_epi32(before_point, _mm256_setzero_si256()),
                                         _mm256_cmpgt_epi32(_mm256_set1_epi32(10000000), units));
  const __m256i lead = _mm256_blendv_epi8(_mm256_and_si256(first_digits, _mm256_set1_epi32(0xff)),
                                          _mm256_set1_epi32(' '), zeros);
  const __m256i point = _mm256_slli_epi32(before_point, 3);
  const __m256i sign = _mm256_sub_epi32(_mm256_set1_epi32(8), _mm256_and_si256(zeros, _mm256_set1_epi32(-8)));
  const __m256i negative = _mm256_srai_epi32(bits, 31);
  const __m256i zero = _mm256_setzero_si256();
  // 64-bit lanes of the values 0, 1, 4, 5 and of 2, 3, 6, 7.
  store_fields(_mm256_unpacklo_epi32(first_digits, last_digits), _mm256_unpacklo_epi32(point, zero),
               _mm256_unpacklo_epi32(lead, zero), _mm256_unpacklo_epi32(sign, zero),
               _mm256_unpacklo_epi32(negative, negative), fields, fields + 4 * kFreeItemStride);
  store_fields(_mm256_unpackhi_epi32(first_digits, last_digits), _mm256_unpackhi_epi32(point, zero),
               _mm256_unpackhi_epi32(lead, zero), _mm256_unpackhi_epi32(sign, zero),
               _mm256_unpackhi_epi32(negative, negative), fields + 2 * kFreeItemStride,
               fields + 6 * kFreeItemStride);
  return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(outside)));
}

// The items of the values in whole groups of eight, the values outside
// the range of the integer digits in the general form; how many values
// that was. One call formats many groups, with the constants of the
// arithmetic in registers.
VORN_AVX2 std::size_t put_general_groups(std::span<const float> values, char* fields) {
  std::size_t i = 0;
  for (; i + 8 <= values.size(); i += 8) {
    char* const group = fields + i * kFreeItemStride;
    for (unsigned outside = put_eight_general(group, values.data() + i); outside != 0; outside &= outside - 1) {
      const int lane = std::countr_zero(outside);
      put_general_form(group + lane * kFreeItemStride, values[i + lane], kFreeSingleWidth, 7);
    }
  }
  return i;
}

bool has_avx2() {
  static const bool present = __builtin_cpu_supports("avx2") != 0;
  return present;
}
#endif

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

std::string format_F_whole(double value, int width, int decimals) {
  constexpr int kWidest = 330;  // the digits of the largest double, its sign, point and decimals
  std::string text = format_F(value, width, decimals);
  if (!std::isfinite(value)) return text;
  for (int wider = width + 1; wider <= kWidest + decimals && text.find('*') != std::string::npos; ++wider)
    text = format_F(value, wider, decimals);
  return text;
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
void put_free_items(std::span<const float> values, char* fields) {
  std::size_t i = 0;
#ifdef VORN_ITEMS_AVX2
  if (has_avx2()) i = put_general_groups(values, fields);
#endif
  // One at a time; energies taken in even steps repeat their steps, and a
  // number the same as the one before takes its text.
  for (; i < values.size(); ++i) {
    char* const field = fields + i * kFreeItemStride;
    if (i > 0 && std::bit_cast<std::uint32_t>(values[i]) == std::bit_cast<std::uint32_t>(values[i - 1])) {
      std::memcpy(field, field - kFreeItemStride, kFreeItemStride);
    } else {
      put_free_item(field, values[i]);
      field[kFreeSingleWidth] = ' ';
    }
  }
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
