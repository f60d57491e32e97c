// Calculate EXAFS: the final chi(k) of a normalised measurement as a .CHI
// file.
#include <cmath>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/choosers/clashes.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/choosers/offered.h"
#include "core/console/msglin.h"
#include "core/files/finite.h"
#include "core/files/textfile.h"
#include "core/files/wrchi.h"
#include "plot/mixplo.h"
#include "reduction/steps/background.h"
#include "reduction/steps/measurement.h"
#include "reduction/steps/steps.h"

namespace reduction {

using core::EQINI;
namespace ipar = core::ipar;
namespace rpar = core::rpar;

namespace {

// Why the chi of the last Background step cannot be normalised as the
// measurement's Normalise chose (`kind` 1 by the edge jump `jump`, 2 by
// the background), in words; empty when it can.
std::string not_normalised_cause(const StoredBackground& background, int kind, float dc, float jump) {
  // The checks run in the order the divisions need them: DC first, since every point is divided by
  // it, then the background range, then the jump, and each point last.
  if (dc == 0.0f) return "its preliminary edge jump DC(PRELIM) is 0";
  if (!std::isfinite(dc)) return "its preliminary edge jump DC(PRELIM) is " + core::number_text(dc);
  // error is non-zero when stored_background found the stored range not fitting, or when BCKSPL
  // returned a non-zero status.
  if (background.k.empty() || background.error != 0) return "its background range holds no points";
  if (kind == 1 && jump == 0.0f) return "its edge jump is 0";
  for (std::size_t i = 0; i < background.k.size(); ++i) {
    const std::string at = " at k = " + core::number_text(background.k[i]);
    if (kind == 2 && background.bg[i] == 0.0f) return "its background is 0" + at;
    // Each point is computed as the chosen normalisation would compute it: kind 1 gives dc * chi /
    // jump and kind 2 gives chi / bg. Any other kind keeps chi as it is, so only a non-finite chi
    // stops it.
    const float value = kind == 1 ? dc * background.chi[i] / jump
                        : kind == 2 ? background.chi[i] / background.bg[i] : background.chi[i];
    if (!std::isfinite(value)) return "chi would be " + core::number_text(value) + at;
  }
  return {};
}

}  // namespace

void FINCHI() {
  core::CLRCON();
  core::MSGLIN("     P R O D U C T I O N   O F   F I N A L   C H I");
  core::MSGLIN("     =============================================");
  const core::ClockTime started = core::clock_now();
  Measurement m;
  if (!read_measurement(m)) return;
  const std::int32_t* p = EQINI.IPAR;
  const float* r = EQINI.RPAR;
  // Only measurements past Normalise have the background and jump this step needs.
  if (p[ipar::kStep] < ipar::kStepNormalised) {
    core::SKIPLN(1);
    core::MSGLIN(ini_name() + " not ready for .CHI file production.");
    core::PRSRET(1);
    return;
  }
  const int n = m.points();
  const float dc = r[rpar::kPreliminaryJump];
  std::vector<float> x(core::kMaxPoints), y(core::kMaxPoints), yn(core::kMaxPoints);
  derive(m, 3, 3, x, y);
  // y is divided by the preliminary edge jump before the background spline. A dc of 0 gives
  // non-finite values, and not_normalised_cause reports it first.
  for (int i = 0; i < n; ++i) yn[i] = y[i] * (1.0f / dc);
  StoredBackground background = stored_background(std::span(x).first(n), yn);
  const std::string cause = not_normalised_cause(background, p[ipar::kNormalisation], dc, r[rpar::kEdgeJump]);
  // A false result from normalised_chi, when no cause was found beforehand, is reported as a zero
  // divisor.
  if (!cause.empty() ||
      !normalised_chi(background.chi, background.bg, p[ipar::kNormalisation], dc, r[rpar::kEdgeJump])) {
    core::MSGLIN("No .CHI file written: chi of " + ini_name() + " cannot be normalised: " +
                 (cause.empty() ? "a divisor is 0" : cause) + ".");
    core::PRSRET(1);
    return;
  }
  const int grid = static_cast<int>(background.k.size());
  // Both the raw name and the finished title are cut to 32 characters.
  const std::string title = (raw_name().substr(0, 32) + ":   Final CHI plot.").substr(0, 32);
  int status = 0;
  plot::ONEPLO(background.k, background.chi, grid, title, "k (1/\xC5)", "Chi", background.k.front(),
               background.k.back(), {}, 0, status);

  const std::string ini = ini_name();
  // No longer name than the readers of .CHI files take.
  core::FixedText<core::kExafsNameLength> name(core::offered_name(ini, ".CHI", core::kExafsNameLength));
  int chosen = core::kCancelled;
  // The rule names this measurement's .INI and journal as inputs, and the chosen output name is
  // checked against them.
  core::GTFTYP("EXAFS Data File", ".CHI", name, chosen,
               core::inputs_rule({{core::work_path(ini), "is the measurement of this chi"},
                                  {core::work_path(journal_name()), "is the journal of this measurement"}}));
  if (chosen != core::kChosen) return;
  const std::string file = name.trimmed();
  const core::FileStatus written =
      core::write_chi_file(core::work_path(file), file, std::span<const float>(background.k),
                           std::span<const float>(background.chi), {}, {});
  // A failed write ends through io_error_exit before the journal is touched.
  if (!written.ok) core::io_error_exit(written);
  append_journal({journal_heading("CREATE CHI", 26, started), "    FILE " + file + " CREATED"});
  core::SKIPLN(1);
  core::MSGLIN("*** File " + file + " has been created. ***");
  core::MSGLIN("File " + journal_name() + " has been renewed.");
  core::PRSRET(1);
}

}  // namespace reduction
