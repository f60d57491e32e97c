// Correction lines of the transform plots.
#include "plot/corttl.h"

#include "numeric/numfmt.h"

namespace plot {
namespace {

// A "0" and then the text, cut or blank-padded to `width`. For example, width 17 turns
// "Uncorrected" (11 characters) into "0Uncorrected" followed by 5 blanks.
std::string line_of(const std::string& text, int width) {
  std::string line = "0" + text;
  line.resize(static_cast<std::size_t>(width), ' ');
  return line;
}

// The name before its first "."; empty for a name without one.
std::string base_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : std::string(name.substr(0, dot));
}

}  // namespace

std::vector<std::string> CORTTL(int kind, const std::string& reference, int width) {
  // Only kinds 1 and 2 get the second "by" line; any other kind falls through to the single
  // Uncorrected line.
  if (kind == kPhaseCorrected) return {line_of("Phase corrected", width), line_of("by " + base_name(reference), width)};
  if (kind == kPhaseAmplitudeCorrected)
    return {line_of("Pha + Amp corr.", width), line_of("by " + base_name(reference), width)};
  return {line_of("Uncorrected", width)};
}

std::string CORTXT(int kind, std::string_view reference, int width, std::size_t length) {
  const bool phase = kind == kPhaseCorrected, both = kind == kPhaseAmplitudeCorrected;
  std::string prefix = "uncorrected", name;
  // A width below 0 also takes this branch, which uses the whole reference trimmed of trailing
  // blanks rather than its base name.
  if (width <= 0) {
    if (phase) prefix = "phase corrected by ";
    if (both) prefix = "phase and amplitude corrected by ";
    if (phase || both) name = numeric::without_trailing_blanks(std::string(reference));
  } else if (phase || both) {
    name = numeric::without_trailing_blanks(base_name(reference));
    // Example: base name "sample" (6 characters) at width 30 leaves room 24, giving "phase
    // corrected by sample". At width 20, room 14 gives "p cor. by sample". At width 15, room 9
    // drops the name and gives "phase cor.".
    const int room = width - static_cast<int>(name.size());
    if (room >= 19) {
      prefix = phase ? "phase corrected by " : "p+a corrected by ";
    } else if (room >= 12) {
      prefix = phase ? "p cor. by " : "p+a cor. by ";
    } else {
      prefix = phase ? "phase cor." : "p+a cor.";
      name.clear();
    }
  }
  std::string text = prefix + name;
  // With no length, trailing blanks are removed, which also strips a trailing blank-padded
  // reference name.
  if (length == std::string::npos) return numeric::without_trailing_blanks(text);
  text.resize(length, ' ');
  return text;
}

}  // namespace plot
