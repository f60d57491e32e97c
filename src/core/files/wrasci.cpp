// Writing the curves of a plot as text columns.
#include "core/files/wrasci.h"

#include <cassert>
#include <filesystem>

#include "core/choosers/clashes.h"
#include "core/files/exafsfile.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/files/idxwin.h"
#include "core/files/numfmt.h"

namespace core {

namespace {

// The points of one curve as written: its name, then x and the flagged
// parts, one column each.
struct WrittenCurve {
  // The curve's name as given, blanks and all.
  std::string name;
  // Column 0 is x and the rest are the flagged parts in part order. Every column has one value per
  // written row.
  std::vector<std::vector<double>> columns;
};

// The flagged parts are collected once and shared by all curves. Curves whose flag is 0 are left
// out entirely.
std::vector<WrittenCurve> written_curves(const PlottedCurves& curves, float x_low, float x_high,
                                         std::span<const int> part_flags, std::span<const int> curve_flags) {
  const int n_curves = static_cast<int>(curves.n_points.size());
  assert(curve_flags.size() >= curves.n_points.size() && curves.names.size() >= curves.n_points.size());
  std::vector<int> flagged_parts;
  // `part_flags` must have at least `n_parts` entries.
  for (int p = 0; p < curves.n_parts; ++p)
    if (part_flags[static_cast<std::size_t>(p)] != 0) flagged_parts.push_back(p);
  std::vector<int> ilo(static_cast<std::size_t>(n_curves)), ihi(static_cast<std::size_t>(n_curves));
  // IDXWIN gives each curve a window from ilo to ihi. The indices are 1-based, as `row = i - 1`
  // below shows.
  IDXWIN(curves.x, x_low, x_high, curves.ldx, n_curves, curves.n_points, ilo, ihi);

  std::vector<WrittenCurve> written;
  for (int j = 0; j < n_curves; ++j) {
    if (curve_flags[static_cast<std::size_t>(j)] == 0) continue;
    const int first = ilo[static_cast<std::size_t>(j)], last = ihi[static_cast<std::size_t>(j)];
    // A curve with no points gets no rows whatever window IDXWIN gave. Otherwise the window is
    // inclusive: ilo 3 and ihi 7 give 5 rows, stored rows 2 to 6.
    const int count = curves.n_points[static_cast<std::size_t>(j)] > 0 ? last - first + 1 : 0;
    WrittenCurve curve{curves.names[static_cast<std::size_t>(j)], std::vector<std::vector<double>>(flagged_parts.size() + 1)};
    for (int i = first; i < first + count; ++i) {
      const std::size_t row = static_cast<std::size_t>(i - 1);
      // X is stored column by column, so curve j's points start at j * ldx.
      curve.columns[0].push_back(curves.x[static_cast<std::size_t>(j) * curves.ldx + row]);
      for (std::size_t f = 0; f < flagged_parts.size(); ++f) {
        // Part p of curve j is Y column j * n_parts + p. With n_parts 3, part 2 of curve 1 is
        // column 5, at element 5 * ldx + row.
        const std::size_t column = static_cast<std::size_t>(j) * curves.n_parts + flagged_parts[f];
        curve.columns[f + 1].push_back(curves.y[column * curves.ldx + row]);
      }
    }
    written.push_back(std::move(curve));
  }
  return written;
}

// Each curve gives a name line, a count line and one line per row. `name_length` is the width the
// name is padded or cut to.
std::vector<std::string> lines_of(const std::vector<WrittenCurve>& written, std::size_t name_length) {
  std::vector<std::string> lines;
  for (const WrittenCurve& curve : written) {
    // The row count is read from the x column, which every curve has.
    const std::size_t count = curve.columns[0].size();
    // Built with append here and below: GCC 12 warns falsely (-Wrestrict) on
    // "text" + string.
    lines.push_back(std::string(" ").append(fixed_field(curve.name, name_length)));
    // The column count includes x: 120 points with 2 flagged parts give counts 120, 0 and 3, each
    // 5 wide.
    lines.push_back(std::string(" ").append(format_I(static_cast<int>(count), 5)) + " " + format_I(0, 5) + " " +
                    format_I(static_cast<int>(curve.columns.size()), 5));
    for (std::size_t i = 0; i < count; ++i) {
      std::string line;
      // Each value is written as G15.8 after one blank, in the same order as the columns.
      for (const std::vector<double>& column : curve.columns) line.append(" ").append(format_G(column[i], 15, 8));
      lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace

std::vector<std::string> ascii_column_lines(const PlottedCurves& curves, float x_low, float x_high,
                                            std::span<const int> part_flags,
                                            std::span<const int> curve_flags) {
  return lines_of(written_curves(curves, x_low, x_high, part_flags, curve_flags), curves.name_length);
}

FileStatus write_ascii_columns(const std::string& path, const PlottedCurves& curves, float x_low,
                               float x_high, std::span<const int> part_flags,
                               std::span<const int> curve_flags) {
  // Every curve is checked before anything is written. The first refusal is returned and any old
  // file is left untouched.
  const std::vector<WrittenCurve> written = written_curves(curves, x_low, x_high, part_flags, curve_flags);
  // Each curve in turn, its values named by the curve.
  for (const WrittenCurve& curve : written) {
    const std::string name = numeric::without_trailing_blanks(curve.name);
    std::vector<std::string> labels{"x"};
    for (std::size_t c = 1; c < curve.columns.size(); ++c)
      labels.push_back(curve.columns.size() > 2 ? "column " + std::to_string(c + 1) + " of " + name : "y of " + name);
    WrittenNumbers numbers;
    for (std::size_t c = 0; c < curve.columns.size(); ++c) numbers.columns.push_back({labels[c], curve.columns[c]});
    const std::string file = std::filesystem::path(resolve_file_name(path)).filename().string();
    if (std::string refusal = not_finite_refusal(file, numbers); !refusal.empty()) return {false, refusal};
  }
  return write_text_file(path, lines_of(written, curves.name_length));
}

namespace {

// Only spaces are trimmed, at both ends. A name of blanks alone gives an empty string.
std::string without_blanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// For example, "A.CHI" gives "A.ASC", "A.B.C" gives "A.ASC", "DATA" gives "DATA.ASC", and an empty
// name gives ".ASC".
std::string ascii_name_of(const std::string& curve_name) {
  const std::string name = without_blanks(curve_name);
  const std::size_t dot = name.find('.');
  return (dot == std::string::npos ? name + "." : name.substr(0, dot + 1)) + "ASC";
}

void Wrasci(const PlottedCurves& curves, float x_low, float x_high, std::span<const int> part_flags,
            std::span<const int> curve_flags) {
  constexpr std::size_t kDefaultNameLength = 64;
  // The offered name is padded to a fixed 64-character field. A plot with no curves offers a blank
  // name.
  std::string name =
      fixed_field(curves.names.empty() ? std::string() : ascii_name_of(curves.names[0]), kDefaultNameLength);
  const auto not_plotted = [&](const std::string& path) {
    // The chooser refuses a path that is one of the plot's curve names, with this reason.
    return refusal_among(path, curves.names, "is a file of this plot");
  };
  // The status starts at cancelled, so only an explicit choice goes on to write.
  int status = kCancelled;
  GTFTYP("Save Data", ".ASC", name, status, {not_plotted});
  if (status != kChosen) return;
  const FileStatus result = write_ascii_columns(work_path(name), curves, x_low, x_high, part_flags, curve_flags);
  // A failed write ends the command with the message through io_error_exit.
  if (!result.ok) io_error_exit(result);
}

}  // namespace core
