// Reading Fourier-transform (.FT) files.
#include "core/files/rdftfl.h"

#include <algorithm>
#include <vector>

#include "core/files/exafsfile.h"
#include "core/files/numfmt.h"

namespace core {
namespace {

constexpr int kMaxAveragedFiles = 10;

// Mean of the first `count` free-form values of a line.
bool mean_of_line(const std::string& line, int count, double& mean) {
  // Values are taken from the start of the line and fewer than `count` fails; callers pass at
  // least 1, so the division never sees zero. Example: "2.0 3.0 9.9" with count 2 gives 2.5.
  FreeFormReader reader{std::string_view(line)};
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    double value = 0;
    if (reader.read(value) != FreeStatus::ok) return false;
    sum += value;
  }
  mean = sum / count;
  return true;
}

}  // namespace

FileStatus read_ft_file(const std::string& path, TransformHeader& header, std::span<double> r,
                        std::span<std::complex<double>> transform,
                        std::span<std::complex<double>> spread, int& n,
                        std::size_t source_length, std::size_t reference_length) {
  std::vector<std::string> lines;
  if (FileStatus status = read_text_file(path, lines); !status.ok) return status;
  // Nine header lines are needed; the reported line is the first one missing.
  if (lines.size() < 9) return read_failure(path, lines.size() + 1, "end of file in the header");
  header.source_text = fixed_field(lines[0], source_length);
  int first_data_line = 0, n_points = 0, n_files = 0;
  if (read_free(lines[1], first_data_line) != FreeStatus::ok || first_data_line < 1)
    return read_failure(path, 2, "no line number of the first data line");
  if (read_free(lines[2], n_points) != FreeStatus::ok || n_points < 0)
    return read_failure(path, 3, "no number of points");
  if (read_free(lines[3], n_files) != FreeStatus::ok || n_files < 1 || n_files > kMaxAveragedFiles)
    return read_failure(path, 4, "the number of averaged files is not 1 to 10");
  header.n_files = n_files;
  if (!mean_of_line(lines[4], n_files, header.k_lower))
    return read_failure(path, 5, "fewer lower k limits than averaged files");
  if (!mean_of_line(lines[5], n_files, header.k_upper))
    return read_failure(path, 6, "fewer upper k limits than averaged files");
  if (read_free(lines[6], header.k_weight) != FreeStatus::ok)
    return read_failure(path, 7, "no k weight");
  if (read_free(lines[7], header.ft_type) != FreeStatus::ok)
    return read_failure(path, 8, "no FT type");
  header.reference_text = fixed_field(lines[8], reference_length);

  const auto first = static_cast<std::size_t>(first_data_line - 1);
  const std::size_t capacity = std::min({r.size(), transform.size(), spread.size()});
  // Points beyond the smallest span are not read: 500 claimed into spans of 400 gives n = 400.
  const std::size_t count = std::min(static_cast<std::size_t>(n_points), capacity);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t line = first + i;
    // The points sit on consecutive lines; running out before `count` fails.
    if (line >= lines.size()) return read_failure(path, line + 1, "end of file in the data");
    double v[6] = {};
    double modulus = 0;  // recomputed by whoever needs it
    // One file: R, modulus and the transform's real and imaginary parts, with the spread left 0
    // from v[3] and v[4]; more files: two spread values follow.
    const FreeStatus status =
        n_files == 1 ? read_free(lines[line], v[0], modulus, v[1], v[2])
                     : read_free(lines[line], v[0], modulus, v[1], v[2], v[3], v[4]);
    if (status != FreeStatus::ok) return read_failure(path, line + 1, "the data line is not numbers");
    r[i] = v[0];
    transform[i] = {v[1], v[2]};
    spread[i] = {v[3], v[4]};
  }
  // `n` is set only on success; a failure leaves it as it was, with the arrays partly written.
  n = static_cast<int>(count);
  return {};
}

void RDFTFL(std::string_view name, TransformHeader& header, std::span<double> r,
            std::span<std::complex<double>> transform, std::span<std::complex<double>> spread,
            int& n, std::size_t source_length, std::size_t reference_length) {
  // The name is looked up in the work directory; a failure ends the command via io_error_exit.
  if (FileStatus status = read_ft_file(work_path(name), header, r, transform, spread, n,
                                       source_length, reference_length);
      !status.ok)
    io_error_exit(status);
}

}  // namespace core
