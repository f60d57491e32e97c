// Title lines that describe the phase and amplitude correction of a
// transform, for the legend of the transform plots.
#pragma once
#include <string>
#include <vector>

namespace plot {

// Correction kinds of a transform.
inline constexpr int kUncorrected = 0;
inline constexpr int kPhaseCorrected = 1;
inline constexpr int kPhaseAmplitudeCorrected = 2;

// One or two lines of `width` characters, each a 0 in its first column
// and the text after it: "Uncorrected"; "Phase corrected" or "Pha + Amp
// corr." and "by " with the reference's base name (before its first ".").
std::vector<std::string> CORTTL(int kind, const std::string& reference, int width = 17);

}  // namespace plot
