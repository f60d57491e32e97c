// Between the model block and the fit engine.
#include "fit/engine/fit_bridge.h"

#include <algorithm>
#include <span>

#include "core/console/msglin.h"
#include "kit/dialogs/dialog.h"
#include "fit/engine/fit_preparation.h"
#include "fit/engine/fit_report.h"
#include "fit/engine/fitlin.h"

namespace fit {

// Converts the 1-based (parameter j, shell w) block into 0-based [w − 1][j − 1] arrays. Shell
// numbers in the ratio and sum lists are shifted down by one.
ShellModel to_shell_model(const Fitmod& model) {
  ShellModel s;
  s.n_shells = model.NSHELL;
  for (int w = 1; w <= model.NSHELL; ++w)
    for (int j = 1; j <= kParams; ++j) {
      s.param[w - 1][j - 1] = model.param(j, w);
      s.lower[w - 1][j - 1] = model.lower(j, w);
      s.upper[w - 1][j - 1] = model.upper(j, w);
      s.free[w - 1][j - 1] = model.free_flag(j, w);
      // A ratio to shell 3 becomes partner index 2.
      s.ratio_partner[w - 1][j - 1] = model.ratref(j, w) - 1;  // 0 (none) becomes −1
      s.ratio[w - 1][j - 1] = model.ratio(j, w);
    }
  for (int j = 1; j <= kParams; ++j) {
    s.sum_value[j - 1] = model.sumval(j);
    // The count is clamped to 0..kShells before the list is read; the listed shell numbers
    // themselves are not checked here.
    const int count = std::clamp(model.sumlst(j, 0), 0, kShells);
    for (int m = 1; m <= count; ++m) s.sum_shells[j - 1].push_back(model.sumlst(j, m) - 1);
  }
  // REFDST is indexed by shell number w directly, not by w − 1.
  for (int w = 1; w <= model.NSHELL; ++w) s.reference_distance[w - 1] = model.REFDST[w];
  return s;
}

// Only the values are copied back, not the limits or flags, and only for shells present in both
// models.
void store_parameters(const ShellModel& fitted, Fitmod& model) {
  for (int w = 1; w <= model.NSHELL && w <= fitted.n_shells; ++w)
    for (int j = 1; j <= kParams; ++j) model.param(j, w) = fitted.param[w - 1][j - 1];
}

// The result holds spans into work and into fit's own references and error pairs, so both must
// outlive any use of fit.data.
void fit_data_from_blocks(const Fitmod& model, const Fitwrk& work, int file_k_weight,
                          BlockFit& fit) {
  FitData& d = fit.data;
  // Clears whatever a previous call left in the data.
  d = {};
  d.fit_type = model.FITTYP;
  // A negative point count gives empty spans.
  const std::size_t n_k = static_cast<std::size_t>(std::max(0, model.NPTDAT));
  d.k = std::span(work.KDAT).first(n_k);
  d.chi = std::span(work.CHIDAT).first(n_k);
  d.errors = std::span(work.ERRDAT).first(n_k);
  // The stored indices are 1-based and the engine's are 0-based.
  d.ik1 = model.IK1 - 1, d.ik2 = model.IK2 - 1;
  d.ikr1 = model.IKR1 - 1, d.ikr2 = model.IKR2 - 1;
  d.kmin = model.KMIN, d.kmax = model.KMAX, d.rmin = model.RMIN, d.rmax = model.RMAX;
  d.k_weight = model.KWEIGHT;
  d.weight = model.WEIGHT;
  d.correction_kind = model.CORKND;
  const int n_ref0 = std::max(0, model.NPREF[0]);
  // Each reference has four coefficients per break point: 50 break points give coefficient spans
  // of 200.
  d.correction = {std::span(work.AMPBRK[0]).first(n_ref0), std::span(work.AMPCOF[0]).first(4 * n_ref0),
                  std::span(work.PHABRK[0]).first(n_ref0), std::span(work.PHACOF[0]).first(4 * n_ref0)};
  // Reference 0 is the correction; shells 1..NSHELL follow, rebuilt on every call.
  fit.references.clear();
  for (int w = 1; w <= model.NSHELL; ++w) {
    const int n = std::max(0, model.NPREF[w]);
    fit.references.push_back({std::span(work.AMPBRK[w]).first(n), std::span(work.AMPCOF[w]).first(4 * n),
                              std::span(work.PHABRK[w]).first(n), std::span(work.PHACOF[w]).first(4 * n)});
  }
  // d.references views fit.references, which must not grow after this point.
  d.references = fit.references;
  d.ft_data = std::span(work.FTDAT).first(transform::kRPoints);
  d.ft_file = std::span(work.FTFILE).first(transform::kRPoints);
  // ERRDAT holds two entries per R point: point 3 takes entries 6 and 7.
  fit.error_pairs.resize(transform::kRPoints);
  for (int i = 0; i < transform::kRPoints; ++i)
    fit.error_pairs[i] = {work.ERRDAT[2 * i], work.ERRDAT[2 * i + 1]};
  d.ft_errors = fit.error_pairs;
  d.file_k_weight = file_k_weight;
  d.ir1 = model.IR1 - 1, d.ir2 = model.IR2 - 1;
}

FitTexts fit_texts(const Fitmod& model) {
  FitTexts texts;
  texts.summary_line = fit_line(model);
  for (int w = 1; w <= model.NSHELL; ++w) {
    texts.backscatterers.push_back(model.backsc(w).str());
    texts.reference_files.push_back(model.reffil(w).str());
  }
  return texts;
}

// Works out the reliable k range from the reference files and each shell's lower E0 limit, stores
// it in KRLO and KRHI, then turns the index ranges back into 1-based indices and counts.
void prepare_ranges(Fitmod& model, const Fitwrk& work) {
  std::vector<double> e0_lower;
  for (int w = 1; w <= model.NSHELL; ++w) e0_lower.push_back(model.lower(par::kE0, w));
  // RELKLO/RELKHI: 0 the data, 1 the correction reference, w + 1 shell w.
  const KRange reliable = reference_reliable_range(
      std::span(model.RELKLO).subspan(1), std::span(model.RELKHI).subspan(1), model.NSHELL,
      model.CORKND, e0_lower, model.KMIN);
  model.KRLO = reliable.low;
  model.KRHI = reliable.high;
  const IndexRanges ranges = fit_index_ranges(
      std::span(work.KDAT).first(static_cast<std::size_t>(std::max(0, model.NPTDAT))),
      std::span(work.RGRID).first(static_cast<std::size_t>(std::max(0, model.NRTOT))), model.KMIN,
      model.KMAX, reliable, model.RMIN, model.RMAX);
  model.IK1 = ranges.ik1 + 1, model.IK2 = ranges.ik2 + 1;
  model.IKR1 = ranges.ikr1 + 1, model.IKR2 = ranges.ikr2 + 1;
  model.IR1 = ranges.ir1 + 1, model.IR2 = ranges.ir2 + 1;
  // The counts are inclusive: IK1 5 and IK2 40 give NPTK 36.
  model.NPTK = model.IK2 - model.IK1 + 1;
  model.NPTKR = model.IKR2 - model.IKR1 + 1;
  model.NRFIT = model.IR2 - model.IR1 + 1;
}

int CHKRNG(const Fitmod& model, const Fitwrk& work) {
  RangeCheckInput in;
  in.kmin = model.KMIN, in.kmax = model.KMAX;
  in.data_first_k = model.RELKLO[0], in.data_last_k = model.RELKHI[0];
  in.reference_low = model.KRLO, in.reference_high = model.KRHI;
  for (int w = 1; w <= model.NSHELL; ++w) in.e0_lower.push_back(model.lower(par::kE0, w));
  ShellModel shells = to_shell_model(model);
  in.n_free = pack_free_parameters(shells).n;
  // A negative fit type counts one residual per k point; any other type counts two per R point of
  // the fit range.
  in.n_residuals = model.FITTYP < 0 ? model.NPTK : 2 * model.NRFIT;
  in.n_idp = CALNID(model.KMIN, model.KMAX, model.RMIN, model.RMAX);
  const bool transform_data =
      model.FITTYP == kTransformInK || model.FITTYP == kTransformInR;
  if (transform_data) {
    // When IR1 is 0 or below, the condition i >= 1 ends the loop at once and leaves no error
    // points.
    for (int i = model.IR1; i <= model.IR2 && i >= 1; ++i) {
      in.error_positions.push_back(work.RGRID[i - 1]);
      // For transform data each R point is given the smaller error of its pair.
      in.errors.push_back(std::min(work.ERRDAT[2 * (i - 1)], work.ERRDAT[2 * (i - 1) + 1]));
    }
  } else {
    for (int i = model.IK1; i <= model.IK2 && i >= 1; ++i) {
      in.error_positions.push_back(work.KDAT[i - 1]);
      in.errors.push_back(work.ERRDAT[i - 1]);
    }
  }
  const std::vector<std::string> lines = range_check_lines(in);
  for (const std::string& line : lines) core::MSGLIN(line);
  // Every line from the check is shown, and an empty list means the ranges are accepted.
  if (lines.empty()) return 1;
  core::PRSRET(0);
  return 0;
}

FitOutcome FITMUL(Fitmod& model, const Fitwrk& work, int file_k_weight, int unit) {
  BlockFit fit;
  fit_data_from_blocks(model, work, file_k_weight, fit);
  ShellModel shells = to_shell_model(model);
  FitProgress progress;
  progress.free_parameters = [](int n) { kit::WDialogPutInteger(1109, n); };
  // NITER is reset before the engine runs, and the iteration callback keeps it current.
  model.NITER = 0;
  progress.iteration = [&model](int n) {
    model.NITER = n;
    core::SHWITR(n);
  };
  int weight = model.WEIGHT;
  const FitOutcome outcome = FITMUL(fit.data, shells, weight, unit, fit_texts(model), progress);
  // The engine takes the weight by reference, so its value is copied back into the model.
  model.WEIGHT = weight;
  model.NFREE = outcome.n_free;
  // The fitted values replace the model's, while limits and flags stay as they were.
  store_parameters(shells, model);
  return outcome;
}

void write_results(int unit, const Fitmod& model, const FitOutcome& outcome) {
  write_results(unit, model.KWEIGHT, to_shell_model(model), outcome, fit_texts(model));
}

void ERRPAR(Deviations& deviations, int unit, const Fitmod& model, const Fitwrk& work,
            int file_k_weight) {
  BlockFit fit;
  fit_data_from_blocks(model, work, file_k_weight, fit);
  const ShellModel shells = to_shell_model(model);
  const FitTexts texts = fit_texts(model);
  if (ERRPAR(fit.data, shells, unit, texts, deviations)) {
    RESGRD(shells, texts, deviations);
    return;
  }
  // A singular normal matrix: the values without any deviation.
  ShellModel without = shells;
  for (int s = 0; s < without.n_shells; ++s) {
    without.free[s].fill(0);
    without.ratio_partner[s].fill(-1);
  }
  RESGRD(without, texts, deviations);
}

void COVARS(Correlations& correlations, int unit, const Fitmod& model, const Fitwrk& work,
            int file_k_weight) {
  BlockFit fit;
  fit_data_from_blocks(model, work, file_k_weight, fit);
  const ShellModel shells = to_shell_model(model);
  int n_free = 0;
  const bool ok = COVARS(fit.data, shells, unit, fit_texts(model), correlations, n_free);
  // When the covariance computation fails, CORGRD gets 0 free parameters.
  CORGRD(shells, ok ? n_free : 0, correlations);
}

}  // namespace fit
