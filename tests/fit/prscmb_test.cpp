/*
 * Checks parsing of combination text into coefficient rows, parsing of curve choices into a flag
 * array, writing a row back as text, and assembling plot curves from raw data, shell columns and a
 * combination table. A combination table is indexed k * 10 + i, where k is the combination row (1
 * for A) and i is 0 for RAW or a shell number. Curve flags put the data at index 9, combination k
 * at 9 - k and shell s at 9 + s. PLTCRV reads the same table and flag layouts as PRSCMB and
 * PRSCRV.
 */
#include "fit/model/prscmb.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Entries = std::array<std::int32_t, fit::kCombinationElements>;

// Combination tables [k * 10 + i] with combination A holding +RAW -1.
std::array<std::int32_t, 100> table_with_a() {
  std::array<std::int32_t, 100> table{};
  table[10 + 0] = 1;
  table[10 + 1] = -1;
  return table;
}

TEST(Prscmb, ParsesTermsPrefixesAndSigns) {
  const auto table = table_with_a();
  struct Case {
    const char* text;
    int row;
    int number;
    Entries entries;
  };
  // Without a letter prefix, the number is the row passed in; "b:" or "C:" picks combination 2 or
  // 3 instead. T sets all nine shells, A expands to its stored RAW - 1, a repeated R stays 1, and
  // lower case and "tot" or "ra" are accepted.
  const Case cases[] = {
      {"raw - 1 - 2", 1, 1, {1, -1, -1, 0, 0, 0, 0, 0, 0, 0}},
      {"T-2", 2, 2, {0, 1, 0, 1, 1, 1, 1, 1, 1, 1}},
      {"A+3", 4, 4, {1, -1, 0, 1, 0, 0, 0, 0, 0, 0}},
      {"R+R", 1, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"b:", 5, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"C:1+2", 1, 3, {0, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"-tot+ra", 1, 1, {1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fit::ParsedCombination parsed = fit::PRSCMB(c.text, c.row, 3, table);
    EXPECT_EQ(parsed.number, c.number);
    EXPECT_EQ(parsed.entries, c.entries);
    EXPECT_TRUE(parsed.invalid_rest.empty());
    EXPECT_TRUE(parsed.shells_above.empty());
  }
}

TEST(Prscmb, InvalidTextStoresNothingAndNamesTheRest) {
  const auto table = table_with_a();
  struct Case {
    const char* text;
    const char* rest;
  };
  // The reported rest carries a leading sign and is upper case ("x" gives "+X"); shell 10 and
  // shell 0 are refused.
  const Case cases[] = {{"1++2", "++2"}, {"x", "+X"},     {"1-", "-"},
                        {"Z:1", "Z:1"},  {"raw+10", "+10"}, {"2+0", "+0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fit::ParsedCombination parsed = fit::PRSCMB(c.text, 1, 9, table);
    EXPECT_EQ(parsed.number, 0);
    EXPECT_EQ(parsed.invalid_rest, c.rest);
  }
  // Blank text gives number 0 and no rest, so a caller can tell an empty entry from an invalid
  // one.
  EXPECT_EQ(fit::PRSCMB("   ", 1, 9, table).number, 0);
  EXPECT_TRUE(fit::PRSCMB("   ", 1, 9, table).invalid_rest.empty());
}

TEST(Prscmb, ShellsAboveTheModelAreListedForConfirmation) {
  const auto table = table_with_a();
  // The model has three shells: 5 and 7 are still stored but listed so that the caller can confirm
  // them.
  const fit::ParsedCombination parsed = fit::PRSCMB("1+5-7", 2, 3, table);
  EXPECT_EQ(parsed.number, 2);
  EXPECT_EQ(parsed.shells_above, (std::vector<int>{5, 7}));
  EXPECT_EQ(parsed.entries, (Entries{0, 1, 0, 0, 0, 1, 0, -1, 0, 0}));
}

TEST(Prscrv, SetsDataCombinationsAndShellsIgnoringTheRest) {
  // Shell 4's earlier flag (9 + 4) is cleared by the parse, so a successful parse replaces the
  // whole array.
  std::array<std::int32_t, fit::kCurveFlags> flags{};
  flags[9 + 4] = 1;
  // R sets the data flag, a sets combination 1, 2 sets shell 2, and the x is skipped.
  ASSERT_TRUE(fit::PRSCRV("R a 2 x", flags));
  std::array<std::int32_t, fit::kCurveFlags> expected{};
  expected[9] = 1;
  expected[9 - 1] = 1;
  expected[9 + 2] = 1;
  EXPECT_EQ(flags, expected);
  // Blank text returns false and leaves the flags unchanged.
  EXPECT_FALSE(fit::PRSCRV("  ", flags));
  EXPECT_EQ(flags, expected);
}

TEST(Cmbexp, CompactAndTermByTermTexts) {
  const std::vector<std::string> names = {"Cu", "C u", "O"};
  struct Case {
    Entries coef;
    const char* text;
  };
  // When every model shell has the same coefficient, the compact form uses FIT; otherwise each
  // term carries its shell number and its name without spaces ("C u" becomes "Cu"), zeros are left
  // out, and a shell beyond the three of the model gives an empty text.
  const Case cases[] = {
      {{1, -1, -1, -1}, "RAW-FIT"},
      {{-1, 1, 1, 1}, "-RAW+FIT"},
      {{1, 1, 1, 1}, "RAW+FIT"},
      {{0, 1, 1, 1}, "FIT"},
      {{1, -1, 0, 1}, "RAW-1Cu+3O"},
      {{0, 0, 1, -1}, "2Cu-3O"},
      {{0, 0, 0, 0, 1}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = fit::CMBEXP(c.coef, 3, names, 30);
    ASSERT_EQ(text.size(), 30u);
    EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), c.text);
  }
  // The text is padded or cut to the given width: five characters keep "RAW-1".
  EXPECT_EQ(fit::CMBEXP(Entries{1, -1, 0, 1}, 3, names, 5), "RAW-1");
}

TEST(Pltcrv, CurvesInOrderAndCutAtFive) {
  constexpr int n = 3, ldk = 4;
  const std::vector<double> raw = {1, 2, 3};
  // Shell columns are ldk = 4 apart, and only the first n = 3 values of each are used.
  const std::vector<double> shells = {10, 20, 30, 0, 100, 200, 300, 0, 5, 5, 5, 0};
  std::array<std::int32_t, 100> table{};
  table[20 + 0] = 1;  // B = RAW - 2
  table[20 + 2] = -1;
  const std::vector<std::string> names = {"Cu", "O", "N"};
  std::array<std::int32_t, fit::kCurveFlags> flags{};
  flags[9] = flags[9 - 2] = flags[9 + 1] = 1;
  fit::PlotCurves plot = fit::PLTCRV(flags, raw, shells, ldk, 3, n, table, names);
  ASSERT_EQ(plot.curves.size(), 3u);
  EXPECT_EQ(plot.curves[0].name, "RAW");
  // B = RAW - shell 2: 1 - 100, 2 - 200 and 3 - 300 give -99, -198 and -297.
  EXPECT_EQ(plot.curves[1].name, "RAW-2O");
  EXPECT_EQ(plot.curves[1].chi, (std::vector<double>{-99, -198, -297}));
  EXPECT_EQ(plot.curves[2].name, "1Cu");
  EXPECT_EQ(plot.curves[2].chi, (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(plot.left_out, 0);

  flags.fill(1);  // data, nine combinations, three shells: 13 curves
  plot = fit::PLTCRV(flags, raw, shells, ldk, 3, n, table, names);
  // Curves come in the order data, combinations, shells; only five are kept, and left_out counts
  // the other eight.
  ASSERT_EQ(plot.curves.size(), 5u);
  EXPECT_EQ(plot.curves[4].name, "");  // combination D, empty
  EXPECT_EQ(plot.left_out, 8);
}

}  // namespace
