/*
 * Checks the export of plotted curves as ASCII columns. write_ascii_columns takes the points of
 * flagged curves whose x lies between two limits and writes the flagged parts beside x. The Wrasci
 * command asks for a name through the chooser and offers the first curve's name with an .ASC
 * extension. It writes nothing on cancel and refuses any name that is one of the plot's own files.
 */
#include "core/files/wrasci.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <iterator>
#include <vector>

#include "chooser_session.h"
#include "file_helpers.h"

namespace {

// Two curves of leading dimension 5 with four parts each; part p of curve
// j at point i holds 10 j + p + i/8 (all 1-based).
struct TwoCurves {
  // Stores y with the point index fastest, then part, then curve. For example, curve 2, part 3,
  // point 4 sits at index (1·4 + 2)·5 + 3 = 33 and holds 20 + 3 + 0.5 = 23.5.
  TwoCurves() {
    for (int j = 1; j <= 2; ++j)
      for (int p = 1; p <= 4; ++p)
        for (int i = 1; i <= 5; ++i)
          y[static_cast<std::size_t>(((j - 1) * 4 + p - 1) * 5 + i - 1)] = 10.0f * j + p + i * 0.125f;
  }
  core::PlottedCurves curves() const { return {5, 4, n_points, x, y, names, 20}; }
  std::array<int, 2> n_points = {5, 3};
  // x also uses leading dimension 5. Curve 1 takes the first five values; curve 2, with 3 points,
  // takes the next three; the last two are unused.
  std::array<float, 10> x = {1, 2, 3, 4, 5, 1.5f, 2.5f, 3.5f, 0, 0};
  std::array<float, 40> y{};
  std::vector<std::string> names = {"First curve", "Second curve"};
};

TEST(Wrasci, WritesFlaggedPartsOfFlaggedCurvesBetweenTheLimits) {
  TemporaryWorkDir dirs;
  const TwoCurves plot;
  const std::array<int, 4> parts = {0, 1, 0, 1};
  const std::array<int, 2> both = {1, 1};
  // Between 1.9 and 3.6 this keeps x = 2 and 3 from curve 1 and x = 2.5 and 3.5 from curve 2, with
  // parts 2 and 4 of each.
  ASSERT_TRUE(core::write_ascii_columns(dirs.work("P.ASC"), plot.curves(), 1.9f, 3.6f, parts, both).ok);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("P.ASC")), file_test::golden("exafs_files_reference.txt", "asc two curves"));
}

TEST(Wrasci, WithoutFlaggedPartsWritesTheXColumnAlone) {
  TemporaryWorkDir dirs;
  const TwoCurves plot;
  const std::array<int, 4> none = {0, 0, 0, 0};
  const std::array<int, 2> first = {1, 0};
  // With no part flagged, the output still holds the x column of the flagged curve.
  ASSERT_TRUE(core::write_ascii_columns(dirs.work("X.ASC"), plot.curves(), 1.9f, 3.6f, none, first).ok);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("X.ASC")), file_test::golden("exafs_files_reference.txt", "asc x only"));
}

TEST(Wrasci, TheCommandWritesToTheChosenNameOrNothing) {
  TemporaryWorkDir dirs;
  const TwoCurves plot;
  const std::array<int, 4> parts = {0, 1, 0, 1};
  const std::array<int, 2> both = {1, 1};
  {
    ChooserSession session("file cancel\n");
    core::Wrasci(plot.curves(), 1.9f, 3.6f, parts, both);
    EXPECT_NE(session.transcript().find("chooser: Save Data |"), std::string::npos);
  }
  ChooserSession session("file PLOT.ASC\n");
  core::Wrasci(plot.curves(), 1.9f, 3.6f, parts, both);
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("PLOT.ASC")), file_test::golden("exafs_files_reference.txt", "asc two curves"));
  // The single entry is PLOT.ASC, so the cancelled first command left nothing.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dirs.work("")), {}), 1);
}

TEST(Wrasci, OffersTheFirstCurvesNameAsAnAscFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"CU.INI", "CU.ASC"},       {" CU.INI        ", "CU.ASC"}, {"A.B.INF", "A.ASC"},
      {"Average", "Average.ASC"}, {"CUFOIL10K0001.", "CUFOIL10K0001.ASC"},
  };
  // The cases show blanks trimmed and everything from the first dot replaced (A.B.INF gives
  // A.ASC). .ASC is added when there is no dot, and ASC after a trailing dot.
  for (const auto& [curve, offered] : cases) EXPECT_EQ(core::ascii_name_of(curve), offered) << curve;
}

// The curves' files are refused in any letter case and through a link,
// and the chooser asks again; the offered name is an .ASC file.
TEST(Wrasci, AFileOfThePlotIsRefusedAndAskedAgain) {
  TemporaryWorkDir dirs;
  const TwoCurves plot;
  TemporaryWorkDir::write(dirs.work("CU.INI"), "measurement");
  std::filesystem::create_symlink("CU.INI", dirs.work("LINK.ASC"));
  const std::vector<std::string> names = {"CU.INI", " FE.INI"};
  core::PlottedCurves curves = plot.curves();
  curves.names = names;
  const std::array<int, 4> parts = {0, 1, 0, 1};
  const std::array<int, 2> both = {1, 1};
  // Three names are refused, each followed by its error box. A final empty file answer then takes
  // the offered name.
  ChooserSession session("file cu.ini\nbox ok\nfile fe.ini\nbox ok\nfile LINK.ASC\nbox ok\nfile\n");
  core::Wrasci(curves, 1.9f, 3.6f, parts, both);
  // fe.ini is refused by name even though no FE.INI exists on disk. LINK.ASC is refused because it
  // links to CU.INI.
  EXPECT_EQ(session.boxes(),
            (std::vector<std::string>{
                error_box_line("CU.INI is a file of this plot; choose another name"),
                error_box_line("FE.INI is a file of this plot (the names differ only in letter case); choose another "
                               "name"),
                error_box_line("CU.INI is a file of this plot (one file through a link); choose another name")}));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.INI")), "measurement");
  EXPECT_TRUE(std::filesystem::is_symlink(dirs.work("LINK.ASC")));
  // The written file is CU.ASC, which ascii_name_of gives for the first curve's name.
  EXPECT_TRUE(TemporaryWorkDir::read(dirs.work("CU.ASC")).starts_with(" CU.INI")) << "the offered name";
}

}  // namespace
