// Test helper: the curves of a saved .ASC file, as Save Data writes them.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "support/work_dir.h"

// One curve: its name, x and the first part, and any further parts, one
// vector per column.
struct SavedCurve {
  std::string name;
  std::vector<double> x, y;
  std::vector<std::vector<double>> further;
};

// The curves of an .ASC file: a name line, a line of the point count, 0 and
// the column count, then the rows.
inline std::vector<SavedCurve> read_saved_curves(const std::string& path) {
  std::istringstream text(TemporaryWorkDir::read(path));
  std::vector<SavedCurve> curves;
  for (std::string line; std::getline(text, line);) {
    SavedCurve curve;
    curve.name = line.substr(1, line.find_last_not_of(' '));
    std::getline(text, line);
    int count = 0, zero = 0, columns = 0;
    std::istringstream(line) >> count >> zero >> columns;
    curve.further.resize(columns > 2 ? columns - 2 : 0);
    for (int i = 0; i < count && std::getline(text, line); ++i) {
      std::istringstream row(line);
      double x = 0, y = 0;
      row >> x >> y;
      curve.x.push_back(x);
      curve.y.push_back(y);
      for (std::vector<double>& part : curve.further) {
        double value = 0;
        row >> value;
        part.push_back(value);
      }
    }
    curves.push_back(curve);
  }
  return curves;
}
