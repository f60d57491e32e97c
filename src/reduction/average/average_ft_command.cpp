// Average, Fourier Transform: the console dialogue that checks, shows and
// averages transforms as complex numbers.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/msglin.h"
#include "core/console/optmnu.h"
#include "core/console/sellst.h"
#include "core/files/rdftfl.h"
#include "core/files/textfile.h"
#include "core/files/wrftfl.h"
#include "numeric/numfmt.h"
#include "plot/ftplo.h"
#include "reduction/average/average.h"
#include "reduction/average/average_command.h"
#include "reduction/average/average_dialogue.h"

namespace reduction {
namespace {

using core::kMaxCurves;
using core::kMaxPoints;

// This limits the output name chosen in average_and_save. It also cuts the display names and the
// source names of the output file.
constexpr std::size_t kNameLength = 13;
// Transforms whose R values differ from the first one's by more than this
// are not on its grid.
constexpr double kGridTolerance = 1e-4;  // Å

struct Transform {
  std::string name;       // 13 characters
  std::string file_name;  // as chosen, in the work directory
  std::string source;     // the file it was made from
  // The leading blank is removed on reading. The label in correction_text is shown after it.
  std::string reference;  // 13 characters
  double k_lower = 0, k_upper = 0;
  int k_weight = 0, ft_type = 0;
  std::vector<double> r;
  std::vector<std::complex<double>> values;
};

// "uncorrected", or the correction and its reference in 29 characters.
std::string correction_text(const Transform& t) {
  // ft_type 1 means phase corrected and 2 means phase and amplitude corrected. Any other value is
  // shown as uncorrected.
  if (t.ft_type == 1) return core::FixedText<29>("phase corrected by: " + t.reference).str();
  if (t.ft_type == 2) return core::FixedText<29>("pha & amp corr by: " + t.reference).str();
  return "uncorrected";
}

// The plot of the flagged transforms (mode 4, R 0 to 8 Å), with the
// k weighting and correction of the first.
void plot_transforms(const std::vector<Transform>& files, std::span<const int> flags) {
  // Only flagged transforms take a column, and they are packed one after another. The column index
  // is therefore the count of transforms placed so far, not i.
  std::vector<double> r(kMaxCurves * kMaxPoints, 0.0);
  std::vector<std::complex<double>> cft(kMaxCurves * kMaxPoints);
  std::vector<int> n_r, shown_flags;
  std::vector<std::string> names;
  std::vector<double> kmin, kmax;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (flags[i] != 1) continue;
    const std::size_t column = names.size();
    std::copy(files[i].r.begin(), files[i].r.end(), r.begin() + column * kMaxPoints);
    std::copy(files[i].values.begin(), files[i].values.end(), cft.begin() + column * kMaxPoints);
    n_r.push_back(static_cast<int>(files[i].r.size()));
    names.push_back(files[i].name);
    kmin.push_back(files[i].k_lower);
    kmax.push_back(files[i].k_upper);
    shown_flags.push_back(1);
  }
  // With nothing flagged, FTPLO is not called at all.
  if (names.empty()) return;
  // Only the first file's k-weight, correction and reference are passed, for every curve.
  // transforms_agree makes the k-weights equal.
  plot::FTPLO(static_cast<int>(names.size()), n_r, names, r, cft, files.front().k_weight, kmin, kmax,
              files.front().ft_type, files.front().reference, 4, 0.0, 8.0, shown_flags);
}

void show_table(const std::vector<Transform>& files) {
  core::MSGLIN("    Datafile    Sourcefile    Kmin   Kmax  Kwe");
  core::MSGLIN("    --------    ----------    ----   ----  ---");
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Transform& t = files[i];
    // The number has width 2. The source starts at column 17, and the k range, weight and
    // correction start at column 32.
    std::string line = numeric::format_I(long(i + 1), 2) + "  " + t.name;
    core::put_at(line, 17, t.source);
    core::put_at(line, 32,
                 numeric::format_F(t.k_lower, 4, 2) + "  " + numeric::format_F(t.k_upper, 5, 2) + "  " +
                     numeric::format_I(t.k_weight, 2) + "   " + correction_text(t));
    core::MSGLIN(line);
  }
}

// The checks of the transforms against the first; false (after the
// messages) when one fails.
bool transforms_agree(const std::vector<Transform>& files) {
  // The first file is checked against itself too. It passes the k-weight and grid checks but can
  // still fail the start-at-zero check.
  const Transform& first = files.front();
  const std::string first_name = numeric::without_trailing_blanks(first.name);
  // Every file is checked, so every failure is reported before returning.
  bool agree = true;
  for (const Transform& t : files) {
    const std::string name = numeric::without_trailing_blanks(t.name);
    // An empty R axis is reported as not starting at 0.
    if (t.r.empty() || t.r.front() != 0.0) {
      core::MSGLIN(name + " does not start at 0.");
      agree = false;
    }
    if (t.k_weight != first.k_weight) {
      core::MSGLIN(name + " was calculated with a different k-weighting than " + first_name + ".");
      agree = false;
    }
    // A transform may be longer than the first one. Only the first one's points are compared, each
    // within kGridTolerance.
    bool same_grid = t.r.size() >= first.r.size();
    for (std::size_t j = 0; same_grid && j < first.r.size(); ++j)
      same_grid = std::abs(t.r[j] - first.r[j]) <= kGridTolerance;
    if (!same_grid) {
      core::MSGLIN(name + " does not have the R grid of " + first_name + ".");
      agree = false;
    }
  }
  return agree;
}

// Averages, asks for the name and writes the file; false when the user
// cancelled the name.
bool average_and_save(const std::vector<Transform>& files) {
  // The first transform's length sets the length of the average. Every transform must have at
  // least that many values.
  const std::size_t n = files.front().r.size();
  std::vector<std::span<const std::complex<double>>> values;
  for (const Transform& t : files) values.emplace_back(std::span(t.values).first(n));
  std::vector<std::complex<double>> mean(n), spread(n);
  // The mean and spread are written into the two vectors of length n.
  average_transforms(values, mean, spread);

  std::vector<std::string> averaged;
  for (const Transform& t : files) averaged.push_back(t.file_name);
  std::string name;
  // The title is passed exactly as written.
  if (!choose_average_output("Save averaged Fourier Transfor", ".FT", kNameLength, averaged, name)) return false;

  std::vector<std::string> sources;
  std::vector<double> k_lower, k_upper;
  for (const Transform& t : files) {
    sources.push_back(t.name);
    k_lower.push_back(t.k_lower);
    k_upper.push_back(t.k_upper);
  }
  core::TransformFile out;
  // The header of the output is taken from the first transform. The sources are the 13-character
  // names of the averaged files, each with its own k range.
  out.sources = sources;
  out.source_length = kNameLength;
  out.k_lower = k_lower;
  out.k_upper = k_upper;
  out.k_weight = files.front().k_weight;
  out.ft_type = files.front().ft_type;
  out.reference_name = files.front().reference;
  // The R axis of the first transform, cut to n points, is the axis of the average.
  out.r = std::span(files.front().r).first(n);
  out.transform = mean;
  out.spread = spread;
  core::WRFTFL(name, out);
  return true;
}

}  // namespace

void AVGFT() {
  std::array<int, kMaxCurves> flags;
  // Every slot is flagged, so the first plot shows all the files read.
  flags.fill(1);
  core::CLRCON();
  core::MSGLIN("     A V E R A G I N G   .FT   F I L E S");
  core::MSGLIN("     -----------------------------------");
  const std::array<std::string, 1> types = {".FT"};
  std::vector<core::FileName> names;
  if (!choose_files("Enter filename: ", types, names)) return;

  core::MSGLIN("Reading files, one moment please...");
  std::vector<Transform> files;
  std::vector<double> r(kMaxPoints);
  std::vector<std::complex<double>> values(kMaxPoints), spread(kMaxPoints);
  for (const core::FileName& name : names) {
    Transform t;
    t.name = core::FixedText<kNameLength>(name.trimmed()).str();
    t.file_name = name.trimmed();
    core::TransformHeader header;
    int n = 0;
    core::RDFTFL(name.trimmed(), header, r, values, spread, n, 14, kNameLength);
    // The source and reference lose their trailing blanks and at most one leading blank.
    t.source = numeric::without_trailing_blanks(header.source_text);
    if (!t.source.empty() && t.source.front() == ' ') t.source.erase(0, 1);
    t.reference = header.reference_text;
    if (!t.reference.empty() && t.reference.front() == ' ') t.reference.erase(0, 1);
    t.k_lower = header.k_lower;
    t.k_upper = header.k_upper;
    t.k_weight = header.k_weight;
    t.ft_type = header.ft_type;
    t.r.assign(r.begin(), r.begin() + n);
    t.values.assign(values.begin(), values.begin() + n);
    files.push_back(std::move(t));
  }
  // If any check fails, all the messages have already been shown. A RETURN pause follows and the
  // command ends without a menu.
  if (!transforms_agree(files)) {
    core::PRSRET(1);
    return;
  }
  plot_transforms(files, flags);

  const std::vector<std::string> options = {"Escape from average.",        "Plot all files.",
                                            "Plot files in pairs.",        "Plot a number of files.",
                                            "Exclude one or more files.", "Average these files."};
  for (;;) {
    if (less_than_two_files(files.size())) return;
    show_table(files);
    std::int32_t choice = 0;
    int status = 0;
    // The 5 is the highest choice offered, matching the last of the six options.
    core::OPTMNU(5, options, 0, 0, "None", status, choice);
    if (status != 0 || choice == 0) return;
    const int n = static_cast<int>(files.size());
    std::vector<std::string> file_names;
    for (const Transform& t : files) file_names.push_back(t.name);
    if (choice == 1) {
      // All slots are set again. plot_transforms looks only at the first files.size() of them.
      flags.fill(1);
      plot_transforms(files, flags);
    } else if (choice == 2) {
      plot_in_pairs(n, [&](std::span<const int> pair) { plot_transforms(files, pair); });
    } else if (choice == 3) {
      int selection = 0;
      // Choice 3 keeps its edited flags. Later plots and exclusions start from them.
      core::SELLST(n, file_names, "Select files to plot", flags, selection);
      if (selection == core::kSelectionConfirmed) plot_transforms(files, flags);
    } else if (choice == 4) {
      std::array<int, kMaxCurves> ticks = flags;
      int selection = 0;
      core::SELLST(n, file_names, "File number:", ticks, selection);
      // The plot flags are moved down along with the kept files, and the freed slots are cleared.
      // The next plot of choice 3 therefore still matches the files.
      if (selection == core::kSelectionConfirmed) remove_ticked(files, ticks, flags);
    } else if (choice == 5) {
      // Only a completed save ends the command. A cancelled name returns to the menu.
      if (average_and_save(files)) return;
    }
  }
}

}  // namespace reduction
