// Packed-ASCII numbers and arrays, checked against an encoder written here
// from FEFF's published packing rule, and against a real feff.pad file.
#include "core/files/padval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "support/captured_console.h"

namespace {

// Packs x into `npack` printable characters the way FEFF writes them: the
// magnitude scaled into [0.1, 1) with its decimal exponent in character 1
// (offset 37 + 45), 45 x and the sign bit in character 2, then base-90
// digits of the remainder, the last one rounded.
std::string pack(double x, int npack) {
  constexpr int offset = 37, half_base = 45, base = 90;
  const int positive = x > 0 ? 1 : 0;
  double work = std::fabs(x);
  int exponent = 0;
  if (work > 0) exponent = 1 + static_cast<int>(std::log10(work));
  work /= std::pow(10.0, exponent);
  do {
    if (work >= 1) {
      work *= 0.1;
      ++exponent;
    } else if (work <= 0.099999999994) {
      work *= 10;
      --exponent;
    }
  } while (work >= 1);
  std::string field(static_cast<std::size_t>(npack), ' ');
  int digit = static_cast<int>(half_base * work);
  field[0] = static_cast<char>(exponent + offset + half_base);
  field[1] = static_cast<char>(2 * digit + positive + offset);
  work = work * half_base - digit;
  for (int i = 3; i <= npack; ++i) {
    digit = static_cast<int>(base * work + 1e-10);
    field[static_cast<std::size_t>(i - 1)] = static_cast<char>(digit + offset);
    work = work * base - digit;
  }
  if (work >= 0.5) {
    if (digit + offset + 1 < base + offset) {
      field.back() = static_cast<char>(digit + offset + 1);
    } else if (field[field.size() - 2] < base + offset - 1) {
      ++field[field.size() - 2];
      field.back() = static_cast<char>(offset);
    }
  }
  return field;
}

constexpr double kPackedRelative = 1e-11;  // 8 characters keep about 13 digits

TEST(Padval, DecodesWhatThePublishedRulePacks) {
  EXPECT_EQ(pack(0.5, 8), "RRR%%%%%");
  EXPECT_EQ(core::PADVAL("RRR%%%%%", 8), 0.5);
  for (const double x : {0.5, -0.5, 1.0, -1.0, 123.456, -9.87e-5, 6.02214076e23, 0.1, 0.0999999, 3.14159265358979}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(core::PADVAL(pack(x, 8), 8), x, std::fabs(x) * kPackedRelative);
    EXPECT_NEAR(core::PADVAL(pack(x, 5), 5), x, std::fabs(x) * 1e-6);
  }
  EXPECT_EQ(core::PADVAL(pack(0.0, 8), 8), 0.0);
  EXPECT_EQ(core::PADVAL("RR", 2), 0.0);
  EXPECT_EQ(core::PADVAL("R", 1), 0.0);
}

TEST(Padval, RealArraysStopAtNmaxAndAtTheEndOfInput) {
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  const std::string three = std::string("!").append(pack(1.5, 6)) + pack(-2.25, 6) + pack(1e-3, 6);
  std::vector<float> values(5, 9.0f);
  std::istringstream once(three + "\n");
  EXPECT_EQ(core::RPADR4(once, 6, values, 2), 2);
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(values[1], -2.25f);
  EXPECT_EQ(values[2], 9.0f);

  std::istringstream twice("  " + three + "\r\n" + three + "\n");
  EXPECT_EQ(core::RPADR4(twice, 6, values, 5), 5);
  EXPECT_NEAR(values[2], 1e-3f, 1e-9f);
  EXPECT_EQ(values[3], 1.5f);

  std::istringstream short_input(three + "\n");
  EXPECT_EQ(core::RPADR4(short_input, 6, values, 5), 3) << "values so far at the end of input";
}

TEST(Padval, ComplexArraysTakePairsOfFields) {
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  std::istringstream in(std::string("$").append(pack(0.25, 8)) + pack(-0.75, 8) + pack(2.0, 8) + pack(3.0, 8) + "\n");
  std::vector<std::complex<float>> values(2);
  EXPECT_EQ(core::RPADC8(in, 8, values, 2), 2);
  EXPECT_EQ(values[0], std::complex<float>(0.25f, -0.75f));
  EXPECT_EQ(values[1], std::complex<float>(2.0f, 3.0f));
}

TEST(Padval, RealFeffPadFieldsRepackToThemselves) {
  // FEFF 8.5L packs with 8 characters (line 2 of the file).
  std::istringstream file(TemporaryWorkDir::read(file_test::realdata("feff8/Copper_feff8l_pad/feff.pad")));
  int fields = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || (line[0] != '!' && line[0] != '$')) continue;
    const std::size_t end = line.find_last_not_of(" \r");
    for (std::size_t at = 1; at + 8 <= end + 1; at += 8) {
      const std::string field = line.substr(at, 8);
      const double value = core::PADVAL(field, 8);
      ASSERT_TRUE(std::isfinite(value)) << field;
      // The published rule carries a rounding into one more digit only;
      // FEFF carried further on rare fields. Both decode alike.
      const std::string repacked = pack(value, 8);
      if (repacked != field) {
        EXPECT_NEAR(core::PADVAL(repacked, 8), value, std::fabs(value) * kPackedRelative) << field;
      }
      ++fields;
    }
  }
  EXPECT_GT(fields, 1000);
}

TEST(Padval, AWrongTagEndsTheProgramWithTheLine) {
  struct Case { const char* what; std::string line; };
  const Case cases[] = {
      {"complex tag in a real array", "$RRR%%%%%  \n"},
      {"no whole field", "!RRR\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    std::istringstream in(c.line);
    std::vector<float> values(4);
    try {
      core::RPADR4(in, 8, values, 4);
      ADD_FAILURE() << "a bad line must end the program";
    } catch (const FatalExit& exit) {
      const std::string rest = c.line.substr(1, c.line.find_last_not_of(" \n"));
      EXPECT_EQ(exit.message, " -- Read_PAD error:  bad data at line:\r\n" + rest);
    }
  }
}

}  // namespace
