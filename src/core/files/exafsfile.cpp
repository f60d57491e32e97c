// Header values and line forms shared by the EXAFS, reference and
// transform text files.
#include "core/files/exafsfile.h"

#include "core/files/numfmt.h"
#include "core/files/textfile.h"
#include "numeric/pntrng.h"

namespace core {

PointWindow inner_window(std::span<const double> k, double k_min, double k_max) {
  // The limits are converted to indices by PNTRNG.
  const numeric::PointRange range = numeric::PNTRNG(k, k_min, k_max, 2);
  // A negative first index or a last index below the first means the range misses the data, and
  // the window returned is empty.
  if (range.first < 0 || range.last < range.first) return {};
  // The inclusive indices become first and count: first 3 and last 10 give {3, 8}.
  return {static_cast<std::size_t>(range.first), static_cast<std::size_t>(range.last - range.first + 1)};
}

std::string int_header(int value, std::string_view comment) {
  // Integer header values are written as I4 before the comment.
  return header_line(format_I(value, 4), comment);
}

std::string real_header(double value, int width, int digits, std::string_view comment) {
  return header_line(format_G(value, width, digits), comment);
}

void append_filter_ranges(std::vector<std::string>& lines, const FilterRanges& ranges,
                          std::string_view reference_name) {
  lines.push_back(real_header(ranges.k_min_reliable, 15, 8, "%Minimum k-value of reliability range."));
  lines.push_back(real_header(ranges.k_max_reliable, 15, 8, "%Maximum k-value of reliability range."));
  lines.push_back(real_header(ranges.k_min_forward, 15, 8, "%Minimum k-value for forward FT."));
  lines.push_back(real_header(ranges.k_max_forward, 15, 8, "%Maximum k-value for forward FT."));
  lines.push_back(int_header(ranges.k_weight, "%k weight factor."));
  lines.push_back(int_header(ranges.ft_type, "%Type of FT."));
  // The reference-name line exists only for FT types other than 0, which shifts every later header
  // line by one for readers such as read_inf_file.
  if (ranges.ft_type != 0) lines.push_back(header_line(reference_name, "%Name of REF-file."));
  lines.push_back(real_header(ranges.r_min_inverse, 15, 8, "%Minimum R-value for inverse FT."));
  lines.push_back(real_header(ranges.r_max_inverse, 15, 8, "%Maximum R-value for inverse FT."));
}

std::vector<WrittenValues> filter_range_values(const FilterRanges& ranges) {
  // The spans view the fields of `ranges` in place, so the result must not outlive it. The integer
  // k weight and FT type are not among the values.
  const auto one = [](const double& value) { return std::span<const double>(&value, 1); };
  return {{"the minimum k of the reliability range", one(ranges.k_min_reliable)},
          {"the maximum k of the reliability range", one(ranges.k_max_reliable)},
          {"the minimum k of the forward transform", one(ranges.k_min_forward)},
          {"the maximum k of the forward transform", one(ranges.k_max_forward)},
          {"the minimum R of the inverse transform", one(ranges.r_min_inverse)},
          {"the maximum R of the inverse transform", one(ranges.r_max_inverse)}};
}

std::string fixed_field(std::string_view text, std::size_t width) {
  // A longer text is cut to `width`, and a shorter one is padded with blanks:
  // fixed_field("FE.REF", 13) adds seven blanks.
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string g15_row(const double* values, int count) {
  std::string line;
  // Every value, the first included, is preceded by two blanks.
  for (int i = 0; i < count; ++i) line += "  " + format_G(values[i], 15, 8);
  return line;
}

}  // namespace core
