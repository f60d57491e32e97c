#include "core/console/prsint.h"

#include <gtest/gtest.h>

namespace {

constexpr int kUnchanged = 777;

TEST(Prsint, AcceptsSignAndDigitsOnly) {
  struct Case { const char* text; int status; std::int32_t value; };
  const Case cases[] = {
      {"12", 0, 12},          {"+7", 0, 7},           {"-3", 0, -3},
      {"0042", 0, 42},        {"2147483647", 0, 2147483647},
      {"-2147483648", 0, -2147483647 - 1},
      {"", -1, kUnchanged},   {"-", -1, kUnchanged},  {"+", -1, kUnchanged},
      {"12a", -1, kUnchanged}, {"1 2", -1, kUnchanged}, {"1.", -1, kUnchanged},
      {"2147483648", -1, kUnchanged},  // beyond 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t value = kUnchanged;
    int status = 99;
    core::PRSINT(c.text, value, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(value, c.value);
  }
}

TEST(Prsdbl, ReadsIAndFFormatInBothPrecisions) {
  struct Case { const char* text; int status; double value; };
  const Case cases[] = {
      {"12", 0, 12.0},     {"-3", 0, -3.0},     {"12.5", 0, 12.5},
      {"-.5", 0, -0.5},    {"5.", 0, 5.0},      {".5", 0, 0.5},
      {".", 0, 0.0},       {"+0.25", 0, 0.25},  {"1.23", 0, 1.23},
      {"-0.001", 0, -0.001},
      {"", -1, kUnchanged},      {"-", -1, kUnchanged},     {"1e3", -1, kUnchanged},
      {"1D3", -1, kUnchanged},   {"1,5", -1, kUnchanged},   {"1 5", -1, kUnchanged},
      {"1.2.3", -1, kUnchanged}, {"--1", -1, kUnchanged},   {"3000000000.5", -1, kUnchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double dvalue = kUnchanged;
    float fvalue = kUnchanged;
    int dstatus = 99, fstatus = 99;
    core::PRSDBL(c.text, dvalue, dstatus);
    core::PRSREA(c.text, fvalue, fstatus);
    EXPECT_EQ(dstatus, c.status);
    EXPECT_EQ(fstatus, c.status);
    EXPECT_DOUBLE_EQ(dvalue, c.value);
    EXPECT_FLOAT_EQ(fvalue, static_cast<float>(c.value));
  }
}

TEST(Prsrea, SkipsLeadingFractionZerosAndLongFractions) {
  struct Case { const char* text; float value; };
  const Case cases[] = {
      {"0.000125", 1.25e-4f},
      {"1.00000000000000000001", 1.0f},      // more fraction digits than 32 bits hold
      {"2.718281828459045235", 2.7182817f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float value = 0;
    int status = 99;
    core::PRSREA(c.text, value, status);
    EXPECT_EQ(status, 0);
    EXPECT_FLOAT_EQ(value, c.value);
  }
}

}  // namespace
