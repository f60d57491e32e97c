// Writing chi(k) files.
#include "core/files/wrchi.h"

#include <cassert>

#include "core/files/exafsfile.h"
#include "core/console/askyn.h"
#include "core/console/msglin.h"
#include "core/files/textfile.h"

namespace core {
namespace {

// Comments are padded or cut to this width on their header lines.
constexpr std::size_t kCommentWidth = 60;  // a comment line of the .CHI header

std::vector<double> widened(std::span<const float> values) {
  return std::vector<double>(values.begin(), values.end());
}

// True when `name` may be written: it does not exist, or the user agrees
// to overwrite it.
bool may_write(std::string_view name) {
  if (!file_exists(work_path(name))) return true;
  // Trailing blanks are dropped for the message. A name of blanks alone gives an empty name there.
  const std::string trimmed(name.substr(0, name.find_last_not_of(' ') + 1));
  MSGLIN("File " + trimmed + " already exists.");
  bool yes = false;
  int cancel = 0;
  ASKYN("Do you want to overwrite this file", yes, cancel);
  // Only a yes without cancel allows the overwrite; a cancelled answer counts as no.
  if (yes && cancel == 0) return true;
  MSGLIN("*** No file written ***");
  PRSRET(1);
  return false;
}

}  // namespace

std::vector<std::string> chi_file_lines(std::string_view name, std::span<const double> k,
                                        std::span<const double> chi,
                                        std::span<const double> sigma,
                                        std::span<const std::string> comments) {
  assert(chi.size() >= k.size() && (sigma.empty() || sigma.size() >= k.size()));
  const int n_comments = static_cast<int>(comments.size());
  std::vector<std::string> lines;
  lines.push_back(header_line(name, "%Source file."));
  lines.push_back(int_header(n_comments + 5, "%Start of data."));
  // Only `k` sets the point count. `chi`, and `sigma` when given, must be at least as long.
  lines.push_back(int_header(static_cast<int>(k.size()), "%Number of points."));
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  for (const std::string& comment : comments)
    lines.push_back(std::string(" ").append(fixed_field(comment, kCommentWidth)));
  std::string heading = " ";
  put_at(heading, 6, "k (1/A)");
  put_at(heading, 25, "Chi");
  // The StDev heading appears only when `sigma` is given, matching the third column of the rows.
  if (!sigma.empty()) put_at(heading, 42, "StDev");
  lines.push_back(heading);
  for (std::size_t i = 0; i < k.size(); ++i) {
    // Without sigma the third entry is filled with 0 but not written, since g15_row is told to
    // write 2 values.
    const double row[3] = {k[i], chi[i], sigma.empty() ? 0.0 : sigma[i]};
    lines.push_back(g15_row(row, sigma.empty() ? 2 : 3));
  }
  return lines;
}

FileStatus write_chi_file(const std::string& path, std::string_view name,
                          std::span<const double> k, std::span<const double> chi,
                          std::span<const double> sigma, std::span<const std::string> comments) {
  const std::size_t n = k.size();
  // Only the first n values of chi and sigma are checked, the same values the rows hold.
  WrittenNumbers numbers{{}, {{"k", k}, {"chi", chi.first(n)}}};
  if (!sigma.empty()) numbers.columns.push_back({"the standard deviation of chi", sigma.first(n)});
  return write_number_file(path, chi_file_lines(name, k, chi, sigma, comments), numbers);
}

FileStatus write_chi_file(const std::string& path, std::string_view name,
                          std::span<const float> k, std::span<const float> chi,
                          std::span<const float> sigma, std::span<const std::string> comments) {
  // The float values are widened to double, so both overloads write through the same lines and
  // checks.
  const std::vector<double> k_d = widened(k), chi_d = widened(chi), sigma_d = widened(sigma);
  return write_chi_file(path, name, std::span<const double>(k_d), chi_d, sigma_d, comments);
}

void Dwrchi(std::span<const double> k, std::span<const double> chi, bool with_sigma,
            std::span<const double> sigma, std::string_view name,
            std::span<const std::string> comments) {
  // The user is asked before anything is written. A refusal returns with nothing written and no
  // error.
  if (!may_write(name)) return;
  const FileStatus status = write_chi_file(work_path(name), name, k, chi,
                                           with_sigma ? sigma : std::span<const double>(), comments);
  if (!status.ok) io_error_exit(status);
}

void WRCHI(std::span<const float> k, std::span<const float> chi, bool with_sigma,
           std::span<const float> sigma, std::string_view name,
           std::span<const std::string> comments) {
  if (!may_write(name)) return;
  // As in Dwrchi, an empty sigma span means a file of two columns.
  const FileStatus status = write_chi_file(work_path(name), name, k, chi,
                                           with_sigma ? sigma : std::span<const float>(), comments);
  if (!status.ok) io_error_exit(status);
}

}  // namespace core
