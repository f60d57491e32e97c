// The fit engine.
#include "fit/engine/fit_engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "core/console/fmtint.h"
#include "fit/engine/fit_report.h"
#include "numeric/csakm.h"
#include "numeric/dcft.h"
#include "numeric/lmdif.h"
#include "numeric/numfmt.h"
#include "transform/ftf.h"

namespace fit {
namespace {

// The transform of `signal` at the k points of the fit range, into work.ft.
void transform_of(const FitData& data, std::span<const double> signal, int weight, FitWork& work) {
  // Hands over only the n_k points ik1..ik2 of k, so `signal` must hold one value per point of the
  // fit range; the transform at every R point lands in work.ft, which later steps read over
  // ir1..ir2.
  transform::forward_transform(data.k.subspan(data.ik1, data.n_k()), signal, data.kmin, data.kmax,
                               weight, data.correction_kind, data.correction, work.grid,
                               work.sine_table, work.r, work.ft);
}

// Keeps the first point where a reference table was left and adds up the counts. For example,
// `into` empty and `from` with 3 at shell 2 gives 3 at shell 2; a later `from` with 1 at shell 0
// gives 4, still first at shell 2.
void merge_notes(ModelNotes& into, const ModelNotes& from) {
  if (from.outside == 0) return;
  if (into.outside == 0) {
    into.first_shell = from.first_shell;
    into.first_k_prime = from.first_k_prime;
  }
  into.outside += from.outside;
}

// The sum of the shell terms over the rows first..last of work.chish
// into work.model.
void sum_shells(const FitData& data, const ShellModel& model, int first, int last, FitWork& work) {
  // The count of k points is the leading dimension of chish: shell s's term at row i is
  // chish[s·ldk + i], so chish must hold ldk·n_shells values (refine_model sizes it so).
  const int ldk = static_cast<int>(data.k.size());
  // Flattened shell after shell, kParamsPerShell values each; slots of shells past n_shells stay
  // 0.
  std::array<double, kParamsPerShell * kMaxShells> params{};
  for (int s = 0; s < model.n_shells; ++s)
    std::copy(model.param[s].begin(), model.param[s].end(), params.begin() + kParamsPerShell * s);
  // CALCHI fills only rows first..last of each shell; its notes are merged so the earliest
  // out-of-table point over the whole fit survives.
  merge_notes(work.notes, CALCHI(data.k, data.references, params, model.n_shells, first, last, ldk,
                                 work.chish));
  // Rows of work.model outside first..last are left as they were.
  for (int i = first; i <= last; ++i) {
    double sum = 0.0;
    for (int s = 0; s < model.n_shells; ++s) sum += work.chish[static_cast<std::size_t>(s) * ldk + i];
    work.model[i] = sum;
  }
}

}  // namespace

// The sine table is built once here and reused by every transform of this work block.
FitWork::FitWork() { transform::build_sine_table(sine_table); }

PackedParameters pack_free_parameters(const ShellModel& model) {
  PackedParameters packed;
  for (int s = 0; s < model.n_shells; ++s)
    for (int j = 0; j < kParamsPerShell; ++j) {
      // A slot is free only when its flag is exactly 1; after kMaxFree entries further free slots
      // are skipped. The shell-then-slot order is the one unpack_free_parameters walks, so x[n]
      // returns to (shell[n], slot[n]).
      if (model.free[s][j] != 1 || packed.n == kMaxFree) continue;
      const int n = packed.n++;
      packed.start[n] = model.param[s][j];
      packed.lower[n] = model.lower[s][j];
      packed.upper[n] = model.upper[s][j];
      packed.shell[n] = s;
      packed.slot[n] = j;
    }
  return packed;
}

// Stops filling once x runs out, so a shorter x leaves the later free slots unchanged.
void unpack_free_parameters(ShellModel& model, std::span<const double> x) {
  std::size_t n = 0;
  for (int s = 0; s < model.n_shells; ++s)
    for (int j = 0; j < kParamsPerShell; ++j)
      if (model.free[s][j] == 1 && n < x.size()) model.param[s][j] = x[n++];
}

void apply_ties(ShellModel& model) {
  for (int s = 0; s < model.n_shells; ++s)
    for (int j = 0; j < kParamsPerShell; ++j) {
      const int partner = model.ratio_partner[s][j];
      // For example, a ratio of 0.5 to a partner with N = 4 sets N = 2.
      if (partner >= 0) model.param[s][j] = model.param[partner][j] * model.ratio[s][j];
    }
  // Only E0, R, Δσ² and N can carry sum ties.
  for (int j : {slot::kE0, slot::kR, slot::kSigma2, slot::kN}) {
    const std::vector<int>& shells = model.sum_shells[j];
    // A sum of fewer than two shells is refused before a fit; never applied.
    if (model.sum_value[j] == 0.0 || shells.size() < 2) continue;
    double total = 0.0;
    for (int s : shells) total += model.param[s][j];
    const double excess = total - model.sum_value[j];
    const int last = shells.back();
    // For example, shells {0, 1, 2} tied to 10 with values 3, 4, 5: the excess is 2 and the last
    // shell drops to 3. With a lower limit of 4 it is held at 4, left_over is 1 and the others
    // lose 0.5 each (2.5, 3.5), so the total is 10 again.
    model.param[last][j] -= excess;
    if (model.param[last][j] < model.lower[last][j]) {
      // Held at its lower limit, the last shell takes up only part of the
      // difference; the others share what is left over, so that the total
      // stays the one the tie names.
      const double left_over = model.lower[last][j] - model.param[last][j];
      model.param[last][j] = model.lower[last][j];
      const double share = left_over / static_cast<double>(shells.size() - 1);
      for (std::size_t i = 0; i + 1 < shells.size(); ++i) model.param[shells[i]][j] -= share;
    }
  }
}

namespace {

// Ncor / N = exp(2 (R - R_ref) / lambda) of shell s, for a lambda of
// either sign; lambda 0 (none typed) leaves N uncorrected.
double coordination_factor(const ShellModel& model, int s) {
  const ShellModel::Row& p = model.param[s];
  if (p[slot::kLambda] == 0.0) return 1.0;
  // For example, R = 2.1, R_ref = 2.0 and lambda = −1 give exp(−0.2) ≈ 0.819.
  return std::exp(2.0 * (p[slot::kR] - model.reference_distance[s]) / p[slot::kLambda]);
}

}  // namespace

// Called after apply_ties so that Ncor uses the tied N and R.
void correct_coordination(ShellModel& model) {
  for (int s = 0; s < model.n_shells; ++s)
    model.param[s][slot::kNcor] = model.param[s][slot::kN] * coordination_factor(model, s);
}

ResidualCheck fit_residuals(const FitData& data, ShellModel& model, std::span<const double> x,
                            std::span<double> fvec, FitWork& work) {
  // The model is changed and tied before the checks below, so even a refused evaluation leaves x
  // in the model.
  unpack_free_parameters(model, x);
  int free_count = 0;
  for (int s = 0; s < model.n_shells; ++s)
    for (int j = 0; j < kParamsPerShell; ++j) free_count += model.free[s][j] == 1;
  apply_ties(model);
  // A mismatch returns before fvec is touched.
  if (free_count != static_cast<int>(x.size())) return ResidualCheck::free_count;
  const int m = static_cast<int>(fvec.size()), n_k = data.n_k();
  // Negative fit types are the k-space fits, whose residuals are one per k point of the fit range.
  if (data.fit_type < 0 && m != n_k) return ResidualCheck::point_count;

  sum_shells(data, model, data.ik1, data.ik2, work);
  for (int i = 0; i < n_k; ++i) {
    const int p = data.ik1 + i;
    // work.weighted is indexed from 0 at ik1, while k, chi and work.model use the absolute index
    // p.
    work.weighted[i] =
        transform::k_weight_factor(data.k[p], data.k_weight) * (work.model[p] - data.chi[p]);
  }
  if (data.fit_type < 0) {
    for (int i = 0; i < m; ++i)
      fvec[i] = data.weight == 1 ? work.weighted[i] / data.errors[data.ik1 + i] : work.weighted[i];
    return ResidualCheck::ok;
  }
  // m is 2·n_r for R-space fits: the real parts fill the first half of fvec and the imaginary
  // parts the second.
  const int half = m / 2;
  if (data.fit_type == kChiInR) {
    // The k-weight is already in work.weighted, so the transform takes weight 0.
    transform_of(data, std::span(work.weighted).first(n_k), 0, work);
  } else {
    transform_of(data, std::span(work.model).subspan(data.ik1, n_k), data.k_weight, work);
    // Only points 0..ir2 are differenced, since only ir1..ir2 are read below.
    for (int x_r = 0; x_r <= data.ir2; ++x_r) work.ft[x_r] = data.ft_data[x_r] - work.ft[x_r];
  }
  for (int i = 0; i < half; ++i) {
    fvec[i] = work.ft[data.ir1 + i].real();
    fvec[half + i] = work.ft[data.ir1 + i].imag();
  }
  return ResidualCheck::ok;
}

SolverSettings LMSET() {
  const double eps = std::numeric_limits<double>::epsilon();
  SolverSettings s;
  // With double epsilon ≈ 2.2e-16 this is max(3.7e-11, 1e-20, 4.9e-32, 1e-40) ≈ 3.7e-11.
  s.ftol = std::max(std::max(std::pow(eps, 2.0 / 3.0), 1.0e-20), std::max(eps * eps, 1.0e-40));
  s.xtol = static_cast<double>(1.0e-5f);  // a single-precision constant
  s.gtol = 0.0;
  s.epsfcn = 1.0e-6;
  s.factor = 100.0;
  // The evaluation limit scales with the free count: 5 free parameters allow 500.
  s.maxfev_per_parameter = 100;
  return s;
}

FitOutcome refine_model(const FitData& data, ShellModel& model, FitWork& work,
                        const std::function<void(int)>& on_evaluation) {
  FitOutcome outcome;
  const std::size_t n_points = data.k.size();
  // At least one row even with no shells, so the layout sum_shells expects (ldk per shell) always
  // exists.
  work.chish.assign(n_points * std::max(1, model.n_shells), 0.0);
  work.model.assign(n_points, 0.0);
  work.weighted.assign(n_points, 0.0);
  // Notes are reset so that the outcome reports only this fit's out-of-table points.
  work.notes = {};

  const PackedParameters packed = pack_free_parameters(model);
  const int n = packed.n, m = data.n_residuals();
  outcome.n_free = n;
  // With nothing free the solver is skipped: info and evaluations stay 0 and the model is only
  // calculated.
  if (n > 0) {
    std::vector<double> x(packed.start.begin(), packed.start.begin() + n);
    const std::vector<double> lower(packed.lower.begin(), packed.lower.begin() + n);
    const std::vector<double> upper(packed.upper.begin(), packed.upper.begin() + n);
    // Buffers use max(m, 1) rows so that none is empty when the fit range has no points.
    std::vector<double> fvec(std::max(m, 1)), diag(n, 1.0), fjac(static_cast<std::size_t>(std::max(m, 1)) * n);
    std::vector<double> qtf(n), wa1(n), wa2(n), wa3(n), wa4(std::max(m, 1));
    std::vector<int> ipvt(n);
    const SolverSettings s = LMSET();
    int evaluations = 0;
    const numeric::bounded::ResidualFunction residuals =
        [&](int m_in, int, std::span<const double> x_in, std::span<double> f, int& flag) {
          if (flag == 0) return;  // printing call
          ++evaluations;
          if (on_evaluation) on_evaluation(evaluations);
          const ResidualCheck check = fit_residuals(data, model, x_in, f.first(m_in), work);
          // Only the first evaluation that failed its checks is reported; the free count is taken
          // again from the flags to set it beside x's size.
          if (check != ResidualCheck::ok && outcome.residual_lines.empty()) {
            int free_count = 0;
            for (int s = 0; s < model.n_shells; ++s)
              for (int j = 0; j < kParamsPerShell; ++j) free_count += model.free[s][j] == 1;
            outcome.residual_lines = residual_check_lines(check, static_cast<int>(x_in.size()),
                                                          free_count, m_in, data.n_k());
          }
        };
    int nfev = 0;
    numeric::bounded::lmdif(residuals, m, n, x, lower, upper, fvec, s.ftol, s.xtol, s.gtol,
                            s.maxfev_per_parameter * n, s.epsfcn, diag, 2, s.factor, 0,
                            outcome.info, nfev, fjac, std::max(m, 1), ipvt, qtf, wa1, wa2, wa3, wa4);
    // The count comes from the lambda and includes only calls that computed residuals.
    outcome.evaluations = evaluations;
    // Improper input (info 0) leaves the start values.
    if (outcome.info == 0) x.assign(packed.start.begin(), packed.start.begin() + n);
    unpack_free_parameters(model, x);
    // Only the free parameters are checked, one hit per parameter, lower limit first.
    for (int i = 0; i < n; ++i) {
      if (x[i] == lower[i])
        outcome.limit_hits.push_back({packed.shell[i], packed.slot[i], false});
      else if (x[i] == upper[i])
        outcome.limit_hits.push_back({packed.shell[i], packed.slot[i], true});
    }
  }
  // Ties and Ncor are applied after the last unpack, so a calculation gets them as well.
  apply_ties(model);
  correct_coordination(model);

  // Final model over the reliable range; rows below it are 0.
  std::fill(work.model.begin(), work.model.end(), 0.0);
  // An empty reliable range (ikr2 < ikr1) leaves the whole model 0.
  if (data.ikr2 >= data.ikr1) sum_shells(data, model, data.ikr1, data.ikr2, work);
  // The model is kept from index 0 through ikr2; for ikr2 = −1 it is empty.
  const int n_model = data.ikr2 + 1;
  outcome.model.assign(work.model.begin(), work.model.begin() + std::max(0, n_model));
  outcome.model_ft.assign(transform::kRPoints, {});
  transform::forward_transform(data.k.first(std::max(0, n_model)), outcome.model, data.kmin,
                               data.kmax, data.k_weight, data.correction_kind, data.correction,
                               work.grid, work.sine_table, work.r, outcome.model_ft);

  // Misfits of the transform over the fitted R range and of chi(k).
  const int n_r = data.n_r(), n_k = data.n_k();
  // Without a data transform or with an empty R range, varftm and varfti stay 0.
  if (n_r > 0 && !data.ft_data.empty()) {
    std::vector<double> data_mag(n_r), model_mag(n_r), data_im(n_r), model_im(n_r);
    for (int i = 0; i < n_r; ++i) {
      // Modulus and imaginary part are compared as separate curves over the fitted R points.
      data_mag[i] = numeric::transform_modulus(data.ft_data[data.ir1 + i]);
      model_mag[i] = numeric::transform_modulus(outcome.model_ft[data.ir1 + i]);
      data_im[i] = data.ft_data[data.ir1 + i].imag();
      model_im[i] = outcome.model_ft[data.ir1 + i].imag();
    }
    const std::span<const double> r_grid = std::span(work.r).subspan(data.ir1, n_r);
    outcome.varftm = CALVAR(r_grid, data_mag, model_mag, n_r, 0);
    outcome.varfti = CALVAR(r_grid, data_im, model_im, n_r, 0);
  }
  std::vector<double> fitted_model(n_k, 0.0);
  // Fit points past ikr2 count as model 0 in the k-space misfits and goodness.
  for (int i = 0; i < n_k && data.ik1 + i < n_model; ++i) fitted_model[i] = outcome.model[data.ik1 + i];
  const auto k_fit = data.k.subspan(data.ik1, n_k), chi_fit = data.chi.subspan(data.ik1, n_k);
  outcome.vark0 = CALVAR(k_fit, chi_fit, fitted_model, n_k, 0);
  outcome.varkw = CALVAR(k_fit, chi_fit, fitted_model, n_k, data.k_weight);

  // Goodness.
  outcome.n_idp = CALNID(data.kmin, data.kmax, data.rmin, data.rmax);
  // Chi data compare chi with the model; transform data compare transforms. When the file's
  // k-weight differs from the fit's, say 2 against 3, the model is transformed again with the
  // file's weight so that it matches ft_file.
  if (data.fit_type == kChiInK || data.fit_type == kChiInR) {
    outcome.good = RCHISQ(n, outcome.n_idp, n_k, chi_fit, fitted_model,
                          data.errors.subspan(data.ik1, n_k));
  } else if (data.file_k_weight == data.k_weight) {
    outcome.good = RCHISZ(n, outcome.n_idp, n_r, data.ft_data.subspan(data.ir1, n_r),
                          std::span(outcome.model_ft).subspan(data.ir1, n_r),
                          data.ft_errors.subspan(data.ir1, n_r));
  } else {
    std::vector<std::complex<double>> again(transform::kRPoints);
    transform::forward_transform(data.k.first(std::max(0, n_model)), outcome.model, data.kmin,
                                 data.kmax, data.file_k_weight, data.correction_kind,
                                 data.correction, work.grid, work.sine_table, work.r, again);
    outcome.good = RCHISZ(n, outcome.n_idp, n_r, data.ft_file.subspan(data.ir1, n_r),
                          std::span(again).subspan(data.ir1, n_r),
                          data.ft_errors.subspan(data.ir1, n_r));
  }
  // These notes cover every evaluation and the final model.
  outcome.notes = work.notes;
  return outcome;
}

std::string non_finite_model(const FitData& data, const ShellModel& model, const FitOutcome& outcome) {
  // The first non-finite value decides the point that is reported.
  const auto bad = std::find_if(outcome.model.begin(), outcome.model.end(), [](double v) { return !std::isfinite(v); });
  if (bad == outcome.model.end()) return {};
  const int i = static_cast<int>(bad - outcome.model.begin());
  const int ldk = static_cast<int>(data.k.size());
  // The shell whose own term is not finite there; the first one else.
  int culprit = 0;
  std::vector<double> term(data.k.size());
  for (int s = 0; s < model.n_shells; ++s) {
    // One shell at a time, with its own reference and only row i, so term[i] holds that shell's
    // share alone.
    CALCHI(data.k, data.references.subspan(static_cast<std::size_t>(s), 1), model.param[s], 1, i, i, ldk, term);
    if (!std::isfinite(term[static_cast<std::size_t>(i)])) {
      culprit = s;
      break;
    }
  }
  const ShellModel::Row& p = model.param[culprit];
  // Each value with the decimals of the model's texts.
  const auto value = [&](const char* name, int j) {
    // PARDEC gives the decimals of each slot.
    return std::string(name) + " = " + core::FMTDBL(p[j], Fitfmt::PARDEC[j]);
  };
  return "The model's chi is not finite at k = " + core::FMTDBL(data.k[static_cast<std::size_t>(i)], 2) +
         " 1/A: shell " + std::to_string(culprit + 1) + " has " + value("N", slot::kN) + ", " +
         value("Delta-S^2", slot::kSigma2) + ", " + value("R", slot::kR) + ", " + value("Eo", slot::kE0) + ", " +
         value("C3", slot::kC3) + ", " + value("C4", slot::kC4) + ". Nothing of this fit is written or kept.";
}

Covariance fit_covariance(const FitData& data, const ShellModel& model, FitWork& work) {
  Covariance result;
  const int n_k = data.n_k();
  // Derivatives of the model at the k points of the fit, packing order.
  std::vector<double> der;
  int n_par = 0;
  for (int s = 0; s < model.n_shells; ++s) {
    // Each shell adds one derivative column per free model parameter, appended in packing order;
    // columns are n_k long.
    const int columns = free_model_parameters(model.free[s]);
    if (columns == 0) continue;
    der.resize(static_cast<std::size_t>(n_par + columns) * n_k);
    ModelNotes shell_notes;
    CALDER(model.param[s], model.free[s], data.k, data.references[s], data.ik1, data.ik2, n_k,
           std::span(der).subspan(static_cast<std::size_t>(n_par) * n_k), &shell_notes);
    // CALDER sees one shell only, so the notes are set to shell s before merging.
    shell_notes.first_shell = s;
    merge_notes(result.notes, shell_notes);
    n_par += columns;
  }
  // Capped at kMaxFree like the packing; later columns of der go unused.
  result.n_par = std::min(n_par, kMaxFree);
  n_par = result.n_par;
  // Nothing free: ok stays false and cov stays 0.
  if (n_par == 0) return result;
  const int n_r = data.n_r();

  if (data.fit_type == kTransformInK) {
    // The normal matrix of the derivatives' transforms (the file's
    // k-weight) with the file's error pairs.
    std::vector<std::complex<double>> columns(static_cast<std::size_t>(n_par) * n_r);
    // Each derivative column is transformed with the file's k-weight and its points ir1..ir2 kept,
    // column p at p·n_r.
    for (int p = 0; p < n_par; ++p) {
      transform_of(data, std::span(der).subspan(static_cast<std::size_t>(p) * n_k, n_k),
                   data.file_k_weight, work);
      std::copy_n(work.ft.begin() + data.ir1, n_r, columns.begin() + static_cast<std::size_t>(p) * n_r);
    }
    result.ok = CALCVC(columns, data.ft_errors.subspan(data.ir1, n_r), n_r, n_par, result.cov, n_r,
                       kMaxFree);
    return result;
  }

  // J: derivatives of the residuals; noise: how a data error moves them.
  const int rows = data.n_residuals();
  // Column p of J holds the derivatives of all `rows` residuals, stored one column after another.
  std::vector<double> jac(static_cast<std::size_t>(n_par) * rows);
  std::vector<double> weighted(n_k);
  for (int p = 0; p < n_par; ++p) {
    double* column = jac.data() + static_cast<std::size_t>(p) * rows;
    const double* d = der.data() + static_cast<std::size_t>(p) * n_k;
    for (int i = 0; i < n_k; ++i) {
      const int q = data.ik1 + i;
      // Scaled by k^w as the residuals are, so J is their derivative.
      weighted[i] = transform::k_weight_factor(data.k[q], data.k_weight) * d[i];
    }
    if (data.fit_type == kChiInK) {
      for (int i = 0; i < n_k; ++i)
        column[i] = data.weight == 1 ? weighted[i] / data.errors[data.ik1 + i] : weighted[i];
      continue;
    }
    if (data.fit_type == kChiInR)
      transform_of(data, weighted, 0, work);
    else
      transform_of(data, std::span(d, n_k), data.k_weight, work);
    for (int i = 0; i < n_r; ++i) {
      column[i] = work.ft[data.ir1 + i].real();
      column[n_r + i] = work.ft[data.ir1 + i].imag();
    }
  }

  // A⁻¹ with the checks of CALCOV.
  std::array<double, kMaxFree * kMaxFree> a_inverse{};
  const std::vector<double> ones(rows, 1.0);
  // Unit errors make CALCOV invert JᵀJ itself; on failure ok stays false.
  if (!CALCOV(jac, ones, rows, n_par, a_inverse, rows, kMaxFree)) return result;

  // B = Σ over independent data errors of (Jᵀ·∂residuals/∂datum)(...)ᵀ·σ².
  std::array<double, kMaxFree * kMaxFree> b{};
  std::array<double, kMaxFree> u{};
  // Adds variance·u·uᵀ into B, stored column by column with stride kMaxFree.
  auto add = [&](double variance) {
    for (int q = 0; q < n_par; ++q)
      for (int p = 0; p < n_par; ++p) b[q * kMaxFree + p] += variance * u[p] * u[q];
  };
  if (data.fit_type == kChiInK) {
    for (int i = 0; i < n_k; ++i) {
      const int q = data.ik1 + i;
      // The datum's error times the factor by which it moves its residual: u already holds 1/error
      // when weighted, so both cases square to the right scale. For example, unweighted, k = 10, w
      // = 2, error 0.001: scale 0.1, variance 0.01.
      const double scale = transform::k_weight_factor(data.k[q], data.k_weight) *
                           (data.weight == 1 ? 1.0 : data.errors[q]);
      for (int p = 0; p < n_par; ++p) u[p] = jac[static_cast<std::size_t>(p) * rows + i];
      add(scale * scale);
    }
  } else if (data.fit_type == kChiInR) {
    // A datum moves the residual transform by the transform T of its
    // spline basis function, times its k-weight: u_p = J_p'(T e_i) for
    // datum i, or (T' J_p)_i. T' runs the transform backwards, for every
    // datum at once: the analysis of J_p's pairs set at their R points
    // (the analysis matrix is symmetric: Re sum_m c_m A(grid)_m =
    // Re sum_g grid_g A(c)_g), the grid weighting, then the transposed
    // sampling of the spline.
    const transform::GridPoints points = transform::filled_grid_points(data.kmin, data.kmax);
    // No grid points when last < first.
    const std::size_t n_grid = static_cast<std::size_t>(std::max(0L, points.last - points.first + 1));
    std::vector<double> grid_k(n_grid), paired(n_grid);
    std::vector<std::complex<double>> weighting(n_grid);
    transform::GridWeighting grid_value(0, data.correction_kind, data.correction);
    for (std::size_t g = 0; g < n_grid; ++g) {
      grid_k[g] = static_cast<double>(points.first + static_cast<long>(g)) * transform::kGridStep;
      // Weight 0: the k-weight enters through the columns and through `scale` below.
      weighting[g] = grid_value(grid_k[g], 1.0, nullptr);
    }
    const auto k_fit = data.k.subspan(data.ik1, n_k);
    std::vector<double> moves(static_cast<std::size_t>(n_par) * n_k);
    const std::array<int, 1> exponent = {transform::kGridExponent};
    for (int p = 0; p < n_par; ++p) {
      const double* column = jac.data() + static_cast<std::size_t>(p) * rows;
      // Cleared so that only the R points of the fit carry pairs into the analysis.
      std::fill(work.grid.begin(), work.grid.end(), std::complex<double>());
      // ft_m = 60 conj(A(grid)_m): the real part pairs with column[j],
      // minus the imaginary part with column[n_r + j].
      for (int j = 0; j < n_r; ++j) work.grid[data.ir1 + j] = {column[j], column[n_r + j]};
      int table_exponent = transform::kGridExponent;
      numeric::DCFT(work.grid, "A", exponent, 1, table_exponent, work.sine_table);
      for (std::size_t g = 0; g < n_grid; ++g)
        paired[g] = transform::kTransformScale * (weighting[g] * work.grid[points.first - 1 + g]).real();
      // Carries the grid values back onto the n_k data points of the fit range, giving each
      // datum's move of residual p.
      numeric::spline_sampling_transposed(k_fit, grid_k, paired,
                                          std::span(moves).subspan(static_cast<std::size_t>(p) * n_k, n_k));
    }
    for (int i = 0; i < n_k; ++i) {
      const int q = data.ik1 + i;
      for (int p = 0; p < n_par; ++p) u[p] = moves[static_cast<std::size_t>(p) * n_k + i];
      // R-space residuals are not divided by the errors, so the scale always includes the datum's
      // error.
      const double scale = transform::k_weight_factor(data.k[q], data.k_weight) * data.errors[q];
      add(scale * scale);
    }
  } else {
    // Transform data: the file's error pairs are the errors of the residuals.
    for (int j = 0; j < 2 * n_r; ++j) {
      // Both halves of the residuals map to the same R point: with n_r = 30, j = 35 takes the
      // imaginary error of point ir1 + 5.
      const std::complex<double> w = data.ft_errors[data.ir1 + j % n_r];
      const double sigma = j < n_r ? w.real() : w.imag();
      for (int p = 0; p < n_par; ++p) u[p] = jac[static_cast<std::size_t>(p) * rows + j];
      add(sigma * sigma);
    }
  }
  // cov = A⁻¹ B A⁻¹.
  std::array<double, kMaxFree * kMaxFree> tmp{};
  // tmp(p, q) = Σ_l B(p, l)·A⁻¹(l, q), stored at q·kMaxFree + p as operator() reads it.
  for (int q = 0; q < n_par; ++q)
    for (int p = 0; p < n_par; ++p) {
      double sum = 0.0;
      for (int l = 0; l < n_par; ++l) sum += b[l * kMaxFree + p] * a_inverse[q * kMaxFree + l];
      tmp[q * kMaxFree + p] = sum;
    }
  // cov(p, q) = Σ_l A⁻¹(p, l)·tmp(l, q), which is A⁻¹·B·A⁻¹.
  for (int q = 0; q < n_par; ++q)
    for (int p = 0; p < n_par; ++p) {
      double sum = 0.0;
      for (int l = 0; l < n_par; ++l) sum += a_inverse[l * kMaxFree + p] * tmp[q * kMaxFree + l];
      result.cov[q * kMaxFree + p] = sum;
    }
  result.ok = true;
  return result;
}

std::array<ShellModel::Row, kMaxShells> parameter_deviations(const ShellModel& model,
                                                             const Covariance& covariance) {
  std::array<ShellModel::Row, kMaxShells> sd{};
  if (!covariance.ok) return sd;
  int n = 0;
  for (int s = 0; s < model.n_shells; ++s)
    for (int j = slot::kN; j <= slot::kC4; ++j) {
      // n counts covariance columns in shell-then-slot order; past n_par nothing more is read.
      if (model.free[s][j] != 1 || n >= covariance.n_par) continue;
      sd[s][j] = std::sqrt(covariance(n, n));
      // Ncor's deviation is N's scaled by the same factor as Ncor itself.
      if (j == slot::kN) sd[s][slot::kNcor] = sd[s][j] * coordination_factor(model, s);
      ++n;
    }
  for (int s = 0; s < model.n_shells; ++s)
    for (int j = 0; j < kParamsPerShell; ++j) {
      const int partner = model.ratio_partner[s][j];
      // Only ties to a free partner get a deviation; for example, ratio −0.5 and a partner
      // deviation 0.4 give 0.2.
      if (partner < 0 || model.free[partner][j] != 1) continue;
      sd[s][j] = sd[partner][j] * std::abs(model.ratio[s][j]);
      if (j == slot::kN) sd[s][slot::kNcor] = sd[s][j] * coordination_factor(model, s);
    }
  return sd;
}

std::array<double, kMaxFree * kMaxFree> correlations(const Covariance& covariance) {
  std::array<double, kMaxFree * kMaxFree> cor{};
  if (!covariance.ok) return cor;
  for (int q = 0; q < covariance.n_par; ++q)
    for (int p = 0; p < covariance.n_par; ++p)
      cor[q * kMaxFree + p] =
          covariance(p, q) / std::sqrt(covariance(p, p) * covariance(q, q));
  return cor;
}

}  // namespace fit
