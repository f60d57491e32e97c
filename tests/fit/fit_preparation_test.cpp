/*
 * Checks the steps that come before a fit: how a data file name decides the kind of data, how a
 * requested fit type is matched to that kind, how the data error is scaled and asked for, which k
 * range the references make reliable, which point indexes bound the fit, and how preparation
 * errors are listed. The interactive parts run under ScriptedKit, whose transcript records each
 * prompt, entry and console line in order, so the tests compare whole dialogues.
 */
#include "fit/engine/fit_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/engine/fit_engine.h"
#include "kit/scripted.h"  // tests/kit

namespace {

TEST(FitPreparation, KindOfDataFollowsTheTextAfterTheFirstDot) {
  struct Case {
    const char* name;
    fit::DataKind kind;
  };
  // Only the text after the first dot counts, read without case or trailing blanks: "A.B.FT" reads
  // "B.FT" and is other, "FEFT.CHI" is chi though its stem holds FT, and ".cal" counts as chi.
  const Case cases[] = {
      {"CU10K.CHI", fit::DataKind::chi},   {"cu10k.cal", fit::DataKind::chi},
      {"FE1.INF", fit::DataKind::filtered}, {"FE1.FT", fit::DataKind::transform},
      {"fe1.Ft   ", fit::DataKind::transform}, {"A.B.FT", fit::DataKind::other},
      {"FEFT.CHI", fit::DataKind::chi},     {"FE1.REF", fit::DataKind::other},
      {"FE1", fit::DataKind::other},        {"FE1.FTX", fit::DataKind::other},
  };
  for (const Case& c : cases) EXPECT_EQ(fit::data_kind(c.name), c.kind) << c.name;

  // The space stays, the data half follows the file; 0 counts as R space.
  struct Type {
    int type;
    fit::DataKind kind;
    int expected;
  };
  // Worked pairs: a k-space request (-1) on a transform becomes -2 and on chi -1; an R-space
  // request on a transform becomes 1, on chi or filtered data 2; type 0 goes the R-space way.
  const Type types[] = {{-1, fit::DataKind::transform, -2}, {-2, fit::DataKind::chi, -1},
                        {2, fit::DataKind::transform, 1},   {1, fit::DataKind::filtered, 2},
                        {0, fit::DataKind::chi, 2},         {0, fit::DataKind::transform, 1}};
  for (const Type& t : types) EXPECT_EQ(fit::fit_type_for(t.type, t.kind), t.expected) << t.type;
  // A transform's error is divided by √2, so 0.002 becomes about 0.00141; chi keeps the error as
  // entered.
  EXPECT_DOUBLE_EQ(fit::data_error_value(0.002, fit::DataKind::transform), 0.002 / std::sqrt(2.0));
  EXPECT_EQ(fit::data_error_value(0.002, fit::DataKind::chi), 0.002);
}

TEST(FitPreparation, ReliableRangeOfTheReferences) {
  // Index 0: the correction reference; 1..3 the shells.
  const std::vector<double> low = {3.5, 2.0, 2.5, 1.0}, high = {12.0, 16.0, 15.0, 18.0};
  struct Case {
    const char* what;
    int correction;
    std::vector<double> e0_lower;
    double kmin, expected_low, expected_high;
  };
  // Without the correction reference only shells 1-3 count: low is their largest low (2.5) and
  // high their smallest high (15). An E0 lower limit of -40 raises low to the k of 40 eV, about
  // 3.24; one of -60 would give about 3.97, past kmin 3.5, and is left out.
  const Case cases[] = {
      {"shells only", 0, {0, 0, 0}, 3.0, 2.5, 15.0},
      {"with the correction reference", 1, {0, 0, 0}, 3.0, 3.5, 12.0},
      {"an E0 limit below the start", 0, {0, -40, 0}, 3.5, std::sqrt(0.262467 * 40), 15.0},
      {"an E0 limit beyond kmin", 0, {-60, 0, 0}, 3.5, 2.5, 15.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fit::KRange range =
        fit::reference_reliable_range(low, high, 3, c.correction, c.e0_lower, c.kmin);
    EXPECT_DOUBLE_EQ(range.low, c.expected_low);
    EXPECT_DOUBLE_EQ(range.high, c.expected_high);
  }
  std::vector<double> k, r;
  // Point i sits at k = 0.05(i + 1), from 0.05 to 16.00; point j of r sits at 0.02j, from 0 to
  // 8.00.
  for (int i = 1; i <= 320; ++i) k.push_back(0.05 * i);
  for (int j = 0; j < 401; ++j) r.push_back(j * 0.02);
  const fit::IndexRanges ranges = fit::fit_index_ranges(k, r, 3.02, 14.0, {2.51, 15.0}, 1.71, 2.9);
  EXPECT_EQ(ranges.ik1, 59);   // k 3.00, the point at or below kmin
  EXPECT_EQ(ranges.ik2, 279);  // k 14.00
  EXPECT_EQ(ranges.ikr1, 50);  // k 2.55, the first inside
  EXPECT_EQ(ranges.ikr2, 299);
  // r 1.70, the point at or below rmin 1.71, and r 2.90.
  EXPECT_EQ(ranges.ir1, 85);
  EXPECT_EQ(ranges.ir2, 145);
}

TEST(FitPreparation, ErrorListHeadOnceThenEachError) {
  ScriptedKit session("");
  int ok = 1;
  // Each call sets ok to 0 and the head is written by the first call only; in the transcript the
  // runs of blanks inside the messages show as one.
  fit::ERRLST(ok, "KMIN (=   3.00 ) must be less than KMAX (=   2.00 ).");
  fit::ERRLST(ok, "Shell no.    2: you haven't defined the reference file.");
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(session.transcript(),
            "console: \n"
            "console: E R R O R\n"
            "console: =========\n"
            "console: Before entering the fit routine, you must do something about the following:\n"
            "console: \n"
            "console: KMIN (= 3.00 ) must be less than KMAX (= 2.00 ).\n"
            "console: \n"
            "console: Shell no. 2: you haven't defined the reference file.\n");
}

TEST(FitPreparation, DataErrorAskedUntilANumberOrEscape) {
  std::vector<double> errors(4, 0.0);
  {
    ScriptedKit session("line abc\nline 0.002\n");
    // The non-number "abc" is asked again; 0.002 is then scaled for a transform and put into every
    // element.
    EXPECT_TRUE(fit::ask_data_error(errors, fit::DataKind::transform));
    EXPECT_EQ(session.transcript().find("prompt: Enter a value for the error in your data: \n"), 0u)
        << session.transcript();
  }
  for (double e : errors) EXPECT_DOUBLE_EQ(e, 0.002 * 0.7071067811865475);
  // Escape returns false, and the check below shows the earlier values survive.
  ScriptedKit session("line \\ESCAPE\n");
  EXPECT_FALSE(fit::ask_data_error(errors, fit::DataKind::chi));
  for (double e : errors) EXPECT_DOUBLE_EQ(e, 0.002 * 0.7071067811865475) << "unchanged";
}

// An error of 0 or below would divide every residual by nothing: the
// question says so and is asked again; a small positive one is taken.
TEST(FitPreparation, DataErrorNotPositiveIsAskedAgain) {
  std::vector<double> errors(3, 0.0);
  ScriptedKit session("line 0\nline -0.0001\nline 0.0001\n");
  EXPECT_TRUE(fit::ask_data_error(errors, fit::DataKind::chi));
  for (double e : errors) EXPECT_EQ(e, 0.0001);
  const std::string prompt = "prompt: Enter a value for the error in your data: \n";
  const std::string refused = "console:  The error in your data must be larger than 0.\n";
  EXPECT_EQ(session.transcript(), prompt + "entered: 0\n" + refused + prompt + "entered: -0.0001\n" + refused +
                                      prompt + "entered: 0.0001\n");
}

}  // namespace
