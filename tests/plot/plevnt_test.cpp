/*
 * Tests the plot's input helpers: the console prompt for an x range (ASKXRG), picking a point with
 * a click (PLPICK) and the rubber-band rectangle (RUBBND). Each PlotSession script feeds console
 * lines, menu picks, keys, clicks or drags in graphics units, and the results come back in plot
 * units set by IPgArea and IPgUnits.
 */
#include "plot/plevnt.h"

#include <gtest/gtest.h>

#include "core/console/rubbnd.h"
#include "kit/session/message.h"
#include "kit/graphics/pgraph.h"
#include "plot_session.h"

namespace {

TEST(ASKXRG, RepeatsUntilXmaxIsAboveXminAndEscapeKeepsBoth) {
  {
    // 5 then 5 is refused, and both values are asked again; 1 then 6 is accepted.
    PlotSession session("line 5\nline 5\nline 1\nline 6\n");
    float xmin = 0.0f, xmax = 10.0f;
    int status = -1;
    plot::ASKXRG(0.0f, 10.0f, xmin, xmax, status);
    EXPECT_TRUE(session.shows("console: XMAX must be greater than XMIN!"));
    EXPECT_FLOAT_EQ(xmin, 1.0f);
    EXPECT_FLOAT_EQ(xmax, 6.0f);
    EXPECT_EQ(status, 0);
  }
  PlotSession session("line 3\nline \\ESCAPE\n");
  float xmin = 0.0f, xmax = 10.0f;
  int status = -1;
  plot::ASKXRG(0.0f, 10.0f, xmin, xmax, status);
  EXPECT_FLOAT_EQ(xmin, 0.0f) << "a new XMIN is dropped with an escape at XMAX";
  EXPECT_FLOAT_EQ(xmax, 10.0f);
  EXPECT_EQ(status, 1);
}

TEST(PLPICK, IgnoresOtherEventsAndReturnsTheLeftClickInPlotUnits) {
  // The menu pick, the key and the click with button 2 are passed over; only the final left click
  // counts.
  PlotSession session("menu 40006\nkey 13\nclick 0.45 0.5 2\nclick 0.45 0.5\n");
  kit::IGrSelect(kit::kTargetWindow, 0);
  kit::IPgArea(0.1f, 0.1f, 0.8f, 0.9f);
  kit::IPgUnits(7000.0f, 0.0f, 7700.0f, 2.0f);
  float x = 0.0f, y = 0.0f;
  plot::PLPICK(x, y);
  // Graphics x 0.45 maps to 7000 + (0.45 - 0.1) / 0.7 * 700 = 7350, and y 0.5 to (0.5 - 0.1) / 0.8
  // * 2 = 1.0.
  EXPECT_NEAR(x, 7350.0f, 0.01f);
  EXPECT_NEAR(y, 1.0f, 1e-5f);
}

TEST(RUBBND, EitherDragDirectionGivesTheSameRectangle) {
  for (const char* drag : {"drag 0.2 0.3 0.45 0.7\n", "drag 0.45 0.7 0.2 0.3\n", "click 0.45 0.7\n"}) {
    SCOPED_TRACE(drag);
    PlotSession session(drag);
    kit::IGrSelect(kit::kTargetWindow, 0);
    kit::IGrAreaClear();
    kit::IPgArea(0.1f, 0.1f, 0.8f, 0.9f);
    // Corners 0.2 and 0.45 map to x 1 and 3.5, and corners 0.3 and 0.7 map to y 2 and 6, whichever
    // corner the drag starts from; a plain click gives a zero-sized rectangle at its point.
    kit::IPgUnits(0.0f, 0.0f, 7.0f, 8.0f);
    const QImage before = plot_drawing().copy();
    float xmin, xmax, ymin, ymax;
    core::RUBBND(xmin, xmax, ymin, ymax);
    EXPECT_NEAR(xmax, 3.5f, 1e-5f);
    EXPECT_NEAR(ymax, 6.0f, 1e-5f);
    if (std::string(drag).starts_with("click")) {
      EXPECT_FLOAT_EQ(xmin, xmax);
      EXPECT_FLOAT_EQ(ymin, ymax);
    } else {
      EXPECT_NEAR(xmin, 1.0f, 1e-5f);
      EXPECT_NEAR(ymin, 2.0f, 1e-5f);
    }
    EXPECT_EQ(plot_drawing(), before) << "the rubber band is erased";
    EXPECT_EQ(kit::WInfoMessage(5), 0);
  }
}

}  // namespace
