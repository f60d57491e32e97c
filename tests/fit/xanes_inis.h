// Test helper: normalised measurements for the XANES analysis, written with
// the program's own .INI writer (MuX given, step 4, no pre-edge, jump 1).
#pragma once
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "core/blocks/comdir.h"
#include "core/blocks/eqini.h"
#include "core/files/wnwini.h"
#include "numeric/caldsp.h"

struct XanesIni {
  float e0 = 8979.0f;
  float first = -200, last = 400, step = 0.5f;  // E - E0
  int reduction_step = core::ipar::kStepNormalised;
  float pre_edge_c = 0, pre_edge_d = 0, jump = 1;
  // Pre-edge interval, normalisation energy and EVKMIN (eV from E0).
  float pre_start = -150, pre_end = -30, evnorm = 300, evkmin = 50;
  std::vector<float> energies;  // when not empty, the energies instead of the grid
};

// Writes `name` into `work_dir` (ending in "/") with MuX(E) = mux(E) at
// E = E0 + first, ..., E0 + last; EQINI and COMDIR are left as they were.
inline void write_xanes_ini(const std::string& work_dir, const std::string& name, const XanesIni& s,
                            const std::function<double(float energy)>& mux) {
  const core::Comdir saved_dirs = core::COMDIR;
  const auto saved = std::make_unique<core::Eqini>(core::EQINI);
  core::COMDIR.WRKDIR = work_dir;
  core::COMDIR.LENWRK = static_cast<std::int32_t>(work_dir.size());
  std::vector<float> energy, signal1, ones;
  if (s.energies.empty())
    for (float x = s.first; x <= s.last + 1e-3f; x += s.step) energy.push_back(s.e0 + x);
  else
    energy = s.energies;
  for (float e : energy) signal1.push_back(static_cast<float>(mux(e)));
  ones.assign(energy.size(), 1.0f);
  std::int32_t ipar[core::kIparSize] = {};
  float rpar[core::kRparSize] = {};
  ipar[core::ipar::kExperiment] = core::ipar::kMuxGiven;
  ipar[core::ipar::kMonitor] = core::ipar::kMonitorNone;
  ipar[core::ipar::kSource] = 1;
  ipar[core::ipar::kReflection] = 111;
  ipar[core::ipar::kFileCount] = 1;
  ipar[core::ipar::kPoints] = static_cast<std::int32_t>(energy.size());
  ipar[core::ipar::kStep] = s.reduction_step;
  ipar[core::ipar::kPreEdgeKind] = 2;
  ipar[core::ipar::kNormalisation] = 1;
  rpar[core::rpar::kDSpacing] = numeric::CALDSP(1, 111);
  rpar[core::rpar::kPreEdgeStart] = s.e0 + s.pre_start;
  rpar[core::rpar::kPreEdgeEnd] = s.e0 + s.pre_end;
  rpar[core::rpar::kPreEdgeC] = s.pre_edge_c;
  rpar[core::rpar::kPreEdgeD] = s.pre_edge_d;
  rpar[core::rpar::kEdgeEnergy] = s.e0;
  rpar[core::rpar::kBackgroundMin] = s.evkmin;
  rpar[core::rpar::kNormalisationEnergy] = s.evnorm;
  rpar[core::rpar::kEdgeJump] = s.jump;
  core::WNWINI(name, name, energy, signal1, ones, ones, ipar, rpar, core::FixedText<4>("Si  "));
  core::COMDIR = saved_dirs;
  core::EQINI = *saved;
}

// The synthetic edge of make_xanes.py at E - E0 = x (eV): arctangent
// (0, 1, skew 0.8 at 1.5 eV) plus the Lorentzian of height 0.6, width 0.25
// at 4 eV.
inline double synthetic_edge(double x) {
  return (std::atan(0.8 * (x - 1.5)) / M_PI + 0.5) + 0.6 / (0.25 * (x - 4.0) * (x - 4.0) + 1);
}
// The same of a measurement with its edge at 8979 eV, by energy.
inline double synthetic_measurement(float energy) { return synthetic_edge(energy - 8979.0f); }

// The values of make_xanes.py by key ("sums", "peak_area", ...); a curve
// line by "curve X".
inline std::map<std::string, std::vector<double>> xanes_expected() {
  std::map<std::string, std::vector<double>> values;
  std::ifstream in(std::string(VORN_FIXTURES_DIR) + "/xanes_expected.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "curve") {
      std::string x;
      words >> x;
      key += " " + x;
    }
    for (double v; words >> v;) values[key].push_back(v);
  }
  return values;
}
