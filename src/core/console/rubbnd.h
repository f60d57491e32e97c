// Rubber-band rectangle: a zoom range dragged with the mouse.
#pragma once

namespace core {

// Waits for a rectangle dragged with the left mouse button in the current
// drawing (a cross-hair cursor, the rectangle drawn in red by
// exclusive-or while the button is held) and returns its corners in the
// plot units of the graph drawn last, xmin <= xmax and ymin <= ymax. A
// click without dragging gives a zero-size rectangle at the click. Every
// other event meanwhile is dropped.
void RUBBND(float& xmin, float& xmax, float& ymin, float& ymax);

}  // namespace core
