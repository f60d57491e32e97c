// The console dialogue of Compare Models on the figures of the synthetic
// data set (tests/fit/fixtures/compare): the model table, the editor and
// the F-test in the console and in the log.
#include "fit/compare/compare_dialogue.h"
#include "fit/engine/fit_statistics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "core/files/channel.h"
#include "support/captured_console.h"
#include "support/fake_console.h"
#include "support/work_dir.h"

namespace {

// compare_expected.txt, compare_lines.txt and the model files of the compare fixture are all read
// from here.
const std::string kCompareFixtures = std::string(VORN_FIXTURES_DIR) + "/compare";

// The five models of the fixture as the table holds them, and what the
// F-test needs of each (from make_compare.py's figures).
struct Models {
  // Both vectors are indexed by model number, so slots[m] and figures[m] describe the same model.
  std::vector<fit::CompareSlot> slots;
  std::vector<fit::FTestModel> figures;
};

Models fixture_models() {
  Models models;
  // Slot 0 and an empty figure fill index 0, so model m from the file lands at index m.
  models.slots.push_back({2.0, 16.0, 1.0, 6.0, 46.563384065730695, 0, 0, 0, 0, ""});
  models.figures.push_back({});
  // These ranges and shell counts are given here for models 1 to 5; model 5 alone has other k and
  // R ranges, which the "different ranges" refusal relies on.
  const double kmin[] = {3, 3, 3, 3, 4}, kmax[] = {14, 14, 14, 14, 12};
  const double rmin[] = {1, 1, 1, 1, 1.5}, rmax[] = {3.5, 3.5, 3.5, 3.5, 3};
  const int shells[] = {1, 2, 2, 1, 1};
  std::ifstream in(kCompareFixtures + "/compare_expected.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string kind, name;
    int m, first, last, nfree;
    double nall, eps2, q, chi0;
    s >> kind;
    // Only lines whose first word is "model" describe a model; every other line is skipped.
    if (kind != "model") continue;
    s >> m >> name >> first >> last >> nall >> nfree >> eps2 >> q >> chi0;
    // The degrees of freedom are nall minus nfree; the rest of the line fills the sums.
    fit::FTestModel f{nall - nfree, eps2, chi0};
    for (double& v : f.sums) s >> v;
    // The file numbers its models from 1, so m - 1 indexes the arrays above.
    models.slots.push_back({kmin[m - 1], kmax[m - 1], rmin[m - 1], rmax[m - 1], nall, eps2, q,
                            shells[m - 1], nfree, name});
    models.figures.push_back(f);
  }
  return models;
}

std::vector<std::string> fixture_lines(const std::string& name) {
  std::ifstream in(kCompareFixtures + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string without_trailing_blanks(std::string line) {
  // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
  // is erased and "" is returned.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// Runs the F-test with the log open in a temporary folder; returns the log.
std::string ftest_log(FakeConsole& console, int m1, int m2) {
  // The folder is removed when this function returns, so the log is read back before that.
  TemporaryWorkDir dir;
  const std::string log = dir.work("CMPSYN.LOG");
  EXPECT_TRUE(core::open_channel(fit::kCompareLog, log, false));
  const Models models = fixture_models();
  // Answers the "Press <RETURN> to continue" wait that ends the F-test.
  console.press_return();
  // Anything FTSTMD reports outside the dialogue would land here; the test expects nothing.
  CapturedConsole reports;
  fit::FTSTMD(m1, m2, "CMPSYN.CHI    ", models.slots, models.figures);
  // The channel is closed before the log file is read back.
  core::close_channel(fit::kCompareLog);
  EXPECT_TRUE(reports.console_lines.empty()) << reports.text();
  return TemporaryWorkDir::read(log);
}

TEST(CompareDialogue, FTestShowsTheTableAndLogsEachLineAfterABlank) {
  const std::vector<std::string> want = fixture_lines("compare_lines.txt");
  // Each pair comes with the index in compare_lines.txt of its first of eight table rows: 6 for
  // models 1 and 2, 14 for models 1 and 3.
  for (const auto& [pair, first_row] : {std::pair{std::pair{1, 2}, 6}, {{1, 3}, 14}}) {
    SCOPED_TRACE(testing::Message() << "models " << pair.first << " and " << pair.second);
    FakeConsole console;
    const std::string log = ftest_log(console, pair.first, pair.second);
    const std::string names = pair.second == 2 ? "TWO.FIN" : "WRONG.FIN";
    std::vector<std::string> expected_lines = {
        "                        Model 1      Model 2       decrease       F       P %",
        "                        ONE.FIN      " + names};
    std::string expected_log;
    // The log writes each line after one leading blank and leaves out the empty lines that the
    // console shows around the table.
    for (const std::string& line : expected_lines) expected_log += " " + line + "\n";
    expected_lines.push_back("");
    for (int r = 0; r < 8; ++r) {
      expected_lines.push_back(want[first_row + r]);
      expected_log += " " + want[first_row + r] + "\n";
    }
    expected_lines.push_back("");
    ASSERT_EQ(console.lines.size(), expected_lines.size()) << console.text();
    for (std::size_t i = 0; i < expected_lines.size(); ++i) {
      // Trailing blanks are dropped on both sides, so only the visible text is compared.
      EXPECT_EQ(without_trailing_blanks(console.lines[i]), expected_lines[i]) << "line " << i;
    }
    std::string trimmed_log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      trimmed_log += without_trailing_blanks(line) + "\n";
    }
    EXPECT_EQ(trimmed_log, expected_log);
    EXPECT_EQ(console.prompts.back(), "Press <RETURN> to continue... ");
  }
}

// Models 4 and 1 have the same number of free parameters, so only the variance ratio is tested;
// the console breaks the long sentence, while the log keeps it on one line.
TEST(CompareDialogue, EqualFreeParametersGiveOnlyTheVarianceRatio) {
  FakeConsole console;
  const std::string log = ftest_log(console, 4, 1);
  EXPECT_EQ(console.text(),
            "SHIFT.FIN and ONE.FIN have an equal number of free parameters!\n"
            "SHIFT.FIN and ONE.FIN have the same degrees of freedom!\n"
            "\n"
            "Result of F-test on Eps(nu)^2 values\n"
            "\n"
            "The chance that ONE.FIN describes CMPSYN.CHI better than SHIFT.FIN is larger \n"
            "than 55.4 %.\n"
            "\n");
  EXPECT_EQ(log,
            " Result of F-test on Eps(nu)^2 values\n"
            " The chance that ONE.FIN describes CMPSYN.CHI better than SHIFT.FIN is larger than "
            "55.4 %.\n");
}

TEST(CompareDialogue, RefusedPairsSayWhyAndWait) {
  struct Case {
    const char* what;
    int m1, m2;
    double nfree1;
    const char* message;
  };
  const Case cases[] = {
      {"different ranges", 1, 5, 4,
       "F-test is only possible if the models have the same number of allowed \nparameters (the "
       "same k and r range)."},
      {"no degrees of freedom", 1, 2, 20,
       "The F-test needs more independent points than free parameters in both models."},
      {"no point in the range", 1, 2, -1,
       "The F-test needs the Eps(nu)^2 of both models; that of ONE.FIN is undefined \n(no data point in its "
       "range)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Models models = fixture_models();
    // A negative nfree1 means the case spoils eps2 instead; otherwise nu is recomputed so the
    // figures agree with the new nfree, and 20 free parameters leave no degrees of freedom.
    if (c.nfree1 >= 0) {
      models.slots[c.m1].nfree = static_cast<int>(c.nfree1);
      models.figures[c.m1].nu = models.slots[c.m1].nall - c.nfree1;
    } else {
      models.figures[c.m1].eps2 = fit::kUndefinedFigure;
    }
    FakeConsole console;
    console.press_return();
    fit::FTSTMD(c.m1, c.m2, "CMPSYN.CHI", models.slots, models.figures);
    // Each refusal prints its reason, then a blank line, and waits for the queued Return.
    EXPECT_EQ(console.text(), std::string(c.message) + "\n\n");
  }
}

TEST(CompareDialogue, TableShowsTheDataSetAndEveryModel) {
  const Models models = fixture_models();
  const std::vector<std::string> want = fixture_lines("compare_lines.txt");
  FakeConsole console;
  // Nine lines: the data set line, a blank line, the heading, the underline and one row for each
  // of the five models.
  fit::MODTAB(fit::kConsole, "CMPSYN.CHI", models.slots);
  ASSERT_EQ(console.lines.size(), 9u);
  EXPECT_EQ(console.lines[0], want[0]);
  EXPECT_EQ(console.lines[1], "");
  EXPECT_EQ(console.lines[2],
            "Nr  Input file    shl  Kmin   Kmax   Rmin  Rmax   Nfree  Nall  Eps(nu)^2    Q");
  EXPECT_EQ(console.lines[3],
            "==  ============  ===  ====  =====   ====  ====   =====  ====  =========  =====");
  for (int m = 1; m <= 5; ++m) EXPECT_EQ(console.lines[3 + m], want[m]);
}

TEST(CompareDialogue, EditorTakesRangesUntilEscape) {
  // Fields in order: kmin, kmax, rmin, rmax, nall, eps2, q, shells, nfree, name.
  fit::CompareSlot slot{3.0, 14.0, 1.0, 3.5, 19.5, 1, 0, 1, 4, "ONE.FIN"};
  FakeConsole console;
  // k from 4 to 12; an R start below 0 is refused and asked again; then
  // an escape keeps what was taken.
  console.type("4").type("12").type("-1").type("1.5").type("\\ESCAPE");
  fit::EDTMOD(1, slot);
  EXPECT_EQ(console.lines[0], "");
  EXPECT_EQ(console.lines[1], "");
  EXPECT_EQ(console.lines[2], "Model nr. 1");
  EXPECT_EQ(slot.kmin, 4.0);
  EXPECT_EQ(slot.kmax, 12.0);
  EXPECT_EQ(slot.rmin, 1.5);
  EXPECT_EQ(slot.rmax, 3.5);
  EXPECT_EQ(slot.nfree, 4);
  // The first default offered is the old kmin, shown with three decimals.
  EXPECT_EQ(console.defaults.front(), "3.000");

  FakeConsole again;
  // The three Returns keep 4, 12 and 1.5 from the first edit; no escape follows, so all five
  // prompts are asked.
  again.press_return().press_return().press_return().type("3.0").type("6");
  fit::EDTMOD(2, slot);
  EXPECT_EQ(slot.rmax, 3.0);
  EXPECT_EQ(slot.nfree, 6);
  EXPECT_EQ(again.prompts,
            (std::vector<std::string>{"Start of k-range : ", "End of k-range : ",
                                      "Start of R-range : ", "End of R-range : ",
                                      "Number of free parameters : "}));
}

}  // namespace
