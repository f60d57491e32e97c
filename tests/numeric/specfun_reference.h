// Test helper: the reference tables of fixtures/specfun_reference.txt
// (written by fixtures/make_specfun.cpp with Boost.Math in 50 digits).
#pragma once
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The rows of section `name` ("# name ..." up to the next "#" line), each
// the numbers of one line.
inline std::vector<std::vector<double>> reference_section(const std::string& name) {
  std::ifstream in(VORN_FIXTURES_DIR "/specfun_reference.txt");
  std::vector<std::vector<double>> rows;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.starts_with("#")) {
      std::istringstream head(line.substr(1));
      std::string word;
      head >> word;
      inside = word == name;
      continue;
    }
    if (!inside) continue;
    // strtod, unlike >>, accepts values beyond the double range (giving 0
    // or the nearest subnormal).
    std::istringstream fields(line);
    std::vector<double> row;
    for (std::string token; fields >> token;) row.push_back(std::strtod(token.c_str(), nullptr));
    rows.push_back(row);
  }
  return rows;
}

// First and last framing lines of a library error report.
inline const std::string kOpening = "0" + std::string(72, '$');
inline const std::string kClosing = " " + std::string(72, '$');

// |got - want| / |want|, or |got| when want is 0.
inline double relative_error(double got, double want) {
  return want == 0.0 ? std::fabs(got) : std::fabs(got - want) / std::fabs(want);
}
