// Free-form reading of the program's text files and console lines.
//
// Numbers are converted with std::from_chars: exact, correctly rounded and
// independent of the C locale (Qt sets the user's locale at start-up).
#include "core/files/numfmt.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace core {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Integer token: optional sign and decimal digits, within the range of int.
bool convert_int(const std::string& token, int& value) {
  std::size_t start = 0;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) start = 1;
  if (start == token.size()) return false;
  for (std::size_t i = start; i < token.size(); ++i)
    if (!is_digit(token[i])) return false;
  const char* first = token.data() + (token[0] == '+' ? 1 : 0);
  int parsed = 0;
  const auto result = std::from_chars(first, token.data() + token.size(), parsed);
  if (result.ec != std::errc() || result.ptr != token.data() + token.size()) return false;
  value = parsed;
  return true;
}

// Real token in the forms of Fortran input: [sign] digits [. digits] or
// [sign] . digits, then optionally an exponent E, D or Q with optional
// sign and digits, or a bare signed exponent ("1.5+3"). Returns the text
// in the form from_chars takes ("1.5e+3"), or "" when the token is bad.
std::string normalise_real(const std::string& token) {
  std::size_t i = 0;
  std::string out;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    if (token[i] == '-') out += '-';
    ++i;
  }
  int mantissa_digits = 0;
  while (i < token.size() && is_digit(token[i])) out += token[i++], ++mantissa_digits;
  if (i < token.size() && token[i] == '.') {
    out += token[i++];
    while (i < token.size() && is_digit(token[i])) out += token[i++], ++mantissa_digits;
  }
  if (mantissa_digits == 0) return "";
  if (i == token.size()) return out;
  const char letter = token[i];
  if (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D' || letter == 'q' ||
      letter == 'Q') {
    ++i;
  } else if (letter != '+' && letter != '-') {
    return "";
  }
  out += 'e';
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) out += token[i++];
  int exponent_digits = 0;
  while (i < token.size() && is_digit(token[i])) out += token[i++], ++exponent_digits;
  if (exponent_digits == 0 || i != token.size()) return "";
  return out;
}

// Real token converted to T, correctly rounded for T itself; a value
// beyond the range of T is bad, one below it becomes 0 or subnormal.
template <class T>
bool convert_real(const std::string& token, T& value) {
  const std::string text = normalise_real(token);
  if (text.empty()) return false;
  const char* last = text.data() + text.size();
  T parsed{};
  auto result = std::from_chars(text.data(), last, parsed);
  if (result.ptr != last) return false;
  if (result.ec == std::errc::result_out_of_range) {
    long double wide = 0;
    result = std::from_chars(text.data(), last, wide);
    if (result.ec != std::errc() || std::fabs(wide) > std::numeric_limits<T>::max()) return false;
    parsed = static_cast<T>(wide);
  } else if (result.ec != std::errc()) {
    return false;
  }
  value = parsed;
  return true;
}

bool convert_float(const std::string& token, float& value) { return convert_real(token, value); }
bool convert_double(const std::string& token, double& value) { return convert_real(token, value); }
bool convert_text(const std::string& token, std::string& value) {
  value = token;
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool ends_token(char c) { return is_blank(c) || c == ',' || c == '/'; }

}  // namespace

bool read_record(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

FreeFormReader::FreeFormReader(std::string_view line) : line_(line), have_line_(true) {}

FreeFormReader::FreeFormReader(std::istream& in) : in_(&in) {}

FreeFormReader::FreeFormReader(std::span<const std::string> lines, std::size_t& next_line)
    : lines_(lines), next_line_(&next_line) {}

bool FreeFormReader::next_line() {
  if (next_line_ != nullptr) {
    if (*next_line_ >= lines_.size()) return false;
    line_ = lines_[(*next_line_)++];
  } else if (in_ == nullptr || !read_record(*in_, line_)) {
    return false;
  }
  pos_ = 0;
  have_line_ = true;
  return true;
}

FreeFormReader::Token FreeFormReader::next_token(std::string& token) {
  if (slash_seen_) return Token::end;
  if (!have_line_ && !next_line()) return Token::end;
  for (;;) {
    while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
    if (pos_ == line_.size()) {
      // The end of a line separates like a blank.
      if (!next_line()) return Token::end;
      continue;
    }
    if (line_[pos_] == ',') {
      ++pos_;
      if (!after_value_) return Token::null;
      after_value_ = false;
      continue;
    }
    break;
  }
  const char first = line_[pos_];
  if (first == '/') {
    slash_seen_ = true;
    return Token::end;
  }
  token.clear();
  if (first == '\'' || first == '"') {
    // Quoted text; a doubled quote stands for one.
    ++pos_;
    while (pos_ < line_.size()) {
      if (line_[pos_] == first) {
        if (pos_ + 1 < line_.size() && line_[pos_ + 1] == first) {
          token += first;
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      token += line_[pos_++];
    }
  } else {
    while (pos_ < line_.size() && !ends_token(line_[pos_])) token += line_[pos_++];
  }
  after_value_ = true;
  return Token::value;
}

template <class T>
FreeStatus FreeFormReader::read_value(T& value, bool (*convert)(const std::string&, T&)) {
  if (status_ != FreeStatus::ok) return status_;
  std::string token;
  switch (next_token(token)) {
    case Token::null:
      return status_;
    case Token::end:
      if (!slash_seen_) status_ = FreeStatus::end_of_file;
      return status_;
    case Token::value:
      if (!convert(token, value)) status_ = FreeStatus::bad_value;
      return status_;
  }
  return status_;
}

FreeStatus FreeFormReader::read(int& value) { return read_value(value, convert_int); }
FreeStatus FreeFormReader::read(float& value) { return read_value(value, convert_float); }
FreeStatus FreeFormReader::read(double& value) { return read_value(value, convert_double); }
FreeStatus FreeFormReader::read(std::string& value) { return read_value(value, convert_text); }

}  // namespace core
