/*
 * Opens the plot window as window 0 and sets PLTWIN to it, then opens the console as a child at
 * CONWIN together with its editor. The early return makes repeated calls do nothing once window 0
 * has a widget.
 */
#include "support/program_windows.h"

#include "core/blocks/pltwin.h"
#include "kit/windows/editor.h"
#include "kit/session/kit_internal.h"
#include "kit/windows/window.h"

void open_program_windows() {
  if (kit::internal::WindowWidget(0)) return;
  kit::WindowSpec spec;
  spec.flags = 47;
  spec.menu = 30002;
  spec.title = "VORN Plot";
  kit::WindowOpen(spec, 0);
  core::PLTWIN = 0;
  spec.flags = 7;
  spec.title = "VORN Console";
  kit::WindowOpenChild(spec, core::CONWIN);
  kit::WEditFile(" ", 2, 30003, 29, 1);
}
