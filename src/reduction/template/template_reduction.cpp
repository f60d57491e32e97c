/*
 * Reduces one raw measurement with a copy of a template header, running pre-edge fit, edge
 * determination, background spline, normalisation and chi(k) in that order and stopping after
 * `last`. Each step writes its results into the copied IPAR/RPAR and appends its journal section,
 * and each later step reads the axis `x`, the pre-edge coefficients, the edge energy, `dc` and the
 * background columns that earlier steps left. A step not reached zeroes its own header fields, so
 * template values do not survive there. Any failure returns at once through `skipped`, which
 * carries only the reason.
 */
#include "reduction/template/template_reduction.h"

#include <algorithm>
#include <cmath>

#include "core/blocks/eqini.h"
#include "core/files/datcal.h"
#include "core/files/inilayout.h"
#include "core/files/numfmt.h"
#include "numeric/bragsc.h"
#include "numeric/calmux.h"
#include "numeric/edgspl.h"
#include "numeric/idxrng.h"
#include "reduction/steps/background.h"
#include "reduction/steps/measurement.h"
#include "reduction/steps/preedge.h"
#include "reduction/import/rawmux.h"

namespace reduction {
namespace {

namespace ipar = core::ipar;
namespace rpar = core::rpar;
using core::format_F;

// b = hc / 2d of the Bragg rescale (eV, d in Å): the lowest energy a
// monochromator of that spacing reaches.
constexpr float kHcRescale = 12398.501f;

// A fresh result is built here, so a failure returns ok false with a default header, an empty
// journal and no k or chi, and none of the work done before it.
TemplateReduction skipped(std::string reason) {
  TemplateReduction result;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

TemplateReduction reduce_with_template(const RawMeasurement& raw, const MeasurementHeader& template_header,
                                       int last, float target_edge, const std::string& chi_name,
                                       const core::ClockTime& run_start,
                                       const std::function<core::ClockTime()>& now) {
  const int n = static_cast<int>(raw.energy.size());
  TemplateReduction result;
  MeasurementHeader& h = result.header;
  h = template_header;
  std::int32_t* p = h.ipar.data();
  float* r = h.rpar.data();
  // Each call reads `now()` again, so successive section headings show advancing times, while the
  // date stays fixed to `run_start`.
  const auto heading = [&](const char* keyword, int column) {
    core::ClockTime t = now();
    t.year = run_start.year, t.month = run_start.month, t.day = run_start.day;
    return journal_heading(keyword, column, t);
  };
  // The point count comes from this file, not the template.
  p[ipar::kPoints] = n;
  // The template's corrections name points of its own measurement.
  core::clear_corrections(h.ipar, h.rpar);
  // The size check applies only when the pre-edge step runs; a conversion-only run accepts any
  // count.
  if (last >= last_step::kPreEdge && n < kMinReductionPoints)
    return skipped("It holds " + std::to_string(n) + " points, too few to reduce.");

  std::vector<float> mux(n), monitor_mux(n), x(n), diff(n), curve(n);
  // A monitor counts only for codes from 1 up to one below kMonitorNone; import_mux fills `mux` in
  // every case, and the returned edge is stored only with a monitor.
  const bool monitor = p[ipar::kMonitor] >= 1 && p[ipar::kMonitor] < ipar::kMonitorNone;
  const float edge = import_mux({raw.energy, raw.signal1, raw.signal2, raw.monitor1, raw.monitor2},
                                p[ipar::kExperiment], p[ipar::kMonitor], mux, monitor_mux);
  if (monitor) {
    r[rpar::kMonitorEdge] = edge;
    // Example: target 8979.0 eV and a monitor edge of 8975.5 eV give a shift of 3.5 eV, which
    // BRAGSC applies to the energy axis below.
    r[rpar::kCalibrationShift] = target_edge - edge;
  }
  // The Bragg rescale ends the program for a reference below hc/2d.
  const float d = r[rpar::kDSpacing];
  // With d = 3.0 Å the limit is 12398.501 / 6 ≈ 2066.42 eV; a spacing of 0 or less makes the limit
  // infinite, so every reference check against it fails.
  const float lowest = d > 0.0f ? kHcRescale / (2.0f * d) : INFINITY;
  const auto below_limit = [&](float reference) {
    return "Its reference energy " + format_F(reference, 9, 2) + " eV lies below the monochromator's limit " +
           format_F(lowest, 9, 2) + " eV.";
  };

  // Pre-edge.
  if (last >= last_step::kPreEdge) {
    if (monitor) {
      // The negated comparison also rejects a NaN edge, which `<` alone would let through.
      if (!(r[rpar::kMonitorEdge] >= lowest)) return skipped(below_limit(r[rpar::kMonitorEdge]));
      numeric::BRAGSC(raw.energy, r[rpar::kCalibrationShift], 0.0f, r[rpar::kMonitorEdge], d, x);
    } else {
      std::copy(raw.energy.begin(), raw.energy.end(), x.begin());
    }
    // The coefficients c and d are stored in RPAR so that PRESUB in the edge step can subtract the
    // same pre-edge.
    const PreEdgeFit fit = PREFIT(x, mux, r[rpar::kPreEdgeStart], r[rpar::kPreEdgeEnd], false, 0.0f, 0.0f,
                                  p[ipar::kPreEdgeKind]);
    if (fit.empty_interval)
      return skipped("Its pre-edge interval " + format_F(r[rpar::kPreEdgeStart], 8, 2) + " - " +
                     format_F(r[rpar::kPreEdgeEnd], 8, 2) + " eV holds no points.");
    if (!std::isfinite(fit.c) || !std::isfinite(fit.d)) return skipped("Its pre-edge fit is not finite.");
    r[rpar::kPreEdgeC] = fit.c;
    r[rpar::kPreEdgeD] = fit.d;
    result.journal = {heading("PREEDGE", 26), " PreEdge was approximated by a " + pre_edge_kind_text(p[ipar::kPreEdgeKind]),
                      " " + pre_edge_interval_line(r[rpar::kPreEdgeStart], r[rpar::kPreEdgeEnd]),
                      core::free_form_line("No point added to calculation interval."),
                      core::free_form_line("Coefficients : ", fit.c, fit.d)};
    // The step code advances after each completed step, so the header records the last step that
    // finished.
    p[ipar::kStep] = ipar::kStepPreEdge;
  } else {
    // Pre-edge limits from the template are cleared when this step does not run.
    r[rpar::kPreEdgeStart] = r[rpar::kPreEdgeEnd] = 0.0f;
    p[ipar::kStep] = ipar::kStepNone;
  }

  // Edge: the inflection of the calibrated axis, moved by the template's
  // own rescale of the edge, which stays.
  if (last >= last_step::kEdge) {
    // This uses the `x` axis and the coefficients from the pre-edge step, which has always run
    // when this step does.
    numeric::PRESUB(x, mux, p[ipar::kPreEdgeKind], r[rpar::kPreEdgeC], r[rpar::kPreEdgeD], diff, curve);
    // The template's edge shift is kept in RPAR and added to the inflection that EDGSPL finds.
    r[rpar::kEdgeEnergy] = numeric::EDGSPL(x, diff) + r[rpar::kEdgeShift];
    result.journal.push_back(heading("Edge Energy Determination", 40));
    for (const std::string& line : edge_value_lines(r[rpar::kEdgeEnergy], r[rpar::kEdgeEnergy], r[rpar::kEdgeShift]))
      result.journal.push_back(line);
    p[ipar::kStep] = ipar::kStepEdge;
  } else {
    r[rpar::kEdgeEnergy] = r[rpar::kEdgeShift] = 0.0f;
  }

  // Background over the template's range.
  std::vector<float> y(n);
  StoredBackground background;
  float dc = 0.0f;
  if (last >= last_step::kBackground) {
    // Without a monitor the limit was not checked earlier, so the edge energy is checked here
    // instead.
    if (!monitor && !(r[rpar::kEdgeEnergy] >= lowest)) return skipped(below_limit(r[rpar::kEdgeEnergy]));
    // DATCAL rebuilds `x` and fills `y` from the raw columns with the header as updated so far.
    core::DATCAL(raw.energy, raw.signal1, raw.signal2, h.ipar, h.rpar, 3, 3, x, y);
    // `range.first` is 1-based, as the `first - 1` offsets below show.
    const BackgroundRange range = background_range(x, r[rpar::kBackgroundMin], r[rpar::kBackgroundMax]);
    if (range.count < kMinBackgroundPoints)
      return skipped("Its background range " + format_F(r[rpar::kBackgroundMin], 8, 2) + " - " +
                     format_F(r[rpar::kBackgroundMax], 8, 2) + " eV holds fewer than two points.");
    p[ipar::kBackgroundFirst] = range.first;
    p[ipar::kBackgroundCount] = range.count;
    // The preliminary jump is `y` at the last point from the background start up to 50 eV above
    // the edge; for example, an edge at 8979 eV ends that search at 9029 eV.
    dc = y[numeric::IDXRNG(x, r[rpar::kBackgroundMin], r[rpar::kEdgeEnergy] + 50.0f).last];
    r[rpar::kPreliminaryJump] = dc;
    // A zero or non-finite jump is rejected here, before the division just below.
    if (dc == 0.0f || !std::isfinite(dc)) return skipped("Its preliminary edge jump DC(PRELIM) is 0.");
    std::vector<float> yn(n);
    for (int i = 0; i < n; ++i) yn[i] = y[i] * (1.0f / dc);
    const std::size_t count = static_cast<std::size_t>(range.count);
    // All five output columns are sized to the range's count before BCKSPL fills them.
    for (auto* column : {&background.k, &background.chi, &background.bg, &background.bg1, &background.bg2})
      column->assign(count, 0.0f);
    // Example: first 120 with count 300 passes the 0-based points 119 through 418 of `x` and `yn`.
    background.error = BCKSPL(std::span(x).subspan(range.first - 1, count),
                              std::span(yn).subspan(range.first - 1, count), background.k, background.chi,
                              background.bg, background.bg1, background.bg2, r[rpar::kSmoothing],
                              r[rpar::kWeighting]);
    // Error codes below kBackgroundFailure are accepted and kept in `background.error`.
    if (background.error >= kBackgroundFailure)
      return skipped("Its background spline failed (error " + std::to_string(background.error) + ").");
    // `final` is the 1-based last point, so x[first - 1] and x[final - 1] are the range's end
    // energies, which the journal shows converted to k.
    const int first = range.first, final = range.first + range.count - 1;
    result.journal.push_back(heading("BACKGROUND", 26));
    for (const std::string& line :
         background_lines(r[rpar::kBackgroundMin], k_of_energy(x[first - 1]), r[rpar::kBackgroundMax],
                          k_of_energy(x[final - 1]), r[rpar::kSmoothing], r[rpar::kWeighting], dc))
      result.journal.push_back(line);
    p[ipar::kStep] = ipar::kStepBackground;
  } else {
    r[rpar::kBackgroundMin] = r[rpar::kBackgroundMax] = r[rpar::kPreliminaryJump] = 0.0f;
    p[ipar::kBackgroundFirst] = p[ipar::kBackgroundCount] = 0;
  }

  // Normalisation.
  if (last >= last_step::kNormalisation) {
    std::vector<float> grid_energy(background.k.size());
    // The jump is computed and stored even under normalisation code 2, where the journal states
    // only that the background is used.
    const float jump = edge_jump(background.k, background.bg, dc, r[rpar::kNormalisationEnergy], grid_energy);
    r[rpar::kEdgeJump] = jump;
    result.journal.push_back(heading("NORMALISATION", 26));
    if (p[ipar::kNormalisation] == 2) {
      result.journal.push_back("    NORMALISATION BY BACKGROUND");
    } else {
      for (const std::string& line : edge_jump_lines(r[rpar::kNormalisationEnergy], jump))
        result.journal.push_back(line);
    }
    p[ipar::kStep] = ipar::kStepNormalised;
  } else {
    r[rpar::kNormalisationEnergy] = r[rpar::kEdgeJump] = 0.0f;
  }

  // chi(k).
  if (last >= last_step::kChi) {
    // Chi is copied from the background result and then normalised in place according to the
    // normalisation code, `dc` and the jump.
    result.k = background.k;
    result.chi = background.chi;
    if (!normalised_chi(result.chi, background.bg, p[ipar::kNormalisation], dc, r[rpar::kEdgeJump]))
      return skipped("Its chi cannot be normalised (a divisor is 0).");
    result.journal.push_back(heading("CREATE CHI", 26));
    result.journal.push_back("    FILE " + chi_name + " CREATED");
  }
  // ok is set only when every requested step has succeeded.
  result.ok = true;
  return result;
}

}  // namespace reduction
