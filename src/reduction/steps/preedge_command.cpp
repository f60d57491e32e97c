// PreEdge: the pre-edge subtraction as a console dialogue with plots.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "core/files/numfmt.h"
#include "numeric/calmux.h"
#include "numeric/idxrng.h"
#include "numeric/report.h"
#include "plot/mixplo.h"
#include "plot/planno.h"
#include "plot/plevnt.h"
#include "reduction/steps/measurement.h"
#include "reduction/steps/preedge.h"
#include "reduction/steps/steps.h"

namespace reduction {
namespace {

using core::EQINI;
namespace ipar = core::ipar;
namespace rpar = core::rpar;
// Column stride of x/y arrays: the pre-edge curve lives in y from index kColumn on.
constexpr std::size_t kColumn = core::kMaxPoints;

// The working state of one run: x (energy), y (MuX in column 1, the
// pre-edge curve in column 2) and MuX minus the curve.
struct PreEdgeRun {
  // Number of points in use; only the first n entries of each array are meaningful.
  int n = 0;
  std::vector<float> x, y, difference;
  bool added = false;
  PreEdgeFit fit;
  // MuX heights where the interval lines start, taken at the points bracketing the interval.
  float start_mux = 0.0f, end_mux = 0.0f;
  PreEdgeRun() : x(kColumn), y(2 * kColumn), difference(kColumn) {}

  // Both views cover only the first n points of the full-size arrays.
  std::span<const float> energy() const { return std::span(x).first(n); }
  std::span<const float> mux() const { return std::span(y).first(n); }

  // The fit over the stored interval, the curve, and the heights of the
  // interval lines; false (and nothing changed) when the interval holds
  // no points.
  bool refit() {
    float* r = EQINI.RPAR;
    const int kind = EQINI.IPAR[ipar::kPreEdgeKind];
    // Reads the interval, kind and added point from EQINI, so callers set them there before
    // calling.
    const PreEdgeFit trial = PREFIT(energy(), mux(), r[rpar::kPreEdgeStart], r[rpar::kPreEdgeEnd], added,
                                    r[rpar::kAddedPointEnergy], r[rpar::kAddedPointMux], kind);
    // An empty interval leaves fit, RPAR and the curve as they were.
    if (trial.empty_interval) return false;
    fit = trial;
    r[rpar::kPreEdgeC] = fit.c;
    r[rpar::kPreEdgeD] = fit.d;
    // A rank below 2 is reported but the coefficients are still used and the curve drawn.
    if (fit.krank != 2) {
      core::MSGLIN("A problem occurred in PreEdge calculation.");
      core::MSGLIN(core::free_form_line("Coefficients: ", fit.c, fit.d));
      core::MSGLIN(core::free_form_line("KRANK       : ", fit.krank));
      core::MSGLIN(core::free_form_line("DNORM       : ", fit.residual_norm));
      core::MSGLIN(core::free_form_line("NPTS        : ", fit.rows));
      core::PRSRET(1);
    }
    // Writes MuX minus the curve into difference and the curve itself into column 2 of y.
    numeric::PRESUB(energy(), mux(), kind, fit.c, fit.d, std::span(difference).first(n),
                    std::span(y).subspan(kColumn, n));
    const numeric::IndexRange window =
        numeric::IDXRNG(energy(), r[rpar::kPreEdgeStart], r[rpar::kPreEdgeEnd]);
    // The heights are MuX at the bracketing points, not at the interval energies: with energies
    // 100, 110, 120 and start 105, window.first is the 100 eV point.
    start_mux = y[window.first];
    end_mux = y[window.last];
    return true;
  }

  // Choices 1 to 3: a click changes the interval or adds a point. An
  // interval that holds no points is not taken: the previous interval and
  // point stay, and the user is told why.
  void pick(int mode) {
    float* r = EQINI.RPAR;
    // Snapshot of the interval and added point so an empty pick can be undone exactly.
    const float start = r[rpar::kPreEdgeStart], end = r[rpar::kPreEdgeEnd];
    const float added_energy = r[rpar::kAddedPointEnergy], added_mux = r[rpar::kAddedPointMux];
    const bool was_added = added;
    // plot stores the clicked value into EQINI before refit reads it.
    plot(mode);
    if (refit()) return;
    core::MSGLIN("The pre-edge interval " + core::format_F(r[rpar::kPreEdgeStart], 8, 2) + " - " +
                 core::format_F(r[rpar::kPreEdgeEnd], 8, 2) + " eV holds no points.");
    r[rpar::kPreEdgeStart] = start;
    r[rpar::kPreEdgeEnd] = end;
    r[rpar::kAddedPointEnergy] = added_energy;
    r[rpar::kAddedPointMux] = added_mux;
    added = was_added;
    core::MSGLIN("Its start must lie below its end: the interval stays " + core::format_F(start, 8, 2) + " - " +
                 core::format_F(end, 8, 2) + " eV.");
  }

  // Mode 0 only draws; modes 1 to 3 wait for a click and store its coordinates.
  void plot(int mode) {
    float* r = EQINI.RPAR;
    float pick_x = 0.0f, pick_y = 0.0f;
    PREPLO(raw_name(), x, y, n, r[rpar::kPreEdgeEnd], end_mux, r[rpar::kPreEdgeStart], start_mux,
           added, r[rpar::kAddedPointEnergy], r[rpar::kAddedPointMux], mode, pick_x, pick_y);
    // Only the x of the click sets an interval end; the added point keeps both coordinates.
    if (mode == 1) r[rpar::kPreEdgeStart] = pick_x;
    if (mode == 2) r[rpar::kPreEdgeEnd] = pick_x;
    if (mode == 3) {
      r[rpar::kAddedPointEnergy] = pick_x;
      r[rpar::kAddedPointMux] = pick_y;
      added = true;
    }
  }
};

std::string added_point_line(const float* r) {
  return "Coordinates of added point: " + core::format_F(r[rpar::kAddedPointEnergy], 8, 2) +
         " eV, " + core::format_F(r[rpar::kAddedPointMux], 8, 2);
}

void show_menu(const PreEdgeRun& run) {
  const float* r = EQINI.RPAR;
  core::SKIPLN(1);
  core::MSGLIN(pre_edge_interval_line(r[rpar::kPreEdgeStart], r[rpar::kPreEdgeEnd]));
  core::MSGLIN("PreEdge will be approximated by " + pre_edge_kind_text(EQINI.IPAR[ipar::kPreEdgeKind]));
  // The added point is printed from EQINI, so it reflects the last accepted pick.
  core::MSGLIN(run.added ? added_point_line(r) : "No point added to calculation interval.");
  core::MSGLIN(core::free_form_line("Coefficients : ", run.fit.c, run.fit.d));
  core::SKIPLN(1);
  for (const char* line :
       {"Choose one of the following:", "  1. Change start energy of interval for PreEdge calculation.",
        "  2. Change end energy of interval for PreEdge calculation.",
        "  3. Add point to interval for PreEdge calculation.", "  4. Change type of PreEdge.",
        "  5. Plot MuX, PreEdge, Interval and Added point.", "  6. Plot MuX minus PreEdge.",
        "  0. Satisfied with this PreEdge (EXIT)."})
    core::MSGLIN(line);
  core::PROMPT("Enter number:");
}

// Choice 4: the other kind as default; false when escaped.
void change_kind(PreEdgeRun& run) {
  std::int32_t& kind = EQINI.IPAR[ipar::kPreEdgeKind];
  core::SKIPLN(1);
  core::MSGLIN("PreEdge types:");
  core::MSGLIN("   1. Modified Victoreen.");
  core::MSGLIN("   2. Second order polynomial.");
  while (true) {
    core::PROMPT("Enter number:");
    // 3 - kind offers the other kind as default: 1 gives 2, 2 gives 1.
    std::int32_t answer = 3 - kind;
    int status = 0;
    core::ASKIRG(answer, 1, 2, status);
    // Status 1 escapes leaving the kind unchanged; other non-zero statuses ask again.
    if (status == 1) return;
    if (status != 0) continue;
    kind = answer;
    run.refit();
    return;
  }
}

void save(const PreEdgeRun& run, const Measurement& m, const core::ClockTime& started) {
  const float* r = EQINI.RPAR;
  // Non-finite coefficients are refused before the step number or either file is touched.
  if (!std::isfinite(run.fit.c) || !std::isfinite(run.fit.d)) {
    core::MSGLIN("PreEdge not saved: its coefficients are not finite.");
    core::PRSRET(1);
    return;
  }
  // Each record begins with a blank, as save_step expects of journal records.
  std::vector<std::string> records = {
      journal_heading("PREEDGE", 26, started),
      " PreEdge was approximated by a " + pre_edge_kind_text(EQINI.IPAR[ipar::kPreEdgeKind]),
      // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
      std::string(" ").append(pre_edge_interval_line(r[rpar::kPreEdgeStart], r[rpar::kPreEdgeEnd])),
      run.added ? std::string(" ").append(added_point_line(r))
                : core::free_form_line("No point added to calculation interval."),
      core::free_form_line("Coefficients : ", run.fit.c, run.fit.d)};
  // The step advances only in this in-memory header, just before it is saved with it.
  EQINI.IPAR[ipar::kStep] = ipar::kStepPreEdge;
  save_step(m, records);
  core::SKIPLN(1);
  core::MSGLIN("*** The files " + ini_name() + " and " + journal_name() + " were updated. ***");
  core::PRSRET(1);
}

}  // namespace

void PreEdge() {
  PreEdgeRun run;
  // The start time is taken before reading, so the journal heading carries when the command began.
  const core::ClockTime started = core::clock_now();
  core::CLRCON();
  core::MSGLIN("     P R E - E D G E   S U B S T R A C T I O N");
  core::MSGLIN("     =========================================");
  Measurement m;
  if (!read_measurement(m)) return;
  std::int32_t* p = EQINI.IPAR;
  float* r = EQINI.RPAR;
  // A measurement already subtracted shows its stored interval and coefficients and continues only
  // on confirmation.
  if (p[ipar::kStep] >= ipar::kStepPreEdge) {
    core::SKIPLN(1);
    core::MSGLIN("Job " + ini_name() + " already PreEdge subtracted!");
    core::MSGLIN("     Energy interval: " + core::format_F(r[rpar::kPreEdgeStart], 8, 2) + " - " +
                 core::format_F(r[rpar::kPreEdgeEnd], 8, 2) + " eV.");
    core::MSGLIN("     Coefficients: " + core::format_G(r[rpar::kPreEdgeC], 12, 6) + " " +
                 core::format_G(r[rpar::kPreEdgeD], 12, 6));
    bool yes = false;
    int cancel = 0;
    core::ASKYN("Do you want to continue", yes, cancel);
    if (!yes || cancel != 0) return;
  }
  run.n = m.points();
  // pre_edge_start asserts at least kMinReductionPoints points, so fewer end the command here.
  if (run.n < kMinReductionPoints) {
    core::MSGLIN(ini_name() + " has too few points.");
    core::PRSRET(1);
    return;
  }
  derive(m, 2, 1, run.x, run.y);
  const std::span<const float> energy = run.energy();
  // A non-finite energy would spoil the slope spline and the interval search, so the first such
  // point is named by its 1-based number.
  if (const auto bad = std::find_if_not(energy.begin(), energy.end(), [](float e) { return std::isfinite(e); });
      bad != energy.end()) {
    core::MSGLIN(ini_name() + ": the energy of point " + std::to_string(bad - energy.begin() + 1) +
                 " is not a number.");
    core::PRSRET(1);
    return;
  }

  const PreEdgeStart start = pre_edge_start(run.energy(), run.mux());
  // A spline error is shown, but the start values are still used.
  if (start.spline_status != 0) core::ERRNUM("PreEdge, SC2FIT", start.spline_status);
  p[ipar::kPreEdgeKind] = start.kind;
  core::MSGLIN("PreEdge will be approximated by " + pre_edge_kind_text(start.kind));
  r[rpar::kPreEdgeStart] = start.start;
  r[rpar::kPreEdgeEnd] = start.end;
  // Energies out of order can leave even the first interval empty.
  if (!run.refit())
    numeric::fatal_exit("The pre-edge interval " + core::format_F(r[rpar::kPreEdgeStart], 8, 2) + " - " +
                        core::format_F(r[rpar::kPreEdgeEnd], 8, 2) + " eV of " + ini_name() +
                        " holds no points.");
  // First plot without a click, showing the start interval and curve.
  run.plot(0);

  while (true) {
    show_menu(run);
    std::int32_t choice = 0;
    int status = 0;
    core::GETIRG(choice, 0, 6, status);
    // Escape at the menu leaves both files unwritten.
    if (status == 1) return;
    if (status != 0) continue;
    switch (choice) {
      case 1:
      case 2:
      case 3:
        run.pick(choice);
        break;
      case 4:
        change_kind(run);
        break;
      case 5:
        run.plot(0);
        break;
      case 6: {
        // The raw name is cut to 79 characters before the suffix, unlike the 40-character title of
        // PREPLO.
        std::string title = normalised_text(raw_name()).substr(0, 79) + ":   MuX - Preedge";
        int plot_status = 0;
        // MuX minus the curve over the whole energy range, with no annotations.
        plot::ONEPLO(run.x, run.difference, run.n, title, "Energy (eV)", "MuX", run.x[0],
                     run.x[run.n - 1], {}, 0, plot_status);
        break;
      }
      case 0:
        // Saving is the only exit that writes; the command ends after it.
        save(run, m, started);
        return;
    }
  }
}

void PREPLO(const std::string& raw, std::span<const float> x, std::span<const float> y, int n,
            float end_energy, float end_mux, float start_energy, float start_mux, bool added,
            float added_energy, float added_mux, int mode, float& pick_x, float& pick_y) {
  // The whole title is cut to 40 characters, so a long raw name drops the suffix.
  const std::string title = (normalised_text(raw).substr(0, 40) + ":   Pre-edge subtraction").substr(0, 40);
  auto energy_line = [](float energy) {
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    const std::string text = std::string("0").append(normalised_text(core::format_I(std::lround(energy), 8) + " eV."));
    return text.substr(0, 15);
  };
  const std::vector<std::string> legend = {"0Start energy: ", energy_line(start_energy),
                                           "0End energy:   ", energy_line(end_energy)};
  // Blue lines down to 0 at both ends of the interval, a blue mark at the
  // added point; no start line when the interval starts at the first point.
  std::vector<float> records;
  // Each record is kAnnotationWords floats, appended end to end; the record count is derived from
  // the size.
  auto add = [&records](float kind, float style, float x1, float y1, float x2, float y2) {
    const float record[plot::kAnnotationWords] = {kind, 3.0f, style, x1, y1, x2, y2, 0, 0, 0};
    records.insert(records.end(), record, record + plot::kAnnotationWords);
  };
  // The start line is left out only when the start equals the first energy exactly.
  if (start_energy != x[0]) add(2.0f, 0.0f, start_energy, start_mux, start_energy, 0.0f);
  add(2.0f, 0.0f, end_energy, end_mux, end_energy, 0.0f);
  if (added) add(1.0f, 1.0f, added_energy, added_mux, 0.0f, 0.0f);
  const int n_points[2] = {n, n};
  // Both columns use the same energies, since the curve in y's column 2 is evaluated at each
  // measured point.
  std::vector<float> xs(2 * kColumn);
  std::copy(x.begin(), x.begin() + n, xs.begin());
  std::copy(x.begin(), x.begin() + n, xs.begin() + kColumn);
  int status = 0;
  plot::LEGPLO(xs, y, static_cast<int>(kColumn), 2, n_points, legend, 4, title, "Energy (eV)", "MuX", x[0],
               x[n - 1], records, static_cast<int>(records.size() / plot::kAnnotationWords), status);
  // Only modes 1 to 3 wait for a click; mode 0 leaves pick_x and pick_y untouched.
  if (mode >= 1 && mode <= 3) plot::PLPICK(pick_x, pick_y);
}

}  // namespace reduction
