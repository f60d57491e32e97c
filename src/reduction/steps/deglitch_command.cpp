// DeGlitch: plots of parts of a spectrum, the repair of bad points and
// jumps as correction entries of the header, and the removal of points.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "core/files/numfmt.h"
#include "kit/windows/window.h"
#include "numeric/drank.h"
#include "plot/mixplo.h"
#include "plot/planno.h"
#include "plot/plevnt.h"
#include "reduction/steps/deglitch.h"
#include "reduction/steps/measurement.h"
#include "reduction/steps/preedge.h"
#include "reduction/steps/repair.h"

namespace reduction {
namespace {

using core::EQINI;
namespace ipar = core::ipar;
namespace rpar = core::rpar;
using core::format_F;
using core::format_I;
// Length of one YCOL column: y fills the first column and proposed the second, kColumn values
// later.
constexpr int kColumn = core::kMaxPoints;
constexpr int kMaxCorrections = static_cast<int>(ipar::kMaxCorrections);
constexpr int kLineColour = 3;  // blue lines from an old value to its new one

// A fresh view over the correction table in EQINI: the point numbers follow the count in IPAR, the
// values start at rpar::kFirstCorrection, and the count is passed along. Every call sees the same
// global storage.
CorrectionList corrections() {
  return {std::span(EQINI.IPAR).subspan(ipar::kCorrectionCount + 1, ipar::kMaxCorrections),
          std::span(EQINI.RPAR).subspan(rpar::kFirstCorrection, ipar::kMaxCorrections),
          EQINI.IPAR[ipar::kCorrectionCount]};
}

// Asks `prompt` until an integer in lo..hi is accepted; false on escape.
bool ask_integer(const char* prompt, int lo, int hi, std::int32_t& value) {
  for (;;) {
    core::PROMPT(prompt);
    int status = 0;
    // GETIRG status 1 is escape and 0 is accepted; any other status asks again.
    core::GETIRG(value, lo, hi, status);
    if (status == 1) return false;
    if (status == 0) return true;
  }
}

// Asks `prompt` until a real number is accepted; false on escape.
bool ask_real(const char* prompt, float& value) {
  for (;;) {
    core::PROMPT(prompt);
    int status = 0;
    core::GETREA(value, status);
    if (status == 1) return false;
    if (status == 0) return true;
  }
}

// The deglitch plot of points lo..hi (1-based) with `count` annotation
// records; returns the plot's status (1 escape).
int show_plot(const RepairRun& run, int lo, int hi, std::span<const float> annotations, int count) {
  int status = 0;
  // Points are 1-based, so the x range runs from run.x[lo - 1] to run.x[hi - 1].
  plot::MODPLO(run.name, run.x, run.y, kColumn, run.n, run.x[lo - 1], run.x[hi - 1], annotations, count, status);
  return status;
}

// A blue line at the energy of point i (1-based) from y1 to y2.
void set_line(std::span<float> record, float x, float y1, float y2) {
  // Cleared first so every word not set here is zero.
  std::fill(record.begin(), record.end(), 0.0f);
  record[plot::ann::kKind] = 2.0f;
  record[plot::ann::kColour] = kLineColour;
  // X1 equal to X2 makes the line vertical at that energy.
  record[plot::ann::kX1] = record[plot::ann::kX2] = x;
  record[plot::ann::kY1] = y1;
  record[plot::ann::kY2] = y2;
}

std::string table_line(const RepairRun& run, int i) {
  // Fixed widths keep the columns under the headers of show_table: point number in 4, energy in 9
  // with 1 decimal, value in 11 with 6 decimals.
  return format_I(i, 4) + "." + format_F(run.x[i - 1], 9, 1) + format_F(run.y[i - 1], 11, 6);
}

void show_table(const RepairRun& run, int lo, int hi) {
  core::MSGLIN(" Obs.   Energy      MuX");
  core::MSGLIN(" ====   ======   ========");
  for (int i = lo; i <= hi; ++i) core::MSGLIN(table_line(run, i));
}

// DGLMEN reads this to blank the status bar parts once the run ends.
bool points_in_status_bar = false;  // pick_bad_points wrote the status bar

// The first and last bad point clicked in the plot of the whole range,
// the status bar telling what to do; in ascending order.
void pick_bad_points(const RepairRun& run, std::int32_t& first, std::int32_t& last) {
  points_in_status_bar = true;
  show_plot(run, 1, run.n, {}, 0);
  // Widths of the three status bar parts: the instruction, the first point and the last point.
  constexpr std::array kParts = {3500, 1000, 1000};
  kit::WindowStatusBarParts(kParts);
  kit::WindowOutStatusBar(1, "Select first and last suspect point with mouse.");
  const std::span<const float> x(run.x.data(), static_cast<std::size_t>(run.n));
  float px = 0.0f, py = 0.0f;
  plot::PLPICK(px, py);
  // RANK gives the 0-based position of the clicked energy in x, and the +1 turns it into a point
  // number.
  first = numeric::RANK(px, x) + 1;
  kit::WindowOutStatusBar(2, "First point: " + format_I(first, 4));
  plot::PLPICK(px, py);
  last = numeric::RANK(px, x) + 1;
  kit::WindowOutStatusBar(3, "Last point: " + format_I(last, 4));
  kit::WindowOutStatusBar(1, " ");
  // The clicks may come right to left, so the ends are swapped to keep first <= last.
  if (last < first) std::swap(first, last);
}

// The polynomial order for `good` good points, asked when more than one
// is offered; false on escape.
bool choose_order(int good, int& order) {
  // With a highest order below 2, first order is used without asking.
  const int highest = highest_repair_order(good);
  order = 1;
  if (highest < 2) return true;
  for (;;) {
    core::MSGLIN("Choose one of the following:");
    core::MSGLIN("  1. First order interpolation.");
    core::MSGLIN("  2. Second order interpolation.");
    if (highest >= 3) core::MSGLIN("  3. Third order interpolation.");
    if (highest >= 4) core::MSGLIN("  4. Fourth order interpolation.");
    core::PROMPT("Enter number:");
    std::int32_t choice = 0;
    int status = 0;
    core::GETIRG(choice, 1, highest, status);
    if (status == 1) return false;
    if (status == 0) {
      order = choice;
      return true;
    }
  }
}

}  // namespace

ThrowAway MODGLI(RepairRun& run) {
  const int n = run.n;
  bool graphical = false;
  int cancel = 0;
  // A nonzero cancel aborts and returns {} (removed 0), so the caller changes nothing.
  core::ASKYN("Do you want to select the bad data point(s) graphically", graphical, cancel);
  if (cancel != 0) return {};
  std::int32_t first = 0, last = 0, count = 1;
  if (graphical) {
    pick_bad_points(run, first, last);
    // The count comes from the picked ends, so points 40..42 give 3.
    count = last - first + 1;
  } else {
    int status = 0;
    do {
      core::PROMPT("Enter number of consecutive bad data points");
      // Escape (status 1) leaves; any other nonzero status asks again.
      core::ASKIRG(count, 1, n, status);
      if (status == 1) return {};
    } while (status != 0);
    // first is capped at n + 1 - count so the run ends by point n; an answer of 0 cancels.
    if (!ask_integer("Enter rank-number of (first) suspect point.", 0, n + 1 - count, first) || first == 0)
      return {};
    last = first + count - 1;
  }
  // The windows are built around the run's middle. The table shows at least middle-4..middle+5 and
  // one point beyond each end; the plot shows middle-12..middle+13; both are clipped to 1..n.
  // Example: first 40, last 42, n 100 gives middle 41, table 37..46, plot 29..54.
  const int middle = (first + last) / 2;
  const int table_lo = std::max(1, std::min(middle - 4, first - 1));
  const int table_hi = std::min(n, std::max(middle + 5, last + 1));
  const int plot_lo = std::max(1, middle - 12), plot_hi = std::min(n, middle + 13);
  // Each repaired point takes one correction entry, so too long a run is refused before anything
  // changes.
  if (count + EQINI.IPAR[ipar::kCorrectionCount] > kMaxCorrections) {
    core::ERRBOX("Not more than " + format_I(kMaxCorrections, 2) + " points can be modified");
    return {};
  }
  std::array<float, 2 * plot::kAnnotationWords> annotations{};
  // A single point needs one line, since first and last coincide.
  const int lines = count == 1 ? 1 : 2;
  const auto annotate = [&](float first_end, float last_end) {
    set_line(std::span(annotations).first(plot::kAnnotationWords), run.x[first - 1], run.y[first - 1], first_end);
    set_line(std::span(annotations).last(plot::kAnnotationWords), run.x[last - 1], run.y[last - 1], last_end);
  };
  annotate(run.proposed[first - 1], run.proposed[last - 1]);
  bool see_plot = false;
  core::ASKYN2("Do you want to see a plot", see_plot, cancel);
  if (cancel != 0) return {};
  if (see_plot) {
    // This first plot marks the bad ends with lines from their values down to zero.
    annotate(0.0f, 0.0f);
    show_plot(run, plot_lo, plot_hi, annotations, lines);
  }

  for (;;) {
    // proposed is reset to y for the bad run at every return to the method menu, so a rejected
    // repair leaves nothing behind.
    std::copy(run.y.begin() + (first - 1), run.y.begin() + last, run.proposed.begin() + (first - 1));
    show_table(run, table_lo, table_hi);
    core::SKIPLN(1);
    if (count == 1) {
      core::MSGLIN("Bad data point:" + format_I(first, 7));
      core::SKIPLN(1);
      core::MSGLIN("What do you want to be done with this point?");
      core::MSGLIN("       1.  Throw it away.");
    } else {
      core::MSGLIN("Bad data points:" + format_I(first, 7) + " .." + format_I(last, 7));
      core::SKIPLN(1);
      core::MSGLIN("What do you want to be done with these points?");
      core::MSGLIN("       1.  Throw them away.");
    }
    core::MSGLIN("       2.  Cubic spline interpolation.");
    core::MSGLIN("       3.  Polynomial interpolation.");
    core::MSGLIN("       4.  Escape.");
    core::PROMPT("Enter number:");
    std::int32_t method = 0;
    int status = 0;
    core::GETIRG(method, 1, 4, status);
    if (status == 1) return {};
    if (status != 0) continue;
    if (method == 4) return {};
    if (method == 1) {
      // The later steps need kMinReductionPoints points.
      if (n - count >= kMinReductionPoints) return {first, count};
      core::MSGLIN("Not thrown away: " + std::to_string(n - count) + " observations would be left;");
      core::MSGLIN("the reduction needs at least " + std::to_string(kMinReductionPoints) + ".");
      continue;
    }
    // Cubic spline or polynomial: good points on both sides are needed.
    if (first == 1) {
      core::MSGLIN("No good data points on the left.");
      continue;
    }
    if (last == n) {
      core::MSGLIN("No good data points on the right.");
      continue;
    }
    std::int32_t left = 0, right = 0;
    // Escaping either count goes back to the method menu rather than leaving MODGLI.
    if (!ask_integer("Number of good data points on the left:", 1, first - 1, left)) continue;
    if (!ask_integer("Number of good data points on the right:", 1, n - last, right)) continue;
    // BadRun takes the 0-based ends of the run and the numbers of good neighbours on each side.
    const BadRun bad{first - 1, last - 1, left, right};
    const std::span<const float> x(run.x.data(), static_cast<std::size_t>(n));
    const std::span<const float> y(run.y.data(), static_cast<std::size_t>(n));
    std::vector<float> values;
    if (method == 2) {
      values = spline_repair(x, y, bad);
    } else {
      int order = 1;
      // The orders offered depend on left + right good points.
      if (!choose_order(left + right, order)) continue;
      PolynomialRepair repair = polynomial_repair(x, y, bad, order);
      // A singular system only brings a warning; its values are still proposed.
      if (repair.singular) {
        core::MSGLIN("MODGLI: System is singular. Proceed with caution!");
        core::PRSRET(1);
      }
      values = std::move(repair.values);
    }
    // The new values go into proposed beside y, and y stays unchanged until they are accepted.
    std::copy(values.begin(), values.end(), run.proposed.begin() + (first - 1));

    // Review until satisfied (0), or back to the methods (1, escape).
    std::int32_t verdict = 2;
    // Verdict 2 replots and asks again; escape at the verdict counts as dissatisfied.
    while (verdict == 2) {
      annotate(run.proposed[first - 1], run.proposed[last - 1]);
      show_plot(run, plot_lo, plot_hi, annotations, lines);
      do {
        core::MSGLIN(" Obs.   Energy      MuX     New value");
        core::MSGLIN(" ====   ======   ========   =========");
        for (int i = table_lo; i <= table_hi; ++i) {
          const bool bad_point = i >= first && i <= last;
          core::MSGLIN(table_line(run, i) + (bad_point ? format_F(run.proposed[i - 1], 12, 6) : ""));
        }
        core::SKIPLN(1);
        core::MSGLIN("Choose one of the following:");
        core::MSGLIN("  0.  Satisfied.");
        core::MSGLIN("  1.  Dissatisfied.");
        core::MSGLIN("  2.  Replot.");
        core::PROMPT("Enter number:");
        core::GETIRG(verdict, 0, 2, status);
        if (status == 1) verdict = 1;
      } while (status != 0 && status != 1);
    }
    if (verdict == 1) continue;

    // Each accepted point gets a journal line with its old and new value and a correction entry
    // with a positive point number, and then y is overwritten.
    for (int i = first; i <= last; ++i) {
      const float value = run.proposed[i - 1];
      run.journal.push_back("    DEGLITCH: Obs. no." + format_I(i, 5) + " changed from" +
                            format_F(run.y[i - 1], 9, 6) + " to" + format_F(value, 9, 6) + ".");
      append_correction(corrections(), i, value);
      run.y[i - 1] = value;
    }
    // Blanks the point numbers that pick_bad_points may have left in status parts 2 and 3.
    kit::WindowOutStatusBar(2, " ");
    kit::WindowOutStatusBar(3, " ");
    return {};
  }
}

void MODJMP(RepairRun& run) {
  const int n = run.n;
  // A full list takes no jump, as it takes no repaired point.
  if (EQINI.IPAR[ipar::kCorrectionCount] >= kMaxCorrections) {
    core::ERRBOX("Not more than " + format_I(kMaxCorrections, 2) + " points can be modified");
    return;
  }
  for (;;) {
    core::SKIPLN(1);
    std::int32_t njump = 0;
    // NJUMP is capped at n - 1 so at least one point follows the jump; 0 or escape leaves.
    if (!ask_integer("Enter NJUMP (rank-number of last observation before jump):", 0, n - 1, njump) || njump == 0)
      return;
    // The starting height comes from jump_fit at this NJUMP.
    const JumpFit fit = jump_fit(std::span<const float>(run.x.data(), static_cast<std::size_t>(n)),
                                 std::span<const float>(run.y.data(), static_cast<std::size_t>(n)), njump);
    if (fit.singular) {
      core::MSGLIN("MODJMP: System is singular. Proceed with caution!");
      core::PRSRET(1);
    }
    float height = fit.height;
    const int plot_lo = std::max(1, njump - 12), plot_hi = std::min(n, njump + 13);
    const int table_lo = std::max(1, njump - 4), table_hi = std::min(n, njump + 5);
    std::array<float, plot::kAnnotationWords> annotation{};
    const auto replot = [&] {
      // Points from index njump on (1-based njump + 1 onward) are shown lowered by height. The
      // annotation marks the first of them from its old to its new value. Example: NJUMP 50 shifts
      // points 51..n.
      for (int i = 0; i < n; ++i) run.proposed[i] = i < njump ? run.y[i] : run.y[i] - height;
      set_line(annotation, run.x[njump], run.y[njump], run.proposed[njump]);
      show_plot(run, plot_lo, plot_hi, annotation, 1);
    };
    replot();
    bool new_njump = false;
    // Choice 2 ends this loop, and the outer loop asks for a new NJUMP and fits again.
    while (!new_njump) {
      core::SKIPLN(1);
      show_table(run, table_lo, table_hi);
      core::SKIPLN(1);
      core::MSGLIN("NJUMP      :" + format_I(njump, 7));
      core::MSGLIN("Jump height:" + format_F(height, 10, 6));
      core::SKIPLN(1);
      core::MSGLIN("  1.  Change jump height.");
      core::MSGLIN("  2.  Change NJUMP.");
      core::MSGLIN("  3.  Replot.");
      core::MSGLIN("  4.  Escape.");
      core::MSGLIN("  0.  Satisfied with this jump.");
      core::PROMPT("Enter number:");
      std::int32_t choice = 0;
      int status = 0;
      core::GETIRG(choice, 0, 4, status);
      if (status == 1) return;
      if (status != 0) continue;
      switch (choice) {
        case 1:
          if (ask_real("Enter jump height:", height)) replot();
          break;
        case 2:
          new_njump = true;
          break;
        case 3:
          replot();
          break;
        case 4:
          return;
        case 0:
          run.journal.push_back("    DEJUMP  :  NJUMP =" + format_I(njump, 5) + "     JUMP =" + format_F(height, 10, 6));
          // A jump is stored under -njump, while repaired points are stored under their positive
          // numbers.
          append_correction(corrections(), -njump, height);
          // y is shifted from index njump on, the same points the plot lowered.
          for (int i = njump; i < n; ++i) run.y[i] -= height;
          return;
      }
    }
  }
}

void PLTPRT(RepairRun& run) {
  const int n = run.n;
  // Escape at any plot ends the whole sequence.
  if (show_plot(run, 1, n, {}, 0) == 1) return;
  for (int part = 0; part <= 5; ++part) {
    // Each part covers 3/13 of the points and overlaps the next by 1/13. With n = 130, part 0 is
    // 1..30, part 1 is 21..50 and part 5 is 101..130.
    const int lo = std::max(1, 1 + 2 * n * part / 13), hi = std::max(1, n * (2 * part + 3) / 13);
    if (show_plot(run, lo, hi, {}, 0) == 1) return;
  }
}

namespace {

// The menu of DeGlitch until Exit or Escape.
void deglitch_menu() {
  core::CLRCON();
  const core::ClockTime started = core::clock_now();
  Measurement m;
  if (!read_measurement(m)) return;
  std::int32_t* p = EQINI.IPAR;
  // DeGlitch runs only once the edge step has been reached.
  if (p[ipar::kStep] < ipar::kStepEdge) {
    core::MSGLIN("Edge energy of " + ini_name() + " was not yet determined.");
    core::PRSRET(1);
    return;
  }
  RepairRun run;
  run.name = raw_name();
  run.n = m.points();
  if (run.n < kMinReductionPoints) {
    core::MSGLIN(ini_name() + " has too few points.");
    core::PRSRET(1);
    return;
  }
  // x and y point into EQINI's columns, so the edits go straight into the storage saved on Exit.
  run.x = std::span(EQINI.XCOL[0]);
  // y spans two consecutive YCOL columns, and proposed is the second of them.
  run.y = std::span(&EQINI.YCOL[0][0], 2 * static_cast<std::size_t>(kColumn));
  run.proposed = run.y.subspan(kColumn);
  derive(m, 3, 3, run.x, run.y);
  // The heading goes in first so that every repair and removal line follows it.
  run.journal.push_back(journal_heading("MODIFY", 26, started));

  for (;;) {
    // At every return to the menu, proposed starts again as a copy of y.
    std::copy(run.y.begin(), run.y.begin() + run.n, run.proposed.begin());
    core::SKIPLN(1);
    for (const char* line : {"Options:", "", "  1.  Plotting of a specified energy range.",
                             "  2.  Automatic plotting in parts.", "  3.  Deglitch at a specified data point.",
                             "  4.  Dejump at a specified data point.", "  5.  Escape.", "  0.  Exit."})
      core::MSGLIN(line);
    core::PROMPT("Enter number:");
    std::int32_t choice = 0;
    int status = 0;
    core::GETIRG(choice, 0, 5, status);
    // Escape or choice 5 leaves without saving, so nothing is written.
    if (status == 1 || (status == 0 && choice == 5)) return;
    if (status != 0) continue;
    switch (choice) {
      case 1: {
        core::SKIPLN(1);
        core::MSGLIN("Choose EMIN, EMAX between" + format_F(run.x[0], 9, 2) + " and" +
                     format_F(run.x[run.n - 1], 9, 2));
        float emin = 0.0f, emax = 0.0f;
        for (;;) {
          // Escaping either value goes back to the menu.
          if (!ask_real("Enter value for EMIN:", emin) || !ask_real("Enter value for EMAX:", emax)) break;
          if (emin >= emax) {
            core::MSGLIN("EMAX must be greater than EMIN!");
            continue;
          }
          int plot_status = 0;
          plot::MODPLO(run.name, run.x, run.y, kColumn, run.n, emin, emax, {}, 0, plot_status);
          break;
        }
        break;
      }
      case 2:
        PLTPRT(run);
        break;
      case 3: {
        const ThrowAway removal = MODGLI(run);
        // removed 0 means a repair was recorded or the dialogue was cancelled, so there is nothing
        // to remove.
        if (removal.removed <= 0) break;
        const int f = removal.first, c = removal.removed, n = run.n;
        // The same points leave the measurement columns and the working arrays so that they stay
        // aligned; n is the count before removal.
        for (std::vector<float>* column : {&m.energy, &m.signal1, &m.signal2, &m.signal3})
          remove_points(*column, n, f, c);
        remove_points(run.x, n, f, c);
        remove_points(run.y, n, f, c);
        // Correction entries are renumbered to match the removed points.
        renumber_corrections(corrections(), f, c);
        run.n = n - c;
        p[ipar::kPoints] = run.n;
        core::SKIPLN(1);
        if (c == 1) {
          run.journal.push_back("    DEGLITCH: Observation no." + format_I(f, 5) + " removed.");
          core::MSGLIN("Observation no." + format_I(f, 5) + " has been removed.");
        } else {
          run.journal.push_back("    DEGLITCH: Observation nos." + format_I(f, 5) + " .." + format_I(f + c - 1, 5) +
                                " removed.");
          core::MSGLIN("Observation nos." + format_I(f, 5) + " .." + format_I(f + c - 1, 5) + " have been removed.");
        }
        core::MSGLIN("Please note that this involved renumbering of observations.");
        core::MSGLIN("The number of observations now is" + format_I(run.n, 5) + ".");
        break;
      }
      case 4:
        MODJMP(run);
        break;
      case 0: {
        p[ipar::kStep] = ipar::kStepEdge;
        std::vector<std::string> records;
        // Each journal line is cut to 79 characters and its trailing blanks trimmed.
        for (const std::string& line : run.journal) records.push_back(without_trailing_blanks(line.substr(0, 79)));
        save_step(m, records);
        core::SKIPLN(1);
        core::MSGLIN("*** The files " + ini_name() + " and " + journal_name() + " were updated. ***");
        core::PRSRET(1);
        return;
      }
    }
  }
}

}  // namespace

void DGLMEN() {
  // Reset before the run so that only a pick made during this run blanks the status bar.
  points_in_status_bar = false;
  deglitch_menu();
  // The points picked last are no news once DeGlitch has ended.
  if (points_in_status_bar)
    for (int part = 1; part <= 3; ++part) kit::WindowOutStatusBar(part, " ");
}

}  // namespace reduction
