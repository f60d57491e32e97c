// Reference - Experimental: one shell of a measured standard, isolated by
// Fourier filtering, becomes a reference.
#include <array>
#include <string>
#include <vector>

#include "core/console/askint.h"
#include "core/console/msglin.h"
#include "core/console/rdansw.h"
#include "core/files/dwrref.h"
#include "core/files/numfmt.h"
#include "transform/foutra.h"
#include "transform/refexp.h"
#include "transform/references.h"

namespace transform {
namespace {

constexpr std::size_t kCommentLength = 60;  // a comment line of the reference
constexpr int kMaxComments = 4;

// A number without default above 0 asked with `prompt` until it is
// accepted; `zero_refused` is the line that says why 0 is not. False on
// escape.
bool ask_shell_value(const char* prompt, int decimals, const char* zero_refused, double& value) {
  for (;;) {
    int status = 0;
    core::PROMPT(prompt);
    core::GETDMN(value, 0.0, decimals, status);
    if (status == core::kAnswerEscape) return false;
    if (status != core::kAnswerAccepted) continue;
    if (value > 0) return true;
    core::MSGLIN(zero_refused);
  }
}

// Up to four comment lines; an empty line ends them. False on escape.
bool ask_comments(std::vector<std::string>& comments) {
  comments.clear();
  core::MSGLIN("You can enter up to four comment lines.");
  for (int line = 1; line <= kMaxComments; ++line) {
    std::string text(kCommentLength, ' ');
    int length = 0;
    for (int status = -1; status != core::kAnswerAccepted;) {
      core::PROMPT(" Line " + core::format_I(line, 1) + ": ");
      core::RDANSK(text, length, status);
      if (status == core::kAnswerEscape) return false;
    }
    if (length == 0) break;
    comments.push_back(text.substr(0, static_cast<std::size_t>(length)));
  }
  return true;
}

// Choice 0 of the menu: N, R and the comments asked, the reference written.
// False (the menu again) when the user leaves N or R.
bool save_reference(const TransformInput& input, const FilteredSignal& signal) {
  for (;;) {
    double n = 0, r = 0;
    // N = 0 would divide the amplitude by zero; R = 0 would leave an
    // amplitude of zeros at a distance of 0.
    if (!ask_shell_value("Enter coordination number: ", 2, "The coordination number must be above 0.", n) ||
        !ask_shell_value("Enter absorber-scatterer distance (Angstrom): ", 3, "The distance must be above 0.", r))
      return false;
    const ExperimentalReference ref = experimental_reference(signal.k, signal.amplitude, signal.phase, n, r);
    std::vector<std::string> comments;
    if (!ask_comments(comments)) continue;
    const core::ReferenceData data{n, r, 0.0, signal.k, signal.chi, ref.amplitude, ref.phase};
    core::DWRREF(data, input.name, signal.ranges, comments,
                 transform_inputs_rule(input, "is the measured standard being filtered"));
    return true;
  }
}

}  // namespace

void REFEXP() {
  static TransformInput input;
  core::MSGLIN("     R E F E R E N C E   F R O M   E X P E R I M E N T A L   D A T A");
  core::MSGLIN("     ===============================================================");
  const std::array<std::string, 3> extensions = {".CHI", ".INF", ".CAL"};
  const std::array<std::string, 6> options = {
      " Exit (with saving of reference data).  ", "*Plot CHI data.                         ",
      " Plot Fourier Transform.                ", "*Change k-range for filtering.          ",
      "*Change R-range for filtering.          ", " Escape (no saving of data).            "};
  filter_dialogue(extensions, input, options,
                  [&](const FilteredSignal& signal) { return save_reference(input, signal); });
}

}  // namespace transform
