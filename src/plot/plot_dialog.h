// What the dialogs of the Plot menu share: the file grid, the picture they
// draw into, the status line and their own event loop.
#pragma once
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "kit/session/message.h"

namespace plot {

// Field ids common to the Plot-menu dialogs.
inline constexpr int kFileGrid = 1231;
inline constexpr int kPictureField = 2008;
inline constexpr int kStatusField = 1236;
inline constexpr int kDoneButton = 1;
inline constexpr int kCancelButton = 2;
inline constexpr int kHelpButton = 9;
inline constexpr int kNormalizeButton = 1250;
inline constexpr int kSaveGraphButton = 40004;
inline constexpr int kSaveDataButton = 40010;

// Loads dialog `id` and shows it centred as a dialog served by the
// program's own loop.
void open_plot_dialog(int id);

// Asks for up to `nmax` files of the `types` ("Select files with EXAFS
// data") and returns their names, 14 characters each; more files are
// refused by the chooser, which asks again. A cancelled choice unloads
// the dialog and gives no names.
std::vector<std::string> choose_plot_files(int dialog, std::span<const std::string> types, int nmax);

// One grid row per name: the name in column 1 and every box of the
// check-box column ticked; returns the plot flags, all 1.
std::vector<int> fill_file_grid(std::span<const std::string> names, int check_column);

// The check boxes of `check_column` for `n` rows as plot flags.
std::vector<int> read_plot_flags(int n, int check_column);

// The x range of curves stored in columns `column` values apart, curve i
// with n_points[i] ascending values: the smallest first and the largest
// last x over the curves with points. False (low and high untouched) when
// no curve has a point.
template <class T>
bool column_range(std::span<const T> x, std::size_t column, std::span<const int> n_points, T& low, T& high) {
  bool any = false;
  for (std::size_t i = 0; i < n_points.size(); ++i) {
    if (n_points[i] < 1) continue;
    const T first = x[i * column], last = x[i * column + static_cast<std::size_t>(n_points[i]) - 1];
    low = any && low < first ? low : first;
    high = any && high > last ? high : last;
    any = true;
  }
  return any;
}

// Copies the flagged columns of a finished drawing (4096 values each)
// into XCOL and YCOL, where Save Data and Normalize find them.
void put_drawn_columns(std::span<const float> x, std::span<const float> y, std::span<const int> flags);

// Writes `text` into the status line of the current dialog.
void put_status(const std::string& text);

// The columns of the last complete drawing of a dialog, as Save Data
// writes them from XCOL and YCOL: before the first one, nothing.
struct DrawnColumns {
  bool drawn = false;
  std::vector<int> flags, n_points;
  std::vector<std::string> names;
  float xmin = 0.0f, xmax = 0.0f;
};

// The status after a drawing of the flagged files: "Status: OK" when each
// has points, else the files without points named (a file that could not
// be read has none).
std::string drawing_status(std::span<const std::string> names, std::span<const int> n_points,
                           std::span<const int> flags);

// Draws the flagged columns of XCOL and YCOL that have points into the
// picture field of the current dialog with a legend of their names alone,
// writes the status of the drawing and remembers what was drawn in
// `drawn`.
void draw_columns(int ncurv, std::span<const int> n_points, std::span<const int> flags,
                  std::span<const std::string> names, const std::string& title, const std::string& xlabel,
                  const std::string& ylabel, float xmin, float xmax, DrawnColumns& drawn);

// Save Data of the columns drawn last; before a complete drawing the
// status line says that nothing has been drawn yet.
void save_drawn_columns(const DrawnColumns& drawn);

// What a dialog does on each of its events; an empty action ignores it.
struct PlotDialogActions {
  std::function<void()> read_and_draw;  // a field was changed
  std::function<void()> draw;           // the picture was exposed or resized
  std::function<void()> normalize;      // Normalize
  std::function<void()> save_data;      // Save Data
  bool help = false;                    // Help (button 9) shows the help page
  std::function<void(int type, const kit::MessageRecord& record)> other;  // any other event
};

// The message types the Plot dialogs serve: push buttons, expose and
// resize, close requests and field changes.
inline constexpr std::array<int, 5> kPlotDialogMessages = {3, 7, 8, 9, 10};

// Serves dialog `dialog` with only the `enabled` message types on until
// Done, Escape or a close request, then restores the sixteen enables as
// they were and unloads the dialog.
void serve_plot_dialog(int dialog, const PlotDialogActions& actions,
                       std::span<const int> enabled = kPlotDialogMessages);

}  // namespace plot
