// Test helper: members of the model block named as in a members fixture
// ("PARAM 3 1 = 4.0", "DATFIL = CU.CHI"), set on a model or checked
// against one.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fit/model/fitmod.h"

namespace members {

// One fixture line: the member name, its indices as written, and the text after " = ".
struct Member {
  std::string name;
  std::vector<int> index;
  std::string value;
};

// "PARAM 3 1 = 4.0" gives the name PARAM, the indices {3, 1} and the value "4.0". A line without "
// = " is read whole as name and indices, with an empty value.
inline Member parse(const std::string& line) {
  Member m;
  const std::size_t equals = line.find(" = ");
  std::istringstream head(line.substr(0, equals));
  head >> m.name;
  for (int i; head >> i;) m.index.push_back(i);
  m.value = equals == std::string::npos ? "" : line.substr(equals + 3);
  return m;
}

// Empty lines are skipped, and a file that cannot be opened gives an empty list.
inline std::vector<Member> read_fixture(const std::string& path) {
  std::ifstream in(path);
  std::vector<Member> list;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) list.push_back(parse(line));
  return list;
}

// Calls `on_int`, `on_double` or `on_text` with the member's place in
// `model`.
template <class Model, class OnInt, class OnDouble, class OnText>
void visit(Model& model, const Member& m, OnInt on_int, OnDouble on_double, OnText on_text) {
  const auto& n = m.name;
  // at() throws when a fixture line has fewer indices than the member needs.
  auto i = [&](std::size_t k) { return m.index.at(k); };
  if (n == "FITTYP") return on_int(model.FITTYP);
  if (n == "CORKND") return on_int(model.CORKND);
  if (n == "NSHELL") return on_int(model.NSHELL);
  if (n == "NPLOT") return on_int(model.NPLOT);
  if (n == "KWEIGHT") return on_int(model.KWEIGHT);
  if (n == "KMIN") return on_double(model.KMIN);
  if (n == "KMAX") return on_double(model.KMAX);
  if (n == "RMIN") return on_double(model.RMIN);
  if (n == "RMAX") return on_double(model.RMAX);
  if (n == "DATFIL") return on_text(model.DATFIL);
  if (n == "CORFIL") return on_text(model.corfil());
  if (n == "ABSORB") return on_text(model.ABSORB);
  if (n == "BACKSC") return on_text(model.backsc(i(0)));
  if (n == "REFFIL") return on_text(model.reffil(i(0)));
  if (n == "PARAM") return on_double(model.param(i(0), i(1)));
  if (n == "FREE") return on_int(model.free_flag(i(0), i(1)));
  if (n == "LOWER") return on_double(model.lower(i(0), i(1)));
  if (n == "UPPER") return on_double(model.upper(i(0), i(1)));
  if (n == "HASLOW") return on_int(model.haslow(i(0), i(1)));
  if (n == "HASUPP") return on_int(model.hasupp(i(0), i(1)));
  if (n == "RATREF") return on_int(model.ratref(i(0), i(1)));
  if (n == "RATIO") return on_double(model.ratio(i(0), i(1)));
  if (n == "SUMVAL") return on_double(model.sumval(i(0)));
  if (n == "SUMLST") return on_int(model.sumlst(i(0), i(1)));
  if (n == "COMB") return on_int(model.comb(i(0), i(1)));
  if (n == "CURVES") return on_int(model.curves(i(0), i(1)));
  if (n == "PLKIND") return on_text(model.plkind(i(0)));
  if (n == "PLKMIN") return on_double(model.plkmin(i(0)));
  if (n == "PLKMAX") return on_double(model.plkmax(i(0)));
  if (n == "PLRMIN") return on_double(model.plrmin(i(0)));
  if (n == "PLRMAX") return on_double(model.plrmax(i(0)));
  if (n == "PLKW") return on_int(model.plkw(i(0)));
  if (n == "PLOPT") return on_int(model.plopt(i(0)));
  if (n == "PLCORR") return on_int(model.plcorr(i(0)));
  if (n == "PLREF") return on_text(model.plref(i(0)));
  // A name not matched above records a test failure instead of throwing.
  ADD_FAILURE() << "unknown member " << n;
}

// The integer and double handlers use stoi and stod, which throw on text that is not a number.
// Text members get the value as written.
inline void set(fit::Fitmod& model, const std::vector<Member>& list) {
  for (const Member& m : list)
    visit(
        model, m, [&](std::int32_t& v) { v = std::stoi(m.value); },
        [&](double& v) { v = std::stod(m.value); }, [&](auto& text) { text = m.value; });
}

// Every member of `list` as `model` holds it.
inline void expect(const fit::Fitmod& model, const std::vector<Member>& list) {
  // visit hands out non-const references, so the checks run on a copy to keep the caller's model
  // const.
  fit::Fitmod copy = model;
  for (const Member& m : list) {
    // The trace reads as the fixture line's head, for example "PARAM 3 1".
    std::string where = m.name;
    for (int i : m.index) {
      where += ' ';
      where += std::to_string(i);
    }
    SCOPED_TRACE(where);
    visit(
        copy, m, [&](std::int32_t& v) { EXPECT_EQ(v, std::stoi(m.value)); },
        [&](double& v) { EXPECT_DOUBLE_EQ(v, std::stod(m.value)); },
        [&](auto& text) { EXPECT_EQ(text.trimmed(), m.value); });
  }
}

// Fixtures are named "<name>.members" in the fixtures directory.
inline std::vector<Member> fixture(const std::string& name) {
  return read_fixture(std::string(VORN_FIXTURES_DIR) + "/" + name + ".members");
}

}  // namespace members
