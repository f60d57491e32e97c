// Reading a model (.FIN) file into the model block.
#include "fit/model/rdsetf.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/choosers/findfile.h"
#include "core/console/fmtint.h"
#include "core/console/msglin.h"
#include "core/files/textfile.h"
#include "fit/model/finlayout.h"

namespace fit {
namespace {

// The lines of the file at `path`, LF or CR LF ended; false and the
// system's error number when it cannot be opened or read.
bool read_lines(const std::string& path, std::vector<std::string>& lines, int& error_number) {
  errno = 0;
  std::FILE* file = std::fopen(core::resolve_file_name(path).c_str(), "rb");
  if (file == nullptr) {
    error_number = errno;
    return false;
  }
  std::string bytes;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  error_number = errno;
  std::fclose(file);
  if (failed) return false;
  lines = core::split_text_lines(bytes);
  return true;
}

}  // namespace

bool RDSETF(std::string_view name) { return RDSETF(name, FITMOD); }

bool RDSETF(std::string_view name, Fitmod& model) {
  const std::string file_name(name.substr(0, name.find_last_not_of(' ') + 1));
  std::vector<std::string> lines;
  int error_number = 0;
  if (!read_lines(core::work_path(file_name), lines, error_number)) {
    core::MSGLIN("File " + file_name + " cannot be opened (I/O error number " + core::FMTINT(error_number) +
                 ").");
    return false;
  }
  const FinReadStatus status = read_fin_layout(lines, model);
  if (!status.ok) {
    core::MSGLIN("Error while reading setup file.The following record causes trouble:");
    core::MSGLIN(status.bad_line);
  }
  return status.ok;
}

}  // namespace fit
