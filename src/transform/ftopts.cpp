// Transform options, input step and part menu.
#include "transform/ftopts.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/choosers/datapath.h"
#include "core/choosers/gtfnam.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/msglin.h"
#include "core/console/optmnu.h"
#include "core/console/rdansw.h"
#include "core/files/drdchi.h"
#include "core/files/numfmt.h"
#include "core/files/textfile.h"
#include "numeric/numfmt.h"
#include "plot/mixplo.h"
#include "plot/plevnt.h"

namespace transform {
namespace {

// FTOPTS copies the reference name into a buffer of this many characters, padded with blanks or
// cut, before the chooser sees it. On acceptance the name is resized back to the caller's own
// size.
constexpr std::size_t kReferenceCopyLength = 14;  // FTOPTS works on a 14-character name


// N and R from lines 4 and 5 of the reference file `name`, looked for in
// the work directory, then in the reference directory.
void read_reference_header(const std::string& name, double& coordination, double& distance) {
  // Trailing blanks are trimmed before a path is built. The work directory is tried first, and the
  // reference directory only when no such file exists there.
  std::string path = core::work_path(numeric::without_trailing_blanks(name));
  if (!core::file_exists(path)) path = core::ref_path(numeric::without_trailing_blanks(name));
  std::vector<std::string> lines;
  core::FileStatus read = core::read_text_file(path, lines);
  // A file shorter than five lines fails at line lines.size() + 1 ("end of file"). This test also
  // keeps lines[3] and lines[4] from being read beyond the vector.
  if (read.ok && lines.size() < 5) read = core::read_failure(path, lines.size() + 1, "end of file");
  if (read.ok && core::read_free(lines[3], coordination) != core::FreeStatus::ok)
    read = core::read_failure(path, 4, "the coordination number is not a number");
  if (read.ok && core::read_free(lines[4], distance) != core::FreeStatus::ok)
    read = core::read_failure(path, 5, "the distance is not a number");
  // Any failure to open, read or parse ends the program through io_error_exit, so the caller gets
  // back values only when both were read.
  if (!read.ok) core::io_error_exit(read);
}

// Step 2 of FTOPTS: the correction options until one is accepted or the
// user escapes (false).
bool ask_correction(std::int32_t& kind) {
  // Any status other than accepted or escape shows the whole menu again.
  for (;;) {
    core::SKIPLN(1);
    core::MSGLIN("Options for phase and/or amplitude correction:");
    core::SKIPLN(1);
    core::MSGLIN("  0.  No correction needed.");
    core::MSGLIN("  1.  Phase correction.");
    core::MSGLIN("  2.  Phase and Amplitude correction.");
    core::PROMPT("Enter number: ");
    int status = 0;
    core::ASKIRG(kind, 0, 2, status);
    if (status == core::kAnswerAccepted) return true;
    if (status == core::kAnswerEscape) return false;
  }
}

}  // namespace

void FTOPTS(std::int32_t& weight, std::int32_t& kind, std::string& reference, int& status) {
  // Copies are edited so that an escape at any step leaves weight, kind and reference as they came
  // in.
  std::int32_t new_weight = weight, new_kind = kind;
  std::string name = reference;
  name.resize(kReferenceCopyLength, ' ');
  for (;;) {
    core::PROMPT("Enter Fourier Transform k-weight: ");
    // Minimum 0; the prompt repeats until the answer is accepted or escaped.
    core::ASKIMN(new_weight, 0, status);
    if (status == core::kAnswerEscape) return;
    if (status == core::kAnswerAccepted) break;
  }
  // From here on every early return reports escape. Only the end of the function sets accepted.
  status = core::kAnswerEscape;
  const std::array<std::string, 1> extensions = {".REF"};
  for (;;) {
    if (!ask_correction(new_kind)) return;
    // Kind 0 needs no reference file, so the reference name is left untouched.
    if (new_kind == 0) break;
    bool correct = false;
    // A No answer loops back to the chooser. A chooser that returns anything but kChosen breaks
    // out with correct still false, which leads back to the correction options.
    while (!correct) {
      int chosen = 0;
      core::GTFNAM("Enter name of reference file", extensions, name, chosen);
      if (chosen != core::kChosen) break;
      // The command holds the name in fewer characters than the chooser:
      // a longer one is refused, never cut to another file's name.
      if (!core::name_fits(numeric::without_trailing_blanks(name), reference.size())) continue;
      double coordination = 0, distance = 0;
      read_reference_header(name, coordination, distance);
      core::SKIPLN(1);
      core::MSGLIN("Reference file: " + numeric::format_A(name, 14) + ";   N=" +
                   numeric::format_F(coordination, 10, 2) + "   R=" + numeric::format_F(distance, 10, 3));
      int cancel = 0;
      core::ASKYN("Is this the correct file", correct, cancel);
      // Cancelling the Yes/No question ends the dialogue with status escape and nothing changed.
      if (cancel != 0) return;
    }
    if (correct) {
      const std::size_t size = reference.size();
      // The chosen name, already checked to fit, is padded back to the caller's original length.
      reference = name;
      reference.resize(size, ' ');
      break;
    }
  }
  weight = new_weight;
  kind = new_kind;
  status = core::kAnswerAccepted;
}

std::string picked_range_line(const std::string& lower_label, double lower,
                              const std::string& upper_label, double upper) {
  return "  " + lower_label + ": " + numeric::format_F(lower, 10, 3) + "  , " + upper_label + ": " +
         numeric::format_F(upper, 10, 3);
}

void pick_range(double& lower, double& upper) {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  plot::PLPICK(x1, y1);
  plot::PLPICK(x2, y2);
  // The two clicks may come in either order; min and max put the smaller x into lower.
  lower = std::min(x1, x2);
  upper = std::max(x1, x2);
}

void FTINPT(std::span<const std::string> extensions, std::string& name, std::span<double> k,
            std::span<double> chi, int& n, std::int32_t& weight, std::int32_t& kind,
            std::string& reference, double& kmin, double& kmax, int& status) {
  core::GTFNAM("FT Input File", extensions, name, status);
  if (status != core::kChosen) return;
  // DRDCHI fills a third column, which is read into this scratch vector of k's length and then
  // dropped.
  std::vector<double> unused(k.size());  // a third column is not used
  core::DRDCHI(numeric::without_trailing_blanks(name), k, chi, unused, n);
  FTOPTS(weight, kind, reference, status);
  if (status == core::kAnswerEscape) return;

  // A negative count is treated as 0, so no point is plotted and the plotted range is 0..0.
  const int points = std::max(n, 0);
  const std::array<int, 1> n_points = {points}, flags = {1};
  const std::array<std::string, 1> names = {numeric::without_trailing_blanks(name)};
  const double first = points > 0 ? k[0] : 0.0, last = points > 0 ? k[points - 1] : 0.0;
  plot::CHIPLO(1, n_points, names, k, chi, weight, first, last, flags);
  pick_range(kmin, kmax);
  core::MSGLIN(picked_range_line("Kmin", kmin, "Kmax", kmax));
  status = core::kAnswerAccepted;
}

void FTPART(std::int32_t& choice, int& status) {
  const std::array<std::string, 6> options = {"Exit",      "Imaginary part",
                                              "Magnitude", "Real part",
                                              "Imaginary part and Magnitude",
                                              "Real part and Magnitude"};
  core::OPTMNU(5, options, 0, 4, "None", status, choice);
}

}  // namespace transform
