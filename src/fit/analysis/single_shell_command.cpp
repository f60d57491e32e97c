// Single Shell: the console dialogue of the ratio-method analysis of one
// filtered shell against a reference, with its six plots and results table.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/choosers/gtfnam.h"
#include "core/console/askint.h"
#include "core/console/fmtint.h"
#include "core/console/msglin.h"
#include "core/console/optmnu.h"
#include "core/console/rdansw.h"
#include "core/files/drdinf.h"
#include "core/files/exafsfile.h"
#include "core/files/numfmt.h"
#include "core/files/rdref.h"
#include "fit/analysis/analysis.h"
#include "fit/model/ask_until.h"
#include "fit/analysis/single_shell.h"
#include "numeric/numfmt.h"
#include "plot/mixplo.h"
#include "transform/dk_cor.h"

namespace fit {
namespace {

constexpr std::size_t kPoints = core::kMaxPoints;
const std::string kK = "k (1/\xC5)";

// The data and reference of the command, and what the analysis holds.
struct SingleShell {
  std::string data_name;
  std::vector<double> k = std::vector<double>(kPoints), chi = std::vector<double>(kPoints),
                      amplitude = std::vector<double>(kPoints), phase = std::vector<double>(kPoints);
  int n_data = 0;
  std::vector<double> ref_k = std::vector<double>(kPoints), ref_chi = std::vector<double>(kPoints),
                      ref_amplitude = std::vector<double>(kPoints), ref_phase = std::vector<double>(kPoints);
  int n_ref = 0;
  core::ReferenceHeader ref_header;
  ReferenceSplines splines;
  double k_low = 0, k_high = 0;  // common reliability range
  double k_est = 0, e0 = 0;
  double ka = 0, kb = 0;         // analysis range
  ShellRows rows{};
  AmplitudeFits last_amplitude_fit;

  std::span<const double> data_k() const { return std::span(k).first(n_data); }
  ShellReference reference() const {
    return {std::span(ref_k).first(n_ref), std::span(ref_amplitude).first(n_ref),
            std::span(ref_phase).first(n_ref), ref_header.coordination, ref_header.distance};
  }
  ShellRange range() const { return analysis_range(data_k(), ka, kb); }
};

std::string trimmed(const std::string& text) { return numeric::without_trailing_blanks(text); }

bool is_reference_name(const std::string& name) {
  const std::size_t dot = name.find('.');
  return dot != std::string::npos && trimmed(name.substr(dot)) == ".REF";
}

// Reads the file to analyse: an .INF as it is, a .REF as the shell it
// stands for.
void read_data(SingleShell& s, double& k_min, double& k_max) {
  if (is_reference_name(s.data_name)) {
    core::ReferenceHeader header;
    std::vector<double> ref_amplitude(kPoints), ref_phase(kPoints);
    core::Rdref(s.data_name, header, {s.k, s.chi, ref_amplitude, ref_phase}, s.n_data);
    const std::size_t n = static_cast<std::size_t>(std::max(s.n_data, 0));
    const ShellReference shell{std::span(s.k).first(n), std::span(ref_amplitude).first(n),
                               std::span(ref_phase).first(n), header.coordination, header.distance};
    reference_as_data(shell, s.amplitude, s.phase);
    k_min = header.k_min_reliable;
    k_max = header.k_max_reliable;
    return;
  }
  std::vector<double> sd(kPoints);
  core::FilterRanges ranges;
  core::Drdinf(s.data_name, {s.k, s.chi, s.amplitude, s.phase, sd, sd, sd}, s.n_data, ranges);
  k_min = ranges.k_min_reliable;
  k_max = ranges.k_max_reliable;
}

// One value of the range [lo, hi] asked until accepted; false on escape.
bool ask_in_range(const std::string& prompt, double& value, double lo, double hi) {
  return ask_until_accepted(prompt, [&](int& status) { core::ASKDRG(value, lo, hi, 3, status); });
}

std::string at_column(std::string line, std::size_t column, const std::string& text) {
  if (line.size() < column - 1) line.resize(column - 1, ' ');
  return line + text;
}

void report_skipped_fit(const LinearFit& fit, int parameters) {
  if (!fit.done)
    core::MSGLIN("Only " + std::to_string(fit.points) + " points in the analysis range: the fit of " +
                 std::to_string(parameters) + " parameters is not done.");
}

// Menu choice 1: the edge shift at KEST and R from the phase over [KA, KB].
bool determine_e0_and_r(SingleShell& s) {
  core::MSGLIN("First estimation of Eo.");
  if (!ask_in_range("Enter k-value for estimation (1/\xC5) ", s.k_est, s.k_low, s.k_high)) return false;
  const EdgeEstimate e =
      estimate_edge_shift(s.data_k(), std::span(s.phase).first(s.n_data), s.k_est, s.reference(), s.splines);
  if (e.turns != 0) core::MSGLIN(core::format_I(2 * e.turns, 2) + " pi will be added to input before phase fit.");
  core::MSGLIN("K-value closest to K_EST in input: " + core::format_F(e.data_k, 10, 4));
  core::MSGLIN("Argument value on which estimation will be done: " + core::format_F(e.data_phase, 10, 4));
  core::MSGLIN("Closest point in reference: " + core::format_F(e.reference_k, 10, 4) + " " +
               core::format_F(e.reference_total, 10, 4));
  core::MSGLIN("Values used for estimation: " + core::format_F(e.k_estimate, 10, 4) + " " +
               core::format_F(e.total_at_estimate, 10, 4));
  s.k_est = e.k_estimate;
  s.e0 = e.e0;
  core::MSGLIN("Estimation for Eo: " + core::format_F(e.e0, 10, 4));
  core::MSGLIN("k-value for this estimation: " + core::format_F(e.k_check, 10, 4));

  core::MSGLIN("First estimation of R.");
  for (;;) {
    if (!ask_in_range("Enter value for start of analysis range (1/\xC5) ", s.ka, s.k_low, s.k_high)) return false;
    int status = 0;
    core::PROMPT("Enter value for end of analysis range (1/\xC5) ");
    core::ASKDRG(s.kb, s.k_low, s.k_high, 3, status);
    if (status == core::kAnswerEscape) return false;
    if (status == core::kAnswerAccepted) break;
  }
  const PhaseFits fits = fit_phase(s.data_k(), s.phase, s.range(), s.splines, s.e0, s.rows);
  report_skipped_fit(fits.distance, 1);
  report_skipped_fit(fits.distance_c3, 2);
  return true;
}

// The console lines of curve `c` left out of a plot: its name, where its
// first value that is not finite lies and, for a model curve, the values
// of its row.
void say_left_out(const SingleShell& s, const std::string& name, int c, const std::string& xlabel, double x) {
  core::MSGLIN("The curve " + name + " is not drawn or saved:");
  std::string line = "no finite value at " + xlabel + " = " + core::FMTDBL(x, 3);
  if (c == 0) {
    core::MSGLIN(line + ".");
    return;
  }
  const ShellRow& row = s.rows[static_cast<std::size_t>(c - 1)];
  core::MSGLIN(line + " with N = " + core::FMTDBL(row.n, 2) + ", R = " + core::FMTDBL(row.r, 3) + " (" +
               std::to_string(c + 1) + " cumulants).");
}

// One MIXPLO of the curves of `plot`, every flag on but those of curves
// with a value that is not finite (a row with R or N 0, not fitted yet)
// or beyond the single precision the plot holds: such a curve is neither
// drawn nor saved, and the console says why.
void show(const SingleShell& s, const ShellPlot& plot, const std::string& title, const std::string& xlabel,
          const std::string& ylabel, double xmin, double xmax) {
  const int n_curves = static_cast<int>(plot.y.size());
  const std::array<std::string, 4> names = {s.data_name, "Reference", "3rd cumulant", "4th cumulant"};
  std::array<int, core::kMaxCurves> flags;
  flags.fill(1);
  std::array<int, core::kMaxCurves> n_points{};
  for (int c = 0; c < n_curves; ++c) {
    const std::vector<double>& y = plot.y[c];
    const auto bad = std::find_if(y.begin(), y.end(), [](double v) { return !std::isfinite(static_cast<float>(v)); });
    if (bad != y.end()) {
      flags[c] = 0;
      say_left_out(s, names[c], c, xlabel, plot.x[c][static_cast<std::size_t>(bad - y.begin())]);
      continue;
    }
    n_points[c] = static_cast<int>(y.size());
    for (int i = 0; i < n_points[c]; ++i) {
      core::EQINI.XCOL[c][i] = static_cast<float>(plot.x[c][i]);
      core::EQINI.YCOL[c][i] = static_cast<float>(y[i]);
    }
  }
  int status = 0;
  plot::MIXPLO(std::span<const float>(&core::EQINI.XCOL[0][0], core::kMaxCurves * kPoints),
               std::span<const float>(&core::EQINI.YCOL[0][0], core::kMaxCurves * kPoints), kPoints, n_curves,
               n_points, names, flags, title, xlabel, ylabel, static_cast<float>(xmin), static_cast<float>(xmax),
               {}, 0, status);
}

void plot_argument(const SingleShell& s) {
  show(s, argument_curves(s.data_k(), s.phase, s.range(), s.splines, s.e0, s.rows),
       "Fit after first estimation of Eo and R.", kK, "Argument (rad)", s.ka, s.kb);
}

void plot_phase(const SingleShell& s) {
  show(s, phase_curves(s.data_k(), s.phase, s.range(), s.splines, s.e0, s.rows),
       "Fit after first estimation of Eo and R.", kK, "Phase (rad)", s.ka, s.kb);
}

void plot_amplitude(const SingleShell& s) {
  const std::string title = "N=" + core::format_F(s.rows[0].n, 6, 2) +
                            " DW(*10^5)=" + core::format_F(100000 * s.rows[0].sigma2, 4, 0);
  show(s, amplitude_curves(s.data_k(), s.amplitude, s.range(), s.splines, s.e0, s.rows), title, kK, "Amplitude",
       s.ka, s.kb);
}

void plot_log_ratio(const SingleShell& s) {
  show(s, log_ratio_curves(s.data_k(), s.range(), s.last_amplitude_fit, s.reference(), s.rows),
       "LogRatio Analysis", "k^2 (\xC5^-2)", "ln{A(k)/Ar(k)}", s.ka * s.ka, s.kb * s.kb);
}

// Menu choice 4: N, σ² and C4 from the amplitude ratio, then its plot.
void determine_n_and_sigma(SingleShell& s) {
  s.last_amplitude_fit =
      fit_amplitude(s.data_k(), s.amplitude, s.range(), s.reference(), s.splines, s.e0, s.rows);
  report_skipped_fit(s.last_amplitude_fit.quadratic, 2);
  report_skipped_fit(s.last_amplitude_fit.quartic, 3);
  plot_amplitude(s);
}

void show_results(const SingleShell& s) {
  core::CLRCON();
  core::MSGLIN("Eo shift : " + numeric::format_F_whole(s.e0, 6, 2) + " eV.");
  core::SKIPLN(1);
  std::string heading = at_column("cumulants", 16, "N");
  heading = at_column(heading, 25, "R (A)");
  heading = at_column(heading, 34, " sigma^2 (\xC5^2)");
  heading = at_column(heading, 53, "C3");
  core::MSGLIN(at_column(heading, 65, "C4"));
  for (int row = 0; row < 3; ++row) {
    const ShellRow& r = s.rows[row];
    std::string line = at_column("", 6, core::format_I(row + 2, 1));
    line = at_column(line, 14, core::format_F(r.n, 5, 2));
    line = at_column(line, 23, core::format_F(r.r, 7, 3));
    line = at_column(line, 37, core::format_F(r.sigma2, 9, 6));
    line = at_column(line, 50, core::format_D(r.c3, 9, 3));
    core::MSGLIN(at_column(line, 61, core::format_D(r.c4, 10, 3)));
  }
}

// The lowest edge shift that leaves k' a value at k, −k²/0.26246753423
// eV, rounded up to the two decimals shown, so that the value shown is
// taken.
std::string lowest_edge_shift_text(double k) {
  return core::FMTDBL(std::ceil(-k * k / transform::kEnergyToK2 * 100.0) / 100.0, 2);
}

// A value asked with its default that must be larger than 0 (the curves
// divide by it or take its logarithm); `what` names it in the refusal.
bool ask_positive(const std::string& prompt, const std::string& what, double& value, int decimals) {
  return ask_until_accepted(prompt, [&](int& st) {
    double answer = value;
    core::ASKDBL(answer, decimals, st);
    if (st != core::kAnswerAccepted) return;
    if (answer > 0.0) {
      value = answer;
      return;
    }
    core::SKIPLN(1);
    core::MSGLIN("The " + what + " must be larger than 0.");
    st = core::kAnswerInvalid;
  });
}

// Choice 7: E0 and row 2 typed by the user; escape ends the questions.
// An edge shift that leaves no k' = sqrt(k² + 0.2625 E0) at the first
// point of the analysis range is refused, naming the lowest it takes.
void change_parameters(SingleShell& s) {
  ShellRow& row = s.rows[0];
  const ShellRange range = s.range();
  const auto edge_shift = [&](int& st) {
    double answer = s.e0;
    core::ASKDBL(answer, 2, st);
    if (st != core::kAnswerAccepted) return;
    const double k_first = range.size() > 0 ? s.k[range.first] : 0.0;
    if (range.size() == 0 || transform::shifted_k(k_first, answer).valid) {
      s.e0 = answer;
      return;
    }
    core::SKIPLN(1);
    core::MSGLIN("The edge shift must be at least " + lowest_edge_shift_text(k_first) + " eV:");
    core::MSGLIN("below it k' = sqrt(k^2 + 0.2625 Eo) has no value at k = " + core::FMTDBL(k_first, 3) + " 1/A.");
    st = core::kAnswerInvalid;
  };
  ask_until_accepted("Enter edge shift (eV)", edge_shift) &&
      ask_positive("Enter distance (A)", "distance", row.r, 3) &&
      ask_positive("Enter coordination number", "coordination number", row.n, 2) &&
      ask_until_accepted("Enter Debye-Waller factor (\xC5^2)", [&](int& st) { core::ASKDBL(row.sigma2, 5, st); });
}

}  // namespace

void SINSHL() {
  core::CLRCON();
  core::MSGLIN("     S I N G L E   S H E L L   A N A L Y S I S");
  core::MSGLIN("     " + std::string(41, '='));
  core::SKIPLN(2);
  SingleShell s;
  std::string name(core::kFileNameLength, ' ');
  int status = 0;
  const std::array<std::string, 2> data_types = {".INF", ".REF"};
  core::GTFNAM("File to analyse", data_types, name, status);
  if (status != core::kChosen) return;
  s.data_name = trimmed(name);
  std::string ref_name(core::kFileNameLength, ' ');
  const std::array<std::string, 1> ref_types = {".REF"};
  core::GTFNAM("Reference file", ref_types, ref_name, status);
  if (status != core::kChosen) return;

  double data_min = 0, data_max = 0;
  read_data(s, data_min, data_max);
  core::Rdref(trimmed(ref_name), s.ref_header, {s.ref_k, s.ref_chi, s.ref_amplitude, s.ref_phase}, s.n_ref);
  s.k_low = std::max(data_min, s.ref_header.k_min_reliable);
  s.k_high = std::min(data_max, s.ref_header.k_max_reliable);
  s.splines = reference_splines(s.reference());
  s.k_est = s.k_low;
  s.ka = s.k_low;
  s.kb = s.k_high;

  // The first pass runs every step in order; an escape leads to the menu.
  if (determine_e0_and_r(s)) {
    plot_argument(s);
    plot_phase(s);
    determine_n_and_sigma(s);
    plot_log_ratio(s);
  }

  const std::array<std::string, 8> options = {
      " Exit.", " Determine Eo and R.", " Plot argument.", " Plot phase.",
      " Determine N and Debye-Waller factor.", " Plot amplitude.", " Plot ln {A(k)/Ar(k)} vs k ** 2.",
      " Change values of parameters manually."};
  std::array<std::string, 8> padded;
  for (std::size_t i = 0; i < options.size(); ++i) padded[i] = core::fixed_field(options[i], 40);
  for (;;) {
    show_results(s);
    std::int32_t choice = 0;
    core::OPTMNU(7, padded, 0, 0, "None", status, choice);
    if (status == core::kAnswerEscape || choice == 0) return;
    switch (choice) {
      case 1: determine_e0_and_r(s); break;
      case 2: plot_argument(s); break;
      case 3: plot_phase(s); break;
      case 4: determine_n_and_sigma(s); break;
      case 5: plot_amplitude(s); break;
      case 6: plot_log_ratio(s); break;
      case 7: change_parameters(s); break;
      default: break;
    }
  }
}

}  // namespace fit
