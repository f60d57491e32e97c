// Whole sessions of Principal Components on the five chi(k) of the shared
// real data, written as .CHI files: the report as read and on the common
// grid against numpy and scipy (tests/fit/fixtures/make_pca.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "core/files/wrchi.h"
#include "transform/reference_session.h"
#include "transform/transform_cases.h"

namespace {

bool has(const std::string& transcript, const std::string& text) { return transcript.find(text) != std::string::npos; }

// Rows "mode n lambda ind f q" (the last row of a mode: lambda alone).
std::map<std::string, std::vector<double>> expected_rows() {
  std::map<std::string, std::vector<double>> rows;
  std::ifstream in(std::string(VORN_FIXTURES_DIR) + "/pca_expected.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string mode, n;
    words >> mode >> n;
    for (double v; words >> v;) rows[mode + " " + n].push_back(v);
  }
  return rows;
}

// The numbers of the report lines after the heading, up to the pause.
std::vector<std::vector<double>> report_rows(const std::string& transcript, std::size_t from) {
  std::vector<std::vector<double>> rows;
  std::size_t at = transcript.find("Q (%)\n", from);
  if (at == std::string::npos) return rows;
  std::istringstream lines(transcript.substr(at + 6));
  for (std::string line; std::getline(lines, line) && line.starts_with("console: ");) {
    std::istringstream words(line.substr(9));
    std::vector<double> row;
    for (double v; words >> v;) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

class PcaSession : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::pair<const char*, const char*> files[] = {{"cu10k.chi", "CU10K.CHI"},   {"Copper.chik", "COPPER.CHI"},
                                                          {"FeS2.chik", "FES2.CHI"},    {"NiO.chik", "NIO.CHI"},
                                                          {"UO2.chik", "UO2.CHI"}};
    for (const auto& [from, to] : files) {
      const ChiColumns c = read_chi_columns(std::string(VORN_REALDATA_DIR) + "/chi/" + from);
      ASSERT_TRUE(core::write_chi_file(sandbox.work(to), to, c.k, c.chi, {}, {}).ok) << to;
    }
  }
  ReferenceSandbox sandbox;
};

const std::string kFiles = "menu 40035\nfile CU10K.CHI\nfile COPPER.CHI FES2.CHI NIO.CHI UO2.CHI\n";
const std::string kTickAll =
    "line 1\ncheck 1162 1 1 1\ncheck 1162 2 1 1\ncheck 1162 3 1 1\ncheck 1162 4 1 1\ncheck 1162 5 1 1\nbutton 1\n";

TEST_F(PcaSession, FiveSpectraAsReadAndOnTheGridMatchNumpy) {
  // No file takes part before choice 1: a report without rows. Then all
  // five, k 3.02-12, as read; then on the common grid.
  const auto session = sandbox.run(kFiles + "line 5\nline\n" + kTickAll +
                                   "line 3\nline 3.02\nline 12\nline 5\nline\nline 4\nbox yes\nline 5\nline\nline 0\n"
                                   "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "console:      P R I N C I P A L   C O M P O N E N T   A N A L Y S I S\n"
                     "console:      -------------------------------------------------------\nconsole: \n"
                     "console: Principal Component Analysis (PCA) is possible on data from .INI files, EXAFS \n"))
      << t;
  EXPECT_TRUE(has(t, "console: Available actions:\nconsole: \nconsole:      1. Select files.\n"
                     "console:      2. Plot selected files.\nconsole:      3. Change data range of analysis.\n"
                     "console:      4. Change abcissa data (and interpolation).\nconsole:      5. Analyze.\n"
                     "console:      0. Exit.\nprompt: Enter number:\ncommand: 0\n"))
      << t;
  EXPECT_TRUE(has(t, "console: Files used in Principal Component Analysis:\nconsole: \nconsole: \nconsole: \n"
                     "console: Data were used as read from files.\n"
                     "console: Analysis range was       0.00 -      14.55 1/A\nconsole: \n"
                     "console:   Eigenvalues   Indicator function     F              Q (%)\n"
                     "prompt: Press <RETURN> to continue... \n"))
      << "the first run without choice 1: no file, no rows\n" << t;
  EXPECT_TRUE(has(t, "console: Datarange is       0.00 -      14.55 1/A\nprompt: Enter start of analysis range:\n"
                     "command: 0.00\n"))
      << t;
  EXPECT_TRUE(has(t, "console:      CU10K.CHI           COPPER.CHI          FES2.CHI            NIO.CHI       \n"
                     "console:      UO2.CHI\n"))
      << t;
  EXPECT_TRUE(has(t, "box: VORN | Do you want to put the data on a common grid ? -> yes\n")) << t;
  const auto expected = expected_rows();
  for (const std::string mode : {"read", "grid"}) {
    SCOPED_TRACE(mode);
    const std::size_t from = t.find(mode == "read" ? "Data were used as read from files.\nconsole: Analysis range was       3.02"
                                                   : "Data were put on a common grid and interpolated.");
    ASSERT_NE(from, std::string::npos) << t;
    const auto rows = report_rows(t, from);
    ASSERT_EQ(rows.size(), 5u) << t.substr(from);  // four rows and the last eigenvalue
    for (int n = 1; n <= 5; ++n) {
      const std::vector<double>& want = expected.at(mode + " " + std::to_string(n));
      ASSERT_EQ(rows[n - 1].size(), want.size());
      for (std::size_t c = 0; c < want.size(); ++c) {
        const double tolerance = c == 3 ? 1e-4 : 1e-6 * std::abs(want[c]);  // Q in percent, absolute
        EXPECT_NEAR(rows[n - 1][c], want[c], tolerance) << "n " << n << " column " << c;
      }
    }
  }
}

TEST_F(PcaSession, ReversedRangeIsAnErrorInDataSelection) {
  const auto session = sandbox.run(kFiles + kTickAll + "line 3\nline 12\nline 3.02\nline 5\nline\nline 0\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(has(session.transcript, "entered: 5\nconsole: Error in data selection\n"
                                      "prompt: Press <RETURN> to continue... \nentered: \nconsole: Available actions:"))
      << session.transcript;
  EXPECT_FALSE(has(session.transcript, "Eigenvalues")) << session.transcript;
}

}  // namespace
