// Writing Fourier-transform (.FT) files.
#include "core/files/wrftfl.h"

#include <cassert>
#include <cmath>
#include <filesystem>

#include "core/files/exafsfile.h"
#include "core/files/numfmt.h"
#include "core/console/msglin.h"
#include "numeric/dcft.h"

namespace core {

std::vector<std::string> ft_file_lines(const TransformFile& data) {
  const std::size_t n_files = data.sources.size();
  const std::size_t n = data.r.size();
  // Requires at least one source, a k range per source, a transform value per point and, for
  // averages only, a spread per point.
  assert(n_files >= 1 && data.k_lower.size() >= n_files && data.k_upper.size() >= n_files);
  assert(data.transform.size() >= n && (n_files == 1 || data.spread.size() >= n));
  std::vector<std::string> lines;
  std::string sources = " ";
  for (const std::string& source : data.sources) sources += fixed_field(source, data.source_length) + "  ";
  lines.push_back(sources + "%Source file(s).");
  lines.push_back(int_header(10, "%Start of data."));
  lines.push_back(int_header(static_cast<int>(n), "%Number of points."));
  lines.push_back(int_header(static_cast<int>(n_files), "%Number of averaged files."));
  std::string lower = " ", upper = " ";
  for (std::size_t f = 0; f < n_files; ++f) {
    lower += format_G(data.k_lower[f], 15, 8) + "  ";
    upper += format_G(data.k_upper[f], 15, 8) + "  ";
  }
  lines.push_back(lower + "%Minimum k-value(s).");
  lines.push_back(upper + "%Maximum k-value(s).");
  lines.push_back(int_header(data.k_weight, "%k weight factor."));
  lines.push_back(int_header(data.ft_type, "%Type of FT."));
  // With FT type 0, a two-blank line takes the place of the reference name, which keeps the header
  // at nine lines.
  lines.push_back(data.ft_type == 0 ? std::string("  ")
                                    : header_line(data.reference_name, "%Name of REF-file."));
  for (std::size_t i = 0; i < n; ++i) {
    // R is written as its single-precision rounding.
    std::string line = "  " + format_F(static_cast<float>(data.r[i]), 8, 4);
    const std::complex<double> value = data.transform[i];
    // The columns are the modulus, the real part and the imaginary part, then for more than one
    // source the real and imaginary spread; two sources, for example, give five G15 columns after
    // R.
    double row[5] = {numeric::transform_modulus(value), value.real(), value.imag(), 0, 0};
    int columns = 3;
    if (n_files > 1) {
      row[3] = data.spread[i].real();
      row[4] = data.spread[i].imag();
      columns = 5;
    }
    lines.push_back(line + g15_row(row, columns));
  }
  return lines;
}

// Splits the transform into named columns and passes them, with the lines of ft_file_lines, to
// write_number_file.
void WRFTFL(std::string_view name, const TransformFile& data) {
  const std::string path = work_path(name);
  const std::size_t n = data.r.size(), n_files = data.sources.size();
  std::vector<double> modulus(n), real(n), imaginary(n), spread_real, spread_imaginary;
  for (std::size_t i = 0; i < n; ++i) {
    modulus[i] = numeric::transform_modulus(data.transform[i]);
    real[i] = data.transform[i].real();
    imaginary[i] = data.transform[i].imag();
    if (n_files > 1) {
      spread_real.push_back(data.spread[i].real());
      spread_imaginary.push_back(data.spread[i].imag());
    }
  }
  // Only the first NF k limits are named, which matches the header even when the spans hold more.
  WrittenNumbers numbers{{{"a minimum k", data.k_lower.first(n_files)}, {"a maximum k", data.k_upper.first(n_files)}},
                         {{"R", data.r}, {"the real part", real}, {"the imaginary part", imaginary}}};
  if (n_files > 1) {
    numbers.columns.push_back({"the spread of the real part", spread_real});
    numbers.columns.push_back({"the spread of the imaginary part", spread_imaginary});
  }
  // After the parts: a part that is not finite is named as such.
  numbers.columns.push_back({"the modulus", modulus});
  const FileStatus status = write_number_file(path, ft_file_lines(data), numbers);
  // io_error_exit ends the command, so the saved message below is shown only after a successful
  // write.
  if (!status.ok) io_error_exit(status);
  // Where the file really is: the work directory, not the current one.
  std::error_code error;
  // With the error_code overload a failure does not throw; the path is then empty and the message
  // names no file.
  const std::string full = std::filesystem::absolute(resolve_file_name(path), error).string();
  MSGLIN("*** File " + full + " has been saved. ***");
}

}  // namespace core
