// The commands of the Processing menu: Fourier Transform and Fourier
// Filtering of chi(k).
#pragma once
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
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

// Name offered for the transform of `source_name`: its text up to and
// including the first "." followed by "FT" ("FT" alone without a ".").
std::string ft_default_name(const std::string& source_name);

// Fourier Transform (command 40030): a .CHI, .INF, .REF or .CAL file
// transformed over a k-range picked in its plot, with k-weight and
// correction; its parts shown on request and saved as a .FT file.
void FOUTRA();

// Fourier Filtering (command 40032): a .CHI or .INF file transformed, an
// R window picked in the transform, the filtered chi with amplitude and
// phase shown beside the data and saved as an .INF file.
void FOUFIL();

}  // namespace transform
