// Normalising, upper-casing and squeezing of blank-padded answer texts.
#pragma once
#include <string>

#include "core/blocks/fixtext.h"

namespace core {

// Normalises an answer in place: TABs become blanks, leading blanks go,
// every run of blanks becomes one blank, the rest is blank-filled. The
// text keeps its size; returns the used length (0 for an empty answer).
int NRMSTR(std::string& text);

template <std::size_t N>
int NRMSTR(FixedText<N>& text) {
  std::string work = text.str();
  const int length = NRMSTR(work);
  text = work;
  return length;
}

// Letters a-z among the first `n` bytes become A-Z; nothing else changes.
void UPCASE(std::string& text, int n);

// Removes every blank, shifts the rest left and blank-fills; returns the
// new used length.
int RMBLNK(std::string& text);

}  // namespace core
