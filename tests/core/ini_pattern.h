// Test helper: the pattern measurement of fixtures/make_ini_fixtures.py,
// built the same way, and access to the fixture files.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/work_dir.h"

struct PatternIni {
  std::array<std::int32_t, 64> ipar{};
  std::array<float, 96> rpar{};
  std::vector<float> energy, signal1, signal2, signal3;

  explicit PatternIni(int n_points) {
    for (int k = 1; k <= 64; ++k) ipar[k - 1] = k * 1001 * (k % 3 == 0 ? -1 : 1);
    ipar[5] = n_points;
    ipar[12] = 0;  // no point corrections, so their slots may hold anything
    for (int k = 1; k <= 96; ++k) rpar[k - 1] = static_cast<float>(k * 1.1 - 30.0);
    rpar[94] = -0.0f;
    rpar[95] = 1.0e-40f;
    for (int i = 0; i < n_points; ++i) {
      energy.push_back(static_cast<float>(8900.0 + 0.25 * i));
      signal1.push_back(static_cast<float>(1.0 / (i + 3)));
      signal2.push_back(static_cast<float>(-2.5 + 0.1 * i));
      signal3.push_back(static_cast<float>(1.0e-3 * (i + 1)));
    }
  }
};

inline std::string fixture(const std::string& name) {
  return TemporaryWorkDir::read(std::string(VORN_FIXTURES_DIR) + "/" + name);
}
