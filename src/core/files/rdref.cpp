// Reading reference (.REF) files.
#include "core/files/rdref.h"

#include <algorithm>
#include <vector>

#include "core/files/numfmt.h"

namespace core {
namespace {

// First value of line `number` (1-based) in the precision T, kept as double.
template <class T>
bool header_value(const std::vector<std::string>& lines, std::size_t number, double& value) {
  // Read in T and then widened: with float the value is rounded to single precision before it is
  // stored as double.
  T read = 0;
  // Line numbers are 1-based; a line past the end of the file counts as unreadable.
  if (number > lines.size() || read_free(lines[number - 1], read) != FreeStatus::ok) return false;
  value = read;
  return true;
}

template <class T>
FileStatus read_reference(const std::string& path, ReferenceHeader& header,
                          const ReferenceArrays<T>& arrays, int& n) {
  std::vector<std::string> lines;
  if (FileStatus status = read_text_file(path, lines); !status.ok) return status;
  int first_data_line = 0, n_points = 0, ft_type = 0;
  if (lines.size() < 2 || read_free(lines[1], first_data_line) != FreeStatus::ok || first_data_line < 1)
    return read_failure(path, 2, "no line number of the first data line");
  if (lines.size() < 3 || read_free(lines[2], n_points) != FreeStatus::ok || n_points < 0)
    return read_failure(path, 3, "no number of points");
  struct Item { std::size_t line; double* value; const char* what; };
  const Item items[] = {
      {4, &header.coordination, "no coordination number"},
      {5, &header.distance, "no distance"},
      {6, &header.k_min_reliable, "no minimum k of the reliability range"},
      {7, &header.k_max_reliable, "no maximum k of the reliability range"},
  };
  for (const Item& item : items)
    if (!header_value<T>(lines, item.line, *item.value)) return read_failure(path, item.line, item.what);
  if (lines.size() < 11 || read_free(lines[10], ft_type) != FreeStatus::ok)
    return read_failure(path, 11, "no FT type");
  const std::size_t r_line = ft_type != 0 ? 13 : 12;
  const Item tail[] = {
      {r_line, &header.r_min_inverse, "no minimum R of the inverse transform"},
      {r_line + 1, &header.r_max_inverse, "no maximum R of the inverse transform"},
      {r_line + 2, &header.edge_shift, "no edge shift"},
  };
  for (const Item& item : tail)
    if (!header_value<T>(lines, item.line, *item.value)) return read_failure(path, item.line, item.what);

  const auto first = static_cast<std::size_t>(first_data_line - 1);
  const std::size_t capacity =
      std::min({arrays.k.size(), arrays.chi.size(), arrays.amplitude.size(), arrays.phase.size()});
  // Points beyond the smallest span are not read; the data start at line `first_data_line`.
  const std::size_t count = std::min(static_cast<std::size_t>(n_points), capacity);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t line = first + i;
    if (line >= lines.size()) return read_failure(path, line + 1, "end of file in the data");
    T v[4] = {};
    // Each data line needs four numbers read in precision T.
    if (read_free(lines[line], v[0], v[1], v[2], v[3]) != FreeStatus::ok)
      return read_failure(path, line + 1, "the data line is not four numbers");
    arrays.k[i] = v[0];
    arrays.chi[i] = v[1];
    arrays.amplitude[i] = v[2];
    arrays.phase[i] = v[3];
  }
  // `n` is set only on success; a failure leaves it unchanged and the arrays partly filled.
  n = static_cast<int>(count);
  return {};
}

}  // namespace

FileStatus read_ref_file(const std::string& path, ReferenceHeader& header,
                         const ReferenceArrays<double>& arrays, int& n) {
  return read_reference(path, header, arrays, n);
}

FileStatus read_ref_file(const std::string& path, ReferenceHeader& header,
                         const ReferenceArrays<float>& arrays, int& n) {
  return read_reference(path, header, arrays, n);
}

std::string rdref_path(std::string_view name) {
  const std::string here(name);
  // A name found as given, relative to the current directory, wins over the work directory.
  if (file_exists(here)) return here;
  if (file_exists(work_path(name))) return work_path(name);
  // The reference directory is the fallback and is not checked.
  return ref_path(name);
}

std::string srdref_path(std::string_view name) {
  // Unlike rdref_path, the name as given is not tried.
  if (file_exists(work_path(name))) return work_path(name);
  return ref_path(name);
}

void Rdref(std::string_view name, ReferenceHeader& header, const ReferenceArrays<double>& arrays,
           int& n) {
  // Rdref reads in double precision, SRDREF below in single.
  if (FileStatus status = read_ref_file(rdref_path(name), header, arrays, n); !status.ok)
    io_error_exit(status);
}

void SRDREF(std::string_view name, ReferenceHeader& header, const ReferenceArrays<float>& arrays,
            int& n) {
  if (FileStatus status = read_ref_file(srdref_path(name), header, arrays, n); !status.ok)
    io_error_exit(status);
}

}  // namespace core
