// fit/engine: the shell model of chi(k), fit preparation, residuals and
// refinement, the statistics and the fit report.
//
// The fit engine: the free parameters of a shell model packed for the
// bounded Levenberg-Marquardt minimisation, the ties, the residuals of a
// k-space or R-space fit, the refinement itself with its figures of merit,
// and the covariance of the fitted parameters.
//
// The model and the data are plain structures; the commands copy the
// multiple-shell block and the fit work block into them.
#pragma once
#include <array>
#include <complex>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "fit/engine/fit_statistics.h"
#include "fit/model/fitmod.h"
#include "fit/engine/shell_model.h"
#include "transform/ftgrid.h"

namespace fit {

// Fit types: those of the model block.
using fittype::kChiInK;
using fittype::kChiInR;
using fittype::kTransformInK;
using fittype::kTransformInR;

// A multiple-shell model as the fit sees it. Shells, parameter slots
// (slot::) and the partner shells of the ties are 0-based here.
struct ShellModel {
  using Row = std::array<double, kParamsPerShell>;
  using Flags = std::array<int, kParamsPerShell>;
  int n_shells = 0;
  std::array<Row, kMaxShells> param{}, lower{}, upper{};
  std::array<Flags, kMaxShells> free{};  // 1 = free
  // Ratio ties: param[s][j] = param[partner][j]·ratio[s][j]; partner −1 none.
  std::array<Flags, kMaxShells> ratio_partner = [] {
    std::array<Flags, kMaxShells> none{};
    for (Flags& f : none) f.fill(-1);
    return none;
  }();
  std::array<Row, kMaxShells> ratio{};
  // Sum ties of slot j: the listed shells add up to sum_value[j] (0: none).
  Row sum_value{};
  std::array<std::vector<int>, kParamsPerShell> sum_shells{};
  // Distance in the header of each shell's reference file, Å.
  std::array<double, kMaxShells> reference_distance{};
};

// The free parameters in packing order (shell by shell, within a shell
// slot by slot) with their limits.
struct PackedParameters {
  int n = 0;
  std::array<double, kMaxFree> start{}, lower{}, upper{};
  std::array<int, kMaxFree> shell{}, slot{};
};

// Packs the free parameters; at most kMaxFree (the caller has refused
// more).
PackedParameters pack_free_parameters(const ShellModel& model);

// Puts x (packing order) back into the model.
void unpack_free_parameters(ShellModel& model, std::span<const double> x);

// Applies the ratio ties (shell by shell, slot by slot; a tied partner
// gives the value it has at that moment) and then the sum ties of E0, R,
// Δσ² and N, in that order: the last listed shell takes up the difference
// D to the total; when that puts it below its lower limit it is held
// there and every other listed shell is lowered by (D − lower)/(c − 1).
void apply_ties(ShellModel& model);

// Corrected coordination numbers: Ncor = N·e^(2(R − R_ref)/lambda), for
// a lambda of either sign; N itself where lambda is 0 (none given).
void correct_coordination(ShellModel& model);

// The data and ranges of one fit; indices are 0-based and inclusive.
struct FitData {
  int fit_type = kChiInK;
  std::span<const double> k, chi, errors;  // the k points of the data
  int ik1 = 0, ik2 = -1;                   // fit range [kmin, kmax] in k
  int ikr1 = 0, ikr2 = -1;                 // reliable range of the references
  double kmin = 0, kmax = 0, rmin = 0, rmax = 0;
  int k_weight = 0;
  int weight = 0;  // k space: 1 divides the residuals by the errors
  int correction_kind = transform::kNoCorrection;
  transform::ReferenceSplines correction;
  std::span<const ShellReference> references;  // one per shell
  // R space: the data transform (401 points), and for transform data the
  // transform of the file with its k-weight and its error pairs.
  std::span<const std::complex<double>> ft_data, ft_file, ft_errors;
  int file_k_weight = 0;
  int ir1 = 0, ir2 = -1;  // fit range [rmin, rmax] on the R grid

  int n_k() const { return ik2 - ik1 + 1; }
  int n_r() const { return ir2 - ir1 + 1; }
  // Residuals of the fit: k points, or real and imaginary parts.
  int n_residuals() const { return fit_type < 0 ? n_k() : 2 * n_r(); }
  bool transform_data() const { return fit_type == kTransformInK || fit_type == kTransformInR; }
};

// Scratch space of a fit, allocated once.
struct FitWork {
  std::vector<double> chish, model, weighted;
  std::vector<std::complex<double>> grid = std::vector<std::complex<double>>(transform::kGridPoints);
  std::vector<double> sine_table = std::vector<double>(transform::kSineTableSize);
  std::vector<double> r = std::vector<double>(transform::kRPoints);
  std::vector<std::complex<double>> ft = std::vector<std::complex<double>>(transform::kRPoints);
  ModelNotes notes;  // the first reference table left, over the fit
  FitWork();
};

// What a residual evaluation found wrong before computing anything.
enum class ResidualCheck { ok, free_count, point_count };

// The residuals of one evaluation: x into the model, the ties, the shell
// model over ik1..ik2, r = k^w·(model − chi); k space: r, divided by the
// errors when weighted; R space (type 2): the transform of r over [kmin,
// kmax] with weight 0, real parts then imaginary parts over ir1..ir2;
// type 1: the data transform minus the model's transform (weight k^w).
ResidualCheck fit_residuals(const FitData& data, ShellModel& model, std::span<const double> x,
                            std::span<double> fvec, FitWork& work);

// Settings of the minimisation.
struct SolverSettings {
  double ftol, xtol, gtol, epsfcn, factor;
  int maxfev_per_parameter;
};
SolverSettings LMSET();

// A fitted parameter that ended on one of its limits (compared exactly).
struct LimitHit {
  int shell = 0, slot = 0;
  bool upper = false;
};

// Everything a fit or calculation produced.
struct FitOutcome {
  int n_free = 0;
  int info = 0;          // termination code of lmdif; 0 for a calculation
  int evaluations = 0;   // residual evaluations
  std::vector<LimitHit> limit_hits;
  std::vector<double> model;                      // final model, k points 0..ikr2
  std::vector<std::complex<double>> model_ft;     // its transform, 401 points
  double n_idp = 0;
  double good = 0, vark0 = 0, varkw = 0, varftm = 0, varfti = 0;
  ModelNotes notes;
  // The console lines of the first evaluation that could not run.
  std::vector<std::string> residual_lines;
};

// Refines the free parameters of `model` (none: calculates it) against
// the data, then ties, corrected N, the final model over the reliable
// range (0 below it), its transform, the misfits and the goodness.
// `on_evaluation` sees the count of each residual evaluation.
FitOutcome refine_model(const FitData& data, ShellModel& model, FitWork& work,
                        const std::function<void(int)>& on_evaluation = {});

// The last guard of a fit's results: empty when the final model is finite
// at every point; otherwise the sentence that names the first point whose
// chi is not finite, the shell that makes it so and that shell's values.
std::string non_finite_model(const FitData& data, const ShellModel& model, const FitOutcome& outcome);

// Covariance of the free parameters (packing order, 16 by 16, column by
// column) from the derivatives of the residuals the fit minimises, with
// the data errors carried through the fit's weights and, in R space, its
// transform: cov = A⁻¹·B·A⁻¹, A = JᵀJ, B = Jᵀ·C·J with C the covariance
// of the residuals. A k-space fit of transform data takes the normal
// matrix of the derivatives' transforms with the file's error pairs.
struct Covariance {
  bool ok = false;  // false: singular (after CALCOV's message) or nothing free
  int n_par = 0;
  std::array<double, kMaxFree * kMaxFree> cov{};
  ModelNotes notes;  // the first point where a derivative left its table
  double operator()(int p, int q) const { return cov[q * kMaxFree + p]; }
};
Covariance fit_covariance(const FitData& data, const ShellModel& model, FitWork& work);

// Standard deviations (sd[s][j]) of the free parameters, of Ncor when N is
// free, and of parameters tied by a ratio to a free partner (|ratio| times
// the partner's); other entries 0.
std::array<ShellModel::Row, kMaxShells> parameter_deviations(const ShellModel& model,
                                                             const Covariance& covariance);

// Correlation matrix of the free parameters (16 by 16, column by column).
std::array<double, kMaxFree * kMaxFree> correlations(const Covariance& covariance);

}  // namespace fit
