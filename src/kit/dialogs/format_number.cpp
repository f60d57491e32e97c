// How fields and grid cells show numbers: in their format (Iw, Fw.d,
// Ew.d, Dw.d, Gw.d), with asterisks where the width cannot hold the
// number, or without one in the plain form of their kind.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/dialogs/dialog_engine.h"
#include "numeric/numfmt.h"

namespace kit::engine {
namespace {

// A single-precision field without a format shows 6 significant digits,
// as many as every float holds.
constexpr int kRealDigits = 6;
// A format without a width holds any number: the widest a double needs.
constexpr int kWidthOfAnyNumber = 320;

// printf into a string; room for every double in fixed point (1e308 has
// 309 digits).
template <typename... Args>
std::string Printed(const char* form, Args... args) {
  char buffer[400];
  const int length = std::snprintf(buffer, sizeof buffer, form, args...);
  return std::string(buffer, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof buffer) - 1)));
}

// `text` without the blanks around it.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The whole number of a field of an integer kind without a format.
std::string Whole(double value) {
  if (std::fabs(value) < 9.0e18) return std::to_string(std::llround(value));
  return Printed("%.0f", value);
}

}  // namespace

std::string FormatNumber(double value, const std::string& format, FieldKind kind) {
  std::string f;
  for (const char c : format) {
    if (c != '(' && c != ')' && c != ' ') f.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  const char letter = f.empty() ? '\0' : f[0];
  const int width = f.size() > 1 && std::isdigit(static_cast<unsigned char>(f[1])) ? std::atoi(f.c_str() + 1) : 0;
  const std::size_t point = f.find('.');
  const int decimals = point == std::string::npos ? 0 : std::atoi(f.c_str() + point + 1);
  // The numbers of fields are written as the program's files write them;
  // a field shows them without the blanks around.
  const int w = width > 0 ? width : kWidthOfAnyNumber;
  switch (letter) {
    case 'I':
      return Trimmed(std::fabs(value) < 9.0e18 ? numeric::format_I(std::llround(value), w) : std::string(w, '*'));
    case 'F':
      return Trimmed(numeric::format_F(value, w, decimals));
    case 'E':
      return Trimmed(numeric::format_E(value, w, decimals));
    case 'D':
      return Trimmed(numeric::format_D(value, w, decimals));
    case 'G':
      return Trimmed(numeric::format_G(value, w, decimals));
    default:
      break;
  }
  if (kind == FieldKind::kInteger || kind == FieldKind::kSpinner) return Whole(value);
  if (kind == FieldKind::kReal || kind == FieldKind::kRealSpinner) {
    std::string text = Printed("%.*g", kRealDigits, value);
    for (char& c : text) c = c == 'e' ? 'E' : c;
    return text;
  }
  // The shortest text that reads back as the same double.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace kit::engine
