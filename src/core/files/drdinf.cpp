// Reading Fourier-filtered EXAFS (.INF) files.
#include "core/files/drdinf.h"

#include <algorithm>
#include <vector>

#include "core/console/cntfld.h"
#include "core/files/numfmt.h"

namespace core {
namespace {

// Reads the first value of header line `number` (1-based).
template <class T>
bool header_value(const std::vector<std::string>& lines, std::size_t number, T& value) {
  // Header lines are counted from 1, so line `number` is lines[number - 1]. A file too short to
  // reach that line fails the same way as a value that cannot be read.
  return number <= lines.size() && read_free(lines[number - 1], value) == FreeStatus::ok;
}

}  // namespace

FileStatus read_inf_file(const std::string& path, const FilteredArrays& arrays, int& n,
                         FilterRanges& ranges) {
  std::vector<std::string> lines;
  if (FileStatus status = read_text_file(path, lines); !status.ok) return status;
  int first_data_line = 0, n_points = 0, ft_type = 0;
  if (!header_value(lines, 2, first_data_line) || first_data_line < 1)
    return read_failure(path, 2, "no line number of the first data line");
  if (!header_value(lines, 3, n_points) || n_points < 0)
    return read_failure(path, 3, "no number of points");
  if (!header_value(lines, 4, ranges.k_min_reliable))
    return read_failure(path, 4, "no minimum k of the reliability range");
  if (!header_value(lines, 5, ranges.k_max_reliable))
    return read_failure(path, 5, "no maximum k of the reliability range");
  if (!header_value(lines, 9, ft_type)) return read_failure(path, 9, "no FT type");
  const std::size_t r_line = ft_type != 0 ? 11 : 10;
  if (!header_value(lines, r_line, ranges.r_min_inverse))
    return read_failure(path, r_line, "no minimum R of the inverse transform");
  if (!header_value(lines, r_line + 1, ranges.r_max_inverse))
    return read_failure(path, r_line + 1, "no maximum R of the inverse transform");

  // first_data_line was checked to be at least 1, so this 0-based index cannot wrap. A value of 12
  // selects lines[11].
  const auto first = static_cast<std::size_t>(first_data_line - 1);
  // The failure names the line just past the end of the file.
  if (first >= lines.size()) return read_failure(path, lines.size() + 1, "end of file before the data");
  std::string first_line = lines[first];
  // Five or more fields on the first data line select the seven-column form for every data line.
  // Fewer fields select the four-column form.
  const bool with_spread = CNTFLD(first_line) >= 5;
  // The smallest of the four main arrays limits the read, and so do the three deviation arrays
  // when deviations are read. Otherwise k's size stands in for them, so empty deviation spans do
  // not block a four-column file. With four 500-point arrays and empty deviation spans, a
  // seven-column file gives capacity 0 and reads no points.
  const std::size_t capacity =
      std::min({arrays.k.size(), arrays.chi.size(), arrays.amplitude.size(), arrays.phase.size(),
                with_spread ? std::min({arrays.sd_chi.size(), arrays.sd_amplitude.size(),
                                        arrays.sd_phase.size()})
                            : arrays.k.size()});
  // The header count was checked to be non-negative; points past the capacity are dropped without
  // an error.
  const std::size_t count = std::min(static_cast<std::size_t>(n_points), capacity);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t line = first + i;
    // A file shorter than its header's count fails and names the first missing line, 1-based.
    if (line >= lines.size()) return read_failure(path, line + 1, "end of file in the data");
    double v[7] = {};
    const FreeStatus status = with_spread
                                  ? read_free(lines[line], v[0], v[1], v[2], v[3], v[4], v[5], v[6])
                                  : read_free(lines[line], v[0], v[1], v[2], v[3]);
    if (status != FreeStatus::ok) return read_failure(path, line + 1, "the data line is not numbers");
    arrays.k[i] = v[0];
    arrays.chi[i] = v[1];
    arrays.amplitude[i] = v[2];
    arrays.phase[i] = v[3];
    if (with_spread) {
      arrays.sd_chi[i] = v[4];
      arrays.sd_amplitude[i] = v[5];
      arrays.sd_phase[i] = v[6];
    }
  }
  // Only element 0 is set to mark a file without deviations; the other deviation entries keep
  // whatever the caller left in them.
  if (!with_spread && !arrays.sd_chi.empty()) arrays.sd_chi[0] = 0;
  // n is the number of points stored, which can be less than the header's count.
  n = static_cast<int>(count);
  return {};
}

// The name is resolved in the work directory, and any failure ends the command through
// io_error_exit.
void Drdinf(std::string_view name, const FilteredArrays& arrays, int& n, FilterRanges& ranges) {
  if (FileStatus status = read_inf_file(work_path(name), arrays, n, ranges); !status.ok)
    io_error_exit(status);
}

}  // namespace core
