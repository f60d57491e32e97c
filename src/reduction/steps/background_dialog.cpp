// Background: dialog 201 with its three live plots, the automatic
// refinement of the smoothing and the comparison of backgrounds in
// dialog 124.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/console/msglin.h"
#include "core/files/numfmt.h"
#include "core/startup/failure.h"
#include "kit/dialogs/dialog.h"
#include "kit/graphics/graphics.h"
#include "kit/dialogs/grid.h"
#include "kit/session/message.h"
#include "numeric/report.h"
#include "plot/mixplo.h"
#include "plot/plcurv.h"
#include "reduction/steps/background.h"
#include "reduction/steps/background_plots.h"
#include "reduction/steps/message_states.h"
#include "reduction/steps/preedge.h"
#include "reduction/steps/measurement.h"
#include "reduction/steps/steps.h"

namespace reduction {
namespace {

using core::EQINI;
namespace ipar = core::ipar;
namespace rpar = core::rpar;
// Length of the x, y and yn columns, and of each curve's slot in the comparison's plot buffers;
// only the first n entries of a column hold data.
constexpr std::size_t kColumn = core::kMaxPoints;

constexpr int kBackgroundDialog = 201;
constexpr int kCompareDialog = 124;
constexpr int kCancel = 2;
constexpr int kChangeReference = 1011;
constexpr int kReady = 1035;
constexpr int kRefine = 1036;
constexpr int kCompare = 1163;
// Picture field of each of the three plots, in the same order as kPlotFields; plot index 0 draws
// into 2008, 1 into 2010, 2 into 2009.
constexpr std::array<int, 3> kPictures = {2008, 2010, 2009};
// Fields of each plot: kind, start, end, k-weight, unit label.
struct PlotFields {
  int kind, start, end, weight, unit;
};
// field_left finds the plot of a changed field by matching its start, end or weight field here, so
// each id may appear in only one entry.
constexpr std::array<PlotFields, 3> kPlotFields = {
    PlotFields{1126, 1028, 1026, 1024, 1130}, {1030, 1127, 1128, 1129, 1131}, {1029, 1017, 1031, 1135, 1134}};

// Kind 1 is labelled eV; kind 2 and every other kind get one of the two other labels.
const char* unit_of(int kind) { return kind == 1 ? "eV" : kind == 2 ? "1/\xC5" : "\xC5"; }

// The comparison dialog's settings, kept from one use to the next in a run.
struct Comparison {
  bool used = false;
  // Indexed rows[column][row]: four parameter columns of five rows each. A row whose SM is 0 is
  // skipped when plotting.
  std::array<std::array<float, 5>, 4> rows{};  // columns SM, WE, EVKMIN, EVKMAX
  float x_start = 0.0f, x_end = 0.0f;
  float ft_kmin = 0.0f, ft_kmax = 0.0f;
  int chi_weight = 1, ft_weight = 1;
  int kind = 1;
  int correction = 0;
  std::string reference;
  bool computed = false;
  float k_first = 0.0f, k_last = 0.0f;  // of the last background it computed
};
Comparison& comparison() {
  static Comparison state;
  return state;
}

// The state of one Background command: the measurement, its n points as x, y and yn = y / DC, and
// the background of the current range, whose arrays have the range's length.
class BackgroundRun {
 public:
  Measurement m;
  int n = 0;
  std::vector<float> x, y, yn;
  std::vector<float> k, chi, bg, bg1, bg2;
  BackgroundPlotState plots;
  // Any nonzero value ends the message loop in BCKGND, which reports it after the dialog is
  // unloaded.
  int failure = 0;  // the smoothing spline's error code that ended the run
  // The fields name a range no background was computed for (an end typed
  // below the start and set to start + 1.0): Ready computes it first.
  bool stale = false;

  BackgroundRun() : x(kColumn), y(kColumn), yn(kColumn) {}

  // These return references into EQINI.RPAR, so assigning through them changes the values save()
  // writes, with no copy to keep in step.
  float& evkmin() { return EQINI.RPAR[rpar::kBackgroundMin]; }
  float& evkmax() { return EQINI.RPAR[rpar::kBackgroundMax]; }
  float& sm() { return EQINI.RPAR[rpar::kSmoothing]; }
  float& we() { return EQINI.RPAR[rpar::kWeighting]; }

  std::span<const float> xs() const { return std::span(x).first(n); }

  // The range [low, high] of the measurement. One of fewer than two
  // points ends the action that asked for it (the command, at the start)
  // with a message naming it.
  BackgroundRange checked_range(float low, float high) const {
    const BackgroundRange range = background_range(xs(), low, high);
    if (range.count < kMinBackgroundPoints)
      numeric::fatal_exit("The background range " + core::format_F(low, 8, 2) + " - " + core::format_F(high, 8, 2) +
                          " eV of " + ini_name() + " holds fewer than two points.");
    return range;
  }

  // The background of the range in the fields; false after a failed
  // smoothing spline.
  bool compute() {
    // Both ends are 1-based in IPAR, hence subspan(first - 1). IPAR is updated before BCKSPL so
    // that save() reads the range the arrays belong to.
    const BackgroundRange range = checked_range(evkmin(), evkmax());
    stale = false;
    EQINI.IPAR[ipar::kBackgroundFirst] = range.first;
    EQINI.IPAR[ipar::kBackgroundCount] = range.count;
    const std::size_t count = static_cast<std::size_t>(range.count);
    // BCKSPL writes count values into each output, so every output is sized to the range first.
    for (auto* column : {&k, &chi, &bg, &bg1, &bg2}) column->assign(count, 0.0f);
    const int error = BCKSPL(std::span(x).subspan(range.first - 1, count),
                             std::span(yn).subspan(range.first - 1, count), k, chi, bg, bg1, bg2, sm(), we());
    // Codes below kBackgroundFailure are kept as warnings and the background is used.
    if (error >= kBackgroundFailure) {
      failure = error;
      return false;
    }
    // The FT window is pulled inside the new k grid with a margin of 0.001: for a grid from 2.5 to
    // 14, an ft_kmin of 2 becomes 2.501.
    if (plots.ft_kmin < k.front()) {
      plots.ft_kmin = k.front() + 0.001f;
      kit::WDialogPutReal(1014, plots.ft_kmin);
    }
    if (k.back() < plots.ft_kmax) {
      plots.ft_kmax = k.back() - 0.001f;
      kit::WDialogPutReal(1015, plots.ft_kmax);
    }
    redraw_all();
    return true;
  }

  // x and yn cover all n points; the other curves cover only the range.
  BackgroundCurves curves() const { return {xs(), std::span(yn).first(n), k, chi, bg, bg1, bg2}; }

  void redraw(int plot) {
    BackgroundPlot& p = plots.plot[plot];
    // A kind 2 plot may not end past the last k of the grid; the clipped end is written back to
    // its field.
    if (p.kind == 2 && !k.empty() && p.end > k.back()) {
      p.end = k.back();
      kit::WDialogPutReal(kPlotFields[plot].end, p.end);
    }
    BGPLOT(kPictures[plot], p, plots, curves());
  }
  void redraw_all() {
    for (int plot = 0; plot < 3; ++plot) redraw(plot);
  }

  void put_fields() {
    kit::WDialogPutReal(2001, evkmin());
    kit::WDialogPutReal(2002, evkmax());
    kit::WDialogPutReal(2003, sm());
    kit::WDialogPutReal(2004, we());
    kit::WDialogPutReal(1014, plots.ft_kmin);
    kit::WDialogPutReal(1015, plots.ft_kmax);
    // The option list is 1-based, the correction index 0-based.
    kit::WDialogPutOption(1009, plots.correction + 1);
    kit::WDialogPutString(1010, "");
    for (int plot = 0; plot < 3; ++plot) {
      const BackgroundPlot& p = plots.plot[plot];
      kit::WDialogPutOption(kPlotFields[plot].kind, p.kind);
      kit::WDialogPutReal(kPlotFields[plot].start, p.start);
      kit::WDialogPutReal(kPlotFields[plot].end, p.end);
      kit::WDialogPutInteger(kPlotFields[plot].weight, p.weight);
      kit::WDialogPutString(kPlotFields[plot].unit, unit_of(p.kind));
    }
  }

  void read_plot(int plot) {
    BackgroundPlot& p = plots.plot[plot];
    kit::WDialogGetInteger(kPlotFields[plot].weight, p.weight);
    kit::WDialogGetReal(kPlotFields[plot].end, p.end);
    kit::WDialogGetReal(kPlotFields[plot].start, p.start);
  }

  // Asks for a reference; a name of 5 characters or more is taken.
  void choose_reference() {
    if (choose_background_reference(plots.reference)) kit::WDialogPutString(1010, plots.reference);
  }

  void field_left(int field) {
    // Correction menu: item 1 means no correction. Any other item needs a reference name of at
    // least 5 non-blank characters, and asks for one if there is none; the Change reference button
    // is enabled only while a correction is chosen.
    if (field == 1009) {
      int item = 1;
      kit::WDialogGetMenu(1009, item);
      plots.correction = item - 1;
      if (plots.correction > 0) {
        if (without_trailing_blanks(plots.reference).size() < 5) choose_reference();
        kit::WDialogFieldState(kChangeReference, kit::kFieldEnabled);
      } else {
        kit::WDialogFieldState(kChangeReference, kit::kFieldDisabled);
      }
      redraw_all();
    } else if (field == 1014 || field == 1015) {
      kit::WDialogGetReal(1014, plots.ft_kmin);
      kit::WDialogGetReal(1015, plots.ft_kmax);
      redraw_all();
    } else if (field == 1126 || field == 1030 || field == 1029) {
      for (int plot = 0; plot < 3; ++plot) {
        kit::WDialogGetMenu(kPlotFields[plot].kind, plots.plot[plot].kind);
        kit::WDialogPutString(kPlotFields[plot].unit, unit_of(plots.plot[plot].kind));
      }
    } else if (field >= 2001 && field <= 2004) {
      float low = evkmin(), high = evkmax();
      kit::WDialogGetReal(2001, low);
      kit::WDialogGetReal(2002, high);
      // An end not above the start is replaced and nothing is computed: start 150, end 100 gives
      // the range 150 to 151, marked stale. A NaN in either field also lands here, because the
      // comparison is then false.
      if (!(low < high)) {
        evkmin() = low;
        evkmax() = low + 1.0f;
        kit::WDialogPutReal(2002, evkmax());
        stale = true;
        return;
      }
      // A range or a weighting refused leaves the range, the weighting
      // and their fields as they were.
      const BackgroundRange range = background_range(xs(), low, high);
      if (range.count < kMinBackgroundPoints) {
        kit::WDialogPutReal(2001, evkmin());
        kit::WDialogPutReal(2002, evkmax());
        // The fields are restored first, because this call ends the action with its message.
        checked_range(low, high);
      }
      float weighting = we();
      kit::WDialogGetReal(2004, weighting);
      // The range's last point is 1-based first + count - 1, so its 0-based index is first + count
      // - 2: first 40 with count 200 takes x[238].
      const float k_last = k_of_energy(x[range.first + range.count - 2]);
      if (!damping_keeps_data(weighting, k_last)) {
        kit::WDialogPutReal(2001, evkmin());
        kit::WDialogPutReal(2002, evkmax());
        kit::WDialogPutReal(2004, we());
        // Rounded down to three decimals, so the WE shown in the message is itself inside the
        // limit.
        const float largest = std::floor(largest_weighting(k_last) * 1000.0f) / 1000.0f;
        numeric::fatal_exit("WE must be at most " + normalised_text(core::format_F(largest, 8, 3)) +
                            " for this range: a larger WE damps the data at k = " +
                            normalised_text(core::format_F(k_last, 8, 2)) + " 1/A to nothing.");
      }
      // Stored only once both checks have passed. SM is read without a check.
      evkmin() = low;
      evkmax() = high;
      we() = weighting;
      kit::WDialogGetReal(2003, sm());
      compute();
    } else {
      for (int plot = 0; plot < 3; ++plot) {
        const PlotFields& f = kPlotFields[plot];
        if (field == f.start || field == f.end || field == f.weight) {
          read_plot(plot);
          redraw(plot);
        }
      }
    }
  }

  // Button Refine; false when a smoothing spline failed.
  bool refine() {
    // Kept, so that SM can be restored when no value with 4 to 6 nodes is found.
    const float before = sm();
    const BackgroundRange range = checked_range(evkmin(), evkmax());
    const std::size_t count = static_cast<std::size_t>(range.count);
    // The same points and WE that compute() passes to BCKSPL at the end of this method. BCKSPL
    // then reuses what the refinement prepared, and fits only the SM chosen here.
    const Refinement result = refine_smoothing(std::span(x).subspan(range.first - 1, count),
                                               std::span(yn).subspan(range.first - 1, count), sm(), we());
    core::MSGLIN("Automatic refinement of Smoothing Parameter SM");
    core::MSGLIN(tab_to(tab_to("", 10) + "SM", 20) + "Nodes in 2nd derivative");
    // The rows are printed before the result is judged, so a failed or stopped refinement still
    // shows its trace.
    for (const RefineRow& row : result.rows) core::MSGLIN(refine_trace_line(row));
    if (result.spline_error != 0) {
      failure = result.spline_error;
      return false;
    }
    if (!result.found) {
      core::MSGLIN("Automatic refinement stopped: no SM with 4 to 6 nodes found.");
      sm() = before;
    } else {
      sm() = result.sm;
    }
    kit::WDialogPutReal(2003, sm());
    return compute();
  }

  // Button Plot 5: false when a smoothing spline failed.
  bool compare(const MessageStates& states);

  // The dialog is hidden and field-change messages are switched off before the checks, so nothing
  // typed meanwhile reaches field_left.
  bool save(const core::ClockTime& started) {
    kit::WDialogHide();
    kit::WMessageEnable(kit::kFieldChanged, 0);
    const bool finite = std::all_of(bg.begin(), bg.end(), [](float v) { return std::isfinite(v); }) &&
                        std::all_of(chi.begin(), chi.end(), [](float v) { return std::isfinite(v); });
    // A background that was never computed or holds non-finite values is not written, and the INI
    // step stays as it was.
    if (k.empty() || !finite) {
      core::MSGLIN("Background not saved: it holds values that are not finite.");
      core::PRSRET(1);
      return false;
    }
    const int first = EQINI.IPAR[ipar::kBackgroundFirst];
    const int last = first + EQINI.IPAR[ipar::kBackgroundCount] - 1;
    // k at both ends of the saved range, from the 1-based indices in IPAR.
    const float k_min = k_of_energy(x[first - 1]), k_max = k_of_energy(x[last - 1]);
    std::vector<std::string> records = {journal_heading("BACKGROUND", 26, started)};
    for (const std::string& line :
         background_lines(evkmin(), k_min, evkmax(), k_max, sm(), we(), EQINI.RPAR[rpar::kPreliminaryJump]))
      records.push_back(line);
    // The step is raised before save_step, so the record written marks the background as done. The
    // next BCKGND then keeps these settings instead of the defaults.
    EQINI.IPAR[ipar::kStep] = ipar::kStepBackground;
    save_step(m, records);
    core::MSGLIN("*** The files " + journal_name() + " and " + ini_name() + " were updated. ***");
    return true;
  }
};

bool BackgroundRun::compare(const MessageStates& states) {
  Comparison& c = comparison();
  // On first use, all five rows start from the current SM, WE and range, and the FT window and
  // weights start from the background dialog.
  if (!c.used) {
    c.used = true;
    for (std::size_t row = 0; row < 5; ++row) {
      c.rows[0][row] = sm();
      c.rows[1][row] = we();
      c.rows[2][row] = evkmin();
      c.rows[3][row] = evkmax();
    }
    kit::WDialogGetReal(1014, c.ft_kmin);
    kit::WDialogGetReal(1015, c.ft_kmax);
    kit::WDialogGetInteger(1135, c.ft_weight);
    c.chi_weight = c.ft_weight;
  }
  // Only one dialog is shown at a time: the background dialog is hidden here and reselected at
  // every exit of this method.
  kit::WDialogHide();
  kit::WDialogLoad(kCompareDialog);
  kit::WDialogPutReal(1178, c.x_start);
  kit::WDialogPutReal(1177, c.x_end);
  kit::WDialogPutReal(1179, c.ft_kmin);
  kit::WDialogPutReal(1180, c.ft_kmax);
  kit::WDialogPutInteger(1172, c.chi_weight);
  kit::WDialogPutInteger(1174, c.ft_weight);
  for (int column = 0; column < 4; ++column) kit::WGridPutReal(1165, column + 1, c.rows[column]);
  // The reference is shown only when it has more than 4 non-blank characters.
  if (without_trailing_blanks(c.reference).size() > 4) kit::WDialogPutString(1176, without_trailing_blanks(c.reference));
  kit::WDialogShow(-1, -1, 0, 3);
  bool plot = false;
  for (bool open = true; open;) {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    // Messages for other windows, including the hidden background dialog, are dropped while this
    // dialog is open.
    if (record.win != kCompareDialog) continue;
    if (type == kit::kCloseRequest || (type == kit::kPushButton && record.value1 == kCancel)) {
      open = false;
    } else if (type == kit::kPushButton && record.value1 == kChangeReference) {
      choose_background_reference(c.reference);
      if (without_trailing_blanks(c.reference).size() > 4) kit::WDialogPutString(1176, without_trailing_blanks(c.reference));
    } else if (type == kit::kPushButton && record.value1 == 1) {
      kit::WDialogGetReal(1178, c.x_start);
      kit::WDialogGetReal(1177, c.x_end);
      kit::WDialogGetReal(1179, c.ft_kmin);
      kit::WDialogGetReal(1180, c.ft_kmax);
      kit::WDialogGetInteger(1172, c.chi_weight);
      kit::WDialogGetInteger(1174, c.ft_weight);
      for (int column = 0; column < 4; ++column) kit::WGridGetReal(1165, column + 1, c.rows[column]);
      kit::WDialogGetMenu(1164, c.kind);
      int item = 1;
      kit::WDialogGetMenu(1175, item);
      c.correction = item - 1;
      // The reference name is taken only when a correction is chosen.
      if (c.correction > 0) {
        std::string name;
        kit::WDialogGetString(1176, name);
        c.reference = name;
      }
      plot = true;
      open = false;
    } else if (type == kit::kFieldChanged && record.value1 == 1164) {
      kit::WDialogGetMenu(1164, c.kind);
      // Kind 1 is the transform. Its x window is 0 to 5, the FT fields and correction are enabled,
      // and the chi weight is disabled; the other kinds use the k range of the last compared
      // background, if there was one.
      const bool transform = c.kind == 1;
      if (transform) {
        c.x_start = 0.0f;
        c.x_end = 5.0f;
      } else if (c.computed) {
        c.x_start = c.k_first;
        c.x_end = c.k_last;
      } else {
        // Nothing compared yet: the k range of the background at hand.
        c.x_start = k.empty() ? 0.0f : k.front();
        c.x_end = k.empty() ? 0.0f : k.back();
      }
      kit::WDialogPutReal(1178, c.x_start);
      kit::WDialogPutReal(1177, c.x_end);
      const int on = transform ? kit::kFieldEnabled : kit::kFieldDisabled;
      const int off = transform ? kit::kFieldDisabled : kit::kFieldEnabled;
      for (int field : {1179, 1180, 1174, 1175}) kit::WDialogFieldState(field, on);
      kit::WDialogFieldState(1172, off);
    } else if (type == kit::kFieldChanged && record.value1 == 1175) {
      int item = 1;
      kit::WDialogGetMenu(1175, item);
      if (item == 1) {
        kit::WDialogFieldState(kChangeReference, kit::kFieldDisabled);
      } else {
        if (without_trailing_blanks(c.reference).size() < 5) {
          choose_background_reference(c.reference);
          if (without_trailing_blanks(c.reference).size() > 4) kit::WDialogPutString(1176, without_trailing_blanks(c.reference));
        }
        kit::WDialogFieldState(kChangeReference, kit::kFieldEnabled);
        kit::WDialogSetField(kChangeReference);
      }
    }
  }
  kit::WDialogUnload(kCompareDialog);
  if (plot) {
    std::vector<float> cx(5 * kColumn), cy(5 * kColumn);
    std::vector<std::string> legends;
    std::vector<int> n_points, flags;
    // Each plotted row fills the next free slot of cx and cy (column = legends.size()), so skipped
    // rows leave no gap between the curves.
    for (std::size_t row = 0; row < 5; ++row) {
      const float row_sm = c.rows[0][row];
      // SM 0 marks an empty row.
      if (row_sm == 0.0f) continue;
      // A row whose range holds fewer than two points ends the whole comparison with a message.
      const BackgroundRange range = checked_range(c.rows[2][row], c.rows[3][row]);
      const std::size_t count = static_cast<std::size_t>(range.count);
      std::vector<float> rk(count), rchi(count), rbg(count), rbg1(count), rbg2(count);
      const int error = BCKSPL(std::span(x).subspan(range.first - 1, count),
                               std::span(yn).subspan(range.first - 1, count), rk, rchi, rbg, rbg1, rbg2,
                               row_sm, c.rows[1][row]);
      // The comparison dialog is already unloaded, so the background dialog is reselected before
      // the failure is returned.
      if (error >= kBackgroundFailure) {
        failure = error;
        kit::WDialogSelect(kBackgroundDialog);
        return false;
      }
      // Saved for the next kind change, which starts its x window from these.
      c.computed = true;
      c.k_first = rk.front();
      c.k_last = rk.back();
      const std::size_t column = legends.size();
      const std::span<float> out_x = std::span(cx).subspan(column * kColumn, kColumn);
      const std::span<float> out_y = std::span(cy).subspan(column * kColumn, kColumn);
      int points = static_cast<int>(count);
      if (c.kind == 1) {
        // A copy of the plot settings is changed, so the background dialog's own window and
        // correction stay as they were. FTBCK returns the number of points it wrote.
        BackgroundPlotState settings = plots;
        settings.ft_kmin = c.ft_kmin;
        settings.ft_kmax = c.ft_kmax;
        settings.correction = c.correction;
        settings.reference = c.reference;
        points = FTBCK(settings, c.ft_weight, rk, rchi, out_x, out_y);
      } else {
        // Kind 3 plots bg, kind 4 bg', any other kind bg''. Kind 2 plots chi k^w instead: with a
        // weight of 2, chi 0.01 at k = 10 gives 1.
        const std::vector<float>* values = c.kind == 3 ? &rbg : c.kind == 4 ? &rbg1 : &rbg2;
        std::copy(rk.begin(), rk.end(), out_x.begin());
        for (std::size_t i = 0; i < count; ++i)
          out_y[i] = c.kind == 2 ? std::pow(rk[i], static_cast<float>(c.chi_weight)) * rchi[i] : (*values)[i];
      }
      // SM in F9.3, padded with blanks to 13 characters.
      std::string legend = core::format_F(row_sm, 9, 3);
      legend.resize(13, ' ');
      legends.push_back(legend);
      n_points.push_back(points);
      flags.push_back(1);
    }
    if (!legends.empty()) {
      // The plot window serves its own events meanwhile.
      states.restore();
      int status = 0;
      plot::MIXPLO(cx, cy, static_cast<int>(kColumn), static_cast<int>(legends.size()), n_points, legends, flags,
                   m.title.str(), "Energy (eV)", "MuX", c.x_start, c.x_end, {}, 0, status);
      states.apply();
    }
  }
  kit::WDialogSelect(kBackgroundDialog);
  kit::WDialogShow(-1, -1, 0, 2);
  return true;
}

}  // namespace

void BCKGND() {
  const core::ClockTime started = core::clock_now();
  BackgroundRun run;
  if (!read_measurement(run.m)) return;
  std::int32_t* p = EQINI.IPAR;
  // The background needs the edge energy from the Edge Position step.
  if (p[ipar::kStep] < ipar::kStepEdge) {
    core::MSGLIN("Edge energy of " + ini_name() + " was not yet determined.");
    core::PRSRET(1);
    return;
  }
  run.n = run.m.points();
  if (run.n < kMinReductionPoints) {
    core::MSGLIN(ini_name() + " has too few points.");
    core::PRSRET(1);
    return;
  }
  // Fills x and y for all points, in the form background_defaults and BCKSPL take them.
  derive(run.m, 3, 3, run.x, run.y);
  // Defaults are set only before a background has been saved; later runs start from the saved
  // range, SM, WE and DC.
  if (p[ipar::kStep] < ipar::kStepBackground) {
    const BackgroundSettings defaults =
        background_defaults(run.xs(), std::span(run.y).first(run.n), EQINI.RPAR[rpar::kEdgeEnergy], run.evkmin());
    run.evkmin() = defaults.evkmin;
    run.evkmax() = defaults.evkmax;
    run.sm() = defaults.sm;
    run.we() = defaults.we;
    p[ipar::kBackgroundFirst] = defaults.first;
    p[ipar::kBackgroundCount] = defaults.count;
    EQINI.RPAR[rpar::kPreliminaryJump] = defaults.dc;
  }
  const float dc = EQINI.RPAR[rpar::kPreliminaryJump];
  // yn is y / DC, so a DC of 0 or a non-finite DC would make every yn non-finite.
  if (dc == 0.0f || !std::isfinite(dc)) {
    core::MSGLIN("Background not computed: the preliminary edge jump DC(PRELIM) of " + ini_name() + " is 0.");
    core::PRSRET(1);
    return;
  }
  for (int i = 0; i < run.n; ++i) run.yn[i] = run.y[i] * (1.0f / dc);
  run.plots = default_background_plots(run.evkmin());

  MessageStates states({kit::kPushButton, kit::kExpose, kit::kCloseRequest, kit::kFieldChanged});
  kit::WDialogLoad(kBackgroundDialog);
  kit::WDialogSelect(kBackgroundDialog);
  kit::WDialogTitle(ini_name() + " background");
  run.put_fields();
  kit::WDialogShow(-1, -1, 0, 2);
  // The first background is computed before the loop; a failure there skips the loop and is
  // reported below.
  bool ok = run.compute();
  while (ok) {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    // Exposures are handled before the window filter, and they redraw all three plots.
    if (type == kit::kExpose) {
      run.redraw_all();
      continue;
    }
    if (record.win != kBackgroundDialog) continue;
    if (type == kit::kCloseRequest || (type == kit::kPushButton && record.value1 == kCancel)) {
      kit::WDialogHide();
      break;
    }
    // A failure inside an action (a reference that cannot be read, a file
    // that cannot be written) ends that action; the dialog stays open.
    if (type == kit::kPushButton) {
      switch (record.value1) {
        case kChangeReference:
          core::run_dialog_action([&] {
            run.choose_reference();
            run.redraw_all();
          });
          break;
        case kReady: {
          bool done = false;
          core::run_dialog_action([&] {
            // The record saved holds the background of the range in the
            // fields: one not computed yet is computed first.
            if (run.stale && !run.compute()) return;
            run.save(started);
            done = true;
          });
          // Any failure during the save action stops the loop. If the save did not finish, the
          // dialog stays open.
          ok = run.failure == 0;
          if (!done) break;
          kit::WDialogUnload(kBackgroundDialog);
          return;
        }
        case kRefine:
          core::run_dialog_action([&] { ok = run.refine(); });
          break;
        case kCompare:
          core::run_dialog_action([&] { ok = run.compare(states); });
          break;
      }
    } else if (type == kit::kFieldChanged && record.value1 != record.value2) {
      // field_left is given the field that was left, value1.
      core::run_dialog_action([&] { run.field_left(record.value1); });
      ok = run.failure == 0;
    }
  }
  kit::WDialogUnload(kBackgroundDialog);
  // The failure is reported only after the dialog is unloaded and the message states are restored.
  if (run.failure != 0) {
    states.restore();
    core::MSGLIN("Background not computed: smoothing spline error " + std::to_string(run.failure));
    core::PRSRET(1);
  }
}

}  // namespace reduction
