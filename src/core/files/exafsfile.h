// Header values and line forms shared by the EXAFS (.CHI, .CAL, .INF),
// reference (.REF) and transform (.FT) text files.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/finite.h"

namespace core {

// Ranges of a Fourier filtering, as the .INF and .REF headers carry them
// (k in 1/Å, R in Å).
struct FilterRanges {
  double k_min_reliable = 0;  // reliability range of the data
  double k_max_reliable = 0;
  double k_min_forward = 0;   // window of the forward transform
  double k_max_forward = 0;
  int k_weight = 0;
  int ft_type = 0;            // 0 uncorrected, 1 phase corrected, 2 phase and amplitude corrected
  double r_min_inverse = 0;   // window of the inverse transform
  double r_max_inverse = 0;
};

// The header lines the .INF and .REF files share: the reliability and
// forward-transform k ranges, the k weight, the FT type, for FT types
// other than 0 the reference name line, and the inverse-transform R range.
void append_filter_ranges(std::vector<std::string>& lines, const FilterRanges& ranges,
                          std::string_view reference_name);

// The numbers of those header lines, by name, for not_finite_refusal;
// they refer to `ranges`.
std::vector<WrittenValues> filter_range_values(const FilterRanges& ranges);

// The points of `k` inside [k_min, k_max] (first k at or above the
// minimum to last k at or below the maximum) as first index and count;
// count 0 when the range misses the data. Too few points or an empty
// range are reported in the error box first.
struct PointWindow {
  std::size_t first = 0;
  std::size_t count = 0;
};
PointWindow inner_window(std::span<const double> k, double k_min, double k_max);

// Header line (1X,I4,T20,A).
std::string int_header(int value, std::string_view comment);

// Header line (1X,Gw.d,T20,A).
std::string real_header(double value, int width, int digits, std::string_view comment);

// Text cut or blank-padded on the right to `width` characters, as a text
// of that declared length is written in full.
std::string fixed_field(std::string_view text, std::size_t width);

// Data line of `count` values, each as (2X,G15.8).
std::string g15_row(const double* values, int count);

}  // namespace core
