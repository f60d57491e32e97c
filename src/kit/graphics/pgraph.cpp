// The kit's presentation graphics on Qt images: framed graphs, scales,
// curves, scatter marks and legend keys.
#include "kit/graphics/pgraph.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "kit/graphics/graphics.h"
#include "kit/graphics/graphics_internal.h"
#include "kit/session/kit_internal.h"

namespace kit {
namespace {

using internal::draw_state;

struct SetStyle {
  int line_type = 0;
  int mark = 3;
  int close = 0;
  int colour1 = 223;
  int colour2 = 223;
};

struct AxisSettings {
  float range_low = 1.0f, range_high = -1.0f;  // a numbered range of its own when high > low
  std::vector<float> user_ticks;
  float label_position = 0.5f;
};

struct GraphState {
  int sets = 1;
  int values = 0;
  bool scatter = false;
  bool clip_to_area = true;
  std::map<int, SetStyle> styles;
  AxisSettings x, y;
};

GraphState& graph() {
  static GraphState state;
  return state;
}

// Scale numbers are a little smaller than the labels; the title larger.
constexpr double kNumberSize = 0.9;
constexpr double kTitleSize = 1.15;
// Ticks as a fraction of the target's smaller side; minor ticks shorter.
constexpr double kTickLength = 0.012;
constexpr double kMinorTickShare = 0.55;
// Least room between scale numbers, in characters' heights.
constexpr double kNumberGap = 1.2;
// Intervals per pixel of axis before the numbers are measured, and the
// least number of intervals tried on a short axis (a small picture).
constexpr double kPixelsPerXInterval = 80.0, kPixelsPerYInterval = 55.0;
constexpr int kLeastIntervals = 6;
// A legend key's line in characters' heights: its length, the least it
// gives way to a long text, and how far a text too long shrinks.
constexpr double kKeyLength = 2.6, kLeastKeyLength = 0.8;
constexpr double kLeastKeyTextShare = 0.6;
// The left edge of a plot area moves right for its y label at most to
// this share of the target's width.
constexpr double kFarthestLeftEdge = 0.3;
// The bottom edge moves up for the x label at most to this share of the
// target's height.
constexpr double kHighestBottomEdge = 0.3;

PgMapping Mapping(const internal::Target& target) { return MakeMapping(target.area, target.units); }

// The area in pixels.
QRectF AreaPixels(const QImage& image, const GrBox& area) {
  return QRectF(internal::ToPixel(image, area.x0, area.y1), internal::ToPixel(image, area.x1, area.y0)).normalized();
}

QFont NumberFont(const QImage& image) {
  return internal::TextFont(image, kNumberSize * draw_state().char_width, kNumberSize * draw_state().char_height);
}

QFont LabelFont(const QImage& image) {
  return internal::TextFont(image, draw_state().char_width, draw_state().char_height);
}

QString Trimmed(const std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  return internal::ToQt(end == std::string::npos ? std::string() : text.substr(0, end + 1));
}

// The ticks of one axis and the texts of its numbers, as they fit the
// pixels available.
struct ScaleLayout {
  AxisScale scale;
  std::vector<double> ticks;  // numbered ticks, in plot units
  std::vector<QString> numbers;
  double widest = 0.0;        // widest number, pixels
};

ScaleLayout LayoutScale(const internal::Target& target, bool x_axis) {
  const PgMapping mapping = Mapping(target);
  const AxisSettings& axis = x_axis ? graph().x : graph().y;
  double low = x_axis ? mapping.units.xmin : mapping.units.ymin;
  double high = x_axis ? mapping.units.xmax : mapping.units.ymax;
  double numbered_low = low, numbered_high = high;
  if (axis.range_high > axis.range_low) {
    numbered_low = axis.range_low;
    numbered_high = axis.range_high;
  }
  const QRectF area = AreaPixels(target.image, mapping.area);
  const double length = x_axis ? area.width() : area.height();
  const QFontMetricsF metrics(NumberFont(target.image), &target.image);

  ScaleLayout layout;
  const auto fill_numbers = [&](const std::vector<double>& values) {
    layout.ticks.clear();
    layout.numbers.clear();
    layout.widest = 0.0;
    for (double value : values) {
      if (value < std::min(low, high) - 1e-9 * (high - low) || value > std::max(low, high) + 1e-9 * (high - low))
        continue;
      layout.ticks.push_back(value);
      // A true minus sign reads better than a hyphen.
      layout.numbers.push_back(QString::fromStdString(ScaleNumber(value, layout.scale)).replace(u'-', QChar(0x2212)));
      layout.widest = std::max(layout.widest, metrics.horizontalAdvance(layout.numbers.back()));
    }
  };
  if (!axis.user_ticks.empty()) {
    std::vector<double> values(axis.user_ticks.begin(), axis.user_ticks.end());
    layout.scale = ScaleWithStep(numbered_low, numbered_high, RoundStep(numbered_high - numbered_low, 10));
    layout.scale.ticks = values;
    fill_numbers(values);
    return layout;
  }
  const double per_interval = x_axis ? kPixelsPerXInterval : kPixelsPerYInterval;
  const int intervals = std::max(kLeastIntervals, static_cast<int>(length / per_interval));
  layout.scale = MakeAxisScale(numbered_low, numbered_high, intervals);
  // Coarser steps until the numbers stand clear of each other.
  for (int attempt = 0; attempt < 12; ++attempt) {
    fill_numbers(layout.scale.ticks);
    const double room = std::fabs(layout.scale.step / (high - low)) * length;
    const double needed = x_axis ? layout.widest + kNumberGap * metrics.height() : kNumberGap * metrics.height();
    if (room >= needed || layout.scale.ticks.size() <= 2) break;
    double nl = numbered_low, nh = numbered_high;
    UsableRange(nl, nh);
    layout.scale = ScaleWithStep(nl, nh, NextRoundStep(layout.scale.step));
  }
  return layout;
}

// Gap between an axis and its numbers, pixels.
double NumberGap(const QImage& image) { return kTickLength * std::min(image.width(), image.height()) * 0.7 + 2.0; }

// Paints on the current target and tells its widget.
template <typename Draw>
void Paint(Draw draw) {
  internal::Target& target = internal::CurrentTarget();
  QPainter painter;
  internal::BeginPainting(painter, target.image);
  draw(painter, target);
  painter.end();
  internal::TargetChanged(target);
}

void DrawScale(bool x_axis, const std::string& options) {
  std::string upper;
  for (char c : options) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool numbers = upper.find('N') != std::string::npos;
  const bool ticks = upper.find('T') != std::string::npos;
  Paint([&](QPainter& painter, internal::Target& target) {
    const QImage& image = target.image;
    const PgMapping mapping = Mapping(target);
    const QRectF area = AreaPixels(image, mapping.area);
    const ScaleLayout layout = LayoutScale(target, x_axis);
    const double tick = kTickLength * std::min(image.width(), image.height());
    painter.setPen(internal::MakePen(draw_state().colour, 0, 0.8 * internal::LineWidth(image)));
    const auto pixel_of = [&](double value) {
      double xg, yg;
      mapping.ToGr(x_axis ? value : mapping.units.xmin, x_axis ? mapping.units.ymin : value, xg, yg);
      const QPointF p = internal::ToPixel(image, xg, yg);
      return x_axis ? p.x() : p.y();
    };
    const auto draw_tick = [&](double at, double length) {
      if (x_axis) {
        painter.drawLine(QPointF(at, area.bottom()), QPointF(at, area.bottom() - length));
        painter.drawLine(QPointF(at, area.top()), QPointF(at, area.top() + length));
      } else {
        painter.drawLine(QPointF(area.left(), at), QPointF(area.left() + length, at));
        painter.drawLine(QPointF(area.right(), at), QPointF(area.right() - length, at));
      }
    };
    if (ticks) {
      for (double value : layout.ticks) draw_tick(pixel_of(value), tick);
      if (graph().x.user_ticks.empty() || !x_axis) {
        const double low = x_axis ? mapping.units.xmin : mapping.units.ymin;
        const double high = x_axis ? mapping.units.xmax : mapping.units.ymax;
        const double minor = layout.scale.minor_step;
        const double first = std::ceil(low / minor - 1e-9), last = std::floor(high / minor + 1e-9);
        if (last - first < 2000) {
          for (double k = first; k <= last; k += 1.0) draw_tick(pixel_of(k * minor), kMinorTickShare * tick);
        }
      }
    }
    if (numbers) {
      painter.setFont(NumberFont(image));
      painter.setPen(draw_state().colour);
      const QFontMetricsF metrics(painter.font(), &image);
      const double gap = NumberGap(image);
      for (std::size_t i = 0; i < layout.ticks.size(); ++i) {
        const double at = pixel_of(layout.ticks[i]);
        if (x_axis) {
          internal::DrawText(painter, QPointF(at, area.bottom() + gap + metrics.height() / 2.0), layout.numbers[i], 'C',
                             internal::TextKind::kXNumber);
        } else {
          internal::DrawText(painter, QPointF(area.left() - gap, at), layout.numbers[i], 'R',
                             internal::TextKind::kYNumber);
        }
      }
    }
  });
}

// Draws the sets of the graph through `draw_set`(first point, count, style).
template <typename DrawSet>
void ForEachSet(std::span<const float> x, std::span<const float> y, DrawSet draw_set) {
  const std::size_t available = std::min(x.size(), y.size());
  const int per_set = graph().values;
  for (int set = 0; set < std::max(1, graph().sets); ++set) {
    const std::size_t first = static_cast<std::size_t>(set) * std::max(0, per_set);
    if (first >= available) break;
    const std::size_t count = std::min<std::size_t>(std::max(0, per_set), available - first);
    draw_set(first, count, graph().styles[set + 1]);
  }
}

QRectF ClipPixels(const internal::Target& target) {
  if (graph().clip_to_area) return AreaPixels(target.image, Mapping(target).area);
  return QRectF(0, 0, target.image.width(), target.image.height());
}

QColor Colour(int number) {
  int r, g, b;
  PaletteColour(number, r, g, b);
  return QColor(r, g, b);
}

double MarkSize(const QImage& image) { return std::max(5.0, 0.012 * std::min(image.width(), image.height())); }

void SetLabelPosition(AxisSettings& axis, float position) { axis.label_position = std::clamp(position, 0.0f, 1.0f); }

}  // namespace

std::function<void()> internal::GraphSettingsKeeper() {
  return [kept = graph()] { graph() = kept; };
}

void IPgNewGraph(int sets, int values, const std::string&, const std::string&, const std::string& kind) {
  graph().sets = std::max(1, sets);
  graph().values = std::max(0, values);
  graph().scatter = !kind.empty() && std::toupper(static_cast<unsigned char>(kind[0])) == 'S';
}

void IPgStyle(int set, int line_type, int mark, int close, int colour1, int colour2) {
  graph().styles[set] = SetStyle{line_type, mark, close, colour1, colour2};
}

void IPgArea(float x0, float y0, float x1, float y1) { internal::CurrentTarget().area = GrBox{x0, y0, x1, y1}; }

void IPgUnits(float xmin, float ymin, float xmax, float ymax) {
  internal::CurrentTarget().units = PgUnitsBox{xmin, ymin, xmax, ymax};
}

void IPgUnitsToGrUnits(float xp, float yp, float& xg, float& yg) {
  double x, y;
  Mapping(internal::CurrentTarget()).ToGr(xp, yp, x, y);
  xg = static_cast<float>(x);
  yg = static_cast<float>(y);
}

void IPgUnitsFromGrUnits(float xg, float yg, float& xp, float& yp) {
  double x, y;
  Mapping(internal::CurrentTarget()).FromGr(xg, yg, x, y);
  xp = static_cast<float>(x);
  yp = static_cast<float>(y);
}

void IPgClipRectangle(const std::string& option) {
  graph().clip_to_area = !option.empty() && std::toupper(static_cast<unsigned char>(option[0])) == 'G';
}

void IPgTitle(const std::string& title, const std::string& option) {
  const QString text = Trimmed(title);
  if (text.isEmpty()) return;
  Paint([&](QPainter& painter, internal::Target& target) {
    const QImage& image = target.image;
    const QRectF area = AreaPixels(image, Mapping(target).area);
    QFont font = internal::TextFont(image, kTitleSize * draw_state().char_width, kTitleSize * draw_state().char_height);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(draw_state().colour);
    const char justify = option.empty() ? 'C' : static_cast<char>(std::toupper(static_cast<unsigned char>(option[0])));
    const double x = justify == 'L' ? area.left() : justify == 'R' ? area.right() : area.center().x();
    const double half = QFontMetricsF(font, &image).height() / 2.0;
    const double y = std::max(half + 1.0, area.top() / 2.0);
    internal::DrawText(painter, QPointF(x, y), text, justify == 'L' || justify == 'R' ? justify : 'C',
                       internal::TextKind::kTitle);
  });
}

void IPgXLabelPos(float position) { SetLabelPosition(graph().x, position); }
void IPgYLabelPos(float position) { SetLabelPosition(graph().y, position); }

void IPgXLabel(const std::string& label, const std::string& option) {
  const QString text = Trimmed(label);
  if (text.isEmpty()) return;
  Paint([&](QPainter& painter, internal::Target& target) {
    const QImage& image = target.image;
    painter.setFont(LabelFont(image));
    painter.setPen(draw_state().colour);
    const QFontMetricsF label_metrics(painter.font(), &image);
    const QFontMetricsF number_metrics(NumberFont(image), &image);
    const double half = label_metrics.height() / 2.0;
    const double below_numbers = NumberGap(image) + number_metrics.height() + 0.3 * half + half;
    // A low target (a picture field) leaves too little room under the plot
    // area: the area's bottom edge moves up, so that the label stands
    // clear of the numbers inside the target; the axes and curves drawn
    // next follow it.
    const QRectF area_before = AreaPixels(image, Mapping(target).area);
    const double missing = area_before.bottom() + below_numbers + half - image.height();
    GrBox& box = target.area;
    if (missing > 0.0 && image.height() > 1 && box.y0 < box.y1) {
      box.y0 = std::min(box.y0 + missing / (image.height() - 1), std::max(box.y0, kHighestBottomEdge));
    }
    const QRectF area = AreaPixels(image, Mapping(target).area);
    const double margin = image.height() - area.bottom();
    double y = area.bottom() + graph().x.label_position * margin;
    // Below the scale numbers, but inside the target.
    y = std::max(y, area.bottom() + below_numbers);
    y = std::min(y, image.height() - half);
    const char justify = option.empty() ? 'C' : static_cast<char>(std::toupper(static_cast<unsigned char>(option[0])));
    const double x = justify == 'L' ? area.left() : justify == 'R' ? area.right() : area.center().x();
    internal::DrawText(painter, QPointF(x, y), text, justify == 'L' || justify == 'R' ? justify : 'C',
                       internal::TextKind::kXLabel);
  });
}

void IPgYLabelLeft(const std::string& label, const std::string& option) {
  const QString text = Trimmed(label);
  if (text.isEmpty()) return;
  const bool turned = option.find('9') != std::string::npos;
  Paint([&](QPainter& painter, internal::Target& target) {
    const QImage& image = target.image;
    const QRectF area = AreaPixels(image, Mapping(target).area);
    const ScaleLayout numbers = LayoutScale(target, false);
    painter.setFont(LabelFont(image));
    painter.setPen(draw_state().colour);
    const QFontMetricsF metrics(painter.font(), &image);
    // Across the axis a turned label takes its height, an upright one its width.
    const double half = turned ? metrics.height() / 2.0 : metrics.horizontalAdvance(text) / 2.0;
    const double beside_numbers = NumberGap(image) + numbers.widest + 0.3 * metrics.height() + half;
    // A narrow target (a picture field) leaves too little room at the left
    // of the plot area: the area's left edge moves right, so that the
    // label stands clear of the numbers; the axes and curves drawn next
    // follow it.
    const double missing = beside_numbers + half - area.left();
    GrBox& box = target.area;
    if (missing > 0.0 && image.width() > 1 && box.x0 < box.x1) {
      box.x0 = std::min(box.x0 + missing / (image.width() - 1), std::max(box.x0, kFarthestLeftEdge));
    }
    const QRectF placed = AreaPixels(image, Mapping(target).area);
    double x = placed.left() - graph().y.label_position * placed.left();
    x = std::min(x, placed.left() - beside_numbers);
    x = std::max(x, half);
    const char justify = option.empty() ? 'C' : static_cast<char>(std::toupper(static_cast<unsigned char>(option[0])));
    double y = area.center().y();
    if (justify == 'L') y = area.bottom();
    if (justify == 'R') y = area.top();
    const char along = !turned ? 'C' : justify == 'L' ? 'L' : justify == 'R' ? 'R' : 'C';
    internal::DrawText(painter, QPointF(x, y), text, along, internal::TextKind::kYLabel, turned ? 90.0 : 0.0);
  });
}

void IPgAxes() {
  Paint([](QPainter& painter, internal::Target& target) {
    QPen pen = internal::MakePen(draw_state().colour, 0, internal::LineWidth(target.image));
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(AreaPixels(target.image, Mapping(target).area));
  });
}

void IPgXScale(const std::string& options) { DrawScale(true, options); }
void IPgYScaleLeft(const std::string& options) { DrawScale(false, options); }

void IPgXRange(float low, float high) {
  graph().x.range_low = low;
  graph().x.range_high = high;
}
void IPgYRange(float low, float high) {
  graph().y.range_low = low;
  graph().y.range_high = high;
}

void IPgXUserScale(std::span<const float> ticks) { graph().x.user_ticks.assign(ticks.begin(), ticks.end()); }
void IPgYUserScale(std::span<const float> ticks) { graph().y.user_ticks.assign(ticks.begin(), ticks.end()); }

void IPgXScaleAngle(float, float) {}
void IPgYScaleAngle(float, float) {}
void IPgXScalePos(float) {}
void IPgYScalePos(float) {}

void IPgXYPairs(std::span<const float> x, std::span<const float> y) {
  Paint([&](QPainter& painter, internal::Target& target) {
    const QImage& image = target.image;
    const PgMapping mapping = Mapping(target);
    const QRectF clip = ClipPixels(target);
    ForEachSet(x, y, [&](std::size_t first, std::size_t count, const SetStyle& style) {
      painter.setPen(internal::MakePen(Colour(style.colour1), style.line_type, internal::LineWidth(image)));
      painter.setBrush(Qt::NoBrush);
      const auto pixel = [&](std::size_t i, double& px, double& py) {
        double xg, yg;
        mapping.ToGr(x[i], y[i], xg, yg);
        const QPointF at = internal::ToPixel(image, xg, yg);
        px = at.x();
        py = at.y();
      };
      std::vector<std::pair<std::size_t, std::size_t>> segments;
      for (std::size_t i = first; i + 1 < first + count; ++i) segments.emplace_back(i, i + 1);
      if (style.close != 0 && count > 2) segments.emplace_back(first + count - 1, first);
      // Visible pieces are joined into runs, so that dash patterns go on
      // from one segment to the next.
      QPolygonF run;
      const auto flush = [&]() {
        if (run.size() > 1) painter.drawPolyline(run);
        run.clear();
      };
      for (const auto& [from, to] : segments) {
        double x0, y0, x1, y1;
        pixel(from, x0, y0);
        pixel(to, x1, y1);
        const QPointF end(x1, y1);
        if (!ClipSegment(x0, y0, x1, y1, clip.left(), clip.top(), clip.right(), clip.bottom())) {
          flush();
          continue;
        }
        if (run.isEmpty() || run.last() != QPointF(x0, y0)) {
          flush();
          run << QPointF(x0, y0);
        }
        run << QPointF(x1, y1);
        if (QPointF(x1, y1) != end) flush();
      }
      if (run.size() > 1) painter.drawPolyline(run);
    });
  });
}

void IPgScatterPlot(std::span<const float> x, std::span<const float> y) {
  Paint([&](QPainter& painter, internal::Target& target) {
    const QImage& image = target.image;
    const PgMapping mapping = Mapping(target);
    const QRectF clip = ClipPixels(target).adjusted(-0.5, -0.5, 0.5, 0.5);
    ForEachSet(x, y, [&](std::size_t first, std::size_t count, const SetStyle& style) {
      painter.setPen(internal::MakePen(Colour(style.colour2), 0, 0.8 * internal::LineWidth(image)));
      for (std::size_t i = first; i < first + count; ++i) {
        double xg, yg;
        mapping.ToGr(x[i], y[i], xg, yg);
        const QPointF at = internal::ToPixel(image, xg, yg);
        if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || !clip.contains(at)) continue;
        internal::DrawMarker(painter, at, style.mark, MarkSize(image), Colour(style.colour1));
      }
    });
  });
}

void IPgKeySingle(int set, float x, float y, const std::string& text) {
  Paint([&](QPainter& painter, internal::Target& target) {
    const QImage& image = target.image;
    const SetStyle& style = graph().styles[set];
    QFont font = LabelFont(image);
    const QFontMetricsF metrics(font, &image);
    const QPointF start = internal::ToPixel(image, x, y);
    QString label = Trimmed(text);
    // Where the legend is narrow (a picture field) the key's line gives
    // way to the text, down to a short dash; a text still too long is
    // made smaller, down to the least size of a legend, and past that cut.
    // Both end short of the legend frame's right side.
    const double gap = 0.4 * metrics.height();
    const double room = internal::LegendRoom(target, font).right - start.x();
    const double width = metrics.horizontalAdvance(label);
    const double key_length = std::clamp(room - gap - width, kLeastKeyLength * metrics.height(),
                                         kKeyLength * metrics.height());
    label = internal::FitText(font, label, room - gap - key_length, kLeastKeyTextShare, &image);
    if (graph().scatter) {
      painter.setPen(internal::MakePen(Colour(style.colour2), 0, 0.8 * internal::LineWidth(image)));
      internal::DrawMarker(painter, QPointF(start.x() + key_length / 2.0, start.y()), style.mark, MarkSize(image),
                           Colour(style.colour1));
    } else {
      painter.setPen(internal::MakePen(Colour(style.colour1), style.line_type, internal::LineWidth(image)));
      painter.drawLine(start, QPointF(start.x() + key_length, start.y()));
    }
    painter.setFont(font);
    painter.setPen(draw_state().colour);
    internal::DrawText(painter, QPointF(start.x() + key_length + gap, start.y()), label, 'L',
                       internal::TextKind::kKey);
  });
}

}  // namespace kit
