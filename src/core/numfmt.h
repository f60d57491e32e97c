// Number forms of the program's text files and console lines: the fixed
// edit forms I, F, E, D, G and A, free-form lines, and free-form reading.
#pragma once
#include <functional>
#include <istream>
#include <span>
#include <string>
#include <string_view>

namespace core {

// Integer right-justified in `width` characters (Iw); asterisks when it
// does not fit.
std::string format_I(long long value, int width);

// Fixed point in `width` characters with `decimals` decimals (Fw.d),
// rounded to nearest (ties to even on the exact binary value); the leading
// 0 of |x| < 1 is dropped when only that makes it fit; asterisks when it
// still does not fit. A negative value that rounds to zero keeps its sign.
std::string format_F(double value, int width, int decimals);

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
inline std::string free_item(std::string_view text) { return std::string(text); }
inline std::string free_item(const char* text) { return std::string(text); }

// A line in free form: one blank, then the items separated by blanks.
template <class... Items>
std::string free_form_line(const Items&... items) {
  std::string line;
  ((line += ' ', line += free_item(items)), ...);
  return line;
}

// Reads one line of a text file, LF or CR LF ended; false at end of file.
bool read_record(std::istream& in, std::string& line);

// Outcome of a free-form read.
enum class FreeStatus {
  ok,           // read (or left unchanged by a null value or a "/")
  end_of_file,  // the records ran out before the value
  bad_value,    // the token does not fit the value's type or range
};

// Free-form reading of values in the order a caller asks for them. Values
// are separated by blanks, commas and TABs; two commas in a row leave the
// value between them unchanged; a "/" ends the read and leaves every later
// value unchanged. Numbers take E or D exponents. A read over a stream
// goes on to the next line when a line runs out; one over a single line
// reports end_of_file there. After a failure every later read fails too.
class FreeFormReader {
 public:
  explicit FreeFormReader(std::string_view line);
  explicit FreeFormReader(std::istream& in);
  // Reads lines[next_line], lines[next_line + 1], ... as needed and
  // leaves next_line after the last line it took.
  FreeFormReader(std::span<const std::string> lines, std::size_t& next_line);

  FreeStatus read(int& value);
  FreeStatus read(float& value);
  FreeStatus read(double& value);
  FreeStatus read(std::string& value);

  // Reads the values in turn; the status of the first failure, else ok.
  template <class... Values>
  FreeStatus read_all(Values&... values) {
    FreeStatus status = FreeStatus::ok;
    ((status == FreeStatus::ok ? (status = read(values), 0) : 0), ...);
    return status;
  }

  FreeStatus status() const { return status_; }

 private:
  enum class Token { value, null, end };
  Token next_token(std::string& token);
  bool next_line();
  template <class T>
  FreeStatus read_value(T& value, bool (*convert)(const std::string&, T&));

  std::istream* in_ = nullptr;
  std::span<const std::string> lines_;
  std::size_t* next_line_ = nullptr;
  std::string line_;
  std::size_t pos_ = 0;
  bool have_line_ = false;
  bool after_value_ = false;  // a value was read since the last comma
  bool slash_seen_ = false;
  FreeStatus status_ = FreeStatus::ok;
};

// Convenience: reads the values from one line in free form.
template <class... Values>
FreeStatus read_free(std::string_view line, Values&... values) {
  FreeFormReader reader(line);
  return reader.read_all(values...);
}

}  // namespace core
