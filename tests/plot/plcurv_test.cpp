/*
 * Tests how curves are laid out and drawn: the small-layout rule, legend key positions, the styles
 * and title space of PLCURV, and the annotation markers of PLANNO. Each test draws into target
 * window 0 of a PlotSession and reads pixels back from plot_drawing. Plot units are turned into
 * graphics units with IPgUnitsToGrUnits and into pixels with kit::internal::ToPixel, so the checks
 * depend on the area and units that the drawing call set last.
 */
#include "plot/plcurv.h"

#include <gtest/gtest.h>

#include <QColor>
#include <array>
#include <string>
#include <vector>

#include "kit/graphics/pgraph.h"
#include "plot/planno.h"
#include "plot/pllegd.h"
#include "plot/plstyl.h"
#include "plot_session.h"

namespace {

TEST(PlotLayout, SmallOnlyBelowBothLimits) {
  struct Case {
    int width, height;
    bool small;
  };
  // The layout is small only when width < 820 and height < 595 together: 819 x 594 is small, while
  // 819 x 595 and 820 x 500 are not.
  const Case cases[] = {{820, 500, false}, {819, 594, true}, {819, 595, false}, {640, 480, true}, {1000, 700, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(plot::small_layout(c.width, c.height), c.small);
  }
}

TEST(PlotLegend, KeysStandARowApartBelowTheFrameTop) {
  // Keys step down from 0.87 in rows of (0.89 - 0.71) / 3 = 0.06.
  EXPECT_NEAR(plot::legend_key_y(1), 0.87f, 1e-6f);
  EXPECT_NEAR(plot::legend_key_y(2), 0.81f, 1e-6f);
  EXPECT_NEAR(plot::legend_key_y(3), 0.75f, 1e-6f);
  EXPECT_NEAR(0.89f - 3 * plot::kLegendRow, 0.71f, 1e-6f) << "frame bottom under three keys";
}

// Curves 2, 5 and 7 flagged, each flat at its own height: they are drawn
// in the styles of rows 1, 2 and 3 (black, red, blue), in drawing order.
TEST(PLCURV, StylesFollowTheOrderOfTheDrawnCurves) {
  PlotSession session("");
  // Ten curves, each with a 4096-value block in x and y, as PLCURV expects.
  std::vector<float> x(10 * 4096, 0.0f), y(10 * 4096, 0.0f);
  std::vector<int> n(10, 2), flags(10, 0);
  const std::array<int, 3> drawn = {1, 4, 6};  // curves 2, 5 and 7
  for (int j = 0; j < 3; ++j) {
    const int c = drawn[j];
    flags[c] = 1;
    x[c * 4096] = 0.0f;
    x[c * 4096 + 1] = 10.0f;
    y[c * 4096] = y[c * 4096 + 1] = 1.0f + j;  // heights 1, 2, 3
  }
  kit::IGrSelect(kit::kTargetWindow, 0);
  // The window is cleared so that only PLCURV's lines can match the colours sought.
  kit::IGrAreaClear();
  plot::PLCURV(x, y, 10, n, flags, "Three", "x", "y", 0.0f, 10.0f);
  const std::array<QColor, 3> expected = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255)};
  // Sample where each flat line crosses x = 5.3 (clear of dash gaps on
  // several columns).
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    float xg, yg;
    kit::IPgUnitsToGrUnits(5.0f, 1.0f + j, xg, yg);
    const QPointF at = kit::internal::ToPixel(plot_drawing(), xg, yg);
    bool found = false;
    // The search covers 12 pixels either side and one row up and down, and stops at the first
    // pixel of the expected colour.
    for (int dx = -12; dx <= 12 && !found; ++dx) {
      for (int dy = -1; dy <= 1 && !found; ++dy) {
        const QColor c(plot_drawing().pixel(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy));
        // The channels the colour has stand out, the others stay low.
        const auto near = [](int have, int want) { return want > 0 ? have > 150 : have < 110; };
        found = near(c.red(), expected[j].red()) && near(c.green(), expected[j].green()) &&
                near(c.blue(), expected[j].blue());
      }
    }
    EXPECT_TRUE(found);
  }
}

TEST(PLCURV, BlankTitleRaisesTheTopOfTheArea) {
  PlotSession session("");
  std::vector<float> x = {0.0f, 1.0f}, y = {0.0f, 1.0f};
  x.resize(4096);
  y.resize(4096);
  const std::array<int, 1> n = {2}, flag = {1};
  // A title of blanks only lets the area top rise from 0.9 to 0.97.
  for (const auto& [title, top] : {std::pair<std::string, float>{"Title", 0.9f}, {"   ", 0.97f}}) {
    SCOPED_TRACE(title);
    kit::IGrSelect(kit::kTargetWindow, 0);
    plot::PLCURV(x, y, 1, n, flag, title, "x", "y", 0.0f, 1.0f);
    float xg, yg;
    kit::IPgUnitsToGrUnits(0.0f, 1.0f, xg, yg);
    EXPECT_NEAR(yg, top, 1e-6f);
    EXPECT_NEAR(xg, 0.1f, 1e-6f) << "large layout";
  }
}

TEST(PLANNO, MarksBelowTheDrawingStayAtItsBottom) {
  PlotSession session("");
  kit::IGrSelect(kit::kTargetWindow, 0);
  kit::IPgArea(0.1f, 0.1f, 0.8f, 0.9f);
  // With area x 0.1 .. 0.8 over 7000 .. 7200, x 7100 maps to 0.1 + 0.7 * 0.5 = 0.45, and y 1.5
  // maps to 0.1 + 0.8 * 0.5 = 0.5; y = 0 lies below 1.2 and is held at the bottom, 0.1.
  kit::IPgUnits(7000.0f, 1.2f, 7200.0f, 1.8f);
  struct Case {
    const char* what;
    float xp, yp, xg, yg;
  };
  const Case cases[] = {
      {"line down to y = 0 ends at 0.1", 7100.0f, 0.0f, 0.45f, 0.1f},
      {"a point in the graph stays", 7050.0f, 1.5f, 0.275f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float xg, yg;
    plot::annotation_point(c.xp, c.yp, xg, yg);
    EXPECT_NEAR(xg, c.xg, 1e-5f);
    EXPECT_NEAR(yg, c.yg, 1e-5f);
  }
  // A red marker record is drawn at its point; kind 3 draws nothing.
  kit::IGrAreaClear();
  // Two records of ten floats each: kind 1 at (7050, 1.5), which maps to graphics (0.275, 0.5),
  // and kind 3 at (7150, 1.5), which maps to (0.625, 0.5).
  const std::array<float, 20> records = {1, 2, 3, 7050, 1.5f, 0, 0, 0, 0, 0, 3, 2, 3, 7150, 1.5f, 0, 0, 0, 0, 0};
  plot::PLANNO(records, 2);
  const QPointF mark = kit::internal::ToPixel(plot_drawing(), 0.275, 0.5);
  const QPointF none = kit::internal::ToPixel(plot_drawing(), 0.625, 0.5);
  int red_near_mark = 0, dark_near_none = 0;
  // A 17 by 17 pixel square around each point is counted: red pixels around the mark, and
  // non-white pixels around the kind 3 point.
  for (int dx = -8; dx <= 8; ++dx) {
    for (int dy = -8; dy <= 8; ++dy) {
      const QColor a(plot_drawing().pixel(int(mark.x()) + dx, int(mark.y()) + dy));
      red_near_mark += a.red() > 200 && a.green() < 120;
      dark_near_none += QColor(plot_drawing().pixel(int(none.x()) + dx, int(none.y()) + dy)) != QColor(Qt::white);
    }
  }
  EXPECT_GT(red_near_mark, 5);
  EXPECT_EQ(dark_near_none, 0);
}

}  // namespace
