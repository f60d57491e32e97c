/*
 * Edits blank-padded answer texts in place, always keeping their size: normalising blanks,
 * upper-casing a prefix and removing blanks.
 */
#include "core/console/nrmstr.h"

#include <algorithm>

namespace core {

int NRMSTR(std::string& text) {
  std::replace(text.begin(), text.end(), '\t', ' ');
  std::size_t out = 0;
  bool after_blank = true;  // drops leading blanks as well as repeated ones
  for (std::size_t in = 0; in < text.size(); ++in) {
    const char c = text[in];
    // `out` never passes `in`, so writing back into `text` overwrites only bytes already read. For
    // example, "  a \t b  " becomes "a b" followed by padding, with length 3.
    if (c == ' ' && after_blank) continue;
    text[out++] = c;
    after_blank = (c == ' ');
  }
  if (out > 0 && text[out - 1] == ' ') --out;  // the blank before the padding
  std::fill(text.begin() + out, text.end(), ' ');
  return static_cast<int>(out);
}

void UPCASE(std::string& text, int n) {
  // A negative `n` changes nothing, and an `n` beyond the size stops at the end.
  const std::size_t end = std::min<std::size_t>(std::max(n, 0), text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
}

int RMBLNK(std::string& text) {
  // std::remove shifts the kept characters left in order; the tail it leaves behind is
  // blank-filled.
  const auto end = std::remove(text.begin(), text.end(), ' ');
  const int length = static_cast<int>(end - text.begin());
  std::fill(end, text.end(), ' ');
  return length;
}

}  // namespace core
