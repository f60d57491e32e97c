// Correction lines of the transform plots.
#include "plot/corttl.h"

namespace plot {
namespace {

std::string line_of(const std::string& text, int width) {
  std::string line = "0" + text;
  line.resize(static_cast<std::size_t>(width), ' ');
  return line;
}

// The name before its first "."; empty for a name without one.
std::string base_name(const std::string& name) {
  const std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

}  // namespace

std::vector<std::string> CORTTL(int kind, const std::string& reference, int width) {
  if (kind == kPhaseCorrected) return {line_of("Phase corrected", width), line_of("by " + base_name(reference), width)};
  if (kind == kPhaseAmplitudeCorrected)
    return {line_of("Pha + Amp corr.", width), line_of("by " + base_name(reference), width)};
  return {line_of("Uncorrected", width)};
}

}  // namespace plot
