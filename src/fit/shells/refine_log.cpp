// The fit log and the Progress page of the Refine button.
#include "fit/shells/refine_log.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "core/blocks/comdir.h"
#include "core/choosers/datapath.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/console/errbox.h"
#include "core/files/channel.h"
#include "fit/engine/fit_report.h"
#include "kit/dialogs/dialog.h"
#include "kit/dialogs/grid.h"

namespace fit {

namespace {

// Why the fit log must not be appended to the file at `path`: it exists
// and holds something else than a log (the data being fitted, a
// reference, any other file). An empty file and a new name are fine.
std::string log_refusal(const std::string& path) {
  std::error_code error;
  if (!core::file_exists(path) || std::filesystem::file_size(path, error) == 0) return "";
  std::ifstream in(path, std::ios::binary);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  if (begins_as_log(first, second)) return "";
  return core::file_part(path) + " is not a fit log";
}

}  // namespace

bool open_fit_log(std::string_view data_file) {
  core::close_channel(kLogChannel);
  std::string name = default_log_name(data_file);
  name.resize(20, ' ');
  int status = core::kCancelled;
  core::GTFTYP("Logfile", ".LOG", name, status, core::OutputRule{log_refusal});
  if (status != core::kChosen) return false;
  std::string file = name.substr(0, name.find_last_not_of(' ') + 1);
  const std::string path = core::COMDIR.WRKDIR.trimmed() + file;
  if (!core::open_channel(kLogChannel, path, true)) {
    core::ERRBOX("File " + file + " cannot be opened.");
    return false;
  }
  return true;
}

void show_figures(const FigureHistory& history) {
  constexpr int kProgressPage = 114, kGrid = 1052;
  kit::WDialogSelect(kProgressPage);
  kit::WDialogClearField(kGrid);
  // The figures as the log's value line writes them, so that each fits
  // its cell.
  for (int column = 1; column <= kFitsKept; ++column)
    for (int row = 1; row <= kFigures; ++row) {
      std::string field = figure_field(row - 1, history[row - 1][column - 1]);
      field.erase(0, field.find_first_not_of(' '));
      kit::WGridPutCellString(kGrid, column, row, field);
    }
}

}  // namespace fit
