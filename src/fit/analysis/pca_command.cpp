// Principal Components: the console dialogue that reads up to ten spectra
// of one kind, chooses files, range and grid, and reports the eigenvalues
// with the indicator, F and Q of every number of components.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/choosers/gtfnam.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "core/console/rdansw.h"
#include "core/console/sellst.h"
#include "core/files/drdchi.h"
#include "core/files/exafsfile.h"
#include "core/files/numfmt.h"
#include "core/files/rdftfl.h"
#include "core/files/rdmux.h"
#include "core/files/rnwini.h"
#include "fit/analysis/analysis.h"
#include "fit/model/ask_until.h"
#include "fit/analysis/pca.h"
#include "numeric/csakm.h"
#include "plot/mixplo.h"

namespace fit {
namespace {

constexpr std::size_t kPoints = core::kMaxPoints;
constexpr int kMaxFiles = static_cast<int>(core::kMaxCurves);

enum Kind { kIni = 1, kChi = 2, kFt = 3 };

// Which files take part and whether the data go on a common grid: both
// outlive the command, as the user left them.
std::array<int, core::kMaxCurves> use_flags{};
// Nonzero puts the data on the common grid through the splines; 0 uses the points as read.
int grid_flag = 0;

// The spectra of one run of the command, each in a column of kPoints.
struct Spectra {
  int kind = 0;
  int count = 0;
  std::array<std::string, core::kMaxCurves> names;
  std::array<int, core::kMaxCurves> n{};
  std::vector<double> x = std::vector<double>(kPoints * core::kMaxCurves),
                      y = std::vector<double>(kPoints * core::kMaxCurves),
                      breaks = std::vector<double>(kPoints * core::kMaxCurves),
                      coef = std::vector<double>(4 * kPoints * core::kMaxCurves);
  double x_min = 0, x_max = 0;   // the range common to all files
  double start = 0, end = 0;     // the analysis range

  // Width 4 serves the coefficient arrays: i = 2 with width 4 is the 4·kPoints values from
  // 8·kPoints on.
  std::span<double> column(std::vector<double>& v, int i, std::size_t width = 1) {
    return std::span(v).subspan(i * width * kPoints, width * kPoints);
  }
  // Views only the first n[i] points, so read_spectrum must have set n[i] first.
  PcaSpectrum spectrum(int i) const {
    const std::size_t at = i * kPoints, m = static_cast<std::size_t>(n[i]);
    return {std::span(x).subspan(at, m), std::span(y).subspan(at, m), std::span(breaks).subspan(at, m),
            std::span(coef).subspan(4 * at, 4 * m)};
  }
};

const char* unit_text(int kind) { return kind == kIni ? "eV " : kind == kChi ? "1/A" : "A  "; }

std::string trimmed(const std::string& text) { return numeric::without_trailing_blanks(text); }

// The kind of a file by the extension that begins at its first ".".
int kind_of(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return 0;
  // Padding with blanks and cutting to four characters turns ".FT" into ".FT " and ".CHIX" into
  // ".CHI"; the comparison is case-sensitive, and a name such as "a.b.chi" gives kind 0.
  const std::string ext = (name.substr(dot) + "    ").substr(0, 4);
  if (ext == ".INI") return kIni;
  if (ext == ".CHI") return kChi;
  if (ext == ".FT ") return kFt;
  return 0;
}

// Reads spectrum i by the kind; false when a measurement cannot be read.
bool read_spectrum(Spectra& s, int i) {
  const std::string& name = s.names[i];
  std::span<double> x = s.column(s.x, i), y = s.column(s.y, i);
  int n = 0;
  if (s.kind == kIni) {
    core::FixedText<14> title;
    std::vector<float> xf(kPoints), yf(kPoints);
    // E − E0 and the normalised MuX.
    if (core::RDMUX(name, title, xf, yf, 3, 4) != core::kIniRead) return false;
    // The count is clamped to the buffer size so the copies below stay inside it.
    n = std::clamp(core::EQINI.IPAR[core::ipar::kPoints], 0, static_cast<int>(kPoints));
    std::copy_n(xf.begin(), n, x.begin());
    std::copy_n(yf.begin(), n, y.begin());
    // These float copies in EQINI are what plot_selected draws for .INI data.
    std::copy_n(xf.begin(), n, core::EQINI.XCOL[i]);
    std::copy_n(yf.begin(), n, core::EQINI.YCOL[i]);
  } else if (s.kind == kChi) {
    std::vector<double> sigma(kPoints);
    core::DRDCHI(name, x, y, sigma, n);
  } else {
    core::TransformHeader header;
    std::vector<std::complex<double>> transform(kPoints), spread(kPoints);
    core::RDFTFL(name, header, x, transform, spread, n, 80, 80);
    // The imaginary part: linear in a mixture of spectra, unlike the modulus.
    for (int j = 0; j < n; ++j) y[j] = transform[j].imag();
  }
  s.n[i] = n;
  return true;
}

// Chooses and reads the spectra; false when the user cancels or a file
// cannot be taken.
bool read_spectra(Spectra& s) {
  std::string first(core::kFileNameLength, ' ');
  int status = 0;
  const std::array<std::string, 3> kinds = {".INI", ".CHI", ".FT"};
  core::GTFNAM("PCA input file", kinds, first, status);
  if (status != core::kChosen) return false;
  // The first file's extension fixes the kind for the whole run; an unknown one ends the command
  // without a message.
  s.kind = kind_of(trimmed(first));
  if (s.kind == 0) return false;
  // Further files are offered only with the first file's extension; kind − 1 indexes kinds because
  // kIni, kChi and kFt are 1, 2 and 3 in its order.
  const std::array<std::string, 1> same_kind = {kinds[s.kind - 1]};
  std::array<core::FileName, core::kMaxCurves - 1> more;
  int count = 0;
  core::GTFNMS("PCA input file", same_kind, kMaxFiles - 1, count, more, status);
  if (status != core::kChosen) return false;
  s.count = 1 + count;
  s.names[0] = trimmed(first);
  for (int i = 1; i < s.count; ++i) s.names[i] = more[i - 1].trimmed();
  // Reading stops at the first file that fails or holds fewer than two points, and the command
  // ends.
  for (int i = 0; i < s.count; ++i) {
    if (!read_spectrum(s, i)) return false;
    // Its spline, its window and the data range need two points.
    if (s.n[i] < 2) {
      core::ERRBOX(s.names[i] + " holds fewer than two points.");
      return false;
    }
  }

  s.x_min = -HUGE_VAL;
  s.x_max = HUGE_VAL;
  for (int i = 0; i < s.count; ++i) {
    if (s.n[i] < 1) continue;
    // The common range runs from the largest first x to the smallest last x, so files over 0..15
    // and 2..12 give 2..12.
    s.x_min = std::max(s.x_min, s.x[i * kPoints]);
    s.x_max = std::min(s.x_max, s.x[i * kPoints + s.n[i] - 1]);
  }
  // Splines are built for every file read, whatever is selected later, so a grid analysis needs no
  // second reading.
  for (int i = 0; i < s.count; ++i) {
    const std::size_t at = i * kPoints, m = static_cast<std::size_t>(s.n[i]);
    numeric::DCSAKM(std::span(s.x).subspan(at, m), std::span(s.y).subspan(at, m),
                    std::span(s.breaks).subspan(at, m), std::span(s.coef).subspan(4 * at, 4 * m));
  }
  // The analysis range starts as the whole common range on each run of the command.
  s.start = s.x_min;
  s.end = s.x_max;
  return true;
}

// Only .INI and .CHI data are plotted; .FT data give no plot. Flags beyond count stay 0.
void plot_selected(Spectra& s) {
  std::array<int, core::kMaxCurves> flags{};
  std::copy_n(use_flags.begin(), s.count, flags.begin());
  if (s.kind == kIni) {
    int status = 0;
    plot::MIXPLO(std::span<const float>(&core::EQINI.XCOL[0][0], core::kMaxCurves * kPoints),
                 std::span<const float>(&core::EQINI.YCOL[0][0], core::kMaxCurves * kPoints), kPoints, s.count,
                 s.n, s.names, flags, "PCA data", "E (eV)", "Mu X", static_cast<float>(s.x_min),
                 static_cast<float>(s.x_max), {}, 0, status);
  } else if (s.kind == kChi) {
    plot::CHIPLO(s.count, s.n, s.names, s.x, s.y, 0, s.x_min, s.x_max, flags);
  }
}

std::string range_text(double from, double to, int kind) {
  return core::format_F(from, 10, 2) + " - " + core::format_F(to, 10, 2) + " " + unit_text(kind);
}

// One end of the analysis range; false on escape.
bool ask_end(const char* prompt, double& value, const Spectra& s) {
  // ASKDRG keeps each end within the common range; the prompt repeats until it is accepted or
  // escaped.
  return ask_until_accepted(prompt, [&](int& status) { core::ASKDRG(value, s.x_min, s.x_max, 2, status); });
}

void change_range(Spectra& s) {
  core::CLRCON();
  core::MSGLIN("Datarange is " + range_text(s.x_min, s.x_max, s.kind));
  // The end is asked only when the start was accepted.
  if (ask_end("Enter start of analysis range:", s.start, s)) ask_end("Enter end of analysis range:", s.end, s);
}

void ask_grid() {
  bool yes = false;
  int cancel = 0;
  // The current setting picks which of the two prompts is shown; a cancel leaves the setting as it
  // was.
  if (grid_flag != 0)
    core::ASKYN2("Do you want to put the data on a common grid", yes, cancel);
  else
    core::ASKYN("Do you want to put the data on a common grid", yes, cancel);
  if (cancel == 0) grid_flag = yes ? 1 : 0;
}

// The name of each file taking part, five blanks before it, in fields of
// 20 characters placed as the report has always placed them.
std::string name_columns(const std::vector<std::string>& names) {
  static constexpr std::array<std::size_t, 10> kColumns = {1, 21, 41, 61, 80, 100, 120, 140, 159, 179};
  std::string line;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Each field begins at its 1-based column. Where a column lies one short of the previous
    // field's end (80, 159), the resize cuts that field's last character.
    line.resize(kColumns[i] - 1, ' ');
    line += core::fixed_field("     " + names[i], 20);
  }
  return line;
}

// Builds windows and the matrix from the selected files only, runs the statistics and writes the
// report to the console.
void analyse(Spectra& s) {
  std::vector<PcaSpectrum> spectra;
  std::vector<PcaWindow> windows;
  std::vector<std::string> names;
  for (int i = 0; i < s.count; ++i) {
    // Only files marked 1 take part. use_flags start at 0, so before any selection nothing is
    // analysed and only the report headings print.
    if (use_flags[i] != 1) continue;
    spectra.push_back(s.spectrum(i));
    windows.push_back(pca_window(spectra.back().x, s.start, s.end));
    names.push_back(s.names[i]);
  }
  const int n_selected = static_cast<int>(spectra.size());
  PcaResult result;
  if (n_selected > 0) {
    const int np = pca_point_count(windows);
    // NP must be at least the number of files; when it is not, or when a window runs short, the
    // run ends with "Error in data selection".
    const std::vector<double> d =
        np >= n_selected ? pca_matrix(spectra, windows, np, grid_flag != 0, s.start, s.end) : std::vector<double>();
    if (d.empty()) {
      core::MSGLIN("Error in data selection");
      core::PRSRET(0);
      return;
    }
    result = pca_statistics(d, np, n_selected);
    // The results are still printed after this message.
    if (result.ierr != 0)
      core::MSGLIN("Eigenvalues and eigenvectors not properly calculated due to convergence error.");
  }

  core::CLRCON();
  core::MSGLIN("Files used in Principal Component Analysis:");
  core::SKIPLN(1);
  core::MSGLIN(name_columns(names));
  core::SKIPLN(1);
  core::MSGLIN(grid_flag != 0 ? "Data were put on a common grid and interpolated." : "Data were used as read from files.");
  core::MSGLIN("Analysis range was " + range_text(s.start, s.end, s.kind));
  core::SKIPLN(1);
  std::string heading = "  Eigenvalues";
  // The resizes pad the heading so that its titles begin at columns 17, 40 and 55.
  heading.resize(16, ' ');
  heading += "Indicator function";
  heading.resize(39, ' ');
  heading += "F";
  heading.resize(54, ' ');
  core::MSGLIN(heading + "Q (%)");
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  const auto g = [](double v) { return std::string(" ").append(core::format_G(v, 15, 8)); };
  // Row n holds eigenvalue n with IND, F and Q for n components. The last eigenvalue prints alone,
  // so three files give two full rows and one short row.
  for (int n = 1; n < n_selected; ++n) {
    // An infinite F prints as fifteen asterisks.
    const std::string f = result.f_infinite[n - 1] ? " " + std::string(15, '*') : g(result.f[n - 1]);
    core::MSGLIN(g(result.eigenvalues[n - 1]) + g(result.indicator[n - 1]) + f + g(result.q[n - 1]));
  }
  if (n_selected > 0) core::MSGLIN(g(result.eigenvalues[n_selected - 1]));
  core::PRSRET(0);
}

}  // namespace

void PCAMEN() {
  core::CLRCON();
  core::MSGLIN("     P R I N C I P A L   C O M P O N E N T   A N A L Y S I S");
  core::MSGLIN("     " + std::string(55, '-'));
  core::SKIPLN(1);
  core::MSGLIN(
      "Principal Component Analysis (PCA) is possible on data from .INI files, EXAFS spectra (.CHI files), or "
      "Fourier transforms (.FT files). The extension of the first file you read determines the type of data "
      "that are analyzed.");
  core::SKIPLN(1);
  Spectra s;
  // The files are read once; the menu then works on the same Spectra until the user enters 0 or
  // escapes.
  if (!read_spectra(s)) return;
  for (;;) {
    core::CLRCON();
    core::MSGLIN("Available actions:");
    core::SKIPLN(1);
    for (const char* line : {"     1. Select files.", "     2. Plot selected files.",
                             "     3. Change data range of analysis.",
                             "     4. Change abcissa data (and interpolation).", "     5. Analyze.", "     0. Exit."})
      core::MSGLIN(line);
    std::int32_t choice = 0;
    if (!ask_until_accepted("Enter number:", [&](int& status) {
          choice = 0;
          core::ASKIRG(choice, 0, 5, status);
        }) ||
        choice == 0)
      return;
    switch (choice) {
      case 1: {
        int selection = 0;
        // SELLST edits use_flags for the first count files; analyse reads these flags and
        // plot_selected copies them.
        core::SELLST(s.count, std::span<const std::string>(s.names).first(s.count), "Select files to plot",
                     std::span(use_flags).first(s.count), selection);
        break;
      }
      case 2: plot_selected(s); break;
      case 3: change_range(s); break;
      case 4: ask_grid(); break;
      case 5: analyse(s); break;
      default: break;
    }
  }
}

}  // namespace fit
