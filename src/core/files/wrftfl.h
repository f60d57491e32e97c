// Writing Fourier-transform (.FT) files, single or averaged.
#pragma once
#include <complex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/textfile.h"

namespace core {

// One transform on an R grid (Å): the sources it was made from (NF names,
// each written in a field of `source_length` characters), their k limits,
// k weight, FT type and reference name, and per point R, the complex
// transform and, for averages (NF > 1), its complex spread.
struct TransformFile {
  std::span<const std::string> sources;
  std::size_t source_length = 14;
  std::span<const double> k_lower, k_upper;  // one per source
  int k_weight = 0;
  int ft_type = 0;
  std::string_view reference_name;
  std::span<const double> r;
  std::span<const std::complex<double>> transform;
  std::span<const std::complex<double>> spread;  // read only for NF > 1
};

// Lines of a .FT file.
std::vector<std::string> ft_file_lines(const TransformFile& data);

// Writes the .FT file `name` into the work directory (replacing a file
// there) and tells the user on the console where it went. A write failure
// ends the command with its message.
void WRFTFL(std::string_view name, const TransformFile& data);

}  // namespace core
