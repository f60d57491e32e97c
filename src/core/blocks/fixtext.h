// Blank-padded texts of fixed length, as the shared blocks and files keep them.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Exactly N Windows-1252 bytes, blank-padded. Assigning a longer text keeps
// its first N bytes; a shorter one is padded with blanks.
template <std::size_t N>
struct FixedText {
  static constexpr std::size_t capacity = N;
  std::array<char, N> chars = blank_chars();

  FixedText() = default;
  FixedText(std::string_view text) { assign(text); }
  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  void assign(std::string_view text) {
    const std::size_t n = std::min(text.size(), N);
    std::copy_n(text.begin(), n, chars.begin());
    std::fill(chars.begin() + n, chars.end(), ' ');
  }
  // All N bytes, trailing blanks included.
  std::string str() const { return std::string(chars.begin(), chars.end()); }
  std::string_view view() const { return std::string_view(chars.data(), N); }
  // Position of the last non-blank byte (0 for an all-blank text).
  int used_length() const {
    std::size_t n = N;
    while (n > 0 && (chars[n - 1] == ' ' || chars[n - 1] == '\0')) --n;
    return static_cast<int>(n);
  }
  // The text without its trailing blanks.
  std::string trimmed() const { return std::string(chars.data(), used_length()); }

  bool operator==(const FixedText&) const = default;

 private:
  static constexpr std::array<char, N> blank_chars() {
    std::array<char, N> a{};
    a.fill(' ');
    return a;
  }
};

}  // namespace core
