// Number forms of the program's text files and console lines: the fixed
// edit forms I, F, E, D, G and A, free-form lines, and free-form reading.
#pragma once
#include <functional>
#include <istream>
#include <span>
#include <string>
#include <string_view>

#include "numeric/numfmt.h"

namespace core {

// The fixed edit forms and free-form items are the numerical library's
// (numeric/numfmt.h), so that every file, console line and report of the
// program writes numbers alike.
using numeric::format_A;
using numeric::format_D;
using numeric::format_E;
using numeric::format_F;
using numeric::format_G;
using numeric::format_I;
using numeric::free_item;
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
