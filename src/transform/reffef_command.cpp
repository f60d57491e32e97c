// Reference - Feff: the console dialogue that turns one FEFF path into a
// reference file.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/choosers/clashes.h"
#include "core/choosers/datapath.h"
#include "core/choosers/gtfnam.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/lentrm.h"
#include "core/console/msglin.h"
#include "core/console/rdansw.h"
#include "core/files/dwrref.h"
#include "core/files/numfmt.h"
#include "core/files/textfile.h"
#include "numeric/report.h"
#include "transform/feffref.h"
#include "transform/rdfbin.h"
#include "transform/references.h"

namespace transform {
namespace {

constexpr std::size_t kHeaderLength = 80;     // a header line of a FEFF file
constexpr std::size_t kNameLength = 20;       // the chosen FEFF file's name
constexpr double kReliableFrom = 1.0;         // lower k of the reliability range (1/Å)
constexpr double kRangeRMax = 8.0;            // upper R of the inverse-transform range (Å)
constexpr std::size_t kRowsShown = 4;

const std::array<std::string, 4> kExtensions = {".BIN", ".PAD", ".DAT", ".*"};

std::string trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

// The header lines of a feffNNNN.dat up to the first empty one, one console
// line each, after a blank line; returns how many of them the reference
// keeps: the index of the first empty line minus 2 (the column heading
// and what follows stay out).
std::size_t show_feff_header(const std::vector<std::string>& header) {
  core::SKIPLN(1);
  std::size_t first_empty = header.size() + 1;  // 1-based; the slots after the header are blank
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (core::LENTRM(header[i]) == 0) {
      first_empty = i + 1;
      break;
    }
    core::MSGLIN(header[i]);
  }
  return first_empty >= 2 ? first_empty - 2 : 0;
}

// The first four points, N, R, sigma^2 and S02 of the path read.
void show_path(const core::FeffPath& path) {
  using core::format_D;
  using core::format_F;
  using core::format_G;
  for (std::size_t i = 0; i < std::min(kRowsShown, path.points.size()); ++i) {
    const auto& p = path.points[i];
    std::string row = format_F(p[0], 5, 2);
    for (int c = 1; c <= 3; ++c) row += format_D(p[c], 11, 4);
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    for (int c = 4; c <= 6; ++c) row.append(" ").append(format_G(p[c], 10, 5));
    core::MSGLIN(row);
  }
  core::SKIPLN(1);
  auto value_line = [](const char* text, int column, const std::string& value) {
    std::string line = text;
    core::put_at(line, column, value);
    core::MSGLIN(line);
  };
  value_line("Coordination Number: ", 30, format_F(path.degeneracy, 5, 2));
  value_line("Distance: ", 30, format_F(path.distance, 5, 3));
  value_line("Debye-Waller factor: ", 28, format_F(path.sigma2, 7, 5));
  value_line("Amplitude reduction (So^2): ", 30, format_F(path.s02, 5, 2));
}

// FEFF 5 and later keep neither sigma^2 nor S02: both are asked. False
// when the user leaves the first question.
bool ask_sigma2_and_s02(core::FeffPath& path) {
  core::MSGLIN(
      "The Debye-Waller factor and many body amplitude reduction factor (So2) have their default values "
      "although you may have set them to different values in the input file. This is due to the fact that "
      "Feff does not store these values in the output files for version 5 and above.");
  bool asking_sigma2 = true;
  for (;;) {
    int status = 0;
    if (asking_sigma2) {
      core::PROMPT("Enter Debye-Waller factor (\xC5^2): ");
      core::ASKDBL(path.sigma2, 5, status);
      if (status == core::kAnswerEscape) return false;
      if (status == core::kAnswerAccepted) asking_sigma2 = false;
    } else {
      core::PROMPT("Enter So2: ");
      double s02 = path.s02;
      core::ASKDBL(s02, 2, status);
      if (status == core::kAnswerEscape) asking_sigma2 = true;
      if (status != core::kAnswerAccepted) continue;
      // So2 multiplies the amplitude: 0 would give a reference of zeros.
      if (s02 == 0) {
        core::MSGLIN("So2 must not be 0.");
        continue;
      }
      path.s02 = s02;
      return true;
    }
  }
}

// Why the reference cannot be written ("" when it can): the first point
// whose amplitude or chi is not finite, by its column. chi overflows
// alone where N/(k R^2) carries a finite amplitude past the largest double.
std::string amplitude_fault(const ReferenceColumns& ref) {
  for (std::size_t i = 0; i < ref.k.size(); ++i) {
    if (std::isfinite(ref.amplitude[i]) && std::isfinite(ref.chi[i])) continue;
    std::string k = core::format_F(ref.k[i], 8, 3);
    k.erase(0, k.find_first_not_of(' '));
    const char* column = std::isfinite(ref.amplitude[i]) ? "chi" : "The amplitude";
    return std::string(column) + " overflows at k = " + k + " 1/A: no reference written.";
  }
  return "";
}

bool is_feff_bin_name(const std::string& name) {
  return name.find(".BIN") != std::string::npos || name.find(".PAD") != std::string::npos;
}

}  // namespace

int read_feff_bin_path(std::string_view name, core::FeffPath& path) {
  std::string bytes;
  const std::string file = core::work_path(name);
  if (!core::read_file(file, bytes)) core::io_error_exit({false, "Cannot open " + file});
  FeffBin bin;
  const FeffBinRead read = RDFBIN(bytes, name, bin);
  for (const std::string& line : read.warnings) core::MSGLIN(line);
  if (read.error == FeffBinError::unreadable) core::io_error_exit({false, read.line});
  if (read.error != FeffBinError::none) {
    const std::string what = feff_bin_error_text(read.error);
    // The box says it all: the command ends without a second one.
    numeric::reporter().vorn_error_box(what + "\r\n" + read.line);
    numeric::fatal_exit("");
  }

  for (const std::string& title : bin.titles) core::MSGLIN(title);
  for (const std::string& line : feff_bin_path_table(bin)) core::MSGLIN(line);
  std::int32_t choice = 0;
  for (;;) {
    int status = 0;
    core::PROMPT("Enter number of path to use: ");
    core::GETIRG(choice, 1, static_cast<std::int32_t>(bin.paths.size()), status);
    if (status == core::kAnswerEscape) return 1;
    if (status == core::kAnswerAccepted) break;
  }
  FeffBinPath& chosen = bin.paths[static_cast<std::size_t>(choice - 1)];
  correct_feff_momentum(bin.momentum_code, bin.momentum, bin.energies, chosen.reff, chosen.legs(),
                        chosen.amplitude, chosen.phase);

  path = core::FeffPath{};
  path.degeneracy = chosen.degeneracy;
  path.distance = feff_bin_distance(chosen);
  path.sigma2 = 0;
  path.s02 = 1;
  path.header = bin.titles;
  for (std::string& line : feff_bin_header_lines(bin, chosen)) path.header.push_back(std::move(line));
  path.points =
      feff_bin_columns(chosen.amplitude, chosen.phase, bin.central_phase, bin.momentum, bin.grid, chosen.reff, bin.l0);
  return 0;
}

void REFFEF() {
  core::CLRCON();
  core::MSGLIN("     R E F E R E N C E   F R O M   F E F F");
  core::MSGLIN("     =====================================");
  core::SKIPLN(1);
  core::MSGLIN(
      "This routine converts output from FEFF 3 to 8 into the reference file format used by VORN. Input can be "
      "a feff.dat (FEFF 3 to 8) or the feff.bin file generated by FEFF 7 or 8.");
  core::SKIPLN(1);

  std::string name(kNameLength, ' ');
  for (;;) {
    int status = 0;
    core::GTFNAM("Select FEFF file", kExtensions, name, status);
    if (status == core::kCancelled) return;
    const std::string chosen = trimmed(name);
    core::FeffPath path;
    std::size_t n_header = 0;
    if (is_feff_bin_name(chosen)) {
      if (read_feff_bin_path(chosen, path) != 0) continue;
      n_header = path.header.size();
    } else {
      core::RDFEFF(chosen, kMaxFeffHeader, kHeaderLength, path);
      if (path.points.empty()) continue;
      n_header = show_feff_header(path.header);
    }
    show_path(path);
    core::SKIPLN(1);
    bool yes = false;
    int cancel = 0;
    core::ASKYN("Is this the correct file", yes, cancel);
    if (!yes) continue;
    // A reference that is not finite is not written: the values asked are
    // asked again, a file's own values send the user back to the chooser.
    const bool asked = path.sigma2 == 0 && path.s02 == 1;
    ReferenceColumns ref;
    bool sound = false;
    while (!sound) {
      if (asked && !ask_sigma2_and_s02(path)) break;
      ref = feff_reference(path.points, path.degeneracy, path.distance, path.sigma2, path.s02);
      const std::string fault = amplitude_fault(ref);
      sound = fault.empty();
      if (!sound) core::MSGLIN(fault);
      if (!sound && !asked) break;
    }
    if (!sound) continue;
    core::FilterRanges ranges;
    ranges.k_min_reliable = kReliableFrom;
    ranges.k_max_reliable = ref.k.back();
    ranges.k_min_forward = ref.k.front();
    ranges.k_max_forward = ref.k.back();
    ranges.r_min_inverse = 0;
    ranges.r_max_inverse = kRangeRMax;
    const core::ReferenceData data{path.degeneracy, path.distance, 0.0, ref.k, ref.chi, ref.amplitude, ref.phase};
    const std::vector<std::string> comments(path.header.begin(),
                                            path.header.begin() + static_cast<std::ptrdiff_t>(n_header));
    core::DWRREF(data, chosen, ranges, comments,
                 core::inputs_rule({{core::work_path(chosen), "is the FEFF file of this reference"}}));
    return;
  }
}

}  // namespace transform
