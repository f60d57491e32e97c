// Raw Data: the measured signals of up to 10 measurements in the plot
// window, chosen through a console dialogue.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/pltsel.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/msglin.h"
#include "core/files/numfmt.h"
#include "core/files/rnwini.h"
#include "numeric/calmux.h"
#include "plot/mixplo.h"
#include "plot/plot_dialog.h"
#include "plot/plot_menu.h"
#include "plot/plot_values.h"

namespace plot {
namespace {

// Every column array holds one stride of kMaxPoints floats per file, so file i's column starts at
// i*kColumn.
constexpr std::size_t kColumn = core::kMaxPoints;
constexpr int kMaxFiles = static_cast<int>(core::kMaxCurves);

using core::MSGLIN;

// The numbers shown are the answers that PLTRAW's menu acts on; 0 leaves the menu.
void show_options() {
  MSGLIN("  1.  MuX of the sample.");
  MSGLIN("  2.  Incident beam signal.");
  MSGLIN("  3.  Transmission or Fluorescence signal.");
  MSGLIN("  4.  MuX of the energy calibration sample.");
}

// The measurements of one use of the command, one column of 4096 each;
// the energies and the sample MuX live in XCOL and YCOL.
struct RawFiles {
  // Names and titles are kept 14 characters wide. `count` is both the number of accepted files and
  // the slot of the next one, so a rejected file's slot is reused.
  std::vector<std::string> names = std::vector<std::string>(core::kMaxCurves, std::string(14, ' '));
  std::vector<std::string> titles = std::vector<std::string>(core::kMaxCurves, std::string(14, ' '));
  std::vector<int> n_points = std::vector<int>(core::kMaxCurves, 0);
  std::vector<int> monitor = std::vector<int>(core::kMaxCurves, 0);
  std::vector<float> signal1 = std::vector<float>(core::kMaxCurves * kColumn, 0.0f);
  std::vector<float> signal2 = std::vector<float>(core::kMaxCurves * kColumn, 0.0f);
  std::vector<float> signal3 = std::vector<float>(core::kMaxCurves * kColumn, 0.0f);
  // Filled only for files with a transmission or fluorescence monitor; the others keep zeros.
  std::vector<float> monitor_mux = std::vector<float>(core::kMaxCurves * kColumn, 0.0f);
  int count = 0;
};

// With n = kColumn this is file i's whole slot, which is how RNWINI gets room for any length.
std::span<float> column_of(std::vector<float>& columns, int i, int n) {
  return std::span<float>(columns).subspan(i * kColumn, static_cast<std::size_t>(n));
}

// Asks for the files one by one until the chooser is cancelled or ten
// have been read; averaged and unreadable files do not count.
void read_raw_files(RawFiles& files) {
  // Each call starts again from slot 0, discarding earlier files.
  files.count = 0;
  const std::string types[] = {".INI"};
  while (files.count < kMaxFiles) {
    const int i = files.count;
    int status = 0;
    // The chosen name goes straight into slot i; if it is rejected, the next name overwrites it.
    core::GTFNAM("Raw Data Plotting", types, files.names[i], status);
    if (status == core::kCancelled) break;
    std::string name = files.names[i];
    name.resize(14, ' ');
    files.names[i] = name;
    core::FixedText<14> title;
    // The energies are written directly into row i of the shared XCOL block that the plots read.
    const std::span<float> energy(core::EQINI.XCOL[i]);
    if (core::RNWINI(name.substr(0, name.find_last_not_of(' ') + 1), title, energy, column_of(files.signal1, i, kColumn),
                     column_of(files.signal2, i, kColumn), column_of(files.signal3, i, kColumn), core::EQINI.IPAR,
                     core::EQINI.RPAR, core::EQINI.XTAL) != core::kIniRead) {
      // `count` does not grow, so the next file goes into this same slot.
      continue;
    }
    // A file count of two or more marks an averaged file, which is skipped.
    if (core::EQINI.IPAR[core::ipar::kFileCount] >= 2) {
      MSGLIN("File " + name + " is an averaged file.");
      continue;
    }
    // Keeps the spans inside one slot: a negative count becomes 0, and a larger one becomes
    // kColumn.
    const int n = std::clamp(core::EQINI.IPAR[core::ipar::kPoints], 0, static_cast<int>(kColumn));
    files.titles[i] = title.str();
    files.n_points[i] = n;
    files.monitor[i] = core::EQINI.IPAR[core::ipar::kMonitor];
    const auto s1 = column_of(files.signal1, i, n), s2 = column_of(files.signal2, i, n),
               s3 = column_of(files.signal3, i, n);
    // The sample MuX is computed from signals 1 and 2 by the experiment type and goes into row i
    // of YCOL.
    numeric::CALMUX(s1, s2, core::EQINI.IPAR[core::ipar::kExperiment], std::span(core::EQINI.YCOL[i]).first(n));
    // Transmission monitors use signals 2 and 3 with mode 1; fluorescence monitors use signals 1
    // and 3 with mode 2.
    if (files.monitor[i] == core::ipar::kMonitorTransmission) {
      numeric::CALMUX(s2, s3, 1, column_of(files.monitor_mux, i, n));
    } else if (files.monitor[i] == core::ipar::kMonitorFluorescence) {
      numeric::CALMUX(s1, s3, 2, column_of(files.monitor_mux, i, n));
    }
    ++files.count;
  }
}

// The file list and the choice of files; false when the user is ready.
bool choose_files(const RawFiles& files, std::vector<std::int32_t>& flags) {
  core::SKIPLN(1);
  MSGLIN("      Datafile         INI-file");
  MSGLIN("      --------         --------");
  for (int i = 0; i < files.count; ++i) {
    std::string line = " ";
    // Each row shows a 1-based number, 3 wide, then the title, then the padded name.
    line.append(core::format_I(i + 1, 3)).append("   ").append(files.titles[i]).append("   ").append(files.names[i]);
    MSGLIN(line);
  }
  std::int32_t choice = 0;
  core::PLTSEL(std::span(files.names).first(files.count), flags, "raw data", choice);
  // A choice of 0 means the user is done, which ends the plotting.
  return choice != 0;
}

}  // namespace

void PLTRAW() {
  core::CLRCON();
  MSGLIN(" R A W   D A T A   P L O T T I N G");
  MSGLIN(" =================================");
  core::SKIPLN(2);
  MSGLIN("This routine lets you plot the following data:");
  core::SKIPLN(1);
  show_options();
  core::SKIPLN(1);
  MSGLIN("Options 2 and 3 are not available for averaged files. Option 4 is only available when a monitor signal "
         "was measured.");
  RawFiles files;
  for (;;) {
    core::SKIPLN(1);
    MSGLIN("Enter names of INI-files to be plotted, one by one, without extensions. When ready, just press "
           "<RETURN>.");
    // The loop repeats until at least one file is read. ASKYN is asked until its cancel status is
    // 0 or 1, and a "no" or a cancel of 1 leaves the command.
    read_raw_files(files);
    if (files.count > 0) break;
    core::SKIPLN(1);
    MSGLIN("You must plot at least one file!");
    bool again = false;
    int cancel = 0;
    do {
      core::ASKYN("Do you want to try again", again, cancel);
    } while (cancel != 0 && cancel != 1);
    if (!again || cancel == 1) return;
  }
  const int n = files.count;
  const std::span<const int> n_points = std::span<const int>(files.n_points).first(n);
  // Runs once, before any plot, over the YCOL rows that answer 1 draws.
  align_tops(std::span<float>(&core::EQINI.YCOL[0][0], core::kMaxCurves * kColumn), kColumn, n_points);
  const std::span<const float> energies(&core::EQINI.XCOL[0][0], core::kMaxCurves * kColumn);
  float xlo = 0.0f, xhi = 0.0f;
  // One x range over all read files, shared by every plot of this command.
  column_range(energies, kColumn, n_points, xlo, xhi);
  const std::span<const std::string> legends = std::span<const std::string>(files.names).first(n);
  std::vector<std::int32_t> flags(static_cast<std::size_t>(n), 0);
  // The outer loop chooses the files and the inner loop the signal. Answer 0 goes back to the file
  // choice, and status 1 leaves the command.
  while (choose_files(files, flags)) {
    for (;;) {
      core::SKIPLN(1);
      MSGLIN("Choose one of the following:");
      show_options();
      core::PROMPT("Enter number: ");
      std::int32_t answer = 0;
      int status = 0;
      core::GETIRG(answer, 0, 4, status);
      if (status == 1) return;
      if (status != 0) continue;
      if (answer == 0) break;
      // A copy, so that option 4 can hide files without a monitor without changing the flags kept
      // for later plots.
      std::vector<int> shown(flags.begin(), flags.end());
      int plot_status = 0;
      if (answer == 1) {
        MIXPLO(energies, std::span<const float>(&core::EQINI.YCOL[0][0], core::kMaxCurves * kColumn), kColumn, n,
               n_points, legends, shown, "Sample Signal", "Energy (eV)", "MuX", xlo, xhi, {}, 0, plot_status);
        // After the sample MuX the menu closes and the file choice comes back, while options 2 to
        // 4 stay in the menu.
        break;
      }
      if (answer == 2) {
        MIXPLO(energies, files.signal1, kColumn, n, n_points, legends, shown, "Incoming intensity", "Energy (eV)",
               "I0", xlo, xhi, {}, 0, plot_status);
      } else if (answer == 3) {
        MIXPLO(energies, files.signal2, kColumn, n, n_points, legends, shown, "Transmitted intensity", "Energy (eV)",
               "I", xlo, xhi, {}, 0, plot_status);
      } else {
        // Files without a monitor signal have no curve to show.
        for (int i = 0; i < n; ++i) {
          if (files.monitor[i] != core::ipar::kMonitorTransmission &&
              files.monitor[i] != core::ipar::kMonitorFluorescence)
            shown[i] = 0;
        }
        MIXPLO(energies, files.monitor_mux, kColumn, n, n_points, legends, shown, "Monitor Signal", "Energy (eV)",
               "MuX", xlo, xhi, {}, 0, plot_status);
      }
    }
  }
}

}  // namespace plot
