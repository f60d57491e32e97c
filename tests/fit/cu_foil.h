// Test helper: the Cu foil at 10 K with its FEFF first-shell reference as
// one fit: N, Δσ², R and E0 free (0-20, −0.01-0.03, 2.3-2.8, −15-15), an
// R-space fit of k² chi over k 3-14 1/Å and R 1.7-2.9 Å, uncorrected,
// data error 0.001.
#pragma once
#include <cmath>
#include <complex>
#include <vector>

#include "fit/engine/fit_engine.h"
#include "numeric/pntrng.h"
#include "transform/ftf.h"
#include "transform/transform_cases.h"

struct CuFoilFit {
  ChiColumns cu = cu10k();
  ReferenceTables feff = feffcu01();
  std::vector<fit::ShellReference> references = {
      {feff.amplitude_breaks, feff.amplitude_coef, feff.phase_breaks, feff.phase_coef}};
  std::vector<double> errors = std::vector<double>(cu.k.size(), 0.001);
  std::vector<double> r = std::vector<double>(401);
  std::vector<std::complex<double>> data_ft = std::vector<std::complex<double>>(401);
  fit::FitData data;
  fit::ShellModel model;
  fit::FitWork work;

  CuFoilFit() {
    transform::forward_transform(cu.k, cu.chi, 3.0, 14.0, 2, 0, {}, work.grid, work.sine_table, r,
                                 data_ft);
    data.fit_type = fit::kChiInR;
    data.k = cu.k, data.chi = cu.chi, data.errors = errors;
    data.kmin = 3.0, data.kmax = 14.0, data.rmin = 1.7, data.rmax = 2.9;
    data.k_weight = 2;
    data.references = references;
    data.ft_data = data_ft;
    const auto fit_range = numeric::PNTRNG(cu.k, 3.0, 14.0, 1);
    // The reference's k values, above the lowest E0 limit's margin.
    const double reliable_low = std::max(feff.k.front(), std::sqrt(0.262467 * 15.0));
    const auto reliable = numeric::PNTRNG(cu.k, reliable_low, feff.k.back(), 2);
    const auto r_range = numeric::PNTRNG(r, 1.7, 2.9, 1);
    data.ik1 = fit_range.first, data.ik2 = fit_range.last;
    data.ikr1 = reliable.first, data.ikr2 = reliable.last;
    data.ir1 = r_range.first, data.ir2 = r_range.last;

    model.n_shells = 1;
    model.param[0] = {0, 0, 12.0, 0.003, 2.5478, 0.0, 0, 0};
    model.lower[0] = {0, 0, 0.0, -0.01, 2.3, -15.0, 0, 0};
    model.upper[0] = {0, 0, 20.0, 0.03, 2.8, 15.0, 0, 0};
    model.free[0] = {0, 0, 1, 1, 1, 1, 0, 0};
    model.reference_distance[0] = 2.5478;
  }
};
