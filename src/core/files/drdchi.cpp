// Reading chi(k) files.
#include "core/files/drdchi.h"

#include <algorithm>
#include <vector>

#include "core/files/numfmt.h"
#include "core/files/textfile.h"

namespace core {
namespace {

// Only the first 79 characters of a line are searched, both for the FEFF mark and for the table
// heading.
constexpr std::size_t kFirstLineWidth = 79;  // line 1 is read as 79 characters

std::string upper_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool names_feff(const std::string& first_line) {
  const std::string line = upper_ascii(first_line.substr(0, kFirstLineWidth));
  // "FEFF" counts only from column 40 on (index 39), with case ignored; a line of 39 characters or
  // fewer never names it.
  return line.size() > 39 && line.find("FEFF", 39) != std::string::npos;
}

FileStatus feff_chi_lines(const std::string& path, const std::vector<std::string>& lines,
                          std::span<double> k, std::span<double> chi, int& n) {
  std::size_t heading = 0;
  // The heading is the first line holding "chi(k)" or "k          chi" within its first 79
  // characters; data start on the line after it.
  while (heading < lines.size()) {
    const std::string line = lines[heading].substr(0, kFirstLineWidth);
    if (line.find("chi(k)") != std::string::npos ||
        line.find("k          chi") != std::string::npos)
      break;
    ++heading;
  }
  if (heading == lines.size())
    return read_failure(path, lines.size() + 1, "end of file before the line \"k          chi\"");
  const std::size_t capacity = std::min(k.size(), chi.size());
  std::size_t count = 0;
  // Reading stops without error at the first line that is not two numbers, or when the shorter
  // output span is full; a heading with no data after it gives n = 0.
  for (std::size_t i = heading + 1; i < lines.size() && count < capacity; ++i) {
    double k_value = 0, chi_value = 0;
    if (read_free(lines[i], k_value, chi_value) != FreeStatus::ok) break;
    k[count] = k_value;
    chi[count] = chi_value;
    ++count;
  }
  n = static_cast<int>(count);
  return {};
}

}  // namespace

FileStatus read_feff_chi_file(const std::string& path, std::span<double> k,
                              std::span<double> chi, int& n) {
  std::vector<std::string> lines;
  if (FileStatus status = read_text_file(path, lines); !status.ok) return status;
  return feff_chi_lines(path, lines, k, chi, n);
}

FileStatus read_chi_file(const std::string& path, std::span<double> k, std::span<double> chi,
                         std::span<double> sigma, int& n) {
  std::vector<std::string> lines;
  if (FileStatus status = read_text_file(path, lines); !status.ok) return status;
  if (lines.empty()) return read_failure(path, 1, "the file is empty");
  if (names_feff(lines[0])) {
    FileStatus status = feff_chi_lines(path, lines, k, chi, n);
    // FEFF files carry no deviations, so sigma is zeroed for the points read.
    if (status.ok) std::fill_n(sigma.begin(), std::min<std::size_t>(n, sigma.size()), 0.0);
    return status;
  }
  int first_data_line = 0, n_points = 0;
  if (lines.size() < 2 || read_free(lines[1], first_data_line) != FreeStatus::ok ||
      first_data_line < 1)
    return read_failure(path, 2, "no line number of the first data line");
  if (lines.size() < 3 || read_free(lines[2], n_points) != FreeStatus::ok || n_points < 0)
    return read_failure(path, 3, "no number of points");
  const auto first = static_cast<std::size_t>(first_data_line - 1);
  if (first >= lines.size()) return read_failure(path, lines.size() + 1, "end of file before the data");
  // Whether a third column is present is decided once, from the first data line, and applied to
  // every point.
  const bool with_sigma = chi_lines_have_sigma(lines[first]);
  const std::size_t capacity = std::min({k.size(), chi.size(), sigma.size()});
  // A count larger than the outputs can hold is capped without error, but a file that runs out of
  // lines before the count is reached is an error.
  const std::size_t count = std::min(static_cast<std::size_t>(n_points), capacity);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t line = first + i;
    if (line >= lines.size()) return read_failure(path, line + 1, "end of file in the data");
    double values[3] = {0, 0, 0};
    if (!read_chi_point(lines[line], with_sigma, values))
      return read_failure(path, line + 1, "the data line is not numbers");
    k[i] = values[0];
    chi[i] = values[1];
    sigma[i] = values[2];
  }
  n = static_cast<int>(count);
  return {};
}

bool chi_lines_have_sigma(const std::string& first_data_line) {
  // A third column is a standard deviation only when the line holds no
  // more: FEFF's lines of k, chi, magnitude and phase carry none.
  double probe[4];
  FreeFormReader line(first_data_line);
  // "1.0 0.5 0.01" gives true; "1.0 0.5 0.3 1.2" gives false, as do lines with fewer than three
  // numbers.
  return line.read_all(probe[0], probe[1], probe[2]) == FreeStatus::ok && line.read(probe[3]) != FreeStatus::ok;
}

bool read_chi_point(const std::string& line, bool with_sigma, double (&values)[3]) {
  // The third value is zeroed first, so a two-column line yields a deviation of zero.
  values[2] = 0.0;
  const FreeStatus status =
      with_sigma ? read_free(line, values[0], values[1], values[2]) : read_free(line, values[0], values[1]);
  return status == FreeStatus::ok;
}

void DRDCHI(std::string_view name, std::span<double> k, std::span<double> chi,
            std::span<double> sigma, int& n) {
  // The name is taken relative to the work directory, and any read failure ends the command
  // through io_error_exit.
  if (FileStatus status = read_chi_file(work_path(name), k, chi, sigma, n); !status.ok)
    io_error_exit(status);
}

void RDFCHI(std::string_view name, std::span<double> k, std::span<double> chi, int& n) {
  if (FileStatus status = read_feff_chi_file(work_path(name), k, chi, n); !status.ok)
    io_error_exit(status);
}

}  // namespace core

