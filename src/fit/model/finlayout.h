// The layout of a model (.FIN) file: a model written as text lines and
// text lines read into a model. No files and no console here: RDSETF and
// WRSETF (rdsetf.h, wrsetf.h) add those.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "fit/model/fitmod.h"

namespace fit {

// The lines of the version 4.0 layout for `model` (without line ends):
// header values with "%" comments from column 20, one line per shell of
// parameters (free ones starred), lower and upper limits ("&" where none
// is set), the shell combinations, the plots, the ratio ties and the sums.
// A number too wide for its fixed-point field is written in an exponent
// form of the same width, so that it reads back.
std::vector<std::string> fin_layout(const Fitmod& model);

// Outcome of reading the layout.
struct FinReadStatus {
  bool ok = true;
  // On a format error: the line that caused it as it stands in the file
  // (the last line read when the file ended too early; empty when it had
  // no line at all).
  std::string bad_line;
};

// Reads the lines of a .FIN file of version 1.0 to 4.0 into `model`. The
// sections after the upper limits are read as far as they are present (a
// file may end after the limits, the combinations or the plots). On a
// format error the members read so far keep their new values and NSHELL
// becomes 0. Shells up to 9 and plots up to 8 only; more is a format error.
FinReadStatus read_fin_layout(std::span<const std::string> lines, Fitmod& model);

}  // namespace fit
