// Writing the curves of a plot as text columns.
#include "core/files/wrasci.h"

#include <cassert>

#include "core/choosers/clashes.h"
#include "core/files/exafsfile.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/files/idxwin.h"
#include "core/files/numfmt.h"

namespace core {

std::vector<std::string> ascii_column_lines(const PlottedCurves& curves, float x_low, float x_high,
                                            std::span<const int> part_flags,
                                            std::span<const int> curve_flags) {
  const int n_curves = static_cast<int>(curves.n_points.size());
  assert(curve_flags.size() >= curves.n_points.size() && curves.names.size() >= curves.n_points.size());
  std::vector<int> flagged_parts;
  for (int p = 0; p < curves.n_parts; ++p)
    if (part_flags[static_cast<std::size_t>(p)] != 0) flagged_parts.push_back(p);
  std::vector<int> ilo(static_cast<std::size_t>(n_curves)), ihi(static_cast<std::size_t>(n_curves));
  IDXWIN(curves.x, x_low, x_high, curves.ldx, n_curves, curves.n_points, ilo, ihi);

  std::vector<std::string> lines;
  for (int j = 0; j < n_curves; ++j) {
    if (curve_flags[static_cast<std::size_t>(j)] == 0) continue;
    const int first = ilo[static_cast<std::size_t>(j)], last = ihi[static_cast<std::size_t>(j)];
    const int count = curves.n_points[static_cast<std::size_t>(j)] > 0 ? last - first + 1 : 0;
    // Built with append here and below: GCC 12 warns falsely (-Wrestrict) on
    // "text" + string.
    lines.push_back(
        std::string(" ").append(fixed_field(curves.names[static_cast<std::size_t>(j)], curves.name_length)));
    lines.push_back(std::string(" ").append(format_I(count, 5)) + " " + format_I(0, 5) + " " +
                    format_I(static_cast<int>(flagged_parts.size()) + 1, 5));
    for (int i = first; i < first + count; ++i) {
      const std::size_t row = static_cast<std::size_t>(i - 1);
      std::string line =
          std::string(" ").append(format_G(curves.x[static_cast<std::size_t>(j) * curves.ldx + row], 15, 8));
      for (const int p : flagged_parts) {
        const std::size_t column = static_cast<std::size_t>(j) * curves.n_parts + p;
        line.append(" ").append(format_G(curves.y[column * curves.ldx + row], 15, 8));
      }
      lines.push_back(line);
    }
  }
  return lines;
}

FileStatus write_ascii_columns(const std::string& path, const PlottedCurves& curves, float x_low,
                               float x_high, std::span<const int> part_flags,
                               std::span<const int> curve_flags) {
  return write_text_file(path, ascii_column_lines(curves, x_low, x_high, part_flags, curve_flags));
}

namespace {

std::string without_blanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string ascii_name_of(const std::string& curve_name) {
  const std::string name = without_blanks(curve_name);
  const std::size_t dot = name.find('.');
  return (dot == std::string::npos ? name + "." : name.substr(0, dot + 1)) + "ASC";
}

void Wrasci(const PlottedCurves& curves, float x_low, float x_high, std::span<const int> part_flags,
            std::span<const int> curve_flags) {
  constexpr std::size_t kDefaultNameLength = 64;
  std::string name =
      fixed_field(curves.names.empty() ? std::string() : ascii_name_of(curves.names[0]), kDefaultNameLength);
  const auto not_plotted = [&](const std::string& path) {
    return refusal_among(path, curves.names, "is a file of this plot");
  };
  int status = kCancelled;
  GTFTYP("Save Data", ".ASC", name, status, {not_plotted});
  if (status != kChosen) return;
  const FileStatus result = write_ascii_columns(work_path(name), curves, x_low, x_high, part_flags, curve_flags);
  if (!result.ok) io_error_exit(result);
}

}  // namespace core
