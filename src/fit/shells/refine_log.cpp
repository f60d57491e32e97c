// The fit log and the Progress page of the Refine button.
#include "fit/shells/refine_log.h"

#include <cctype>
#include <cmath>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/blocks/comdir.h"
#include "core/choosers/clashes.h"
#include "core/choosers/datapath.h"
#include "core/choosers/findfile.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/console/errbox.h"
#include "core/files/channel.h"
#include "fit/engine/fit_report.h"
#include "kit/dialogs/dialog.h"
#include "kit/dialogs/grid.h"

namespace fit {

namespace {

// True when the name of `path` ends in ".LOG", in any letter case.
bool named_as_log(const std::string& path) {
  const std::string name = core::file_part(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension == ".LOG";
}

// Why the fit log must not be appended to the file at `path`: it exists,
// is not named as a log, and holds something else than a log (the data
// being fitted, a reference, any other file). An existing .LOG file (the
// user's notes too), an empty file and a new name are fine.
std::string log_refusal(const std::string& path) {
  std::error_code error;
  if (named_as_log(path) || !core::file_exists(path) || std::filesystem::file_size(path, error) == 0) return "";
  std::ifstream in(path, std::ios::binary);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  if (begins_as_log(first, second)) return "";
  return core::file_part(path) + " is not a fit log";
}

}  // namespace

bool open_fit_log(std::string_view data_file, std::vector<core::ReadFile> inputs) {
  core::close_channel(kLogChannel);
  std::string name = default_log_name(data_file);
  name.resize(20, ' ');
  int status = core::kCancelled;
  // The log is one of the fit's outputs: never one of the files it reads,
  // by whatever name.
  const core::OutputRule read = core::inputs_rule(std::move(inputs));
  const core::OutputRule rule{[&](const std::string& path) {
    const std::string reason = read.refusal(path);
    return reason.empty() ? log_refusal(path) : reason;
  }};
  core::GTFTYP("Logfile", ".LOG", name, status, rule);
  if (status != core::kChosen) return false;
  std::string file = name.substr(0, name.find_last_not_of(' ') + 1);
  // The file the chooser checked: a name typed in another letter case is
  // the log on disk, never a second log beside it.
  const std::string path = core::resolve_file_name(core::COMDIR.WRKDIR.trimmed() + file);
  int error_number = 0;
  if (!core::open_channel(kLogChannel, path, true, error_number)) {
    core::ERRBOX(error_number == EPERM ? core::write_failure_message(path, error_number)
                                       : "File " + file + " cannot be opened.");
    return false;
  }
  return true;
}

void show_figures(const FigureHistory& history) {
  constexpr int kProgressPage = 114, kGrid = 1052;
  kit::WDialogSelect(kProgressPage);
  kit::WDialogClearField(kGrid);
  // In the grid's own number format: every figure readable, however
  // large or small.
  for (int column = 1; column <= kFitsKept; ++column)
    for (int row = 1; row <= kFigures; ++row)
      if (std::isfinite(history[row - 1][column - 1]))
        kit::WGridPutCellDouble(kGrid, column, row, history[row - 1][column - 1]);
      else
        kit::WGridPutCellString(kGrid, column, row, std::string(kUndefinedText));
}

}  // namespace fit
