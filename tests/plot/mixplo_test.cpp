/*
 * Tests MIXPLO, the plot of several chi curves, together with MODPLO and the name and title
 * helpers. show_three draws the three curves of ThreeCurves, stored in blocks of 4096 values per
 * curve, with the first three of ten flags set. Each PlotSession script picks menu items (40004
 * saves the graph as an image, 40006 prints, 40010 is Save Data, 40012 page setup, 40026 Enter
 * Range, 40027 a zoom by dragging), answers the file or print dialogs and then ends the plot with
 * a key, a close or Save Data. The checks read the transcript, files written, the shown range and
 * which menu items are left enabled.
 */
#include "plot/mixplo.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/blocks/comdir.h"
#include "kit/graphics/pgraph.h"
#include "plot/plevnt.h"
#include "plot_session.h"
#include "support/saved_curves.h"
#include "support/vorn_session.h"
#include "support/work_dir.h"

namespace {

// Names are blank-padded or as long as 16 characters, which exercises both the key cut-off and the
// names written by Save Data.
const std::vector<std::string> kNames = {"SAMPLE01.CHI  ", "FE.CHI        ", "CU_FOIL_300K_AVG"};

// The default range 0 .. 100 is wider than the data, so the shown range comes from the curves
// themselves.
void show_three(ThreeCurves& curves, float xmin = 0.0f, float xmax = 100.0f) {
  const std::vector<int> flags = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  int status = -1;
  // 4096 is the stride between curves in k and chi, and 3 is the number of curves.
  plot::MIXPLO(curves.k, curves.chi, 4096, 3, curves.n_points, kNames, flags, "Chi * k ** 2", "k (1/\xC5)",
               "Amplitude", xmin, xmax, {}, 0, status);
}

TEST(CurveNames, KeysEndBeforeALateDot) {
  struct Case {
    const char* name;
    const char* key;
  };
  // Keys are cut to 12 characters and end before a dot only at index 7 or later: "SEVEN12.CHI"
  // (dot at 7) gives "SEVEN12", but "SIX123.CHI" (dot at 6) stays whole.
  const Case cases[] = {{"SAMPLE01.CHI", "SAMPLE01"}, {"FE.CHI", "FE.CHI"}, {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL"},
                        {"ABCDEFGHIJKLMN.CHI", "ABCDEFGHIJKL"}, {"SEVEN12.CHI", "SEVEN12"}, {"SIX123.CHI", "SIX123.CHI"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plot::curve_key(c.name), c.key);
  }
}

TEST(PlotTitles, ChiAndModifyTitles) {
  // Chi titles are padded to 30 characters (12 + 18, 3 + 27); modify titles drop trailing blanks,
  // append ": Modify" and are cut to 24, so a 20-character name keeps only ": Mo".
  EXPECT_EQ(plot::chi_title(2), "Chi * k ** 2" + std::string(18, ' '));
  EXPECT_EQ(plot::chi_title(0), "Chi" + std::string(27, ' '));
  EXPECT_EQ(plot::modify_title("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOPQRST: Mo");
  EXPECT_EQ(plot::modify_title("FE.INI        "), "FE.INI: Modify          ");
}

TEST(MIXPLO, SavesTheGraphInEachFormatAndAKeyEndsThePlot) {
  TemporaryWorkDir dirs;
  // The sizes are read back with ImageMagick's identify, so the test is skipped where it is not
  // installed.
  if (std::system("command -v identify >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick not installed";
  ThreeCurves curves;
  const std::string png = dirs.work("three.png"), bmp = dirs.work("THREE.BMP"), pcx = dirs.work("three.pcx");
  PlotSession session("menu 40004\nfile " + png + "\nmenu 40004\nfile " + bmp + "\nmenu 40004\nfile " + pcx +
                      "\nmenu 40011\nkey 13\n");
  show_three(curves);
  for (const std::string& path : {png, bmp, pcx}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(session.shows("image: " + path));
    const std::string command = "identify -format '%w %h' " + path + " > " + dirs.work("size.txt") + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Each format, whatever its extension, holds a 900 by 620 pixel image.
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("size.txt")), "900 620");
  }
  // Once a key has ended the plot, its file and print items are disabled.
  for (int item : {40004, 40010, 40006}) EXPECT_FALSE(menu_item_enabled(item)) << item;
}

TEST(MIXPLO, ResizeRedrawsInTheOtherLayout) {
  ThreeCurves curves;
  PlotSession session("resize 700 500\nkey 13\n");
  show_three(curves);
  kit::WindowSelect(0);
  EXPECT_EQ(kit::WInfoWindow(1), 700);
  float xg, yg;
  // A 700 by 500 window is below both limits of the small layout, where the area starts at
  // graphics x 0.15, and 0.15 * 700 = 105 is the pixel column checked for the frame.
  kit::IPgUnitsToGrUnits(2.0f, 0.0f, xg, yg);
  EXPECT_NEAR(xg, 0.15f, 1e-6f) << "small layout: the area starts at 0.15";
  const QImage& image = plot_drawing();
  EXPECT_EQ(image.size(), QSize(700, 500));
  EXPECT_LT(QColor(image.pixel(105, 250)).lightness(), 120) << "frame at the new left edge";
}

TEST(MIXPLO, EnterRangeThroughTheConsoleIsNotClipped) {
  ThreeCurves curves;
  PlotSession session("menu 40026\nline -1\nline 8\nkey 13\n");
  show_three(curves);
  EXPECT_TRUE(session.shows("console: Choose XMIN, XMAX between      2.00 and     14.00"));
  EXPECT_TRUE(session.shows("console:      XMIN:      2.00"));
  const auto [left, right] = shown_range();
  // The entered -1 is kept even though it lies below the 2.00 offered as the data's lower limit.
  EXPECT_NEAR(left, -1.0f, 1e-4f);
  EXPECT_NEAR(right, 8.0f, 1e-4f);
}

TEST(MIXPLO, GraphicalZoomIsClippedToTheData) {
  ThreeCurves curves;
  // From left of the area (below the data) to graphics x 0.45 (k = 8).
  PlotSession session("menu 40027\ndrag 0.02 0.3 0.45 0.6\nkey 13\n");
  show_three(curves);
  const auto [left, right] = shown_range();
  // A drag that starts left of the area would reach below k = 2, and the zoom clips it to the
  // data's first k.
  EXPECT_NEAR(left, 2.0f, 1e-4f);
  EXPECT_NEAR(right, 8.0f, 1e-3f);
  EXPECT_EQ(kit::WInfoMouse(1), 0) << "the cursor is back";
}

TEST(MIXPLO, SaveDataWritesTheColumnsAndEndsThePlot) {
  TemporaryWorkDir dirs;
  ThreeCurves curves;
  // No closing key is needed: Save Data itself ends this plot.
  PlotSession session("menu 40026\nline 3\nline 4\nmenu 40010\nfile PLOT.ASC\n");
  show_three(curves);
  // The shown range k = 3..4: points 21 to 41 of each curve, names in the
  // field of the first.
  const std::vector<SavedCurve> saved = read_saved_curves(dirs.work("PLOT.ASC"));
  // The third name, 16 characters long, is written cut to 14.
  const char* const names[] = {"SAMPLE01.CHI", "FE.CHI", "CU_FOIL_300K_A"};
  ASSERT_EQ(saved.size(), 3u);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(saved[c].name, names[c]);
    ASSERT_EQ(saved[c].x.size(), 21u);
    EXPECT_TRUE(saved[c].further.empty());
    for (int i = 0; i < 21; ++i) {
      // Single precision, written with eight digits.
      EXPECT_NEAR(saved[c].x[i], curves.k[c * 4096 + 20 + i], 1e-6 * 4.0);
      EXPECT_NEAR(saved[c].y[i], curves.chi[c * 4096 + 20 + i], 1e-6 * 16.0);
    }
  }
  EXPECT_TRUE(menu_item_enabled(40004)) << "a plot left by Save Data keeps its items";
}

TEST(MIXPLO, PrintsToAPdfAndNoFlaggedCurveDrawsNothing) {
  TemporaryWorkDir dirs;
  ThreeCurves curves;
  const std::string pdf = dirs.work("plot.pdf");
  {
    PlotSession session("menu 40006\nprint " + pdf + "\nkey 13\n");
    show_three(curves);
    EXPECT_TRUE(TemporaryWorkDir::read(pdf).starts_with("%PDF"));
    EXPECT_EQ(pdf_page_orientation(pdf), "landscape") << "the wide plot, no orientation chosen";
  }
  const QImage before = plot_drawing().copy();
  PlotSession session("");
  // With no curve flagged, MIXPLO leaves the drawing exactly as the previous plot left it and
  // reports status 0.
  const std::vector<int> none(10, 0);
  int status = -1;
  plot::MIXPLO(curves.k, curves.chi, 4096, 3, curves.n_points, kNames, none, "t", "x", "y", 0, 10, {}, 0, status);
  EXPECT_EQ(plot_drawing(), before);
  EXPECT_EQ(status, 0);
}

// The user's way: File, Page Setup, Portrait, then Print: a portrait page
// for the wide plot.
TEST(MIXPLO, PageSetupPortraitThenPrintGivesAPortraitPage) {
  TemporaryWorkDir dirs;
  ThreeCurves curves;
  const std::string pdf = dirs.work("portrait.pdf");
  // Menu 40012 opens page setup, where the script picks portrait before printing to the PDF.
  PlotSession session("menu 40012\npagesetup portrait\nmenu 40006\nprint " + pdf + "\nkey 13\n");
  show_three(curves);
  EXPECT_EQ(pdf_page_orientation(pdf), "portrait");
}

// How the user left a plot, as MIXPLO and MODPLO report it: the Escape
// key, and no other way out, gives the escape status; MODPLO also keeps
// the escape of its range entry, MIXPLO the status of its last drawing.
TEST(PlotStatus, OnlyTheEscapeKeyReportsAnEscape) {
  struct Case {
    const char* how;
    const char* script;
    int mixplo, modplo;
  };
  // 16777216 and 16777217 are Qt's codes for the Escape and Tab keys; only the first is counted as
  // an escape.
  const Case cases[] = {
      {"Escape", "key 16777216\n", plot::kPlotEscaped, plot::kPlotEscaped},
      {"Tab, the key after Escape", "key 16777217\n", 0, 0},
      {"RETURN", "key 13\n", 0, 0},
      {"the close button", "close\n", 0, 0},
      {"Save Data", "menu 40010\nfile PLOT.ASC\n", 0, 0},
      {"RETURN after an escape at Enter Range", "menu 40026\nline \\ESCAPE\nkey 13\n", 0, 1},
  };
  TemporaryWorkDir dirs;
  ThreeCurves curves;
  const std::vector<int> flags = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    int status = -1;
    {
      PlotSession session(c.script);
      plot::MIXPLO(curves.k, curves.chi, 4096, 3, curves.n_points, kNames, flags, "t", "x", "y", 0, 100, {}, 0,
                   status);
    }
    EXPECT_EQ(status, c.mixplo) << "MIXPLO";
    // Each case runs both plots in turn, so the file from MIXPLO's Save Data is removed first.
    std::filesystem::remove(dirs.work("PLOT.ASC"));  // else MODPLO's Save Data asks to replace it
    status = -1;
    {
      PlotSession session(c.script);
      // MODPLO takes only the first curve's 4096 k values, with 241 points of chi.
      plot::MODPLO("CU.INI", std::span<const float>(curves.k).first(4096), curves.chi, 4096, 241, 0, 100, {}, 0,
                   status);
    }
    EXPECT_EQ(status, c.modplo) << "MODPLO";
  }
}

}  // namespace

TEST(MIXPLO, HelpInThePlotWindowOpensInFrontAtThePlottingTopicAndTheWaitGoesOn) {
  ThreeCurves curves;
  // COMDIR is global, so it is saved and restored around the plot to keep the help directory
  // change from reaching other tests.
  const core::Comdir saved = core::COMDIR;
  const std::string manual = std::string(VORN_SOURCE_DIR) + "/Manual/";
  core::COMDIR.HLPDIR = manual;
  // LENHLP is kept equal to the length of the HLPDIR string.
  core::COMDIR.LENHLP = static_cast<std::int32_t>(manual.size());
  PlotSession session("menu 9\nwindows\nkey 13\n");
  show_three(curves);
  core::COMDIR = saved;
  const std::string t = session.transcript();
  EXPECT_NE(t.find("Help.htm, topic Plotting\n"), std::string::npos) << t;
  // The plot still waits behind the help, which shows its topic first.
  EXPECT_NE(t.find("front: VORN Plot\nhelp window: VORN Help at "), std::string::npos) << t;
  EXPECT_NE(t.find(", in front, top line VORN Plot shows every plot."), std::string::npos) << t;
}
