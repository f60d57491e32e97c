// .FT transform files: single and averaged layout, the console report and
// reading back.
#include "core/files/wrftfl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/files/rdftfl.h"
#include "file_helpers.h"
#include "support/fake_console.h"

namespace {

using file_test::golden;
using Complex = std::complex<double>;

const std::vector<double> kR = {0.0, 0.0307, 10.5};
const std::vector<Complex> kTransform = {{1.5, -2.25}, {-0.003, 0.004}, {3.0e-7, 1.0e-9}};
const std::vector<Complex> kSpread = {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}};
const std::vector<std::string> kSources = {"FE1.CHI", "FE2.CHI"};
const std::vector<double> kLower = {3.0, 4.0}, kUpper = {12.0, 12.5};

// Builds a file from the shared constant vectors, keeping the first n_files sources and k limits.
// One file gives the single layout and two give the averaged layout.
core::TransformFile transform_file(std::size_t n_files, int k_weight, int ft_type) {
  core::TransformFile file;
  file.sources = std::span(kSources).first(n_files);
  file.k_lower = std::span(kLower).first(n_files);
  file.k_upper = std::span(kUpper).first(n_files);
  file.k_weight = k_weight;
  file.ft_type = ft_type;
  file.reference_name = "CUCU.REF";
  file.r = kR;
  file.transform = kTransform;
  file.spread = kSpread;
  return file;
}

TEST(Wrftfl, WritesSingleAndAveragedLayoutsAndSaysWhere) {
  TemporaryWorkDir dirs;
  FakeConsole console;
  // One file uses k weight 2 and ft_type 0; the averaged pair below uses 3 and 1.
  core::WRFTFL("ONE.FT", transform_file(1, 2, 0));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("ONE.FT")), golden("exafs_files_reference.txt", "ft single"));
  core::WRFTFL("TWO.FT", transform_file(2, 3, 1));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("TWO.FT")), golden("exafs_files_reference.txt", "ft averaged"));
  // The report names the file where it was written: the work directory.
  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_EQ(console.lines[0], "*** File " + dirs.work("ONE.FT has been saved. ***"));
}

// header.k_lower comes back as the mean of the lower limits. For two files that is (3.0 + 4.0) / 2
// = 3.5.
TEST(Rdftfl, ReadsBackMeansOfTheLimitsAndTheTexts) {
  TemporaryWorkDir dirs;
  FakeConsole console;
  struct Case { std::size_t n_files; int ft_type; double k_lower; const char* reference; };
  // Texts come back blank-padded to the caller's lengths (30 and 18).
  const Case cases[] = {{1, 0, 3.0, "                  "}, {2, 1, 3.5, " CUCU.REF         "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n_files);
    core::WRFTFL("R.FT", transform_file(c.n_files, 2, c.ft_type));
    core::TransformHeader header;
    std::vector<double> r(8);
    // spread is seeded with 9+9i so a single-file read must visibly zero it.
    std::vector<Complex> transform(8), spread(8, Complex(9, 9));
    int n = 0;
    core::RDFTFL("R.FT", header, r, transform, spread, n, 30, 18);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(header.n_files, static_cast<int>(c.n_files));
    EXPECT_EQ(header.k_lower, c.k_lower);
    EXPECT_EQ(header.k_weight, 2);
    EXPECT_EQ(header.ft_type, c.ft_type);
    EXPECT_EQ(header.reference_text, c.reference);
    // The source text is cut to 30 characters, so for one file it also holds the start of that
    // line's own %Source file comment.
    EXPECT_EQ(header.source_text, c.n_files == 1 ? " FE1.CHI         %Source file(" : " FE1.CHI         FE2.CHI      ");
    EXPECT_EQ(r[1], 0.0307);
    EXPECT_EQ(transform[0], Complex(1.5, -2.25));
    EXPECT_EQ(spread[2], c.n_files == 1 ? Complex(0, 0) : Complex(0.5, 0.6));
  }
}

TEST(Rdftfl, RefusesAnImpossibleNumberOfAveragedFiles) {
  TemporaryWorkDir dirs;
  FakeConsole console;
  core::WRFTFL("N.FT", transform_file(1, 2, 0));
  std::string text = TemporaryWorkDir::read(dirs.work("N.FT"));
  text.replace(text.find("    1              %Number of averaged"), 5, "   11");
  TemporaryWorkDir::write(dirs.work("N.FT"), text);
  core::TransformHeader header;
  std::vector<double> r(8);
  std::vector<Complex> transform(8), spread(8);
  int n = 0;
  const core::FileStatus status =
      core::read_ft_file(dirs.work("N.FT"), header, r, transform, spread, n, 30, 30);
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find("line 4"), std::string::npos) << status.message;
}

}  // namespace
