// The figures of one model of Compare Models against its data set: the
// model chi(k) over the model's own k range, the independent points, the
// reduced chi-square and Q, and what the F-test needs of it.
#pragma once
#include <complex>
#include <span>

#include "fit/compare/compare_ftest.h"
#include "fit/compare/compare_table.h"
#include "fit/engine/shell_model.h"

namespace fit {

// The sum of the shells' chi(k) at the k indices first..last (0-based,
// inclusive) into model_chi, which is 0 at every other point; params hold
// eight parameters per shell. `chish` is scratch of n_shells·k.size().
ModelNotes model_chi(std::span<const double> k, std::span<const ShellReference> references,
                     std::span<const double> params, int n_shells, int first, int last,
                     std::span<double> chish, std::span<double> model_chi);

// The figures of a model in the table and in the F-test.
struct ModelFigures {
  int first = -1, last = -1;  // points of the model's range (k, or R for .FT data)
  double nall = 0, eps2 = 0, q = 0;
  FTestModel ftest;
};

// A model of chi(k) data: Nall of its ranges, and over the points that
// bracket its k range eps2 = RCHISQ(Nfree, Nall, ...), Q = CALQ(nu·eps2, nu)
// with nu = Nall − Nfree (CALQ takes a chi-square), chi0, S_w. A model
// with no degrees of freedom gets RCHISQ's and CALQ's messages; its eps2
// and Q are kUndefinedFigure, as they are when its range holds no point.
ModelFigures chi_model_figures(const CompareSlot& slot, std::span<const double> k,
                               std::span<const double> data, std::span<const double> errors,
                               std::span<const double> model);

// The same for transform (.FT) data: eps2 = RCHISZ over the points of the
// model's R range on the R grid, from the data transform, the model's
// transform and the error pairs; chi0 and S_w still over its k range.
ModelFigures transform_model_figures(const CompareSlot& slot, std::span<const double> k,
                                     std::span<const double> data,
                                     std::span<const double> errors,
                                     std::span<const double> model, std::span<const double> r,
                                     std::span<const std::complex<double>> ft_data,
                                     std::span<const std::complex<double>> ft_model,
                                     std::span<const std::complex<double>> ft_errors);

}  // namespace fit
