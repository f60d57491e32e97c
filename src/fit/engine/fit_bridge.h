// Between the model block (FITMOD, FITWRK: 1-based shells, parameters and
// indices) and the fit engine (fit_engine.h: 0-based, spans), and the
// two preparation steps that work on the blocks: PREPFT and CHKRNG.
#pragma once
#include <complex>
#include <vector>

#include "fit/engine/fit_engine.h"
#include "fit/model/fitmod.h"
#include "fit/engine/fitmul.h"

namespace fit {

// The engine's model from the block: parameters, flags, limits, ratio and
// sum ties of shells 1..NSHELL, and the distances of their references.
ShellModel to_shell_model(const Fitmod& model);

// Writes the parameters of `fitted` back into the block.
void store_parameters(const ShellModel& fitted, Fitmod& model);

// The data of the fit at hand over FITWRK's arrays, with the ranges of
// FITMOD (set by PREPFT) and the reference tables of each shell. Keeps
// the spans it hands out alive.
struct BlockFit {
  FitData data;
  std::vector<ShellReference> references;
  std::vector<std::complex<double>> error_pairs;  // R data: (re, im) errors
};
void fit_data_from_blocks(const Fitmod& model, const Fitwrk& work, int file_k_weight,
                          BlockFit& fit);

// The texts of the tables: the fit line, backscatterers, reference files.
FitTexts fit_texts(const Fitmod& model);

// PREPFT's ranges on the block: the references' reliable range KRLO, KRHI
// (with the E0 margin) and the index ranges IK1..IK2, IKR1..IKR2 of KDAT
// and IR1..IR2 of RGRID (1-based), with NPTK, NPTKR and NRFIT.
void prepare_ranges(Fitmod& model, const Fitwrk& work);

// CHKRNG: 1 when the fit range lies within the reliable ranges (and the
// counts and errors allow a fit); else its lines, a pause, and 0.
int CHKRNG(const Fitmod& model, const Fitwrk& work);

// FITMUL on the blocks: the model of FITMOD refined (or calculated)
// against FITWRK with the fitted parameters, ties and corrected N stored
// back, and NFREE, NITER and WEIGHT kept; the count of free parameters
// and of evaluations go to fields 1109 and 1108 of the current dialog.
FitOutcome FITMUL(Fitmod& model, const Fitwrk& work, int file_k_weight, int unit);

// The Results block of the fit just made, to channel `unit`.
void write_results(int unit, const Fitmod& model, const FitOutcome& outcome);

// The Errors and Correlations reports of the model in the blocks (to the
// log when it is open) with their grids on pages 102 and 117.
void ERRPAR(Deviations& deviations, int unit, const Fitmod& model, const Fitwrk& work,
            int file_k_weight);
void COVARS(Correlations& correlations, int unit, const Fitmod& model, const Fitwrk& work,
            int file_k_weight);

}  // namespace fit
