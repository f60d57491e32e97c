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

void FINCHI() {
  core::CLRCON();
  core::MSGLIN("     P R O D U C T I O N   O F   F I N A L   C H I");
  core::MSGLIN("     =============================================");
  const core::ClockTime started = core::clock_now();
  Measurement m;
  if (!read_measurement(m)) return;
  const std::int32_t* p = EQINI.IPAR;
  const float* r = EQINI.RPAR;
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
  for (int i = 0; i < n; ++i) yn[i] = y[i] * (1.0f / dc);
  StoredBackground background = stored_background(std::span(x).first(n), yn);
  if (dc == 0.0f || !std::isfinite(dc) || background.k.empty() ||
      !normalised_chi(background.chi, background.bg, p[ipar::kNormalisation], dc, r[rpar::kEdgeJump])) {
    core::MSGLIN("No .CHI file written: chi of " + ini_name() + " cannot be normalised (a divisor is 0).");
    core::PRSRET(1);
    return;
  }
  const int grid = static_cast<int>(background.k.size());
  const std::string title = (raw_name().substr(0, 32) + ":   Final CHI plot.").substr(0, 32);
  int status = 0;
  plot::ONEPLO(background.k, background.chi, grid, title, "k (1/\xC5)", "Chi", background.k.front(),
               background.k.back(), {}, 0, status);

  const std::string ini = ini_name();
  // No longer name than the readers of .CHI files take.
  core::FixedText<core::kExafsNameLength> name(core::offered_name(ini, ".CHI", core::kExafsNameLength));
  int chosen = core::kCancelled;
  core::GTFTYP("EXAFS Data File", ".CHI", name, chosen,
               core::inputs_rule({{core::work_path(ini), "is the measurement of this chi"},
                                  {core::work_path(journal_name()), "is the journal of this measurement"}}));
  if (chosen != core::kChosen) return;
  const std::string file = name.trimmed();
  const core::FileStatus written =
      core::write_chi_file(core::work_path(file), file, std::span<const float>(background.k),
                           std::span<const float>(background.chi), {}, {});
  if (!written.ok) core::io_error_exit(written);
  append_journal({journal_heading("CREATE CHI", 26, started), "    FILE " + file + " CREATED"});
  core::SKIPLN(1);
  core::MSGLIN("*** File " + file + " has been created. ***");
  core::MSGLIN("File " + journal_name() + " has been renewed.");
  core::PRSRET(1);
}

}  // namespace reduction
