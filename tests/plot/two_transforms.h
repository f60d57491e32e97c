// Two transforms for the tests of the transform plot.
#pragma once

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "plot/ftplo.h"

// Two transforms of 401 points over R = 0..10 A: peaks near 2 and 3 A.
struct TwoTransforms {
  // Five columns of 4096, one per transform; only the first two are filled.
  std::vector<double> r = std::vector<double>(5 * 4096, 0.0);
  std::vector<std::complex<double>> cft = std::vector<std::complex<double>>(5 * 4096);
  // Only the first two of the five columns have points and a set flag.
  std::vector<int> n_r = {401, 401, 0, 0, 0}, flags = {1, 1, 0, 0, 0};
  std::vector<std::string> names = {"FE_K.CHI    ", "FE_L.CHI    ", "", "", ""};
  std::vector<double> kmin = {3.0, 2.5, 0, 0, 0}, kmax = {14.0, 12.0, 0, 0, 0};
  TwoTransforms() {
    for (int t = 0; t < 2; ++t) {
      for (int i = 0; i < 401; ++i) {
        const double rv = 0.025 * i, peak = 2.0 + t;
        r[t * 4096 + i] = rv;
        // A Gaussian envelope of height 6 at R = 2 or 3, with phase 7 R through std::polar.
        const double envelope = 6.0 * std::exp(-(rv - peak) * (rv - peak) / 0.08);
        cft[t * 4096 + i] = std::polar(envelope, 7.0 * rv);
      }
    }
  }
  // Plots both transforms with the given mode over rmin to rmax.
  void show(int mode, double rmin = 0.0, double rmax = 6.0) {
    plot::FTPLO(2, n_r, names, r, cft, 3, kmin, kmax, 2, "PTFOIL.REF   ", mode, rmin, rmax, flags);
  }
};
