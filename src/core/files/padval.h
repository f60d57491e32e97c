// Packed-ASCII (PAD) arrays of FEFF's text path file: each number a short
// run of printable characters, many to a line.
#pragma once
#include <complex>
#include <istream>
#include <span>
#include <string>
#include <string_view>

namespace core {

// The value of one packed number of `npack` characters c1..cn, codes from
// 37 up, k(i) = code - 37: exponent k1 - 45, sign + when k2 is odd,
// mantissa (k2 div 2)/90^2 + sum over i >= 3 of k(i)/90^i, value
// sign * 180 * mantissa * 10^exponent. Fields of 2 characters or fewer are 0.
double PADVAL(std::string_view field, int npack);

// Reads "!" lines of packed reals (RPADR4) or "$" lines of packed complex
// pairs (RPADC8) from `in` until `nmax` values are stored; returns the
// number stored, fewer when the input ends. A line with another tag or
// without a whole field ends the command with the line in the message.
int RPADR4(std::istream& in, int npack, std::span<float> values, int nmax);
int RPADC8(std::istream& in, int npack, std::span<std::complex<float>> values, int nmax);

// How reading a packed array ended: all `nmax` values stored, the input
// ended or failed first, or a line had another tag or no whole field.
enum class PadEnd { complete, end_of_input, read_error, wrong_tag, no_field };

// The values stored and how the reading ended; for a bad line its text
// from the tag on, trailing blanks cut.
struct PadArray {
  int stored = 0;
  PadEnd end = PadEnd::complete;
  std::string bad_line;
};

// RPADR4 and RPADC8 for readers that report a bad line themselves.
PadArray read_pad_reals(std::istream& in, int npack, std::span<float> values, int nmax);
PadArray read_pad_complex(std::istream& in, int npack, std::span<std::complex<float>> values, int nmax);

}  // namespace core
