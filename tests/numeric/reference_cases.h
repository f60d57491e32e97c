// Reads the reference files written by fixtures/make_linear_algebra.py.
#pragma once
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// One case: its label and named number lists (matrices column by column).
struct ReferenceCase {
  std::string label;
  std::map<std::string, std::vector<double>> values;

  const std::vector<double>& operator[](const std::string& key) const { return values.at(key); }
  int integer(const std::string& key, std::size_t at = 0) const {
    return static_cast<int>(values.at(key).at(at));
  }
};

inline std::vector<ReferenceCase> read_reference_cases(const std::string& file_name) {
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  std::ifstream in(std::string(VORN_FIXTURES_DIR).append("/").append(file_name));
  std::vector<ReferenceCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "case") {
      cases.emplace_back();
      fields >> cases.back().label;
      continue;
    }
    std::vector<double>& list = cases.back().values[key];
    for (double v; fields >> v;) list.push_back(v);
  }
  return cases;
}
