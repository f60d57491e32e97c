// .REF reference files: both writers, the default name, both readers and
// where they look for a file.
#include "core/files/dwrref.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "core/files/rdref.h"
#include "chooser_session.h"
#include "file_helpers.h"
#include "support/captured_console.h"
#include "support/fake_console.h"

namespace {

using file_test::golden;

constexpr double kG158Relative = 1e-8;  // G15.8 keeps 8 significant digits

const std::vector<double> kK = {3.0, 3.05, 3.1};
const std::vector<double> kChi = {0.0123456789, -0.00456, 1.5e-5};
const std::vector<double> kAmp = {0.61, 0.72, 0.83};
const std::vector<double> kPhase = {-1.25, -1.125, 1.0625};

core::FilterRanges ranges(int ft_type) { return {3.0, 12.5, 2.5, 13.0, 3, ft_type, 1.2, 2.8}; }

TEST(Dwrref, WritesTheLayoutWithAndWithoutTheNameLine) {
  TemporaryWorkDir dirs;
  // In order these are coordination 6, distance 2.1234 and edge shift -1.5, then the columns, as
  // the read-back test below confirms.
  const core::ReferenceData data{6.0, 2.1234, -1.5, kK, kChi, kAmp, kPhase};
  const std::vector<std::string> comments = {"one   ", "two  words", "three"};
  ASSERT_TRUE(core::write_ref_file(dirs.ref("A.REF"), "FE1.INF", "FE1.REF", ranges(0), data, comments).ok);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.ref("A.REF")), golden("exafs_files_reference.txt", "ref type 0"));
  ASSERT_TRUE(core::write_ref_file(dirs.ref("B.REF"), "FE1.INF", "FE1.REF", ranges(1), data, {}).ok);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.ref("B.REF")), golden("exafs_files_reference.txt", "ref type 1"));
}

TEST(Dwrref, DefaultNameFromTheSourceName) {
  const struct { const char* source; const char* name; } cases[] = {
      {"FE1.INF", "FE1.REF"},
      {"FE1", "FE1.REF"},
      {"  FE1  ", "FE1.REF"},
      {"MY  FE1", "MY  FE1.REF"},  // the blanks inside a name are the user's
      {"MY  FE1.INF", "MY  FE1.REF"},
      {"", "UNKNOWN.REF"},
      {"   ", "UNKNOWN.REF"},
      {"   .DAT", "UNKNOWN.REF"},
      {"ABCDEFGHI.DAT", "ABCDEFGHI.REF"},      // 13 characters: fills the name
      {"FEFF_FEO01.DAT", "FEFF_FEO0.REF"},     // a base one longer is shortened
      {"FEFFCUPATH01.DAT", "FEFFCUPAT.REF"},
      {"ABCDEFGHIJKLMN", "ABCDEFGHI.REF"},
  };
  // Blanks around the name are trimmed and inner ones kept. The base before the first dot is kept
  // to 9 characters, so "ABCDEFGHIJKLMN" becomes ABCDEFGHI. A base that is empty after trimming
  // becomes UNKNOWN.
  for (const auto& c : cases) EXPECT_EQ(core::ref_default_name(c.source), c.name) << c.source;
}

TEST(Dwrref, TheCommandWritesThePointsOfTheTransformRangeToTheChosenName) {
  TemporaryWorkDir dirs;
  // k = 0, 0.05, ..., 15 as the reduction builds it: i times the step.
  std::vector<double> k, chi, amp, phase;
  for (int i = 0; i <= 300; ++i) {
    k.push_back(i * 0.05);
    chi.push_back(0.1);
    amp.push_back(0.2);
    phase.push_back(0.3);
  }
  core::FilterRanges r = ranges(1);
  r.k_min_forward = 3;
  // With the range 3 to 12, points 60 to 240 are written, 181 of them.
  r.k_max_forward = 12;
  {
    // Cancelling leaves the reference directory empty.
    ChooserSession session("file cancel\n");
    core::DWRREF({6, 2.5, 0, k, chi, amp, phase}, "FE1.INF", r, {});
    EXPECT_TRUE(std::filesystem::is_empty(dirs.ref("")));
  }
  ChooserSession session("file MINE.REF\n");
  // The chosen name MINE.REF names both the file in the reference directory and the file's own
  // name line.
  core::DWRREF({6, 2.5, 0, k, chi, amp, phase}, "FE1.INF", r, std::vector<std::string>{"note  "});
  EXPECT_EQ(session.transcript().substr(0, 25), "chooser: Reference File |");
  const std::string text = TemporaryWorkDir::read(dirs.ref("MINE.REF"));
  std::istringstream lines(text);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  ASSERT_GT(all.size(), 20u);
  EXPECT_EQ(all[11], " MINE.REF          %Name of REF-file.");
  EXPECT_EQ(all[15], " note") << "comment without its trailing blanks";
  // Both ends belong to the range: k = 3.00 .. 12.00 inclusive.
  EXPECT_EQ(all[16].substr(0, 17), "    3.0000000    ");
  EXPECT_EQ(all.back().substr(0, 17), "    12.000000    ");
  EXPECT_EQ(all[2], "  181              %Number of points.");
}

TEST(Swrref, WritesNearestPointsReportsOnChannel2AndPauses) {
  TemporaryWorkDir dirs;
  const auto previous = std::filesystem::current_path();
  // Running from the root of the temporary tree makes the channel 2 file and the current-directory
  // lookups land there.
  std::filesystem::current_path(file_test::root_of(dirs));
  // The window runs from the point nearest 2.5 to the point nearest 13.
  const std::array<float, 5> k = {1.9f, 3.0f, 3.05f, 3.1f, 30.0f};
  // The point nearest 2.5 is 3.0 (0.5 away, against 0.6 for 1.9) and the point nearest 13 is 3.1,
  // so only the three middle points are written. The outer 9.0 values would show in the golden
  // file if either end slipped.
  const std::array<float, 5> chi = {9.0f, 0.0123456789f, -0.00456f, 1.5e-5f, 9.0f};
  const std::array<float, 5> amp = {9.0f, 0.61f, 0.72f, 0.83f, 9.0f};
  const std::array<float, 5> phase = {9.0f, -1.25f, -1.125f, 1.0625f, 9.0f};
  const std::vector<std::string> comments = {"alpha", "beta", "gamma"};
  // An existing SFE.REF makes SWRREF note "already exists!" on channel 2, and the file is then
  // overwritten.
  TemporaryWorkDir::write(dirs.work("SFE.REF"), "old\n");
  {
    FakeConsole console;
    // Queues the RETURN that answers the pause, so the call does not wait for input.
    console.press_return();
    const core::FileStatus status =
        core::SWRREF(k, chi, amp, phase, "SFE.CHI", ranges(1), 2.1234f, 6.0f, -1.5f, comments, 20);
    EXPECT_TRUE(status.ok) << status.message;
    // The pause after one empty line.
    EXPECT_EQ(console.text(), "\n");
    ASSERT_FALSE(console.prompts.empty());
    EXPECT_EQ(console.prompts.back().rfind("Press <RETURN> to continue...", 0), 0u);
  }
  // Channel 2 is a file in the current directory, which is the tree's root.
  const std::string channel_2 = TemporaryWorkDir::read(file_test::root_of(dirs) + "vorn-channel-2.txt");
  std::filesystem::current_path(previous);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("SFE.REF")), golden("exafs_files_reference.txt", "ref single"));
  const std::string full = std::filesystem::absolute(dirs.work("SFE.REF")).string();
  // The full name is taken up to and including its first blank.
  EXPECT_EQ(channel_2, "\nFile SFE.REF already exists!\n\n*** File " + full +
                           "  has been created. ***\n");
}

TEST(Rdref, ReadsBackInDoubleAndSinglePrecision) {
  TemporaryWorkDir dirs;
  const core::ReferenceData data{6.0, 2.1234, -1.5, kK, kChi, kAmp, kPhase};
  // The file is written into the reference directory and read back below by its bare name.
  ASSERT_TRUE(core::write_ref_file(dirs.ref("CU.REF"), "CU.INF", "CU.REF", ranges(1), data, std::vector<std::string>{"c"}).ok);
  core::ReferenceHeader header;
  std::vector<double> k(8), chi(8), amp(8), phase(8);
  int n = 0;
  core::Rdref("CU.REF", header, {k, chi, amp, phase}, n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(header.coordination, 6.0);
  EXPECT_EQ(header.distance, 2.123);  // G11.4 keeps four digits
  EXPECT_EQ(header.edge_shift, -1.5);
  EXPECT_EQ(header.k_max_reliable, 12.5);
  EXPECT_EQ(header.r_min_inverse, 1.2);
  EXPECT_EQ(header.r_max_inverse, 2.8);
  EXPECT_NEAR(amp[2], 0.83, 0.83 * kG158Relative);

  std::vector<float> ks(8), chis(8), amps(8), phases(8);
  // SRDREF fills float columns; the distance is read as a float, so it comes back as 2.123f
  // widened to double.
  core::SRDREF("CU.REF", header, {ks, chis, amps, phases}, n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(ks[1], 3.05f);  // read straight into single precision
  EXPECT_EQ(header.distance, static_cast<double>(2.123f));
}

TEST(Rdref, SearchOrderOfTheTwoReaders) {
  TemporaryWorkDir dirs;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(file_test::root_of(dirs));
  const core::ReferenceData here{1.0, 1.0, 0.0, kK, kChi, kAmp, kPhase};
  const core::ReferenceData in_ref{2.0, 2.0, 0.0, kK, kChi, kAmp, kPhase};
  const core::ReferenceData in_work{3.0, 3.0, 0.0, kK, kChi, kAmp, kPhase};
  // One P.REF sits in the current directory and another in the reference directory, told apart by
  // their coordination.
  ASSERT_TRUE(core::write_ref_file(file_test::root_of(dirs) + "P.REF", "P", "P.REF", ranges(0), here, {}).ok);
  ASSERT_TRUE(core::write_ref_file(dirs.ref("P.REF"), "P", "P.REF", ranges(0), in_ref, {}).ok);
  core::ReferenceHeader header;
  std::vector<double> k(8), chi(8), amp(8), phase(8);
  std::vector<float> ks(8), chis(8), amps(8), phases(8);
  int n = 0;
  core::Rdref("P.REF", header, {k, chi, amp, phase}, n);
  EXPECT_EQ(header.coordination, 1.0) << "current directory first";
  core::SRDREF("P.REF", header, {ks, chis, amps, phases}, n);
  EXPECT_EQ(header.coordination, 2.0) << "the single reader ignores the current directory";
  ASSERT_TRUE(core::write_ref_file(dirs.work("P.REF"), "P", "P.REF", ranges(0), in_work, {}).ok);
  core::SRDREF("P.REF", header, {ks, chis, amps, phases}, n);
  EXPECT_EQ(header.coordination, 3.0) << "work directory before reference directory";
  std::filesystem::current_path(previous);

  CapturedConsole console;
  // A name found in none of the searched places ends through FatalExit; the captured console keeps
  // its message out of the test output.
  EXPECT_THROW(core::Rdref("NONE.REF", header, {k, chi, amp, phase}, n), FatalExit);
}

}  // namespace
