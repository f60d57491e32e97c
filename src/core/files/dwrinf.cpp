// Writing Fourier-filtered EXAFS (.INF) files.
#include "core/files/dwrinf.h"

#include <cassert>

#include "core/blocks/capacity.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/choosers/offered.h"

namespace core {
namespace {

// The same length bounds the offered name and the blank padding of the chooser's field.
constexpr std::size_t kOutputNameLength = kExafsNameLength;

}  // namespace

std::string inf_default_name(std::string_view source_name) {
  const std::string name = offered_name(source_name, ".INF", kOutputNameLength);
  // offered_name yields only the extension when the source has no text before its ".", and such a
  // name is replaced.
  return name == ".INF" ? "UNKNOWN.INF" : name;
}

std::vector<std::string> inf_file_lines(std::string_view source_name,
                                        std::string_view reference_name,
                                        const FilterRanges& ranges,
                                        const FilteredColumns& columns, std::size_t first,
                                        std::size_t count) {
  // Only k's length is checked; the other columns used are indexed over the same range and must be
  // at least as long.
  assert(first + count <= columns.k.size());
  // The deviation of chi alone decides the seven-column form, and then sd_amplitude and sd_phase
  // are indexed too, so they must be as long.
  const bool with_spread = !columns.sd_chi.empty();
  std::vector<std::string> lines;
  lines.push_back(header_line(source_name, "%Source file."));
  lines.push_back(int_header(ranges.ft_type == 0 ? 12 : 13, "%Start of data."));
  // The count written is the number of rows that follow, so a reader finds exactly that many data
  // lines.
  lines.push_back(int_header(static_cast<int>(count), "%Number of points."));
  append_filter_ranges(lines, ranges, reference_name);
  for (std::size_t i = first; i < first + count; ++i) {
    if (with_spread) {
      const double row[7] = {columns.k[i],      columns.chi[i],          columns.amplitude[i],
                             columns.phase[i],  columns.sd_chi[i],       columns.sd_amplitude[i],
                             columns.sd_phase[i]};
      lines.push_back(g15_row(row, 7));
    } else {
      const double row[4] = {columns.k[i], columns.chi[i], columns.amplitude[i], columns.phase[i]};
      lines.push_back(g15_row(row, 4));
    }
  }
  return lines;
}

FileStatus write_inf_file(const std::string& path, std::string_view source_name,
                          std::string_view reference_name, const FilterRanges& ranges,
                          const FilteredColumns& columns, std::size_t first, std::size_t count) {
  // The header numbers and the written columns go to write_number_file under their names.
  WrittenNumbers numbers{filter_range_values(ranges), {}};
  // Empty deviation columns stay empty, because taking a subspan of them at a non-zero `first`
  // would fall outside them; the other columns are cut to the written window.
  const auto points = [&](std::span<const double> column) { return column.empty() ? column : column.subspan(first, count); };
  const WrittenValues written[] = {{"k", points(columns.k)},
                                   {"chi", points(columns.chi)},
                                   {"the amplitude", points(columns.amplitude)},
                                   {"the phase", points(columns.phase)},
                                   {"the standard deviation of chi", points(columns.sd_chi)},
                                   {"the standard deviation of the amplitude", points(columns.sd_amplitude)},
                                   {"the standard deviation of the phase", points(columns.sd_phase)}};
  // The deviations are written only with the deviation of chi.
  const std::size_t used = columns.sd_chi.empty() ? 4 : 7;
  // Only the first four named columns are passed when there are no deviations, matching the
  // four-column lines.
  numbers.columns.assign(written, written + used);
  return write_number_file(path, inf_file_lines(source_name, reference_name, ranges, columns, first, count),
                           numbers);
}

void Dwrinf(const FilteredColumns& columns, std::string_view source_name,
            std::string_view reference_name, const FilterRanges& ranges, const OutputRule& inputs) {
  std::string name = inf_default_name(source_name);
  // The name is padded with blanks to the chooser's field length before it is offered.
  name.resize(kOutputNameLength, ' ');
  int status = kCancelled;
  GTFTYP("Fourier Filtered EXAFS File", ".INF", name, status, inputs);
  // Anything but a chosen file, including cancel, returns without writing.
  if (status != kChosen) return;
  // When the forward range misses the data the count is 0, and the file gets a header saying 0
  // points and no rows.
  const auto [first, count] = inner_window(columns.k, ranges.k_min_forward, ranges.k_max_forward);
  const FileStatus result = write_inf_file(work_path(name), source_name, reference_name, ranges, columns, first, count);
  if (!result.ok) io_error_exit(result);
}

}  // namespace core
