// The plot window's event loop.
#include "plot/plevnt.h"

#include "core/startup/help.h"
#include "core/blocks/pltwin.h"
#include "kit/dialogs/chooser.h"
#include "kit/graphics/graphics.h"
#include "kit/windows/help.h"
#include "kit/session/message.h"
#include "kit/windows/window.h"

namespace plot {
namespace {

constexpr int kHelp = 9;
constexpr int kSaveGraph = 40004;
constexpr int kPrint = 40006;
constexpr int kPageSetup = 40012;
constexpr int kOkButton = 1;
constexpr int kEscapeKey = 0x01000000;  // the key code of Escape

void set_plot_items(int state) {
  // Save Graph, Save Data and Print are switched together: state 1 enables them, 0 greys them.
  for (int item : {kSaveGraph, kSaveData, kPrint}) kit::WMenuSetState(item, 1, state);
}

// Save Graph: the file dialog starts without a name; the format follows
// the name's ending, whatever filter was chosen.
void save_graph() {
  constexpr int kSaveKeepingFolder = 43;
  std::string name;
  kit::WSelectFile("Windows Bitmap|*.bmp|Paintbrush Image|*.pcx|", kSaveKeepingFolder, name, "Save Graph");
  save_image(name);  // a cancelled dialog leaves the name blank: nothing saved
}

}  // namespace

void PLEVNT(int& code) {
  // For callers that do not need to know how the plot was left.
  bool escaped = false;
  PLEVNT(code, escaped);
}

void PLEVNT(int& code, bool& escaped) {
  escaped = false;
  set_plot_items(1);
  for (;;) {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    if (type == kit::kKeyDown || type == kit::kCloseRequest) {
      // Any key leaves the plot, but only Escape sets escaped; a close request never does.
      escaped = type == kit::kKeyDown && record.value1 == kEscapeKey;
      code = kLeavePlot;
      break;
    }
    if (type == kit::kPushButton) {
      // Other push buttons are ignored and the loop keeps waiting.
      if (record.value1 != kOkButton) continue;
      code = kLeavePlot;
      break;
    }
    if (type == kit::kExpose || type == kit::kResize) {
      // The plot window is raised, selected as the drawing target and cleared before kRedraw is
      // returned, so the caller draws into an empty window.
      kit::WindowRaise(core::PLTWIN);
      kit::IGrSelect(kit::kTargetWindow, core::PLTWIN);
      kit::IGrAreaClear();
      code = kRedraw;
      break;
    }
    if (type != kit::kMenuSelect) continue;
    const int command = record.value1;
    // Help, Save Graph, Print and Page Setup are served here without returning; the loop then
    // waits for the next message.
    if (command == kHelp) {
      kit::WHelpFile(core::help_page_path(), "Plotting");
    } else if (command == kSaveGraph) {
      save_graph();
    } else if (command == kPrint) {
      kit::IGrPrintImage();
    } else if (command == kPageSetup) {
      kit::WHardcopyOptions(3);
    } else if (command == kSaveData || command == kEnterRange || command == kGraphicalZoom) {
      code = command;
      break;
    }
  }
  // The items are greyed only on leaving. After the other codes they stay enabled, since the
  // caller comes back here.
  if (code == kLeavePlot) set_plot_items(0);
}

}  // namespace plot
