// .CHI and .CAL files: the writers' layout, reading back, FEFF chi files
// and damaged files.
#include "core/files/wrchi.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/files/drdchi.h"
#include "chooser_session.h"
#include "file_helpers.h"
#include "support/fake_console.h"
#include "support/captured_console.h"

namespace {

using file_test::golden;

constexpr double kG158Relative = 1e-8;  // G15.8 keeps 8 significant digits

// Three shared points whose chi values span several magnitudes, so the G15.8 rows carry more than
// one scale.
const std::vector<double> kK = {3.0, 3.05, 3.1};
const std::vector<double> kChi = {0.0123456789, -0.00456, 1.5e-5};
const std::vector<double> kSigma = {0.002, 0.003, 0.004};

// Compares three writer forms against golden text: double precision with deviations and comments,
// a .CAL with neither, and single precision passed as float spans.
TEST(Wrchi, WritesTheLayoutsOfTheFortranForms) {
  TemporaryWorkDir dirs;
  const std::vector<std::string> comments = {"First comment", "Second comment line"};
  ASSERT_TRUE(core::write_chi_file(dirs.work("A.CHI"), "CU10K.CHI     ", kK, kChi, kSigma,
                                   comments).ok);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.CHI")), golden("exafs_files_reference.txt", "chi with sigma"));

  ASSERT_TRUE(core::write_chi_file(dirs.work("B.CAL"), "CU10K.CAL     ", kK, kChi, {}, {}).ok);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("B.CAL")), golden("exafs_files_reference.txt", "chi without sigma"));

  const std::array<float, 3> k4 = {3.0f, 3.05f, 3.1f}, chi4 = {0.0123456789f, -0.00456f, 1.5e-5f},
                             sd4 = {0.001f, 0.002f, 0.003f};
  ASSERT_TRUE(core::write_chi_file(dirs.work("S.CHI"), "S.CHI", std::span<const float>(k4),
                                   std::span<const float>(chi4), std::span<const float>(sd4), {}).ok);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("S.CHI")), golden("exafs_files_reference.txt", "chi single"));
}

// The file written without deviations must read back with zero in every sigma entry.
TEST(Wrchi, ReadsBackWhatItWrote) {
  TemporaryWorkDir dirs;
  const std::vector<std::string> comments = {"c1", "c2"};
  ASSERT_TRUE(core::write_chi_file(dirs.work("WITH.CHI"), "WITH.CHI", kK, kChi, kSigma, comments).ok);
  ASSERT_TRUE(core::write_chi_file(dirs.work("NONE.CHI"), "NONE.CHI", kK, kChi, {}, comments).ok);
  for (const bool with_sigma : {true, false}) {
    SCOPED_TRACE(with_sigma ? "with sigma" : "without sigma");
    // The arrays are larger than the data and filled with -1, so any entry the reader did not
    // write stays visible.
    std::vector<double> k(10, -1), chi(10, -1), sigma(10, -1);
    int n = 0;
    // The bare name finds the file written under dirs.work.
    core::DRDCHI(with_sigma ? "WITH.CHI" : "NONE.CHI", k, chi, sigma, n);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(k[i], kK[i], std::fabs(kK[i]) * kG158Relative);
      EXPECT_NEAR(chi[i], kChi[i], std::fabs(kChi[i]) * kG158Relative);
      // The tolerance uses kSigma even when 0 is expected. A bound relative to 0 would be 0 and
      // demand exact equality.
      EXPECT_NEAR(sigma[i], with_sigma ? kSigma[i] : 0.0, kSigma[i] * kG158Relative);
    }
    EXPECT_EQ(k[3], -1) << "nothing beyond the points is touched";
  }
}

TEST(Wrchi, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  TemporaryWorkDir dirs;
  // Each round recreates OLD.CHI and answers the overwrite box, first no and then yes. A refusal
  // adds the no-file line to the console; acceptance prints only the exists line.
  for (const char* answer : {"no", "yes"}) {
    SCOPED_TRACE(answer);
    TemporaryWorkDir::write(dirs.work("OLD.CHI"), "old\n");
    FakeConsole console;
    console.press_return();
    ChooserSession session(std::string("box ") + answer + "\n");
    // The name arrives blank-padded, yet the box and console text show it trimmed to OLD.CHI.
    core::Dwrchi(kK, kChi, true, kSigma, "OLD.CHI       ", {});
    EXPECT_EQ(session.boxes(), std::vector<std::string>{
                                   std::string("box: VORN | Do you want to overwrite this file ? -> ") + answer});
    const bool kept = std::string(answer) == "no";
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("OLD.CHI")) == "old\n", kept);
    EXPECT_EQ(console.text(), kept ? "File OLD.CHI already exists.\n*** No file written ***\n\n"
                                   : "File OLD.CHI already exists.\n");
  }
  // A new file is written without a question, single precision alike.
  ChooserSession session("");
  const std::array<float, 2> k = {3.0f, 3.5f}, chi = {0.5f, -0.5f};
  core::WRCHI(k, chi, false, {}, "NEW.CHI", {});
  EXPECT_TRUE(session.boxes().empty());
  // Single-precision values use the same G15.8 row: 3.5 and -0.5 with eight significant digits.
  EXPECT_NE(TemporaryWorkDir::read(dirs.work("NEW.CHI")).find("   3.5000000      -0.50000000    "), std::string::npos);
}

TEST(Drdchi, TakesAFileNamingFeffFromColumn40AsAFeffChiFile) {
  TemporaryWorkDir dirs;
  // "Feff" starts in column 45; the heading is FEFF's own.
  TemporaryWorkDir::write(dirs.work("F.CHI"),
             " Cu test" + std::string(36, ' ') + "Feff 8.50\r\n"
             "# some header\r\n"
             "#       k          chi          mag           phase @#\r\n"
             "     0.0000   -2.550338E-01  2.976374E-01 -2.112444E+00\r\n"
             "     0.0500   -2.559418E-01  2.979982E-01 -2.108533E+00\r\n");
  // Seeding sigma with 7 shows the reader zeroes deviations for the two points read and leaves the
  // third entry alone.
  std::vector<double> k(8), chi(8), sigma(8, 7.0);
  int n = 0;
  core::DRDCHI("F.CHI", k, chi, sigma, n);
  ASSERT_EQ(n, 2);
  // Exact equality holds because "0.0500" parses to the same double as the literal 0.05.
  EXPECT_EQ(k[1], 0.05);
  EXPECT_EQ(chi[1], -2.559418e-01);
  EXPECT_EQ(sigma[0], 0.0);
  EXPECT_EQ(sigma[1], 0.0);
  EXPECT_EQ(sigma[2], 7.0);
}

TEST(Drdchi, ReadsFeffChiDatFilesInFull) {
  for (const char* file : {"feff8/Copper_withSCF/chi.dat", "feff8/NiO_noSCF/chi.dat"}) {
    SCOPED_TRACE(file);
    const std::string path = file_test::realdata(file);
    // Independent count: the lines that do not start with '#'.
    std::istringstream text(TemporaryWorkDir::read(path));
    int data_lines = 0;
    double last_k = 0;
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line[0] != '#') {
        ++data_lines;
        // stod skips the leading blanks and stops after the first column, giving the k of the last
        // data line.
        last_k = std::stod(line);
      }
    }
    // Capacity is 4096 points. Since reading stops at the arrays' end, a longer file would give a
    // short n and fail the count.
    std::vector<double> k(4096), chi(4096), sigma(4096);
    int n = 0;
    ASSERT_TRUE(core::read_chi_file(path, k, chi, sigma, n).ok);
    EXPECT_EQ(n, data_lines);
    EXPECT_GT(n, 100);
    EXPECT_EQ(k[n - 1], last_k);
  }
}

TEST(Drdchi, DamagedFilesGiveAMessageNamingTheLine) {
  const std::string head = " X.CHI             %Source file.\n    5              %Start of data.\n"
                           "    3              %Number of points.\n     k (1/A)            Chi\n";
  struct Case {
    const char* what;
    std::string text;
    const char* message_part;  // empty: reads fine
  };
  const Case cases[] = {
      {"CR LF line ends", " X.CHI\r\n 5\r\n 2\r\n head\r\n 1.0 2.0\r\n 1.5 2.5\r\n", ""},
      {"text in a data line", head + " 1.0 2.0\n 1.5 abc\n 2.0 3.0\n", "line 6"},
      {"a missing column", head + " 1.0 2.0\n 1.5\n 2.0 3.0\n", "line 6"},
      {"fewer lines than points", head + " 1.0 2.0\n 1.5 2.5\n", "line 7"},
      {"an empty file", "", "empty"},
      {"no start line", " X.CHI\n start\n", "line 2"},
      {"a FEFF file without heading", std::string(45, ' ') + "FEFF 6\n 1 2\n", "chi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("X.CHI"), c.text);
    std::vector<double> k(8), chi(8), sigma(8);
    int n = 0;
    const core::FileStatus status = core::read_chi_file(dirs.work("X.CHI"), k, chi, sigma, n);
    // Only the CR LF case reads fine, with its two points.
    if (std::string(c.message_part).empty()) {
      EXPECT_TRUE(status.ok) << status.message;
      EXPECT_EQ(n, 2);
    } else {
      EXPECT_FALSE(status.ok);
      EXPECT_NE(status.message.find(dirs.work("X.CHI")), std::string::npos) << status.message;
      EXPECT_NE(status.message.find(c.message_part), std::string::npos) << status.message;
    }
  }
}

TEST(Drdchi, TakesAThirdColumnAsDeviationOnlyWhenTheLineHoldsThree) {
  struct Case {
    const char* what;
    const char* first_line;
    double sigma;
  };
  const Case cases[] = {
      {"two numbers", " 1.0 2.0", 0.0},
      {"three numbers", " 1.0 2.0 0.25", 0.25},
      {"FEFF's k, chi, magnitude, phase", " 1.0 2.0 0.25 -2.1", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("T.CHI"), std::string(" T.CHI\n 4\n 1\n") + c.first_line + "\n");
    // sigma is seeded with 9, so every case must overwrite it with either the third number or 0.
    std::vector<double> k(4), chi(4), sigma(4, 9.0);
    int n = 0;
    ASSERT_TRUE(core::read_chi_file(dirs.work("T.CHI"), k, chi, sigma, n).ok);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(chi[0], 2.0);
    EXPECT_EQ(sigma[0], c.sigma);
  }
}

TEST(Drdchi, StopsAtTheArraysAndEndsTheProgramOnAMissingFile) {
  TemporaryWorkDir dirs;
  // The file declares 6 points but the arrays hold 4, so the reader must stop at 4 rather than
  // write past them.
  std::string text = " BIG.CHI\n 5\n 6\n c\n";
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  for (int i = 0; i < 6; ++i) text.append(" ").append(std::to_string(i)).append(" 0.5\n");
  TemporaryWorkDir::write(dirs.work("BIG.CHI"), text);
  std::vector<double> k(4), chi(4), sigma(4);
  int n = 0;
  core::DRDCHI("BIG.CHI", k, chi, sigma, n);
  EXPECT_EQ(n, 4);

  CapturedConsole console;
  try {
    // A missing file ends the program by throwing FatalExit, whose message names the file.
    core::DRDCHI("NOSUCH.CHI", k, chi, sigma, n);
    ADD_FAILURE() << "a missing file must end the program";
  } catch (const FatalExit& exit) {
    EXPECT_NE(exit.message.find("NOSUCH.CHI"), std::string::npos) << exit.message;
  }
}

TEST(Drdchi, FindsANameInAnotherLetterCase) {
  TemporaryWorkDir dirs;
  // The file is written in lower case and read by its uppercase name, so the lookup ignores letter
  // case.
  ASSERT_TRUE(core::write_chi_file(dirs.work("lower.chi"), "lower.chi", kK, kChi, {}, {}).ok);
  std::vector<double> k(8), chi(8), sigma(8);
  int n = 0;
  core::DRDCHI("LOWER.CHI", k, chi, sigma, n);
  EXPECT_EQ(n, 3);
}

}  // namespace
