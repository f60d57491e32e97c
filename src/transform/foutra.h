// The commands of the Processing menu: Fourier Transform and Fourier
// Filtering of chi(k).
#pragma once
#include <complex>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/choosers/gtftyp.h"
#include "core/files/exafsfile.h"
#include "transform/correction_reference.h"

namespace transform {

// What a transform command holds from one pass of its loop to the next;
// weight, kind, reference name and k-range also from one call to the next
// (0, 0, blank at program start).
struct TransformInput {
  std::string name = std::string(13, ' ');  // the input file
  std::vector<double> k = std::vector<double>(core::kMaxPoints);
  std::vector<double> chi = std::vector<double>(core::kMaxPoints);
  int n = 0;
  std::int32_t weight = 0, kind = 0;
  std::string reference = std::string(13, ' ');
  double kmin = 0, kmax = 0;
};

// The input step shared by both commands: FTINPT with `extensions`, then
// the reference check; escape in the check's options asks for the input
// again. False when the user left FTINPT (escape or any status but 0).
bool read_transform_input(std::span<const std::string> extensions, TransformInput& input,
                          CorrectionReference& reference);

// The rule of a transform command's output chooser: the input file, "<name>
// <what>", and the reference of a correction are refused (inputs_rule).
core::OutputRule transform_inputs_rule(const TransformInput& input, const std::string& what);

// Name offered for the transform of `source_name`: its text before the
// first "." (all of it without one) followed by ".FT", "UNKNOWN.FT" when
// that text is empty; at most 13 characters (offered_name).
std::string ft_default_name(const std::string& source_name);

// Fourier Transform (command 40030): a .CHI, .INF, .REF or .CAL file
// transformed over a k-range picked in its plot, with k-weight and
// correction; its parts shown on request and saved as a .FT file.
void FOUTRA();

// What the filtering gives its caller: the filtered points with their
// amplitude and phase, and the ranges (reliability, forward transform,
// weight, kind, R window) of an .INF or .REF file.
struct FilteredSignal {
  std::span<const double> k, chi, amplitude, phase;
  core::FilterRanges ranges;
};

// The dialogue that Fourier Filtering and Reference - Experimental share:
// the input with `extensions` and its reference check, the transform and
// the R window picked in it, the back transform and the plots, then the
// menu of `options` (six texts: 0 save, 2 a new k-range for the data's
// transform that becomes the reliability range, 5 escape, the others
// nothing). Choice 0 hands the filtered signal to `save`, which returns
// false to show the menu again.
void filter_dialogue(std::span<const std::string> extensions, TransformInput& input,
                     std::span<const std::string> options, const std::function<bool(const FilteredSignal&)>& save);

// Fourier Filtering (command 40032): a .CHI or .INF file transformed, an
// R window picked in the transform, the filtered chi with amplitude and
// phase shown beside the data and saved as an .INF file.
void FOUFIL();

}  // namespace transform
