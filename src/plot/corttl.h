// Texts that describe the phase and amplitude correction of a transform:
// title lines for the legend of the transform plots, and one line for
// reports and keys.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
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

// The correction in words. Width 0: "uncorrected", "phase corrected by "
// or "phase and amplitude corrected by " followed by the whole reference
// name. Width w > 0: the room r = w − (length of the base name b) picks
//   r >= 19: "uncorrected", "phase corrected by " + b, "p+a corrected by " + b
//   r >= 12: "uncorrected", "p cor. by " + b,          "p+a cor. by " + b
//   r <  12: "uncorrected", "phase cor.",              "p+a cor."
// With `length` the result has exactly that many characters (cut or
// blank-padded, as a text of that declared length); without, it ends at
// its last non-blank character.
std::string CORTXT(int kind, std::string_view reference, int width,
                   std::size_t length = std::string::npos);

}  // namespace plot
