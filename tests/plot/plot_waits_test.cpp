// A plot that waits in the plot window as on the desktop: the windows
// shown, Qt's own layout and resize events delivered (script line `idle`)
// and the drawing following the window's size. A plot is drawn once per
// real change and not again while it waits; after its wait, the window
// draws it anew at each size it takes, and not again while it stays.
#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/windows/toolbar.h"
#include "plot/ftplo.h"
#include "plot/mixplo.h"
#include "plot_session.h"
#include "support/work_dir.h"
#include "two_transforms.h"

namespace {

QWidget* drawing_area() { return kit::internal::WindowWidget(0)->centralWidget(); }

// The plot window of the desktop: its menu and toolbar already there (as
// after the first plot), the drawing at the size of its area, and the
// widgets' own events the user's.
class DesktopPlot {
 public:
  explicit DesktopPlot(const std::string& script) {
    open_program_windows();
    kit::WindowSelect(0);
    kit::WMenu(30002);
    kit::WMenuToolbar(30101);
    QCoreApplication::processEvents();
    kit::internal::ResizeTarget({kit::kTargetWindow, 0, 0}, drawing_area()->width(), drawing_area()->height());
    kit::BeginTestSession(
        script,
        [](int status, const std::string& message) {
          throw std::runtime_error("the program ended with " + std::to_string(status) + ": " + message);
        },
        true);
    first_ = kit::internal::WindowDrawingClears(0);
  }
  ~DesktopPlot() { kit::EndTestSession(); }
  DesktopPlot(const DesktopPlot&) = delete;
  DesktopPlot& operator=(const DesktopPlot&) = delete;

  int drawings() const { return kit::internal::WindowDrawingClears(0) - first_; }
  std::string transcript() const { return kit::TestTranscript(); }

 private:
  int first_ = 0;
};

struct PlotCase {
  const char* what;
  std::function<void()> show;
  // The script that leaves the plot by Save Data: the plot routines
  // return then, but the transforms' plot waits again for a key.
  const char* left_by_save_data = "menu 40010\nfile PLOT.ASC\n";
};

// Every kind of plot of the plot window, each shown until a key leaves it.
std::vector<PlotCase> every_plot(ThreeCurves& curves, TwoTransforms& transforms) {
  static const std::vector<std::string> names = {"SAMPLE01.CHI  ", "FE.CHI        ", "CU.CHI        "};
  static const std::vector<std::string> legend = {"1Data", "2Fit", "0k-weight 2"};
  static const std::vector<int> flags = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  return {
      {"several curves (chi, averages)",
       [&] {
         int status = 0;
         plot::MIXPLO(curves.k, curves.chi, 4096, 3, curves.n_points, names, flags, "Chi * k ** 2", "k (1/\xC5)",
                      "Amplitude", 0.0f, 100.0f, {}, 0, status);
       }},
      {"one curve",
       [&] {
         int status = 0;
         plot::ONEPLO(curves.k, curves.chi, curves.n_points[0], "Chi", "k", "Amplitude", 0.0f, 100.0f, {}, 0, status);
       }},
      {"curves with a legend (the fit's plots)",
       [&] {
         int status = 0;
         plot::LEGPLO(curves.k, curves.chi, 4096, 2, curves.n_points, legend, 3, "Fit", "k", "Amplitude", 0.0f,
                      100.0f, {}, 0, status);
       }},
      {"a curve and its changes",
       [&] {
         int status = 0;
         plot::MODPLO("SAMPLE01.INI", curves.k, curves.chi, 4096, curves.n_points[0], 0.0f, 100.0f, {}, 0, status);
       }},
      {"transforms",
       [&] {
         plot::FTPLO(2, transforms.n_r, transforms.names, transforms.r, transforms.cft, 3, transforms.kmin,
                     transforms.kmax, 0, "", 2, 0.0, 6.0, transforms.flags);
       },
       "menu 40010\nfile PLOT.ASC\nkey 13\n"},
  };
}

TEST(PlotWaits, EveryPlotIsDrawnOnceAndNotAgainWhileItWaits) {
  ThreeCurves curves;
  TwoTransforms transforms;
  for (const PlotCase& c : every_plot(curves, transforms)) {
    SCOPED_TRACE(c.what);
    DesktopPlot desktop("idle\nidle\nidle\nidle\nkey 13\n");
    c.show();
    EXPECT_EQ(desktop.drawings(), 1) << desktop.transcript();
  }
}

// The window resized to `size` (its drawing area), as a user's drag of
// its frame does it.
void resize_window(QSize size) {
  QMainWindow* window = kit::internal::WindowWidget(0);
  window->resize(window->size() - drawing_area()->size() + size);
}

// A real resize of the window (Qt's own resize events, the drawing
// following) draws once, as the script's resize does; sizes that come one
// after the other before the plot takes them draw once, and a size back at
// the one drawn not at all.
TEST(PlotWaits, OneDrawingPerRealResize) {
  open_program_windows();
  // Sizes around the area's present one, whatever earlier sessions left.
  const QSize first = drawing_area()->size(), wider = first + QSize(60, 40), narrower = first - QSize(40, 30);
  const auto resize_line = [](QSize size) {
    return "resize " + std::to_string(size.width()) + " " + std::to_string(size.height()) + "\n";
  };
  struct Case {
    const char* what;
    std::string script;
    std::vector<QSize> in_one_wait;  // sizes the window takes one after the other while the plot waits
    int drawings;
    QSize last;
  };
  const Case cases[] = {
      {"the script's resize", resize_line(wider) + "idle\nidle\n", {}, 2, wider},
      {"two of the script's, each waited for", resize_line(wider) + "idle\n" + resize_line(narrower) + "idle\n",
       {}, 3, narrower},
      {"the script's to the same size", resize_line(first) + "idle\n", {}, 1, first},
      {"the window resized", "idle\n", {wider}, 2, wider},
      {"two sizes in one wait", "idle\n", {wider, narrower}, 2, narrower},
      {"a size and back in one wait", "idle\n", {wider, first}, 1, first},
  };
  ThreeCurves curves;
  TwoTransforms transforms;
  const PlotCase plot = every_plot(curves, transforms).front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesktopPlot desktop(c.script + "key 13\n");
    // Acts at the plot's first wait, after its first drawing.
    QTimer::singleShot(0, [&c] {
      for (const QSize& size : c.in_one_wait) resize_window(size);
    });
    plot.show();
    EXPECT_EQ(desktop.drawings(), c.drawings) << desktop.transcript();
    EXPECT_EQ(plot_drawing().size(), c.last);
    EXPECT_EQ(drawing_area()->size(), c.last);
    resize_window(first);
    QCoreApplication::processEvents();
  }
}

// A plot left (its wait over, the graph still in the window), by a key
// or after Save Data, and then resized by the user is drawn anew at the
// new size as the picture shown, the same plot drawn afresh at that size
// (its layout, axes, curves and texts, pixel for pixel), once; while the
// window then stays as it is, nothing more is drawn. Larger, and smaller
// into the small layout.
TEST(PlotWaits, APlotResizedAfterItsWaitIsDrawnAsAfreshAtTheNewSize) {
  open_program_windows();
  const QSize before = drawing_area()->size(), first(900, 620);  // the large layout first
  resize_window(first);
  QCoreApplication::processEvents();
  ThreeCurves curves;
  TwoTransforms transforms;
  const auto resized_after_wait = [&](const PlotCase& plot, QSize size, const std::string& way_out) {
    SCOPED_TRACE(std::string(plot.what) + " at " + std::to_string(size.width()) + ", left by " + way_out);
    TemporaryWorkDir dirs;
    QImage resized;
    {
      DesktopPlot desktop("idle\n" + way_out);
      plot.show();
      resize_window(size);
      QCoreApplication::processEvents();
      resized = plot_drawing().copy();
      EXPECT_EQ(desktop.drawings(), 2);
      // The user watches the window.
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      EXPECT_EQ(desktop.drawings(), 2);
    }
    ASSERT_EQ(resized.size(), size);
    DesktopPlot fresh("key 13\n");
    plot.show();
    EXPECT_TRUE(plot_drawing() == resized) << "drawn afresh at the new size";
    resize_window(first);
    QCoreApplication::processEvents();
  };
  for (const QSize size : {first + QSize(120, 80), QSize(600, 420)}) {
    for (const PlotCase& plot : every_plot(curves, transforms)) {
      resized_after_wait(plot, size, "key 13\n");
      resized_after_wait(plot, size, plot.left_by_save_data);
    }
  }
  resize_window(before);
  QCoreApplication::processEvents();
}

// A legend line that is no legend line is told of as the plot draws it
// (its box, its line on channel 2), not again when the window draws the
// plot anew after its wait.
TEST(PlotWaits, ALegendProblemIsToldByThePlotNotByTheWindowsRedrawing) {
  open_program_windows();
  TemporaryWorkDir dirs;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dirs.work(""));
  const QSize first = drawing_area()->size();
  ThreeCurves curves;
  const std::vector<std::string> legend = {"1Data", "xBad"};
  std::string transcript;
  {
    DesktopPlot desktop("box ok\nkey 13\n");
    int status = 0;
    plot::LEGPLO(curves.k, curves.chi, 4096, 1, curves.n_points, legend, 2, "Fit", "k", "Amplitude", 0.0f, 100.0f,
                 {}, 0, status);
    resize_window(first + QSize(50, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop.drawings(), 2);
    transcript = desktop.transcript();
  }
  const std::string channel = TemporaryWorkDir::read(dirs.work("vorn-channel-2.txt"));
  std::filesystem::current_path(previous);
  EXPECT_EQ(transcript, "box: VORN error | Problem with Legend: xBad -> ok\n");
  EXPECT_EQ(std::count(channel.begin(), channel.end(), '\n'), 1) << channel;
  resize_window(first);
  QCoreApplication::processEvents();
}

}  // namespace
