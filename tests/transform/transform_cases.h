// Test helper: the Cu foil chi(k), its FEFF reference as splines, and the
// transform kernels' buffers.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/rdfeff.h"
#include "numeric/csakm.h"
#include "transform/ftgrid.h"

// The columns k and chi of a text file whose comment lines start with "#".
struct ChiColumns {
  std::vector<double> k, chi;
};
inline ChiColumns read_chi_columns(const std::string& path) {
  ChiColumns columns;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double k = 0, chi = 0;
    if (fields >> k >> chi) {
      columns.k.push_back(k);
      columns.chi.push_back(chi);
    }
  }
  return columns;
}

inline ChiColumns cu10k() { return read_chi_columns(std::string(VORN_REALDATA_DIR) + "/chi/cu10k.chi"); }

// A reference as the .REF file carries it (k, amplitude, phase) with its
// two splines.
struct ReferenceTables {
  std::vector<double> k, amplitude, phase;
  std::vector<double> amplitude_breaks, amplitude_coef, phase_breaks, phase_coef;
  void make_splines() {
    const std::size_t n = k.size();
    amplitude_breaks.resize(n), phase_breaks.resize(n);
    amplitude_coef.resize(4 * n), phase_coef.resize(4 * n);
    numeric::DCSAKM(k, amplitude, amplitude_breaks, amplitude_coef);
    numeric::DCSAKM(k, phase, phase_breaks, phase_coef);
  }
  transform::ReferenceSplines splines() const {
    return {amplitude_breaks, amplitude_coef, phase_breaks, phase_coef};
  }
};

// The first Cu-Cu path of FEFF 6 for copper: phase 2 delta_c + phi_eff,
// amplitude red |F_eff| e^(-2R/lambda), R = 2.5478 Å.
inline ReferenceTables feffcu01() {
  core::FeffPath path;
  const core::FeffRead read =
      core::read_feff_path(std::string(VORN_REALDATA_DIR) + "/feff6/feffcu01.dat", 128, 80, path);
  EXPECT_EQ(read.outcome, core::FeffRead::Outcome::ok) << read.message;
  ReferenceTables ref;
  for (const auto& p : path.points) {
    ref.k.push_back(p[0]);
    ref.phase.push_back(p[1] + p[3]);
    ref.amplitude.push_back(p[4] * p[2] * std::exp(-2.0 * path.distance / p[5]));
  }
  ref.make_splines();
  return ref;
}

// The buffers of one transform: the grid, the sine table, the R points.
struct TransformBuffers {
  std::vector<std::complex<double>> work = std::vector<std::complex<double>>(transform::kGridPoints);
  std::vector<double> sine_table = std::vector<double>(transform::kSineTableSize);
  std::vector<double> r = std::vector<double>(transform::kRPoints);
  std::vector<std::complex<double>> ft = std::vector<std::complex<double>>(transform::kRPoints);
  TransformBuffers() { transform::build_sine_table(sine_table); }
};
