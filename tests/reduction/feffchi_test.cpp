// Conversion of FEFF chi.dat files into .CHI lines.
#include "reduction/import/feffchi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/choosers/clashes.h"
#include "core/files/drdchi.h"
#include "core/files/textfile.h"
#include "reduction/import/cnvfch.h"
#include "support/fresh_folder.h"
#include "support/work_dir.h"

namespace {

// Reads a file below VORN_REALDATA_DIR; a failed read only fails the test and still returns the
// lines read, so the caller goes on.
std::vector<std::string> feff_lines(const std::string& relative) {
  std::vector<std::string> lines;
  EXPECT_TRUE(core::read_text_file(std::string(VORN_REALDATA_DIR) + "/" + relative, lines).ok);
  return lines;
}

// Keeps at most 80 characters and drops trailing spaces; an all-blank line gives npos + 1 = 0, so
// erase empties it.
std::string trimmed80(const std::string& line) {
  std::string text = line.substr(0, std::min<std::size_t>(line.size(), 80));
  return text.erase(text.find_last_not_of(' ') + 1);
}

TEST(FeffChi, RealChiFilesKeepTheirHeaderAndPoints) {
  struct Case {
    const char* file;
    int start, points;
  };
  // start is the number written as header lines and points the number written as points, per real
  // chi.dat file.
  for (const Case& c : {Case{"feff8/Copper_withSCF/chi.dat", 29, 401}, Case{"feff8/NiO_noSCF/chi.dat", 80, 400}}) {
    SCOPED_TRACE(c.file);
    const std::vector<std::string> feff = feff_lines(c.file);
    const reduction::FeffChiConversion out = reduction::convert_feff_chi(feff, "CHI.CHI");
    ASSERT_TRUE(out.ok);
    // Three lines are added in front of the copied file: for Copper 3 + 29 − 4 + 401 = 429, so
    // with the check below chi.dat itself holds 425 lines.
    ASSERT_EQ(out.lines.size(), static_cast<std::size_t>(3 + c.start - 4 + c.points));
    // The output name leads the first line, then the fixed label padded by 33 spaces.
    EXPECT_EQ(out.lines[0], " CHI.CHI           %Source file." + std::string(33, ' '));
    EXPECT_EQ(out.lines[1], "   " + std::to_string(c.start) + "              %Number of lines in header.");
    EXPECT_EQ(out.lines[2], "  " + std::to_string(c.points) + "              %Number of points.");
    for (std::size_t i = 0; i < feff.size(); ++i) EXPECT_EQ(out.lines[3 + i], trimmed80(feff[i])) << i;
    EXPECT_NE(out.lines[c.start - 2].find("chi"), std::string::npos);  // the heading ends the header
  }
}

TEST(FeffChi, FindsTheHeadingFromLine5AndEndsThePointsAtTheFirstLineThatIsNone) {
  const std::string long_line = " 2.0 0.5 " + std::string(90, '7');
  struct Case {
    const char* what;
    std::vector<std::string> feff;
    bool ok;
    int header, points;
  };
  const Case cases[] = {
      {"heading in line 12", {"a", "b", "c", "d", "5", "6", "7", "8", "9", "10", "11", "  k chi", " 1 2"}, true, 12, 1},
      {"chi in lines 1 to 4 does not count", {"chi", "chi", "chi", "chi", "e", "k  chi", " 1 2", " 2 3"}, true, 6, 2},
      {"trailing blank lines", {"a", "b", "c", "d", "k chi", " 1 2", " 2 3", "", "   "}, true, 5, 2},
      {"a blank line inside the data", {"a", "b", "c", "d", "k chi", " 1 2", "", " 2 3"}, true, 5, 1},
      {"a closing comment", {"a", "b", "c", "d", "k chi", " 1 2", " 2 3", "# end of file"}, true, 5, 2},
      {"three columns, then two", {"a", "b", "c", "d", "k chi", " 1 2 .1", " 2 3 .1", " 3 4"}, true, 5, 2},
      {"no point after the heading", {"a", "b", "c", "d", "k chi", "# none"}, false, 5, 0},
      {"no heading", {"a", "b", "c", "d", "e", " 1 2"}, false, 0, 0},
      {"fewer than five lines", {"chi", "chi", "chi", "chi"}, false, 0, 0},
      {"CHI is not chi", {"a", "b", "c", "d", "k CHI", "1 2"}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const reduction::FeffChiConversion out = reduction::convert_feff_chi(c.feff, "OUT.CHI");
    EXPECT_EQ(out.ok, c.ok);
    EXPECT_EQ(out.header, c.header);
    // points and lines are only checked on success.
    if (!c.ok) continue;
    EXPECT_EQ(out.points, c.points);
    EXPECT_EQ(out.lines.size(), static_cast<std::size_t>(3 + c.header + c.points));
  }
  // long_line has 9 + 90 = 99 characters; it stays a point but is cut to its first 80.
  const std::vector<std::string> with_long_line = {"a", "b", "c", "d", "k chi", long_line};
  const reduction::FeffChiConversion cut = reduction::convert_feff_chi(with_long_line, "X");
  EXPECT_EQ(cut.lines.back(), long_line.substr(0, 80));
}

// A chi.dat that ends in a comment line converts to a .CHI that the
// program's .CHI reader reads back, every point of it.
TEST(FeffChi, AConvertedFileWithAClosingCommentReadsBack) {
  std::vector<std::string> feff = feff_lines("feff8/NiO_noSCF/chi.dat");
  // The appended comment must end the points without changing their count of 400.
  feff.push_back("# end of file");
  const reduction::FeffChiConversion out = reduction::convert_feff_chi(feff, "NIO.CHI");
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.points, 400);
  const FreshFolder folder("vorn_feffchi_");
  const std::string path = folder.file("NIO.CHI");
  ASSERT_TRUE(core::write_text_file(path, out.lines).ok);
  // Buffers of 4096 leave room above the 400 points; n receives the count read.
  std::vector<double> k(4096), chi(4096), sigma(4096);
  int n = 0;
  const core::FileStatus read = core::read_chi_file(path, k, chi, sigma, n);
  EXPECT_TRUE(read.ok) << read.message;
  EXPECT_EQ(n, 400);
}

TEST(FeffChi, DefaultNameEndsInChi) {
  EXPECT_EQ(reduction::feff_chi_default_name("CHI.DAT"), "CHI.CHI");
  // The base ends at the first dot, so "run.2.dat" loses ".2" too.
  EXPECT_EQ(reduction::feff_chi_default_name("run.2.dat"), "run.CHI");
  EXPECT_EQ(reduction::feff_chi_default_name("FEFFCHI"), "FEFFCHI.CHI");
  // 13 characters at most, the extension whole.
  EXPECT_EQ(reduction::feff_chi_default_name("feff_chi_.dat"), "feff_chi_.CHI");
  // The base is cut to 9 characters so that base plus ".CHI" is 13.
  EXPECT_EQ(reduction::feff_chi_default_name("feff_chi_run1.dat"), "feff_chi_.CHI");
}

// The name offered for a conversion is one it accepts: the default,
// unless that is the input itself (a FEFF file named .CHI, in any letter
// case); then the input's base with "_F"; none when a link makes that
// the input too.
TEST(FeffChi, TheOfferedNameIsNeverTheInput) {
  TemporaryWorkDir dirs;
  // X_F.CHI is made a link to X.CHI, so the "_F" fallback for X.CHI resolves to the input and
  // nothing is offered.
  for (const char* name : {"CHI.DAT", "CU10K.CHI", "X.CHI"}) TemporaryWorkDir::write(dirs.work(name), "feff");
  std::filesystem::create_symlink("X.CHI", dirs.work("X_F.CHI"));
  struct Case {
    const char* input;
    const char* offered;
  };
  for (const Case& c : {Case{"CHI.DAT", "CHI.CHI"}, Case{"CU10K.CHI", "CU10K_F.CHI"}, Case{"cu10k.chi", "cu10k_F.CHI"},
                        Case{"X.CHI", ""}}) {
    SCOPED_TRACE(c.input);
    // The rule names the resolved input path, which catches the lower-case spelling and the link.
    const core::OutputRule rule = core::inputs_rule(
        {{core::resolve_file_name(core::work_path(c.input)), "is the FEFF file being converted"}});
    EXPECT_EQ(reduction::feff_chi_offer(c.input, rule), c.offered);
  }
}

}  // namespace
