// Test helper: the committed reference numbers of the fit kernels
// (fixtures/fit_reference.txt, made by make_fit_reference.py) and the
// smooth reference SMOOTH.REF as splines.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/rdref.h"
#include "fit/engine/shell_model.h"
#include "numeric/csakm.h"

// Lines "<name words...> numbers", keyed by their leading words: the key
// is everything before the first item that reads as a number.
class FitReference {
 public:
  explicit FitReference(const std::string& file = "fit_reference.txt") {
    std::ifstream in(std::string(VORN_FIXTURES_DIR) + "/" + file);
    EXPECT_TRUE(in) << file;
    for (std::string line; std::getline(in, line);) {
      std::istringstream items(line);
      std::string key, word;
      std::vector<double> values;
      while (items >> word) {
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        if (end != word.c_str() && *end == '\0') {
          values.push_back(v);
        } else {
          key += (key.empty() ? "" : " ") + word;
        }
      }
      lines_.emplace_back(key, values);
    }
  }
  // The numbers of the first line with this key (its n-th such line).
  const std::vector<double>& operator()(const std::string& key, int nth = 0) const {
    for (const auto& [k, v] : lines_)
      if (k == key && nth-- == 0) return v;
    ADD_FAILURE() << "no line " << key;
    static const std::vector<double> none;
    return none;
  }
  std::vector<std::vector<double>> all(const std::string& key) const {
    std::vector<std::vector<double>> found;
    for (const auto& [k, v] : lines_)
      if (k == key) found.push_back(v);
    return found;
  }

 private:
  std::vector<std::pair<std::string, std::vector<double>>> lines_;
};

// A reference's amplitude and phase splines, kept alive for the model.
struct ShellTables {
  std::vector<double> k, amplitude, phase;
  std::vector<double> amplitude_breaks, amplitude_coef, phase_breaks, phase_coef;
  double distance = 0, k_min_reliable = 0, k_max_reliable = 0;

  fit::ShellReference reference() const {
    return {amplitude_breaks, amplitude_coef, phase_breaks, phase_coef};
  }
};

inline ShellTables read_shell_tables(const std::string& path) {
  ShellTables t;
  std::vector<double> k(4096), chi(4096), amplitude(4096), phase(4096);
  core::ReferenceHeader header;
  int n = 0;
  const core::FileStatus status =
      core::read_ref_file(path, header, core::ReferenceArrays<double>{k, chi, amplitude, phase}, n);
  EXPECT_TRUE(status.ok) << status.message;
  t.k.assign(k.begin(), k.begin() + n);
  t.amplitude.assign(amplitude.begin(), amplitude.begin() + n);
  t.phase.assign(phase.begin(), phase.begin() + n);
  t.amplitude_breaks.resize(n), t.phase_breaks.resize(n);
  t.amplitude_coef.resize(4 * n), t.phase_coef.resize(4 * n);
  numeric::DCSAKM(t.k, t.amplitude, t.amplitude_breaks, t.amplitude_coef);
  numeric::DCSAKM(t.k, t.phase, t.phase_breaks, t.phase_coef);
  t.distance = header.distance;
  t.k_min_reliable = header.k_min_reliable;
  t.k_max_reliable = header.k_max_reliable;
  return t;
}

inline ShellTables smooth_reference() {
  return read_shell_tables(std::string(VORN_FIXTURES_DIR) + "/SMOOTH.REF");
}
