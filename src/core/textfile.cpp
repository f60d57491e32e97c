// Text data files on disk.
#include "core/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/comdir.h"
#include "core/numfmt.h"
#include "numeric/report.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Folds only ASCII A to Z; every other byte passes unchanged, so the result never depends on the
// locale.
char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  // The size check comes first so that std::equal never reads past the end of b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return lower_ascii(x) == lower_ascii(y); });
}

}  // namespace

FileStatus read_failure(const std::string& path, std::size_t line, std::string_view what) {
  std::string message = "Error reading " + path;
  if (line > 0) message += ", line " + std::to_string(line);
  message += ": ";
  message += what;
  return {false, message};
}

// An existing path comes back unchanged. Otherwise its folder, or "." when it has none, is scanned
// for a name equal to it ignoring ASCII case, and only a single match replaces it.
std::string resolve_path(const std::string& path) {
  std::error_code error;
  const fs::path wanted(path);
  if (fs::exists(wanted, error)) return path;
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  const std::string name = wanted.filename().string();
  std::string found;
  int matches = 0;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (same_ignoring_case(it->path().filename().string(), name)) {
      ++matches;
      found = wanted.has_parent_path() ? (folder / it->path().filename()).string()
                                       : it->path().filename().string();
    }
  }
  // No match, several matches or a folder error all give back the path as asked.
  return matches == 1 ? found : path;
}

bool file_exists(const std::string& path) {
  std::error_code error;
  // Uses the same case-insensitive lookup; a filesystem error counts as false.
  return fs::is_regular_file(resolve_path(path), error);
}

FileStatus read_text_file(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::ifstream in(resolve_path(path), std::ios::binary);
  if (!in) return read_failure(path, 0, "cannot open the file");
  std::string line;
  while (read_record(in, line)) lines.push_back(line);
  if (in.bad()) return read_failure(path, lines.size() + 1, "the line cannot be read");
  return {};
}

FileStatus write_text_file(const std::string& path, const std::vector<std::string>& lines) {
  const std::string target = resolve_path(path);
  // Lines go to this side file first. The target is replaced only by the rename below, once every
  // line is written and flushed.
  const std::string temporary = target + ".tmp~";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      return {false, "Error writing " + path + ": " + std::strerror(errno)};
    }
    for (const std::string& line : lines) {
      out.write(line.data(), static_cast<std::streamsize>(line.size()));
      out.put('\n');
    }
    out.flush();
    if (!out) {
      // The partial side file is removed before the target is touched.
      std::remove(temporary.c_str());
      return {false, "Error writing " + path + ": the disk refused the data"};
    }
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  if (error) {
    std::remove(temporary.c_str());
    return {false, "Error writing " + path + ": " + error.message()};
  }
  return {};
}

void put_at(std::string& line, int column, std::string_view text) {
  // Columns are 1-based, and a column below 1 counts as 1. The line is blank-padded as needed, so
  // "ab" with column 5 and "XY" gives "ab  XY".
  const auto start = static_cast<std::size_t>(std::max(column, 1) - 1);
  if (line.size() < start) line.resize(start, ' ');
  if (line.size() < start + text.size()) line.resize(start + text.size(), ' ');
  std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(start));
}

std::string header_line(std::string_view value, std::string_view comment) {
  // The comment starts in column 20, so a value of 19 or more characters loses its tail to it.
  std::string line = " ";
  line += value;
  put_at(line, 20, comment);
  return line;
}

namespace {
template <std::size_t N>
std::string in_directory(const FixedText<N>& directory, int used_length, std::string_view name) {
  // The name is appended with no separator, so the directory text must carry its own.
  const auto length = std::min<std::size_t>(static_cast<std::size_t>(std::max(used_length, 0)), N);
  return std::string(directory.view().substr(0, length)) + std::string(name);
}
}  // namespace

std::string data_path(std::string_view name) { return in_directory(COMDIR.DATDIR, COMDIR.LENDAT, name); }
std::string ref_path(std::string_view name) { return in_directory(COMDIR.REFDIR, COMDIR.LENREF, name); }
std::string work_path(std::string_view name) { return in_directory(COMDIR.WRKDIR, COMDIR.LENWRK, name); }

void write_channel_2(std::string_view line) {
  // The file is opened in append mode on each call, so lines accumulate; an open failure goes
  // unreported.
  std::ofstream out("fort.2", std::ios::binary | std::ios::app);
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.put('\n');
}

void io_error_exit(const FileStatus& status) { numeric::fatal_exit(status.message); }

}  // namespace core
