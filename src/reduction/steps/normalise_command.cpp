// Normalize: the choice of normalisation by the edge jump at EVNORM or
// by the background, stored for the final chi.
#include <cmath>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/msglin.h"
#include "core/files/numfmt.h"
#include "plot/mixplo.h"
#include "plot/planno.h"
#include "reduction/steps/background.h"
#include "reduction/steps/measurement.h"
#include "reduction/steps/steps.h"

namespace reduction {
namespace {

using core::EQINI;
namespace ipar = core::ipar;
namespace rpar = core::rpar;
// Each work array holds two columns of this length; column 2 starts at index kColumn, so the
// background never overlaps the measured points.
constexpr std::size_t kColumn = core::kMaxPoints;

// The plot of y and the background on the energy scale, with the line at
// EVNORM.
void plot_jump(std::span<const float> xy_x, std::span<const float> xy_y, int n, int grid_points,
               float evnorm, float jump) {
  // The raw name is cut to 30 characters before the suffix and the whole title to 30 again, so a
  // name of 30 characters or more loses the suffix entirely.
  const std::string title = (normalised_text(raw_name()).substr(0, 30) + ":   Normalisation").substr(0, 30);
  // Same annotation layout as PREPLO's interval lines: a line of kind 2 from (EVNORM, jump)
  // straight down to (EVNORM, 0) marks where the jump is read.
  const float record[plot::kAnnotationWords] = {2.0f, 3.0f, 0.0f, evnorm, jump, evnorm, 0.0f, 0, 0, 0};
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  const std::vector<std::string> legend = {"0", "0EVNORM:",
                                           std::string("0").append(core::format_F(evnorm, 6, 2)) + " eV"};
  // Column 1 carries the n measured points, column 2 the grid points of the stored background.
  const int n_points[2] = {n, grid_points};
  int status = 0;
  // The energy axis shows only EVNORM ± 150 eV, with the one annotation record.
  plot::LEGPLO(xy_x, xy_y, static_cast<int>(kColumn), 2, n_points, legend, 3, title, "Energy (eV)", "MuX",
               evnorm - 150.0f, evnorm + 150.0f, record, 1, status);
}

}  // namespace

void NORMLZ() {
  core::CLRCON();
  core::MSGLIN("     N O R M A L I S A T I O N");
  core::MSGLIN("     =========================");
  const core::ClockTime started = core::clock_now();
  Measurement m;
  // The reader has already shown its box when this fails, so the command just ends.
  if (!read_measurement(m)) return;
  std::int32_t* p = EQINI.IPAR;
  float* r = EQINI.RPAR;
  // Normalising needs the background step done; a measurement past it may be normalised again only
  // after the user confirms below.
  if (p[ipar::kStep] < ipar::kStepBackground) {
    core::SKIPLN(1);
    core::MSGLIN("Background of " + ini_name() + " was not yet determined.");
    core::PRSRET(1);
    return;
  }
  if (p[ipar::kStep] > ipar::kStepBackground) {
    core::SKIPLN(1);
    core::MSGLIN(ini_name() + " was already normalised.");
    bool yes = false;
    int cancel = 0;
    core::ASKYN("Do you want to continue", yes, cancel);
    if (!yes || cancel != 0) return;
  }
  const int n = m.points();
  // DC divides every y below, so a zero or non-finite value ends the command before anything is
  // computed or saved.
  const float dc = r[rpar::kPreliminaryJump];
  if (dc == 0.0f || !std::isfinite(dc)) {
    core::MSGLIN("Not normalised: the preliminary edge jump DC(PRELIM) of " + ini_name() + " is 0.");
    core::PRSRET(1);
    return;
  }
  // Column 1: (x, y); column 2: the background on the energy scale.
  std::vector<float> xs(2 * kColumn), ys(2 * kColumn), yn(kColumn);
  derive(m, 3, 3, xs, ys);
  // yn is y / DC, the scale stored_background expects.
  for (int i = 0; i < n; ++i) yn[i] = ys[i] * (1.0f / dc);
  // Only the first n abscissae are passed; the background comes back on its own grid of
  // background.k.size() points.
  const StoredBackground background = stored_background(std::span(xs).first(n), yn);
  const int grid = static_cast<int>(background.k.size());
  // The background is scaled back by DC into column 2 of ys, so it plots on the same MuX scale as
  // y.
  for (int i = 0; i < grid; ++i) ys[kColumn + i] = dc * background.bg[i];

  while (true) {
    core::SKIPLN(1);
    core::MSGLIN("Choose one of the following:");
    core::MSGLIN("  1. Division by edge jump.");
    core::MSGLIN("  2. Division by background.");
    core::PROMPT("Enter number:");
    // The stored choice is offered as the default; status 1 escapes without saving, any other
    // non-zero status asks again.
    std::int32_t kind = p[ipar::kNormalisation];
    int status = 0;
    core::ASKIRG(kind, 1, 2, status);
    if (status == 1) return;
    if (status != 0) continue;
    p[ipar::kNormalisation] = kind;
    break;
  }

  // The date of the heading is placed at column 26 of the journal record.
  std::vector<std::string> records = {journal_heading("NORMALISATION", 26, started)};
  if (p[ipar::kNormalisation] == 2) {
    records.push_back("    NORMALISATION BY BACKGROUND");
  } else {
    // EVNORM starts at 50 on every run, whatever an earlier normalisation stored.
    float evnorm = 50.0f;
    float jump = 0.0f;
    // edge_jump fills column 2 of xs with the background's energies and returns the jump at
    // EVNORM; the plot is redrawn with the new line each time.
    auto recompute = [&] {
      jump = edge_jump(background.k, background.bg, dc, evnorm,
                       std::span(xs).subspan(kColumn, static_cast<std::size_t>(grid)));
      plot_jump(xs, ys, n, grid, evnorm, jump);
    };
    // With no background points there is no energy range for EVNORM, and lo/hi below would index
    // before column 2.
    if (grid == 0) {
      core::MSGLIN("Not normalised: the background of " + ini_name() + " has no points.");
      core::PRSRET(1);
      return;
    }
    recompute();
    bool satisfied = false;
    while (!satisfied) {
      core::SKIPLN(1);
      core::MSGLIN("Choose one of the following:");
      core::MSGLIN("  0.  Satisfied with this value.");
      core::MSGLIN("  1.  Replot.");
      core::MSGLIN("  2.  Change value of EVNORM.");
      std::int32_t choice = 0;
      int status = 0;
      core::GETIRG(choice, 0, 2, status);
      if (status == 1) return;
      if (status != 0) continue;
      if (choice == 0) satisfied = true;
      if (choice == 1) plot_jump(xs, ys, n, grid, evnorm, jump);
      if (choice == 2) {
        // EVNORM is limited to the background's energy range, read from column 2 as filled by the
        // last edge_jump.
        const float lo = xs[kColumn], hi = xs[kColumn + grid - 1];
        do {
          core::PROMPT("Enter value of EVNORM:");
          core::GETRRG(evnorm, lo, hi, 2, status);
          if (status == 1) return;
        } while (status != 0);
        recompute();
      }
    }
    // The jump becomes a divisor of the final chi, so zero or non-finite ends the command unsaved.
    if (jump == 0.0f || !std::isfinite(jump)) {
      core::MSGLIN("Not normalised: the edge jump of " + ini_name() + " at EVNORM is 0.");
      core::PRSRET(1);
      return;
    }
    r[rpar::kNormalisationEnergy] = evnorm;
    r[rpar::kEdgeJump] = jump;
    for (const std::string& line : edge_jump_lines(evnorm, jump)) records.push_back(line);
  }
  // The step advances only here, after every escape point, so an escaped dialogue writes neither
  // file.
  p[ipar::kStep] = ipar::kStepNormalised;
  save_step(m, records);
  core::SKIPLN(1);
  core::MSGLIN("*** The files " + ini_name() + " and " + journal_name() + " were updated. ***");
  core::PRSRET(1);
}

}  // namespace reduction
