/*
 * Tests the kit's drawing on off-screen window targets by reading the pixels of each target's
 * image. SelectFresh picks a target by handle, sizes it and clears it. It also resets plot mode,
 * fill, line type and character size and justification, so every test starts from one state. It
 * returns a reference to the target's image, which later drawing calls update in place. DrawGraph
 * issues the sequence of Pg calls for a whole framed graph with a curve and a key. The tests check
 * colours, unit mapping, exclusive-or drawing, degenerate ranges, clipping, image files,
 * stretching and scale numbers.
 */
#include "kit/graphics/graphics.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "kit/graphics/graphics_internal.h"
#include "kit/graphics/pgraph.h"
#include "pcx_reader.h"
#include "support/fresh_folder.h"

namespace {

// Test targets are windows of handles no program window uses.
constexpr int kTestWindow = 901, kOtherWindow = 902;

// The target must be selected before it is resized and cleared, because the resize and clear act
// on the selected target. The reference returned stays tied to that target's image, so callers
// read pixels after drawing without fetching it again.
QImage& SelectFresh(int handle, int width, int height) {
  kit::IGrSelect(kit::kTargetWindow, handle);
  kit::internal::ResizeTarget({kit::kTargetWindow, 0, handle}, width, height);
  kit::IGrAreaClear();
  kit::IGrPlotMode("N");
  kit::IGrFillPattern(0, 0, 0);
  kit::IGrLineType(0);
  kit::IGrCharSize(1.0f, 1.0f);
  kit::IGrCharJustify("L");
  return kit::internal::CurrentTarget().image;
}

// Thresholds rather than exact values let edge pixels of lines and text count as white or dark
// when they are only near it.
bool IsWhite(QRgb pixel) { return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250; }
bool IsDark(QRgb pixel) { return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }

// Both ends are inclusive because QRect's right and bottom are its last pixel. For example,
// QRect(0, 272, 400, 28) covers rows 272 to 299.
int NonWhitePixels(const QImage& image, const QRect& where) {
  int count = 0;
  for (int y = where.top(); y <= where.bottom(); ++y)
    for (int x = where.left(); x <= where.right(); ++x) count += !IsWhite(image.pixel(x, y));
  return count;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A whole graph as the plots draw it, over the given units and curve.
void DrawGraph(float xmin, float ymin, float xmax, float ymax, const std::vector<float>& x,
               const std::vector<float>& y) {
  kit::IPgClipRectangle("G");
  kit::IPgStyle(1, 0, 0, 0, 223, 223);
  kit::IPgUnits(xmin, ymin, xmax, ymax);
  kit::IPgArea(0.1f, 0.1f, 0.8f, 0.9f);
  kit::IGrColourN(223);
  kit::IPgTitle("Title", "C");
  kit::IPgXLabelPos(0.7f);
  kit::IPgXLabel("k (1/\xC5)", "C");
  kit::IPgYLabelPos(0.8f);
  kit::IPgYLabelLeft("Amplitude", "C9");
  kit::IPgAxes();
  kit::IPgXRange(1.0f, -1.0f);
  kit::IPgXUserScale({});
  kit::IPgXScale("NT");
  kit::IPgYRange(1.0f, -1.0f);
  kit::IPgYUserScale({});
  kit::IPgYScaleLeft("NT");
  kit::IPgNewGraph(1, static_cast<int>(x.size()), "", "", "X");
  kit::IPgXYPairs(x, y);
  kit::IPgKeySingle(1, 0.82f, 0.87f, "SAMPLE01");
}

// Each palette number maps to one RGB triple. For example, 223 is black, 31 red, 159 blue and 95
// green.
TEST(Palette, NumbersGiveTheColoursThePlotsName) {
  struct Case {
    int number, red, green, blue;
  };
  const Case cases[] = {{223, 0, 0, 0},       {31, 255, 0, 0},    {159, 0, 0, 255},  {95, 0, 255, 0},
                        {32, 131, 0, 0},      {64, 131, 131, 0},  {96, 0, 131, 0},   {128, 0, 131, 131},
                        {160, 0, 0, 131},     {192, 131, 0, 131}, {224, 124, 124, 124}, {1, 251, 251, 251}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    int r, g, b;
    kit::PaletteColour(c.number, r, g, b);
    EXPECT_EQ(r, c.red);
    EXPECT_EQ(g, c.green);
    EXPECT_EQ(b, c.blue);
  }
}

// The rectangle spans x 0.5 to 0.7 and y 0.6 to 0.9. Pixel (120, 20) is at x ≈ 120/199 = 0.60 and,
// counted upward, y ≈ 1 − 20/99 = 0.80, so it lies inside and must be pure blue. Pixel (100, 25)
// is at y ≈ 0.75, far from the line at 0.25, so it stays white.
TEST(Graphics, DrawsInGraphicsUnitsWithYUpward) {
  const QImage& image = SelectFresh(kTestWindow, 200, 100);
  kit::IGrColour("R");
  kit::IGrMoveTo(0.1f, 0.25f);
  kit::IGrLineTo(0.9f, 0.25f);
  const QRgb on_line = image.pixel(100, 74);  // y = 0.75 x 99 + 0.5 pixels from the top
  EXPECT_GT(qRed(on_line), 200);
  EXPECT_LT(qGreen(on_line), 80);
  EXPECT_TRUE(IsWhite(image.pixel(100, 25)));
  EXPECT_TRUE(IsWhite(image.pixel(100, 78)));
  EXPECT_TRUE(IsWhite(image.pixel(10, 75))) << "the line starts at x = 0.1";
  kit::IGrFillPattern(1, 0, 0);
  kit::IGrColour("BLU");
  kit::IGrRectangle(0.5f, 0.6f, 0.7f, 0.9f);
  EXPECT_EQ(QColor(image.pixel(120, 20)), QColor(0, 0, 255));
}

// Exclusive-or mode is reset to normal only after the second rectangle, so both draws use it. The
// picture must then match the copy taken before, pixel for pixel.
TEST(Graphics, ExclusiveOrDrawingTwiceRestoresThePicture) {
  QImage& image = SelectFresh(kTestWindow, 300, 200);
  DrawGraph(0.0f, -1.0f, 10.0f, 1.0f, {0, 2, 4, 6, 8, 10}, {0, 1, -1, 0.5f, -0.5f, 0});
  const QImage before = image.copy();
  kit::IGrPlotMode("E");
  kit::IGrColour("Red");
  kit::IGrFillPattern(0, 0, 0);
  kit::IGrRectangle(0.2f, 0.3f, 0.6f, 0.7f);
  EXPECT_NE(image, before);
  kit::IGrRectangle(0.2f, 0.3f, 0.6f, 0.7f);
  kit::IGrPlotMode("N");
  EXPECT_EQ(image, before);
}

// Each target keeps the area and units of its own last graph. After the other window set its own,
// reselecting the test window brings back 7000–7600 by −0.5–2.0. Graphics x 0.45 is midway in the
// area 0.1–0.8, giving 7000 + 0.5 × 600 = 7300. Graphics y 0.5 is midway in 0.1–0.9, giving −0.5 +
// 0.5 × 2.5 = 0.75.
TEST(Graphics, UnitsOfTheLastGraphStayWithItsTarget) {
  SelectFresh(kTestWindow, 400, 300);
  kit::IPgArea(0.1f, 0.1f, 0.8f, 0.9f);
  kit::IPgUnits(7000.0f, -0.5f, 7600.0f, 2.0f);
  SelectFresh(kOtherWindow, 400, 300);
  kit::IPgArea(0.15f, 0.15f, 0.95f, 0.97f);
  kit::IPgUnits(0.0f, 0.0f, 8.0f, 1.0f);
  kit::IGrSelect(kit::kTargetWindow, kTestWindow);
  float xp, yp, xg, yg;
  kit::IPgUnitsFromGrUnits(0.45f, 0.5f, xp, yp);
  EXPECT_NEAR(xp, 7300.0f, 0.01f);
  EXPECT_NEAR(yp, 0.75f, 1e-5f);
  kit::IPgUnitsToGrUnits(xp, yp, xg, yg);
  EXPECT_NEAR(xg, 0.45f, 1e-6f);
  EXPECT_NEAR(yg, 0.5f, 1e-6f);
}

// Each range here is one that UsableRange must widen, order or replace: flat, flagged empty,
// reversed, zero-width, or holding NaN and huge values. The graph must still draw its frame and
// scale.
TEST(Graphics, DegenerateGraphsStillDrawAFramedGraph) {
  constexpr float kHuge = 3.4028235e38f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float xmin, ymin, xmax, ymax;
    std::vector<float> x, y;
  };
  const Case cases[] = {
      {"flat curve", 0, 1.5f, 10, 1.5f, {0, 5, 10}, {1.5f, 1.5f, 1.5f}},
      {"no curve flagged", 0, kHuge, 10, -kHuge, {}, {}},
      {"minimum above maximum", 10, 2, 0, -2, {0, 5, 10}, {-1, 0, 1}},
      {"zero-width x range", 3, -1, 3, 1, {3}, {0}},
      {"values not numbers", 0, -1, 10, 1, {0, 5, nan, 10}, {0, nan, 1, kHuge}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage& image = SelectFresh(kTestWindow, 400, 300);
    DrawGraph(c.xmin, c.ymin, c.xmax, c.ymax, c.x, c.y);
    // The left edge may move right to give wide scale numbers room, the
    // bottom edge up to give the label room under the numbers.
    EXPECT_TRUE(IsDark(image.pixel(319, 150)) || IsDark(image.pixel(320, 150))) << "right edge of the frame";
    bool bottom_edge = false;
    // The area's bottom edge at 0.1 lies near row 0.9 × 299 ≈ 269. Searching upward to row 210
    // allows for the edge moving up.
    for (int y = 210; y <= 269; ++y) bottom_edge = bottom_edge || IsDark(image.pixel(200, y));
    EXPECT_TRUE(bottom_edge) << "bottom edge of the frame";
    EXPECT_GT(NonWhitePixels(image, QRect(0, 272, 400, 28)), 20) << "scale numbers and label";
  }
}

// With clip "G" the curve is cut at the graph area; with "P" it is not. The segment from (0, 0) to
// (5, 2) passes above the units' top of 1 near pixel columns 105–125. There it is above row 25,
// which is above the area's top edge at row ≈ 30. So that box must be empty under "G" and drawn
// under "P".
TEST(Graphics, CurvesAreCutAtTheGraphAreaWhenAsked) {
  const std::vector<float> x = {0, 5, 10}, y = {0, 2, 0};  // rises above the units
  for (const char* clip : {"G", "P"}) {
    SCOPED_TRACE(clip);
    const QImage& image = SelectFresh(kTestWindow, 400, 300);
    kit::IPgArea(0.1f, 0.1f, 0.8f, 0.9f);
    kit::IPgUnits(0, 0, 10, 1);
    kit::IPgClipRectangle(clip);
    kit::IPgStyle(1, 0, 0, 0, 31, 31);
    kit::IPgNewGraph(1, 3, "", "", "X");
    kit::IPgXYPairs(x, y);
    const int above_area = NonWhitePixels(image, QRect(105, 0, 20, 25));
    if (std::string(clip) == "G") {
      EXPECT_EQ(above_area, 0);
    } else {
      EXPECT_GT(above_area, 0);
    }
    EXPECT_GT(NonWhitePixels(image, QRect(45, 32, 60, 230)), 0) << "inside the area the curve shows";
  }
}

// The three texts differ only in their last character. The sign the test names must produce
// visible ink and an image different from both a question mark and a plain A.
TEST(Graphics, AngstromSignIsDrawnAsItsOwnGlyph) {
  std::vector<QImage> drawn;
  for (const char* text : {"1/\xC5", "1/?", "1/A"}) {
    const QImage& image = SelectFresh(kTestWindow, 200, 60);
    kit::IGrColourN(223);
    kit::IGrCharSize(2.0f, 2.0f);
    kit::IGrCharOut(0.1f, 0.5f, text);
    drawn.push_back(image.copy());
  }
  EXPECT_GT(NonWhitePixels(drawn[0], drawn[0].rect()), 30);
  EXPECT_NE(drawn[0], drawn[1]);
  EXPECT_NE(drawn[0], drawn[2]);
}

// The file format is chosen by the name's ending, in any letter case. Any other ending, or none,
// gives the same kind as ".pcx", and trailing blanks are dropped from the name. Each file must
// start with its format's leading bytes and decode to the exact pixels of the target. The error is
// reset before each save so that a nonzero value can only come from that call.
TEST(IGrSaveImage, FormatFollowsTheEndOfTheNameAndKeepsThePixels) {
  const FreshFolder fresh("vorn-images-");
  const auto& folder = fresh.path();
  const QImage& image = SelectFresh(kTestWindow, 321, 200);
  DrawGraph(0.0f, -1.0f, 10.0f, 1.0f, {0, 2, 4, 6, 8, 10}, {0, 1, -1, 0.5f, -0.5f, 0});
  struct Case {
    const char* name;
    const char* magic;
  };
  const Case cases[] = {{"plot.png", "\x89PNG"}, {"PLOT2.PNG", "\x89PNG"}, {"plot.bmp", "BM"},
                        {"Plot3.Bmp", "BM"},     {"plot.pcx", "\x0A\x05"}, {"plot.dat", "\x0A\x05"},
                        {"noext", "\x0A\x05"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder / c.name).string();
    kit::internal::g_graphics_error = 0;
    kit::IGrSaveImage(path + "    ");  // blank-padded as the file dialogs give it
    EXPECT_EQ(kit::internal::g_graphics_error, 0);
    const std::string bytes = ReadBytes(path);
    ASSERT_TRUE(bytes.starts_with(c.magic));
    QImage decoded;
    if (bytes.starts_with("\x0A")) {
      const PcxImage pcx = ReadPcx(bytes);
      ASSERT_TRUE(pcx.ok);
      decoded = QImage(pcx.width, pcx.height, QImage::Format_RGB32);
      for (int y = 0; y < pcx.height; ++y)
        for (int x = 0; x < pcx.width; ++x) decoded.setPixel(x, y, 0xFF000000u | pcx.pixels[y * pcx.width + x]);
    } else {
      ASSERT_TRUE(decoded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())));
    }
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
  }
}

// A name of blanks only writes nothing. A save onto a directory, or into a folder that does not
// exist, sets kGraphicsWriteError. It leaves the directory and its contents in place and leaves no
// file with the ".vorn-tmp" suffix behind.
TEST(IGrSaveImage, BlankNameWritesNothingAndAFailedWriteKeepsTheOldFile) {
  const FreshFolder fresh("vorn-images-");
  const auto& folder = fresh.path();
  SelectFresh(kTestWindow, 50, 40);
  kit::IGrSaveImage(std::string(80, ' '));
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // A folder in the place of the file: the rename fails, the folder stays.
  const std::string blocked = (folder / "taken.png").string();
  std::filesystem::create_directories(blocked + "/inside");
  kit::internal::g_graphics_error = 0;
  kit::IGrSaveImage(blocked);
  EXPECT_EQ(kit::internal::g_graphics_error, kit::internal::kGraphicsWriteError);
  EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside"));
  EXPECT_FALSE(std::filesystem::exists(blocked + ".vorn-tmp"));

  kit::internal::g_graphics_error = 0;
  kit::IGrSaveImage((folder / "missing" / "plot.bmp").string());
  EXPECT_EQ(kit::internal::g_graphics_error, kit::internal::kGraphicsWriteError);
}

// StretchTarget scales the picture to the new size instead of cutting it. The band from x 0.8 to
// 0.95 holds the point at 7/8 = 0.875 at every size, while the middle stays white. Going back to
// 200 × 100 must give the drawn image exactly, so the target keeps the original and does not
// restretch a stretched copy.
TEST(Graphics, APictureResizedWhileTheProgramWaitsStaysWholeAndComesBackSharp) {
  // A window resized while a plot waits for clicks shows the picture
  // stretched, not cut; resized back it is the picture as drawn.
  const kit::internal::TargetKey key{kit::kTargetWindow, 0, kTestWindow};
  SelectFresh(kTestWindow, 200, 100);
  kit::IGrFillPattern(1, 0, 0);
  kit::IGrColour("BLU");
  kit::IGrRectangle(0.8f, 0.0f, 0.95f, 1.0f);  // a band near the right edge
  const QImage drawn = kit::internal::TargetOf(key).image.copy();
  for (const QSize size : {QSize(120, 60), QSize(300, 160)}) {
    SCOPED_TRACE(size.width());
    kit::internal::StretchTarget(key, size.width(), size.height());
    const QImage& shown = kit::internal::TargetOf(key).image;
    ASSERT_EQ(shown.size(), size);
    EXPECT_EQ(QColor(shown.pixel(size.width() * 7 / 8, size.height() / 2)), QColor(0, 0, 255));
    EXPECT_TRUE(IsWhite(shown.pixel(size.width() / 2, size.height() / 2)));
  }
  kit::internal::StretchTarget(key, 200, 100);
  EXPECT_EQ(kit::internal::TargetOf(key).image, drawn);
}

TEST(Graphics, ScaleNumbersOfASmallPictureAreLegibleAndSeveral) {
  // A picture of a dialog (about 300 x 225 pixels): the numbers under the
  // x axis stand at least 9 pixels high (digits of 9 pt at 96 dpi) and
  // there are at least three of them.
  struct Case {
    const char* what;
    float low, high;
  };
  const Case cases[] = {{"k from 1 to 25", 1.0f, 25.0f}, {"energies 15 to 220 eV", 15.0f, 220.0f},
                        {"R from 0 to 5", 0.0f, 5.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage& image = SelectFresh(kTestWindow, 300, 225);
    kit::IGrCharSize(1.0f, 1.0f);
    kit::IGrColourN(223);
    kit::IPgArea(0.15f, 0.15f, 0.8f, 0.9f);
    kit::IPgUnits(c.low, 0.0f, c.high, 1.0f);
    kit::IPgXScale("NT");
    // The area's bottom at 0.15 lies at row lround(0.85 × 224) = 190 of a 225-row image. Starting
    // two rows lower, at 192, skips the axis line itself.
    const int below_axis = static_cast<int>(std::lround((1.0 - 0.15) * (image.height() - 1))) + 2;
    int top = image.height(), bottom = -1, numbers = 0;
    bool in_number = false;
    int white_run = 0;
    for (int x = 0; x < image.width(); ++x) {
      bool dark = false;
      for (int y = below_axis; y < image.height(); ++y) {
        if (!IsDark(image.pixel(x, y))) continue;
        dark = true;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
      // Digits of one number stand closer than 4 white columns.
      white_run = dark ? 0 : white_run + 1;
      if (dark && !in_number) ++numbers;
      // A dark column opens a new number only when no number is open. A number stays open across
      // fewer than 4 white columns, so digits of one number count once.
      in_number = dark || (in_number && white_run < 4);
    }
    EXPECT_GE(bottom - top + 1, 9);
    EXPECT_GE(numbers, 3);
  }
}

}  // namespace
