// Reading McKale table files.
#include "core/files/rdmck.h"

#include <vector>

#include "core/files/numfmt.h"

namespace core {

FileStatus read_mckale_table(const std::string& path, std::span<std::array<float, 4>> rows,
                             int& n_read) {
  std::vector<std::string> lines;
  if (FileStatus status = read_text_file(path, lines); !status.ok) return status;
  std::size_t next_line = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Each row starts on a new line and may run over several.
    FreeFormReader reader(lines, next_line);
    std::array<float, 4> row{};
    if (reader.read_all(row[0], row[1], row[2], row[3]) != FreeStatus::ok) break;
    rows[i] = row;
    n_read = static_cast<int>(i + 1);
  }
  return {};
}

void Rdmck(std::string_view name, std::span<std::array<float, 4>> rows, int& n_read) {
  if (FileStatus status = read_mckale_table(work_path(name), rows, n_read); !status.ok)
    io_error_exit(status);
}

}  // namespace core
