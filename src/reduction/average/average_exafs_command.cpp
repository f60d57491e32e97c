// Average, EXAFS: the console dialogue that shifts, shows and averages
// chi(k) files (.CHI, .CAL) or Fourier-filtered files (.INF).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/choosers/clashes.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "core/console/optmnu.h"
#include "core/console/sellst.h"
#include "core/files/drdchi.h"
#include "core/files/drdinf.h"
#include "core/files/dwrinf.h"
#include "core/files/textfile.h"
#include "core/files/wrchi.h"
#include "numeric/numfmt.h"
#include "plot/mixplo.h"
#include "reduction/average/average.h"
#include "reduction/average/average_command.h"
#include "reduction/average/average_dialogue.h"
#include "transform/dk_cor.h"

namespace reduction {
namespace {

using core::kMaxCurves;
using core::kMaxPoints;

// Both the 13-character display names and the 13-character limit on the chosen output name take
// their length from here.
constexpr std::size_t kNameLength = 13;
constexpr std::size_t kCommentLength = 60;

// Set from the extension by kind_of. Only kInf changes what is read and averaged; kChi and kCal
// are handled alike.
enum class Kind { kChi, kCal, kInf };

struct ExafsFile {
  // Cut or padded to 13 characters by FixedText. This is the form shown in the table, the plot
  // legend and the output comments.
  std::string name;       // 13 characters
  std::string file_name;  // as chosen, in the work directory
  Kind kind = Kind::kChi;
  std::vector<double> k, chi, amplitude, phase;
  // Choice 5 rewrites k but leaves these two alone. range_of and the averaging grid therefore
  // still use the unshifted ends.
  double k_first = 0, k_last = 0;  // as read; shifts leave them
  double r_min = 0, r_max = 0;     // inverse-transform window of an .INF
  // Each choice-5 shift is added to this total, which the table and the saved comments show.
  double shift = 0;                // eV, summed over this run
};

// The kind of a file by the four characters from its name's first ".".
Kind kind_of(const std::string& name) {
  // Only the first "." counts, so "A.B.INF" gives ".B.I" and is read as chi. Without a "." the
  // extension is empty, which also means chi.
  const std::size_t dot = name.find('.');
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot, 4);
  if (extension == ".INF") return Kind::kInf;
  if (extension == ".CAL") return Kind::kCal;
  return Kind::kChi;
}

ExafsFile read_file(const core::FileName& name) {
  ExafsFile f;
  // All three names come from the trimmed chooser entry, so each later use agrees on the spelling.
  f.name = core::FixedText<kNameLength>(name.trimmed()).str();
  f.file_name = name.trimmed();
  f.kind = kind_of(name.trimmed());
  // The buffers are sized to kMaxPoints because the readers fill fixed-size arrays. Only the first
  // n values are kept afterwards. The sd buffers are read and then dropped.
  std::vector<double> k(kMaxPoints), chi(kMaxPoints), a(kMaxPoints), p(kMaxPoints), sd1(kMaxPoints),
      sd2(kMaxPoints), sd3(kMaxPoints);
  int n = 0;
  if (f.kind == Kind::kInf) {
    core::FilterRanges ranges;
    // An .INF also carries amplitude, phase and its inverse-transform R window. The chi readers
    // give only k and chi.
    core::Drdinf(name.trimmed(), {k, chi, a, p, sd1, sd2, sd3}, n, ranges);
    f.amplitude.assign(a.begin(), a.begin() + n);
    f.phase.assign(p.begin(), p.begin() + n);
    f.r_min = ranges.r_min_inverse;
    f.r_max = ranges.r_max_inverse;
  } else {
    core::DRDCHI(name.trimmed(), k, chi, sd1, n);
  }
  f.k.assign(k.begin(), k.begin() + n);
  f.chi.assign(chi.begin(), chi.begin() + n);
  // A file with no points gets a k range of 0 to 0 instead of reading past an empty vector.
  f.k_first = n > 0 ? f.k.front() : 0.0;
  f.k_last = n > 0 ? f.k.back() : 0.0;
  return f;
}

struct Range {
  double low = 0, high = 0;
};

// chi of the flagged files, k-weight 0, over `range`.
// The shift of file `f`'s edge (eV), asked until every k of the file has
// a shifted value: k' = sqrt(k^2 + 0.2625 dE) needs dE >= -k^2 / 0.2625
// at its smallest k. False on escape.
bool ask_edge_shift(const ExafsFile& f, double& de) {
  // Repeats until every k of the file has a shifted value. An empty file passes at once, so
  // min_element below is never called on an empty vector.
  for (;;) {
    if (!ask_real("Enter value for energyshift (eV):", de)) return false;
    const auto without = std::find_if(f.k.begin(), f.k.end(),
                                      [&](double k) { return !transform::shifted_k(k, de).valid; });
    if (without == f.k.end()) return true;
    // The k nearest zero limits how negative dE may be, because k squared is smallest there.
    const double smallest = *std::min_element(f.k.begin(), f.k.end(), [](double a, double b) {
      return std::fabs(a) < std::fabs(b);
    });
    // ceil of a negative value moves it toward zero, so the printed bound is at or just above the
    // exact one. For example, k = 1 with 0.2625 gives -3.8095, which is printed as -3.80.
    const double lowest = std::ceil(-smallest * smallest / transform::kEnergyToK2 * 100.0) / 100.0;
    std::string text = numeric::format_F(lowest, 12, 2), k = numeric::format_F(smallest, 8, 3);
    // format_F pads to a fixed width. The leading blanks are stripped so the numbers sit directly
    // in the sentence.
    text.erase(0, text.find_first_not_of(' '));
    k.erase(0, k.find_first_not_of(' '));
    core::MSGLIN("The energyshift must be at least " + text + " eV for " + f.file_name + ":");
    core::MSGLIN("below it k = " + k + " 1/A has no shifted value.");
  }
}

void plot_files(const std::vector<ExafsFile>& files, std::span<const int> flags, Range range) {
  // Each file fills its own block of kMaxPoints values, laid out in file order. This relies on
  // there being at most kMaxCurves files with at most kMaxPoints points each. The flags then
  // choose which blocks are drawn.
  std::vector<double> k(kMaxCurves * kMaxPoints, 0.0), chi(kMaxCurves * kMaxPoints, 0.0);
  std::vector<int> n_points(kMaxCurves, 0);
  std::vector<std::string> names(kMaxCurves);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::copy(files[i].k.begin(), files[i].k.end(), k.begin() + i * kMaxPoints);
    std::copy(files[i].chi.begin(), files[i].chi.end(), chi.begin() + i * kMaxPoints);
    n_points[i] = static_cast<int>(files[i].k.size());
    names[i] = files[i].name;
  }
  // The 0 is the k-weight, so raw chi is drawn over the given range.
  plot::CHIPLO(static_cast<int>(files.size()), n_points, names, k, chi, 0, range.low, range.high, flags);
}

// The k range of the flagged files as read.
Range range_of(const std::vector<ExafsFile>& files, std::span<const int> flags) {
  // These start from opposite extremes, so the first flagged file sets both ends. With no file
  // flagged the range stays inverted at 1e30 to -1e30.
  Range r{1e30, -1e30};
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (flags[i] != 1) continue;
    r.low = std::min(r.low, files[i].k_first);
    r.high = std::max(r.high, files[i].k_last);
  }
  return r;
}

void show_table(const std::vector<ExafsFile>& files) {
  core::MSGLIN("     Datafile      Eo shift (eV)");
  core::MSGLIN("     --------      -------------");
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Files are numbered from 1, matching the numbers that choices 2, 3 and 5 ask for.
    std::string line = numeric::format_I(long(i + 1), 3) + "   " + files[i].name;
    // The shift goes at column 25, under the "Eo shift" heading.
    core::put_at(line, 25, numeric::format_F(files[i].shift, 6, 2));
    core::MSGLIN(line);
  }
}

enum class Next { kMenu, kEnd };

// Choice 6: the grid, the average, its name, its plot and its file.
Next average_and_save(const std::vector<ExafsFile>& files, bool filtered, Range& last_range) {
  // a starts lowest, b ends highest, both as read; the first wins ties.
  std::size_t a = 0, b = 0;
  // Both indices start at the first file and change only on a strict improvement.
  for (std::size_t i = 1; i < files.size(); ++i) {
    if (files[i].k_first < files[a].k_first) a = i;
    if (files[i].k_last > files[b].k_last) b = i;
  }
  const auto curve = [&](const ExafsFile& f) {
    // For chi files the amplitude and phase are left empty, so average_exafs averages chi alone.
    return filtered ? ExafsCurve{f.k, f.chi, f.amplitude, f.phase} : ExafsCurve{f.k, f.chi, {}, {}};
  };
  std::vector<ExafsCurve> curves;
  for (const ExafsFile& f : files) curves.push_back(curve(f));
  // The grid runs from the lowest start (file a) to the highest end (file b), using the as-read
  // ends.
  std::vector<double> grid = exafs_grid(curves[a], curves[b], kMaxPoints);
  ExafsAverage avg = average_exafs(grid, curves);
  // Only a message is shown here. The average is still named, plotted and saved with whatever
  // points it has.
  if (avg.uncovered_point) {
    core::ERRNUM("AVGCHI", 1);
    core::MSGLIN("    Nothing to average");
  }
  // The grid is cut to the number of points the average actually produced before anything is
  // plotted or written.
  grid.resize(avg.n_points);

  std::vector<std::string> averaged;
  for (const ExafsFile& f : files) averaged.push_back(f.file_name);
  std::string name;
  // Cancelling the chooser goes back to the menu with the files unchanged. Only a save ends the
  // command.
  if (!choose_average_output("Save averaged data", filtered ? ".INF" : ".CHI", kNameLength, averaged, name))
    return Next::kMenu;

  const std::array<int, 1> one = {1};
  const std::array<int, 1> n_points = {static_cast<int>(grid.size())};
  const std::array<std::string, 1> names = {name};
  // CHIPLO expects blocks of kMaxPoints, so the single curve is padded with zeros.
  std::vector<double> k(grid), chi(avg.chi.begin(), avg.chi.begin() + grid.size());
  k.resize(kMaxPoints, 0.0);
  chi.resize(kMaxPoints, 0.0);
  // The average is drawn over the range of the last plot shown, not over its own grid.
  plot::CHIPLO(1, n_points, names, k, chi, 0, last_range.low, last_range.high, one);

  // Each comment line is padded or cut to 60 characters. The heading comes first, then one line
  // per file with its total shift at column 20.
  std::vector<std::string> comments = {core::FixedText<kCommentLength>(" Averaged files    Eo shift (eV)").str()};
  for (const ExafsFile& f : files) {
    std::string line = "   " + f.name;
    core::put_at(line, 20, numeric::format_F(f.shift, 6, 2));
    comments.push_back(core::FixedText<kCommentLength>(line).str());
  }
  const std::size_t n = grid.size();
  if (!filtered) {
    // The chooser has confirmed a replacement: write without asking again.
    const core::FileStatus written = core::write_chi_file(
        core::work_path(name), name, std::span<const double>(grid), std::span(avg.chi).first(n),
        std::span(avg.sd_chi).first(n), comments);
    if (!written.ok) core::io_error_exit(written);
    return Next::kEnd;
  }
  core::FilterRanges ranges;
  // The k ranges of the output are the ends of the averaged grid, or 0 when it is empty.
  ranges.k_min_reliable = ranges.k_min_forward = n > 0 ? grid.front() : 0.0;
  ranges.k_max_reliable = ranges.k_max_forward = n > 0 ? grid.back() : 0.0;
  for (const ExafsFile& f : files) {
    // The R window is the mean of the files' windows. For example, r_min values of 1.0 and 1.4
    // give 1.2.
    ranges.r_min_inverse += f.r_min / double(files.size());
    ranges.r_max_inverse += f.r_max / double(files.size());
  }
  const core::FilteredColumns columns{grid,
                                      std::span(avg.chi).first(n),
                                      std::span(avg.amplitude).first(n),
                                      std::span(avg.phase).first(n),
                                      std::span(avg.sd_chi).first(n),
                                      std::span(avg.sd_amplitude).first(n),
                                      std::span(avg.sd_phase).first(n)};
  // Dwrinf gets a rule that refuses any path that is one of the averaged files.
  core::Dwrinf(columns, name, "average", ranges, {[&](const std::string& path) {
                 return core::refusal_among(path, averaged, "is one of the averaged files");
               }});
  return Next::kEnd;
}

}  // namespace

void AVGCHI() {
  core::CLRCON();
  core::MSGLIN("     A V E R A G I N G   .CHI,   .INF,   A N D   .CAL   F I L E S");
  core::MSGLIN("     ------------------------------------------------------------");
  const std::array<std::string, 3> types = {".CHI", ".CAL", ".INF"};
  std::vector<core::FileName> names;
  if (!choose_files("Select file", types, names)) return;

  // Filtered averaging needs every file to be .INF. A mix of .INF and other files can still go on
  // after a yes, but is then averaged as chi.
  const auto inf_count = std::count_if(names.begin(), names.end(),
                                       [](const core::FileName& n) { return kind_of(n.trimmed()) == Kind::kInf; });
  bool filtered = inf_count == std::ptrdiff_t(names.size());
  if (inf_count > 0 && !filtered) {
    core::MSGLIN("Filenames entered are not of the same type!");
    bool go_on = false;
    int cancel = 0;
    core::ASKYN("Do you want to continue", go_on, cancel);
    if (!go_on || cancel != 0) return;
  }
  core::MSGLIN(filtered ? "Averaging of Fourier Filtered data will be done." : "Averaging of CHI data will be done.");
  core::MSGLIN("Reading files, one moment please...");
  // Every file is read before anything is shown or written.
  std::vector<ExafsFile> files;
  for (const core::FileName& name : names) files.push_back(read_file(name));

  // The array has a slot for every possible file. Only the first files.size() slots matter.
  std::array<int, kMaxCurves> flags = {};
  Range last_range;
  const auto plot_all = [&] {
    flags.fill(0);
    // Only the slots of the files present are set. The rest stay 0 from the fill above.
    std::fill_n(flags.begin(), files.size(), 1);
    last_range = range_of(files, flags);
    plot_files(files, flags, last_range);
  };
  plot_all();

  const std::vector<std::string> options = {"Escape from average.",       "Plot all files.",
                                            "Plot files in pairs.",       "Plot a number of files.",
                                            "Exclude one or more files.", "Shift inflection point (Eo) of a file.",
                                            "Average these files"};
  for (;;) {
    // Checked on every pass because exclusion can leave fewer than two files.
    if (less_than_two_files(files.size())) return;
    show_table(files);
    std::int32_t choice = 0;
    int status = 0;
    // The 6 is the highest choice offered, matching the last of the seven options.
    core::OPTMNU(6, options, 0, 0, "None", status, choice);
    if (status != 0 || choice == 0) return;
    const int n = static_cast<int>(files.size());
    std::vector<std::string> file_names;
    // The names are rebuilt on every pass so that the choosers match the current list after
    // exclusions.
    for (const ExafsFile& f : files) file_names.push_back(f.name);
    if (choice == 1) {
      plot_all();
    } else if (choice == 2) {
      plot_in_pairs(n, [&](std::span<const int> pair) {
        last_range = range_of(files, pair);
        plot_files(files, pair, last_range);
      });
    } else if (choice == 3) {
      int selection = 0;
      // The chooser edits flags in place. Those flags are plotted only when the choice is
      // confirmed.
      core::SELLST(n, file_names, "Select files to plot", flags, selection);
      if (selection == core::kSelectionConfirmed) {
        last_range = range_of(files, flags);
        plot_files(files, flags, last_range);
      }
    } else if (choice == 4) {
      // The ticks start from the current plot flags. remove_ticked gets no flags to move, because
      // plot_all rebuilds them.
      std::array<int, kMaxCurves> ticks = flags;
      int selection = 0;
      core::SELLST(n, file_names, "Select files to exclude", ticks, selection);
      if (selection != core::kSelectionConfirmed) continue;
      remove_ticked(files, ticks);
      // With fewer than two files left, nothing is plotted and the check at the top of the loop
      // ends the command.
      if (files.size() >= 2) plot_all();
    } else if (choice == 5) {
      std::int32_t k = 0;
      if (!ask_file_number("Enter number of file to be shifted:", n, k)) continue;
      // ask_file_number gives a value from 1 to n, so k - 1 is a valid index.
      ExafsFile& f = files[k - 1];
      double de = 0.0;
      if (!ask_edge_shift(f, de)) continue;
      f.shift += de;
      // The k values are replaced in place and so build up over repeated shifts. k_first and
      // k_last keep the as-read ends.
      for (double& value : f.k) value = transform::DK_COR(value, de);
      plot_all();
    } else if (choice == 6) {
      if (average_and_save(files, filtered, last_range) == Next::kEnd) return;
    }
  }
}

}  // namespace reduction
