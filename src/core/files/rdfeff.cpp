// Reading one scattering-path file written by FEFF.
#include "core/files/rdfeff.h"

#include <cmath>

#include "core/blocks/comdir.h"
#include "core/choosers/datapath.h"
#include "core/console/nrmstr.h"
#include "core/files/numfmt.h"
#include "core/files/textfile.h"
#include "core/console/errbox.h"

namespace core {
namespace {

// Cap on table points: lines after the 4096th point are not read, even when they hold numbers.
constexpr std::size_t kMaxFeffPoints = 4096;
constexpr std::size_t kVersionColumn = 40;  // the version stands at or after this column
constexpr std::size_t kVersionTextLength = 80;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the value after `marker` in `line` in free form.
bool value_after(const std::string& line, std::string_view marker, double& value) {
  const std::size_t at = line.find(marker);
  return at != std::string::npos &&
         read_free(std::string_view(line).substr(at + marker.size()), value) == FreeStatus::ok;
}

}  // namespace

bool feff_version(std::string_view first_line, double& version) {
  if (first_line.size() < kVersionColumn) return false;
  // Column 40 is index 39; up to 80 characters are taken and blank-padded to 80 before NRMSTR sees
  // them.
  std::string text(first_line.substr(kVersionColumn - 1, kVersionTextLength));
  text.resize(kVersionTextLength, ' ');
  const int used = NRMSTR(text);
  UPCASE(text, used);
  // Only the first `used` characters, as NRMSTR counted them, are searched, in the text as UPCASE
  // leaves it.
  text.resize(static_cast<std::size_t>(used));
  const std::size_t feff = text.find("FEFF");
  if (feff == std::string::npos) return false;
  // Words after "FEFF"; the rest of a word glued to it ("FEFF8L") counts as one.
  std::size_t pos = feff + 4;
  // Trace of "FEFF XX 6.10": "XX" does not start with a digit and is skipped; "6.10" gives digits,
  // a dot and more digits, so "6.10" is read.
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    if (pos < end && is_digit(text[pos])) {
      std::size_t stop = pos;
      while (stop < end && is_digit(text[stop])) ++stop;
      // The dot joins the number only when a digit follows it inside the word: "6." reads as 6,
      // "6.01a" as 6.01.
      if (stop + 1 < end && text[stop] == '.' && is_digit(text[stop + 1])) {
        ++stop;
        while (stop < end && is_digit(text[stop])) ++stop;
      }
      // The first digit-led word decides; if it cannot be read, later words are not tried.
      return read_free(std::string_view(text).substr(pos, stop - pos), version) == FreeStatus::ok;
    }
    pos = end;
  }
  return false;
}

FeffRead read_feff_path(const std::string& path, std::size_t n_slots, std::size_t slot_length,
                        FeffPath& result) {
  // Reset first so that a box or fatal outcome never leaves header lines or points from an earlier
  // call.
  result = FeffPath{};
  std::vector<std::string> lines;
  if (FileStatus status = read_text_file(path, lines); !status.ok)
    return {FeffRead::Outcome::fatal, status.message};
  std::size_t next = 0;  // next line of the file
  // Stores the next line in the next slot; false at the end of the file or
  // when the slots are full.
  auto take_line = [&]() {
    // The slot count also bounds the searches below: when `n_slots` runs out before the dashes,
    // the parameters or the heading, that search fails with a box.
    if (next >= lines.size() || result.header.size() >= n_slots) return false;
    result.header.push_back(lines[next++].substr(0, slot_length));
    return true;
  };
  auto box = [&](const std::string& what) {
    result.points.clear();
    return FeffRead{FeffRead::Outcome::box, what + " in FEFF file " + path};
  };
  for (int i = 0; i < 5; ++i)
    if (!take_line()) return box("End of file in the first five lines");

  double version_number = 0;
  if (!feff_version(result.header[0], version_number))
    return box("No FEFF version in line 1");
  // Compared as read: a version beyond the range of int must not wrap into
  // a layout. Layouts are known from FEFF 3 on; 6 and later share one.
  const double version = std::trunc(version_number);
  // A version such as 2.9 truncates to 2 and is refused; 6.10 becomes 6 and falls to the last
  // branch.
  if (version < 3) return box("Unknown FEFF version in line 1");

  // Every line passed on the way, the dashes line included, is kept in the header and uses a slot.
  auto find_dashes = [&]() {
    while (take_line())
      if (result.header.back().find("------") != std::string::npos) return true;
    return false;
  };
  if (version == 3) {
    double n = 0, r = 0, s2 = 0, s02 = 0;
    if (!value_after(result.header[1], "Nnn=", n) || !value_after(result.header[3], "Rnn=", r) ||
        !value_after(result.header[3], "Sigma2=", s2) || !value_after(result.header[3], "S02 =", s02))
      return {FeffRead::Outcome::fatal, read_failure(path, 4, "path parameters of FEFF 3 not readable").message};
    result.degeneracy = n;
    result.distance = r;
    result.sigma2 = s2;
    result.s02 = s02;
  } else if (version == 4) {
    // FEFF 4 puts the parameters on the second line after the dashes; the leg count and index on
    // it are read and dropped.
    if (!find_dashes() || !take_line() || !take_line())
      return box("No line of dashes before the path parameters");
    int leg = 0, index = 0;
    double n = 0, r = 0, s2 = 0, s02 = 0;
    if (read_free(result.header.back(), leg, index, n, r, s2, s02) != FreeStatus::ok)
      return {FeffRead::Outcome::fatal,
              read_failure(path, result.header.size(), "path parameters not readable").message};
    result.degeneracy = n;
    result.distance = r;
    result.sigma2 = s2;
    result.s02 = s02;
  } else {
    result.sigma2 = 0;
    result.s02 = 1;
    bool found = false;
    // FEFF 5 reads its values from the very line that carries this label.
    if (version == 5) {
      while (!found && take_line())
        found = result.header.back().find("nleg, deg, reff, rnrmav(bohr)") != std::string::npos;
    } else {
      // FEFF 6 and later: the line right after the dashes.
      found = find_dashes() && take_line();
    }
    if (!found) return box("No path parameters line");
    int legs = 0;
    double n = 0, r = 0;
    if (read_free(result.header.back(), legs, n, r) != FreeStatus::ok)
      return box("Bad path parameters in line " + std::to_string(result.header.size()));
    result.degeneracy = n;
    result.distance = r;
  }
  // Column heading: the first following line that names lambda.
  bool heading = false;
  while (!heading && take_line()) heading = result.header.back().find("lambda") != std::string::npos;
  // The heading line is kept in the header too; data begins on the line after it.
  if (!heading) return box("End of file before the column heading");

  // Points end at the first line that is not seven numbers, at the end of the file or at 4096;
  // each is a normal outcome, even with no points.
  for (; next < lines.size() && result.points.size() < kMaxFeffPoints; ++next) {
    std::array<double, 7> p{};
    if (read_free(lines[next], p[0], p[1], p[2], p[3], p[4], p[5], p[6]) != FreeStatus::ok) break;
    result.points.push_back(p);
  }
  return {};
}

void RDFEFF(std::string_view name, std::size_t n_slots, std::size_t slot_length, FeffPath& result) {
  const FeffRead read =
      read_feff_path(data_path(COMDIR.WRKDIR, COMDIR.LENWRK, std::string(name)), n_slots, slot_length, result);
  // A fatal outcome goes to io_error_exit; a box is shown with ERRBOX and `result` keeps its
  // header but no points.
  if (read.outcome == FeffRead::Outcome::fatal) io_error_exit({false, read.message});
  if (read.outcome == FeffRead::Outcome::box) ERRBOX(read.message);
}

}  // namespace core
