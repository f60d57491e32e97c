// The kit's 2-D graphics on Qt images: targets, pen, texts and marks.
#include "kit/graphics/graphics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "kit/graphics/graphics_internal.h"
#include "kit/session/kit_internal.h"
#include "kit/windows/window.h"

namespace kit {
namespace internal {

namespace {

// Every drawing target, keyed by TargetKey and built on first use. TargetOf adds entries lazily
// and DropTarget removes them, so a dropped target that is touched again comes back blank at its
// default size.
std::map<TargetKey, Target>& targets() {
  static std::map<TargetKey, Target> all;
  return all;
}

// The target that all drawing calls paint on. It starts at window handle 0, IGrSelect changes it,
// and RedrawTarget switches it only for the length of a redraw.
TargetKey& current_key() {
  static TargetKey key{kTargetWindow, 0, 0};
  return key;
}

QImage WhiteImage(int width, int height) {
  // Sizes are raised to at least 1 x 1, so a zero or negative size still gives a usable image;
  // RGB32 carries no transparency.
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Character height of factor 1.0: a fortieth of the target's height (or
// of its width, for targets much taller than wide), at least
// kLeastTextPixels.
constexpr double kCharHeightPerTarget = 0.024;

}  // namespace

// try_emplace builds a target only when the key is missing, and a new one gets a white image at
// the window or picture default size. Any call therefore creates the target, so HasTarget is the
// only check that does not.
Target& TargetOf(const TargetKey& key) {
  auto [it, made] = targets().try_emplace(key);
  if (made) {
    it->second.image = key.type == kTargetWindow
                           ? WhiteImage(kDefaultWindowWidth, kDefaultWindowHeight)
                           : WhiteImage(kDefaultPictureWidth, kDefaultPictureHeight);
  }
  return it->second;
}

Target& CurrentTarget() { return TargetOf(current_key()); }
bool HasTarget(const TargetKey& key) { return targets().count(key) != 0; }
TargetKey CurrentTargetKey() { return current_key(); }

// Keeps the old drawing at the top-left corner and whites out the rest. Going from 900x620 to
// 400x300 keeps pixels 0..399 x 0..299. Texts and frames are cleared because their rectangles are
// in the old pixels. It does not call TargetChanged, so as_drawn, redraw and the widget callback
// stay as they were.
void ResizeTarget(const TargetKey& key, int width, int height) {
  Target& target = TargetOf(key);
  if (target.image.width() == width && target.image.height() == height) return;
  QImage resized = WhiteImage(width, height);
  QPainter painter(&resized);
  painter.drawImage(0, 0, target.image);
  painter.end();
  target.image = resized;
  target.texts.clear();
  target.frames.clear();
}

// Scales from as_drawn, the image as last really drawn, and never from an earlier stretch, so
// repeated resizes do not blur more and more. Stretching 900x620 to 450x310 and back to 900x620
// returns as_drawn exactly through the size check.
void StretchTarget(const TargetKey& key, int width, int height) {
  Target& target = TargetOf(key);
  if (target.image.width() == width && target.image.height() == height) return;
  if (target.as_drawn.isNull()) target.as_drawn = target.image;
  target.image = target.as_drawn.size() == QSize(width, height)
                     ? target.as_drawn
                     : target.as_drawn.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  target.texts.clear();
  target.frames.clear();
}

namespace {

// Whether a kept drawing is being drawn anew.
bool& redrawing() {
  // While this is true, TargetChanged keeps the target's redraw routine, so the routine's own
  // painting does not erase it.
  static bool now = false;
  return now;
}

}  // namespace

// Returns false when no routine is kept, so the caller can stretch instead. Otherwise it returns
// true whether or not the routine succeeded. The selected window, the current key, the draw state
// and the graph settings are saved first and put back afterwards, so nothing the routine selects
// or sets reaches the caller.
bool RedrawTarget(const TargetKey& key, int width, int height) {
  Target& target = TargetOf(key);
  if (!target.redraw) return false;
  // The routine is moved out of the target. If it throws, the target is left with no routine, and
  // later resizes fall back to stretching.
  std::function<void()> draw = std::move(target.redraw);
  const int window = CurrentWindow();
  const TargetKey current = current_key();
  const DrawState state = draw_state();
  const std::function<void()> put_graph_back = GraphSettingsKeeper();
  // The routine draws onto a fresh white image that already has the requested size.
  target.image = WhiteImage(width, height);
  target.texts.clear();
  target.frames.clear();
  WindowSelect(key.id);
  current_key() = key;
  redrawing() = true;
  bool drawn = true;
  // ClearWindowDrawing acts only when the window's central widget is its canvas; in that case the
  // clear is counted in window_clears.
  ClearWindowDrawing(key.id);  // each drawing begins so, and is counted so
  // A drawing that fails is not made again at every size; the picture
  // stays as far as it came.
  try {
    draw();
  } catch (const std::exception&) {
    drawn = false;
  }
  // These are restored in the reverse order in which they were saved.
  redrawing() = false;
  put_graph_back();
  draw_state() = state;
  current_key() = current;
  WindowSelect(window);
  // Only a drawing that finished is kept for the next size.
  if (drawn) target.redraw = std::move(draw);
  return true;
}

void OnTargetChanged(const TargetKey& key, std::function<void()> changed) {
  TargetOf(key).changed = std::move(changed);
}

void DropTarget(const TargetKey& key) { targets().erase(key); }

// Each painting makes the image the new original. as_drawn is cleared so the next stretch starts
// from this image. Outside a redraw the kept routine is dropped, because it would no longer
// reproduce what is shown. Finally the widget's callback is called, which for a Canvas is
// update().
void TargetChanged(Target& target) {
  target.as_drawn = QImage();
  if (!redrawing()) target.redraw = nullptr;
  if (target.changed) target.changed();
}

// Graphics units 0 and 1 are the centres of the first and last pixels, so
// that lines on round positions fall on whole pixels.
QPointF ToPixel(const QImage& image, double xg, double yg) {
  // y is flipped. On a 901x621 image, (0, 1) maps to pixel (0.5, 0.5) at the top left, and (1, 0)
  // maps to (900.5, 620.5).
  return QPointF(xg * (image.width() - 1) + 0.5, (1.0 - yg) * (image.height() - 1) + 0.5);
}

// An image one pixel wide or tall gives 0 on that axis instead of dividing by zero.
void FromPixel(const QImage& image, double px, double py, float& xg, float& yg) {
  xg = static_cast<float>(image.width() > 1 ? px / (image.width() - 1) : 0.0);
  yg = static_cast<float>(image.height() > 1 ? 1.0 - py / (image.height() - 1) : 0.0);
}

// A single state is shared by all targets, so pen position, colour, line type and text settings
// carry over when IGrSelect switches targets.
DrawState& draw_state() {
  static DrawState state;
  return state;
}

void BeginPainting(QPainter& painter, QImage& image) {
  painter.begin(&image);
  if (draw_state().exclusive_or) {
    // Exactly reversible: no blending at the edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  } else {
    // Outside exclusive-or mode, lines and texts are smoothed.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
  }
}

// The pen is one pixel wide until the smaller side reaches 450 pixels, then grows with it; 900x620
// gives 620/450 ≈ 1.38.
double LineWidth(const QImage& image) {
  return std::max(1.0, std::min(image.width(), image.height()) / 450.0);
}

// Types 0 and anything outside 1..4 give a solid line with round ends.
QPen MakePen(const QColor& colour, int type, double width) {
  QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // Dash patterns in units of the line width.
  switch (type) {
    case 1:
      pen.setDashPattern({1.0, 2.5});
      break;
    case 2:
      pen.setDashPattern({6.0, 3.0});
      break;
    case 3:
      pen.setDashPattern({7.0, 3.0, 1.0, 3.0});
      break;
    case 4:
      pen.setDashPattern({12.0, 3.0, 3.0, 3.0});
      break;
    default:
      break;
  }
  // Dashed types use flat caps, because round caps would lengthen each dash into its gaps.
  if (type >= 1 && type <= 4) pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// For 900x620 the reference is min(620, 720) = 620, so a height factor of 1 gives 14.88, rounded
// to 15 pixels unless kLeastTextPixels is larger. A width factor of 0.5 with height 1 sets a
// stretch of 50; stretches are held between 50 and 200.
QFont TextFont(const QImage& image, double width_factor, double height_factor) {
  const double reference = std::min<double>(image.height(), 0.8 * image.width());
  const double pixels = std::max<double>(kLeastTextPixels, height_factor * kCharHeightPerTarget * reference);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  if (height_factor > 0.0 && width_factor > 0.0) {
    const int stretch = static_cast<int>(std::lround(100.0 * width_factor / height_factor));
    if (stretch != 100) font.setStretch(std::clamp(stretch, 50, 200));
  }
  return font;
}

// The baseline offset centres the text's height on the anchor. The angle is negated because pixel
// y grows downward. The box is stored in image pixels after rotation, as its axis-aligned bound.
// Texts are recorded on CurrentTarget, so the painter must be painting that target.
void DrawText(QPainter& painter, const QPointF& anchor, const QString& text, char justify, TextKind kind,
              double angle) {
  const QFontMetricsF metrics(painter.font(), painter.device());
  const double width = metrics.horizontalAdvance(text);
  double dx = 0.0;
  if (justify == 'C') dx = -width / 2.0;
  if (justify == 'R') dx = -width;
  const double baseline = (metrics.ascent() - metrics.descent()) / 2.0;
  painter.save();
  painter.translate(anchor);
  painter.rotate(-angle);
  painter.drawText(QPointF(dx, baseline), text);
  // Across: the glyphs' extent (or the advance, when wider); along the
  // height: the whole line of the font.
  QRectF box = metrics.boundingRect(text).translated(dx, baseline);
  box.setLeft(std::min(box.left(), dx));
  box.setRight(std::max(box.right(), dx + width));
  box.setTop(baseline - metrics.ascent());
  box.setBottom(baseline + metrics.descent());
  const QRectF drawn = painter.transform().mapRect(box);
  painter.restore();
  if (!text.isEmpty()) CurrentTarget().texts.push_back({kind, text, drawn});
}

TextRoom LegendRoom(const Target& target, const QFont& font) {
  constexpr double kFramesEnd = 0.99;  // graphics x of the right side of the legend frames
  const QImage& image = target.image;
  const double inside = 0.4 * LineWidth(image) + std::max(2.0, 0.2 * QFontMetricsF(font, &image).height());
  const double frames_start = std::max(target.area.x0, target.area.x1) + (1.0 - kFramesEnd);
  return {ToPixel(image, frames_start, 0.0).x() + inside, ToPixel(image, kFramesEnd, 0.0).x() - inside};
}

// The font is changed in place, and the caller must draw with it. For example, size 15, text width
// 300 and room 200 give first = 10; with a share of 0.6 the least size is 9, provided
// kLeastLegendPixels is not above that. Sizes 10 and then 9 are tried; if neither fits, the text
// is cut with an ellipsis at size 9.
QString FitText(QFont& font, const QString& text, double room, double least_share, const QPaintDevice* device) {
  const auto width = [&](const QFont& f) { return QFontMetricsF(f, device).horizontalAdvance(text); };
  if (width(font) <= room) return text;
  const int size = font.pixelSize();
  const int least = std::min(size, std::max(kLeastLegendPixels, static_cast<int>(std::ceil(least_share * size))));
  // The largest size that fits, from the share the room gives downward.
  const int first = std::clamp(static_cast<int>(size * std::max(0.0, room) / width(font)), least, size);
  for (int pixels = first; pixels >= least; --pixels) {
    font.setPixelSize(pixels);
    if (width(font) <= room) return text;
  }
  font.setPixelSize(least);
  return QFontMetricsF(font, device).elidedText(text, Qt::ElideRight, std::max(0.0, room));
}

// Marker numbers 1 to 7 are plus, cross, circle, slightly inset square, triangle, diamond and a
// three-line star. Any other number draws a small dot filled in the pen colour. The painter is
// saved so the brush change does not stay.
void DrawMarker(QPainter& painter, const QPointF& at, int marker, double size, const QColor& fill) {
  const double r = size / 2.0;
  const QRectF box(at.x() - r, at.y() - r, size, size);
  painter.save();
  painter.setBrush(fill);
  switch (marker) {
    case 1:
      painter.drawLine(QPointF(at.x() - r, at.y()), QPointF(at.x() + r, at.y()));
      painter.drawLine(QPointF(at.x(), at.y() - r), QPointF(at.x(), at.y() + r));
      break;
    case 2:
      painter.drawLine(box.topLeft(), box.bottomRight());
      painter.drawLine(box.bottomLeft(), box.topRight());
      break;
    case 3:
      painter.drawEllipse(box);
      break;
    case 4:
      painter.drawRect(box.adjusted(0.1 * r, 0.1 * r, -0.1 * r, -0.1 * r));
      break;
    case 5:
      painter.drawPolygon(QPolygonF({QPointF(at.x(), at.y() - r), QPointF(at.x() + r, at.y() + 0.8 * r),
                                     QPointF(at.x() - r, at.y() + 0.8 * r)}));
      break;
    case 6:
      painter.drawPolygon(QPolygonF({QPointF(at.x(), at.y() - r), QPointF(at.x() + r, at.y()),
                                     QPointF(at.x(), at.y() + r), QPointF(at.x() - r, at.y())}));
      break;
    case 7:
      for (int i = 0; i < 3; ++i) {
        // The angles are 90°, 150° and 210°. Each line passes through the centre, giving six
        // spokes.
        const double a = M_PI / 2.0 + i * M_PI / 3.0;
        painter.drawLine(QPointF(at.x() - r * std::cos(a), at.y() - r * std::sin(a)),
                         QPointF(at.x() + r * std::cos(a), at.y() + r * std::sin(a)));
      }
      break;
    default:
      painter.setBrush(painter.pen().color());
      painter.drawEllipse(at, std::max(1.0, 0.3 * r), std::max(1.0, 0.3 * r));
      break;
  }
  painter.restore();
}

}  // namespace internal

using internal::draw_state;

namespace {

// The palette: eight runs of 32 colours, each from a dark shade (or white)
// to a full colour, so that the numbers the plots use give the colours
// they name (31 red, 95 green, 159 blue, 223 black, ...).
const std::array<QColor, 256>& Palette() {
  // Built once. Index 32·run + i mixes the run's two ends at i/31, so index 31 is pure red and
  // index 223, the last of run 6, is black.
  static const std::array<QColor, 256> palette = [] {
    struct Run {
      QColor first, last;
    };
    const Run runs[8] = {
        {QColor(255, 255, 255), QColor(255, 0, 0)},   {QColor(131, 0, 0), QColor(255, 160, 0)},
        {QColor(131, 131, 0), QColor(0, 255, 0)},     {QColor(0, 131, 0), QColor(0, 255, 255)},
        {QColor(0, 131, 131), QColor(0, 0, 255)},     {QColor(0, 0, 131), QColor(255, 0, 255)},
        {QColor(131, 0, 131), QColor(0, 0, 0)},       {QColor(124, 124, 124), QColor(255, 255, 255)},
    };
    std::array<QColor, 256> colours;
    for (int run = 0; run < 8; ++run) {
      for (int i = 0; i < 32; ++i) {
        // For i = 16 in run 1, green goes 0 + 160·16/31 = 82.6, which rounds to 83.
        const auto mix = [&](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * i / 31.0)); };
        const Run& r = runs[run];
        colours[32 * run + i] = QColor(mix(r.first.red(), r.last.red()), mix(r.first.green(), r.last.green()),
                                       mix(r.first.blue(), r.last.blue()));
      }
    }
    // Index 1 is replaced after the runs are filled.
    colours[1] = QColor(251, 251, 251);
    return colours;
  }();
  return palette;
}

// Removes spaces and upper-cases the rest, so "e r" becomes "ER".
std::string Upper(const std::string& text) {
  std::string upper;
  for (char c : text) {
    if (c != ' ') upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return upper;
}

// Paints on the current target and tells its widget.
template <typename Draw>
void Paint(Draw draw) {
  // Every drawing call goes through here. TargetChanged runs after the painter ends, so the kept
  // routine and as_drawn are reset and the widget repaints.
  internal::Target& target = internal::CurrentTarget();
  QPainter painter;
  internal::BeginPainting(painter, target.image);
  draw(painter, target.image);
  painter.end();
  internal::TargetChanged(target);
}

// A text in the current size and justification. It ends short of the
// right side of the plots' legend frames: a text set off to the right is
// moved back, a text running on to the right made smaller or cut; so is
// a text set off to the right of the graph's area that would run back
// over the frames' left side.
constexpr double kLeastTextShare = 0.6;

void TextOut(float x, float y, const std::string& text) {
  Paint([&](QPainter& painter, QImage& image) {
    const internal::DrawState& state = draw_state();
    QFont font = internal::TextFont(image, state.char_width, state.char_height);
    QPointF anchor = internal::ToPixel(image, x, y);
    QString shown = internal::ToQt(text);
    const internal::TextRoom room = internal::LegendRoom(internal::CurrentTarget(), font);
    // With 'R' the anchor is pulled back to the right edge of the room, and the text is fitted
    // only if some room remains to the anchor's left. With 'L' it is fitted to the room right of
    // the anchor. Centred texts are left as they are.
    if (state.justify == 'R') {
      anchor.setX(std::min(anchor.x(), room.right));
      if (anchor.x() > room.left) shown = internal::FitText(font, shown, anchor.x() - room.left, kLeastTextShare, &image);
    } else if (state.justify == 'L') {
      shown = internal::FitText(font, shown, room.right - anchor.x(), kLeastTextShare, &image);
    }
    painter.setFont(font);
    painter.setPen(state.colour);
    internal::DrawText(painter, anchor, shown, state.justify, internal::TextKind::kText);
  });
}

}  // namespace

void PaletteColour(int number, int& red, int& green, int& blue) {
  // Numbers below 0 or above 255 take the end colours.
  const QColor& colour = Palette()[std::clamp(number, 0, 255)];
  red = colour.red();
  green = colour.green();
  blue = colour.blue();
}

// A picture's key also holds the dialog that PictureDialog gives for it. An unknown type leaves
// the selection unchanged. The final call creates the selected target if it does not exist yet.
void IGrSelect(int type, int id) {
  if (type == kTargetWindow) {
    internal::current_key() = {kTargetWindow, 0, id};
  } else if (type == kTargetPicture) {
    internal::current_key() = {kTargetPicture, internal::PictureDialog(id), id};
  } else {
    return;
  }
  internal::CurrentTarget();
}

// Query 1 gives the target type, 2 the width and 3 the height; any other query gives 0.
int IGrInfoTarget(int query) {
  if (query == 1) return internal::current_key().type;
  const internal::Target& target = internal::CurrentTarget();
  if (query == 2) return target.image.width();
  if (query == 3) return target.image.height();
  return 0;
}

// Because this goes through TargetChanged, clearing also drops the kept redraw routine unless a
// redraw is running.
void IGrAreaClear() {
  internal::Target& target = internal::CurrentTarget();
  target.image.fill(Qt::white);
  target.texts.clear();
  target.frames.clear();
  internal::TargetChanged(target);
}

// If a resize stretched the image away from its drawn size, the routine is run now at the shown
// size. The queued resize message is then dropped, so the drawing is not made a second time.
void IGrKeepDrawing(int handle, std::function<void()> draw) {
  const internal::TargetKey key{kTargetWindow, 0, handle};
  internal::Target& target = internal::TargetOf(key);
  target.redraw = std::move(draw);
  // Stretched by a resize that came while its routine was leaving (and
  // whose message nobody takes now): drawn at the size shown.
  if (target.as_drawn.isNull() || target.as_drawn.size() == target.image.size()) return;
  internal::RedrawTarget(key, target.image.width(), target.image.height());
  internal::DropQueued(kResize, handle);
}

void IGrMoveTo(float x, float y) { draw_state().pen_at = QPointF(x, y); }

// The pen position moves before painting, so the next LineTo starts from here even though the
// state is shared by all targets.
void IGrLineTo(float x, float y) {
  const QPointF from = draw_state().pen_at;
  draw_state().pen_at = QPointF(x, y);
  Paint([&](QPainter& painter, QImage& image) {
    const internal::DrawState& state = draw_state();
    painter.setPen(internal::MakePen(state.colour, state.line_type, internal::LineWidth(image)));
    painter.drawLine(internal::ToPixel(image, from.x(), from.y()), internal::ToPixel(image, x, y));
  });
}

void IGrRectangle(float x1, float y1, float x2, float y2) {
  Paint([&](QPainter& painter, QImage& image) {
    const internal::DrawState& state = draw_state();
    // normalized() accepts the corners in any order.
    const QRectF box = QRectF(internal::ToPixel(image, x1, y1), internal::ToPixel(image, x2, y2)).normalized();
    if (state.fill) {
      painter.fillRect(box, state.colour);
    } else {
      QPen pen = internal::MakePen(state.colour, 0, state.exclusive_or ? 1.0 : 0.8 * internal::LineWidth(image));
      pen.setJoinStyle(Qt::MiterJoin);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box);
      // The inside of the frame, within its line.
      const double half = pen.widthF() / 2.0;
      // Only outlined rectangles drawn outside exclusive-or mode are recorded as frames.
      if (!state.exclusive_or) internal::CurrentTarget().frames.push_back(box.adjusted(half, half, -half, -half));
    }
  });
}

void IGrMarker(float x, float y, int marker) {
  Paint([&](QPainter& painter, QImage& image) {
    const internal::DrawState& state = draw_state();
    painter.setPen(internal::MakePen(state.colour, 0, internal::LineWidth(image)));
    // Markers are at least 6 pixels, or 1.4% of the smaller side; 900x620 gives 8.68.
    const double size = std::max(6.0, 0.014 * std::min(image.width(), image.height()));
    internal::DrawMarker(painter, internal::ToPixel(image, x, y), marker, size, Qt::transparent);
  });
}

void IGrColourN(int number) { draw_state().colour = Palette()[std::clamp(number, 0, 255)]; }

void IGrColour(const std::string& name) {
  struct Named {
    const char* name;
    QColor colour;
  };
  static const Named kNamed[] = {
      {"RED", QColor(255, 0, 0)},      {"GREEN", QColor(0, 160, 0)},   {"BLUE", QColor(0, 0, 255)},
      {"BLACK", QColor(0, 0, 0)},      {"WHITE", QColor(255, 255, 255)}, {"YELLOW", QColor(230, 200, 0)},
      {"CYAN", QColor(0, 190, 190)},   {"MAGENTA", QColor(200, 0, 200)}, {"GREY", QColor(128, 128, 128)},
      {"GRAY", QColor(128, 128, 128)},
  };
  // The first table entry that begins with the name wins. "G", "GR" and "GRE" all pick GREEN,
  // "GREY" picks GREY and "GRA" picks GRAY. An unknown name keeps the current colour.
  const std::string wanted = Upper(name);
  // Without this return, an empty name would match RED, since every entry starts with the empty
  // string.
  if (wanted.empty()) return;
  for (const Named& named : kNamed) {
    if (std::string(named.name).starts_with(wanted)) {
      draw_state().colour = named.colour;
      return;
    }
  }
}

void IGrLineType(int type) { draw_state().line_type = type; }

// These are accepted and have no effect.
void IGrCharSet(const std::string&) {}
void IGrCharFont(int) {}
void IGrCharSpacing(const std::string&) {}

void IGrCharSize(float width, float height) {
  draw_state().char_width = width;
  draw_state().char_height = height;
}

void IGrCharJustify(const std::string& justify) {
  const std::string upper = Upper(justify);
  // Only the first letter counts, so "right" sets 'R'; any other first letter is ignored.
  if (!upper.empty() && (upper[0] == 'L' || upper[0] == 'C' || upper[0] == 'R')) draw_state().justify = upper[0];
}

void IGrCharOut(float x, float y, const std::string& text) { TextOut(x, y, text); }
void WGrTextString(float x, float y, const std::string& text) { TextOut(x, y, text); }

// Any non-zero pattern means a solid fill; the last two arguments are ignored.
void IGrFillPattern(int pattern, int, int) { draw_state().fill = pattern != 0; }

void IGrPlotMode(const std::string& mode) {
  const std::string upper = Upper(mode);
  // Only a leading E or N changes the mode; any other text leaves it as it is.
  if (upper.starts_with("E")) draw_state().exclusive_or = true;
  if (upper.starts_with("N")) draw_state().exclusive_or = false;
}

void WCursorShape(int shape) {
  // The shape is stored so canvases made later start with it, and it is applied at once to every
  // existing canvas.
  draw_state().cursor_shape = shape;
  internal::ApplyCursorShape(shape);
}

int WInfoMouse(int query) { return query == 1 ? draw_state().cursor_shape : 0; }

void IRealMaxMin(std::span<const float> values, float& largest, float& smallest) {
  // An empty span gives 0 for both values. For equal values, minmax_element picks the first
  // smallest and the last largest.
  if (values.empty()) {
    largest = smallest = 0.0f;
    return;
  }
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  largest = *high;
  smallest = *low;
}

}  // namespace kit
