/*
 * Checks the console prompt routines through a FakeConsole. Each case queues one answer, either
 * typed or a RETURN on the default, and runs one routine on a known value with status 99. It then
 * compares the value, the status, the lines printed and the defaults shown. The ASK forms show
 * their default and, on a refused answer, print an empty line before the message; the GET forms
 * show no default. A status of 0 accepts, -1 refuses, 1 is an escape and 2 a request for help.
 */
#include "core/console/askint.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/fake_console.h"

namespace {

using Lines = std::vector<std::string>;
// A null answer presses RETURN, which takes the default shown; an empty string is typed as an
// empty line, which GETINT reads as 0 and GETDBL refuses.
constexpr const char* kReturn = nullptr;  // RETURN on the default

void answer(FakeConsole& console, const char* typed) {
  if (typed) {
    console.type(typed);
  } else {
    console.press_return();
  }
}

const std::string kIntegerSyntax = "Your answer must be an integer number.";
const std::string kRealSyntax = "Your answer must be a real number in I- or F-format.";

TEST(AskFamily, IntegersWithAndWithoutDefaultAndRange) {
  using Ask = std::function<void(std::int32_t&, int&)>;
  // ASKINT and GETINT are bound as they are; the others are wrapped to fix their limits (1..10, or
  // a minimum of 3), so one table drives them all.
  const Ask askint = core::ASKINT, getint = core::GETINT;
  const Ask askirg = [](std::int32_t& n, int& s) { core::ASKIRG(n, 1, 10, s); };
  const Ask askimn = [](std::int32_t& n, int& s) { core::ASKIMN(n, 3, s); };
  const Ask getirg = [](std::int32_t& n, int& s) { core::GETIRG(n, 1, 10, s); };
  struct Case {
    const char* what; Ask ask; const char* typed;
    std::int32_t value; int status; Lines lines; Lines defaults;
  };
  // A refused answer leaves the value at 5 in the ASK forms, while GETIRG stores the typed 11 and
  // still returns -1; the limits are inside the range, so 10 in 1..10 and 3 for a minimum of 3 are
  // taken.
  const Case cases[] = {
      {"ASKINT default", askint, kReturn, 5, 0, {}, {"5"}},
      {"ASKINT typed", askint, "-17", -17, 0, {}, {"5"}},
      {"ASKINT two digits and a letter", askint, "12x", 5, -1, {"", kIntegerSyntax}, {"5"}},
      {"ASKINT escape", askint, "\\escape", 5, 1, {}, {"5"}},
      {"ASKINT help", askint, "\\help", 5, 2, {}, {"5"}},
      {"GETINT empty is 0", getint, "", 0, 0, {}, {}},
      {"GETINT real", getint, "1.5", 5, -1, {" " + kIntegerSyntax}, {}},
      {"ASKIRG above range keeps value", askirg, "11", 5, -1,
       {"", "Your answer must be in the range            1 ..           10."}, {"5"}},
      {"ASKIRG upper limit is inside", askirg, "10", 10, 0, {}, {"5"}},
      {"ASKIRG syntax", askirg, "ten", 5, -1, {"", kIntegerSyntax}, {"5"}},
      {"ASKIMN below", askimn, "2", 5, -1, {"", "Your answer must be larger than 3."}, {"5"}},
      {"ASKIMN at the limit", askimn, "3", 3, 0, {}, {"5"}},
      {"GETIRG keeps the typed value", getirg, "11", 11, -1,
       {"Your answer must be in the range 1 .. 10."}, {}},
      {"GETIRG empty is 0, out of range", getirg, "", 0, -1,
       {"Your answer must be in the range 1 .. 10."}, {}},
      {"GETIRG syntax", getirg, "x", 5, -1, {" " + kIntegerSyntax}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeConsole console;
    answer(console, c.typed);
    // The 5 and the 99 show whether a routine left the value or the status untouched.
    std::int32_t value = 5;
    int status = 99;
    c.ask(value, status);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(console.lines, c.lines);
    EXPECT_EQ(console.defaults, c.defaults);
  }
}

TEST(AskFamily, RealsWithDefaultsRoundedToTheirDecimals) {
  // Each routine works on its own precision; the case table holds doubles.
  using Ask = std::function<void(double&, int&)>;
  // Adapts a single-precision routine to the double table: the value goes through a float and
  // back, so 1.23456 returns only to float precision.
  auto single = [](auto routine) {
    return Ask([routine](double& x, int& s) {
      float xf = static_cast<float>(x);
      routine(xf, s);
      x = xf;
    });
  };
  // With two decimals the default is shown as 1.23, and a RETURN takes that rounded 1.23, not the
  // 1.23456 held before.
  const Ask askdbl = [](double& x, int& s) { core::ASKDBL(x, 2, s); };
  const Ask askrea = single([](float& x, int& s) { core::ASKREA(x, 2, s); });
  const Ask getdbl = core::GETDBL;
  const Ask getrea = single(core::GETREA);
  const Ask askdrg = [](double& x, int& s) { core::ASKDRG(x, 0.0, 1.0, 2, s); };
  const Ask askdrg_wide = [](double& x, int& s) { core::ASKDRG(x, 0.0, 2.0, 2, s); };
  const Ask askdmn = [](double& x, int& s) { core::ASKDMN(x, 2.0, 2, s); };
  const Ask getrrg = single([](float& x, int& s) { core::GETRRG(x, 0.0f, 1.0f, 1, s); });
  const Ask getrmn = single([](float& x, int& s) { core::GETRMN(x, 2.0f, 3, s); });
  const Ask getdmn = [](double& x, int& s) { core::GETDMN(x, -0.5, 1, s); };
  const double start = 1.23456;
  struct Case {
    const char* what; Ask ask; const char* typed;
    double value; int status; Lines lines; Lines defaults;
  };
  // Only I- and F-format is read: an exponent or a comma is refused, and a point alone is 0. A
  // default outside 0..1 is refused on RETURN although it was shown.
  const Case cases[] = {
      {"ASKDBL default rounds to NDEC", askdbl, kReturn, 1.23, 0, {}, {"1.23"}},
      {"ASKDBL typed", askdbl, "-.5", -0.5, 0, {}, {"1.23"}},
      {"ASKDBL exponent", askdbl, "2.5e3", start, -1, {"", kRealSyntax}, {"1.23"}},
      {"ASKDBL comma", askdbl, "2,5", start, -1, {"", kRealSyntax}, {"1.23"}},
      {"ASKREA default rounds to NDEC", askrea, kReturn, 1.23, 0, {}, {"1.23"}},
      {"ASKDBL escape", askdbl, "\\ESCAPE", start, 1, {}, {"1.23"}},
      {"GETDBL empty is invalid", getdbl, "", start, -1, {" " + kRealSyntax}, {}},
      {"GETREA empty is invalid", getrea, "", start, -1, {" " + kRealSyntax}, {}},
      {"GETREA point alone", getrea, ".", 0.0, 0, {}, {}},
      {"ASKDRG default out of range", askdrg, kReturn, start, -1,
       {"", "Your answer must be in the range 0.00 .. 1.00"}, {"1.23"}},
      {"ASKDRG default inside", askdrg_wide, kReturn, 1.23, 0, {}, {"1.23"}},
      {"ASKDMN below", askdmn, "1.5", start, -1,
       {"", "Your answer must be larger than 2.00!"}, {"1.23"}},
      {"ASKDMN at the limit", askdmn, "2", 2.0, 0, {}, {"1.23"}},
      {"GETRRG keeps the typed value", getrrg, "1.5", 1.5, -1,
       {"Your answer must be in the range 0.0 .. 1.0"}, {}},
      {"GETRMN below", getrmn, "1", 1.0, -1, {"Your answer must be at least 2.000"}, {}},
      {"GETDMN at the limit", getdmn, "-0.5", -0.5, 0, {}, {}},
      {"GETDMN below", getdmn, "-0.6", -0.6, -1, {"Your answer must be at least -0.5"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeConsole console;
    answer(console, c.typed);
    double value = start;
    int status = 99;
    c.ask(value, status);
    // Values are compared as floats because the adapted single-precision routines round them
    // through a float.
    EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(c.value));
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(console.lines, c.lines);
    EXPECT_EQ(console.defaults, c.defaults);
  }
}

TEST(AskFamily, AskdblAcceptsTheShownDefaultExactly) {
  FakeConsole console;
  console.press_return();
  double x = 1.23456;
  int status = 99;
  core::ASKDBL(x, 2, status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(x, 1.23);
}

}  // namespace
