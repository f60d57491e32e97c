// The plot window's drawing area and picture fields: mouse messages,
// script lines of the mouse and of the window's size, toolbar, printing.
#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QRadioButton>
#include <QPointer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/dialogs/dialog.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/graphics_internal.h"
#include "kit/graphics/pgraph.h"
#include "kit/session/kit_internal.h"
#include "kit/session/message.h"
#include "kit/resources/resources.h"
#include "kit/windows/toolbar.h"
#include "kit/windows/window.h"
#include "dialog_user.h"
#include "scripted.h"
#include "support/fresh_folder.h"
#include "support/vorn_session.h"

namespace {

// Exact float positions survive the trip through the message record.
void OpenPlotWindow() {
  if (kit::internal::WindowWidget(0)) {
    kit::WindowSelect(0);
    return;
  }
  kit::WindowSpec spec;
  spec.flags = 47;
  spec.menu = 30002;
  spec.title = "VORN Plot";
  kit::WindowOpen(spec, 0);
}

struct Message {
  int type = 0;
  kit::MessageRecord record;
};

Message Next() {
  Message m;
  kit::WMessage(m.type, m.record);
  return m;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The path of `name` in a folder of this run's own, removed when the
// tests end.
std::filesystem::path Scratch(const std::string& name) {
  static const FreshFolder folder("vorn-canvas-");
  return folder.path() / name;
}

TEST(Canvas, ScriptedClickGivesPressThenReleaseOnlyWhileReleasesAreWanted) {
  OpenPlotWindow();
  kit::IGrSelect(kit::kTargetWindow, 0);
  ScriptedKit session("click 0.25 0.75\nclick 0.5 0.5 2\nkey 27\n");
  Message press = Next();
  EXPECT_EQ(press.type, kit::kMouseButtonDown);
  EXPECT_EQ(press.record.win, 0);
  EXPECT_EQ(press.record.value1, 1);
  EXPECT_FLOAT_EQ(press.record.gx, 0.25f);
  EXPECT_FLOAT_EQ(press.record.gy, 0.75f);
  // Releases start disabled: the release of the first click is dropped.
  Message right = Next();
  EXPECT_EQ(right.type, kit::kMouseButtonDown);
  EXPECT_EQ(right.record.value1, 2);
  kit::WMessageEnable(kit::kMouseButtonUp, 1);
  Message release = Next();
  EXPECT_EQ(release.type, kit::kMouseButtonUp);
  EXPECT_EQ(release.record.value1, 2);
  EXPECT_EQ(Next().type, kit::kKeyDown);
}

TEST(Canvas, ScriptedDragMovesThroughTheMiddleToItsEnd) {
  OpenPlotWindow();
  kit::IGrSelect(kit::kTargetWindow, 0);
  ScriptedKit session("drag 0.2 0.3 0.6 0.7\n");
  EXPECT_EQ(Next().type, kit::kMouseButtonDown);
  kit::WMessageEnable(kit::kMouseButtonUp, 1);
  kit::WMessageEnable(kit::kMouseMove, 1);
  const Message middle = Next(), end = Next(), release = Next();
  EXPECT_EQ(middle.type, kit::kMouseMove);
  EXPECT_FLOAT_EQ(middle.record.gx, 0.4f);
  EXPECT_FLOAT_EQ(middle.record.gy, 0.5f);
  EXPECT_EQ(end.type, kit::kMouseMove);
  EXPECT_EQ(end.record.value1, 1) << "the left button is held";
  EXPECT_EQ(release.type, kit::kMouseButtonUp);
  EXPECT_FLOAT_EQ(release.record.gx, 0.6f);
  EXPECT_FLOAT_EQ(release.record.gy, 0.7f);
}

TEST(Canvas, BadMouseLinesDoNotFit) {
  OpenPlotWindow();
  for (const char* line : {"click 0.5\n", "drag 1 2 3\n", "resize 0 300\n", "click a b\n"}) {
    SCOPED_TRACE(line);
    ScriptedKit session(line);
    EXPECT_EQ(ScriptedKit::ExitStatusOf([] { Next(); }), 4);
  }
}

TEST(Canvas, ResizeLineSizesThePlotDrawingAndSendsResize) {
  OpenPlotWindow();
  // The same size again changes nothing to draw: no message, and the
  // next line is the next event; one pixel more is a resize.
  ScriptedKit session("resize 700 480\nresize 700 480\nresize 700 481\nresize 700 480\nmenu 40004\n");
  for (const int height : {480, 481, 480}) {
    const Message resized = Next();
    EXPECT_EQ(resized.type, kit::kResize);
    EXPECT_EQ(resized.record.win, 0);
    EXPECT_EQ(resized.record.y, height);
  }
  EXPECT_EQ(Next().type, kit::kMenuSelect);
  kit::WindowSelect(0);
  EXPECT_EQ(kit::WInfoWindow(1), 700);
  EXPECT_EQ(kit::WInfoWindow(2), 480);
  kit::IGrSelect(kit::kTargetWindow, 0);
  EXPECT_EQ(kit::internal::CurrentTarget().image.size(), QSize(700, 480));
}

// The drawing area of window `handle` resized to `size`, as a user's
// drag of its frame does it.
void ResizeDrawing(int handle, QSize size) {
  QMainWindow* window = kit::internal::WindowWidget(handle);
  window->resize(window->size() - window->centralWidget()->size() + size);
  QCoreApplication::processEvents();
}

// Each window's drawing keeps one queued resize, its latest: a later
// resize of one window replaces that window's, never another's.
TEST(Canvas, EachWindowKeepsItsOwnLatestResize) {
  OpenPlotWindow();
  ScriptedKit session("", true);
  kit::WindowSpec spec;
  spec.flags = 47;
  spec.title = "second";
  int second = 0;
  kit::WindowOpenChild(spec, second);
  QCoreApplication::processEvents();
  const QSize plot = kit::internal::WindowWidget(0)->centralWidget()->size();
  const QSize other = kit::internal::WindowWidget(second)->centralWidget()->size();
  ResizeDrawing(0, plot + QSize(30, 20));
  ResizeDrawing(second, other + QSize(20, 10));
  ResizeDrawing(0, plot + QSize(50, 40));
  const Message first = Next(), next = Next();
  EXPECT_EQ(first.type, kit::kResize);
  EXPECT_EQ(first.record.win, second);
  EXPECT_EQ(first.record.x, other.width() + 20);
  EXPECT_EQ(next.type, kit::kResize);
  EXPECT_EQ(next.record.win, 0);
  EXPECT_EQ(next.record.x, plot.width() + 50);
  EXPECT_EQ(next.record.y, plot.height() + 40);
  kit::internal::WindowWidget(second)->hide();
  ResizeDrawing(0, plot);
}

// A drawing kept for the plot window after its routine's wait, as a plot
// keeps it: a black diagonal line, with settings of its own; it notes the
// sizes it was drawn at, as the window and as the target.
struct KeptDrawing {
  std::vector<QSize> window_sizes, target_sizes;
  void keep() {
    kit::IGrKeepDrawing(0, [this] {
      window_sizes.emplace_back(kit::WInfoWindow(1), kit::WInfoWindow(2));
      target_sizes.emplace_back(kit::IGrInfoTarget(2), kit::IGrInfoTarget(3));
      draw();
    });
  }
  static void draw() {
    kit::IGrColourN(223);
    kit::IGrCharJustify("R");
    kit::IGrPlotMode("N");
    kit::IPgClipRectangle("G");
    kit::IPgNewGraph(1, 2, "", "", "X");
    kit::IPgStyle(1, 0, 0, 0, 223, 223);
    kit::IGrMoveTo(0.1f, 0.1f);
    kit::IGrLineTo(0.9f, 0.9f);
  }
};

// The kept drawing made on a fresh target of `size`.
QImage DrawnFresh(QSize size) {
  const kit::internal::TargetKey key{kit::kTargetWindow, 0, 905};
  kit::internal::DropTarget(key);
  kit::IGrSelect(kit::kTargetWindow, 905);
  kit::internal::ResizeTarget(key, size.width(), size.height());
  KeptDrawing::draw();
  return kit::internal::TargetOf(key).image.copy();
}

// Whether a resize of the plot window is queued (the queue is emptied).
bool ResizeQueued() {
  int type = 0;
  kit::MessageRecord record;
  while (kit::internal::TakeEvent(type, record)) {
    if (type == kit::kResize && record.win == 0) return true;
  }
  return false;
}

// The plot window's drawing at `size`, drawn in black by the calls of a
// kept drawing, and its current window and target.
void DrawPlotWindowAt(QSize size) {
  kit::internal::ResizeTarget({kit::kTargetWindow, 0, 0}, size.width(), size.height());
  kit::WindowSelect(0);
  kit::IGrSelect(kit::kTargetWindow, 0);
  kit::IGrAreaClear();
  KeptDrawing::draw();
}

// The plot window forgets what it keeps (the drawing of a test that is
// over) and takes its size back.
void ForgetKeptDrawing(QSize size) {
  kit::IGrSelect(kit::kTargetWindow, 0);
  kit::IGrAreaClear();
  ResizeDrawing(0, size);
  kit::internal::ClearEvents();
}

// A drawing kept after its routine's wait is drawn anew at each size the
// window takes, with the window current and its drawing the target at
// that size; the program's own window, target, pen, text and graph
// settings stay as they were, no message asks for a drawing, and nothing
// is drawn while the size stays.
TEST(Canvas, AKeptDrawingIsDrawnAnewAtEachSizeAndTheProgramsSettingsStay) {
  OpenPlotWindow();
  ScriptedKit session("", true);
  const QSize first = kit::internal::WindowWidget(0)->centralWidget()->size();
  KeptDrawing kept;
  DrawPlotWindowAt(first);
  kept.keep();
  EXPECT_TRUE(kept.window_sizes.empty()) << "as drawn, nothing to draw again";
  const std::array<QSize, 2> sizes = {first + QSize(70, 50), first - QSize(60, 40)};
  const std::array<QImage, 2> fresh = {DrawnFresh(sizes[0]), DrawnFresh(sizes[1])};
  // The program works on another target meanwhile, in the console.
  kit::WindowSpec spec;
  spec.flags = 7;
  spec.title = "console";
  int console = 0;
  kit::WindowOpenChild(spec, console);
  kit::IGrSelect(kit::kTargetWindow, 906);
  kit::internal::ResizeTarget({kit::kTargetWindow, 0, 906}, 60, 40);
  kit::IGrColourN(31);
  kit::IGrCharJustify("L");
  kit::IGrPlotMode("E");
  kit::IGrMoveTo(0.25f, 0.75f);
  kit::IPgClipRectangle("T");
  kit::IPgNewGraph(2, 3, "", "", "Sca");
  kit::IPgStyle(1, 0, 3, 0, 31, 31);
  const kit::internal::DrawState state = kit::internal::draw_state();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(sizes[i].width());
    ResizeDrawing(0, sizes[i]);
    ASSERT_EQ(kept.window_sizes.size(), i + 1);
    EXPECT_EQ(kept.window_sizes[i], sizes[i]);
    EXPECT_EQ(kept.target_sizes[i], sizes[i]);
    EXPECT_FALSE(ResizeQueued());
    const QImage shown = kit::internal::TargetOf({kit::kTargetWindow, 0, 0}).image.copy();
    EXPECT_TRUE(shown == fresh[i]) << "drawn anew, not stretched";
  }
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(kept.window_sizes.size(), sizes.size());
  EXPECT_EQ(kit::internal::CurrentWindow(), console);
  EXPECT_EQ(kit::internal::CurrentTargetKey().id, 906);
  const kit::internal::DrawState now = kit::internal::draw_state();
  EXPECT_EQ(now.colour, state.colour);
  EXPECT_EQ(now.justify, 'L');
  EXPECT_TRUE(now.exclusive_or);
  EXPECT_EQ(now.pen_at, QPointF(0.25, 0.75));
  // The graph settings stay: a red scatter mark, not cut at the area.
  kit::IGrPlotMode("N");
  kit::IPgArea(0.0f, 0.0f, 0.5f, 0.5f);
  kit::IPgUnits(0.0f, 0.0f, 0.5f, 0.5f);
  const std::array<float, 3> x = {0.75f, 0.75f, 0.75f}, y = {0.75f, 0.75f, 0.75f};
  kit::IPgScatterPlot(x, y);
  const QImage& marks = kit::internal::CurrentTarget().image;
  const QPointF outside = kit::internal::ToPixel(marks, 0.75, 0.75);
  EXPECT_EQ(QColor(marks.pixel(outside.toPoint())), QColor(255, 0, 0)) << "outside the area";
  kit::internal::DropTarget({kit::kTargetWindow, 0, 906});
  kit::internal::DropTarget({kit::kTargetWindow, 0, 905});
  kit::internal::WindowWidget(console)->hide();
  ForgetKeptDrawing(first);
}

// Whatever else the program draws on the window, clearing it among
// them, the kept drawing no longer stands for it: a resize then stretches
// the picture and asks the program to draw, as while a plot waits. A
// drawing that fails is not tried again.
TEST(Canvas, AKeptDrawingIsForgottenOnceTheWindowIsDrawnOnOrItFails) {
  OpenPlotWindow();
  ScriptedKit session("", true);
  const QSize first = kit::internal::WindowWidget(0)->centralWidget()->size();
  struct Case {
    const char* what;
    std::function<void()> after;
    bool throws;
  };
  const Case cases[] = {
      {"the window cleared", [] { kit::WindowClear(); }, false},
      {"its area cleared", [] { kit::IGrAreaClear(); }, false},
      {"a line drawn on it", [] { kit::IGrLineTo(0.5f, 0.2f); }, false},
      {"a text written on it", [] { kit::IGrCharOut(0.5f, 0.5f, "x"); }, false},
      {"its drawing fails", [] {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawPlotWindowAt(first);
    int calls = 0;
    kit::IGrKeepDrawing(0, [&calls, &c] {
      ++calls;
      KeptDrawing::draw();
      if (c.throws) throw std::runtime_error("no memory");
    });
    c.after();
    ResizeDrawing(0, first + QSize(40, 30));
    EXPECT_EQ(calls, c.throws ? 1 : 0);
    EXPECT_EQ(ResizeQueued(), !c.throws);
    ResizeDrawing(0, first + QSize(80, 50));
    EXPECT_EQ(calls, c.throws ? 1 : 0);
    EXPECT_TRUE(ResizeQueued());
    ForgetKeptDrawing(first);
  }
}

// A picture stretched by a resize that came while its plot was leaving
// is drawn at the size shown as soon as the plot keeps its drawing, and
// that resize's message is dropped; stretched and back at the size drawn,
// nothing is drawn.
TEST(Canvas, APictureStretchedBeforeItsDrawingIsKeptIsDrawnAtOnce) {
  OpenPlotWindow();
  ScriptedKit session("", true);
  const QSize first = kit::internal::WindowWidget(0)->centralWidget()->size();
  struct Case {
    const char* what;
    std::vector<QSize> sizes;
    int drawings;
  };
  const Case cases[] = {
      {"a larger size", {first + QSize(60, 40)}, 1},
      {"larger and back", {first + QSize(60, 40), first}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawPlotWindowAt(first);
    for (const QSize& size : c.sizes) ResizeDrawing(0, size);
    KeptDrawing kept;
    kept.keep();
    ASSERT_EQ(static_cast<int>(kept.target_sizes.size()), c.drawings);
    if (c.drawings == 1) {
      EXPECT_EQ(kept.target_sizes[0], c.sizes.back());
    }
    EXPECT_FALSE(ResizeQueued());
    ForgetKeptDrawing(first);
  }
}

// The script's `resize` draws a kept drawing anew at its size, and still
// sends its resize message.
TEST(Canvas, TheScriptsResizeDrawsAKeptDrawingAtItsSize) {
  OpenPlotWindow();
  const QSize first = kit::internal::WindowWidget(0)->centralWidget()->size();
  {
    ScriptedKit session("resize 640 400\nresize 640 400\n");
    DrawPlotWindowAt(first);
    KeptDrawing kept;
    kept.keep();
    const Message resized = Next();
    EXPECT_EQ(resized.type, kit::kResize);
    EXPECT_EQ(resized.record.x, 640);
    ASSERT_EQ(kept.target_sizes.size(), 1u);
    EXPECT_EQ(kept.target_sizes[0], QSize(640, 400));
    EXPECT_EQ(kept.window_sizes[0], QSize(640, 400));
    EXPECT_EQ(ScriptedKit::ExitStatusOf([] { Next(); }), 3) << "the same size again sends nothing";
    EXPECT_EQ(kept.target_sizes.size(), 1u) << "nor draws";
    ForgetKeptDrawing(first);
  }
  kit::internal::ResizeTarget({kit::kTargetWindow, 0, 0}, first.width(), first.height());
}

TEST(Canvas, WindowClearEmptiesThePlotDrawing) {
  OpenPlotWindow();
  kit::IGrSelect(kit::kTargetWindow, 0);
  kit::IGrFillPattern(1, 0, 0);
  kit::IGrColourN(223);
  kit::IGrRectangle(0.0f, 0.0f, 1.0f, 1.0f);
  kit::IGrFillPattern(0, 0, 0);
  const QImage& image = kit::internal::CurrentTarget().image;
  EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::black));
  kit::WindowSelect(0);
  kit::WindowClear();
  EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::white));
}

TEST(Canvas, PictureFieldIsItsOwnTargetAndAddressesItsMessages) {
  kit::DialogResource resource;
  resource.id = 9142;
  resource.caption = "Picture test";
  resource.fields = {kit::Picture(2008), kit::PushButton(1, "Done")};
  kit::RegisterDialog(resource);
  kit::WDialogLoad(9142);
  kit::IGrSelect(kit::kTargetPicture, 2008);
  const kit::internal::TargetKey key = kit::internal::CurrentTargetKey();
  EXPECT_EQ(key.type, kit::kTargetPicture);
  EXPECT_EQ(key.dialog, 9142);
  EXPECT_EQ(key.id, 2008);
  EXPECT_EQ(kit::internal::CurrentTarget().image.size(), QSize(400, 300));
  ScriptedKit session("click 0.9 0.1\nclick 0.85 0.5 2\nclick 0.85 0.5 2\n");
  const Message press = Next();
  EXPECT_EQ(press.type, kit::kMouseButtonDown);
  EXPECT_EQ(press.record.win, 9142);
  EXPECT_EQ(press.record.value3, 1);
  EXPECT_EQ(press.record.value4, 2008);
  EXPECT_FLOAT_EQ(press.record.gx, 0.9f);
  // A right press in a picture is type 16 while that type is enabled.
  const Message right = Next();
  EXPECT_EQ(right.type, kit::kPictureRightPress);
  EXPECT_EQ(right.record.value1, 2);
  EXPECT_EQ(right.record.value4, 2008);
  kit::WMessageEnable(kit::kPictureRightPress, 0);
  EXPECT_EQ(Next().type, kit::kMouseButtonDown);
  kit::WMessageEnable(kit::kPictureRightPress, 1);
  kit::WDialogUnload(9142);
  EXPECT_FALSE(kit::internal::HasTarget(key));
  kit::IGrSelect(kit::kTargetWindow, 0);
}

TEST(Toolbar, PlotToolbarSendsCommandsAndGreysWithTheMenu) {
  OpenPlotWindow();
  kit::WindowSelect(0);
  kit::WMenu(30002);
  kit::WMenuToolbar(30101);
  kit::WMenuToolbar(30101);  // installed again each plot pass: still one toolbar
  QMainWindow* window = kit::internal::WindowWidget(0);
  const auto bars = window->findChildren<QToolBar*>();
  ASSERT_EQ(bars.size(), 1);
  std::vector<std::string> tips;
  for (QAction* action : bars[0]->actions()) tips.push_back(action->toolTip().toStdString());
  EXPECT_EQ(tips, (std::vector<std::string>{"Save", "Print", "Zoom"}));

  kit::WMenuSetState(40006, 1, 0);
  EXPECT_FALSE(bars[0]->actions()[1]->isEnabled());
  QAction* print_item = window->menuBar()->actions()[0]->menu()->actions()[4];
  EXPECT_FALSE(print_item->isEnabled());
  kit::WMenuSetState(40006, 1, 1);
  EXPECT_TRUE(bars[0]->actions()[1]->isEnabled());

  // The same toolbar again is the one shown; another id takes it away.
  const QPointer<QToolBar> shown = bars[0];
  kit::WMenuToolbar(30101);
  EXPECT_EQ(shown.data(), bars[0]) << "not made again";
  kit::WMenuToolbar(30999);
  EXPECT_TRUE(window->findChildren<QToolBar*>().isEmpty());
  kit::WMenuToolbar(30101);
  const auto again = window->findChildren<QToolBar*>();
  ASSERT_EQ(again.size(), 1);

  ScriptedKit session("", true);  // the toolbar's own click speaks for the user
  again[0]->actions()[2]->trigger();
  const Message zoom = Next();
  EXPECT_EQ(zoom.type, kit::kMenuSelect);
  EXPECT_EQ(zoom.record.value1, 40027);
}

TEST(Printing, ScriptAnswersThePrintDialogWithAPdfOrCancel) {
  OpenPlotWindow();
  kit::IGrSelect(kit::kTargetWindow, 0);
  const std::string pdf = Scratch("plot.pdf").string();
  std::filesystem::remove(pdf);
  ScriptedKit session("print " + pdf + "\nprint cancel\nbox ok\n");
  kit::IGrPrintImage();
  EXPECT_TRUE(Slurp(pdf).starts_with("%PDF"));
  kit::IGrPrintImage();
  EXPECT_EQ(session.transcript(), "print: " + pdf + "\nprint: cancel\n");
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] { kit::IGrPrintImage(); }), 4) << "a box answer is no print answer";
}

// An orientation chosen in Page Setup is the one printed; a wide drawing
// goes on a landscape page only while none was chosen.
TEST(Printing, PageSetupsOrientationIsTheOnePrinted) {
  OpenPlotWindow();
  kit::IGrSelect(kit::kTargetWindow, 0);
  kit::internal::ResizeTarget(kit::internal::CurrentTargetKey(), 900, 620);  // wider than tall
  const std::string wide = Scratch("wide.pdf").string(), portrait = Scratch("portrait.pdf").string(),
                    landscape = Scratch("landscape.pdf").string(), kept = Scratch("kept.pdf").string();
  {
    ScriptedKit session("print " + wide + "\npagesetup portrait\nprint " + portrait +
                        "\npagesetup landscape\nprint " + landscape + "\npagesetup cancel\nprint " + kept + "\n");
    kit::IGrPrintImage();  // no orientation chosen yet
    for (int i = 0; i < 3; ++i) {
      kit::WHardcopyOptions(3);
      kit::IGrPrintImage();
    }
    EXPECT_EQ(session.transcript(), "print: " + wide + "\npage setup: portrait\nprint: " + portrait +
                                        "\npage setup: landscape\nprint: " + landscape +
                                        "\npage setup: cancel\nprint: " + kept + "\n");
  }
  EXPECT_EQ(pdf_page_orientation(wide), "landscape") << "a wide drawing, nothing chosen";
  EXPECT_EQ(pdf_page_orientation(portrait), "portrait");
  EXPECT_EQ(pdf_page_orientation(landscape), "landscape");
  EXPECT_EQ(pdf_page_orientation(kept), "landscape") << "a cancelled set-up keeps the orientation chosen before";
  ScriptedKit wrong("print " + wide + "\n");
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] { kit::WHardcopyOptions(3); }), 4) << "a print answer is no set-up answer";
}

// On the desktop the orientation accepted in the real Page Setup dialog
// is the one the next print takes: landscape for a tall drawing, and
// portrait for a wide one (which alone would go on a landscape page).
TEST(Printing, DesktopPageSetupChoiceIsTheOnePrinted) {
  OpenPlotWindow();
  kit::IGrSelect(kit::kTargetWindow, 0);
  struct Case {
    const char* chosen;  // the radio button of the dialog
    int width, height;
  };
  const Case cases[] = {{"landscape", 400, 600}, {"portrait", 900, 620}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    kit::internal::ResizeTarget(kit::internal::CurrentTargetKey(), c.width, c.height);
    DialogUser user({[&c](QDialog& shown) {
      if (qobject_cast<QPageSetupDialog*>(&shown) == nullptr) return false;
      auto* orientation = shown.findChild<QRadioButton*>(c.chosen);
      auto* buttons = shown.findChild<QDialogButtonBox*>();
      if (orientation == nullptr || buttons == nullptr) return false;
      Press(orientation);
      Press(buttons->button(QDialogButtonBox::Ok));
      return true;
    }});
    kit::WHardcopyOptions(3);
    EXPECT_TRUE(user.done());
    const std::string pdf = Scratch(std::string("desktop_") + c.chosen + ".pdf").string();
    ScriptedKit session("print " + pdf + "\n");
    kit::IGrPrintImage();
    EXPECT_EQ(pdf_page_orientation(pdf), c.chosen);
  }
}

TEST(Printing, SavedImagesAreNamedInTheTranscriptAndFailuresInInfoError) {
  OpenPlotWindow();
  kit::IGrSelect(kit::kTargetWindow, 0);
  const std::string png = Scratch("graph.png").string();
  ScriptedKit session("");
  kit::IGrSaveImage(png);
  EXPECT_EQ(kit::InfoError(), kit::kErrorNone);
  const std::string missing = Scratch("no/such/folder.bmp").string();
  kit::IGrSaveImage(missing);
  EXPECT_EQ(kit::InfoError(), kit::kErrorImageFile);
  EXPECT_EQ(kit::InfoError(), kit::kErrorNone) << "reading the error clears it";
  EXPECT_EQ(session.transcript(), "image: " + png + "\nimage: " + missing + " not written\n");
}

}  // namespace
