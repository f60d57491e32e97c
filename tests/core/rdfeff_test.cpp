// FEFF path files of every version layout, real FEFF 6 and 8 files, and
// files the reader must give up.
#include "core/files/rdfeff.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "chooser_session.h"
#include "file_helpers.h"
#include "support/captured_console.h"

namespace {

TEST(Rdfeff, VersionIsTheLeadingNumberOfTheFirstWordWithADigit) {
  // Each line gets 40 leading blanks to reach the column where the version search starts.
  const std::string pad(40, ' ');
  struct Case { std::string line; bool found; double version; };
  // The leading number stops at the first character that cannot continue it: 6.01a gives 6.01,
  // 8.50L gives 8.50, 6L.02 gives 6, and Feff8L gives 8. A word with no digit, such as FEFF, is
  // passed over.
  const Case cases[] = {
      {pad + "Feff XX 6.10", true, 6.10},
      {pad + "Feff  6.01a  potph 4.12", true, 6.01},
      {pad + "Feff 8.50L", true, 8.50},
      {pad + "Feff8L (EXAFS)       0.1", true, 8},
      {pad + "Feff 6L.02  potph 4.12", true, 6},
      {pad + "FEFF", false, 0},
      {pad + "no version here", false, 0},
      {"short Feff 6.10", false, 0},  // before column 40
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // version starts at -1 and is checked only when found.
    double version = -1;
    EXPECT_EQ(core::feff_version(c.line, version), c.found);
    if (c.found) {
      EXPECT_DOUBLE_EQ(version, c.version);
    }
  }
}

// Lines of a path file after its heading, counted independently.
int data_lines_after_lambda(const std::string& path) {
  std::istringstream text(TemporaryWorkDir::read(path));
  bool after = false;
  int count = 0;
  for (std::string line; std::getline(text, line);) {
    if (after && line.find_first_not_of(" \r") != std::string::npos) ++count;
    // The heading line itself is not counted, because after is set only once the count check has
    // run. Blank lines, including a lone CR, are skipped.
    if (line.find("lambda") != std::string::npos) after = true;
  }
  return count;
}

TEST(Rdfeff, ReadsEveryRealFeff6And8PathFile) {
  struct Case { const char* file; double degeneracy, distance; };
  const Case cases[] = {
      {"feff6/feffcu01.dat", 12.0, 2.5478},
      {"feff6/feff_feo01.dat", 6.0, 2.1387},
      {"feff6/feff_exp_from_experiment.dat", 1.0, 2.5},
      {"feff6/ifeffit_TestFeff6/feff0001.dat", 6.0, 2.5527},
      {"feff6/ifeffit_TestFeff6/feff0002.dat", 0, 0},
      {"feff6/ifeffit_TestFeff6/feff0003.dat", 0, 0},
      {"feff6/ifeffit_TestFeff6/feff0004.dat", 0, 0},
      {"feff8/Copper_withSCF/feff0001.dat", 12.0, 2.5527},
      {"feff8/NiO_noSCF/feff0001.dat", 6.0, 2.0842},
      {"feff8/feff_znse.dat", 4.0, 2.4541},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = file_test::realdata(c.file);
    core::FeffPath result;
    // The second argument bounds the stored lines, as the 10-slot test below shows.
    const core::FeffRead read = core::read_feff_path(path, 128, 80, result);
    ASSERT_EQ(read.outcome, core::FeffRead::Outcome::ok) << read.message;
    // Every non-blank line after the heading must become a point; the independent count checks
    // this.
    EXPECT_EQ(static_cast<int>(result.points.size()), data_lines_after_lambda(path));
    EXPECT_NE(result.header.back().find("lambda"), std::string::npos);
    EXPECT_EQ(result.sigma2, 0.0);
    EXPECT_EQ(result.s02, 1.0);
    // A degeneracy of 0 in the table means these files are only checked for plausible positive
    // values.
    if (c.degeneracy > 0) {
      EXPECT_EQ(result.degeneracy, c.degeneracy);
      EXPECT_EQ(result.distance, c.distance);
    } else {
      EXPECT_GT(result.degeneracy, 0.0);
      EXPECT_GT(result.distance, 2.0);
    }
  }
}

TEST(Rdfeff, KeepsTheHeaderLinesAndTheSevenColumns) {
  core::FeffPath result;
  ASSERT_EQ(core::read_feff_path(file_test::realdata("feff6/feffcu01.dat"), 128, 80, result).outcome,
            core::FeffRead::Outcome::ok);
  ASSERT_EQ(result.header.size(), 12u);  // up to and including the heading
  EXPECT_EQ(result.header[6].substr(0, 8), " -------");
  // points[1] is the second data row, and all seven columns must be stored as read.
  EXPECT_EQ(result.points[1], (std::array<double, 7>{.100, 3.5020, 3.3976E-02, -5.6318, 9.873E-01, 15.660, 1.8098}));
}

std::string header_lines(const std::string& version_text, const std::string& body) {
  return " title" + std::string(40, ' ') + version_text + "\n l2\n l3\n l4\n l5\n" + body;
}

TEST(Rdfeff, OlderLayoutsAndGivingUp) {
  TemporaryWorkDir dirs;
  // A heading line containing lambda followed by two rows gives the 2 points that every accepted
  // layout expects.
  const std::string data = "   k  real[2*phc] mag phase red lambda real[p]\n"
                           " 0.1 1 2 3 4 5 6\n 0.2 1 2 3 4 5 6\n";
  struct Case {
    const char* what;
    std::string text;
    core::FeffRead::Outcome outcome;
    double degeneracy, sigma2, s02;
    std::size_t points;
  };
  // Layout 3 reads values after its Nnn=, Sigma2= and S02 markers. Layout 4 takes N 8, sigma2
  // 0.002 and s02 0.85 from the second line after the dashes. Layout 5 takes deg 3 from the nleg
  // line. A version beyond int still reads as the later layout. Text where N belongs is expected
  // to give a box in layout 6 but a fatal outcome in layout 4.
  const Case cases[] = {
      {"FEFF 3: values after their markers",
       " t" + std::string(40, ' ') + "FEFF 3.25\n Nnn=  4 x\n l3\n Rnn= 2.5 Sigma2= 0.003 S02 = 0.9\n l5\n" + data,
       core::FeffRead::Outcome::ok, 4, 0.003, 0.9, 2},
      {"FEFF 4: the second line after the dashes",
       header_lines("FEFF 4.08", " -------\n x\n 2 1 8 2.55 0.002 0.85\n" + data),
       core::FeffRead::Outcome::ok, 8, 0.002, 0.85, 2},
      {"FEFF 5: the nleg line",
       header_lines("FEFF 5.05", " x\n 2 3.0 2.2 2.4 nleg, deg, reff, rnrmav(bohr)\n" + data),
       core::FeffRead::Outcome::ok, 3, 0, 1, 2},
      {"no version", header_lines("FEFF vX", " ---\n 2 1 2\n" + data), core::FeffRead::Outcome::box, 0, 0, 0, 0},
      {"FEFF 2: a layout not known", header_lines("FEFF 2.0", " ------\n 2 6 2.5\n" + data),
       core::FeffRead::Outcome::box, 0, 0, 0, 0},
      {"FEFF 0", header_lines("FEFF 0.5", " ------\n 2 6 2.5\n" + data), core::FeffRead::Outcome::box, 0, 0, 0, 0},
      {"a version beyond int reads as 6 and later",
       header_lines("Feff 3000000000", " ------\n 2 6 2.5\n" + data), core::FeffRead::Outcome::ok, 6, 0, 1, 2},
      {"FEFF 6 with text for N", header_lines("FEFF 6.10", " ------\n 2 x 2\n" + data), core::FeffRead::Outcome::box, 0, 0, 0, 0},
      {"no heading", header_lines("FEFF 6.10", " ------\n 2 6 2.5\n 0.1 1 2 3 4 5 6\n"), core::FeffRead::Outcome::box, 0, 0, 0, 0},
      {"FEFF 4 with text for N", header_lines("FEFF 4.08", " ------\n x\n 2 1 a 2.5\n" + data), core::FeffRead::Outcome::fatal, 0, 0, 0, 0},
      {"empty file", "", core::FeffRead::Outcome::box, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir::write(dirs.work("feff0001.dat"), c.text);
    core::FeffPath result;
    const core::FeffRead read = core::read_feff_path(dirs.work("feff0001.dat"), 128, 80, result);
    EXPECT_EQ(read.outcome, c.outcome) << read.message;
    // Points are checked for every outcome, so a refused file must deliver none.
    EXPECT_EQ(result.points.size(), c.points);
    if (c.outcome == core::FeffRead::Outcome::ok) {
      EXPECT_EQ(result.degeneracy, c.degeneracy);
      EXPECT_EQ(result.sigma2, c.sigma2);
      EXPECT_EQ(result.s02, c.s02);
    }
  }
}

TEST(Rdfeff, TheCommandShowsTheBoxAndDeliversNoPoints) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("feff0002.dat"), header_lines("Feff", " ---\n"));
  ChooserSession session("box ok\n");
  core::FeffPath result;
  // RDFEFF shows the box itself, and the session's "box ok" answers it.
  core::RDFEFF("feff0002.dat", 128, 80, result);
  EXPECT_TRUE(result.points.empty());
  EXPECT_EQ(session.boxes(),
            std::vector<std::string>{error_box_line("No FEFF version in line 1 in FEFF file " + dirs.work("feff0002.dat"))});
}

TEST(Rdfeff, NeverStoresMoreSlotsThanGiven) {
  TemporaryWorkDir dirs;
  std::string body;
  // Twenty lines without dashes or a heading carry the reader past its 10 slots. It must refuse
  // rather than store more header lines than it was given.
  for (int i = 0; i < 20; ++i) body += " no dashes\n";
  TemporaryWorkDir::write(dirs.work("feff0003.dat"), header_lines("FEFF 6.10", body));
  core::FeffPath result;
  EXPECT_EQ(core::read_feff_path(dirs.work("feff0003.dat"), 10, 80, result).outcome, core::FeffRead::Outcome::box);
  EXPECT_LE(result.header.size(), 10u);
}

}  // namespace
