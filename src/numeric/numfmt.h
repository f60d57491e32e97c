// Number forms of text files, console lines and reports: the fixed edit
// forms I, F, E, D, G and A, and the items of free-form lines.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace numeric {

// Integer right-justified in `width` characters (Iw); asterisks when it
// does not fit.
std::string format_I(long long value, int width);

// Fixed point in `width` characters with `decimals` decimals (Fw.d),
// rounded to nearest (ties to even on the exact binary value); the leading
// 0 of |x| < 1 is dropped when only that makes it fit; asterisks when it
// still does not fit. A negative value that rounds to zero keeps its sign.
std::string format_F(double value, int width, int decimals);

// Fw.d where the value fits; a wider one keeps its `decimals` in as many
// characters as it needs (never asterisks for a finite value), so that a
// journal or trace line holds the value the program used.
std::string format_F_whole(double value, int width, int decimals);

// Exponent form 0.ddddE+xx in `width` characters with `digits` significant
// digits (Ew.d); exponents beyond 99 are written +xxx without the letter.
std::string format_E(double value, int width, int digits);

// The exponent form with the letter D (Dw.d).
std::string format_D(double value, int width, int digits);

// General form (Gw.d): when 0.1 <= |x| < 10^d, the fixed-point form with
// d significant digits in w-4 characters followed by 4 blanks, else the
// exponent form Ew.d. The range is taken on x as it stands (not rounded),
// so 0 is written in the exponent form.
std::string format_G(double value, int width, int digits);

// Text in `width` characters (Aw): a short text right-justified behind
// blanks, a long one cut to its first `width` characters.
std::string format_A(std::string_view text, int width);

// One item of a free-form line: integers as I12, single-precision values
// as G15.7, double-precision values as G25.16.
std::string free_item(int value);
std::string free_item(float value);
std::string free_item(double value);
// The same items written into the kFreeIntegerWidth or kFreeSingleWidth
// characters at `out`, for lines built in place.
inline constexpr int kFreeIntegerWidth = 12, kFreeSingleWidth = 15;
void put_free_item(char* out, int value);
void put_free_item(char* out, float value);
// The single-precision items of `values` at `fields`, one every
// kFreeItemStride characters: each item, then one blank. Trace lines
// format their numbers by the thousand, and this formats them several at
// a time where the processor can.
inline constexpr int kFreeItemStride = kFreeSingleWidth + 1;
void put_free_items(std::span<const float> values, char* fields);
// A line of the numerical routines' messages: each item after one blank;
// trailing blanks are cut.
std::string free_form_line(std::initializer_list<std::string_view> items);

// `text` without its trailing blanks.
std::string without_trailing_blanks(std::string text);

}  // namespace numeric
