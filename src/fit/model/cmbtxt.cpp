// The text of a shell combination.
#include "fit/model/cmbtxt.h"

#include <cassert>

#include "core/console/nrmstr.h"
#include "core/files/numfmt.h"
#include "core/files/textfile.h"

namespace fit {

// Places each nonzero entry of elements 0..n_shells as a sign and a label at a growing column of a
// work text, then normalises that text and trims it. Each item gets 6 columns, or 8 with names,
// which is room for the sign and label, so items never overlap.
std::string CMBTXT(std::span<const std::int32_t> entries, std::span<const Atom> names, int n_shells,
                   bool with_names, bool keep_blanks) {
  constexpr int kWorkLength = 80;
  assert(n_shells < static_cast<int>(entries.size()));
  std::string text;
  int column = 1;
  for (int i = 0; i <= n_shells; ++i) {
    const std::int32_t entry = entries[static_cast<std::size_t>(i)];
    if (entry == 0) continue;
    core::put_at(text, column, entry < 1 ? "- " : "+ ");
    if (i == 0) {
      core::put_at(text, column + 2, "RAW");
      column += 6;
    } else if (!with_names) {
      core::put_at(text, column + 2, core::format_I(i, 3) + " ");
      column += 6;
    } else {
      core::put_at(text, column + 2,
                   core::format_I(i, 3) + names[static_cast<std::size_t>(i - 1)].str().substr(0, 2) + " ");
      column += 8;
    }
  }
  text.resize(kWorkLength, ' ');
  const int length = core::NRMSTR(text);
  // Every entry was 0, so nothing was placed.
  if (length == 0) return " ";
  text.resize(static_cast<std::size_t>(length));
  // Example: entry 0 = 1 and entry 3 = -1 normalise to "+ RAW - 3". Dropping "+ " gives "RAW - 3",
  // and RMBLNK makes it "RAW-3".
  if (text.starts_with("+")) text.erase(0, 2);
  if (!keep_blanks) core::RMBLNK(text);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string combination_text(const Fitmod& model, int k, bool with_names, bool keep_blanks) {
  return CMBTXT(std::span(model.COMB[k]), std::span(model.BACKSC), model.NSHELL, with_names, keep_blanks);
}

}  // namespace fit
