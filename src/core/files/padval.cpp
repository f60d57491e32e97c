// Packed-ASCII (PAD) arrays.
#include "core/files/padval.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "core/console/lentrm.h"
#include "core/files/rdline.h"
#include "numeric/report.h"

namespace core {
namespace {

constexpr int kCodeOffset = 37;      // the lowest character code of a packed digit
constexpr int kExponentOffset = 45;  // k1 - 45 is the decimal exponent
constexpr double kBase = 90;         // digits of the mantissa are base 90
constexpr std::size_t kLineLength = 128;

// The error box text of a bad packed line, 40 characters with its line end.
const char* const kBadLine = " -- Read_PAD error:  bad data at line:\r\n";

int digit(char c) { return static_cast<unsigned char>(c) - kCodeOffset; }

// Reads the lines tagged `tag`, `fields_per_value` fields a value, and
// hands each value's fields to `store` (index, first field) until `nmax`.
template <class Store>
PadArray read_packed(std::istream& in, int npack, char tag, int fields_per_value, int nmax, Store store) {
  assert(npack > 0);
  PadArray result;
  std::string line;
  while (result.stored < nmax) {
    const int length = RDLINE(in, line, kLineLength);
    if (length < 0) {
      result.end = length == -1 ? PadEnd::end_of_input : PadEnd::read_error;
      return result;
    }
    TRIMLF(line);
    const char first = line[0];
    std::string rest = line.substr(1);
    // Length as read: leading blanks before the tag count in it, so the
    // last fields may lie past the line's end; they read blanks.
    const int count = length / (npack * fields_per_value);
    if (first != tag || count <= 0) {
      result.end = first != tag ? PadEnd::wrong_tag : PadEnd::no_field;
      result.bad_line = line.substr(0, static_cast<std::size_t>(LENTRM(line)));
      return result;
    }
    rest.resize(static_cast<std::size_t>(count * npack * fields_per_value), ' ');
    for (int i = 0; i < count; ++i) {
      store(result.stored, std::string_view(rest).substr(static_cast<std::size_t>(i * npack * fields_per_value)));
      if (++result.stored >= nmax) break;
    }
  }
  return result;
}

// The count of a complete read; a bad line ends the program.
int stored_or_exit(const PadArray& read) {
  if (read.end == PadEnd::wrong_tag || read.end == PadEnd::no_field)
    numeric::fatal_exit(kBadLine + read.bad_line.substr(std::min<std::size_t>(1, read.bad_line.size())));
  return read.stored;
}

}  // namespace

double PADVAL(std::string_view field, int npack) {
  if (npack <= 2) return 0;
  assert(field.size() >= static_cast<std::size_t>(npack));
  const int exponent = digit(field[0]) - kExponentOffset;
  const int k2 = digit(field[1]);
  const double sign = (k2 % 2 != 0) ? 1.0 : -1.0;
  double mantissa = (k2 / 2) / (kBase * kBase);
  for (int i = 3; i <= npack; ++i) mantissa += digit(field[static_cast<std::size_t>(i - 1)]) / std::pow(kBase, i);
  return sign * 2 * kBase * mantissa * std::pow(10.0, exponent);
}

int RPADR4(std::istream& in, int npack, std::span<float> values, int nmax) {
  return stored_or_exit(read_pad_reals(in, npack, values, nmax));
}

int RPADC8(std::istream& in, int npack, std::span<std::complex<float>> values, int nmax) {
  return stored_or_exit(read_pad_complex(in, npack, values, nmax));
}

PadArray read_pad_reals(std::istream& in, int npack, std::span<float> values, int nmax) {
  assert(values.size() >= static_cast<std::size_t>(nmax));
  return read_packed(in, npack, '!', 1, nmax, [&](int index, std::string_view fields) {
    values[static_cast<std::size_t>(index)] = static_cast<float>(PADVAL(fields.substr(0, npack), npack));
  });
}

PadArray read_pad_complex(std::istream& in, int npack, std::span<std::complex<float>> values, int nmax) {
  assert(values.size() >= static_cast<std::size_t>(nmax));
  return read_packed(in, npack, '$', 2, nmax, [&](int index, std::string_view fields) {
    const float re = static_cast<float>(PADVAL(fields.substr(0, npack), npack));
    const float im = static_cast<float>(PADVAL(fields.substr(npack, npack), npack));
    values[static_cast<std::size_t>(index)] = {re, im};
  });
}

}  // namespace core
