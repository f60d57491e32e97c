// Picking one point of the plot with the mouse.
#include "core/blocks/pltwin.h"
#include "kit/graphics/graphics.h"
#include "kit/session/message.h"
#include "kit/graphics/pgraph.h"
#include "kit/windows/window.h"
#include "plot/plevnt.h"

namespace plot {

void PLPICK(float& x, float& y) {
  constexpr int kCrossHair = 3, kPointer = 0, kLeftButton = 1;
  kit::WindowRaise(core::PLTWIN);
  kit::WCursorShape(kCrossHair);
  // Every message other than a left-button press is dropped, so the call waits for a click. The
  // plot window is selected before the conversion so that the plot's own units apply.
  for (;;) {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    if (type != kit::kMouseButtonDown || record.value1 != kLeftButton) continue;
    kit::IGrSelect(kit::kTargetWindow, core::PLTWIN);
    kit::IPgUnitsFromGrUnits(record.gx, record.gy, x, y);
    break;
  }
  // The pointer shape comes back only after a click has been taken.
  kit::WCursorShape(kPointer);
}

}  // namespace plot
