// The layout of a model (.FIN) file: writing a model as text lines and
// reading text lines into a model.
#include "fit/model/finlayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/console/nrmstr.h"
#include "core/console/prsint.h"
#include "core/files/numfmt.h"
#include "core/files/textfile.h"
#include "fit/model/crvstr.h"
#include "fit/model/fmtpar.h"

namespace fit {
namespace {

// C3 or C4 in the general form G10.3. Past an exponent of 99 that form has
// no room for the letter E (-0.180+309) and would not read back; there
// the same three digits are written as -1.23E+308 (next to the largest
// double, where they would round up beyond it, as 1.79E+308).
std::string cumulant_text(double value) {
  const std::string text = core::format_G(value, 10, 3);
  const std::size_t first_digit = text.find_first_of("0123456789");
  if (first_digit == std::string::npos || text.find_first_of("Ee") != std::string::npos ||
      text.find_first_of("+-", first_digit) == std::string::npos) {
    return text;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%10.2E", value);
  if (!std::isfinite(std::strtod(buffer, nullptr))) {
    std::snprintf(buffer, sizeof buffer, "%10.2E", std::copysign(1.79e308, value));
  }
  return buffer;
}

constexpr int kLineLength = 128;  // a line is read as a text of 128 characters

// ---------------------------------------------------------------- writing

// How a number field of the file is written: `width` places, `decimals`
// decimals in its fixed-point form, a blank before the number where the
// field touches the one before it, and whether a value that is not 0 must
// not read back as 0 (a sum total of 0 is no sum).
struct NumberField {
  int width, decimals;
  bool blank, keep_nonzero = false;
};

// The value a written number reads back as; false when it does not read.
bool read_back(const std::string& text, double& value) {
  return core::read_free(text, value) == core::FreeStatus::ok && std::isfinite(value);
}

// The exponent form with the mantissa's `digits` significant digits and
// the exponent in as few places as it needs (1.25E4, -3E-7, 2E308).
std::string short_exponent_form(double value, int digits) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
  const std::string text(buffer, result.ptr);
  const std::size_t e = text.find('e');
  const int exponent = std::stoi(text.substr(e + 1));
  return text.substr(0, e) + "E" + std::to_string(exponent);
}

// `value` as written into `field`, or empty when no form holds it. The
// fixed-point form as it stands when it fits (with its blank where the
// field needs one); else the form in the same places that reads back
// nearest the value: fixed point with fewer decimals, or the exponent form.
// Of each kind the one with the most digits that fits is the nearest.
std::string field_number(double value, const NumberField& field) {
  if (!std::isfinite(value)) return {};
  const int places = field.blank ? field.width - 1 : field.width;
  // A sum total that is not 0 must not be written as 0.
  const auto zero_kept = [&](const std::string& text) {
    return !field.keep_nonzero || value == 0 || text.find_first_of("123456789") != std::string::npos;
  };
  const std::string fixed = core::format_F(value, field.width, field.decimals);
  if (fixed.find('*') == std::string::npos && (!field.blank || fixed.starts_with(' ')) && zero_kept(fixed))
    return fixed;
  std::string best;
  double best_error = 0;
  const auto consider = [&](const std::string& form) {
    double read = 0;
    if (!read_back(form, read)) return false;
    const double error = std::fabs(read - value);
    if (best.empty() || error < best_error) best = form, best_error = error;
    return true;
  };
  for (int decimals = field.decimals - 1; decimals >= 0; --decimals) {
    const std::string form = core::format_F(value, places, decimals);
    if (form.find('*') == std::string::npos && zero_kept(form) && consider(form)) break;
  }
  for (int digits = places; digits >= 1; --digits) {
    const std::string form = short_exponent_form(value, digits);
    if (static_cast<int>(form.size()) <= places && consider(form)) break;
  }
  return best.empty() ? best : core::format_A(best, field.width);
}

// Whether an integer as written fits its field with a blank before it.
bool fits_with_blank(const std::string& written) {
  return written.starts_with(' ') && written.find('*') == std::string::npos;
}

// The number fields, in the order of FinNumber. A parameter's number has
// the places of its field but the last, which holds the free star.
constexpr NumberField kNumberFields[] = {
    {7, 2, true},  {6, 2, true},  {7, 2, true},   {10, 5, true}, {7, 3, true},  {8, 2, true},  // lambda .. E0
    {9, 2, true},  {12, 5, true}, {9, 3, true},   {10, 2, true},                                // limits N .. E0
    {7, 3, false}, {7, 3, false},                                                               // limits C3, C4
    {6, 2, true},  {7, 2, true},  {7, 2, true},   {7, 2, true},                                 // plot ranges
    {7, 3, true},  {10, 5, true, true}};                                                        // ratio, sum total

const NumberField& number_field(FinNumber field) { return kNumberFields[static_cast<int>(field)]; }

std::string written(FinNumber field, double value) { return field_number(value, number_field(field)); }

// The corrected N as saved: the fit computes it, and where the correction
// runs beyond what the field holds (a lambda near 0) the nearest value the
// field holds is saved; the next fit computes it again.
double saved_ncor(double value) {
  if (!written(FinNumber::ncor, value).empty()) return value;
  if (std::isnan(value)) return 0.0;
  return value > 0 ? 1.0e308 : -9.0e99;
}

std::string without_trailing_blanks(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// A line beginning with `number` as I3 in columns 2-4.
std::string numbered_line(int number) {
  std::string line(1, ' ');
  line += core::format_I(number, 3);
  return line;
}

// Column of the last non-blank character (1-based; 0 for a blank line).
int last_non_blank(const std::string& line) { return static_cast<int>(line.find_last_not_of(' ') + 1); }

// The first columns of the parameter fields of a shell line, lambda to
// E0; each field is one place wider than its number (the free star).
constexpr int kParamColumns[6] = {30, 38, 45, 53, 64, 72};

std::string shell_line(const Fitmod& m, int w) {
  std::string line = numbered_line(w);
  core::put_at(line, 9, m.backsc(w).view());
  core::put_at(line, 17, m.reffil(w).view());
  for (int j = 1; j <= 6; ++j) {
    const FinNumber kind = static_cast<FinNumber>(j - 1);
    const NumberField& f = number_field(kind);
    const double value = j == par::kNcor ? saved_ncor(m.param(j, w)) : m.param(j, w);
    std::string field;
    int status = 0;
    FMTPAR(value, field, f.width + 1, f.decimals, m.free_flag(j, w), status);
    // Too wide, or filling its places so that it would run into the
    // field before: the form that keeps the blank.
    const std::string number = written(kind, value);
    field.replace(0, number.size(), number);
    core::put_at(line, kParamColumns[j - 1], field.substr(0, static_cast<std::size_t>(f.width + 1)));
  }
  core::put_at(line, 83, cumulant_text(m.param(par::kC3, w)));
  int last = last_non_blank(line);
  if (m.free_flag(par::kC3, w) != 0) core::put_at(line, last + 1, "*");
  core::put_at(line, last + 3, cumulant_text(m.param(par::kC4, w)));
  if (m.free_flag(par::kC4, w) != 0) core::put_at(line, last_non_blank(line) + 1, "*");
  return without_trailing_blanks(line);
}

// The limit fields of a limits line, N to C4: first column, and the
// column of "&" when no limit is set.
struct LimitField {
  int column, missing_column;
};
constexpr LimitField kLimitFields[6] = {{14, 20}, {23, 29}, {35, 41}, {44, 50}, {57, 64}, {67, 74}};

FinNumber limit_number(int j) { return static_cast<FinNumber>(static_cast<int>(FinNumber::limit_n) + j - par::kN); }

std::string limits_line(const Fitmod& m, int w, bool upper) {
  std::string line = numbered_line(w);
  core::put_at(line, 10, m.backsc(w).view());
  for (int j = par::kN; j <= par::kC4; ++j) {
    const LimitField& f = kLimitFields[j - par::kN];
    const bool set = upper ? m.hasupp(j, w) != 0 : m.haslow(j, w) != 0;
    if (set)
      core::put_at(line, f.column, written(limit_number(j), upper ? m.upper(j, w) : m.lower(j, w)));
    else
      core::put_at(line, f.missing_column, "&");
  }
  return without_trailing_blanks(line);
}

// The columns of a plot line: its curve string, the fields after it and
// the reference's name.
constexpr int kCurveColumn = 14, kFieldsColumn = 20, kRefColumn = 64;

// A curve string longer than its six columns moves the fields after it.
int plot_shift(std::size_t curves_length) {
  return std::max(0, kCurveColumn + static_cast<int>(curves_length) + 1 - kFieldsColumn);
}

std::string plot_line(const Fitmod& m, int p) {
  constexpr int kLength = 78;
  std::string line = numbered_line(p);
  core::put_at(line, 8, m.plkind(p).view() == "C" ? "CHI" : "FT");
  const std::string curves = curve_string(m, p);
  core::put_at(line, kCurveColumn, curves);
  const int shift = plot_shift(curves.size());
  const std::string fields = written(FinNumber::plot_kmin, m.plkmin(p)) + written(FinNumber::plot_kmax, m.plkmax(p)) +
                             core::format_I(m.plkw(p), 4) + core::format_I(m.plopt(p), 5) +
                             written(FinNumber::plot_rmin, m.plrmin(p)) + written(FinNumber::plot_rmax, m.plrmax(p)) +
                             core::format_I(m.plcorr(p), 4);
  core::put_at(line, kFieldsColumn + shift, fields);
  core::put_at(line, kRefColumn + shift, m.plref(p).view());
  line.resize(static_cast<std::size_t>(kLength + shift), ' ');
  return line;
}

std::string ratio_line(const Fitmod& m, int w) {
  std::string line = numbered_line(w);
  core::put_at(line, 10, m.backsc(w).view());
  for (int j = par::kN; j <= par::kE0; ++j)
    core::put_at(line, 16 + 10 * (j - par::kN),
                 core::format_I(m.ratref(j, w), 3) + written(FinNumber::ratio, m.ratio(j, w)));
  return without_trailing_blanks(line);
}

std::string sum_line(const Fitmod& m, int j) {
  constexpr std::size_t kLength = 129;
  std::string line(1, ' ');
  // A total that is not 0 never reads back as 0, which is no sum: the
  // shells written after it would be lost.
  line += written(FinNumber::sum_total, m.sumval(j));
  const int count = std::min<int>(m.sumlst(j, 0), kShells);
  if (m.sumval(j) != 0)
    for (int i = 1; i <= count; ++i) core::put_at(line, 16 + 3 * (i - 1), core::format_I(m.sumlst(j, i), 2));
  line.resize(kLength, ' ');
  return line;
}

// ---------------------------------------------------------------- reading

// A format error: the reader stops, and the caller shows the line.
struct FormatError {};

// `text` normalised (TABs and runs of blanks to one blank, no leading or
// trailing blanks).
std::string normalised(std::string text) {
  const int length = core::NRMSTR(text);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// True when columns first..last (1-based) of `raw` hold only blanks or
// TABs (or lie beyond its end).
bool columns_blank(const std::string& raw, int first, int last) {
  for (int column = first; column <= last && column <= static_cast<int>(raw.size()); ++column)
    if (raw[static_cast<std::size_t>(column - 1)] != ' ' && raw[static_cast<std::size_t>(column - 1)] != '\t')
      return false;
  return true;
}

// The blank-separated tokens of a normalised line, taken one at a time.
class Tokens {
 public:
  explicit Tokens(std::string line) : line_(std::move(line)) {}
  std::size_t count() const {
    if (line_.empty()) return 0;
    return static_cast<std::size_t>(std::count(line_.begin(), line_.end(), ' ')) + 1;
  }
  // The next token; a format error when there is none.
  std::string next() {
    if (pos_ >= line_.size()) throw FormatError{};
    const std::size_t end = std::min(line_.find(' ', pos_), line_.size());
    std::string token = line_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return token;
  }
  // Everything after the tokens taken so far.
  std::string rest() const { return pos_ < line_.size() ? line_.substr(pos_) : std::string(); }

 private:
  std::string line_;
  std::size_t pos_ = 0;
};

// The first value of `text` in free form, or a format error.
template <class T>
void read_first(std::string_view text, T& value) {
  T read = value;
  if (core::read_free(text, read) != core::FreeStatus::ok) throw FormatError{};
  value = read;
}

// `text` without the blanks and TABs at either end, those inside kept.
std::string ends_trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") + 1 - first));
}

// The name at the head of a header line. As written, the name stands
// before the comment in column 20 and is read whole, blanks inside and
// all; in a line of another layout it is the first token, or blank when
// the name was blank and the first token is the comment.
std::string header_name(const std::string& raw) {
  constexpr std::size_t kComment = 19;  // column 20
  if (raw.size() > kComment && raw[kComment] == '%' && (raw[kComment - 1] == ' ' || raw[kComment - 1] == '\t'))
    return ends_trimmed(std::string_view(raw).substr(0, kComment));
  const std::string line = normalised(raw);
  const std::string token = line.substr(0, line.find(' '));
  return token.starts_with('%') ? std::string() : token;
}

// `name` in its field whole: a name longer than the field holds is a
// format error, never read as another name cut from it.
template <std::size_t N>
void take_whole(core::FixedText<N>& field, const std::string& name) {
  if (name.size() > N) throw FormatError{};
  field = name;
}

// The names of a shell line end before column 30, where lambda begins;
// the backscatterer of a limits line before column 14, where N's begins.
constexpr std::size_t kShellNamesEnd = 29;
constexpr std::size_t kLimitNameEnd = 13;

class FinReader {
 public:
  FinReader(std::span<const std::string> lines, Fitmod& model) : lines_(lines), m_(model) {}

  FinReadStatus read() {
    try {
      read_model();
      return {};
    } catch (const FormatError&) {
      m_.NSHELL = 0;
      return {false, last_raw_};
    }
  }

 private:
  // The next line (its first 128 characters); a format error at the end.
  const std::string& next_line() {
    if (!try_next_line()) throw FormatError{};
    return last_raw_;
  }
  // The next line, or false at the end of the file.
  bool try_next_line() {
    if (next_ >= lines_.size()) return false;
    last_raw_ = lines_[next_++];
    if (last_raw_.ends_with('\r')) last_raw_.pop_back();
    last_raw_.resize(std::min(last_raw_.size(), static_cast<std::size_t>(kLineLength)));
    return true;
  }

  void read_model() {
    double version = 1.0;
    std::string line = next_line();
    if (const std::size_t vorn = line.find("VORN"); vorn != std::string::npos) {
      read_first(std::string_view(line).substr(vorn + 4), version);
      line = next_line();
    } else {
      m_.FITTYP = fittype::kChiInK;
      m_.CORKND = 0;
    }
    const int n_params = version > 3.0 ? 8 : 6;
    std::string current = line;
    std::string fit_space;
    if (version >= 2.0) {
      fit_space = normalised(current);
      current = next_line();
    }
    take_whole(m_.DATFIL, header_name(current));
    if (version >= 2.0) {
      const bool k_space = fit_space.starts_with('K') || fit_space.starts_with('k');
      const bool transform = m_.DATFIL.view().find(".FT") != std::string_view::npos;
      m_.FITTYP = k_space ? (transform ? fittype::kTransformInK : fittype::kChiInK)
                          : (transform ? fittype::kTransformInR : fittype::kChiInR);
    }
    int n_shells = 0;
    read_first(next_line(), n_shells);
    if (n_shells < 0 || n_shells > kShells) throw FormatError{};
    m_.NSHELL = n_shells;
    take_whole(m_.ABSORB, header_name(next_line()));
    read_first(next_line(), m_.KMIN);
    read_first(next_line(), m_.KMAX);
    read_first(next_line(), m_.KWEIGHT);
    // Written in four places at the head of its line.
    if (core::format_I(m_.KWEIGHT, 4).find('*') != std::string::npos) throw FormatError{};
    if (version >= 2.0) read_correction();
    read_r_range();
    for (int w = 1; w <= n_shells; ++w) read_shell(w, n_params);
    next_line();
    next_line();
    for (int w = 1; w <= n_shells; ++w) read_limits(w, n_params, false);
    next_line();
    next_line();
    for (int w = 1; w <= n_shells; ++w) read_limits(w, n_params, true);
    if (!try_next_line()) return;  // the "SHELL COMBINATIONS" line
    for (int k = 0; k <= kCombinations; ++k) read_combination(k);
    // Plots, ratios and sums; anything else after the plots sends the
    // search on to the next "PLOTS".
    for (;;) {
      do {
        if (!try_next_line()) return;
      } while (normalised(last_raw_) != "PLOTS");
      read_plots();
      if (!try_next_line()) return;
      if (normalised(last_raw_) != "RATIOS") continue;
      next_line();
      next_line();
      for (int w = 1; w <= n_shells; ++w) read_ratios(w);
      if (!try_next_line()) return;
      if (normalised(last_raw_) != "SUMS") continue;
      next_line();
      next_line();
      for (int j = par::kN; j <= par::kE0; ++j) read_sum(j);
      return;
    }
  }

  void read_correction() {
    std::string kind = normalised(next_line());
    core::UPCASE(kind, static_cast<int>(kind.size()));
    const std::string key = kind.substr(0, 3);
    if (key == "UNC") m_.CORKND = 0;
    if (key == "PHA") m_.CORKND = 1;
    if (key == "P+A") m_.CORKND = 2;
    if (key != "UNC") take_whole(m_.corfil(), header_name(next_line()));
  }

  // The two R-range lines are missing in older files: the line is then
  // the shell heading and the range 0 to 8 Å.
  void read_r_range() {
    double r_min = 0;
    if (core::read_free(next_line(), r_min) == core::FreeStatus::ok) {
      m_.RMIN = r_min;
      read_first(next_line(), m_.RMAX);
      next_line();
    } else {
      m_.RMIN = 0.0;
      m_.RMAX = 8.0;
    }
  }

  void read_shell(int w, int n_params) {
    const std::string raw = next_line();
    std::string line = normalised(raw);
    Tokens tokens(line.substr(std::min<std::size_t>(2, line.size())));
    const std::size_t expected = static_cast<std::size_t>(2 + n_params);
    if (tokens.count() > expected && raw.size() > kShellNamesEnd) {
      // A name holding a blank: the names are read from their columns as
      // written, whole, and the numbers from the columns after them.
      take_whole(m_.backsc(w), ends_trimmed(std::string_view(raw).substr(4, 12)));
      take_whole(m_.reffil(w), ends_trimmed(std::string_view(raw).substr(16, kShellNamesEnd - 16)));
      tokens = Tokens(normalised(raw.substr(kShellNamesEnd)));
    } else {
      // A blank name leaves no token: then its written columns are blank.
      const bool short_line = tokens.count() < expected;
      take_whole(m_.backsc(w), short_line && columns_blank(raw, 9, 14) ? std::string() : tokens.next());
      take_whole(m_.reffil(w), short_line && columns_blank(raw, 17, 29) ? std::string() : tokens.next());
    }
    for (int j = 1; j <= n_params; ++j) {
      std::string token = tokens.next();
      const bool starred = token.ends_with('*');
      if (starred) token.pop_back();
      read_first(token, m_.param(j, w));
      // A value its field cannot hold would not be saved so that it reads
      // back. C3 and C4 are written in the general form or, past an exponent
      // of 99, its form with the letter E: together they hold any.
      if (j <= par::kE0 && written(static_cast<FinNumber>(j - 1), m_.param(j, w)).empty()) throw FormatError{};
      // Lambda and Ncor are never varied by a fit.
      m_.free_flag(j, w) = starred && j >= par::kN ? 1 : 0;
    }
  }

  void read_limits(int w, int n_params, bool upper) {
    const std::string raw = next_line();
    std::string line = normalised(raw);
    Tokens tokens(line.substr(std::min<std::size_t>(2, line.size())));
    const int n_limits = n_params - 2;
    const auto expected = static_cast<std::size_t>(1 + n_limits);
    if (tokens.count() > expected && raw.size() > kLimitNameEnd) {
      // A backscatterer holding a blank: the numbers are read from their
      // columns, after it. N's limit (columns 14-22) is written over the
      // name's last letters, but a missing one writes only its "&" in
      // column 20 and leaves them.
      constexpr std::size_t kMissingN = kLimitNameEnd + 6, kAfterN = kLimitNameEnd + 9;
      const bool missing_n = raw.size() > kMissingN && raw[kMissingN] == '&';
      const std::string numbers = missing_n ? "& " + (raw.size() > kAfterN ? raw.substr(kAfterN) : std::string())
                                            : raw.substr(kLimitNameEnd);
      tokens = Tokens(normalised(numbers));
    } else {
      const bool short_line = tokens.count() < expected;
      if (!(short_line && columns_blank(raw, 9, 13))) tokens.next();  // the backscatterer
    }
    for (int j = par::kN; j < par::kN + n_limits; ++j) {
      const std::string token = tokens.next();
      std::int32_t& has = upper ? m_.hasupp(j, w) : m_.haslow(j, w);
      if (token.ends_with('&')) {
        has = 0;
      } else {
        double& limit = upper ? m_.upper(j, w) : m_.lower(j, w);
        read_first(token, limit);
        if (written(limit_number(j), limit).empty()) throw FormatError{};
        has = 1;
      }
    }
  }

  void read_combination(int k) {
    Tokens tokens(normalised(next_line()));
    for (int i = 0; i <= kShells; ++i) {
      std::int32_t value = 0;
      int status = 0;
      core::PRSINT(tokens.next(), value, status);
      // An entry must fit the three places it is written in with a blank
      // before it: a wider one would be saved as asterisks or run into the
      // entry before, and the model would not read back.
      if (status != 0 || value < -9 || value > 99) throw FormatError{};
      m_.comb(i, k) = value;
    }
  }

  void read_plots() {
    int n_plots = 0;
    read_first(next_line(), n_plots);
    if (n_plots < 0 || n_plots > kPlots) throw FormatError{};
    m_.NPLOT = n_plots;
    next_line();
    next_line();
    for (int p = 1; p <= n_plots; ++p) read_plot(p);
  }

  void read_plot(int p) {
    const std::string raw = next_line();
    std::string line = normalised(raw);
    line.erase(0, std::min<std::size_t>(2, line.size()));
    if (!line.starts_with('F') && !line.starts_with('C')) throw FormatError{};
    m_.plkind(p) = line.substr(0, 1);
    Tokens tokens(line);
    tokens.next();  // the kind: "CHI" or "FT"
    // A plot without curves leaves its curve columns blank.
    std::string curves;
    if (columns_blank(raw, 14, 19)) {
      for (int i = -kShells; i <= kShells; ++i) m_.curves(i, p) = 0;
      curves.clear();
    } else if (curves = tokens.next(); !CRVFLG(curves, m_, p)) {
      throw FormatError{};
    }
    m_.plkmin(p) = read_plot_range(tokens.next(), FinNumber::plot_kmin);
    m_.plkmax(p) = read_plot_range(tokens.next(), FinNumber::plot_kmax);
    m_.plkw(p) = read_plot_integer(tokens.next(), 4);
    m_.plopt(p) = read_plot_integer(tokens.next(), 5);
    m_.plrmin(p) = read_plot_range(tokens.next(), FinNumber::plot_rmin);
    m_.plrmax(p) = read_plot_range(tokens.next(), FinNumber::plot_rmax);
    m_.plcorr(p) = read_plot_integer(tokens.next(), 4);
    // A name holding a blank is read whole from its column as written,
    // which a long curve string moves on.
    std::string reference = tokens.rest();
    const auto column = static_cast<std::size_t>(kRefColumn - 1 + plot_shift(curves.size()));
    if (reference.find(' ') != std::string::npos && raw.size() > column)
      reference = ends_trimmed(std::string_view(raw).substr(column));
    take_whole(m_.plref(p), reference);
  }

  // A k or R limit of a plot row: a number in fixed point or in the
  // exponent form of a value too wide for that; one its field cannot hold
  // would not be saved so that it reads back.
  static double read_plot_range(const std::string& token, FinNumber field) {
    double value = 0;
    // One number and nothing else (free form would stop at a comma or "/").
    if (token.find_first_of(",/") != std::string::npos || !read_back(token, value)) throw FormatError{};
    if (written(field, value).empty()) throw FormatError{};
    return value;
  }

  // The k-weight, option or correction kind of a plot row, which must fit
  // its `width` places with a blank before it.
  static std::int32_t read_plot_integer(const std::string& token, int width) {
    std::int32_t value = 0;
    int status = 0;
    core::PRSINT(token, value, status);
    if (status != 0 || !fits_with_blank(core::format_I(value, width))) throw FormatError{};
    return value;
  }

  // Reference shell and factor of N, delta-sigma², R and E0, read from
  // columns 16, 26, 36 and 46.
  void read_ratios(int w) {
    const std::string raw = next_line();
    for (int j = par::kN; j <= par::kE0; ++j) {
      const std::size_t column = static_cast<std::size_t>(16 + 10 * (j - par::kN));
      std::int32_t shell = m_.ratref(j, w);
      double factor = m_.ratio(j, w);
      const std::string_view from = column - 1 < raw.size() ? std::string_view(raw).substr(column - 1) : "";
      if (core::read_free(from, shell, factor) != core::FreeStatus::ok) throw FormatError{};
      if (shell < 0 || shell > kShells) throw FormatError{};
      if (written(FinNumber::ratio, factor).empty()) throw FormatError{};
      m_.ratref(j, w) = shell;
      m_.ratio(j, w) = factor;
    }
  }

  // The total, and when it is not 0 the shells from columns 15, 18, ...
  // up to the first that is missing.
  void read_sum(int j) {
    const std::string raw = next_line();
    read_first(raw, m_.sumval(j));
    if (written(FinNumber::sum_total, m_.sumval(j)).empty()) throw FormatError{};
    if (m_.sumval(j) == 0) return;
    int count = m_.NSHELL;
    for (int i = 1; i <= m_.NSHELL; ++i) {
      const std::size_t column = static_cast<std::size_t>(12 + 3 * i);
      std::int32_t shell = 0;
      const std::string_view from = column - 1 < raw.size() ? std::string_view(raw).substr(column - 1) : "";
      if (core::read_free(from, shell) != core::FreeStatus::ok) {
        count = i - 1;
        break;
      }
      if (shell < 1 || shell > kShells) throw FormatError{};
      m_.sumlst(j, i) = shell;
    }
    m_.sumlst(j, 0) = count;
  }

  std::span<const std::string> lines_;
  Fitmod& m_;
  std::size_t next_ = 0;
  std::string last_raw_;
};

}  // namespace

std::vector<std::string> fin_layout(const Fitmod& m) {
  std::vector<std::string> lines;
  lines.push_back(" Fit input file VORN 4.0");
  lines.push_back(core::header_line(m.FITTYP < 0 ? "k-space" : "r-space", "%Type of fit"));
  lines.push_back(core::header_line(m.DATFIL.view(), "%Name of source file"));
  lines.push_back(core::header_line(core::format_I(m.NSHELL, 4), "%Number of shells"));
  lines.push_back(core::header_line(m.ABSORB.view(), "%Absorber"));
  lines.push_back(core::header_line(core::format_G(m.KMIN, 15, 8), "%Minimum k-value in fit"));
  lines.push_back(core::header_line(core::format_G(m.KMAX, 15, 8), "%Maximum k-value in fit"));
  lines.push_back(core::header_line(core::format_I(m.KWEIGHT, 4), "%k-weight in fit"));
  const char* kind = m.CORKND == 1 ? "phase corrected" : m.CORKND == 2 ? "p+a corrected" : "uncorrected";
  lines.push_back(core::header_line(kind, "%Type of Fourier Transform"));
  if (m.CORKND == 1 || m.CORKND == 2) lines.push_back(core::header_line(m.corfil().view(), "%Correction file"));
  lines.push_back(core::header_line(core::format_G(m.RMIN, 15, 8), "%Minimum r-value in fit"));
  lines.push_back(core::header_line(core::format_G(m.RMAX, 15, 8), "%Maximum r-value in fit"));
  lines.push_back(std::string(" Shell  Backsc    Ref.file     Lambda  N-cor    N   ") +
                  "  Delta-S^2    R     Eo-corr      C3          C4");
  const int n_shells = std::clamp<int>(m.NSHELL, 0, kShells);
  for (int w = 1; w <= n_shells; ++w) lines.push_back(shell_line(m, w));
  const std::string limits_heading =
      std::string(" Shell  Backsc     N     Delta S^2      R     Eo-corr") + "      C3         C4";
  lines.push_back(" LOWER LIMITS:");
  lines.push_back(limits_heading);
  for (int w = 1; w <= n_shells; ++w) lines.push_back(limits_line(m, w, false));
  lines.push_back(" UPPER LIMITS:");
  lines.push_back(limits_heading);
  for (int w = 1; w <= n_shells; ++w) lines.push_back(limits_line(m, w, true));
  lines.push_back(" SHELL COMBINATIONS");
  for (int k = 0; k <= kCombinations; ++k) {
    std::string line = " ";
    for (int i = 0; i <= kShells; ++i) line += core::format_I(m.comb(i, k), 3);
    lines.push_back(line);
  }
  lines.push_back(" PLOTS");
  lines.push_back(core::header_line(core::format_I(m.NPLOT, 4), "%Number of plots."));
  lines.push_back(" Plot  Type  Curves  Kmin   Kmax  Kwe  Opt  Rmin   Rmax  Corr    Ref.file");
  lines.push_back(" ====  ====  ======  ====  =====  ===  ===  ====  =====  ====  =============");
  const int n_plots = std::clamp<int>(m.NPLOT, 0, kPlots);
  for (int p = 1; p <= n_plots; ++p) lines.push_back(plot_line(m, p));
  lines.push_back(" RATIOS");
  lines.push_back(" Shell  Backsc      N     Delta S^2      R      Eo-corr");
  lines.push_back(" =====  ======   ======== =========  ========  ========");
  for (int w = 1; w <= n_shells; ++w) lines.push_back(ratio_line(m, w));
  lines.push_back(" SUMS");
  lines.push_back("    Value          Shells");
  lines.push_back(" ============   ==============");
  for (int j = par::kN; j <= par::kE0; ++j) lines.push_back(sum_line(m, j));
  return lines;
}

bool fin_holds(FinNumber field, double value) { return !written(field, value).empty(); }

std::string fin_number(FinNumber field, double value) { return written(field, value); }

FinReadStatus read_fin_layout(std::span<const std::string> lines, Fitmod& model) {
  return FinReader(lines, model).read();
}

}  // namespace fit
