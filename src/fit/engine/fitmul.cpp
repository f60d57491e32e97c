// The fit as the user sees it.
#include "fit/engine/fitmul.h"

#include <algorithm>

#include "core/console/askyn.h"
#include "core/console/msglin.h"
#include "core/files/channel.h"
#include "core/files/clock.h"
#include "core/files/finite.h"
#include "fit/engine/fit_report.h"
#include "kit/dialogs/dialog.h"
#include "kit/dialogs/grid.h"
#include "numeric/csder.h"

namespace fit {
namespace {

// Channel 6 is the console: write_lines sends its lines through MSGLIN instead of the channel
// writer.
constexpr int kConsole = 6;
// Dialog numbers of the Errors page and the Correlations page; both pages fill the same grid,
// kPageGrid.
constexpr int kErrorsPage = 102;
constexpr int kCorrelationsPage = 117;
constexpr int kPageGrid = 1052;

// Lines as they stand in the file; on the console without the log's
// leading blank.
void write_lines(int unit, const std::vector<std::string>& lines) {
  // Each console line loses its first character, the log's leading blank, and an empty line stays
  // empty; any other channel gets the line unchanged.
  for (const std::string& line : lines) {
    if (unit == kConsole)
      core::MSGLIN(line.empty() ? line : line.substr(1));
    else
      core::write_channel_line(unit, line);
  }
}

// The spline's out-of-range lines for the first point where the model
// left a reference table (once per fit or report).
void report_outside(const FitData& data, const ModelNotes& notes) {
  // Nothing is written when no point fell outside a table, or when the notes name no shell.
  if (notes.outside == 0 || notes.first_shell < 0) return;
  const ShellReference& reference = data.references[notes.first_shell];
  // The amplitude table is tested first and needs at least two breakpoints. When k' lies inside
  // it, the out-of-range lines come from the phase table.
  const bool amplitude_outside =
      reference.amplitude_breaks.size() >= 2 &&
      (notes.first_k_prime < reference.amplitude_breaks.front() ||
       notes.first_k_prime > reference.amplitude_breaks.back());
  // The result of DCSDER is discarded; the call is made with the stored out-of-range k' so that
  // the spline routine writes its own out-of-range lines.
  if (amplitude_outside)
    numeric::DCSDER(0, notes.first_k_prime, reference.amplitude_breaks, reference.amplitude_coef);
  else if (reference.phase_breaks.size() >= 2)
    numeric::DCSDER(0, notes.first_k_prime, reference.phase_breaks, reference.phase_coef);
}

// The head of the Errors and Correlations blocks, dated with the clock at the moment of the call.
std::vector<std::string> block_head() {
  const core::ClockTime now = core::clock_now();
  return report_block_head(core::date_mmddyy(now), core::time_hhmmss(now));
}

}  // namespace

void PRPARS(int unit, const ShellModel& model, const FitTexts& texts) {
  write_lines(unit, {" " + texts.summary_line});
  write_lines(unit, parameter_table_lines(model, texts.backscatterers, texts.reference_files));
}

FitOutcome FITMUL(const FitData& data_in, ShellModel& model, int& weight, int unit,
                  const FitTexts& texts, const FitProgress& progress) {
  // The copy lets FITMUL override the weight flag without touching the caller's data.
  FitData data = data_in;
  // The question is asked only for a k-space fit of chi at k-weight 0. A cancelled answer leaves
  // `weight` as it was.
  if (data.fit_type == kChiInK && data.k_weight == 0) {
    bool yes = false;
    int cancel = 0;
    core::ASKYN("Weigh data by inverse errors", yes, cancel);
    if (cancel == 0) weight = yes ? 1 : 0;
  }
  // A k-space fit of a transform divides by no errors: its errors are R pairs.
  data.weight = data.fit_type == kChiInK ? weight : 0;

  // The count of packed free parameters; 0 makes the run a plain calculation of the EXAFS.
  const int n_free = pack_free_parameters(model).n;
  const core::ClockTime now = core::clock_now();
  write_lines(unit, fit_log_head(n_free, core::date_mmddyy(now), core::time_hhmmss(now)));
  PRPARS(unit, model, texts);

  core::CLRCON();
  if (n_free == 0) {
    core::MSGLIN("An EXAFS will be calculated.");
  } else {
    core::MSGLIN(fit_announcement(n_free));
    // The progress callbacks are optional; an empty one is skipped.
    if (progress.free_parameters) progress.free_parameters(n_free);
  }
  FitWork work;
  FitOutcome outcome = refine_model(data, model, work, progress.iteration);
  for (const std::string& line : outcome.residual_lines) core::MSGLIN(line);
  // An empty message means the solver's code needs no remark; any other message is shown with a
  // pause.
  if (const std::string message = lmdrv_message(outcome.info); !message.empty()) {
    core::MSGLIN(message);
    core::PRSRET(0);
  }
  const std::vector<std::string> limits = limit_report_lines(outcome.limit_hits);
  for (const std::string& line : limits) core::MSGLIN(line);
  // One pause follows all the limit lines, and none follows when no limit was hit.
  if (!limits.empty()) core::PRSRET(0);
  report_outside(data, outcome.notes);
  return outcome;
}

// Lists the five figures of merit and then every shell's eight parameter slots, each as one named
// number, for not_finite_refusal to check.
std::string results_refusal(const ShellModel& model, const FitOutcome& outcome) {
  static const char* const kFigures[] = {"the goodness of fit", "the variance of chi k0-weighed",
                                         "the variance of chi k-weighed", "the variance of the FT magnitude",
                                         "the variance of the FT imaginary part"};
  static const char* const kSlots[] = {"lambda", "Ncor", "N", "DW", "R", "E0", "C3", "C4"};
  const double figures[] = {outcome.good, outcome.vark0, outcome.varkw, outcome.varftm, outcome.varfti};
  core::WrittenNumbers numbers;
  for (int f = 0; f < 5; ++f) numbers.header.push_back({kFigures[f], std::span(&figures[f], 1)});
  std::vector<std::string> names;
  // The reservation keeps every name in place while later names are added, so the header entries
  // built from earlier names are not disturbed by a reallocation.
  names.reserve(static_cast<std::size_t>(model.n_shells) * kParamsPerShell);
  for (int s = 0; s < model.n_shells; ++s)
    for (int j = 0; j < kParamsPerShell; ++j) {
      names.push_back(std::string(kSlots[j]) + " of shell " + std::to_string(s + 1));
      numbers.header.push_back({names.back(), std::span(&model.param[s][j], 1)});
    }
  return core::not_finite_refusal("The Results block of the log", numbers);
}

void write_results(int unit, int k_weight, const ShellModel& model, const FitOutcome& outcome,
                   const FitTexts& texts) {
  // A log holds only finite numbers: a block that would not is left out,
  // and the console says which number made it so.
  if (const std::string refusal = results_refusal(model, outcome); !refusal.empty()) {
    core::MSGLIN(refusal);
    return;
  }
  write_lines(unit, results_head());
  PRPARS(unit, model, texts);
  write_lines(unit, results_figures(k_weight, outcome));
}

// The covariance is recomputed from the model as it stands. The deviations are set even when the
// matrix is singular, and the function returns false before writing any block.
bool ERRPAR(const FitData& data, const ShellModel& model, int unit, const FitTexts& texts,
            Deviations& deviations) {
  FitWork work;
  const Covariance covariance = fit_covariance(data, model, work);
  report_outside(data, covariance.notes);
  deviations = parameter_deviations(model, covariance);
  if (!covariance.ok) return false;
  if (core::channel_is_open(unit)) {
    write_lines(unit, block_head());
    write_lines(unit, {" " + texts.summary_line});
    write_lines(unit, deviation_table_lines(model, texts.backscatterers, deviations));
    write_lines(unit, {" "});
  }
  return true;
}

bool COVARS(const FitData& data, const ShellModel& model, int unit, const FitTexts& texts,
            Correlations& cor, int& n_free) {
  FitWork work;
  const Covariance covariance = fit_covariance(data, model, work);
  report_outside(data, covariance.notes);
  n_free = covariance.n_par;
  cor = correlations(covariance);
  if (!covariance.ok) return false;
  if (core::channel_is_open(unit)) {
    write_lines(unit, block_head());
    PRPARS(unit, model, texts);
    write_lines(unit, {" "});
    write_lines(unit, cross_correlation_lines(model, covariance.n_par, cor));
    write_lines(unit, {" "});
  }
  return true;
}

void RESGRD(const ShellModel& model, const FitTexts& texts, const Deviations& sd) {
  kit::InfoError();
  kit::WDialogSelect(kErrorsPage);
  const int n = model.n_shells;
  kit::WGridRows(kPageGrid, n);
  std::vector<std::string> names(n);
  for (int s = 0; s < n; ++s) {
    names[s] = s < static_cast<int>(texts.backscatterers.size()) ? texts.backscatterers[s] : "";
    // Names are padded, or cut, to exactly six characters; a shell with no backscatterer text
    // shows six blanks.
    names[s].resize(6, ' ');
  }
  kit::WGridPutString(kPageGrid, 1, names);
  // Value columns of Ncor .. C4 and their formats.
  struct Column {
    int slot, column;
    const char* value_format;
    const char* deviation_format;
  };
  // Each value sits in an even grid column and its deviation in the next one. Ncor has no
  // deviation column of its own: its deviation goes into column 3, beside N.
  static constexpr Column kColumns[] = {
      {slot::kNcor, 2, "F5.2", "F5.2"}, {slot::kN, 4, "F5.2", "F5.2"},  {slot::kSigma2, 6, "F9.5", "E8.2"},
      {slot::kR, 8, "F6.3", "F6.3"},    {slot::kE0, 10, "F6.2", "F6.2"}, {slot::kC3, 12, "F9.5", "E8.2"},
      {slot::kC4, 14, "F9.5", "E8.2"}};
  for (const Column& c : kColumns) {
    std::vector<double> values(n);
    for (int s = 0; s < n; ++s) values[s] = model.param[s][c.slot];
    kit::WGridPutDouble(kPageGrid, c.column, values, c.value_format);
  }
  // A deviation is shown when the slot is free in this shell or in its ratio partner; otherwise
  // the cell is cleared, so a stale number from an earlier fit is not left.
  for (int s = 0; s < n; ++s)
    for (const Column& c : kColumns) {
      // Ncor is handled together with N, so its deviation cell follows N's free state.
      if (c.slot == slot::kNcor) continue;
      const int partner = model.ratio_partner[s][c.slot];
      const bool shown = model.free[s][c.slot] == 1 ||
                         (partner >= 0 && model.free[partner][c.slot] == 1);
      if (shown) {
        kit::WGridPutCellDouble(kPageGrid, c.column + 1, s + 1, sd[s][c.slot], c.deviation_format);
        if (c.slot == slot::kN)
          kit::WGridPutCellDouble(kPageGrid, 3, s + 1, sd[s][slot::kNcor], "F5.2");
      } else {
        kit::WGridClearCell(kPageGrid, c.column + 1, s + 1);
        if (c.slot == slot::kN) kit::WGridClearCell(kPageGrid, 3, s + 1);
      }
    }
}

// Labels take the free slots N to C4 in shell order as "shell mod 10, name". For example, R of
// shell 12 is labelled "2, R".
void CORGRD(const ShellModel& model, int n_free, const Correlations& cor) {
  static constexpr const char* kLabels[kParamsPerShell] = {"", "", "N", "DW", "R", "E0", "C3", "C4"};
  kit::InfoError();
  kit::WDialogSelect(kCorrelationsPage);
  kit::WGridRows(kPageGrid, n_free);
  kit::WGridColumns(kPageGrid, n_free);
  int n = 0;
  for (int s = 0; s < model.n_shells; ++s)
    for (int j = slot::kN; j <= slot::kC4; ++j) {
      // Stops labelling once n_free labels are placed, even if the model has more free slots.
      if (model.free[s][j] != 1 || n >= n_free) continue;
      ++n;
      const std::string label = std::to_string((s + 1) % 10) + ", " + kLabels[j];
      kit::WGridLabelRow(kPageGrid, n, label);
      kit::WGridLabelColumn(kPageGrid, n, label);
    }
  for (int c = 0; c < n_free; ++c) {
    // Column c of the correlation matrix starts at c·kMaxFree (leading dimension 16); only its
    // first n_free entries go to the grid.
    std::vector<double> column(cor.begin() + c * kMaxFree, cor.begin() + c * kMaxFree + n_free);
    kit::WGridPutDouble(kPageGrid, c + 1, column, "F6.3");
  }
}

}  // namespace fit
