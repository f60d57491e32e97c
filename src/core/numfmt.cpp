// Number forms of the program's text files and console lines.
//
// Digits come from std::to_chars and std::from_chars: exact, correctly
// rounded and independent of the C locale (Qt sets the user's locale at
// start-up, which would turn printf's decimal point into a comma).
#include "core/numfmt.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace core {
namespace {

std::string asterisks(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

std::string right_justify(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) return asterisks(width);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// Infinity and NaN as the Fortran run-time writes them: "Infinity" or
// "Inf" with its sign, "NaN"; asterisks when even the short form does not fit.
std::string non_finite(double value, int width) {
  if (std::isnan(value)) return width >= 3 ? right_justify("NaN", width) : asterisks(width);
  const std::string sign = value < 0 ? "-" : "";
  const std::string full = sign + "Infinity";
  if (static_cast<int>(full.size()) <= width) return right_justify(full, width);
  const std::string shrt = sign + "Inf";
  return right_justify(shrt, width);
}

// Exponent form with the given letter; see format_E.
std::string exponent_form(double value, int width, int digits, char letter) {
  assert(width > 0 && digits > 0);
  if (!std::isfinite(value)) return non_finite(value, width);
  const double magnitude = std::fabs(value);
  std::string mantissa;
  int exponent = 0;
  if (magnitude == 0) {
    mantissa.assign(static_cast<std::size_t>(digits), '0');
  } else {
    // d.ddd e±x from to_chars, then 0.dddd with the exponent one higher.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, digits - 1);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
      if (text[i] != '.') mantissa += text[i];
    exponent = std::stoi(text.substr(e + 1)) + 1;
  }
  std::string exponent_text;
  const int exponent_magnitude = std::abs(exponent);
  const char exponent_sign = exponent < 0 ? '-' : '+';
  if (exponent_magnitude <= 99) {
    exponent_text = std::string(1, letter) + exponent_sign +
                    static_cast<char>('0' + exponent_magnitude / 10) +
                    static_cast<char>('0' + exponent_magnitude % 10);
  } else if (exponent_magnitude <= 999) {
    exponent_text = std::string(1, exponent_sign) + std::to_string(exponent_magnitude);
  } else {
    return asterisks(width);
  }
  const std::string sign = std::signbit(value) ? "-" : "";
  std::string text = sign + "0." + mantissa + exponent_text;
  if (static_cast<int>(text.size()) > width) text = sign + "." + mantissa + exponent_text;
  return right_justify(text, width);
}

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

std::string format_I(long long value, int width) {
  assert(width > 0);
  return right_justify(std::to_string(value), width);
}

std::string format_F(double value, int width, int decimals) {
  assert(width > 0 && decimals >= 0);
  if (!std::isfinite(value)) return non_finite(value, width);
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::fixed, decimals);
  std::string digits(buffer, result.ptr);
  if (decimals == 0) digits += '.';
  const std::string sign = std::signbit(value) ? "-" : "";
  std::string text = sign + digits;
  if (static_cast<int>(text.size()) > width && digits.starts_with("0.") && digits.size() > 2)
    text = sign + digits.substr(1);
  return right_justify(text, width);
}

std::string format_E(double value, int width, int digits) {
  return exponent_form(value, width, digits, 'E');
}

std::string format_D(double value, int width, int digits) {
  return exponent_form(value, width, digits, 'D');
}

std::string format_G(double value, int width, int digits) {
  assert(width > 4 && digits > 0);
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 0.1 && magnitude < std::pow(10.0, digits)))
    return exponent_form(value, width, digits, 'E');
  // 10^(k-1) <= |x| < 10^k: k digits before the point, d-k after it.
  int k = 0;
  while (magnitude >= std::pow(10.0, k)) ++k;
  return format_F(value, width - 4, digits - k) + "    ";
}

std::string format_A(std::string_view text, int width) {
  assert(width >= 0);
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  return std::string(w - text.size(), ' ') + std::string(text);
}

std::string free_item(int value) { return format_I(value, 12); }
std::string free_item(float value) { return format_G(value, 15, 7); }
std::string free_item(double value) { return format_G(value, 25, 16); }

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
