#include "fit/compare/compare_table.h"

#include <cmath>

#include "core/files/numfmt.h"
#include "core/files/textfile.h"
#include "fit/engine/fit_report.h"

namespace fit {

using core::put_at;

namespace {

// A text in a field of `width` characters, blank-padded on the right.
std::string padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, std::min(text.size(), width)));
  field.resize(width, ' ');
  return field;
}

}  // namespace

std::string modtab_data_line(std::string_view data_file, const CompareSlot& slot0) {
  return "Datafile: " + padded(data_file, 13) + "  k-range" + core::format_F(slot0.kmin, 5, 2) +
         " -" + core::format_F(slot0.kmax, 6, 2) + "   r-range" + core::format_F(slot0.rmin, 5, 2) +
         " -" + core::format_F(slot0.rmax, 5, 2) + "   Nmax" + core::format_F(slot0.nall, 5, 1);
}

std::string modtab_model_line(int m, const CompareSlot& slot) {
  std::string line = core::format_I(m, 2);
  // A name of the model's full 13 characters ends in column 17, where the
  // shell count's I4 has its leading blank (at most 9 shells): the count
  // keeps its last three columns, so the name shows whole and the rest of
  // the row stays in its columns.
  put_at(line, 5, padded(slot.name, 13));
  put_at(line, 18, core::format_I(slot.nshell, 3));
  put_at(line, 22, core::format_F(slot.kmin, 6, 2));
  put_at(line, 28, core::format_F(slot.kmax, 7, 2));
  put_at(line, 35, core::format_F(slot.rmin, 7, 2));
  put_at(line, 42, core::format_F(slot.rmax, 6, 2));
  put_at(line, 48, "   " + core::format_I(slot.nfree, 4));
  put_at(line, 56, core::format_F(slot.nall, 6, 1));
  // A figure the fit could not compute is written as the word.
  put_at(line, 64, std::isfinite(slot.eps2) ? core::format_G(slot.eps2, 9, 3) : std::string(kUndefinedText));
  put_at(line, 75, std::isfinite(slot.q) ? core::format_F(slot.q, 5, 3) : std::string(kUndefinedText));
  return line;
}

std::array<std::string, 3> log_stamp_lines(const core::ClockTime& now) {
  return {"", std::string(59, '='),
          "Date: " + core::date_mmddyy(now) + " Time: " + core::time_hhmmss(now) + " "};
}

}  // namespace fit
