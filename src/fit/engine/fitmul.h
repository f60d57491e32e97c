// The fit as the user sees it: the driver FITMUL with its question, log
// head, console lines and progress fields, the parameter table PRPARS,
// the Results block, and the Errors and Correlations reports with their
// pages (ERRPAR, COVARS, RESGRD, CORGRD).
//
// The multiple-shell commands copy their model block into a ShellModel
// and FitData (fit_engine.h), call these, and copy the model back.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "fit/engine/fit_engine.h"

namespace fit {

// Texts of the model that the tables show beside the numbers.
struct FitTexts {
  std::string summary_line;  // the fit's one-line description (log form)
  std::vector<std::string> backscatterers, reference_files;  // per shell
};

// Where a running fit shows its progress: the count of free parameters
// (field 1109) and of residual evaluations (field 1108). Empty: nowhere.
struct FitProgress {
  std::function<void(int)> free_parameters, iteration;
};

// Writes the summary line and the parameter table to the log channel.
void PRPARS(int unit, const ShellModel& model, const FitTexts& texts);

// Refines (or, with no free parameter, calculates) the model: asks
// "Weigh data by inverse errors" for a k-space fit of chi at k-weight 0
// (the answer kept in `weight`; the data's own flag is ignored), writes
// the log head and table, runs the minimisation with the console lines
// and pauses of the solver's codes 4-8 and of the limit report, and
// returns the outcome (parameters in `model`).
FitOutcome FITMUL(const FitData& data, ShellModel& model, int& weight, int unit,
                  const FitTexts& texts, const FitProgress& progress = {});

// Why the Results block of `model` and `outcome` goes into no log: a
// figure of merit or a parameter that is not finite (not_finite_refusal,
// the block named "The Results block of the log"); empty when none.
std::string results_refusal(const ShellModel& model, const FitOutcome& outcome);

// The Results block after a fit: heading, parameter table, figures; none,
// with its refusal on the console, when results_refusal gives one.
void write_results(int unit, int k_weight, const ShellModel& model, const FitOutcome& outcome,
                   const FitTexts& texts);

using Deviations = std::array<ShellModel::Row, kMaxShells>;
using Correlations = std::array<double, kMaxFree * kMaxFree>;

// Standard deviations of the fitted model; the Errors block goes to the
// log when its channel is open. A singular normal matrix gives CALCOV's
// message, no block and all deviations 0 (returned false).
bool ERRPAR(const FitData& data, const ShellModel& model, int unit, const FitTexts& texts,
            Deviations& deviations);

// Correlations of the free parameters; the Correlations block goes to
// the log when its channel is open. Singular: message, no block, false.
bool COVARS(const FitData& data, const ShellModel& model, int unit, const FitTexts& texts,
            Correlations& correlations, int& n_free);

// The grids of the Errors page (dialog 102) and Correlations page (117).
void RESGRD(const ShellModel& model, const FitTexts& texts, const Deviations& deviations);
void CORGRD(const ShellModel& model, int n_free, const Correlations& correlations);

}  // namespace fit
