#include "core/files/numfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row of the gfortran reference table: its '|'-separated fields.
std::vector<std::vector<std::string>> reference_rows(char kind) {
  std::ifstream in(VORN_FIXTURES_DIR "/numfmt_reference.txt");
  EXPECT_TRUE(in) << "reference table missing";
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != kind) continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
      fields.push_back(line.substr(start, bar - start));
    rows.push_back(fields);
  }
  EXPECT_FALSE(rows.empty()) << "no rows of kind " << kind;
  return rows;
}

TEST(Numfmt, EditFormsMatchGfortran) {
  for (const char kind : {'I', 'F', 'E', 'D', 'G', 'f', 'e', 'g', 'A'}) {
    for (const auto& row : reference_rows(kind)) {
      const int width = std::stoi(row[1]), digits = std::stoi(row[2]);
      const std::string& expected = row[4];
      SCOPED_TRACE(row[0] + " w=" + row[1] + " d=" + row[2] + " x=" + row[3]);
      const double x = std::strtod(row[3].c_str(), nullptr);
      switch (kind) {
        case 'I': EXPECT_EQ(core::format_I(std::stoll(row[3]), width), expected); break;
        case 'F': EXPECT_EQ(core::format_F(x, width, digits), expected); break;
        case 'E': EXPECT_EQ(core::format_E(x, width, digits), expected); break;
        case 'D': EXPECT_EQ(core::format_D(x, width, digits), expected); break;
        case 'G': EXPECT_EQ(core::format_G(x, width, digits), expected); break;
        // Single-precision values are widened exactly before formatting.
        case 'f': EXPECT_EQ(core::format_F(static_cast<float>(x), width, digits), expected); break;
        case 'e': EXPECT_EQ(core::format_E(static_cast<float>(x), width, digits), expected); break;
        case 'g': EXPECT_EQ(core::format_G(static_cast<float>(x), width, digits), expected); break;
        case 'A': EXPECT_EQ(core::format_A(row[3], width), expected); break;
      }
    }
  }
}

TEST(Numfmt, GeneralFormBoundariesFollowTheUnroundedValue) {
  // The range test is on x itself: 9.9996 stays fixed point with three
  // decimals even though it rounds to 10.000, and 0.099996 takes the
  // exponent form although it rounds to 0.1000.
  EXPECT_EQ(core::format_G(9.9996, 12, 4), "  10.000    ");
  EXPECT_EQ(core::format_G(0.099996, 12, 4), "  0.1000E+00");
  EXPECT_EQ(core::format_G(0.0, 12, 4), "  0.0000E+00");
  EXPECT_EQ(core::format_G(10000.0, 12, 4), "  0.1000E+05");
}

TEST(Numfmt, NonFiniteValuesAreSpelledOut) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(core::format_F(inf, 10, 3), "  Infinity");
  EXPECT_EQ(core::format_E(-inf, 6, 2), "  -Inf");
  EXPECT_EQ(core::format_G(std::numeric_limits<double>::quiet_NaN(), 12, 4), "         NaN");
  EXPECT_EQ(core::format_F(-inf, 3, 1), "***");
}

TEST(Numfmt, FreeFormLinesStartWithABlank) {
  EXPECT_EQ(core::free_form_line("N =", 42, 1.5f),
            " N =           42    1.500000    ");
  EXPECT_EQ(core::free_form_line(0.0), "    0.0000000000000000E+00");
  EXPECT_EQ(core::free_form_line(0.25), "    0.2500000000000000    ");
}

// Items of the generator's value list: numbers separated by one blank,
// texts in brackets.
std::vector<std::string> expected_items(const std::string& list) {
  std::vector<std::string> items;
  std::size_t pos = 0;
  while (pos < list.size()) {
    if (list[pos] == ' ') { ++pos; continue; }
    const std::size_t end = list[pos] == '[' ? list.find(']', pos) + 1 : list.find(' ', pos);
    items.push_back(list.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    if (end == std::string::npos) break;
    pos = end;
  }
  return items;
}

const char* status_name(core::FreeStatus status) {
  switch (status) {
    case core::FreeStatus::ok: return "ok";
    case core::FreeStatus::end_of_file: return "end";
    case core::FreeStatus::bad_value: return "bad";
  }
  return "?";
}

TEST(Numfmt, FreeFormReadingMatchesGfortran) {
  for (const auto& row : reference_rows('R')) {
    const std::string &pattern = row[1], &line = row[2], &status = row[3];
    SCOPED_TRACE(pattern + " <" + line + ">");
    // Every item starts at -7 ("?" for texts), as in the generator.
    std::vector<int> ints(pattern.size(), -7);
    std::vector<double> reals(pattern.size(), -7.0);
    std::vector<float> singles(pattern.size(), -7.0f);
    std::vector<std::string> texts(pattern.size(), "?");
    core::FreeFormReader reader{std::string_view(line)};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (pattern[i] == 'i') reader.read(ints[i]);
      if (pattern[i] == 'r') reader.read(reals[i]);
      if (pattern[i] == 's') reader.read(singles[i]);
      if (pattern[i] == 'a') reader.read(texts[i]);
    }
    EXPECT_EQ(status_name(reader.status()), status);
    if (status == "bad") continue;  // values after a failed read are undefined
    const std::vector<std::string> expected = expected_items(row[4]);
    ASSERT_EQ(expected.size(), pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const std::string& item = expected[i];
      switch (pattern[i]) {
        case 'i': EXPECT_EQ(ints[i], std::stoi(item)); break;
        case 'r': EXPECT_EQ(reals[i], std::strtod(item.c_str(), nullptr)); break;
        case 's': EXPECT_EQ(singles[i], std::strtof(item.c_str(), nullptr)); break;
        case 'a': EXPECT_EQ("[" + texts[i] + "]", item); break;
      }
    }
  }
}

TEST(Numfmt, FreeFormRejectsWhatIsNotAFiniteNumber) {
  // The Fortran run-time would take these as infinities or NaN; here a
  // value out of range is a bad token rather than garbage in a curve.
  for (const char* line : {"1e400", "inf", "NaN", "3*1.0", "1.0.0", "0x10"}) {
    SCOPED_TRACE(line);
    double value = 5;
    EXPECT_EQ(core::read_free(line, value), core::FreeStatus::bad_value);
  }
  float single = 5;
  EXPECT_EQ(core::read_free("1e39", single), core::FreeStatus::bad_value);
  EXPECT_EQ(core::read_free("1e-400", single), core::FreeStatus::ok);
  EXPECT_EQ(single, 0.0f);
}

TEST(Numfmt, StreamReadsContinueOverLinesAndDropTheRest) {
  // A row of four values may span lines; values left on a row's last line
  // are dropped because the next read starts on a new line. CR LF ends
  // lines as LF does.
  std::istringstream file("1\r\n2\n3\n4\n5 6 7 8 9\n10\n");
  std::vector<double> rows;
  core::FreeStatus status = core::FreeStatus::ok;
  while (status == core::FreeStatus::ok) {
    core::FreeFormReader reader(file);
    double a = 0, b = 0, c = 0, d = 0;
    status = reader.read_all(a, b, c, d);
    if (status == core::FreeStatus::ok) rows.insert(rows.end(), {a, b, c, d});
  }
  EXPECT_EQ(status, core::FreeStatus::end_of_file);
  EXPECT_EQ(rows, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Numfmt, ReadRecordStripsCarriageReturn) {
  std::istringstream file("a b\r\n\r\nlast");
  std::string line;
  std::vector<std::string> lines;
  while (core::read_record(file, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a b", "", "last"}));
}

}  // namespace
