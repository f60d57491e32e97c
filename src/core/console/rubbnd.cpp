// Rubber-band rectangle in the plot window.
#include "core/console/rubbnd.h"

#include <algorithm>

#include "kit/graphics/graphics.h"
#include "kit/session/message.h"
#include "kit/graphics/pgraph.h"

namespace core {

void RUBBND(float& xmin, float& xmax, float& ymin, float& ymax) {
  constexpr int kCrossHair = 3, kPointer = 0, kLeftButton = 1;
  kit::WCursorShape(kCrossHair);
  // Saves whether button-up and move messages were enabled so that they can be restored
  // afterwards; they are switched on only once the left button goes down.
  const int up_enabled = kit::WInfoMessage(kit::kMouseButtonUp);
  const int move_enabled = kit::WInfoMessage(kit::kMouseMove);
  bool dragging = false, pressed = false;
  float x0 = 0.0f, y0 = 0.0f, last_x = 0.0f, last_y = 0.0f;
  for (;;) {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    if (type == kit::kMouseButtonDown) {
      if (record.value1 != kLeftButton) continue;
      kit::WMessageEnable(kit::kMouseButtonUp, 1);
      kit::WMessageEnable(kit::kMouseMove, 1);
      x0 = last_x = record.gx;
      y0 = last_y = record.gy;
      // Exclusive-or mode makes a second drawing of the same rectangle erase it, so each move
      // first redraws the old rectangle and then draws the new one.
      kit::IGrPlotMode("E");
      kit::IGrColour("Red");
      kit::IGrFillPattern(0, 0, 0);
      kit::IGrRectangle(x0, y0, last_x, last_y);
      dragging = pressed = true;
    } else if (type == kit::kMouseMove) {
      if (!dragging) continue;
      kit::IGrRectangle(x0, y0, last_x, last_y);  // erases the last one
      last_x = record.gx;
      last_y = record.gy;
      kit::IGrRectangle(x0, y0, last_x, last_y);
    } else if (type == kit::kMouseButtonUp) {
      if (record.value1 == kLeftButton && dragging) {
        dragging = false;
        // Draws the last rectangle once more to erase it before the result is returned.
        kit::IGrRectangle(x0, y0, last_x, last_y);
      }
      // A release with no press before it gives the point released.
      if (!pressed) {
        x0 = record.gx;
        y0 = record.gy;
      }
      // The corners are ordered in graphics units before conversion, and the release point is the
      // far corner, e.g. press (5,8) and release (2,3) give (2,3) and (5,8).
      kit::IPgUnitsFromGrUnits(std::min(x0, record.gx), std::min(y0, record.gy), xmin, ymin);
      kit::IPgUnitsFromGrUnits(std::max(x0, record.gx), std::max(y0, record.gy), xmax, ymax);
      break;
    }
  }
  kit::WMessageEnable(kit::kMouseButtonUp, up_enabled);
  kit::WMessageEnable(kit::kMouseMove, move_enabled);
  kit::WCursorShape(kPointer);
  // Normal plot mode again, so later drawing is not exclusive-or.
  kit::IGrPlotMode("N");
}

}  // namespace core
