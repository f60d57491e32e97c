// What the kit's graphics files share: the drawing targets with their
// images and graphs, the pen and text settings, and the hooks through
// which windows and picture fields show the images. Not for use outside
// src/kit.
#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "kit/graphics/grgeometry.h"

class QPaintDevice;
class QPainter;

namespace kit::internal {

// A drawing target: window `id` (type 1) or picture field `id` of dialog
// `dialog` (type 3).
struct TargetKey {
  int type = 1;
  int dialog = 0;
  int id = 0;
  bool operator<(const TargetKey& other) const {
    return std::tie(type, dialog, id) < std::tie(other.type, other.dialog, other.id);
  }
};

// What a text of a drawing is.
enum class TextKind { kText, kKey, kTitle, kXLabel, kYLabel, kXNumber, kYNumber };
// A text as drawn: the box it covers in pixels, as wide as its glyphs
// and as high as its font's line, in the font it was drawn in.
struct DrawnText {
  TextKind kind;
  QString text;
  QRectF box;
};

struct Target {
  QImage image;
  GrBox area;           // of the last graph (IPgArea)
  PgUnitsBox units;     // of the last graph (IPgUnits)
  std::function<void()> changed;  // the widget showing the image repaints
  QImage as_drawn;      // the image before StretchTarget; null once drawn on
  std::function<void()> redraw;   // draws it again at its size (IGrKeepDrawing)
  // The texts and the outlined rectangles (legend frames) drawn since the
  // image was last cleared or sized, in pixels, for checks of the layout.
  std::vector<DrawnText> texts;
  std::vector<QRectF> frames;
};

// Default sizes in pixels of a target that no widget has sized yet.
constexpr int kDefaultWindowWidth = 1000, kDefaultWindowHeight = 700;
constexpr int kDefaultPictureWidth = 560, kDefaultPictureHeight = 400;

// The target of `key`, made (white, default size) when it has none yet.
Target& TargetOf(const TargetKey& key);
// The current target (the plot window until IGrSelect chose another).
Target& CurrentTarget();
TargetKey CurrentTargetKey();
// Sets the pixel size of a target's image: what was drawn stays in the
// upper left, the rest is white.
void ResizeTarget(const TargetKey& key, int width, int height);
// Sets the pixel size of a target's image with the picture stretched to
// it, from the picture as last drawn, so that a window resized while the
// program waits (and resized back) still shows the whole picture.
void StretchTarget(const TargetKey& key, int width, int height);
// Sets the pixel size of a window's target whose drawing is kept
// (IGrKeepDrawing) and draws it anew at that size; false, and nothing
// changed, when none is kept.
bool RedrawTarget(const TargetKey& key, int width, int height);
// The graph settings of the IPg calls as they are now (set styles,
// scales, clipping); calling the result puts them back.
std::function<void()> GraphSettingsKeeper();
// The function called after every drawing call on the target.
void OnTargetChanged(const TargetKey& key, std::function<void()> changed);
// Forgets a target (its dialog was unloaded).
void DropTarget(const TargetKey& key);
// Calls the target's repaint function after a drawing call; the program
// drew on it, so the drawing kept for it no longer draws what it shows.
void TargetChanged(Target& target);
// Whether `key` has a target.
bool HasTarget(const TargetKey& key);

// Pixel position of a point in graphics units, and the graphics units of
// pixel (px, py) (whole pixel indices).
QPointF ToPixel(const QImage& image, double xg, double yg);
void FromPixel(const QImage& image, double px, double py, float& xg, float& yg);

// The pen and text settings of the IGr calls.
struct DrawState {
  QColor colour = Qt::black;
  int line_type = 0;
  float char_width = 1.0f, char_height = 1.0f;
  char justify = 'L';
  bool fill = false;
  bool exclusive_or = false;
  QPointF pen_at;  // graphics units
  int cursor_shape = 0;
};
DrawState& draw_state();

// A painter on the current target's image set up for the drawing mode
// (anti-aliased, or exclusive-or without anti-aliasing).
void BeginPainting(QPainter& painter, QImage& image);
// Width in pixels of curve and frame lines on `image`.
double LineWidth(const QImage& image);
// A pen of `colour`, line type `type` and width `width` in pixels.
QPen MakePen(const QColor& colour, int type, double width);
// No text of a picture is smaller: 9 pt at 96 dots per inch.
constexpr int kLeastTextPixels = 12;
// The font of character height factor `height` on `image`, at least
// kLeastTextPixels high.
QFont TextFont(const QImage& image, double width_factor, double height_factor);
// Draws `text` with its left, centre or right end (`justify` L, C, R) at
// `anchor` and its middle height there, turned by `angle` degrees, on the
// current target, and notes the box it covers there as a text of `kind`.
void DrawText(QPainter& painter, const QPointF& anchor, const QString& text, char justify, TextKind kind,
              double angle = 0.0);
// The pixel columns a text of a legend may take on the current target:
// the legend frames run from as far right of the last graph's area as
// their right side (graphics x 0.99) is from the drawing's edge to that
// side; a text keeps a gap inside them, so that it touches no frame.
struct TextRoom {
  double left = 0.0, right = 0.0;
};
TextRoom LegendRoom(const Target& target, const QFont& font);
// A text of a legend, whose frame is narrow in a small picture, may be
// smaller than other texts: 7 pt at 96 dots per inch.
constexpr int kLeastLegendPixels = 9;
// `text` made to fit `room` pixels in `font`: the font made smaller, down
// to `least_share` of its size but never below kLeastLegendPixels; a text
// still too long is cut, with an ellipsis at its end.
QString FitText(QFont& font, const QString& text, double room, double least_share, const QPaintDevice* device);
// Draws marker `marker` of `size` pixels at `at`, outlined with the
// painter's pen, filled with `fill` where the marker has an inside.
void DrawMarker(QPainter& painter, const QPointF& at, int marker, double size, const QColor& fill);

}  // namespace kit::internal

namespace kit::internal {
// The last error of the graphics calls (a file that could not be written),
// until it is read.
constexpr int kGraphicsWriteError = 3;
extern int g_graphics_error;
}  // namespace kit::internal

class QWidget;

namespace kit::internal {
// The drawing area of window `handle`: shows its target, which follows
// the widget's size (a scripted session keeps a fixed size), and sends
// mouse and resize messages.
QWidget* MakeWindowCanvas(QWidget* parent, int handle);
// Picture field `field` of dialog (or tab page) `dialog`, `width` x
// `height` pixels; its messages go to `top_dialog`.
QWidget* MakePictureCanvas(QWidget* parent, int dialog, int top_dialog, int field, int width, int height);
// Forgets the target of a picture field (its dialog is unloaded).
void DropPicture(int dialog, int field);
// The size of window `handle`'s drawing; false when its area is no
// drawing area (the console).
bool WindowDrawingSize(int handle, int& width, int& height);
// Clears window `handle`'s drawing, if it has one.
void ClearWindowDrawing(int handle);
// How often window `handle`'s drawing has been cleared so far: each
// drawing of a plot begins so (for tests that count drawings).
int WindowDrawingClears(int handle);
// Shows cursor shape 0 (pointer) or 3 (cross-hair) over every drawing.
void ApplyCursorShape(int shape);
// The dialog (or tab page) that holds picture field `field`, as seen from
// the current dialog; the current dialog when none holds it.
int PictureDialog(int field);
}  // namespace kit::internal

class QMainWindow;

namespace kit::internal {
// Enables (`what` 1) or checks (`what` 2) the toolbar buttons of command
// `item_id` in `window`, as WMenuSetState does for its menu items.
void SetToolbarState(QMainWindow* window, int item_id, int what, int state);
}  // namespace kit::internal
