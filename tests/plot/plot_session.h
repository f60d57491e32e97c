// Test helper: the program's two windows and a scripted session for the
// plot routines, with the transcript and the end of the program turned
// into an exception.
#pragma once
#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/blocks/pltwin.h"
#include "kit/windows/editor.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/pgraph.h"
#include "kit/graphics/graphics_internal.h"
#include "kit/session/kit_internal.h"
#include "kit/session/session.h"
#include "kit/windows/window.h"
#include "support/program_windows.h"

class PlotSession {
 public:
  explicit PlotSession(const std::string& script) {
    open_program_windows();
    kit::internal::ResizeTarget({kit::kTargetWindow, 0, 0}, 900, 620);
    kit::WindowSelect(0);  // the layout follows the current window's size
    kit::BeginTestSession(script, [](int status, const std::string& message) {
      throw std::runtime_error("the program ended with " + std::to_string(status) + ": " + message);
    });
  }
  ~PlotSession() { kit::EndTestSession(); }
  PlotSession(const PlotSession&) = delete;
  PlotSession& operator=(const PlotSession&) = delete;

  std::string transcript() const { return kit::TestTranscript(); }
  bool shows(const std::string& line) const { return transcript().find(line + "\n") != std::string::npos; }
};

// Whether item `id` of the plot window's menus is enabled.
inline bool menu_item_enabled(int id) {
  for (QAction* top : kit::internal::WindowWidget(0)->menuBar()->actions()) {
    if (!top->menu()) continue;
    for (QAction* item : top->menu()->actions())
      if (item->data().toInt() == id) return item->isEnabled();
  }
  return false;
}

// The plot window's drawing as it stands.
inline const QImage& plot_drawing() { return kit::internal::TargetOf({kit::kTargetWindow, 0, 0}).image; }

// The x units at the left (0.1) and right (0.8) edge of the last graph's
// area in the plot window.
inline std::pair<float, float> shown_range() {
  kit::IGrSelect(kit::kTargetWindow, 0);
  float left, right, y;
  kit::IPgUnitsFromGrUnits(0.1f, 0.5f, left, y);
  kit::IPgUnitsFromGrUnits(0.8f, 0.5f, right, y);
  return {left, right};
}

// Three damped EXAFS-like curves in columns of 4096, k from 2 to 14.
struct ThreeCurves {
  std::vector<float> k = std::vector<float>(10 * 4096, 0.0f), chi = std::vector<float>(10 * 4096, 0.0f);
  std::vector<int> n_points = std::vector<int>(10, 0);
  ThreeCurves() {
    for (int c = 0; c < 3; ++c) {
      n_points[c] = 241;
      for (int i = 0; i < 241; ++i) {
        const float kv = 2.0f + 0.05f * i;
        k[c * 4096 + i] = kv;
        chi[c * 4096 + i] = (1.0f - 0.25f * c) * kv * kv * std::sin(2.0f * (2.0f + 0.2f * c) * kv + 0.4f * c) *
                            std::exp(-0.01f * kv * kv);
      }
    }
  }
};
