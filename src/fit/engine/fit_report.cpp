// The texts of a fit.
#include "fit/engine/fit_report.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/files/textfile.h"
#include "fit/model/fmtpar.h"
#include "numeric/numfmt.h"

namespace fit {
namespace {

void put(std::string& line, int column, const std::string& text) { core::put_at(line, column, text); }

// 1-based column of the last non-blank character (0 for none).
int last_non_blank(const std::string& line) {
  // find_last_not_of gives a 0-based index, so "ab  " yields 1 + 1 = 2, and an all-blank line
  // yields 0.
  const std::size_t at = line.find_last_not_of(' ');
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string cut_trailing(std::string line) { return numeric::without_trailing_blanks(line); }

// Stamp of a log block: date and time, each in a 9-character field.
std::string stamp_field(const std::string& text) {
  // Longer texts are cut and shorter ones blank-padded to exactly 9 characters, e.g. "12:30" gets
  // four trailing blanks.
  std::string field = text.substr(0, 9);
  field.resize(9, ' ');
  return field;
}

// Two-character labels of the slots N..C4 in the cross-correlation list.
constexpr const char* kShortLabels[kParamsPerShell] = {"", "", "N ", "DW", "R ", "Eo", "C3", "C4"};

}  // namespace

// Only codes 4 to 8 have a message; any other code gives an empty string.
std::string lmdrv_message(int info) {
  switch (info) {
    case 4:
      return "The cosine of the angle between FVEC and any column of the jacobian is at most "
             "GTOL in absolute value.";
    case 5: return "Number of calls to FCN has reached or exceeded MAXFEV.";
    case 6: return "FTOL is too small. no further reduction in the sum of squares is possible.";
    case 7:
      return "XTOL is too small. no further improvement in the approximate solution x is "
             "possible.";
    case 8:
      return "GTOL is too small. FVEC is orthogonal to the columns of the jacobian to machine "
             "precision.";
    default: return "";
  }
}

// Slots below slot::kN are skipped; each remaining hit adds two lines with the shell printed
// 1-based, e.g. shell 0, slot kR, upper gives "Shell 1" and "   Distance equal to upper limit".
std::vector<std::string> limit_report_lines(std::span<const LimitHit> hits) {
  static constexpr const char* kNames[kParamsPerShell] = {
      "", "", "Coordination number", "Debye-Waller factor", "Distance",
      "InnerPotential correction", "Third cumulant", "Fourth cumulant"};
  std::vector<std::string> lines;
  for (const LimitHit& hit : hits) {
    if (hit.slot < slot::kN) continue;
    lines.push_back("Shell " + numeric::format_I(hit.shell + 1, 1));
    lines.push_back(std::string("   ") + kNames[hit.slot] + " equal to " +
                    (hit.upper ? "upper" : "lower") + " limit");
  }
  return lines;
}

// Any other check value returns no lines.
std::vector<std::string> residual_check_lines(ResidualCheck check, int n, int free_count, int m,
                                              int n_k) {
  switch (check) {
    case ResidualCheck::free_count:
      return {"Number of fitparameters does not correspond to number of .TRUE. values in FREE "
              "array.",
              " NFIT: " + numeric::format_I(n, 3) + " FREE: " + numeric::format_I(free_count, 3)};
    case ResidualCheck::point_count:
      return {"Number of points in fit and data are not equal.",
              " FIT : " + numeric::format_I(m, 4) + " DATA : " + numeric::format_I(n_k, 4)};
    default: return {};
  }
}

std::vector<std::string> range_check_lines(const RangeCheckInput& in) {
  std::vector<std::string> lines;
  // Each failed comparison adds a message line and a line with both values in F5.2.
  auto pair = [&](const char* first, const char* label_a, double a, const char* label_b, double b) {
    lines.push_back(first);
    lines.push_back(std::string("  ") + label_a + numeric::format_F(a, 5, 2) + "  " + label_b +
                    numeric::format_F(b, 5, 2));
  };
  // The checks are independent, so one call can report several problems; equal values pass the
  // range tests.
  if (in.kmin < in.data_first_k)
    pair("Minimum value of fit range less than first reliable point of input file!!!", "Kmin: ",
         in.kmin, ", first point: ", in.data_first_k);
  if (in.kmax > in.data_last_k)
    pair("Maximum value of fit range larger than last reliable point of input file!!!", "Kmax: ",
         in.kmax, ", last point: ", in.data_last_k);
  if (in.kmin < in.reference_low)
    pair("Minimum value of fit range less than minimum value of combined reliability range for "
         "references!!!",
         "Kmin: ", in.kmin, ", RELmin: ", in.reference_low);
  if (in.kmax > in.reference_high)
    pair("Maximum value of fit range larger than maximum value of combined reliability range for "
         "references!!!",
         "Kmax: ", in.kmax, ", RELmax: ", in.reference_high);
  // Equal counts pass here, but the next test reports n_free equal to n_idp; that test is skipped
  // when nothing is free.
  if (in.n_residuals < in.n_free) {
    lines.push_back("Number of fit points less than number of free parameters!!!");
    lines.push_back("  Points: " + numeric::format_I(in.n_residuals, 5) + "  , free parameters: " +
                    numeric::format_I(in.n_free, 3));
  }
  if (in.n_free > 0 && in.n_free >= in.n_idp) {
    lines.push_back("Number of free parameters not less than number of independent points!!!");
    lines.push_back("  Free parameters: " + numeric::format_I(in.n_free, 3) +
                    "  , independent points: " + numeric::format_F(in.n_idp, 6, 2));
  }
  // The loop runs over the shorter of the two vectors and stops at the first error not above zero;
  // NaN fails the test too and is reported.
  for (std::size_t i = 0; i < in.errors.size() && i < in.error_positions.size(); ++i) {
    if (in.errors[i] > 0.0) continue;
    lines.push_back("Data error not positive in fit range!!!");
    lines.push_back("  at: " + numeric::format_F(in.error_positions[i], 5, 2) + "  , error: " +
                    numeric::format_G(in.errors[i], 10, 3));
    break;
  }
  // This is the case reference_reliable_range leaves alone: a removed k² at or beyond kmin², e.g.
  // kmin 2 and a removed k² of 4 is reported; each such shell gets its own line.
  for (std::size_t w = 0; w < in.e0_lower.size(); ++w)
    if (in.kmin * in.kmin <= -kE0ToK2 * in.e0_lower[w])
      lines.push_back("Shell " + numeric::format_I(static_cast<long long>(w) + 1, 4) +
                      ", E0 shift : lower limit may cause crash during fit.");
  return lines;
}

bool begins_as_log(std::string_view first, std::string_view second) {
  // Trailing blanks and CR are dropped; for an all-blank line find_last_not_of gives npos, and
  // npos + 1 wraps to 0, leaving an empty view.
  auto cut = [](std::string_view line) { return line.substr(0, line.find_last_not_of(" \r") + 1); };
  constexpr std::size_t kShortestRule = 59;  // Errors and Correlations blocks, Compare Models; a fit has 61
  second = cut(second);
  // More than 59 characters means a blank plus at least 59 "=": report_block_head's 60-character
  // rule passes, as does fit_log_head's 62-character one.
  return cut(first).empty() && second.size() > kShortestRule && second[0] == ' ' &&
         second.find_first_not_of('=', 1) == std::string_view::npos;
}

std::string fit_announcement(int n_free) {
  // Zero free parameters get a wording without a count; any other count is written in width 2.
  if (n_free == 0) return "A calculation with the following parameters will be done.";
  return "A fit with " + numeric::format_I(n_free, 2) + " free parameters will be done.";
}

std::vector<std::string> fit_log_head(int n_free, const std::string& date,
                                      const std::string& time) {
  // Six lines: blank, a blank and 61 "=", the stamp, blank, the announcement after a blank, and a
  // single blank.
  return {"",
          // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
          std::string(" ").append(61, '='),
          "   Date: " + stamp_field(date) + "   Time: " + stamp_field(time),
          "",
          // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
          std::string(" ").append(fit_announcement(n_free)),
          " "};
}

std::vector<std::string> results_head() { return {"", " Results: ", ""}; }

std::vector<std::string> results_figures(int k_weight, const FitOutcome& outcome) {
  // Both lines are built by placing texts at fixed columns; label and value columns differ
  // slightly (27 against 28, 59 against 58) and must change together.
  std::string labels;
  put(labels, 2, "FitGoodness:");
  put(labels, 16, "Variances:");
  put(labels, 27, "CHI k0-weighed");
  put(labels, 43, "CHI k" + numeric::format_I(k_weight, 1) + "-weighed");
  put(labels, 59, "FT Im part");
  put(labels, 71, "FT Magnitude");
  std::string values;
  // The figure numbers passed only choose the decimals: 0 gives four, any other six.
  put(values, 2, figure_field(0, outcome.good));
  put(values, 28, figure_field(1, outcome.vark0));
  put(values, 43, figure_field(2, outcome.varkw));
  put(values, 58, figure_field(4, outcome.varfti));
  put(values, 70, figure_field(3, outcome.varftm));
  return {"", labels, values};
}

std::string figure_field(int figure, double value) {
  // Any non-finite value prints as the right-aligned undefined text; a finite one as F10.4 or
  // F10.6, e.g. 0.5 as figure 0 gives "    0.5000".
  if (!std::isfinite(value)) return numeric::format_A(kUndefinedText, 10);
  return numeric::format_F(value, 10, figure == 0 ? 4 : 6);
}

std::vector<std::string> report_block_head(const std::string& date, const std::string& time) {
  // The rule is a blank plus 59 "=", the shortest form begins_as_log accepts; the blank-padded
  // 9-character date field supplies the gap before "Time:".
  return {" ", " " + std::string(59, '='),
          " Date: " + stamp_field(date) + "Time: " + stamp_field(time), " "};
}

std::vector<std::string> cross_correlation_lines(const ShellModel& model, int n_par,
                                                 std::span<const double> correlations) {
  std::vector<std::string> lines;
  // Fewer than two parameters give no list, not even the heading.
  if (n_par < 2) return lines;
  struct Label {
    int shell, slot;
  };
  std::vector<Label> labels;
  // Labels follow shells, then slots N to C4, keeping only flags equal to 1; this order must match
  // the parameter order of correlations, and there must be at least n_par of them.
  for (int s = 0; s < model.n_shells; ++s)
    for (int j = slot::kN; j <= slot::kC4; ++j)
      if (model.free[s][j] == 1) labels.push_back({s + 1, j});
  assert(static_cast<int>(labels.size()) >= n_par);
  lines.push_back(" CrossCorrelations:");
  // Columns come in blocks of nine, each with its own header and all n_par rows; e.g. n_par 12
  // gives blocks 0–8 and 9–11, 2 × (1 + 12) lines after the heading.
  for (int b = 0; b < n_par; b += 9) {
    const int end = std::min(n_par, b + 9);
    std::string header(80, ' ');
    for (int c = b; c < end; ++c)
      put(header, 8 + 8 * (c - b),
          numeric::format_I(labels[c].shell, 2) + " " + kShortLabels[labels[c].slot]);
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    lines.push_back(std::string(" ").append(header, 0, 80));
    for (int r = 0; r < n_par; ++r) {
      std::string row(80, ' ');
      put(row, 1, numeric::format_I(labels[r].shell, 1));
      put(row, 3, kShortLabels[labels[r].slot]);
      // correlations is column-major with leading dimension kMaxFree: entry (r, c) sits at
      // c·kMaxFree + r.
      for (int c = b; c < end; ++c)
        put(row, 6 + 8 * (c - b),
            numeric::format_F(correlations[static_cast<std::size_t>(c) * kMaxFree + r], 8, 3));
      // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
      lines.push_back(std::string(" ").append(row, 0, 80));
    }
  }
  return lines;
}

// Each shell gives one line: every value followed, when its parameter is free, by its standard
// deviation in the same width.
std::vector<std::string> deviation_table_lines(
    const ShellModel& model, std::span<const std::string> backscatterers,
    const std::array<ShellModel::Row, kMaxShells>& deviations) {
  std::vector<std::string> lines = {
      " Backsc  N-cor StDev    N   StDev  Delta-S^2   StDev    R    StDev  Eo-corr StDev"
      "       C3      StDev        C4      StDev",
      " ======  ===========  ===========  =================  ============  ============="
      "  ===================  ==================="};
  // Column and decimals of the values of slots Ncor..E0, each F(d + 4).d.
  struct Field {
    int slot, column, decimals;
  };
  static constexpr Field kFields[] = {{slot::kNcor, 8, 2}, {slot::kN, 21, 2}, {slot::kSigma2, 34, 5},
                                      {slot::kR, 52, 3},   {slot::kE0, 69, 2}};
  for (int s = 0; s < model.n_shells; ++s) {
    const ShellModel::Row& p = model.param[s];
    std::string text(128, ' ');
    // Missing names print as blanks; names are cut or padded to 6 characters.
    std::string name = s < static_cast<int>(backscatterers.size()) ? backscatterers[s] : "";
    name.resize(6, ' ');
    put(text, 3, name);
    for (const Field& f : kFields) {
      // Width is decimals + 4, e.g. Δσ² with 5 decimals is F9.5 at column 34, and its deviation
      // follows at column 43.
      const int width = f.decimals + 4;
      put(text, f.column, numeric::format_F(p[f.slot], width, f.decimals));
      // Ncor shows its deviation when N is free.
      const int flag_slot = f.slot == slot::kNcor ? slot::kN : f.slot;
      if (model.free[s][flag_slot] == 1)
        put(text, f.column + width, numeric::format_F(deviations[s][f.slot], width, f.decimals));
    }
    put(text, 83, numeric::format_G(p[slot::kC3], 10, 3));
    // C3 uses G format, whose text length varies, so its deviation and C4 are placed relative to
    // where C3's text ends.
    const int c3_end = last_non_blank(text);
    if (model.free[s][slot::kC3] == 1)
      put(text, c3_end + 1, numeric::format_G(deviations[s][slot::kC3], 9, 2));
    // C4 starts 12 after C3's end, leaving the 9-character deviation at c3_end + 1 to c3_end + 9
    // plus two blanks; it is placed there even when no deviation is written.
    const int c4_column = c3_end + 12;
    put(text, c4_column, numeric::format_G(p[slot::kC4], 10, 3));
    if (model.free[s][slot::kC4] == 1)
      put(text, last_non_blank(text) + 1, numeric::format_G(deviations[s][slot::kC4], 9, 2));
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    lines.push_back(std::string(" ").append(cut_trailing(text)));
  }
  return lines;
}

// FMTPAR receives the star flag as 1 or 0; whatever it writes is cut to width characters.
std::string parameter_field(double value, int width, int decimals, bool free) {
  std::string field;
  int status = 0;
  FMTPAR(value, field, width, decimals, free ? 1 : 0, status);
  return field.substr(0, static_cast<std::size_t>(width));
}

std::vector<std::string> parameter_table_lines(const ShellModel& model,
                                               std::span<const std::string> backscatterers,
                                               std::span<const std::string> reference_files) {
  // Header lines are padded to 128 and prefixed by a blank, giving 129 characters.
  auto padded = [](std::string text) {
    text.resize(128, ' ');
    return " " + text;
  };
  std::vector<std::string> lines = {
      padded("Shell  Backsc    Ref.file     Lambda  N-cor    N   "
             "  Delta-S^2    R     Eo-corr      C3          C4"),
      padded("=====  ======  =============  ======  =====  ======"
             "  =========  ======  =======  ===========  ==========")};
  // Fields of lambda .. E0: first column, width (to the next table
  // column) and decimals; lambda and Ncor carry no star.
  struct Field {
    int slot, column, width, decimals;
  };
  static constexpr Field kFields[] = {{slot::kLambda, 29, 8, 2}, {slot::kNcor, 37, 7, 2},
                                      {slot::kN, 44, 8, 2},      {slot::kSigma2, 52, 11, 5},
                                      {slot::kR, 63, 8, 3},      {slot::kE0, 71, 9, 2}};
  auto name_of = [](std::span<const std::string> names, int s, std::size_t width) {
    std::string name = s < static_cast<int>(names.size()) ? names[s] : "";
    name.resize(width, ' ');
    return name;
  };
  for (int s = 0; s < model.n_shells; ++s) {
    const ShellModel::Row& p = model.param[s];
    std::string text(128, ' ');
    put(text, 1, numeric::format_I(s + 1, 3));
    put(text, 8, name_of(backscatterers, s, 6));
    put(text, 16, name_of(reference_files, s, 13));
    for (const Field& f : kFields) {
      // Lambda and Ncor never get a star; slots N to E0 get one when their free flag is 1.
      const bool starred = f.slot >= slot::kN && model.free[s][f.slot] == 1;
      put(text, f.column, parameter_field(p[f.slot], f.width, f.decimals, starred));
    }
    // C3 and C4 use D format; the star goes right after C3's last character and C4 starts two
    // columns later, so a starred C3 leaves one blank before C4.
    put(text, 82, numeric::format_D(p[slot::kC3], 10, 3));
    const int c3_end = last_non_blank(text);
    if (model.free[s][slot::kC3] == 1) put(text, c3_end + 1, "*");
    put(text, c3_end + 3, numeric::format_D(p[slot::kC4], 10, 3));
    if (model.free[s][slot::kC4] == 1) put(text, last_non_blank(text) + 1, "*");
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    lines.push_back(std::string(" ").append(cut_trailing(text)));
  }
  return lines;
}

}  // namespace fit
