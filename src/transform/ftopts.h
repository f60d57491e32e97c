// The console dialogue around the transform commands: k-weight, correction
// and reference (FTOPTS), the input file with its k-range (FTINPT) and the
// part of a transform to show (FTPART).
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace transform {

// Asks "Enter Fourier Transform k-weight: " (an integer >= 0, the current
// weight offered), then the correction options 0 none, 1 phase, 2 phase
// and amplitude ("Enter number: ", the current kind offered), and for
// kinds 1 and 2 the reference (.REF) file, whose N and R are shown for the
// Yes/No question "Is this the correct file". `reference` is blank-padded
// and keeps its size. Status 0: the three values are updated (kind 0
// leaves the reference name as it was); status 1 (escape): unchanged.
// A cancelled reference choice goes back to the options, a No to the
// reference choice. A reference found neither in the work nor in the
// reference directory ends the program with the reader's message.
void FTOPTS(std::int32_t& weight, std::int32_t& kind, std::string& reference, int& status);

// The input step of the transform commands: the file (chooser "FT Input
// File" with `extensions`, e.g. ".CHI", ".INF") read into k and chi (up to
// their length, n points), FTOPTS, the k-weighted signal plotted over its
// own k range, and two clicks in the plot giving kmin (the smaller k) and
// kmax, which the console shows as "  Kmin: ... , Kmax: ...". `name`
// is blank-padded and keeps its size. Status 0 done; otherwise the
// chooser's or FTOPTS's status (1 escape), the values of an earlier pass
// left as they were.
void FTINPT(std::span<const std::string> extensions, std::string& name, std::span<double> k,
            std::span<double> chi, int& n, std::int32_t& weight, std::int32_t& kind,
            std::string& reference, double& kmin, double& kmax, int& status);

// The menu of the part of a transform to show: 0 Exit, 1 Imaginary part,
// 2 Magnitude, 3 Real part, 4 Imaginary part and Magnitude (the default),
// 5 Real part and Magnitude. `status` 1 is escape (choice unchanged).
void FTPART(std::int32_t& choice, int& status);

// The console line of a picked range: "  <label>: " value (F10.3)
// "  , <second label>: " value (F10.3), as "  Kmin:      3.000  , Kmax: ...".
std::string picked_range_line(const std::string& lower_label, double lower,
                              const std::string& upper_label, double upper);

// Two left clicks in the plot drawn last: their x values, the smaller one
// first, whatever the order of the clicks.
void pick_range(double& lower, double& upper);

}  // namespace transform
