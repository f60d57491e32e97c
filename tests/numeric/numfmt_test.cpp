// Free-form items of single-precision values, many at a time, and the
// fixed form widened for journal and trace lines.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numeric/numfmt.h"

namespace {

// Values of every kind, neighbours of different kinds side by side: every
// binade from below 0.1 to beyond 10^7 with both signs and several
// mantissas, the neighbours of the powers of ten, numbers halfway between
// two of their seven digits, zeros, subnormals, infinities, NaN and
// random bit patterns.
std::vector<float> mixed_values() {
  std::vector<float> values;
  for (int exponent = -8; exponent <= 26; ++exponent)
    for (std::uint32_t mantissa : {0u, 1u, 0x2aaaaau, 0x400000u, 0x555555u, 0x7ffffeu, 0x7fffffu})
      for (float sign : {1.0f, -1.0f})
        values.push_back(sign * std::ldexp(1.0f + static_cast<float>(mantissa) * 0x1p-23f, exponent));
  for (float power = 0.1f; power < 1e8f; power *= 10.0f)
    for (float value : {std::nextafter(power, 0.0f), power, std::nextafter(power, 1e9f)}) {
      values.push_back(value);
      values.push_back(-value);
    }
  for (float tie : {1234.5625f, 0.50000005f, 8.0000005f, 1.25f, 0.15625f, 999999.25f, 32767.5f})
    values.push_back(tie);
  const float infinity = std::numeric_limits<float>::infinity();
  for (float special : {0.0f, -0.0f, 1e-40f, -1e-45f, infinity, -infinity, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::max(), std::numeric_limits<float>::min()})
    values.push_back(special);
  std::mt19937 random(20261215);
  for (int i = 0; i < 50000; ++i) values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  std::uniform_real_distribution<float> energies(0.05f, 2e7f);
  for (int i = 0; i < 50000; ++i) values.push_back(energies(random));
  return values;
}

// A single-precision item is G15.7 of the value, widened exactly: the
// integer arithmetic of the usual range gives the digits to_chars gives.
TEST(FreeItems, OneByOneAndManyAtOnceAreTheGeneralForm) {
  const std::vector<float> values = mixed_values();
  std::vector<std::string> expected;
  for (float value : values) {
    expected.push_back(numeric::format_G(value, numeric::kFreeSingleWidth, 7) + ' ');
    ASSERT_EQ(numeric::free_item(value) + ' ', expected.back()) << "value " << value;
  }
  // Every start within a group of eight, and lengths that end inside one.
  for (std::size_t start = 0; start < 8; ++start) {
    const std::size_t count = values.size() - start - (start % 3);
    std::vector<char> fields(count * numeric::kFreeItemStride, '#');
    numeric::put_free_items(std::span(values).subspan(start, count), fields.data());
    for (std::size_t i = 0; i < count; ++i)
      ASSERT_EQ(std::string(fields.data() + i * numeric::kFreeItemStride, numeric::kFreeItemStride),
                expected[start + i])
          << "value " << values[start + i] << " at " << i << " from " << start;
  }
  numeric::put_free_items({}, nullptr);
}

// Fewer than eight values are made one at a time, and a value the same as
// the one before takes its text.
TEST(FreeItems, ShortRunsWithRepeatsAreTheItemsOneByOne) {
  const std::vector<float> values = {0.25f, 0.25f, 8979.125f, 8979.125f, 8979.125f, -1e-3f, -1e-3f};
  for (std::size_t count = 1; count <= values.size(); ++count) {
    std::vector<char> fields(count * numeric::kFreeItemStride, '#');
    numeric::put_free_items(std::span(values).first(count), fields.data());
    for (std::size_t i = 0; i < count; ++i)
      EXPECT_EQ(std::string(fields.data() + i * numeric::kFreeItemStride, numeric::kFreeItemStride),
                numeric::free_item(values[i]) + ' ')
          << i << " of " << count;
  }
}

}  // namespace

// Fw.d where the value fits; one that does not keeps its d decimals in as
// many characters as it needs, up to the largest double. A value that is
// not finite is no number to keep: it stays in its field.
TEST(FormatFWhole, FitsItsFieldOrWidensKeepingItsDecimals) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { const char* what; double value; int width, decimals; std::string text; };
  const Case cases[] = {
      {"fits", 1.5, 6, 3, " 1.500"},
      {"fills the field", 99.999, 6, 3, "99.999"},
      {"one digit past", 100.0, 6, 3, "100.000"},
      {"negative, fills the field", -9.999, 6, 3, "-9.999"},
      {"negative, one digit past", -10.0, 6, 3, "-10.000"},
      {"far past", 1e20, 6, 1, "100000000000000000000.0"},
      {"the largest double", std::numeric_limits<double>::max(), 8, 5,
       std::to_string(std::numeric_limits<double>::max()).substr(0, 309) + ".00000"},
      {"-Infinity", -inf, 3, 1, "***"},
      {"Infinity", inf, 6, 2, "   Inf"},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), 2, 0, "**"},
  };
  for (const Case& c : cases) EXPECT_EQ(numeric::format_F_whole(c.value, c.width, c.decimals), c.text) << c.what;
}
