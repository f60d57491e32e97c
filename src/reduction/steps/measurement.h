// The measurement a reduction command works on: reading it, deriving its
// x and y arrays, and saving a step with its journal section.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/blocks/fixtext.h"
#include "core/files/clock.h"
#include "core/files/wnwini.h"

namespace reduction {

// The stored columns of the measurement at hand; its header lives in
// EQINI (IPAR, RPAR, XTAL).
struct Measurement {
  core::FixedText<14> title;
  std::vector<float> energy, signal1, signal2, signal3;
  // The .INI and its journal as read_measurement read them, and as a save
  // of the step left them since.
  mutable core::MeasurementFiles read_as;
  Measurement();
  int points() const;
};

// Reads the .INI named by INIFNM from the work directory into `m` and the
// header into EQINI, and keeps the bytes of the .INI and of its journal
// (JOUNAM) read then; false (after the reader's box) when it cannot.
bool read_measurement(Measurement& m);

// The x array of kind `xkind` and the y array of kind `ykind` of the
// measurement for its points (as the header in EQINI gives them).
void derive(const Measurement& m, int xkind, int ykind, std::span<float> x, std::span<float> y);

// `text` without its trailing blanks; `text` normalised as a title:
// leading blanks removed, every run of blanks one blank.
std::string without_trailing_blanks(const std::string& text);
std::string normalised_text(const std::string& text);

// INIFNM, JOUNAM and RAWNAM without trailing blanks.
std::string ini_name();
std::string journal_name();
std::string raw_name();

// The heading of a journal section: the keyword, the date (9 characters)
// from column `date_column` of the record and, 5 blanks later, the time.
std::string journal_heading(std::string_view keyword, int date_column, const core::ClockTime& t);

// Saves a reduction step: the .INI with the header in EQINI and the
// journal lengthened by `records` (each as written, beginning with its
// blank), as one change: both are written to temporary files before
// either is put in place. Both are checked to be still what the step read
// and written back while other saves, also of other program instances,
// are kept out of their folder: when another program changed either since
// (another window's step), nothing is written and the command ends with a
// message naming the file and asking to run the step again. A journal
// that was missing is started with this step and the console says so.
// When either cannot be written or put in place, both stay byte for byte
// as they were and the command ends with the message of the failed save.
void save_step(const Measurement& m, const std::vector<std::string>& records);

// Lengthens the journal alone by `records`, read and replaced under the
// same lock; a failed write ends the command and leaves the journal.
void append_journal(const std::vector<std::string>& records);

// Lines the steps write to the journal and the console: the pre-edge
// kind ("modified Victoreen.  " or "2nd order polynomial.") and interval,
// the three edge values, the background's range and settings, and the
// normalisation by the edge jump at EVNORM. SM is written in F6.4, DC
// and the edge jump in F8.5; a value too wide for its field keeps its
// decimals in as many characters as it needs.
std::string pre_edge_kind_text(int kind);
std::string pre_edge_interval_line(float start, float end);
std::vector<std::string> edge_value_lines(float inflection, float e0, float shift);
std::vector<std::string> background_lines(float evkmin, float k_min, float evkmax, float k_max, float sm, float we,
                                          float dc);
std::vector<std::string> edge_jump_lines(float evnorm, float jump);

// The background of the stored range of a measurement at step 3 or more
// (IPAR(9), IPAR(10), SM, WE of EQINI), from x = E - E0 and yn = y / DC:
// k, chi, bg, bg', bg'' of IPAR(10) points each, and BCKSPL's error code.
struct StoredBackground {
  std::vector<float> k, chi, bg, bg1, bg2;
  int error = 0;
};
StoredBackground stored_background(std::span<const float> x, std::span<const float> yn);

// The record `content` padded with blanks to column `column` - 1, so that
// what is appended starts at that column (the T edit form).
std::string tab_to(std::string content, int column);

}  // namespace reduction
