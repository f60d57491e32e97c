// Head of a raw beamline file.
#include "reduction/import/rawhead.h"

#include <algorithm>

#include "core/console/cntfld.h"
#include "core/files/numfmt.h"

namespace reduction {
namespace {

// Line `number` (1-based) of the head; blank beyond the lines read.
std::string_view line_at(std::span<const std::string> lines, int number) {
  return number >= 1 && number <= static_cast<int>(lines.size()) ? std::string_view(lines[number - 1])
                                                                   : std::string_view();
}

bool contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

int field_count(std::string_view line) {
  std::string work(line);
  return core::CNTFLD(work);
}

// Whether `line` holds `n` numbers in free form (more are allowed).
bool holds_numbers(std::string_view line, int n) {
  core::FreeFormReader reader(line);
  float value = 0;
  for (int i = 0; i < n; ++i)
    if (reader.read(value) != core::FreeStatus::ok) return false;
  return true;
}

// Daresbury: the header ends at "&END" and at the comment lines after it,
// and a row may continue over the lines after its first.
void daresbury_layout(std::span<const std::string> lines, RawHead& head) {
  for (int h = 6; h <= head.n_lines; ++h) {
    if (!contains(line_at(lines, h), "&END")) continue;
    head.n_head = h;
    while (head.n_head < head.n_lines && !holds_numbers(line_at(lines, head.n_head + 1), 1)) ++head.n_head;
    break;
  }
  const int first = head.n_head + 1;
  if (first + 1 > head.n_lines) return;
  const int first_count = field_count(line_at(lines, first));
  if (field_count(line_at(lines, first + 1)) == first_count) return;
  int n_col = first_count;
  for (int j = first + 1; j <= head.n_lines; ++j) {
    const int count = field_count(line_at(lines, j));
    if (count == first_count) break;
    n_col += count;
  }
  head.n_col = std::min(n_col, kMaxRawColumns);
  head.settings.columns[6] = head.n_col;  // the monitor's second signal ends a row
}

}  // namespace

std::vector<std::string> raw_head_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size() && static_cast<int>(lines.size()) < kHeadLines) {
    std::size_t end = bytes.find('\n', pos);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line.substr(0, std::min(line.size(), kHeadLineWidth)));
    pos = next;
  }
  // A file ending in empty lines, or in the Ctrl-Z of old editors, would
  // otherwise end its head in a line that is no row of numbers.
  while (!lines.empty() && (lines.back() == "\x1a" || lines.back().find_first_not_of(" \t") == std::string::npos))
    lines.pop_back();
  return lines;
}

int raw_column_count(std::span<const std::string> lines) {
  return lines.empty() ? 0 : std::min(field_count(lines.back()), kMaxRawColumns);
}

int raw_header_count(std::span<const std::string> lines, int n_col) {
  // The header is what stands above the closing block of rows.
  int n_head = 0;
  for (int j = static_cast<int>(lines.size()); j >= 1 && holds_numbers(line_at(lines, j), n_col); --j) n_head = j - 1;
  return n_head;
}

RawHead analyse_raw_head(std::span<const std::string> lines, const RawSettings& before) {
  RawHead head;
  head.settings = before;
  head.n_lines = std::min(static_cast<int>(lines.size()), kHeadLines);
  lines = lines.first(static_cast<std::size_t>(head.n_lines));
  head.n_col = raw_column_count(lines);
  head.n_head = raw_header_count(lines, head.n_col);

  const std::string_view first = line_at(lines, 1);
  RawSettings& s = head.settings;
  if (contains(first, "&SRS")) {
    head.source = source::kDaresbury;
    s.columns[1] = 3;
    s.columns[2] = 4;
    s.columns[5] = 4;
    s.columns[6] = 5;
    s.energy_unit = energy_unit::kMillidegree;
    daresbury_layout(lines, head);
  } else if (contains(first, "NSLS")) {
    head.source = source::kBrookhaven;
  } else if (contains(first, "SSRL")) {
    head.source = source::kSsrl;
  } else if (contains(first, "Feff")) {
    head.source = source::kFeff;
    s.experiment = 4;
  } else if (contains(first, "BL") || contains(line_at(lines, 5), "Mono :")) {
    head.source = source::kTsukuba;
    s.energy_unit = energy_unit::kDegree;
    s.columns[0] = 2;
    s.columns[1] = 4;
    s.columns[2] = 5;
    // The plane stands in parentheses after the crystal: "Si(111)".
    const std::string_view mono = line_at(lines, 5);
    if (const std::size_t p = mono.find('('); p != std::string_view::npos) {
      int plane = 0;
      if (core::read_free(mono.substr(p + 1, 3), plane) == core::FreeStatus::ok) s.reflection = plane;
    }
  } else if (const int fields = field_count(first); fields == 1 || fields == 3) {
    head.source = source::kLure;
  } else {
    head.source = source::kUnknown;
    if (head.n_col == 2) s.experiment = 4;
  }
  return head;
}

int source_option(int code) {
  // Options: 1 SRS, 2 NSLS, 3 SSRL, 4 LURE, 5 Photon Factory, 6 Spring-8,
  // 7 Feff, 8 ESRF (also shown for sources without an option of their own).
  constexpr int kOption[] = {8, 1, 2, 3, 8, 4, 5, 6, 8, 8, 7};
  return code >= 1 && code <= 11 ? kOption[code - 1] : 8;
}

bool energies_always_millidegrees(int source, std::span<const std::string> lines) {
  return source == source::kDaresbury && !contains(line_at(lines, 3), "SOX1");
}

}  // namespace reduction
