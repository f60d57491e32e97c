// The check of a multiple-shell model before a fit.
#include "fit/engine/chkfit.h"

#include <string>

#include "core/choosers/datapath.h"
#include "core/console/fmtint.h"
#include "core/files/textfile.h"
#include "fit/model/crvstr.h"
#include "fit/engine/fit_statistics.h"
#include "fit/engine/fit_preparation.h"
#include "numeric/numfmt.h"

namespace fit {
namespace {

// I4 field used inside the messages.
std::string number(int n) { return numeric::format_I(n, 4); }
// F6.2 field used for k and R limits in the messages.
std::string fixed(double x) { return numeric::format_F(x, 6, 2); }

// Looks only in the work directory.
bool in_work(const std::string& name) { return core::file_exists(core::work_path(name)); }
// Falls back to the reference directory when the work directory lacks the file.
bool in_work_or_ref(const std::string& name) {
  return in_work(name) || core::file_exists(core::ref_path(name));
}

// Shells w = 1..NSHELL and slots beyond it are checked only up to 9.
int shells_of(const Fitmod& model) { return std::min(std::max(model.NSHELL, 0), kShells); }

// Checks parameters 3 up to kParams of each shell. Each problem goes through ERRLST with ok, which
// CHKFIT reads after the call.
void check_parameters(Fitmod& model, int& ok) {
  int n_free = 0;
  for (int w = 1; w <= shells_of(model); ++w)
    for (int j = 3; j <= kParams; ++j) {
      const std::string shell = "Shell no. " + number(w) + ": " + model.parnam(j).trimmed() + ": ";
      // A ratio must point at another existing shell; 0 means no ratio. With NSHELL 3, shell 2
      // with a ratio to shell 2 or to shell 4 is reported.
      if (model.ratref(j, w) != 0 &&
          (model.ratref(j, w) == w || model.ratref(j, w) < 1 || model.ratref(j, w) > model.NSHELL))
        ERRLST(ok, shell + "Ratio with shell " + number(model.ratref(j, w)) + " is not possible.");
      // chi divides by R²: a distance of 0 or below has no model.
      if (j == par::kR && model.param(j, w) <= 0.0)
        ERRLST(ok, shell + "Value " + core::FMTDBL(model.param(j, w), 3) + " must be larger than 0.");
      // Only free parameters count toward the limit on free parameters and need limits of their
      // own.
      if (model.free_flag(j, w) != 1) continue;
      ++n_free;
      // PARDEC is indexed from 0 by parameter, so j − 1 gives the decimals for this parameter's
      // messages.
      const int decimals = Fitfmt::PARDEC[j - 1];
      // This is a chain: a missing lower limit hides the other lower-limit messages, and a
      // non-positive R limit is reported before any comparison with the value.
      if (model.haslow(j, w) == 0) {
        ERRLST(ok, shell + "Lower limit not set.");
      } else if (j == par::kR && model.lower(j, w) <= 0.0) {
        ERRLST(ok, shell + "Lower limit " + core::FMTDBL(model.lower(j, w), 3) + " must be larger than 0.");
      } else if (model.param(j, w) < model.lower(j, w)) {
        ERRLST(ok, shell + "Value " + core::FMTDBL(model.param(j, w), decimals) + "  < lower limit   " +
                       core::FMTDBL(model.lower(j, w), decimals));
      }
      // The upper limit is checked on its own, so one parameter can report both a lower and an
      // upper problem.
      if (model.hasupp(j, w) == 0) {
        ERRLST(ok, shell + "Upper limit not set.");
      } else if (model.param(j, w) > model.upper(j, w)) {
        ERRLST(ok, shell + "Value " + core::FMTDBL(model.param(j, w), decimals) + "  > upper limit   " +
                       core::FMTDBL(model.upper(j, w), decimals));
      }
    }
  // Counts the free flags of all shells together, not per shell.
  if (n_free > kMaxFree)
    ERRLST(ok, "Number of free parameters (= " + number(n_free) + " ) must be in the range 0 .. 16.");
  // Only parameters 3 to 6 can carry a sum, and a sum value of 0 means that parameter has none.
  for (int j = 3; j <= 6; ++j) {
    if (model.sumval(j) == 0.0) continue;
    // Entry 0 of the list holds the number of components, and entries 1..count hold shell numbers.
    const int count = model.sumlst(j, 0);
    // A bad count and a listed shell outside 1..NSHELL get the same message. The loop stops at
    // kShells, so an oversized count never reads beyond the list.
    bool beyond = count < 2 || count > kShells;
    for (int m = 1; m <= count && m <= kShells; ++m)
      beyond = beyond || model.sumlst(j, m) < 1 || model.sumlst(j, m) > model.NSHELL;
    if (beyond) ERRLST(ok, "Sum of " + model.parnam(j).trimmed() + ": A sum needs at least two components!");
  }
}

// The number of plots is clamped to 0..kPlots before the loop.
void check_plots(const Fitmod& model, int& ok) {
  for (int p = 1; p <= std::min(std::max(model.NPLOT, 0), kPlots); ++p) {
    const std::string plot = "Plot no. " + number(p) + ": ";
    const std::string kind = model.plkind(p).str();
    if (kind != "F" && kind != "C") ERRLST(ok, plot + "Plot type '" + kind + "' invalid.");
    // A combination used by the plot is void when comb is 0 for every index from 0 to the checked
    // shell count.
    for (int k = 1; k <= kCombinations; ++k) {
      if (model.curves(-k, p) == 0) continue;
      bool is_void = true;
      for (int i = 0; i <= shells_of(model); ++i) is_void = is_void && model.comb(i, k) == 0;
      if (is_void)
        ERRLST(ok, plot + "Curves " + curve_string(model, p) + " : '" +
                       std::string(1, static_cast<char>('A' + k - 1)) + "' is void.");
    }
    if (model.plkmax(p) <= model.plkmin(p))
      ERRLST(ok, plot + "KMIN (= " + fixed(model.plkmin(p)) + " ) must be less than KMAX (= " +
                     fixed(model.plkmax(p)) + " ).");
    if (model.plkw(p) < 0 || model.plkw(p) > 3)
      ERRLST(ok, plot + "K-weight (= " + number(model.plkw(p)) + " ) must be in the range 0 .. 3.");
    // The R range and the correction are checked only for plots of type F.
    if (kind != "F") continue;
    if (model.plrmax(p) <= model.plrmin(p))
      ERRLST(ok, plot + "RMIN (= " + fixed(model.plrmin(p)) + " ) must be less than RMAX (= " +
                     fixed(model.plrmax(p)) + " ).");
    if (model.plcorr(p) < 0 || model.plcorr(p) > 2) {
      ERRLST(ok, plot + "Correction type (= " + number(model.plcorr(p)) +
                     " ) must be in the range 0 .. 2.");
    } else if (model.plcorr(p) > 0) {
      const std::string ref = model.plref(p).trimmed();
      if (ref.empty())
        ERRLST(ok, plot + "you haven't defined the reference file.");
      else if (!in_work_or_ref(ref))
        ERRLST(ok, plot + "Reference file " + ref + " does not exist.");
    }
  }
}

// NEW = 1 and the remembered name updated when the name differs from it.
void decide(const Name13& name, Name13& last, std::int32_t& is_new) {
  // The untrimmed names are compared, so a difference in blanks alone also counts as new.
  is_new = name.str() != last.str() ? 1 : 0;
  if (is_new) last = name;
}

}  // namespace

int CHKFIT(Fitmod& model) {
  // ok starts at 1, and the check is passed only if it is still 1 at the end.
  int ok = 1;
  const std::string data = model.DATFIL.trimmed();
  // The data file must be named and of a known kind. Its existence is checked only when it differs
  // from LSTDAT, so the file last read is not looked up again.
  if (data.empty()) {
    ERRLST(ok, "You haven't defined the raw data file.");
  } else if (data_kind(data) == DataKind::other) {
    ERRLST(ok, "Raw data file " + data + " is not a .CHI, .CAL, .INF or .FT file.");
  } else if (model.DATFIL.str() != model.LSTDAT.str() && !in_work(data)) {
    ERRLST(ok, "Raw data file " + data + " does not exist.");
  }
  // A bad data file ends the check before the ranges are looked at.
  if (ok == 0) return ok;

  if (model.KMAX <= model.KMIN)
    ERRLST(ok, "KMIN (= " + fixed(model.KMIN) + " ) must be less than KMAX (= " + fixed(model.KMAX) + " ).");
  // The R range is the window of the inverse transform and the range of
  // an R-space fit: an empty one leaves nothing to fit or show.
  if (model.RMAX <= model.RMIN)
    ERRLST(ok, "RMIN (= " + fixed(model.RMIN) + " ) must be less than RMAX (= " + fixed(model.RMAX) + " ).");
  if (model.KWEIGHT < 0 || model.KWEIGHT > 3)
    ERRLST(ok, "K-weight (= " + number(model.KWEIGHT) + " ) must be in the range 0 .. 3.");
  // A bad shell count causes a return below, before any shell loop runs.
  if (model.NSHELL < 1 || model.NSHELL > kShells)
    ERRLST(ok, "Number of shells (= " + number(model.NSHELL) + " ) must be in the range 1 .. " +
                   number(kShells) + ".");
  if (model.CORKND < 0 || model.CORKND > 2)
    ERRLST(ok, "Fourier Transform type (= " + number(model.CORKND) + " ) must be in the range 0 .. 2.");
  // The correction file is compared with slot 0 of the remembered references, in the same way as
  // the data file.
  if (model.CORKND == 1 || model.CORKND == 2) {
    const std::string corfil = model.corfil().trimmed();
    if (corfil.empty())
      ERRLST(ok, "You haven't defined the correction file for the FT.");
    else if (model.corfil().str() != model.lstref(0).str() && !in_work_or_ref(corfil))
      ERRLST(ok, "Reference file " + corfil + " does not exist.");
  }
  // Only with valid ranges and counts do the shell and parameter checks run.
  if (ok == 0) return ok;

  // The existence of each shell's reference file is skipped when it equals the name remembered for
  // that shell.
  for (int w = 1; w <= shells_of(model); ++w) {
    const std::string ref = model.reffil(w).trimmed();
    if (ref.empty())
      ERRLST(ok, "Shell no. " + number(w) + ": you haven't defined the reference file.");
    else if (model.reffil(w).str() != model.lstref(w).str() && !in_work_or_ref(ref))
      ERRLST(ok, "Shell no. " + number(w) + ": Reference file " + ref + " does not exist.");
  }
  // Parameters and plots are two further groups, and each one ends the check when it lists an
  // error.
  check_parameters(model, ok);
  if (ok == 0) return ok;
  check_plots(model, ok);
  if (ok == 0) return ok;

  // Only a model that passed every check updates the remembered names. The existence checks above
  // rely on those names, so a failed check leaves them unchanged.
  decide(model.DATFIL, model.LSTDAT, model.NEWDAT);
  if (model.CORKND > 0) decide(model.corfil(), model.lstref(0), model.newref(0));
  // NSHELL is known here to lie in 1..kShells, so it is used without clamping.
  for (int w = 1; w <= model.NSHELL; ++w) decide(model.reffil(w), model.lstref(w), model.newref(w));
  model.FITTYP = fit_type_for(model.FITTYP, data_kind(data));
  return ok;
}

}  // namespace fit
