// A failure inside a plot shown by a dialog's action ends the action and
// leaves the plot window's items as after a plot.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/startup/failure.h"
#include "kit/session/message.h"
#include "numeric/report.h"
#include "plot/mixplo.h"
#include "plot_session.h"
#include "support/work_dir.h"

namespace {

TEST(FailedPlotAction, AWriteThatFailsInSaveDataGreysThePlotItems) {
  TemporaryWorkDir dirs;
  std::filesystem::create_directory(dirs.work("PLOT.ASC"));  // cannot be replaced by a file
  numeric::reporter().fatal = [](const std::string& message) { kit::ControlledExit(2, message); };
  ThreeCurves curves;
  PlotSession session("menu 40010\nfile PLOT.ASC\nbox ok\n");
  const int mouse_moves = kit::WInfoMessage(kit::kMouseMove);
  bool after_the_plot = false;
  const bool ended = core::run_dialog_action([&] {
    const std::vector<int> flags = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<std::string> names = {"A.CHI", "B.CHI", "C.CHI"};
    int status = -1;
    plot::MIXPLO(curves.k, curves.chi, 4096, 3, curves.n_points, names, flags, "Chi", "k", "Amplitude", 3.0f,
                 4.0f, {}, 0, status);
    after_the_plot = true;
  });
  numeric::reset_reporter();

  EXPECT_FALSE(ended);
  EXPECT_FALSE(after_the_plot);
  EXPECT_TRUE(session.shows("box: VORN error | Error while writing file " + dirs.work("PLOT.ASC") + " -> ok"))
      << session.transcript();
  for (int item : {40004, 40010, 40006}) EXPECT_FALSE(menu_item_enabled(item)) << item;
  EXPECT_EQ(kit::WInfoMessage(kit::kMouseMove), mouse_moves);
}

}  // namespace
