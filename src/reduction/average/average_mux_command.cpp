// Average, MuX: the console dialogue that aligns, shows and averages the
// absorption of several measurements.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/blocks/ininam.h"
#include "core/choosers/clashes.h"
#include "core/choosers/datapath.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "core/console/optmnu.h"
#include "core/console/sellst.h"
#include "core/files/clock.h"
#include "core/files/crjou.h"
#include "core/files/inilayout.h"
#include "core/files/rnwini.h"
#include "core/files/textfile.h"
#include "core/files/wnwini.h"
#include "numeric/bragsc.h"
#include "numeric/calmux.h"
#include "numeric/csakm.h"
#include "numeric/numfmt.h"
#include "plot/mixplo.h"
#include "plot/plevnt.h"
#include "reduction/average/average.h"
#include "reduction/average/average_command.h"
#include "reduction/average/average_dialogue.h"

namespace reduction {
namespace {

using core::kMaxCurves;
using core::kMaxPoints;
using numeric::format_F;
using numeric::format_I;

constexpr int kStatusAccepted = 0;
constexpr int kStatusEscape = 1;

// The energy shifts of the file slots: set by hand or by the automatic
// alignment, kept from one run of the command to the next.
std::array<float, kMaxCurves> slot_shifts = {};

// One measurement of the average as loaded.
struct Measurement {
  core::FileName file_name;      // the .INI file
  core::FileName title;          // its title (normally the raw file's name)
  std::vector<float> energy;     // as stored
  std::vector<float> mux;        // MuX, moved vertically
  std::vector<float> signal3;    // the third signal, for the output file
  float d_spacing = 0;           // Å
  float reference_energy = 0;    // monitor edge, or the first energy without a monitor
  float calibration = 0;         // the monitor calibration, 0 without a monitor
  // Derived by recompute(): shifted energies, their spline, the edge point.
  std::vector<float> shifted, breaks, coef;
  std::size_t edge = 0;
  std::size_t n() const { return energy.size(); }
  float edge_energy() const { return shifted[edge]; }
};

struct Session {
  std::vector<Measurement> files;
  std::array<int, kMaxCurves> flags = {};
  float window_low = 0, window_high = 0, full_low = 0, full_high = 0;
  std::string date, time;
};

// The shifted axes, splines and edge points of every file, the ranges,
// and all plot flags set.
void recompute(Session& s) {
  for (std::size_t i = 0; i < s.files.size(); ++i) {
    Measurement& m = s.files[i];
    const float shift = slot_shifts[i] + m.calibration;
    m.shifted = m.energy;
    // A zero angle change leaves the axis as it is; the rescale is not
    // needed then, and files without a d-spacing (MuX given) need none.
    if (shift != 0.0f) numeric::BRAGSC(m.energy, shift, 0.0f, m.reference_energy, m.d_spacing, m.shifted);
    m.breaks.assign(m.n(), 0.0f);
    m.coef.assign(4 * m.n(), 0.0f);
    numeric::CSAKM(m.shifted, m.mux, m.breaks, m.coef);
    m.edge = edge_point({m.breaks, m.coef});
  }
  const Measurement& first = s.files.front();
  s.window_low = first.edge_energy() - 30.0f;
  s.window_high = first.edge_energy() + 50.0f;
  s.full_low = first.shifted.front();
  s.full_high = first.shifted.back();
  for (const Measurement& m : s.files) {
    s.full_low = std::min(s.full_low, m.shifted.front());
    s.full_high = std::max(s.full_high, m.shifted.back());
  }
  s.flags.fill(0);
  std::fill_n(s.flags.begin(), s.files.size(), 1);
}

// The multi-curve plot of the flagged files over [low, high]; the plot's
// status (plot::kPlotEscaped when the user left it with Escape).
int plot_files(const Session& s, std::span<const int> flags, float low, float high) {
  std::vector<float> x(kMaxCurves * kMaxPoints, 0.0f), y(kMaxCurves * kMaxPoints, 0.0f);
  std::vector<int> n_points(kMaxCurves, 0);
  std::vector<std::string> names(kMaxCurves);
  for (std::size_t i = 0; i < s.files.size(); ++i) {
    const Measurement& m = s.files[i];
    std::copy(m.shifted.begin(), m.shifted.end(), x.begin() + i * kMaxPoints);
    std::copy(m.mux.begin(), m.mux.end(), y.begin() + i * kMaxPoints);
    n_points[i] = static_cast<int>(m.n());
    names[i] = m.title.str();
  }
  int status = 0;
  plot::MIXPLO(x, y, kMaxPoints, static_cast<int>(s.files.size()), n_points, names, flags, "AVERAGE",
               "Energy (eV)", "MuX", low, high, {}, 0, status);
  return status;
}

std::vector<std::string> titles_of(const Session& s) {
  std::vector<std::string> titles;
  for (const Measurement& m : s.files) titles.push_back(m.title.str());
  return titles;
}

// The plot menu of the average.
void AVGPLT(Session& s) {
  std::array<int, kMaxCurves> ticks = s.flags;
  for (;;) {
    core::SKIPLN(1);
    core::MSGLIN("Choose one of the following:");
    core::SKIPLN(1);
    core::MSGLIN("  0.  Ready with plotting.");
    core::MSGLIN("  1.  Plot files in pairs.");
    core::MSGLIN("  2.  Select a number of files.");
    core::MSGLIN("  3.  Plot all files.");
    core::SKIPLN(1);
    core::PROMPT("Enter number: ");
    std::int32_t choice = 0;
    int status = 0;
    core::GETIRG(choice, 0, 3, status);
    if (status == kStatusEscape) return;
    if (status != kStatusAccepted) continue;
    const int n = static_cast<int>(s.files.size());
    if (choice == 0) return;
    if (choice == 1) {
      core::MSGLIN(
          "One file will be plotted with all other files, one by one. Enter number of this one file.");
      std::int32_t k = 0;
      if (!ask_file_number("Enter number: ", n, k)) continue;
      // Escape on any plot of the series ends it.
      for (int i = 1; i <= n; ++i) {
        if (i == k) continue;
        std::array<int, kMaxCurves> pair = {};
        pair[k - 1] = pair[i - 1] = 1;
        if (plot_files(s, pair, s.window_low, s.window_high) == plot::kPlotEscaped) break;
      }
    } else if (choice == 2) {
      int selection = 0;
      core::SELLST(n, std::span<const std::string>(titles_of(s)), "Select files to plot", ticks, selection);
      if (selection == core::kSelectionConfirmed) plot_files(s, ticks, s.window_low, s.window_high);
    } else {
      plot_files(s, s.flags, s.window_low, s.window_high);
    }
  }
}

// The table of files, edges and shifts.
void show_table(const Session& s) {
  // A line of texts placed at their columns.
  const auto placed = [](std::initializer_list<std::pair<int, const char*>> items) {
    std::string line;
    for (const auto& [column, text] : items) core::put_at(line, column, text);
    return line;
  };
  core::CLRCON();
  core::MSGLIN(placed({{12, "FILES"}, {50, "EDGE ENERGIES"}, {70, "SHIFTS"}}));
  core::MSGLIN(placed({{6, "Data"}, {22, "INI"}, {34, "start  end    monitor  sample"}, {68, "init    here"}}));
  core::MSGLIN(placed({{4, "--------"}, {19, "----------"}, {34, "-----------  -----------------"},
                       {67, "-------------"}}));
  for (std::size_t i = 0; i < s.files.size(); ++i) {
    const Measurement& m = s.files[i];
    core::MSGLIN(format_I(long(i + 1), 2) + " " + m.title.str() + " " + m.file_name.str() +
                 format_I(std::lround(m.shifted.front()), 6) + format_I(std::lround(m.shifted.back()), 6) +
                 " " + format_F(m.reference_energy, 9, 2) + format_F(m.edge_energy(), 9, 2) +
                 format_F(m.calibration, 8, 2) + format_F(slot_shifts[i], 8, 2));
  }
}

// Drops the files whose ticks are set; their shifts go with them.
void exclude(Session& s, std::span<const int> ticks) {
  std::vector<Measurement> kept;
  std::array<float, kMaxCurves> shifts = {};
  for (std::size_t i = 0; i < s.files.size(); ++i) {
    if (ticks[i] == 1) continue;
    shifts[kept.size()] = slot_shifts[i];
    kept.push_back(std::move(s.files[i]));
  }
  std::copy(shifts.begin(), shifts.begin() + kept.size(), slot_shifts.begin());
  s.files = std::move(kept);
}

// The journal of the average: its name, the first file's journal head up
// to its d-spacing line, the AVERAGING line and the titles of the files.
std::vector<std::string> average_journal(const Session& s, const std::string& journal_name) {
  std::vector<std::string> lines = {"", " " + journal_name};
  std::vector<std::string> first;
  const std::string first_journal = core::journal_of(s.files.front().file_name.trimmed());
  if (core::read_text_file(core::work_path(first_journal), first).ok) {
    const auto dspace = std::find_if(first.begin(), first.end(), [](const std::string& l) {
      return l.find("DSPACE=") != std::string::npos;
    });
    if (dspace != first.end()) {
      for (auto l = first.begin() + std::min<std::ptrdiff_t>(2, dspace - first.begin()); l <= dspace; ++l)
        // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
        lines.push_back(std::string(" ").append(*l, 0, 80));
    }
  }
  std::string averaging = " AVERAGING";
  core::put_at(averaging, 26, numeric::format_A(s.date, 9) + "     " + s.time);
  lines.push_back(averaging);
  lines.push_back("   FILES:");
  for (const Measurement& m : s.files) lines.push_back("   " + m.title.str().substr(0, 13));
  return lines;
}

enum class Next { kMenu, kEnd };

// Why the average may not be written as the .INI at `path`: it would be
// one of the averaged files, its journal the journal of one (of a file
// named like a journal, the file itself), or the journal would have the
// .INI's own name, or it is another measurement's; "" when it may.
std::string output_refusal(const Session& s, const std::string& path) {
  std::vector<std::string> averaged, journals;
  for (const Measurement& m : s.files) {
    averaged.push_back(m.file_name.trimmed());
    journals.push_back(core::journal_of(m.file_name.trimmed()));
  }
  const std::string name = core::file_part(path);
  if (std::string refused = core::refusal_among(path, averaged, "is one of the averaged files"); !refused.empty())
    return refused;
  if (std::string clash = core::journal_clash(path); !clash.empty()) return clash;
  const std::string journal = core::journal_of(name);
  const std::string journal_path = core::work_path(journal);
  for (std::size_t i = 0; i < journals.size(); ++i)
    if (core::same_file(journal_path, core::work_path(journals[i])))
      return name + ": its journal " + journal + " is the journal of " + averaged[i] + ", one of the averaged files" +
             core::why_one_file(journal, journals[i]);
  return core::journal_refusal(path);
}

// Choice 5: average on one file's grid, show and save.
Next average_and_save(Session& s) {
  const int n = static_cast<int>(s.files.size());
  core::MSGLIN("To average an energy grid is needed. Here the energyvalues of a file are used.");
  std::int32_t g = 0;
  if (!ask_file_number("Enter filenumber:", n, g)) return Next::kMenu;
  const Measurement& grid_file = s.files[g - 1];
  const std::vector<float> grid = grid_file.shifted;
  std::vector<MuxSpline> splines;
  for (const Measurement& m : s.files) splines.push_back({m.breaks, m.coef});
  std::vector<float> averaged(grid.size());
  average_on_grid(grid, splines, averaged);

  // Offered: a name the command takes (the first file's base with "_AV"),
  // or none.
  std::vector<std::string> file_names;
  for (const Measurement& m : s.files) file_names.push_back(m.file_name.trimmed());
  std::string offer = average_output_offer(file_names, ".INI", core::kFileNameLength);
  if (!offer.empty() && !output_refusal(s, core::work_path(offer)).empty()) offer.clear();
  core::FileName name;
  name = offer;
  const core::OutputRule rule = {[&](const std::string& path) { return output_refusal(s, path); }};
  if (!core::choose_measurement_output("Averaged Data", name, rule)) return Next::kEnd;
  core::ININAM.INIFNM = name;
  core::ININAM.JOUNAM = core::journal_of(name.trimmed());
  const std::string ini_name = core::ININAM.INIFNM.trimmed();
  const std::string journal_name = core::ININAM.JOUNAM.trimmed();

  bool yes = false;
  int cancel = 0;
  core::ASKYN("Do you want to plot the averaged data", yes, cancel);
  if (cancel != 0) return Next::kEnd;
  if (yes) {
    std::vector<std::string> legend = {" " + ini_name, " ", " Files averaged:", " "};
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    for (const Measurement& m : s.files) legend.push_back(std::string(" ").append(m.title.str()));
    // A blank key column, then 16 characters of text.
    for (std::string& l : legend) l = core::FixedText<17>(l).str();
    const std::array<int, 1> n_points = {static_cast<int>(grid.size())};
    std::vector<float> x(grid), y(averaged);
    x.resize(kMaxPoints, 0.0f);
    y.resize(kMaxPoints, 0.0f);
    int plot_status = 0;
    plot::LEGPLO(x, y, kMaxPoints, 1, n_points, legend, static_cast<int>(legend.size()), "Average",
                 "Energy (eV)", "MuX", s.window_low, s.window_high, {}, 0, plot_status);
  }

  // The journal head is taken before the .INI is written: an average
  // saved over the first file keeps it.
  const std::vector<std::string> journal = average_journal(s, journal_name);
  auto& ipar = core::EQINI.IPAR;
  auto& rpar = core::EQINI.RPAR;
  ipar[core::ipar::kExperiment] = core::ipar::kMuxGiven;
  ipar[core::ipar::kMonitor] = core::ipar::kMonitorNone;
  ipar[core::ipar::kFileCount] = n;
  ipar[core::ipar::kPoints] = static_cast<std::int32_t>(grid.size());
  ipar[core::ipar::kStep] = core::ipar::kStepNone;
  rpar[core::rpar::kMonitorEdge] = 0.0f;
  rpar[core::rpar::kCalibrationShift] = 0.0f;
  // The last file's corrections name its own points: the average has none.
  core::clear_corrections(ipar, rpar);
  std::vector<float> signal2 = s.files.front().mux, signal3 = s.files.back().signal3;
  signal2.resize(grid.size(), 0.0f);
  signal3.resize(grid.size(), 0.0f);
  core::write_new_measurement(
      ini_name, core::encode_ini("AVERAGED", grid, averaged, signal2, signal3, ipar, rpar, core::EQINI.XTAL.str()),
      journal_name, core::joined_text_lines(journal));
  core::MSGLIN("File " + ini_name + " created.");
  core::MSGLIN("File " + journal_name + " created.");
  core::PRSRET(1);
  return Next::kEnd;
}

// Reads the chosen files; false when one cannot be read (its box shown).
bool read_files(Session& s, std::span<const core::FileName> names) {
  std::vector<float> energy(kMaxPoints), signal1(kMaxPoints), signal2(kMaxPoints), signal3(kMaxPoints);
  for (const core::FileName& name : names) {
    Measurement m;
    m.file_name = name;
    if (core::RNWINI(name.trimmed(), m.title, energy, signal1, signal2, signal3, core::EQINI.IPAR,
                     core::EQINI.RPAR, core::EQINI.XTAL) != core::kIniRead)
      return false;
    const auto& ipar = core::EQINI.IPAR;
    const auto& rpar = core::EQINI.RPAR;
    const std::size_t n = static_cast<std::size_t>(std::clamp<std::int32_t>(ipar[core::ipar::kPoints], 0, kMaxPoints));
    m.energy.assign(energy.begin(), energy.begin() + n);
    m.mux.assign(n, 0.0f);
    numeric::CALMUX(std::span(signal1).first(n), std::span(signal2).first(n), ipar[core::ipar::kExperiment], m.mux);
    m.signal3.assign(signal3.begin(), signal3.begin() + n);
    m.d_spacing = rpar[core::rpar::kDSpacing];
    const bool monitor = ipar[core::ipar::kMonitor] != core::ipar::kMonitorNone;
    m.reference_energy = monitor ? rpar[core::rpar::kMonitorEdge] : (n > 0 ? m.energy.front() : 0.0f);
    m.calibration = monitor ? rpar[core::rpar::kCalibrationShift] : 0.0f;
    s.files.push_back(std::move(m));
  }
  return true;
}

}  // namespace

void forget_average_shifts() { slot_shifts.fill(0.0f); }

void AVGINI() {
  for (;;) {
    Session s;
    const core::ClockTime now = core::clock_now();
    s.date = core::date_mmddyy(now) + " ";
    s.time = core::time_hhmmss(now);
    core::CLRCON();
    core::MSGLIN("     A V E R A G E");
    core::MSGLIN("     =============");
    std::array<core::FileName, kMaxCurves> names;
    int count = 0, status = 0;
    const std::array<std::string, 1> types = {".INI"};
    core::GTFNMS("Enter filename: ", types, kMaxCurves, count, names, status);
    if (status != core::kChosen) return;
    // One measurement named twice would weigh twice and count as two.
    if (const std::string twice = core::chosen_twice(std::span(names).first(count)); !twice.empty()) {
      core::ERRBOX(twice + "; choose the files again");
      continue;
    }
    if (!read_files(s, std::span(names).first(count))) return;
    for (std::size_t i = s.files.size(); i-- > 0;) {
      if (s.files[i].title.str().starts_with("AVERAGED")) {
        core::MSGLIN("File " + s.files[i].file_name.str() + " is an averaged file. It will be skipped.");
        s.files.erase(s.files.begin() + std::ptrdiff_t(i));
      } else if (s.files[i].n() < 2) {
        // No spline, no edge and no range without two points.
        core::MSGLIN("File " + s.files[i].file_name.str() + " has fewer than two points. It will be skipped.");
        s.files.erase(s.files.begin() + std::ptrdiff_t(i));
      }
    }
    core::EQINI.IPAR[core::ipar::kFileCount] = static_cast<std::int32_t>(s.files.size());
    if (s.files.size() < 2) {
      core::MSGLIN("You must average at least two files!");
      bool again = false;
      int cancel = 0;
      core::ASKYN("Do you want to try again", again, cancel);
      if (again && cancel == 0) continue;
      return;
    }
    std::vector<std::span<float>> curves;
    for (Measurement& m : s.files) curves.push_back(m.mux);
    align_vertically(curves);
    recompute(s);
    plot_files(s, s.flags, s.full_low, s.full_high);
    plot_files(s, s.flags, s.window_low, s.window_high);

    const std::vector<std::string> options = {
        "Escape from average.", "Plotting of files.", "Exclude one or more files.",
        "Shift energy axis of a file (manual).", "Automatic shifting of energy axis of all files.",
        "Average MuX of these files"};
    for (;;) {
      if (less_than_two_files(s.files.size())) return;
      show_table(s);
      std::int32_t choice = 0;
      core::OPTMNU(5, options, 0, 0, "None", status, choice);
      if (status != kStatusAccepted || choice == 0) return;
      const int n = static_cast<int>(s.files.size());
      if (choice == 1) {
        AVGPLT(s);
      } else if (choice == 2) {
        std::array<int, kMaxCurves> ticks = s.flags;
        int selection = 0;
        core::SELLST(n, std::span<const std::string>(titles_of(s)), "Select files to exclude", ticks, selection);
        if (selection == core::kSelectionConfirmed) exclude(s, ticks);
      } else if (choice == 3) {
        std::int32_t k = 0;
        if (!ask_file_number("Enter number of file to be shifted:", n, k)) continue;
        double shift = 0.0;
        if (!ask_real("Enter value for energyshift (eV):", shift)) continue;
        slot_shifts[k - 1] = static_cast<float>(shift);
        recompute(s);
        plot_files(s, s.flags, s.window_low, s.window_high);
      } else if (choice == 4) {
        std::int32_t r = 0;
        if (!ask_file_number("Select number of file to which other files should be shifted:", n, r)) continue;
        std::vector<float> edges;
        for (const Measurement& m : s.files) edges.push_back(m.edge_energy());
        align_to_reference(slot_shifts, edges, std::size_t(r - 1));
        recompute(s);
        plot_files(s, s.flags, s.window_low, s.window_high);
      } else if (choice == 5) {
        if (average_and_save(s) == Next::kEnd) return;
      }
    }
  }
}

}  // namespace reduction
