// Texts of the drawings inside their frames and clear of each other, as
// drawn by the program's plot routines in the plot window and in the
// pictures of the dialogs, at their size and shrunk to 85 %: the kit
// notes each text in the font it drew it in, and each frame.
#include <QFontMetricsF>
#include <QImage>
#include <QTextStream>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "kit/dialogs/dialog.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/graphics_internal.h"
#include "kit/graphics/pgraph.h"
#include "kit/windows/window.h"
#include "plot/ftplo.h"
#include "plot/mixplo.h"
#include "plot/plcurv.h"
#include "plot/pllegd.h"
#include "support/program_windows.h"

namespace {

using kit::internal::DrawnText;
using kit::internal::TextKind;

constexpr int kColumn = 4096;
// A name of 8 + 3 characters, which the narrowest frames cut short; the
// shorter names and texts fit whole.
const std::string kLongName = "SAMPLE01.CHI";

// Curves of k from 2 to 14 (or of energies from -120 to 80 eV), each
// key in a column of 4096 values.
struct Curves {
  std::vector<float> x = std::vector<float>(10 * kColumn, 0.0f), y = x;
  std::vector<int> n_points = std::vector<int>(10, 0);
  Curves(int count, float low, float high) {
    for (int c = 0; c < count; ++c) {
      n_points[c] = 200;
      for (int i = 0; i < 200; ++i) {
        const float at = low + (high - low) * i / 199.0f;
        x[c * kColumn + i] = at;
        y[c * kColumn + i] = (1.0f + c) * std::sin(0.3f * at + c);
      }
    }
  }
};

// The plots' pictures: what draws legends and axis titles.
void CurvesWithKeys() {  // Plot EXAFS, Plot MuX, Backscattering, Background, MIXPLO
  const Curves curves(3, 2.0f, 14.0f);
  const std::vector<std::string> names = {"CUTEN.CHI", "CUFEFF.REF", kLongName};
  const std::vector<int> flags = {1, 1, 1};
  plot::PLCURV(curves.x, curves.y, 3, curves.n_points, flags, " ", "k (1/\xC5)", "Amplitude", 2.0f, 14.0f);
  plot::PLLEGD(3, names, flags);
}

void ImportKeys() {  // the import's pictures
  const Curves curves(2, 8900.0f, 9100.0f);
  const std::vector<std::string> keys = {"Sample", "Monitor"};
  const std::vector<int> flags = {1, 1};
  plot::PLCURV(curves.x, curves.y, 2, curves.n_points, flags, "", "Energy (eV)", "MuX", 8900.0f, 9100.0f);
  plot::PLLEGD(2, keys, flags);
}

void EnergyCurves() {  // the XANES and Background pictures: curves without a legend
  const Curves curves(2, -120.0f, 80.0f);
  const std::vector<int> all = {1, 1};
  plot::PLCURV(curves.x, curves.y, 2, curves.n_points, all, " ", "Energy (eV)", "MuX", -120.0f, 80.0f);
}

void LegendBox() {  // Edge position, XANES, LEGPLO
  const Curves curves(2, -120.0f, 80.0f);
  const std::vector<std::string> legend = {"1CU10K.INI    ", "2Derivative", "0Edge Energy", "0   8979.00  "};
  const std::vector<int> all = {1, 1};
  plot::PLCURV(curves.x, curves.y, 2, curves.n_points, all, " ", "Energy (eV)", "MuX", -120.0f, 80.0f);
  plot::LEGBOX(4, legend);
}

void Transforms() {  // Plot Fourier Transform, FTPLO
  plot::TransformCopies copies;
  const std::vector<int> n_r = {200, 200}, flags = {1, 1};
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 200; ++i) {
      copies.r[k * kColumn + i] = 0.04f * i;
      for (int p = 0; p < plot::kParts; ++p) copies.part(k, p, i) = std::sin(0.1f * i + p + k);
    }
  }
  std::array<int, plot::kParts> parts{};
  plot::flag_parts(4, parts);
  const std::vector<std::string> names = {"CUTEN.CHI", "CUFEFF.REF"};
  const std::vector<double> kmin = {3.0, 2.5}, kmax = {14.0, 12.75};
  plot::draw_transform_parts(copies, 2, n_r, names, kmin, kmax, 3, 0, " ", parts, plot::transform_title(4), 0.0f,
                             8.0f, flags);
}

// Whether `inner` lies inside `outer`, at least a pixel from its edges.
bool Holds(const QRectF& outer, const QRectF& inner) {
  return inner.left() >= outer.left() + 1.0 && inner.right() <= outer.right() - 1.0 &&
         inner.top() >= outer.top() + 1.0 && inner.bottom() <= outer.bottom() - 1.0;
}

std::string Describe(const QRectF& r) {
  QString text;
  QTextStream(&text) << "(" << r.left() << ", " << r.top() << ") - (" << r.right() << ", " << r.bottom() << ")";
  return text.toStdString();
}

// Every text of a legend (a key or a plain text) stands in a frame that
// holds it; every axis title stands clear of every scale number and
// inside the drawing.
void ExpectLayoutClean(const kit::internal::Target& target) {
  int legend_texts = 0, titles = 0;
  const QRectF drawing(0.0, 0.0, target.image.width(), target.image.height());
  for (const DrawnText& text : target.texts) {
    SCOPED_TRACE(text.text.toStdString() + " at " + Describe(text.box));
    if (text.kind == TextKind::kKey || text.kind == TextKind::kText) {
      ++legend_texts;
      const QRectF* frame = nullptr;
      for (const QRectF& f : target.frames) {
        const double middle = text.box.center().y();
        if (middle > f.top() && middle < f.bottom() && text.box.right() > f.left() && text.box.left() < f.right())
          frame = &f;
      }
      ASSERT_NE(frame, nullptr) << "a legend text outside every frame";
      EXPECT_TRUE(Holds(*frame, text.box)) << "frame " << Describe(*frame);
      if (!QString::fromStdString(kLongName).startsWith(text.text.chopped(1))) {
        EXPECT_FALSE(text.text.endsWith(QChar(0x2026))) << "a short text is shown whole";
      }
    }
    if (text.kind != TextKind::kXLabel && text.kind != TextKind::kYLabel) continue;
    ++titles;
    EXPECT_TRUE(drawing.contains(text.box));
    for (const DrawnText& number : target.texts) {
      if (number.kind != TextKind::kXNumber && number.kind != TextKind::kYNumber) continue;
      EXPECT_FALSE(text.box.intersects(number.box)) << number.text.toStdString() << " at " << Describe(number.box);
    }
  }
  EXPECT_EQ(titles, 2);
}

// Every legend text of the target stands inside a frame with a gap.
void ExpectLegendInFrames(const kit::internal::Target& target) {
  for (const DrawnText& text : target.texts) {
    SCOPED_TRACE(text.text.toStdString() + " at " + Describe(text.box));
    bool held = false;
    for (const QRectF& f : target.frames) held = held || Holds(f, text.box);
    EXPECT_TRUE(held);
  }
}

struct Drawing {
  const char* what;
  std::function<void()> draw;
};
const std::vector<Drawing> kAllDrawings = {{"curves with keys", CurvesWithKeys},
                                           {"legend box", LegendBox},
                                           {"transforms", Transforms},
                                           {"energy curves", EnergyCurves}};

void DrawEachAndCheck(const std::function<void(int width, int height)>& select, int width, int height,
                      const std::vector<Drawing>& drawings = kAllDrawings) {
  for (const double share : {1.0, 0.85}) {
    const int w = static_cast<int>(width * share), h = static_cast<int>(height * share);
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    for (const Drawing& drawing : drawings) {
      SCOPED_TRACE(drawing.what);
      select(w, h);
      kit::IGrAreaClear();
      drawing.draw();
      ExpectLayoutClean(kit::internal::CurrentTarget());
    }
  }
}

}  // namespace

TEST(TextLayout, PlotWindowLegendsInTheirFramesAndAxisTitlesClearOfTheNumbers) {
  open_program_windows();
  DrawEachAndCheck(
      [](int w, int h) {
        kit::internal::ResizeTarget({kit::kTargetWindow, 0, 0}, w, h);
        kit::WindowSelect(0);
        kit::IGrSelect(kit::kTargetWindow, 0);
      },
      900, 620);
}

TEST(TextLayout, DialogPicturesLegendsInTheirFramesAndAxisTitlesClearOfTheNumbers) {
  // Each picture with what the program draws in it: the Plot-menu
  // dialogs (EXAFS, MuX, Backscattering Amplitude with keys, Fourier
  // Transform with its legend), the import's two with keys; XANES
  // Analysis and Background (three each) curves without a legend.
  const std::vector<Drawing> keys = {kAllDrawings[0]}, transforms = {kAllDrawings[2]};
  const std::vector<Drawing> curves_only = {kAllDrawings[3]};
  const std::vector<Drawing> import_keys = {{"import keys", ImportKeys}};
  constexpr int kImportDialog = 103;
  struct Picture {
    int dialog, field;
    const std::vector<Drawing>& drawings;
  };
  const Picture pictures[] = {
      {138, 2008, keys},        {142, 2008, keys},        {148, 2008, keys},
      {140, 2008, transforms},  {kImportDialog, 2008, import_keys}, {kImportDialog, 2010, import_keys},
      {120, 2008, curves_only}, {120, 2009, curves_only}, {120, 2010, curves_only},
      {201, 2008, curves_only}, {201, 2009, curves_only}, {201, 2010, curves_only}};
  for (const Picture& p : pictures) {
    SCOPED_TRACE("dialog " + std::to_string(p.dialog) + " picture " + std::to_string(p.field));
    kit::WDialogLoad(p.dialog);
    kit::IGrSelect(kit::kTargetPicture, p.field);
    const int width = kit::IGrInfoTarget(2), height = kit::IGrInfoTarget(3);
    const kit::internal::TargetKey key = kit::internal::CurrentTargetKey();
    DrawEachAndCheck(
        [&](int w, int h) {
          kit::WDialogSelect(p.dialog);
          kit::internal::ResizeTarget(key, w, h);
          kit::IGrSelect(kit::kTargetPicture, p.field);
        },
        width, height, p.drawings);
    kit::WDialogUnload(p.dialog);
  }
}

TEST(TextLayout, TheNotedBoxCoversTheInkOfTheText) {
  // A key's text alone on a white picture: no dark pixel right of its
  // line lies outside the box noted for it.
  kit::IGrSelect(kit::kTargetWindow, 903);
  kit::internal::ResizeTarget({kit::kTargetWindow, 0, 903}, 400, 300);
  kit::IGrAreaClear();
  kit::IPgNewGraph(1, 1, " ", " ", "X");
  kit::IPgStyle(1, 0, 0, 0, 223, 223);
  kit::IGrCharSize(1.0f, 1.0f);
  kit::IPgKeySingle(1, 0.5f, 0.5f, "Wgjy\xC5 CUTEN.CHI");
  const kit::internal::Target& target = kit::internal::CurrentTarget();
  ASSERT_EQ(target.texts.size(), 1u);
  const QRectF box = target.texts[0].box;
  int dark = 0, outside = 0;
  for (int y = 0; y < target.image.height(); ++y) {
    for (int x = static_cast<int>(box.left()); x < target.image.width(); ++x) {
      if (qGray(target.image.pixel(x, y)) > 160) continue;
      ++dark;
      if (!box.adjusted(-1.0, -1.0, 1.0, 1.0).contains(QPointF(x + 0.5, y + 0.5))) ++outside;
    }
  }
  EXPECT_GT(dark, 30);
  EXPECT_EQ(outside, 0);
}

TEST(TextLayout, LegendLinesStayInsideTheFramesAtTheRight) {
  // Lines of the legends written with IGrCharOut, left-justified from
  // the frames' left side or right-justified at (or past) their right
  // side, each in a frame from 0.81 to 0.99.
  struct Case {
    const char* what;
    const char* justify;
    float x;
    std::string text;
  };
  const Case cases[] = {
      {"long from the left", "L", 0.82f, "Phase corrected by CUFEFF"},
      {"at the frames' side", "R", 0.99f, "KWE =   3"},
      {"past the frames' side", "R", 0.995f, "KWE =   3"},
      {"long to the right", "R", 0.98f, "K:  3.00-14.00 and more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::IGrSelect(kit::kTargetWindow, 904);
    kit::internal::ResizeTarget({kit::kTargetWindow, 0, 904}, 428, 321);
    kit::IGrAreaClear();
    kit::IPgArea(0.1f, 0.1f, 0.8f, 0.9f);
    kit::IGrCharSize(0.9f, 0.9f);
    kit::IGrCharJustify(c.justify);
    kit::IGrCharOut(c.x, 0.5f, c.text);
    kit::IGrRectangle(0.81f, 0.56f, 0.99f, 0.44f);
    kit::IGrCharJustify("L");
    ExpectLegendInFrames(kit::internal::CurrentTarget());
  }
  // Right-justified inside the graph's area it is no legend line: whole.
  kit::IGrAreaClear();
  kit::IGrCharJustify("R");
  kit::IGrCharOut(0.5f, 0.5f, "Energy shift of the edge");
  kit::IGrCharJustify("L");
  ASSERT_EQ(kit::internal::CurrentTarget().texts.size(), 1u);
  EXPECT_EQ(kit::internal::CurrentTarget().texts[0].text.toStdString(), "Energy shift of the edge");
}

// A legend text too long for its frame is made smaller, but never below
// the least size of a legend (9 px): past that it is cut instead. Drawn
// in a small picture, a key and a legend line that need cutting keep the
// height of that size.
TEST(TextLayout, LegendTextsAreNeverDrawnBelowTheLeastSize) {
  const std::string long_text = "Phase and amplitude corrected by CUFEFF.REF from shell 1";
  struct Case {
    const char* what;
    TextKind kind;
    std::function<void()> draw;
  };
  const Case cases[] = {
      {"a key", TextKind::kKey,
       [&] {
         kit::IPgNewGraph(1, 1, " ", " ", "X");
         kit::IPgStyle(1, 0, 0, 0, 223, 223);
         kit::IGrCharSize(1.0f, 1.0f);
         kit::IPgKeySingle(1, 0.82f, 0.5f, long_text);
       }},
      {"a legend line", TextKind::kText,
       [&] {
         kit::IPgArea(0.1f, 0.1f, 0.8f, 0.9f);
         kit::IGrCharSize(1.0f, 1.0f);
         kit::IGrCharJustify("L");
         kit::IGrCharOut(0.82f, 0.5f, long_text);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::IGrSelect(kit::kTargetWindow, 905);
    kit::internal::ResizeTarget({kit::kTargetWindow, 0, 905}, 320, 240);
    kit::IGrAreaClear();
    c.draw();
    const kit::internal::Target& target = kit::internal::CurrentTarget();
    QFont least(QStringLiteral("DejaVu Sans"));
    least.setPixelSize(9);  // the least size of a legend text: 7 pt at 96 dots per inch
    const double least_height = QFontMetricsF(least, &target.image).height();
    int checked = 0;
    for (const DrawnText& text : target.texts) {
      if (text.kind != c.kind) continue;
      ++checked;
      EXPECT_TRUE(text.text.endsWith(QChar(0x2026))) << "too long to shrink whole: cut";
      EXPECT_GE(text.box.height(), least_height - 0.01) << text.text.toStdString();
    }
    EXPECT_EQ(checked, 1);
  }

  // At the boundary: a text that fits at the least size is shown whole
  // at it; with half a pixel less room it is cut at that size, not shown
  // smaller (from 12 px, whose share of 0.6 would allow 8 px).
  const QImage device(100, 100, QImage::Format_RGB32);
  const QString name = QStringLiteral("CUFEFF.REF");
  QFont at_least(QStringLiteral("DejaVu Sans"));
  at_least.setPixelSize(9);
  const double width_at_least = QFontMetricsF(at_least, &device).horizontalAdvance(name);
  struct Room {
    const char* what;
    double room;
    bool whole;
  };
  const Room rooms[] = {{"fits at the least size", width_at_least, true},
                        {"half a pixel short", width_at_least - 0.5, false}};
  for (const Room& r : rooms) {
    SCOPED_TRACE(r.what);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QString shown = kit::internal::FitText(font, name, r.room, 0.6, &device);
    EXPECT_EQ(font.pixelSize(), 9);
    EXPECT_EQ(shown == name, r.whole) << shown.toStdString();
  }
}
