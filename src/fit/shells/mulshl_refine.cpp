// The Refine button of the Multiple Shell Analysis dialog: check, read,
// open the log, fit, report, and offer the plots; and the Errors and
// Correlations pages of the last fit.
#include "fit/shells/mulshl_refine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "core/files/channel.h"
#include "fit/engine/chkfit.h"
#include "fit/engine/fit_bridge.h"
#include "fit/model/fitmod.h"
#include "fit/engine/fitmul.h"
#include "fit/shells/mulshl.h"
#include "fit/shells/mulshl_plots.h"
#include "fit/engine/rdfitd.h"
#include "fit/shells/refine_log.h"
#include "kit/dialogs/dialog.h"
#include "transform/ftf.h"
#include "transform/ftgrid.h"

namespace fit {

namespace {

constexpr int kDialog = 105, kProgressPage = 114;

// The last fit, for the plots and the Errors and Correlations pages.
struct LastFit {
  BlockFit blocks;
  ShellModel shells;
  FitTexts texts;
  FitOutcome outcome;
};
std::unique_ptr<LastFit> last_fit;

FigureHistory history{};

// The k-weight of the transform data in FITWRK. It comes with the data
// file and stays as long as the data do: a Refine with the same data
// reads nothing and must back-transform them at the same weight.
int data_k_weight = 0;

bool blank(const Name13& name) { return name.trimmed().empty(); }

}  // namespace

void refine(bool& fit_done) {
  Fitmod& m = FITMOD;
  if (blank(m.DATFIL)) {
    core::ERRBOX("You must define or read parameters \nbefore you can start a calculation or fit!");
    return;
  }
  if (CHKFIT(m) == 0) {
    core::PRSRET(0);
    return;
  }
  core::CLRCON();
  // The log of the last fit stays in use while the data file is the same;
  // after a cancelled log chooser none is open and the user is asked again.
  const bool keep_log = m.NEWDAT == 0 && fit_done && core::channel_is_open(kLogChannel);
  if (m.NEWDAT == 1) data_k_weight = 0;  // other data: the weight comes with them
  if (!RDFITD(m, FITWRK, data_k_weight)) return;
  PREPFT(m, FITWRK, data_k_weight);
  if (!keep_log && !open_fit_log(m.DATFIL.trimmed(), fit_inputs(m))) return;
  if (CHKRNG(m, FITWRK) == 0) return;
  shift_history(history);

  kit::WDialogSelect(kDialog);
  kit::WDialogShow(-1, -1, 0, 2);
  kit::WDialogSetTab(1050, kProgressPage);
  kit::WDialogSelect(kProgressPage);
  auto fit = std::make_unique<LastFit>();
  fit_data_from_blocks(m, FITWRK, data_k_weight, fit->blocks);
  fit->shells = to_shell_model(m);
  fit->texts = fit_texts(m);
  FitProgress progress;
  progress.free_parameters = [](int n) { kit::WDialogPutInteger(1109, n); };
  progress.iteration = [](int n) { kit::WDialogPutInteger(1108, n); };
  int weight = m.WEIGHT;
  fit->outcome = FITMUL(fit->blocks.data, fit->shells, weight, kLogChannel, fit->texts, progress);
  m.WEIGHT = weight;
  const FitOutcome& outcome = fit->outcome;
  // A model that is not finite somewhere gives no results, no parameters
  // and nothing to save: the user learns which shell and values made it.
  if (const std::string fault = non_finite_model(fit->blocks.data, fit->shells, outcome); !fault.empty()) {
    last_fit.reset();
    fit_done = false;
    core::ERRBOX(fault);
    return;
  }
  const double figures[kFigures] = {outcome.good, outcome.vark0, outcome.varkw, outcome.varftm, outcome.varfti};
  for (int f = 0; f < kFigures; ++f) history[f][0] = figures[f];
  write_results(kLogChannel, m.KWEIGHT, fit->shells, outcome, fit->texts);
  store_parameters(fit->shells, m);
  // The chi of each shell over the model's points, for plots and Save Data.
  const int last = std::clamp(m.IKR2, 1, static_cast<int>(core::kMaxPoints)) - 1;
  std::fill(&FITWRK.CHISH[0][0], &FITWRK.CHISH[0][0] + kShells * core::kMaxPoints, 0.0);
  CALCHI(std::span<const double>(FITWRK.KDAT), fit->blocks.references,
         std::span<const double>(&fit->shells.param[0][0], kMaxShells * kParamsPerShell), m.NSHELL, 0, last,
         core::kMaxPoints, std::span<double>(&FITWRK.CHISH[0][0], kShells * core::kMaxPoints));
  last_fit = std::move(fit);

  SHLGRD();
  show_figures(history);
  kit::WDialogSelect(kDialog);
  kit::WDialogFieldState(1091, kit::kFieldEnabled);
  kit::WDialogFieldState(1107, kit::kFieldEnabled);
  fit_done = true;

  bool yes = false;
  int cancel = 0;
  core::ASKYN("Do you want to see plots", yes, cancel);
  if (!yes) return;
  kit::WDialogSelect(kDialog);
  kit::WDialogHide();
  // Transform data: the residuals compare the file's transform with the
  // model's transform at the file's k-weight.
  const FitData& data = last_fit->blocks.data;
  std::vector<std::complex<double>> model_ft_file = last_fit->outcome.model_ft;
  if (data.transform_data() && data.file_k_weight != data.k_weight && !last_fit->outcome.model.empty()) {
    FitWork scratch;
    const std::size_t n = last_fit->outcome.model.size();
    model_ft_file.assign(transform::kRPoints, {});
    transform::forward_transform(std::span<const double>(FITWRK.KDAT).first(n), last_fit->outcome.model, data.kmin,
                                 data.kmax, data.file_k_weight, data.correction_kind, data.correction, scratch.grid,
                                 scratch.sine_table, scratch.r, model_ft_file);
  }
  CALEXA(last_fit->outcome.model, last_fit->outcome.model_ft, model_ft_file,
         data.transform_data() ? data.file_k_weight : m.KWEIGHT);
  if (m.NPLOT >= 1) {
    core::ASKYN("Do you want to see the plots you defined", yes, cancel);
    if (yes) PLTFIT();
  }
}

bool show_errors() {
  if (!last_fit) return false;
  Deviations deviations{};
  ERRPAR(last_fit->blocks.data, last_fit->shells, kLogChannel, last_fit->texts, deviations);
  RESGRD(last_fit->shells, last_fit->texts, deviations);
  return true;
}

bool show_correlations() {
  if (!last_fit) return false;
  Correlations correlations{};
  int n_free = 0;
  COVARS(last_fit->blocks.data, last_fit->shells, kLogChannel, last_fit->texts, correlations, n_free);
  CORGRD(last_fit->shells, n_free, correlations);
  return true;
}

void close_fit_log() { core::close_channel(kLogChannel); }

}  // namespace fit
