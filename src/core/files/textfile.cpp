// Text data files on disk.
#include "core/files/textfile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>

#include "core/blocks/comdir.h"
#include "core/files/numfmt.h"
#include "numeric/report.h"

namespace core {

FileStatus read_failure(const std::string& path, std::size_t line, std::string_view what) {
  // A file found in another letter case is named as it is on disk.
  std::string message = "Error reading " + resolve_file_name(path);
  if (line > 0) message += ", line " + std::to_string(line);
  message += ": ";
  message += what;
  return {false, message};
}

// `lines` is cleared first. After a failed open it stays empty. After a failed read it holds the
// lines read before the failure.
FileStatus read_text_file(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  // Binary mode hands read_record the bytes as they are on disk, so no line end is changed on the
  // way in.
  std::ifstream in(resolve_file_name(path), std::ios::binary);
  if (!in) return read_failure(path, 0, "cannot open the file");
  std::string line;
  while (read_record(in, line)) lines.push_back(line);
  if (in.bad()) return read_failure(path, lines.size() + 1, "the line cannot be read");
  return {};
}

// A last line without LF still counts, and a final LF adds no empty line. For example "a\nb\n"
// gives {"a","b"}, "a\n\nb" gives {"a","","b"}, and empty bytes give no lines. Only one CR before
// each LF is removed.
std::vector<std::string> split_text_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

// Every line, the last included, gets its LF. Split_text_lines therefore gives the same lines
// back, unless a line itself holds an LF or ends in CR.
std::string joined_text_lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + '\n';
  return bytes;
}

FileStatus write_text_file(const std::string& path, const std::vector<std::string>& lines) {
  const std::string bytes = joined_text_lines(lines);
  // The name is resolved first, so a file differing only in letter case is replaced rather than
  // joined by a second file.
  const std::string target = resolve_file_name(path);
  if (int error_number = 0; !replace_file(target, bytes_of(bytes), error_number))
    return {false, write_failure_message(target, error_number)};
  return {};
}

FileStatus write_number_file(const std::string& path, const std::vector<std::string>& lines,
                             const WrittenNumbers& numbers) {
  const std::string file = std::filesystem::path(resolve_file_name(path)).filename().string();
  // The numbers are checked before anything is written, so a refusal leaves any old file whole.
  if (std::string refusal = not_finite_refusal(file, numbers); !refusal.empty()) return {false, refusal};
  return write_text_file(path, lines);
}

// A column below 1 counts as column 1. For example, "ab" with "xy" at column 5 gives "ab  xy", and
// "abcdef" with "XY" at column 2 gives "aXYdef". The first resize matters only for empty text,
// where it still pads the line out to the column.
void put_at(std::string& line, int column, std::string_view text) {
  const auto start = static_cast<std::size_t>(std::max(column, 1) - 1);
  if (line.size() < start) line.resize(start, ' ');
  if (line.size() < start + text.size()) line.resize(start + text.size(), ' ');
  std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(start));
}

// The value starts in column 2. A value longer than 18 characters reaches column 20 and is
// overwritten there by the comment.
std::string header_line(std::string_view value, std::string_view comment) {
  std::string line = " ";
  line += value;
  put_at(line, 20, comment);
  return line;
}

std::string work_path(std::string_view name) {
  return data_path(COMDIR.WRKDIR, COMDIR.LENWRK, std::string(name));
}

std::string ref_path(std::string_view name) {
  return data_path(COMDIR.REFDIR, COMDIR.LENREF, std::string(name));
}

void io_error_exit(const FileStatus& status) { numeric::fatal_exit(status.message); }

}  // namespace core
