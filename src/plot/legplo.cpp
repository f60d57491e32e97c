// The multi-curve plot with a legend box of keys and text lines.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "core/files/channel.h"
#include "core/console/errbox.h"
#include "core/files/numfmt.h"
#include "core/console/rubbnd.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/pgraph.h"
#include "kit/windows/window.h"
#include "plot/mixplo.h"
#include "plot/plcurv.h"
#include "plot/planno.h"
#include "plot/plevnt.h"
#include "plot/plot_window.h"

namespace plot {
namespace {

// One row of the legend box: 0.9 x 0.0625.
constexpr float kBoxRow = 0.05625f;

// The digit in the first character of a legend line (a blank reads as 0);
// false for anything else.
bool read_digit(const std::string& line, int& digit) {
  const char first = line.empty() ? ' ' : line[0];
  if (first == ' ') {
    digit = 0;
    return true;
  }
  if (!std::isdigit(static_cast<unsigned char>(first))) return false;
  digit = first - '0';
  return true;
}

std::string text_of(const std::string& line) { return line.size() > 1 ? line.substr(1) : std::string(); }

// The legend box; `report`: a line that is no legend line is told of
// (a box for a key line, channel 2 for a text line), as the plot draws
// it, not when the window draws it anew after the plot.
void legend_box(int nleg, std::span<const std::string> legend, bool report) {
  int keys = 0;
  for (int i = 0; i < nleg; ++i) {
    int digit = 0;
    if (!read_digit(legend[i], digit)) {
      if (report) core::ERRBOX("Problem with Legend: " + legend[i]);
      break;
    }
    if (digit == 0) continue;
    kit::IPgKeySingle(digit, 0.82f, 0.93f - digit * kBoxRow, text_of(legend[i]));
    ++keys;
  }
  if (keys > 0) kit::IGrRectangle(0.81f, 0.9f, 0.99f, 0.89f - keys * kBoxRow);
  kit::IGrCharJustify("L");
  float y = 0.87f - keys * kBoxRow;
  for (int i = 0; i < nleg; ++i) {
    int digit = 0;
    if (!read_digit(legend[i], digit)) {
      // The line number and the read status, in free form on channel 2.
      constexpr int kReadFailed = 1;
      if (report) core::write_channel_line(2, core::free_form_line(i + 1, kReadFailed));
      continue;
    }
    if (digit != 0) continue;
    y -= kBoxRow;
    kit::IGrCharOut(0.82f, y, text_of(legend[i]));
  }
  kit::IGrRectangle(0.81f, 0.93f - kBoxRow * (keys + 1), 0.99f, 0.89f - kBoxRow * (nleg + 1));
}

}  // namespace

void LEGBOX(int nleg, std::span<const std::string> legend) { legend_box(nleg, legend, true); }

void LEGPLO(std::span<const float> x, std::span<const float> y, int ndim, int ncurv, std::span<const int> n_points,
            std::span<const std::string> legend, int nleg, const std::string& title, const std::string& xlabel,
            const std::string& ylabel, float xmin, float xmax, std::span<const float> annotations,
            int n_annotations, int& status) {
  status = 0;
  if (ncurv < 1) return;
  float data_min = x[0], data_max = x[n_points[0] - 1];
  for (int k = 1; k < ncurv; ++k) {
    data_min = std::min(data_min, x[static_cast<std::size_t>(k) * ndim]);
    data_max = std::max(data_max, x[static_cast<std::size_t>(k) * ndim + n_points[k] - 1]);
  }
  for (int i = 0; i < n_annotations; ++i) {
    const float* record = annotations.data() + static_cast<std::size_t>(i) * kAnnotationWords;
    if (record[ann::kKind] == 1.0f) {
      data_min = std::min(data_min, record[ann::kX1]);
      data_max = std::max(data_max, record[ann::kX1]);
    } else if (record[ann::kKind] == 2.0f) {
      data_min = std::min({data_min, record[ann::kX1], record[ann::kX2]});
      data_max = std::max({data_max, record[ann::kX1], record[ann::kX2]});
    }
  }
  float low = std::max(xmin, data_min), high = std::min(xmax, data_max);
  const std::array<int, 10> all = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  auto draw = [x = kept(x), y = kept(y), ncurv, n_points = kept(n_points), all, title, xlabel, ylabel, nleg,
               legend = kept(legend), annotations = kept(annotations),
               n_annotations](float shown_low, float shown_high, bool report) {
    PLCURV(x, y, ncurv, n_points, all, title, xlabel, ylabel, shown_low, shown_high);
    legend_box(nleg, legend, report);
    if (n_annotations > 0) PLANNO(annotations, n_annotations);
  };
  bool first_pass = true;
  for (;;) {
    if (first_pass) {
      start_plot_pass();
      first_pass = false;
    } else {
      kit::WindowClear();
    }
    draw(low, high, true);
    int code = 0;
    PLEVNT(code);
    if (code == kLeavePlot || code == kSaveData) {
      keep_drawing([draw = std::move(draw)](float shown_low, float shown_high) { draw(shown_low, shown_high, false); },
                   low, high);
    }
    if (code == kLeavePlot) return;
    if (code == kSaveData) {
      const std::array<int, 1> part = {1};
      core::Wrasci(plotted_curves(x, y, ndim, ncurv, n_points, legend), low, high, part,
                   std::span<const int>(all).first(ncurv));
      return;
    }
    change_range(code, data_min, data_max, low, high, status, true);
  }
}

}  // namespace plot
