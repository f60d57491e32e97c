// Whole sessions of Refine on transform data: the synthetic data set of
// tests/fit/fixtures/compare transformed by the Fourier Transform command,
// a model fitted twice in a row, and the Progress page beside the log.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include "transform/reference_session.h"

namespace {

const std::string kCompareFixtures = std::string(VORN_FIXTURES_DIR) + "/compare";

// Graphics x of k on the plot of CMPSYN.CHI, whose axis runs over the
// data's k from 2 to 16 inside the frame from 0.1 to 0.8 of the drawing.
std::string click_at_k(double k) { return "click " + std::to_string(0.1 + 0.7 * (k - 2.0) / 14.0) + " 0.5\n"; }

// CMPSYN.FT: the transform of CMPSYN.CHI at k-weight 2 over k 3-12,
// uncorrected, as the Fourier Transform command saves it.
const std::string kMakeTransform = "menu 40030\nfile CMPSYN.CHI\nline 2\nline 0\nkey 13\n" + click_at_k(12.0) +
                                   click_at_k(3.0) + "line 0\nbox yes\nfile CMPSYN.FT\n";

// ONE.FIN (one Cu shell of CMPSYN.CHI) fitted to CMPSYN.FT over k
// 3.5-11.5 in `space` ("r-space" or "k-space").
std::string transform_model(const std::string& space) {
  std::istringstream in(read_text_file(kCompareFixtures + "/ONE.FIN"));
  std::string text;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (number == 2) line = " " + space + "           %Type of fit";
    if (number == 3) line = " CMPSYN.FT         %Name of source file";
    if (number == 6) line = " 3.50000000        %Minimum k-value in fit";
    if (number == 7) line = " 11.50000000       %Maximum k-value in fit";
    text += line + "\n";
  }
  return text;
}

// The fitted shell and the figure fields of one Results block.
struct Results {
  double n = 0, sigma2 = 0, r = 0;
  std::vector<std::string> figures;  // goodness, k0, kw, FT Im, FT Magnitude
};

std::vector<Results> results_of(const std::string& log) {
  std::vector<Results> all;
  for (std::size_t at = 0; (at = log.find(" Results: ", at)) != std::string::npos; ++at) {
    std::istringstream lines(log.substr(at));
    Results r;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("   1    Cu")) {
        std::istringstream words(line);
        std::string shell, atom, reference, lambda, ncor, n, sigma2, distance;
        words >> shell >> atom >> reference >> lambda >> ncor >> n >> sigma2 >> distance;
        // std::stod stops at the free mark "*" after the digits.
        r.n = std::stod(n);
        r.sigma2 = std::stod(sigma2);
        r.r = std::stod(distance);
      }
      if (line.starts_with(" FitGoodness:")) {
        std::getline(lines, line);
        std::istringstream values(line);
        for (std::string field; values >> field;) r.figures.push_back(field);
        break;
      }
    }
    all.push_back(r);
  }
  return all;
}

// The cells of the Progress page as the transcript shows them, by row
// and column: "dialog 114 grid 1052 cell ROW COL = VALUE".
std::vector<std::array<std::string, 3>> progress_cells(const std::string& transcript) {
  std::vector<std::array<std::string, 3>> cells;
  const std::regex cell("dialog 114 grid 1052 cell ([0-9]) ([0-9]) = (.*)");
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, cell)) cells.push_back({match[1], match[2], match[3]});
  }
  return cells;
}

TEST(MulshlRefineSession, TransformDataRefinedTwiceGiveTheSameFit) {
  ReferenceSandbox sandbox;
  std::filesystem::copy_file(kCompareFixtures + "/CMPSYN.CHI", sandbox.work("CMPSYN.CHI"));
  std::filesystem::copy_file(kCompareFixtures + "/CMPA.REF", sandbox.ref("CMPA.REF"));
  const auto transformed = sandbox.run(kMakeTransform + "close\n");
  ASSERT_EQ(transformed.status, 0) << transformed.transcript << transformed.errors;
  ASSERT_NE(transformed.transcript.find("Kmin:      3.000  , Kmax:     12.000"), std::string::npos)
      << transformed.transcript;

  struct Case { const char* space; const char* model; const char* log; };
  const Case cases[] = {
      {"r-space", "FT1.FIN", "FT1.LOG"},  // fit type 1
      {"k-space", "FT2.FIN", "FT2.LOG"},  // fit type -2: the back-transform in k space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    write_text_file(sandbox.work(c.model), transform_model(c.space));
    // The second Refine reads nothing: the same data, the same log.
    const auto run = sandbox.run(std::string("menu 40028\nbutton 1092\nfile ") + c.model +
                                 "\nbutton 1089\nline 0.01\nfile " + c.log + "\nbox no\n"
                                 "button 1089\nbox no\nbutton 8\nclose\n");
    ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
    EXPECT_NE(run.transcript.find("console: No files have been read."), std::string::npos) << run.transcript;

    const std::vector<Results> fits = results_of(read_text_file(sandbox.work(c.log)));
    ASSERT_EQ(fits.size(), 2u);
    const Results& first = fits[0];
    const Results& second = fits[1];
    // The first fit finds the shell of the synthetic data (N 12, R 2.55 Å).
    EXPECT_NEAR(first.n, 12.0, 0.5);
    EXPECT_NEAR(first.r, 2.55, 0.01);
    EXPECT_NEAR(second.n, first.n, 0.005 * first.n);
    EXPECT_NEAR(second.sigma2, first.sigma2, 0.00001) << "the log's last decimal";
    EXPECT_NEAR(second.r, first.r, 0.001);
    ASSERT_EQ(first.figures.size(), 5u);
    ASSERT_EQ(second.figures.size(), 5u);
    for (std::size_t f = 1; f < 5; ++f) {
      const double misfit = std::stod(first.figures[f]);
      EXPECT_LT(misfit, 5.0) << "percent, figure " << f;
      EXPECT_NEAR(std::stod(second.figures[f]), misfit, 0.01 * misfit) << "figure " << f;
    }

    // The Progress page shows the figures as numbers in the grid's own
    // format; after the second fit its "previous" column holds the first
    // fit's figures, which the log rounds to 4 (goodness) or 6 decimals.
    const auto cells = progress_cells(run.transcript);
    ASSERT_FALSE(cells.empty());
    const auto last_shown = [&](int row, int column) {
      std::string value;
      for (const auto& cell : cells)
        if (cell[0] == std::to_string(row) && cell[1] == std::to_string(column)) value = cell[2];
      return value;
    };
    // Rows 1-5: goodness, k0, k-fit, FT Abs (magnitude), FT Im; the log
    // writes Im before Magnitude.
    const std::size_t log_field[] = {0, 1, 2, 4, 3};
    for (int row = 1; row <= 5; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const std::string previous = last_shown(row, 2);
      ASSERT_FALSE(previous.empty());
      EXPECT_NEAR(std::stod(previous), std::stod(first.figures[log_field[row - 1]]), row == 1 ? 0.5e-4 : 0.5e-6)
          << previous;
    }
  }
}

// Naming the fitted .CHI as the log is refused and the name asked again,
// the data kept byte for byte; the log the program wrote is taken again
// by the next session and appended to.
TEST(MulshlRefineSession, TheLogIsNeverAppendedToTheDataBeingFitted) {
  ReferenceSandbox sandbox;
  std::filesystem::copy_file(kCompareFixtures + "/CMPSYN.CHI", sandbox.work("CMPSYN.CHI"));
  std::filesystem::copy_file(kCompareFixtures + "/ONE.FIN", sandbox.work("ONE.FIN"));
  std::filesystem::copy_file(kCompareFixtures + "/CMPA.REF", sandbox.ref("CMPA.REF"));
  const std::string data = read_text_file(sandbox.work("CMPSYN.CHI"));
  const std::string refine = "menu 40028\nbutton 1092\nfile ONE.FIN\nbutton 1089\n";
  const auto refused = sandbox.run(refine + "file CMPSYN.CHI\nbox ok\nfile CMPSYN.LOG\nbox no\nbutton 8\nclose\n");
  ASSERT_EQ(refused.status, 0) << refused.transcript << refused.errors;
  EXPECT_NE(refused.transcript.find("chooser: Logfile | Logfile|*.LOG| -> " + sandbox.work("CMPSYN.CHI") +
                                    "\nbox: VORN error | CMPSYN.CHI is the data being fitted; choose another name -> ok\n"
                                    "chooser: Logfile | Logfile|*.LOG| -> " + sandbox.work("CMPSYN.LOG") + "\n"),
            std::string::npos)
      << refused.transcript;
  EXPECT_EQ(read_text_file(sandbox.work("CMPSYN.CHI")), data);
  EXPECT_EQ(results_of(read_text_file(sandbox.work("CMPSYN.LOG"))).size(), 1u);

  const auto again = sandbox.run(refine + "file CMPSYN.LOG\nbox no\nbutton 8\nclose\n");
  ASSERT_EQ(again.status, 0) << again.transcript << again.errors;
  EXPECT_EQ(results_of(read_text_file(sandbox.work("CMPSYN.LOG"))).size(), 2u);
}

// A log that is the data being fitted or a reference of the model, by a
// hard link, a symbolic link or a name in other letters, with the data on
// disk in any letter case, is refused and the name asked again; nothing
// is appended to the file read, and the log named next gets the Results.
TEST(MulshlRefineSession, ALogLinkedToAFileTheFitReadsIsRefused) {
  enum class Link { none, hard, symbolic };
  struct Case {
    const char* what;
    const char* data;  // CMPSYN.CHI as on disk
    const char* log;   // typed
    Link link;         // of the log to the file read
    bool reference;    // the file read is the reference, not the data
    const char* refusal;
  };
  const Case cases[] = {
      {"a hard link to the data", "CMPSYN.CHI", "MYFIT.LOG", Link::hard, false,
       "MYFIT.LOG is the data being fitted (one file through a link)"},
      {"a symbolic link to the data", "CMPSYN.CHI", "Y.LOG", Link::symbolic, false,
       "Y.LOG is the data being fitted (one file through a link)"},
      {"a hard link to data in small letters", "cmpsyn.chi", "myfit.log", Link::hard, false,
       "myfit.log is the data being fitted (one file through a link)"},
      {"a symbolic link to data in mixed case", "CmpSyn.Chi", "Y.LOG", Link::symbolic, false,
       "Y.LOG is the data being fitted (one file through a link)"},
      {"the data in small letters by its name", "cmpsyn.chi", "CMPSYN.CHI", Link::none, false,
       "cmpsyn.chi is the data being fitted (the names differ only in letter case)"},
      {"a hard link to the reference", "CMPSYN.CHI", "MYFIT.LOG", Link::hard, true,
       "MYFIT.LOG is a reference of this model (one file through a link)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReferenceSandbox sandbox;
    std::filesystem::copy_file(kCompareFixtures + "/CMPSYN.CHI", sandbox.work(c.data));
    std::filesystem::copy_file(kCompareFixtures + "/ONE.FIN", sandbox.work("ONE.FIN"));
    std::filesystem::copy_file(kCompareFixtures + "/CMPA.REF", sandbox.ref("CMPA.REF"));
    const std::string read = c.reference ? sandbox.ref("CMPA.REF") : sandbox.work(c.data);
    const std::string bytes = read_text_file(read);
    if (c.link == Link::hard) std::filesystem::create_hard_link(read, sandbox.work(c.log));
    if (c.link == Link::symbolic) std::filesystem::create_symlink(read, sandbox.work(c.log));
    const auto run = sandbox.run("menu 40028\nbutton 1092\nfile ONE.FIN\nbutton 1089\nfile " + std::string(c.log) +
                                 "\nbox ok\nfile FIT.LOG\nbox no\nbutton 8\nclose\n");
    ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
    EXPECT_NE(run.transcript.find("box: VORN error | " + std::string(c.refusal) + "; choose another name -> ok\n"),
              std::string::npos)
        << run.transcript;
    EXPECT_EQ(read_text_file(read), bytes);
    EXPECT_EQ(results_of(read_text_file(sandbox.work("FIT.LOG"))).size(), 1u);
  }
}

}  // namespace
